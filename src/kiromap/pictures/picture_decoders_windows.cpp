// The Windows build's decoders: the Windows Imaging Component, a part of
// the system, so that kiromap.exe needs no DLL that Windows does not have.
// It reads PNG, JPEG, GIF, BMP and TIFF, each converted to 32-bit BGRA;
// WebP and the netpbm formats it does not have everywhere (nor Wine), so
// they are named as not read. A GIF's frames come from it as they are
// stored: they are put together here, as the Linux build does. A PNG's
// data is inflated here first, as far as its rows, with zlib (linked in),
// since WIC's decoder inflates whatever follows them.
#include "kiromap/pictures/picture_decoders.h"

#include <windows.h>
#include <wincodec.h>
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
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
        read.failure.what = Failed::picture_corrupt;
        return;
    }
    read.failure.what = take_picture_size(read, width, height, job.budget.bounds);
    if (read.failure.what != Failed::nothing)
        return;
    FrameBuilder builder;
    start_frame(builder, static_cast<int>(width), static_cast<int>(height));
    if (!read_rows(frame.p, width, height,
                   [&](unsigned, const unsigned char *grey, const unsigned char *alpha) {
                       add_frame_row(builder, grey, alpha);
                   })) {
        read.failure.what = Failed::picture_corrupt;
        return;
    }
    read.failure.what = give_frame(job, builder, read);
}

// A GIF's frame, and where it lies on the canvas.
struct GifFrame {
    Com<IWICBitmapFrameDecode> frame;
    Com<IWICMetadataQueryReader> meta;
    UINT w = 0;  // its own size
    UINT h = 0;
    long long cost = 0;  // gif_frame_cost
    unsigned left = 0;
    unsigned top = 0;
    unsigned shown_w = 0;  // the part of it on the canvas
    unsigned shown_h = 0;
};

// The GIF's frame i on a canvas of width by height; false if it cannot be
// had, or is past the bound on a frame before it is decoded.
bool open_gif_frame(IWICBitmapDecoder *decoder, UINT i, unsigned width, unsigned height, bool still,
                    const Bounds &bounds, GifFrame &f)
{
    if (FAILED(decoder->GetFrame(i, f.frame.put())) || FAILED(f.frame->GetSize(&f.w, &f.h)))
        return false;
    f.cost = gif_frame_cost(static_cast<long long>(width) * height, f.w, f.h, still, bounds);
    if (f.cost < 0)
        return false;
    f.frame->GetMetadataQueryReader(f.meta.put());
    f.left = std::min(metadata_number(f.meta.p, L"/imgdesc/Left", 0), width);
    f.top = std::min(metadata_number(f.meta.p, L"/imgdesc/Top", 0), height);
    f.shown_w = std::min(f.w, width - f.left);
    f.shown_h = std::min(f.h, height - f.top);
    return true;
}

// A GIF of one picture, a still, held to the bound on a still picture: its
// frame built a row at a time, transparent where it does not reach.
void decode_still_gif(IWICBitmapDecoder *decoder, unsigned width, unsigned height, const DecodeJob &job,
                      PictureRead &read)
{
    GifFrame f;
    if (!open_gif_frame(decoder, 0, width, height, true, job.budget.bounds, f)) {
        read.failure.what = Failed::picture_corrupt;
        return;
    }
    FrameBuilder builder;
    start_frame(builder, static_cast<int>(width), static_cast<int>(height));
    std::vector<unsigned char> row_grey(width);
    std::vector<unsigned char> row_alpha(width);
    const auto add_row = [&](const unsigned char *grey, const unsigned char *alpha) {
        std::fill(row_grey.begin(), row_grey.end(), static_cast<unsigned char>(0));
        std::fill(row_alpha.begin(), row_alpha.end(), static_cast<unsigned char>(0));
        for (unsigned x = 0; grey && x < f.shown_w; ++x)
            if (alpha[x] != 0) {
                row_grey[f.left + x] = grey[x];
                row_alpha[f.left + x] = 255;
            }
        add_frame_row(builder, row_grey.data(), row_alpha.data());
    };
    for (unsigned y = 0; y < f.top; ++y)
        add_row(nullptr, nullptr);
    if (!read_rows(f.frame.p, f.w, f.h, [&](unsigned y, const unsigned char *grey, const unsigned char *alpha) {
            if (y < f.shown_h)
                add_row(grey, alpha);
        })) {
        read.failure.what = Failed::picture_corrupt;
        return;
    }
    for (unsigned y = f.top + f.shown_h; y < height; ++y)
        add_row(nullptr, nullptr);
    read.failure.what = give_frame(job, built_frame(builder), f.cost);
}

