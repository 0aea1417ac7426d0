/*
 * Tests the route-list helpers. ReadRoutes turns "Routes.xml" text into parallel name and folder
 * tables, DevStringValue and IsUsableFolderName check single values, and CutScenarioBlock removes
 * one scenario entry by folder name. The ScenarioListing fixture then runs ListScenarios and
 * DeleteScenario on routes built on disk, with a test serializer whose failures are forced through
 * the SERZ_FAIL variable. A listing has to come first: it fills the RouteListState that
 * DeleteScenario reads. Every rewrite of a list keeps a numbered backup, and a failed rewrite
 * leaves the game's file as it was.
 */
#include "routes/RouteList.h"

#include "RouteGame.h"
#include "common/SharedState.h"
#include "platform/TextCodec.h"

#include <gtest/gtest.h>

using namespace routes;

namespace {

// One route entry of "Routes.xml" with its five language names.
QString routeEntry(const QString& folder, const QStringList& names)
{
    // Each entry gets all five language elements in this order. names.value(i) yields an empty
    // string past the list's end, so missing names become empty elements rather than absent ones.
    static const char* languages[] = {"English", "French", "Italian", "German", "Spanish"};
    QString e = QStringLiteral("\t\t<cRouteProperties d:id=\"2\">\r\n\t\t\t<ID><cGUID><DevString d:type=\"cDeltaString\">")
                + folder + QStringLiteral("</DevString></cGUID></ID>\r\n\t\t\t<DisplayName><Localisation-cUserLocalisedString>\r\n");
    for (int i = 0; i < 5; ++i) {
        const QString lang = QString::fromLatin1(languages[i]);
        e += QStringLiteral("\t\t\t\t<") + lang + QStringLiteral(" d:type=\"cDeltaString\">") + names.value(i)
             + QStringLiteral("</") + lang + QStringLiteral(">\r\n");
    }
    e += QStringLiteral("\t\t\t</Localisation-cUserLocalisedString></DisplayName>\r\n\t\t</cRouteProperties>\r\n");
    return e;
}

QString routesXml(const QStringList& entries)
{
    // Wraps the entries in the record set, with CRLF line ends like the game's file.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<cRecordSet>\r\n\t<Record>\r\n") + entries.join(QString())
           + QStringLiteral("\t</Record>\r\n</cRecordSet>\r\n");
}

} // namespace

TEST(RouteListRead, NamesFallBackThroughTheLanguagesInOrder)
{
    // Each entry's name is its first non-empty language in English, French, Italian, German,
    // Spanish order. R-None has none and gets an empty name, and R-After's name must not be
    // disturbed by its empty neighbour.
    const QString xml = routesXml({
        routeEntry(QStringLiteral("R-English"), {QStringLiteral("Main Line"), QStringLiteral("Ligne")}),
        routeEntry(QStringLiteral("R-French"), {QString(), QStringLiteral("Ligne du Nord")}),
        routeEntry(QStringLiteral("R-Spanish"), {QString(), QString(), QString(), QString(), QStringLiteral("Linea")}),
        routeEntry(QStringLiteral("R-None"), {}),
        routeEntry(QStringLiteral("R-After"), {QStringLiteral("After")}),
    });
    VbArray<QString> names;
    VbArray<QString> folders;
    ASSERT_EQ(ReadRoutes(xml, names, folders), 5);
    EXPECT_EQ(folders.values(), (QList<QString>{"R-English", "R-French", "R-Spanish", "R-None", "R-After"}));
    EXPECT_EQ(names.values(), (QList<QString>{"Main Line", "Ligne du Nord", "Linea", "", "After"}));
    // An empty name still gives a row with its tab, so the folder stays after the separator.
    EXPECT_EQ(ListRow(names[3], folders[3]), QStringLiteral("\tR-None"));
}

TEST(RouteListRead, AnEntryWithoutNameElementsNeverTakesTheNextRoutesName)
{
    // The first route carries no language elements at all; its neighbour must still be read.
    const QString xml = QStringLiteral("<r><cRouteProperties><DevString>A</DevString></cRouteProperties>")
                        + routeEntry(QStringLiteral("B"), {QStringLiteral("Bee")}) + QStringLiteral("</r>");
    VbArray<QString> names;
    VbArray<QString> folders;
    ASSERT_EQ(ReadRoutes(xml, names, folders), 2);
    EXPECT_EQ(names.values(), (QList<QString>{"", "Bee"}));
    EXPECT_EQ(folders.values(), (QList<QString>{"A", "B"}));
}

