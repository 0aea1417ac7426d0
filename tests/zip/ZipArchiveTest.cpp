/*
 * Exercises ZipArchive against files in a fresh temporary folder. Archives are created or opened,
 * given a base path, filled with addFile or addFolder, then committed and closed. They are read
 * back by index through entry, find, findPattern and extract, with beginExtracting and
 * endExtracting around a run of extractions. The rows cover compression levels, stored names,
 * patterns, links, names that are not text, hostile entries, case-insensitive matching of existing
 * names, the add and extract callbacks, split archives and an outside unzip check. Failures are
 * checked through lastError after each call that returns false.
 */
#include "packaging/ZipArchive.h"

#include "ZipTestSupport.h"

#include "platform/Links.h"
#include "platform/Paths.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <map>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using packaging::ZipArchive;
using packaging::ZipEntry;
using namespace ziptest;

namespace {

// Each test gets its own temporary folder, which TearDown removes with platform::removeTree.
class ZipArchiveTest : public ::testing::Test {
protected:
    // Joins rel onto the temporary folder with '/'; rel is not checked to stay inside it.
    QString path(const QString& rel) const { return dir.path() + QLatin1Char('/') + rel; }
    // Qt's own removal leaves names that are not text and read-only files behind.
    void TearDown() override { platform::removeTree(dir.path()); }
    QTemporaryDir dir;
};

// An even second. The classic zip time field counts in two-second steps, and the tests compare
// this time for exact equality after a round trip.
const QDateTime kWhen(QDate(2021, 6, 14), QTime(10, 32, 18));

} // namespace

// What goes in comes back: names below the base path, sizes, times and the bytes, at each level.
TEST_F(ZipArchiveTest, RoundTripsNamesSizesTimesAndLevels)
{
    struct Row {
        const char* file; // below src/
        QByteArray bytes;
        int level;
        // When set, the row expects the compressed size below a quarter of the file, e.g. 40000
        // text bytes must pack into fewer than 10000.
        bool shrinks; // compressed smaller than the file
    };
    // Covers levels 6, 0 (stored), 9, -1 (the default) and 1, incompressible noise, an empty file,
    // and a name with a space and non-ASCII UTF-8 bytes.
    const std::vector<Row> rows{
        {"Route1/a.xml", textBytes(40000), 6, true},
        {"Route1/Sub/stored.xml", textBytes(30000), 0, false},
        {"Route1/Sub/best.xml", textBytes(30000), 9, true},
        {"Route1/Sub/default.xml", textBytes(30000), -1, true},
        {"Route1/noise.dds", noiseBytes(20000), 1, false},
        {"Route1/empty.txt", QByteArray(), 6, false},
        {"Route1/Blank Name \xc3\xa9.txt", textBytes(100), 6, false},
    };
    // writeFile's third argument sets the modification time the archive must keep.
    for (const Row& r : rows)
        writeFile(path(QStringLiteral("src/") + QString::fromUtf8(r.file)), r.bytes, kWhen);

    QDir().mkpath(path("out"));
    ZipArchive zip;
    // The second and third arguments are the split flag and piece size, as the split test shows
    // with true and 100000.
    ASSERT_TRUE(zip.create(path("out/pack.zip"), false, 0)) << zip.lastError().toStdString();
    // The base ends in a backslash while the files use '/'. The expected names below show the base
    // and its separator are still cut off.
    zip.setBasePath(path("src") + QStringLiteral("\\"));
    for (const Row& r : rows)
        ASSERT_TRUE(zip.addFile(path(QStringLiteral("src/") + QString::fromUtf8(r.file)), false, r.level))
            << zip.lastError().toStdString();
    ASSERT_TRUE(zip.commit()) << zip.lastError().toStdString();
    zip.close();

    ZipArchive back;
    ASSERT_TRUE(back.open(path("out/pack.zip"))) << back.lastError().toStdString();
    // No folder entries are written for Route1 or Sub, so the file count equals the entry count.
    ASSERT_EQ(back.entryCount(), int(rows.size()));
    EXPECT_EQ(back.fileCount(), back.entryCount());
    qint64 total = 0;
    // Entries come back in the order they were added, so entry i belongs to rows[i].
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        SCOPED_TRACE(r.file);
        const ZipEntry e = back.entry(int(i));
        EXPECT_EQ(e.name, QString::fromUtf8(r.file));
        EXPECT_EQ(e.uncompressedSize, r.bytes.size());
        // Level 0 stores the bytes, so the compressed size equals the file size.
        if (r.level == 0) {
            EXPECT_EQ(e.compressedSize, r.bytes.size());
        }
        if (r.shrinks) {
            EXPECT_LT(e.compressedSize, r.bytes.size() / 4);
        }
        EXPECT_EQ(e.modified, kWhen);
        total += r.bytes.size();
        // Extraction recreates the folders of the stored name below dest.
        ASSERT_TRUE(back.extract(int(i), path("dest"))) << back.lastError().toStdString();
        const QString out = path(QStringLiteral("dest/") + QString::fromUtf8(r.file));
        EXPECT_EQ(readFile(out), r.bytes);
        // The extracted file gets back the time stored in the entry.
        EXPECT_EQ(QFileInfo(out).lastModified(), kWhen);
    }
    // The total is the sum of uncompressed sizes: 40000 + 3 × 30000 + 20000 + 0 + 100 = 150100.
    EXPECT_EQ(back.total(), total);
    // Level 9 packs text at least as tightly as level 1 would, and the stored copy not at all.
    EXPECT_LE(back.entry(2).compressedSize, back.entry(0).compressedSize);
}

