// An asset cloned under an internal name with letters beyond ASCII: the new blueprint holds the
// name in UTF-8, as its XML declares.
#include "assets/BlueprintPipeline.h"
#include "assets/dlgNewName.h"
#include "assets_window/AssetsWindowFixture.h"
#include "common/XmlText.h"
#include "xml_utf8/RowLocale.h"

#include <QPushButton>

namespace {

// The engine's folder below the assets; the clone goes to the same path with "2" appended.
const QString kEngine = QStringLiteral("Maker\\Stock\\RailVehicles\\Diesel\\Class1\\Engine");

QByteArray loco()
{
    // A blueprint whose XML declares UTF-8 and holds "Class 1" twice, as Name and as the English
    // display name; the row is picked by that text below.
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<cBlueprintLoader>\r\n\t<Blueprint>\r\n"
           "\t\t<cEngineBlueprint>\r\n\t\t\t<Name d:type=\"cDeltaString\">Class 1</Name>\r\n"
           "\t\t\t<DisplayName>\r\n\t\t\t\t<Localisation-cUserLocalisedString>\r\n"
           "\t\t\t\t\t<English d:type=\"cDeltaString\">Class 1</English>\r\n"
           "\t\t\t\t</Localisation-cUserLocalisedString>\r\n\t\t\t</DisplayName>\r\n"
           "\t\t</cEngineBlueprint>\r\n\t</Blueprint>\r\n</cBlueprintLoader>\r\n";
}

} // namespace

class LettersInAnAssetClone : public AssetsWindowTest {};

TEST_F(LettersInAnAssetClone, TheNewInternalNameIsWrittenInUtf8)
{
    SKIP_WHERE_THE_CODE_PAGE_LACKS_THE_FOLDERS(tree.rootPath());
    const auto locale = rowLocale("pl_PL.UTF-8", tree.rootPath());
    writeBinary(rel(kEngine + QStringLiteral("\\loco.bin")), loco());
    frmAssets* w = open();
    addToList(w, kEngine);
    selectRows(w, {rowNamed(w, QStringLiteral("Class 1"))});
    const QString name = QStringLiteral(u"Lok \u0141\u00f3d\u017a K\u00f6ln");
    // The clone dialog gets the new folder, file name and typed name, and is expected by its
    // prompt text.
    ui.expectModal(
        [&](QWidget* window) {
            auto* d = qobject_cast<dlgNewName*>(window);
            ASSERT_NE(d, nullptr);
            d->Text3->setText(asset(kEngine + QStringLiteral("2")));
            d->Text1->setText(QStringLiteral("loco2"));
            d->Text2->setText(name);
            d->OKButton->click();
        },
        QStringLiteral("Clone Object with this new name"));
    ui.expectMsgBox(vb::vbOK, assets::ModifiedMessage);
    w->mnuClone_Click();
    ui.verifyDone();

    const QByteArray cloned = decodeBinary(rel(kEngine + QStringLiteral("2\\loco2.bin")));
    // Two matches are expected, one for each place "Class 1" stood, both now written as the name's
    // UTF-8 bytes.
    EXPECT_EQ(cloned.count(">" + name.toUtf8() + "<"), 2);
    bool asUtf8 = false;
    // The flag set by decodeTextFile tells whether the bytes were read as UTF-8, matching the
    // declaration.
    xmltext::decodeTextFile(cloned, &asUtf8);
    EXPECT_TRUE(asUtf8);
}
