#include "rds2cast/writers/gif.h"

#include "rds2cast/gif/frame_fill.h"
#include "rds2cast/gif/gif_calls.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace rds2cast {

namespace {

constexpr char font_family[] = "DejaVu Sans Mono";
inline constexpr int foreground_grey = 0xe0;  // the SVG's #e0e0e0
// Greys 0 (black) .. 14 (the foreground), and one index for what does not
// change: 16 colours, 4 bits a pixel.
constexpr int grey_levels = 15;
constexpr int unchanged = grey_levels;
// GIF says a frame's delay in 16 bits of hundredths.
constexpr long long longest_delay = 65535;

// What is written goes into out until it would pass the limit; then
// nothing more.
struct BoundedOutput {
    gdIOCtx context;
    std::string *out;
    std::size_t limit;
    bool over;
};

BoundedOutput &bounded(gdIOCtxPtr context)
{
    return *reinterpret_cast<BoundedOutput *>(context);
}

int put_bytes(gdIOCtxPtr context, const void *bytes, int size)
{
    BoundedOutput &b = bounded(context);
    if (b.over || size < 0 || b.out->size() + static_cast<std::size_t>(size) > b.limit) {
        b.over = true;
        return 0;
    }
    b.out->append(static_cast<const char *>(bytes), static_cast<std::size_t>(size));
    return size;
}

void put_byte(gdIOCtxPtr context, int c)
{
    const char byte = static_cast<char>(c);
    put_bytes(context, &byte, 1);
}

// A character drawn in its cell, as grey levels, row by row.
using Glyph = std::vector<unsigned char>;

struct Drawing {
    const GifCalls &lib;
    const GifLook &look;
    int columns, lines;
    std::string font;             // the font's file
    std::vector<char32_t> shown;  // the cells the GIF shows so far
    std::unordered_map<char32_t, Glyph> glyphs;
    bool font_failed = false;
    std::string font_reason;  // libgd's words for the glyph it could not draw
    bool out_of_memory = false;  // an image libgd could not make
    BoundedOutput output;
    // The frame written last: where its delay stands in the output, and how
    // long it stands, which the frames after it that change no pixel
    // lengthen.
    bool written = false;
    std::size_t delay_at = 0;
    long long hold = 0;
};

// The font's face, and only if it is the font's: a configuration may put
// another family in its place (an alias of the name, or a font renamed),
// so the face is read from the file itself. It is monospaced, though each
// glyph is drawn at the origin of its own cell all the same.
bool is_the_font(const GifCalls &lib, FcPattern *face)
{
    int spacing = 0;
    if (lib.FcPatternGetInteger(face, FC_SPACING, 0, &spacing) != FcResultMatch || spacing != FC_MONO)
        return false;
    FcChar8 *family = nullptr;
    for (int i = 0; lib.FcPatternGetString(face, FC_FAMILY, i, &family) == FcResultMatch; ++i) {
        if (lib.FcStrCmpIgnoreCase(family, reinterpret_cast<const FcChar8 *>(font_family)) == 0)
            return true;
    }
    return false;
}

// The font's file as fontconfig finds it; empty where what it finds is
// not the font. libgd is given that file, the face checked.
std::string font_file(const GifCalls &lib)
{
    std::string path;
    FcPattern *asked = lib.FcNameParse(reinterpret_cast<const FcChar8 *>(font_family));
    if (!asked)
        return path;
    lib.FcConfigSubstitute(nullptr, asked, FcMatchPattern);
    lib.FcDefaultSubstitute(asked);
    FcResult result = FcResultNoMatch;
    FcPattern *found = lib.FcFontMatch(nullptr, asked, &result);
    lib.FcPatternDestroy(asked);
    if (!found)
        return path;
    FcChar8 *file = nullptr;
    int index = 0;
    // libgd opens the first face of a file.
    if (lib.FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch &&
        lib.FcPatternGetInteger(found, FC_INDEX, 0, &index) == FcResultMatch && index == 0) {
        int faces = 0;
        FcPattern *face = lib.FcFreeTypeQuery(file, 0, nullptr, &faces);
        if (face) {
            if (is_the_font(lib, face))
                path = reinterpret_cast<const char *>(file);
            lib.FcPatternDestroy(face);
        }
    }
    lib.FcPatternDestroy(found);
    return path;
}

// A cache of at most this many bytes of glyphs, whatever the cell: a
// recording may hold any number of characters.
constexpr std::size_t most_glyph_bytes = std::size_t{256} << 10;

void draw_glyph(Drawing &d, char32_t c, Glyph &glyph)
{
    const int w = d.look.cell_width, h = d.look.cell_height;
    glyph.assign(static_cast<std::size_t>(w) * h, 0);
    if (c == U' ')
        return;
    gdImagePtr cell = d.lib.gdImageCreateTrueColor(w, h);
    if (!cell) {
        d.out_of_memory = true;
        return;
    }
    // The SVG's proportions: a font of 15/18 of the cell's height, its
    // baseline at 14/18, each in whole pixels.
    const int pixels = (h * 15 + 9) / 18;
    const int baseline = (h * 14 + 9) / 18;
    std::string text;
    append_utf8(text, c);
    gdFTStringExtra extra{};
    extra.flags = gdFTEX_RESOLUTION | gdFTEX_DISABLE_KERNING | gdFTEX_FONTPATHNAME;
    extra.hdpi = 72;  // points are then pixels
    extra.vdpi = 72;
    int box[8];
    const int grey = gdTrueColor(foreground_grey, foreground_grey, foreground_grey);
    if (const char *error = d.lib.gdImageStringFTEx(cell, box, grey, d.font.c_str(), static_cast<double>(pixels), 0.0,
                                                    0, baseline, text.c_str(), &extra)) {
        d.font_failed = true;
        d.font_reason = error;
    } else {
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const int value = gdTrueColorGetRed(gdImageTrueColorPixel(cell, x, y));
                glyph[static_cast<std::size_t>(y) * w + x] =
                    static_cast<unsigned char>((value * (grey_levels - 1) + foreground_grey / 2) / foreground_grey);
            }
        }
    }
    d.lib.gdImageDestroy(cell);
}

