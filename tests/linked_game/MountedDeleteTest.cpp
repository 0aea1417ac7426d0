// The deleting roads on the sample game with another disk mounted at one of its folders (not a
// link: a mount, as people mount a disk at a route's Scenery): each leaves everything on that
// disk as it is, and what stays of the folder it deletes is reported as a folder it could not
// delete. The disk is a tmpfs of its own, or a folder of the same disk bound there; mounting needs
// the superuser, and the test says so when it is skipped.
#include "common/TagText.h"
#include "packaging/RouteDelete.h"
#include "platform/Paths.h"

#include "LinkedGame.h"
#include "MountedDisk.h"

#include "support/FolderContents.h"

#include <functional>

namespace {

const QString kValleyRoute = QStringLiteral("5b1f2e3a-7c4d-4a8e-9f10-2b3c4d5e6f70");

class MountedDelete : public LinkedGameFixture, public ::testing::WithParamInterface<MountedDisk::Kind> { };

TEST_P(MountedDelete, EveryDeleteLeavesTheMountedDiskWhole)
{
    const QString routes = QStringLiteral("game/Content/Routes/");
    const QString routesXml = game() + QStringLiteral("\\Content\\Routes.xml");
    const struct {
        const char* road;
        QString mountedAt; // below the tree; its files move onto the disk
        QString deleted; // the folder the road deletes, below the tree
        std::function<void()> run;
    } roads[] = {
        {"route deletion", routes + kValleyRoute + QStringLiteral("/Scenery"), routes + kValleyRoute,
         [&] {
             ui.expectMsgBox(vb::vbOK, QStringLiteral("The route ") + kValleyRoute
                                           + QStringLiteral(" was taken out of ") + routesXml
                                           + QStringLiteral(", but its folder ") + game()
                                           + QStringLiteral("\\content\\Routes\\") + kValleyRoute
                                           + QStringLiteral(" could not be deleted completely."));
             QString text;
             EXPECT_EQ(packaging::DeleteRoute(game(), routesXml, kValleyRoute, text),
                       packaging::RouteDeleteResult::FolderLeft);
         }},
        {"a package folder's clean-up", QStringLiteral("program/Pkg/Rail Simulator/Content/Routes/R/Scenery"),
         QStringLiteral("program/Pkg"), [&] { tags::detail::DelAll(tree.programPath() + QStringLiteral("\\Pkg")); }},
    };
    tree.writeFile(QStringLiteral("program/Pkg/Rail Simulator/Content/Routes/R/Scenery/+000000+000000.bin"), "tile");
    tree.writeFile(QStringLiteral("program/Pkg/Rail Simulator/Content/Routes/R/RouteProperties.xml"), "properties");
    tree.writeFile(QStringLiteral("program/Pkg/Route_Setup.xxx"), "setup");
    int k = 0;
    for (const auto& road : roads) {
        SCOPED_TRACE(std::string(road.road) + " with " + MountedDisk::name(GetParam()) + " at "
                     + road.mountedAt.toStdString());
        const QString at = tree.path(road.mountedAt);
        const QString disk = tree.path(QStringLiteral("disk%1").arg(k++));
        ASSERT_TRUE(QDir().rename(at, disk));
        ASSERT_TRUE(QDir().mkdir(at));
        const QMap<QString, QByteArray> onDisk = folderSnapshot(disk);
        ASSERT_FALSE(onDisk.isEmpty());
        MountedDisk mounted(GetParam(), at, disk);
        if (!mounted.mounted()) {
            GTEST_SKIP() << mounted.reason().toStdString();
        }
        if (GetParam() == MountedDisk::Tmpfs) {
            ASSERT_TRUE(copyTree(disk, at));
        }
        platform::clearPathCache();

        road.run();
        ui.verifyDone();
        ui.clearRecords();
        EXPECT_EQ(folderSnapshot(at), onDisk);
        // Of the folder deleted, only the way down to the disk stays.
        for (QString folder = at; folder != tree.path(road.deleted); folder = QFileInfo(folder).path())
            EXPECT_EQ(QDir(QFileInfo(folder).path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                      QStringList{QFileInfo(folder).fileName()})
                << folder.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Disks, MountedDelete, ::testing::Values(MountedDisk::Tmpfs, MountedDisk::Bound),
                         [](const ::testing::TestParamInfo<MountedDisk::Kind>& info) {
                             return info.param == MountedDisk::Tmpfs ? std::string("ADiskOfItsOwn")
                                                                     : std::string("AFolderBoundThere");
                         });

} // namespace
