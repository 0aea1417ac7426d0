// The rolling-stock swaps without the window: the random sequence, the loco and wagon tests,
// the draw of a running number, fuel levels, the vehicle's own mass and number, renumbering
// the scenario's text values, and a blueprint the serializer cannot convert.
#include "scenario_editor/EditorFixture.h"
#include "stock_search/StockGame.h"

#include "common/Vb.h"
#include "scenarios/ConsistModel.h"
#include "scenarios/StockSwap.h"
#include "support/ScopedEnv.h"

#include <set>

using namespace scenarios;
using editortest::Consist;
using editortest::scenarioXml;
using editortest::Vehicle;

namespace {

// Blueprint path shared by every stock built with stockOf; its binary path and file name are
// derived from it.
const QString kCoachBlueprint = QStringLiteral("RailVehicles\\Passenger\\Mk1\\Coach\\VS_Mk1Coach.xml");

// The provider and product differ from the scenario builder's vehicles, so the tests can see that
// the swap wrote them into the vehicle.
SwapStock stockOf(StockKind kind, const QString& type, const QString& name = QStringLiteral("VS Mk1 Coach"))
{
    SwapStock s;
    s.name = name;
    s.provider = QStringLiteral("OtherProvider");
    s.product = QStringLiteral("OtherProduct");
    s.blueprint = kCoachBlueprint;
    // chopped(3) drops the trailing "xml" and keeps the dot, so "...\VS_Mk1Coach.xml" becomes
    // "...\VS_Mk1Coach.bin" under the asset path.
    s.binPath = QStringLiteral("G\\Assets\\OtherProvider\\OtherProduct\\") + kCoachBlueprint.chopped(3) + QStringLiteral("bin");
    s.fileName = QStringLiteral("VS_Mk1Coach.xml");
    s.kind = kind;
    s.type = type;
    return s;
}

// A number list in a compact form: a 3-character header, then items of 38 characters
// ("<cCSVItem><Name>NNNN</Name></cCSVItem>"), so the first "<cCSVItem" stands at 4, the
// first "<Name" at 14, and the draw looks from 10 times the factor.
QString compactList(const QStringList& numbers)
{
    // The three-character "<L>" header puts the first item at 0-based index 3, which is 1-based
    // position 4. The 38-character item length holds only for four-character numbers, such as
    // those from numbersFrom(1000, n).
    QString s = QStringLiteral("<L>");
    for (const QString& n : numbers)
        s += QStringLiteral("<cCSVItem><Name>") + n + QStringLiteral("</Name></cCSVItem>");
    return s + QStringLiteral("</L>");
}

// Consecutive decimal numbers starting at first; from 1000 they stay four digits, which keeps
// compactList items at 38 characters.
QStringList numbersFrom(int first, int count)
{
    QStringList out;
    for (int i = 0; i < count; ++i)
        out.append(QString::number(first + i));
    return out;
}

// The shared queue lets copies of the returned lambda consume one sequence in order. A draw beyond
// the given values fails the test and yields 0, so fixed({}) asserts that no draw happens at all.
RandomSource fixed(std::initializer_list<float> values)
{
    auto queue = std::make_shared<QList<float>>(values);
    return [queue] {
        EXPECT_FALSE(queue->isEmpty()) << "more draws than expected";
        return queue->isEmpty() ? 0.0f : queue->takeFirst();
    };
}

// A converted detail with a default mass of 33.000000 and fuel order 0; an empty number list
// leaves numbers at its default, which stands for a blueprint without a list.
StockDetail detailWith(const QStringList& numbers, const QString& mass = QStringLiteral("33.000000"), qint16 fuelOrder = 0)
{
    StockDetail d;
    d.converted = true;
    d.mass = mass;
    d.fuelOrder = fuelOrder;
    if (!numbers.isEmpty())
        d.numbers = numberListOf(compactList(numbers));
    return d;
}

// Each call returns a copy of d. When calls is given, it counts how often the swap asked for the
// detail, so tests can check that conversion happens once or not at all.
StockDetailSource source(const StockDetail& d, int* calls = nullptr)
{
    return [d, calls] {
        if (calls)
            ++*calls;
        return d;
    };
}

// Only the number is set; the rest is the builder's default vehicle, which rereads as "VS Box Van"
// with mass 22.5.
Vehicle van(const QString& number)
{
    Vehicle v;
    v.number = number;
    return v;
}

// Name and blueprint of an engine, but the builder still writes it as a wagon element unless its
// tags are rewritten.
Vehicle engine(const QString& number)
{
    Vehicle v;
    v.name = QStringLiteral("VS Class 90");
    v.blueprint = QStringLiteral("RailVehicles\\Diesel\\Class90\\Engine\\VS_Class90.xml");
    v.number = number;
    return v;
}

// The Vehicle builder writes a wagon; an engine has "<cEngine" in its place.
QString asEngines(QString xml)
{
    // Replaces every wagon open and close tag, so every vehicle in xml becomes an engine.
    return xml.replace(QStringLiteral("<cWagon "), QStringLiteral("<cEngine ")).replace(QStringLiteral("</cWagon>"), QStringLiteral("</cEngine>"));
}

QString valueOf(const QString& text, const QString& tag, int nth = 0)
{
    const QString open = QLatin1Char('<') + tag;
    qsizetype at = -1;
    for (int i = 0; i <= nth; ++i) {
        at = text.indexOf(open, at + 1);
        if (at < 0)
            return QStringLiteral("<none>");
    }
    const qsizetype start = text.indexOf(QLatin1Char('>'), at) + 1;
    return text.mid(start, text.indexOf(QLatin1Char('<'), start) - start);
}

// ---- the random sequence --------------------------------------------------------------------

TEST(StockSwapRandom, TheSequenceStartsWhereTheRunTimeStartsAndRndFollowsIt)
{
    // The state starts where the test name says the run time starts. Checking the final state as
    // well as the three outputs pins the step's update, not only its returned value.
    quint32 state = 0x50000;
    const float expected[] = {0.7055475f, 0.5334240f, 0.5795186f};
    for (float e : expected)
        EXPECT_NEAR(vb::RndStep(state), e, 5e-8);
    EXPECT_EQ(state, 9722709u);

    // The program's own sequence steps the same way from wherever it stands.
    for (int i = 0; i < 3; ++i) {
        // The program's sequence stands at an unknown point, so each round rebuilds the state from
        // the value just returned.
        const float r = vb::Rnd();
        ASSERT_GE(r, 0.0f);
        ASSERT_LT(r, 1.0f);
        // The loop relies on a returned value being its state divided by 2^24; multiplying by
        // 16777216 recovers the state, and stepping from it must give exactly the next Rnd().
        quint32 s = quint32(double(r) * 16777216.0);
        const float next = vb::RndStep(s);
        EXPECT_EQ(vb::Rnd(), next);
    }
}

// ---- the loco and wagon tests ---------------------------------------------------------------

TEST(StockSwapRefusal, EnginesWagonsTendersAndMultipleUnits)
{
    // A default wagon, the same text with engine tags, and a text holding one of each.
    const QString wagon = Vehicle().xml();
    const QString loco = asEngines(Vehicle().xml());
    const QString both = wagon + loco;
    // One case: the stock's kind and type, the vehicle text it goes into, and the expected refusal
    // message, where empty means allowed.
    struct Row {
        StockKind kind;
        const char* type;
        QString into;
        QString expected;
    } const rows[] = {
        {StockKind::Engine, "Diesel", wagon, locosForWagonsMessage()}, // a coach is no place for a Diesel
        {StockKind::Engine, "steam", wagon, locosForWagonsMessage()},
        {StockKind::Engine, "Electric", loco, ""},
        {StockKind::Engine, "Diesel", both, ""},
        {StockKind::Wagon, "Passenger", loco, wagonsForLocosMessage()},
        {StockKind::Wagon, "Freight", loco, wagonsForLocosMessage()},
        {StockKind::Tender, "Tender", loco, wagonsForLocosMessage()},
        {StockKind::Wagon, "Freight", wagon, ""},
        {StockKind::Tender, "Tender", wagon, ""},
        // Found with a multiple-unit kind ticked: never refused.
        {StockKind::Engine, "DMU", wagon, ""},
        {StockKind::Engine, "emu", wagon, ""},
        {StockKind::Wagon, "DMU", loco, ""},
        {StockKind::Wagon, "EMU", loco, ""},
        // Listed by the list-all search while an engine kind is ticked: a wagon is a wagon.
        {StockKind::Wagon, "Diesel", wagon, ""},
        {StockKind::Wagon, "Electric", loco, wagonsForLocosMessage()},
    };
    // Per the rows, kind decides, not type. A Wagon listed as "Electric" is still refused going
    // into an engine, and a lower-case "steam" Engine is refused going into a coach. A DMU or EMU
    // type in any letter case is never refused. Engine stock is allowed once the text holds an
    // engine element, as with "both".
    for (const Row& row : rows)
        EXPECT_EQ(swapRefusal(stockOf(row.kind, QString::fromLatin1(row.type)), row.into), row.expected)
            << row.type << " " << int(row.kind);
}

// ---- the draw -------------------------------------------------------------------------------

TEST(StockSwapDraw, TheFactorStopsAtTheTwentyFirstNameAndShortListsGiveTheirFirstNumber)
{
    // count names, draw r, expected factor m.
    struct Row {
        int count;
        float r;
        int m;
    } const rows[] = {
        {1, 0.0f, 1}, {1, 0.9999f, 1}, {2, 0.0f, 1}, {2, 0.9999f, 1}, {3, 0.9999f, 1},
        {4, 0.5f, 2}, {4, 0.4999f, 1}, {21, 0.0f, 1}, {21, 0.5f, 10}, {21, 0.99f, 19}, {21, 0.9999999f, 19},
    };
    // Below four names the factor is 1 whatever the draw. With four, it turns to 2 at a draw of
    // exactly 0.5. With 21 names it spans 1 to 19, and even a draw just under 1 gives 19.
    for (const Row& row : rows)
        EXPECT_EQ(numberFactor(row.count, row.r), row.m) << row.count << " " << row.r;

    // Thirty numbers are counted as 21, and the factor runs from 1 to 19.
    const NumberList thirty = numberListOf(compactList(numbersFrom(1000, 30)));
    EXPECT_EQ(thirty.count, 21);
    EXPECT_EQ(thirty.firstItem, 4);
    EXPECT_EQ(thirty.firstName, 14);
    // Draws of 0, 0.001, ... 0.999 must hit every factor from 1 to 19 and no other.
    std::set<int> factors;
    for (int i = 0; i < 1000; ++i)
        factors.insert(numberFactor(thirty.count, float(i) / 1000.0f));
    EXPECT_EQ(factors, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}));

    // The number at or after 10 times the factor: items start at 14 + 38 i.
    struct Draw {
        QStringList numbers;
        float r;
        QString expected;
    } const draws[] = {
        {numbersFrom(1000, 1), 0.0f, "1000"},
        {numbersFrom(1000, 1), 0.9999f, "1000"},
        {numbersFrom(1000, 2), 0.7f, "1000"},
        {numbersFrom(1000, 2), 0.9999f, "1000"},
        {numbersFrom(1000, 30), 0.0f, "1000"},  // m 1: from 10
        {numbersFrom(1000, 30), 0.5f, "1003"},  // m 10: from 100, item 3 at 128
        {numbersFrom(1000, 30), 0.99f, "1005"}, // m 19: from 190, item 5 at 204
    };
    // The Name tags stand at 14 + 38i. Factor 1 looks from 10 and finds item 0 at 14. Factor 10
    // looks from 100; item 2 is at 90, so item 3 at 128 gives "1003". Factor 19 looks from 190;
    // item 4 is at 166, so item 5 at 204 gives "1005".
    for (const Draw& d : draws)
        EXPECT_EQ(drawNumber(numberListOf(compactList(d.numbers)), fixed({d.r})), d.expected) << d.numbers.size() << " " << d.r;

    // No number: no Name (and no draw), or the first Name before the first item.
    int calls = 0;
    // Counts draws; the value itself never matters here.
    const RandomSource counting = [&calls] { ++calls; return 0.5f; };
    // With no Name anywhere, drawNumber returns an empty string before it draws.
    EXPECT_EQ(drawNumber(numberListOf(QStringLiteral("<L><cCSVItem></cCSVItem></L>")), counting), QString());
    EXPECT_EQ(calls, 0);
    // Here a draw is taken, but the only Name found after the first item's position is not used,
    // and the result is still empty.
    EXPECT_EQ(drawNumber(numberListOf(QStringLiteral("<Name>9</Name><cCSVItem><Name>1</Name></cCSVItem>")), counting),
              QString());
    EXPECT_EQ(calls, 1);
}

