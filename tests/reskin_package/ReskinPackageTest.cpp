// The reskin packager's work without its window: checksum texts, the batch lines the walks
// write for each kind of reskinned file, the refusals, two runs into one package, and the
// failed steps that are reported while the run goes on.

#include "packaging/ReskinPackage.h"

#include "common/SharedState.h"

#include "platform/TextCodec.h"
#include "support/ScopedEnv.h"
#include "support/ScriptedUi.h"
#include "support/TempTree.h"
#include "support/TestBytes.h"
#include "support/TestLocales.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

#include <sys/stat.h>

using packaging::GetCRC;
using packaging::ReskinPackage;

namespace {

// A file below the game's Assets ("/"-separated); no bytes: a link that leads nowhere, which is
// missing; kPipe: a named pipe, which is listed but cannot be read.
struct FileRow {
    // Relative to game/Assets, with "/" between folders. On this platform a backslash is an
    // ordinary character of a name, so a row such as "P/Reskin/..\\..\\x.dds" makes one file with
    // that whole name inside P/Reskin.
    const char* path;
    // Null makes a dangling link and kPipe makes a named pipe. Any other text, including "",
    // becomes the file's content, so an empty string gives an empty file, not a missing one.
    const char* bytes;
};

// putFiles matches this by address, not by content, so a row must use this constant itself to get
// a pipe.
const char* const kPipe = "\x01pipe";

// Builds every row below game/Assets of the tree, and makes the parent folders for pipes and links
// itself. A failing ASSERT here returns only from this helper, so the later rows are not written
// while the calling test runs on.
void putFiles(const TempTree& tree, const std::vector<FileRow>& files)
{
    for (const FileRow& f : files) {
        const QString rel = QStringLiteral("game/Assets/") + QString::fromUtf8(f.path);
        if (f.bytes == kPipe) {
            const QString path = tree.path(rel);
            QDir().mkpath(QFileInfo(path).path());
            // Mode 0644 lets the owner read the pipe, so a failure to read it comes from its kind,
            // not from its access bits.
            ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
        } else if (f.bytes) {
            tree.writeFile(rel, QByteArray(f.bytes));
        } else {
            const QString path = tree.path(rel);
            QDir().mkpath(QFileInfo(path).path());
            // The target is a tree path that no row creates, so the link dangles. The name still
            // shows in the folder, but the file counts as missing.
            ASSERT_TRUE(QFile::link(tree.path(QStringLiteral("nowhere")), path));
        }
    }
}

// Expected text: "{G}" the game folder, "{P}" the program folder; each line ends in CR LF.
QString lines(const QStringList& rows, const TempTree& tree)
{
    // Replaces the placeholders in each row and appends CR LF. An empty list gives an empty
    // string, which is what rows expecting no line compare against. For example, {"x {G}"} with
    // game folder /t/game gives "x /t/game\r\n".
    QString out;
    for (QString row : rows)
        out += row.replace(QStringLiteral("{G}"), tree.gamePath()).replace(QStringLiteral("{P}"), tree.programPath())
            + QStringLiteral("\r\n");
    return out;
}

// Two reskins, each with an identical and a changed or new file.
std::vector<FileRow> twoReskins()
{
    // In P, a.dds is the same in Orig1 and Reskin1, while b.dds changes from BBBB to bbbb. In Q,
    // Sub/c.dds is the same and Sub/n.dds exists only in the reskin. The packaging tests expect
    // a.dds and c.dds as install lines, and b.dds and n.dds as copied files.
    return {{"P/Orig1/a.dds", "AAAA"},   {"P/Orig1/b.dds", "BBBB"},      {"P/Reskin1/a.dds", "AAAA"},
            {"P/Reskin1/b.dds", "bbbb"}, {"Q/Orig2/Sub/c.dds", "CCCC"}, {"Q/Reskin2/Sub/c.dds", "CCCC"},
            {"Q/Reskin2/Sub/n.dds", "new"}};
}

// Builds the backslash form the package code takes as input. For "P\\Orig" it gives the game
// folder followed by \Assets\P\Orig, and the game folder keeps its own slashes.
QString gameStyle(const TempTree& tree, const QString& belowAssets)
{
    return tree.gamePath() + QStringLiteral("\\Assets\\") + belowAssets;
}

} // namespace

