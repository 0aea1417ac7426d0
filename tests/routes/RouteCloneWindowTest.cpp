// "Clone Route" of the route list window, on a copy of the sample game, with the batch file run
// by veltrane-cmd.

#include "routes/frmDelRoute.h"

#include "RouteGame.h"
#include "common/FileProcs.h"
#include "common/SharedState.h"
#include "platform/TextCodec.h"
#include "support/TestLocales.h"
#include "support/WidgetRows.h"

#include <QDirIterator>
#include <QListWidget>
#include <QMap>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QUuid>

#include <array>
#include <functional>
#include <memory>

namespace {

// Every folder and file below root, by relative path, with the files' bytes.
QMap<QString, QByteArray> snapshot(const QString& root)
{
    // Keys are paths relative to root, so two trees at different places compare equal when their
    // contents match.
    QMap<QString, QByteArray> out;
    // Hidden entries are included and subfolders are walked, so a copy that misses a hidden file
    // or a nested folder changes the map.
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = QDir(root).relativeFilePath(path);
        // A folder gets a trailing slash and an empty value, so an empty folder still counts and
        // cannot be mistaken for an empty file of the same name. A file that cannot be opened
        // records a marker instead of stopping the walk, so the maps can still be compared.
        if (it.fileInfo().isDir()) {
            out.insert(rel + QLatin1Char('/'), QByteArray());
        } else {
            QFile f(path);
            out.insert(rel, f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>"));
        }
    }
    return out;
}

// Texts of the selected rows, top to bottom. The clone tests use it to show which route stays
// selected afterwards.
QStringList selectedRows(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->isSelected())
            out << list->item(i)->text();
    }
    return out;
}

// The folders below "Content/Routes" that are not the sample's two routes.
QStringList newRouteFolders(const QString& routes)
{
    // Whatever is left after the two sample folders are taken out was made by a clone, so a count
    // of one means exactly one new folder.
    QStringList out = QDir(routes).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    out.removeAll(kValleyRoute);
    out.removeAll(kBranchRoute);
    return out;
}

// The UUID numbers of a GUID text, as NewGuid makes them.
void halvesOf(const QString& guid, QString& half1, QString& half2)
{
    // The folder name carries no braces, so they are added for QUuid::fromString.
    const QUuid id = QUuid::fromString(QLatin1Char('{') + guid + QLatin1Char('}'));
    // The 16 bytes are rebuilt in GUID memory layout: data1, data2 and data3 low byte first, then
    // data4 as it is. For example, a data2 of 0x1234 becomes bytes 0x34, 0x12.
    std::array<quint8, 16> bytes{};
    for (int i = 0; i < 4; ++i)
        bytes[i] = quint8(id.data1 >> (8 * i));
    for (int i = 0; i < 2; ++i) {
        bytes[4 + i] = quint8(id.data2 >> (8 * i));
        bytes[6 + i] = quint8(id.data3 >> (8 * i));
    }
    for (int i = 0; i < 8; ++i)
        bytes[8 + i] = id.data4[i];
    half1.clear();
    half2.clear();
    // Feeding those bytes back must give the same text, which confirms that half1 and half2 are
    // the two numbers NewGuidFromBytes derives for this folder name.
    EXPECT_EQ(NewGuidFromBytes(bytes, half1, half2), guid);
}

// Texts the scripted dialogs are matched against: kPrompt is the name question, kSameName the
// warning when the new name equals the old one.
const QString kSuccess = QStringLiteral("Your Route has been Duplicated as requested.");
const QString kPrompt = QStringLiteral("Type name for new route");
// The name test answers "EASTFIELD branch" for "Eastfield Branch" and gets this warning, so the
// comparison ignores case.
const QString kSameName = QStringLiteral("You have not selected a new name for your cloned route?");

} // namespace