// ---- one vehicle -----------------------------------------------------------------------------

TEST(StockSwapVehicle, LevelsFollowTheFuelOrderAndMassAndNumberAreTheVehiclesOwn)
{
    // Replaces the builder's default level pair, 1 then 0, with the given values.
    const auto withLevels = [](const QString& first, const QString& second) {
        return Vehicle().xml().replace(
            QStringLiteral("<e d:type=\"sFloat32\">1</e><e d:type=\"sFloat32\">0</e>"),
            QStringLiteral("<e d:type=\"sFloat32\">") + first + QStringLiteral("</e><e d:type=\"sFloat32\">") + second
                + QStringLiteral("</e>"));
    };
    // order is the fuel order. Per the rows, 1 puts the smaller level first, 2 puts the larger
    // first, 0 keeps the given order, and equal levels stay as they are.
    struct Row {
        qint16 order;
        const char* first;
        const char* second;
        const char* expectFirst;
        const char* expectSecond;
    } const rows[] = {
        {1, "50", "20", "20", "50"}, {1, "20", "50", "20", "50"}, {2, "50", "20", "50", "20"},
        {2, "20", "50", "50", "20"}, {0, "50", "20", "50", "20"}, {1, "7", "7", "7", "7"},
    };
    const SwapStock stock = stockOf(StockKind::Wagon, QStringLiteral("Passenger"));
    for (const Row& row : rows) {
        // With no number list, no mass and an empty number, only the levels and the stock's own
        // fields can change.
        const QString out = swapVehicleText(withLevels(row.first, row.second), stock, detailWith({}, QString(), row.order), {});
        // "e d:" matches the typed level elements, in order.
        EXPECT_EQ(valueOf(out, QStringLiteral("e d:"), 0), row.expectFirst) << row.order << row.first;
        EXPECT_EQ(valueOf(out, QStringLiteral("e d:"), 1), row.expectSecond) << row.order << row.first;
    }

    // A vehicle with no levels keeps its text but for what the swap writes.
    Vehicle empty;
    // The builder writes this vehicle with an empty InitialLevel, and fuel order 1 must not invent
    // levels for it.
    empty.emptyLevel = true;
    const QString out = swapVehicleText(empty.xml(), stock, detailWith({}, QStringLiteral("33.000000"), 1), QStringLiteral("E1"));
    EXPECT_TRUE(out.contains(QStringLiteral("<InitialLevel/>")));

    // Mass, number, reference and name in the vehicle's own elements (TotalMass stands before
    // UniqueNumber); a blueprint without Mass leaves TotalMass.
    EXPECT_EQ(valueOf(out, QStringLiteral("TotalMass")), "33.000000");
    EXPECT_EQ(valueOf(out, QStringLiteral("UniqueNumber")), "E1");
    EXPECT_EQ(valueOf(out, QStringLiteral("Provider")), "OtherProvider");
    EXPECT_EQ(valueOf(out, QStringLiteral("Product")), "OtherProduct");
    EXPECT_EQ(valueOf(out, QStringLiteral("BlueprintID d:")), kCoachBlueprint);
    EXPECT_EQ(valueOf(out, QStringLiteral("Name")), "VS Mk1 Coach");
    // An empty mass and an empty number leave the builder's 22.5 and 4740 in place.
    const QString noMass = swapVehicleText(Vehicle().xml(), stock, detailWith({}, QString()), {});
    EXPECT_EQ(valueOf(noMass, QStringLiteral("TotalMass")), "22.5");
    EXPECT_EQ(valueOf(noMass, QStringLiteral("UniqueNumber")), "4740");

    // The blueprint's fuel order from its text.
    struct Fuel {
        QString xml;
        qint16 order;
    } const fuels[] = {
        {"<e>CoalFuel</e><e>WaterFuel</e>", 1}, {"<e>WaterFuel</e><e>CoalFuel</e>", 2},
        {"<e>CoalFuel</e>", 2}, {"<e>WaterFuel</e><e>DieselFuel</e>", 0},
    };
    // Coal before water gives 1. Water first, or coal alone, gives 2. No coal gives 0.
    for (const Fuel& f : fuels)
        EXPECT_EQ(stockDetailOfXml(f.xml, QString()).fuelOrder, f.order) << f.xml.toStdString();
}