// The arguments of storedName are the file, the base, whether to keep the full path, and a
// fallback base.
TEST_F(ZipArchiveTest, StoredNames)
{
    struct Row {
        const char* file;
        const char* base;
        bool fullPath;
        const char* fallback;
        const char* expected;
    };
    // A base with or without its trailing slash cuts the same prefix. A base that is not a prefix
    // falls back to the fallback base, and with no fallback only the file name is kept. Full path
    // keeps everything but the leading slash.
    const Row rows[] = {
        {"/p/Route1/a/b.txt", "/p", false, "", "Route1/a/b.txt"},
        {"/p/Route1/a/b.txt", "/p/", false, "", "Route1/a/b.txt"},
        {"/p/Route1/a/b.txt", "/p/Route1", false, "", "a/b.txt"},
        {"/p/Route1/a/b.txt", "/other", false, "/p", "Route1/a/b.txt"},
        {"/p/Route1/a/b.txt", "/other", false, "", "b.txt"},
        {"/p/Route1/a/b.txt", "", false, "", "b.txt"},
        {"/p/Route1/a/b.txt", "/p", true, "", "p/Route1/a/b.txt"},
        {"/p/Route10/b.txt", "/p/Route1", false, "", "b.txt"}, // a sibling is not below the base
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.file) + " base " + r.base);
        // The last row shows the base must end at a separator: "/p/Route1" is not a prefix of
        // "/p/Route10".
        EXPECT_EQ(ZipArchive::storedName(r.file, r.base, r.fullPath, r.fallback), QString::fromUtf8(r.expected));
    }
}