// Each test starts from a fresh copy of the sample game.
class RouteCloneWindow : public RouteGameTest {
protected:
    void SetUp() override
    {
        RouteGameTest::SetUp();
        useSampleGame();
    }
    QString routesRel() const { return QStringLiteral("game/Content/Routes.xml"); }
    QString routesFolder() const { return tree.path(QStringLiteral("game/Content/Routes")); }
    // Windows separators and a trailing backslash, as in the batch line, so a folder name can be
    // appended directly.
    QString gameRoutes() const { return tree.gamePath() + QStringLiteral("\\Content\\Routes\\"); }
};

// The routes-list window opens with its Clone Route button shown. A Routes.xml snapshot and a
// leftover file in the work folder are taken first, so the test can later show that the XML was
// rewritten with a backup and that the work folder was emptied.
TEST_F(RouteCloneWindow, ClonesTheValleyLineIntoANewGuidFolderAndListsIt)
{
    auto w = std::make_unique<frmDelRoute>();
    EXPECT_FALSE(w->Command9->isHidden());
    EXPECT_EQ(w->Command9->text(), QStringLiteral("Clone Route"));
    const QByteArray before = tree.readFile(routesRel());
    tree.writeFile(QStringLiteral("program/TempFiles/left over.txt"), "old work");

    // With no row selected the command returns before any dialog or hourglass.
    w->Command9_Click(); // no route picked: nothing is asked or copied
    EXPECT_TRUE(ui.dialogs().isEmpty());
    EXPECT_EQ(ui.mousePointer(), vb::vbDefault);

    // Row 0 is the Veltrane Valley Line, as the list check at the end shows.
    w->List1->item(0)->setSelected(true);
    // While the clone runs, the window's commands are off and a second press does nothing.
    bool commandsWereOff = false;
    // A zero-delay timer can only fire while Command9_Click lets the event loop run. So
    // commandsWereOff being true shows that the button, OK and the list are disabled during the
    // clone. The presses made then must not start a second clone, since only one new folder is
    // accepted below.
    QTimer::singleShot(0, w.get(), [&] {
        commandsWereOff = !w->Command9->isEnabled() && !w->OKButton->isEnabled() && !w->List1->isEnabled();
        w->Command9_Click();
        w->Command1_Click();
    });
    ui.expectInputBox(QStringLiteral("Valley Copy"), kPrompt);
    ui.expectMsgBox(vb::vbOK, kSuccess);
    w->Command9_Click();
    EXPECT_TRUE(commandsWereOff);
    EXPECT_TRUE(w->Command9->isEnabled());

    // The first dialog is the name question, with the picked route's name offered as the default
    // answer.
    const ScriptedUi::Dialog question = ui.dialogs().first();
    EXPECT_EQ(question.kind, ScriptedUi::Kind::InputBox);
    EXPECT_EQ(question.title, QStringLiteral("Name of New Route"));
    EXPECT_EQ(question.defaultText, QStringLiteral("Veltrane Valley Line"));
    EXPECT_EQ(ui.lastMessage().style, vb::vbOKOnly + vb::vbInformation);
    EXPECT_EQ(ui.lastMessage().title, Ui::programTitle());
    EXPECT_EQ(ui.mousePointer(), vb::vbDefault);
    // The pointer was an hourglass at some point and is back to the default once the command
    // returns.
    EXPECT_TRUE(ui.pointerHistory().contains(vb::vbHourglass));

    // A new folder named by an upper-case GUID, holding the source's tree byte for byte.
    const QStringList made = newRouteFolders(routesFolder());
    ASSERT_EQ(made.size(), 1);
    const QString guid = made.first();
    // The folder name is a bare upper-case GUID, with no braces.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"))
                    .match(guid)
                    .hasMatch())
        << guid.toStdString();
    const QMap<QString, QByteArray> source = snapshot(tree.path(routeRel(kValleyRoute)));
    // More than ten entries make sure the byte-for-byte comparison covers a real tree, not two
    // empty ones.
    EXPECT_GT(source.size(), 10);
    EXPECT_EQ(snapshot(tree.path(routeRel(guid))), source);

    // The copy was the batch file's, with its exact line; the work folder was emptied first.
    EXPECT_EQ(tree.readFile(QStringLiteral("program/TempFiles/do_clone.bat")),
              platform::encodeAnsi(QStringLiteral("call xcopy \"") + gameRoutes() + kValleyRoute + QStringLiteral("\\*.*\" \"")
                                   + gameRoutes() + guid + QStringLiteral("\\*.*\" /s /y\r\n")));
    EXPECT_FALSE(tree.exists(QStringLiteral("program/TempFiles/left over.txt")));

    // "Routes.xml": the clone's entry directly before the source's, the old file as ".bak".
    QString half1;
    QString half2;
    halvesOf(guid, half1, half2);
    const QString old = QString::fromLatin1(before);
    const qsizetype start = old.indexOf(QStringLiteral("<cRouteProperties d:id=\"200000017\">"));
    // Adding 19, the length of "</cRouteProperties>", makes end point just past the closing tag.
    const qsizetype end = old.indexOf(QStringLiteral("</cRouteProperties>"), start) + 19;
    QString clone = old.mid(start, end - start);
    clone.replace(QStringLiteral(">Veltrane Valley Line<"), QStringLiteral(">Valley Copy<"));
    clone.replace(QStringLiteral(">5372368077182676538<"), QLatin1Char('>') + half1 + QLatin1Char('<'));
    clone.replace(QStringLiteral(">8101797940477759647<"), QLatin1Char('>') + half2 + QLatin1Char('<'));
    clone.replace(QLatin1Char('>') + kValleyRoute + QStringLiteral("</DevString>"),
                  QLatin1Char('>') + guid + QStringLiteral("</DevString>"));
    // Latin-1 in both directions keeps every byte of the file unchanged except the replaced parts.
    const QByteArray expected = (old.left(start) + clone + old.mid(start)).toLatin1();
    EXPECT_EQ(tree.readFile(routesRel()), expected);
    EXPECT_EQ(tree.readFile(routesRel() + QStringLiteral(".bak")), before);

    // The window knows the clone: a later route deletion writes back a list that holds it.
    EXPECT_EQ(listRows(w->List1), (QStringList{QStringLiteral("Valley Copy\t") + guid,
                                           QStringLiteral("Veltrane Valley Line\t") + kValleyRoute,
                                           QStringLiteral("Eastfield Branch\t") + kBranchRoute}));
    // List2 holds the folders in the same order as List1's rows, the clone first.
    EXPECT_EQ(listRows(w->List2), (QStringList{guid, kValleyRoute, kBranchRoute}));
    EXPECT_EQ(selectedRows(w->List1), (QStringList{QStringLiteral("Veltrane Valley Line\t") + kValleyRoute}));
    EXPECT_EQ(shared().RouteFolders.values(), (QList<QString>{guid, kValleyRoute, kBranchRoute}));
    EXPECT_EQ(shared().RouteNames.values(), (QList<QString>{"Valley Copy", "Veltrane Valley Line", "Eastfield Branch"}));
    // The window's copy of the XML text already holds the clone, so a later deletion that writes
    // from it keeps the clone.
    EXPECT_EQ(w->RoutesXmlText.toLatin1(), expected);
}

