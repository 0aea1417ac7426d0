// Names that are not text on this system (bytes copied from Windows without conversion): every
// road that lists a folder takes such a name or names it, never passes it over in silence; and
// the folder lists offer no folder that nothing could open.

#include "scenario_save/SaveFixture.h"

#include "assets/Lights.h"
#include "assets/frmFolderLoco.h"
#include "common/FolderTreeWidget.h"
#include "common/Wildcard.h"
#include "common/frmReport.h"
#include "platform/Paths.h"
#include "routes/RouteScan.h"
#include "routes/dlgMissShape.h"
#include "routes/frmDelRoute.h"
#include "scenarios/ScenarioBrowser.h"
#include "scenarios/ScenarioClone.h"
#include "support/WidgetRows.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

namespace {

using namespace savetest;

const QString kBranch = QStringLiteral("9d8e7f60-1a2b-4c3d-8e4f-5a6b7c8d9e0f");
// How the names below show: each byte that is no text as "\xNN".
const QString kShown = QStringLiteral("caf\\xE9");

// Puts a file "caf\xE9" & ext and a folder "d\xE9p\xF4t" into a folder (a game-style or native
// path), named in Windows-1252 bytes; made records both, for removing them at the end (nothing
// but the bytes can name them).
bool putNamesNotText(const QString& folder, const QByteArray& ext, QList<QByteArray>& made)
{
    const QString native = platform::nativePath(folder);
    QDir().mkpath(native);
    const QByteArray base = QFile::encodeName(native) + "/caf\xE9";
    const int fd = ::open((base + ext).constData(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    made << base + ext;
    const bool written = ::write(fd, "x", 1) == 1;
    ::close(fd);
    const QByteArray folderBytes = QFile::encodeName(native) + "/d\xE9p\xF4t";
    if (!written || ::mkdir(folderBytes.constData(), 0755) != 0)
        return false;
    made << folderBytes;
    return true;
}

class NamesNotText : public SaveFixture {
protected:
    void TearDown() override
    {
        for (const QByteArray& raw : std::as_const(made)) {
            if (::unlink(raw.constData()) != 0)
                ::rmdir(raw.constData());
        }
        if (frmFolderLoco* loco = frmFolderLoco::existing())
            loco->close();
        delete dlgMissShape::existing();
        delete frmReport::existing();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SaveFixture::TearDown();
    }

    QString game() const { return shared().GamePath; }
    QString routeText(const QString& route) const { return game() + QStringLiteral("\\Content\\Routes\\") + route; }

    QList<QByteArray> made;
};

// A road: where it meets the names, the extension its file needs to be taken at all, how it
// runs (returning what the user reads or sees listed), and what of it must name the file.
struct Road {
    const char* road;
    std::function<QString()> folder;
    QByteArray ext;
    std::function<QString()> run;
    bool wholePath = true; // the message names the file's path, not its name alone
};

} // namespace

TEST_F(NamesNotText, EveryRoadTakesOrNamesThem)
{
    const std::vector<Road> roads = {
        {"route check", [this] { return routeText(kValley) + QStringLiteral("\\Scenery"); }, ".bin",
         [this] {
             routes::RouteScanner scanner(game());
             scanner.ScanRouteFolder(routeText(kValley) + QStringLiteral("\\Scenery"), routes::kSceneryItem);
             return scanner.missingLines().join(QLatin1Char('\n'));
         }},
        {"scenery substitution", [this] { return routeText(kBranch) + QStringLiteral("\\Scenery"); }, ".bin",
         [this] {
             frmDelRoute w;
             for (int row = 0; row < w.List1->count(); ++row)
                 w.List1->item(row)->setSelected(w.List1->item(row)->text().contains(kBranch));
             ui.expectModal([](QWidget* window) {
                 auto* d = qobject_cast<dlgMissShape*>(window);
                 d->Option1[0]->click();
                 d->Text1->setText(QStringLiteral("VeltraneSamples"));
                 d->Text2->setText(QStringLiteral("Sample01"));
                 d->Text3->setText(QStringLiteral("Scenery\\Trees\\VS_Birch01.xml"));
                 d->Command1->click();
                 d->OKButton->click();
             });
             ui.expectOpenFile(tree.gamePath() + QStringLiteral("/Assets/VeltraneSamples/Sample01/Scenery/Trees/VS_Oak01.bin"));
             ui.expectMsgBox(vb::vbOK, QStringLiteral("could not be changed"));
             w.Command7_Click();
             return ui.lastMessage().text;
         }},
        {"scenario clone", [this] { open(kMorning); return shared().ScenarioFolder + QStringLiteral("\\Scenery"); }, "",
         [this] {
             request.boxes[scenarios::DisplayNameBox] = QStringLiteral("Night Freight");
             ui.expectMsgBox(vb::vbOK, QStringLiteral("Note: If you Clone"));
             ui.expectMsgBox(vb::vbOK, QStringLiteral("no new scenario was made."));
             EXPECT_EQ(scenarios::cloneScenario(editor, request), scenarios::CloneOutcome::Failed);
             return ui.lastMessage().text;
         }},
        {"saved copies of the browser", [this] { open(kMorning); return shared().ScenarioFolder; }, ".xml",
         [this] {
             scenarios::ScenarioBrowser browser;
             browser.savedCopiesFolder = shared().ScenarioFolder;
             const QStringList listed = browser.savedCopies();
             EXPECT_TRUE(listed.contains(kShown + QStringLiteral(".xml"))) << listed.join(", ").toStdString();
             ui.expectMsgBox(vb::vbOK, QStringLiteral("were not copied"));
             EXPECT_FALSE(browser.overwriteCurrentSave(kShown + QStringLiteral(".xml")));
             return ui.lastMessage().text;
         }},
        {"new loco folder's file list",
         [this] { return game() + QStringLiteral("\\Source\\VeltraneWorks\\Branchline\\RailVehicles\\Diesel"); }, "",
         [this] {
             frmFolderLoco& w = frmFolderLoco::showWindow();
             const QString folder = game() + QStringLiteral("\\Source\\VeltraneWorks\\Branchline\\RailVehicles\\Diesel");
             w.Dir1->setPath(folder);
             emit w.Dir1->folderChosen();
             return listRows(w.File1).join(QLatin1Char('\n'));
         },
         false},
        {"lamp add-on",
         [this] {
             const QString lamps = tree.programPath() + QStringLiteral("\\LumavethLights\\Assets\\Kuju\\Lamps");
             tree.writeFile(QStringLiteral("program/LumavethLights/Assets/Kuju/Lamps/lamp.bin.xml"),
                            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<lamp/>\r\n");
             return lamps;
         },
         ".bin.xml",
         [this] {
             QString error;
             EXPECT_FALSE(assets::InstallLampAddOn(assets::LampKind::Head, game(), &error));
             // Nothing went into the game, and nothing was converted.
             EXPECT_FALSE(tree.exists(QStringLiteral("game/Assets/Kuju")));
             EXPECT_TRUE(tree.exists(QStringLiteral("program/LumavethLights/Assets/Kuju/Lamps/lamp.bin.xml")));
             return error;
         }},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.road);
        const QString folder = road.folder();
        ASSERT_TRUE(putNamesNotText(folder, road.ext, made));
        const QString named = (road.wholePath ? folder + QLatin1Char('\\') : QString()) + kShown
                              + QString::fromLatin1(road.ext);
        const QString shown = road.run();
        EXPECT_TRUE(shown.contains(named)) << "missing " << named.toStdString() << " in:\n" << shown.toStdString();
        ui.verifyDone();
        ui.clearRecords();
    }
}

// The folder list offers only folders it can open: one whose name is not text is not among them
// (nothing could list it), nor is such a file among the names the file lists build paths from;
// a list that only shows the files names it after the others.
TEST_F(NamesNotText, FolderListsOfferOnlyWhatCanBeOpened)
{
    const QString folder = tree.path(QStringLiteral("lists"));
    ASSERT_TRUE(putNamesNotText(folder, ".bin", made));
    tree.makeDir(QStringLiteral("lists/Plain"));
    tree.writeFile(QStringLiteral("lists/plain.bin"), "x");
    EXPECT_EQ(subFolderNamesOf(folder), QStringList{"Plain"});
    EXPECT_EQ(matchingFileNames(folder, QStringLiteral("*.bin")), QStringList{"plain.bin"});
    EXPECT_EQ(fileListRows(folder, QStringLiteral("*.bin")), (QStringList{"plain.bin", kShown + ".bin"}));
    EXPECT_EQ(fileListRows(folder, QStringLiteral("*.txt")), QStringList());
}