// GetCRC gives the CRC-32 as upper-case hex without leading zeros. It gives "0" for both a missing
// and an empty file, so only the readable flag tells those two apart.
TEST(ReskinChecksum, TextsOfFiles)
{
    TempTree tree;
    // The length is odd, so no power-of-two block size divides it, and if reads go in such blocks
    // the last one is short.
    const QByteArray big = randomBytes(3 * 1024 * 1024 + 17, 7); // more than one read block
    struct Row {
        const char* what;
        std::optional<QByteArray> bytes; // none: no such file
        QString expected;
    };
    // The expected texts have the form that QString::number(value, 16).toUpper() gives, which the
    // several-blocks row uses on referenceCrc32. "5580B" has only five digits, and 80000EB8 shows
    // the value was not read as a negative int.
    const Row rows[] = {
        {"missing file", std::nullopt, QStringLiteral("0")},
        {"empty file", QByteArray(), QStringLiteral("0")},
        {"check value", QByteArray("123456789"), QStringLiteral("CBF43926")},
        {"leading zero digits dropped", QByteArray("reskin 2777"), QStringLiteral("5580B")},
        {"top bit set read unsigned", QByteArray("x2223755"), QStringLiteral("80000EB8")},
        {"several blocks", big, QString::number(referenceCrc32(big), 16).toUpper()},
    };
    // Files are numbered file0, file1 and so on in row order, so file0 of the missing row is never
    // written.
    int n = 0;
    for (const Row& row : rows) {
        const QString rel = QStringLiteral("game/Assets/Crc/file%1.bin").arg(n++);
        if (row.bytes)
            tree.writeFile(rel, *row.bytes);
        // A game-style path whose letters differ in case from the folder on disk.
        const QString game = tree.gamePath() + QStringLiteral("\\ASSETS\\crc\\") + QFileInfo(rel).fileName();
        // The first call leaves out the flag, so that overload is checked on its own.
        EXPECT_EQ(GetCRC(game), row.expected) << row.what;
        // Starts at the opposite of the expected answer, so the check below fails unless GetCRC
        // sets the flag for both a readable and an unreadable file.
        bool readable = !row.bytes;
        EXPECT_EQ(GetCRC(game, &readable), row.expected) << row.what;
        EXPECT_EQ(readable, row.bytes.has_value()) << row.what;
    }
}