TEST_F(RouteCloneWindow, TheNameQuestion)
{
    struct Row {
        const char* what;
        std::function<void(ScriptedUi&)> script;
        // An empty clonedAs marks a row where the game must stay byte-identical.
        QString clonedAs; // "" when nothing may change
    };
    const Row table[] = {
        {"the same name, OK, then a new name",
         [](ScriptedUi& u) {
             u.expectInputBox(QStringLiteral("EASTFIELD branch"), kPrompt);
             u.expectMsgBox(vb::vbOK, kSameName);
             // After OK on the warning the name is asked again. The "&" in this answer is expected
             // escaped as "&amp;" in both the list row and the English element.
             u.expectInputBox(QStringLiteral("Eastfield & Quarry"), kPrompt);
             u.expectMsgBox(vb::vbOK, kSuccess);
         },
         QStringLiteral("Eastfield &amp; Quarry")},
        {"the same name, then Cancel",
         [](ScriptedUi& u) {
             u.expectInputBox(QStringLiteral("Eastfield Branch"), kPrompt);
             // Cancel on the same-name warning ends the command with nothing made.
             u.expectMsgBox(vb::vbCancel, kSameName);
         },
         QString()},
        {"an empty answer", [](ScriptedUi& u) { u.expectInputBox(QString(), kPrompt); }, QString()},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.what);
        useSampleGame(); // the sample as it was
        // Clone folders and the backup left by an earlier row are removed, so every row starts
        // with the sample's two routes and no backup.
        for (const QString& folder : newRouteFolders(routesFolder()))
            QDir(routesFolder() + QLatin1Char('/') + folder).removeRecursively();
        QFile::remove(tree.path(routesRel() + QStringLiteral(".bak")));
        const QMap<QString, QByteArray> game = snapshot(tree.path(QStringLiteral("game/Content")));

        auto w = std::make_unique<frmDelRoute>();
        // Row 1 is the Eastfield Branch.
        w->List1->item(1)->setSelected(true);
        ui.clearRecords();
        row.script(ui);
        w->Command9_Click();
        ui.verifyDone();
        EXPECT_EQ(ui.mousePointer(), vb::vbDefault);

        if (row.clonedAs.isEmpty()) {
            EXPECT_EQ(snapshot(tree.path(QStringLiteral("game/Content"))), game);
            EXPECT_EQ(w->List1->count(), 2);
            continue;
        }
        EXPECT_EQ(ui.messages().first().style, vb::vbOKCancel + vb::vbExclamation);
        const QStringList made = newRouteFolders(routesFolder());
        ASSERT_EQ(made.size(), 1);
        // The clone's row sits at index 1, directly before its source, which moves down to index
        // 2.
        EXPECT_EQ(listRows(w->List1).at(1), row.clonedAs + QLatin1Char('\t') + made.first());
        EXPECT_TRUE(tree.readFile(routesRel()).contains(">" + row.clonedAs.toLatin1() + "</English>"));
        EXPECT_EQ(selectedRows(w->List1), (QStringList{QStringLiteral("Eastfield Branch\t") + kBranchRoute}));
    }
}

