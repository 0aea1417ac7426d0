#include "platform/TextCodec.h"

#include <QList>
#include <QSysInfo>
#include <QtEndian>

#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include <iconv.h>
#include <locale.h>

namespace platform {

namespace {

// ---- the locale's code page ------------------------------------------------------------------
//
// Taken from Wine 8.0 (Debian's 8.0~repack-4), measured with tests/wine/codepage: GetACP under
// some 4,000 locale names, and Wine's own list of Windows locales with their ANSI code pages
// ("codepage.exe locales"). Wine reads the locale as a Windows locale name,
// language[-Script][-COUNTRY], the modifier giving the script ("sr_RS@latin" is sr-Latn-RS), and
// takes that locale's ANSI code page. A name it has no locale for (sr-RS, pl-XX), or whose locale
// has no locale id of its own (ru-UA, ar-SD), gives 1252; a locale without an ANSI code page
// gives 65001, UTF-8. The wine-labelled codec test holds this table to Wine.

// Every name whose code page is not 1252, as "language[-Script][:COUNTRY,...]": the name alone
// and with each of the countries ("!" first: with the countries only).
struct PageLocales {
    int codePage;
    const char* names;
};

constexpr PageLocales kPageLocales[] = {
    {874, "th:TH"},
    {932, "ja:JP"},
    {936, "zh:CN,SG"},
    {949, "ko:KR"},
    {950, "!zh:HK,MO,TW"},
    {1250, "bs bs-Latn:BA cs:CZ hr:BA,HR hu:HU pl:PL ro:MD,RO sk:SK sl:SI sq:AL sr sr-Latn:BA,ME,RS tk:TM "
           "tk-Latn:TM"},
    {1251, "az-Cyrl:AZ ba:RU ba-Cyrl:RU be:BY bg:BG bs-Cyrl:BA ky:KG ky-Cyrl:KG mk:MK mn:MN mn-Cyrl:MN ru:MD,RU "
           "sah:RU sah-Cyrl:RU sr-Cyrl:BA,ME,RS tg:TJ tg-Cyrl:TJ tt:RU tt-Cyrl:RU uk:UA uz-Cyrl:UZ"},
    {1253, "el:GR"},
    {1254, "az az-Latn:AZ tr:TR uz uz-Latn:UZ"},
    {1255, "he:IL"},
    {1256, "ar:AE,BH,DZ,EG,IQ,JO,KW,LB,LY,MA,OM,QA,SA,SY,TN,YE ckb:IQ fa:AF,IR ku ku-Arab:IQ pa-Arab:PK prs:AF "
           "prs-Arab:AF sd:PK sd-Arab:PK ug:CN ug-Arab:CN ur:IN,PK"},
    {1257, "et:EE lt:LT lv:LV"},
    {1258, "vi:VN"},
    {65001, "am:ET as:IN bn:BD,IN bo:CN bo-Tibt:CN chr:US chr-Cher:US dv:MV dz:BT !en:AE gu:IN hi:IN hy:AM "
            "ii:CN ii-Yiii:CN ka:GE kk:KZ kk-Cyrl:KZ km:KH kn:IN kok:IN ks-Deva:IN lo:LA mi:NZ mi-Latn:NZ ml:IN "
            "mn-Mong:CN,MN mni:IN mr:IN mt:MT my:MM ne:IN,NP om:ET or:IN pa:IN pa-Guru:IN ps:AF sa:IN "
            "sa-Deva:IN sd-Deva:IN si:LK so:SO st:ZA syr:SY syr-Syrc:SY ta:IN,LK te:IN ti:ER,ET ts:ZA ve:ZA "
            "yi:001"},
};

// The modifiers Wine reads (spelt so, in lower case): a script, or none for the ones that lead to
// no locale with a code page other than 1252. Any other modifier ("@euro") is left out.
struct Modifier {
    const char* name;
    const char* script;
};

constexpr Modifier kModifiers[] = {
    {"latin", "Latn"},   {"cyrillic", "Cyrl"}, {"devanagari", "Deva"}, {"arabic", "Arab"}, {"mongolian", "Mong"},
    {"cherokee", "Cher"}, {"gurmukhi", "Guru"}, {"tibetan", "Tibt"},    {"syriac", "Syrc"}, {"yi", "Yiii"},
    {"tifinagh", nullptr}, {"vai", nullptr},    {"chakma", nullptr},    {"javanese", nullptr},
    {"saaho", nullptr},   {"valencia", nullptr},
};

// The code page of a Windows locale name (base "language[-Script]", country empty for none).
int codePageOfName(const QByteArray& base, const QByteArray& country)
{
    for (const PageLocales& page : kPageLocales) {
        for (const QByteArray& entry : QByteArray(page.names).split(' ')) {
            const bool countriesOnly = entry.startsWith('!');
            const QByteArray item = countriesOnly ? entry.mid(1) : entry;
            const qsizetype colon = item.indexOf(':');
            if ((colon < 0 ? item : item.left(colon)) != base)
                continue;
            if (country.isEmpty() ? !countriesOnly
                                  : colon >= 0 && item.mid(colon + 1).split(',').contains(country))
                return page.codePage;
        }
    }
    return 1252;
}

// The locale whose code page Wine gives: LC_ALL as it stands; else the one the C library sets
// for LC_CTYPE (LC_CTYPE, else LANG), which is "C" when that locale is not installed.
QByteArray environmentLocale()
{
    const QByteArray all = qgetenv("LC_ALL");
    if (!all.isEmpty())
        return all;
    QByteArray name = qgetenv("LC_CTYPE");
    if (name.isEmpty())
        name = qgetenv("LANG");
    if (name.isEmpty())
        return QByteArray("C");
    locale_t installed = newlocale(LC_CTYPE_MASK, name.constData(), locale_t(nullptr));
    if (installed == locale_t(nullptr))
        return QByteArray("C");
    freelocale(installed);
    return name;
}

// ---- the tables ----------------------------------------------------------------------------

enum class Kind { SingleByte, DoubleByte, Utf8 };

Kind kindOf(int codePage)
{
    if (codePage == 65001)
        return Kind::Utf8;
    return codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950 ? Kind::DoubleByte
                                                                                   : Kind::SingleByte;
}

// Where Wine 8.0 decodes bytes otherwise than the C library's iconv (glibc 2.36): count bytes (or
// byte pairs, lead * 256 + trail) from `from` on decode to the characters from `to` on. These are
// the bytes the code pages leave unassigned, which Wine gives C1 controls and private-use
// characters (and 1255's 0xCA U+05BA), and the double-byte code pages' user-defined areas.
// Measured with tests/wine/codepage ("table"); the wine-labelled codec test holds them to Wine.
struct Run {
    quint16 from;
    quint16 count;
    char16_t to;
};

constexpr Run kRuns874[] = {
    {0x81, 4, 0x81}, {0x86, 11, 0x86}, {0x98, 8, 0x98}, {0xDB, 4, 0xF8C1}, {0xFC, 4, 0xF8C5},
};
constexpr Run kRuns1250[] = {
    {0x81, 1, 0x81}, {0x83, 1, 0x83}, {0x88, 1, 0x88}, {0x90, 1, 0x90}, {0x98, 1, 0x98},
};
constexpr Run kRuns1251[] = {
    {0x98, 1, 0x98},
};
constexpr Run kRuns1252[] = {
    {0x81, 1, 0x81}, {0x8D, 1, 0x8D}, {0x8F, 2, 0x8F}, {0x9D, 1, 0x9D},
};
constexpr Run kRuns1253[] = {
    {0x81, 1, 0x81}, {0x88, 1, 0x88}, {0x8A, 1, 0x8A}, {0x8C, 5, 0x8C}, {0x98, 1, 0x98}, {0x9A, 1, 0x9A},
    {0x9C, 4, 0x9C}, {0xAA, 1, 0xF8F9}, {0xD2, 1, 0xF8FA}, {0xFF, 1, 0xF8FB},
};
constexpr Run kRuns1254[] = {
    {0x81, 1, 0x81}, {0x8D, 4, 0x8D}, {0x9D, 2, 0x9D},
};
constexpr Run kRuns1255[] = {
    {0x81, 1, 0x81}, {0x8A, 1, 0x8A}, {0x8C, 5, 0x8C}, {0x9A, 1, 0x9A}, {0x9C, 4, 0x9C}, {0xCA, 1, 0x5BA},
    {0xD9, 7, 0xF88D}, {0xFB, 2, 0xF894}, {0xFF, 1, 0xF896},
};
constexpr Run kRuns1257[] = {
    {0x81, 1, 0x81}, {0x83, 1, 0x83}, {0x88, 1, 0x88}, {0x8A, 1, 0x8A}, {0x8C, 1, 0x8C}, {0x90, 1, 0x90},
    {0x98, 1, 0x98}, {0x9A, 1, 0x9A}, {0x9C, 1, 0x9C}, {0x9F, 1, 0x9F}, {0xA1, 1, 0xF8FC}, {0xA5, 1, 0xF8FD},
};
constexpr Run kRuns1258[] = {
    {0x81, 1, 0x81}, {0x8A, 1, 0x8A}, {0x8D, 4, 0x8D}, {0x9A, 1, 0x9A}, {0x9D, 2, 0x9D},
};
constexpr Run kRuns932[] = {
    {0x80, 1, 0x80}, {0xA0, 1, 0xF8F0}, {0xFD, 3, 0xF8F1},
};
constexpr Run kRuns936[] = {
    {0xFF, 1, 0xF8F5}, {0xA140, 63, 0xE4C6}, {0xA180, 33, 0xE505}, {0xA240, 63, 0xE526}, {0xA280, 33, 0xE565},
    {0xA2AB, 6, 0xE766}, {0xA2E3, 2, 0xE76C}, {0xA2EF, 2, 0xE76E}, {0xA2FD, 2, 0xE770}, {0xA340, 63, 0xE586},
    {0xA380, 33, 0xE5C5}, {0xA440, 63, 0xE5E6}, {0xA480, 33, 0xE625}, {0xA4F4, 11, 0xE772},
    {0xA540, 63, 0xE646}, {0xA580, 33, 0xE685}, {0xA5F7, 8, 0xE77D}, {0xA640, 63, 0xE6A6},
    {0xA680, 33, 0xE6E5}, {0xA6B9, 8, 0xE785}, {0xA6D9, 7, 0xE78D}, {0xA6EC, 2, 0xE794}, {0xA6F3, 1, 0xE796},
    {0xA6F6, 9, 0xE797}, {0xA740, 63, 0xE706}, {0xA780, 33, 0xE745}, {0xA7C2, 15, 0xE7A0},
    {0xA7F2, 13, 0xE7AF}, {0xA896, 11, 0xE7BC}, {0xA8BC, 1, 0xE7C7}, {0xA8BF, 1, 0xE7C8}, {0xA8C1, 4, 0xE7C9},
    {0xA8EA, 21, 0xE7CD}, {0xA958, 1, 0xE7E2}, {0xA95B, 1, 0xE7E3}, {0xA95D, 3, 0xE7E4}, {0xA989, 13, 0xE7E7},
    {0xA997, 13, 0xE7F4}, {0xA9F0, 15, 0xE801}, {0xAAA1, 94, 0xE000}, {0xABA1, 94, 0xE05E},
    {0xACA1, 94, 0xE0BC}, {0xADA1, 94, 0xE11A}, {0xAEA1, 94, 0xE178}, {0xAFA1, 94, 0xE1D6},
    {0xD7FA, 5, 0xE810}, {0xF8A1, 94, 0xE234}, {0xF9A1, 94, 0xE292}, {0xFAA1, 94, 0xE2F0},
    {0xFBA1, 94, 0xE34E}, {0xFCA1, 94, 0xE3AC}, {0xFDA1, 94, 0xE40A}, {0xFE50, 47, 0xE815},
    {0xFE80, 33, 0xE844}, {0xFEA1, 94, 0xE468},
};
constexpr Run kRuns949[] = {
    {0x80, 1, 0x80}, {0xFF, 1, 0xF8F7}, {0xC9A1, 94, 0xE000}, {0xFEA1, 94, 0xE05E},
};
constexpr Run kRuns950[] = {
    {0xFF, 1, 0xF8F8}, {0x8140, 63, 0xEEB8}, {0x81A1, 94, 0xEEF7}, {0x8240, 63, 0xEF55}, {0x82A1, 94, 0xEF94},
    {0x8340, 63, 0xEFF2}, {0x83A1, 94, 0xF031}, {0x8440, 63, 0xF08F}, {0x84A1, 94, 0xF0CE},
    {0x8540, 63, 0xF12C}, {0x85A1, 94, 0xF16B}, {0x8640, 63, 0xF1C9}, {0x86A1, 94, 0xF208},
    {0x8740, 63, 0xF266}, {0x87A1, 94, 0xF2A5}, {0x8840, 63, 0xF303}, {0x88A1, 94, 0xF342},
    {0x8940, 63, 0xF3A0}, {0x89A1, 94, 0xF3DF}, {0x8A40, 63, 0xF43D}, {0x8AA1, 94, 0xF47C},
    {0x8B40, 63, 0xF4DA}, {0x8BA1, 94, 0xF519}, {0x8C40, 63, 0xF577}, {0x8CA1, 94, 0xF5B6},
    {0x8D40, 63, 0xF614}, {0x8DA1, 94, 0xF653}, {0x8E40, 63, 0xE311}, {0x8EA1, 94, 0xE350},
    {0x8F40, 63, 0xE3AE}, {0x8FA1, 94, 0xE3ED}, {0x9040, 63, 0xE44B}, {0x90A1, 94, 0xE48A},
    {0x9140, 63, 0xE4E8}, {0x91A1, 94, 0xE527}, {0x9240, 63, 0xE585}, {0x92A1, 94, 0xE5C4},
    {0x9340, 63, 0xE622}, {0x93A1, 94, 0xE661}, {0x9440, 63, 0xE6BF}, {0x94A1, 94, 0xE6FE},
    {0x9540, 63, 0xE75C}, {0x95A1, 94, 0xE79B}, {0x9640, 63, 0xE7F9}, {0x96A1, 94, 0xE838},
    {0x9740, 63, 0xE896}, {0x97A1, 94, 0xE8D5}, {0x9840, 63, 0xE933}, {0x98A1, 94, 0xE972},
    {0x9940, 63, 0xE9D0}, {0x99A1, 94, 0xEA0F}, {0x9A40, 63, 0xEA6D}, {0x9AA1, 94, 0xEAAC},
    {0x9B40, 63, 0xEB0A}, {0x9BA1, 94, 0xEB49}, {0x9C40, 63, 0xEBA7}, {0x9CA1, 94, 0xEBE6},
    {0x9D40, 63, 0xEC44}, {0x9DA1, 94, 0xEC83}, {0x9E40, 63, 0xECE1}, {0x9EA1, 94, 0xED20},
    {0x9F40, 63, 0xED7E}, {0x9FA1, 94, 0xEDBD}, {0xA040, 63, 0xEE1B}, {0xA0A1, 94, 0xEE5A},
    {0xFA40, 63, 0xE000}, {0xFAA1, 94, 0xE03F}, {0xFB40, 63, 0xE09D}, {0xFBA1, 94, 0xE0DC},
    {0xFC40, 63, 0xE13A}, {0xFCA1, 94, 0xE179}, {0xFD40, 63, 0xE1D7}, {0xFDA1, 94, 0xE216},
    {0xFE40, 63, 0xE274}, {0xFEA1, 94, 0xE2B3},
};

std::span<const Run> runsOf(int codePage)
{
    switch (codePage) {
    case 874: return kRuns874;
    case 932: return kRuns932;
    case 936: return kRuns936;
    case 949: return kRuns949;
    case 950: return kRuns950;
    case 1250: return kRuns1250;
    case 1251: return kRuns1251;
    case 1252: return kRuns1252;
    case 1253: return kRuns1253;
    case 1254: return kRuns1254;
    case 1255: return kRuns1255;
    case 1257: return kRuns1257;
    case 1258: return kRuns1258;
    default: return {};
    }
}

// A character two byte pairs decode to, which Wine writes as the other pair than iconv does.
struct Written {
    char16_t character;
    quint16 pair;
};

constexpr Written kWritten950[] = {{0x2550, 0xF9F9}, {0x255E, 0xF9E9}, {0x256A, 0xF9EA}, {0x2561, 0xF9EB}};

const char* const kUtf16 = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? "UTF-16LE" : "UTF-16BE";
const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);
constexpr char16_t kNone = 0xFFFF; // no character (U+FFFF is none of any code page)
// A byte that starts no character of its own is kept as a lone low surrogate half (U+DC00 + the
// byte), which no text holds.
constexpr char16_t kOwnByteBase = 0xDC00;

bool isOwnByte(char16_t u)
{
    return u >= kOwnByteBase && u <= kOwnByteBase + 0xFF;
}

QByteArray iconvName(int codePage)
{
    return "CP" + QByteArray::number(codePage);
}

// The one character iconv makes of the bytes, or kNone.
char16_t decodeSequence(iconv_t cd, const char* bytes, size_t size)
{
    char in[2] = {bytes[0], size > 1 ? bytes[1] : '\0'};
    char* inPtr = in;
    size_t inLeft = size;
    char16_t out[4] = {};
    char* outPtr = reinterpret_cast<char*>(out);
    size_t outLeft = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    const bool converted = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != size_t(-1) && inLeft == 0
                           // a converter that combines characters holds the last one back
                           && iconv(cd, nullptr, nullptr, &outPtr, &outLeft) != size_t(-1);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (!converted || sizeof out - outLeft != sizeof(char16_t) || QChar::isSurrogate(out[0]) || out[0] == kNone)
        return kNone;
    return out[0];
}

// The bytes iconv writes a character as (one or two), or an empty array.
QByteArray encodeCharacter(iconv_t cd, char16_t ch)
{
    char16_t in[1] = {ch};
    char* inPtr = reinterpret_cast<char*>(in);
    size_t inLeft = sizeof in;
    char out[8] = {};
    char* outPtr = out;
    size_t outLeft = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    const bool converted = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != size_t(-1) && inLeft == 0;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    return converted ? QByteArray(out, qsizetype(sizeof out - outLeft)) : QByteArray();
}

// One code page, as tables built once: iconv's decoding with Wine's differences (runsOf), and
// each character's bytes. A byte (or pair) that decodes to nothing is kept as itself. Where two
// byte sequences decode to one character (Wine's duplicates, in 932 and 950), the character is
// written as Wine writes it: as iconv does, but for kWritten950.
struct Codec {
    int codePage = 1252;
    Kind kind = Kind::SingleByte;
    bool usable = false; // iconv knows the code page
    std::array<char16_t, 256> toUnicode{};
    std::vector<qint16> fromUnicode;       // single-byte, per UTF-16 unit: the byte, or -1
    std::vector<char16_t> pairToUnicode;   // double-byte, per lead * 256 + trail: kNone or the character
    std::vector<quint32> fromUnicodeBytes; // double-byte, per UTF-16 unit: 0, 0x100 + byte, 0x10000 + pair

