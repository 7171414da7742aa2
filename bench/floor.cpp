// The floor: a minimal program that does the default mode's work (and /S's,
// and /V's) on the benchmark's maps, as fast as this machine allows, to
// measure the tool against. Not part of the tool and not built with it:
//
//     g++ -O2 -march=native -o build-bench/floor bench/floor.cpp
//     floor MAP            the default mode's bytes on standard output
//     floor -s MAP REC     the same, and the same bytes into REC and 0x1A
//     floor -v REC         a recording's bytes up to its 0x1A, CR LF kept
//     floor -b MAP         only the blank lines passed, the file read (not
//                          mapped) 128 KiB at a time as the tool reads it
//
// It knows only well-formed maps (blocks of at most 39 rows of 1 to 125
// digits, a blank line between blocks, no CR, no 0x1A) and checks nothing:
// what the tool does beyond that is what the comparison measures. The file
// is mapped rather than read; each line is compared with the digits its row
// was built from, in the same 32-byte pass that finds its end; a changed row
// is built sixteen cells at a time (a block inside one run carried on by one
// shuffle), compared with the row shown last, and written once into an
// output block that goes to the screen and the recording.
#include <immintrin.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

char out[1 << 16];
std::size_t out_size = 0;
int screen = 1;
int recording = -1;

void write_all(int fd, const char *p, std::size_t n)
{
    while (n > 0) {
        ssize_t k = write(fd, p, n);
        if (k <= 0)
            _exit(1);
        p += k;
        n -= static_cast<std::size_t>(k);
    }
}

void flush()
{
    write_all(screen, out, out_size);
    if (recording >= 0)
        write_all(recording, out, out_size);
    out_size = 0;
}

inline void put(const char *p, std::size_t n)
{
    if (out_size + n > sizeof out)
        flush();
    std::memcpy(out + out_size, p, n);
    out_size += n;
}

const char dots[] = "0123456789012345678901234567890123456789012345678901234567890123456789"
                    "0123456789012345678901234567890123456789012345678901234567890123456789";
const char strips[] = "@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]";
alignas(16) char carry[11][16];

// Cells 0..width-1 of a row into cells (room for 16 past), the strip of the
// row left of column 0.
void build(const char *digits, int width, const char *strip, char *cells)
{
    alignas(16) char before[16] = {};
    std::memcpy(before + 6, strip, 10);
    __m128i prev = _mm_load_si128(reinterpret_cast<const __m128i *>(before));
    __m128i prev_d = _mm_setzero_si128();
    const __m128i zero = _mm_set1_epi8('0'), fifteen = _mm_set1_epi8(15);
    const __m128i back = _mm_setr_epi8(6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21);
    const __m128i own = _mm_setr_epi8(16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31);
    int n_dots = 0;
    for (int at = 0; at < width; at += 16) {
        __m128i d = _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(digits + at)), zero);
        __m128i bd = _mm_alignr_epi8(d, prev_d, 15);
        prev_d = d;
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(d, bd)) == 0xFFFF) {
            prev = _mm_shuffle_epi8(prev, _mm_load_si128(reinterpret_cast<const __m128i *>(carry[10 - digits[at] + '0'])));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(cells + at), prev);
            continue;
        }
        __m128i drop = _mm_cmpgt_epi8(bd, d);
        __m128i idx = _mm_blendv_epi8(_mm_add_epi8(d, back), own, drop);
        __m128i c = _mm_add_epi8(drop, _mm_slli_si128(drop, 1));
        c = _mm_add_epi8(c, _mm_slli_si128(c, 2));
        c = _mm_add_epi8(c, _mm_slli_si128(c, 4));
        c = _mm_add_epi8(c, _mm_slli_si128(c, 8));
        __m128i dv = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(dots + n_dots)),
                                      _mm_sub_epi8(_mm_setzero_si128(), _mm_slli_si128(c, 1)));
        n_dots -= static_cast<signed char>(_mm_extract_epi8(c, 15));
        for (int s = 0; s < 4; ++s)
            idx = _mm_blendv_epi8(idx, _mm_shuffle_epi8(idx, idx), _mm_cmpgt_epi8(idx, fifteen));
        prev = _mm_blendv_epi8(_mm_shuffle_epi8(prev, idx), _mm_shuffle_epi8(dv, idx), _mm_cmpgt_epi8(idx, fifteen));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(cells + at), prev);
    }
}