TEST(RouteListRead, TablesGrowByFiftyAndAreCutToTheRoutesRead)
{
    VbArray<QString> names;
    VbArray<QString> folders;
    // Empty text yields no routes, and the tables are left empty with an upper bound of -1.
    EXPECT_EQ(ReadRoutes(QString(), names, folders), 0);
    EXPECT_EQ(names.ubound(), -1);
    EXPECT_EQ(folders.ubound(), -1);

    // 501 is one past a multiple of fifty, so it forces growth past 500; 523 stops partway into a
    // block. The same tables are reused, so the second count must also be trimmed to exactly count
    // - 1.
    for (int count : {501, 523}) {
        QStringList entries;
        for (int i = 0; i < count; ++i)
            entries << routeEntry(QStringLiteral("F%1").arg(i), {QStringLiteral("Route %1").arg(i)});
        ASSERT_EQ(ReadRoutes(routesXml(entries), names, folders), count);
        EXPECT_EQ(names.lbound(), 0);
        EXPECT_EQ(names.ubound(), count - 1);
        EXPECT_EQ(folders.ubound(), count - 1);
        EXPECT_EQ(names[count - 1], QStringLiteral("Route %1").arg(count - 1));
        EXPECT_EQ(folders[500], QStringLiteral("F500"));
    }

}

TEST(RouteListRead, DevStringValueAndFolderNames)
{
    const QString text = QStringLiteral("<x><DevString d:type=\"cDeltaString\">Scn 1</DevString><DevString>");
    qsizetype end = -1;
    // Position 4 lies inside the first tag, and the value runs from after that tag's ">" to the
    // next end tag.
    EXPECT_EQ(DevStringValue(text, 4, end), QStringLiteral("Scn 1"));
    EXPECT_EQ(end, 42);
    // Position 54 lies inside the last opening tag, which has no end tag, so the value is empty
    // and end is 0.
    EXPECT_EQ(DevStringValue(text, 54, end), QString()); // no end tag
    EXPECT_EQ(end, 0);

    // Refused: empty names, names of only dots or spaces, names with a path separator, and names
    // holding "..".
    for (const char* bad : {"", ".", "..", " ", ". .", "..\\Other", "a\\b", "a/b", "x..y"})
        EXPECT_FALSE(IsUsableFolderName(QString::fromLatin1(bad))) << bad;
    // Accepted: dots or spaces inside a name, as in "My.Scenario" and "a b".
    for (const char* good : {"Scn1", "3e5a7c91-2b4d-4f60-8a1c-d2e3f4a5b6c7", "My.Scenario", "a b"})
        EXPECT_TRUE(IsUsableFolderName(QString::fromLatin1(good))) << good;
}

TEST(RouteListCut, KeepsTheCharacterBeforeTheNextEntryOrTheTextAfterTheLast)
{
    // Each entry is 67 characters: A starts at 0-based 3, B at 71 and C at 139. The returns 4, 72
    // and 140 are those starts plus one.
    const QString list = QStringLiteral("<R><cScenarioProperties><DevString>A</DevString></cScenarioProperties>\n"
                                         "<cScenarioProperties><DevString>B</DevString></cScenarioProperties>\n"
                                         "<cScenarioProperties><DevString>C</DevString></cScenarioProperties></R>");
    QString text = list;
    // The folder name matches regardless of case. Cutting B removes its 67 characters but keeps
    // the newline before C, so two newlines end up next to each other.
    EXPECT_EQ(CutScenarioBlock(text, QStringLiteral("b")), 72);
    EXPECT_EQ(text, QStringLiteral("<R><cScenarioProperties><DevString>A</DevString></cScenarioProperties>\n"
                                   "\n<cScenarioProperties><DevString>C</DevString></cScenarioProperties></R>"));

    text = list;
    // The last entry has no next entry, so the text after its end tag, "</R>", stays.
    EXPECT_EQ(CutScenarioBlock(text, QStringLiteral("C")), 140);
    EXPECT_EQ(text, QStringLiteral("<R><cScenarioProperties><DevString>A</DevString></cScenarioProperties>\n"
                                   "<cScenarioProperties><DevString>B</DevString></cScenarioProperties>\n</R>"));

    text = list;
    EXPECT_EQ(CutScenarioBlock(text, QStringLiteral("A")), 4);
    EXPECT_EQ(text, QStringLiteral("<R>\n<cScenarioProperties><DevString>B</DevString></cScenarioProperties>\n"
                                   "<cScenarioProperties><DevString>C</DevString></cScenarioProperties></R>"));
}

