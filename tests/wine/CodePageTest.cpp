// The ANSI code page against Wine itself: a small Windows program (codepage/main.c, built with
// mingw-w64) prints the code page Wine gives it under a locale (GetACP) and how that code page
// decodes every byte and byte pair and writes every character; platform/TextCodec must give the
// same. One Wine start per locale and per code page.

#include "WineSupport.h"

#include "platform/TextCodec.h"
#include "support/ScopedEnv.h"
#include "support/ScopedLocale.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace platform;

namespace {

QString codePageProgram()
{
    return QStringLiteral(VELTRANE_BIN_DIR "/win/codepage.exe");
}

// The program's output, run by Wine in the test run's prefix with the locale variables of
// `locale` ("NAME=VALUE" items; LC_ALL, LC_CTYPE and LANG are otherwise unset). A start that
// prints nothing or fails (Wine, loaded by a busy machine, now and then) is made once more, as
// the program does with the serializer.
QByteArray runProgramOnce(const QStringList& arguments, const QStringList& locale)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG", "LOCPATH"})
        env.remove(QString::fromLatin1(name));
    for (const QString& item : locale)
        env.insert(item.section(QLatin1Char('='), 0, 0), item.section(QLatin1Char('='), 1));
    QProcess p;
    p.setProcessEnvironment(env);
    p.setStandardInputFile(QProcess::nullDevice());
    p.start(qEnvironmentVariable("VELTRANE_WINE"), QStringList{codePageProgram()} + arguments);
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return QByteArray();
    }
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 ? p.readAllStandardOutput() : QByteArray();
}

QByteArray runProgram(const QStringList& arguments, const QStringList& locale = {})
{
    const QByteArray out = runProgramOnce(arguments, locale);
    return out.trimmed().isEmpty() ? runProgramOnce(arguments, locale) : out;
}

int wineAcp(const QStringList& locale)
{
    const QByteArray out = runProgram({QStringLiteral("acp")}, locale).trimmed();
    return out.startsWith("acp ") ? out.mid(4).toInt() : -1;
}

// What the program prints with "table": single bytes, pairs and characters (runs expanded).
struct WineTable {
    QHash<int, char16_t> single;
    QHash<int, char16_t> pairs;
    QHash<int, int> written; // character -> byte, or lead * 256 + trail
    bool complete = false;
};

WineTable wineTable(int codePage)
{
    WineTable table;
    for (const QByteArray& line : runProgram({QStringLiteral("table"), QString::number(codePage)}).split('\n')) {
        const QList<QByteArray> f = line.trimmed().split(' ');
        if (f.size() == 1 && f[0] == "end")
            table.complete = true;
        if (f.size() != 4)
            continue;
        const int from = f[1].toInt(nullptr, 16);
        const int count = f[2].toInt(nullptr, 16);
        const int to = f[3].toInt(nullptr, 16);
        for (int i = 0; i < count; ++i) {
            if (f[0] == "s")
                table.single.insert(from + i, char16_t(to + i));
            else if (f[0] == "p")
                table.pairs.insert(from + i, char16_t(to + i));
            else if (f[0] == "e")
                table.written.insert(from + i, to + i);
        }
    }
    return table;
}

QString hex(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex(' '));
}

QString units(const QString& text)
{
    QStringList out;
    for (const QChar ch : text)
        out << QStringLiteral("U+%1").arg(ch.unicode(), 4, 16, QLatin1Char('0')).toUpper();
    return out.join(QLatin1Char(' '));
}

// Counts the differences and keeps the first few to show.
struct Differences {
    int count = 0;
    QStringList shown;
    void add(const QString& what)
    {
        if (count++ < 8)
            shown << what;
    }
    QString text() const
    {
        return QString::number(count) + QStringLiteral(" differences, first: ") + shown.join(QStringLiteral("; "));
    }
};

class WineCodePage : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(wine.missing(), QString());
        ASSERT_TRUE(QFileInfo(codePageProgram()).isFile())
            << "the Windows code page program " << codePageProgram().toStdString()
            << " was not built (install the package gcc-mingw-w64-x86-64 and configure again)";
    }
    WineSession wine;
};

} // namespace

