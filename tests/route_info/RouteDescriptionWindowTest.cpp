// "Add Route Description" on a copy of the sample game: the selection dialog's answers, the
// folders it makes, the page the description editor writes and its failures.

#include "routes/dlgSelRoute.h"
#include "routes/frmDesc.h"

#include "common/SharedState.h"
#include "platform/TextCodec.h"
#include "support/ProgramData.h"
#include "support/SampleGame.h"
#include "support/ScopedLocale.h"
#include "support/ScriptedUi.h"
#include "support/TempTree.h"

#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>
#include "support/ScopedEnv.h"
#include "support/GameFixture.h"

namespace {

const QString kValley = QStringLiteral("game/Content/Routes/5b1f2e3a-7c4d-4a8e-9f10-2b3c4d5e6f70");

class RouteDescriptionWindow : public SampleGameFixture {
protected:
    RouteDescriptionWindow() : SampleGameFixture({.programData = true}) {}
    void SetUp() override
    {
        SampleGameFixture::SetUp();
        if (HasFatalFailure())
            return;
        templ = tree.readFile(QStringLiteral("program/Templates/Description.txt"));
        ASSERT_FALSE(templ.isEmpty());
    }
    void TearDown() override
    {
        // Deleting the editor left open by a test, for example MissingTemplateKeepsTheEditorOpen,
        // before the base TearDown keeps it from outliving the fixture's tree; deleting a null
        // pointer does nothing.
        delete frmDesc::existing();
        SampleGameFixture::TearDown();
    }

    // Answers the selection dialog by choosing a line (-1: none) and pressing OK.
    void expectChoice(int row)
    {
        // Queues a handler for the next modal window titled "Select Route". It checks that the two
        // routes are listed in this order before it answers.
        ui.expectModal(
            [row](QWidget* w) {
                auto* d = qobject_cast<dlgSelRoute*>(w);
                ASSERT_NE(d, nullptr);
                ASSERT_EQ(d->List1->count(), 2);
                EXPECT_EQ(d->List1->item(0)->text(), QStringLiteral("Veltrane Valley Line"));
                EXPECT_EQ(d->List1->item(1)->text(), QStringLiteral("Eastfield Branch"));
                // With -1 no line is made current, so OK is pressed with nothing selected.
                if (row >= 0)
                    d->List1->setCurrentRow(row);
                d->OKButton->click();
            },
            QStringLiteral("Select Route"));
    }

    // Expects five texts: the first two go to the single-line fields and the other three to the
    // plain-text fields.
    void fill(const QStringList& texts)
    {
        frmDesc* w = frmDesc::existing();
        ASSERT_NE(w, nullptr);
        w->Text1->setText(texts[0]);
        w->Text2->setText(texts[1]);
        w->Text3->setPlainText(texts[2]);
        w->Text4->setPlainText(texts[3]);
        w->Text5->setPlainText(texts[4]);
    }

    // Builds the page the editor should write. Each token in the template is replaced, at every
    // place it occurs, by the raw bytes given, with no escaping. So "AAAAA" becomes "Valley
    // <b>Line</b>" exactly as typed.
    QByteArray expectedPage(const QList<QByteArray>& texts) const
    {
        QByteArray page = templ;
        const char* tokens[] = {"AAAAA", "BBBBB", "CCCCC", "DDDDD", "EEEEE"};
        for (int i = 0; i < 5; ++i)
            page.replace(tokens[i], texts[i]);
        return page;
    }

    QByteArray templ;
};

// The text holds a CRLF and a single backslash, the form in which the message box receives it.
const QString kSaved = QStringLiteral("Your Description file has been saved in the route's\r\nRouteInformation\\En folder.");

} // namespace

