#include "kiromap/reveal/reveal.h"

#include "stereogram/cell_rule.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace kiromap {

namespace {

// What decides a cell, given its depth: the depth of the cell before it
// (a drop takes a dot) and how many dots the row has taken (which one comes
// next). A state is both, after a cell.
constexpr int depths = depth_levels;
constexpr int states = depths * dot_cycle_size;
constexpr int unreachable = INT_MAX / 4;
// More than all the changes of depth a row can add up to (125 of 9).
constexpr int miss = 2048;

int state_of(int depth, int dots)
{
    return depth * dot_cycle_size + dots;
}

// For each cell, the depth every path of least cost gives it, when they
// agree on one that explains the cell as a copy; -1 where they do not.
// Every map whose row lists as these cells is a path through the states,
// one step a cell. A step costs a miss where the cell is not what the map
// makes it, so that a listing changed by hand still gives what can be told;
// with even_depth, also the height of each rise in depth, so that of maps
// that list alike the most even one is taken, as a picture's depth mostly is.
std::vector<int> agreed_depths(const std::string &full, int width, bool even_depth)
{
    auto step = [&](int column, int from_depth, int from_dots, int depth, int &to_dots) {
        bool drop = depth < from_depth;
        char made = cell_of(drop, from_dots, full.data() + seed_width, column, depth);
        to_dots = drop ? next_dot(from_dots) : from_dots;
        int cost = full[static_cast<std::size_t>(column) + seed_width] == made ? 0 : miss;
        return even_depth && column > 0 && depth > from_depth ? cost + depth - from_depth : cost;
    };
    const std::size_t columns = static_cast<std::size_t>(width);
    // forward[c][s]: the least cost of the cells before c, ending in state s;
    // before column 0 no depth came, so nothing drops (depth 0, no dots).
    std::vector<std::vector<int>> forward(columns + 1, std::vector<int>(states, unreachable));
    forward[0][static_cast<std::size_t>(state_of(0, 0))] = 0;
    for (std::size_t c = 0; c < columns; ++c) {
        for (int s = 0; s < states; ++s) {
            int cost = forward[c][static_cast<std::size_t>(s)];
            if (cost == unreachable)
                continue;
            for (int d = 0; d < depths; ++d) {
                int dots = 0;
                int total = cost + step(static_cast<int>(c), s / dot_cycle_size, s % dot_cycle_size, d, dots);
                int &to = forward[c + 1][static_cast<std::size_t>(state_of(d, dots))];
                to = std::min(to, total);
            }
        }
    }
    // backward[c][s]: the least cost of the cells from c on, from state s.
    std::vector<std::vector<int>> backward(columns + 1, std::vector<int>(states, 0));
    for (std::size_t c = columns; c-- > 0;) {
        for (int s = 0; s < states; ++s) {
            int best = unreachable;
            for (int d = 0; d < depths; ++d) {
                int dots = 0;
                int cost = step(static_cast<int>(c), s / dot_cycle_size, s % dot_cycle_size, d, dots);
                best = std::min(best, cost + backward[c + 1][static_cast<std::size_t>(state_of(d, dots))]);
            }
            backward[c][static_cast<std::size_t>(s)] = best;
        }
    }
    const int least = backward[0][static_cast<std::size_t>(state_of(0, 0))];
    // A drop shows a dot, not a copy, so its depth is never agreed on (the
    // paths may give it one only by their liking for even depth).
    std::vector<int> agreed(columns, -1);
    for (std::size_t c = 0; c < columns; ++c) {
        int found = -1;
        bool clear = true;
        for (int s = 0; s < states && clear; ++s) {
            int cost = forward[c][static_cast<std::size_t>(s)];
            if (cost == unreachable)
                continue;
            for (int d = 0; d < depths; ++d) {
                int dots = 0;
                int here = step(static_cast<int>(c), s / dot_cycle_size, s % dot_cycle_size, d, dots);
                if (cost + here + backward[c + 1][static_cast<std::size_t>(state_of(d, dots))] != least)
                    continue;
                if (here >= miss || d < s / dot_cycle_size || (found >= 0 && found != d)) {
                    clear = false;
                    break;
                }
                found = d;
            }
        }
        if (clear)
            agreed[c] = found;
    }
    return agreed;
}

}  // namespace

std::string reveal_row(const std::string &cells, int row_index)
{
    const int width = static_cast<int>(cells.size());
    // The row with its strip before it: cell c stands at c + seed_width.
    const std::string full = std::string(seed_strip_of_row(row_index), seed_width) + cells;
    // The cells of a row repeat one another, so that often more than one
    // map lists as the same row. A depth is shown where every such map
    // agrees on it; and where the most even of them has it with no other
    // depth known on either side: beside a change of depth the change may as
    // well stand a cell early or late, and there only certainty is shown.
    const std::vector<int> certain = agreed_depths(full, width, false);
    const std::vector<int> even = agreed_depths(full, width, true);
    std::string depth_digits(cells.size(), ' ');
    for (std::size_t c = 0; c < cells.size(); ++c) {
        int d = even[c];
        // Level: no neighbour known to stand at another depth.
        bool level = (c == 0 || even[c - 1] < 0 || even[c - 1] == d) &&
                     (c + 1 == cells.size() || even[c + 1] < 0 || even[c + 1] == d);
        if (d >= 0 && (certain[c] == d || level))
            depth_digits[c] = static_cast<char>('0' + d);
    }
    return depth_digits;
}

}  // namespace kiromap