TEST(RouteListCut, MatchesTheWholeFolderNameOnly)
{
    const QString list = QStringLiteral("<R><cScenarioProperties><DevString>Scn10</DevString></cScenarioProperties>\n"
                                        "<cScenarioProperties><DevString>Scn1</DevString></cScenarioProperties></R>");
    QString text = list;
    // "SCN1" matches Scn1 in full and ignores case, yet leaves Scn10, whose name only begins with
    // it.
    EXPECT_GT(CutScenarioBlock(text, QStringLiteral("SCN1")), 0);
    EXPECT_EQ(text, QStringLiteral("<R><cScenarioProperties><DevString>Scn10</DevString></cScenarioProperties>\n</R>"));

    // Absent, or an entry that lacks its end tag: the text stays as it was.
    text = list;
    EXPECT_EQ(CutScenarioBlock(text, QStringLiteral("Scn")), 0);
    EXPECT_EQ(text, list);
    QString broken = QStringLiteral("<R><cScenarioProperties><DevString>X</DevString></R>");
    EXPECT_EQ(CutScenarioBlock(broken, QStringLiteral("X")), 0);
    EXPECT_EQ(broken, QStringLiteral("<R><cScenarioProperties><DevString>X</DevString></R>"));

    // From a position: the first entry of that name at or after it.
    const QString twice = QStringLiteral("<cScenarioProperties><DevString>D</DevString></cScenarioProperties>"
                                         "<cScenarioProperties><DevString>D</DevString>2</cScenarioProperties>");
    text = twice;
    // Start 30 lies past the start of the first D entry, so the second D is cut. That entry begins
    // at 0-based 67, which gives the return of 68, and its "2" goes with it.
    EXPECT_EQ(CutScenarioBlock(text, QStringLiteral("D"), 30), 68);
    EXPECT_EQ(text, QStringLiteral("<cScenarioProperties><DevString>D</DevString></cScenarioProperties>"));
}

// ---- Listing and deleting, with the test serializer ----

class ScenarioListing : public RouteGameTest {
protected:
    // Each listed scenario as "name|folder", in callback order; list() clears it first and returns
    // ListScenarios' count.
    QStringList listed;
    RouteListState state;
    qsizetype list(const QString& route)
    {
        listed.clear();
        return ListScenarios(state, route, [this](const QString& name, const QString& folder) {
            listed << name + QLatin1Char('|') + folder;
        });
    }
    QString missingPrompt(const QString& folder)
    {
        return QStringLiteral("The Scenario Folder ") + folder
               + QStringLiteral(" listed in Scenarios.bin does not exist!\r\nDo you wish to remove this invalid entry from Scenarios.bin?");
    }
    QString backupRel(const QString& route) { return listRel(route) + QStringLiteral(".bak"); }
};

