/*
 * Main window of the card designer. It holds a tab widget with a design tab (a ruler over a scroll
 * box holding the design surface) and a data tab, and its menus and toolbars reuse the QActions of
 * MainActions. The constructor builds the widgets, menus and toolbars first. It then wires the
 * actions to the window, DesignerCore and the data tab, installs the designer's dialog and popup
 * callbacks, and restores size and state from WindowSettings. Designer and document signals come
 * back into slots that enable commands, sync the font, alignment and transparency controls, and
 * resize the surface and ruler after layout or zoom changes. The first shown event queues start-up
 * and, on the very first start, fits the card to the window.
 */
#include "app/mainwindow.h"

#include "app/aboutdialog.h"
#include "app/appsettings.h"
#include "app/datatab.h"
#include "app/dialogs/blockdialog.h"
#include "app/dialogs/datafielddialog.h"
#include "app/dialogs/expressiondialog.h"
#include "app/dialogs/framedialog.h"
#include "app/dialogs/imagedialog.h"
#include "app/dialogs/memodialog.h"
#include "app/dialogs/optionsdialog.h"
#include "app/dialogs/reportdialog.h"
#include "app/dialogs/richtextdialog.h"
#include "app/dialogs/shapedialog.h"
#include "app/dialogs/sysdatadialog.h"
#include "app/dialogs/textdialog.h"
#include "app/helpsystem.h"
#include "app/helpwindow.h"
#include "app/mainactions.h"
#include "app/statustext.h"
#include "app/whatsthismenu.h"
#include "app/zoomsteps.h"
#include "designer/designercore.h"
#include "designer/document.h"
#include "designer/undohistory.h"
#include "designer/messageboxes.h"
#include "designer/recoverystore.h"
#include "designer/widgets/designsurface.h"
#include "designer/widgets/eventscrollbox.h"
#include "designer/widgets/rulerpanel.h"
#include "logbook/logtable.h"
#include "report/design.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWhatsThis>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace cm {

namespace {

// The alignment toolbar's actions and the designer commands they run.
std::array<std::pair<QAction*, DesignCommand>, 10> alignmentCommands(const MainActions& a)
{
    // connectCommands and updateCommandStates both walk this table. An alignment action listed
    // here is wired and enabled in one place, and the array length has to match the number of
    // entries.
    return {{
        {a.alignLeft, DesignCommand::AlignLeft},
        {a.alignRight, DesignCommand::AlignRight},
        {a.alignTop, DesignCommand::AlignTop},
        {a.alignBottom, DesignCommand::AlignBottom},
        {a.alignHorizontalCenters, DesignCommand::AlignCenterHorizontal},
        {a.alignVerticalCenters, DesignCommand::AlignCenterVertical},
        {a.centerHorizontally, DesignCommand::AlignParentCenterHorizontal},
        {a.centerVertically, DesignCommand::AlignParentCenterVertical},
        {a.equalSpaceHorizontal, DesignCommand::AlignEqualSpaceHorizontal},
        {a.equalSpaceVertical, DesignCommand::AlignEqualSpaceVertical},
    }};
}

} // namespace

// designer_ and recovery_ take *document_ by reference, and the surface built later takes both
// document and designer, so the document has to exist before any of them.
MainWindow::MainWindow(MessageBoxes& boxes, AppPaths paths, QWidget* parent)
    : QMainWindow(parent), boxes_(boxes), paths_(std::move(paths)),
      document_(std::make_unique<Document>(boxes)),
      designer_(std::make_unique<DesignerCore>(*document_)),
      actions_(std::make_unique<MainActions>(this)),
      help_(new HelpSystem(paths_.manualFolder, this)),
      recovery_(std::make_unique<RecoveryStore>(*document_, paths_.recoveryFolder))
{
    // The designer's program folder is the home directory with a trailing slash. Its settings are
    // read from DESIGNER.INI in the configuration folder before any widget is built, so buildMenus
    // sees the loaded undo option.
    designer_->options().programFolder = QDir::homePath() + QLatin1Char('/');
    designer_->loadSettings(QDir(paths_.configFolder).filePath(QStringLiteral("DESIGNER.INI")));
    setObjectName(QStringLiteral("WorkFrm1"));
    setWindowTitle(QStringLiteral("Cardmint"));
    // The order matters. connectCommands uses the toolbars and combo boxes made by buildToolbars,
    // and setHelpContexts sets properties on fontBox_, sizeBox_ and dbToolbar_, so the builders
    // run first.
    buildCentralWidget();
    buildMenus();
    buildToolbars();
    connectCommands();
    connectDesigner();
    connectBuilder();
    setHelpContexts();

    const WindowSettings settings = WindowSettings::read(paths_.configFolder);
    // The first start has no placement of its own yet.
    firstStart_ = settings.geometry.isEmpty();
    // The window is resized before applySmallScreenRule, so the rule tests the start size. A
    // geometry restored below can still change the size afterwards.
    resize(startSize(firstStart_));
    applySmallScreenRule();

    document_->setFileName(settings.activeDesignFile);
    activeTable_ = settings.activeTable;
    dataTab_->restoreColumnState(settings.gridColumns);
    // With no saved geometry, or one that restoreGeometry rejects, the window's centre is moved
    // onto the centre of the primary screen's available area. If there is no screen, it stays
    // where it is.
    if (settings.geometry.isEmpty() || !restoreGeometry(settings.geometry)) {
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
    }
    if (!settings.windowState.isEmpty())
        restoreState(settings.windowState);
    // This comes after restoreState, which may have shown the saved toolbar. From here on only
    // onTabChanged shows it, on the Data tab.
    dbToolbar_->setVisible(false);   // shown with the Data tab only
    pageHeaderPending_ = pageFooterPending_ = false;
}

