#include "run/run_tool.h"

int main(int argc, char **argv)
{
    static Run run;
    run_tool(run, argc, argv);
}