    explicit Codec(int page) : codePage(page), kind(kindOf(page))
    {
        if (kind == Kind::Utf8) {
            usable = true;
            return;
        }
        iconv_t cd = iconv_open(kUtf16, iconvName(page).constData());
        usable = cd != kNoConverter;
        if (kind == Kind::SingleByte)
            buildSingleByte(cd);
        else if (usable)
            buildDoubleByte(cd);
        if (cd != kNoConverter)
            iconv_close(cd);
    }

    void buildSingleByte(iconv_t cd)
    {
        for (int b = 0; b < 256; ++b) {
            const char byte = char(b);
            // (without iconv's modules at all: every byte its own value)
            toUnicode[size_t(b)] = usable ? decodeSequence(cd, &byte, 1) : char16_t(b);
        }
        for (const Run& run : runsOf(codePage))
            for (int i = 0; i < run.count; ++i)
                toUnicode[size_t(run.from + i)] = char16_t(run.to + i);
        fromUnicode.assign(0x10000, -1);
        for (int b = 0; b < 256; ++b) {
            char16_t& ch = toUnicode[size_t(b)];
            if (ch == kNone)
                ch = char16_t(kOwnByteBase + b);
            qint16& slot = fromUnicode[ch];
            if (slot < 0)
                slot = qint16(b);
        }
    }

