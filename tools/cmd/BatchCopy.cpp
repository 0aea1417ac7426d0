// "copy" and "xcopy" under the links rule (platform/Links.h): a link in the source is copied as
// what it leads to, a linked folder walked unless it is a loop, and a link below the destination
// is written into; a link that leads nowhere is a missing file in the source and a path not
// found at the destination.

#include "tools/cmd/BatchInterpreter.h"

#include "platform/FileSync.h"
#include "platform/Links.h"
#include "platform/Paths.h"
#include "tools/cmd/BatchCommon.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace cmd {

namespace {

// 1048576 bytes per read, so a large file never sits in memory whole.
constexpr qint64 kCopyChunk = 1 << 20;

// The message for a path whose way holds a link that leads nowhere: nothing is written there.
QString pathNotFound(const QString& nowhere)
{
    return QStringLiteral("The system cannot find the path specified (") + nowhere
           + QStringLiteral(" is a link that leads nowhere).");
}

// The first link that leads nowhere on the way to a native absolute path, itself included.
QString nowhereOnWayTo(const QString& nativePath)
{
    // Splits at the first '/' after the leading one. "/home/u/x" gives "/home" and "u/x", while
    // "/tmp", with no second slash, goes whole to the one-argument form.
    const qsizetype cut = nativePath.indexOf(QLatin1Char('/'), 1);
    if (cut < 0)
        return platform::nowhereOnTheWay(nativePath);
    return platform::nowhereOnTheWay(nativePath.left(cut), nativePath.mid(cut + 1));
}

// Makes a folder a copy writes into, with its parents; false with the reason when it cannot be.
bool madeFolder(const QString& nativeFolder, QString& why)
{
    // An existing folder, even one reached through a link, needs nothing made.
    if (QFileInfo(nativeFolder).isDir())
        return true;
    // Checked before mkpath, so nothing is made along a way through a dangling link, and the
    // reason names the link.
    if (const QString nowhere = nowhereOnWayTo(nativeFolder); !nowhere.isEmpty()) {
        why = pathNotFound(nowhere);
        return false;
    }
    if (QDir().mkpath(nativeFolder))
        return true;
    why = QStringLiteral("Unable to create directory");
    return false;
}

} // namespace

bool BatchInterpreter::copyFile(const QString& src, const QString& dst, bool resetReadOnly, QString& error) const
{
    const QFileInfo si(src);
    const QFileInfo di(dst);
    // QFileInfo::exists is false for a link that leads nowhere, so the checks below would not
    // catch a dangling destination.
    if (platform::leadsNowhere(dst)) {
        error = pathNotFound(dst);
        return false;
    }
    if (di.exists()) {
        if (di.isDir()) {
            error = QStringLiteral("Access is denied (a folder of that name exists).");
            return false;
        }
        // Canonical paths catch the same file named another way or reached through a link. A
        // source that does not exist gives an empty path, which cannot equal the existing
        // destination's.
        if (di.canonicalFilePath() == si.canonicalFilePath()) {
            error = QStringLiteral("The file cannot be copied onto itself.");
            return false;
        }
        if (isReadOnly(di)) {
            error = QStringLiteral("Access is denied.");
            return false;
        }
    }
    QFile in(src);
    if (!in.open(QIODevice::ReadOnly)) {
        // A source that exists but cannot be opened is reported as denied access, and one that
        // does not exist as not found.
        error = si.exists() ? QStringLiteral("Access is denied.") : QStringLiteral("The system cannot find the file specified.");
        return false;
    }
    // copyFile never makes folders; callers make the destination folder first.
    if (!QFileInfo(di.absolutePath()).isDir()) {
        error = QStringLiteral("The system cannot find the path specified.");
        return false;
    }
    // QSaveFile writes to a temporary file; cancelWriting throws it away and leaves any earlier
    // destination as it was.
    QSaveFile out(dst);
    if (!out.open(QIODevice::WriteOnly)) {
        error = QStringLiteral("Access is denied. (") + out.errorString() + QLatin1Char(')');
        return false;
    }
    QByteArray buffer;
    while (!in.atEnd()) {
        buffer = in.read(kCopyChunk);
        // An empty read is a failure only when the device reports an error. An empty read without
        // one just ends the loop.
        if (buffer.isEmpty() && in.error() != QFileDevice::NoError) {
            out.cancelWriting();
            error = QStringLiteral("The file could not be read: ") + in.errorString();
            return false;
        }
        // A short write cancels the copy rather than leave a truncated file.
        if (out.write(buffer) != buffer.size()) {
            out.cancelWriting();
            error = QStringLiteral("The file could not be written: ") + out.errorString();
            return false;
        }
    }
    if (!platform::commitWhole(out)) {
        error = QStringLiteral("The file could not be written: ") + out.errorString();
        return false;
    }
    {
        // The time is set on a new handle after the commit, and before the permissions. A source
        // without owner-write would otherwise make the copy read-only, and this ReadWrite open
        // would fail. A failure to set the time does not fail the copy.
        QFile done(dst);
        if (done.open(QIODevice::ReadWrite))
            done.setFileTime(si.lastModified(), QFileDevice::FileModificationTime);
    }
    QFileDevice::Permissions perms = si.permissions();
    // xcopy passes true so its copies stay writable by their owner; copy passes false and keeps
    // the source's permissions.
    if (resetReadOnly)
        perms |= kOwnerWrite;
    QFile::setPermissions(dst, perms);
    return true;
}

