// "del", "rd" and "attrib": they act on a link itself (platform::LinkView::Itself): a link is
// removed itself or passed over, never followed. A folder where another disk is mounted is met as
// such a link: nothing on that disk is deleted or changed, and its mount point, which only
// unmounting could take away, is a folder the command could not remove.

#include "tools/cmd/BatchInterpreter.h"

#include "tools/cmd/BatchCommon.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace cmd {

namespace {

// Implements the del, attrib and rd batch commands. Each path argument is resolved through
// makePathArg or resolve and classified with standingAt, either as the entry itself or through a
// link. del and attrib then gather Found entries with collect and act on each one. A failed entry
// is reported through fail and clears the result, but the loop goes on to the next entry. Argument
// errors such as too many paths, an unparsable path or a refused wildcard return false at once,
// after earlier paths have already been acted on. kAllWrite holds every write bit, so that setting
// read-only removes write access for all classes.
const QFileDevice::Permissions kAllWrite = QFileDevice::WriteOwner | QFileDevice::WriteUser
                                           | QFileDevice::WriteGroup | QFileDevice::WriteOther;

} // namespace

bool BatchInterpreter::doDel(const Parsed& p)
{
    // If pathCountFits rejects the arguments, nothing is deleted.
    if (!pathCountFits(p))
        return false;
    const bool force = p.switches.contains(QLatin1String("f"));
    const bool recurse = p.switches.contains(QLatin1String("s"));
    bool ok = true;
    for (const QString& text : p.paths) {
        PathArg arg;
        if (!makePathArg(text, arg))
            return false;
        QString folder = arg.folder;
        QString pattern = arg.pattern;
        QList<Found> found;
        // A wildcard argument is never looked up by name, so "*.txt" is only matched against
        // listings, even when an entry by that exact name exists.
        const platform::Standing named =
            arg.wildcard ? platform::Standing::Nothing : platform::standingAt(arg.full, platform::LinkView::Itself);
        if (pattern.isEmpty()) {
            pattern = QStringLiteral("*");
        } else if (named == platform::Standing::Link) {
            found.append({arg.full, QString(), named}); // the link goes, never what it leads to
            folder.clear();
        } else if (named == platform::Standing::Folder) {
            // For example, "del logs" where logs is a folder deletes the files inside logs, not
            // the folder.
            folder = arg.full; // a folder's name deletes the files in it
            pattern = QStringLiteral("*");
        }
        if (!folder.isEmpty() && QFileInfo(folder).isDir()) {
            QList<Found> listed;
            // The false argument is the slot where doAttrib passes its /d flag, so del never lists
            // folders as entries to remove.
            collect(folder, pattern, recurse, false, platform::LinkView::Itself, listed);
            // A link to a folder stays unless it is named itself, as a folder would.
            for (const Found& f : std::as_const(listed)) {
                // The second lookup follows the link, so a link to a file or a dangling link
                // matched by the pattern is deleted, while a link to a folder is skipped.
                if (f.standing != platform::Standing::Link || platform::standingAt(f.path) != platform::Standing::Folder)
                    found.append(f);
            }
        }
        // A path that matches nothing only notes "Could Not Find"; it does not make the command
        // fail.
        if (found.isEmpty()) {
            note(QStringLiteral("Could Not Find ") + text);
            continue;
        }
        for (const Found& f : found) {
            if (f.missing()) {
                fail(missingReason(f) + QStringLiteral(" - ") + f.path);
                ok = false;
                continue;
            }
            // Links skip the read-only check because QFileInfo reports the permissions of what a
            // link leads to. /f deletes read-only entries anyway.
            if (!force && f.standing != platform::Standing::Link && isReadOnly(QFileInfo(f.path))) {
                fail(QStringLiteral("Access is denied. - ") + f.path);
                ok = false;
                continue;
            }
            if (!platform::removeEntry(f.path)) {
                fail(QStringLiteral("Access is denied. - ") + f.path);
                ok = false;
                continue;
            }
            // The "Deleted file" line is printed only under /s.
            if (recurse)
                print(QStringLiteral("Deleted file - ") + f.path);
        }
    }
    return ok;
}