// Each row builds a fresh tree, walks the source folder and then the reskin folder. It then
// compares the two batch texts and the three lists of names the walks keep.
TEST(ReskinWalks, LinesOfEachKindOfFile)
{
    ScriptedUi ui;
    // The lines name the temporary trees' paths in the code page of a locale that holds them.
    LOCALE_HOLDING_OR_SKIP(cp, QDir::tempPath() + QStringLiteral("/veltrane"));
    // heldName ends in a letter the code page holds, so it must be packaged. lackingName carries
    // unwritableName(), which the rows expect to be left out.
    const QByteArray heldName = QByteArray("P/Reskin/ok") + cp->letter + ".dds";
    const QByteArray lackingName = "P/Reskin/" + unwritableName().toUtf8() + ".dds";
    // The fields after copy that have defaults can be omitted. A row that gives six values walks
    // P\Orig against P\Reskin and expects nothing missing.
    struct Row {
        const char* what;
        std::vector<FileRow> files; // below Assets: the source asset "P/Orig", the reskin "P/Reskin"
        QStringList install;
        QStringList copy;
        QStringList leftOut;    // below the reskinned folder
        QStringList unreadable; // game-style, "{G}" the game folder
        const char* reskin = "P\\Reskin";
        const char* source = "P\\Orig";
        QStringList missing = {}; // game-style, "{G}" the game folder
    };
    // Identical files give install lines relative to the game folder, from the source to the
    // reskin. Changed or new files give copy lines from {G} into {P}\Pkg. A file directly in the
    // reskinned folder gets a doubled backslash before its name in the target, as in
    // "Reskin\\a.bin", while one in a sub-folder gets one, as in "Reskin\Textures\a.dds". In the
    // case rows, the reskin's folder keeps its own case while the target name takes the source's
    // case, as in "textures\Body.DDS".
    const Row rows[] = {
        {"identical file in a sub-folder",
         {{"P/Orig/Textures/a.dds", "AAAA"}, {"P/Reskin/Textures/a.dds", "AAAA"}},
         {R"(copy "Assets\P\Orig\Textures\a.dds" "Assets\P\Reskin\Textures\a.dds")"},
         {},
         {},
         {}},
        {"changed file of the same size",
         {{"P/Orig/Textures/a.dds", "AAAA"}, {"P/Reskin/Textures/a.dds", "AAAB"}},
         {},
         {R"(copy "{G}\Assets\P\Reskin\Textures\a.dds" "{P}\Pkg\Rail Simulator\Assets\P\Reskin\Textures\a.dds")"},
         {},
         {}},
        {"changed file of another size",
         {{"P/Orig/Textures/a.dds", "AAAA"}, {"P/Reskin/Textures/a.dds", "AAAAA"}},
         {},
         {R"(copy "{G}\Assets\P\Reskin\Textures\a.dds" "{P}\Pkg\Rail Simulator\Assets\P\Reskin\Textures\a.dds")"},
         {},
         {}},
        {"new file",
         {{"P/Orig/Textures/a.dds", "AAAA"}, {"P/Reskin/Textures/new.dds", "N"}},
         {},
         {R"(copy "{G}\Assets\P\Reskin\Textures\new.dds" "{P}\Pkg\Rail Simulator\Assets\P\Reskin\Textures\new.dds")"},
         {},
         {}},
        {"identical file, name in another case",
         {{"P/Orig/Textures/Body.DDS", "AAAA"}, {"P/Reskin/textures/body.dds", "AAAA"}},
         {R"(copy "Assets\P\Orig\Textures\Body.DDS" "Assets\P\Reskin\textures\Body.DDS")"},
         {},
         {},
         {}},
        {"changed file, name in another case",
         {{"P/Orig/Textures/Body.DDS", "AAAA"}, {"P/Reskin/textures/body.dds", "BBBB"}},
         {},
         {R"(copy "{G}\Assets\P\Reskin\textures\body.dds" "{P}\Pkg\Rail Simulator\Assets\P\Reskin\textures\Body.DDS")"},
         {},
         {}},
        {"files directly in the reskinned folder",
         {{"P/Orig/a.bin", "X"}, {"P/Orig/c.bin", "C"}, {"P/Reskin/a.bin", "X"}, {"P/Reskin/c.bin", "D"}},
         {R"(copy "Assets\P\Orig\a.bin" "Assets\P\Reskin\\a.bin")"},
         {R"(copy "{G}\Assets\P\Reskin\c.bin" "{P}\Pkg\Rail Simulator\Assets\P\Reskin\\c.bin")"},
         {},
         {}},
        {"name in two source folders: the folder's own files come first",
         {{"P/Orig/A/t.dds", "two"}, {"P/Orig/t.dds", "one"}, {"P/Reskin/X/t.dds", "one"}, {"P/Reskin/Y/t.dds", "two"}},
         {R"(copy "Assets\P\Orig\t.dds" "Assets\P\Reskin\X\t.dds")"},
         {R"(copy "{G}\Assets\P\Reskin\Y\t.dds" "{P}\Pkg\Rail Simulator\Assets\P\Reskin\Y\t.dds")"},
         {},
         {}},
        {"name in two source sub-folders: sorted ignoring case",
         {{"P/Orig/B/t.dds", "one"}, {"P/Orig/a/t.dds", "two"}, {"P/Reskin/t.dds", "two"}},
         {R"(copy "Assets\P\Orig\a\t.dds" "Assets\P\Reskin\\t.dds")"},
         {},
         {},
         {}},
        {"names no batch line can hold are left out",
         {{"P/Orig/q.dds", "Q"}, {"P/Reskin/b\"q.dds", "Q"}, {lackingName.constData(), "N"}, {heldName.constData(), "E"}},
         {},
         {QStringLiteral("copy \"{G}\\Assets\\P\\Reskin\\ok") + QString::fromUtf8(cp->letter)
          + QStringLiteral(".dds\" \"{P}\\Pkg\\Rail Simulator\\Assets\\P\\Reskin\\\\ok") + QString::fromUtf8(cp->letter)
          + QStringLiteral(".dds\"")},
         {QStringLiteral("b\"q.dds"), unwritableName() + QStringLiteral(".dds")},
         {}},
        {"names that step out of their folder or that cmd expands are left out, a folder with all it holds",
         {{"P/Orig/x.dds", "X"}, {"P/Orig/a%PATH%.dds", "A"}, {"P/Reskin/..\\..\\x.dds", "X"},
          {"P/Reskin/a%PATH%.dds", "A"}, {"P/Reskin/b..c.dds", "B"}, {"P/Reskin/sub%x%/d.dds", "D"},
          {"P/Reskin/up\\..\\e.dds", "E"}, {"P/Reskin/ok.dds", "K"}},
         {},
         {R"(copy "{G}\Assets\P\Reskin\ok.dds" "{P}\Pkg\Rail Simulator\Assets\P\Reskin\\ok.dds")"},
         {QStringLiteral("x.dds"), QStringLiteral("a%PATH%.dds"), QStringLiteral("b..c.dds"), QStringLiteral("e.dds"),
          QStringLiteral("sub%x%")},
         {}},
        {"empty files are identical",
         {{"P/Orig/e.dds", ""}, {"P/Reskin/e.dds", ""}},
         {R"(copy "Assets\P\Orig\e.dds" "Assets\P\Reskin\\e.dds")"},
         {},
         {},
         {}},
        {"a reskin inside its source folder is not taken for the source",
         {{"P/Reskin/a.dds", "AAAA"}, {"P/Reskin/Reskin/a.dds", "BBBB"}, {"P/Reskin/Reskin/b.dds", "B"}},
         {},
         {R"(copy "{G}\Assets\P\Reskin\Reskin\a.dds" "{P}\Pkg\Rail Simulator\Assets\P\Reskin\Reskin\\a.dds")",
          R"(copy "{G}\Assets\P\Reskin\Reskin\b.dds" "{P}\Pkg\Rail Simulator\Assets\P\Reskin\Reskin\\b.dds")"},
         {},
         {},
         "P\\Reskin\\Reskin", "P\\Reskin"},
        {"a file that cannot be read is packaged as changed",
         {{"P/Orig/e.dds", ""}, {"P/Orig/f.dds", kPipe}, {"P/Reskin/e.dds", kPipe}, {"P/Reskin/f.dds", ""}},
         {},
         {R"(copy "{G}\Assets\P\Reskin\e.dds" "{P}\Pkg\Rail Simulator\Assets\P\Reskin\\e.dds")",
          R"(copy "{G}\Assets\P\Reskin\f.dds" "{P}\Pkg\Rail Simulator\Assets\P\Reskin\\f.dds")"},
         {},
         {R"({G}\Assets\P\Reskin\e.dds)", R"({G}\Assets\P\Orig\f.dds)"}},
        {"a link that leads nowhere is missing: neither compared nor packaged",
         {{"P/Orig/e.dds", "E"}, {"P/Orig/f.dds", nullptr}, {"P/Reskin/e.dds", nullptr}, {"P/Reskin/f.dds", "F"}},
         {},
         {R"(copy "{G}\Assets\P\Reskin\f.dds" "{P}\Pkg\Rail Simulator\Assets\P\Reskin\\f.dds")"},
         {},
         {},
         "P\\Reskin",
         "P\\Orig",
         {R"({G}\Assets\P\Orig\f.dds)", R"({G}\Assets\P\Reskin\e.dds)"}},
    };
    // Each row gets a fresh tree and fresh shared state, so no row's files or GamePath reach the
    // next. PackageFolder "Pkg" puts every copy target under {P}\Pkg.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TempTree tree;
        resetShared();
        putFiles(tree, row.files);
        shared().GamePath = tree.gamePath();
        shared().PackageFolder = QStringLiteral("Pkg");

        // The calls go in this order: load, choose the reskin folder, reset, walk the source with
        // WorkWithSubFolders, then walk the reskin with WorkWithorigFolders. The texts and lists
        // read below come from these two walks.
        ReskinPackage package;
        package.load();
        const QString reskin = gameStyle(tree, QString::fromLatin1(row.reskin));
        package.setReskinFolder(reskin);
        package.reset();
        package.WorkWithSubFolders(gameStyle(tree, QString::fromLatin1(row.source)));
        package.WorkWithorigFolders(reskin);

        // InstallText and CopyText hold whole lines ending in CR LF, which is the form lines()
        // builds.
        EXPECT_EQ(package.InstallText, lines(row.install, tree));
        EXPECT_EQ(package.CopyText, lines(row.copy, tree));
        // Only the text after the last backslash is compared, so an entry ending in \sub%x% is
        // checked as "sub%x%".
        QStringList leftOut;
        for (const QString& p : package.leftOut())
            leftOut << p.section(QLatin1Char('\\'), -1);
        EXPECT_EQ(leftOut, row.leftOut);
        QStringList unreadable;
        // The expected unreadable and missing lists hold "{G}". It is replaced here with this
        // row's game folder, so whole paths are compared.
        for (QString p : row.unreadable)
            unreadable << p.replace(QStringLiteral("{G}"), tree.gamePath());
        EXPECT_EQ(package.unreadable(), unreadable);
        QStringList missing;
        for (QString p : row.missing)
            missing << p.replace(QStringLiteral("{G}"), tree.gamePath());
        EXPECT_EQ(package.missing(), missing);

        // Every folder of the reskin has its mirror in the package.
        for (const FileRow& f : row.files) {
            // For each reskin file whose parent folder was not left out, the package must hold
            // that parent. For "P/Reskin/Textures/a.dds", that is Assets/P/Reskin/Textures below
            // program/Pkg.
            const QString rel = QString::fromUtf8(f.path);
            // The reskin path is turned to slashes so it matches the row paths. dirName gives only
            // the last folder, which is how "sub%x%" in leftOut exempts "P/Reskin/sub%x%/d.dds".
            if (rel.startsWith(QString::fromLatin1(row.reskin).replace(QLatin1Char('\\'), QLatin1Char('/')))
                && !row.leftOut.contains(QFileInfo(rel).dir().dirName())) {
                EXPECT_TRUE(QFileInfo(tree.path(QStringLiteral("program/Pkg/Rail Simulator/Assets/") + QFileInfo(rel).path()))
                                .isDir())
                    << f.path;
            }
        }
    }
    // Clears shared state so the last row's GamePath and PackageFolder do not reach later tests.
    resetShared();
}

