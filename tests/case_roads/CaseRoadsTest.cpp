// Every road that makes a file or a folder from a text, on the sample game with the folders it
// writes into spelt in another case than the text names them (a game installed from an add-on
// in lower case, a package folder made by hand): as on Windows, each writes into the existing
// folder or file and never makes a second one beside it.
#include "assets/BlueprintPipeline.h"
#include "assets/Lights.h"
#include "assets/LocoFolder.h"
#include "assets/dlgNewName.h"
#include "assets/frmAssets.h"
#include "common/FileProcs.h"
#include "common/FlexGridWidget.h"
#include "common/FolderTreeWidget.h"
#include "packaging/AssetFolderPackage.h"
#include "packaging/RoutePackage.h"
#include "packaging/ScenarioPackage.h"
#include "packaging/ZipArchive.h"
#include "platform/Links.h"
#include "platform/Paths.h"
#include "platform/TextCodec.h"
#include "routes/RouteClone.h"
#include "scenarios/ScenarioClone.h"
#include "scenario_save/SaveFixture.h"

#include <QLineEdit>
#include <QPushButton>

#include <functional>

namespace {

using namespace savetest;

const QString kCoach = QStringLiteral("VeltraneSamples\\Sample01\\RailVehicles\\Passenger\\Mk1\\Coach");
const QString kMk1 = QStringLiteral("VeltraneSamples\\Sample01\\RailVehicles\\Passenger\\Mk1");
// The folder the cloned scenario is expected under; the last row looks for Scenario.bin below it.
const QString kCloneGuid = QStringLiteral("03020100-0504-0706-0809-0A0B0C0D0E0F");

// Feeds bytes 0, 1, …, 15 to NewGuidFromBytes, so each clone made with it gets the same bytes and
// the expected folder can be written as kCloneGuid; the two halves come back through the
// references.
QString fixedGuid(QString& half1, QString& half2)
{
    std::array<quint8, 16> bytes{};
    for (int i = 0; i < 16; ++i)
        bytes[i] = quint8(i);
    return NewGuidFromBytes(bytes, half1, half2);
}

// The names of one folder, or of any below it, that are equal when case is ignored ("a/X, a/x").
QStringList caseTwins(const QString& folder, const QString& rel = QString())
{
    QStringList twins;
    QHash<QString, QString> seen;
    // Entries are taken as the links themselves, so a link is listed under its own name like any
    // other entry.
    for (const platform::FolderEntry& e : platform::folderEntries(folder, platform::LinkView::Itself)) {
        const QString folded = e.name.toCaseFolded();
        // A twin is paired with the spelling last stored for its folded form: entries "Scenery"
        // then "scenery" below "a/" give "a/Scenery, a/scenery".
        if (seen.contains(folded))
            twins << rel + seen.value(folded) + QStringLiteral(", ") + rel + e.name;
        seen.insert(folded, e.name);
        // Only entries standing as folders are walked; rel grows by the name and "/" so deeper
        // pairs carry their path from the starting folder.
        if (e.standing == platform::Standing::Folder)
            twins << caseTwins(e.path, rel + e.name + QLatin1Char('/'));
    }
    return twins;
}

class CaseRoads : public SaveFixture {
protected:
    void TearDown() override
    {
        // Closes and deletes the assets window the asset-clone rows left open before the base
        // TearDown runs.
        if (frmAssets* w = frmAssets::loaded()) {
            w->close();
            delete w;
        }
        SaveFixture::TearDown();
    }

    QString game() const { return tree.gamePath(); }
    QString program() const { return tree.programPath(); }

    // A generated batch text run as the roads run theirs; true when it reported success.
    bool runBatch(const QString& text)
    {
        // Encoded to ANSI, as the roads write theirs, into one file that each call overwrites.
        const QString batch = tree.writeFile(QStringLiteral("program/TempFiles/case.bat"), platform::encodeAnsi(text));
        // The path is quoted since the tree may hold spaces; a non-zero return from ShellAndWait
        // and an exit status of 0 are both required.
        return ShellAndWait(QLatin1Char('"') + batch + QLatin1Char('"'), false, 0) != 0 && lastExitStatus() == 0;
    }

