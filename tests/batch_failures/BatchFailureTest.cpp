// The copies the program runs as batch files, failing for real on the sample game: each road's
// message names what the command interpreter could not copy, and the route's asset package is
// still offered for zipping after a batch file that could not be written or started.

#include "assets/dlgNewName.h"
#include "assets/frmFolderLoco.h"
#include "assets_window/AssetsWindowFixture.h"
#include "routes/frmDelRoute.h"
#include "support/ScopedEnv.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <fcntl.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace {

const QString kValleyRoute = QStringLiteral("5b1f2e3a-7c4d-4a8e-9f10-2b3c4d5e6f70");
const QString kTrees = QStringLiteral("VeltraneSamples\\Sample01\\Scenery\\Trees");
const QString kCrLf = QStringLiteral("\r\n");
const QString kNotText = QStringLiteral("The name is not text in this system's encoding, so nothing can open it. - ");
const QString kNowhere = QStringLiteral("The system cannot find the file specified (a link that leads nowhere). - ");

} // namespace

class BatchFailure : public AssetsWindowTest {
protected:
    void SetUp() override
    {
        AssetsWindowTest::SetUp();
        tree.makeDir(QStringLiteral("program/TempFiles"));
    }
    void TearDown() override
    {
        // The route list is dropped before the loco window closes and the deferred deletes are
        // flushed, so no window from this test outlives the base TearDown.
        routeList.reset();
        if (frmFolderLoco* loco = frmFolderLoco::existing())
            loco->close();
        // No event loop runs here, so deleteLater requests from the windows closed above are
        // carried out now rather than leaking into the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        AssetsWindowTest::TearDown();
    }

    // Joined with a backslash, the Windows form the roads print: game("Content\\Routes.xml") gives
    // "<gamePath>\Content\Routes.xml", as the route clone message expects.
    QString game(const QString& rest) const { return tree.gamePath() + QLatin1Char('\\') + rest; }
    QString routeFolder() const { return game(QStringLiteral("Content\\Routes\\") + kValleyRoute); }
    // The batch file the route-assets road writes and runs; each package row's message names this
    // path.
    QString doRun() const { return tree.programPath() + QStringLiteral("\\Do_Run.bat"); }

    // A file "Sample\xE9.txt" named by bytes that are not text (a name copied from Windows).
    void notTextFile(const QString& folder)
    {
        // The 0xE9 byte is appended to the bytes that encodeName gives, never through a QString,
        // so the name on disk is not valid in the system's encoding.
        const QByteArray raw = QFile::encodeName(tree.path(folder)) + "/Sample\xE9.txt";
        // POSIX open is used because QFile would take the name as a QString; only a failed open is
        // checked, and the empty file is closed at once.
        const int fd = ::open(raw.constData(), O_CREAT | O_WRONLY, 0644);
        EXPECT_GE(fd, 0);
        ::close(fd);
        // Kept as raw bytes so mend() can unlink the very same name.
        made_.push_back(raw);
    }
    // A file that is a link leading nowhere (its disk not mounted).
    void nowhereFile(const QString& rel)
    {
        // The link's target, tree.path("unplugged/x"), is not created here, so following the link
        // fails and the copy reports it with the kNowhere text.
        EXPECT_TRUE(QFile::link(tree.path(QStringLiteral("unplugged/x")), tree.path(rel)));
        // The link itself is recorded, so mend() removes only the link.
        made_.push_back(QFile::encodeName(tree.path(rel)));
    }
    // Takes the breakages away again.
    void mend()
    {
        // Errors from unlink are ignored; the list is cleared so a later mend() does not retry
        // names already gone.
        for (const QByteArray& raw : made_)
            ::unlink(raw.constData());
        made_.clear();
    }

    void openRouteList(bool packageMode)
    {
        // Set on the shared state before the window is built, so the window is made in the chosen
        // mode: true for the route-assets rows, false for the route clone row.
        shared().PackageRouteMode = packageMode;
        routeList = std::make_unique<frmDelRoute>();
        // The two lists are walked by one index: a List1 row is selected exactly when the List2
        // row at that index holds kValleyRoute, so every other route is left unselected.
        for (int row = 0; row < routeList->List2->count(); ++row)
            routeList->List1->item(row)->setSelected(routeList->List2->item(row)->text() == kValleyRoute);
    }

    // Owned here and reset after each row, so each row that needs it opens a new route list.
    std::unique_ptr<frmDelRoute> routeList;
    // Raw on-disk names of the planted breakages, undone by mend().
    std::vector<QByteArray> made_;
};