// ---- the commands on a scenario text ---------------------------------------------------------

TEST(StockSwapCommands, NumbersReachEveryTextValueAndOnlyTextValues)
{
    // 4740 -> 3702 in every element whose whole text value was 4740.
    Consist first({van(QStringLiteral("4740")), van(QStringLiteral("4801"))}, QStringLiteral("Service"));
    // The replaced text ends with "</Record>" again, so the three reference elements are inserted
    // just before the record's close. Only the cDeltaString whose whole value is 4740 may be
    // renumbered; the sInt32 and the 47401 must stay.
    QString text = scenarioXml({first, Consist({van(QStringLiteral("4900"))})});
    const QString reference = QStringLiteral("<Link d:type=\"cDeltaString\">4740</Link><Count d:type=\"sInt32\">4740</Count>"
                                             "<Other d:type=\"cDeltaString\">47401</Other></Record>");
    text.replace(QStringLiteral("</Record>"), reference);
    const SwapStock coach = stockOf(StockKind::Wagon, QStringLiteral("Passenger"));
    // Consist 0, vehicle 0 only; a one-name list gives "3702" whatever the draw.
    const EditResult r = swapSelected(text, 0, {0}, &coach, source(detailWith({"3702"})), fixed({0.5f}));
    ASSERT_TRUE(r.changed()) << r.message.toStdString();
    EXPECT_EQ(r.message, stockSwapNote());
    EXPECT_EQ(r.icon, vb::vbInformation);
    // Two hits are expected: the vehicle's UniqueNumber and the Link.
    EXPECT_EQ(r.text.count(QStringLiteral("\">3702<")), 2);
    EXPECT_FALSE(r.text.contains(QStringLiteral("cDeltaString\">4740<")));
    EXPECT_TRUE(r.text.contains(QStringLiteral("<Count d:type=\"sInt32\">4740</Count>")));
    EXPECT_TRUE(r.text.contains(QStringLiteral(">47401<")));
    // Rereading shows that only the selected vehicle changed, and that its neighbour kept its name
    // and number.
    ConsistModel model;
    model.reread(r.text);
    EXPECT_EQ(model.consist(0)->vehicles[0].name, "VS Mk1 Coach");
    EXPECT_EQ(model.consist(0)->vehicles[1].name, "VS Box Van");
    EXPECT_EQ(model.consist(0)->vehicles[1].number, "4801");

    // A vehicle numbered "1" does not renumber the driver, Flipped or the levels holding 1.
    Consist one({van(QStringLiteral("1"))}, QStringLiteral("Service"));
    // The player driver and the level element also hold the text "1", the same as the vehicle's
    // number.
    one.playerDriver = QStringLiteral("1");
    const QString small = scenarioXml({one});
    const EditResult s = swapSelected(small, 0, {0}, &coach, source(detailWith({"77"})), fixed({0.0f}));
    ASSERT_TRUE(s.changed());
    EXPECT_EQ(valueOf(s.text, QStringLiteral("UniqueNumber")), "77");
    EXPECT_EQ(valueOf(s.text, QStringLiteral("PlayerDriver")), "1");
    EXPECT_EQ(valueOf(s.text, QStringLiteral("e d:")), "1");
    // Swapping back ">77<" must give exactly the text of a swap without a number list, so the
    // number touched nothing but the UniqueNumber element.
    EXPECT_EQ(QString(s.text).replace(QStringLiteral(">77<"), QStringLiteral(">1<")),
              swapSelected(small, 0, {0}, &coach, source(detailWith({})), {}).text);
}