    // Extract All of an archive holding these entries into the game.
    bool extractAll(const std::vector<std::pair<QString, QByteArray>>& entries)
    {
        const QString source = tree.path(QStringLiteral("addon"));
        // Emptied first, so files from an earlier row's archive do not go into this one.
        platform::removeTree(source);
        for (const auto& [name, bytes] : entries)
            tree.writeFile(QStringLiteral("addon/") + name, bytes);
        packaging::ZipArchive zip;
        if (!zip.create(tree.path(QStringLiteral("addon.zip")), false, 0))
            return false;
        zip.setBasePath(source);
        // The result of add and commit is carried, but extraction is still tried so each entry's
        // outcome counts.
        bool ok = zip.addFolder(source, true, false, 6) && zip.commit();
        zip.beginExtracting();
        for (int i = 0; i < zip.fileCount(); ++i)
            ok = zip.extract(i, game()) && ok;
        zip.endExtracting();
        return ok;
    }

    bool routeClone()
    {
        ui.expectInputBox(QStringLiteral("Case Copy"), QStringLiteral("Type name for new route"));
        ui.expectMsgBox(vb::vbOK, QStringLiteral("Your Route has been Duplicated as requested."));
        const QString guid = routes::CloneRoute(kValley, QStringLiteral("Veltrane Valley Line"));
        // Success needs a GUID and the new route's RouteProperties.xml under the lower-case
        // "routes" folder the row renamed to, so a second "Routes" folder would not count.
        return !guid.isEmpty()
               && QFileInfo(tree.path(QStringLiteral("game/Content/routes/") + guid + QStringLiteral("/RouteProperties.xml"))).isFile();
    }

    bool scenarioClone()
    {
        open(kMorning);
        // The display name the clone is given, set in the request rather than typed into a dialog.
        request.boxes[scenarios::DisplayNameBox] = QStringLiteral("Case Freight");
        ui.expectMsgBox(vb::vbOK, QStringLiteral("Note: If you Clone a Scenario"));
        ui.expectMsgBox(vb::vbOK, QStringLiteral("Your New Scenarios.bin file has been updated."));
        // fixedGuid makes the clone's GUID, so it lands under kCloneGuid.
        return scenarios::cloneScenario(editor, request, fixedGuid) == scenarios::CloneOutcome::Cloned;
    }