// Every language of the table with its countries, pairs Windows has no system locale for, the
// Unicode-only locales, scripts, modifiers, and unknown names: codePageForLocale gives GetACP.
TEST_F(WineCodePage, EachLocaleGetsTheCodePageWineGivesIt)
{
    const QByteArray names =
        "C POSIX C.UTF-8 en en_US.UTF-8 en_GB de_DE@euro fr_FR.ISO-8859-1 xx_YY pl_XX en_XX ru_ ru_RU.KOI8-R "
        "PL_pl "
        "pl pl_PL cs_CZ sk_SK hu_HU sl_SI hr_HR hr_BA ro_RO ro_MD sq_AL sq_MK sq_XK bs bs_BA bs_BA@latin "
        "bs_BA@cyrillic sr sr_RS sr_ME sr_RS@latin sr_ME@latin sr_RS@cyrillic sr_RS@Latin tk_TM hsb_DE dsb_DE "
        "ru ru_RU ru_MD ru_UA ru_BY ru_KZ ru_RU@latin uk_UA be_BY be_BY@latin bg_BG mk_MK ky_KG tg_TJ tt_RU "
        "tt_RU@iqtelif ba_RU sah_RU mn_MN mn_MN@cyrillic mn_MN@mongolian "
        "az az_AZ az_IR az_AZ@latin az_AZ@cyrillic uz uz_UZ uz_UZ@latin uz_UZ@cyrillic kk_KZ kk_KZ@cyrillic "
        "el_GR el_CY el_GR@euro tr_TR tr_CY he_IL ar_SA ar_AE ar_EG ar_MA ar_YE ar_IN ar_SD ar_SS fa_IR fa_AF "
        "ur_PK ur_IN ug_CN ckb_IQ ku_TR sd_PK sd_IN@devanagari pa_PK pa_PK@arabic et_EE lv_LV lt_LT vi_VN th_TH "
        "ja_JP zh zh_CN zh_SG zh_TW zh_HK zh_MO zh_CN@latin ko_KR "
        "hi_IN ka_GE hy_AM mt_MT am_ET bn_BD bn_IN ta_IN ta_LK te_IN ml_IN si_LK km_KH lo_LA my_MM ne_NP "
        "pa_IN ps_AF mi_NZ st_ZA as_IN gu_IN kn_IN mr_IN or_IN bo_CN dv_MV dz_BT so_SO ti_ER ts_ZA ve_ZA "
        "ks_IN ks_IN@devanagari doi_IN en_AE ca_ES@valencia aa_ER@saaho";
    Differences differences;
    for (const QByteArray& name : names.split(' ')) {
        const int wineGives = wineAcp({QStringLiteral("LC_ALL=") + QString::fromLatin1(name)});
        const int ours = codePageForLocale(name);
        if (wineGives != ours)
            differences.add(QString::fromLatin1(name) + QStringLiteral(": Wine %1, here %2").arg(wineGives).arg(ours));
    }
    EXPECT_EQ(differences.count, 0) << differences.text().toStdString();
}

// LC_ALL counts as it stands; LC_CTYPE (else LANG) only when the C library has the locale
// (LOCPATH: a folder where ru_RU.UTF-8 and el_GR.UTF-8 are installed).
TEST_F(WineCodePage, TheEnvironmentIsReadAsWineReadsIt)
{
    QTemporaryDir installed;
    ASSERT_TRUE(installed.isValid());
    const QString cLocale = QStringLiteral("/usr/lib/locale/C.utf8");
    ASSERT_TRUE(QFileInfo(cLocale).isDir()) << "the C library's C.utf8 locale is missing";
    for (const char* name : {"ru_RU.UTF-8", "el_GR.UTF-8"})
        ASSERT_TRUE(QFile::link(cLocale, installed.filePath(QString::fromLatin1(name))));
    const QString locpath = QStringLiteral("LOCPATH=") + installed.path();
    const QList<QStringList> rows = {
        {locpath, QStringLiteral("LANG=ru_RU.UTF-8")},
        {locpath, QStringLiteral("LC_CTYPE=el_GR.UTF-8")},
        {locpath, QStringLiteral("LC_CTYPE=el_GR.UTF-8"), QStringLiteral("LANG=ru_RU.UTF-8")},
        {locpath, QStringLiteral("LC_CTYPE=ru_RU.KOI8-R"), QStringLiteral("LANG=el_GR.UTF-8")},
        {locpath, QStringLiteral("LC_ALL=pl_PL.UTF-8"), QStringLiteral("LANG=ru_RU.UTF-8")},
        {QStringLiteral("LANG=ka_GE.UTF-8")},
        {QStringLiteral("LANG=ru_RU.UTF-8")},
        {QStringLiteral("LC_ALL=ka_GE.UTF-8")},
        {QStringLiteral("LC_ALL=ru_RU")},
        {},
    };
    for (const QStringList& row : rows) {
        const int wineGives = wineAcp(row);
        ScopedEnvList env;
        for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG", "LOCPATH"}) {
            env.set(name, "x"); // remembers the old value
            qunsetenv(name);
        }
        for (const QString& item : row)
            qputenv(item.section(QLatin1Char('='), 0, 0).toLatin1().constData(),
                    QFile::encodeName(item.section(QLatin1Char('='), 1)));
        resetAnsiCodePage();
        EXPECT_EQ(ansiCodePage(), wineGives) << row.join(QLatin1Char(' ')).toStdString();
        env.restore();
        resetAnsiCodePage();
    }
}

