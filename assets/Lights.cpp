/*
 * Builds lit copies of selected rolling-stock blueprints by inserting lamp child entries made from
 * a template. RunLightsCommand first reads the two templates. It then installs the lamp add-on:
 * EnsureLampAddOn converts the add-on's XML sources and removes them, and InstallLampAddOn copies
 * the folder into the game when the kind's marker is absent. Each row then goes to
 * RunBlueprintEdit with an edit callback. On the first row, that callback loads the lamp list into
 * the shared LampTable through ReadLampRecords and LoadLampTable, shows the dialog and builds the
 * blocks with FillLampBlock; every later row reuses those blocks and that suffix. LampTable,
 * LampSlots (filled by SetTrainTypes), LampDialogChoice and HeadTemplateChoice in the shared state
 * carry the data between the loader, the dialog and the callback.
 */
#include "assets/Lights.h"

#include "common/GameTextConstants.h"
#include "common/InputFields.h"

#include "common/FileProcs.h"
#include "common/GameReference.h"
#include "common/Serializer.h"
#include "common/SharedState.h"
#include "common/Vb.h"
#include "common/VbError.h"
#include "platform/Links.h"
#include "platform/Paths.h"
#include "platform/Ui.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>

namespace assets {

namespace {

using gametext::kCrLf;
using gametext::kChildren;

// Writes the reason only when the caller gave a place for it; error defaults to nullptr, so
// callers that need no reason pass nothing.
void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

// Column 1 of a lamp row divided at its first two backslashes: provider, product and the
// blueprint's path inside the product.
std::array<QString, 3> splitBlueprint(const QString& blueprint)
{
    // Example: "Prov\Prod\Scenery\Lamp.xml" gives {"Prov", "Prod", "Scenery\Lamp.xml"}; "A\B"
    // gives {"A", "B", ""}; text without a backslash is all provider.
    const qsizetype first = blueprint.indexOf(QLatin1Char('\\'));
    if (first < 0)
        return {blueprint, QString(), QString()};
    const qsizetype second = blueprint.indexOf(QLatin1Char('\\'), first + 1);
    if (second < 0)
        return {blueprint.left(first), blueprint.mid(first + 1), QString()};
    return {blueprint.left(first), blueprint.mid(first + 1, second - first - 1), blueprint.mid(second + 1)};
}

// Entry n-1 is train type n. The two numbers are the head-lamp positions of HeadLampPosition (0
// for none); Express Passenger, for example, gets lamps at positions 2 and 4 and the suffix
// "_XP-Pass".
const TrainType kTrainTypes[TrainTypeCount] = {
    {"Express Passenger", 2, 4, "_XP-Pass"},
    {"Stopping Passenger", 1, 0, "_Stop-Pass"},
    {"Express Perishable", 1, 2, "_XP-Perishable"},
    {"Express Freight", 1, 4, "_XP-Freight"},
    {"Thru Freight", 1, 3, "_Thru-Freight"},
    {"Light Engine", 3, 0, "_Light-Engine"},
    {"Parcels", 2, 3, "_Parcel"},
    {"Thru Mineral", 2, 0, "_Thru-Mineral"},
    {"Stopping Freight", 4, 0, "_Stop-Freight"},
};

} // namespace

std::vector<LampRecord> ReadLampRecords(const QString& text)
{
    std::vector<LampRecord> records;
    // Fields are taken eight at a time regardless of line breaks. When the reader runs dry partway
    // through, the loop breaks but the record is still pushed, its unread fields left empty; one
    // with no field read comes out all empty and then fails LoadLampTable's blank-name check.
    InputFieldReader reader(text);
    while (!reader.atEnd()) {
        LampRecord record;
        for (QString& field : record) {
            // The reader requires the quoted flag, but it is not used: quoted and unquoted fields
            // are stored alike.
            bool quoted = false;
            const std::optional<QString> next = reader.next(quoted);
            if (!next)
                break;
            field = *next;
        }
        records.push_back(record);
    }
    return records;
}

bool IsTailRecord(const LampRecord& record)
{
    // Compared as text, not as a number, so "0.0" or "00" count as head records.
    return record[6].compare(QLatin1String("0"), Qt::CaseInsensitive) == 0;
}

LampList LoadLampTable(const std::vector<LampRecord>& records, LampKind kind, const QString& gamePath,
                       SharedState& state)
{
    LampList list;
    for (const LampRecord& record : records) {
        // Every lamp the list names must be in the game, also those of the other kind; a
        // name that leads out of the Assets folder is not looked for.
        const QString lamp = AssetsPathFromText(gamePath, record[1]);
        // This check runs before the kind filter below, so a missing tail-lamp blueprint also
        // fails a head run. The list returns at the first miss with complete false and only the
        // names gathered so far.
        if (vb::Trim(record[1]).isEmpty() || lamp.isNull() || !FileExists(lamp)) {
            list.complete = false;
            list.missing = record[1];
            return list;
        }
        if (IsTailRecord(record) != (kind == LampKind::Tail))
            continue;
        LampRecord row = record;
        row[0] = vb::Trim(row[0]);
        row[1] = vb::Trim(row[1]);
        // Replaces the last three characters, so "Lamp.bin" becomes "Lamp.xml"; a name shorter
        // than three characters becomes just "xml" because of the max with 0.
        row[1] = row[1].left(std::max<qsizetype>(0, row[1].size() - 3)) + QStringLiteral("xml");
        // Rows are 1-based and row 0 is left unused. Each call rewrites rows 1 to count, and rows
        // from an earlier, longer load stay behind; callers reject them by bounding the choice by
        // names.size().
        const qsizetype n = list.names.size() + 1;
        state.LampTable.growRowsFor(n, 50);
        for (int k = 0; k < 8; ++k)
            state.LampTable(n, k) = row[k];
        list.names << row[0];
    }
    return list;
}

const TrainType& trainType(int n)
{
    // An out-of-range n throws rather than reading past the table.
    if (n < 1 || n > TrainTypeCount)
        throw VbError(9);
    return kTrainTypes[n - 1];
}

void SetTrainTypes(SharedState& state)
{
    // TrainTypeNames is 0-based, while LampSlots is indexed by type 1 to 9 and slot 1 or 2,
    // matching how the dialog callback reads it back.
    for (int n = 1; n <= TrainTypeCount; ++n) {
        const TrainType& type = kTrainTypes[n - 1];
        state.TrainTypeNames[n - 1] = QString::fromLatin1(type.name);
        state.LampSlots(n, 1) = type.slot1;
        state.LampSlots(n, 2) = type.slot2;
    }
}

std::array<QString, 3> HeadLampPosition(const LampRecord& row, int position)
{
    const QString zero = QStringLiteral("0.0000");
    // Position 1 sets the first value to zero and takes columns 5 and 6; position 2 takes columns
    // 2 to 4 as they are; position 4 puts "-" before the trimmed column 2, so "1.2000" becomes
    // "-1.2000".
    switch (position) {
    case 1:
        return {zero, row[5], row[6]};
    case 2:
        return {row[2], row[3], row[4]};
    case 3:
        // Column 7 is used unless it is exactly the text "0.0000", in which case column 4 is used;
        // a "0" in column 7 is taken as it stands.
        return {zero, row[3], row[7] == zero ? row[4] : row[7]};
    case 4:
        return {QStringLiteral("-") + vb::Trim(row[2]), row[3], row[4]};
    default:
        throw VbError(5);
    }
}

QString FillLampBlock(const QString& code, const LampRecord& row, LampKind kind, int position)
{
    const bool head = kind == LampKind::Head;
    // A tail lamp ignores position and takes columns 2 to 4 directly.
    const std::array<QString, 3> where = head ? HeadLampPosition(row, position)
                                              : std::array<QString, 3>{row[2], row[3], row[4]};
    const std::array<QString, 3> blueprint = splitBlueprint(row[1]);
    const struct {
        QString placeholder;
        QString value;
    } replacements[] = {
        {QStringLiteral("HeadLamp"), head ? QStringLiteral("HeadLamp ") + QString::number(position) : QStringLiteral("TailLamp")},
        {QStringLiteral("444444"), blueprint[0]},
        {QStringLiteral("555555"), blueprint[1]},
        {QStringLiteral("666666"), blueprint[2]},
        {QStringLiteral("777777"), head ? QStringLiteral("1.0000") : QStringLiteral("-1.0000")},
        {QStringLiteral("111111"), where[0]},
        {QStringLiteral("222222"), where[1]},
        {QStringLiteral("333333"), where[2]},
    };
    QString out;
    out.reserve(code.size() + 256);
    const QStringView text(code);
    qsizetype i = 0;
    // A single left-to-right pass. At each index the placeholders are tried in table order,
    // ignoring case; the first match's value is appended and the index skips past the placeholder,
    // so inserted values are never scanned again. For example, "headlamp" at position 2 becomes
    // "HeadLamp 2".
    while (i < text.size()) {
        bool replaced = false;
        for (const auto& r : replacements) {
            if (text.mid(i).startsWith(r.placeholder, Qt::CaseInsensitive)) {
                out += r.value;
                i += r.placeholder.size();
                replaced = true;
                break;
            }
        }
        if (!replaced)
            out += text.at(i++);
    }
    return out;
}

bool InsertLampBlocks(const QString& text, const QStringList& blocks, QString& result)
{
    const qsizetype tag = text.indexOf(kChildren, 0, Qt::CaseInsensitive);
    if (tag < 0)
        return false;
    result = text;
    for (const QString& block : blocks)
        result.insert(tag + kChildren.size(), block);
    return true;
}

QString LitCopyPath(const RowPaths& row, const QString& suffix)
{
    // baseWithDot ends in a dot, which chopped(1) drops: base "Loco." with "_Rear" gives
    // [folder]Loco_Rear.bin.
    return row.folder + row.baseWithDot.chopped(1) + suffix + QStringLiteral(".bin");
}

QString LampAddOnFolder()
{
    return platform::programFolder() + QStringLiteral("\\LumavethLights\\Assets");
}

bool EnsureLampAddOn(QString* error)
{
    const QString folder = LampAddOnFolder();
    const QString native = platform::nativePath(folder);
    if (!QFileInfo(native).isDir()) {
        setError(error, QStringLiteral("The lamp add-on folder ") + folder + QStringLiteral(" is missing."));
        return false;
    }
    // A name that is not text on this system can be neither converted nor copied into the game:
    // the add-on goes in whole or not at all, so such a name stops it before anything is done.
    QStringList namesNotText;
    // Walks the whole add-on tree on each call. It resets namesNotText and collects only files
    // whose names are text. It is called twice: before conversion, and again after the sources are
    // removed to see what is left.
    const auto filesBelow = [&native, &folder, &namesNotText] {
        QStringList files;
        namesNotText.clear();
        platform::walkTree(native, [&](const platform::FolderEntry& entry, const QString& rel) {
            if (!entry.nameIsText) {
                // The walk gives the relative folder with '/', which is turned into game-style
                // backslashes for the message.
                const QString below = QString(rel).replace(QLatin1Char('/'), QLatin1Char('\\'));
                namesNotText << folder + QLatin1Char('\\') + below + entry.name;
            } else if (entry.isFile()) {
                files << entry.path;
            }
            return true;
        });
        return files;
    };
    const QStringList files = filesBelow();
    if (!namesNotText.isEmpty()) {
        setError(error, NamesNotTextMessage(namesNotText, QStringLiteral("installed")));
        return false;
    }
    QStringList sources;
    for (const QString& file : files) {
        if (file.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive))
            sources << file;
    }
    // Sorting fixes the conversion order, so a failure always names the same first failing source.
    sources.sort();
    // Every source converted and checked before any is removed: a failure leaves them all, so
    // the next need starts again.
    for (const QString& source : sources) {
        // The output is the source without ".xml": "lamp.bin.xml" becomes "lamp.bin" beside it.
        // Conversion runs from the program folder.
        const ConversionResult made = RunSerz(source, serz::ToBin, source.chopped(4), platform::programFolder());
        if (!made) {
            setError(error, QStringLiteral("Serz.exe could not convert the lamp blueprint ") + source
                                + (made.error.isEmpty() ? QString() : kCrLf + made.error));
            return false;
        }
    }
    // Removal starts only after every conversion has succeeded. A failed removal leaves the
    // remaining sources in place, so the next call converts them again.
    for (const QString& source : sources) {
        if (!QFile::remove(source)) {
            // Files have changed on disk, so cached path lookups are dropped before reporting.
            platform::clearPathCache();
            setError(error, QStringLiteral("The lamp blueprint source ") + source + QStringLiteral(" could not be removed."));
            return false;
        }
    }
    platform::clearPathCache();
    // Counts files of any name. When the add-on is already prepared, sources is empty, both loops
    // are skipped, and only this check decides the result.
    if (filesBelow().isEmpty()) {
        setError(error, QStringLiteral("The lamp add-on folder ") + folder + QStringLiteral(" holds no lamp blueprints."));
        return false;
    }
    return true;
}

