/*
 * Provides a window that creates, opens, lists, adds to, extracts from and searches zip archives
 * built from a shared package folder, including multi-part sets. The constructor builds the
 * controls and menus, then Form_Load copies the option controls into plain fields and at once zips
 * the package folder through mnuNew_Click. Each command handler starts with a CommandStart, which
 * does nothing while busy_ is above zero and, for add, extract and search, first requires an
 * archive object. A single archive object is kept in Zip and reused by readyZip; its add and
 * extract callbacks feed the status bar and the progress bar. The grid holds one tab-joined row
 * per entry, and its first cell holds the entry's index, which Extract Selected reads back.
 */
#include "packaging/frmNewZip.h"

#include "common/FileProcs.h"
#include "common/SharedState.h"
#include "common/Vb.h"
#include "common/WindowPartsWidgets.h"
#include "packaging/ZipSplit.h"
#include "platform/Paths.h"
#include "platform/Rename.h"
#include "platform/Ui.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QStatusBar>
#include <QTableWidget>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

const QString kCaption = QStringLiteral("DuRazo");
const QString kZipFileName = QStringLiteral("Zip File name: ");
const QString kNoArchive = QStringLiteral("You must Open an Archive before you can");
const QString kNoArchiveAdd = QStringLiteral("            Add anything to it!");
const QString kNoArchiveExtract = QStringLiteral("            Extract anything from it!");
const QString kNoArchiveFind = QStringLiteral("            Find anything in it!");
// The input boxes open near the top left of the screen, Find File's a little lower.
const TwipsPlace kInputBoxPlace = QPoint(3360, 1080);
const TwipsPlace kFindFilePlace = QPoint(3360, 2080);

// The grid's format text: "|" separates the columns, a leading "<" aligns one left.
QString gridFormat()
{
    // The 103 spaces make the File Name field long, and Form_Load sizes each column from the pixel
    // width of its field text, so this column starts wide.
    return QStringLiteral("<Index |<File Name") + vb::Space(103)
           + QStringLiteral("|<Compressed Size | <Uncompressed Size| Modification Date");
}

bool isPathSeparator(QChar c)
{
    return c == QLatin1Char('\\') || c == QLatin1Char('/');
}

// The text before the n-th separator counted from the end (1 the last); "" with ok false when
// the text holds fewer separators.
QString beforeSeparatorFromEnd(const QString& path, int n, bool* ok)
{
    int seen = 0;
    for (qsizetype i = path.size() - 1; i >= 0; --i) {
        if (isPathSeparator(path[i]) && ++seen == n) {
            *ok = true;
            return path.left(i);
        }
    }
    *ok = false;
    return QString();
}

// Entry names are shown with backslashes, so a stored "dir/file.txt" appears as "dir\file.txt" in
// the grid and the status bar.
QString shownName(const QString& stored)
{
    QString s = stored;
    s.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return s;
}

// The part size in bytes for a size text in megabytes: its numeric value rounded to a whole
// number (halves to the even one), times 1000000; 0 for anything unusable.
qint64 partSizeOf(const QString& megabytes)
{
    // Example: "10" gives 10000000 bytes, "2.5" rounds to 2 and gives 2000000, and "0.4" rounds to
    // 0 and gives 0. A conversion that throws also gives 0.
    double mb = 0;
    try {
        mb = vb::Round(vb::Val(megabytes));
    } catch (const std::exception&) {
        return 0;
    }
    // Written as a negated comparison so that NaN is also rejected, along with zero and negative
    // values.
    if (!(mb > 0))
        return 0;
    const double bytes = mb * 1000000.0;
    // Products at or above 9.0e18 would come close to the qint64 limit of about 9.22e18, so they
    // count as unusable.
    if (bytes >= 9.0e18)
        return 0;
    return qint64(bytes);
}

} // namespace

frmNewZip::frmNewZip(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmNewZip"));
    setWindowTitle(kCaption);
    buildControls();
    buildMenus();
    // Form_Load runs after buildControls because it reads Text1 and Slider1 and fills VsFg1.
    Form_Load();
    loading_ = false;
}

frmNewZip::~frmNewZip()
{
    Form_Unload();
}

// PackageFolder has to be stored before the window is constructed, because the constructor's
// Form_Load calls mnuNew_Click, and that reads the shared package folder.
void frmNewZip::openForPackage(const QString& packageFolder)
{
    shared().PackageFolder = packageFolder;
    auto* window = new frmNewZip;
    // Delete-on-close is turned off so that closing during showModal keeps the object alive; the
    // explicit delete below then frees it. If the window was destroyed in the meantime, the
    // QPointer has become null and deleting null does nothing.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    QPointer<frmNewZip> guard(window);
    ui().showModal(window);
    delete guard.data();
}