const Glyph &glyph_of(Drawing &d, char32_t c)
{
    auto found = d.glyphs.find(c);
    if (found != d.glyphs.end())
        return found->second;
    if ((d.glyphs.size() + 1) * static_cast<std::size_t>(d.look.cell_width) * d.look.cell_height > most_glyph_bytes)
        d.glyphs.clear();
    Glyph &glyph = d.glyphs[c];
    draw_glyph(d, c, glyph);
    return glyph;
}

// What a frame takes as it is drawn: the image libgd holds of it, a byte a
// pixel (its rows, each a block of the heap with its pointer, and the image
// itself), and its plan, a byte a pixel more.
std::size_t image_bytes(int width, int height)
{
    return (2 * static_cast<std::size_t>(width) + 4 * sizeof(void *)) * static_cast<std::size_t>(height) +
           sizeof(gdImage);
}

// A frame image in the GIF's one palette: the greys, then the colour of
// what does not change.
gdImagePtr frame_image(Drawing &d, int width, int height)
{
    gdImagePtr image = d.lib.gdImageCreate(width, height);
    if (!image) {
        d.out_of_memory = true;
        return nullptr;
    }
    for (int i = 0; i < grey_levels; ++i) {
        const int grey = (i * foreground_grey + (grey_levels - 1) / 2) / (grey_levels - 1);
        d.lib.gdImageColorAllocate(image, grey, grey, grey);
    }
    d.lib.gdImageColorAllocate(image, 255, 0, 255);
    return image;
}

// The delay of the frame written last, now that it is known, in its Graphic
// Control Extension, which libgd writes first for a frame whose delay is not
// 0: its bytes 4 and 5, low byte first. The rest of a long stand follows it
// in frames of a pixel that changes nothing.
void finish_frame(Drawing &d)
{
    if (!d.written || d.output.over)
        return;
    d.written = false;
    long long delay = (d.hold + 5) / 10;
    const long long first = std::min(delay, longest_delay);
    std::string &out = *d.output.out;
    out[d.delay_at] = static_cast<char>(first & 0xff);
    out[d.delay_at + 1] = static_cast<char>(first >> 8);
    while ((delay -= longest_delay) > 0 && !d.output.over && !d.out_of_memory) {
        gdImagePtr still = frame_image(d, 1, 1);
        if (!still)
            break;
        d.lib.gdImageColorTransparent(still, unchanged);
        d.lib.gdImageSetPixel(still, 0, 0, unchanged);
        d.lib.gdImageGifAnimAddCtx(still, &d.output.context, 0, 0, 0, static_cast<int>(std::min(delay, longest_delay)),
                                   gdDisposalNone, nullptr);
        d.lib.gdImageDestroy(still);
    }
}

// A frame is written with a delay of 1 until its own is known, which gives
// it its extension; where that stands in the output is kept.
void frame_written(Drawing &d, std::size_t at, long long hold)
{
    d.written = !d.output.over;
    d.delay_at = at + 4;
    d.hold = hold;
}

// The frame goes into the output at once, its image let go of; how long
// it stands is set once the frames after it are seen.
void write_frame(Drawing &d, gdImagePtr image, int left, int top, long long hold)
{
    finish_frame(d);
    const std::size_t at = d.output.out->size();
    d.lib.gdImageGifAnimAddCtx(image, &d.output.context, 0, left, top, 1, gdDisposalNone, nullptr);
    d.lib.gdImageDestroy(image);
    frame_written(d, at, hold);
}