// Folders: only files become entries, sub-folders with the flag, patterns, never the archive
// itself. A linked file or folder is added as what it leads to, under its name in the folder; a
// link back up the tree ends there.
TEST_F(ZipArchiveTest, AddsFoldersWithoutFolderEntriesOrItselfAndFollowsLinks)
{
    writeFile(path("pkg/Route1/a.xml"), "a");
    writeFile(path("pkg/Route1/b.bin"), "bb");
    writeFile(path("pkg/Route1/Sub/c.xml"), "ccc");
    writeFile(path("pkg/Route1/Sub/Deeper/d.XML"), "dddd");
    QDir().mkpath(path("pkg/Route1/EmptyFolder"));
    writeFile(path("outside/secret.txt"), "secret");
    // A linked file and a linked folder both lead outside the package.
    ASSERT_TRUE(QFile::link(path("outside/secret.txt"), path("pkg/Route1/linked.txt")));
    ASSERT_TRUE(QFile::link(path("outside"), path("pkg/Route1/LinkedFolder")));
    // Sub/Up leads back to Route1, a loop the walk must stop at.
    ASSERT_TRUE(QFile::link(path("pkg/Route1"), path("pkg/Route1/Sub/Up")));

    struct Row {
        const char* pattern;
        bool subDirs;
        QStringList names;
    };
    // Neither Route1.zip, the empty folder nor anything under Sub/Up appears. Matching ignores
    // case, since "*.xml" takes d.XML. Patterns split at ';' with spaces around them, and "s*"
    // takes secret.txt through the linked folder, not the folder Sub.
    const Row rows[] = {
        {"",
         true,
         {"Route1/LinkedFolder/secret.txt", "Route1/Sub/Deeper/d.XML", "Route1/Sub/c.xml", "Route1/a.xml", "Route1/b.bin",
          "Route1/linked.txt"}},
        {"", false, {"Route1/a.xml", "Route1/b.bin", "Route1/linked.txt"}},
        {"*.xml", true, {"Route1/Sub/Deeper/d.XML", "Route1/Sub/c.xml", "Route1/a.xml"}},
        {"*.bin; c.*; s*", true, {"Route1/LinkedFolder/secret.txt", "Route1/Sub/c.xml", "Route1/b.bin"}},
        {"*.xml", false, {"Route1/a.xml"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.pattern) + (r.subDirs ? " with sub-folders" : ""));
        ZipArchive zip;
        // The archive lies inside the folder it compresses.
        ASSERT_TRUE(zip.create(path("pkg/Route1/Route1.zip"), false, 0));
        zip.setBasePath(path("pkg"));
        // An empty pattern selects the overload without one.
        const bool ok = QString::fromLatin1(r.pattern).isEmpty()
                            ? zip.addFolder(path("pkg/Route1"), r.subDirs, false, 6)
                            : zip.addFolder(path("pkg/Route1"), r.pattern, r.subDirs, false, 6);
        ASSERT_TRUE(ok) << zip.lastError().toStdString();
        ASSERT_TRUE(zip.commit()) << zip.lastError().toStdString();
        QStringList names;
        for (int i = 0; i < zip.entryCount(); ++i)
            names << zip.entry(i).name;
        names.sort();
        QStringList expected = r.names;
        expected.sort();
        EXPECT_EQ(names, expected);
        zip.close();
        // Removes the archive so the next row creates it anew.
        QFile::remove(path("pkg/Route1/Route1.zip"));
    }

    // The archive reached through a link to its own folder is still left out.
    ZipArchive zip;
    // Without setBasePath, the stored name starts at the added folder's own name, "LinkedFolder".
    ASSERT_TRUE(zip.create(path("outside/Own.zip"), false, 0));
    ASSERT_TRUE(zip.addFolder(path("pkg/Route1/LinkedFolder"), true, false, 6)) << zip.lastError().toStdString();
    ASSERT_TRUE(zip.commit());
    // Own.zip, seen here as LinkedFolder/Own.zip, is still left out, so only secret.txt remains.
    ASSERT_EQ(zip.entryCount(), 1);
    EXPECT_EQ(zip.entry(0).name, QStringLiteral("LinkedFolder/secret.txt"));
}

