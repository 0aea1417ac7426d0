/*
 * Prepares the chosen route's RouteInformation\En folder and writes Description.html there from
 * the program folder's template. RouteFolderOf finds the route's folder name in the Routes.xml
 * text by searching back from the route's position to the nearest "<DevString " tag.
 * PrepareRouteInfoFolder creates the two nested folders and stores the result in
 * shared().RouteInfoFolder, which WriteRouteDescription then writes into, so the preparation must
 * succeed first. The page has its charset name replaced by the ANSI code page before the five
 * placeholder tokens are filled.
 */
#include "routes/RouteDescription.h"

#include "common/FileProcs.h"
#include "common/SharedState.h"
#include "common/TagText.h"
#include "common/VbError.h"
#include "platform/Paths.h"
#include "platform/TextCodec.h"
#include "platform/Ui.h"
#include "routes/RouteList.h"

#include <QDir>

namespace routes {

namespace {

// Makes the folder when it is not there; false (after a message) when it cannot be made.
bool ensureFolder(const QString& path)
{
    if (FolderExists(path))
        return true;
    const bool made = QDir().mkdir(platform::nativePath(path));
    // The path cache is cleared between the mkdir and the FolderExists call below, so that check
    // is made after the folder was created.
    platform::clearPathCache();
    // QDir::mkdir creates only one level, so the parent must already exist; this is why
    // PrepareRouteInfoFolder makes RouteInformation before En.
    if (made && FolderExists(path)) {
        ui().doEvents();
        return true;
    }
    ui().msgBox(QStringLiteral("The folder ") + path + QStringLiteral(" could not be created."), vb::vbCritical);
    return false;
}

// The name HTML knows the ANSI code page by.
QString htmlCharset(int codePage)
{
    switch (codePage) {
    case 932:
        return QStringLiteral("shift_jis");
    case 936:
        return QStringLiteral("gbk");
    case 949:
        return QStringLiteral("euc-kr");
    case 950:
        return QStringLiteral("big5");
    case 65001:
        return QStringLiteral("utf-8");
    default:
        // Any other code page takes the Windows form, e.g. 1252 gives "windows-1252".
        return QStringLiteral("windows-") + QString::number(codePage);
    }
}

} // namespace

QString DeclareAnsiCharset(QString page)
{
    static const QString key = QStringLiteral("charset=");
    // Only the first match is changed; a page without "charset=" comes back unchanged.
    const qsizetype at = page.indexOf(key, 0, Qt::CaseInsensitive);
    if (at < 0)
        return page;
    const qsizetype from = at + key.size();
    qsizetype to = from;
    // The old name runs over letters, digits, '-' and '_', so for charset=utf-8" the scan stops at
    // the quote and the five characters "utf-8" are replaced.
    while (to < page.size()
           && (page.at(to).isLetterOrNumber() || page.at(to) == QLatin1Char('-') || page.at(to) == QLatin1Char('_')))
        ++to;
    return page.replace(from, to - from, htmlCharset(platform::ansiCodePage()));
}

QString RouteFolderOf(const QString& routesXml, const ChoosableRoute& route)
{
    static const QString devString = QStringLiteral("<DevString ");
    if (route.pos < 1)
        return QString();
    // route.pos counts from 1, so pos - 1 is the 0-based index; lastIndexOf takes the last tag at
    // or before it.
    const qsizetype at = routesXml.lastIndexOf(devString, route.pos - 1, Qt::CaseInsensitive);
    if (at < 0)
        return QString();
    QString folder;
    // GetDetail counts from 1; a p of 0 after the call means no value was read.
    qsizetype p = at + 1;
    try {
        tags::hub::GetDetail(routesXml, p, QStringLiteral("DevString"), folder);
    } catch (const VbError&) {
        return QString();
    }
    return p == 0 ? QString() : folder;
}

bool PrepareRouteInfoFolder(const QString& routesXml, const ChoosableRoute& route)
{
    const QString folder = RouteFolderOf(routesXml, route);
    if (!IsUsableFolderName(folder)) {
        ui().msgBox(QStringLiteral("The route's folder name \"") + folder
                        + QStringLiteral("\" in Routes.xml cannot be used."),
                    vb::vbCritical);
        return false;
    }
    const QString base = shared().GamePath + QStringLiteral("\\Content\\Routes\\") + folder;
    if (!ensureFolder(base + QStringLiteral("\\RouteInformation")))
        return false;
    if (!ensureFolder(base + QStringLiteral("\\RouteInformation\\En")))
        return false;
    // Set only after both folders exist, so a failure leaves RouteInfoFolder as it was.
    shared().RouteInfoFolder = base + QStringLiteral("\\RouteInformation\\En");
    return true;
}

QString FillDescription(QString page, const QStringList& texts)
{
    static const char* const tokens[] = {"AAAAA", "BBBBB", "CCCCC", "DDDDD", "EEEEE"};
    for (int i = 0; i < 5; ++i) {
        // When fewer than five texts are given, the remaining tokens are replaced with nothing.
        page.replace(QLatin1String(tokens[i]), i < texts.size() ? texts[i] : QString(), Qt::CaseSensitive);
        ui().doEvents();
    }
    return page;
}

bool WriteRouteDescription(const QStringList& texts)
{
    const QString templatePath = platform::programFolder() + QStringLiteral("\\Templates\\Description.txt");
    QString page;
    if (!ReadWholeTextFile(templatePath, page)) {
        ui().msgBox(QStringLiteral("The description template ") + templatePath
                        + QStringLiteral(" is missing or empty."),
                    vb::vbCritical);
        return false;
    }
    // The charset is rewritten before the texts go in, so a "charset=" typed by the user is never
    // the one changed.
    const bool written = WriteTextFile(shared().RouteInfoFolder + QStringLiteral("\\Description.html"),
                                       FillDescription(DeclareAnsiCharset(page), texts));
    // Cleared whether or not the write succeeded.
    platform::clearPathCache();
    if (!written)
        return false;
    exclaim(QStringLiteral("Your Description file has been saved in the route's\r\nRouteInformation\\En folder."));
    return true;
}

} // namespace routes