// One 32-byte pass a half: the first non-digit, and whether bytes 0..it
// equal kept's.
inline int scan(const char *line, const char *kept, bool &same)
{
    const __m256i zero = _mm256_set1_epi8('0'), nine = _mm256_set1_epi8(9);
    std::uint64_t dg[4], eq[4];
    for (int k = 0; k < 4; ++k) {
        __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(line + 32 * k));
        __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(kept + 32 * k));
        __m256i x = _mm256_sub_epi8(v, zero);
        dg[k] = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_min_epu8(x, nine), x)));
        eq[k] = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, w)));
    }
    std::uint64_t nd0 = ~(dg[0] | dg[1] << 32), nd1 = ~(dg[2] | dg[3] << 32);
    std::uint64_t ne0 = ~(eq[0] | eq[1] << 32), ne1 = ~(eq[2] | eq[3] << 32);
    int width = nd0 ? __builtin_ctzll(nd0) : 64 + __builtin_ctzll(nd1 | (1ULL << 63));
    int diff = ne0 ? __builtin_ctzll(ne0) : ne1 ? 64 + __builtin_ctzll(ne1) : 128;
    same = diff > width;
    return width;
}

inline int first_difference(const char *a, const char *b)
{
    std::uint64_t e[4];
    for (int k = 0; k < 4; ++k)
        e[k] = static_cast<std::uint32_t>(_mm256_movemask_epi8(
            _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(a + 32 * k)),
                              _mm256_loadu_si256(reinterpret_cast<const __m256i *>(b + 32 * k)))));
    std::uint64_t n0 = ~(e[0] | e[1] << 32), n1 = ~(e[2] | e[3] << 32);
    return n0 ? __builtin_ctzll(n0) : n1 ? 64 + __builtin_ctzll(n1) : 128;
}

char rows[2][40][128];
std::uint8_t sizes[40];
char kept[40][128];
std::uint8_t held[40];
bool same_as_shown[40];
char cells[160];

const char positions[40][8] = {
    "\x1b[1;1H",  "\x1b[2;1H",  "\x1b[3;1H",  "\x1b[4;1H",  "\x1b[5;1H",  "\x1b[6;1H",  "\x1b[7;1H",  "\x1b[8;1H",
    "\x1b[9;1H",  "\x1b[10;1H", "\x1b[11;1H", "\x1b[12;1H", "\x1b[13;1H", "\x1b[14;1H", "\x1b[15;1H", "\x1b[16;1H",
    "\x1b[17;1H", "\x1b[18;1H", "\x1b[19;1H", "\x1b[20;1H", "\x1b[21;1H", "\x1b[22;1H", "\x1b[23;1H", "\x1b[24;1H",
    "\x1b[25;1H", "\x1b[26;1H", "\x1b[27;1H", "\x1b[28;1H", "\x1b[29;1H", "\x1b[30;1H", "\x1b[31;1H", "\x1b[32;1H",
    "\x1b[33;1H", "\x1b[34;1H", "\x1b[35;1H", "\x1b[36;1H", "\x1b[37;1H", "\x1b[38;1H", "\x1b[39;1H", "\x1b[40;1H",
};

inline void put_row(int i, const char *row, int size)
{
    if (out_size + 8 + 128 + 2 > sizeof out)
        flush();
    char *to = out + out_size;
    std::memcpy(to, positions[i], 8);
    const std::size_t lead = i < 9 ? 6 : 7;
    std::memcpy(to + lead, row, 128);
    to[lead + static_cast<std::size_t>(size)] = '\r';
    to[lead + static_cast<std::size_t>(size) + 1] = '\n';
    out_size += lead + static_cast<std::size_t>(size) + 2;
}

const char *map_file(const char *name, std::size_t &size)
{
    int fd = open(name, O_RDONLY);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0)
        _exit(1);
    size = static_cast<std::size_t>(st.st_size);
    // 128 readable bytes past the end: a page more than the file.
    void *p = mmap(nullptr, size + 4096, PROT_READ, MAP_PRIVATE, fd, 0);
    if (p == MAP_FAILED)
        _exit(1);
    madvise(p, size, MADV_SEQUENTIAL);
    return static_cast<const char *>(p);
}

// The first byte from p on that is no line feed, or end.
const char *past_line_feeds(const char *p, const char *end)
{
    const __m256i lf = _mm256_set1_epi8('\n');
    while (end - p >= 32) {
        const unsigned same = static_cast<unsigned>(
            _mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(p)), lf)));
        if (same != 0xFFFFFFFFu)
            return p + __builtin_ctz(~same);
        p += 32;
    }
    while (p < end && *p == '\n')
        ++p;
    return p;
}