// Vehicle 0 gets "4741" from draw 0. Vehicle 1 gets "4740" from 0.6 with factor 2: the search
// starts at 20, past item 0's Name at 14. The Link, first renumbered 4740 to 4741, must not be
// turned back when 4741 becomes 4740.
TEST(StockSwapCommands, TwoVansDrawingEachOthersNumbersKeepTheirNewOnes)
{
    // Four numbers: a draw of 0 gives the first, one of 0.6 (factor 2) the second.
    Consist consist({van(QStringLiteral("4740")), van(QStringLiteral("4741"))}, QStringLiteral("Service"));
    QString text = scenarioXml({consist});
    text.replace(QStringLiteral("</Record>"), QStringLiteral("<Link d:type=\"cDeltaString\">4740</Link></Record>"));
    const SwapStock coach = stockOf(StockKind::Wagon, QStringLiteral("Passenger"));
    int calls = 0;
    // The lower-case name still matches the "VS Box Van" vehicles.
    const EditResult r = swapAll(text, 0, QStringLiteral("vs box van"), &coach,
                                 source(detailWith({"4741", "4740", "4999", "4998"}), &calls), fixed({0.0f, 0.6f}));
    ASSERT_TRUE(r.changed());
    // One conversion serves every vehicle the command swaps.
    EXPECT_EQ(calls, 1); // one conversion for the command
    ConsistModel model;
    model.reread(r.text);
    ASSERT_EQ(model.consist(0)->vehicles.size(), 2);
    EXPECT_EQ(model.consist(0)->vehicles[0].number, "4741");
    EXPECT_EQ(model.consist(0)->vehicles[1].number, "4740");
    EXPECT_EQ(valueOf(r.text, QStringLiteral("Link")), "4741");
    for (const VehicleRecord& v : model.consist(0)->vehicles)
        EXPECT_EQ(v.name, "VS Mk1 Coach");
}