// What Add Folder cannot take (a link that leads nowhere, a name that is no text, such as one
// copied from Windows without conversion) is named, and the add is no success; the rest is added.
// A link that leads nowhere may have been a folder: with sub-folders it is named whatever the
// pattern; a folder whose name is no text is named with all it holds left out.
TEST_F(ZipArchiveTest, AddFolderNamesEveryFileItLeavesOut)
{
    writeFile(path("pkg/Route1/a.xml"), "a");
    writeFile(path("pkg/Route1/Sub/b.xml"), "b");
    // Folders and files are made through POSIX calls with raw byte names, since such names cannot
    // pass through QString.
    const auto makeRaw = [](const QByteArray& raw, bool folder) {
        const int made = folder ? ::mkdir(raw.constData(), 0755) : ::close(::open(raw.constData(), O_CREAT | O_WRONLY, 0644));
        ASSERT_EQ(made, 0) << raw.constData();
    };
    makeRaw(QFile::encodeName(path("pkg/Route1/Sub")) + "/caf\xE9.txt", false);
    makeRaw(QFile::encodeName(path("pkg/Route1")) + "/Tiles\xE9", true);
    makeRaw(QFile::encodeName(path("pkg/Route1")) + "/Tiles\xE9/held.xml", false);
    // The target of this link does not exist, so it leads nowhere.
    ASSERT_TRUE(QFile::link(path("unplugged/Scenery"), path("pkg/Route1/Scenery")));
    const QString scenery = path("pkg/Route1/Scenery") + QStringLiteral(": Path not found");
    const QString noText = QStringLiteral(": its name is not text in this system's encoding");
    // The message writes the raw byte as the four characters "\xE9".
    const QString file = path("pkg/Route1/Sub/caf\\xE9.txt") + noText;
    const QString folder = path("pkg/Route1/Tiles\\xE9") + noText;

    const struct {
        const char* pattern;
        bool subDirs;
        QStringList notAdded; // sorted; none when the add succeeds
        // With "*.xml", caf…txt is not named because it does not match, while the dangling Scenery
        // and the folder still are. Without sub-folders, only a dangling link matching the pattern
        // is named. held.xml is never added, being inside the folder with no text name.
        QStringList names;
    } rows[] = {
        {"", true, {scenery, file, folder}, {"Route1/Sub/b.xml", "Route1/a.xml"}},
        {"*.xml", true, {scenery, folder}, {"Route1/Sub/b.xml", "Route1/a.xml"}},
        {"", false, {scenery}, {"Route1/a.xml"}},
        {"*.xml", false, {}, {"Route1/a.xml"}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.pattern) + (r.subDirs ? " with sub-folders" : ""));
        ZipArchive zip;
        ASSERT_TRUE(zip.create(path("a.zip"), false, 0));
        zip.setBasePath(path("pkg"));
        const bool ok = zip.addFolder(path("pkg/Route1"), QString::fromLatin1(r.pattern), r.subDirs, false, 6);
        // The add counts as a success exactly when nothing was left out.
        EXPECT_EQ(ok, r.notAdded.isEmpty());
        if (!r.notAdded.isEmpty()) {
            const QString header = QStringLiteral("these were not added:\n");
            ASSERT_TRUE(zip.lastError().startsWith(header)) << zip.lastError().toStdString();
            // After the header, lastError holds one path with its reason per line, in no fixed
            // order, hence the sort.
            QStringList named = zip.lastError().mid(header.size()).split(QLatin1Char('\n'));
            named.sort();
            EXPECT_EQ(named, r.notAdded);
        }
        // A partly failed add still commits what it did add.
        ASSERT_TRUE(zip.commit());
        QStringList names;
        for (int i = 0; i < zip.entryCount(); ++i)
            names << zip.entry(i).name;
        names.sort();
        EXPECT_EQ(names, r.names);
        zip.close();
        QFile::remove(path("a.zip"));
    }

    // A folder to add that leads nowhere is a path not found.
    ZipArchive zip;
    ASSERT_TRUE(zip.create(path("a.zip"), false, 0));
    // Here the folder to add is itself the dangling link, and lastError is exactly "Path not
    // found".
    EXPECT_FALSE(zip.addFolder(path("pkg/Route1/Scenery"), true, false, 6));
    EXPECT_EQ(zip.lastError(), QStringLiteral("Path not found"));
}

TEST_F(ZipArchiveTest, AddingKeepsWhatCameBeforeAFailureAndTellsWhy)
{
    writeFile(path("src/one.txt"), "one");
    ZipArchive zip;
    ASSERT_TRUE(zip.create(path("a.zip"), false, 0));
    zip.setBasePath(path("src"));
    ASSERT_TRUE(zip.addFile(path("src/one.txt"), false, 6));
    // A missing file fails and sets lastError without undoing the earlier add.
    EXPECT_FALSE(zip.addFile(path("src/missing.txt"), false, 6));
    EXPECT_FALSE(zip.lastError().isEmpty());
    ASSERT_TRUE(zip.commit());
    ASSERT_EQ(zip.entryCount(), 1);
    EXPECT_EQ(zip.entry(0).name, QStringLiteral("one.txt"));
    // The same name again replaces the entry instead of failing.
    writeFile(path("src/one.txt"), "changed");
    ASSERT_TRUE(zip.addFile(path("src/one.txt"), false, 0));
    ASSERT_TRUE(zip.commit());
    ASSERT_EQ(zip.entryCount(), 1);
    // 7 is the size of "changed", so the second add replaced the first entry.
    EXPECT_EQ(zip.entry(0).uncompressedSize, 7);
}

