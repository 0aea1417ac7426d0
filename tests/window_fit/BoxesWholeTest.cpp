// Messages and windows whole on a 1366x768 screen: a message box keeps each line of its text on
// one line unless the box would grow wider than about two thirds of the screen; an input box given
// a place opens there, wide enough for its whole default up to the screen's width; the scenario
// editor's details window leaves the controls the user needs next free and opens again where the
// user put it; the stock path box shows the whole path.

#include "ProgramWithGame.h"
#include "RealBox.h"

#include "assets/LodChange.h"
#include "packaging/ScenarioPackage.h"
#include "platform/QtUi.h"
#include "scenarios/dlgTips.h"
#include "scenarios/frmShowRoutes.h"
#include "scenarios/frmZelvorn.h"

#include "support/ScenarioEditorOpen.h"
#include "support/ScriptedUi.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionFrame>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

// Places read as such in failure messages.
inline void PrintTo(const QPoint& p, std::ostream* os)
{
    *os << '(' << p.x() << ", " << p.y() << ')';
}

TEST(BoxesWhole, MessageLinesBreakOnlyWhereTheBoxWouldGrowPastTwoThirdsOfTheScreen)
{
    ASSERT_EQ(QGuiApplication::primaryScreen()->geometry().size(), QSize(1366, 768));
    const QString longLine = QStringLiteral("A line far too long for any message box: ").repeated(6);
    const struct {
        const char* what;
        QString text;
        bool wraps; // the text is wider than two thirds of the screen
    } rows[] = {
        {"the level-of-detail warning", assets::ChangeLodsWarning(), false},
        {"the loading picture's note",
         QStringLiteral("Before you can run this option, you must have prepared a .dds file 1024x512 pixels\r\n"
                        "in size, it must be named loading_'routename'.dds where routename is name of your route."),
         false},
        {"a packager's question",
         packaging::packageSavedQuestion(QStringLiteral("Scenario(s)"),
                                         QStringLiteral("/home/railfan/Programs/Veltrane/program/Scenario Package 3")),
         false},
        {"a line wider than the screen allows", longLine, true},
    };
    const int twoThirds = 1366 * 2 / 3;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        withRealBox<QMessageBox>(
            [&](QtUi& real) { real.msgBox(row.text, vb::vbOKOnly + vb::vbExclamation); },
            [&](QMessageBox* box) {
                const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
                ASSERT_NE(label, nullptr);
                const QFontMetrics fm(label->font());
                const int room = label->contentsRect().width();
                for (QString line : row.text.split(QLatin1Char('\n'))) {
                    line.remove(QLatin1Char('\r'));
                    if (row.wraps)
                        EXPECT_GT(fm.horizontalAdvance(line), room);
                    else
                        EXPECT_LE(fm.horizontalAdvance(line), room) << line.toStdString();
                }
                EXPECT_LE(box->width(), twoThirds);
                const int lines = int(row.text.count(QLatin1Char('\n'))) + 1;
                if (row.wraps)
                    EXPECT_GE(label->height(), 2 * fm.lineSpacing());
                else
                    EXPECT_LT(label->height(), (lines + 1) * fm.lineSpacing());
            });
    }
}

// The width a line edit shows text in: its contents less its text margins, the two pixels Qt keeps
// free on either side and one for the cursor.
int shownWidth(const QLineEdit* edit)
{
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->rect();
    option.lineWidth = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit);
    const QMargins margins = edit->textMargins();
    return edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit).width() - margins.left()
           - margins.right() - 5;
}

