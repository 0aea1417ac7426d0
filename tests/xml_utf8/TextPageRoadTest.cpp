// The text page on a game file whose XML holds letters beyond ASCII: they show as themselves,
// and a letter typed there reaches the game file in UTF-8, which the tree page reads.
#include "common/XmlText.h"
#include "hub/SingleFile.h"
#include "hub/xml/XmlTreeDocument.h"

#include "support/GameFixture.h"
#include "support/ScopedLocale.h"
#include "support/SerzForm.h"

class LettersOnTheTextPage : public SampleGameFixture {
protected:
    LettersOnTheTextPage() : SampleGameFixture({.serz = true, .tempFiles = true}) {}
};

TEST_F(LettersOnTheTextPage, ShownAsThemselvesAndSavedInUtf8)
{
    ScopedLocale locale("C");
    const QByteArray xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<cRecordSet>\r\n"
                           "\t<Name d:type=\"cDeltaString\">K\xC3\xB6ln</Name>\r\n</cRecordSet>\r\n";
    const QString gameFile = tree.writeFile(QStringLiteral("game/Content/Test.bin"), serzBinary(xml));
    hub::FileInWork work;
    QString text;
    ASSERT_TRUE(work.OpenGameFile(gameFile, text));
    EXPECT_EQ(text, QString::fromUtf8(xml));

    // "ż" typed on the page: the code page lacks it, UTF-8 holds it.
    text.replace(QStringLiteral(u"K\u00f6ln"), QStringLiteral(u"K\u00f6ln \u017c"));
    const ConversionResult saved = work.SaveGameFile(text, gameFile);
    ASSERT_TRUE(saved) << saved.error.toStdString();
    const QByteArray savedXml = serzXml(tree.readFile(QStringLiteral("game/Content/Test.bin")));
    EXPECT_EQ(savedXml, text.toUtf8());
    XmlTreeDocument tree;
    tree.TreeFileName = this->tree.writeFile(QStringLiteral("work/saved.xml"), savedXml);
    EXPECT_TRUE(tree.LoadXmlTree());

    // An XML file opened on the page reads the same way.
    QString copy;
    ASSERT_TRUE(work.OpenXmlFile(this->tree.path(QStringLiteral("work/saved.xml")), text, copy));
    EXPECT_EQ(text, QString::fromUtf8(savedXml));
}
