// Links inside the folders a command is given, under the one links rule: copies read what a link
// leads to and write into a linked folder or file; a link that leads nowhere is missing, in the
// source and at the destination; del, rd and attrib act on a link itself, never through it, and
// leave a disk mounted below what they delete as it is.

#include "BatchTestSupport.h"

#include "common/FileProcs.h"
#include "common/VbError.h"
#include "platform/Links.h"

#include "linked_game/MountedDisk.h"

#include <functional>

namespace {

// The permission bits only: WriteUser answers whether this process may write, which is always
// so for the superuser.
constexpr QFileDevice::Permissions kAnyWrite
    = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;

// Fixture for both tests; every helper takes a path relative to the fixture's tree and resolves it
// with tree.path, so a row only ever names folders below its own folder.
class LinksTest : public BatchTest {
protected:
    // In a row's folder: "game" holds a read-only file, a sub-folder with a link back to "game"
    // (a loop), a link to a file of its own, links to a read-only file, a read-only folder and an
    // open folder outside it, a link to an outside file that may be written, and a link that
    // leads nowhere. "src" holds a file and folders named like game's sub-folder and its two
    // linked folders; "src2" a folder named like the link that leads nowhere.
    void prepare(const QString& at)
    {
        // Each file's text is its base name without extension, so "outside/secret.txt" holds
        // "secret". The checks that compare text rely on this to tell which file a copy read.
        for (const char* file : {"src/top.txt", "src/OpenDir/new.txt", "src/outdir/x.txt", "src/sub/more.txt",
                                 "src2/top2.txt", "src2/Dangling/d.txt", "game/real.txt", "game/sub/deep.txt",
                                 "outside/secret.txt", "outside/locked/f.txt", "outside/open/g.txt"}) {
            const QString name = QString::fromLatin1(file);
            // section(-1) keeps the last path part, "new.txt" for "src/OpenDir/new.txt", and
            // section('.', 0, 0) cuts that to "new".
            tree.writeFile(at + QLatin1Char('/') + name,
                           name.section(QLatin1Char('/'), -1).section(QLatin1Char('.'), 0, 0).toLatin1());
        }
        // A folder with no file can't come from the loop above, so it is made here. The xcopy /s
        // /e row then expects "Empty/" to turn up in outside/open.
        tree.makeDir(at + QStringLiteral("/src/OpenDir/Empty"));
        // Permissions are changed only after every file is written. "outside/locked" comes after
        // its own f.txt in this list.
        for (const char* readOnly : {"game/real.txt", "outside/secret.txt", "outside/locked/f.txt", "outside/locked"})
            makeReadOnly(at + QLatin1Char('/') + QLatin1String(readOnly));
        // Links are made last. "nowhere" is never created, so game/dangling leads nowhere.
        // outsideUntouched checks that it still doesn't exist, proving no command wrote through
        // that link.
        link(at, "game/sub/deep.txt", "game/inlink.txt");
        link(at, "outside/secret.txt", "game/outlink.txt");
        link(at, "outside/locked", "game/outdir");
        link(at, "outside/open", "game/opendir");
        link(at, "outside/open/g.txt", "game/glink.txt");
        link(at, "nowhere", "game/dangling");
        // game/sub/up leads back to game, so a walk that follows it would never end. The xcopy /s
        // row expects copy/sub to hold only deep.txt.
        link(at, "game", "game/sub/up");
    }
    // ASSERT_TRUE in a void helper returns from this helper only; the failure is recorded under
    // the link's name and the caller goes on.
    void link(const QString& at, const char* target, const char* name)
    {
        // Both paths go through tree.path, so each link holds the full path of what it leads to
        // rather than a path relative to the link's folder.
        ASSERT_TRUE(QFile::link(tree.path(at + QLatin1Char('/') + QLatin1String(target)),
                                tree.path(at + QLatin1Char('/') + QLatin1String(name))))
            << name;
    }
    // Any one of owner, group or other write bits counts as writable.
    bool writable(const QString& rel) const { return bool(QFileInfo(tree.path(rel)).permissions() & kAnyWrite); }
    bool isLink(const QString& rel) const
    {
        // LinkView::Itself looks at the link, not at what it leads to, so a link that leads
        // nowhere still answers true here.
        return platform::standingAt(tree.path(rel), platform::LinkView::Itself) == platform::Standing::Link;
    }
    // QFileInfo::exists follows a link and reports false for one that leads nowhere. Rows that
    // must tell "link removed" from "link left" therefore use isLink instead.
    bool exists(const QString& rel) const { return QFileInfo::exists(tree.path(rel)); }