void frmNewZip::buildControls()
{
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);

    Frame2 = new QGroupBox(QStringLiteral("Route Compression Options"), central);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    auto* f2 = new QGridLayout(Frame2);
    Label3 = new QLabel(QStringLiteral("Route Name: "), Frame2);
    Label3->setObjectName(QStringLiteral("Label3"));
    Check2 = new QCheckBox(QStringLiteral("Produce multiple Zip files?"), Frame2);
    Check2->setObjectName(QStringLiteral("Check2"));
    Text2 = windowparts::makeNamed<QLineEdit>(Frame2, "Text2");
    Label5 = new QLabel(QStringLiteral("Approx. size of each .zip in Mbytes."), Frame2);
    Label5->setObjectName(QStringLiteral("Label5"));
    Label4 = new QLabel(kZipFileName, Frame2);
    Label4->setObjectName(QStringLiteral("Label4"));
    Command2 = windowparts::makeButton(Frame2, QStringLiteral("Command2"), QStringLiteral("Process"));
    f2->addWidget(Label3, 0, 0, 1, 3);
    f2->addWidget(Check2, 1, 0);
    f2->addWidget(Text2, 1, 1);
    f2->addWidget(Label5, 1, 2);
    f2->addWidget(Label4, 2, 0, 1, 2);
    f2->addWidget(Command2, 2, 2);

    Frame1 = new QGroupBox(QStringLiteral("Options"), central);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* f1 = new QGridLayout(Frame1);
    const QStringList boxes{QStringLiteral("Fullpath"), QStringLiteral("Include Sub-Directories"),
                            QStringLiteral("Use Relative Paths")};
    for (int i = 0; i < 3; ++i) {
        Check1[size_t(i)] = new QCheckBox(boxes[i], Frame1);
        Check1[size_t(i)]->setObjectName(QStringLiteral("Check1_%1").arg(i));
        f1->addWidget(Check1[size_t(i)], i, 0);
    }
    // These defaults match the IncludeSubDirs and UseRelativePaths values that Form_Load sets.
    // They are set before the stateChanged connections below, so Check1_Click does not run for
    // them.
    Check1[1]->setChecked(true);
    Check1[2]->setChecked(true);
    Label1 = new QLabel(QStringLiteral("Wildcards"), Frame1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Text1 = windowparts::makeNamed<QLineEdit>(Frame1, "Text1");
    Slider1 = new QSlider(Qt::Horizontal, Frame1);
    Slider1->setObjectName(QStringLiteral("Slider1"));
    // The range 0 to 9 and the start value 6 match the initial "Compression Level = 6" label.
    // Slider1_Change rewrites the label on every move.
    Slider1->setRange(0, 9);
    Slider1->setValue(6);
    Slider1->setToolTip(QStringLiteral("Adjust zip compression 0=None 9=Highest (but slow)"));
    Label6[0] = new QLabel(QStringLiteral("Low"), Frame1);
    Label6[1] = new QLabel(QStringLiteral("High"), Frame1);
    Label2 = new QLabel(QStringLiteral("Compression Level  =   6"), Frame1);
    Label2->setObjectName(QStringLiteral("Label2"));
    f1->addWidget(Label1, 0, 1);
    f1->addWidget(Text1, 0, 2, 1, 2);
    f1->addWidget(Label6[0], 1, 1);
    f1->addWidget(Slider1, 1, 2);
    f1->addWidget(Label6[1], 1, 3);
    f1->addWidget(Label2, 2, 1, 1, 3);

    Command1 = windowparts::makeButton(central, QStringLiteral("Command1"), QStringLiteral("Refresh"));
    Command3 = windowparts::makeButton(central, QStringLiteral("Command3"), QStringLiteral("&Exit"));

    auto* top = new QHBoxLayout;
    top->addWidget(Frame2, 1);
    top->addWidget(Frame1, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(Command1);
    buttons->addWidget(Command3);
    buttons->addStretch();
    top->addLayout(buttons);
    layout->addLayout(top);

    VsFg1 = windowparts::makeNamed<QTableWidget>(central, "VsFg1");
    VsFg1->setSelectionBehavior(QAbstractItemView::SelectRows);
    VsFg1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    VsFg1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    VsFg1->verticalHeader()->setVisible(false);
    layout->addWidget(VsFg1, 1);

    PB1 = windowparts::makeNamed<QProgressBar>(central, "PB1");
    PB1->setRange(0, 100);
    PB1->setValue(0);
    layout->addWidget(PB1);
    setCentralWidget(central);

    // There are four status panels, and only panel 1 stretches. SB1[1] shows the current entry
    // name, SB1[2] the archive total and SB1[3] its file count.
    for (int i = 0; i < 4; ++i) {
        SB1[size_t(i)] = new QLabel(this);
        statusBar()->addWidget(SB1[size_t(i)], i == 1 ? 1 : 0);
    }
    SB1[0]->setText(QStringLiteral("Processing:"));

    connect(Command1, &QPushButton::clicked, this, &frmNewZip::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmNewZip::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &frmNewZip::Command3_Click);
    for (int i = 0; i < 3; ++i)
        connect(Check1[size_t(i)], &QCheckBox::stateChanged, this, [this, i] { Check1_Click(i); });
    connect(Slider1, &QSlider::valueChanged, this, &frmNewZip::Slider1_Change);
    connect(Text1, &QLineEdit::textChanged, this, &frmNewZip::Text1_Change);
    resize(900, 600);
}

void frmNewZip::buildMenus()
{
    mnuFiles = menuBar()->addMenu(QStringLiteral("Archives"));
    mnuNew = mnuFiles->addAction(QStringLiteral("New Archive"), this, &frmNewZip::mnuNew_Click);
    mnuMulti = mnuFiles->addAction(QStringLiteral("New Multi-Part Archive"), this, &frmNewZip::mnuMulti_Click);
    mnuOpen = mnuFiles->addAction(QStringLiteral("Open Archive"), this, &frmNewZip::mnuOpen_Click);
    mnuClose = mnuFiles->addAction(QStringLiteral("Close Archive"), this, &frmNewZip::mnuClose_Click);
    mnuFiles->addSeparator();
    mnuExit = mnuFiles->addAction(QStringLiteral("Exit"), this, &frmNewZip::mnuExit_Click);

    mnuProcess = menuBar()->addMenu(QStringLiteral("Extract Files"));
    mnuExt = mnuProcess->addAction(QStringLiteral("Extract All"), this, &frmNewZip::mnuExt_Click);
    mnuExtSel = mnuProcess->addAction(QStringLiteral("Extract Selected"), this, &frmNewZip::mnuExtSel_Click);
    mnuExtCur = mnuProcess->addAction(QStringLiteral("Exract to Current Folder"), this, &frmNewZip::mnuExtCur_Click);
    // Opening the Extract Files menu puts sub-directories and relative paths into the partial
    // state (see mnuProcess_Click); opening Add Files checks both again.
    connect(mnuProcess, &QMenu::aboutToShow, this, &frmNewZip::mnuProcess_Click);

    mnuAddFiles = menuBar()->addMenu(QStringLiteral("Add Files"));
    mnuAdd = mnuAddFiles->addAction(QStringLiteral("Add File(s)"), this, &frmNewZip::mnuAdd_Click);
    mnuAddFold = mnuAddFiles->addAction(QStringLiteral("Add Folder"), this, &frmNewZip::mnuAddFold_Click);
    connect(mnuAddFiles, &QMenu::aboutToShow, this, &frmNewZip::mnuAddFiles_Click);

    mnuSearch = menuBar()->addMenu(QStringLiteral("Search"));
    mnuFind = mnuSearch->addAction(QStringLiteral("Find File"), this, &frmNewZip::mnuFind_Click);
    mnuFindFiles = mnuSearch->addAction(QStringLiteral("Find Files(Pattern Match)"), this,
                                        &frmNewZip::mnuFindFiles_Click);
}

// Enables or disables the menu bar, the buttons, both option frames and the grid together in one
// call.
void frmNewZip::setCommandsEnabled(bool enabled)
{
    menuBar()->setEnabled(enabled);
    for (QWidget* w : std::initializer_list<QWidget*>{Command1, Command2, Command3, Frame1, Frame2, VsFg1})
        w->setEnabled(enabled);
}

void frmNewZip::Form_Load()
{
    Fullpath = false;
    IncludeSubDirs = true;
    UseRelativePaths = true;
    WildcardPattern = Text1->text();
    CompressionLevel = Slider1->value();

    // The header from the format text.
    const QStringList fields = gridFormat().split(QLatin1Char('|'));
    VsFg1->setColumnCount(int(fields.size()));
    QStringList labels;
    for (qsizetype c = 0; c < fields.size(); ++c) {
        const QString& f = fields[c];
        QString label = f.trimmed();
        // Alignment markers are stripped before the header label is taken: "<Index " becomes
        // "Index" and " <Uncompressed Size" becomes "Uncompressed Size".
        while (label.startsWith(QLatin1Char('<')) || label.startsWith(QLatin1Char('>'))
               || label.startsWith(QLatin1Char('^')))
            label = label.mid(1).trimmed();
        labels << label;
    }
    VsFg1->setHorizontalHeaderLabels(labels);
    // Each column as wide as its part of the format text, and never narrower than its header.
    for (qsizetype c = 0; c < fields.size(); ++c)
        VsFg1->setColumnWidth(int(c), std::max({60, VsFg1->fontMetrics().horizontalAdvance(fields[c]),
                                                VsFg1->horizontalHeader()->sectionSizeHint(int(c))}));
    // Only a field that starts with "<" is left-aligned. " <Uncompressed Size" starts with a
    // space, so its header keeps the default alignment.
    for (qsizetype c = 0; c < fields.size(); ++c) {
        if (fields[c].startsWith(QLatin1Char('<')))
            VsFg1->horizontalHeaderItem(int(c))->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }

    // Opening the window at once zips the package folder and lists the result.
    mnuNew_Click();
    ui().doEvents();
}

// Runs from both closeEvent and the destructor. The isClosed test means the second call only
// closes an archive that is still open.
void frmNewZip::Form_Unload()
{
    if (Zip && !Zip->isClosed())
        Zip->close();
}

void frmNewZip::closeEvent(QCloseEvent* event)
{
    // A close request that arrives during a running command, for example through a doEvents call,
    // is ignored, so the archive is never closed mid-command.
    if (busy_ > 0) {
        event->ignore();
        return;
    }
    Form_Unload();
    event->accept();
}

void frmNewZip::Command3_Click()
{
    if (busy_ > 0)
        return;
    close();
}

void frmNewZip::mnuExit_Click()
{
    Command3_Click();
}

// The archive object is created once, and its callbacks are bound to this window. On later calls
// it is only closed, so Zip is never null once any command has called readyZip.
void frmNewZip::readyZip()
{
    if (!Zip) {
        Zip = std::make_unique<packaging::ZipArchive>();
        Zip->onAdd = [this](const QString& name) { Zip_OnAdd(name); };
        Zip->onExtract = [this](const QString& name) { Zip_OnExtract(name); };
    } else {
        Zip->close();
    }
    Label4->setText(kZipFileName); // no archive name of an earlier Process stays
}

// When busy_ is above zero the constructor returns before scope_ is set and before go_ is
// assigned, so a second command cannot start while one is running.
frmNewZip::CommandStart::CommandStart(frmNewZip* window, Needs needs)
{
    if (window->busy_ > 0)
        return;
    scope_.emplace(window);
    switch (needs) {
    case Needs::Nothing:
        go_ = true;
        break;
    case Needs::ArchiveToAdd:
        window->PB1->hide();
        go_ = !window->noArchive(kNoArchiveAdd);
        break;
    case Needs::ArchiveToExtract:
        // The counter starts at 1 so that the first extract callback already reports 1/count of
        // the progress.
        window->ExtractCounter = 1;
        window->PB1->show();
        go_ = !window->noArchive(kNoArchiveExtract);
        break;
    case Needs::ArchiveToSearch:
        go_ = !window->noArchive(kNoArchiveFind);
        break;
    }
}

// Checks only that an archive object exists, not that an archive is open. On failure it shows the
// two-line message and returns true.
bool frmNewZip::noArchive(const QString& secondLine)
{
    if (Zip)
        return false;
    ui().msgBox(kNoArchive + QLatin1Char('\n') + secondLine, vb::vbOKOnly + vb::vbExclamation, QStringLiteral("Error"));
    return true;
}

QString frmNewZip::packageFolderPath() const
{
    // Example: a program folder "C:\App" and a PackageFolder "Pkg" give "C:\App\Pkg".
    return platform::programFolder() + QLatin1Char('\\') + shared().PackageFolder;
}

bool frmNewZip::checkPackageFolder()
{
    const QString folder = packageFolderPath();
    // A blank or whitespace-only PackageFolder is refused before the folder is checked, so that
    // the program folder itself is never zipped.
    if (shared().PackageFolder.trimmed().isEmpty() || !FolderExists(folder)) {
        exclaim(QStringLiteral("No package folder to zip: ") + folder);
        return false;
    }
    return true;
}

void frmNewZip::cutGridToHeader()
{
    VsFg1->clearSelection();
    VsFg1->setRowCount(0);
}

QString frmNewZip::archiveRow(int index, const packaging::ZipEntry& entry)
{
    // An invalid modification time leaves the date column blank rather than showing a placeholder.
    const QString date = entry.modified.isValid() ? QLocale::system().toString(entry.modified, QLocale::ShortFormat)
                                                  : QString();
    // Produces five tab-separated fields in the grid's column order. The first field is the entry
    // index, which mnuExtSel_Click parses back.
    return QString::number(index) + QLatin1Char('\t') + shownName(entry.name) + QLatin1Char('\t')
           + QString::number(entry.compressedSize) + QLatin1Char('\t') + QString::number(entry.uncompressedSize)
           + QLatin1Char('\t') + QStringLiteral("     ") + date;
}

void frmNewZip::appendRow(const QString& rowText)
{
    const QStringList cells = rowText.split(QLatin1Char('\t'));
    const int row = VsFg1->rowCount();
    VsFg1->insertRow(row);
    // A cell wider than its column widens the column, so that names and dates are never cut.
    const int margin = 2 * (VsFg1->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, VsFg1) + 1) + 2;
    for (int c = 0; c < VsFg1->columnCount(); ++c) {
        // cells.value returns an empty string past the end of the list, so a row text with fewer
        // fields still fills every column.
        VsFg1->setItem(row, c, new QTableWidgetItem(cells.value(c)));
        const int need = VsFg1->fontMetrics().horizontalAdvance(cells.value(c)) + margin;
        if (VsFg1->columnWidth(c) < need)
            VsFg1->setColumnWidth(c, need);
    }
}

