#include "platform/TextCodec.h"

#include "support/QtPrinters.h"
#include "support/ScopedLocale.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include <random>
#include <vector>

using namespace platform;

namespace {
QByteArray allBytes()
{
    QByteArray b;
    for (int i = 0; i < 256; ++i)
        b.append(char(i));
    return b;
}

// Text of UTF-16 units, lone surrogate halves (bytes kept as themselves) included.
QString units(const std::vector<char16_t>& text)
{
    return QString(reinterpret_cast<const QChar*>(text.data()), qsizetype(text.size()));
}
} // namespace

TEST(AnsiCodePage, LocalesChooseTheCodePageWineGivesThem)
{
    // As Wine 8.0's GetACP gives them: language, country and script name a Windows locale; a
    // pair without a Windows system locale is 1252, a Unicode-only locale 65001.
    const struct {
        const char* locale;
        int codePage;
    } rows[] = {
        {"", 1252}, {"C", 1252}, {"POSIX", 1252}, {"C.UTF-8", 1252}, {"en_US.UTF-8", 1252}, {"en_GB", 1252},
        {"en", 1252}, {"de_DE@euro", 1252}, {"fr_FR.ISO-8859-1", 1252}, {"pt_BR.UTF-8", 1252}, {"nb_NO", 1252},
        {"eo", 1252}, {"xx_YY", 1252}, {"ru_", 1252}, {"_RU", 1252},
        {"pl_PL.UTF-8", 1250}, {"pl", 1250}, {"cs_CZ", 1250}, {"sk_SK", 1250}, {"hu_HU.ISO-8859-2", 1250},
        {"sl_SI", 1250}, {"hr_HR", 1250}, {"ro_RO.UTF-8", 1250}, {"sq_AL", 1250}, {"sr_RS@latin", 1250},
        {"sr_ME@latin", 1250}, {"sr", 1250}, {"bs", 1250}, {"PL_pl", 1250},
        {"ru_RU.UTF-8", 1251}, {"ru_RU.KOI8-R", 1251}, {"ru_MD", 1251}, {"uk_UA", 1251}, {"be_BY", 1251},
        {"bg_BG.CP1251", 1251}, {"mk_MK", 1251}, {"sr_RS.UTF-8@cyrillic", 1251}, {"uz_UZ@cyrillic", 1251},
        {"az_AZ@cyrillic", 1251}, {"tg_TJ", 1251}, {"mn_MN@cyrillic", 1251},
        {"el_GR.UTF-8", 1253}, {"el_GR@euro", 1253}, {"tr_TR", 1254}, {"az_AZ@latin", 1254}, {"uz", 1254},
        {"he_IL.UTF-8", 1255}, {"ar_SA", 1256}, {"ar_EG", 1256}, {"fa_IR", 1256}, {"ur_PK", 1256},
        {"pa_PK@arabic", 1256}, {"et_EE", 1257}, {"lv_LV", 1257}, {"lt_LT", 1257}, {"vi_VN", 1258},
        {"th_TH.UTF-8", 874}, {"ja_JP.UTF-8", 932}, {"zh_CN.UTF-8", 936}, {"zh_SG", 936}, {"zh", 936},
        {"ko_KR.EUC-KR", 949}, {"zh_TW.UTF-8", 950}, {"zh_HK", 950},
        // No Windows system locale for the pair: 1252.
        {"sr_RS", 1252}, {"sr_ME", 1252}, {"be_BY@latin", 1252}, {"ru_UA", 1252}, {"bs_BA", 1252},
        {"sq_MK", 1252}, {"pl_XX", 1252}, {"hsb_DE.UTF-8", 1252}, {"dsb_DE", 1252}, {"az_AZ", 1252},
        {"az_IR", 1252}, {"uz_UZ", 1252}, {"tr_CY", 1252}, {"el_CY", 1252}, {"ar_IN", 1252}, {"ar_SD", 1252},
        {"ar_SS", 1252}, {"ru_RU@latin", 1252}, {"sr_RS@Latin", 1252}, {"ca_ES@valencia", 1252},
        {"ckb_IQ", 1256},
        // Windows locales without an ANSI code page: UTF-8.
        {"hi_IN.UTF-8", 65001}, {"ka_GE", 65001}, {"hy_AM", 65001}, {"mt_MT", 65001}, {"am_ET", 65001},
        {"bn_BD", 65001}, {"ta_IN", 65001}, {"te_IN", 65001}, {"ml_IN", 65001}, {"si_LK", 65001},
        {"km_KH", 65001}, {"lo_LA", 65001}, {"my_MM", 65001}, {"ne_NP", 65001}, {"pa_IN", 65001},
        {"ps_AF", 65001}, {"mi_NZ", 65001}, {"st_ZA", 65001}, {"kk_KZ.UTF-8", 65001}, {"hi", 65001},
        {"mn_MN@mongolian", 65001}, {"en_AE", 65001},
    };
    for (const auto& row : rows)
        EXPECT_EQ(codePageForLocale(row.locale), row.codePage) << row.locale;
}