    void buildDoubleByte(iconv_t cd)
    {
        pairToUnicode.assign(0x10000, kNone);
        fromUnicodeBytes.assign(0x10000, 0);
        for (int b = 0; b < 256; ++b) {
            const char byte = char(b);
            toUnicode[size_t(b)] = decodeSequence(cd, &byte, 1);
        }
        for (int lead = 0; lead < 256; ++lead) {
            if (toUnicode[size_t(lead)] != kNone)
                continue;
            for (int trail = 0; trail < 256; ++trail) {
                const char pair[2] = {char(lead), char(trail)};
                pairToUnicode[size_t(lead * 256 + trail)] = decodeSequence(cd, pair, 2);
            }
        }
        for (const Run& run : runsOf(codePage))
            for (int i = 0; i < run.count; ++i) {
                const int code = run.from + i;
                (code < 0x100 ? toUnicode[size_t(code)] : pairToUnicode[size_t(code)]) = char16_t(run.to + i);
            }
        buildDoubleByteWriting();
    }

    // Each character's bytes: the only ones that decode to it, else the ones Wine writes.
    void buildDoubleByteWriting()
    {
        std::vector<char16_t> twice;
        for (int b = 0; b < 256; ++b)
            if (toUnicode[size_t(b)] != kNone)
                fromUnicodeBytes[toUnicode[size_t(b)]] = 0x100 + quint32(b);
        for (int pair = 0x100; pair < 0x10000; ++pair) {
            const char16_t ch = pairToUnicode[size_t(pair)];
            if (ch == kNone || toUnicode[size_t(pair >> 8)] != kNone)
                continue;
            if (fromUnicodeBytes[ch] != 0)
                twice.push_back(ch);
            else
                fromUnicodeBytes[ch] = 0x10000 + quint32(pair);
        }
        if (twice.empty())
            return;
        iconv_t encoder = iconv_open(iconvName(codePage).constData(), kUtf16);
        if (encoder != kNoConverter) {
            for (const char16_t ch : twice) {
                const QByteArray written = encodeCharacter(encoder, ch);
                if (written.size() == 2 && pairToUnicode[size_t(uchar(written[0]) * 256 + uchar(written[1]))] == ch)
                    fromUnicodeBytes[ch] = 0x10000 + quint32(uchar(written[0]) * 256 + uchar(written[1]));
                else if (written.size() == 1 && toUnicode[uchar(written[0])] == ch)
                    fromUnicodeBytes[ch] = 0x100 + quint32(uchar(written[0]));
            }
            iconv_close(encoder);
        }
        if (codePage == 950)
            for (const Written& w : kWritten950)
                fromUnicodeBytes[w.character] = 0x10000 + quint32(w.pair);
    }
};

std::mutex codecMutex;
std::map<int, std::unique_ptr<Codec>> codecs;
std::atomic<const Codec*> currentCodec{nullptr};

const Codec& codecFor(int page)
{
    std::unique_ptr<Codec>& slot = codecs[page];
    if (!slot)
        slot = std::make_unique<Codec>(page);
    return *slot;
}

const Codec& codec()
{
    if (const Codec* c = currentCodec.load(std::memory_order_acquire))
        return *c;
    const std::lock_guard<std::mutex> lock(codecMutex);
    const Codec* chosen = &codecFor(codePageForLocale(environmentLocale()));
    if (!chosen->usable)
        chosen = &codecFor(1252); // (without iconv's modules at all: every byte its own value)
    currentCodec.store(chosen, std::memory_order_release);
    return *chosen;
}

// ---- double-byte conversions ---------------------------------------------------------------

QString decodeDoubleByte(const Codec& c, const QByteArray& bytes)
{
    const qsizetype n = bytes.size();
    QString text(n, Qt::Uninitialized);
    auto* out = reinterpret_cast<char16_t*>(text.data());
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.constData());
    qsizetype w = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned char b = in[i];
        char16_t ch = c.toUnicode[b];
        if (ch == kNone && i + 1 < n) {
            ch = c.pairToUnicode[size_t(b) * 256 + in[i + 1]];
            if (ch != kNone)
                ++i;
        }
        out[w++] = ch == kNone ? char16_t(kOwnByteBase + b) : ch;
    }
    text.truncate(w);
    return text;
}

