// PutDetail, GetDetail and UnEscapeText, in each window's copy.

#include "common/TagText.h"
#include "common/VbError.h"
#include "support/ScopedLocale.h"
#include "support/VbErrors.h"

#include <gtest/gtest.h>

namespace {

using PutFn = void (*)(QString&, qsizetype&, const QString&, const QString&);
using GetFn = void (*)(const QString&, qsizetype&, const QString&, QString&);

// The copies that search ignoring case and write the value as given.
const PutFn referencePutters[] = {tags::hub::PutDetail, tags::routeList::PutDetail,
                                  tags::assetWindow::PutDetail};
// The scenario editor's GetDetail reads ignoring case and belongs here; its GetDetailExact tells
// case apart and is tested on its own.
const GetFn caseIgnoringGetters[] = {tags::hub::GetDetail, tags::routeList::GetDetail,
                                     tags::assetWindow::GetDetail, tags::scenarioEditor::GetDetail};

// Positions count from 1, so pos 1 starts the search at the first character; in
// "<Speed>10</Speed>" the seven-character opening tag and two-character value put "</Speed>" at
// 10.
TEST(PutDetail, ReplacesTheValueAndReturnsTheClosingTagsPosition)
{
    for (PutFn put : referencePutters) {
        QString text = QStringLiteral("<Speed>10</Speed>");
        qsizetype pos = 1;
        put(text, pos, QStringLiteral("Speed"), QStringLiteral("12"));
        EXPECT_EQ(text, QStringLiteral("<Speed>12</Speed>"));
        EXPECT_EQ(pos, 10);

        // The opening tag's attributes stay; the value starts after its ">". The position is
        // where the closing tag stood before the value grew.
        text = QStringLiteral("<Speed d:type=\"sFloat32\">10</Speed>");
        pos = 1;
        // The opening tag here runs 25 characters, so the old value filled 26 and 27 and the
        // closing tag stood at 28; "123.5" moves it to 31, yet 28 is returned.
        put(text, pos, QStringLiteral("Speed"), QStringLiteral("123.5"));
        EXPECT_EQ(text, QStringLiteral("<Speed d:type=\"sFloat32\">123.5</Speed>"));
        EXPECT_EQ(pos, 28);

        // Case is ignored on both tags.
        text = QStringLiteral("<speed>10</SPEED>");
        pos = 1;
        // These copies keep the blanks of "  7 "; the scenario editor's copy trims them.
        put(text, pos, QStringLiteral("Speed"), QStringLiteral("  7 "));
        EXPECT_EQ(text, QStringLiteral("<speed>  7 </SPEED>"));
        EXPECT_EQ(pos, 10);
    }
}

TEST(PutDetail, ChainedCallsSearchOnFromTheOldClosingPosition)
{
    QString text = QStringLiteral("<a>1</a><a>2</a>");
    qsizetype pos = 1;
    tags::hub::PutDetail(text, pos, QStringLiteral("a"), QStringLiteral("xyz"));
    EXPECT_EQ(text, QStringLiteral("<a>xyz</a><a>2</a>"));
    EXPECT_EQ(pos, 5);
    // Searching on from 5 lands inside "xyz" of the rewritten text, so the next "<a" is the second
    // element at 11; its closing tag is at 15, and "q" replacing "2" keeps that length.
    tags::hub::PutDetail(text, pos, QStringLiteral("a"), QStringLiteral("q"));
    EXPECT_EQ(text, QStringLiteral("<a>xyz</a><a>q</a>"));
    EXPECT_EQ(pos, 15);
}

TEST(PutDetail, PrefixMatchStopsAtLongerNames)
{
    // "<Name" stops at "<NameX", and "</Name" at "</NameX".
    QString text = QStringLiteral("<NameX>a</NameX><Name>b</Name>");
    qsizetype pos = 1;
    // The match at 1 is "<NameX": its ">" is at 7 and "</NameX" at 9, so its value "a" becomes "z"
    // and 9 comes back, while the real Name element stays as it was.
    tags::routeList::PutDetail(text, pos, QStringLiteral("Name"), QStringLiteral("z"));
    EXPECT_EQ(text, QStringLiteral("<NameX>z</NameX><Name>b</Name>"));
    EXPECT_EQ(pos, 9);
}

TEST(PutDetail, FailuresLeaveTheTextAndReturnZero)
{
    const PutFn all[] = {tags::hub::PutDetail, tags::routeList::PutDetail, tags::assetWindow::PutDetail,
                         tags::markerConverter::PutDetail, tags::scenarioEditor::PutDetail};
    struct Case {
        const char* text;
        qsizetype pos;
        const char* tag;
    };
    // Each row must leave the text as it was and set pos to 0; 0 is what an ended chain hands
    // back, and 40 lies past the 17-character text.
    const Case cases[] = {
        {"<Speed>10</Speed>", 1, "Weight"}, // absent tag
        {"<Speed>10</Speed>", 0, "Speed"},  // stopped chain
        {"<Speed>10</Speed>", -3, "Speed"},
        {"<Speed>10</Speed>", 40, "Speed"}, // past the end
        {"<Speed>10", 1, "Speed"},          // no closing tag
        {"x<Speed", 1, "Speed"},            // no ">"
    };
    // All five copies, the marker converter's and the scenario editor's included, report these
    // failures the same way.
    for (PutFn put : all) {
        for (const Case& c : cases) {
            QString text = QString::fromLatin1(c.text);
            qsizetype pos = c.pos;
            put(text, pos, QString::fromLatin1(c.tag), QStringLiteral("99"));
            EXPECT_EQ(text, QString::fromLatin1(c.text)) << c.text << " from " << c.pos;
            EXPECT_EQ(pos, 0) << c.text << " from " << c.pos;
        }
    }
}

TEST(PutDetail, MarkerConverterSearchesExactly)
{
    QString text = QStringLiteral("<speed>10</speed>");
    qsizetype pos = 1;
    // The exact copy finds no "<Speed" in lower-case text and fails as it does for an absent tag.
    tags::markerConverter::PutDetail(text, pos, QStringLiteral("Speed"), QStringLiteral("12"));
    EXPECT_EQ(text, QStringLiteral("<speed>10</speed>"));
    EXPECT_EQ(pos, 0);

    // The exact copy passes a closing tag of another case; the hub's stops at it.
    const QString mixed = QStringLiteral("<Speed>1</speed><Speed>2</Speed>");
    text = mixed;
    pos = 1;
    // From the "<Speed" at 1, the exact search passes "</speed" at 9 and takes "</Speed" at 25, so
    // everything from 8 to 24, "1</speed><Speed>2", is the value that "9" replaces.
    tags::markerConverter::PutDetail(text, pos, QStringLiteral("Speed"), QStringLiteral("9"));
    EXPECT_EQ(text, QStringLiteral("<Speed>9</Speed>"));
    EXPECT_EQ(pos, 25);

    text = mixed;
    pos = 1;
    // Ignoring case, the hub's copy closes at 9 and replaces only "1".
    tags::hub::PutDetail(text, pos, QStringLiteral("Speed"), QStringLiteral("9"));
    EXPECT_EQ(text, QStringLiteral("<Speed>9</speed><Speed>2</Speed>"));
    EXPECT_EQ(pos, 9);
}

TEST(PutDetail, ScenarioEditorTrimsBlanksOnly)
{
    QString text = QStringLiteral("<Speed>10</Speed>");
    qsizetype pos = 1;
    // Leading and trailing spaces go before writing, so the closing tag still stands at 10.
    tags::scenarioEditor::PutDetail(text, pos, QStringLiteral("Speed"), QStringLiteral("  12  "));
    EXPECT_EQ(text, QStringLiteral("<Speed>12</Speed>"));
    EXPECT_EQ(pos, 10);

    text = QStringLiteral("<Speed>10</Speed>");
    pos = 1;
    // A tab is not trimmed; only the trailing space goes.
    tags::scenarioEditor::PutDetail(text, pos, QStringLiteral("Speed"), QStringLiteral("\t12 "));
    EXPECT_EQ(text, QStringLiteral("<Speed>\t12</Speed>"));

    text = QStringLiteral("<Speed>10</Speed>");
    pos = 1;
    // The hub's copy writes the same value with its spaces.
    tags::hub::PutDetail(text, pos, QStringLiteral("Speed"), QStringLiteral("  12  "));
    EXPECT_EQ(text, QStringLiteral("<Speed>  12  </Speed>"));
}

TEST(GetDetail, ReadsTheValueAndTheClosingTagsPosition)
{
    for (GetFn get : caseIgnoringGetters) {
        QString result;
        qsizetype pos = 1;
        get(QStringLiteral("<Speed d:type=\"sFloat32\">10</Speed>"), pos, QStringLiteral("Speed"), result);
        EXPECT_EQ(result, QStringLiteral("10"));
        EXPECT_EQ(pos, 28);

        pos = 1;
        get(QStringLiteral("<SPEED></speed>"), pos, QStringLiteral("Speed"), result);
        EXPECT_EQ(result, QString());
        // With an empty value the closing tag follows the seven-character "<SPEED>" at 8, and the
        // "10" left in result from the last read is overwritten with an empty string.
        EXPECT_EQ(pos, 8);

        // "<Name" first stops at NameX (up to "</NameX"); read on from there, it finds Name.
        const QString names = QStringLiteral("<NameX>a</NameX>\n<Name>b</Name>");
        pos = 1;
        get(names, pos, QStringLiteral("Name"), result);
        EXPECT_EQ(result, QStringLiteral("a"));
        EXPECT_EQ(pos, 9);
        get(names, pos, QStringLiteral("Name"), result);
        EXPECT_EQ(result, QStringLiteral("b"));
        // After the first read pos is 9, inside "</NameX>", where the "</" keeps "<Name" from
        // matching; the next match is at 18, after the 16-character first element and the newline,
        // and its closing tag is at 25.
        EXPECT_EQ(pos, 25);

        // An absent tag keeps the last value read.
        get(names, pos, QStringLiteral("Name"), result);
        EXPECT_EQ(result, QStringLiteral("b"));
        // From 25 no "<Name" is left, so the chain ends with pos 0, as it does in PutDetail.
        EXPECT_EQ(pos, 0);
    }
}

TEST(GetDetail, BrokenElementsAndBadPositionsRaiseInvalidArgument)
{
    for (GetFn get : caseIgnoringGetters) {
        QString result = QStringLiteral("kept");
        qsizetype pos = 1;
        // Here a missing closing tag, an opening tag with no ">" and a negative start raise error
        // 5, where every PutDetail copy only returns 0.
        expectVbError(5, [&] { get(QStringLiteral("<Speed>10"), pos, QStringLiteral("Speed"), result); });
        expectVbError(5, [&] { get(QStringLiteral("x<Speed"), pos, QStringLiteral("Speed"), result); });
        pos = -1;
        expectVbError(5, [&] { get(QStringLiteral("<Speed>10</Speed>"), pos, QStringLiteral("Speed"), result); });
        // None of the raised cases writes to result.
        EXPECT_EQ(result, QStringLiteral("kept"));
    }
}

TEST(GetDetail, PositionZeroFailsExceptInTheAssetWindow)
{
    const QString text = QStringLiteral("<Speed>10</Speed>");
    const GetFn failing[] = {tags::hub::GetDetail, tags::routeList::GetDetail,
                             tags::scenarioEditor::GetDetail, tags::scenarioEditor::GetDetailExact};
    for (GetFn get : failing) {
        QString result = QStringLiteral("kept");
        qsizetype pos = 0;
        // These readers raise error 5 on pos 0, where every PutDetail copy treats it as a stopped
        // chain.
        expectVbError(5, [&] { get(text, pos, QStringLiteral("Speed"), result); });
    }

    QString result = QStringLiteral("kept");
    qsizetype pos = 0;
    // The asset window's reader treats 0 as a stopped chain: it returns without error and leaves
    // result and pos as they were.
    tags::assetWindow::GetDetail(text, pos, QStringLiteral("Speed"), result);
    EXPECT_EQ(result, QStringLiteral("kept"));
    EXPECT_EQ(pos, 0);
}

TEST(GetDetail, ExactCopyTellsCaseApart)
{
    const QString text = QStringLiteral("<speed>1</speed><Speed>2</Speed>");
    QString result;
    qsizetype pos = 1;
    // The exact reader passes the lower-case element and reads the one at 17: its ">" is at 23,
    // the value "2" at 24 and the closing tag at 25.
    tags::scenarioEditor::GetDetailExact(text, pos, QStringLiteral("Speed"), result);
    EXPECT_EQ(result, QStringLiteral("2"));
    EXPECT_EQ(pos, 25);

    pos = 1;
    // The case-ignoring reader of the same window stops at the first element instead.
    tags::scenarioEditor::GetDetail(text, pos, QStringLiteral("Speed"), result);
    EXPECT_EQ(result, QStringLiteral("1"));
    EXPECT_EQ(pos, 9);

    result = QStringLiteral("kept");
    pos = 1;
    // When no element matches in case, result stays, pos becomes 0 and no error is raised, unlike
    // the broken-element cases.
    tags::scenarioEditor::GetDetailExact(QStringLiteral("<SPEED>3</SPEED>"), pos, QStringLiteral("Speed"), result);
    EXPECT_EQ(result, QStringLiteral("kept"));
    EXPECT_EQ(pos, 0);
}

TEST(GetDetail, PositionsBeyondSixteenBits)
{
    // Starting at 40000, above the 32767 a signed 16-bit integer holds, the search still finds the
    // element after 70000 spaces; its closing tag at 70010 is above 65535 as well.
    const QString text = QString(70000, QLatin1Char(' ')) + QStringLiteral("<Speed>10</Speed>");
    QString result;
    qsizetype pos = 40000;
    tags::hub::GetDetail(text, pos, QStringLiteral("Speed"), result);
    EXPECT_EQ(result, QStringLiteral("10"));
    EXPECT_EQ(pos, 70010);
}

using UnEscapeFn = void (*)(QString&, bool&);

// Takes the text by value so the caller's string stays unchanged; changed starts false, so the
// reported flag is only what fn set.
QString unescaped(UnEscapeFn fn, QString text, bool* changedOut = nullptr)
{
    bool changed = false;
    fn(text, changed);
    if (changedOut)
        *changedOut = changed;
    return text;
}

TEST(UnEscapeText, ApostrophesAndAmpersandsInEveryCopy)
{
    ScopedLocale locale("C"); // the repaired sequences as Windows-1252 reads them
    const UnEscapeFn all[] = {tags::hub::UnEscapeText, tags::routeList::UnEscapeText,
                              tags::assetWindow::UnEscapeText};
    for (UnEscapeFn fn : all) {
        bool changed = false;
        // Both entities match without regard to case, and "&amp;amp;" ends as a single "&".
        EXPECT_EQ(unescaped(fn, QStringLiteral("Tom&apos;s &amp;amp; Jerry&APOS;s"), &changed),
                  QStringLiteral("Tom's & Jerry's"));
        EXPECT_TRUE(changed);
        // Ampersands are searched from the start until none is left.
        EXPECT_EQ(unescaped(fn, QStringLiteral("&AMP;amp;amp;x&amp;&amp;y")), QStringLiteral("&x&&y"));
        // Apostrophes come first: one that an ampersand leaves behind stays.
        EXPECT_EQ(unescaped(fn, QStringLiteral("&amp;apos;")), QStringLiteral("&apos;"));
        // Every copy repairs the broken sharp s, not only the route list's.
        EXPECT_EQ(unescaped(fn, QStringLiteral("Stra\u00EF\u00BF\u0178e")), QStringLiteral("Stra\u00DFe"));

        // An ampersand that starts no entity stays, and nothing sets the flag.
        EXPECT_EQ(unescaped(fn, QStringLiteral("plain & simple"), &changed), QStringLiteral("plain & simple"));
        EXPECT_FALSE(changed);
        // It never clears the flag.
        QString text = QStringLiteral("plain");
        changed = true;
        fn(text, changed);
        EXPECT_TRUE(changed);
    }
}

TEST(UnEscapeText, RouteListAlsoRepairsUmlauts)
{
    ScopedLocale locale("C"); // the repaired sequences as Windows-1252 reads them
    const QString broken = QStringLiteral("M\u00EF\u00BF\u00BCnchen-G\u00EF\u00BF\u00A4u-Stra\u00EF\u00BF\u0178e");
    bool changed = false;
    // Only the route list's copy repairs all three broken letters.
    EXPECT_EQ(unescaped(tags::routeList::UnEscapeText, broken, &changed),
              QStringLiteral("M\u00FCnchen-G\u00E4u-Stra\u00DFe"));
    EXPECT_TRUE(changed);

    // The hub's and the asset window's copies repair only the final sharp s and leave the first
    // two sequences as they stand.
    EXPECT_EQ(unescaped(tags::hub::UnEscapeText, broken),
              QStringLiteral("M\u00EF\u00BF\u00BCnchen-G\u00EF\u00BF\u00A4u-Stra\u00DFe"));
    EXPECT_EQ(unescaped(tags::assetWindow::UnEscapeText, broken),
              QStringLiteral("M\u00EF\u00BF\u00BCnchen-G\u00EF\u00BF\u00A4u-Stra\u00DFe"));

    // Only the umlaut repairs to make: the hub's copy reports no change.
    EXPECT_EQ(unescaped(tags::hub::UnEscapeText, QStringLiteral("\u00EF\u00BF\u00BC"), &changed),
              QStringLiteral("\u00EF\u00BF\u00BC"));
    EXPECT_FALSE(changed);
    EXPECT_EQ(unescaped(tags::routeList::UnEscapeText, QStringLiteral("\u00EF\u00BF\u00BC"), &changed),
              QStringLiteral("\u00FC"));
    EXPECT_TRUE(changed);

    // The same bytes as a Polish code page reads them.
    ScopedLocale polish("pl_PL.UTF-8");
    // This inner locale lasts to the end of the test; under it the route list's copy also repairs
    // the letter from its Polish-code-page form.
    EXPECT_EQ(unescaped(tags::routeList::UnEscapeText, QStringLiteral("M\u010F\u017C\u013Dnchen")), QStringLiteral("M\u00FCnchen"));
}

// The broken letters are found in every form the text can hold their bytes, whatever the code
// page: as Windows-1252 reads them, as the locale's code page reads them, and as the stored
// character itself (a file read in the UTF-8 it declares). The letter goes in even where the
// code page has none (Windows-1251 and "\u00DF").
TEST(UnEscapeText, EveryFormOfTheBrokenLettersInEveryCodePage)
{
    const struct {
        const char* locale;
        QString broken;
    } rows[] = {
        {"C", QStringLiteral("M\u00EF\u00BF\u00BCnchen-G\u00EF\u00BF\u00A4u-Stra\u00EF\u00BF\u0178e")},
        {"C", QStringLiteral("M\uFFFCnchen-G\uFFE4u-Stra\uFFDFe")},
        {"pl_PL.UTF-8", QStringLiteral("M\u00EF\u00BF\u00BCnchen-G\u00EF\u00BF\u00A4u-Stra\u00EF\u00BF\u0178e")},
        {"pl_PL.UTF-8", QStringLiteral("M\u010F\u017C\u013Dnchen-G\u010F\u017C\u00A4u-Stra\u010F\u017C\u017Ae")},
        {"pl_PL.UTF-8", QStringLiteral("M\uFFFCnchen-G\uFFE4u-Stra\uFFDFe")},
        {"ru_RU.UTF-8", QStringLiteral("M\u00EF\u00BF\u00BCnchen-G\u00EF\u00BF\u00A4u-Stra\u00EF\u00BF\u0178e")},
        {"ru_RU.UTF-8", QStringLiteral("M\u043F\u0457\u0458nchen-G\u043F\u0457\u00A4u-Stra\u043F\u0457\u045Fe")},
        {"ru_RU.UTF-8", QStringLiteral("M\uFFFCnchen-G\uFFE4u-Stra\uFFDFe")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.locale);
        // Each row's locale lasts for one pass of the loop; C has two rows because its code page
        // reading and the Windows-1252 reading are the same.
        ScopedLocale locale(row.locale);
        bool changed = false;
        EXPECT_EQ(unescaped(tags::routeList::UnEscapeText, row.broken, &changed),
                  QStringLiteral("M\u00FCnchen-G\u00E4u-Stra\u00DFe")) << row.broken.toStdString();
        EXPECT_TRUE(changed);
        // The other copies put back the sharp s alone.
        EXPECT_TRUE(unescaped(tags::hub::UnEscapeText, row.broken).endsWith(QStringLiteral("Stra\u00DFe")));
        // The asset window's copy leaves the first broken letter, so the text does not begin with
        // the repaired one.
        EXPECT_FALSE(unescaped(tags::assetWindow::UnEscapeText, row.broken).startsWith(QStringLiteral("M\u00FC")));
    }
}

TEST(UnEscapeText, LongTexts)
{
    ScopedLocale locale("C"); // the repaired sequences as Windows-1252 reads them
    const QString padding(40000, QLatin1Char('x'));
    // Each padding block is 40000 characters, so the apostrophe lies past 40000 and the broken
    // letter past 80000; both are still repaired, leaving an 80002-character result.
    EXPECT_EQ(unescaped(tags::routeList::UnEscapeText,
                        padding + QStringLiteral("&apos;") + padding + QStringLiteral("\u00EF\u00BF\u00A4")),
              padding + QStringLiteral("'") + padding + QStringLiteral("\u00E4"));
}

} // namespace