TEST_F(ScenarioListing, ListsEveryExistingScenarioWithoutWritingAnything)
{
    // S2 has an empty first name and a second name with a UTF-8 character, so its listed name must
    // come through the fallback with the character intact.
    const QByteArray xml = scenarioList({entry("S1", "First"), entry("S2", "", "Deuxi\xc3\xa8me"), entry("S3", "Third")});
    makeRoute(QStringLiteral("R"), xml, {"S1", "S2", "S3"});
    const QByteArray before = tree.readFile(listRel("R"));

    ASSERT_EQ(list(QStringLiteral("R")), 3);
    // The work copy declares UTF-8 and is read as UTF-8: the name comes through as it is.
    EXPECT_EQ(listed, (QStringList{"First|S1", QStringLiteral(u"Deuxi\u00e8me|S2"), "Third|S3"}));
    EXPECT_EQ(shared().ScenarioFolders.values(), (QList<QString>{"S1", "S2", "S3"}));
    EXPECT_EQ(shared().ScenarioNames.ubound(), 2);
    // The route path is built with "content" in lower case.
    EXPECT_EQ(state.SelectedRoutePath, tree.gamePath() + QStringLiteral("\\content\\Routes\\R"));
    EXPECT_EQ(state.ScenariosXmlName, QStringLiteral("Scenarios.xml"));
    EXPECT_EQ(shared().CurrentFile, state.SelectedRoutePath + QStringLiteral("\\Scenarios.bin"));
    // The work copy in TempFiles holds the decoded list, byte-identical to the route's list.
    EXPECT_EQ(tree.readFile(QStringLiteral("program/TempFiles/Scenarios.xml")), xml);
    EXPECT_EQ(tree.readFile(listRel("R")), before);
    EXPECT_FALSE(tree.exists(backupRel("R")));
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(ScenarioListing, YesRemovesEveryMissingEntryAfterOnePrompt)
{
    const QByteArray e1 = entry("S1", "Caf\xc3\xa9");
    const QByteArray e4 = entry("S4", "Four");
    makeRoute(QStringLiteral("R"), scenarioList({e1, entry("Gone2", "x"), entry("Gone3", "y"), e4}), {"S1", "S4"});
    const QByteArray before = tree.readFile(listRel("R"));

    // Only the first missing entry, Gone2, is asked about: Yes removes Gone3 as well, so a second
    // prompt would not match the script.
    ui.expectMsgBox(vb::vbYes, missingPrompt("Gone2"));
    ASSERT_EQ(list(QStringLiteral("R")), 2);
    EXPECT_EQ(listed, (QStringList{QStringLiteral(u"Caf\u00e9|S1"), "Four|S4"}));
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.messages()[0].buttons(), vb::vbYesNo);
    EXPECT_EQ(ui.messages()[0].icon(), vb::vbExclamation);
    EXPECT_EQ(ui.messages()[0].title, Ui::programTitle());

    // The old list is the backup; the new one holds the other entries byte for byte.
    EXPECT_EQ(tree.readFile(backupRel("R")), before);
    // The list is written back through the serializer and decoded here. The whitespace expected
    // between e1 and the rest of e4 follows from CutScenarioBlock keeping the character before the
    // next entry.
    EXPECT_EQ(decodeBinary(listRel("R")), listHead() + e1 + "\t\t\t" + e4.mid(1) + listTail());
}

TEST_F(ScenarioListing, NoKeepsEachMissingEntryAndWritesNothing)
{
    makeRoute(QStringLiteral("R"), scenarioList({entry("Gone1", "x"), entry("S2", "Two"), entry("Gone3", "y")}), {"S2"});
    const QByteArray before = tree.readFile(listRel("R"));

    // Each missing entry is asked about in turn when the answer is No, and with nothing removed,
    // no file or backup is written.
    ui.expectMsgBox(vb::vbNo, missingPrompt("Gone1")).expectMsgBox(vb::vbNo, missingPrompt("Gone3"));
    ASSERT_EQ(list(QStringLiteral("R")), 1);
    EXPECT_EQ(listed, (QStringList{"Two|S2"}));
    EXPECT_EQ(tree.readFile(listRel("R")), before);
    EXPECT_FALSE(tree.exists(backupRel("R")));
}

TEST_F(ScenarioListing, AfterACutTheNextEntryIsStillSeen)
{
    // The first missing entry's identifier stands further into its entry than the second's.
    const QByteArray c = entry("C", "Cee");
    // The fourth argument of entry places M1's identifier further into its entry than M2's. After
    // M1 is cut, the search must still find M2 and remove it with the same Yes.
    makeRoute(QStringLiteral("R"), scenarioList({entry("M1", "x", "", true), entry("M2", "y"), c}), {"C"});

    ui.expectMsgBox(vb::vbYes, missingPrompt("M1"));
    ASSERT_EQ(list(QStringLiteral("R")), 1);
    EXPECT_EQ(decodeBinary(listRel("R")), listHead() + "\t\t\t" + c.mid(1) + listTail());
}

TEST_F(ScenarioListing, RemovesTheMissingEntryNotOneWhoseNameContainsIt)
{
    const QByteArray keep = entry("Scn10", "Ten");
    makeRoute(QStringLiteral("R"), scenarioList({keep, entry("Scn1", "One")}), {"Scn10"});

    // Scn1 is missing while Scn10 exists, so only the entry named exactly Scn1 may go.
    ui.expectMsgBox(vb::vbYes, missingPrompt("Scn1"));
    ASSERT_EQ(list(QStringLiteral("R")), 1);
    EXPECT_EQ(listed, (QStringList{"Ten|Scn10"}));
    EXPECT_EQ(decodeBinary(listRel("R")), listHead() + keep + "\t\t\r\n" + listTail());
}