TEST_F(RouteCloneWindow, RefusalsAndFailuresLeaveTheGameAsItWas)
{
    struct Row {
        const char* what;
        int route;                                // the row picked
        // beforeOpen runs before the window reads the game; afterOpen changes the files behind the
        // window's back.
        std::function<void(TempTree&)> beforeOpen; // changes to the game before the window loads
        std::function<void(TempTree&)> afterOpen;  // and after it
        QString message;                          // part of the one message shown
    };
    const auto none = [](TempTree&) {};
    const QString routesXml = QStringLiteral("game/Content/Routes.xml");
    const Row table[] = {
        {"all 51 backup names taken", 0,
         [&](TempTree& t) {
             // ".bak" plus ".bak1" to ".bak50" are the 51 backup names, all taken here.
             t.writeFile(routesXml + QStringLiteral(".bak"), "b");
             for (int n = 1; n <= 50; ++n)
                 t.writeFile(routesXml + QStringLiteral(".bak") + QString::number(n), "b");
         },
         none, QStringLiteral("All 51 backup names of ") + tree.gamePath() + QStringLiteral("\\Content\\Routes.xml are in use")},
        {"an entry without UUID numbers", 0,
         [&](TempTree& t) {
             QByteArray xml = t.readFile(routesXml);
             // Dropping one UUID number from the valley entry leaves that entry unusable for a
             // clone.
             xml.replace("<e d:type=\"sUInt64\">5372368077182676538</e>", "");
             t.writeFile(routesXml, xml);
         },
         none, QStringLiteral(" has no UUID numbers or no DevString after them.")},
        {"an entry gone since the window loaded", 1, none,
         [&](TempTree& t) {
             QByteArray xml = t.readFile(routesXml);
             // The branch folder no longer appears in the file, though the window still lists it.
             xml.replace(kBranchRoute.toLatin1(), "another-folder");
             t.writeFile(routesXml, xml);
         },
         QStringLiteral("The entry of the route folder ") + kBranchRoute + QStringLiteral(" was not found in ")},
        {"a folder name that names no folder of its own", 0,
         [&](TempTree& t) {
             QByteArray xml = t.readFile(routesXml);
             xml.replace(">" + kValleyRoute.toLatin1() + "</DevString>", ">..</DevString>");
             t.writeFile(routesXml, xml);
         },
         none, QStringLiteral("The route folder \"..\" does not name a folder of its own below Content\\Routes.")},
        {"a copy that fails: the route's folder is missing", 1,
         [&](TempTree& t) { QDir(t.path(routeRel(kBranchRoute))).removeRecursively(); }, none,
         QStringLiteral("The copy of ") + tree.gamePath() + QStringLiteral("\\Content\\Routes\\") + kBranchRoute
             + QStringLiteral(" failed (exit status ")},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.what);
        // The whole game is rebuilt, so no change made by an earlier row carries over.
        QDir(tree.path(QStringLiteral("game"))).removeRecursively();
        useSampleGame();
        row.beforeOpen(tree);
        auto w = std::make_unique<frmDelRoute>();
        row.afterOpen(tree);
        // The snapshot is taken after both changes, so any later difference comes from the clone
        // command alone.
        const QMap<QString, QByteArray> game = snapshot(tree.path(QStringLiteral("game")));
        w->List1->item(row.route)->setSelected(true);

        ui.clearRecords();
        ui.expectInputBox(QStringLiteral("Copy"), kPrompt);
        // The message is matched by the part held in the row; the full text must still end with
        // the refusal line checked below.
        ui.expectMsgBox(vb::vbOK, row.message);
        w->Command9_Click();
        ui.verifyDone();
        EXPECT_EQ(ui.lastMessage().icon(), vb::vbExclamation);
        EXPECT_TRUE(ui.lastMessage().text.endsWith(QStringLiteral("The route has not been cloned.")))
            << ui.lastMessage().text.toStdString();
        EXPECT_EQ(ui.mousePointer(), vb::vbDefault);
        // Nothing copied, nothing written: no new folder, "Routes.xml" byte-identical, no backup.
        EXPECT_EQ(snapshot(tree.path(QStringLiteral("game"))), game);
        EXPECT_EQ(w->List1->count(), 2);
        EXPECT_TRUE(w->Command9->isEnabled());
    }
}

