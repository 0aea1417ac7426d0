/*
 * Makes a new locomotive folder from the game's sample engine files and renames the copies.
 * copyLocoFiles checks the type folder, the name, the sample folder and writability in that order,
 * then makes the folder if needed. It writes a one-line batch file into a temporary folder, runs
 * it and waits, then calls RenameSampleFiles. RenameSampleFiles walks the new tree through the
 * recursive walk helper, which gathers what it could not rename or list into a SampleRenameResult
 * rather than stopping. Every failure before the rename is told through exclaim and returns an
 * empty path.
 */
#include "assets/LocoFolder.h"

#include "common/AnsiText.h"
#include "common/FileProcs.h"
#include "common/GameTextConstants.h"
#include "common/SharedState.h"
#include "common/TempFiles.h"
#include "common/Vb.h"
#include "platform/Links.h"
#include "platform/Paths.h"
#include "platform/Ui.h"
#include "assets/ChildEntries.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace assets {

namespace {

using gametext::kCrLf;
// Matched in file names ignoring case.
const QString kSample = QStringLiteral("Sample");

// Depth-first walk. way holds the folders on the current way down: enter refuses a folder that
// would loop, and leave pops after the sub-walk returns.
void walk(const QString& nativeFolder, const QString& shownFolder, const QString& name, SampleRenameResult& result,
          platform::WalkWay& way)
{
    QDir dir(nativeFolder);
    // A missing or unreadable folder is recorded and only this branch ends.
    if (!dir.exists() || !dir.isReadable()) {
        result.failed << shownFolder + QStringLiteral(" could not be listed");
        return;
    }
    QList<platform::FolderEntry> entries = platform::folderEntries(nativeFolder);
    // The case-insensitive sort fixes the order. The loop below runs backward, so sub-folder "B"
    // is walked before "A".
    std::sort(entries.begin(), entries.end(), [](const platform::FolderEntry& a, const platform::FolderEntry& b) {
        return QString::compare(a.name, b.name, Qt::CaseInsensitive) < 0;
    });
    // Sub-folders last to first; a linked one is walked as the folder it leads to, unless that
    // is a loop. What leads nowhere, and a folder whose name is no text, cannot be listed.
    for (qsizetype i = entries.size() - 1; i >= 0; --i) {
        const platform::FolderEntry& sub = entries[i];
        const QString shown = shownFolder + QLatin1Char('\\') + sub.name;
        if (sub.standing == platform::Standing::Nowhere)
            result.failed << shown + QStringLiteral(" is missing (a link that leads nowhere)");
        else if (sub.isFolder() && !sub.nameIsText)
            result.failed << shown + QStringLiteral(" could not be listed: its name is not text");
        else if (sub.isFolder() && way.enter(sub)) {
            walk(sub.path, shown, name, result, way);
            way.leave();
        }
    }

    // Every name in the folder, as Windows compares them, to find taken targets.
    QSet<QString> taken;
    // Built from every entry, folders included, lower-cased so that "CAB.bin" and "cab.bin" count
    // as one name.
    for (const platform::FolderEntry& entry : std::as_const(entries))
        taken.insert(entry.name.toLower());

    for (const platform::FolderEntry& file : std::as_const(entries)) {
        // Dangling entries were already reported in the sub-folder pass, so they are skipped here
        // without a second line.
        if (file.isFolder() || file.standing == platform::Standing::Nowhere)
            continue;
        const QString& oldName = file.name;
        if (!oldName.contains(kSample, Qt::CaseInsensitive))
            continue;
        const QString shown = shownFolder + QLatin1Char('\\') + oldName;
        if (!file.nameIsText) {
            result.failed << shown + QStringLiteral(" could not be renamed: its name is not text");
            continue;
        }
        // Replaces every "Sample" in any case: "sampleCab.bin" with name "Class37" becomes
        // "Class37Cab.bin".
        const QString newName = vb::Replace(oldName, kSample, name, 1, -1, vb::Compare::Text);
        // Only possible when the name is "Sample" itself; nothing to do then.
        if (newName == oldName)
            continue;
        // A change of case only, for example name "SAMPLE", would find the file's own old name in
        // taken, so it is let through.
        const bool sameIgnoringCase = newName.toLower() == oldName.toLower();
        if (!sameIgnoringCase && taken.contains(newName.toLower())) {
            result.skipped << shown + QStringLiteral(" was not renamed: ") + newName
                                  + QStringLiteral(" is there already");
        } else if (QFile::rename(file.path, dir.filePath(newName))) {
            // Keeps taken current, so later files in the same folder see the new name as taken and
            // the old one as free.
            taken.remove(oldName.toLower());
            taken.insert(newName.toLower());
        } else {
            result.failed << shown + QStringLiteral(" could not be renamed to ") + newName;
        }
        // Runs after each file that reached a rename decision, whether skipped, renamed or failed.
        ui().doEvents();
    }
}

} // namespace

QString locoTypeOf(const QString& folderText)
{
    // With no backslash, lastIndexOf gives -1 and the whole text is the type; "C:\X\Diesel" gives
    // "Diesel".
    return folderText.mid(folderText.lastIndexOf(QLatin1Char('\\')) + 1);
}