// Rebuilds each row's tab-joined text, the inverse of appendRow. Missing items count as empty
// cells.
QStringList frmNewZip::gridRows() const
{
    QStringList rows;
    for (int r = 0; r < VsFg1->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < VsFg1->columnCount(); ++c)
            cells << (VsFg1->item(r, c) ? VsFg1->item(r, c)->text() : QString());
        rows << cells.join(QLatin1Char('\t'));
    }
    return rows;
}

QString frmNewZip::panelText(int panel) const
{
    // Panels are numbered 1 to 4 here and map to SB1[0] to SB1[3]; any other number returns an
    // empty string.
    return panel >= 1 && panel <= 4 ? SB1[size_t(panel - 1)]->text() : QString();
}

void frmNewZip::FillFileGrid()
{
    // The grid is always emptied first. With no archive object it stays empty, and only the cursor
    // and event processing run.
    cutGridToHeader();
    if (Zip) {
        const int count = Zip->entryCount();
        // Repainting is held off while rows are added, so that a large archive is not redrawn once
        // per entry.
        VsFg1->setUpdatesEnabled(false);
        for (int i = 0; i < count; ++i) {
            const packaging::ZipEntry e = Zip->entry(i);
            SB1[1]->setText(shownName(e.name));
            // A row carries the entry's own index, so that repeated names stay apart.
            appendRow(archiveRow(i, e));
        }
        VsFg1->setUpdatesEnabled(true);
        SB1[2]->setText(QString::number(Zip->total()));
        SB1[3]->setText(QString::number(Zip->fileCount()));
    }
    ui().setMousePointer(vb::vbDefault);
    ui().doEvents();
}

