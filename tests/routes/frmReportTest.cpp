/*
 * Tests the report window against a temporary program tree and a scripted UI. They cover saving
 * the list or the rich text through a save dialog, removing adjacent duplicate rows, printing to
 * PDF through a replaceable printer dialog, and how the window is shown and discarded. Each test
 * gets a fresh window and a "program/Reports" folder. TearDown clears the static printer hook so
 * no test inherits another's dialog.
 */
#include "common/frmReport.h"

#include "common/ReportFile.h"
#include "support/ScopedLocale.h"
#include "support/ScriptedUi.h"
#include "support/TempTree.h"
#include "support/WidgetRows.h"

#include <QCoreApplication>
#include <QEvent>
#include <QListWidget>
#include <QPointer>
#include <QPrinter>
#include <QDir>
#include <QRegularExpression>
#include <QTextCursor>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Number of pages in a PDF file written by Qt; -1 when there is no file.
int pdfPages(const TempTree& tree, const QString& rel)
{
    if (!tree.exists(rel))
        return -1;
    // Latin-1 maps each byte to one character, so the binary parts of the PDF stay countable.
    const QString pdf = QString::fromLatin1(tree.readFile(rel));
    if (!pdf.startsWith(QStringLiteral("%PDF")))
        return -1;
    // The lookahead skips the "/Type /Pages" tree node, so only page objects are counted.
    return int(pdf.count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?!s)"))));
}

class ReportWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        tree.makeDir(QStringLiteral("program/Reports"));
        w = std::make_unique<frmReport>();
    }
    void TearDown() override
    {
        frmReport::setPrinterDialog(nullptr);
        ui.verifyDone();
    }

    void fillList(const QStringList& lines)
    {
        // Hiding the rich text box and showing the list matches a report that consists of list
        // rows.
        w->RTB1->hide();
        w->List1->show();
        for (const QString& line : lines)
            w->List1->addItem(line);
    }

    // Prints through a dialog that picks a PDF file; returns the file's page count.
    int printToPdf(const QString& rel)
    {
        const QString path = tree.path(rel);
        // Returning true stands for an accepted dialog, so Command3_Click prints into the PDF at
        // path.
        frmReport::setPrinterDialog([path](QPrinter& printer, QWidget*) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(path);
            return true;
        });
        w->Command3_Click();
        // This gives -1 when Command3_Click printed nothing and no file was written.
        return pdfPages(tree, rel);
    }

    TempTree tree;
    ScriptedUi ui;
    std::unique_ptr<frmReport> w;
};

} // namespace

TEST_F(ReportWindow, SavesTheListRowsEachWithCrLf)
{
    const ScopedLocale locale("C"); // the rows are saved in Windows-1252
    fillList({QStringLiteral("Missing A"), QString(), QStringLiteral("Caf\u00e9 B")});
    const QString file = tree.path(QStringLiteral("program/Reports/list.txt"));
    ui.expectSaveFile(file);
    w->Command2_Click();
    // Each row ends in CRLF, the empty row included, and the é is saved as the single byte 0xE9.
    EXPECT_EQ(tree.readFile(file), QByteArray("Missing A\r\n\r\nCaf\xe9 B\r\n"));

    const ScriptedUi::Dialog dialog = ui.lastDialog();
    EXPECT_EQ(dialog.kind, ScriptedUi::Kind::SaveFile);
    EXPECT_EQ(dialog.request.title, QStringLiteral("Save Object File"));
    EXPECT_EQ(dialog.request.filter, QStringLiteral("Text Files (*.txt)|*.txt"));
    EXPECT_EQ(dialog.request.initDir, tree.programPath() + QStringLiteral("\\Reports"));

    // An empty list is saved as an empty file, replacing the old one.
    w->List1->clear();
    ui.expectSaveFile(file);
    w->Command2_Click();
    EXPECT_TRUE(tree.exists(QStringLiteral("program/Reports/list.txt")));
    EXPECT_EQ(tree.readFile(file), QByteArray());
}

TEST_F(ReportWindow, SavesTheRichTextWhenThereIsAnyEvenWithListRows)
{
    w->List1->addItem(QStringLiteral("a row"));
    w->RTB1->setPlainText(QStringLiteral("Texture Check:-\r\n\r\nMissing x.dds\r\n"));
    const QString file = tree.path(QStringLiteral("program/Reports/text.txt"));
    ui.expectSaveFile(file);
    w->Command2_Click();
    EXPECT_EQ(tree.readFile(file), QByteArray("Texture Check:-\r\n\r\nMissing x.dds\r\n"));

    // Non-empty rich text wins over the rows. Its bare LF becomes CRLF and it gets no trailing
    // CRLF: "a\nb\r\nc" becomes "a\r\nb\r\nc". With empty text, each row ends in CRLF.
    EXPECT_EQ(ReportFileText(QStringLiteral("a\nb\r\nc"), {QStringLiteral("row")}), QStringLiteral("a\r\nb\r\nc"));
    EXPECT_EQ(ReportFileText(QString(), {QStringLiteral("r1"), QStringLiteral("r2")}), QStringLiteral("r1\r\nr2\r\n"));
}

