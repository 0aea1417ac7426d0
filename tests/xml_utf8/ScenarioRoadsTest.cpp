// Letters typed into a scenario reach its game files in UTF-8, as the files declare: the
// properties saved, a clone's name, a consist edit, and a letter the scenario already held.
#include "scenario_save/SaveFixture.h"

#include "common/FileProcs.h"
#include "common/XmlText.h"
#include "scenarios/ConsistEditing.h"
#include "scenarios/ScenarioClone.h"
#include "xml_utf8/RowLocale.h"

#include <functional>

using namespace savetest;
using namespace scenarios;

namespace {

// Reports only whether decodeTextFile took the bytes as UTF-8, read through its out flag. The
// decoded text is thrown away.
bool validUtf8(const QByteArray& xml)
{
    bool asUtf8 = false;
    xmltext::decodeTextFile(xml, &asUtf8);
    return asUtf8;
}

// Hands NewGuidFromBytes the fixed bytes 1, 2, …, 16, so cloneScenario gets a GUID from the same
// input on every run. The two halves come back through the references.
QString fixedGuid(QString& half1, QString& half2)
{
    std::array<quint8, 16> bytes{};
    for (int i = 0; i < 16; ++i)
        bytes[i] = quint8(i + 1);
    return NewGuidFromBytes(bytes, half1, half2);
}

} // namespace

class TypedLettersInScenarios : public SaveFixture {};

TEST_F(TypedLettersInScenarios, EveryRoadWritesThemInUtf8)
{
    // The roads write the tree's folders into batch files, so a root that no code page here can
    // hold ends the test before any row runs.
    SKIP_WHERE_THE_CODE_PAGE_LACKS_THE_FOLDERS(tree.rootPath());
    // Shared by three rows: a save must show the "have been updated." box and end as Saved.
    const auto saved = [this] {
        ui.expectMsgBox(vb::vbOK, "have been updated.");
        EXPECT_EQ(save(), SaveOutcome::Saved);
    };
    struct Row {
        const char* road;
        const char* locale;
        QString typed;
        std::function<void(const QString& typed)> run;
        std::function<QString()> file; // the game file that receives the letters
    };
    // Each row names a road, a locale, letters beyond ASCII, how they are typed, and which game
    // file must then hold them as UTF-8.
    const Row rows[] = {
        {"properties saved", "pl_PL.UTF-8", QStringLiteral(u"\u0141\u00f3d\u017a Kaliska"),
         [&](const QString& typed) {
             request.boxes[DescriptionBox] = typed;
             saved();
         },
         [this] { return listFile(); }},
        {"clone", "C", QStringLiteral(u"Z\u00fcrich Fr\u00fch"),
         [&](const QString& typed) {
             request.boxes[DisplayNameBox] = typed;
             ui.expectMsgBox(vb::vbOK, "Note: If you Clone a Scenario");
             ui.expectMsgBox(vb::vbOK, "Your New Scenarios.bin file has been updated.");
             EXPECT_EQ(cloneScenario(editor, request, fixedGuid), CloneOutcome::Cloned);
         },
         [this] { return listFile(); }},
        {"consist edit", "C", QStringLiteral(u"G\u00fcterzug"),
         [&](const QString& typed) {
             // Edits record 0. The assertion stops the row here if the text did not change, rather
             // than at the later contains check.
             const EditResult edited = changeServiceClass(shared().ScenarioText, 0, typed);
             ASSERT_TRUE(edited.changed());
             shared().ScenarioText = edited.text;
             loadEditor();
             saved();
         },
         [this] { return scenarioFile(); }},
        {"a letter the scenario held", "C", QStringLiteral(u"K\u00f6ln \u4e2d"),
         [&](const QString& typed) {
             // Every "<Record>" gains an XML comment holding the letters, so the scenario already
             // carries them when the editor loads. The save must keep them.
             shared().ScenarioText.replace(QStringLiteral("<Record>"), QStringLiteral("<Record><!--") + typed
                                                                             + QStringLiteral("-->"));
             loadEditor();
             saved();
         },
         [this] { return scenarioFile(); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.road);
        // rowLocale drops the wanted locale and returns nullptr when its code page cannot hold the
        // root, so the row then runs under the environment's locale.
        const auto locale = rowLocale(row.locale, tree.rootPath());
        open();
        row.run(row.typed);
        ui.verifyDone();
        const QByteArray xml = decoded(row.file());
        // Compares the letters' UTF-8 bytes against the decoded game file, printing its first 200
        // bytes on failure.
        EXPECT_TRUE(xml.contains(row.typed.toUtf8())) << xml.left(200).constData();
        EXPECT_TRUE(validUtf8(xml));
        // Clears the recorded boxes so the next row's expectations start empty.
        ui.clearRecords();
    }
}