QByteArray encodeDoubleByte(const Codec& c, const QString& text, bool& fits)
{
    const qsizetype n = text.size();
    QByteArray bytes(n * 2, Qt::Uninitialized);
    const auto* in = reinterpret_cast<const char16_t*>(text.constData());
    char* out = bytes.data();
    qsizetype w = 0;
    bool ownBytes = false;
    fits = true;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = in[i];
        const quint32 code = c.fromUnicodeBytes[u];
        if (code >= 0x10000) {
            out[w++] = char((code >> 8) & 0xFF);
            out[w++] = char(code & 0xFF);
        } else if (code != 0) {
            out[w++] = char(code & 0xFF);
        } else if (isOwnByte(u)) {
            out[w++] = char(u - kOwnByteBase);
            ownBytes = true;
        } else {
            fits = false;
            out[w++] = '?';
            // A character beyond the basic plane is one character: one "?".
            if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(in[i + 1]))
                ++i;
        }
    }
    bytes.truncate(w);
    // A byte kept as itself may join the bytes after it into a character.
    if (fits && ownBytes)
        fits = decodeDoubleByte(c, bytes) == text;
    return bytes;
}

// ---- UTF-8 (65001) -------------------------------------------------------------------------

// The length of the valid UTF-8 sequence at in[i] (2 to 4), or 0 when there is none.
int utf8SequenceLength(const unsigned char* in, qsizetype i, qsizetype n)
{
    const unsigned char b = in[i];
    int length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF; // the second byte's range
    if (b >= 0xC2 && b <= 0xDF) {
        length = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3;
        low = b == 0xE0 ? 0xA0 : 0x80; // no overlong form
        high = b == 0xED ? 0x9F : 0xBF; // no surrogate half
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4;
        low = b == 0xF0 ? 0x90 : 0x80;
        high = b == 0xF4 ? 0x8F : 0xBF; // nothing beyond U+10FFFF
    } else {
        return 0;
    }
    if (i + length > n || in[i + 1] < low || in[i + 1] > high)
        return 0;
    for (int k = 2; k < length; ++k)
        if ((in[i + k] & 0xC0) != 0x80)
            return 0;
    return length;
}