void frmNewZip::Command1_Click()
{
    const CommandStart start(this, Needs::Nothing);
    if (!start)
        return;
    FillFileGrid();
}

bool frmNewZip::commitAdds()
{
    if (Zip->commit())
        return true;
    ui().msgBox(QStringLiteral("The archive ") + Zip->path() + QStringLiteral(" could not be created: ")
                    + Zip->lastError(),
                vb::vbOKOnly + vb::vbCritical, QStringLiteral("An Error Occurred"));
    return false;
}

// Whatever was added before the failure is committed first; the result of that commit is not
// checked, and the error is then shown.
void frmNewZip::reportAddFailure(const QString& file, const QString& reason)
{
    Zip->commit();
    ui().setMousePointer(vb::vbDefault);
    ui().msgBox(file + QStringLiteral(": ") + reason, vb::vbOKOnly + vb::vbCritical, QStringLiteral("An Error Occurred"));
}

void frmNewZip::finishAdding(bool added, const QString& what)
{
    if (added)
        commitAdds();
    else
        reportAddFailure(what, Zip->lastError());
}

void frmNewZip::mnuNew_Click()
{
    const CommandStart start(this, Needs::Nothing);
    if (!start)
        return;
    if (!checkPackageFolder())
        return;
    readyZip();
    // The archive sits beside the package folder: "C:\App\Pkg" becomes "C:\App\Pkg.zip".
    const QString archive = packageFolderPath() + QStringLiteral(".zip");
    if (!Zip->create(archive, false, 0)) {
        cutGridToHeader();
        ui().msgBox(QStringLiteral("The archive ") + archive + QStringLiteral(" could not be created: ") + Zip->lastError(),
                    vb::vbOKOnly + vb::vbCritical);
        return;
    }
    ui().doEvents();
    // The base path is the program folder, so each entry name starts with the package folder's own
    // name, such as "Pkg\...".
    Zip->setBasePath(platform::programFolder() + QLatin1Char('\\'));
    // The arguments follow the addFolder order used in Command2_Click: include sub-folders, no
    // full paths, and a level of -1 in place of CompressionLevel.
    finishAdding(Zip->addFolder(packageFolderPath(), true, false, -1), packageFolderPath());
    ui().doEvents();
    FillFileGrid();
}