TEST_F(RouteCloneWindow, AGameBelowAFolderTheCodePageLacksIsToldAndNothingIsCloned)
{
    // The copy's batch line cannot be written: the user learns why, before anything is made.
    LOCALE_HOLDING_OR_SKIP(cp, tree.rootPath());
    // The game is moved into a folder whose name the system code page cannot encode; cp supplies
    // that code page and the character it lacks.
    const QString game = tree.moveGameInto(unwritableName());
    shared().GamePath = game;
    auto w = std::make_unique<frmDelRoute>();
    const QMap<QString, QByteArray> before = snapshot(game);
    w->List1->item(0)->setSelected(true);
    ui.expectInputBox(QStringLiteral("Copy"), kPrompt);
    ui.expectMsgBox(vb::vbOK, QStringLiteral("cannot be written in the system's code page"));
    w->Command9_Click();
    ui.verifyDone();
    EXPECT_EQ(ui.lastMessage().text,
              QStringLiteral("The path ") + game + QStringLiteral("\\Content\\Routes\\") + kValleyRoute
                  + QStringLiteral(" cannot be written in the system's code page (") + cp->codePage + QStringLiteral("): it holds \"")
                  + cp->unwritable + QStringLiteral("\".\r\n") + game
                  + QStringLiteral("\\Content\\Routes.xml has not been changed.\r\nThe route has not been cloned."));
    EXPECT_EQ(ui.lastMessage().icon(), vb::vbExclamation);
    EXPECT_EQ(snapshot(game), before);
    // The batch file is never written, which shows the refusal comes before any file is made.
    EXPECT_FALSE(tree.exists(QStringLiteral("program/TempFiles/do_clone.bat")));
    EXPECT_EQ(ui.mousePointer(), vb::vbDefault);
}