TEST(AnsiCodePage, LcAllAsItStandsElseTheInstalledLocaleOfLcCtypeOrLang)
{
    // A folder of installed locales (LOCPATH) with ru_RU.UTF-8 and el_GR.UTF-8 in it.
    QTemporaryDir locales;
    ASSERT_TRUE(locales.isValid());
    const QString cLocale = QStringLiteral("/usr/lib/locale/C.utf8");
    ASSERT_TRUE(QFileInfo(cLocale).isDir()) << "the C library's C.utf8 locale is missing";
    for (const char* name : {"ru_RU.UTF-8", "el_GR.UTF-8"})
        ASSERT_TRUE(QFile::link(cLocale, locales.filePath(QString::fromLatin1(name))));
    const struct {
        const char* all;
        const char* ctype;
        const char* lang;
        int codePage;
    } rows[] = {
        {"pl_PL.UTF-8", "ru_RU.UTF-8", "el_GR.UTF-8", 1250},
        {"", "ru_RU.UTF-8", "el_GR.UTF-8", 1251},
        {"", "", "el_GR.UTF-8", 1253},
        {"", "", "", 1252},
        // Not installed: the C library's LC_CTYPE stays "C".
        {"", "ru_RU.KOI8-R", "el_GR.UTF-8", 1252},
        {"", "", "ka_GE.UTF-8", 1252},
        {"ka_GE.UTF-8", "", "", 65001},
        {"ru_RU.KOI8-R", "", "", 1251},
    };
    for (const auto& row : rows) {
        ScopedEnvList env;
        for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
            env.set(name, "x"); // remembers the old value
            qunsetenv(name);
        }
        env.set("LOCPATH", QFile::encodeName(locales.path()));
        if (*row.all)
            qputenv("LC_ALL", row.all);
        if (*row.ctype)
            qputenv("LC_CTYPE", row.ctype);
        if (*row.lang)
            qputenv("LANG", row.lang);
        resetAnsiCodePage();
        EXPECT_EQ(ansiCodePage(), row.codePage) << row.all << "|" << row.ctype << "|" << row.lang;
        env.restore();
        resetAnsiCodePage();
    }
}

TEST(AnsiCodePage, EverySingleByteCodePageGivesEachByteACharacterOfItsOwnAndBack)
{
    const struct {
        const char* locale;
        int codePage;
    } rows[] = {{"th_TH", 874},   {"pl_PL", 1250}, {"ru_RU", 1251}, {"C", 1252},     {"el_GR", 1253},
                {"tr_TR", 1254}, {"he_IL", 1255}, {"ar_EG", 1256}, {"lt_LT", 1257}, {"vi_VN", 1258}};
    const QByteArray bytes = allBytes();
    for (const auto& row : rows) {
        ScopedLocale locale(row.locale);
        ASSERT_EQ(ansiCodePage(), row.codePage);
        const QString text = decodeAnsi(bytes);
        ASSERT_EQ(text.size(), 256) << row.codePage;
        for (int b = 0; b < 128; ++b)
            ASSERT_EQ(text[b].unicode(), b) << row.codePage;
        bool ok = false;
        EXPECT_EQ(encodeAnsi(text, &ok), bytes) << row.codePage;
        EXPECT_TRUE(ok) << row.codePage;
        EXPECT_EQ(QSet<QChar>(text.begin(), text.end()).size(), 256) << row.codePage;
    }
}