void frmNewZip::mnuMulti_Click()
{
    const CommandStart start(this, Needs::Nothing);
    if (!start)
        return;
    FileDialogRequest request;
    const QString name = ui().saveFile(request);
    if (name.isEmpty())
        return;
    // Remembered so that Extract to Current Folder can use this file's folder.
    LastDialogFile = name;
    const QString answer = ui().inputBox(QStringLiteral("Enter approx. section length in Mb"),
                                         QStringLiteral("Multi-Part Zip"), QStringLiteral("10"), kInputBoxPlace);
    // The default answer "10" gives a part size of 10000000 bytes; an answer that rounds to 0 Mb
    // is refused.
    const qint64 partSize = partSizeOf(answer);
    if (partSize <= 0) {
        exclaim(QStringLiteral("Enter a section length of at least 1 Mb."));
        return;
    }
    readyZip();
    // The set's last piece is always a ".zip", so that its parts are name.z01, name.z02 ...
    const QString archive = packaging::ZipArchiveName(name);
    // Only the empty multi-part archive is created here; files come in later through the Add Files
    // menu.
    if (!Zip->create(archive, true, partSize)) {
        cutGridToHeader();
        ui().msgBox(QStringLiteral("The archive ") + archive + QStringLiteral(" could not be created: ") + Zip->lastError(),
                    vb::vbOKOnly + vb::vbCritical);
    }
}

