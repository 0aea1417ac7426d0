// A route cloned under a name with letters beyond ASCII: Routes.xml gets the name in UTF-8, as
// it declares, and the route lists read it back as typed.
#include "routes/RouteGame.h"

#include "common/XmlText.h"
#include "routes/RouteChooser.h"
#include "routes/RouteClone.h"
#include "xml_utf8/RowLocale.h"

class TypedLettersInRoutes : public RouteGameTest {};

TEST_F(TypedLettersInRoutes, ACloneNameGoesIntoRoutesXmlInUtf8)
{
    SKIP_WHERE_THE_CODE_PAGE_LACKS_THE_FOLDERS(tree.rootPath());
    useSampleGame();
    const struct {
        const char* locale;
        QString name;
    } rows[] = {
        {"pl_PL.UTF-8", QStringLiteral(u"Klon \u0142\u00f3d\u017a")},
        {"C", QStringLiteral(u"Caf\u00e9")},
    };
    QStringList names{QStringLiteral("Veltrane Valley Line"), QStringLiteral("Eastfield Branch")};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.locale);
        const auto locale = rowLocale(row.locale, tree.rootPath());
        ui.expectInputBox(row.name, QStringLiteral("Type name for new route"));
        ui.expectMsgBox(vb::vbOK, QStringLiteral("Your Route has been Duplicated as requested."));
        EXPECT_FALSE(routes::CloneRoute(kValleyRoute, QStringLiteral("Veltrane Valley Line")).isEmpty());
        ui.verifyDone();

        const QByteArray routesXml = tree.readFile(QStringLiteral("game/Content/Routes.xml"));
        EXPECT_TRUE(routesXml.contains(">" + row.name.toUtf8() + "</English>"));
        bool asUtf8 = false;
        xmltext::decodeTextFile(routesXml, &asUtf8);
        EXPECT_TRUE(asUtf8) << "the list is valid UTF-8";
        // The clone's entry stands before its source's.
        names.insert(names.size() - 2, row.name);
        EXPECT_EQ(routes::ChoosableNames(routes::ChoosableRoutes(routes::ReadRoutesXml())), names);
    }
}