TEST(StockSwapCommands, SwapAllWritesEachVehiclesOwnMassAndPassesOthersOver)
{
    // The engine is written as a wagon but carries another name, so Swap All by name must skip it.
    Vehicle heavy = van(QStringLiteral("10"));
    Vehicle other = engine(QStringLiteral("20"));
    Vehicle light = van(QStringLiteral("30"));
    Consist consist({heavy, other, light}, QStringLiteral("Service"));
    QString text = scenarioXml({consist, Consist({van(QStringLiteral("40"))})});
    // Gives the engine its own mass of 84.0, found through its TotalMass standing just before
    // UniqueNumber 20, so a write to it would show.
    text = text.replace(QStringLiteral("22.5</TotalMass><UniqueNumber d:type=\"cDeltaString\">20<"),
                        QStringLiteral("84.0</TotalMass><UniqueNumber d:type=\"cDeltaString\">20<"));
    const SwapStock coach = stockOf(StockKind::Wagon, QStringLiteral("Passenger"));
    // No number list and a null random source: no draw may be needed.
    const EditResult r = swapAll(text, 0, QStringLiteral("VS Box Van"), &coach, source(detailWith({}, QStringLiteral("33.0"))), {});
    ASSERT_TRUE(r.changed());
    ConsistModel model;
    model.reread(r.text);
    const QList<VehicleRecord>& v = model.consist(0)->vehicles;
    ASSERT_EQ(v.size(), 3);
    EXPECT_EQ(v[0].name, "VS Mk1 Coach");
    EXPECT_EQ(v[1].name, "VS Class 90");
    EXPECT_EQ(v[2].name, "VS Mk1 Coach");
    EXPECT_EQ(valueOf(r.text, QStringLiteral("TotalMass"), 0), "33.0");
    EXPECT_EQ(valueOf(r.text, QStringLiteral("TotalMass"), 1), "84.0");
    EXPECT_EQ(valueOf(r.text, QStringLiteral("TotalMass"), 2), "33.0");
    // Swap All works only inside consist 0, so the same-named van in consist 1 keeps its mass and
    // name.
    EXPECT_EQ(valueOf(r.text, QStringLiteral("TotalMass"), 3), "22.5"); // the next consist's van
    EXPECT_EQ(model.consist(1)->vehicles[0].name, "VS Box Van");
    // Without a number list every vehicle keeps its number.
    EXPECT_EQ(v[0].number, "10");
    EXPECT_EQ(v[2].number, "30");
}