TEST_F(ReportWindow, ACancelledOrFailedSaveWritesNothing)
{
    const ScopedLocale locale("C"); // Windows-1252, which lacks Greek letters
    fillList({QStringLiteral("row")});
    // An empty path is a cancelled dialog, and the folder must stay empty.
    ui.expectSaveFile(QString());
    w->Command2_Click();
    EXPECT_TRUE(QDir(tree.path(QStringLiteral("program/Reports"))).isEmpty());

    const QString unwritable = tree.path(QStringLiteral("program/No Such Folder/r.txt"));
    ui.expectSaveFile(unwritable);
    ui.expectMsgBox(vb::vbOK, QStringLiteral("An error occurred while writing ") + unwritable);
    w->Command2_Click();
    // The failed write must not create the missing folder.
    EXPECT_FALSE(tree.exists(QStringLiteral("program/No Such Folder")));

    // A report row naming a path the code page cannot hold: never saved with "?" for its letters.
    const QString foreign = QStringLiteral(u"C:\\Users\\\u0395\u03bb\u03ad\u03bd\u03b7\\Assets\\a.bin");
    w->List1->clear();
    fillList({QStringLiteral("first"), foreign});
    const QString saved = tree.path(QStringLiteral("program/Reports/r.txt"));
    // The old content proves that a failed encoding leaves the existing file untouched.
    tree.writeFile(saved, "old report");
    ui.expectSaveFile(saved);
    ui.expectMsgBox(vb::vbOK, QStringLiteral("was not written"));
    w->Command2_Click();
    // The message names the first character that cannot be encoded, U+0395, then the whole row
    // after a CRLF.
    EXPECT_EQ(ui.lastMessage().text, QStringLiteral("The file ") + saved
                                         + QStringLiteral(u" was not written: the system's code page (Windows-1252) cannot hold "
                                                          u"\"\u0395\" in the line\r\nC:\\Users\\\u0395\u03bb\u03ad\u03bd\u03b7\\Assets\\a.bin"));
    EXPECT_EQ(tree.readFile(saved), "old report");
}

TEST_F(ReportWindow, RemovesAdjacentDuplicateRowsOnly)
{
    fillList({"A", "A", "B", "A"});
    // Each row is compared only with the row kept just before it, so the later "A" after "B"
    // survives.
    w->Command4_Click();
    EXPECT_EQ(listRows(w->List1), (QStringList{"A", "B", "A"}));

    w->List1->clear();
    fillList({"a", "A", "A", "A"});
    w->Command4_Click();
    // The comparison is case-sensitive: "a" and the first "A" are both kept.
    EXPECT_EQ(listRows(w->List1), (QStringList{"a", "A"}));

    // The first row is compared with an empty text.
    w->List1->clear();
    // Both empty rows match the empty starting text and are dropped.
    fillList({"", "", "x"});
    w->Command4_Click();
    EXPECT_EQ(listRows(w->List1), (QStringList{"x"}));
}

TEST_F(ReportWindow, PrintsTheRichTextOrItsSelectionWithoutStrayPages)
{
    w->List1->addItem(QStringLiteral("never printed"));
    // With empty rich text nothing is printed, not even the list row, so no PDF file exists.
    EXPECT_EQ(printToPdf(QStringLiteral("empty.pdf")), -1); // nothing to print: no page at all

    w->RTB1->setPlainText(QStringLiteral("One short line\r\n"));
    EXPECT_EQ(printToPdf(QStringLiteral("short.pdf")), 1);

    QString longText;
    for (int i = 0; i < 300; ++i)
        longText += QStringLiteral("Line %1 of the report\r\n").arg(i);
    w->RTB1->setPlainText(longText);
    const int allPages = printToPdf(QStringLiteral("long.pdf"));
    EXPECT_GE(allPages, 3);

    QTextCursor cursor(w->RTB1->document());
    // Two lines selected from the start print on a single page, against three or more for the
    // whole text.
    cursor.movePosition(QTextCursor::Down, QTextCursor::KeepAnchor, 2);
    w->RTB1->setTextCursor(cursor);
    EXPECT_EQ(printToPdf(QStringLiteral("selection.pdf")), 1);

    // A dialog that is cancelled prints nothing.
    frmReport::setPrinterDialog([](QPrinter&, QWidget*) { return false; });
    w->Command3_Click();
}

TEST_F(ReportWindow, ShownModallyOrNotAndExitDiscardsTheReport)
{
    // QPointer turns null once the window is deleted, which the test checks after the deferred
    // delete.
    QPointer<frmReport> report = &frmReport::instance();
    EXPECT_EQ(frmReport::existing(), report.data());
    report->setWindowTitle(QStringLiteral("Following item(s) were missing from this route:-"));
    report->List1->addItem(QStringLiteral("row"));
    // While the window is modal, its title must contain "were missing"; the scripted action clicks
    // Command1 to exit.
    ui.expectModal([](QWidget* window) { static_cast<frmReport*>(window)->Command1_Click(); },
                   QStringLiteral("were missing"));
    report->showReport(true);
    // The deletion is deferred, so posted DeferredDelete events must be flushed before checking.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(report.isNull());

    frmReport& next = frmReport::instance();
    // A new instance starts with the default title and an empty list, so nothing carries over from
    // the discarded report.
    EXPECT_EQ(next.windowTitle(), QStringLiteral("Report:-"));
    EXPECT_EQ(next.List1->count(), 0);
    next.showReport(false);
    EXPECT_TRUE(next.isVisible());
    // Only the earlier modal showing was recorded as a dialog.
    EXPECT_TRUE(ui.dialogs().size() == 1); // the non-modal showing is no dialog
    next.close();
    // Closing also deletes the window, after which existing() reports none.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(frmReport::existing(), nullptr);
}
