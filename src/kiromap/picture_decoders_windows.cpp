// The Windows build's decoders: the Windows Imaging Component, a part of
// the system, so that kiromap.exe needs no DLL that Windows does not have.
// It reads PNG, JPEG, GIF, BMP and TIFF, each converted to 32-bit BGRA;
// WebP and the netpbm formats it does not have everywhere (nor Wine), so
// they are named as not read. A GIF's frames come from it as they are
// stored: they are put together here, as the Linux build does.
#include "kiromap/picture_decoders.h"

#include <windows.h>
#include <wincodec.h>

#include <algorithm>
#include <vector>

namespace kiromap {

namespace {

template <class T>
struct Com {
    T *p = nullptr;
    Com() = default;
    Com(const Com &) = delete;
    Com &operator=(const Com &) = delete;
    ~Com()
    {
        if (p)
            p->Release();
    }
    T **put() { return &p; }
    T *operator->() const { return p; }
};

struct Variant {
    PROPVARIANT v;
    Variant() { PropVariantInit(&v); }
    Variant(const Variant &) = delete;
    Variant &operator=(const Variant &) = delete;
    ~Variant() { PropVariantClear(&v); }
};

IWICImagingFactory *imaging_factory()
{
    static IWICImagingFactory *factory = nullptr;
    if (!factory) {
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                    reinterpret_cast<void **>(&factory))))
            factory = nullptr;
    }
    return factory;
}

// A number of a frame's or the file's metadata, or `otherwise`.
unsigned metadata_number(IWICMetadataQueryReader *reader, const wchar_t *name, unsigned otherwise)
{
    if (!reader)
        return otherwise;
    Variant value;
    if (FAILED(reader->GetMetadataByName(name, &value.v)))
        return otherwise;
    switch (value.v.vt) {
    case VT_UI1: return value.v.bVal;
    case VT_UI2: return value.v.uiVal;
    case VT_UI4: return value.v.ulVal;
    case VT_BOOL: return value.v.boolVal ? 1 : 0;
    default: return otherwise;
    }
}

// The frame as BGRA rows, a band at a time, each row made grey and opacity
// and given to `row`; false on a decoding error.
template <class Row>
bool read_rows(IWICBitmapSource *frame, unsigned width, unsigned height, Row row)
{
    Com<IWICBitmapSource> bgra;
    if (FAILED(WICConvertBitmapSource(GUID_WICPixelFormat32bppBGRA, frame, bgra.put())))
        return false;
    const unsigned band = std::max(1u, (1u << 22) / (4 * width));
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * 4 * band);
    std::vector<unsigned char> rgba(static_cast<std::size_t>(width) * 4);
    std::vector<unsigned char> grey(width);
    std::vector<unsigned char> alpha(width);
    for (unsigned top = 0; top < height; top += band) {
        const unsigned rows = std::min(band, height - top);
        const WICRect rect{0, static_cast<INT>(top), static_cast<INT>(width), static_cast<INT>(rows)};
        const HRESULT got = bgra->CopyPixels(&rect, width * 4, width * 4 * rows, pixels.data());
        if (got == E_OUTOFMEMORY)
            throw std::bad_alloc();
        if (FAILED(got))
            return false;
        for (unsigned r = 0; r < rows; ++r) {
            const unsigned char *p = pixels.data() + static_cast<std::size_t>(r) * width * 4;
            for (unsigned x = 0; x < width; ++x) {
                rgba[4 * x] = p[4 * x + 2];
                rgba[4 * x + 1] = p[4 * x + 1];
                rgba[4 * x + 2] = p[4 * x];
                rgba[4 * x + 3] = p[4 * x + 3];
            }
            split_grey_alpha(rgba.data(), 4, static_cast<int>(width), grey.data(), alpha.data());
            row(top + r, grey.data(), alpha.data());
        }
    }
    return true;
}

void decode_still(IWICBitmapDecoder *decoder, const DecodeJob &job, PictureRead &read)
{
    Com<IWICBitmapFrameDecode> frame;
    UINT width = 0;
    UINT height = 0;
    if (FAILED(decoder->GetFrame(0, frame.put())) || FAILED(frame->GetSize(&width, &height))) {
        read.fault = Fault::picture_corrupt;
        return;
    }
    read.fault = take_picture_size(read, width, height, job.budget.bounds);
    if (read.fault != Fault::none)
        return;
    FrameBuilder builder;
    start_frame(builder, static_cast<int>(width), static_cast<int>(height));
    if (!read_rows(frame.p, width, height,
                   [&](unsigned, const unsigned char *grey, const unsigned char *alpha) {
                       add_frame_row(builder, grey, alpha);
                   })) {
        read.fault = Fault::picture_corrupt;
        return;
    }
    read.fault = give_frame(job, builder, read);
}