TEST_F(RouteDescriptionWindow, NoChoiceCreatesNothing)
{
    // Three ways of leaving the dialog without a usable choice. Two of them select a line first,
    // to show that the selection alone does not count.
    struct Row {
        const char* what;
        std::function<void(dlgSelRoute*)> act;
    } rows[] = {
        {"Cancel", [](dlgSelRoute* d) { d->List1->setCurrentRow(0); d->CancelButton->click(); }},
        {"OK without a line", [](dlgSelRoute* d) { d->OKButton->click(); }},
        {"close box", [](dlgSelRoute* d) { d->List1->setCurrentRow(1); d->close(); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Set before each row so that the 9999 checked below can only come from this call.
        shared().SelectedRouteIndex = 1; // an earlier answer is not reused
        ui.expectModal([&row](QWidget* w) { row.act(qobject_cast<dlgSelRoute*>(w)); }, QStringLiteral("Select Route"));
        frmDesc::addRouteDescription();
        // 9999 is the index left when no route was chosen.
        EXPECT_EQ(shared().SelectedRouteIndex, 9999);
        EXPECT_EQ(frmDesc::existing(), nullptr);
        // Nothing is created before a route is chosen, not even the RouteInformation folder.
        EXPECT_FALSE(tree.exists(kValley + QStringLiteral("/RouteInformation")));
        EXPECT_TRUE(ui.messages().isEmpty());
    }
}

TEST_F(RouteDescriptionWindow, WritesThePageAndReplacesItTheNextTime)
{
    // With the C locale the page is written in Windows-1252, so é is stored as the single byte
    // 0xE9.
    ScopedLocale locale("C"); // the page's bytes are Windows-1252's
    expectChoice(0);
    frmDesc::addRouteDescription();
    ASSERT_TRUE(tree.exists(kValley + QStringLiteral("/RouteInformation/En")));
    EXPECT_EQ(shared().RouteInfoFolder,
              tree.gamePath() + QStringLiteral("\\Content\\Routes\\5b1f2e3a-7c4d-4a8e-9f10-2b3c4d5e6f70\\RouteInformation\\En"));
    ASSERT_NE(frmDesc::existing(), nullptr);
    EXPECT_EQ(frmDesc::existing()->windowTitle(), QStringLiteral("Description Editor"));
    fill({QStringLiteral("Valley <b>Line</b>"), QString(), QStringLiteral(u"Caf\u00e9 & more"), QString(),
          QStringLiteral("Last")});
    ui.expectMsgBox(vb::vbOK, kSaved);
    frmDesc::existing()->Command1->click();
    // The editor closes itself through a deferred delete, so that event must be delivered before
    // existing() can return null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(frmDesc::existing(), nullptr);
    EXPECT_EQ(ui.lastMessage().icon(), vb::vbExclamation);
    const QString page = kValley + QStringLiteral("/RouteInformation/En/Description.html");
    // Empty fields replace their tokens with nothing, and the markup in the first field passes
    // through unchanged.
    EXPECT_EQ(tree.readFile(page), expectedPage({"Valley <b>Line</b>", "", "Caf\xe9 & more", "", "Last"}));

    // Again: the folders are there, the editor opens empty and the page is replaced.
    expectChoice(0);
    // The folders already exist on this second run, and creating them must not fail.
    frmDesc::addRouteDescription();
    ASSERT_NE(frmDesc::existing(), nullptr);
    EXPECT_TRUE(frmDesc::existing()->Text1->text().isEmpty());
    EXPECT_TRUE(frmDesc::existing()->Text3->toPlainText().isEmpty());
    fill({QStringLiteral("Second"), QStringLiteral("Sub"), QString(), QStringLiteral("P2"), QString()});
    ui.expectMsgBox(vb::vbOK, kSaved);
    frmDesc::existing()->Command1->click();
    // The earlier page is overwritten, not appended to.
    EXPECT_EQ(tree.readFile(page), expectedPage({"Second", "Sub", "", "P2", ""}));
    // The replacement leaves no backup copy beside the page.
    EXPECT_FALSE(tree.exists(page + QStringLiteral(".bak")));
}

// The page is written in the code page of the user's locale and says so in its head.
TEST_F(RouteDescriptionWindow, ThePageDeclaresTheCodePageItIsWrittenIn)
{
    // Each row gives a locale, a title in that locale's script, the bytes the title should be
    // written as, and the charset name the page's head should then declare.
    const struct {
        const char* locale;
        QString title;
        QByteArray bytes; // the title in the code page
        const char* charset;
    } rows[] = {
        {"C", QStringLiteral(u"Caf\u00e9"), "Caf\xE9", "windows-1252"},
        {"pl_PL.UTF-8", QStringLiteral(u"Klon \u0142\u00f3d\u017a"), "Klon \xB3\xF3\x64\x9F", "windows-1250"},
        {"ru_RU.UTF-8", QStringLiteral(u"\u041c\u0438\u0440"), "\xCC\xE8\xF0", "windows-1251"},
        {"el_GR.UTF-8", QStringLiteral(u"\u0391\u03b8\u03ae\u03bd\u03b1"), "\xC1\xE8\xDE\xED\xE1", "windows-1253"},
        {"ja_JP.UTF-8", QStringLiteral(u"\u6771\u4eac"), "\x93\x8C\x8B\x9E", "shift_jis"},
    };
    const QString page = kValley + QStringLiteral("/RouteInformation/En/Description.html");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.locale);
        ScopedLocale locale(row.locale);
        expectChoice(0);
        frmDesc::addRouteDescription();
        fill({row.title, QString(), QString(), QString(), QString()});
        ui.expectMsgBox(vb::vbOK, kSaved);
        frmDesc::existing()->Command1->click();
        // The expected bytes are already in the row's code page, so they go into the template
        // unconverted.
        QByteArray expected = expectedPage({row.bytes, "", "", "", ""});
        // The template's head names windows-1252, so the expected page swaps in the row's charset.
        expected.replace("charset=windows-1252", QByteArray("charset=") + row.charset);
        EXPECT_EQ(tree.readFile(page), expected);
        // Checked per row, so that a leftover expectation is reported under this row's trace.
        ui.verifyDone();
    }
}

