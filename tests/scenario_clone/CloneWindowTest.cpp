// "Clone Scenario with new Name" pressed in the editor opened from the browser, on a copy of
// the sample game with the test serializer.
#include "scenario_save/EditorWindowFixture.h"

#include "scenarios/ScenarioClone.h"
#include "scenarios/frmShowRoutes.h"
#include "scenarios/frmZelvorn.h"
#include "support/ScopedEnv.h"
#include "support/TestLocales.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace savetest;
using namespace scenarios;

namespace {

// Adds two helpers to the editor fixture: one opens a valley-line scenario by picking its browser
// row by text, the other lists the scenario folders a clone has added.
class CloneWindow : public EditorWindowFixture {
protected:
    // Opens a scenario of the valley line through the browser.
    frmZelvorn* openFromBrowser(const QString& id)
    {
        // The id only chooses the row text: kMorning picks the row containing "Morning Freight",
        // and any other id picks the "Evening Shuttle" row.
        const QString name = id == kMorning ? QStringLiteral("Morning Freight") : QStringLiteral("Evening Shuttle");
        return EditorWindowFixture::openFromBrowser(0, [&](const QString& row) { return row.contains(name); });
    }

    // The scenario folders that are not the sample's.
    QStringList newFolders() const
    {
        // Only directories are listed, without "." and "..". The two sample folders are then
        // removed by exact name, so whatever remains was made by a clone.
        QStringList found = QDir(routeDir() + QStringLiteral("/Scenarios")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        found.removeAll(kMorning);
        found.removeAll(kEvening);
        return found;
    }
};

} // namespace

TEST_F(CloneWindow, RenamedMorningFreightIsClonedBesideIt)
{
    // A subfolder of the scenery is not copied.
    ASSERT_TRUE(writeFileBytes(scenarioDir() + "/Scenery/Sub/inner.bin", "inner"));
    // Both files are read before the click, so the backup of the list and the untouched source
    // scenario can be compared byte for byte afterwards.
    const QByteArray listBefore = fileBytes(listFile());
    const QByteArray scenarioBefore = fileBytes(scenarioFile());
    frmZelvorn* w = openFromBrowser(kMorning);
    ASSERT_NE(w, nullptr);
    // The loaded text is taken before an edit is appended to ScenarioText. The clone is later
    // expected to hold the loaded text, so the edit must not reach the cloned Scenario.bin.
    const QString loadedText = shared().ScenarioTextLoaded;
    const QString sourceBlock = shared().ScenarioProperties;
    shared().ScenarioText += QStringLiteral("<!-- an edit of the window -->");
    ASSERT_TRUE(w->Command12->isVisible());
    // The display name has to differ from the current one in more than case, or the clone is
    // refused; see the first row of RefusalsLeaveTheGameAsItWas.
    w->Text1[DisplayNameBox]->setText("Night Freight");
    // The two boxes are expected in this order. The first is the note answered with OK; the second
    // is the report that the list was rewritten.
    ui.expectMsgBox(vb::vbOK, "Note: If you Clone a Scenario, then only the Scenario itself is saved.");
    ui.expectMsgBox(vb::vbOK, "Your New Scenarios.bin file has been updated.");
    w->Command12->click();
    ui.verifyDone();
    const auto& shown = ui.messages();
    ASSERT_EQ(shown.size(), 2);
    // The styles show the note offers OK and Cancel, while the final report offers OK only.
    EXPECT_EQ(shown[0].style, vb::vbOKCancel + vb::vbInformation);
    EXPECT_EQ(shown[1].style, vb::vbOKOnly + vb::vbInformation);
    // A successful clone closes both the editor and the browser and leaves the mouse pointer at
    // its default.
    EXPECT_EQ(frmZelvorn::loaded(), nullptr);
    EXPECT_EQ(frmShowRoutes::loaded(), nullptr);
    EXPECT_EQ(ui.mousePointer(), vb::vbDefault);

    // The clone's folder name is not known in advance, so it is taken from the one folder that was
    // added.
    const QStringList added = newFolders();
    ASSERT_EQ(added.size(), 1);
    const QString cloneDir = routeDir() + "/Scenarios/" + added[0];
    // The clone's Scenario.bin, decoded and read in the ANSI code page, is the loaded text with
    // one CRLF added at its end.
    EXPECT_EQ(platform::decodeAnsi(decoded(cloneDir + "/Scenario.bin")), loadedText + "\r\n");
    EXPECT_EQ(fileBytes(cloneDir + "/Scenery/+000000+000000.bin"), fileBytes(scenarioDir() + "/Scenery/+000000+000000.bin"));
    EXPECT_FALSE(QFileInfo::exists(cloneDir + "/Scenery/Sub"));
    EXPECT_EQ(fileBytes(scenarioFile()), scenarioBefore);
    // Scenarios.bak holds the list as it was before the clone, so the list is backed up before it
    // is rewritten.
    EXPECT_EQ(fileBytes(routeDir() + "/Scenarios.bak"), listBefore);
    EXPECT_FALSE(QFileInfo::exists(workFile("do_scene.bat")));

    // The new properties block must follow the source scenario's block directly. It must also name
    // the new folder and carry the new display name before its closing tag.
    const QString list = platform::decodeAnsi(decoded(listFile()));
    const qsizetype source = list.indexOf(sourceBlock);
    ASSERT_GE(source, 0);
    const QString next = list.mid(source + sourceBlock.size());
    EXPECT_TRUE(next.startsWith("<cScenarioProperties d:id=\""));
    EXPECT_LT(next.indexOf(added[0]), next.indexOf("</cScenarioProperties>"));
    EXPECT_LT(next.indexOf(">Night Freight</English>"), next.indexOf("</cScenarioProperties>"));
}

// The evening scenario has no scenery, so its clone must hold Scenario.bin alone. Because the
// clone still succeeds with the interpreter pointed at a missing path, no batch run is needed in
// this case.
TEST_F(CloneWindow, EveningShuttleWithoutSceneryGivesTheScenarioAlone)
{
    frmZelvorn* w = openFromBrowser(kEvening);
    ASSERT_NE(w, nullptr);
    // A batch run would fail: the interpreter is missing.
    const ScopedEnv noCmd("VELTRANE_CMD", tree.programPath() + "/no-such-cmd");
    w->Text1[DisplayNameBox]->setText("Evening Shuttle (2)");
    // Parts of the box texts are enough here to tell the note and the final report apart.
    ui.expectMsgBox(vb::vbOK, "Note: If you Clone");
    ui.expectMsgBox(vb::vbOK, "has been updated.");
    w->Command12->click();
    ui.verifyDone();
    const QStringList added = newFolders();
    ASSERT_EQ(added.size(), 1);
    // AllEntries lists files and folders alike, so this also shows that no Scenery folder was
    // made.
    EXPECT_EQ(QDir(routeDir() + "/Scenarios/" + added[0]).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{"Scenario.bin"});
}

// Each row is one way the clone can be refused, and every refusal must leave the game's files
// unchanged.
TEST_F(CloneWindow, RefusalsLeaveTheGameAsItWas)
{
    // For each row: a label for the trace, the display name to enter, an optional step that spoils
    // one field, and the box replies expected in order.
    const struct {
        const char* what;
        const char* name;
        std::function<void(frmZelvorn*)> arrange;
        std::vector<std::pair<int, const char*>> answers;
    } rows[] = {
        {"name changed only in case", "MORNING freight", nullptr,
         {{vb::vbOK, "You do not appear to have changed the Display Name of this Scenario.\r\nThe name must be unique if you with to use this option."}}},
        {"full stop", "My.Scenario", nullptr, {{vb::vbOK, "contains an illegal character which may not be used in a File Name.\r\nPlease replace with an underscore"}}},
        {"slash", "A/B", nullptr, {{vb::vbOK, "Please replace with an underscore"}}},
        {"cancel on the note", "My_Scenario", nullptr, {{vb::vbCancel, "Note: If you Clone"}}},
        {"start time", "My Scenario (2)", [](frmZelvorn* w) { w->Text1[StartTimeBox]->setText("2500"); },
         {{vb::vbOK, "Note: If you Clone"}, {vb::vbOK, "24hour format"}}},
        {"start day", "My Scenario (2)", [](frmZelvorn* w) { w->Text1[StartDayBox]->setText("32"); },
         {{vb::vbOK, "Note: If you Clone"}, {vb::vbOK, "Invalid Start Day"}}},
        {"start month", "My Scenario (2)", [](frmZelvorn* w) { w->Text1[StartMonthBox]->setText("0"); },
         {{vb::vbOK, "Note: If you Clone"}, {vb::vbOK, "Invalid Start Month"}}},
        {"weather", "My Scenario (2)", [](frmZelvorn* w) { w->Text1[WeatherBlueprintBox]->setText("none.xml"); },
         {{vb::vbOK, "Note: If you Clone"}, {vb::vbOK, "Weather Blueprint entered does not exist"}}},
        {"no driven consist", "My Scenario (2)", [](frmZelvorn* w) { w->Label3->setText(""); },
         {{vb::vbOK, "Note: If you Clone"}, {vb::vbNo, "chosen a consist to drive"}}},
    };
    // One snapshot taken before the loop serves every row, so a row that writes anything fails
    // there and in every later row.
    const QMap<QString, QByteArray> before = gameFiles();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // The editor is opened afresh for each row. The unloading at the end of each pass makes
        // sure no earlier row's window is reused.
        frmZelvorn* w = openFromBrowser(kMorning);
        ASSERT_NE(w, nullptr);
        w->Text1[DisplayNameBox]->setText(QString::fromLatin1(row.name));
        if (row.arrange)
            row.arrange(w);
        for (const auto& [answer, text] : row.answers)
            ui.expectMsgBox(answer, QString::fromLatin1(text));
        w->Command12->click();
        ui.verifyDone();
        // A refusal leaves the editor loaded with its Clone button enabled, so the user can
        // correct the field and try again.
        EXPECT_EQ(frmZelvorn::loaded(), w);
        EXPECT_TRUE(w->Command12->isEnabled());
        EXPECT_EQ(gameFiles(), before);
        EXPECT_EQ(ui.mousePointer(), vb::vbDefault);
        frmZelvorn::unloadEditor();
        frmShowRoutes::unloadBrowser();
        // The windows are deleted through deferred deletion. Delivering the posted DeferredDelete
        // events destroys them before the next row opens a new editor.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A failing serializer run must leave the game unchanged and keep the editor. A second click, once
// the failure mark is gone, must then clone normally.
TEST_F(CloneWindow, FailedCloneKeepsTheEditorAndARetrySucceeds)
{
    frmZelvorn* w = openFromBrowser(kMorning);
    ASSERT_NE(w, nullptr);
    const QMap<QString, QByteArray> before = gameFiles();
    w->Text1[DisplayNameBox]->setText("Night Freight");
    {
        // SERZ_FAIL is set only inside this block; ScopedEnv restores it at the closing brace, so
        // the retry below runs without the failure.
        const ScopedEnv fail("SERZ_FAIL", "Scenario.xml");
        ui.expectMsgBox(vb::vbOK, "Note: If you Clone");
        // This box replaces the success report and says that neither the list nor a new scenario
        // was written.
        ui.expectMsgBox(vb::vbOK, "Your Scenarios.bin file has not been changed and no new scenario was made.");
        w->Command12->click();
        ui.verifyDone();
    }
    EXPECT_EQ(frmZelvorn::loaded(), w);
    EXPECT_EQ(gameFiles(), before);
    EXPECT_TRUE(newFolders().isEmpty());
    // The typed name and the scenario text survive the failure, which is what lets the retry below
    // succeed without re-entering anything.
    EXPECT_EQ(w->Text1[DisplayNameBox]->text(), "Night Freight");
    EXPECT_FALSE(shared().ScenarioText.isEmpty());
    ui.expectMsgBox(vb::vbOK, "Note: If you Clone");
    ui.expectMsgBox(vb::vbOK, "has been updated.");
    w->Command12->click();
    ui.verifyDone();
    EXPECT_EQ(frmZelvorn::loaded(), nullptr);
    EXPECT_EQ(newFolders().size(), 1);
}

// Command1 asks whether the new name should be saved. Answering No turns the save into a clone,
// which then runs through the same note and success report.
TEST_F(CloneWindow, NoToTheSaveNameQuestionClones)
{
    frmZelvorn* w = openFromBrowser(kMorning);
    ASSERT_NE(w, nullptr);
    w->Text1[DisplayNameBox]->setText("Night Freight");
    ui.expectMsgBox(vb::vbNo, "wish to Clone the scenario (click NO)");
    ui.expectMsgBox(vb::vbOK, "Note: If you Clone");
    ui.expectMsgBox(vb::vbOK, "Your New Scenarios.bin file has been updated.");
    w->Command1->click();
    ui.verifyDone();
    EXPECT_EQ(frmZelvorn::loaded(), nullptr);
    EXPECT_EQ(newFolders().size(), 1);
}

// The test is skipped when no locale is held. Otherwise cp supplies the code page's name and a
// text it cannot hold, both quoted in the expected message.
TEST_F(CloneWindow, AGameBelowAFolderTheCodePageLacksIsToldAndNothingIsCloned)
{
    // The scenery copy's batch line cannot be written: the user learns why, before anything is made.
    LOCALE_HOLDING_OR_SKIP(cp, tree.rootPath());
    // The game is moved below a folder whose name the code page cannot hold, and GamePath is
    // pointed at it so the editor works there.
    const QString game = tree.moveGameInto(unwritableName());
    shared().GamePath = game;
    const QMap<QString, QByteArray> before = folderSnapshot(game);
    frmZelvorn* w = openFromBrowser(kMorning);
    ASSERT_NE(w, nullptr);
    w->Text1[DisplayNameBox]->setText("Night Freight");
    ui.expectMsgBox(vb::vbOK, "Note: If you Clone");
    ui.expectMsgBox(vb::vbOK, "cannot be written in the system's code page");
    w->Command12->click();
    ui.verifyDone();
    // The message is built from ScenarioFolder with "\Scenery" appended, then the code page's
    // name, then the offending text, then the standard sentence for a failed clone.
    EXPECT_EQ(ui.lastMessage().text, QStringLiteral("The path ") + shared().ScenarioFolder
                                         + QStringLiteral("\\Scenery cannot be written in the system's code page (") + cp->codePage
                                         + QStringLiteral("): it holds \"") + cp->unwritable
                                         + QStringLiteral("\".\r\nYour Scenarios.bin file has not been changed and no new "
                                                          "scenario was made."));
    EXPECT_TRUE(ui.lastMessage().text.contains(unwritableName()));
    EXPECT_EQ(folderSnapshot(game), before);
    EXPECT_EQ(frmZelvorn::loaded(), w);
    EXPECT_EQ(ui.mousePointer(), vb::vbDefault);
}
