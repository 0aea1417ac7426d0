/*
 * Clones a game route by copying its folder under Content\Routes into a new folder named by a
 * fresh GUID. It also adds to Content\Routes.xml a copy of the route's cRouteProperties entry,
 * carrying the new name, the new UUID halves and the GUID as its DevString. CloneRoute drives the
 * sequence: FindRouteEntry locates the entry, and CloneRouteEntry copies it and has
 * RewriteRouteEntry and ReplaceInElementTexts change the copy. copyRouteFolder runs the xcopy line
 * that CloneBatchLine builds. Text positions are 1-based as vb::InStrText gives them, with 0 for
 * not found, and a failure after the new folder exists deletes it again.
 */
#include "routes/RouteClone.h"

#include "common/AnsiText.h"
#include "common/FileProcs.h"
#include "common/GameTextConstants.h"
#include "common/ScenarioEntries.h"
#include "common/Serializer.h"
#include "common/SharedState.h"
#include "common/TagText.h"
#include "common/TempFiles.h"
#include "common/Vb.h"
#include "common/VbError.h"
#include "platform/Paths.h"
#include "platform/Ui.h"
#include "routes/RouteList.h"
#include "scenarios/ScenarioSave.h"

#include <QDir>

#include <exception>


namespace routes {

namespace {

using gametext::kDevStringStart;
// An entry runs from kEntryStart through the end of kEntryEnd, and FindRouteEntry adds kEntryEnd's
// length so a copied entry keeps its closing tag.
const QString kEntryStart = QStringLiteral("<cRouteProperties");
const QString kEntryEnd = QStringLiteral("</cRouteProperties>");
const QString kUuidStart = QStringLiteral("<UUID>");
const QString kUuidEnd = QStringLiteral("</UUID");

// Every refusal and error message ends with this, after a line break.
const QString kNotCloned = QStringLiteral("\r\nThe route has not been cloned.");

// The position of the "</e" that closes the "e" element PutDetail would find from p, or 0.
qsizetype closeOfElementFrom(const QString& text, qsizetype p, const QString& tag)
{
    // Each search starts from the position the last one found, and the first search that finds
    // nothing makes the result 0.
    const qsizetype open = vb::InStrText(p, text, QLatin1Char('<') + tag);
    if (open == 0)
        return 0;
    const qsizetype gt = vb::InStrText(open, text, QStringLiteral(">"));
    if (gt == 0)
        return 0;
    return vb::InStrText(gt, text, QStringLiteral("</") + tag);
}

// PutDetail that leaves pos at the end tag of the element it wrote, as the text now stands, so
// that the next search goes on from there whatever the length of the old value was.
void putAndFollow(QString& text, qsizetype& pos, const QString& tag, const QString& value)
{
    // GetDetail reads through a copy of pos, so it cannot move the position PutDetail starts from,
    // and the old value's length is needed for the shift below.
    QString old;
    qsizetype probe = pos;
    try {
        tags::routeList::GetDetail(text, probe, tag, old);
    } catch (const VbError&) {
        // A read that fails, by an error or a 0 position, writes nothing and leaves pos 0, which
        // RewriteRouteEntry takes as failure.
        pos = 0;
        return;
    }
    if (probe == 0) {
        pos = 0;
        return;
    }
    tags::routeList::PutDetail(text, pos, tag, value);
    // The shift is the length difference: an old value of 8 characters replaced by one of 36 moves
    // pos on by 28.
    if (pos > 0)
        pos += value.size() - old.size();
}

QString routesXmlPath()
{
    return shared().GamePath + QStringLiteral("\\Content\\Routes.xml");
}

QString workFolder()
{
    return TempFilesFolder();
}

void tell(const QString& text)
{
    // The busy pointer is put back first so the message is not shown under it.
    ui().setMousePointer(vb::vbDefault);
    exclaim(text);
}

bool sameName(const QString& answer, const QString& oldName)
{
    // An answer also counts as the old name when its escaped form, the form the name takes in
    // Routes.xml, matches it, and case is ignored, so "Old Line" matches "old line".
    return answer.compare(oldName, Qt::CaseInsensitive) == 0
           || scenarios::escapeBoxText(answer).compare(oldName, Qt::CaseInsensitive) == 0;
}

// Asks for the new name until it differs from the old one; "" when the user gives up.
QString askNewName(const QString& oldName)
{
    for (;;) {
        const QString answer =
            ui().inputBox(QStringLiteral("Type name for new route"), QStringLiteral("Name of New Route"), oldName);
        // An empty answer gives up at once.
        if (answer.isEmpty())
            return QString();
        if (!sameName(answer, oldName))
            return answer;
        // OK asks for a name again, and any other button gives up.
        if (ui().msgBox(QStringLiteral("You have not selected a new name for your cloned route?"),
                        vb::vbOKCancel + vb::vbExclamation)
            != vb::vbOK)
            return QString();
    }
}

// Copies the route's folder into the new one by "Tempfiles\do_clone.bat"; a failure is told,
// with what the command interpreter said of the files it could not copy.
bool copyRouteFolder(const QString& sourcePath, const QString& newPath, const QString& routesPath)
{
    const QString batchFolder = TempFilesFolder(QStringLiteral("Tempfiles"));
    const QString batchFile = batchFolder + QStringLiteral("\\do_clone.bat");
    // The batch file holds the single xcopy line, and the current folder is set to it because the
    // command names the file without a path.
    if (!WriteTextFile(batchFile, CloneBatchLine(sourcePath, newPath)))
        return false; // its own message has been shown
    QDir::setCurrent(platform::nativePath(batchFolder));
    const qint64 started = ShellAndWait(QStringLiteral("do_clone.bat"), true, 1);
    const int status = lastExitStatus();
    const QString said = lastErrorOutput();
    ui().doEvents();
    // Success needs a started process (nonzero result) and exit status 0, and anything else is
    // reported with the captured error output when there is some.
    if (started != 0 && status == 0)
        return true;
    tell((started == 0 ? QStringLiteral("The copy of ") + sourcePath + QStringLiteral(" could not be started.")
                       : QStringLiteral("The copy of ") + sourcePath + QStringLiteral(" failed (exit status ")
                             + QString::number(status) + QStringLiteral(")."))
         + (said.isEmpty() ? QString() : QStringLiteral("\r\n") + said) + QStringLiteral("\r\n") + routesPath
         + QStringLiteral(" has not been changed.") + kNotCloned);
    return false;
}

} // namespace

RouteEntryFault FindRouteEntry(const QString& text, const QString& folder, RouteEntry& entry)
{
    const ScenarioEntry found = FindDevStringEntry(text, folder, kEntryStart, kEntryEnd, true);
    if (!found)
        return RouteEntryFault::NotFound;
    const qsizetype a = found.start;
    const qsizetype q = found.devString;
    // The UUID numbers stand inside "<UUID>", and the "DevString" after them is the one that
    // names this folder.
    const qsizetype u = vb::InStrText(a, text, kUuidStart);
    const qsizetype uEnd = u > 0 ? vb::InStrText(u, text, kUuidEnd) : 0;
    if (u == 0 || uEnd == 0 || uEnd > q)
        return RouteEntryFault::NoUuid;
    qsizetype p = u;
    // Two "e" elements must close between "<UUID>" and "</UUID", because these are the halves
    // RewriteRouteEntry overwrites.
    for (int k = 0; k < 2; ++k) {
        p = closeOfElementFrom(text, p, QStringLiteral("e"));
        if (p == 0 || p > uEnd)
            return RouteEntryFault::NoUuid;
    }
    // The first DevString after the second "e" must be the one FindDevStringEntry matched, so a
    // DevString of another element is not taken.
    if (vb::InStrText(p, text, kDevStringStart) != q)
        return RouteEntryFault::NoUuid;
    entry.start = a;
    // end is just past the closing tag: an entry starting at 1 with kEntryEnd found at 100 gets
    // end 119, 118 characters.
    entry.end = found.end + kEntryEnd.size();
    entry.uuid = u;
    entry.devString = q;
    return RouteEntryFault::None;
}

QString ReplaceInElementTexts(const QString& xml, const QString& oldName, const QString& newName)
{
    // An empty old name would match between every pair of characters, so the text is returned as
    // it is.
    if (oldName.isEmpty())
        return xml;
    QString out;
    // The extra sixteenth is room for a new name longer than the old.
    out.reserve(xml.size() + xml.size() / 16);
    qsizetype i = 0;
    const qsizetype n = xml.size();
    while (i < n) {
        if (xml.at(i) == QLatin1Char('<')) {
            // A tag, with its name and attributes, is copied as it is.
            qsizetype gt = xml.indexOf(QLatin1Char('>'), i);
            // A '<' with no '>' after it copies the rest of the text as a tag.
            gt = gt < 0 ? n : gt + 1;
            out += QStringView(xml).mid(i, gt - i);
            i = gt;
        } else {
            qsizetype lt = xml.indexOf(QLatin1Char('<'), i);
            if (lt < 0)
                lt = n;
            QString segment = xml.mid(i, lt - i);
            // Only text between tags is renamed: "<Name>Old Line</Name>" with old name "old line"
            // and new name "New" gives "<Name>New</Name>".
            segment.replace(oldName, newName, Qt::CaseInsensitive);
            out += segment;
            i = lt;
        }
    }
    return out;
}

bool RewriteRouteEntry(QString& entry, const QString& oldName, const QString& newXmlName, const QString& guid,
                       const QString& half1, const QString& half2)
{
    QString out = ReplaceInElementTexts(entry, oldName, newXmlName);
    // After the rename, the writes go in order from the first "<UUID>": first half, second half,
    // then the DevString, each search going on from where the last write ended.
    qsizetype p = vb::InStrText(1, out, kUuidStart);
    putAndFollow(out, p, QStringLiteral("e"), half1);
    putAndFollow(out, p, QStringLiteral("e"), half2);
    putAndFollow(out, p, QStringLiteral("DevString"), guid);
    // The entry is changed only when the position is still nonzero after all three writes, and
    // otherwise it stays as given.
    if (p == 0)
        return false;
    entry = out;
    return true;
}

RouteEntryFault CloneRouteEntry(const QString& routesXml, const QString& folder, const QString& oldName,
                                const QString& newName, const QString& guid, const QString& half1,
                                const QString& half2, QString& newText)
{
    RouteEntry entry;
    const RouteEntryFault fault = FindRouteEntry(routesXml, folder, entry);
    if (fault != RouteEntryFault::None)
        return fault;
    // start is 1-based, hence the -1.
    QString clone = routesXml.mid(entry.start - 1, entry.end - entry.start);
    // The new name is escaped before it goes into the XML, and a rewrite failure is reported as
    // NoUuid.
    if (!RewriteRouteEntry(clone, oldName, scenarios::escapeBoxText(newName), guid, half1, half2))
        return RouteEntryFault::NoUuid;
    QString text;
    text.reserve(routesXml.size() + clone.size());
    // The clone goes directly before the original entry, which follows unchanged, so the list
    // gains one entry.
    text += QStringView(routesXml).left(entry.start - 1);
    text += clone;
    text += QStringView(routesXml).mid(entry.start - 1);
    newText = text;
    return RouteEntryFault::None;
}

QString CloneBatchLine(const QString& sourceFolder, const QString& newFolder)
{
    const QChar quote = QLatin1Char('"');
    // /s copies subfolders and /y overwrites without asking, and each path is quoted so spaces
    // survive.
    return QStringLiteral("call xcopy ") + quote + sourceFolder + QStringLiteral("\\*.*") + quote + QLatin1Char(' ')
           + quote + newFolder + QStringLiteral("\\*.*") + quote + QStringLiteral(" /s /y\r\n");
}

// Returns the GUID naming the new folder, or an empty string when the clone is cancelled, refused
// or fails, and calls written only after Routes.xml has been replaced.
QString CloneRoute(const QString& routeFolder, const QString& oldName, const std::function<void()>& written)
{
    SharedState& s = shared();
    BusyPointer pointer;

    // A fresh work folder.
    tags::routeList::DelAll(workFolder());
    ui().doEvents();
    QDir().mkpath(platform::nativePath(workFolder()));

    const QString newName = askNewName(oldName);
    if (newName.isEmpty())
        return QString();

    const QString routesPath = routesXmlPath();
    if (!IsUsableFolderName(routeFolder)) {
        tell(QStringLiteral("The route folder \"") + routeFolder
             + QStringLiteral("\" does not name a folder of its own below Content\\Routes.") + kNotCloned);
        return QString();
    }

    QString newFolder;
    try {
        // Everything that can refuse the clone is checked before anything is copied.
        QString routesXml;
        ReadTextFile(routesPath, routesXml);
        ui().doEvents();
        RouteEntry entry;
        switch (FindRouteEntry(routesXml, routeFolder, entry)) {
        case RouteEntryFault::NotFound:
            tell(QStringLiteral("The entry of the route folder ") + routeFolder + QStringLiteral(" was not found in ")
                 + routesPath + QLatin1Char('.') + kNotCloned);
            return QString();
        case RouteEntryFault::NoUuid:
            tell(QStringLiteral("The entry of the route folder ") + routeFolder + QStringLiteral(" in ") + routesPath
                 + QStringLiteral(" has no UUID numbers or no DevString after them.") + kNotCloned);
            return QString();
        case RouteEntryFault::None:
            break;
        }
        // Only whether a backup name is free is checked here.
        if (BackupName(routesPath + QStringLiteral(".bak")).isEmpty()) {
            tell(backupNamesInUseMessage(routesPath) + kNotCloned);
            return QString();
        }

        QString half1;
        QString half2;
        // half1 and half2 come back from NewGuid with the GUID, which is empty when none could be
        // made.
        const QString guid = NewGuid(half1, half2);
        QString newText;
        if (guid.isEmpty()
            || CloneRouteEntry(routesXml, routeFolder, oldName, newName, guid, half1, half2, newText)
                   != RouteEntryFault::None) {
            tell(QStringLiteral("No new identity could be made for the route.") + kNotCloned);
            return QString();
        }

        const QString sourcePath = s.GamePath + QStringLiteral("\\Content\\Routes\\") + routeFolder;
        const QString newPath = s.GamePath + QStringLiteral("\\Content\\Routes\\") + guid;
        // The copy's batch line names both folders: one the code page cannot hold stops the clone
        // before anything is made.
        const QString unwritable = FirstUnwritablePath({sourcePath, newPath});
        if (!unwritable.isNull()) {
            tell(UnwritablePathMessage(unwritable) + QStringLiteral("\r\n") + routesPath
                 + QStringLiteral(" has not been changed.") + kNotCloned);
            return QString();
        }
        if (!QDir().mkpath(platform::nativePath(newPath))) {
            tell(QStringLiteral("The folder ") + newPath + QStringLiteral(" could not be made.") + kNotCloned);
            return QString();
        }
        // From here until the route is complete, newFolder names the folder each failure path and
        // catch handler deletes.
        newFolder = newPath;
        ui().doEvents();

        if (!copyRouteFolder(sourcePath, newPath, routesPath)) {
            tags::routeList::DelAll(newFolder);
            return QString();
        }

        // The write-back: the game's list is replaced whole, with a backup, or not at all.
        const QString workCopy = workFolder() + QStringLiteral("\\Routes.xml");
        if (!WriteTextFile(workCopy, newText)) {
            tags::routeList::DelAll(newFolder);
            return QString();
        }
        ui().doEvents();
        const ConversionResult replaced = ReplaceGameFile(workCopy, routesPath);
        ui().doEvents();
        if (!replaced) {
            tags::routeList::DelAll(newFolder);
            tell(replaced.error + kNotCloned);
            return QString();
        }
        // Clearing newFolder keeps the handlers from deleting the finished route if written or the
        // message throws.
        newFolder.clear(); // the route is complete: it stays
        if (written)
            written();
        ui().setMousePointer(vb::vbDefault);
        ui().msgBox(QStringLiteral("Your Route has been Duplicated as requested."), vb::vbOKOnly + vb::vbInformation);
        return guid;
    } catch (const VbError& error) {
        // Both handlers remove a folder already made before reporting, and only a VbError adds its
        // description.
        if (!newFolder.isEmpty())
            tags::routeList::DelAll(newFolder);
        tell(QStringLiteral("An Error ") + error.description + QStringLiteral(" occurred while cloning the route.")
             + kNotCloned);
    } catch (const std::exception&) {
        if (!newFolder.isEmpty())
            tags::routeList::DelAll(newFolder);
        tell(QStringLiteral("An Error occurred while cloning the route.") + kNotCloned);
    }
    return QString();
}

} // namespace routes
