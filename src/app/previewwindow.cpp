/*
 * A main window around a PreviewControl that shows the pages of a TQRPrinter it owns. Its toolbar
 * and shortcuts offer zoom, paging, print, printer setup, saving and loading of report files,
 * export to PDF or images, and a start-position box. loadedFile_ switches the window into file
 * mode: it is non-empty after a report file is loaded, and in that mode the start box,
 * regeneration, QSO fields in names and marking of exported cards are off. setGenerating tells the
 * window that a run is in progress; it gates most commands and makes closing request a cancel.
 * Each optional hook (regenerate, printGenerated, cardImageNames, isCardField, markExported) is
 * checked before it is called.
 */
#include "app/previewwindow.h"

#include "app/appicons.h"
#include "app/calibrationdialog.h"
#include "app/previewcontrol.h"
#include "app/statustext.h"
#include "designer/messageboxes.h"
#include "engine/output/cardfilenames.h"
#include "engine/output/pageexport.h"
#include "engine/print/qtprintdevice.h"
#include "engine/qrerror.h"
#include "engine/pages/qrprinter.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressDialog>
#include <QScreen>
#include <QSettings>
#include <QShortcut>
#include <QSpinBox>
#include <QStatusBar>
#include <QToolBar>

namespace cm {

namespace {
const QString NoPrinter = QStringLiteral("No printer installed");
const QString ReportFilter = QStringLiteral("Cardmint report file (*.QRP)");
// Holds zoomMode's text: "fit", "width" or a number.
const QString ZoomKey = QStringLiteral("Preview/Zoom");

std::unique_ptr<TQRPrintDevice> printDeviceFor(const QString& printerName)
{
    // Null when no printer is installed, so the printer object is built without a device.
    if (!TQRQtPrintDevice::anyPrinterInstalled())
        return nullptr;
    return std::make_unique<TQRQtPrintDevice>(printerName);
}

// A pattern naming several images needs a card number or a field: a bare
// name gets the number before its suffix ("cards.png" -> "cards-###.png").
QString numberedPattern(const QString& fileName, int pageCount)
{
    // Left unchanged for a single page, or when the pattern already has '#' numbering or a '{'
    // field.
    if (pageCount <= 1 || fileName.contains(QLatin1Char('#')) || fileName.contains(QLatin1Char('{')))
        return fileName;
    // At least three digits: 1500 pages give "####".
    const int digits = std::max(3, int(QString::number(pageCount).size()));
    const QFileInfo info(fileName);
    // completeBaseName keeps inner dots: "my.cards.png" becomes "my.cards-###.png".
    return QDir(info.path()).filePath(info.completeBaseName() + QStringLiteral("-") + QString(digits, QLatin1Char('#')) +
                                      QStringLiteral(".") + info.suffix());
}
} // namespace

PreviewWindow::PreviewWindow(MessageBoxes& boxes, std::unique_ptr<TQRPrinter> pages, const QString& folder,
                             QWidget* parent)
    : QMainWindow(parent, Qt::Window), boxes_(boxes), pages_(std::move(pages)), folder_(folder),
      control_(new PreviewControl(this)), progressPanel_(makeStatusLabel(tr("Progress"), this)),
      pagePanel_(makeStatusLabel(tr("Page position"), this)), warningPanel_(new QLabel(this))
{
    setObjectName(QStringLiteral("PreviewWindow"));
    // Falls back to a fixed caption when the pages carry no title.
    setWindowTitle(pages_->title().isEmpty() ? tr("Print Preview") : pages_->title());
    setWindowIcon(applicationIcon());
    control_->setObjectName(QStringLiteral("QRPreview"));
    setCentralWidget(control_);

    setStatusText(*progressPanel_, QStringLiteral("0%"));
    setStatusText(*pagePanel_, tr("Page"));
    progressPanel_->setObjectName(QStringLiteral("ProgressPanel"));
    progressPanel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    progressPanel_->setMinimumWidth(40);
    pagePanel_->setObjectName(QStringLiteral("PagePanel"));
    pagePanel_->setMinimumWidth(50);
    warningPanel_->setAccessibleName(tr("Texts that did not fit"));
    warningPanel_->setVisible(false);
    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    // Progress and page position are places of their own: the tips of the
    // toolbar buttons take the message area, not them.
    statusBar()->addPermanentWidget(progressPanel_);
    statusBar()->addPermanentWidget(pagePanel_);
    statusBar()->addWidget(warningPanel_, 1);

    buildToolbar();
    addShortcuts();
    // Each new page changes the page count and can enable Export, which needs stored pages.
    connect(control_, &PreviewControl::pageAvailable, this, [this] {
        updateStatus();
        updateCommands();
    });
    connect(control_, &PreviewControl::progressUpdate, this, &PreviewWindow::showProgress);
    connect(control_, &PreviewControl::zoomChanged, this, &PreviewWindow::syncZoomButtons);
    // Attached before zoomToWidth, which needs the page size. keepZoomIn may replace this default
    // zoom later.
    control_->attach(pages_.get());
    control_->zoomToWidth();
    updateCommands();
    updateStatus();
    // Runs last, once every toolbar button exists, so the measured width is complete.
    fitToolbar();
}

// The window opens wide enough for every toolbar button; on a screen too
// narrow for that the buttons show their icons only.
void PreviewWindow::fitToolbar()
{
    QSize size(900, 700);
    const QScreen* screen = QGuiApplication::primaryScreen();
    // With no screen, a large fallback area means the window is not shrunk.
    const QSize room = screen ? screen->availableGeometry().size() : QSize(4096, 4096);
    const int margin = 16;
    // Switching to icons only shrinks the size hint, and the next line reads that smaller hint.
    if (toolbar_->sizeHint().width() + margin > room.width())
        toolbar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    size.setWidth(std::max(size.width(), toolbar_->sizeHint().width() + margin));
    // For example, a toolbar 1000 wide on a 1920-wide screen gives a width of 1016 and a height of
    // 700.
    resize(size.boundedTo(room));
}

// Remembers the file so that closeEvent writes the chosen zoom back to it.
void PreviewWindow::keepZoomIn(const QString& settingsFile)
{
    zoomSettings_ = settingsFile;
    const QString mode = QSettings(settingsFile, QSettings::IniFormat).value(ZoomKey).toString();
    bool number = false;
    const int zoom = mode.toInt(&number);
    // "fit" selects fit, an in-range number such as "250" keeps that zoom, and anything else
    // ("width", missing, "5000") zooms to the width.
    if (mode == QLatin1String("fit"))
        control_->zoomToFit();
    else if (number && zoom >= PreviewControl::MinZoom && zoom <= PreviewControl::MaxZoom)
        control_->setZoom(zoom);
    else
        control_->zoomToWidth();
    syncZoomButtons();
}

// The inverse of keepZoomIn's parsing.
QString PreviewWindow::zoomMode() const
{
    switch (control_->zoomState()) {
    case PreviewZoomState::ToFit: return QStringLiteral("fit");
    case PreviewZoomState::ToWidth: return QStringLiteral("width");
    case PreviewZoomState::Other: break;
    }
    return QString::number(control_->zoom());
}

// Members such as pages_ are destroyed before the base class deletes child widgets. The control
// must therefore detach here, or its own destructor would touch freed pages.
PreviewWindow::~PreviewWindow()
{
    // The control lets go of the pages before they are freed.
    control_->attach(nullptr);
}

void PreviewWindow::buildToolbar()
{
    QToolBar* bar = addToolBar(tr("Preview"));
    toolbar_ = bar;
    bar->setObjectName(QStringLiteral("PreviewToolbar"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // A null slot leaves an action unwired, so it can be given a lambda instead. The hint serves
    // as both tooltip and status tip.
    const auto make = [this, bar](const char* name, const QString& text, const QString& hint, const QIcon& icon,
                                  void (PreviewWindow::*slot)()) {
        auto* a = bar->addAction(icon, text);
        a->setObjectName(QString::fromLatin1(name));
        a->setToolTip(hint);
        a->setStatusTip(hint);
        if (slot)
            connect(a, &QAction::triggered, this, slot);
        return a;
    };
    auto* zoomGroup = new QActionGroup(this);
    // Allows no zoom button to be checked, which syncZoomButtons needs for a custom zoom.
    zoomGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    zoomFit_ = make("ZoomFit", tr("Fit"), tr("Zoom to fit"), themedIcon(QStringLiteral("zoom-fit-best"), QStringLiteral("zoom-out")), nullptr);
    zoom100_ = make("Zoom100", tr("100%"), tr("100%"), themedIcon(QStringLiteral("zoom-original"), QStringLiteral("zoom-original")), nullptr);
    zoomToWidth_ = make("ZoomToWidth", tr("Width"), tr("Zoom to width"),
                        themedIcon(QStringLiteral("zoom-fit-width"), QStringLiteral("zoom-in")), nullptr);
    for (QAction* a : {zoomFit_, zoom100_, zoomToWidth_}) {
        a->setCheckable(true);
        zoomGroup->addAction(a);
    }
    // Matches the zoomToWidth the constructor applies.
    zoomToWidth_->setChecked(true);
    // Clicking the checked button of an ExclusiveOptional group unchecks it, so syncZoomButtons
    // puts the check marks back after each zoom.
    connect(zoomFit_, &QAction::triggered, this, [this] { control_->zoomToFit(); syncZoomButtons(); });
    connect(zoom100_, &QAction::triggered, this, [this] { control_->zoom100(); syncZoomButtons(); });
    connect(zoomToWidth_, &QAction::triggered, this, [this] { control_->zoomToWidth(); syncZoomButtons(); });
    bar->addSeparator();
    make("FirstPage", tr("First"), tr("First page"), themedIcon(QStringLiteral("go-first"), QStringLiteral("go-first")),
         &PreviewWindow::firstPage);
    make("PreviousPage", tr("Previous"), tr("Previous page"),
         themedIcon(QStringLiteral("go-previous"), QStringLiteral("go-previous")), &PreviewWindow::previousPage);
    make("ToolButton2", tr("NextPage"), tr("Next page"), themedIcon(QStringLiteral("go-next"), QStringLiteral("go-next")),
         &PreviewWindow::nextPage);
    make("LastPage", tr("Last"), tr("Last page"), themedIcon(QStringLiteral("go-last"), QStringLiteral("go-last")),
         &PreviewWindow::lastPage);
    bar->addSeparator();
    printSetup_ = make("PrintSetup", tr("Setup"), tr("Printer setup"),
                       themedIcon(QStringLiteral("document-print-setup"), QStringLiteral("page-setup")),
                       &PreviewWindow::printerSetup);
    print_ = make("Print", tr("Print"), tr("Print"), themedIcon(QStringLiteral("document-print"), QStringLiteral("document-print")),
                  &PreviewWindow::print);
    bar->addSeparator();
    saveReport_ = make("SaveReport", tr("Save"), tr("Save Report"),
                       themedIcon(QStringLiteral("document-save"), QStringLiteral("document-save")), &PreviewWindow::saveReport);
    loadReport_ = make("LoadReport", tr("Load"), tr("Load Report"),
                       themedIcon(QStringLiteral("document-open"), QStringLiteral("document-open")), &PreviewWindow::loadReport);
    export_ = make("Export", tr("Export"), tr("Export the cards as PDF, PNG or JPEG"),
                   themedIcon(QStringLiteral("document-export"), QStringLiteral("document-save")), &PreviewWindow::exportPages);
    // Shown for sheets of several cards only (setStartPositions).
    auto* startLabel = new QLabel(tr("S&tart at:"), bar);
    startAt_ = makeStartAtBox(1, 1, bar);
    // valueChanged fires only when editing ends, so typing "12" regenerates once rather than for 1
    // and then 12.
    startAt_->setKeyboardTracking(false);
    startLabel->setBuddy(startAt_);
    auto* startWidget = new QWidget(bar);
    auto* startLayout = new QHBoxLayout(startWidget);
    startLayout->setContentsMargins(6, 0, 6, 0);
    startLayout->addWidget(startLabel);
    startLayout->addWidget(startAt_);
    startAtAction_ = bar->addWidget(startWidget);
    startAtAction_->setObjectName(QStringLiteral("StartAtPosition"));
    // Hidden until setStartPositions reports more than one position.
    startAtAction_->setVisible(false);
    connect(startAt_, &QSpinBox::valueChanged, this, [this](int value) {
        // Regenerates only with a hook, for generated pages, and while no run is in progress.
        if (regenerate && loadedFile_.isEmpty() && !generating_)
            regenerate(value);
    });
    bar->addSeparator();
    make("ExitButton", tr("&Close"), tr("Close"), themedIcon(QStringLiteral("window-close"), QStringLiteral("go-home")),
         nullptr);
    // QWidget::close returns bool, so it does not fit make's slot type and is connected here by
    // name instead.
    connect(action(QStringLiteral("ExitButton")), &QAction::triggered, this, &QWidget::close);
}

void PreviewWindow::addShortcuts()
{
    // The slot type is generic, so both QWidget::close and the page slots fit. WindowShortcut
    // makes each key work anywhere in this window.
    const auto key = [this](QKeySequence sequence, auto slot) {
        auto* s = new QShortcut(sequence, this);
        s->setContext(Qt::WindowShortcut);
        connect(s, &QShortcut::activated, this, slot);
    };
    key(QKeySequence(Qt::Key_Escape), &QWidget::close);
    key(QKeySequence(Qt::Key_PageUp), &PreviewWindow::previousPage);
    key(QKeySequence(Qt::ControlModifier | Qt::Key_PageUp), &PreviewWindow::firstPage);
    key(QKeySequence(Qt::Key_PageDown), &PreviewWindow::nextPage);
    key(QKeySequence(Qt::ControlModifier | Qt::Key_PageDown), &PreviewWindow::lastPage);
    key(QKeySequence(Qt::Key_Home), &PreviewWindow::firstPage);
    key(QKeySequence(Qt::Key_End), &PreviewWindow::lastPage);
}

// findChild gives null when no action has that name.
QAction* PreviewWindow::action(const QString& objectName) const { return findChild<QAction*>(objectName); }

QString PreviewWindow::statusText() const { return pagePanel_->text(); }
QString PreviewWindow::progressText() const { return progressPanel_->text(); }
QString PreviewWindow::warningText() const { return warningPanel_->text(); }

bool PreviewWindow::finished() const { return pages_->state() == TQRPrinterState::Finished; }

void PreviewWindow::setGenerating(bool generating)
{
    generating_ = generating;
    updateCommands();
    updateStatus();
}

void PreviewWindow::setFitWarnings(const QStringList& warnings)
{
    warningPanel_->setText(warnings.join(QStringLiteral("; ")));
    warningPanel_->setToolTip(warnings.join(QLatin1Char('\n')));
    warningPanel_->setVisible(!warnings.isEmpty());
}

// The control ignores out-of-range numbers, so Previous on page 1 (n = 0) leaves the page
// unchanged; the status is refreshed either way.
void PreviewWindow::showPage(int n)
{
    control_->setPageNumber(n);
    updateStatus();
}

void PreviewWindow::firstPage() { showPage(1); }
void PreviewWindow::previousPage() { showPage(control_->pageNumber() - 1); }
void PreviewWindow::nextPage() { showPage(control_->pageNumber() + 1); }
void PreviewWindow::lastPage() { showPage(pages_->pageCount()); }

void PreviewWindow::updateStatus()
{
    // For example, "Page 3 of 12".
    setStatusText(*pagePanel_, tr("Page") + QStringLiteral(" ") + QString::number(control_->pageNumber()) +
                                   QStringLiteral(" ") + tr("of") + QStringLiteral(" ") +
                                   QString::number(pages_->pageCount()));
}

void PreviewWindow::updateCommands()
{
    // Print, setup and save need a finished run with no new run going. Export also needs at least
    // one stored page.
    const bool done = finished() && !generating_;
    print_->setEnabled(done);
    printSetup_->setEnabled(done);
    saveReport_->setEnabled(done);
    export_->setEnabled(done && pages_->storedPages() > 0);
    loadReport_->setEnabled(!generating_);
    // The start position applies only to generated pages, not to a loaded report file.
    startAt_->setEnabled(!generating_ && loadedFile_.isEmpty());
}

void PreviewWindow::setStartPositions(int positions)
{
    // setRange can clamp the current value, for example 5 to 3, and emit valueChanged. The blocker
    // keeps that from triggering a regeneration.
    const QSignalBlocker quiet(startAt_);
    // A count of 0 still gives the valid range 1..1.
    startAt_->setRange(1, std::max(1, positions));
    startAtAction_->setVisible(positions > 1);
}

// Loaded report files always start at position 1.
int PreviewWindow::startAt() const { return loadedFile_.isEmpty() ? startAt_->value() : 1; }

void PreviewWindow::replacePages(std::unique_ptr<TQRPrinter> pages)
{
    // The new object is attached while the old one still exists, because attach detaches the old
    // one. The move on the next line then frees it.
    control_->attach(pages.get());
    pages_ = std::move(pages);
    // The new pages may have another sheet size, so a fit or width zoom is computed again.
    control_->reapplyZoom();
    updateStatus();
    updateCommands();
}

void PreviewWindow::showProgress(int percent)
{
    // 0 and 100 clear the panel and reset the step base.
    if (percent == 0 || percent == 100) {
        setStatusText(*progressPanel_, QString());
        shownProgress_ = 0;
        return;
    }
    // Updates only in steps of 5 or more: starting at 0, 3 is skipped, 7 is shown, 11 is skipped
    // and 12 is shown.
    if (percent >= shownProgress_ + 5) {
        setStatusText(*progressPanel_, QString::number(percent) + QStringLiteral("%"));
        shownProgress_ = percent;
    }
}

void PreviewWindow::syncZoomButtons()
{
    // A zoom of its own (Ctrl+wheel) has no button.
    zoomFit_->setChecked(control_->zoomState() == PreviewZoomState::ToFit);
    zoomToWidth_->setChecked(control_->zoomState() == PreviewZoomState::ToWidth);
    // A Ctrl+wheel zoom that lands exactly on 100 also checks the 100% button.
    zoom100_->setChecked(control_->zoomState() == PreviewZoomState::Other && control_->zoom() == 100);
}

void PreviewWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    updateStatus();
}

void PreviewWindow::closeEvent(QCloseEvent* event)
{
    // The zoom chosen is the next preview's.
    if (!zoomSettings_.isEmpty() && !closed_) {
        QSettings file(zoomSettings_, QSettings::IniFormat);
        file.setValue(ZoomKey, zoomMode());
    }
    closed_ = true;
    if (generating_) {
        // The run stops at the next record; the window goes once it has.
        pages_->requestCancel();
        emit cancelRequested();
    }
    event->accept();
}

void PreviewWindow::print()
{
    if (!finished() || generating_)
        return;
    // Generated pages are printed by the main window, which knows its printer.
    if (loadedFile_.isEmpty()) {
        // The hook receives the window's print choice together with the current start position.
        if (printGenerated) {
            PrintChoice choice = choice_;
            choice.startAt = startAt();
            printGenerated(choice);
        }
        return;
    }
    if (!TQRQtPrintDevice::anyPrinterInstalled()) {
        boxes_.error(NoPrinter);
        return;
    }
    // The stored pages of the loaded file, on the printer chosen for them.
    TQRPrinter printer(printDeviceFor(choice_.printerName));
    // The calibration stored for the chosen printer applies to this printer object.
    printer.setPrinterCalibration(printerCalibrationFor(calibrationSettings_, choice_.printerName));
    try {
        printer.readReportFile(loadedFile_);
    } catch (const EQRError& error) {
        boxes_.error(error.message());
        return;
    }
    printer.setTitle(pages_->title());
    printer.setPrinterSettings(choice_.appliedTo(pages_->printerSettings()));
    // A range of 0..0 shows a busy indicator, and a minimum duration of 0 shows the dialog at
    // once. Cancel only asks the printer to stop.
    QProgressDialog progress(tr("Printing the cards..."), tr("Cancel"), 0, 0, this);
    progress.setWindowTitle(tr("Printing progress"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    connect(&progress, &QProgressDialog::canceled, this, [&printer] { printer.requestCancel(); });
    progress.show();
    // Blocks until the stored pages are printed, cancelled or failed.
    const TQRPrintOutcome outcome = printer.printStoredPages();
    progress.close();
    switch (outcome.result) {
    case TQRPrintResult::Printed:
    // Printed and cancelled outcomes are shown as a 10-second status message; any other outcome
    // opens an error box.
    case TQRPrintResult::Cancelled: statusBar()->showMessage(outcome.message, 10000); break;
    default: boxes_.error(outcome.message); break;
    }
}

void PreviewWindow::printerSetup()
{
    if (!TQRQtPrintDevice::anyPrinterInstalled()) {
        boxes_.error(NoPrinter);
        return;
    }
    // The page count is passed only for a finished run, and 0 otherwise.
    askPrintChoice(this, tr("Printer setup"), finished() ? pages_->pageCount() : 0, choice_);
}

void PreviewWindow::saveReport()
{
    if (!finished())
        return;
    // The default suffix is "QRP".
    const QString name = boxes_.saveFileName(tr("Save report"), folder_, ReportFilter, QStringLiteral("QRP"));
    if (name.isEmpty())
        return;
    // Refuses a name that would overwrite one of inputs_. An empty problem text means the name is
    // acceptable.
    if (const QString problem = outputOverInputProblem({QString(), name, {}}, inputs_); !problem.isEmpty()) {
        boxes_.error(problem);
        return;
    }
    try {
        pages_->writeReportFile(name);
        statusBar()->showMessage(tr("Saved %1").arg(QDir::toNativeSeparators(name)), 10000);
    } catch (const EQRError& error) {
        boxes_.error(error.message());
    }
}

void PreviewWindow::loadReport()
{
    if (generating_)
        return;
    const QString name = boxes_.openFileName(tr("Load report"), folder_, ReportFilter);
    if (name.isEmpty())
        return;
    if (!QFileInfo::exists(name)) {
        boxes_.error(tr("File does not exist"));
        return;
    }
    // Read into a fresh object so that a damaged file leaves the pages shown.
    auto loaded = std::make_unique<TQRPrinter>(printDeviceFor(choice_.printerName));
    try {
        loaded->readReportFile(name);
    } catch (const EQRError& error) {
        boxes_.error(error.message());
        return;
    }
    // The loaded pages keep the window's title.
    loaded->setTitle(pages_->title());
    // From here on, the window is in file mode.
    loadedFile_ = name;
    // The page range chosen for the previous pages is reset to 0.
    choice_.firstPage = choice_.lastPage = 0;
    replacePages(std::move(loaded));
}

QStringList PreviewWindow::imageNames(const QString& pattern) const
{
    const int count = pages_->storedPages();
    const QString numbered = numberedPattern(pattern, count);
    // Generated pages go through the hook, which can fill in QSO fields. Loaded pages get the
    // library naming, with every field lookup empty.
    if (loadedFile_.isEmpty() && cardImageNames)
        return cardImageNames(numbered, count);
    return cm::cardImageNames(numbered, count, {}, [](int, const QString&) { return QString(); });
}

QString PreviewWindow::patternProblem(const QString& pattern) const
{
    // Field names count only for generated pages with a field hook; otherwise any {field} fails to
    // parse.
    const bool withFields = loadedFile_.isEmpty() && isCardField;
    QString error;
    const auto parsed = CardFileNamePattern::parse(
        pattern, [&](const QString& field) { return withFields && isCardField(field); }, &error);
    // The extra line explains why a field failed for a loaded report file.
    if (!parsed && !withFields && pattern.contains(QLatin1Char('{')))
        return error + QLatin1Char('\n') + tr("Cards loaded from a report file carry no QSO fields.");
    return parsed ? QString() : error;
}

void PreviewWindow::exportPages()
{
    if (!finished() || generating_ || pages_->storedPages() == 0)
        return;
    // The last export choice is kept for the session; the first export proposes "cards.pdf" in
    // folder_.
    ExportChoice start = lastExport_;
    if (start.fileName.isEmpty())
        start.fileName = QDir(folder_).filePath(QStringLiteral("cards.pdf"));
    start.markSent = false;   // marking is chosen for each export
    // Marking is offered only for generated pages with a marking hook.
    ExportDialog dialog(boxes_, start, loadedFile_.isEmpty() && bool(markExported), this);
    dialog.check = [this](const ExportChoice& c) {
        // A PDF is one file, so only image patterns are checked.
        return c.format == ExportChoice::Format::Pdf ? QString() : patternProblem(c.fileName);
    };
    if (dialog.exec() != QDialog::Accepted)
        return;
    lastExport_ = dialog.choice();
    exportAs(lastExport_);
}

void PreviewWindow::exportAs(const ExportChoice& choice)
{
    const int count = pages_->storedPages();
    const bool pdf = choice.format == ExportChoice::Format::Pdf;
    QStringList names;
    try {
        // Building image names can throw on a bad pattern.
        names = pdf ? QStringList{choice.fileName} : imageNames(choice.fileName);
    } catch (const EQRError& error) {
        boxes_.error(error.message());
        return;
    }
    // No export replaces the layout, the logbook or the report file shown.
    std::vector<NamedFile> inputs = inputs_;
    if (!loadedFile_.isEmpty())
        inputs.push_back({tr("report file"), loadedFile_, {}});
    for (const QString& name : names)
        if (const QString problem = outputOverInputProblem({QString(), name, {}}, inputs); !problem.isEmpty()) {
            boxes_.error(problem);
            return;
        }
    // Files of these names are replaced only when the user says so.
    qsizetype existing = 0;
    for (const QString& name : names)
        existing += QFileInfo::exists(name);
    if (existing > 0) {
        // For example, 2 of 12 existing files give "2 of the 12 files exist already (…first
        // name…)". The name shown is the first one in the list, which may not be one that exists.
        const QString question =
            existing == 1 && names.size() == 1
                ? tr("%1 already exists. Do you want to replace it?").arg(QDir::toNativeSeparators(names.first()))
                : tr("%1 of the %2 files exist already (%3 ...). Do you want to replace them?")
                      .arg(existing)
                      .arg(names.size())
                      .arg(QDir::toNativeSeparators(names.first()));
        if (boxes_.ask(question) != MessageBoxes::Answer::Yes)
            return;
    }
    // The range counts pages, and the dialog appears only after 300 ms.
    QProgressDialog progress(tr("Exporting the cards..."), tr("Cancel"), 0, count, this);
    progress.setWindowTitle(tr("Export"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(300);
    // processEvents lets a Cancel click register. Returning false stops the export.
    const ExportProgress step = [&progress](int page, int) {
        progress.setValue(page);
        QCoreApplication::processEvents();
        return !progress.wasCanceled();
    };
    try {
        int written = 0;
        if (pdf) {
            written = exportPdf(*pages_, choice.fileName, step);
        } else {
            ImageExportOptions options;
            options.format = choice.format == ExportChoice::Format::Png ? TQRImageFormat::Png : TQRImageFormat::Jpeg;
            options.dpi = choice.dpi;
            options.quality = choice.quality;
            written = exportImageFiles(*pages_, names, options, step);
        }
        progress.close();
        // Fewer pages than stored is taken as a cancel, and nothing is marked.
        if (written < count) {
            statusBar()->showMessage(tr("Export cancelled."), 10000);
            return;
        }
        statusBar()->showMessage(tr("%n card(s) exported.", nullptr, written), 10000);
        // Only the pages a run made here carry QSOs that can be marked.
        if (choice.markSent && loadedFile_.isEmpty() && markExported)
            markExported(written);
    } catch (const EQRError& error) {
        // The dialog is closed before the error box appears.
        progress.close();
        boxes_.error(error.message());
    }
}

} // namespace cm
