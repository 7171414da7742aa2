/*
 * Frees a clip's FFmpeg objects, queued packets included, closing the container before the byte
 * source it reads through.
 */
#include "kiromap/clips/clip_reading.h"

#include "kiromap/libav/libav_calls.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
#include <libavutil/mem.h>
#include <libswscale/swscale.h>
}

namespace kiromap::clips {

void free_packets(std::deque<AVPacket *> &packets)
{
    for (AVPacket *&p : packets)
        libav().av_packet_free(&p);
    packets.clear();
}

Clip::~Clip()
{
    free_packets(resend);
    free_packets(sent);
    libav().av_frame_free(&grey);
    libav().av_frame_free(&held);
    libav().av_frame_free(&frame);
    libav().av_packet_free(&packet);
    libav().sws_freeContext(scaler);
    libav().avcodec_free_context(&decoder);
    libav().avformat_close_input(&format);
    // Freeing the context leaves its buffer behind, so the buffer goes first, through io's own
    // pointer, which libavformat may have replaced.
    if (io)
        libav().av_freep(&io->buffer);
    libav().avio_context_free(&io);
}

}  // namespace kiromap::clips