// The frames of a GIF drawn onto its canvas: a frame's transparent pixels
// leave what is there; its disposal clears its rectangle (2) or puts back
// what lay under it (3) before the next. The canvas starts transparent.
// A GIF of one picture is a still.
void decode_gif_frames(IWICBitmapDecoder *decoder, const DecodeJob &job, PictureRead &read)
{
    Com<IWICMetadataQueryReader> file;
    decoder->GetMetadataQueryReader(file.put());
    const unsigned width = metadata_number(file.p, L"/logscrdesc/Width", 0);
    const unsigned height = metadata_number(file.p, L"/logscrdesc/Height", 0);
    read.failure.what = take_picture_size(read, width, height, job.budget.bounds);
    if (read.failure.what != Failed::nothing)
        return;
    UINT count = 0;
    if (FAILED(decoder->GetFrameCount(&count))) {
        read.failure.what = Failed::picture_corrupt;
        return;
    }
    if (count == 0) {
        read.failure.what = Failed::nothing_to_map;
        return;
    }
    if (count == 1) {
        decode_still_gif(decoder, width, height, job, read);
        return;
    }
    if (static_cast<long long>(width) * height > job.budget.bounds.frame_pixels) {
        read.failure.what = Failed::animation_too_large;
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
        GifFrame f;
        if (!open_gif_frame(decoder, i, width, height, false, job.budget.bounds, f)) {
            read.failure.what = Failed::picture_corrupt;
            return;
        }
        const unsigned disposal = metadata_number(f.meta.p, L"/grctlext/Disposal", 0);
        if (disposal == 3) {
            under_grey.clear();
            under_alpha.clear();
            for (unsigned y = 0; y < f.shown_h; ++y) {
                const std::size_t at = static_cast<std::size_t>(f.top + y) * width + f.left;
                under_grey.insert(under_grey.end(), canvas.grey.begin() + at, canvas.grey.begin() + at + f.shown_w);
                under_alpha.insert(under_alpha.end(), canvas.alpha.begin() + at, canvas.alpha.begin() + at + f.shown_w);
            }
        }
        const bool drawn =
            read_rows(f.frame.p, f.w, f.h, [&](unsigned y, const unsigned char *grey, const unsigned char *alpha) {
                if (y >= f.shown_h)
                    return;
                const std::size_t at = static_cast<std::size_t>(f.top + y) * width + f.left;
                for (unsigned x = 0; x < f.shown_w; ++x)
                    if (alpha[x] != 0) {
                        canvas.grey[at + x] = grey[x];
                        canvas.alpha[at + x] = 255;
                    }
            });
        if (!drawn) {
            read.failure.what = Failed::picture_corrupt;
            return;
        }
        canvas.delay = static_cast<int>(metadata_number(f.meta.p, L"/grctlext/Delay", 0)) * 10;  // centiseconds
        read.failure.what = give_frame(job, canvas, f.cost);
        if (read.failure.what != Failed::nothing)
            return;
        for (unsigned y = 0; y < f.shown_h && (disposal == 2 || disposal == 3); ++y) {
            const std::size_t at = static_cast<std::size_t>(f.top + y) * width + f.left;
            for (unsigned x = 0; x < f.shown_w; ++x) {
                const std::size_t saved = static_cast<std::size_t>(y) * f.shown_w + x;
                canvas.grey[at + x] = disposal == 2 ? 0 : under_grey[saved];
                canvas.alpha[at + x] = disposal == 2 ? 0 : under_alpha[saved];
            }
        }
    }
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

// --- a PNG's data, cut at its rows ---------------------------------------
// WIC's PNG decoder (libpng under Wine) goes on inflating after the last row
// until the data ends: gigabytes of zeros from a file of a few megabytes.
// The data is inflated here first, as far as the rows and a kilobyte past
// them; a PNG whose data goes on further is given to WIC remade, its rows
// deflated again and the data ended after them.

std::uint32_t word_at(const Bytes &b, std::size_t at)
{
    return static_cast<std::uint32_t>(b[at]) << 24 | static_cast<std::uint32_t>(b[at + 1]) << 16 |
           static_cast<std::uint32_t>(b[at + 2]) << 8 | b[at + 3];
}

struct PngData {
    std::size_t first_chunk = 0;  // where the first data chunk starts
    std::vector<std::pair<std::size_t, std::size_t>> pieces;  // each data chunk's bytes: where, how many
    unsigned long long row_bytes = 0;  // the rows inflated, with their filter bytes
};

// The PNG's rows and its data chunks; false for a PNG that WIC is left to
// refuse (no header, a size past the bounds, no such depth, no data).
bool find_png_data(const Bytes &b, long long max_pixels, PngData &data)
{
    if (b.size() < 33 || std::memcmp(b.data() + 12, "IHDR", 4) != 0)
        return false;
    const unsigned long long width = word_at(b, 16);
    const unsigned long long height = word_at(b, 20);
    const unsigned depth = b[24];
    const unsigned colour = b[25];
    const unsigned interlace = b[28];
    static const unsigned channels[7] = {1, 0, 3, 1, 2, 0, 4};
    const auto most = static_cast<unsigned long long>(max_pixels);
    if (width == 0 || height == 0 || width > most || height > most || width * height > most || colour > 6 ||
        channels[colour] == 0 || depth == 0 || depth > 16 || interlace > 1)
        return false;
    const unsigned long long bits = static_cast<unsigned long long>(channels[colour]) * depth;
    // Adam7's passes: the first column and row of each, and its steps.
    static const unsigned left[7] = {0, 4, 0, 2, 0, 1, 0};
    static const unsigned top[7] = {0, 0, 4, 0, 2, 0, 1};
    static const unsigned across[7] = {8, 8, 4, 4, 2, 2, 1};
    static const unsigned down[7] = {8, 8, 8, 4, 4, 2, 2};
    for (int pass = 0; pass < (interlace ? 7 : 1); ++pass) {
        const unsigned long long columns =
            !interlace ? width : width > left[pass] ? (width - left[pass] + across[pass] - 1) / across[pass] : 0;
        const unsigned long long rows =
            !interlace ? height : height > top[pass] ? (height - top[pass] + down[pass] - 1) / down[pass] : 0;
        if (columns != 0 && rows != 0)
            data.row_bytes += rows * (1 + (columns * bits + 7) / 8);
    }
    // The data chunks follow one another; one cut short counts what is there.
    for (std::size_t at = 8; at + 8 <= b.size();) {
        const std::size_t length = word_at(b, at);
        const std::size_t start = at + 8;
        if (std::memcmp(b.data() + at + 4, "IDAT", 4) == 0) {
            if (data.pieces.empty())
                data.first_chunk = at;
            data.pieces.emplace_back(start, std::min(length, b.size() - start));
        } else if (!data.pieces.empty()) {
            break;
        }
        if (length > b.size() - start)
            break;
        at = start + length + 4;
    }
    return !data.pieces.empty();
}

struct EndInflate {
    void operator()(z_stream *z) const { inflateEnd(z); }
};

struct EndDeflate {
    void operator()(z_stream *z) const { deflateEnd(z); }
};

enum class DataEnd { within, past, broken };

// Inflates the data, at most `wanted` bytes of it, giving each piece to
// `take`: within if the data ended there, past if it goes on, broken if
// it is not whole.
template <class Take>
DataEnd inflate_png_data(const Bytes &b, const PngData &data, unsigned long long wanted, Take take)
{
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        throw std::bad_alloc();
    const std::unique_ptr<z_stream, EndInflate> ending(&z);
    std::vector<unsigned char> out(1 << 16);
    unsigned long long total = 0;
    for (const auto &piece : data.pieces) {
        for (std::size_t given = 0; given < piece.second;) {
            const std::size_t part = std::min<std::size_t>(piece.second - given, UINT_MAX);
            z.next_in = const_cast<Bytef *>(b.data() + piece.first + given);
            z.avail_in = static_cast<uInt>(part);
            while (z.avail_in > 0) {
                const auto room = static_cast<uInt>(std::min<unsigned long long>(out.size(), wanted - total));
                if (room == 0)
                    return DataEnd::past;
                z.next_out = out.data();
                z.avail_out = room;
                const int inflated = inflate(&z, Z_NO_FLUSH);
                if (inflated == Z_MEM_ERROR)
                    throw std::bad_alloc();
                take(out.data(), room - z.avail_out);
                total += room - z.avail_out;
                if (inflated == Z_STREAM_END)
                    return DataEnd::within;
                if (inflated != Z_OK)
                    return DataEnd::broken;
            }
            given += part;
        }
    }
    return total == wanted ? DataEnd::past : DataEnd::broken;
}

void add_png_chunk(Bytes &png, const char *kind, const Bytes &content)
{
    const auto length = static_cast<std::uint32_t>(content.size());
    for (int shift = 24; shift >= 0; shift -= 8)
        png.push_back(static_cast<unsigned char>(length >> shift));
    const std::size_t kind_at = png.size();
    png.insert(png.end(), kind, kind + 4);
    png.insert(png.end(), content.begin(), content.end());
    uLong crc = crc32(0, png.data() + kind_at, 4);
    for (std::size_t done = 0; done < content.size();) {
        const std::size_t part = std::min<std::size_t>(content.size() - done, UINT_MAX);
        crc = crc32(crc, content.data() + done, static_cast<uInt>(part));
        done += part;
    }
    for (int shift = 24; shift >= 0; shift -= 8)
        png.push_back(static_cast<unsigned char>(crc >> shift));
}

// The PNG as WIC may be given it: false if it may have it as it is, true
// with `remade` a PNG of the same rows whose data ends after them.
bool png_remade_at_rows(const Bytes &b, const Bounds &bounds, Bytes &remade)
{
    PngData data;
    if (!find_png_data(b, bounds.picture_pixels, data) ||
        inflate_png_data(b, data, data.row_bytes + 1024, [](const unsigned char *, std::size_t) {}) != DataEnd::past)
        return false;
    z_stream z{};
    if (deflateInit(&z, 1) != Z_OK)
        throw std::bad_alloc();
    const std::unique_ptr<z_stream, EndDeflate> ending(&z);
    Bytes deflated;
    std::vector<unsigned char> out(1 << 16);
    const auto deflate_piece = [&](const unsigned char *piece, std::size_t size, int flush) {
        z.next_in = const_cast<Bytef *>(piece);
        z.avail_in = static_cast<uInt>(size);  // at most the inflater's piece
        int result = Z_OK;
        do {
            z.next_out = out.data();
            z.avail_out = static_cast<uInt>(out.size());
            result = deflate(&z, flush);
            deflated.insert(deflated.end(), out.data(), out.data() + (out.size() - z.avail_out));
        } while (z.avail_out == 0 || (flush == Z_FINISH && result != Z_STREAM_END));
    };
    inflate_png_data(b, data, data.row_bytes,
                     [&](const unsigned char *piece, std::size_t size) { deflate_piece(piece, size, Z_NO_FLUSH); });
    deflate_piece(nullptr, 0, Z_FINISH);
    remade.assign(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(data.first_chunk));
    add_png_chunk(remade, "IDAT", deflated);
    add_png_chunk(remade, "IEND", Bytes());
    return true;
}

}  // namespace