bool BatchInterpreter::doAttrib(const QString& rest)
{
    int readOnly = 0; // +1 set, -1 clear, 0 show
    bool recurse = false;
    bool folders = false;
    QStringList paths;
    for (const Arg& arg : tokenize(rest)) {
        const QString t = arg.text;
        // Only an unquoted two-character token such as "+R" or "-r" is an attribute. "+H" stops
        // the command, and a quoted "+R" is taken as a path.
        if (!arg.quoted && t.size() == 2 && (t[0] == QLatin1Char('+') || t[0] == QLatin1Char('-'))) {
            if (t[1].toLower() != QLatin1Char('r')) {
                cannotRun(QStringLiteral("only the read-only attribute (+R, -R) is supported"));
                return false;
            }
            // When +R and -R both appear, the last one wins.
            readOnly = t[0] == QLatin1Char('+') ? 1 : -1;
        } else if (!arg.quoted && t.startsWith(QLatin1Char('/'))) {
            QStringList switches;
            if (!takeSwitches(t, {QStringLiteral("s"), QStringLiteral("d")}, switches))
                return false;
            // Switches from separate tokens accumulate, so "/s" followed later by "/d" sets both
            // flags.
            recurse = recurse || switches.contains(QLatin1String("s"));
            folders = folders || switches.contains(QLatin1String("d"));
        } else {
            paths.append(t);
        }
    }
    // With no path given, attrib acts on everything matched by "*".
    if (paths.isEmpty())
        paths.append(QStringLiteral("*"));

    bool ok = true;
    for (const QString& text : paths) {
        PathArg arg;
        if (!makePathArg(text, arg))
            return false;
        QList<Found> found;
        bool linkNamed = false;
        const platform::Standing named = arg.wildcard || arg.pattern.isEmpty()
                                             ? platform::Standing::Nothing
                                             : platform::standingAt(arg.full, platform::LinkView::Itself);
        if (named == platform::Standing::Link) {
            linkNamed = true; // a link has no attributes of its own to change, and is not followed
            // A named link is only noted: it neither fails the command nor reaches the "File not
            // found" check.
            note(QStringLiteral("A link or a mounted folder is passed over - ") + text);
        } else if (named == platform::Standing::Folder) {
            // For example, "attrib +R docs" applies to the docs folder itself, not its contents.
            found.append({arg.full, QString(), named}); // a folder named on its own
        } else {
            const QString pattern = arg.pattern.isEmpty() ? QStringLiteral("*") : arg.pattern;
            if (QFileInfo(arg.folder).isDir()) {
                QList<Found> listed;
                collect(arg.folder, pattern, recurse, folders, platform::LinkView::Itself, listed);
                for (const Found& f : std::as_const(listed)) {
                    // Links found by listing are dropped silently.
                    if (f.standing != platform::Standing::Link)
                        found.append(f);
                }
            }
        }
        if (linkNamed)
            continue;
        if (found.isEmpty()) {
            // Unlike del, a path that matches nothing makes attrib fail.
            fail(QStringLiteral("File not found - ") + text);
            ok = false;
            continue;
        }
        for (const Found& f : found) {
            if (f.missing()) {
                fail(missingReason(f) + QStringLiteral(" - ") + f.path);
                ok = false;
                continue;
            }
            const QFileInfo info(f.path);
            if (readOnly == 0) {
                print((isReadOnly(info) && !f.dir() ? QStringLiteral("     R       ") : QStringLiteral("             "))
                      + f.path);
                continue;
            }
            QFileDevice::Permissions perms = info.permissions();
            // Clearing adds back only kOwnerWrite, while setting removes every bit in kAllWrite.
            // As a result, +R then -R on a group-writable file leaves it writable by its owner
            // only.
            if (readOnly < 0)
                perms |= kOwnerWrite;
            else if (!f.dir())
                perms &= ~kAllWrite;
            // setPermissions is skipped when nothing changes, for example +R on a file that is
            // already read-only. A failure here still lets the remaining entries be processed.
            if (perms != info.permissions() && !QFile::setPermissions(f.path, perms)) {
                fail(QStringLiteral("Access denied - ") + f.path);
                ok = false;
            }
        }
    }
    return ok;
}

bool BatchInterpreter::doRd(const Parsed& p)
{
    if (!pathCountFits(p))
        return false;
    const bool tree = p.switches.contains(QLatin1String("s"));
    bool ok = true;
    for (const QString& text : p.paths) {
        // A wildcard in any path stops rd before that path, and before any later one, is touched.
        if (refusesWildcard(text))
            return false;
        const QString full = resolve(text);
        // The default view follows links; the check below compares it with the link itself.
        const platform::Standing through = platform::standingAt(full);
        // A link to a folder, or one that leads nowhere, goes itself, with or without /s; what
        // it leads to stays.
        if (platform::standingAt(full, platform::LinkView::Itself) == platform::Standing::Link
            && (through == platform::Standing::Folder || through == platform::Standing::Nowhere)) {
            if (!platform::removeEntry(full)) {
                fail(QStringLiteral("Access is denied. - ") + text);
                ok = false;
            }
            continue;
        }
        const QFileInfo info(full);
        // A link to a file ends up here, because through reports the file, and it is reported as
        // not found rather than removed.
        if (through != platform::Standing::Folder) {
            fail(QStringLiteral("The system cannot find the file specified. - ") + text);
            ok = false;
            continue;
        }
        // A root is refused whether it is reached as "/" after resolving links or recognized by
        // QDir as a root, such as a drive root.
        if (info.canonicalFilePath() == QLatin1String("/") || QDir(full).isRoot()) {
            fail(QStringLiteral("Access is denied. - ") + text);
            ok = false;
            continue;
        }
        // With /s the whole tree goes through removeTree; without it, the folder must be empty.
        if (tree) {
            if (!platform::removeTree(full)) {
                fail(QStringLiteral("Access is denied. - ") + text);
                ok = false;
            }
        } else if (!QDir(full).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
            fail(QStringLiteral("The directory is not empty. - ") + text);
            ok = false;
        } else if (!QDir().rmdir(full)) {
            fail(QStringLiteral("Access is denied. - ") + text);
            ok = false;
        }
    }
    return ok;
}

} // namespace cmd
