// The functions of FFmpeg's libraries that clips, and the pictures given to
// libavcodec (BMP, the netpbm formats), are read with, loaded with the first
// of them rather than linked: a PNG, a JPEG or text art never loads the some
// hundred and thirty libraries that they link, whose loading would be most
// of a small picture's run. Their types and macros are the headers'.
#pragma once

#include "results/outcome.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avstring.h>
#include <libavutil/cpu.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libavutil/mathematics.h>
#include <libavutil/mem.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

namespace kiromap {

// Each with the library it is in: 0 libavformat, 1 libavcodec, 2 libavutil,
// 3 libswscale.
#define KIROMAN_LIBAV_CALLS(X)                                                                                         \
    X(0, av_find_best_stream)                                                                                          \
    X(0, av_probe_input_format3)                                                                                       \
    X(0, av_read_frame)                                                                                                \
    X(0, av_seek_frame)                                                                                                \
    X(0, avformat_alloc_context)                                                                                       \
    X(0, avformat_close_input)                                                                                         \
    X(0, avformat_find_stream_info)                                                                                    \
    X(0, avformat_index_get_entries_count)                                                                             \
    X(0, avformat_index_get_entry)                                                                                     \
    X(0, avformat_open_input)                                                                                          \
    X(0, avformat_seek_file)                                                                                           \
    X(0, avio_alloc_context)                                                                                           \
    X(0, avio_context_free)                                                                                            \
    X(0, avio_seek)                                                                                                    \
    X(1, av_new_packet)                                                                                                \
    X(1, av_packet_alloc)                                                                                              \
    X(1, av_packet_clone)                                                                                              \
    X(1, av_packet_free)                                                                                               \
    X(1, av_packet_move_ref)                                                                                           \
    X(1, av_packet_unref)                                                                                              \
    X(1, avcodec_alloc_context3)                                                                                       \
    X(1, avcodec_default_get_buffer2)                                                                                  \
    X(1, avcodec_find_decoder)                                                                                         \
    X(1, avcodec_flush_buffers)                                                                                        \
    X(1, avcodec_free_context)                                                                                         \
    X(1, avcodec_open2)                                                                                                \
    X(1, avcodec_parameters_to_context)                                                                                \
    X(1, avcodec_receive_frame)                                                                                        \
    X(1, avcodec_send_packet)                                                                                          \
    X(2, av_cpu_count)                                                                                                 \
    X(2, av_dict_free)                                                                                                 \
    X(2, av_dict_set)                                                                                                  \
    X(2, av_dict_set_int)                                                                                              \
    X(2, av_frame_alloc)                                                                                               \
    X(2, av_frame_free)                                                                                                \
    X(2, av_frame_get_buffer)                                                                                          \
    X(2, av_frame_move_ref)                                                                                            \
    X(2, av_frame_unref)                                                                                               \
    X(2, av_free)                                                                                                      \
    X(2, av_freep)                                                                                                     \
    X(2, av_log_set_level)                                                                                             \
    X(2, av_malloc)                                                                                                    \
    X(2, av_match_list)                                                                                                \
    X(2, av_pix_fmt_desc_get)                                                                                          \
    X(2, av_read_image_line2)                                                                                          \
    X(2, av_rescale)                                                                                                   \
    X(2, av_rescale_q)                                                                                                 \
    X(2, av_strdup)                                                                                                    \
    X(2, av_strerror)                                                                                                  \
    X(3, sws_freeContext)                                                                                              \
    X(3, sws_getCachedContext)                                                                                         \
    X(3, sws_scale)

// One function pointer for each entry of KIROMAN_LIBAV_CALLS, under the function's own name, so
// that a call reads as libav().avcodec_open2(...) with the arguments of the plain function. The
// table is the single list behind both this struct and the lookups in load_libav, so a function
// added there gets its member and its loading together. The header that declares it must be
// included above, and its number must be that of the library exporting it, since the lookup is
// made in that library; a wrong number compiles and shows up as a missing function when loading.
struct LibavCalls {
// X(1, avcodec_open2) becomes the type avcodec_open2_call and a null member avcodec_open2 of that
// type; the library number is not used here. The leading :: reaches the global function the header
// declares rather than the member of the same name. decltype does not evaluate its operand, so
// naming the function here takes its type without needing the library at link time. A signature
// changed in the headers is therefore followed on the next build, but nothing compares it with the
// library opened at run time, so the headers and the sonames must belong to the same build of the
// libraries.
#define KIROMAN_LIBAV_CALL(library, name)                                                                              \
    using name##_call = decltype(&::name);                                                                             \
    name##_call name = nullptr;
    // Expands the table into the members, in its order. The helper macro is undefined right after,
    // because load_libav's source file defines the same name with another body, and two differing
    // definitions may not stand at once.
    KIROMAN_LIBAV_CALLS(KIROMAN_LIBAV_CALL)
#undef KIROMAN_LIBAV_CALL
};

// Loads the calls once for the run; false where a library or one of its
// functions is missing, the failure then saying which (library_missing,
// the library's soname in its format), in the loader's words.
bool load_libav(Failure &failure);

// The calls, once load_libav has given true.
const LibavCalls &libav();

}  // namespace kiromap