// P/Orig/Textures is a link to disk/Tex, outside the game folder, and its t.dds matches the
// reskin's. The install line must name the path through the link, and nothing may be copied or
// reported missing.
TEST(ReskinWalks, ASourceSubFolderLinkedFromAnotherDiskIsNamedFromTheSource)
{
    ScriptedUi ui;
    TempTree tree;
    resetShared();
    putFiles(tree, {{"P/Orig/a.dds", "AAAA"}, {"P/Reskin/a.dds", "AAAA"}, {"P/Reskin/Textures/t.dds", "TTTT"}});
    tree.writeFile(QStringLiteral("disk/Tex/t.dds"), "TTTT");
    // Unlike the dangling links above, this link leads to a real folder, so its contents are
    // walked and compared.
    ASSERT_TRUE(QFile::link(tree.path(QStringLiteral("disk/Tex")), tree.path(QStringLiteral("game/Assets/P/Orig/Textures"))));
    shared().GamePath = tree.gamePath();
    shared().PackageFolder = QStringLiteral("Pkg");

    ReskinPackage package;
    package.load();
    const QString reskin = gameStyle(tree, QStringLiteral("P\\Reskin"));
    package.setReskinFolder(reskin);
    package.reset();
    package.WorkWithSubFolders(gameStyle(tree, QStringLiteral("P\\Orig")));
    package.WorkWithorigFolders(reskin);
    // The unchanged file behind the link is rebuilt from the source's own path.
    EXPECT_EQ(package.InstallText, lines({R"(copy "Assets\P\Orig\a.dds" "Assets\P\Reskin\\a.dds")",
                                          R"(copy "Assets\P\Orig\Textures\t.dds" "Assets\P\Reskin\Textures\t.dds")"},
                                         tree));
    // Both reskin files match the source, so nothing is copied.
    EXPECT_EQ(package.CopyText, QString());
    EXPECT_TRUE(package.missing().isEmpty());
    resetShared();
}

