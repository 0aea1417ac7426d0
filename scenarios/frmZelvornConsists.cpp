// The scenario editor's consist frames: "Consists" lists them and "Selected Consist" the chosen
// one's vehicles, with the commands that edit them (the swaps are in frmZelvornSwap.cpp).
#include "scenarios/frmZelvorn.h"

#include "common/SharedState.h"
#include "common/WindowPartsWidgets.h"
#include "common/frmReport.h"
#include "platform/QtUiScreenFit.h"
#include "platform/ScreenFit.h"
#include "platform/Ui.h"
#include "scenarios/dlgTips.h"
#include "scenarios/frmZelvornParts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QTextEdit>

#include <algorithm>

using namespace scenarios;
using namespace scenarios::zelvorn;

namespace {

// The object name placeDetails looks for among the details window's direct children, so each
// details window gets at most one DetailsPlaceKeeper however often it is opened.
const char* const kPlaceKeeperName = "detailsPlaceKeeper";

// Keeps where the user moved or sized the details window when it is closed: it opens there
// again for the rest of the run.
class DetailsPlaceKeeper final : public QObject {
public:
    // Parented to the details window, so the keeper is deleted with it; it watches only that
    // window's own events.
    explicit DetailsPlaceKeeper(QWidget* details) : QObject(details), details_(details)
    {
        setObjectName(QLatin1String(kPlaceKeeperName));
        details->installEventFilter(this);
    }

    // Records the frame geometry in shared().DetailsPlace each time the window hides, unless
    // platform::untouchedPlace reports that the user has not moved or sized it. placeDetails reads
    // that value on the next opening. Returning false lets the hide go on as usual.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == details_ && event->type() == QEvent::Hide && !platform::untouchedPlace(details_))
            shared().DetailsPlace = details_->frameGeometry();
        return false;
    }

private:
    QWidget* details_;
};

} // namespace