// UTF-8; each byte of what is no valid UTF-8 is kept as itself.
QString decodeUtf8(const QByteArray& bytes)
{
    const qsizetype n = bytes.size();
    QString text(n, Qt::Uninitialized);
    auto* out = reinterpret_cast<char16_t*>(text.data());
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.constData());
    qsizetype w = 0;
    for (qsizetype i = 0; i < n;) {
        const unsigned char b = in[i];
        if (b < 0x80) {
            out[w++] = b;
            ++i;
            continue;
        }
        const int length = utf8SequenceLength(in, i, n);
        if (length == 0) {
            out[w++] = char16_t(kOwnByteBase + b);
            ++i;
            continue;
        }
        char32_t cp = b & (0xFF >> (length + 1));
        for (int k = 1; k < length; ++k)
            cp = (cp << 6) | (in[i + k] & 0x3F);
        if (cp >= 0x10000) {
            out[w++] = QChar::highSurrogate(cp);
            out[w++] = QChar::lowSurrogate(cp);
        } else {
            out[w++] = char16_t(cp);
        }
        i += length;
    }
    text.truncate(w);
    return text;
}

QByteArray encodeUtf8(const QString& text, bool& fits)
{
    const qsizetype n = text.size();
    QByteArray bytes(n * 3, Qt::Uninitialized);
    const auto* in = reinterpret_cast<const char16_t*>(text.constData());
    auto* out = reinterpret_cast<unsigned char*>(bytes.data());
    qsizetype w = 0;
    bool ownBytes = false;
    fits = true;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = in[i];
        if (u < 0x80) {
            out[w++] = static_cast<unsigned char>(u);
        } else if (u < 0x800) {
            out[w++] = static_cast<unsigned char>(0xC0 | (u >> 6));
            out[w++] = static_cast<unsigned char>(0x80 | (u & 0x3F));
        } else if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(in[i + 1])) {
            const char32_t cp = QChar::surrogateToUcs4(u, in[++i]);
            out[w++] = static_cast<unsigned char>(0xF0 | (cp >> 18));
            out[w++] = static_cast<unsigned char>(0x80 | ((cp >> 12) & 0x3F));
            out[w++] = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
            out[w++] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
        } else if (isOwnByte(u)) {
            out[w++] = static_cast<unsigned char>(u - kOwnByteBase);
            ownBytes = true;
        } else if (QChar::isSurrogate(u)) {
            fits = false;
            out[w++] = '?';
        } else {
            out[w++] = static_cast<unsigned char>(0xE0 | (u >> 12));
            out[w++] = static_cast<unsigned char>(0x80 | ((u >> 6) & 0x3F));
            out[w++] = static_cast<unsigned char>(0x80 | (u & 0x3F));
        }
    }
    bytes.truncate(w);
    // Bytes kept as themselves may make valid UTF-8 together.
    if (fits && ownBytes)
        fits = decodeUtf8(bytes) == text;
    return bytes;
}

} // namespace