TEST_F(ScenarioListing, UnusableFolderNamesAreInvalidEntriesNeverJoinedIntoAPath)
{
    // ".." names the route folder itself and "" the "Scenarios" folder: both exist on disk,
    // yet neither may be listed (and so offered for deletion).
    makeRoute(QStringLiteral("R"), scenarioList({entry("..", "Up"), entry("", "Empty"), entry("S", "Real")}), {"S"});
    // Both names are treated as missing entries and prompted for, even though the folders they
    // would name exist.
    ui.expectMsgBox(vb::vbNo, missingPrompt("..")).expectMsgBox(vb::vbNo, missingPrompt(""));
    ASSERT_EQ(list(QStringLiteral("R")), 1);
    EXPECT_EQ(listed, (QStringList{"Real|S"}));
    EXPECT_FALSE(tree.exists(backupRel("R")));
}

TEST_F(ScenarioListing, AFailedWriteBackLeavesTheGameFileAsItWas)
{
    makeRoute(QStringLiteral("R"), scenarioList({entry("Gone", "x"), entry("S", "Real")}), {"S"});
    const QByteArray before = tree.readFile(listRel("R"));
    {
        // SERZ_FAIL names the file whose conversion fails; here the conversion back to binary
        // fails after the Yes, and the scope restores the variable afterwards.
        ScopedEnv fail("SERZ_FAIL", "Scenarios.xml"); // the conversion back to binary fails
        ui.expectMsgBox(vb::vbYes, missingPrompt("Gone"));
        ui.expectMsgBox(vb::vbOK, QStringLiteral("has not been changed."));
        EXPECT_EQ(list(QStringLiteral("R")), 1);
    }
    EXPECT_EQ(ui.lastMessage().icon(), vb::vbExclamation);
    EXPECT_EQ(tree.readFile(listRel("R")), before);
    // No backup is left either, so nothing of the failed write shows in the route folder.
    EXPECT_FALSE(tree.exists(backupRel("R")));
}

TEST_F(ScenarioListing, WithEveryBackupNameTakenTheListIsNotReplaced)
{
    makeRoute(QStringLiteral("R"), scenarioList({entry("Gone", "x"), entry("S", "Real")}), {"S"});
    const QByteArray before = tree.readFile(listRel("R"));
    tree.writeFile(backupRel("R"), "old");
    for (int n = 1; n <= 50; ++n)
        tree.writeFile(backupRel("R") + QString::number(n), "old");

    ui.expectMsgBox(vb::vbYes, missingPrompt("Gone"));
    // With ".bak" and ".bak1" to ".bak50" all taken, the removal is reported and the list is not
    // replaced.
    ui.expectMsgBox(vb::vbOK, QStringLiteral("All 51 backup names"));
    list(QStringLiteral("R"));
    EXPECT_EQ(tree.readFile(listRel("R")), before);
}

TEST_F(ScenarioListing, AListThatCannotBeConvertedIsReportedAndAMissingOneListsNothing)
{
    makeRoute(QStringLiteral("R"), scenarioList({entry("S", "Real")}), {"S"});
    {
        ScopedEnv fail("SERZ_FAIL", "Scenarios.bin");
        // The binary list cannot be decoded, so nothing is listed and a message names the
        // converter.
        ui.expectMsgBox(vb::vbOK, QStringLiteral("SERZ.EXE could not convert"));
        EXPECT_EQ(list(QStringLiteral("R")), 0);
    }
    EXPECT_TRUE(listed.isEmpty());
    // With nothing listed the tables keep their first 51 empty slots.
    EXPECT_EQ(shared().ScenarioFolders.ubound(), 50);

    tree.makeDir(routeRel("Empty"));
    ui.clearRecords();
    // A route folder without a list lists nothing, shows no message, and still records the route
    // path.
    EXPECT_EQ(list(QStringLiteral("Empty")), 0);
    EXPECT_TRUE(ui.messages().isEmpty());
    EXPECT_EQ(state.SelectedRoutePath, tree.gamePath() + QStringLiteral("\\content\\Routes\\Empty"));
}

TEST_F(ScenarioListing, TablesGrowPastFiftyScenarios)
{
    QList<QByteArray> entries;
    QStringList folders;
    for (int i = 0; i < 53; ++i) {
        entries << entry("S" + QByteArray::number(i), "N" + QByteArray::number(i));
        folders << QStringLiteral("S%1").arg(i);
    }
    makeRoute(QStringLiteral("R"), scenarioList(entries), folders);
    // 53 scenarios go past the 51 starting slots, so the tables must grow, and end with an upper
    // bound of 52.
    ASSERT_EQ(list(QStringLiteral("R")), 53);
    EXPECT_EQ(shared().ScenarioFolders.ubound(), 52);
    EXPECT_EQ(shared().ScenarioNames[52], QStringLiteral("N52"));
}