TEST(AnsiCodePage, DoubleByteCodePagesKeepEveryByteStringButWinesDuplicates)
{
    // Wine decodes two or three byte pairs to one character in 932 (the NEC and IBM rows) and in
    // 950, and writes that character as one of them; every byte string without the others comes
    // back byte for byte.
    const struct {
        const char* locale;
        int duplicates; // pairs written otherwise
    } rows[] = {{"ja_JP", 398}, {"zh_CN", 0}, {"ko_KR", 0}, {"zh_TW", 10}};
    std::mt19937 random(61);
    for (const auto& row : rows) {
        ScopedLocale scoped(row.locale);
        // Every byte alone and before every other byte, then noise.
        QSet<int> duplicates;
        QByteArray bytes;
        for (int a = 0; a < 256; ++a) {
            for (int b = 0; b < 256; ++b) {
                const QByteArray pair = QByteArray(1, char(a)).append(char(b));
                const QString one = decodeAnsi(pair);
                if (one.size() == 1 && encodeAnsi(one) != pair)
                    duplicates.insert(a * 256 + b);
                else
                    bytes += pair + '\n';
            }
        }
        EXPECT_EQ(duplicates.size(), row.duplicates) << row.locale;
        for (int i = 0; i < 20000; ++i) {
            const char b = char(random() & 0xFF);
            bytes.append(duplicates.contains(uchar(bytes.back()) * 256 + uchar(b)) ? '\n' : b);
        }
        const QString text = decodeAnsi(bytes);
        bool ok = false;
        EXPECT_TRUE(encodeAnsi(text, &ok) == bytes) << row.locale;
        EXPECT_TRUE(ok) << row.locale;
    }
}

TEST(AnsiCodePage, BytesDecodeAsWineDecodesThem)
{
    // Bytes, the text they are, and the bytes that text is written as.
    const struct {
        const char* locale;
        QByteArray bytes;
        std::vector<char16_t> text;
        QByteArray written;
    } rows[] = {
        // Bytes the code page leaves unassigned: C1 controls and private-use characters.
        {"C", "\x81\x8D\x8F\x90\x9D", {0x0081, 0x008D, 0x008F, 0x0090, 0x009D}, "\x81\x8D\x8F\x90\x9D"},
        {"el_GR", "\xD2\xAA\xFF\x81", {0xF8FA, 0xF8F9, 0xF8FB, 0x0081}, "\xD2\xAA\xFF\x81"},
        {"he_IL", "\xCA\xD9\xFF", {0x05BA, 0xF88D, 0xF896}, "\xCA\xD9\xFF"},
        {"th_TH", "\xDB\xFC", {0xF8C1, 0xF8C5}, "\xDB\xFC"},
        {"lt_LT", "\xA1\xA5", {0xF8FC, 0xF8FD}, "\xA1\xA5"},
        // Double-byte: NEC and IBM rows, user-defined areas, lone bytes, a lead byte without its trail.
        {"ja_JP", "\x87\x40\xED\x40\x87\x90\xA0\xFD\x82", {0x2460, 0x7E8A, 0x2252, 0xF8F0, 0xF8F1, 0xDC82},
         "\x87\x40\xFA\x5C\x81\xE0\xA0\xFD\x82"},
        {"zh_CN", "\xAA\xA1\xA1\x40\xFF", {0xE000, 0xE4C6, 0xF8F5}, "\xAA\xA1\xA1\x40\xFF"},
        {"ko_KR", "\xC9\xA1\xFE\xA1\x80", {0xE000, 0xE05E, 0x0080}, "\xC9\xA1\xFE\xA1\x80"},
        {"zh_TW", "\x81\x40\xFA\x40\xA2\xA4\xF9\xF9", {0xEEB8, 0xE000, 0x2550, 0x2550},
         "\x81\x40\xFA\x40\xF9\xF9\xF9\xF9"},
        // UTF-8: what is no valid UTF-8 is kept byte by byte.
        {"hi_IN.UTF-8", "\xE0\xA4\xB9\xC3\xA9\xFF\xC3\xED\xA0\x80",
         {0x0939, 0x00E9, 0xDCFF, 0xDCC3, 0xDCED, 0xDCA0, 0xDC80},
         "\xE0\xA4\xB9\xC3\xA9\xFF\xC3\xED\xA0\x80"},
        {"hi_IN.UTF-8", "\xF0\x9F\x98\x80\xF4\x90\x80\x80", {0xD83D, 0xDE00, 0xDCF4, 0xDC90, 0xDC80, 0xDC80},
         "\xF0\x9F\x98\x80\xF4\x90\x80\x80"},
    };
    for (const auto& row : rows) {
        ScopedLocale locale(row.locale);
        const QString text = units(row.text);
        EXPECT_EQ(decodeAnsi(row.bytes), text) << row.locale << " " << row.bytes.toHex().constData();
        bool ok = false;
        EXPECT_EQ(encodeAnsi(text, &ok), row.written) << row.locale << " " << row.bytes.toHex().constData();
        EXPECT_TRUE(ok) << row.locale << " " << row.bytes.toHex().constData();
    }
}