int codePageForLocale(const QByteArray& locale)
{
    // language[_COUNTRY][.charset][@modifier], read as the Windows name language[-Script][-COUNTRY]
    const qsizetype at = locale.indexOf('@');
    QByteArray name = at < 0 ? locale : locale.left(at);
    const qsizetype dot = name.indexOf('.');
    if (dot >= 0)
        name.truncate(dot);
    QByteArray script;
    if (at >= 0) {
        const QByteArray modifier = locale.mid(at + 1);
        for (const Modifier& m : kModifiers) {
            if (modifier != m.name)
                continue;
            if (!m.script)
                return 1252;
            script = m.script;
        }
    }
    const QList<QByteArray> parts = name.replace('_', '-').split('-');
    const QByteArray language = parts[0].toLower();
    QByteArray country;
    if (parts.size() == 2) {
        country = parts[1].toUpper();
    } else if (parts.size() == 3 && parts[1].size() == 4 && script.isEmpty()) {
        script = parts[1].left(1).toUpper() + parts[1].mid(1).toLower();
        country = parts[2].toUpper();
    } else if (parts.size() != 1) {
        return 1252;
    }
    if (language.isEmpty() || (parts.size() > 1 && country.isEmpty()))
        return 1252;
    return codePageOfName(script.isEmpty() ? language : language + '-' + script, country);
}