TEST_F(ZipArchiveTest, CreateAndOpenFailuresCarryLibzipsText)
{
    ZipArchive zip;
    // A create that fails leaves the archive closed, as does a failed open below.
    EXPECT_FALSE(zip.create(path("no/such/folder/a.zip"), false, 0));
    EXPECT_FALSE(zip.lastError().isEmpty());
    EXPECT_TRUE(zip.isClosed());

    writeFile(path("not-a-zip.zip"), "this is plain text and no archive at all");
    EXPECT_FALSE(zip.open(path("not-a-zip.zip")));
    // libzip's own message for a file that is no zip archive.
    EXPECT_EQ(zip.lastError(), QStringLiteral("Not a zip archive"));
    EXPECT_TRUE(zip.isClosed());
}

// Entries made to climb out of the destination, or to be links, write nothing outside it. A link
// the user made in the destination is written into; one that leads nowhere is a path not found.
TEST_F(ZipArchiveTest, HostileEntriesWriteNothingOutsideTheDestination)
{
    QDir().mkpath(path("dest"));
    QDir().mkpath(path("outside"));
    // escape leads to an existing folder, while gone and gone.txt lead to paths that do not exist.
    ASSERT_TRUE(QFile::link(path("outside"), path("dest/escape")));
    ASSERT_TRUE(QFile::link(path("unplugged"), path("dest/gone")));
    ASSERT_TRUE(QFile::link(path("unplugged.txt"), path("dest/gone.txt")));
    // The third field makes link-entry a link. The entries try a parent climb, absolute paths,
    // drive letters with and without a slash, backslash climbs, a file that would replace the
    // user's link, ways through dangling links, and a write through the user's link.
    const std::vector<RawEntry> entries{
        {"../evil.txt", "x"},
        {"/abs-evil.txt", "x"},
        {"C:/drive-evil.txt", "x"},
        {"c:drive-evil2.txt", "x"},
        {"a/../../evil2.txt", "x"},
        {"..\\evil3.txt", "x"},
        {"sub\\..\\..\\evil4.txt", "x"},
        {"escape", "replaced link"},
        {"link-entry", "../outside/evil6.txt", true},
        {"gone/lost.txt", "x"},
        {"gone.txt", "x"},
        {"escape/linked.txt", "through the user's link"},
        {"good/ok.txt", "fine"},
    };
    makeRawZip(path("hostile.zip"), entries);
    ZipArchive zip;
    ASSERT_TRUE(zip.open(path("hostile.zip"))) << zip.lastError().toStdString();
    ASSERT_EQ(zip.entryCount(), int(entries.size()));
    for (int i = 0; i < zip.entryCount(); ++i) {
        SCOPED_TRACE(entries[size_t(i)].name.constData());
        // Only the last two entries, escape/linked.txt and good/ok.txt, may be written.
        const bool good = i >= zip.entryCount() - 2;
        EXPECT_EQ(zip.extract(i, path("dest")), good);
        if (!good) {
            EXPECT_FALSE(zip.lastError().isEmpty());
        }
        // Both gone and gone.txt fail with exactly "Path not found".
        if (entries[size_t(i)].name.startsWith("gone")) {
            EXPECT_EQ(zip.lastError(), QStringLiteral("Path not found"));
        }
    }
    // The only thing written outside dest is linked.txt, reached through the user's link;
    // evil6.txt never appears.
    EXPECT_EQ(treeOf(path("outside")), QStringList{"linked.txt"});
    // treeOf lists links as names, without walking them.
    EXPECT_EQ(treeOf(dir.path()), (QStringList{"dest/", "dest/escape", "dest/gone", "dest/gone.txt", "dest/good/",
                                               "dest/good/ok.txt", "hostile.zip", "outside/", "outside/linked.txt"}));
    // The entry named escape did not replace the user's link with a file.
    EXPECT_TRUE(QFileInfo(path("dest/escape")).isSymLink());

    // A destination that leads nowhere.
    EXPECT_FALSE(zip.extract(zip.entryCount() - 1, path("dest/gone")));
    EXPECT_EQ(zip.lastError(), QStringLiteral("Path not found"));
    // The failed extraction made nothing at the dangling link's target.
    EXPECT_FALSE(QFileInfo::exists(path("unplugged")));
}