bool isLocoType(const QString& type)
{
    // Whole-word matches only, ignoring case: "Diesels" is not a type.
    for (const char* known : {"Electric", "Diesel", "Steam"}) {
        if (type.compare(QLatin1String(known), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString locoSampleFolder(const QString& gamePath, const QString& type)
{
    return gamePath + QStringLiteral("\\Source\\Developer\\Addon\\RailVehicles\\") + type
        + QStringLiteral("\\EngineSample\\Default");
}

QString locoCopyBatchLine(const QString& sampleFolder, const QString& locoFolder)
{
    const QChar q = QLatin1Char('"');
    // Example: call xcopy "S\*.*" "L" /e /s /y followed by CR LF.
    return QStringLiteral("call xcopy") + QLatin1Char(' ') + q + sampleFolder + QStringLiteral("\\*.*") + q
        + QLatin1Char(' ') + q + locoFolder + q + QStringLiteral(" /e /s /y") + kCrLf;
}

SampleRenameResult RenameSampleFiles(const QString& folder, const QString& name)
{
    SampleRenameResult result;
    QString shown = folder;
    // Trailing backslashes are trimmed for the shown path only while it is longer than three
    // characters, so "C:\" keeps its own; the walk itself uses the native path.
    while (shown.endsWith(QLatin1Char('\\')) && shown.size() > 3)
        shown.chop(1);
    const QString native = platform::nativePath(folder);
    platform::WalkWay way(native);
    walk(native, shown, name, result, way);
    return result;
}

QString sampleRenameReportCaption()
{
    return QStringLiteral("Files not renamed");
}

QStringList sampleRenameReport(const SampleRenameResult& result)
{
    // Skipped lines come before failed lines.
    return result.skipped + result.failed;
}

QString copyLocoFiles(const QString& folderText, const QString& name, SampleRenameResult& renamed)
{
    // Reset first, so every early return leaves an empty result.
    renamed = SampleRenameResult();
    const QString type = locoTypeOf(folderText);
    if (!isLocoType(type)) {
        exclaim(notLocoTypeMessage());
        return QString();
    }
    if (!isUsableFileName(name)) {
        exclaim(badLocoNameMessage(name));
        return QString();
    }
    const QString sample = locoSampleFolder(shared().GamePath, type);
    if (!FolderExists(sample)) {
        exclaim(missingSampleFolderMessage(sample));
        return QString();
    }

    QString locoFolder = folderText + QLatin1Char('\\') + name;
    // The copy's batch line names both folders: one the code page cannot hold stops the copy
    // before the new folder is made.
    const QString unwritable = FirstUnwritablePath({sample, locoFolder});
    if (!unwritable.isNull()) {
        exclaim(UnwritablePathMessage(unwritable) + kCrLf + QStringLiteral("Nothing has been copied."));
        return QString();
    }
    // An existing folder is reused as it is.
    if (!FolderExists(locoFolder)) {
        if (!QDir().mkdir(platform::nativePath(locoFolder))) {
            exclaim(locoFolderNotMadeMessage(locoFolder));
            return QString();
        }
        ui().doEvents();
    }

    const QString batchFolder = TempFilesFolder(QStringLiteral("Tempfiles"));
    const QString batchFile = batchFolder + QStringLiteral("\\do_copy.bat");
    QDir().mkpath(platform::nativePath(batchFolder));
    // An older batch file is removed before the new line is written.
    QFile::remove(platform::nativePath(batchFile));
    if (!WriteTextFile(batchFile, locoCopyBatchLine(sample, locoFolder)))
        return QString(); // its own message has been shown
    // Makes the bare name "do_copy.bat" below resolve in the batch folder; the process stays in
    // that folder afterwards.
    QDir::setCurrent(platform::nativePath(batchFolder));
    const qint64 started = ShellAndWait(QStringLiteral("do_copy.bat"), true, 1);
    const int status = lastExitStatus();
    const QString said = lastErrorOutput();
    ui().doEvents();
    // A copy that did not start, or ended with a nonzero status, ends before the rename walk,
    // which is why the message says no files were renamed.
    if (started == 0 || status != 0) {
        exclaim(locoCopyFailedMessage(locoFolder, started, status, said));
        return QString();
    }

    renamed = RenameSampleFiles(locoFolder, name);
    return locoFolder;
}

QString notLocoTypeMessage()
{
    return QStringLiteral("You do not appear to have chosen a Diesel, Steam or Electric folder?");
}

QString badLocoNameMessage(const QString& name)
{
    // A blank or all-space name gets a prompt; any other rejected name gets the list of forbidden
    // characters.
    if (name.trimmed().isEmpty())
        return QStringLiteral("Please enter the Loco Name.");
    return QStringLiteral("\"") + name + QStringLiteral("\" cannot be used as a Loco Name.") + kCrLf
        + QStringLiteral("Please enter a name without \\ / : * ? \" < > | that is not \".\" or \"..\".");
}

QString missingSampleFolderMessage(const QString& sampleFolder)
{
    return QStringLiteral("The sample engine folder ") + sampleFolder + QStringLiteral(" was not found.") + kCrLf
        + QStringLiteral("Nothing has been copied.");
}

QString locoFolderNotMadeMessage(const QString& locoFolder)
{
    return QStringLiteral("The folder ") + locoFolder + QStringLiteral(" could not be made.") + kCrLf
        + QStringLiteral("Nothing has been copied.");
}

QString locoCopyFailedMessage(const QString& locoFolder, qint64 started, int status, const QString& said)
{
    // started of 0 means the batch could not be run, so there is no exit status to report.
    if (started == 0)
        return QStringLiteral("The copy into ") + locoFolder + QStringLiteral(" could not be started.");
    return QStringLiteral("The copy into ") + locoFolder + QStringLiteral(" failed (exit status ")
        + QString::number(status) + QStringLiteral(").") + kCrLf + (said.isEmpty() ? QString() : said + kCrLf)
        + QStringLiteral("No files have been renamed.");
}

} // namespace assets