void decode_with_wic(PictureFormat format, const DecodeJob &job, PictureRead &read)
{
    IWICImagingFactory *factory = imaging_factory();
    Bytes remade;
    const Bytes &given =
        format == PictureFormat::png && png_remade_at_rows(job.bytes, job.budget.bounds, remade) ? remade : job.bytes;
    if (!factory || given.size() > 0xFFFFFFFFu) {
        read.failure.what = Failed::picture_corrupt;
        return;
    }
    Com<IWICStream> stream;
    Com<IWICBitmapDecoder> decoder;
    if (FAILED(factory->CreateStream(stream.put())) ||
        FAILED(stream->InitializeFromMemory(const_cast<BYTE *>(given.data()), static_cast<DWORD>(given.size()))) ||
        FAILED(factory->CreateDecoderFromStream(stream.p, nullptr, WICDecodeMetadataCacheOnDemand, decoder.put()))) {
        read.failure.what = Failed::picture_corrupt;
        return;
    }
    if (format == PictureFormat::jpeg && !jpeg_scans_within(job.bytes, job.budget.bounds.jpeg_scans)) {
        read.failure.what = Failed::jpeg_too_many_scans;
        return;
    }
    if (format == PictureFormat::gif)
        decode_gif_frames(decoder.p, job, read);
    else
        decode_still(decoder.p, job, read);
}

}  // namespace kiromap
