/*
 * A window for gathering game folders into an asset or scenario package. The drive list and folder
 * tree pick a folder, and the file list shows its files that match the pattern. Each add records
 * the folder's path below the game as a row of List1 and a batch copy line at the same index of
 * copyLines_. Process runs those lines into a folder named after the package beside the program,
 * copies the installer, writes the scenario or asset setup file and offers to zip the package.
 * While Process runs, busy_ blocks the add, remove and process buttons and closing; unloading
 * clears both shared package modes.
 */
#include "packaging/frmFolder3.h"

#include "common/DriveListWidget.h"
#include "common/FileProcs.h"
#include "common/FolderTreeWidget.h"
#include "common/HandlerError.h"
#include "common/SharedState.h"
#include "common/TempFiles.h"
#include "common/Vb.h"
#include "common/VbError.h"
#include "common/Wildcard.h"
#include "packaging/PackageCommon.h"
#include "packaging/ScenarioPackage.h"
#include "packaging/frmNewZip.h"
#include "platform/Paths.h"
#include "platform/QtUiScreenFit.h"
#include "platform/Ui.h"
#include "common/WindowPartsWidgets.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>

#include <exception>

// Shows the window modally, then deletes it. The QPointer is null if the window was deleted during
// the modal run, and deleting null does nothing.
void frmFolder3::showModalWindow(QWidget* parent)
{
    QPointer<frmFolder3> window = new frmFolder3(parent);
    ui().showModal(window);
    delete window.data();
}