// Extracting into a folder that holds the entries' folders and files spelt in another case
// writes into those, as on Windows, also through the user's link; a folder still to be made takes
// the spelling of the first entry that needs it. A run of extractions reads each folder once.
TEST_F(ZipArchiveTest, ExtractionMatchesExistingNamesWithoutRegardToCase)
{
    writeFile(path("game/Assets/VeltraneSamples/Sample01/Weather/SummerSun.bin"), "old sun");
    writeFile(path("disk/Provider/Old.txt"), "old");
    // The link leads to the Provider folder beside the game tree; the entries below spell it in
    // other cases.
    ASSERT_TRUE(QFile::link(path("disk/Provider"), path("game/Assets/Provider")));
    // The folder entry ends in a backslash and is counted as a file; it makes NewFolder with its
    // own spelling under the existing VeltraneSamples.
    std::vector<RawEntry> entries{
        {"assets/veltranesamples/Sample01/weather/summersun.bin", "new sun"},
        {"ASSETS\\VeltraneSamples\\NewFolder\\", "", false, true},
        {"assets/veltranesamples/newfolder/a.txt", "a"},
        {"Assets/PROVIDER/old.TXT", "replaced"},
        {"assets/provider/Added/b.txt", "b"},
    };
    // Many entries into one new folder: the run reads it once, not once per entry.
    for (int i = 0; i < 300; ++i)
        entries.push_back({QByteArray("assets/Bulk/") + QByteArray::number(i) + ".bin", "x"});
    makeRawZip(path("addon.zip"), entries);
    ZipArchive zip;
    ASSERT_TRUE(zip.open(path("addon.zip")));
    // pathCacheListingCount counts folder listings. beginExtracting and endExtracting bracket the
    // run so listings are kept between extractions. The bound of 12 holds for 305 entries, 300 of
    // them into one new folder.
    const qint64 listingsBefore = platform::pathCacheListingCount();
    zip.beginExtracting();
    for (int i = 0; i < zip.fileCount(); ++i)
        ASSERT_TRUE(zip.extract(i, path("Game"))) << i << " " << zip.lastError().toStdString();
    zip.endExtracting();
    EXPECT_LE(platform::pathCacheListingCount() - listingsBefore, 12);

    // New folders take the first entry's spelling: Bulk from "assets/Bulk/0.bin". The existing
    // Assets and VeltraneSamples keep theirs.
    QStringList expected{"Assets/", "Assets/Bulk/", "Assets/Provider", "Assets/VeltraneSamples/",
                         "Assets/VeltraneSamples/NewFolder/", "Assets/VeltraneSamples/NewFolder/a.txt",
                         "Assets/VeltraneSamples/Sample01/", "Assets/VeltraneSamples/Sample01/Weather/",
                         "Assets/VeltraneSamples/Sample01/Weather/SummerSun.bin"};
    for (int i = 0; i < 300; ++i)
        expected << QStringLiteral("Assets/Bulk/%1.bin").arg(i);
    expected.sort();
    EXPECT_EQ(treeOf(path("game")), expected);
    EXPECT_EQ(readFile(path("game/Assets/VeltraneSamples/Sample01/Weather/SummerSun.bin")), QByteArray("new sun"));
    // Through the link, old.TXT overwrote Old.txt under its existing spelling, and Added was made
    // with the entry's spelling.
    EXPECT_EQ(treeOf(path("disk/Provider")), (QStringList{"Added/", "Added/b.txt", "Old.txt"}));
    EXPECT_EQ(readFile(path("disk/Provider/Old.txt")), QByteArray("replaced"));
}

