// A large picture's rows handed from its decoder to a second thread that
// makes them the frame's, so that the two halves of the work overlap: the
// decoding (inflating, unfiltering) and the grey, chroma and sums of each
// row take about as long on a photo of tens of megapixels.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>
#include <vector>

namespace kiromap {

class RowRelay {
public:
    using Taker = void (*)(void *context, const unsigned char *row);

    RowRelay() = default;
    RowRelay(const RowRelay &) = delete;
    RowRelay &operator=(const RowRelay &) = delete;
    ~RowRelay() { finish(); }

    // Whether a picture of this many pixels gains more from a thread than
    // starting it costs.
    static bool pays_off(long long pixels) { return pixels >= relayed_from_pixels; }

    // Rows of `row_bytes` from here on go to `take` with `context`, on a
    // thread of its own; false where none could be started (the caller
    // takes its rows itself). `take` must not throw.
    bool start(std::size_t row_bytes, Taker take, void *context);

    // The room for the next row, once the taker has done with it.
    unsigned char *next_row();

    // The row written into next_row() goes to the taker.
    void pass();

    // Every row passed taken, and the thread ended; the rows' effects are
    // seen by the caller from here on. Does nothing where none was started.
    void finish();

private:
    void take_rows();

    static constexpr std::size_t slots = 16;
    static constexpr long long relayed_from_pixels = 1LL << 22;  // a few megapixels
    std::vector<std::vector<unsigned char>> rows_;
    std::size_t written_ = 0;  // rows passed so far
    std::size_t taken_ = 0;    // rows the taker is done with
    bool ending_ = false;
    bool decoder_waits_ = false;  // for room in next_row
    bool taker_waits_ = false;    // for a row
    Taker take_ = nullptr;
    void *context_ = nullptr;
    std::mutex lock_;
    std::condition_variable changed_;
    std::thread taker_;
};

}  // namespace kiromap
