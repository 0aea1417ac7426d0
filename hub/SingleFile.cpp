/*
 * Carries one game file through the text page. An open copies the file into the work folder,
 * converts it to XML with serz and reads the result. A save writes the page's text back to the
 * work XML, converts it to binary, renames it to the game file's extension and hands it to
 * ReplaceGameFile. FileInWork's WorkName, WorkBase and PageSource link the opens to the save:
 * SaveGameFile goes ahead only while PageSource is GameFile, which OpenGameFile sets only after a
 * full success.
 */
#include "hub/SingleFile.h"

#include "common/AnsiText.h"
#include "common/FileProcs.h"
#include "common/SharedState.h"
#include "common/TempFiles.h"
#include "common/XmlText.h"
#include "hub/EditorPages.h"
#include "hub/HubStartup.h"
#include "platform/FileSync.h"
#include "platform/Paths.h"
#include "platform/Rename.h"
#include "platform/Ui.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>

using platform::nativePath;

namespace hub {

namespace {

// The failure result carries its message; the success result below carries an empty one.
ConversionResult failed(const QString& text)
{
    return ConversionResult{false, text};
}

ConversionResult succeeded()
{
    return ConversionResult{true, QString()};
}

} // namespace

bool ReadPageFile(const QString& path, QString& text)
{
    QFile f(nativePath(path));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = f.readAll();
    // A read error after a successful open also counts as unreadable; on either failure text keeps
    // what it held.
    if (f.error() != QFileDevice::NoError)
        return false;
    text = xmltext::decodeTextFile(bytes);
    return true;
}

bool WritePageFile(const QString& path, const QString& text, QString* why)
{
    bool fits = true;
    // The encoding is checked before the file is opened, so a text that does not fit leaves the
    // target untouched.
    const QByteArray bytes = xmltext::encodeTextFile(text, &fits);
    if (!fits) {
        if (why)
            *why = UnwritableTextMessage(path, text);
        return false;
    }
    // QSaveFile writes to a temporary file and replaces the target only when committed; a short
    // write returns before the commit, so the old file stays.
    QSaveFile f(nativePath(path));
    if (!f.open(QIODevice::WriteOnly))
        return false;
    if (f.write(bytes) != bytes.size())
        return false;
    const bool ok = platform::commitWhole(f);
    // The path cache is cleared whether or not the commit succeeded.
    platform::clearPathCache();
    return ok;
}

QString GeneralDateNow()
{
    const QLocale locale = QLocale::system();
    const QDateTime now = QDateTime::currentDateTime();
    // The long time format without its time zone, as the general date format shows it.
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    // In a Qt time format "t" is the time zone; for example "h:mm:ss AP t" becomes "h:mm:ss AP "
    // and then, trimmed, "h:mm:ss AP".
    timeFormat.remove(QLatin1Char('t'));
    timeFormat = timeFormat.trimmed();
    return locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ') + locale.toString(now.time(), timeFormat);
}

void FileInWork::nameTreeWorkCopy(const QString& workName)
{
    TreeWorkName = workName;
    // The value noted here is what treeWorkCopy compares against later to tell whether the work
    // folder was emptied since.
    treeWorkNamedAt_ = TempFilesEmptied();
}

QString FileInWork::treeWorkCopy()
{
    if (TreeWorkName.isEmpty())
        return QString();
    const QString path = TreeWorkCopyPath(TreeWorkName);
    // For example, a copy named when TempFilesEmptied() gave 3 is lost once it gives 4, even if a
    // file of that name exists again; the name is then cleared, so later calls return "" at once.
    if (treeWorkNamedAt_ == TempFilesEmptied() && FileExists(path))
        return path;
    TreeWorkName.clear();
    return QString();
}

ConversionResult FileInWork::OpenGameFile(const QString& gameFile, QString& xmlText)
{
    // Reset first, so any failure below leaves the page marked as holding nothing, which
    // SaveGameFile refuses.
    PageSource = Source::Nothing;
    const WorkFileNames names = SplitWorkFile(gameFile);
    WorkName = names.WorkName;
    nameTreeWorkCopy(names.WorkName);
    shared().CurrentFileExt = names.Extension;

    const QString tempFiles = TempFilesFolder();
    // The folder's result is not checked; a missing folder shows up as a failed copy.
    MakeFolder(tempFiles);
    const QString workBin = tempFiles + QLatin1Char('\\') + WorkName + QStringLiteral("bin");
    const bool copied = CopyFileOver(gameFile, workBin);
    ui().doEvents();

    // WorkBase and TempXmlPath are set even when the copy failed.
    WorkBase = tempFiles + QLatin1Char('\\') + WorkName;
    shared().TempXmlPath = WorkBase + QStringLiteral("xml");
    if (!copied)
        return failed(QStringLiteral("The file ") + gameFile + QStringLiteral(" could not be copied to the work folder ")
                      + tempFiles + QLatin1Char('.'));

    // serz's own failure result is returned unchanged.
    const ConversionResult run = RunSerz(workBin, serz::ToXml, WorkBase + QStringLiteral("xml"), platform::programFolder());
    ui().doEvents();
    if (!run)
        return run;
    if (!ReadPageFile(WorkBase + QStringLiteral("xml"), xmlText))
        return failed(QStringLiteral("The converted file ") + WorkBase + QStringLiteral("xml could not be read."));
    PageSource = Source::GameFile;
    return succeeded();
}

ConversionResult FileInWork::OpenTexture(const QString& textureFile, QString& xmlText)
{
    // Only WorkName changes: PageSource and WorkBase keep naming the page's earlier file, and the
    // work copies live in TempDDS, not TempFiles.
    WorkName = SplitWorkFile(textureFile).WorkName;
    const QString tempDds = TempDdsFolder();
    if (!FolderExists(tempDds) && !MakeFolder(tempDds))
        return failed(QStringLiteral("The work folder ") + tempDds + QStringLiteral(" could not be created."));

    const QString workBase = tempDds + QLatin1Char('\\') + WorkName;
    const bool copied = CopyFileOver(textureFile, workBase + QStringLiteral("bin"));
    ui().doEvents();
    if (!copied)
        return failed(QStringLiteral("The file ") + textureFile + QStringLiteral(" could not be copied to the work folder ")
                      + tempDds + QLatin1Char('.'));

    const ConversionResult run = RunSerz(workBase + QStringLiteral("bin"), serz::ToXml, workBase + QStringLiteral("xml"),
                                         platform::programFolder());
    ui().doEvents();
    if (!run)
        return run;
    if (!ReadPageFile(workBase + QStringLiteral("xml"), xmlText))
        return failed(QStringLiteral("The converted file ") + workBase + QStringLiteral("xml could not be read."));
    return succeeded();
}

ConversionResult FileInWork::OpenXmlFile(const QString& xmlFile, QString& xmlText, QString& copyPath)
{
    PageSource = Source::Nothing;
    const WorkFileNames names = SplitWorkFile(xmlFile);
    WorkName = names.WorkName;
    shared().CurrentFileExt = names.Extension;

    const QString tempFiles = TempFilesFolder();
    MakeFolder(tempFiles);
    // The copy has the same path OpenGameFile gives the converted XML of a game file with the same
    // WorkName, so it overwrites that XML; copyPath is set even when the copy fails.
    copyPath = tempFiles + QLatin1Char('\\') + WorkName + QStringLiteral("xml");
    const bool copied = CopyFileOver(xmlFile, copyPath);
    ui().doEvents();
    WorkBase = tempFiles + QLatin1Char('\\') + WorkName;
    if (!copied)
        return failed(QStringLiteral("The file ") + xmlFile + QStringLiteral(" could not be copied to the work folder ")
                      + tempFiles + QLatin1Char('.'));
    if (!ReadPageFile(copyPath, xmlText))
        return failed(QStringLiteral("The file ") + copyPath + QStringLiteral(" could not be read."));
    PageSource = Source::XmlFile;
    return succeeded();
}

ConversionResult FileInWork::SaveGameFile(const QString& text, const QString& gameFile, QString* backupPath)
{
    // Cleared first, so the backup path is empty after every failure.
    if (backupPath)
        backupPath->clear();
    // The XmlFile case is tested first so that its message explains why no game file can take the
    // text.
    if (PageSource == Source::XmlFile)
        return failed(QStringLiteral("The text on this page was opened as an XML file, not converted from a RailSim "
                                     "file, so there is no RailSim file to save it into. Use \"Save .xml/.cost/.tgt "
                                     "file\" to save it."));
    if (PageSource != Source::GameFile || WorkBase.isEmpty() || gameFile.isEmpty())
        return failed(QStringLiteral("No RailSim file has been opened, so there is nothing to save."));

    const QString workXml = WorkBase + QStringLiteral("xml");
    const QString workBin = WorkBase + QStringLiteral("bin");
    const QString ext = shared().CurrentFileExt;

    // The old work XML is removed before the write, its result unchecked.
    QFile::remove(nativePath(workXml));
    MakeFolder(TempFilesFolder());
    QString why;
    if (!WritePageFile(workXml, text, &why)) {
        // why is non-empty only when the text does not fit the ANSI code page; its message then
        // ends with CR LF before the game file is named.
        const QString reason = why.isEmpty()
                                   ? QStringLiteral("The text could not be written to ") + workXml + QStringLiteral("; ")
                                   : why + QStringLiteral("\r\n");
        return failed(reason + gameFile + QStringLiteral(" has not been changed."));
    }

    status(QStringLiteral("Deleting ") + workBin);
    // A work binary that cannot be deleted stops the save before serz runs, with the game file
    // untouched.
    if (QFileInfo::exists(nativePath(workBin)) && !QFile::remove(nativePath(workBin)))
        return failed(QStringLiteral("The old work file ") + workBin + QStringLiteral(" could not be deleted; ")
                      + gameFile + QStringLiteral(" has not been changed."));

    status(QStringLiteral("Running Serz.exe"));
    const ConversionResult run = RunSerz(workXml, serz::ToBin, workBin, platform::programFolder());
    ui().doEvents();
    if (!run)
        return failed(run.error + QLatin1Char(' ') + gameFile + QStringLiteral(" has not been changed."));

    QString newFile = workBin;
    // The extension is taken without its dot: with "XSec", "Name.bin" becomes "Name.XSec"
    // (WorkName keeps its final "."); "bin" in any case keeps the serz output as it is.
    if (ext.compare(QLatin1String("bin"), Qt::CaseInsensitive) != 0) {
        newFile = WorkBase + ext;
        if (!platform::renameFile(nativePath(workBin), nativePath(newFile), platform::RenameMode::ReplaceExisting))
            return failed(QStringLiteral("The converted file could not be renamed to ") + newFile + QStringLiteral("; ")
                          + gameFile + QStringLiteral(" has not been changed."));
        platform::clearPathCache();
    }

    // This status text only announces the step; the backup itself is made inside ReplaceGameFile.
    status(QStringLiteral("Making Backup of strBin"));
    ui().doEvents();
    status(QStringLiteral("Copying new .bin file"));
    // ReplaceGameFile's failure result is returned unchanged and fills backupPath on success.
    const ConversionResult replaced = ReplaceGameFile(newFile, gameFile, QString(), backupPath);
    ui().doEvents();
    if (!replaced)
        return replaced;
    status(QStringLiteral("Finished at ") + GeneralDateNow());
    return succeeded();
}

} // namespace hub
