#include "kiromap/pictures/row_relay.h"

#include <system_error>

namespace kiromap {

bool RowRelay::start(std::size_t row_bytes, Taker take, void *context)
{
    rows_.assign(slots, std::vector<unsigned char>(row_bytes));
    written_ = taken_ = 0;
    ending_ = false;
    take_ = take;
    context_ = context;
    try {
        taker_ = std::thread(&RowRelay::take_rows, this);
    } catch (const std::system_error &) {
        return false;  // out of threads: the rows are taken in the decoder's
    }
    return true;
}

unsigned char *RowRelay::next_row()
{
    std::unique_lock<std::mutex> held(lock_);
    decoder_waits_ = true;
    changed_.wait(held, [this] { return written_ - taken_ < slots; });
    decoder_waits_ = false;
    return rows_[written_ % slots].data();
}

void RowRelay::pass()
{
    bool wake = false;
    {
        const std::lock_guard<std::mutex> held(lock_);
        ++written_;
        wake = taker_waits_ && written_ - taken_ >= slots / 2;
    }
    // A wake-up costs as much as a row's work: a waiting taker is woken
    // for half the slots at once (the decoder, which has them all, never
    // waits on it for less).
    if (wake)
        changed_.notify_all();
}

void RowRelay::finish()
{
    if (!taker_.joinable())
        return;
    {
        const std::lock_guard<std::mutex> held(lock_);
        ending_ = true;
    }
    changed_.notify_all();
    taker_.join();
}

void RowRelay::take_rows()
{
    for (;;) {
        std::size_t at = 0;
        {
            std::unique_lock<std::mutex> held(lock_);
            taker_waits_ = true;
            changed_.wait(held, [this] { return taken_ < written_ || ending_; });
            taker_waits_ = false;
            if (taken_ == written_)
                return;  // ending, every row taken
            at = taken_ % slots;
        }
        // The slot is the taker's alone until taken_ moves past it.
        take_(context_, rows_[at].data());
        bool wake = false;
        {
            const std::lock_guard<std::mutex> held(lock_);
            ++taken_;
            wake = decoder_waits_;
        }
        if (wake)
            changed_.notify_all();
    }
}

}  // namespace kiromap