// Every byte, every pair after a byte that is no character alone, and every character (but the
// surrogate halves, which stand for kept bytes here) in each code page.
TEST_F(WineCodePage, EveryByteAndPairDecodesAndEveryCharacterIsWrittenAsWineDoes)
{
    const struct {
        int codePage;
        const char* locale;
    } rows[] = {{874, "th_TH"},  {1250, "pl_PL"}, {1251, "ru_RU"}, {1252, "C"},     {1253, "el_GR"},
                {1254, "tr_TR"}, {1255, "he_IL"}, {1256, "ar_SA"}, {1257, "lt_LT"}, {1258, "vi_VN"},
                {932, "ja_JP"},  {936, "zh_CN"},  {949, "ko_KR"},  {950, "zh_TW"},  {65001, "hi_IN"}};
    for (const auto& row : rows) {
        const WineTable wines = wineTable(row.codePage);
        ASSERT_TRUE(wines.complete) << row.codePage;
        ScopedLocale locale(row.locale);
        ASSERT_EQ(ansiCodePage(), row.codePage);
        Differences differences;
        for (int b = 0; b < 256; ++b) {
            const QByteArray byte(1, char(b));
            const QString expected = QChar(wines.single.value(b, char16_t(0xDC00 + b)));
            if (decodeAnsi(byte) != expected)
                differences.add(hex(byte) + QStringLiteral(" -> ") + units(decodeAnsi(byte)));
            if (wines.single.contains(b))
                continue;
            for (int trail = 0; trail < 256; ++trail) {
                const QByteArray pair = byte + char(trail);
                const int code = b * 256 + trail;
                // else the lead byte kept as itself, and the trail byte as it is alone
                const QString wants = wines.pairs.contains(code) ? QString(QChar(wines.pairs[code]))
                                                                 : expected + decodeAnsi(QByteArray(1, char(trail)));
                if (decodeAnsi(pair) != wants)
                    differences.add(hex(pair) + QStringLiteral(" -> ") + units(decodeAnsi(pair)));
            }
        }
        for (int u = 0; u < 0x10000; ++u) {
            if (QChar::isSurrogate(char16_t(u)))
                continue;
            const QString text = QChar(char16_t(u));
            bool ok = false;
            const QByteArray bytes = encodeAnsi(text, &ok);
            QByteArray wants;
            if (wines.written.contains(u)) {
                const int code = wines.written[u];
                wants = code < 0x100 ? QByteArray(1, char(code))
                                     : QByteArray(1, char(code >> 8)).append(char(code & 0xFF));
            } else if (row.codePage == 65001 && u >= 0x800) {
                wants = text.toUtf8();
            }
            if (wants.isEmpty() ? ok : (!ok || bytes != wants))
                differences.add(units(text) + QStringLiteral(" -> ") + (ok ? hex(bytes) : QStringLiteral("unfit")));
        }
        EXPECT_EQ(differences.count, 0) << row.codePage << ": " << differences.text().toStdString();
    }
}