// Form_Load runs before openOnScreen, so the folder, pattern and file list are filled before the
// window first appears.
frmFolder3::frmFolder3(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmFolder3"));
    setWindowTitle(QStringLiteral("Select Folder containing your Assets"));

    Drive1 = windowparts::makeNamed<DriveListWidget>(this, "Drive1");
    Dir1 = windowparts::makeNamed<FolderTreeWidget>(this, "Dir1");
    File1 = windowparts::makeNamed<QListWidget>(this, "File1");
    Text2 = windowparts::makeNamed<QLineEdit>(this, "Text2");
    Text1 = windowparts::makeNamed<QLineEdit>(this, "Text1");
    Text1->setReadOnly(true);
    List1 = windowparts::makeNamed<QListWidget>(this, "List1");
    List1->setSelectionMode(QAbstractItemView::SingleSelection);
    Text3 = windowparts::makeNamed<QLineEdit>(this, "Text3");
    Text3->setReadOnly(true);
    Command1 = windowparts::makeButton(this, QStringLiteral("Command1"), QStringLiteral("Add to Package"));
    Command4 = windowparts::makeButton(this, QStringLiteral("Command4"), QStringLiteral("Remove from Package"));
    Command3 = windowparts::makeButton(this, QStringLiteral("Command3"), QStringLiteral("Process"));
    Command2 = windowparts::makeButton(this, QStringLiteral("Command2"), QStringLiteral("Exit"));

    connect(Drive1, &DriveListWidget::driveChosen, this, [this] { Drive1_Change(); });
    connect(Dir1, &FolderTreeWidget::folderChosen, this, [this] { Dir1_Click(); });
    connect(Text2, &QLineEdit::textChanged, this, [this] { Text2_Change(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });

    layout_ = packaging::Folder3Design();
    resize(windowparts::toPixels(packaging::Folder3DesignWidth), windowparts::toPixels(packaging::Folder3DesignHeight));
    Form_Load();
    platform::openOnScreen(this);
}

frmFolder3::~frmFolder3() = default;

// Any VbError is reported here and not passed on, so the window opens even when the temporary
// files cannot be made.
void frmFolder3::Form_Load()
{
    const SharedState& s = shared();
    try {
        // The game's "Assets" on the drive that holds it, or drive c: without a game.
        try {
            Drive1->showGameFolder(*Dir1, s.GamePath, QStringLiteral("Assets"));
        } catch (const VbError&) {
            // Without a game path, the tree falls back to the program's folder; with one, it opens
            // on the game's Assets folder below it.
            Dir1->setRoot(s.GamePath.isEmpty() ? platform::programFolder() : s.GamePath); // the drive cannot be opened now
            if (!s.GamePath.isEmpty())
                Dir1->setPath(s.GamePath + QStringLiteral("\\Assets"));
        }
        Text1->setText(Dir1->path());
        Text2->setText(QStringLiteral("*.*"));
        Text2_Change();
        if (!EnsureTempFiles())
            throw VbError(76);
    } catch (const VbError& e) {
        showHandlerError(ErrorSpelling::Description, e, QStringLiteral("Form_Load"));
    }
}

void frmFolder3::Form_Resize()
{
    // The design layout works in twips, so the pixel size is converted before laying out.
    packaging::LayOutFolder3(width() * TwipsPerPixel, height() * TwipsPerPixel, layout_);
    windowparts::place(Drive1, layout_.Drive1);
    windowparts::place(Text2, layout_.Text2);
    windowparts::place(Dir1, layout_.Dir1);
    windowparts::place(File1, layout_.File1);
    windowparts::place(Text1, layout_.Text1);
    windowparts::place(List1, layout_.List1);
    windowparts::place(Text3, layout_.Text3);
    windowparts::place(Command1, layout_.Command1);
    windowparts::place(Command2, layout_.Command2);
    windowparts::place(Command3, layout_.Command3);
    windowparts::place(Command4, layout_.Command4);
    // Captions wider than the drawn buttons widen the row of buttons, keeping its gaps.
    const int gap = Command4->x() - Command1->geometry().right() - 1;
    if (windowparts::widenToWidestCaption({Command1, Command4, Command3, Command2}) > 0)
        windowparts::spreadInRow({Command1, Command4, Command3, Command2}, gap);
}

void frmFolder3::Form_Unload()
{
    SharedState& s = shared();
    // Clearing both modes means the next opening of this window starts in neither the asset nor
    // the scenario mode.
    s.PackageAssetsMode = false;
    s.PackageScenariosMode = false;
}

void frmFolder3::Drive1_Change()
{
    runGuarded(ErrorSpelling::Description, QStringLiteral("Drive1_change"), [this] {
        Drive1->showIn(*Dir1);
        Text1->setText(Dir1->path());
    });
}

void frmFolder3::Dir1_Click()
{
    const QString folder = Dir1->path();
    Text1->setText(folder);
    File1->clear();
    File1->addItems(fileListRows(folder, Text2->text()));
    // An empty relPath means the folder is not one below the game, and Command1 then refuses to
    // add it.
    const packaging::PackagedFolder chosen = packaging::PackagedFolderOf(shared().GamePath, folder);
    CurrentFolder = chosen.folder;
    CurrentRelPath = chosen.relPath;
}

void frmFolder3::Text2_Change()
{
    // setText fires textChanged, which fills the list with "*.*"; returning here keeps the list
    // from being filled twice.
    if (Text2->text().isEmpty()) {
        Text2->setText(QStringLiteral("*.*")); // comes back here through textChanged
        return;
    }
    File1->clear();
    File1->addItems(fileListRows(Dir1->path(), Text2->text()));
}

void frmFolder3::Command1_Click()
{
    if (busy_ || CurrentRelPath.isEmpty())
        return; // no folder of the game chosen yet
    SharedState& s = shared();
    // The last component of the chosen folder. For example, "D:\Game\Assets\P\Q" gives "Q".
    const QString folderName = CurrentFolder.mid(CurrentFolder.lastIndexOf(QLatin1Char('\\')) + 1);
    // The first non-empty name wins: the one this window already uses, then the shared package
    // folder, then one made from the folder's last component.
    const QString name = !packageName_.isEmpty() ? packageName_
                         : !s.PackageFolder.isEmpty()
                             ? s.PackageFolder
                             : packaging::PackageName(folderName, QStringLiteral("Package"));
    const QString program = platform::programFolder();
    const QString target = program + QLatin1Char('\\') + name + QLatin1Char('\\') + CurrentRelPath;
    // Both the source and its place inside the package go into a batch line, so both must pass
    // before anything is recorded.
    for (const QString& path : {CurrentFolder, target}) {
        if (!packaging::BatchSafePath(path)) {
            exclaim(packaging::unsafePathMessage(path));
            return;
        }
    }
    // The name is kept only once the checks pass, so a refused folder leaves the window's package
    // name unset.
    packageName_ = name;
    s.PackageFolder = name;
    copyLines_.append(packaging::FolderCopyLine(CurrentFolder, program, name, CurrentRelPath));
    // copyLines_ and List1 grow together, so index k of each always describes the same folder.
    // Command4 relies on this pairing.
    List1->addItem(CurrentRelPath);
}

void frmFolder3::Command4_Click()
{
    if (busy_)
        return;
    // Walking from the end keeps each removal from shifting rows not yet checked. The same index
    // is removed from copyLines_ to keep the pairing.
    for (int row = List1->count() - 1; row >= 0; --row) {
        if (List1->item(row)->isSelected()) {
            delete List1->takeItem(row);
            copyLines_.removeAt(row);
        }
    }
}

void frmFolder3::Command3_Click()
{
    if (busy_)
        return;
    // An empty list is refused. This also ensures that rows.first() exists below.
    if (List1->count() == 0) {
        exclaim(packaging::emptyPackageMessage());
        return;
    }
    SharedState& s = shared();
    const bool scenarioMode = s.PackageScenariosMode;
    QStringList rows;
    for (int k = 0; k < List1->count(); ++k)
        rows.append(List1->item(k)->text());
    const QString program = platform::programFolder();
    const QString name = packageName_;
    const QString packagePath = program + QLatin1Char('\\') + name;
    s.PackageFolder = name;

    busy_ = true;
    // done() clears busy_ on every way out: the early return, both catches and the normal end.
    // Without it, the buttons and closing would stay blocked.
    const auto done = [this] { busy_ = false; };
    try {
        if (scenarioMode) {
            // In scenario mode, the properties are read from the first row before anything is
            // copied. A failure stops here with nothing written, while missing properties only
            // warn.
            const packaging::PropertiesResult properties = packaging::ExtractScenarioProperties(rows.first(), rows);
            if (!properties.ok) {
                exclaim(packaging::indexNotConvertedMessage(properties.indexPath, properties.error));
                done();
                return;
            }
            if (!properties.missing.isEmpty())
                exclaim(packaging::propertiesMissingMessage(properties.missing));
        }
        // The copy lines are joined with nothing between them and run as one batch before the
        // installer and setup files go into the package folder.
        packaging::RunPackageBatch(copyLines_.join(QString()));
        packaging::CopyInstaller(packagePath);
        if (scenarioMode) {
            // A failed copy of Scenario.zzz becomes error 53, which is reported by the handler
            // below.
            if (!packaging::CopyReplacing(TempFilesPath(QStringLiteral("Scenario.zzz"), QStringLiteral("Tempfiles")),
                                          packagePath + QStringLiteral("\\Scenario.zzz")))
                throw VbError(53);
            packaging::WritePackageFile(packagePath + QStringLiteral("\\Scenario.yyy"),
                                        packaging::ScenarioYyyText(packaging::RouteFolderOfEntry(rows.first()), rows));
        } else {
            // The provider and product of the folder clicked last, whatever the rows hold.
            packaging::WritePackageFile(packagePath + QStringLiteral("\\AssetSetup.ggg"),
                                        packaging::AssetSetupLine(CurrentFolder) + QStringLiteral("\r\n"));
        }
    } catch (const VbError& e) {
        done();
        showHandlerError(ErrorSpelling::Description, e, QStringLiteral("Command3_click"));
        return;
    } catch (const std::exception&) {
        done();
        showHandlerError(ErrorSpelling::Description, VbError(51), QStringLiteral("Command3_click"));
        return;
    }
    done();
    // The package is made even when the window was closed meanwhile: its question comes all the
    // same, and neither answer needs the window.
    if (ui().msgBox(packaging::packageSavedQuestion(QStringLiteral("Assets"), packagePath),
                    vb::vbYesNo + vb::vbInformation)
        == vb::vbYes) {
        // The shared package folder is set again just before zipping, so the zip window is opened
        // for this package's name.
        s.PackageFolder = name;
        frmNewZip::openForPackage(name);
    }
}

void frmFolder3::Command2_Click()
{
    close();
}

void frmFolder3::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Form_Resize();
}

void frmFolder3::closeEvent(QCloseEvent* event)
{
    // A close asked for while Process runs is ignored. The window stays open, and Form_Unload does
    // not clear the modes Process is still using.
    if (busy_) {
        event->ignore();
        return;
    }
    Form_Unload();
    QWidget::closeEvent(event);
}