bool InstallLampAddOn(LampKind kind, const QString& gamePath, QString* error)
{
    // A present marker skips both the preparation and the copy, so each kind copies the add-on
    // only while its own marker is missing.
    if (FileExists(gamePath + (kind == LampKind::Head ? HeadMarker : TailMarker)))
        return true;
    if (!EnsureLampAddOn(error))
        return false;
    const QString target = gamePath + QStringLiteral("\\Assets");
    try {
        CopyFolder(LampAddOnFolder(), target, true);
    } catch (const VbError& e) {
        platform::clearPathCache();
        setError(error, QStringLiteral("The lamp add-on could not be copied into ") + target + QStringLiteral(": ")
                            + e.description);
        return false;
    }
    platform::clearPathCache();
    return true;
}

QString LightFilesMissingMessage(const QString& lampBlueprint)
{
    return LightFilesMissing + kCrLf + lampBlueprint;
}

QString LampTemplateMissingMessage(const QString& templatePath)
{
    return QStringLiteral("The lamp template ") + templatePath + QStringLiteral(" is missing or empty.") + kCrLf
        + QStringLiteral("No rolling stock has been changed.");
}

QString LampNoChildrenMessage(const QString& fullPath)
{
    return fullPath + kCrLf + QStringLiteral("has no child entries; no lamps have been added to it.");
}

