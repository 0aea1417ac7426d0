/*
 * Saves the scenario editor's property boxes back into the game. The boxes are checked, written
 * into a copy of the scenario's properties block, and the route's list text is rebuilt from the
 * shared before and after texts around that block. The list and the scenario text are each written
 * as an XML work file and converted by the serializer into a binary in the work folder. Only when
 * both conversions succeed and both backup names are free are the game's "Scenarios.bin" and
 * "Scenario.bin" replaced, the list first; if the scenario cannot then be placed, the list is put
 * back. The work-file, check and block-writing helpers are shared with the clone.
 */
#include "scenarios/ScenarioSave.h"

#include "common/AnsiText.h"
#include "common/FileProcs.h"
#include "common/GameReference.h"
#include "common/GameTextConstants.h"
#include "common/Serializer.h"
#include "common/SharedState.h"
#include "common/TagText.h"
#include "common/TempFiles.h"
#include "common/Vb.h"
#include "common/VbError.h"
#include "common/XmlText.h"
#include "platform/FileSync.h"
#include "platform/Paths.h"
#include "platform/Rename.h"
#include "platform/Ui.h"
#include "scenarios/ScenarioEditor.h"
#include "scenarios/ScenarioText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>

namespace scenarios {

namespace ed = tags::scenarioEditor;
using platform::nativePath;
using vb::Compare;

namespace {

using gametext::kCrLf;

// Hours and minutes of the start time box in seconds: the first two characters as hours, the
// last two as minutes, each rounded to a whole number.
qint64 boxSeconds(const QString& box)
{
    // Val reads the leading number of each two-character piece, and CInt rounds it; for "0530"
    // that is 5 and 30, giving 5 * 3600 + 30 * 60 = 19800.
    const qint64 hours = vb::CInt(vb::Val(vb::Left(box, 2)));
    const qint64 minutes = vb::CInt(vb::Val(vb::Right(box, 2)));
    return hours * 3600 + minutes * 60;
}

} // namespace

bool writeWorkFile(const QString& path, const QString& text, QString& error)
{
    bool fits = true;
    // The text gets a CR LF at its end; fits turns false when a character has no encoding, and
    // nothing is written then.
    const QByteArray bytes = xmltext::encodeTextFile(text + kCrLf, &fits);
    if (!fits) { // never a "?" in place of a letter
        error = UnwritableTextMessage(path, text);
        return false;
    }
    const QString native = nativePath(path);
    // A leftover work file is removed first, and one that cannot be removed stops the write with
    // its own message.
    if (QFileInfo::exists(native)) {
        if (!QFile::remove(native)) {
            error = QStringLiteral("The old work file ") + path + QStringLiteral(" could not be deleted.");
            return false;
        }
        ui().doEvents();
    }
    // QSaveFile replaces the target only on commit, so an open failure or a short write leaves no
    // half-written file under the path.
    QSaveFile file(native);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !platform::commitWhole(file)) {
        error = QStringLiteral("The work file ") + path + QStringLiteral(" could not be written.");
        return false;
    }
    ui().doEvents();
    return true;
}

bool writeAndConvert(const QString& xmlPath, const QString& commandXmlPath, const QString& binPath, const QString& text,
                     QString& error)
{
    if (!writeWorkFile(xmlPath, text, error))
        return false;
    ui().doEvents();
    // The serializer is given the command path of the XML and the binary path, and runs from the
    // program folder; its own failure text becomes error.
    const ConversionResult converted = RunSerz(commandXmlPath, serz::ToXml, binPath, platform::programFolder());
    ui().doEvents();
    if (!converted) {
        error = converted.error;
        return false;
    }
    return true;
}

namespace {

// Undoes a replacement: the backup goes back to the game file's name (replacing the new file
// in one step), or, when there was nothing to back up, the new file is removed.
bool undoReplacement(const QString& gameFile, const QString& backup)
{
    const QString native = nativePath(gameFile);
    if (backup.isEmpty())
        return QFile::remove(native);
    // With a backup, the rename puts it over the new game file in one step, so the game file never
    // goes missing in between.
    return platform::renameFile(nativePath(backup), native, platform::RenameMode::ReplaceExisting);
}

bool fileIsThere(const QString& path)
{
    // The path counts as present when either the Windows-text check or the real-path check finds
    // it.
    return FileExists(path) || QFileInfo::exists(nativePath(path));
}

} // namespace

// ---- messages -------------------------------------------------------------------------------

QString scenarioNameQuestion()
{
    return QStringLiteral("You have changed the Scenario Name - Do you wish to") + kCrLf
        + QStringLiteral("save the scenario with this name (click YES) or do you") + kCrLf
        + QStringLiteral("wish to Clone the scenario (click NO)");
}