    // "Clone selected Asset" of the coach into a folder typed in another case than the game spells it.
    bool assetClone(const QString& typedFolder)
    {
        frmAssets* w = frmAssets::showWindow();
        w->Dir1->setPath(game() + QStringLiteral("\\Assets\\") + kCoach);
        w->Text1->setText(QStringLiteral("*.bin"));
        w->Command1_Click();
        // Fewer than three grid rows means the road cannot be tried, so the row fails without a
        // clone.
        if (w->VsFg1->Rows() < 3)
            return false;
        w->VsFg1->clearSelection();
        // Grid row 1 alone is selected as the asset to clone.
        w->VsFg1->selectionModel()->select(w->VsFg1->model()->index(1, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
        ui.expectModal(
            [&](QWidget* window) {
                auto* d = qobject_cast<dlgNewName*>(window);
                ASSERT_NE(d, nullptr);
                d->Text3->setText(typedFolder);
                d->Text1->setText(QStringLiteral("VS_CaseCoach"));
                d->OKButton->click();
            },
            QStringLiteral("Clone Object with this new name"));
        ui.expectMsgBox(vb::vbOK, assets::ModifiedMessage);
        w->mnuClone_Click();
        // The road counts as done only when the last message shown is the modified-asset notice.
        return ui.lastMessage().text == assets::ModifiedMessage;
    }

    bool lampAddOn()
    {
        // The lamp is staged in the program's add-on folder under
        // Kuju/DaraDerovizor/Scenery/Animated, while the game holds only
        // kuju/daraderovizor/scenery/ANIMATED.
        tree.writeFile(QStringLiteral("program/LumavethLights/Assets/Kuju/DaraDerovizor/Scenery/Animated/lamp.bin"), "lamp");
        QString error;
        const bool ok = assets::InstallLampAddOn(assets::LampKind::Head, game(), &error);
        // Any error text from the install is reported even when it returns true.
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        return ok;
    }

    bool copyFolder(const QString& source, const QString& destination)
    {
        // CopyFolder reports failure by throwing VbError; it is turned into a test failure naming
        // its number.
        try {
            CopyFolder(source, destination, true);
            return true;
        } catch (const VbError& e) {
            ADD_FAILURE() << "error " << e.number;
            return false;
        }
    }
};

TEST_F(CaseRoads, EveryRoadWritesIntoTheFolderThatExistsInAnotherCase)
{
    const QString G = game();
    const QString P = program();
    // Made in another case than the packager rows spell them ("Pkg\Rail
    // Simulator\Content\Routes").
    const QString pkgRoutes = QStringLiteral("program/PKG/rail simulator/content/ROUTES/");
    const QString pkgAssets = QStringLiteral("program/PKG/rail simulator/ASSETS/");
    const QString mk1 = QStringLiteral("VeltraneSamples/Sample01/RailVehicles/Passenger/Mk1/");
    const QString sample01 = QStringLiteral("game/Assets/VeltraneSamples/Sample01/");
    // Folders spelt otherwise than the roads name them; a provider's Sample02 kept on another disk.
    tree.makeDir(pkgRoutes);
    tree.makeDir(pkgAssets);
    // The game's kuju tree made in lower case, with ANIMATED upper case, for the lamp add-on.
    tree.makeDir(QStringLiteral("game/Assets/kuju/daraderovizor/scenery/ANIMATED"));
    tree.makeDir(QStringLiteral("game/Assets/") + mk1 + QStringLiteral("CoachCopy"));
    // Sources for the batch copy, xcopy and CopyFolder rows, with sample01 and SAMPLE01 spelt
    // otherwise than the game's Sample01.
    tree.writeFile(QStringLiteral("program/src/note.txt"), "note");
    tree.writeFile(QStringLiteral("program/xsrc/sample01/railvehicles/Extra.txt"), "extra");
    tree.writeFile(QStringLiteral("program/csrc/SAMPLE01/weather/Rain.bin"), "rain");
    tree.makeDir(QStringLiteral("disk"));
    // Sample02 is moved out and a link put in its place, so the Extract All row through the link
    // must write on the linked disk.
    ASSERT_TRUE(QDir().rename(tree.path(QStringLiteral("game/Assets/VeltraneSamples/Sample02")), tree.path(QStringLiteral("disk/Sample02"))));
    ASSERT_TRUE(QFile::link(tree.path(QStringLiteral("disk/Sample02")), tree.path(QStringLiteral("game/Assets/VeltraneSamples/Sample02"))));
    const QString valley = kValley;
    const QString route = G + QStringLiteral("\\Content\\Routes\\") + valley;
    const QString morning = route + QStringLiteral("\\Scenarios\\") + kMorning;
    const auto renamed = [&](const QString& from, const QString& to) {
        // The path cache is cleared first, so a spelling remembered from earlier rows does not
        // outlive the rename.
        platform::clearPathCache();
        return QDir().rename(tree.path(from), tree.path(to));
    };

    const struct {
        const char* road;
        std::function<bool()> run;
        QStringList lands; // below the tree: "rel" exists, "rel=bytes" holds the bytes
    } rows[] = {
        {"zip Extract All, a folder",
         [&] { return extractAll({{"assets/veltranesamples/Sample01/AddOn/readme.txt", "add-on"}}); },
         {sample01 + "AddOn/readme.txt=add-on"}},
        {"zip Extract All, a file",
         [&] { return extractAll({{"assets/VeltraneSamples/sample01/weather/summersun.bin", "sun"}}); },
         {sample01 + "Weather/SummerSun.bin=sun"}},
        {"zip Extract All through the user's link",
         [&] { return extractAll({{"ASSETS/veltranesamples/sample02/SCENERY/Extra.txt", "linked"}}); },
         {"disk/Sample02/Scenery/Extra.txt=linked"}},
        {"batch md",
         [&] { return runBatch("@echo off\r\nmd \"" + G + "\\assets\\veltranesamples\\Sample01\\Scenery\\NewMd\"\r\n"); },
         {sample01 + "Scenery/NewMd"}},
        {"batch copy into a folder",
         [&] { return runBatch("copy \"" + P + "\\src\\note.txt\" \"" + G + "\\ASSETS\\veltranesamples\\SAMPLE01\\\"\r\n"); },
         {sample01 + "note.txt=note"}},
        {"batch copy onto a file",
         [&] {
             // Both the folder and the file name are lowered, so the copy must overwrite the
             // existing VS_Mk1CoachNumbers.dcsv rather than make a second file.
             return runBatch("copy \"" + P + "\\src\\note.txt\" \"" + G + "\\assets\\" + kCoach.toLower()
                             + "\\vs_mk1coachnumbers.DCSV\"\r\n");
         },
         {"game/Assets/" + mk1 + "Coach/VS_Mk1CoachNumbers.dcsv=note"}},
        {"batch xcopy",
         [&] { return runBatch("xcopy \"" + P + "\\xsrc\\*.*\" \"" + G + "\\assets\\VELTRANESAMPLES\\\" /s /e /y /i\r\n"); },
         {sample01 + "RailVehicles/Extra.txt=extra"}},
        {"CopyFolder", [&] { return copyFolder(P + "\\csrc", G + "\\assets\\veltranesamples"); },
         {sample01 + "Weather/Rain.bin=rain"}},
        {"lamp add-on", [&] { return lampAddOn(); },
         {"game/Assets/kuju/daraderovizor/scenery/ANIMATED/lamp.bin=lamp"}},
        {"route packager's copy of the route",
         [&] { return copyFolder(route, P + "\\Pkg\\Rail Simulator\\Content\\Routes\\" + valley); },
         {pkgRoutes + valley + "/RouteProperties.xml"}},
        {"route packager's Do_Run lines",
         [&] {
             // One coach blueprint is added and the resulting batch text is run, so the Do_Run
             // copy lines must find the package's ASSETS folder.
             packaging::DoRunBatch batch(G, P + "\\Pkg");
             batch.add(G + "\\Assets\\" + kCoach + "\\VS_Mk1Coach.bin");
             return runBatch(batch.fileText());
         },
         {pkgAssets + mk1 + "Coach/VS_Mk1Coach.bin"}},
        {"asset folder packager's line",
         [&] {
             return runBatch(packaging::FolderCopyLine(G + "\\Assets\\" + kMk1, P, "Pkg", "Rail Simulator\\Assets\\" + kMk1));
         },
         {pkgAssets + mk1 + "CabView/VS_Mk1CoachCab.bin"}},
        {"scenario packager's line",
         [&] {
             return runBatch(packaging::ScenarioCopyLine(morning, P, "Pkg",
                                                         "Content\\Routes\\" + valley + "\\Scenarios\\" + kMorning));
         },
         {pkgRoutes + valley + "/Scenarios/" + kMorning + "/Scenario.bin"}},
        {"asset clone into a typed folder that exists",
         [&] { return assetClone(G + "\\assets\\" + kMk1.toLower() + "\\COACHCOPY"); },
         {"game/Assets/" + mk1 + "CoachCopy/VS_CaseCoach.bin",
          "game/Assets/" + mk1 + "CoachCopy/Textures/VS_Mk1Coach_Body.TgPcDx"}},
        {"asset clone into a new typed folder whose parent is spelt otherwise",
         [&] { return assetClone(G + "\\assets\\" + kMk1.toLower() + "\\CoachNew"); },
         {"game/Assets/" + mk1 + "CoachNew/VS_CaseCoach.bin"}},
        {"loco copy into a typed loco folder that exists",
         [&] {
             // Success needs a non-empty result, no failed renames and exactly one skipped file.
             assets::SampleRenameResult renamed;
             return !assets::copyLocoFiles(G + "\\source\\veltraneworks\\branchline\\railvehicles\\DIESEL",
                                           "CLASS20", renamed).isEmpty()
                    && renamed.failed.isEmpty() && renamed.skipped.size() == 1; // Class20.igs is taken
         },
         {"game/Source/VeltraneWorks/Branchline/RailVehicles/Diesel/Class20/CLASS20Cab_CLASS20.txt",
          "game/Source/VeltraneWorks/Branchline/RailVehicles/Diesel/Class20/SampleParts/CLASS20_bogie.txt"}},
        {"route clone into a routes folder spelt otherwise",
         [&] { return renamed("game/Content/Routes", "game/Content/routes") && routeClone(); },
         {}},
        {"scenario clone into a scenarios folder spelt otherwise",
         [&] {
             // Relies on the previous row's rename, so the route now sits under "routes" and its
             // Scenarios folder is renamed to "scenarios".
             return renamed("game/Content/routes/" + valley + "/Scenarios", "game/Content/routes/" + valley + "/scenarios")
                    && scenarioClone();
         },
         {"game/Content/routes/" + valley + "/scenarios/" + kCloneGuid + "/Scenario.bin"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.road);
        ui.clearRecords();
        EXPECT_TRUE(row.run());
        ui.verifyDone();
        for (const QString& land : row.lands) {
            // The part before "=" is the path; "…/SummerSun.bin=sun" gives that path and the bytes
            // "sun".
            const QString rel = land.section(QLatin1Char('='), 0, 0);
            EXPECT_TRUE(QFileInfo::exists(tree.path(rel))) << rel.toStdString();
            // Contents are compared only when the entry names bytes; a bare path is only checked
            // to exist.
            if (land.contains(QLatin1Char('='))) {
                EXPECT_EQ(tree.readFile(rel), land.section(QLatin1Char('='), 1).toUtf8()) << rel.toStdString();
            }
        }
        // After every row the whole tree must hold no case twins, so a road that made "assets"
        // beside "Assets" fails that row.
        EXPECT_EQ(caseTwins(tree.rootPath()), QStringList());
    }
}

} // namespace
