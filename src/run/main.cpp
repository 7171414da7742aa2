#include "console/terminal.h"
#include "run/run_tool.h"

int main(int argc, char **argv)
{
    static Run run;
    open_terminal();
    run_tool(run, argc, argv);
}