// Each test starts with shared state reset, GamePath on the tree's game folder, and the twoReskins
// files in place. ui and tree are built before SetUp runs. TearDown calls verifyDone on the
// scripted dialogs before clearing shared state.
class ReskinProcess : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetShared();
        shared().GamePath = tree.gamePath();
        putFiles(tree, twoReskins());
    }
    void TearDown() override
    {
        ui.verifyDone();
        resetShared();
    }
    QString assets(const char* below) const { return gameStyle(tree, QString::fromLatin1(below)); }
    // The package folder takes its name from the first run's reskin folder, Reskin1, below the
    // program folder. Later runs keep that folder, as TwoRunsFillOnePackage checks.
    QString package() const { return tree.programPath() + QStringLiteral("\\Reskin1"); }
    // The full text of the last dialog of every run. Scripted answers are given with only its
    // first words, and the tests compare this whole text with what was shown.
    QString zipOffer() const
    {
        return QStringLiteral("Your Reskins are now saved in ") + package()
            + QStringLiteral("\r\nDo you wish them to be automatically zipped up ready for distribution?");
    }

    ScriptedUi ui;
    TempTree tree;
};

// Here Process returns false after a No to the zip offer and true after a Yes. Both runs write
// into the one Reskin1 package: the first run sets PackageFolder and the second keeps it.
TEST_F(ReskinProcess, TwoRunsFillOnePackage)
{
    // This installer must end up in the package under the name AssetSetup.exe.
    tree.writeFile(QStringLiteral("program/RouteSetup.exe"), "MZ installer");
    ReskinPackage reskins;
    ui.expectMsgBox(vb::vbNo, QStringLiteral("Your Reskins are now saved in"));
    EXPECT_FALSE(reskins.Process(assets("P\\Reskin1"), assets("P\\Orig1")));
    EXPECT_EQ(shared().PackageFolder, QStringLiteral("Reskin1"));
    ui.expectMsgBox(vb::vbYes, QStringLiteral("Your Reskins are now saved in"));
    EXPECT_TRUE(reskins.Process(assets("Q\\Reskin2"), assets("Q\\Orig2")));
    EXPECT_EQ(shared().PackageFolder, QStringLiteral("Reskin1"));

    // Only the two zip offers are shown, each with Yes and No buttons and the information icon.
    ASSERT_EQ(ui.messages().size(), 2);
    for (const auto& m : ui.messages()) {
        EXPECT_EQ(m.text, zipOffer());
        EXPECT_EQ(m.style, vb::vbYesNo + vb::vbInformation);
    }
    // Each run's identical files once, each write followed by one more line end.
    EXPECT_EQ(platform::decodeAnsi(tree.readFile(QStringLiteral("program/Reskin1/Rail Simulator/RS-Install.bat"))),
              QStringLiteral("copy \"Assets\\P\\Orig1\\a.dds\" \"Assets\\P\\Reskin1\\\\a.dds\"\r\n\r\n"
                             "copy \"Assets\\Q\\Orig2\\Sub\\c.dds\" \"Assets\\Q\\Reskin2\\Sub\\c.dds\"\r\n\r\n"));
    // Changed and new files are mirrored with their bytes. Identical ones are not, since the
    // install batch copies them from the source.
    const QString mirror = QStringLiteral("program/Reskin1/Rail Simulator/Assets/");
    EXPECT_EQ(tree.readFile(mirror + QStringLiteral("P/Reskin1/b.dds")), "bbbb");
    EXPECT_EQ(tree.readFile(mirror + QStringLiteral("Q/Reskin2/Sub/n.dds")), "new");
    EXPECT_FALSE(tree.exists(mirror + QStringLiteral("P/Reskin1/a.dds")));
    EXPECT_FALSE(tree.exists(mirror + QStringLiteral("Q/Reskin2/Sub/c.dds")));
    // No copyfiles.bat remains after these runs, unlike the first row of the failing-steps test.
    EXPECT_FALSE(tree.exists(QStringLiteral("program/Reskin1/copyfiles.bat")));
    EXPECT_EQ(tree.readFile(QStringLiteral("program/Reskin1/AssetSetup.exe")), "MZ installer");
}