// The first frame: the whole picture, which gives the GIF its size.
bool draw_first_frame(Drawing &d, const GifFrames &gif, const KeptFrame &frame, std::size_t &at)
{
    const int w = d.look.cell_width, h = d.look.cell_height;
    gdImagePtr image = frame_image(d, d.columns * w, d.lines * h);
    if (!image)
        return false;
    for (std::uint32_t i = 0; i < frame.lines; ++i) {
        const KeptLine change = read_gif_line(gif, at);
        if (change.line >= d.lines)
            continue;
        for (int column = 0; column < d.columns; ++column)
            d.shown[static_cast<std::size_t>(change.line) * d.columns + column] = kept_cell(gif, change, column);
    }
    for (int line = 0; line < d.lines; ++line) {
        for (int column = 0; column < d.columns; ++column) {
            const Glyph &glyph = glyph_of(d, d.shown[static_cast<std::size_t>(line) * d.columns + column]);
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x)
                    d.lib.gdImageSetPixel(image, column * w + x, line * h + y,
                                          glyph[static_cast<std::size_t>(y) * w + x]);
            }
        }
    }
    // The screen's size and the palette, for every frame.
    d.lib.gdImageGifAnimBeginCtx(image, &d.output.context, 1, d.look.once ? -1 : 0);
    write_frame(d, image, 0, 0, frame.hold);
    return true;
}

struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // right and bottom included
    void add(int x, int y)
    {
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x);
        bottom = std::max(bottom, y);
    }
    bool empty() const
    {
        return right < left;
    }
};

// What a frame's encoding would take, counted and not kept.
struct CountedOutput {
    gdIOCtx context;
    std::size_t size;
};

int count_bytes(gdIOCtxPtr context, const void *, int size)
{
    reinterpret_cast<CountedOutput *>(context)->size += static_cast<std::size_t>(std::max(size, 0));
    return size;
}

void count_byte(gdIOCtxPtr context, int)
{
    ++reinterpret_cast<CountedOutput *>(context)->size;
}

void fill_frame(gdImagePtr image, const std::vector<unsigned char> &plan, int width, int height, Fill fill)
{
    for (int y = 0; y < height; ++y)
        fill_row(image->pixels[y], &plan[static_cast<std::size_t>(y) * width], width, fill, unchanged);
}

// A later frame: the pixels whose grey changed, in the rectangle around
// them, the rest of it filled as compresses best; none changed, the frame
// before stands longer.
bool draw_later_frame(Drawing &d, const GifFrames &gif, const KeptFrame &frame, std::size_t &at)
{
    const int w = d.look.cell_width, h = d.look.cell_height;
    struct ChangedCell {
        int line, column;
        char32_t was, now;
    };
    std::vector<ChangedCell> cells;
    for (std::uint32_t i = 0; i < frame.lines; ++i) {
        const KeptLine change = read_gif_line(gif, at);
        if (change.line >= d.lines)
            continue;
        for (int column = 0; column < d.columns; ++column) {
            char32_t &shown = d.shown[static_cast<std::size_t>(change.line) * d.columns + column];
            const char32_t now = kept_cell(gif, change, column);
            if (shown != now) {
                cells.push_back({change.line, column, shown, now});
                shown = now;
            }
        }
    }
    Box box;
    for (const ChangedCell &cell : cells) {
        const Glyph was = glyph_of(d, cell.was);
        const Glyph &now = glyph_of(d, cell.now);
        for (std::size_t p = 0; p < was.size(); ++p) {
            if (was[p] != now[p])
                box.add(cell.column * w + static_cast<int>(p) % w, cell.line * h + static_cast<int>(p) / w);
        }
    }
    if (box.empty()) {
        d.hold += frame.hold;
        return true;
    }
    const int width = box.right - box.left + 1, height = box.bottom - box.top + 1;
    // The rectangle as the picture now shows it, and which of its pixels
    // changed; the others may be transparent or their own grey alike.
    std::vector<unsigned char> plan(static_cast<std::size_t>(width) * height);
    for (int line = box.top / h; line <= box.bottom / h; ++line) {
        for (int column = box.left / w; column <= box.right / w; ++column) {
            const Glyph &glyph = glyph_of(d, d.shown[static_cast<std::size_t>(line) * d.columns + column]);
            for (int y = std::max(0, box.top - line * h); y < h && line * h + y <= box.bottom; ++y) {
                for (int x = std::max(0, box.left - column * w); x < w && column * w + x <= box.right; ++x)
                    plan[static_cast<std::size_t>(line * h + y - box.top) * width + (column * w + x - box.left)] =
                        glyph[static_cast<std::size_t>(y) * w + x];
            }
        }
    }
    for (const ChangedCell &cell : cells) {
        const Glyph was = glyph_of(d, cell.was);
        const Glyph &now = glyph_of(d, cell.now);
        for (std::size_t p = 0; p < was.size(); ++p) {
            if (was[p] != now[p])
                plan[static_cast<std::size_t>(cell.line * h + static_cast<int>(p) / w - box.top) * width +
                     (cell.column * w + static_cast<int>(p) % w - box.left)] |= plan_changed;
        }
    }
    gdImagePtr image = frame_image(d, width, height);
    if (!image)
        return false;
    d.lib.gdImageColorTransparent(image, unchanged);
    // Two fills of its unchanged pixels: as make the fewest runs, written,
    // and all their own grey, which compresses better where most of the
    // rectangle changed (the picture's glyphs repeat whole), counted and
    // written in its place where it is smaller.
    const Fill first = Fill::fewest_runs, second = Fill::own_grey;
    finish_frame(d);
    const std::size_t written_at = d.output.out->size();
    const bool room_before = !d.output.over;
    fill_frame(image, plan, width, height, first);
    d.lib.gdImageGifAnimAddCtx(image, &d.output.context, 0, box.left, box.top, 1, gdDisposalNone, nullptr);
    if (room_before) {
        const std::size_t first_size = d.output.over ? SIZE_MAX : d.output.out->size() - written_at;
        fill_frame(image, plan, width, height, second);
        CountedOutput counted{};
        counted.context.putC = count_byte;
        counted.context.putBuf = count_bytes;
        d.lib.gdImageGifAnimAddCtx(image, &counted.context, 0, box.left, box.top, 1, gdDisposalNone, nullptr);
        if (counted.size < first_size) {
            d.output.out->resize(written_at);
            d.output.over = false;
            d.lib.gdImageGifAnimAddCtx(image, &d.output.context, 0, box.left, box.top, 1, gdDisposalNone, nullptr);
        }
    }
    d.lib.gdImageDestroy(image);
    frame_written(d, written_at, frame.hold);
    return true;
}

}  // namespace