TEST(AnsiCodePage, AKeptByteThatJoinsTheBytesAfterItIsTheFirstUnfitCharacter)
{
    // Each character fits alone; written together, the kept byte and the next one make another
    // character.
    const struct {
        const char* locale;
        std::vector<char16_t> text;
        char16_t unfit;
    } rows[] = {
        {"ja_JP", {0x0078, 0xDC82, 0x0060, 0x0079}, 0xDC82}, // 82 60 is U+FF21
        {"zh_CN", {0x0061, 0x0062, 0xDC81, 0x0041}, 0xDC81}, // 81 41 is U+4E02
        {"hi_IN.UTF-8", {0x0061, 0xDCC3, 0xDCA9}, 0xDCC3}, // C3 A9 is U+00E9
    };
    for (const auto& row : rows) {
        ScopedLocale locale(row.locale);
        const QString text = units(row.text);
        EXPECT_FALSE(fitsAnsi(text)) << row.locale;
        EXPECT_EQ(firstUnfitAnsi(text), QString(QChar(row.unfit))) << row.locale;
    }
}

TEST(AnsiCodePage, SampleTextsInEachCodePage)
{
    const struct {
        const char* locale;
        const char* utf8;
        bool fits;
        QByteArray bytes; // what it is written as ("?" for what does not fit)
        const char* unfit;
    } rows[] = {
        {"C", "/home/jos\xc3\xa9", true, "/home/jos\xE9", ""},
        {"C", "/home/\xc5\x82ukasz", false, "/home/?ukasz", "\xc5\x82"},
        {"en_US.UTF-8", "C:\\Gry\\\xc5\x81\xc3\xb3" "d\xc5\xba", false, "C:\\Gry\\?\xF3" "d?", "\xc5\x81"},
        {"pl_PL.UTF-8", "/home/\xc5\x82ukasz", true, "/home/\xB3ukasz", ""},
        {"pl_PL.UTF-8", "/home/jos\xc3\xa9", true, "/home/jos\xE9", ""},
        {"pl_PL.UTF-8", "/home/\xce\x95\xce\xbb\xce\xad\xce\xbd\xce\xb7", false, "/home/?????", "\xce\x95"},
        {"el_GR.UTF-8", "/home/\xce\x95\xce\xbb\xce\xad\xce\xbd\xce\xb7", true, "/home/\xC5\xEB\xDD\xED\xE7", ""},
        {"ru_RU.UTF-8", "/home/\xd0\x94\xd0\xbc\xd0\xb8\xd1\x82\xd1\x80\xd0\xb8\xd0\xb9", true,
         "/home/\xC4\xEC\xE8\xF2\xF0\xE8\xE9", ""},
        {"ru_RU.UTF-8", "/home/\xc5\x82ukasz", false, "/home/?ukasz", "\xc5\x82"},
        {"lt_LT", "\xc5\xa0\xc4\x8d\xc4\x97", true, "\xD0\xE8\xEB", ""},
        {"tr_TR", "\xc4\x9f\xc4\xb1\xc5\x9f", true, "\xF0\xFD\xFE", ""},
        {"he_IL", "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d", true, "\xF9\xEC\xE5\xED", ""},
        {"ar_EG", "\xd8\xb3\xd9\x84\xd8\xa7\xd9\x85", true, "\xD3\xE1\xC7\xE3", ""},
        {"th_TH", "\xe0\xb9\x84\xe0\xb8\x97\xe0\xb8\xa2", true, "\xE4\xB7\xC2", ""},
        // A precomposed letter the code page holds only in two pieces is not held.
        {"vi_VN", "Vi\xe1\xbb\x87t", false, "Vi?t", "\xe1\xbb\x87"},
        {"ja_JP.UTF-8", "C:\\\xe6\x97\xa5\xe6\x9c\xac\\x~1", true, "C:\\\x93\xFA\x96\x7B\\x~1", ""},
        {"zh_CN.UTF-8", "\xe4\xb8\xad\xe6\x96\x87", true, "\xD6\xD0\xCE\xC4", ""},
        {"ko_KR.UTF-8", "\xed\x95\x9c\xea\xb5\xad", true, "\xC7\xD1\xB1\xB9", ""},
        {"zh_TW.UTF-8", "\xe4\xb8\xad\xe6\x96\x87", true, "\xA4\xA4\xA4\xE5", ""},
        {"ja_JP.UTF-8", "a\xce\x94" "b", true, "a\x83\xA2" "b", ""},
        {"ja_JP.UTF-8", "a\xd0\x81\xc5\x82" "b", false, "a\x84\x46?b", "\xc5\x82"},
        {"C", "", true, "", ""},
        // C1 controls Windows-1252 puts other characters at, and characters it has no place for.
        {"C", "a\xe4\xb8\xad\xc2\x80\xce\x94\xc2\x9f" "z", false, "a????z", "\xe4\xb8\xad"},
        // A character beyond the basic plane is one character, in every code page.
        {"C", "a\xf0\x9f\x98\x80z", false, "a?z", "\xf0\x9f\x98\x80"},
        {"ja_JP.UTF-8", "a\xf0\x9f\x98\x80z", false, "a?z", "\xf0\x9f\x98\x80"},
        // A letter the code page lacks, though its Latin-1 value is a byte the code page leaves
        // unassigned.
        {"el_GR.UTF-8", "C:\\Games\\\xc3\x92scar \xc3\xbf \xc2\xaa", false, "C:\\Games\\?scar ? ?", "\xc3\x92"},
        {"he_IL.UTF-8", "\xc3\x99\xc3\xbf", false, "??", "\xc3\x99"},
        // Locales Wine gives 1252, and ones it gives UTF-8, where every character fits.
        {"hsb_DE.UTF-8", "/home/\xc5\x82ukasz", false, "/home/?ukasz", "\xc5\x82"},
        {"sr_RS.UTF-8", "\xd0\x91\xd0\xb5\xd0\xbe\xd0\xb3\xd1\x80\xd0\xb0\xd0\xb4", false, "???????", "\xd0\x91"},
        {"hi_IN.UTF-8", "C:\\Games\\\xc3\x92scar \xe0\xa4\xb9\xf0\x9f\x98\x80", true,
         "C:\\Games\\\xc3\x92scar \xe0\xa4\xb9\xf0\x9f\x98\x80", ""},
        {"kk_KZ.UTF-8", "\xd2\x9a\xd0\xb0\xd0\xb7\xd0\xb0\xd2\x9b", true,
         "\xd2\x9a\xd0\xb0\xd0\xb7\xd0\xb0\xd2\x9b", ""},
    };
    for (const auto& row : rows) {
        ScopedLocale locale(row.locale);
        const QString text = QString::fromUtf8(row.utf8);
        bool ok = !row.fits;
        EXPECT_EQ(encodeAnsi(text, &ok), row.bytes) << row.locale << " " << row.utf8;
        EXPECT_EQ(ok, row.fits) << row.locale << " " << row.utf8;
        EXPECT_EQ(fitsAnsi(text), row.fits) << row.locale << " " << row.utf8;
        EXPECT_EQ(firstUnfitAnsi(text), QString::fromUtf8(row.unfit)) << row.locale << " " << row.utf8;
        if (row.fits) {
            EXPECT_EQ(decodeAnsi(row.bytes), text) << row.locale << " " << row.utf8;
        }
    }
    // A lone surrogate half is one "?" too, under UTF-8 as well.
    for (const char* name : {"C", "hi_IN"}) {
        ScopedLocale locale(name);
        bool ok = true;
        EXPECT_EQ(encodeAnsi(QString(QChar(0xD800)) + QLatin1Char('x'), &ok), QByteArray("?x")) << name;
        EXPECT_FALSE(ok) << name;
    }
}

