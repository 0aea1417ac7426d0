/*
 * Builds the two rolling-stock swap commands as pure functions from scenario text to an
 * EditResult. Each command first decides every vehicle's swap on the unchanged text: its refusal,
 * and its new number drawn from the blueprint's number list. The blueprint details are fetched
 * through a LazyDetail, so conversion happens at most once and only when some vehicle is planned.
 * applySwaps then renumbers the whole text in one pass, finds the consist again in the renumbered
 * text, and rewrites each planned vehicle in its own text with swapVehicleText.
 */
#include "scenarios/StockSwap.h"

#include "common/FileProcs.h"
#include "common/GameReference.h"
#include "common/Serializer.h"
#include "common/SharedState.h"
#include "common/TagText.h"
#include "common/TempFiles.h"
#include "common/Vb.h"
#include "platform/Paths.h"
#include "platform/Ui.h"
#include "scenarios/ScenarioText.h"

#include <QHash>

#include <cmath>
#include <map>

namespace scenarios {

namespace ed = tags::scenarioEditor;
using vb::Compare;

namespace {

// findText is 1-based like InStr and gives 0 when the text is absent, so any positive position
// means found.
bool holds(const QString& text, const QString& what)
{
    return findText(1, text, what) > 0;
}

// The value of the first `tag` element of text; "" when there is none.
QString firstValue(const QString& text, const QString& tag)
{
    QString value;
    firstElementValue(text, tag, value);
    return value;
}

// The note after a command that swapped: the blueprint's trouble, if any, on a second line.
QString doneNote(const SwapStock& stock, const StockDetail& detail)
{
    QString note = stockSwapNote();
    if (!detail.converted)
        note += QStringLiteral("\r\n") + unreadableBlueprintLine(stock.binPath);
    return note;
}

// Details read once, on first use.
class LazyDetail {
public:
    explicit LazyDetail(const StockDetailSource& source) : source_(source) {}
    const StockDetail& get()
    {
        // read_ is set even when the source is empty, so a missing source yields a default detail
        // (converted false) and is never asked again.
        if (!read_) {
            if (source_)
                detail_ = source_();
            read_ = true;
        }
        return detail_;
    }
    bool read() const { return read_; }

private:
    // Only a reference is kept, so the StockDetailSource must outlive this object; the commands
    // keep both on their own stack.
    const StockDetailSource& source_;
    StockDetail detail_;
    bool read_ = false;
};

// What a command does to one vehicle: its index in the consist and its new number.
struct PlannedSwap {
    qsizetype index = 0;
    QString newNumber;
};

// The text with the planned vehicles of consist k swapped, after the numbers were carried
// through the text as it stood. Each vehicle is cut from the consist, changed in its own
// text, and the consist is joined once.
QString applySwaps(const QString& text, qsizetype k, const QList<PlannedSwap>& plan, const SwapStock& stock,
                   const StockDetail& detail, const QList<QPair<QString, QString>>& pairs)
{
    // Renumbering changes the text's length, so the consist and its vehicles are located only
    // after it; vehicle indices are unaffected by it.
    const QString renumbered = renumberTextValues(text, pairs);
    const ElementCut consistCut = findConsist(renumbered, k);
    if (!consistCut.found())
        return renumbered;
    const QString consist = elementText(renumbered, consistCut);
    const ElementCut whole = findConsist(consist, 0);

    // Keyed by start so vehicles are copied in text order; emplace keeps the first entry, so a row
    // given twice keeps its first drawn number, matching renumberTextValues, where the first pair
    // of an old number wins.
    std::map<qsizetype, std::pair<ElementCut, QString>> cuts; // by start in the consist
    for (const PlannedSwap& swap : plan) {
        const ElementCut vehicle = findVehicle(consist, whole, swap.index);
        if (vehicle.found())
            cuts.emplace(vehicle.start, std::make_pair(vehicle, swap.newNumber));
    }

    QString out;
    out.reserve(consist.size() + 256 * qsizetype(cuts.size()));
    qsizetype done = 0; // characters of the consist already copied
    for (const auto& [start, entry] : cuts) {
        const ElementCut& vehicle = entry.first;
        // Positions are 1-based with end just past the element: for consist "abcXYZd" with a
        // vehicle at start 4, end 6, "abc" is copied, the swapped vehicle appended, done becomes 6
        // and "d" follows.
        if (vehicle.start <= done)
            continue; // inside a vehicle already swapped
        out += QStringView(consist).mid(done, vehicle.start - 1 - done);
        out += swapVehicleText(elementText(consist, vehicle), stock, detail, entry.second);
        done = vehicle.end;
    }
    out += QStringView(consist).mid(done);
    return joinAround(renumbered, consistCut, out);
}

} // namespace

// ---- messages -------------------------------------------------------------------------------------

QString stockSwapNote()
{
    return QStringLiteral("Your Consist's Rolling-Stock information will be updated once you save changes.");
}

QString noStockRowMessage()
{
    return QStringLiteral("You have not selected any rolling-stock from the Available Stock list?");
}

QString locosForWagonsMessage()
{
    return QStringLiteral("Sorry, but you can not swap Locos for Wagons.");
}

QString wagonsForLocosMessage()
{
    return QStringLiteral("Sorry, but you can not swap Wagons for Locos.");
}

QString unreadableBlueprintLine(const QString& binPath)
{
    return QStringLiteral("The new blueprint ") + binPath
        + QStringLiteral(" could not be read, so the mass and running numbers were kept.");
}

// ---- the blueprint put in -------------------------------------------------------------------------

SwapStock swapStockOf(const StockEntry& entry)
{
    SwapStock s;
    s.name = entry.name;
    s.provider = entry.provider;
    s.product = entry.product;
    s.blueprint = entry.blueprint;
    // "...\a.xml" loses "xml" and gains "bin", giving the game file "...\a.bin"; a full path
    // shorter than three characters leaves binPath empty.
    if (entry.fullPath.size() >= 3)
        s.binPath = entry.fullPath.left(entry.fullPath.size() - 3) + QStringLiteral("bin");
    // lastIndexOf gives -1 when there is no backslash, so the whole blueprint path becomes the
    // file name.
    s.fileName = entry.blueprint.mid(entry.blueprint.lastIndexOf(QLatin1Char('\\')) + 1);
    s.kind = entry.kind;
    s.type = entry.type;
    return s;
}

QString swapRefusal(const SwapStock& stock, const QString& text)
{
    // Stock found under the multiple-unit kinds skips both tests.
    if (stock.type.compare(QStringLiteral("DMU"), Qt::CaseInsensitive) == 0
        || stock.type.compare(QStringLiteral("EMU"), Qt::CaseInsensitive) == 0)
        return QString();
    const bool engine = holds(text, QStringLiteral("<cEngine"));
    const bool wagon = holds(text, QStringLiteral("<cWagon"));
    // An engine is refused only where the text holds a cWagon and no cEngine; text holding both,
    // or neither, lets it in.
    if (stock.kind == StockKind::Engine && !engine && wagon)
        return locosForWagonsMessage();
    if ((stock.kind == StockKind::Wagon || stock.kind == StockKind::Tender) && !wagon && engine)
        return wagonsForLocosMessage();
    return QString();
}

// ---- the blueprint's details and its number list --------------------------------------------------

NumberList numberListOf(const QString& text)
{
    NumberList list;
    list.text = text;
    list.firstItem = findText(1, text, QStringLiteral("<cCSVItem"));
    list.firstName = findText(1, text, QStringLiteral("<Name"));
    qsizetype p = list.firstName;
    // Counts the first Name and those after it, stopping at 21, so a long list costs at most 21
    // searches.
    while (p > 0 && list.count < 21) {
        ++list.count;
        p = findText(p + 1, text, QStringLiteral("<Name"));
    }
    return list;
}

int numberFactor(int count, float r)
{
    // With count 21 and r 0.5: 19 * 0.5 + 1 = 10.5, floor 10. With count 1 and r above 0 the sum
    // lies in (0, 1), floors to 0 and becomes 1.
    const float product = float(count - 2) * r;
    const float sum = product + 1.0f;
    const int m = int(std::floor(sum));
    return m == 0 ? 1 : m;
}

QString drawNumber(const NumberList& list, const RandomSource& random)
{
    if (list.firstName == 0)
        return QString();
    const float r = random ? random() : vb::Rnd();
    // With firstItem 100, firstName 130 and factor 10, the search starts at 300; a Name standing
    // before the first cCSVItem gives a negative position and no number.
    const qsizetype at = (list.firstName - list.firstItem) * numberFactor(list.count, r);
    if (at < 1)
        return QString();
    QString number;
    qsizetype p = at;
    try {
        ed::GetDetail(list.text, p, QStringLiteral("Name"), number);
    } catch (const VbError&) {
        return QString(); // a Name without its end: no number to take
    }
    // A position of 0 after the read means no Name was found from the start position.
    return p > 0 ? number : QString();
}

StockDetail stockDetailOfXml(const QString& xml, const QString& gamePath)
{
    StockDetail d;
    d.converted = true;
    const qsizetype component = findText(1, xml, QStringLiteral("<RailVehicleComponent"));
    if (component > 0) {
        try {
            qsizetype p = component;
            ed::GetDetail(xml, p, QStringLiteral("CsvFile"), d.csvFile);
            // Mass is searched after the CsvFile element when one was found, else from the
            // component's start.
            qsizetype m = p > 0 ? p : component;
            ed::GetDetail(xml, m, QStringLiteral("Mass"), d.mass);
        } catch (const VbError&) {
            // An element without its end: what was read before it stands.
        }
    }
    const qsizetype coal = findText(1, xml, QStringLiteral("CoalFuel"));
    if (coal > 0) {
        const qsizetype water = findText(1, xml, QStringLiteral("WaterFuel"));
        // Coal at 50 and water at 80 give order 1; coal with no water, or water first, gives 2.
        d.fuelOrder = water > 0 && coal < water ? 1 : 2;
    }
    if (!d.csvFile.isEmpty()) {
        // A list that leads out of the Assets folder counts as missing: nothing is read from it.
        const QString listFile = AssetsPathFromText(gamePath, d.csvFile + QStringLiteral(".dcsv"));
        if (!listFile.isNull() && FileExists(listFile)) {
            QString text;
            ReadTextFile(listFile, text);
            d.numbers = numberListOf(text);
        }
    }
    return d;
}

StockDetail GetStockDetail(const QString& BinPath, const QString& FileName)
{
    EnsureTempFiles();
    const QString workFile = TempFilesPath(FileName);
    // The binary blueprint is turned into XML in the temp folder under FileName; doEvents keeps
    // the window responsive after the serializer returns.
    const ConversionResult converted = RunSerz(BinPath, serz::ToXml, workFile, platform::programFolder());
    ui().doEvents();
    // A failed conversion returns converted false, so planSwap draws no number and doneNote adds
    // the unreadable-blueprint line.
    if (!converted)
        return StockDetail();
    QString xml;
    ReadTextFile(workFile, xml);
    return stockDetailOfXml(xml, shared().GamePath);
}

// ---- one vehicle and the renumbering --------------------------------------------------------------

QString swapVehicleText(const QString& vehicle, const SwapStock& stock, const StockDetail& detail,
                        const QString& newNumber)
{
    QString v = vehicle;

    // The reference and the name, each searched from the closing tag of the one before (the
    // reference's own "BlueprintID" follows its Product; the outer one comes before it). The
    // closing tag has moved by what the write added or took away.
    qsizetype p = 1;
    // PutDetail leaves p at the written element's closing tag; the write may lengthen or shorten
    // v, so p is shifted by the size change before the next tag is searched from it.
    const auto put = [&v, &p](const QString& tag, const QString& value) {
        const qsizetype before = v.size();
        ed::PutDetail(v, p, tag, value);
        if (p > 0)
            p += v.size() - before;
    };
    put(QStringLiteral("Provider"), stock.provider);
    put(QStringLiteral("Product"), stock.product);
    put(QStringLiteral("BlueprintID"), stock.blueprint);
    put(QStringLiteral("Name"), stock.name);

    // Searched from the vehicle's start, and only when the vehicle already has a UniqueNumber
    // element; no element is created.
    if (!newNumber.isEmpty() && holds(v, QStringLiteral("<UniqueNumber"))) {
        qsizetype n = 1;
        ed::PutDetail(v, n, QStringLiteral("UniqueNumber"), newNumber);
    }
    if (!detail.mass.isEmpty()) {
        qsizetype m = 1;
        ed::PutDetail(v, m, QStringLiteral("TotalMass"), detail.mass);
    }

    if (detail.fuelOrder != 0) {
        const QString open = QStringLiteral("<InitialLevel>");
        const QString close = QStringLiteral("</InitialLevel>");
        const qsizetype start = findText(1, v, open);
        const qsizetype end = start > 0 ? findText(start, v, close) : 0;
        if (end > 0) {
            // start and end are 1-based, so the element runs from index start - 1 to just past its
            // closing tag, with length end + close.size() - start.
            QString level = v.mid(start - 1, end + close.size() - start);
            QString first;
            QString second;
            try {
                qsizetype e = 1;
                ed::GetDetail(level, e, QStringLiteral("e"), first);
                if (e > 0)
                    ed::GetDetail(level, e, QStringLiteral("e"), second);
                if (e > 0) {
                    const double a = vb::Val(first);
                    const double b = vb::Val(second);
                    // Order 1 puts the smaller level first, order 2 the larger: levels 0.2 and 0.8
                    // under order 2 are exchanged to 0.8 and 0.2.
                    if ((detail.fuelOrder == 1 && b < a) || (detail.fuelOrder == 2 && b > a)) {
                        ed::SwapInitialLevels(level);
                        v = v.left(start - 1) + level + v.mid(end + close.size() - 1);
                    }
                }
            } catch (const VbError&) {
                // Levels that cannot be read are left as they are.
            }
        }
    }
    return v;
}

QString renumberTextValues(const QString& text, const QList<QPair<QString, QString>>& pairs)
{
    QHash<QString, QString> newNumbers;
    // Keys are case-folded so matching ignores case; the first pair of an old number wins and
    // later pairs of it are dropped.
    for (const auto& [oldNumber, newNumber] : pairs) {
        if (oldNumber.isEmpty() || oldNumber.compare(newNumber, Qt::CaseInsensitive) == 0)
            continue;
        const QString key = oldNumber.toCaseFolded();
        if (!newNumbers.contains(key))
            newNumbers.insert(key, newNumber);
    }
    if (newNumbers.isEmpty())
        return text;

    static const QString marker = QStringLiteral("d:type=\"cDeltaString\">");
    const QStringView all(text);
    QString out;
    out.reserve(text.size());
    qsizetype done = 0;
    for (;;) {
        // Output is built from the original text and done moves past each value, so a new number
        // is never matched again: with pairs A→B and B→C, "A" becomes "B", not "C".
        const qsizetype at = text.indexOf(marker, done);
        if (at < 0)
            break;
        const qsizetype valueStart = at + marker.size();
        const qsizetype valueEnd = text.indexOf(QLatin1Char('<'), valueStart);
        // A marker with no following "<" ends the scan; the rest is copied unchanged below.
        if (valueEnd < 0)
            break;
        const auto found = newNumbers.constFind(all.mid(valueStart, valueEnd - valueStart).toString().toCaseFolded());
        if (found != newNumbers.constEnd()) {
            out += all.mid(done, valueStart - done);
            out += found.value();
        } else {
            out += all.mid(done, valueEnd - done);
        }
        done = valueEnd;
    }
    out += all.mid(done);
    return out;
}

// ---- the commands ---------------------------------------------------------------------------------


// Plans one vehicle's swap: the number drawn for it from the new blueprint's list, and the
// renumbering of its old number when it gets one.
static void planSwap(qsizetype index, const QString& vehicle, const StockDetail& d, const RandomSource& random,
              QList<PlannedSwap>& plan, QList<QPair<QString, QString>>& pairs)
{
    PlannedSwap swap;
    swap.index = index;
    if (d.converted)
        swap.newNumber = drawNumber(d.numbers, random);
    // A vehicle without a UniqueNumber gives an empty old number, which renumberTextValues passes
    // over.
    if (!swap.newNumber.isEmpty())
        pairs.append({firstValue(vehicle, QStringLiteral("UniqueNumber")), swap.newNumber});
    plan.append(swap);
}

EditResult swapSelected(const QString& text, qsizetype k, const QList<int>& rows, const SwapStock* stock,
                        const StockDetailSource& detail, const RandomSource& random, int* handled)
{
    if (handled)
        *handled = 0;
    if (!stock)
        return refusedResult(noStockRowMessage());
    // The refusal of a missing stock row comes first, so it is shown even when no row is selected.
    if (rows.isEmpty()) {
        // No vehicle to swap: nothing changes, and the note still comes.
        EditResult note;
        note.message = stockSwapNote();
        note.icon = vb::vbInformation;
        return note;
    }
    if (k < 0)
        return EditResult();
    const ElementCut consist = findConsist(text, k);
    if (!consist.found())
        return consistMissing();

    // What happens to each vehicle is decided on the text as it stands; the changes are made
    // afterwards, in one go.
    LazyDetail details(detail);
    QList<PlannedSwap> plan;
    QList<QPair<QString, QString>> pairs;
    QString refusal;
    // handled counts every row reached, including rows with no vehicle and the refused one.
    for (int row : rows) {
        if (handled)
            ++*handled;
        const ElementCut vehicle = findVehicle(text, consist, row);
        if (!vehicle.found())
            continue;
        const QString v = elementText(text, vehicle);
        refusal = swapRefusal(*stock, v);
        if (!refusal.isEmpty())
            break;
        // details.get() converts the blueprint here, on the first vehicle that passes its refusal,
        // so a command refused on its first vehicle converts nothing.
        planSwap(row, v, details.get(), random, plan, pairs);
        ui().doEvents();
    }

    if (plan.isEmpty())
        return refusal.isEmpty() ? EditResult() : refusedResult(refusal);
    // plan is non-empty here, so the details were already read and this get() does not convert
    // again.
    QString out = applySwaps(text, k, plan, *stock, details.get(), pairs);
    if (!refusal.isEmpty())
        return changedResult(std::move(out), refusal, vb::vbExclamation);
    return changedResult(std::move(out), doneNote(*stock, details.get()), vb::vbInformation);
}

EditResult swapAll(const QString& text, qsizetype k, const QString& name, const SwapStock* stock,
                   const StockDetailSource& detail, const RandomSource& random)
{
    if (!stock)
        return refusedResult(noStockRowMessage());
    if (k < 0 || name.isEmpty())
        return EditResult();
    const ElementCut consist = findConsist(text, k);
    if (!consist.found())
        return consistMissing();
    // Tested once on the whole consist, so any refusal comes before a vehicle changes.
    const QString refusal = swapRefusal(*stock, elementText(text, consist));
    if (!refusal.isEmpty())
        return refusedResult(refusal);

    LazyDetail details(detail);
    QList<PlannedSwap> plan;
    QList<QPair<QString, QString>> pairs;
    // Vehicles are walked by index until findVehicle finds none.
    for (qsizetype r = 0;; ++r) {
        const ElementCut vehicle = findVehicle(text, consist, r);
        if (!vehicle.found())
            break;
        const QString v = elementText(text, vehicle);
        if (firstValue(v, QStringLiteral("Name")).compare(name, Qt::CaseInsensitive) != 0)
            continue;
        planSwap(r, v, details.get(), random, plan, pairs);
        ui().doEvents();
    }
    if (plan.isEmpty())
        return EditResult();
    return changedResult(applySwaps(text, k, plan, *stock, details.get(), pairs), doneNote(*stock, details.get()),
                       vb::vbInformation);
}

} // namespace scenarios