void frmNewZip::mnuOpen_Click()
{
    const CommandStart start(this, Needs::Nothing);
    if (!start)
        return;
    FileDialogRequest request;
    const QString path = ui().openFile(request);
    if (path.isEmpty())
        return;
    LastDialogFile = path;
    readyZip();
    if (!Zip->open(path)) {
        ui().msgBox(QStringLiteral("The archive ") + path + QStringLiteral(" could not be opened: ") + Zip->lastError(),
                    vb::vbOKOnly + vb::vbCritical);
        cutGridToHeader();
        return;
    }
    setWindowTitle(QStringLiteral("Archive - ") + path);
    // Renaming runs after a successful open, and the grid is filled afterwards, so it shows the
    // archive as reread if any parts were renamed.
    renameParts(path);
    FillFileGrid();
}

void frmNewZip::renameParts(const QString& archivePath)
{
    if (!packaging::HasPartBase(archivePath))
        return; // no base to name parts after
    bool renamed = false;
    // Goes through parts 1 to 99 and stops at the first missing one, at a target name already in
    // use, or at the first failed rename; parts before the stop stay renamed.
    for (int i = 1; i <= 99; ++i) {
        const QString part = packaging::SplitPartName(archivePath, i);
        if (!FileExists(part))
            break;
        const QString target = packaging::RenamedPartName(archivePath, i);
        const QString nativeTarget = platform::nativePath(target);
        if (platform::nameTaken(nativeTarget)) {
            exclaim(QStringLiteral("The part ") + target
                        + QStringLiteral(" already exists; the parts were not renamed further."));
            break;
        }
        if (!platform::renameFile(platform::nativePath(part), nativeTarget, platform::RenameMode::KeepExisting))
            break;
        renamed = true;
    }
    // The set's pieces now go by their new names: read them afresh.
    if (renamed && Zip->isSplit())
        Zip->open(archivePath);
}

void frmNewZip::mnuClose_Click()
{
    const CommandStart start(this, Needs::Nothing);
    if (!start)
        return;
    // Closing an archive that is already closed, or when there is none, leaves the grid unchanged.
    if (Zip && !Zip->isClosed()) {
        Zip->close();
        cutGridToHeader();
    }
}

void frmNewZip::mnuAdd_Click()
{
    const CommandStart start(this, Needs::ArchiveToAdd);
    if (!start)
        return;
    FileDialogRequest request;
    request.title = QStringLiteral("Choose File(s) to Add");
    request.fileName = QStringLiteral("*.*");
    const QStringList files = ui().openFiles(request);
    if (files.isEmpty())
        return;
    // The base path is recomputed for each file, because files picked together may come from
    // different folders in the returned paths.
    for (const QString& file : files) {
        if (UseRelativePaths) {
            // One file keeps its folder; several keep two folder levels, as the dialog's two
            // forms of result always did.
            bool ok = false;
            // Example: one file "C:\a\b\c.txt" gets the base "C:\a", so "b\c.txt" is stored. With
            // several files the base for the same path is "C:", so "a\b\c.txt" is stored.
            const QString base = files.size() == 1 ? beforeSeparatorFromEnd(file, 2, &ok)
                                                   : beforeSeparatorFromEnd(file, 3, &ok);
            // The first failure ends the loop. Files already added are committed by
            // reportAddFailure, and the grid is refreshed.
            if (!ok) {
                reportAddFailure(file, QStringLiteral("its path has too few folders to keep"));
                FillFileGrid();
                return;
            }
            BasePath = base;
            Zip->setBasePath(BasePath);
        }
        if (!Zip->addFile(file, Fullpath, CompressionLevel)) {
            reportAddFailure(file, Zip->lastError());
            FillFileGrid();
            return;
        }
    }
    commitAdds();
    FillFileGrid();
}

void frmNewZip::mnuAddFold_Click()
{
    const CommandStart start(this, Needs::ArchiveToAdd);
    if (!start)
        return;
    // The hourglass is set after the folder dialog closes and is reset at the end even when the
    // dialog was cancelled.
    const QString folder = BrowseForFolder(QStringLiteral("Select folder to add"));
    ui().setMousePointer(vb::vbHourglass);
    if (!folder.isEmpty()) {
        if (UseRelativePaths) {
            bool ok = false;
            // Example: "D:\data\pics" gets the base "D:\data", so entries start with "pics\". A
            // folder without any separator gets an empty base.
            const QString parent = beforeSeparatorFromEnd(folder, 1, &ok);
            Zip->setBasePath(ok ? parent : QString());
        }
        // With an empty Wildcards box the whole folder is added; otherwise only names matching the
        // pattern are added.
        const bool added = WildcardPattern.isEmpty()
                               ? Zip->addFolder(folder, IncludeSubDirs, Fullpath, CompressionLevel)
                               : Zip->addFolder(folder, WildcardPattern, IncludeSubDirs, Fullpath, CompressionLevel);
        finishAdding(added, folder);
        FillFileGrid();
    }
    ui().setMousePointer(vb::vbDefault);
}