TEST(AnsiCodePage, EnglishAndCLocalesKeepTheWindows1252BytesTheProgramAlwaysWrote)
{
    // The characters of 0x80 to 0x9F; every other byte is the Latin-1 character of its value.
    const char16_t high[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
    };
    QString expected;
    for (int b = 0; b < 256; ++b)
        expected += QChar(b >= 0x80 && b < 0xA0 ? high[b - 0x80] : char16_t(b));
    for (const char* locale : {"C", "POSIX", "C.UTF-8", "en_US.UTF-8", "en_GB.ISO-8859-15", "de_DE@euro"}) {
        ScopedLocale scoped(locale);
        EXPECT_EQ(decodeAnsi(allBytes()), expected) << locale;
        bool ok = false;
        EXPECT_EQ(encodeAnsi(expected, &ok), allBytes()) << locale;
        EXPECT_TRUE(ok) << locale;
    }
}

TEST(Utf16Codec, RoundTripWithAndWithoutBom)
{
    const QString text = QStringLiteral("Marker \u20AC \u00E9\r\n") + QString::fromUtf8("\xF0\x9F\x98\x80");
    const QByteArray withBom = encodeUtf16Le(text);
    ASSERT_GE(withBom.size(), 4);
    EXPECT_EQ(uchar(withBom[0]), 0xFF);
    EXPECT_EQ(uchar(withBom[1]), 0xFE);
    EXPECT_EQ(withBom.size(), 2 + text.size() * 2);
    EXPECT_EQ(withBom.mid(2, 2), QByteArray("M\0", 2)); // little-endian
    EXPECT_EQ(decodeUtf16Le(withBom), text);

    const QByteArray bare = encodeUtf16Le(text, false);
    EXPECT_EQ(bare, withBom.mid(2));
    EXPECT_EQ(decodeUtf16Le(bare), text);

    // only one leading mark is dropped; a second one is text
    const QString withMark = QChar(0xFEFF) + QStringLiteral("x");
    EXPECT_EQ(decodeUtf16Le(encodeUtf16Le(withMark)), withMark);
    EXPECT_TRUE(decodeUtf16Le(QByteArray("\xFF\xFE", 2)).isEmpty());
}

TEST(Utf16Codec, OddTrailingByteIsKept)
{
    EXPECT_EQ(decodeUtf16Le(QByteArray("a\0b", 3)), QStringLiteral("ab"));
}

TEST(Utf16Codec, MarkerFilesAreRecognisedByTheirEnding)
{
    EXPECT_TRUE(isUtf16Path(QStringLiteral("C:\\x\\route.mkr")));
    EXPECT_TRUE(isUtf16Path(QStringLiteral("route.MKR")));
    EXPECT_TRUE(isUtf16Path(QStringLiteral("routemkr")));
    EXPECT_FALSE(isUtf16Path(QStringLiteral("route.mkr.bak")));
    EXPECT_FALSE(isUtf16Path(QStringLiteral("kr")));
}