// An input box given a place opens with its corner there (15 twips to a pixel), and shows its
// default text whole up to the screen's width; one wider than the screen stays on it.
TEST(BoxesWhole, AnInputBoxOpensWhereItIsPutWithItsDefaultWhole)
{
    const QSize screen(1366, 768);
    ASSERT_EQ(QGuiApplication::primaryScreen()->geometry().size(), screen);
    const QString longPath = QStringLiteral(
        "/home/railfan/.wine/drive_c/Program Files (x86)/Steam/steamapps/common/Rail Simulator/Assets/VeltraneSamples");
    const struct {
        const char* what;
        const char* prompt;
        const char* title;
        QString defaultText;
        TwipsPlace at;
        QPoint corner;
        bool whole; // the default fits on the screen
    } rows[] = {
        {"the zip manager's Confirm Save Path", "Save to: ", "Confirm Save Path", longPath, QPoint(3360, 1080),
         QPoint(224, 72), true},
        {"its Find File box", "Filename: ", "Search For", QString(), QPoint(3360, 2080), QPoint(224, 139), true},
        {"a default wider than the screen", "Save to: ", "Confirm Save Path", longPath.repeated(3), QPoint(3360, 1080),
         QPoint(0, 72), false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        withRealBox<QInputDialog>(
            [&](QtUi& real) {
                real.inputBox(QString::fromLatin1(row.prompt), QString::fromLatin1(row.title), row.defaultText, row.at);
            },
            [&](QInputDialog* box) {
                EXPECT_EQ(box->frameGeometry().topLeft(), row.corner);
                EXPECT_TRUE(QRect(QPoint(0, 0), screen).contains(box->frameGeometry()));
                const auto* edit = box->findChild<QLineEdit*>();
                ASSERT_NE(edit, nullptr);
                EXPECT_EQ(edit->text(), row.defaultText);
                const int need = edit->fontMetrics().horizontalAdvance(row.defaultText);
                if (row.whole)
                    EXPECT_LE(need, shownWidth(edit));
                else
                    EXPECT_EQ(box->frameGeometry().width(), screen.width());
            });
    }
}

namespace {

class EditorBoxes : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(copySampleGame(tree.gamePath()));
        prepareProgram(tree, tree.gamePath());
    }
    void TearDown() override
    {
        dlgTips::unload();
        frmZelvorn::unloadEditor();
        frmShowRoutes::unloadBrowser();
        frmShowRoutes::setScenarioEditorLauncher(nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ui.verifyDone();
        resetShared();
    }

    TempTree tree;
    ScriptedUi ui;
};

QRect onScreen(const QWidget* w)
{
    return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

} // namespace

namespace {

// The first consist chosen and a press on its vehicle row j, as the user clicks them.
dlgTips* showDetails(frmZelvorn* w, int j)
{
    w->List1->setCurrentRow(0);
    w->List1->item(0)->setSelected(true);
    QCoreApplication::processEvents();
    if (w->List2->count() <= j)
        return nullptr;
    w->List2->setCurrentRow(j);
    w->List2_MouseDown();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    dlgTips* tips = dlgTips::existing();
    return tips && tips->isVisible() ? tips : nullptr;
}

} // namespace

// A vehicle's details open where they cover none of the controls the user needs next: the
// weather, the consists and the driven consist, the vehicles and their commands, the stock
// frame with its path, the markers, the weather boxes "Set Weather" fills and the scenario's
// commands. The path box shows a long path whole.
TEST_F(EditorBoxes, DetailsLeaveTheControlsTheUserNeedsNextFree)
{
    frmZelvorn* w = openScenarioEditorFromBrowser();
    ASSERT_NE(w, nullptr);
    QCoreApplication::processEvents();
    // A stock search in the sample's RailVehicles folder, its first row chosen.
    w->Dir2->setPath(tree.gamePath() + QStringLiteral("\\Assets\\VeltraneSamples\\Sample01\\RailVehicles"));
    w->Option1[2]->setChecked(true); // Steam
    w->Command6_Click();
    ASSERT_GT(w->List3->count(), 0);
    w->List3->setCurrentRow(0);
    w->List3->item(0)->setSelected(true);
    QCoreApplication::processEvents();
    const QString path = w->Label5->text();
    ASSERT_TRUE(path.startsWith(tree.gamePath())) << path.toStdString();

    const dlgTips* tips = showDetails(w, 0);
    ASSERT_NE(tips, nullptr);
    const QRect details = tips->frameGeometry();
    const struct {
        const char* what;
        const QWidget* control;
    } clear[] = {{"Set Weather", w->Command3},
                 {"the weather folders", w->Dir1},
                 {"the weather files", w->File1},
                 {"the weather drive", w->Drive1},
                 {"the consist list", w->List1},
                 {"Current Driven Consist", w->Label2},
                 {"the driven consist", w->Label3},
                 {"the consist frame", w->Frame3},
                 {"the stock frame", w->Frame4},
                 {"the marker frame", w->Frame6},
                 {"the weather provider", w->Text1[scenarios::WeatherProviderBox]},
                 {"the weather product", w->Text1[scenarios::WeatherProductBox]},
                 {"the weather blueprint", w->Text1[scenarios::WeatherBlueprintBox]},
                 {"the scenario type", w->Option2[1]},
                 {"Save Changes", w->Command1},
                 {"Exit", w->Command2},
                 {"Run Rail Simulator", w->Command5}};
    for (const auto& c : clear)
        EXPECT_FALSE(details.intersects(onScreen(c.control))) << "over " << c.what;
    EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(details));

    // The path whole: every character of it within the box, on as many lines as the box holds.
    const QFontMetrics fm(w->Label5->font());
    const QRect inside = w->Label5->contentsRect();
    const QRect need = fm.boundingRect(QRect(0, 0, inside.width(), 100000),
                                       Qt::AlignLeft | Qt::AlignTop | Qt::TextWrapAnywhere, path);
    EXPECT_LE(need.width(), inside.width());
    EXPECT_LE(need.height(), inside.height());
    EXPECT_GT(need.height(), 2 * fm.lineSpacing()); // the sample's path takes more than two lines
}

// Details the user moved and closed with their X open where the user put them for the next
// vehicle, and in the next scenario's editor; always wholly on the screen.
TEST_F(EditorBoxes, DetailsOpenAgainWhereTheUserPutThem)
{
    const struct {
        const char* what;
        QPoint movedTo;
        QPoint opensAt;
    } rows[] = {
        {"moved on the screen", QPoint(600, 300), QPoint(600, 300)},
        {"moved partly beyond the screen's foot", QPoint(500, 700), QPoint(500, -1)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        frmZelvorn* w = openScenarioEditorFromBrowser();
        ASSERT_NE(w, nullptr);
        QCoreApplication::processEvents();
        dlgTips* tips = showDetails(w, 0);
        ASSERT_NE(tips, nullptr);
        tips->move(row.movedTo);
        QCoreApplication::processEvents();
        tips->close();
        QCoreApplication::processEvents();
        const QSize size = tips->frameGeometry().size();
        const int bottom = QGuiApplication::primaryScreen()->availableGeometry().bottom();
        const QPoint expected(row.opensAt.x(), row.opensAt.y() >= 0 ? row.opensAt.y() : bottom + 1 - size.height());

        tips = showDetails(w, 1);
        ASSERT_NE(tips, nullptr);
        EXPECT_EQ(tips->frameGeometry().topLeft(), expected) << "the next vehicle";

        // The next scenario's editor.
        frmZelvorn::unloadEditor();
        frmShowRoutes::unloadBrowser();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        w = openScenarioEditorFromBrowser();
        ASSERT_NE(w, nullptr);
        QCoreApplication::processEvents();
        tips = showDetails(w, 0);
        ASSERT_NE(tips, nullptr);
        EXPECT_EQ(tips->frameGeometry().topLeft(), expected) << "the next editor";
        frmZelvorn::unloadEditor();
        frmShowRoutes::unloadBrowser();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