bool BatchInterpreter::destinationLeadsSomewhere(const CopyTarget& to)
{
    // Checks the named file when there is one, otherwise the destination folder.
    const QString nowhere = nowhereOnWayTo(to.file.isEmpty() ? to.folder : to.file);
    if (nowhere.isEmpty())
        return true;
    fail(pathNotFound(nowhere));
    return false;
}

// Settles the destination only as far as the path alone allows. Whether a named path is a folder
// or a file depends on the sources, so Named leaves that to the caller.
BatchInterpreter::CopyTarget BatchInterpreter::destinationOf(const Parsed& p)
{
    CopyTarget to;
    if (p.paths.size() < 2) {
        // With no second path, the current folder is the destination.
        to.folder = cwd_;
        return to;
    }
    if (!makePathArg(p.paths[1], to.named)) {
        to.where = Destination::Unreadable;
        return to;
    }
    if (to.named.pattern.isEmpty()) {
        to.folder = to.named.folder;
        return to;
    }
    // Only "*.*" and "*" are taken as a destination pattern, both meaning the folder itself.
    if (to.named.wildcard) {
        if (to.named.pattern != QLatin1String("*.*") && to.named.pattern != QLatin1String("*")) {
            cannotRun(QStringLiteral("a destination pattern other than \"*.*\" is not supported"));
            to.where = Destination::Unreadable;
            return to;
        }
        to.folder = to.named.folder;
        return to;
    }
    to.where = Destination::Named;
    return to;
}

bool BatchInterpreter::doCopy(const Parsed& p)
{
    if (!pathCountFits(p, 2))
        return false;
    PathArg src;
    if (!makePathArg(p.paths[0], src))
        return false;

    QStringList sources;
    bool several = false;
    bool ok = true;
    // A wildcard or a folder source means several files. They are collected from that one folder,
    // not below it, with links looked through.
    if (src.wildcard || platform::standingAt(src.full) == platform::Standing::Folder) {
        several = true;
        QList<Found> found;
        const QString folder = src.wildcard ? src.folder : src.full;
        collect(folder, src.wildcard ? src.pattern : QStringLiteral("*"), false, false, platform::LinkView::Through,
                found);
        for (const Found& f : found) {
            // A found entry that is missing is reported, and the rest are still copied, but the
            // command returns false.
            if (f.missing()) {
                fail(missingReason(f) + QStringLiteral(" - ") + f.path);
                ok = false;
            } else {
                sources.append(f.path);
            }
        }
    } else if (platform::standingAt(src.full) == platform::Standing::File) {
        sources.append(src.full);
    }
    if (sources.isEmpty()) {
        // When the collection already reported a failure, no second message is added.
        if (ok)
            fail(QStringLiteral("The system cannot find the file specified. - ") + p.paths[0]);
        return false;
    }

    CopyTarget to = destinationOf(p);
    if (to.where == Destination::Unreadable)
        return false;
    if (to.where == Destination::Named) {
        // A named path that is an existing folder takes the files; otherwise it is the one file a
        // single source is copied to.
        if (QFileInfo(to.named.full).isDir()) {
            to.folder = to.named.full;
        } else if (several) {
            fail(QStringLiteral("Several files cannot be copied into the one file ") + p.paths[1]);
            return false;
        } else {
            to.file = to.named.full;
        }
    }
    if (!destinationLeadsSomewhere(to))
        return false;
    // Unlike xcopy, copy does not make the destination folder.
    if (!to.folder.isEmpty() && !QFileInfo(to.folder).isDir()) {
        fail(QStringLiteral("The system cannot find the path specified. - ") + p.paths[p.paths.size() - 1]);
        return false;
    }

    int copied = 0;
    platform::FolderMatcher names; // the destination's names, listed once for all the sources
    for (const QString& s : sources) {
        // The matcher lists the destination once for all sources. made records each new name so
        // later sources find it without a new listing.
        const QString target = to.file.isEmpty() ? names.childPath(to.folder, QFileInfo(s).fileName()) : to.file;
        QString error;
        if (copyFile(s, target, false, error)) {
            names.made(to.folder, QFileInfo(target).fileName());
            ++copied;
        } else {
            fail(s + QStringLiteral(": ") + error);
            ok = false;
        }
    }
    // The count is right-aligned in nine characters, e.g. 2 prints "        2 file(s) copied.".
    print(QStringLiteral("%1 file(s) copied.").arg(copied, 9));
    return ok;
}