QString LampAddOnFailedMessage(const QString& reason)
{
    return QStringLiteral("The lamp add-on could not be installed:") + kCrLf + reason + kCrLf
        + QStringLiteral("No rolling stock has been changed.");
}

PipelineResult RunLightsCommand(LampKind kind, const std::vector<CrewRow>& rows, const QString& gamePath,
                                const LampDialog& dialog, const PipelineHooks& hooks)
{
    // The templates first: without them nothing, not even the add-on, goes into the game.
    QString code;
    QString list;
    // Reads each template through a pointer to its target string. The first missing or unreadable
    // one ends the run with ended set, before the add-on is touched.
    for (const auto& [path, text] : {std::pair{TemplatePath(LampCodeTemplate), &code},
                                     std::pair{TemplatePath(LightsTemplate), &list}}) {
        if (!ReadWholeTextFile(path, *text)) {
            exclaim(LampTemplateMissingMessage(path));
            PipelineResult ended;
            ended.ended = true;
            return ended;
        }
    }
    QString error;
    if (!InstallLampAddOn(kind, gamePath, &error)) {
        exclaim(LampAddOnFailedMessage(error));
        PipelineResult ended;
        ended.ended = true;
        return ended;
    }

    std::vector<SelectedRow> selected;
    QHash<QString, QString> names; // full path -> display name
    SplitCrewRows(rows, gamePath, selected, names);

    // The choices of the one dialog of the run serve every row.
    bool chosen = false;
    QStringList blocks;
    QString suffix;
    // Runs only once per command. It reads the lamp list afresh into the shared LampTable and
    // fills blocks and suffix, which every row then uses.
    const auto choose = [&](const QString& displayName, EditResult& result) {
        const LampList lamps = LoadLampTable(ReadLampRecords(list), kind, gamePath, shared());
        if (!lamps.complete) {
            result.message = LightFilesMissingMessage(lamps.missing);
            return false;
        }
        // A dialog that returns without an answer (its close box) is a cancel.
        shared().LampDialogChoice = 0;
        dialog(lamps.names, displayName);
        const int count = int(lamps.names.size());
        LampRecord row;
        if (kind == LampKind::Head) {
            // For a head lamp, HeadTemplateChoice picks the lamp row and LampDialogChoice the
            // train type, both 1-based.
            const int choice = shared().HeadTemplateChoice;
            const int type = shared().LampDialogChoice;
            if (choice < 1 || choice > count || type < 1 || type > TrainTypeCount)
                return false;
            for (int k = 0; k < 8; ++k)
                row[k] = shared().LampTable(choice, k);
            // Each slot with a nonzero position adds one block. Stopping Passenger (1, 0) gives
            // one block; Express Passenger (2, 4) gives two.
            for (int slot = 1; slot <= 2; ++slot) {
                const int position = shared().LampSlots(type, slot);
                if (position != 0)
                    blocks << FillLampBlock(code, row, LampKind::Head, position);
            }
            suffix = QString::fromLatin1(trainType(type).suffix);
        } else {
            const int choice = shared().LampDialogChoice;
            if (choice < 1 || choice > count)
                return false;
            for (int k = 0; k < 8; ++k)
                row[k] = shared().LampTable(choice, k);
            blocks << FillLampBlock(code, row, LampKind::Tail);
            suffix = TailSuffix;
        }
        return true;
    };

    return RunBlueprintEdit(
        selected, gamePath, StockEditOptions(),
        [&](const RowPaths& row, const QString& text) {
            EditResult result;
            const QString displayName = names.value(row.fullPath);
            // chosen is set only after a successful choice. A failed choice sets endRun, so no row
            // is written.
            if (!chosen) {
                if (!choose(displayName, result)) {
                    result.endRun = true;
                    return result;
                }
                chosen = true;
            }
            QString edited;
            // A row without the tag gets a message and no outputs; the remaining rows still run.
            if (!InsertLampBlocks(text, blocks, edited)) {
                result.message = LampNoChildrenMessage(row.fullPath);
                return result;
            }
            // The new name is stored in the shared state before RenameBlueprint uses it: display
            // name "Class 37" with "_XP-Pass" gives "Class 37_XP-Pass".
            shared().NewItemName = displayName + suffix;
            RenameBlueprint(edited, shared().NewItemName);
            EditOutput output;
            output.text = edited + kCrLf;
            output.target = LitCopyPath(row, suffix);
            // The lit copy replaces any earlier one of that name without a backup.
            output.placement = Placement::ReplaceNoBackup;
            // Work name is base plus suffix plus "."; failedName adds "bin", so "Loco." becomes
            // "Loco_Rear." and "Loco_Rear.bin".
            output.workName = row.baseWithDot.chopped(1) + suffix + QLatin1Char('.');
            output.failedName = output.workName + QStringLiteral("bin");
            result.outputs.push_back(output);
            return result;
        },
        hooks);
}

} // namespace assets