TEST_F(ZipArchiveTest, ReadsBackslashNamesAndFolderEntries)
{
    makeRawZip(path("win.zip"), {{"Route1\\", "", false, true}, {"Route1\\Sub\\a.txt", "alpha"}, {"Route1/b.txt", "beta"}});
    ZipArchive zip;
    ASSERT_TRUE(zip.open(path("win.zip")));
    // The folder entry counts as a file, giving 3.
    ASSERT_EQ(zip.fileCount(), 3);
    // Find ignores case and treats '\' and '/' alike.
    EXPECT_EQ(zip.find(QStringLiteral("route1\\sub\\A.TXT"), false), 1);
    EXPECT_EQ(zip.find(QStringLiteral("Route1/Sub/a.txt"), false), 1);
    EXPECT_EQ(zip.find(QStringLiteral("Route1\\b.txt"), false), 2);
    for (int i = 0; i < zip.fileCount(); ++i)
        EXPECT_TRUE(zip.extract(i, path("dest"))) << i << zip.lastError().toStdString();
    // The folder entry makes only Route1/.
    EXPECT_EQ(treeOf(path("dest")), (QStringList{"Route1/", "Route1/Sub/", "Route1/Sub/a.txt", "Route1/b.txt"}));
    EXPECT_EQ(readFile(path("dest/Route1/Sub/a.txt")), QByteArray("alpha"));
}

TEST_F(ZipArchiveTest, FindsByNameAndByPattern)
{
    makeRawZip(path("s.zip"), {{"Route1/a.xml", "1"},
                               {"Route1/Sub/B.XML", "2"},
                               {"Route1/c.bin", "3"},
                               {"other/a.xml", "4"},
                               {"Route1/Sub/a.xml.bak", "5"}});
    ZipArchive zip;
    ASSERT_TRUE(zip.open(path("s.zip")));

    struct FindRow {
        const char* name;
        bool fileNameOnly;
        int expected;
    };
    // With fileNameOnly, "a.xml" finds the first match, index 0, though other/a.xml at 3 also
    // matches. Without it, the whole name must match, so "a.xml" gives -1. "Sub\\B.XML" with
    // fileNameOnly still finds 1.
    const FindRow finds[] = {
        {"route1\\sub\\b.xml", false, 1}, {"Route1/c.bin", false, 2}, {"a.xml", true, 0},
        {"a.xml", false, -1},             {"b.xml", true, 1},         {"other\\a.xml", false, 3},
        {"zz.xml", true, -1},             {"Sub\\B.XML", true, 1},
    };
    for (const FindRow& r : finds) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(zip.find(QString::fromUtf8(r.name), r.fileNameOnly), r.expected);
    }

    struct PatternRow {
        const char* pattern;
        QList<int> expected;
    };
    // A pattern with no folder matches the last part of each name, ignoring case. So "a.*" takes
    // a.xml.bak, and "Sub", a folder part, takes nothing. "Route1\\*.xml" also takes
    // Route1/Sub/B.XML, so '*' runs across separators. Indexes come back in ascending order.
    const PatternRow patterns[] = {
        {"*.xml", {0, 1, 3}},        {"a.*", {0, 3, 4}},          {"?.XML", {0, 1, 3}},
        {"Route1\\*.xml", {0, 1}},   {"other/?.xml", {3}},       {"*.none", {}},
        {"Sub", {}},
    };
    for (const PatternRow& r : patterns) {
        SCOPED_TRACE(r.pattern);
        EXPECT_EQ(zip.findPattern(QString::fromUtf8(r.pattern)), r.expected);
    }
}

TEST_F(ZipArchiveTest, EventsFireForEachFileAddedAndExtracted)
{
    writeFile(path("src/F/x.txt"), "x");
    writeFile(path("src/F/y.txt"), "y");
    ZipArchive zip;
    QStringList added, extracted;
    // onAdd receives a path, from which only the file name is kept here.
    zip.onAdd = [&](const QString& n) { added << QFileInfo(n).fileName(); };
    zip.onExtract = [&](const QString& n) { extracted << n; };
    ASSERT_TRUE(zip.create(path("e.zip"), false, 0));
    zip.setBasePath(path("src"));
    ASSERT_TRUE(zip.addFolder(path("src/F"), true, false, 6));
    // The callbacks fire during commit, so nothing has been reported after addFolder.
    EXPECT_TRUE(added.isEmpty()); // libzip reads the files when it writes the archive
    ASSERT_TRUE(zip.commit());
    added.sort();
    EXPECT_EQ(added, (QStringList{"x.txt", "y.txt"}));
    for (int i = 0; i < zip.fileCount(); ++i)
        ASSERT_TRUE(zip.extract(i, path("dest")));
    extracted.sort();
    // onExtract reports the stored name with backslash separators.
    EXPECT_EQ(extracted, (QStringList{"F\\x.txt", "F\\y.txt"}));
}