void frmNewZip::extractEntries(const QList<int>& indices, const QString& destination, bool whileCountLasts)
{
    ui().setMousePointer(vb::vbHourglass);
    QStringList notWritten;
    // A failed extraction does not stop the run. Each failure is collected with the entry's shown
    // name, or "#index" when the entry cannot be read, and they are reported together at the end.
    auto one = [&](int index) {
        if (!Zip->extract(index, destination)) {
            const packaging::ZipEntry e = Zip->entry(index);
            const QString name = e.valid ? shownName(e.name) : QStringLiteral("#") + QString::number(index);
            notWritten << name + QStringLiteral(": ") + Zip->lastError();
        }
    };
    Zip->beginExtracting();
    if (whileCountLasts) {
        // fileCount is read again on every pass rather than once before the loop.
        for (int index = 0; index < Zip->fileCount(); ++index)
            one(index);
    } else {
        for (int index : indices)
            one(index);
    }
    Zip->endExtracting();
    ui().setMousePointer(vb::vbDefault);
    if (notWritten.isEmpty()) {
        SB1[1]->setText(QStringLiteral("Extract Completed"));
    } else {
        exclaim(QStringLiteral("These entries were not written to ") + destination + QStringLiteral(":\n")
                    + notWritten.join(QLatin1Char('\n')));
    }
}

// Cancelling the folder browser keeps the earlier DestinationFolder as the default answer. A
// folder that was picked is stored even if the input box is then cancelled, and an empty answer
// cancels the extraction.
bool frmNewZip::confirmDestination(const QString& prompt)
{
    const QString chosen = BrowseForFolder(QStringLiteral("Select destination directory"));
    if (!chosen.isEmpty())
        DestinationFolder = chosen;
    const QString answer = ui().inputBox(prompt, QStringLiteral("Confirm Save Path"), DestinationFolder, kInputBoxPlace);
    if (answer.isEmpty())
        return false;
    DestinationFolder = answer;
    return true;
}

void frmNewZip::mnuExt_Click()
{
    const CommandStart start(this, Needs::ArchiveToExtract);
    if (!start)
        return;
    if (confirmDestination(QStringLiteral("Save to: ")))
        extractEntries({}, DestinationFolder, true);
}

void frmNewZip::mnuExtSel_Click()
{
    const CommandStart start(this, Needs::ArchiveToExtract);
    if (!start)
        return;
    if (!confirmDestination(QStringLiteral("Save Selected Files to: ")))
        return;
    QList<int> rows;
    // Rows are sorted so that entries are extracted in grid order, whatever order the selection
    // was made in.
    for (const QModelIndex& index : VsFg1->selectionModel()->selectedRows())
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    QList<int> indices;
    for (int row : rows) {
        bool ok = false;
        // The entry index comes from the first cell, not from the row number, because after a
        // search the grid shows only some entries, and row 0 may be entry 57. Cells that do not
        // parse are skipped.
        const int index = VsFg1->item(row, 0) ? VsFg1->item(row, 0)->text().toInt(&ok) : 0;
        if (ok)
            indices << index;
    }
    extractEntries(indices, DestinationFolder, false);
}

void frmNewZip::mnuExtCur_Click()
{
    const CommandStart start(this, Needs::ArchiveToExtract);
    if (!start)
        return;
    // Uses the folder of the last file chosen in an open or save dialog; without one, or without a
    // separator in it, nothing is extracted.
    if (LastDialogFile.isEmpty())
        return;
    bool ok = false;
    const QString folder = beforeSeparatorFromEnd(LastDialogFile, 1, &ok);
    if (!ok)
        return;
    extractEntries({}, folder, true);
}

void frmNewZip::mnuFind_Click()
{
    const CommandStart start(this, Needs::ArchiveToSearch);
    if (!start)
        return;
    const QString name = ui().inputBox(QStringLiteral("Filename: "), QStringLiteral("Search For"), QString(), kFindFilePlace);
    if (name.isEmpty())
        return;
    // A result of -1 means the name was not found. The grid is cleared in both cases, so it then
    // shows either the single match or nothing.
    const int index = Zip->find(name, !Fullpath);
    cutGridToHeader();
    if (index == -1) {
        exclaim(QStringLiteral("The file  ") + name + QLatin1Char('\n') + QStringLiteral("was not found."));
        return;
    }
    const packaging::ZipEntry e = Zip->entry(index);
    SB1[1]->setText(shownName(e.name));
    appendRow(archiveRow(index, e));
}

void frmNewZip::mnuFindFiles_Click()
{
    const CommandStart start(this, Needs::ArchiveToSearch);
    if (!start)
        return;
    const QString pattern = ui().inputBox(QStringLiteral("Pattern: "), QStringLiteral("Search For"), QString(), kInputBoxPlace);
    if (pattern.isEmpty())
        return;
    // The grid shows only the matches, each with its real entry index, so Extract Selected works
    // on these rows.
    const QList<int> found = Zip->findPattern(pattern);
    cutGridToHeader();
    for (int index : found) {
        const packaging::ZipEntry e = Zip->entry(index);
        SB1[1]->setText(shownName(e.name));
        appendRow(archiveRow(index, e));
    }
}

