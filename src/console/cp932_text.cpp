#include "console/cp932_text.h"

// The double-byte characters of the system's own texts and their code
// points, sorted by their CP932 code. A test checks that every character of
// every message stands here and matches a full converter.
namespace {

struct Cp932Char {
    unsigned short code;
    unsigned short unicode;
};

const Cp932Char message_characters[] = {
    {0x8143, 0xFF0C}, {0x8144, 0xFF0E}, {0x8148, 0xFF1F}, {0x815B, 0x30FC},  // ，．？ー
    {0x8160, 0xFF5E}, {0x8169, 0xFF08}, {0x816A, 0xFF09}, {0x8250, 0xFF11},  // ～（）１
    {0x8263, 0xFF24}, {0x8271, 0xFF32}, {0x8272, 0xFF33}, {0x82A2, 0x3044},  // ＤＲＳい
    {0x82A9, 0x304B}, {0x82AA, 0x304C}, {0x82AB, 0x304D}, {0x82AC, 0x304E},  // かがきぎ
    {0x82B3, 0x3055}, {0x82B5, 0x3057}, {0x82B7, 0x3059}, {0x82B9, 0x305B},  // さしすせ
    {0x82BD, 0x305F}, {0x82C1, 0x3063}, {0x82C2, 0x3064}, {0x82C4, 0x3066},  // たっつて
    {0x82C5, 0x3067}, {0x82C6, 0x3068}, {0x82C9, 0x306B}, {0x82CC, 0x306E},  // でとにの
    {0x82D6, 0x3078}, {0x82DC, 0x307E}, {0x82DD, 0x307F}, {0x82DE, 0x3080},  // へまみむ
    {0x82DF, 0x3081}, {0x82E6, 0x3088}, {0x82E8, 0x308A}, {0x82EA, 0x308C},  // めよりれ
    {0x82EB, 0x308D}, {0x82ED, 0x308F}, {0x82F0, 0x3092}, {0x82F1, 0x3093},  // ろわをん
    {0x8340, 0x30A1}, {0x8343, 0x30A4}, {0x8349, 0x30AA}, {0x834C, 0x30AD},  // ァイオキ
    {0x834E, 0x30AF}, {0x8352, 0x30B3}, {0x8356, 0x30B7}, {0x835E, 0x30BF},  // クコシタ
    {0x8366, 0x30C7}, {0x8368, 0x30C9}, {0x8374, 0x30D5}, {0x8376, 0x30D7},  // デドフプ
    {0x837D, 0x30DE}, {0x8382, 0x30E2}, {0x8383, 0x30E3}, {0x8387, 0x30E7},  // マモャョ
    {0x8389, 0x30E9}, {0x838B, 0x30EB}, {0x8393, 0x30F3}, {0x88E1, 0x9055},  // ラルン違
    {0x89BA, 0x4E0B}, {0x89E6, 0x753B}, {0x8A67, 0x62E1}, {0x8AD4, 0x9593},  // 下画拡間
    {0x8CA9, 0x898B}, {0x8CB4, 0x539F}, {0x8CC2, 0x500B}, {0x8D58, 0x66F4},  // 見原個更
    {0x8D73, 0x884C}, {0x8D87, 0x5408}, {0x8D9E, 0x8FBC}, {0x8DDD, 0x5728},  // 行合込在
    {0x8DEC, 0x4F5C}, {0x8E71, 0x5B50}, {0x8EA6, 0x793A}, {0x8EB8, 0x5931},  // 作子示失
    {0x8EC0, 0x5B9F}, {0x8F64, 0x91CD}, {0x8F6F, 0x51FA}, {0x8F91, 0x66F8},  // 実重出書
    {0x8FE3, 0x4E0A}, {0x907D, 0x56F3}, {0x90AC, 0x6210}, {0x9167, 0x7D44},  // 上図成組
    {0x9197, 0x9001}, {0x919C, 0x50CF}, {0x91AC, 0x901F}, {0x91B6, 0x5B58},  // 送像速存
    {0x9266, 0x65AD}, {0x9286, 0x4E2D}, {0x92A3, 0x5F35}, {0x92B7, 0x9577},  // 断中張長
    {0x9378, 0x5EA6}, {0x93C7, 0x8AAD}, {0x93FC, 0x5165}, {0x9473, 0x6557},  // 度読入敗
    {0x955C, 0x8868}, {0x95A1, 0x8907}, {0x95CF, 0x5909}, {0x95DB, 0x4FDD},  // 表複変保
    {0x96BC, 0x540D}, {0x96CA, 0x9762}, {0x96DA, 0x76EE}, {0x97CD, 0x529B},  // 名面目力
};

unsigned short unicode_of(unsigned short code)
{
    std::size_t low = 0;
    std::size_t high = sizeof message_characters / sizeof message_characters[0];
    while (low < high) {
        std::size_t mid = (low + high) / 2;
        if (message_characters[mid].code == code)
            return message_characters[mid].unicode;
        if (message_characters[mid].code < code)
            low = mid + 1;
        else
            high = mid;
    }
    return 0xFFFD;  // not one of ours: the replacement character
}

bool is_lead_byte(unsigned char b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

std::size_t put_utf8(unsigned int cp, char *out)
{
    if (cp < 0x80) {
        out[0] = static_cast<char>(cp);
        return 1;
    }
    if (cp < 0x800) {
        out[0] = static_cast<char>(0xC0 | (cp >> 6));
        out[1] = static_cast<char>(0x80 | (cp & 0x3F));
        return 2;
    }
    out[0] = static_cast<char>(0xE0 | (cp >> 12));
    out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (cp & 0x3F));
    return 3;
}

}  // namespace

std::size_t cp932_to_utf8(const char *text, std::size_t size, char *out)
{
    std::size_t written = 0;
    for (std::size_t i = 0; i < size; ++i) {
        unsigned char b = static_cast<unsigned char>(text[i]);
        unsigned int cp;
        if (b < 0x80) {
            cp = b;
        } else if (b >= 0xA1 && b <= 0xDF) {
            cp = 0xFF61 + (b - 0xA1u);  // half-width katakana
        } else if (is_lead_byte(b) && i + 1 < size) {
            cp = unicode_of(static_cast<unsigned short>((b << 8) | static_cast<unsigned char>(text[i + 1])));
            ++i;
        } else {
            cp = 0xFFFD;
        }
        written += put_utf8(cp, out + written);
    }
    return written;
}

std::size_t whole_characters(const char *text, std::size_t size, std::size_t max)
{
    std::size_t length = 0;
    while (length < size) {
        std::size_t step = is_lead_byte(static_cast<unsigned char>(text[length])) ? 2 : 1;
        if (length + step > max)
            break;
        length += step;
    }
    return length < size ? length : size;
}