    // What lies outside is exactly as prepared. The read-only folder is listed too: the
    // superuser writes into it all the same.
    void outsideUntouched(const QString& at) const
    {
        // A trailing "/" in a listing marks a folder.
        EXPECT_EQ(listing(at + QStringLiteral("/outside")),
                  (QStringList{QStringLiteral("locked/"), QStringLiteral("open/"), QStringLiteral("secret.txt")}));
        EXPECT_EQ(listing(at + QStringLiteral("/outside/open")), QStringList{QStringLiteral("g.txt")});
        EXPECT_EQ(listing(at + QStringLiteral("/outside/locked")), QStringList{QStringLiteral("f.txt")});
        EXPECT_EQ(text(at + QStringLiteral("/outside/secret.txt")), QStringLiteral("secret"));
        // A read-only secret.txt shows that attrib -r did not act through game/outlink.txt.
        EXPECT_FALSE(writable(at + QStringLiteral("/outside/secret.txt")));
        EXPECT_EQ(text(at + QStringLiteral("/outside/locked/f.txt")), QStringLiteral("f"));
        EXPECT_FALSE(writable(at + QStringLiteral("/outside/locked/f.txt")));
        // The folder's own bits stay read-only; unlock restores them after the row.
        EXPECT_FALSE(writable(at + QStringLiteral("/outside/locked")));
        EXPECT_EQ(text(at + QStringLiteral("/outside/open/g.txt")), QStringLiteral("g"));
        EXPECT_FALSE(exists(at + QStringLiteral("/nowhere")));
    }
    // Gives the locked folder its owner write bit back after a row's checks. Without a writable
    // folder, entries in outside/locked could not be removed afterwards.
    void unlock(const QString& at) const
    {
        const QString locked = tree.path(at + QStringLiteral("/outside/locked"));
        // Only WriteOwner is added; the result of setPermissions is not checked.
        QFile::setPermissions(locked, QFileInfo(locked).permissions() | QFileDevice::WriteOwner);
    }
};

// One rule a row: its lines run in the row's own freshly prepared folder (or act does its work
// there), and the row checks its status, what its error output says and its own outcome.
struct Rule {
    // Shown by SCOPED_TRACE on each failure of the row.
    const char* rule;
    // Batch lines run after an "@echo off" the loop puts first; ignored when act is set.
    QStringList lines;
    // Expected exit status of the batch, or the VbError number when act is used.
    int status;
    QString err; // a text the error output holds ("%1" the row's folder); "" when it says nothing
    // Runs after status and error output are checked, with the row's folder.
    std::function<void(const QString& at)> check;
    // Runs after prepare and before the lines, to add links that only one row needs.
    std::function<void(const QString& at)> setup = {};
    // Replaces running a batch. The default {} lets rows that don't need setup or act leave them
    // out of the initializer.
    std::function<BatchRun(const QString& at)> act = {};
};

TEST_F(LinksTest, EachLinkRuleOfTheCommands)
{
    // Error text when a copy reads a link that leads nowhere while listing a folder. copy of that
    // link named on its own expects a different text, with the name as given on the line.
    const QString nowhereLink
        = QStringLiteral("The system cannot find the file specified (a link that leads nowhere). - %1/game/dangling");
    // Adds the folder's name to the failure message.
    const auto listed = [this](const QString& at, const char* folder, const QStringList& names) {
        EXPECT_EQ(listing(at + QLatin1Char('/') + QLatin1String(folder)), names) << folder;
    };
    // Shared by the two del rows that stop at the read-only real.txt. The file links and
    // game/dangling are gone, but the linked folders stay, since del of "*.*" takes files only.
    const QStringList gameAfterDel{QStringLiteral("opendir/"), QStringLiteral("outdir/"), QStringLiteral("real.txt"),
                                   QStringLiteral("sub/")};

    // Every row gets its own work/<k> folder, so no row sees what another changed.
    const Rule rules[] = {
        // attrib and del act on a link itself.
        {"attrib -r /s /d clears the files inside and passes every link over",
         {QStringLiteral("attrib -r \"game\\*.*\" /s /d")}, 0, QString(),
         [&](const QString& at) {
             // An empty error output means links met during a /s walk are passed over silently.
             // Naming a link on its own, as the next two rows do, is reported.
             EXPECT_TRUE(writable(at + QStringLiteral("/game/real.txt")));
             // secret.txt and the locked folder staying read-only shows that outlink and outdir
             // were not followed.
             outsideUntouched(at);
         }},
        {"attrib of a file link named on its own passes it over",
         {QStringLiteral("attrib -r \"game\\outlink.txt\"")}, 0,
         QStringLiteral("A link or a mounted folder is passed over - game\\outlink.txt"),
         [&](const QString& at) { outsideUntouched(at); }},
        {"attrib of a folder link named on its own passes it over",
         {QStringLiteral("attrib -r game\\outdir /d")}, 0,
         QStringLiteral("A link or a mounted folder is passed over - game\\outdir"),
         [&](const QString& at) { outsideUntouched(at); }},
        {"del of a folder's files removes file links and the link that leads nowhere, never what they lead to",
         {QStringLiteral("del /q /f \"game\\*.*\"")}, 0, QString(),
         [&](const QString& at) {
             // With /f the read-only real.txt goes too, as do inlink, outlink, glink and dangling.
             // Only the folder links and sub are left.
             listed(at, "game", {QStringLiteral("opendir/"), QStringLiteral("outdir/"), QStringLiteral("sub/")});
             // Deleting inlink.txt left deep.txt, the file it leads to.
             EXPECT_TRUE(isFile(at + QStringLiteral("/game/sub/deep.txt")));
             outsideUntouched(at);
         }},
        {"del without /f leaves a read-only file, never a link to one",
         {QStringLiteral("del /q \"game\\*.*\"")}, 1, QStringLiteral("Access is denied. - %1/game/real.txt"),
         [&](const QString& at) {
             // The removal of outlink, whose target is read-only, is not stopped by that target.
             // Only real.txt itself is refused, giving status 1.
             listed(at, "game", gameAfterDel);
             outsideUntouched(at);
         }},
        {"del of a linked folder named removes the link",
         {QStringLiteral("del /q \"game\\opendir\"")}, 0, QString(),
         [&](const QString& at) {
             // outsideUntouched then shows outside/open still holds g.txt, so only the link went.
             EXPECT_FALSE(exists(at + QStringLiteral("/game/opendir")));
             outsideUntouched(at);
         }},
        {"del /s does not go into linked folders",
         {QStringLiteral("del /s /q \"game\\*.txt\"")}, 1, QStringLiteral("Access is denied. - %1/game/real.txt"),
         [&](const QString& at) {
             // del /s went into game/sub and removed deep.txt. It did not follow up, opendir or
             // outdir, or g.txt and f.txt would be gone from outside.
             listed(at, "game", gameAfterDel);
             // The loop link up is a folder link, so del of "*.txt" leaves it.
             listed(at, "game/sub", {QStringLiteral("up/")});
             outsideUntouched(at);
         }},
        {"rd /s of a linked folder removes the link",
         {QStringLiteral("rd /s /q \"game\\opendir\"")}, 0, QString(),
         [&](const QString& at) {
             // rd /s of a link removes the link without emptying outside/open first.
             EXPECT_FALSE(exists(at + QStringLiteral("/game/opendir")));
             outsideUntouched(at);
         }},
        {"rd of a linked folder removes the link, though the folder is not empty",
         {QStringLiteral("rd game\\outdir")}, 0, QString(),
         [&](const QString& at) {
             // outside/locked still holds f.txt, yet the link goes: rd sees a link, not a folder
             // with entries.
             EXPECT_FALSE(exists(at + QStringLiteral("/game/outdir")));
             outsideUntouched(at);
         }},
        {"rd of a link that leads nowhere removes it",
         {QStringLiteral("rd game\\dangling")}, 0, QString(),
         [&](const QString& at) { EXPECT_FALSE(isLink(at + QStringLiteral("/game/dangling"))); }},
        {"rd /s of the folder holding the links",
         {QStringLiteral("rd /s /q game")}, 0, QString(),
         [&](const QString& at) {
             // The whole game folder, loop included, is removed while every linked folder outside
             // keeps its contents.
             EXPECT_FALSE(exists(at + QStringLiteral("/game")));
             outsideUntouched(at);
         }},

        // Copies read what a link leads to.
        {"xcopy /s /e /c copies what every link leads to, names the one that leads nowhere, ends the loop",
         {QStringLiteral("xcopy \"game\\*.*\" \"copy\\\" /s /e /i /c")}, 1, nowhereLink,
         [&](const QString& at) {
             // Every link except dangling became a real entry, each read from what it leads to.
             // Status 1 with /c means the error was reported and copying went on.
             listed(at, "copy",
                    {QStringLiteral("glink.txt"), QStringLiteral("inlink.txt"), QStringLiteral("opendir/"),
                     QStringLiteral("outdir/"), QStringLiteral("outlink.txt"), QStringLiteral("real.txt"),
                     QStringLiteral("sub/")});
             EXPECT_EQ(text(at + QStringLiteral("/copy/inlink.txt")), QStringLiteral("deep"));
             EXPECT_EQ(text(at + QStringLiteral("/copy/outlink.txt")), QStringLiteral("secret"));
             EXPECT_EQ(text(at + QStringLiteral("/copy/opendir/g.txt")), QStringLiteral("g"));
             EXPECT_EQ(text(at + QStringLiteral("/copy/outdir/f.txt")), QStringLiteral("f"));
             // Only deep.txt: the up link back to game was not copied, which ends the loop.
             listed(at, "copy/sub", {QStringLiteral("deep.txt")});
             // Copies are plain files and folders, not links.
             EXPECT_FALSE(isLink(at + QStringLiteral("/copy/inlink.txt")));
             EXPECT_FALSE(isLink(at + QStringLiteral("/copy/opendir")));
             outsideUntouched(at);
         }},
        {"xcopy without /c stops at the link that leads nowhere",
         {QStringLiteral("xcopy \"game\\*.*\" \"copy\\\" /s /i")}, 1, nowhereLink,
         [&](const QString& at) { EXPECT_FALSE(isFile(at + QStringLiteral("/copy/real.txt"))); }},
        {"copy of a folder's files reads every linked file and names the one that leads nowhere",
         {QStringLiteral("md copy"), QStringLiteral("copy \"game\\*.*\" \"copy\"")}, 1, nowhereLink,
         [&](const QString& at) {
             // copy "*.*" takes files only, so the linked folders opendir and outdir are not
             // listed. dangling is named in the error while the other files are still copied.
             listed(at, "copy",
                    {QStringLiteral("glink.txt"), QStringLiteral("inlink.txt"), QStringLiteral("outlink.txt"),
                     QStringLiteral("real.txt")});
             // glink.txt was read through the link from outside/open/g.txt.
             EXPECT_EQ(text(at + QStringLiteral("/copy/glink.txt")), QStringLiteral("g"));
         }},
        {"copy of a file link named reads the file it leads to",
         {QStringLiteral("copy \"game\\outlink.txt\" \"one.txt\"")}, 0, QString(),
         [&](const QString& at) { EXPECT_EQ(text(at + QStringLiteral("/one.txt")), QStringLiteral("secret")); }},
        {"xcopy of a file link named reads the file it leads to",
         {QStringLiteral("xcopy \"game\\outlink.txt\" \"two\\\" /i")}, 0, QString(),
         [&](const QString& at) {
             // The copied file keeps the link's name, not the name of the file it leads to.
             EXPECT_EQ(text(at + QStringLiteral("/two/outlink.txt")), QStringLiteral("secret"));
         }},
        {"copy of a link that leads nowhere named finds nothing",
         {QStringLiteral("copy \"game\\dangling\" \"three.txt\"")}, 1,
         QStringLiteral("The system cannot find the file specified. - game\\dangling"),
         [&](const QString& at) { EXPECT_FALSE(exists(at + QStringLiteral("/three.txt"))); }},
        {"xcopy of a link that leads nowhere named finds nothing",
         {QStringLiteral("xcopy \"game\\dangling\" \"four\\\" /i")}, 1, nowhereLink,
         [&](const QString& at) { listed(at, "four", {}); }},

        // Copies write into what a link leads to, never through one that leads nowhere.
        {"xcopy /s /e writes into the linked folders below its destination",
         {QStringLiteral("Call xcopy \"src\\*.*\" \"game\\*.*\" /s /e /y")}, 0, QString(),
         [&](const QString& at) {
             // src/OpenDir is matched to game/opendir despite the different case. So its files,
             // and the empty folder, land in outside/open through the link.
             EXPECT_EQ(text(at + QStringLiteral("/game/top.txt")), QStringLiteral("top"));
             EXPECT_EQ(text(at + QStringLiteral("/game/sub/more.txt")), QStringLiteral("more"));
             listed(at, "outside/open", {QStringLiteral("Empty/"), QStringLiteral("g.txt"), QStringLiteral("new.txt")});
             // src/outdir/x.txt lands in the read-only outside/locked through the outdir link.
             EXPECT_EQ(text(at + QStringLiteral("/outside/locked/x.txt")), QStringLiteral("x"));
             // The destination link was written through, not replaced by a real folder.
             EXPECT_TRUE(isLink(at + QStringLiteral("/game/opendir")));
         }},
        {"copy into a linked folder named on the line writes into it",
         {QStringLiteral("copy \"src\\top.txt\" \"game\\opendir\"")}, 0, QString(),
         [&](const QString& at) {
             // Named as the destination, the linked folder takes the file under the source's name.
             listed(at, "outside/open", {QStringLiteral("g.txt"), QStringLiteral("top.txt")});
         }},
        {"xcopy into a folder below a linked folder named on the line makes it there",
         {QStringLiteral("xcopy \"src\\sub\\*.*\" \"game\\opendir\\sub\\\" /s /i")}, 0, QString(),
         [&](const QString& at) {
             // The missing sub folder is made inside outside/open, below the link.
             EXPECT_EQ(text(at + QStringLiteral("/outside/open/sub/more.txt")), QStringLiteral("more"));
         }},
        {"copy onto a linked file writes into the file, the link stays",
         {QStringLiteral("copy \"game\\sub\\deep.txt\" \"game\\glink.txt\"")}, 0, QString(),
         [&](const QString& at) {
             // The file the link leads to now holds deep.txt's text "deep".
             EXPECT_EQ(text(at + QStringLiteral("/outside/open/g.txt")), QStringLiteral("deep"));
             EXPECT_TRUE(isLink(at + QStringLiteral("/game/glink.txt")));
         }},
        {"xcopy onto a link that leads nowhere named fails",
         {QStringLiteral("xcopy \"game\\sub\\deep.txt\" \"game\\dangling\" /y")}, 1,
         QStringLiteral("%1/game/dangling is a link that leads nowhere"),
         [&](const QString& at) {
             // The link stays and nothing is created where it leads.
             EXPECT_TRUE(isLink(at + QStringLiteral("/game/dangling")));
             EXPECT_FALSE(exists(at + QStringLiteral("/nowhere")));
         }},
        {"copy onto a link that leads nowhere named fails",
         {QStringLiteral("copy \"game\\real.txt\" \"game\\dangling\"")}, 1,
         QStringLiteral("%1/game/dangling is a link that leads nowhere"),
         [&](const QString& at) {
             EXPECT_TRUE(isLink(at + QStringLiteral("/game/dangling")));
             EXPECT_FALSE(exists(at + QStringLiteral("/nowhere")));
         }},
        {"copy into a folder onto a file link there that leads nowhere, its folder there, fails",
         {QStringLiteral("copy \"src\\top.txt\" \"game\\\"")}, 1,
         QStringLiteral("%1/game/top.txt is a link that leads nowhere"),
         [&](const QString& at) {
             // setup made game/top.txt lead to outside/open/top.txt, which is missing though its
             // folder exists. The copy refuses rather than create that file through the link.
             EXPECT_TRUE(isLink(at + QStringLiteral("/game/top.txt")));
             // Still only g.txt: no top.txt was made in outside/open.
             listed(at, "outside/open", {QStringLiteral("g.txt")});
         },
         [&](const QString& at) { link(at, "outside/open/top.txt", "game/top.txt"); }},
        {"xcopy into a folder onto a file link there that leads nowhere, its folder there, fails",
         {QStringLiteral("xcopy \"src\\top.txt\" \"game\\\" /y")}, 1,
         QStringLiteral("%1/game/top.txt is a link that leads nowhere"),
         [&](const QString& at) {
             EXPECT_TRUE(isLink(at + QStringLiteral("/game/top.txt")));
             listed(at, "outside/open", {QStringLiteral("g.txt")});
         },
         [&](const QString& at) { link(at, "outside/open/top.txt", "game/top.txt"); }},
        {"xcopy /c names a folder that would go through a link that leads nowhere and copies the rest",
         {QStringLiteral("xcopy \"src2\\*.*\" \"game\\\" /s /y /c")}, 1,
         QStringLiteral("%1/game/dangling is a link that leads nowhere"),
         [&](const QString& at) {
             // src2/Dangling matches game/dangling, which leads nowhere. It is reported, and with
             // /c top2.txt is still copied.
             EXPECT_EQ(text(at + QStringLiteral("/game/top2.txt")), QStringLiteral("top2"));
             EXPECT_TRUE(isLink(at + QStringLiteral("/game/dangling")));
             outsideUntouched(at);
         }},
        {"xcopy into a link that leads nowhere fails",
         {QStringLiteral("xcopy \"src\\*.*\" \"game\\dangling\\\" /s /i")}, 1,
         QStringLiteral("%1/game/dangling is a link that leads nowhere"),
         [&](const QString& at) { outsideUntouched(at); }},
        {"copy into a link that leads nowhere fails",
         {QStringLiteral("copy \"src\\top.txt\" \"game\\dangling\\\"")}, 1,
         QStringLiteral("%1/game/dangling is a link that leads nowhere"),
         [&](const QString& at) { outsideUntouched(at); }},
        {"xcopy /e into a folder below a link that leads nowhere fails",
         {QStringLiteral("xcopy \"src\\*.*\" \"game\\dangling\\in\\\" /e /i")}, 1,
         QStringLiteral("%1/game/dangling is a link that leads nowhere"),
         [&](const QString& at) { outsideUntouched(at); }},
        {"xcopy into its own source through a link is a cyclic copy",
         {QStringLiteral("xcopy \"game\\*.*\" \"src\\back\\copy\\\" /s /i")}, 1,
         QStringLiteral("Cannot perform a cyclic copy"),
         [&](const QString& at) {
             // setup made src/back lead to game, so the destination src\back\copy lies inside the
             // source. Nothing is written before the refusal.
             EXPECT_FALSE(exists(at + QStringLiteral("/game/copy")));
             // Nothing was made through dangling either.
             EXPECT_FALSE(exists(at + QStringLiteral("/game/dangling/copy")));
         },
         [&](const QString& at) { link(at, "game", "src/back"); }},
        {"CopyFolder onto a file link that leads nowhere, its folder there, fails with error 76",
         {}, 76, QString(),
         [&](const QString& at) {
             // Calls CopyFolder directly instead of a batch; the expected status is the error
             // number it throws.
             EXPECT_TRUE(isLink(at + QStringLiteral("/game/top.txt")));
             listed(at, "outside/open", {QStringLiteral("g.txt")});
         },
         [&](const QString& at) {
             // src3 holds only top.txt, so the single collision is with the file link setup adds.
             tree.writeFile(at + QStringLiteral("/src3/top.txt"), "top");
             link(at, "outside/open/top.txt", "game/top.txt");
         },
         [&](const QString& at) {
             // err stays empty, matching the row's empty expected error text.
             BatchRun r{0, {}, {}};
             try {
                 CopyFolder(tree.path(at + QStringLiteral("/src3")), tree.path(at + QStringLiteral("/game")), true);
             } catch (const VbError& error) {
                 // Only the error number is kept; anything else thrown leaves the test.
                 r.status = error.number;
             }
             return r;
         }},
    };
    // k numbers the folders in row order: the first row runs in work/0, the fifth (del without /f)
    // in work/4.
    int k = 0;
    for (const Rule& rule : rules) {
        SCOPED_TRACE(rule.rule);
        const QString at = QStringLiteral("work/%1").arg(k++);
        // Every row starts from a freshly prepared tree.
        prepare(at);
        // setup runs after prepare, so the links it adds sit in the prepared tree.
        if (rule.setup)
            rule.setup(at);
        // "@echo off" keeps the batch's own commands out of its output.
        QStringList lines{QStringLiteral("@echo off")};
        lines << rule.lines;
        // The batch runs with the row's folder as its working folder, so relative names like
        // game\outlink.txt resolve there.
        const BatchRun r = rule.act ? rule.act(at) : run(writeBatch(lines), tree.path(at));
        // The error output is printed when the status differs, to show why.
        EXPECT_EQ(r.status, rule.status) << r.err.toStdString();
        if (rule.err.isEmpty()) {
            // An empty expected text means the error output must be empty, not just lack
            // something.
            EXPECT_EQ(r.err, QString());
        } else {
            // "%1" becomes the row's folder as tree.path gives it. Texts without "%1", such as
            // "game\outlink.txt", must appear exactly as written.
            EXPECT_TRUE(r.err.contains(QString(rule.err).replace(QStringLiteral("%1"), tree.path(at))))
                << r.err.toStdString();
        }
        // The row's own check runs only after status and error output.
        rule.check(at);
        // Runs even when checks failed, since EXPECT_ failures don't return.
        unlock(at);
    }
}

// A disk mounted at a folder below what del, rd and attrib are given stays whole, as Windows'
// rd /s leaves what a mounted folder holds; its mount point, which only unmounting could take
// away, stays too and is a folder the command could not remove. A folder of the same disk bound
// there is such a disk as well.
TEST_F(LinksTest, AMountedDiskBelowStaysWhole)
{
    // Like Rule, but every row is a single line; there is no setup or act, and check may be empty.
    struct Removal {
        const char* removal;
        QString line;
        int status;
        QString err; // as in EachLinkRuleOfTheCommands
        std::function<void(const QString& at)> check;
    };
    const Removal removals[] = {
        {"rd /s of a folder that holds it", QStringLiteral("rd /s /q game"), 1, QStringLiteral("Access is denied. - game"),
         [&](const QString& at) {
             // rd /s removed real.txt and deep.txt but left every folder on the way to the mounted
             // folder.
             EXPECT_EQ(listing(at + QStringLiteral("/game")), QStringList{QStringLiteral("sub/")});
             EXPECT_EQ(listing(at + QStringLiteral("/game/sub")), QStringList{QStringLiteral("disk/")});
         }},
        {"rd /s of the mounted folder", QStringLiteral("rd /s /q game\\sub\\disk"), 1,
         QStringLiteral("Access is denied. - game\\sub\\disk"),
         {}},
        {"rd of the mounted folder", QStringLiteral("rd game\\sub\\disk"), 1,
         QStringLiteral("Access is denied. - game\\sub\\disk"),
         {}},
        {"del /s", QStringLiteral("del /s /q game\\*.txt"), 0, QString(),
         [&](const QString& at) {
             EXPECT_FALSE(exists(at + QStringLiteral("/game/real.txt")));
             EXPECT_FALSE(exists(at + QStringLiteral("/game/sub/deep.txt")));
         }},
        {"del of the mounted folder named", QStringLiteral("del /q game\\sub\\disk"), 1,
         QStringLiteral("Access is denied. - %1/game/sub/disk"),
         {}},
        {"attrib +r /s /d", QStringLiteral("attrib +r game\\*.* /s /d"), 0, QString(),
         [&](const QString& at) { EXPECT_FALSE(writable(at + QStringLiteral("/game/sub/deep.txt"))); }},
    };
    // Every row runs once with each kind of mounted disk.
    for (const MountedDisk::Kind kind : {MountedDisk::Tmpfs, MountedDisk::Bound}) {
        int k = 0;
        for (const Removal& removal : removals) {
            SCOPED_TRACE(std::string(removal.removal) + " with " + MountedDisk::name(kind) + " below");
            // The kind's number keeps the folders of the two kinds apart, since k restarts at 0
            // for each kind.
            const QString at = QStringLiteral("mount/%1/%2").arg(int(kind)).arg(k++);
            // These files are written before mounting, so they sit beside the disk, not on it.
            tree.writeFile(at + QStringLiteral("/game/real.txt"), "real");
            tree.writeFile(at + QStringLiteral("/game/sub/deep.txt"), "deep");
            const QString disk = tree.makeDir(at + QStringLiteral("/game/sub/disk"));
            const QString elsewhere = tree.makeDir(at + QStringLiteral("/elsewhere"));
            MountedDisk mounted(kind, disk, elsewhere);
            // GTEST_SKIP returns from the test body, so rows and kinds not yet run are skipped as
            // well.
            if (!mounted.mounted()) {
                GTEST_SKIP() << mounted.reason().toStdString();
            }
            // Written after mounting, so these files are on the mounted disk.
            tree.writeFile(disk + QStringLiteral("/a.txt"), "a");
            tree.writeFile(disk + QStringLiteral("/inner/b.txt"), "b");
            // b.txt is read-only so that the check below can tell whether attrib or a forced
            // removal acted inside the disk.
            makeReadOnly(disk + QStringLiteral("/inner/b.txt"));
            // The working folder is the row's folder, so "game" on the line names at/game.
            const BatchRun r = runLines({QStringLiteral("@echo off"), removal.line}, tree.path(at));
            EXPECT_EQ(r.status, removal.status) << r.err.toStdString();
            if (removal.err.isEmpty()) {
                EXPECT_EQ(r.err, QString());
            } else {
                // "%1" is replaced as in EachLinkRuleOfTheCommands; only the del row's text holds
                // it.
                EXPECT_TRUE(r.err.contains(QString(removal.err).replace(QStringLiteral("%1"), tree.path(at))))
                    << r.err.toStdString();
            }
            // Every row leaves the disk's contents whole, whatever the command did around it.
            EXPECT_EQ(listing(at + QStringLiteral("/game/sub/disk")),
                      (QStringList{QStringLiteral("a.txt"), QStringLiteral("inner/")}));
            EXPECT_EQ(text(at + QStringLiteral("/game/sub/disk/inner/b.txt")), QStringLiteral("b"));
            // a.txt still being writable shows attrib +r /s /d did not go into the disk.
            EXPECT_TRUE(writable(at + QStringLiteral("/game/sub/disk/a.txt")));
            // b.txt is still read-only, so no command cleared its bit to remove it.
            EXPECT_FALSE(writable(at + QStringLiteral("/game/sub/disk/inner/b.txt")));
            // Rows without a check only need the common disk checks above.
            if (removal.check)
                removal.check(at);
        }
    }
}

} // namespace