TEST(StockSwapCommands, RefusalsAndNothingToDo)
{
    const QString mixed = scenarioXml({Consist({van(QStringLiteral("1")), engine(QStringLiteral("2")), van(QStringLiteral("3"))},
                                               QStringLiteral("Service"))});
    // The Vehicle builder writes wagons: vehicle 1 becomes an engine.
    QString text = mixed;
    // The second "<cWagon " (8 characters) belongs to vehicle 1, the engine.
    const qsizetype second = text.indexOf(QStringLiteral("<cWagon "), text.indexOf(QStringLiteral("<cWagon ")) + 1);
    text.replace(second, 8, QStringLiteral("<cEngine "));
    // Its closing tag is the first "</cWagon>" (9 characters) after that position.
    text.replace(text.indexOf(QStringLiteral("</cWagon>"), second), 9, QStringLiteral("</cEngine>"));

    const SwapStock coach = stockOf(StockKind::Wagon, QStringLiteral("Passenger"));
    int calls = 0;
    int handled = 0;
    // Swap Selected stops at the engine; the van before it stays swapped, the one after not.
    const EditResult r = swapSelected(text, 0, {0, 1, 2}, &coach, source(detailWith({}), &calls), {}, &handled);
    ASSERT_TRUE(r.changed());
    EXPECT_EQ(r.message, wagonsForLocosMessage());
    // A partial swap still returns the changed text, but with the refusal message and a warning
    // icon.
    EXPECT_EQ(r.icon, vb::vbExclamation);
    EXPECT_EQ(handled, 2);
    ConsistModel model;
    model.reread(r.text);
    EXPECT_EQ(model.consist(0)->vehicles[0].name, "VS Mk1 Coach");
    EXPECT_EQ(model.consist(0)->vehicles[1].name, "VS Class 90");
    EXPECT_EQ(model.consist(0)->vehicles[2].name, "VS Box Van");

    // Refused at the first vehicle: nothing changes and nothing is converted.
    calls = 0;
    // A refusal at the first selected vehicle happens before the detail source is asked.
    const EditResult first = swapSelected(text, 0, {1}, &coach, source(detailWith({}), &calls), {});
    EXPECT_EQ(first.status, EditResult::Status::Refused);
    EXPECT_EQ(first.message, wagonsForLocosMessage());
    EXPECT_EQ(calls, 0);

    // Swap All refuses on the whole consist before anything changes.
    const QString engines = asEngines(scenarioXml({Consist({engine(QStringLiteral("5")), engine(QStringLiteral("6"))})}));
    // Swap All checks the whole consist before any write, so refusal leaves nothing changed and
    // nothing converted.
    const EditResult all = swapAll(engines, 0, QStringLiteral("VS Class 90"), &coach, source(detailWith({}), &calls), {});
    EXPECT_EQ(all.status, EditResult::Status::Refused);
    EXPECT_EQ(all.message, wagonsForLocosMessage());
    const SwapStock diesel = stockOf(StockKind::Engine, QStringLiteral("Diesel"), QStringLiteral("VS Class 90"));
    const QString vans = scenarioXml({Consist({van(QStringLiteral("5"))})});
    EXPECT_EQ(swapAll(vans, 0, QStringLiteral("VS Box Van"), &diesel, source(detailWith({})), {}).message, locosForWagonsMessage());
    EXPECT_EQ(calls, 0);

    // No vehicle selected: nothing changes and nothing is converted, and the note comes all the same.
    calls = 0;
    // An empty selection still shows the swap note with the information icon.
    const EditResult noVehicle = swapSelected(text, 0, {}, &coach, source(detailWith({}), &calls), {});
    EXPECT_EQ(noVehicle.status, EditResult::Status::Nothing);
    EXPECT_EQ(noVehicle.message, stockSwapNote());
    EXPECT_EQ(noVehicle.icon, vb::vbInformation);
    EXPECT_EQ(calls, 0);

    // No stock row: the warning; no vehicle of that name: nothing at all.
    const EditResult noStock = swapSelected(text, 0, {0}, nullptr, source(detailWith({})), {});
    EXPECT_EQ(noStock.status, EditResult::Status::Refused);
    EXPECT_EQ(noStock.message, noStockRowMessage());
    EXPECT_EQ(swapAll(text, 0, QStringLiteral("VS Box Van"), nullptr, {}, {}).message, noStockRowMessage());
    // An empty name, a name that matches no vehicle, and consist -1 all give Nothing with an empty
    // message. None of them calls the null sources.
    for (const EditResult& none : {swapAll(text, 0, QString(), &coach, {}, {}),
                                   swapAll(text, 0, QStringLiteral("Empty Consist"), &coach, {}, {}),
                                   swapSelected(text, -1, {0}, &coach, {}, {})}) {
        EXPECT_EQ(none.status, EditResult::Status::Nothing);
        EXPECT_TRUE(none.message.isEmpty());
    }
}