QString timeFormatMessage()
{
    return QStringLiteral("The time must be in 24hour format, e.g. 0530");
}

QString startDayMessage()
{
    return QStringLiteral("Invalid Start Day, must be between 1 and 31.");
}

QString startMonthMessage()
{
    return QStringLiteral("Invalid Start Month, must be between 1 and 12.");
}

QString weatherMissingMessage()
{
    return QStringLiteral("Weather Blueprint entered does not exist in the folder shown.");
}

QString noDrivenConsistQuestion()
{
    return QStringLiteral("You do not appear to have chosen a consist to drive in this Scenario.") + kCrLf
        + QStringLiteral("Do you wish to continue?");
}

QString scenarioSavedMessage()
{
    return QStringLiteral("Your Scenario.bin and Scenarios.bin files have been updated.");
}

QString saveErrorMessage(int errorNumber)
{
    return QStringLiteral("An error ") + QString::number(errorNumber) + QStringLiteral(" occurred while saving your Scenario");
}

QString saveFailedMessage(const QString& whatFailed)
{
    return whatFailed + kCrLf + QStringLiteral("Your Scenario.bin and Scenarios.bin files have not been changed.");
}

// ---- the steps --------------------------------------------------------------------------------

bool startTimeAccepted(const QString& box)
{
    // Exactly four characters, and a whole value of at most 2400; "2400" is accepted as 24 * 3600
    // = 86400 seconds.
    if (box.size() != 4)
        return false;
    if (vb::Val(box) > 2400)
        return false;
    // A start before midnight ("-100", "00-5") would be written as a negative time.
    return boxSeconds(box) >= 0;
}

QString startTimeSeconds(const QString& box)
{
    // Seconds as five whole digits and four decimals: 19800 gives "19800.0000" and 60 gives
    // "00060.0000".
    return vb::Format(double(boxSeconds(box)), QStringLiteral("00000.0000"));
}

bool boxValueWithin(const QString& box, double low, double high)
{
    // A VbError while reading the box counts as out of range, as does any value outside low to
    // high inclusive.
    try {
        const double value = vb::Val(box);
        return value >= low && value <= high;
    } catch (const VbError&) {
        return false;
    }
}

qint32 startTimeOffset(const QString& newStartTime, const QString& loadedStartTime, bool shiftAllConsists)
{
    // Texts equal ignoring case give 0 without being parsed. Otherwise, with seconds texts
    // "19800.0000" and "18000.0000" the offset is 1800; CLng rounds the difference.
    if (!shiftAllConsists || newStartTime.compare(loadedStartTime, Qt::CaseInsensitive) == 0)
        return 0;
    return vb::CLng(vb::Val(newStartTime) - vb::Val(loadedStartTime));
}

void switchScenarioType(QString& block, bool timetableSelected, bool& isTimetable)
{
    // isTimetable records the current type, so a second call with the same choice leaves the block
    // alone. Each switch replaces every occurrence of the word anywhere in the block, ignoring
    // case.
    if (timetableSelected && !isTimetable) {
        isTimetable = true;
        block = vb::Replace(block, QStringLiteral("standard"), QStringLiteral("timetable"), 1, -1, Compare::Text);
    } else if (!timetableSelected && isTimetable) {
        isTimetable = false;
        block = vb::Replace(block, QStringLiteral("timetable"), QStringLiteral("standard"), 1, -1, Compare::Text);
    }
}

void writePropertyBoxes(QString& block, const PropertyBoxes& boxes, const QString& startTime,
                        const std::function<void(const VbError&)>& onError)
{
    // A VbError in one step goes to onError and the next step still runs, so one bad box does not
    // stop the others.
    const auto step = [&onError](const std::function<void()>& work) {
        try {
            work();
        } catch (const VbError& error) {
            onError(error);
        }
    };

    // The localised texts, each found from the one before. A missing one leaves the position
    // at 0, and every later search from it fails on its own.
    qsizetype p = 0;
    step([&] { p = vb::InStr(1, block, QStringLiteral("<DisplayName>"), Compare::Text); });
    step([&] { ed::PutLocalisedText(block, p, escapeBoxText(boxes[DisplayNameBox])); });
    step([&] { p = vb::InStr(p, block, QStringLiteral("<Description>"), Compare::Text); });
    step([&] { ed::PutLocalisedText(block, p, escapeBoxText(boxes[DescriptionBox])); });
    step([&] { p = vb::InStr(p, block, QStringLiteral("<Briefing>"), Compare::Text); });
    step([&] { ed::PutLocalisedText(block, p, escapeBoxText(boxes[BriefingBox])); });

    // The elements after the briefing, in the block's order; PutDetail never throws and stops
    // the chain (position 0) at the first one it does not find.
    ed::PutDetail(block, p, QStringLiteral("StartTime"), startTime);
    // boxes[box++] walks eight consecutive box numbers from DurationBox, so the box enum must list
    // them in the same order as these tags.
    static const char* const tags[] = {"DurationMins", "StartDD", "StartMM", "StartYYYY",
                                       "Season",       "Provider", "Product", "BlueprintID"};
    int box = DurationBox;
    for (const char* tag : tags)
        ed::PutDetail(block, p, QString::fromLatin1(tag), escapeBoxText(boxes[box++]));
}