// What one xcopy line asks for, as its steps settle it.
struct BatchInterpreter::XcopyJob {
    explicit XcopyJob(const QStringList& switches)
        : keepEmpty(switches.contains(QLatin1String("e"))),
          recurse(keepEmpty || switches.contains(QLatin1String("s"))),
          assumeFolder(switches.contains(QLatin1String("i"))),
          goOn(switches.contains(QLatin1String("c"))),
          newerOnly(switches.contains(QLatin1String("d")))
    {
    }

    const bool keepEmpty;    // /e: every folder below the source is made, empty or not
    const bool recurse;      // /s or /e
    const bool assumeFolder; // /i: a destination that does not exist is a folder
    const bool goOn;         // /c: a failure does not end the command
    const bool newerOnly;    // /d: only files newer than their copies

    QString base;        // the folder copied from
    QString pattern;     // the names copied from it
    // Cleared only when one file, with no wildcard, is named.
    bool several = true; // a folder or a wildcard was named, not one file
    QList<Found> files;
    QStringList folders; // with /e: the folders below base, in walk order
    CopyTarget to;
    bool ok = true;              // nothing failed so far
    platform::FolderMatcher names; // the names below the destination, each folder listed once
};

bool BatchInterpreter::doXcopy(const Parsed& p)
{
    if (!pathCountFits(p, 2))
        return false;
    XcopyJob job(p.switches);
    // Sources are found before the target is settled, since the target depends on how many files
    // there are and whether several were asked for.
    if (!findXcopySources(p, job) || !settleXcopyTarget(p, job))
        return false;
    // Both folders pass through platform::leadsTo first, so a destination reached through a link
    // into the source tree also counts as cyclic.
    if (!job.to.folder.isEmpty() && job.recurse
        && isSameOrInside(platform::leadsTo(job.to.folder), platform::leadsTo(job.base))) {
        fail(QStringLiteral("Cannot perform a cyclic copy"));
        return false;
    }
    if (!destinationLeadsSomewhere(job.to) || !makeXcopyFolders(job))
        return false;
    copyXcopyFiles(job);
    return job.ok;
}

bool BatchInterpreter::findXcopySources(const Parsed& p, XcopyJob& job)
{
    PathArg src;
    if (!makePathArg(p.paths[0], src))
        return false;
    // A path with no pattern, or one whose full path is a folder, copies that folder with "*".
    // Otherwise the last part is the pattern in its parent folder.
    if (src.pattern.isEmpty() || (!src.wildcard && QFileInfo(src.full).isDir())) {
        job.base = src.pattern.isEmpty() ? src.folder : src.full;
        job.pattern = QStringLiteral("*");
    } else {
        job.base = src.folder;
        job.pattern = src.pattern;
        job.several = src.wildcard;
    }
    if (QFileInfo(job.base).isDir()) {
        collect(job.base, job.pattern, job.recurse, false, platform::LinkView::Through, job.files,
                job.keepEmpty ? &job.folders : nullptr);
        // A wildcard that matches nothing still succeeds and copies 0 files. A named single file
        // that is not found fails.
        if (job.several || !job.files.isEmpty())
            return true;
    }
    fail(QStringLiteral("File not found - ") + p.paths[0]);
    print(QStringLiteral("0 File(s) copied"));
    return false;
}