// ---- through the serializer ------------------------------------------------------------------

class StockSwapGame : public stocktest::StockGame {
protected:
    // A minimal wagon blueprint: the list path, a mass, and coal before water, which gives fuel
    // order 1.
    QByteArray blueprintXml(const QString& csv, const QString& mass) const
    {
        return (QStringLiteral("<cBlueprintLoader><Blueprint><cWagonBlueprint><Name>X</Name><RailVehicleComponent>"
                               "<CsvFile d:type=\"cDeltaString\">%1</CsvFile><Mass d:type=\"sFloat32\">%2</Mass>"
                               "</RailVehicleComponent><e>CoalFuel</e><e>WaterFuel</e></cWagonBlueprint></Blueprint>"
                               "</cBlueprintLoader>")
                    .arg(csv, mass))
            .toUtf8();
    }
    // A wagon whose type comes from the list-all search. swapStockOf derives binPath and fileName
    // from the entry's full path.
    SwapStock coachIn() const
    {
        StockEntry entry;
        entry.name = QStringLiteral("VS Mk1 Coach");
        entry.provider = QStringLiteral("P");
        entry.product = QStringLiteral("Q");
        entry.blueprint = QStringLiteral("RailVehicles\\Coach\\VS_Mk1Coach.xml");
        entry.fullPath = assetsFolder(QStringLiteral("P\\Q\\") + entry.blueprint);
        entry.kind = StockKind::Wagon;
        entry.type = QStringLiteral("Diesel"); // listed by the list-all search
        return swapStockOf(entry);
    }
};

TEST_F(StockSwapGame, ABlueprintIsConvertedOnceAndItsListRead)
{
    const SwapStock coach = coachIn();
    EXPECT_EQ(coach.binPath, assetsFolder("P\\Q\\RailVehicles\\Coach\\VS_Mk1Coach.bin"));
    EXPECT_EQ(coach.fileName, "VS_Mk1Coach.xml");
    // The blueprint names its list by a path below Assets without the extension; the file read is
    // the .dcsv beside it.
    writeBlueprint("P/Q/RailVehicles/Coach/VS_Mk1Coach.bin", blueprintXml("P\\Q\\Numbers", "33.000000"));
    tree.writeFile(gameRel + "/Assets/P/Q/Numbers.dcsv", compactList({"E3104", "E3215", "E3347"}).toUtf8());

    const StockDetail d = GetStockDetail(coach.binPath, coach.fileName);
    EXPECT_TRUE(d.converted);
    EXPECT_EQ(d.csvFile, "P\\Q\\Numbers");
    EXPECT_EQ(d.mass, "33.000000");
    EXPECT_EQ(d.fuelOrder, 1);
    EXPECT_EQ(d.numbers.count, 3);
    // The converted copy lands in program/TempFiles under the blueprint's file name.
    EXPECT_TRUE(tree.exists("program/TempFiles/VS_Mk1Coach.xml"));

    // A list-all wagon goes into a wagon, with the list's number.
    const QString text = scenarioXml({Consist({van(QStringLiteral("4740"))})});
    // This source converts afresh each time the swap asks for the detail.
    const EditResult r = swapSelected(text, 0, {0}, &coach, [&] { return GetStockDetail(coach.binPath, coach.fileName); },
                                      fixed({0.0f}));
    ASSERT_TRUE(r.changed());
    EXPECT_EQ(r.message, stockSwapNote());
    // Three names give factor 1, so draw 0 picks the first number.
    EXPECT_EQ(valueOf(r.text, "UniqueNumber"), "E3104");
    EXPECT_EQ(valueOf(r.text, "TotalMass"), "33.000000");
    // Fuel order 1 reorders the default levels 1 and 0 so the smaller comes first.
    EXPECT_EQ(valueOf(r.text, "e d:", 0), "0"); // levels 1, 0 put smaller first
    EXPECT_EQ(valueOf(r.text, "e d:", 1), "1");

    // Without its number list the vehicle keeps its number; the list's missing file is no error.
    QFile::remove(tree.path(gameRel + "/Assets/P/Q/Numbers.dcsv"));
    // fixed({}) fails the test on any draw, so with the list gone no draw may happen.
    const EditResult kept = swapSelected(text, 0, {0}, &coach, [&] { return GetStockDetail(coach.binPath, coach.fileName); },
                                         fixed({}));
    ASSERT_TRUE(kept.changed());
    EXPECT_EQ(kept.message, stockSwapNote());
    EXPECT_EQ(valueOf(kept.text, "UniqueNumber"), "4740");
    EXPECT_EQ(valueOf(kept.text, "TotalMass"), "33.000000");
}