TEST_F(ScenarioListing, DeletingRemovesTheFolderAndTheEntryWithABackup)
{
    const QByteArray e1 = entry("S1", "One");
    const QByteArray e3 = entry("S3", "Three");
    makeRoute(QStringLiteral("R"), scenarioList({e1, entry("S2", "Two"), e3}), {"S1", "S2", "S3"});
    makeRoute(QStringLiteral("Other"), scenarioList({entry("O1", "Elsewhere")}), {"O1"});
    const QByteArray before = tree.readFile(listRel("R"));
    ASSERT_EQ(list(QStringLiteral("R")), 3);

    // Another command has left the other route's list as the work copy meanwhile.
    tree.writeFile(QStringLiteral("program/TempFiles/Scenarios.xml"), scenarioList({entry("O1", "Elsewhere")}));

    // "s2" removes folder S2 and its entry, so the name matches regardless of case.
    ASSERT_TRUE(DeleteScenario(state, QStringLiteral("s2")));
    EXPECT_FALSE(tree.exists(routeRel("R") + QStringLiteral("/Scenarios/S2")));
    EXPECT_TRUE(tree.exists(routeRel("R") + QStringLiteral("/Scenarios/S1/Scenario.bin")));
    EXPECT_TRUE(tree.exists(routeRel("R") + QStringLiteral("/Scenarios/S3/Scenario.bin")));
    EXPECT_EQ(tree.readFile(backupRel("R")), before);
    EXPECT_EQ(decodeBinary(listRel("R")), listHead() + e1 + "\t\t" + e3.mid(1) + listTail());
    EXPECT_TRUE(ui.messages().isEmpty());

    // The last entry: the text after its end tag is kept. A second backup name is used.
    const QByteArray second = tree.readFile(listRel("R"));
    // ".bak" already exists from the first deletion, so this backup goes to ".bak1".
    ASSERT_TRUE(DeleteScenario(state, QStringLiteral("S3")));
    EXPECT_EQ(tree.readFile(backupRel("R") + QStringLiteral("1")), second);
    EXPECT_EQ(decodeBinary(listRel("R")), listHead() + e1 + "\t\t\t\r\n" + listTail());
}

TEST_F(ScenarioListing, DeletingRefusesUnusableNamesAndKeepsEverythingWhenTheListCannotBeWritten)
{
    makeRoute(QStringLiteral("R"), scenarioList({entry("S1", "One"), entry("S2", "Two")}), {"S1", "S2"});
    const QByteArray before = tree.readFile(listRel("R"));

    // Before any listing there is no route to delete from.
    EXPECT_FALSE(DeleteScenario(state, QStringLiteral("S1")));
    ASSERT_EQ(list(QStringLiteral("R")), 2);
    // Empty names, dot names and names that climb out of the folder are refused before anything on
    // disk is touched.
    for (const char* bad : {"", "..", ".", "..\\..", "S1\\..\\.."})
        EXPECT_FALSE(DeleteScenario(state, QString::fromLatin1(bad))) << bad;
    EXPECT_TRUE(tree.exists(routeRel("R") + QStringLiteral("/Scenarios/S1/Scenario.bin")));
    EXPECT_TRUE(tree.exists(listRel("R")));

    {
        // A failed conversion in either direction must report the refusal and leave the scenario
        // folder, the list and the backups untouched.
        ScopedEnv fail("SERZ_FAIL", "Scenarios.xml");
        ui.expectMsgBox(vb::vbOK, QStringLiteral("The scenario has not been deleted."));
        EXPECT_FALSE(DeleteScenario(state, QStringLiteral("S1")));
    }
    {
        ScopedEnv fail("SERZ_FAIL", "Scenarios.bin");
        ui.expectMsgBox(vb::vbOK, QStringLiteral("The scenario has not been deleted."));
        EXPECT_FALSE(DeleteScenario(state, QStringLiteral("S1")));
    }
    EXPECT_TRUE(tree.exists(routeRel("R") + QStringLiteral("/Scenarios/S1/Scenario.bin")));
    EXPECT_EQ(tree.readFile(listRel("R")), before);
    EXPECT_FALSE(tree.exists(backupRel("R")));
}
