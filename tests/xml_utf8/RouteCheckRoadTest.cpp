// The route check finds the blueprints of a provider, a product and a blueprint named with
// letters beyond ASCII, which the serializer writes in UTF-8.
#include "routes_check/CheckGame.h"

#include "routes/RouteScan.h"

class LettersInTheRouteCheck : public CheckGameTest {};

TEST_F(LettersInTheRouteCheck, AProviderNamedWithSuchLettersIsFound)
{
    const QString route = QStringLiteral("Content/Routes/") + kCheckRoute;
    writeGameFile(route + QStringLiteral("/Scenery/+000000+000000.bin"),
                  tile({{"K\xC3\xB6ln", "\xC5\x81\xC3\xB3\x64\xC5\xBA", "Scenery\\Br\xC3\xBC\x63ke.xml"},
                        {"K\xC3\xB6ln", "\xC5\x81\xC3\xB3\x64\xC5\xBA", "Scenery\\Fehlt.xml"}}));
    writeGameFile(QStringLiteral(u"Assets/K\u00f6ln/\u0141\u00f3d\u017a/Scenery/Br\u00fccke.bin"), blueprint(""));

    routes::RouteScanner scanner(game());
    scanner.ScanRouteFolder(routePath(kCheckRoute) + QStringLiteral("\\Scenery"), routes::kSceneryItem);
    const QString product = asset(QStringLiteral(u"K\u00f6ln\\\u0141\u00f3d\u017a\\Scenery\\"));
    EXPECT_EQ(scanner.usedBlueprints().values(), QStringList{product + QStringLiteral(u"Br\u00fccke.bin")});
    EXPECT_EQ(scanner.missingLines(), QStringList{product + QStringLiteral("Fehlt.bin   (Scenery Item)")});
}