bool gif_possible()
{
    return true;
}

Failure make_gif(const GifFrames &gif, const Picture &picture, const GifLook &look, std::size_t limit,
                 std::string &out)
{
    out.clear();
    const int columns = picture_width(picture), lines = picture_height(picture);
    const long long pixels = static_cast<long long>(columns) * look.cell_width * lines * look.cell_height;
    if (pixels > max_gif_pixels)
        return failure_of(Failed::picture_too_many_pixels);
    if (gif.frame_count == 0)
        return failure_of(Failed::no_frame);
    // The images of the frames are drawn one at a time, none larger than
    // the first, the whole picture; what the heap took for it stays taken
    // while the GIF grows. It is part of what the GIF may take.
    const std::size_t image_room = image_bytes(columns * look.cell_width, lines * look.cell_height);
    if (image_room > limit)
        return failure_of(Failed::output_too_large);
    Failure unloaded;
    const GifCalls *calls = gif_calls(unloaded);
    if (!calls)
        return unloaded;
    Drawing d{*calls, look, columns, lines, {}, {}, {}, false, {}, false, {}, false, 0, 0};
    d.font = font_file(d.lib);
    if (d.font.empty()) {
        d.lib.FcFini();
        return failure_of(Failed::font_missing);
    }
    d.shown.assign(static_cast<std::size_t>(d.columns) * d.lines, U' ');
    // Room for all it may take at the start: it is never moved as it grows.
    out.reserve(limit - image_room);
    d.output.context.putC = put_byte;
    d.output.context.putBuf = put_bytes;
    d.output.out = &out;
    d.output.limit = limit - image_room;
    d.output.over = false;

    bool drawn = true;
    std::size_t at = 0;
    for (std::size_t k = 0; k < gif.frame_count && drawn && !d.output.over && !d.font_failed && !d.out_of_memory;
         ++k) {
        const KeptFrame frame = read_gif_frame(gif, at);
        drawn = k == 0 ? draw_first_frame(d, gif, frame, at) : draw_later_frame(d, gif, frame, at);
    }
    finish_frame(d);
    d.lib.gdImageGifAnimEndCtx(&d.output.context);
    // The fonts libgd keeps open, and fontconfig's configuration, which it
    // loads for the first lookup and keeps for the process, go back.
    d.lib.gdFontCacheShutdown();
    d.lib.FcFini();
    if (d.out_of_memory || d.font_failed || !drawn || d.output.over) {
        out.clear();
        Failure failure = d.out_of_memory  ? failure_of(Failed::out_of_memory, "gif")
                          : d.font_failed ? failure_of(Failed::font_missing)
                                          : failure_of(Failed::output_too_large);
        keep_reason(failure, d.font_reason.c_str());
        return failure;
    }
    return {};
}

}  // namespace rds2cast