// What passing blank lines costs a reader: every block read, each line feed
// passed 32 bytes at a time, the lines between them passed one by one.
int pass_blank_lines(const char *name)
{
    static char block[1 << 17];
    int fd = open(name, O_RDONLY);
    if (fd < 0)
        _exit(1);
    std::size_t others = 0;
    ssize_t n;
    while ((n = read(fd, block, sizeof block)) > 0) {
        const char *p = block, *end = block + n;
        while ((p = past_line_feeds(p, end)) < end) {
            ++others;
            ++p;
        }
    }
    return others == 0 ? 1 : 0;
}

int animate(const char *name)
{
    for (int p = 1; p <= 10; ++p)
        for (int k = 0; k < 16; ++k)
            carry[p][k] = static_cast<char>(16 - p + k % p);
    std::size_t size;
    const char *p = map_file(name, size);
    const char *end = p + size;
    put("\x1b[2J\x1b[>5h", 9);
    int buffer = 0, rows_below = 0;
    bool first = true;
    while (p < end) {
        p = past_line_feeds(p, end);
        if (p >= end)
            break;
        int n = 0;
        while (p < end && *p != '\n' && n < 39) {
            const int row = n + 1;
            bool same;
            const int width = scan(p, kept[row], same);
            const std::uint8_t mine = static_cast<std::uint8_t>(1 << buffer);
            if (n == 0) {
                int s = static_cast<int>(width / 2.0 - 10.0), f = s - 1 < 0 ? 0 : s - 1;
                char *g = rows[buffer][0];
                std::memset(g, ' ', static_cast<std::size_t>(f));
                g[f] = '*';
                std::memset(g + f + 1, ' ', 8);
                g[f + 9] = '*';
                g[f + 10] = 0;
                sizes[0] = static_cast<std::uint8_t>(f + 10);
            }
            if (same && held[row] != mine) {
                if (!(held[row] & mine))
                    std::memcpy(rows[buffer][row], rows[1 - buffer][row], 128);
                held[row] = 3;
                same_as_shown[row] = true;
            } else if (same) {
                same_as_shown[row] = false;
            } else {
                build(p, width, strips + ((row - 1) % 3) * 10, cells);
                std::memcpy(rows[buffer][row], cells, 128);
                rows[buffer][row][width] = 0;
                std::memcpy(kept[row], p, 128);
                held[row] = mine;
                same_as_shown[row] = false;
            }
            sizes[row] = static_cast<std::uint8_t>(width);
            p += width + 1;
            ++n;
        }
        if (first) {
            for (int i = 0; i <= n; ++i)
                put_row(i, rows[buffer][i], sizes[i]);
            rows_below = -1;
            first = false;
        } else {
            put("\x1b[1;1H\r\n", 8);
            for (int i = 0; i <= n; ++i)
                if (!same_as_shown[i] && first_difference(rows[buffer][i], rows[1 - buffer][i]) < sizes[i]) {
                    put_row(i, rows[buffer][i], sizes[i]);
                    rows_below = n - 1 - i;
                }
        }
        buffer = 1 - buffer;
    }
    if (rows_below == -1)
        put("\x1b[A", 3);
    for (int i = 0; i < rows_below; ++i)
        put("\r\n", 2);
    put("\x1b[>5l\r\n", 7);
    flush();
    if (recording >= 0)
        write_all(recording, "\x1a", 1);
    return 0;
}

int play(const char *name)
{
    std::size_t size;
    const char *p = map_file(name, size);
    const void *eof = std::memchr(p, 0x1a, size);
    write_all(screen, p, eof ? static_cast<std::size_t>(static_cast<const char *>(eof) - p) : size);
    return 0;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc == 2)
        return animate(argv[1]);
    if (argc == 4 && std::strcmp(argv[1], "-s") == 0) {
        recording = open(argv[3], O_WRONLY | O_CREAT | O_TRUNC, 0644);
        return animate(argv[2]);
    }
    if (argc == 3 && std::strcmp(argv[1], "-v") == 0)
        return play(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "-b") == 0)
        return pass_blank_lines(argv[2]);
    std::fputs("floor MAP | floor -s MAP REC | floor -v REC | floor -b MAP\n", stderr);
    return 2;
}