// Creates Frame3's driven-engine label and command buttons and wires them and both lists to their
// handlers. List1 and List2 must already exist, because their signals and viewport are used here.
void frmZelvorn::buildConsistButtons()
{
    Label7 = windowparts::makeNamed<QLabel>(Frame3, "Label7");
    Command11 = windowparts::makeButton(Frame3, QStringLiteral("Command11"), QStringLiteral("Duplicate Item"));
    Command9 = windowparts::makeButton(Frame3, QStringLiteral("Command9"), QStringLiteral("Delete Item"));
    Command15[0] = windowparts::makeButton(Frame3, QStringLiteral("Command15_0"), QStringLiteral("Load Selected Wagon(s)"));
    Command15[1] = windowparts::makeButton(Frame3, QStringLiteral("Command15_1"), QStringLiteral("Unload Selected Wagon(s)"));
    Command4 = windowparts::makeButton(Frame3, QStringLiteral("Command4"), QStringLiteral("Drive It"),
                          QStringLiteral("Make Selected Consist/Loco the one you wish to start up in."));
    Command20 = windowparts::makeButton(Frame3, QStringLiteral("Command20"), QStringLiteral("Duplicate Consist"));
    Command18 = windowparts::makeButton(Frame3, QStringLiteral("Command18"), QStringLiteral("Delete Consist"));
    Command17 = windowparts::makeButton(Frame3, QStringLiteral("Command17"), QStringLiteral("Change Start Time"));
    Command19 = windowparts::makeButton(Frame3, QStringLiteral("Command19"), QStringLiteral("Change Service Class"));
    Command16 = windowparts::makeButton(Frame3, QStringLiteral("Command16"), QStringLiteral("Change Destination"));
    Command13 = windowparts::makeButton(Frame3, QStringLiteral("Command13"), QStringLiteral("Change Origin Point"));
    Command10 = windowparts::makeButton(Frame3, QStringLiteral("Command10"), QStringLiteral("Swap Selected Item(s)"),
                           QStringLiteral("Just Swap Selected Item with one from Available Stock."));
    Command7 = windowparts::makeButton(Frame3, QStringLiteral("Command7"), QStringLiteral("Swap All Identical Stock"),
                          QStringLiteral(
            "Swap ALL this type of stock in this consist with one from Available Stock (all items with same name will change)"));

    // A click lists the consist, also when it is the one already chosen: a press that changes
    // the choice lists it once (as the keyboard does), a press on the chosen row lists it again.
    connect(List1, &QListWidget::itemSelectionChanged, this, [this] {
        // A selection change comes before the press of the same click, so the flag tells the
        // itemPressed handler below that this press has already listed the consist.
        consistListed_ = true;
        List1_Click();
    });
    connect(List1, &QListWidget::itemPressed, this, [this] {
        // Nothing changed the selection, so the press was on the row already chosen; it is listed
        // here, once.
        if (!consistListed_)
            List1_Click();
        consistListed_ = true;
    });
    // Presses on List1's viewport also pass through frmZelvorn::eventFilter.
    List1->viewport()->installEventFilter(this);
    connect(List2, &QListWidget::itemPressed, this, [this] { List2_MouseDown(); });
    connect(Command11, &QPushButton::clicked, this, [this] { Command11_Click(); });
    connect(Command9, &QPushButton::clicked, this, [this] { Command9_Click(); });
    connect(Command15[0], &QPushButton::clicked, this, [this] { Command15_Click(0); });
    connect(Command15[1], &QPushButton::clicked, this, [this] { Command15_Click(1); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command20, &QPushButton::clicked, this, [this] { Command20_Click(); });
    connect(Command18, &QPushButton::clicked, this, [this] { Command18_Click(); });
    connect(Command17, &QPushButton::clicked, this, [this] { Command17_Click(); });
    connect(Command19, &QPushButton::clicked, this, [this] { Command19_Click(); });
    connect(Command16, &QPushButton::clicked, this, [this] { Command16_Click(); });
    connect(Command13, &QPushButton::clicked, this, [this] { Command13_Click(); });
    connect(Command10, &QPushButton::clicked, this, [this] { Command10_Click(); });
    connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
}

void frmZelvorn::layoutConsistFrame(int height)
{
    // The vehicles above, the driven engine below them, then the commands in two columns, or in
    // one where the frame is too narrow for two of them side by side.
    QPushButton* const buttons[] = {Command11, Command9,  Command15[0], Command15[1], Command4, Command20,
                                    Command18, Command17, Command19,    Command16,    Command13,
                                    Command10, Command7};
    // Example with row 20, w 300 and widest 140: 300 >= 284 gives two columns and 7 button rows,
    // so buttonsHeight is 168. With height 600 and t 20, listHeight is 600-20-20-168-20 = 372.
    // Label7 sits at y 396, the buttons start at 422, and each of the two columns is (300-4)/2 =
    // 148 wide.
    const int row = rowHeight(this);
    const int t = frameTop(Frame3);
    const int x0 = kListMargin / 2;
    const int w = std::max(0, Frame3->width() - kListMargin);
    int widest = 0;
    for (const QPushButton* b : buttons)
        widest = std::max(widest, windowparts::captionWidth(b));
    // Two columns need room for two of the widest captions plus the 4-pixel gap between them.
    const int columns = w >= 2 * widest + 4 ? 2 : 1;
    const int buttonRows = (int(std::size(buttons)) + columns - 1) / columns;
    const int buttonsHeight = buttonRows * (row + 4);
    // Clamped at 0, so a short window hides the vehicle list rather than giving it a negative
    // height; the buttons keep their rows.
    const int listHeight = std::max(0, height - t - row - buttonsHeight - 20);
    List2->setGeometry(x0, t, w, listHeight);
    Label7->setGeometry(x0, t + listHeight + 4, w, row);
    const int y0 = t + listHeight + row + 10;
    const int column = (w - 4 * (columns - 1)) / columns;
    for (int i = 0; i < int(std::size(buttons)); ++i)
        buttons[i]->setGeometry(x0 + (i % columns) * (column + 4), y0 + (i / columns) * (row + 4), column, row);
}

// -1 when no consist is selected. The handlers pass that on to the scenario commands unchanged.
int frmZelvorn::consistRow() const
{
    const QList<QListWidgetItem*> items = List1->selectedItems();
    return items.isEmpty() ? -1 : List1->row(items.first());
}

int frmZelvorn::vehicleRow() const
{
    // The row last pressed when it is selected, else the first selected one.
    const int current = List2->currentRow();
    if (current >= 0 && List2->item(current)->isSelected())
        return current;
    const QList<int> rows = selectedVehicleRows();
    return rows.isEmpty() ? -1 : rows.first();
}

// Rows are collected by scanning from the top, so they come out in ascending order.
QList<int> frmZelvorn::selectedVehicleRows() const
{
    QList<int> rows;
    for (int i = 0; i < List2->count(); ++i) {
        if (List2->item(i)->isSelected())
            rows.append(i);
    }
    return rows;
}

// Rebuilds both lists after an edit. It selects `consist` and the given vehicle rows with signals
// blocked, so List1_Click does not run again and show its report. A consist that no longer exists
// (-1 after a delete) leaves the vehicle list and Label7 empty. Vehicle rows past the new list's
// end are skipped.
void frmZelvorn::refillConsists(int consist, const QList<int>& vehicles)
{
    fillList(List1, editor_.tables.rows());
    const ConsistRecord* record = editor_.tables.consist(consist);
    {
        const QSignalBlocker block(List1);
        if (record)
            List1->item(consist)->setSelected(true);
    }
    if (record) {
        QString noReport; // the missing blueprints were reported when the consist was clicked
        const VehicleListing listing = listVehicles(record, shared().GamePath, noReport);
        fillList(List2, listing.rows);
        Label7->setText(listing.label7);
        const QSignalBlocker block(List2);
        for (int j : vehicles) {
            if (j < List2->count())
                List2->item(j)->setSelected(true);
        }
    } else {
        fillList(List2, {});
        Label7->clear();
    }
    // With no consist driven any more, the save asks about it again.
    if (editor_.tables.drivenConsist.isEmpty())
        Label3->clear();
}

// Does nothing and returns false while "Save Changes" runs. The selection is read before the
// command, because the refill replaces the list items. The edit message is shown whether or not
// anything was committed. Command4 and Command17 act on the return value.
bool frmZelvorn::runEdit(const QString& handler, const std::function<EditResult()>& command, int consistAfter,
                         RowChange rowChange, int at)
{
    if (saving_)
        return false;
    const QList<int> selected = selectedVehicleRows();
    bool committed = false;
    underSaveGuard(handler, [&] {
        const EditResult result = command();
        if (commitEdit(editor_, result)) {
            committed = true;
            const ConsistRecord* record = editor_.tables.consist(consistAfter);
            // At least 1 when the consist exists, 0 when it does not. remapRows uses this to shift
            // or drop the saved vehicle rows around the inserted or removed row `at`.
            const int count = record ? int(std::max<qsizetype>(1, record->vehicles.size())) : 0;
            refillConsists(consistAfter, remapRows(selected, at, rowChange, count));
        }
        ui().doEvents();
        showEditMessage(result);
    });
    return committed;
}

// listVehicles appends a report of any problems to shared().ReportText. If the report is
// non-empty, it is shown in frmReport's text box. The text is cleared at the end, so the next
// click starts with an empty report.
void frmZelvorn::List1_Click()
{
    const int k = consistRow();
    if (k < 0)
        return;
    SharedState& state = shared();
    const VehicleListing listing = listVehicles(editor_.tables.consist(k), state.GamePath, state.ReportText);
    fillList(List2, listing.rows);
    Label7->setText(listing.label7);
    if (!state.ReportText.isEmpty()) {
        frmReport& report = frmReport::instance();
        report.RTB1->show();
        report.List1->hide();
        // The text box keeps lines as paragraphs; saving writes them with CR LF again.
        report.RTB1->setPlainText(QString(state.ReportText).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        report.showReport(false);
    }
    ui().doEvents();
    state.ReportText.clear();
}

// Fills the details window (dlgTips) for the pressed vehicle. Its Text1 and Combo1 are what
// "Change Start Time" and "Change Service Class" read later. Empty loaded or orientation texts,
// and a service class below 0, leave those controls as they were. A window that is already visible
// keeps its place.
void frmZelvorn::List2_MouseDown()
{
    if (List2->count() == 0)
        return;
    const int j = List2->currentRow();
    const int k = consistRow();
    if (j < 0 || k < 0)
        return;
    VehicleDetails details;
    if (!vehicleDetails(editor_.tables, k, j, List2->item(j)->text(), details))
        return;
    dlgTips& tips = dlgTips::instance(this);
    tips.Label1->setText(details.blueprint);
    tips.Label2->setText(details.loadable);
    if (!details.loaded.isEmpty())
        tips.Label3->setText(details.loaded);
    if (!details.orientation.isEmpty())
        tips.Label4->setText(details.orientation);
    tips.Label5->setText(details.direction);
    tips.Text1->setText(details.startTime);
    tips.Label7->setText(details.destination);
    tips.Label9->setText(details.number);
    if (details.serviceClass >= 0)
        tips.Combo1->setCurrentIndex(details.serviceClass);
    if (!tips.isVisible())
        placeDetails(tips);
    tips.show();
    tips.raise();
}

void frmZelvorn::placeDetails(QWidget& details) const
{
    if (!details.findChild<QObject*>(QLatin1String(kPlaceKeeperName), Qt::FindDirectChildrenOnly))
        new DetailsPlaceKeeper(&details);
    // A place the user chose earlier in this run wins over any computed one.
    if (const std::optional<QRect>& kept = shared().DetailsPlace) {
        platform::openOnScreen(&details, *kept);
        return;
    }
    // The details window's frame is as the editor's own.
    const QRect outer = frameGeometry();
    const QMargins frame(geometry().left() - outer.left(), geometry().top() - outer.top(),
                         outer.right() - geometry().right(), outer.bottom() - geometry().bottom());
    // The size it has, else narrower down to its least, its blueprint's lines wrapped.
    const QSize least = details.minimumSizeHint();
    const QSize want = details.size().expandedTo(least);
    // Candidate sizes are the current size, then narrower ones in steps of 10 down to the least
    // width, each with its height for that width. For example, 400 wide with a least width of 355
    // gives 400, 390, 380, 370, 360 and 355. The clamp makes the loop reach the least width and
    // stop.
    QList<QSize> sizes{want.grownBy(frame)};
    for (int width = want.width();; width = std::max(least.width(), width - 10)) {
        const int height = details.hasHeightForWidth() ? details.heightForWidth(width) : least.height();
        sizes.append(QSize(width, std::max(least.height(), height)).grownBy(frame));
        if (width == least.width())
            break;
    }
    const QScreen* onScreen = screen() ? screen() : QGuiApplication::primaryScreen();
    const QRect area = onScreen ? onScreen->availableGeometry() : QRect();
    // The centre of the vehicle list, on screen, is the point the placement is kept near.
    const QPoint near = List2->mapToGlobal(List2->rect().center());

    // What the user may need while looking at a vehicle: every control of the editor, its
    // title bar and menu. Beside the editor where the screen has room, or on the free space
    // between its controls; else over the scenario's own name, texts, time, date and season,
    // which no consist, vehicle, weather, stock or marker command reads or writes (the
    // weather boxes that "Set Weather" fills, the scenario type and the scenario's commands
    // stay in view).
    QList<QRect> needed{QRect(outer.topLeft(), QPoint(outer.right(), geometry().top() - 1)),
                        QRect(menuBar()->mapToGlobal(QPoint(0, 0)), menuBar()->size())};
    QList<QRect> scenarioOwn;
    // Only the part of each control that lies inside the area of client_'s parent counts, so
    // controls scrolled out of view block nothing.
    const QRect view(client_->parentWidget()->mapToGlobal(QPoint(0, 0)), client_->parentWidget()->size());
    QList<const QWidget*> own{Check1, Combo1};
    for (int i = 0; i <= SeasonBox; ++i)
        own << Label1[i] << Text1[i];
    for (const QGroupBox* frameBox : {Frame5, Frame1, Frame2, Frame3, Frame4, Frame6}) {
        for (const QObject* child : frameBox->children()) {
            const auto* control = qobject_cast<const QWidget*>(child);
            if (!control || !control->isVisible())
                continue;
            const QRect shown = QRect(control->mapToGlobal(QPoint(0, 0)), control->size()).intersected(view);
            if (!shown.isEmpty())
                (own.contains(control) ? scenarioOwn : needed).append(shown);
        }
    }
    // The first try avoids every control. Only if nothing fits may the scenario's own boxes be
    // covered.
    QRect place = platform::FreePlace(sizes, area, needed + scenarioOwn, near);
    if (place.isEmpty())
        place = platform::FreePlace(sizes, area, needed, near);
    if (place.isEmpty()) {
        // A screen too small for any of it: beside the consist frame, at the window's foot.
        const QPoint right = Frame3->mapToGlobal(QPoint(0, 0));
        const QPoint foot = client_->mapToGlobal(QPoint(0, client_->height()));
        // The right edge sits 2 pixels left of Frame3 and the bottom at client_'s foot, at the
        // first candidate size.
        place = QRect(QPoint(right.x() - 2 - sizes.first().width(), foot.y() - sizes.first().height()), sizes.first());
    }
    platform::openOnScreen(&details, place);
}

// The consist and vehicle rows are read before the edit. RowChange::Inserted at j tells runEdit to
// shift the selected rows below the copy down by one.
void frmZelvorn::Command11_Click()
{
    const int k = consistRow();
    const int j = vehicleRow();
    runEdit(QStringLiteral("Command11_Click"), [&] { return duplicateItem(shared().ScenarioText, k, j); }, k,
            RowChange::Inserted, j);
}

// RowChange::Removed at j drops the deleted row from the restored selection and moves the rows
// below it up.
void frmZelvorn::Command9_Click()
{
    const int k = consistRow();
    const int j = vehicleRow();
    runEdit(QStringLiteral("Command9_Click"), [&] { return deleteItem(shared().ScenarioText, k, j); }, k,
            RowChange::Removed, j);
}

// The vehicle texts are taken before the edit, because runEdit refills the list. Index 0 loads the
// selected wagons and 1 unloads them.
void frmZelvorn::Command15_Click(int index)
{
    const int k = consistRow();
    const QList<int> rows = selectedVehicleRows();
    QStringList texts;
    for (const int i : rows)
        texts.append(List2->item(i)->text());
    runEdit(QStringLiteral("Command15_Click"), [&] {
        const BusyPointer busy;
        return loadVehicles(shared().ScenarioText, k, rows, texts, index == 0);
    }, k);
}

// The driven row's text is read before the refill. It goes into Label3 only when the edit was
// committed.
void frmZelvorn::Command4_Click()
{
    const int k = consistRow();
    const int j = vehicleRow();
    const QString driver = j >= 0 ? List2->item(j)->text() : QString();
    if (runEdit(QStringLiteral("Command4_Click"), [&] { return driveIt(shared().ScenarioText, k, j); }, k))
        Label3->setText(driver);
}

// The copy is listed and selected at row k+1. duplicateConsist calls the lambda to ask the user
// for the new consist's name.
void frmZelvorn::Command20_Click()
{
    const int k = consistRow();
    const QString marker = selectedText(List4);
    runEdit(QStringLiteral("Command20_Click"), [&] {
        const SharedState& state = shared();
        return duplicateConsist(state.ScenarioText, k, marker, state.TracksText,
                                [] { return ui().inputBox(consistNamePrompt()); });
    }, k + 1);
}

// A consist row of -1 afterwards leaves nothing selected and the vehicle list empty.
void frmZelvorn::Command18_Click()
{
    const int k = consistRow();
    runEdit(QStringLiteral("Command18_Click"), [&] { return deleteConsist(shared().ScenarioText, k); }, -1);
}

// The time comes from the details window if one exists, else it is empty. After a committed
// change, "Change for all consists" is unchecked.
void frmZelvorn::Command17_Click()
{
    const int k = consistRow();
    const QString time = dlgTips::existing() ? dlgTips::existing()->Text1->text() : QString();
    if (runEdit(QStringLiteral("Command17_Click"), [&] { return changeStartTime(shared().ScenarioText, k, time); }, k))
        Check1->setChecked(false);
}

void frmZelvorn::Command19_Click()
{
    const int k = consistRow();
    const QString classText = dlgTips::existing() ? dlgTips::existing()->Combo1->currentText() : QString();
    runEdit(QStringLiteral("Command19_Click"), [&] { return changeServiceClass(shared().ScenarioText, k, classText); },
            k);
}

// With no vehicle at (j, k), -1 is passed as the vehicle row. The old destination is captured
// before the edit changes the record.
void frmZelvorn::Command16_Click()
{
    const int k = consistRow();
    const int j = vehicleRow();
    const VehicleRecord* vehicle = editor_.tables.vehicle(j, k);
    const QString old = vehicle ? vehicle->destination : QString();
    const QString marker = selectedText(List4);
    runEdit(QStringLiteral("Command16_Click"),
            [&] { return changeDestination(shared().ScenarioText, k, vehicle ? j : -1, old, marker); }, k);
}

void frmZelvorn::Command13_Click()
{
    const int k = consistRow();
    const QString marker = selectedText(List4);
    runEdit(QStringLiteral("Command13_Click"), [&] {
        const SharedState& state = shared();
        return changeOriginPoint(state.ScenarioText, k, marker, state.TracksText);
    }, k);
}
