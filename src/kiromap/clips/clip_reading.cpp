#include "kiromap/clips/clip_reading.h"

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
        av_packet_free(&p);
    packets.clear();
}

Clip::~Clip()
{
    free_packets(resend);
    free_packets(sent);
    av_frame_free(&grey);
    av_frame_free(&held);
    av_frame_free(&frame);
    av_packet_free(&packet);
    sws_freeContext(scaler);
    avcodec_free_context(&decoder);
    avformat_close_input(&format);
    if (io)
        av_freep(&io->buffer);
    avio_context_free(&io);
}

}  // namespace kiromap::clips