// A split archive: pieces beside it, read back whole, added to after opening.
TEST_F(ZipArchiveTest, SplitArchiveRoundTripsAndTakesMoreFiles)
{
    // The seeds 1 and 2 make the two noise files differ. At 270000 incompressible bytes against a
    // 100000 piece size, the archive needs .z01 and .z02 besides set.zip.
    writeFile(path("src/P/a.dds"), noiseBytes(150000, 1), kWhen);
    writeFile(path("src/P/b.dds"), noiseBytes(120000, 2), kWhen);
    QDir().mkpath(path("out"));
    ZipArchive zip;
    ASSERT_TRUE(zip.create(path("out/set.zip"), true, 100000)) << zip.lastError().toStdString();
    zip.setBasePath(path("src"));
    ASSERT_TRUE(zip.addFolder(path("src/P"), true, false, 6));
    ASSERT_TRUE(zip.commit()) << zip.lastError().toStdString();
    zip.close();
    EXPECT_TRUE(QFileInfo::exists(path("out/set.z01")));
    EXPECT_TRUE(QFileInfo::exists(path("out/set.z02")));
    // No piece may exceed the split size.
    EXPECT_LE(QFileInfo(path("out/set.z01")).size(), 100000);
    // No working copy is left behind.
    EXPECT_EQ(treeOf(path("out")).filter(QStringLiteral("tmp")), QStringList());

    ZipArchive back;
    ASSERT_TRUE(back.open(path("out/set.zip"))) << back.lastError().toStdString();
    EXPECT_TRUE(back.isSplit());
    ASSERT_EQ(back.entryCount(), 2);
    writeFile(path("src/P/c.txt"), textBytes(5000));
    back.setBasePath(path("src"));
    // A split archive opened again still takes new files, and commit writes its pieces anew.
    ASSERT_TRUE(back.addFile(path("src/P/c.txt"), false, 6)) << back.lastError().toStdString();
    ASSERT_TRUE(back.commit()) << back.lastError().toStdString();
    back.close();

    ZipArchive again;
    ASSERT_TRUE(again.open(path("out/set.zip"))) << again.lastError().toStdString();
    ASSERT_EQ(again.entryCount(), 3);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(again.extract(i, path("dest"))) << again.lastError().toStdString();
    EXPECT_EQ(readFile(path("dest/P/a.dds")), noiseBytes(150000, 1));
    EXPECT_EQ(readFile(path("dest/P/b.dds")), noiseBytes(120000, 2));
    EXPECT_EQ(readFile(path("dest/P/c.txt")), textBytes(5000));
}

// An independent reader accepts what we write, stored and deflated alike.
TEST_F(ZipArchiveTest, UnzipTestsEveryEntryOfOurArchive)
{
    const QString unzip = QStandardPaths::findExecutable(QStringLiteral("unzip"));
    // Without unzip on the path, the test is skipped rather than failed.
    if (unzip.isEmpty())
        GTEST_SKIP() << "unzip is not installed";
    writeFile(path("src/R/a.xml"), textBytes(50000));
    writeFile(path("src/R/S/b.dds"), noiseBytes(40000));
    writeFile(path("src/R/S/c.txt"), textBytes(10));
    // Covers -1 (the default), 0 (stored) and 9.
    for (int level : {-1, 0, 9}) {
        SCOPED_TRACE(level);
        ZipArchive zip;
        ASSERT_TRUE(zip.create(path("t.zip"), false, 0));
        zip.setBasePath(path("src"));
        ASSERT_TRUE(zip.addFolder(path("src/R"), true, false, level));
        ASSERT_TRUE(zip.commit());
        zip.close();
        QProcess p;
        // "unzip -t" checks each entry's data without extracting, and exits with 0 when all pass.
        p.start(unzip, {QStringLiteral("-t"), path("t.zip")});
        // Waits at most 30 seconds.
        ASSERT_TRUE(p.waitForFinished(30000));
        const QByteArray out = p.readAllStandardOutput();
        EXPECT_EQ(p.exitCode(), 0) << out.constData();
        // The expected output shows the stored name uses '/' separators.
        EXPECT_TRUE(out.contains("testing: R/S/b.dds")) << out.constData();
        EXPECT_TRUE(out.contains("No errors detected")) << out.constData();
    }
}