MainWindow::~MainWindow()
{
    // The surface and the toolbars refer to the designer and the document.
    delete centralWidget();
    // recovery_ and designer_ are reset explicitly here, so they go before the members destroyed
    // after this body, document_ among them.
    recovery_.reset();
    designer_.reset();
}

QString MainWindow::activeDesignFile() const { return document_->fileName(); }

// Compares the current page with dataTab_ itself, so the result does not depend on tab order.
bool MainWindow::dataTabActive() const { return pages_->currentWidget() == dataTab_; }

void MainWindow::buildCentralWidget()
{
    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("PageControl"));
    pages_->setDocumentMode(true);

    designTab_ = new QWidget(pages_);
    designTab_->setObjectName(QStringLiteral("DesignTab"));
    auto* layout = new QVBoxLayout(designTab_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    ruler_ = new RulerPanel(designTab_);
    ruler_->setObjectName(QStringLiteral("RulerPanel1"));
    ruler_->setFixedHeight(15);
    ruler_->setAccessibleName(tr("Ruler"));
    scrollBox_ = new EventScrollBox(designTab_);
    scrollBox_->setObjectName(QStringLiteral("Scrollbox1"));
    scrollBox_->setFrameShape(QFrame::NoFrame);
    scrollBox_->setAccessibleName(tr("Card layout"));
    // The surface keeps the document and designer by reference, which is why the destructor
    // deletes the central widget first.
    surface_ = new DesignSurface(*document_, *designer_, scrollBox_);
    surface_->setObjectName(QStringLiteral("CardReport"));
    surface_->setAccessibleName(tr("Card layout"));
    scrollBox_->setWidget(surface_);
    layout->addWidget(ruler_);
    layout->addWidget(scrollBox_, 1);

    dataTab_ = new DataTab(boxes_, pages_);
    dataTab_->setObjectName(QStringLiteral("DataTab"));

    pages_->addTab(designTab_, tr("Designer"));
    pages_->addTab(dataTab_, tr("Data"));
    setCentralWidget(pages_);

    infoLabel_ = makeStatusLabel(tr("Selected element"), this);
    infoLabel_->setObjectName(QStringLiteral("SelectionInfo"));
    infoLabel_->setToolTip(tr("The selected element: its kind and name, and at [Position: left/top] its top-left "
                              "corner in screen pixels from the corner of its band, at the current zoom"));
    infoLabel_->setWhatsThis(tr("<p>The element selected on the card, by kind and name. <b>Position</b> gives "
                                "its left and top edge in screen pixels, counted from the top-left corner of "
                                "its band at the current zoom. The element's Options dialog (its context menu) "
                                "shows position and size in the report's unit.</p>"));
    // Stretch 1 gives the selection label the remaining width of the status bar.
    statusBar()->addPermanentWidget(infoLabel_, 1);
}

void MainWindow::buildMenus()
{
    MainActions& a = *actions_;
    QMenu* file = menuBar()->addMenu(tr("&File"));
    file->addActions({a.newLayout, a.open, a.save, a.saveAs});
    // The two ADIF actions exist only in this menu and are not part of MainActions. Their slots
    // are the window's own.
    file->addAction(tr("Import ADIF..."), this, &MainWindow::importAdif)->setObjectName(QStringLiteral("ImportAdif"));
    QAction* exportAdif = file->addAction(tr("Export ADIF..."), this, &MainWindow::exportAdif);
    exportAdif->setObjectName(QStringLiteral("ExportAdif"));
    exportAdif->setStatusTip(tr("Write the QSOs on show, with their Qsl Sent marks, to an ADIF file for your logger"));
    file->addSeparator();
    file->addActions({a.preview, a.pageSetup, a.print, a.printerSetup});
    file->addSeparator();
    addQslCommands(file);
    file->addSeparator();
    file->addAction(a.database);
    file->addSeparator();
    file->addAction(a.exit);

    QMenu* edit = menuBar()->addMenu(tr("&Edit"));
    QMenu* insert = edit->addMenu(tr("&New"));
    insert->addActions({a.addText, a.addDataField, a.addShape, a.addImage});
    // Undo, Redo and their separator show only while the designer's undo is on.
    QAction* undoSeparator = edit->addSeparator();
    edit->addActions({a.undo, a.redo});
    // Visibility is set once, from the option as loaded in the constructor.
    undoSeparator->setVisible(designer_->options().undoEnabled);
    a.undo->setVisible(designer_->options().undoEnabled);
    a.redo->setVisible(designer_->options().undoEnabled);
    edit->addSeparator();
    edit->addActions({a.cut, a.copy, a.paste, a.deleteSelection});
    edit->addSeparator();
    edit->addActions({a.sendToBack, a.bringToFront});
    edit->addAction(a.transparent);
    edit->addSeparator();
    edit->addAction(a.unmarkLastBatch);

    QMenu* view = menuBar()->addMenu(tr("&View"));
    view->addActions({a.showFileToolbar, a.showFontToolbar, a.showElementToolbar});
    view->addSeparator();
    QMenu* zoom = view->addMenu(tr("Zoom"));
    zoom->addActions({a.zoomDefault, a.zoomIn, a.zoomOut});
    view->addSeparator();
    view->addAction(a.options);
    // Toolbars can also be hidden through QMainWindow's own toolbar menu. So before the View menu
    // opens, the check marks of the file and font toolbar actions are read back from the real
    // visibility.
    connect(view, &QMenu::aboutToShow, this, [this] {
        actions_->showFileToolbar->setChecked(fileToolbar_->isVisible());
        actions_->showFontToolbar->setChecked(fontToolbar_->isVisible());
    });

    QMenu* help = menuBar()->addMenu(tr("&Help"));
    help->addActions({a.helpContents, a.helpSearch, a.whatsThis});
    help->addSeparator();
    help->addAction(a.about);
    // A window-wide shortcut fires only for an action that belongs to a shown widget, so
    // helpOnControl is added to the window itself.
    addAction(a.helpOnControl);   // F1 without a menu entry
}