void frmNewZip::Command2_Click()
{
    const CommandStart start(this, Needs::Nothing);
    if (!start)
        return;
    const bool multi = Check2->isChecked();
    // The size is checked before the package folder and before the save dialog, so a missing size
    // is reported without asking for a file name.
    const qint64 partSize = multi ? partSizeOf(Text2->text()) : 0;
    if (multi && partSize <= 0) {
        exclaim(QStringLiteral("You have selected 'Produce multiple Zips', but have not entered a") + QLatin1Char('\n')
                    + QStringLiteral("                     file size. Please do so, then try again."));
        return;
    }
    if (!checkPackageFolder())
        return;
    FileDialogRequest request;
    // A single archive is limited to the .zip filter, while a multi-part set may be saved under
    // any name.
    if (!multi)
        request.filter = QStringLiteral("Zip|*.zip");
    const QString name = ui().saveFile(request);
    if (name.isEmpty())
        return;
    LastDialogFile = name;
    const QString archive = packaging::ZipArchiveName(name);
    ui().setMousePointer(vb::vbHourglass);
    readyZip();
    // A single archive is shown by the name as typed, a set by the name of its last piece.
    Label4->setText(QStringLiteral("Zip File name:  ") + (multi ? archive : name));
    ui().doEvents();
    if (!Zip->create(archive, multi, partSize)) {
        cutGridToHeader();
        ui().setMousePointer(vb::vbDefault);
        ui().msgBox(QStringLiteral("The archive ") + archive + QStringLiteral(" could not be created: ") + Zip->lastError(),
                    vb::vbOKOnly + vb::vbCritical);
        return;
    }
    const QString folder = packageFolderPath();
    bool ok = false;
    // The base is the package folder's parent, so entries begin with the package folder name. If
    // no separator is found, ok is false and the base is empty.
    BasePath = beforeSeparatorFromEnd(folder, 1, &ok);
    Zip->setBasePath(BasePath);
    finishAdding(Zip->addFolder(folder, IncludeSubDirs, Fullpath, CompressionLevel), folder);
    ui().doEvents();
    FillFileGrid();
    ui().setMousePointer(vb::vbDefault);
}

// Full path and relative paths exclude each other. Checking box 0 unchecks box 2, which runs this
// handler again as index 2 with Unchecked and clears UseRelativePaths and BasePath. Checking box 2
// unchecks box 0 in the same way.
void frmNewZip::Check1_Click(int index)
{
    const Qt::CheckState state = Check1[size_t(index)]->checkState();
    switch (index) {
    case 0:
        if (state == Qt::Checked) {
            Fullpath = true;
            Check1[2]->setCheckState(Qt::Unchecked);
            BasePath.clear();
        } else if (state == Qt::Unchecked) {
            Fullpath = false;
        }
        break;
    case 1:
        // A partially checked box counts as including sub-directories, so opening the Extract
        // Files menu leaves IncludeSubDirs true.
        IncludeSubDirs = state != Qt::Unchecked;
        break;
    case 2:
        if (state == Qt::Unchecked) {
            UseRelativePaths = false;
            BasePath.clear();
        } else if (state == Qt::Checked) {
            UseRelativePaths = true;
            Fullpath = false;
            Check1[0]->setCheckState(Qt::Unchecked);
        }
        break;
    default:
        break;
    }
}

void frmNewZip::mnuAddFiles_Click()
{
    Check1[1]->setCheckState(Qt::Checked);
    Check1[2]->setCheckState(Qt::Checked);
}

void frmNewZip::mnuProcess_Click()
{
    Check1[1]->setCheckState(Qt::PartiallyChecked);
    Check1[2]->setCheckState(Qt::PartiallyChecked);
}

void frmNewZip::Slider1_Change()
{
    CompressionLevel = Slider1->value();
    Label2->setText(QStringLiteral("Compression Level = ") + QString::number(CompressionLevel));
}

void frmNewZip::Text1_Change()
{
    WildcardPattern = Text1->text();
}

void frmNewZip::Zip_OnAdd(const QString& name)
{
    SB1[1]->setText(name);
}

void frmNewZip::Zip_OnExtract(const QString& name)
{
    SB1[1]->setText(name);
    const int count = Zip ? Zip->fileCount() : 0;
    if (count > 0) {
        // Example: with 3 entries, calls with counter values 1, 2 and 3 show 33, 67 and 100. A
        // counter past the count would give more than 100 and leaves the bar unchanged.
        const double p = double(ExtractCounter) * 100.0 / double(count);
        if (p <= 100.0)
            PB1->setValue(int(std::lround(p)));
    }
    // The counter advances on every call, and only the extract commands reset it, through
    // CommandStart.
    ++ExtractCounter;
}