int ansiCodePage()
{
    return codec().codePage;
}

QString ansiCodePageName()
{
    const int page = ansiCodePage();
    return page == 65001 ? QStringLiteral("UTF-8") : QStringLiteral("Windows-") + QString::number(page);
}

void resetAnsiCodePage()
{
    currentCodec.store(nullptr, std::memory_order_release);
}

QString decodeAnsi(const QByteArray& bytes)
{
    const Codec& c = codec();
    if (c.kind == Kind::DoubleByte)
        return decodeDoubleByte(c, bytes);
    if (c.kind == Kind::Utf8)
        return decodeUtf8(bytes);
    const qsizetype n = bytes.size();
    QString text(n, Qt::Uninitialized);
    auto* out = reinterpret_cast<char16_t*>(text.data());
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.constData());
    for (qsizetype i = 0; i < n; ++i)
        out[i] = c.toUnicode[in[i]];
    return text;
}

QByteArray encodeAnsi(const QString& text, bool* ok)
{
    const Codec& c = codec();
    bool fits = true;
    if (c.kind != Kind::SingleByte) {
        QByteArray bytes = c.kind == Kind::Utf8 ? encodeUtf8(text, fits) : encodeDoubleByte(c, text, fits);
        if (ok)
            *ok = fits;
        return bytes;
    }
    const qsizetype n = text.size();
    QByteArray bytes(n, Qt::Uninitialized);
    const auto* in = reinterpret_cast<const char16_t*>(text.constData());
    char* out = bytes.data();
    qsizetype w = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = in[i];
        const qint16 b = c.fromUnicode[u];
        if (b >= 0) {
            out[w++] = char(b);
            continue;
        }
        fits = false;
        out[w++] = '?';
        // A character beyond the basic plane is one character: one "?".
        if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(in[i + 1]))
            ++i;
    }
    bytes.truncate(w);
    if (ok)
        *ok = fits;
    return bytes;
}