// A number list is read only from below the Assets folder, where its name matches whatever its
// letter case and the user's links are followed. One named out of it (by steps, also through a
// game folder spelled in other case) is missing: nothing is read from it and the vehicle keeps
// its number.
TEST_F(StockSwapGame, ANumberListOutOfTheAssetsFolderIsMissing)
{
    const SwapStock coach = coachIn();
    tree.writeFile(gameRel + "/Assets/P/Q/Numbers.dcsv", compactList({"E3104"}).toUtf8());
    tree.writeFile("outside/nums.dcsv", compactList({"X1"}).toUtf8());
    tree.writeFile("GAME/Assets/P/Q/Numbers.dcsv", compactList({"X2"}).toUtf8());
    // A link inside Assets that points to the outside folder; a list reached through it is read.
    ASSERT_TRUE(QFile::link(tree.path("outside"), tree.path(gameRel + "/Assets/P/Linked")));
    const struct {
        const char* csv;
        const char* number;
    } rows[] = {
        {"p\\q\\NUMBERS", "E3104"},
        {"..\\..\\outside\\nums", "4740"},
        {"P\\Q\\..\\..\\..\\..\\outside\\nums", "4740"},
        {"..\\..\\GAME\\Assets\\P\\Q\\Numbers", "4740"},
        {"P\\Linked\\nums", "X1"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.csv);
        // The blueprint is rewritten for each row, so each conversion sees that row's list path.
        writeBlueprint("P/Q/RailVehicles/Coach/VS_Mk1Coach.bin", blueprintXml(QString::fromLatin1(row.csv), "33.000000"));
        const QString text = scenarioXml({Consist({van(QStringLiteral("4740"))})});
        const EditResult r = swapSelected(text, 0, {0}, &coach,
                                          [&] { return GetStockDetail(coach.binPath, coach.fileName); }, fixed({0.0f}));
        ASSERT_TRUE(r.changed());
        EXPECT_EQ(valueOf(r.text, "UniqueNumber"), QString::fromLatin1(row.number));
        EXPECT_EQ(valueOf(r.text, "TotalMass"), "33.000000");
    }
}

TEST_F(StockSwapGame, ABlueprintThatCannotBeConvertedKeepsMassAndNumber)
{
    const SwapStock coach = coachIn();
    QByteArray xml = blueprintXml("P\\Q\\Numbers", "33.000000");
    // Puts the fail mark before the name, which this test relies on to make the conversion fail.
    xml.replace("<Name>", QByteArray(stocktest::kFailMark) + "<Name>");
    writeBlueprint("P/Q/RailVehicles/Coach/VS_Mk1Coach.bin", xml);
    tree.writeFile(gameRel + "/Assets/P/Q/Numbers.dcsv", compactList({"E3104"}).toUtf8());

    const QString text = scenarioXml({Consist({van(QStringLiteral("4740"))})});
    const EditResult r = swapSelected(text, 0, {0}, &coach, [&] { return GetStockDetail(coach.binPath, coach.fileName); },
                                      fixed({}));
    ASSERT_TRUE(r.changed());
    // The note gains a second line, after CRLF, naming the unreadable blueprint.
    EXPECT_EQ(r.message, stockSwapNote() + "\r\n" + unreadableBlueprintLine(coach.binPath));
    EXPECT_EQ(valueOf(r.text, "UniqueNumber"), "4740");
    // Mass and number keep the builder's 22.5 and 4740, while the blueprint, name and provider are
    // still swapped.
    EXPECT_EQ(valueOf(r.text, "TotalMass"), "22.5");
    EXPECT_EQ(valueOf(r.text, "BlueprintID d:"), coach.blueprint);
    EXPECT_EQ(valueOf(r.text, "Name"), "VS Mk1 Coach");
    EXPECT_EQ(valueOf(r.text, "Provider"), "P");
}

} // namespace