// The frames of a GIF drawn onto its canvas: a frame's transparent pixels
// leave what is there; its disposal clears its rectangle (2) or puts back
// what lay under it (3) before the next. The canvas starts transparent.
void decode_gif_frames(IWICBitmapDecoder *decoder, const DecodeJob &job, PictureRead &read)
{
    Com<IWICMetadataQueryReader> file;
    decoder->GetMetadataQueryReader(file.put());
    const unsigned width = metadata_number(file.p, L"/logscrdesc/Width", 0);
    const unsigned height = metadata_number(file.p, L"/logscrdesc/Height", 0);
    read.fault = take_picture_size(read, width, height, job.budget.bounds);
    if (read.fault == Fault::none && static_cast<long long>(width) * height > job.budget.bounds.frame_pixels)
        read.fault = Fault::animation_too_large;
    if (read.fault != Fault::none)
        return;
    UINT count = 0;
    if (FAILED(decoder->GetFrameCount(&count))) {
        read.fault = Fault::picture_corrupt;
        return;
    }
    PictureFrame canvas;
    canvas.width = static_cast<int>(width);
    canvas.height = static_cast<int>(height);
    const std::size_t pixels = static_cast<std::size_t>(width) * height;
    canvas.grey.assign(pixels, 0);
    canvas.alpha.assign(pixels, 0);
    std::vector<unsigned char> under_grey;
    std::vector<unsigned char> under_alpha;
    for (UINT i = 0; i < count; ++i) {
        Com<IWICBitmapFrameDecode> frame;
        Com<IWICMetadataQueryReader> meta;
        UINT w = 0;
        UINT h = 0;
        if (FAILED(decoder->GetFrame(i, frame.put())) || FAILED(frame->GetSize(&w, &h))) {
            read.fault = Fault::picture_corrupt;
            return;
        }
        const long long cost = animation_frame_cost(static_cast<long long>(pixels), w, h, job.budget.bounds);
        if (cost < 0) {
            read.fault = Fault::picture_corrupt;
            return;
        }
        frame->GetMetadataQueryReader(meta.put());
        const unsigned left = std::min(metadata_number(meta.p, L"/imgdesc/Left", 0), width);
        const unsigned top = std::min(metadata_number(meta.p, L"/imgdesc/Top", 0), height);
        const unsigned disposal = metadata_number(meta.p, L"/grctlext/Disposal", 0);
        const unsigned shown_w = std::min(w, width - left);
        const unsigned shown_h = std::min(h, height - top);
        if (disposal == 3) {
            under_grey.clear();
            under_alpha.clear();
            for (unsigned y = 0; y < shown_h; ++y) {
                const std::size_t at = static_cast<std::size_t>(top + y) * width + left;
                under_grey.insert(under_grey.end(), canvas.grey.begin() + at, canvas.grey.begin() + at + shown_w);
                under_alpha.insert(under_alpha.end(), canvas.alpha.begin() + at, canvas.alpha.begin() + at + shown_w);
            }
        }
        const bool drawn = read_rows(frame.p, w, h, [&](unsigned y, const unsigned char *grey, const unsigned char *alpha) {
            if (y >= shown_h)
                return;
            const std::size_t at = static_cast<std::size_t>(top + y) * width + left;
            for (unsigned x = 0; x < shown_w; ++x)
                if (alpha[x] != 0) {
                    canvas.grey[at + x] = grey[x];
                    canvas.alpha[at + x] = 255;
                }
        });
        if (!drawn) {
            read.fault = Fault::picture_corrupt;
            return;
        }
        read.fault = give_frame(job, canvas, cost);
        if (read.fault != Fault::none)
            return;
        for (unsigned y = 0; y < shown_h && (disposal == 2 || disposal == 3); ++y) {
            const std::size_t at = static_cast<std::size_t>(top + y) * width + left;
            for (unsigned x = 0; x < shown_w; ++x) {
                const std::size_t saved = static_cast<std::size_t>(y) * shown_w + x;
                canvas.grey[at + x] = disposal == 2 ? 0 : under_grey[saved];
                canvas.alpha[at + x] = disposal == 2 ? 0 : under_alpha[saved];
            }
        }
    }
    if (count == 0)
        read.fault = Fault::nothing_to_map;
}

// The scans of a JPEG, counted by walking its segments from marker to
// marker before WIC has it: WIC takes no bound on them, and each scan of a
// progressive picture is another pass over its coefficients.
bool jpeg_scans_within(const Bytes &b, int allowed)
{
    int scans = 0;
    std::size_t i = 2;  // after the start-of-image marker
    while (i + 4 <= b.size()) {
        if (b[i] != 0xFF) {
            ++i;  // coded data
            continue;
        }
        const unsigned char marker = b[i + 1];
        if (marker == 0xFF || marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            i += marker == 0xFF ? 1 : 2;  // fill, a stuffed byte, a restart: no segment
            continue;
        }
        if (marker == 0xD9)
            break;
        if (marker == 0xDA && ++scans > allowed)
            return false;
        i += 2 + (static_cast<std::size_t>(b[i + 2]) << 8 | b[i + 3]);
    }
    return true;
}

}  // namespace

bool format_read_here(PictureFormat format)
{
    switch (format) {
    case PictureFormat::png:
    case PictureFormat::jpeg:
    case PictureFormat::gif:
    case PictureFormat::bmp:
    case PictureFormat::tiff:
        return true;
    default:
        return false;
    }
}

const char *formats_read_here()
{
    return "PNG, JPEG, GIF, BMP, TIFF";
}

void decode_picture(PictureFormat format, const DecodeJob &job, PictureRead &read)
{
    IWICImagingFactory *factory = imaging_factory();
    if (!factory || job.bytes.size() > 0xFFFFFFFFu) {
        read.fault = Fault::picture_corrupt;
        return;
    }
    Com<IWICStream> stream;
    Com<IWICBitmapDecoder> decoder;
    if (FAILED(factory->CreateStream(stream.put())) ||
        FAILED(stream->InitializeFromMemory(const_cast<BYTE *>(job.bytes.data()), static_cast<DWORD>(job.bytes.size()))) ||
        FAILED(factory->CreateDecoderFromStream(stream.p, nullptr, WICDecodeMetadataCacheOnDemand, decoder.put()))) {
        read.fault = Fault::picture_corrupt;
        return;
    }
    if (format == PictureFormat::jpeg && !jpeg_scans_within(job.bytes, job.budget.bounds.jpeg_scans)) {
        read.fault = Fault::jpeg_too_many_scans;
        return;
    }
    if (format == PictureFormat::gif)
        decode_gif_frames(decoder.p, job, read);
    else
        decode_still(decoder.p, job, read);
}

}  // namespace kiromap