TEST_F(BatchFailure, EachRoadNamesWhatWasNotCopied)
{
    const QString trees = asset(kTrees);
    const QString diesel = game(QStringLiteral("Source\\VeltraneWorks\\Branchline\\RailVehicles\\Diesel"));
    const QString routeScenery = QStringLiteral("game/Content/Routes/") + kValleyRoute + QStringLiteral("/Scenery");
    const QString engineSample = QStringLiteral("game/Source/Developer/Addon/RailVehicles/Diesel/EngineSample/Default");
    const QString goneTexture = rel(kTrees) + QStringLiteral("/Textures/VS_Oak01_Gone.TgPcDx");
    // The expected message shows the byte as the four characters \xE9, not the byte itself, since
    // the name cannot be turned into text.
    const QString notText = tree.path(routeScenery) + QStringLiteral("/Sample\\xE9.txt");
    const QString notTextSample = tree.path(engineSample) + QStringLiteral("/Sample\\xE9.txt");
    // Each pair is the answer given and the full text expected; answering vbNo to both questions
    // ends the package road after them.
    const std::pair<int, QString> ignoreQuestion{vb::vbNo, QStringLiteral("Do you wish to ignore KUJU and RSDL assets in this package?")};
    const std::pair<int, QString> zipQuestion{vb::vbNo, "Your Route is now saved in " + tree.programPath()
                                                            + "\\Veltrane Valley Line" + kCrLf
                                                            + "Do you wish it to be automatically zipped up ready for distribution?"};
    // The sample's station names two textures the game lacks, in a folder it lacks.
    const auto stationTexture = [&](const char* name) {
        // stationTexture("Walls") gives "File not found -
        // <assets>\VeltraneSamples\Sample01\Scenery\Textures\VS_Station01_Walls**.*".
        return "File not found - " + asset(QStringLiteral("VeltraneSamples\\Sample01\\Scenery\\Textures\\VS_Station01_"))
               + QString::fromLatin1(name) + "**.*";
    };
    frmAssets* assetList = nullptr;
    // prepare and click are kept apart so the row's message boxes can be queued between them,
    // after prepare has queued its own dialogs.
    struct Row {
        const char* road;
        std::function<void()> prepare; // breaks the copy, opens the window, queues the road's own dialogs
        std::function<void()> click;
        std::vector<std::pair<int, QString>> boxes; // the messages, each with its answer
    };
    // Between rows only the planted files and the route list are undone; the last row, which
    // leaves a folder where Do_Run.bat is written, is placed last.
    const Row rows[] = {
        {"route clone: a name that is not text in the route's Scenery",
         [&] {
             notTextFile(routeScenery);
             openRouteList(false);
             // Answers the route clone's name prompt with "Valley Copy".
             ui.expectInputBox(QStringLiteral("Valley Copy"), QStringLiteral("Type name for new route"));
         },
         [&] { routeList->Command9_Click(); },
         {{vb::vbOK, "The copy of " + routeFolder() + " failed (exit status 1)." + kCrLf + kNotText + notText + kCrLf
                         + game("Content\\Routes.xml") + " has not been changed." + kCrLf
                         + "The route has not been cloned."}}},
        {"asset clone: a texture that is a link leading nowhere",
         [&] {
             assetList = openOn(kTrees, {QStringLiteral("VS Oak 01")});
             nowhereFile(goneTexture);
             // The modal handler expects dlgNewName, types the Trees path plus "2" as the target
             // and presses OK; any other dialog fails the assertion.
             ui.expectModal([&](QWidget* window) {
                 auto* d = qobject_cast<dlgNewName*>(window);
                 ASSERT_NE(d, nullptr);
                 d->Text3->setText(trees + "2");
                 d->OKButton->click();
             });
         },
         [&] { assetList->mnuClone_Click(); },
         {{vb::vbOK, "The files of " + trees + " could not be copied to " + trees + "2." + kCrLf + kNowhere
                         + tree.path(goneTexture) + kCrLf + "No new blueprint has been placed there."}}},
        {"new loco: a sample file whose name is not text",
         [&] { notTextFile(engineSample); },
         [&] {
             frmFolderLoco& w = frmFolderLoco::showWindow();
             w.Text1->setText(diesel);
             w.Text2->setText(QStringLiteral("Dart"));
             w.Command1_Click();
         },
         {{vb::vbOK, "The copy into " + diesel + "\\Dart failed (exit status 1)." + kCrLf + kNotText + notTextSample
                         + kCrLf + "No files have been renamed."}}},
        {"route assets: a texture that is a link leading nowhere, named before the zip question",
         [&] {
             nowhereFile(goneTexture);
             openRouteList(true);
         },
         [&] { routeList->Command8_Click(); },
         {ignoreQuestion,
          {vb::vbOK, doRun() + " failed (exit status 1): not all of the route's assets went into the package." + kCrLf
                         + stationTexture("Walls") + kCrLf + stationTexture("Roof") + kCrLf + kNowhere
                         + tree.path(goneTexture)},
          zipQuestion}},
        {"route assets: a batch file that cannot be started is told, and the package still offered",
         [&] { openRouteList(true); },
         [&] {
             // VELTRANE_CMD points at a path not created in the tree, only for the length of this
             // click; the expected message is that Do_Run.bat could not be started.
             const ScopedEnv noCmd("VELTRANE_CMD", tree.path(QStringLiteral("no-cmd")));
             routeList->Command8_Click();
         },
         {ignoreQuestion, {vb::vbOK, doRun() + " could not be started; the route's assets were not copied."}, zipQuestion}},
        {"route assets: a batch file that cannot be written is told, and the package still offered",
         [&] {
             // The file is removed and a folder holding a subfolder takes its name, so Do_Run.bat
             // cannot be written.
             QFile::remove(tree.path(QStringLiteral("program/Do_Run.bat")));
             tree.makeDir(QStringLiteral("program/Do_Run.bat/a folder"));
             openRouteList(true);
         },
         [&] { routeList->Command8_Click(); },
         {ignoreQuestion, {vb::vbOK, "An error occurred while writing " + doRun()}, zipQuestion}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.road);
        // Messages from the previous row are dropped so only this row's are compared.
        ui.clearRecords();
        row.prepare();
        // Queued in order after prepare and before click, so the road meets them in that order.
        for (const auto& [answer, text] : row.boxes)
            ui.expectMsgBox(answer, text);
        row.click();
        // Checks that every queued answer and dialog was used.
        ui.verifyDone();
        QStringList shown;
        QStringList expected;
        // The shown texts are compared whole and in order with the row's list, so an extra,
        // missing or reworded message fails the row.
        for (const ScriptedUi::Message& m : ui.messages())
            shown << m.text;
        for (const auto& box : row.boxes)
            expected << box.second;
        EXPECT_EQ(shown, expected);
        // The window goes first, then the breakages, so the next row starts without this row's
        // planted files.
        routeList.reset();
        mend();
    }
}