bool BatchInterpreter::settleXcopyTarget(const Parsed& p, XcopyJob& job)
{
    CopyTarget& to = job.to;
    to = destinationOf(p);
    if (to.where == Destination::Unreadable)
        return false;
    if (to.where != Destination::Named)
        return true;
    const QFileInfo di(to.named.full);
    // A missing destination is a folder with /i, and without /i it fails when several files were
    // asked for. It is one file for a single source. Even without a wildcard, files can hold more
    // than one entry when /s finds the named file in several folders.
    if (di.isDir()) {
        to.folder = to.named.full;
    } else if (job.several && !di.exists() && job.assumeFolder) {
        to.folder = to.named.full;
    } else if (job.several && !di.exists()) {
        // Windows would ask whether a file or a folder is meant; nobody can answer.
        fail(QStringLiteral("Does ") + p.paths[1]
             + QStringLiteral(" specify a file name or directory name on the target? (no answer is possible: "
                              "use /I or end the destination with \"\\\")"));
        return false;
    } else if (job.files.size() > 1 || job.several) {
        fail(QStringLiteral("Several files cannot be copied onto the one file ") + p.paths[1]);
        return false;
    } else {
        to.file = to.named.full;
    }
    return true;
}

bool BatchInterpreter::makeXcopyFolders(XcopyJob& job)
{
    if (job.keepEmpty && !job.to.folder.isEmpty()) {
        QStringList all = job.folders;
        // The empty rel stands for the destination folder itself, so it is made first.
        all.prepend(QString());
        for (const QString& rel : all) {
            const QString folder = job.to.folder + QLatin1Char('/') + rel;
            QString why;
            if (!madeFolder(platform::nativePath(folder), why)) {
                fail(why + QStringLiteral(" - ") + folder);
                job.ok = false;
                // With /c, a folder that cannot be made is reported and the rest are still tried.
                if (!job.goOn)
                    return false;
            }
        }
    }
    if (!job.to.file.isEmpty()) {
        const QString parent = QFileInfo(job.to.file).absolutePath();
        // The target file was already checked by destinationLeadsSomewhere, so plain mkpath
        // suffices for its parent.
        if (!QFileInfo(parent).isDir() && !QDir().mkpath(parent)) {
            fail(QStringLiteral("Unable to create directory - ") + parent);
            return false;
        }
    }
    return true;
}

QString BatchInterpreter::xcopyTargetOf(XcopyJob& job, const QString& file, const QString& rel)
{
    if (!job.to.file.isEmpty())
        return job.to.file;
    // The folder for rel is made only when a file goes into it. Without /e, empty source folders
    // get no copy.
    const QString folder = withoutTrailingSlash(platform::nativePath(job.to.folder + QLatin1Char('/') + rel));
    QString why;
    if (!madeFolder(folder, why)) {
        fail(why + QStringLiteral(" - ") + file);
        // The failure was already reported, so an empty target only tells the caller to stop or go
        // on.
        return QString();
    }
    return job.names.childPath(folder, QFileInfo(file).fileName());
}

void BatchInterpreter::copyXcopyFiles(XcopyJob& job)
{
    int copied = 0;
    for (const Found& f : job.files) {
        if (f.missing()) {
            fail(missingReason(f) + QStringLiteral(" - ") + f.path);
            job.ok = false;
            if (!job.goOn)
                break;
            continue;
        }
        const QString target = xcopyTargetOf(job, f.path, f.rel);
        if (target.isEmpty()) {
            job.ok = false;
            if (!job.goOn)
                break;
            continue;
        }
        if (job.newerOnly) {
            const QFileInfo ti(target);
            // With /d, an existing target is skipped unless the source is strictly newer; equal
            // times skip too.
            if (ti.exists() && !(QFileInfo(f.path).lastModified() > ti.lastModified()))
                continue;
        }
        QString error;
        if (copyFile(f.path, target, true, error)) {
            // Records the new name so later files in the same folder find it without listing the
            // folder again.
            job.names.made(QFileInfo(target).path(), QFileInfo(target).fileName());
            print(f.path);
            ++copied;
        } else {
            fail(error + QStringLiteral(" - ") + f.path);
            job.ok = false;
            if (!job.goOn)
                break;
        }
    }
    // The count is printed even when a failure without /c ended the loop early.
    print(QStringLiteral("%1 File(s) copied").arg(copied));
}

} // namespace cmd