// Each row breaks one part of the setup and runs two reskins through one ReskinPackage. Each
// failure shows an OK dialog, in order, and each run still reaches the zip offer.
TEST(ReskinProcessSteps, FailedStepsAreReportedAndTheRunGoesOn)
{
    ScriptedUi ui;
    // "%1" and "%2" in the rows are replaced below with the program folder and the game folder.
    const QString notFound = QStringLiteral("Error File not found occurred in Command5_Click");
    const QString access = QStringLiteral("Error Path/File access error occurred in Command5_Click");
    const QString noPath = QStringLiteral("Error Path not found occurred in Command5_Click");
    const QString noMirror = QStringLiteral("Error Path not found occurred in WorkWithorigFolders");
    // Names the installer the row's program folder lacks.
    const QString noInstaller = QStringLiteral("Error File not found: %1\\RouteSetup.exe occurred in Command5_Click");
    struct Row {
        const char* what;
        bool installer;          // "RouteSetup.exe" in the program folder
        bool interpreter;        // the batch interpreter can be found
        const char* blockedFile; // a file below the program folder standing where a folder must go
        QStringList first;       // the messages of each run before its zip offer
        QStringList second;
        bool copyFilesLeft;      // "copyfiles.bat" holds both runs' lines
    };
    // In the first row copyfiles.bat cannot be run, so it keeps both runs' lines. In the second, a
    // file stands where P/Reskin1's mirror must go, so only the first run reports errors. In the
    // third, a file named Reskin1 blocks the package folder, and the second run shows one more
    // mirror error than the first.
    const Row rows[] = {
        {"the batch file does not start and the installer is missing", false, false, nullptr,
         {notFound, noInstaller}, {notFound, noInstaller}, true},
        {"a copy of the batch file fails: the command interpreter's line names it", true, true,
         "Reskin1/Rail Simulator/Assets/P/Reskin1",
         {noMirror, access + "\r\n%2/Assets/P/Reskin1/b.dds: The system cannot find the path specified."}, {}, false},
        {"the package folder cannot be made", false, true, "Reskin1",
         {noPath, noMirror, access, access, noInstaller},
         {noPath, noMirror, noMirror, access, access, noInstaller}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TempTree tree;
        resetShared();
        shared().GamePath = tree.gamePath();
        putFiles(tree, twoReskins());
        if (row.installer)
            tree.writeFile(QStringLiteral("program/RouteSetup.exe"), "MZ");
        if (row.blockedFile)
            tree.writeFile(QStringLiteral("program/") + QString::fromUtf8(row.blockedFile), "a file, not a folder");
        // Without an interpreter, VELTRANE_CMD points at no-cmd, a tree path nothing creates.
        ScopedEnv cmd("VELTRANE_CMD", row.interpreter ? QString() : tree.path(QStringLiteral("no-cmd")));
        const QString package = tree.programPath() + QStringLiteral("\\Reskin1");
        const QString zipOffer = QStringLiteral("Your Reskins are now saved in ") + package
            + QStringLiteral("\r\nDo you wish them to be automatically zipped up ready for distribution?");

        ReskinPackage reskins;
        // One object serves both runs, so the second run adds to the first run's package.
        for (int run = 0; run < 2; ++run) {
            // For example, noInstaller becomes "Error File not found: <program
            // folder>\RouteSetup.exe occurred in Command5_Click".
            QStringList expected = run == 0 ? row.first : row.second;
            expected.replaceInStrings(QStringLiteral("%1"), tree.programPath());
            expected.replaceInStrings(QStringLiteral("%2"), tree.gamePath());
            // Clears the earlier run's dialogs, so messages() below holds only this run's.
            ui.clearRecords();
            for (const QString& m : expected)
                ui.expectMsgBox(vb::vbOK, m);
            // Every run ends with the zip offer, answered No.
            ui.expectMsgBox(vb::vbNo, QStringLiteral("Your Reskins are now saved in"));
            const QString below = run == 0 ? QStringLiteral("P\\") : QStringLiteral("Q\\");
            reskins.Process(gameStyle(tree, below + (run == 0 ? "Reskin1" : "Reskin2")),
                            gameStyle(tree, below + (run == 0 ? "Orig1" : "Orig2")));
            QStringList shown;
            for (const auto& m : ui.messages())
                shown << m.text;
            // Asserted first so that mid() and last() below work on a list of the right length. On
            // failure, the shown texts are printed joined by "|".
            ASSERT_EQ(shown.size(), expected.size() + 1) << shown.join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(shown.mid(0, expected.size()), expected);
            EXPECT_EQ(shown.last(), zipOffer);
            ui.verifyDone();
        }
        if (row.copyFilesLeft) {
            // Each run appends its copy line followed by a blank line, a line deleting
            // copyfiles.bat itself, and another blank line. Run one writes the b.dds block and run
            // two appends the n.dds block.
            const QString del = QStringLiteral("\r\ndel \"") + package + QStringLiteral("\\copyfiles.bat\"\r\n\r\n");
            EXPECT_EQ(platform::decodeAnsi(tree.readFile(QStringLiteral("program/Reskin1/copyfiles.bat"))),
                      QStringLiteral("copy \"") + tree.gamePath() + QStringLiteral("\\Assets\\P\\Reskin1\\b.dds\" \"")
                          + package + QStringLiteral("\\Rail Simulator\\Assets\\P\\Reskin1\\\\b.dds\"\r\n") + del
                          + QStringLiteral("copy \"") + tree.gamePath() + QStringLiteral("\\Assets\\Q\\Reskin2\\Sub\\n.dds\" \"")
                          + package + QStringLiteral("\\Rail Simulator\\Assets\\Q\\Reskin2\\Sub\\n.dds\"\r\n") + del);
        } else {
            EXPECT_FALSE(tree.exists(QStringLiteral("program/Reskin1/copyfiles.bat")));
        }
    }
    resetShared();
}

// Each row must be refused with exactly one OK dialog with the exclamation icon. Process must
// return false, PackageFolder must stay empty, and no Reskin1 folder may appear in the program
// folder.
TEST_F(ReskinProcess, RefusalsWriteNothing)
{
    tree.makeDir(QStringLiteral("game/Content/Routes/R1"));
    const QString game = tree.gamePath();
    const QString reskinMsg = QStringLiteral("You do not appear to have selected the folder of your ReSkinned object.");
    const QString originalMsg = QStringLiteral("You do not appear to have selected the folder of your Original object.");
    const QString outside = QStringLiteral("The reskinned folder and the original folder must both lie in ") + game
        + QStringLiteral("\\Assets.");
    LOCALE_HOLDING_OR_SKIP(cp, tree.rootPath());
    // The game folder lies below a folder named unwritableName(), so every path inside it holds a
    // character the code page lacks.
    const QString unwritableGame = tree.path(unwritableName() + QStringLiteral("/game"));
    tree.writeFile(unwritableGame + QStringLiteral("/Assets/P/Reskin1/b.dds"), "bbbb");
    tree.writeFile(unwritableGame + QStringLiteral("/Assets/P/Orig1/b.dds"), "BBBB");
    // An original folder beside the ordinary Reskin1, whose own name the code page lacks.
    tree.writeFile(QStringLiteral("game/Assets/P/") + unwritableName() + QStringLiteral("/b.dds"), "BBBB");
    // A provider kept on a disk that is not mounted.
    ASSERT_TRUE(QFile::link(tree.path(QStringLiteral("unplugged")), tree.path(QStringLiteral("game/Assets/Gone"))));
    // "Gone" links to a tree path that is never made. The message names the walk that met the
    // folder, followed by the folder itself and the note that nothing was packaged.
    const auto missing = [](const char* walk, const QString& folder) {
        return QStringLiteral("Error Path not found occurred in ") + QLatin1String(walk) + QStringLiteral("\r\n") + folder
            + QStringLiteral(" is missing: a link on its way leads nowhere (a disk that is not mounted?).\r\n"
                             "Nothing has been packaged.");
    };
    struct Row {
        const char* what;
        QString reskin;
        QString source;
        QString gamePath;
        QString message;
    };
    const Row rows[] = {
        {"nothing chosen", QString(), QString(), game, reskinMsg},
        {"no reskinned folder", QString(), assets("P\\Orig1"), game, reskinMsg},
        {"no original folder", assets("P\\Reskin1"), QString(), game, originalMsg},
        {"reskin outside Assets", game + QStringLiteral("\\Content\\Routes\\R1"), assets("P\\Orig1"), game, outside},
        {"original outside Assets", assets("P\\Reskin1"), game + QStringLiteral("\\Content\\Routes"), game, outside},
        {"original is Assets itself", assets("P\\Reskin1"), game + QStringLiteral("\\Assets"), game, outside},
        {"a step out of Assets", assets("P\\..\\..\\Content\\Routes\\R1"), assets("P\\Orig1"), game, outside},
        {"the original on a disk that is not mounted", assets("P\\Reskin1"), assets("Gone\\Orig1"), game,
         missing("WorkWithSubFolders", assets("Gone\\Orig1"))},
        {"the reskin on a disk that is not mounted", assets("Gone\\Reskin1"), assets("P\\Orig1"), game,
         missing("WorkWithorigFolders", assets("Gone\\Reskin1"))},
        {"both on it: the original's walk comes first", assets("Gone\\Reskin1"), assets("Gone\\Orig1"), game,
         missing("WorkWithSubFolders", assets("Gone\\Orig1"))},
        {"no game folder", assets("P\\Reskin1"), assets("P\\Orig1"), QString(),
         QStringLiteral("The reskinned folder and the original folder must both lie in \\Assets.")},
        // Below a home folder the code page cannot hold, no line of copyfiles.bat could be written.
        {"a game below a folder the code page lacks", unwritableGame + QStringLiteral("\\Assets\\P\\Reskin1"),
         unwritableGame + QStringLiteral("\\Assets\\P\\Orig1"), unwritableGame,
         QStringLiteral("The path ") + unwritableGame + QStringLiteral("\\Assets\\P\\Reskin1 cannot be written in the system's code page (")
             + cp->codePage + QStringLiteral("): it holds \"") + cp->unwritable + QStringLiteral("\".\r\nNothing has been packaged.")},
        {"an original the code page cannot name beside a reskin it can", assets("P\\Reskin1"),
         assets("P\\") + unwritableName(), game,
         "The path " + assets("P\\") + unwritableName() + " cannot be written in the system's code page ("
             + cp->codePage + "): it holds \"" + cp->unwritable + "\".\r\nNothing has been packaged."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Each row sets its own GamePath and clears PackageFolder and the dialog records, so the
        // checks below see only this row's refusal.
        shared().GamePath = row.gamePath;
        shared().PackageFolder.clear();
        ui.clearRecords();
        ui.expectMsgBox(vb::vbOK, row.message);
        ReskinPackage reskins;
        EXPECT_FALSE(reskins.Process(row.reskin, row.source));
        ASSERT_EQ(ui.messages().size(), 1);
        EXPECT_EQ(ui.messages()[0].text, row.message);
        EXPECT_EQ(ui.messages()[0].style, vb::vbOKOnly + vb::vbExclamation);
        EXPECT_TRUE(shared().PackageFolder.isEmpty());
        // Lists only the folders in the program folder. A Reskin1 among them would show the
        // package was started before the refusal.
        const QStringList made = QDir(tree.programPath()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        EXPECT_FALSE(made.contains(QStringLiteral("Reskin1"))) << made.join(QLatin1Char(' ')).toStdString();
    }
}