bool saveChecksPass(const SaveRequest& request)
{
    const PropertyBoxes& boxes = request.boxes;
    // The checks run in this order and the first that fails shows its message and stops; the
    // driven-consist question comes last.
    if (!startTimeAccepted(boxes[StartTimeBox])) {
        exclaim(timeFormatMessage());
        return false;
    }
    if (!boxValueWithin(boxes[StartDayBox], 1, 31)) {
        exclaim(startDayMessage());
        return false;
    }
    if (!boxValueWithin(boxes[StartMonthBox], 1, 12)) {
        exclaim(startMonthMessage());
        return false;
    }
    const QString& gamePath = shared().GamePath;
    // An empty blueprint path counts the same as a file that is not among the assets.
    const QString weather = blueprintBinFile(gamePath, boxes[WeatherProviderBox], boxes[WeatherProductBox],
                                             boxes[WeatherBlueprintBox]);
    if (weather.isEmpty() || !AssetsFileExists(gamePath, weather)) {
        exclaim(weatherMissingMessage());
        return false;
    }
    // Only an empty driven consist asks; a No answer stops the save.
    return !request.drivenConsist.isEmpty()
        || ui().msgBox(noDrivenConsistQuestion(), vb::vbYesNo + vb::vbExclamation) == vb::vbYes;
}

// ---- the command ------------------------------------------------------------------------------

QString scenariosWorkXml()
{
    // The XML work files are built with a second argument that the binaries do not take;
    // writeAndConvert writes the XML under this path and hands the serializer the command-folder
    // path.
    return TempFilesPath(QStringLiteral("Scenarios.xml"), QStringLiteral("tempfiles"));
}

QString scenarioWorkXml()
{
    return TempFilesPath(QStringLiteral("Scenario.xml"), QStringLiteral("tempfiles"));
}

QString scenariosWorkBin()
{
    return TempFilesPath(QStringLiteral("Scenarios.bin"));
}

QString scenarioWorkBin()
{
    return TempFilesPath(QStringLiteral("Scenario.bin"));
}