bool fitsAnsi(const QString& text)
{
    bool ok = false;
    encodeAnsi(text, &ok);
    return ok;
}

QString firstUnfitAnsi(const QString& text)
{
    if (fitsAnsi(text))
        return QString();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype length =
            text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate() ? 2 : 1;
        const QString one = text.mid(i, length);
        if (!fitsAnsi(one))
            return one;
        i += length - 1;
    }
    // Each character fits alone, but not where it stands: a byte kept as itself that joins the
    // bytes after it.
    for (const QChar ch : text)
        if (isOwnByte(ch.unicode()))
            return QString(ch);
    return text.left(1);
}

QString decodeUtf16Le(const QByteArray& bytes)
{
    qsizetype start = 0;
    if (bytes.size() >= 2 && uchar(bytes[0]) == 0xFF && uchar(bytes[1]) == 0xFE)
        start = 2;
    const qsizetype units = (bytes.size() - start) / 2;
    const bool odd = (bytes.size() - start) % 2 != 0;
    QString text(units + (odd ? 1 : 0), Qt::Uninitialized);
    qFromLittleEndian<char16_t>(bytes.constData() + start, units, text.data());
    if (odd) // a truncated last unit keeps its byte rather than being dropped
        text[units] = QChar(char16_t(uchar(bytes[bytes.size() - 1])));
    return text;
}

QByteArray encodeUtf16Le(const QString& text, bool withBom)
{
    const qsizetype start = withBom ? 2 : 0;
    QByteArray bytes(start + text.size() * 2, Qt::Uninitialized);
    if (withBom) {
        bytes[0] = char(0xFF);
        bytes[1] = char(0xFE);
    }
    qToLittleEndian<char16_t>(text.constData(), text.size(), bytes.data() + start);
    return bytes;
}

bool isUtf16Path(const QString& path)
{
    return path.endsWith(QLatin1String("mkr"), Qt::CaseInsensitive);
}

} // namespace platform