void MainWindow::buildToolbars()
{
    MainActions& a = *actions_;
    // Each toolbar gets the window as parent, an object name that saveState and restoreState match
    // by, and its title as accessible name.
    const auto toolbar = [this](const QString& name, const QString& title) {
        auto* t = new QToolBar(title, this);
        t->setObjectName(name);
        t->setAccessibleName(title);
        return t;
    };

    fileToolbar_ = toolbar(QStringLiteral("FileToolbar"), tr("Toolbar"));
    fileToolbar_->addActions({a.newLayout, a.open, a.save});
    fileToolbar_->addSeparator();
    fileToolbar_->addActions({a.print, a.preview});
    fileToolbar_->addSeparator();
    fileToolbar_->addActions({a.cut, a.copy, a.paste});
    fileToolbar_->addSeparator();
    fileToolbar_->addActions({a.sendToBack, a.bringToFront});
    fileToolbar_->addSeparator();
    fileToolbar_->addActions({a.setFrame, a.transparent});

    alignmentToolbar_ = toolbar(QStringLiteral("AlignmentToolbar"), tr("Alignment"));
    alignmentToolbar_->setProperty("helpContext", 5170);
    // about and whatsThis also sit at the end of this toolbar.
    alignmentToolbar_->addActions({a.alignLeft, a.alignHorizontalCenters, a.centerHorizontally,
                                   a.equalSpaceHorizontal, a.alignRight, a.alignTop, a.alignVerticalCenters,
                                   a.centerVertically, a.equalSpaceVertical, a.alignBottom, a.about,
                                   a.whatsThis});

    propertyToolbar_ = toolbar(QStringLiteral("PropertyToolbar"), tr("Properties"));
    buildPropertyBar();

    fontToolbar_ = toolbar(QStringLiteral("FontToolbar"), tr("Font toolbar"));
    fontToolbar_->setProperty("helpContext", 5160);
    fontBox_ = new QComboBox(fontToolbar_);
    fontBox_->setObjectName(QStringLiteral("FontComboBox"));
    fontBox_->setToolTip(tr("Font"));
    fontBox_->setAccessibleName(tr("Font"));
    fontBox_->setMinimumContentsLength(14);
    fontBox_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    sizeBox_ = new QComboBox(fontToolbar_);
    sizeBox_->setObjectName(QStringLiteral("FontSizeComboBox"));
    // Editable with NoInsert: a typed size such as 13 reaches the designer through textActivated,
    // but it is not added to the list.
    sizeBox_->setEditable(true);
    sizeBox_->setToolTip(tr("Fontsize"));
    sizeBox_->setAccessibleName(tr("Fontsize"));
    sizeBox_->setInsertPolicy(QComboBox::NoInsert);
    for (int size : {4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
        sizeBox_->addItem(QString::number(size));
    // No entry shows until syncFontControls sets one.
    sizeBox_->setCurrentIndex(-1);
    fontToolbar_->addWidget(fontBox_);
    fontToolbar_->addWidget(sizeBox_);
    fontToolbar_->addSeparator();
    fontToolbar_->addActions({a.bold, a.underline, a.italic, a.fontColor});

    textAlignToolbar_ = toolbar(QStringLiteral("TextAlignToolbar"), tr("Text alignment"));
    textAlignToolbar_->setProperty("helpContext", 5160);
    textAlignToolbar_->addActions({a.textLeft, a.textCenter, a.textRight});

    elementToolbar_ = toolbar(QStringLiteral("Toolbar971"), tr("Elements"));
    elementToolbar_->addActions({a.selectMove, a.pageSetup, a.addPageFooter, a.addPageHeader, a.addSystemInfo,
                                 a.addText, a.addDataField, a.addImage, a.addShape});

    dbToolbar_ = toolbar(QStringLiteral("DbToolBar"), tr("Data"));
    dbToolbar_->addActions({a.sort, a.unsort});
    dbToolbar_->addSeparator();
    dbToolbar_->addActions({a.firstRecord, a.priorRecord, a.nextRecord, a.lastRecord});
    dbToolbar_->addSeparator();
    groupByBox_ = new QComboBox(dbToolbar_);
    groupByBox_->setObjectName(QStringLiteral("DBIndexCombo1"));
    groupByBox_->setToolTip(tr("Group By"));
    groupByBox_->setAccessibleName(tr("Group By"));
    groupByBox_->setProperty("helpContext", 5220);
    groupByBox_->setMinimumContentsLength(12);
    dbToolbar_->addWidget(groupByBox_);

    // The two breaks make three rows: file and alignment; then properties, font and text
    // alignment; then elements and data.
    addToolBar(Qt::TopToolBarArea, fileToolbar_);
    addToolBar(Qt::TopToolBarArea, alignmentToolbar_);
    addToolBarBreak(Qt::TopToolBarArea);
    addToolBar(Qt::TopToolBarArea, propertyToolbar_);
    addToolBar(Qt::TopToolBarArea, fontToolbar_);
    addToolBar(Qt::TopToolBarArea, textAlignToolbar_);
    addToolBarBreak(Qt::TopToolBarArea);
    addToolBar(Qt::TopToolBarArea, elementToolbar_);
    addToolBar(Qt::TopToolBarArea, dbToolbar_);

    // Buttons carry the hint (one line) as their accessible name; the
    // element buttons show their short caption beside the icon.
    for (QToolBar* t : {fileToolbar_, alignmentToolbar_, fontToolbar_, textAlignToolbar_, elementToolbar_,
                        dbToolbar_}) {
        for (QAction* action : t->actions()) {
            // Separators and widgets such as the combo boxes have no "accessibleName" property, so
            // they are skipped. The property toolbar is not in the list at all.
            if (QWidget* w = t->widgetForAction(action); w && action->property("accessibleName").isValid())
                w->setAccessibleName(action->property("accessibleName").toString());
        }
    }
}

// Rows of toolbars take room a small screen does not have: there the
// toolbars of the first row share it closely with small icons.
void MainWindow::applySmallScreenRule()
{
    // Falls back to the primary screen. With no screen at all, the height is taken as 1000, which
    // counts as not small.
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const int screenHeight = screen ? screen->availableGeometry().height() : 1000;
    // A maximised window is judged by the screen's available height, any other window by its own
    // height. A height of 720 keeps the icons; 650 shrinks the file and alignment icons to 16x16.
    const bool small = isMaximized() ? screenHeight < 700 : height() < 700;
    if (!small)
        return;
    for (QToolBar* t : {fileToolbar_, alignmentToolbar_})
        t->setIconSize(QSize(16, 16));
}

void MainWindow::setHelpContexts()
{
    surface_->setProperty("helpContext", 5230);
    scrollBox_->setProperty("helpContext", 5230);
    fontBox_->setProperty("helpContext", 5160);
    sizeBox_->setProperty("helpContext", 5160);
    dbToolbar_->setProperty("helpContext", 5210);
    help_->applyWhatsThis(this);
    new WhatsThisMenu(*this, *help_);   // owned by the window
}

void MainWindow::connectCommands()
{
    MainActions& a = *actions_;
    connect(a.newLayout, &QAction::triggered, this, &MainWindow::newLayout);
    connect(a.open, &QAction::triggered, this, &MainWindow::openLayout);
    connect(a.save, &QAction::triggered, this, &MainWindow::save);
    connect(a.saveAs, &QAction::triggered, this, &MainWindow::saveAs);
    connect(a.preview, &QAction::triggered, this, &MainWindow::preview);
    connect(a.print, &QAction::triggered, this, &MainWindow::print);
    connect(a.printerSetup, &QAction::triggered, this, &MainWindow::printerSetup);
    connect(a.database, &QAction::triggered, this, &MainWindow::showDatabase);
    connect(a.exit, &QAction::triggered, this, &QWidget::close);
    // Page setup opens the property dialog of the report itself, through the designer.
    connect(a.pageSetup, &QAction::triggered, this, [this] { designer_->editProperties(&document_->report()); });
    connect(a.options, &QAction::triggered, this, [this] {
        editDesignerOptions(*designer_, this);
        afterLayoutChanged();   // the ruler takes the report's unit
    });
    connect(a.setFrame, &QAction::triggered, this, [this] { editSelectionFrame(*designer_, this); });
    // Transparent for the whole selection at once; the button shows whether all of it is.
    connect(a.transparent, &QAction::triggered, this, [this](bool on) { designer_->setSelectionTransparent(on); });
    // Called once right away, so the button starts in step with the present selection. It is
    // enabled only while the selection has something that can be transparent.
    const auto syncTransparent = [this] {
        actions_->transparent->setEnabled(designer_->selectionHasTransparent());
        actions_->transparent->setChecked(designer_->selectionTransparent());
    };
    connect(document_.get(), &Document::selectionChanged, this, syncTransparent);
    connect(document_.get(), &Document::changed, this, syncTransparent);
    syncTransparent();
    connect(a.unmarkLastBatch, &QAction::triggered, this, &MainWindow::unmarkLastBatch);

    connect(a.showFileToolbar, &QAction::toggled, fileToolbar_, &QWidget::setVisible);
    connect(a.showFontToolbar, &QAction::toggled, fontToolbar_, &QWidget::setVisible);
    connect(a.showElementToolbar, &QAction::triggered, this, [this] { actions_->showElementToolbar->setChecked(true); });
    connect(a.zoomDefault, &QAction::triggered, this, &MainWindow::zoomToDefault);
    connect(a.zoomIn, &QAction::triggered, this, &MainWindow::zoomIn);
    connect(a.zoomOut, &QAction::triggered, this, &MainWindow::zoomOut);

    connect(a.helpContents, &QAction::triggered, this, [this] { help_->showContents(this); });
    connect(a.helpSearch, &QAction::triggered, this, [this] { help_->showSearch(this); });
    connect(a.whatsThis, &QAction::triggered, this, &MainWindow::toggleWhatsThis);
    connect(a.helpOnControl, &QAction::triggered, this, &MainWindow::showFocusedHelp);
    connect(a.about, &QAction::triggered, this, [this] { showAboutBox(this); });

    // Page header and page footer both arm DesignState::Band. The pending flag set in the lambda
    // tells editProperties which band type to give the band when the designer asks to edit it.
    const std::pair<QAction*, DesignState> tools[] = {
        {a.selectMove, DesignState::Normal}, {a.addPageFooter, DesignState::Band},
        {a.addPageHeader, DesignState::Band}, {a.addSystemInfo, DesignState::SystemField},
        {a.addText, DesignState::Label},      {a.addDataField, DesignState::DataField},
        {a.addImage, DesignState::Picture},   {a.addShape, DesignState::Shape},
    };
    for (const auto& [action, state] : tools) {
        connect(action, &QAction::triggered, this, [this, action, state] {
            if (action == actions_->addPageFooter)
                pageFooterPending_ = true;
            else if (action == actions_->addPageHeader)
                pageHeaderPending_ = true;
            armInsertTool(state);
        });
    }

    // Delete, copy, cut, paste, undo and redo go straight to the designer's slots. Their enabled
    // state comes from updateCommandStates.
    connect(a.deleteSelection, &QAction::triggered, designer_.get(), &DesignerCore::deleteSelection);
    connect(a.copy, &QAction::triggered, designer_.get(), &DesignerCore::copySelection);
    connect(a.cut, &QAction::triggered, designer_.get(), &DesignerCore::cutSelection);
    connect(a.paste, &QAction::triggered, designer_.get(), &DesignerCore::paste);
    connect(a.sendToBack, &QAction::triggered, this, [this] {
        designer_->sendSelectionToBack();
        designer_->refreshSelection();
    });
    connect(a.bringToFront, &QAction::triggered, this, [this] {
        designer_->bringSelectionToFront();
        designer_->refreshSelection();
    });
    connect(a.undo, &QAction::triggered, designer_.get(), &DesignerCore::undo);
    connect(a.redo, &QAction::triggered, designer_.get(), &DesignerCore::redo);
    // Structured bindings give copies of the pair, so each lambda captures its own command value.
    for (const auto& [action, command] : alignmentCommands(a))
        connect(action, &QAction::triggered, this, [this, command] { designer_->alignSelection(command); });

    // setFontStyle takes bold, underline and italic in that order. Each click passes 1 or -1 for
    // its own style and 0 for the other two.
    connect(a.bold, &QAction::triggered, this, [this](bool on) { designer_->setFontStyle(on ? 1 : -1, 0, 0); });
    connect(a.underline, &QAction::triggered, this, [this](bool on) { designer_->setFontStyle(0, on ? 1 : -1, 0); });
    connect(a.italic, &QAction::triggered, this, [this](bool on) { designer_->setFontStyle(0, 0, on ? 1 : -1); });
    connect(a.fontColor, &QAction::triggered, this, &MainWindow::pickFontColor);
    // The alignment codes are 0 left, 1 right and 2 centre, the same codes syncTextAlignButtons
    // reads back.
    connect(a.textLeft, &QAction::triggered, this, [this] { designer_->setTextAlignment(0); });
    connect(a.textRight, &QAction::triggered, this, [this] { designer_->setTextAlignment(1); });
    connect(a.textCenter, &QAction::triggered, this, [this] { designer_->setTextAlignment(2); });
    connect(fontBox_, &QComboBox::textActivated, designer_.get(), &DesignerCore::setFontName);
    connect(sizeBox_, &QComboBox::textActivated, designer_.get(), &DesignerCore::setFontSize);

    connect(pages_, &QTabWidget::currentChanged, this, &MainWindow::onTabChanged);
    connect(scrollBox_, &EventScrollBox::scrolledHorizontally, ruler_, &RulerPanel::setOffset);
    // The ruler offset follows both the scroll box's own horizontal scroll signal and the
    // horizontal scroll bar's value.
    connect(scrollBox_->horizontalScrollBar(), &QScrollBar::valueChanged, ruler_, &RulerPanel::setOffset);

    // With no log table the cursor does not move, but the grid still follows its current record.
    connect(a.firstRecord, &QAction::triggered, this, [this] { if (LogTable* t = logTable()) t->first(); dataTab_->followCurrentRecord(); });
    connect(a.priorRecord, &QAction::triggered, this, [this] { if (LogTable* t = logTable()) t->prior(); dataTab_->followCurrentRecord(); });
    connect(a.nextRecord, &QAction::triggered, this, [this] { if (LogTable* t = logTable()) t->next(); dataTab_->followCurrentRecord(); });
    connect(a.lastRecord, &QAction::triggered, this, [this] { if (LogTable* t = logTable()) t->last(); dataTab_->followCurrentRecord(); });
    // A failed index choice shows the error text. Either way, the column-title order mark is
    // cleared and the grid reloaded.
    connect(groupByBox_, &QComboBox::activated, this, [this](int entry) {
        QString error;
        if (LogTable* t = logTable(); t && !t->selectIndexEntry(entry, &error))
            boxes_.error(error);
        dataTab_->clearOrderIndicator();
        dataTab_->reload();
    });
    // Ordered by a column title: "Group By" shows the index of that order, if any.
    connect(dataTab_, &DataTab::orderChanged, this, [this] {
        // Signals of the box are blocked while it follows an order chosen by column title.
        const QSignalBlocker block(groupByBox_);
        if (LogTable* t = logTable())
            groupByBox_->setCurrentIndex(t->currentIndexEntry());
    });
    connect(a.sort, &QAction::triggered, dataTab_, &DataTab::sort);
    connect(a.unsort, &QAction::triggered, dataTab_, &DataTab::unsort);
    // The bool that filterChanged carries becomes unsort's enabled state.
    connect(dataTab_, &DataTab::filterChanged, a.unsort, &QAction::setEnabled);
}

void MainWindow::connectDesigner()
{
    // These are callbacks the designer calls. editProperties returns whether the element was
    // edited, and popupMenuHandler returns the chosen item's index or -1.
    designer_->editPropertiesHandler = [this](Component* c) { return editProperties(c); };
    // A null component opens no dialog.
    designer_->blockOptionsHandler = [this](Component* c) {
        if (c)
            editBlockOptions(*designer_, *c, this);
    };
    designer_->popupMenuHandler = [this](const QStringList& items, QPoint point) {
        return showSurfaceMenu(items, point);
    };
    connect(designer_.get(), &DesignerCore::controlsChanged, this, &MainWindow::updateCommandStates);
    connect(designer_.get(), &DesignerCore::fontControlsChanged, this, &MainWindow::syncFontControls);
    connect(designer_.get(), &DesignerCore::infoChanged, this, [this](const QString& info) { setStatusText(*infoLabel_, info); });
    // When the designer goes back to Normal, for example after an insert, selectMove is checked,
    // and the exclusive group then releases the insert tool.
    connect(designer_.get(), &DesignerCore::designStateChanged, this, [this](DesignState state) {
        if (state == DesignState::Normal)
            actions_->selectMove->setChecked(true);
    });
    connect(document_.get(), &Document::reportReplaced, this, &MainWindow::afterLayoutChanged);
    connect(document_.get(), &Document::zoomChanged, this, &MainWindow::afterLayoutChanged);
    connect(document_.get(), &Document::changed, this, [this] { surface_->adjustSize(); });
    // A new selection releases the text alignment buttons, refreshes the property bar and sets the
    // ruler offset from the scroll bar again.
    connect(document_.get(), &Document::selectionChanged, this, [this] {
        syncTextAlignButtons(true);
        syncPropertyBar();
        ruler_->setOffset(scrollBox_->horizontalScrollBar()->value());
    });
    connect(document_.get(), &Document::historyChanged, this, &MainWindow::syncPropertyBar);
    connect(document_.get(), &Document::changed, this, &MainWindow::syncPropertyBar);
    // This sets up the starting state once the connections are in place. The font list is filled
    // first, as syncFontControls looks names up in it. The ruler and surface are sized last.
    fillFontList();
    designer_->updateSelectionControls();
    afterLayoutChanged();
}

void MainWindow::updateCommandStates()
{
    MainActions& a = *actions_;
    const std::pair<QAction*, DesignCommand> commands[] = {
        {a.textLeft, DesignCommand::TextLeftAlign},
        {a.textRight, DesignCommand::TextRightAlign},
        {a.textCenter, DesignCommand::TextCenter},
        {a.copy, DesignCommand::Copy},
        {a.cut, DesignCommand::Cut},
        {a.paste, DesignCommand::Paste},
        {a.deleteSelection, DesignCommand::Delete},
        {a.sendToBack, DesignCommand::SendToBack},
        {a.bringToFront, DesignCommand::BringToFront},
        {a.undo, DesignCommand::Undo},
        {a.redo, DesignCommand::Redo},
    };
    const auto setEnabled = [this](QAction* action, DesignCommand command) {
        // An action with a true "notAvailableYet" property stays disabled, whatever the designer
        // reports.
        action->setEnabled(designer_->isEnabled(command) && !action->property("notAvailableYet").toBool());
    };
    for (const auto& [action, command] : commands)
        setEnabled(action, command);
    for (const auto& [action, command] : alignmentCommands(a))
        setEnabled(action, command);
    // "Undo move", "Redo paste": the step each would take.
    const UndoHistory& history = document_->history();
    // With undoName "move" the text reads "Undo move". With nothing to undo it is plain "Undo".
    a.undo->setText(history.canUndo() ? tr("Undo %1").arg(history.undoName()) : tr("Undo"));
    a.redo->setText(history.canRedo() ? tr("Redo %1").arg(history.redoName()) : tr("Redo"));
    // Passing false means the buttons are only set from a single selected element and are not
    // released first.
    syncTextAlignButtons(false);
}

// A new selection releases all three buttons; one element shows its
// alignment, none selected shows the disabled start state ("align left"
// down). With several selected the button last clicked stays down.
void MainWindow::syncTextAlignButtons(bool selectionChanged)
{
    MainActions& a = *actions_;
    const int count = document_->selectionCount();
    if (selectionChanged) {
        // The exclusive group keeps one button down: it lets go for a moment.
        a.textAlignment->setExclusive(false);
        for (QAction* button : {a.textLeft, a.textCenter, a.textRight})
            button->setChecked(false);
        a.textAlignment->setExclusive(true);
        // With nothing selected, "align left" is shown down. The actions themselves were created
        // disabled.
        if (count == 0)
            a.textLeft->setChecked(true);
    }
    if (count != 1)
        return;
    // Code 1 checks right, 2 checks centre, and any other non-negative value checks left. A
    // negative value leaves the buttons as they are.
    const int alignment = designer_->textAlignment();
    if (alignment >= 0)
        (alignment == 1 ? a.textRight : alignment == 2 ? a.textCenter : a.textLeft)->setChecked(true);
}

void MainWindow::syncFontControls()
{
    const FontControls f = designer_->fontControls();
    // Both boxes' signals are blocked while they follow the designer.
    const QSignalBlocker blockFont(fontBox_), blockSize(sizeBox_);
    // An empty name shows no entry. A size not in the list, such as "13", gets index -1 but is
    // still shown as the edit text.
    fontBox_->setCurrentIndex(f.name.isEmpty() ? -1 : fontBox_->findText(f.name));
    sizeBox_->setCurrentIndex(sizeBox_->findText(f.sizeText));
    sizeBox_->setEditText(f.sizeText);
    actions_->bold->setChecked(f.bold);
    actions_->italic->setChecked(f.italic);
    actions_->underline->setChecked(f.underline);
}

void MainWindow::fillFontList()
{
    // Printers on this platform print the screen's fonts, so the screen's
    // families are the whole list, with the names layouts carry that the
    // font configuration maps onto metric-compatible fonts.
    QStringList families = QFontDatabase::families();
    // The three names and every substitution family are added even when not installed. sort runs
    // first, and removeDuplicates then drops the later repeats.
    families << QStringLiteral("Arial") << QStringLiteral("Times New Roman") << QStringLiteral("Courier New")
             << QFont::substitutions();
    families.sort(Qt::CaseInsensitive);
    families.removeDuplicates();
    const QSignalBlocker block(fontBox_);
    // The current text is kept and selected again after the refill. It gets index -1 if the new
    // list no longer holds it.
    const QString current = fontBox_->currentText();
    fontBox_->clear();
    fontBox_->addItems(families);
    fontBox_->setCurrentIndex(fontBox_->findText(current));
}

void MainWindow::armInsertTool(DesignState state)
{
    // The flag is read at the moment of the click: holding Shift sets keepInsertMode, and
    // otherwise it is cleared.
    designer_->keepInsertMode = QGuiApplication::keyboardModifiers().testFlag(Qt::ShiftModifier);
    designer_->setDesignState(state);
}

// Dispatches on the component's dynamic type to the matching dialog and returns that dialog's
// answer. A null component gives false.
bool MainWindow::editProperties(Component* c)
{
    if (!c)
        return false;
    if (auto* report = dynamic_cast<TQRCustomReport*>(c))
        return editReport(*designer_, *report, this);
    if (auto* e = dynamic_cast<TQRDesignDBText*>(c))
        return editDataField(*designer_, *e, this);
    if (auto* e = dynamic_cast<TQRDesignShape*>(c))
        return editShape(*designer_, *e, this);
    if (auto* e = dynamic_cast<TQRDesignImage*>(c))
        return editImage(*designer_, *e, this);
    if (auto* e = dynamic_cast<TQRDesignLabel*>(c))
        return editLabel(*designer_, *e, this);
    if (auto* e = dynamic_cast<TQRDesignSysdata*>(c))
        return editSysData(*designer_, *e, this);
    if (auto* e = dynamic_cast<TQRDesignExpr*>(c))
        return editExpressionElement(*designer_, *e, this);
    if (auto* e = dynamic_cast<TQRDesignMemo*>(c))
        return editMemo(*designer_, *e, this);
    if (auto* e = dynamic_cast<TQRDesignRichtext*>(c))
        return editRichText(*designer_, *e, this);
    // A band opens no dialog here and counts as edited. The header flag is tested first, and each
    // flag is cleared when used, so one armed header or footer tool types one new band. A band
    // that is not a TQRBand only clears the flag.
    if (auto* band = dynamic_cast<TQRCustomBand*>(c)) {
        auto* plain = dynamic_cast<TQRBand*>(band);
        if (pageHeaderPending_) {
            pageHeaderPending_ = false;
            if (plain)
                plain->setBandType(TQRBandType::rbPageHeader);
        } else if (pageFooterPending_) {
            pageFooterPending_ = false;
            if (plain)
                plain->setBandType(TQRBandType::rbPageFooter);
        }
        return true;
    }
    // Elements without a dialog of their own (data pictures, data rich
    // texts) stay when inserted: answering "not edited" would delete them.
    return isDesignObject(*c);
}

void MainWindow::afterLayoutChanged()
{
    ruler_->setZoom(document_->zoom());
    ruler_->setUnits(document_->report().units());
    surface_->adjustSize();
    // With nothing selected, the font controls show the report's font.
    if (document_->selectionCount() == 0)
        designer_->syncFontControls(document_->report().font());
}

void MainWindow::applyZoom(int zoom)
{
    // The ruler takes the zoom read back from the document after setZoom. refreshSelection is
    // called after the zoom has changed.
    document_->setZoom(zoom);
    designer_->refreshSelection();
    ruler_->setZoom(document_->zoom());
}

// The default zoom is DefaultZoom. In and out take the next step from the current zoom through
// zoomIncreased and zoomDecreased.
void MainWindow::zoomToDefault() { applyZoom(DefaultZoom); }
void MainWindow::zoomIn() { applyZoom(zoomIncreased(document_->zoom())); }
void MainWindow::zoomOut() { applyZoom(zoomDecreased(document_->zoom())); }

void MainWindow::showDesignCaption()
{
    // A design with no file name shows TemplateName in the caption.
    setMainCaption(activeDesignFile().isEmpty() ? TemplateName : activeDesignFile());
}

void MainWindow::onTabChanged(int)
{
    const bool data = dataTabActive();
    dbToolbar_->setVisible(data);
    if (data) {
        setMainCaption(activeTable_);
        LogTable* table = logTable();
        // A table that is missing or not open shows 0 records and leaves the Group By box empty.
        dataTab_->showRecordCount(table && table->isOpen() ? table->recordCount() : 0);
        const QSignalBlocker block(groupByBox_);
        groupByBox_->clear();
        if (table && table->isOpen()) {
            groupByBox_->addItems(table->indexEntries());
            groupByBox_->setCurrentIndex(table->currentIndexEntry());
        }
    } else {
        showDesignCaption();
    }
}

void MainWindow::showDatabase() { pages_->setCurrentWidget(dataTab_); }

void MainWindow::pickFontColor()
{
    // The dialog starts at black. Cancelling gives an invalid colour, and nothing changes. For red
    // 0x12, green 0x34 and blue 0x56, the stored value is 0x563412.
    const QColor color = QColorDialog::getColor(Qt::black, this);
    if (!color.isValid())
        return;
    // Colours are stored with red in the lowest byte.
    designer_->setFontColor(TColor(color.red() | color.green() << 8 | color.blue() << 16));
}

void MainWindow::toggleWhatsThis()
{
    if (QWhatsThis::inWhatsThisMode())
        QWhatsThis::leaveWhatsThisMode();
    else
        QWhatsThis::enterWhatsThisMode();
}

// F1: the topic of the focused control, found up its parents.
void MainWindow::showFocusedHelp()
{
    help_->showTopic(HelpSystem::contextOf(QApplication::focusWidget()), this);
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Runs only on a show that is not spontaneous while start-up has not yet happened. Queuing
    // lets startUp run after the show event is done, when the window has its size.
    if (!startedUp_ && !event->spontaneous()) {
        QMetaObject::invokeMethod(this, [this] {
            startUp();
            // Shown at its first size: the card fills it, this once.
            if (firstStart_)
                fitCardToWindow();
        }, Qt::QueuedConnection);
    }
}

// The designed client area (652 x 468) below three rows of toolbars; on the
// first start most of the screen. Always within the screen.
QSize MainWindow::startSize(bool firstStart)
{
    // The default is 900x720. The first start takes 90% of the available area, so 1920x1040 gives
    // 1728x936. boundedTo keeps the size within the screen, so a 1366x700 area turns 900x720 into
    // 900x700.
    QSize size(900, 720);
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return size;
    const QSize room = screen->availableGeometry().size();
    if (firstStart)
        size = QSize(room.width() * 9 / 10, room.height() * 9 / 10);
    return size.boundedTo(room);
}

// A view change only: the zoom is not part of what the user changed.
void MainWindow::fitCardToWindow()
{
    // If the viewport is under 50 pixels either way, or the card is empty, the zoom stays as it
    // is.
    const QSize room = scrollBox_->maximumViewportSize();
    const QSize card = surface_->sizeHint();
    if (room.width() < 50 || room.height() < 50 || card.isEmpty())
        return;
    // With a viewport of 800x600 and a card of 1000x500 at zoom 100, the scale is min(0.8, 1.2) =
    // 0.8, giving zoom 80, clamped to the range 10 to MaxZoom.
    const double scale = std::min(double(room.width()) / card.width(), double(room.height()) / card.height());
    int zoom = std::clamp(int(std::floor(document_->zoom() * scale)), 10, MaxZoom);
    applyZoom(zoom);
    // The surface's actual size hint decides the final zoom. The zoom steps down by one while the
    // card still overflows, and stops at 10.
    while (zoom > 10 && (surface_->sizeHint().width() > room.width() || surface_->sizeHint().height() > room.height()))
        applyZoom(--zoom);
}

// The designer's context menu: a "-" is a separator; an item starting with
// NUL carries a check mark ("Y" checked, "N" unchecked, "D" checked and
// disabled). The window adds its What's This entry below.
int MainWindow::showSurfaceMenu(const QStringList& items, QPoint point)
{
    QMenu menu(this);
    for (const QString& item : items) {
        if (item == QLatin1String("-")) {
            menu.addSeparator();
            continue;
        }
        // NUL, 'D', "Grid" gives "Grid" checked and greyed. A lone NUL has size 1 and becomes a
        // plain entry.
        if (item.startsWith(QChar(0)) && item.size() >= 2) {
            QAction* entry = menu.addAction(item.mid(2));
            entry->setCheckable(true);
            entry->setChecked(item[1] != u'N');
            entry->setEnabled(item[1] != u'D');
            continue;
        }
        menu.addAction(item);
    }
    menu.addSeparator();
    menu.addAction(actions_->whatsThis);
    // The point comes in the designer's surface coordinates. toWidget turns it into widget pixels
    // before mapping it to global coordinates.
    const QPoint at = surface_->mapToGlobal(surface_->toWidget(QRect(point, QSize(1, 1))).topLeft());
    QAction* chosen = menu.exec(at);
    const QList<QAction*> entries = menu.actions();
    // Every item, separators included, adds exactly one action, so an action's index in the menu
    // equals its item's index. The added separator and What's This come at items.size() and
    // beyond, and like a dismissed menu they give -1.
    const int index = chosen ? int(entries.indexOf(chosen)) : -1;
    return index >= 0 && index < items.size() ? index : -1;
}

} // namespace cm