SaveOutcome saveScenario(ScenarioEditor& editor, const SaveRequest& request)
{
    // The outcome tells the caller what happened: Saved, Stopped by a check or by the user, Failed
    // after a message, or Clone when the user chose to clone instead of saving under a new name.
    SharedState& s = shared();
    const PropertyBoxes& boxes = request.boxes;
    const auto reportStep = [](const VbError& error) {
        exclaim(saveErrorMessage(error.number));
    };

    // Copies: the shared texts change only once both game files have been written.
    QString block = s.ScenarioProperties;
    QString scenarioText = s.ScenarioText;
    const QString routeFolder = s.RouteFolder;
    const QString scenarioFolder = s.ScenarioFolder;
    BusyPointer busy;

    // Without both texts there is nothing to write back: an empty block would drop the
    // scenario from the route's list, an empty scenario text would replace the scenario.
    if (block.isEmpty() || scenarioText.isEmpty()) {
        exclaim(saveFailedMessage(QStringLiteral("The scenario is no longer loaded; open it again from the route list.")));
        return SaveOutcome::Failed;
    }

    // A new name: save under it, or clone the scenario instead.
    if (boxes[DisplayNameBox].compare(editor.LoadedName, Qt::CaseInsensitive) != 0
        && ui().msgBox(scenarioNameQuestion(), vb::vbYesNo + vb::vbExclamation) != vb::vbYes)
        return SaveOutcome::Clone;

    // The checks of the boxes.
    if (!saveChecksPass(request))
        return SaveOutcome::Stopped;

    // The block.
    bool isTimetable = editor.IsTimetable;
    // The timetable flag is worked on in a local copy and reaches the editor only after both game
    // files are in place.
    switchScenarioType(block, request.timetableSelected, isTimetable);
    const QString startTime = startTimeSeconds(boxes[StartTimeBox]);
    // Errors in the block steps are reported, but the save goes on with whatever was written.
    writePropertyBoxes(block, boxes, startTime, reportStep);
    qint32 offset = 0;
    try {
        // startTime is the seconds text just made, so LoadedStartTime is compared as text in the
        // same form.
        offset = startTimeOffset(startTime, editor.LoadedStartTime, request.shiftAllConsists);
    } catch (const VbError& error) {
        reportStep(error);
    }
    ui().doEvents();
    QString listText;
    // before + block + after rebuilds the list with the edited block in the place the original was
    // cut from.
    listText.reserve(s.ScenariosTextBefore.size() + block.size() + s.ScenariosTextAfter.size());
    listText += s.ScenariosTextBefore;
    listText += block;
    listText += s.ScenariosTextAfter;

    // Both files into the work folder, both checked, before the game is touched.
    EnsureTempFiles();
    // The serializer is given the folder with a trailing backslash and the plain file name, not
    // the path writeWorkFile used.
    const QString commandFolder = TempFilesFolder() + QLatin1Char('\\');
    QString error;
    if (!writeAndConvert(scenariosWorkXml(), commandFolder + QStringLiteral("Scenarios.xml"), scenariosWorkBin(),
                         listText, error)) {
        exclaim(saveFailedMessage(error));
        return SaveOutcome::Failed;
    }
    // The shift changes only the local copy of the scenario text, so a failed save leaves the
    // shared text as it was.
    if (offset != 0) {
        ed::ShiftAllStartTimes(scenarioText, offset);
        ui().doEvents();
    }
    if (!writeAndConvert(scenarioWorkXml(), commandFolder + QStringLiteral("Scenario.xml"), scenarioWorkBin(),
                         scenarioText, error)) {
        exclaim(saveFailedMessage(error));
        return SaveOutcome::Failed;
    }

    const QString listFile = routeFolder + QStringLiteral("\\Scenarios.bin");
    const QString listBackupBase = routeFolder + QStringLiteral("\\Scenarios.bak");
    const QString scenarioFile = scenarioFolder + QStringLiteral("\\Scenario.bin");
    const QString scenarioBackupBase = scenarioFolder + QStringLiteral("\\Scenario.bak");
    // Both backup names are checked before either file is touched, so a missing name for the
    // scenario cannot leave the list already replaced.
    const std::pair<QString, QString> replacements[] = {{listFile, listBackupBase}, {scenarioFile, scenarioBackupBase}};
    for (const auto& [gameFile, backupBase] : replacements) {
        if (fileIsThere(gameFile) && BackupName(backupBase).isEmpty()) {
            exclaim(saveFailedMessage(backupNamesInUseMessage(gameFile)));
            return SaveOutcome::Failed;
        }
    }

    // Each game file to its backup name and the new one in its place; when the second cannot
    // be put in place, the first goes back as it was.
    QString listBackup;
    // listBackup receives the name the old list was moved to, so the list can be undone if the
    // scenario step fails.
    const ConversionResult listReplaced = ReplaceGameFile(scenariosWorkBin(), listFile, listBackupBase, &listBackup);
    if (!listReplaced) {
        exclaim(saveFailedMessage(listReplaced.error));
        return SaveOutcome::Failed;
    }
    const ConversionResult scenarioReplaced = ReplaceGameFile(scenarioWorkBin(), scenarioFile, scenarioBackupBase);
    if (!scenarioReplaced) {
        // When the undo succeeds, the user is told that nothing changed; otherwise the message
        // says the list was updated and where the old one is kept.
        if (undoReplacement(listFile, listBackup)) {
            exclaim(saveFailedMessage(scenarioReplaced.error));
        } else {
            exclaim(scenarioReplaced.error + kCrLf + QStringLiteral("Your Scenarios.bin file has been updated")
                        + (listBackup.isEmpty() ? QString() : QStringLiteral(" (the old one is kept as ") + listBackup
                                                                  + QLatin1Char(')'))
                        + QStringLiteral(", but your Scenario.bin file has not been changed."));
        }
        return SaveOutcome::Failed;
    }

    ui().msgBox(scenarioSavedMessage(), vb::vbOKOnly + vb::vbInformation);
    editor.IsTimetable = isTimetable;
    editor.ChangesSaved = true;
    // The shared texts are cleared, so a later save without reopening stops at the "no longer
    // loaded" check instead of writing stale text.
    editor.tables.clear();
    s.ScenarioText.clear();
    s.ScenarioProperties.clear();
    return SaveOutcome::Saved;
}

} // namespace scenarios