TEST_F(RouteDescriptionWindow, MissingTemplateKeepsTheEditorOpen)
{
    // SetUp has already read the template, so only the editor's later read meets the missing file.
    ASSERT_TRUE(QFile::remove(tree.path(QStringLiteral("program/Templates/Description.txt"))));
    // Row 1 is the Eastfield Branch line, whose folder is the one checked below.
    expectChoice(1);
    frmDesc::addRouteDescription();
    ASSERT_NE(frmDesc::existing(), nullptr);
    fill({QStringLiteral("T"), QString(), QString(), QString(), QString()});
    ui.expectMsgBox(vb::vbOK, QStringLiteral("Description.txt is missing or empty."));
    frmDesc::existing()->Command1->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // After the failure the editor stays open with the user's text, so nothing typed is lost.
    ASSERT_NE(frmDesc::existing(), nullptr);
    EXPECT_EQ(frmDesc::existing()->Text1->text(), QStringLiteral("T"));
    EXPECT_FALSE(tree.exists(QStringLiteral("game/Content/Routes/9d8e7f60-1a2b-4c3d-8e4f-5a6b7c8d9e0f/RouteInformation/En/Description.html")));
    // Only the missing-template message is shown; no saved message follows it.
    EXPECT_EQ(ui.messages().size(), 1);
}

TEST_F(RouteDescriptionWindow, CancelEmptiesAndCloses)
{
    expectChoice(0);
    frmDesc::addRouteDescription();
    fill({QStringLiteral("T"), QString(), QString(), QString(), QString()});
    // Command2 abandons the edit: the window closes and no page is written.
    frmDesc::existing()->Command2->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(frmDesc::existing(), nullptr);
    EXPECT_FALSE(tree.exists(kValley + QStringLiteral("/RouteInformation/En/Description.html")));
}

TEST_F(RouteDescriptionWindow, UnusableRouteFolderIsReported)
{
    // A parent reference, a name with a backslash, and an empty name: none of them may become a
    // folder below Routes.
    for (const char* folder : {"..", "a\\b", ""}) {
        SCOPED_TRACE(folder);
        // Rewrites Routes.xml to a single entry, so the dialog's first line is this "Odd" route.
        tree.writeFile(QStringLiteral("game/Content/Routes.xml"),
                       QByteArray("<r><cGUID><DevString d:type=\"cDeltaString\">") + folder
                           + "</DevString></cGUID><DisplayName><English>Odd</English></DisplayName></r>");
        ui.expectModal([](QWidget* w) {
            auto* d = qobject_cast<dlgSelRoute*>(w);
            d->List1->setCurrentRow(0);
            d->OKButton->click();
        });
        // Only the part of the message after the folder name is given here.
        ui.expectMsgBox(vb::vbOK, QStringLiteral("\" in Routes.xml cannot be used."));
        frmDesc::addRouteDescription();
        EXPECT_EQ(frmDesc::existing(), nullptr);
        // With an empty name the folders would fall straight under Routes, so that is the place
        // checked.
        EXPECT_FALSE(tree.exists(QStringLiteral("game/Content/Routes/RouteInformation")));
    }
}
