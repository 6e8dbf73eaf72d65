// The window's menus, toolbars, insert tools and their enabling.
#include "windowfixture.h"

#include "app/mainactions.h"
#include "designer/designercore.h"
#include "designer/document.h"
#include "engine/print/qtprintdevice.h"
#include "report/design.h"
#include "report/report.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QAction>
#include <QApplication>
#include <QTimer>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>
#include <QWidget>

using namespace cm;

namespace {

// Item texts of a menu, separators as "-", visible items only.
QStringList menuItems(QMenu* menu)
{
    QStringList items;
    for (QAction* a : menu->actions()) {
        // Hidden actions are left out, so an action that exists but is hidden does not break the
        // expected list. A separator also counts only while it is visible, so the "-" entries mark
        // the dividers a user actually sees.
        if (a->isVisible())
            items << (a->isSeparator() ? QStringLiteral("-") : a->text());
    }
    return items;
}

// Matches the menu bar text exactly, ampersand included ("&File", not "File"). Returns null when
// no entry matches or when the matching action has no menu. Callers in the menu loop assert
// non-null before they use the result.
QMenu* topMenu(MainWindow& w, const QString& title)
{
    for (QAction* a : w.menuBar()->actions()) {
        if (a->text() == title)
            return a->menu();
    }
    return nullptr;
}

// Tool tips of a toolbar's items, separators as "-".
QStringList hints(QToolBar* toolbar)
{
    // Unlike menuItems, hidden actions are kept here. The expected lists therefore name every
    // action on the bar, shown or not, with "-" for each separator.
    QStringList items;
    for (QAction* a : toolbar->actions())
        items << (a->isSeparator() ? QStringLiteral("-") : a->toolTip());
    return items;
}

} // namespace

TEST_F(WindowTest, MenusHoldEveryCommandInOrder)
{
    auto w = startWindow();
    const struct {
        const char* title;
        QStringList items;
    } menus[] = {
        {"&File", {"&New", "&Open...", "&Save", "Save &as...", "Import ADIF...", "Export ADIF...", "-", "Pre&view", "Page setup", "&Print", "Printer setup",
                   "-", "&Mark printed QSOs as sent", "&Label sheet...", "Printer &calibration...",
                   "-", "&Database", "-", "&Exit"}},
        {"&Edit", {"&New", "-", "Undo", "Redo", "-", "Cut", "Copy", "Paste", "Delete", "-", "Send to back", "Bring to front",
                   "&Transparent", "-", "Unmark the last marked batch"}},
        {"&View", {"Toolbar", "Font toolbar", "Element toolbar", "-", "Zoom", "-", "&Options..."}},
        {"&Help", {"&Contents", "&Search", "What is this ?", "-", "&About"}},
    };
    // Each menu is compared as a whole list. An added, removed or reordered item, or a moved
    // separator, fails the test, and the message names the menu's title.
    for (const auto& m : menus) {
        QMenu* menu = topMenu(*w, QString::fromLatin1(m.title));
        ASSERT_NE(menu, nullptr) << m.title;
        EXPECT_EQ(menuItems(menu), m.items) << m.title;
    }
    // The Edit menu's first action, "&New" in the expected list, opens the insert submenu.
    // actions() is not filtered by visibility, so this relies on that submenu entry staying first
    // among all actions, hidden ones included.
    QMenu* insert = topMenu(*w, QStringLiteral("&Edit"))->actions().first()->menu();
    ASSERT_NE(insert, nullptr);
    EXPECT_EQ(menuItems(insert), (QStringList{"&Text", "&Data field", "Shape", "&Image"}));
    EXPECT_EQ(w->actions().whatsThis->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F1));
    EXPECT_EQ(w->actions().zoomDefault->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_0));
}

TEST_F(WindowTest, ToolbarsHoldTheirButtonsByHintWithAccessibleNames)
{
    auto w = startWindow();
    const struct {
        const char* name;
        QStringList hints;
    } toolbars[] = {
        {"FileToolbar", {"Create", "Open", "Save current", "-", "Print", "Preview", "-", "Cut to clipboard",
                         "Copy to clipboard", "Paste from clipboard", "-", "Send element to back",
                         "Bring element to front", "-", "Set frame",
                         "Transparent background for the selected texts"}},
        {"AlignmentToolbar", {"Align left edges", "Align horizontal centers", "Center horizontally",
                              "Equal space, horizontal", "Align right edges", "Align top edges",
                              "Align vertical centers", "Center vertically", "Equal space, vertical",
                              "Align bottom edges", "About", "What is this ?"}},
        {"TextAlignToolbar", {"align left", "align center", "align right"}},
        {"Toolbar971", {"Select/Move Element", "Page setup", "Add page \nfooter", "Add page \nheader",
                        "Add system info", "Add text", "Add data field", "Add image", "Add shape"}},
    };
    // Toolbars are found by object name, so renaming one in the window makes this lookup fail with
    // that name in the message.
    for (const auto& t : toolbars) {
        auto* toolbar = w->findChild<QToolBar*>(QString::fromLatin1(t.name));
        ASSERT_NE(toolbar, nullptr) << t.name;
        EXPECT_EQ(hints(toolbar), t.hints) << t.name;
    }
    // This list adds PropertyToolbar, FontToolbar and DbToolBar, whose hints are not compared
    // above. For these bars only the buttons' accessible names are checked.
    for (const char* name : {"FileToolbar", "AlignmentToolbar", "PropertyToolbar", "FontToolbar", "TextAlignToolbar",
                             "Toolbar971", "DbToolBar"}) {
        auto* toolbar = w->findChild<QToolBar*>(QString::fromLatin1(name));
        ASSERT_NE(toolbar, nullptr) << name;
        for (QAction* a : toolbar->actions()) {
            // widgetForAction gives null for an action with no button on the bar. Such actions are
            // skipped here, along with separators.
            QWidget* button = toolbar->widgetForAction(a);
            // What assistive tools read: the name given, or a label's text.
            if (!a->isSeparator() && button) {
                QAccessibleInterface* face = QAccessible::queryAccessibleInterface(button);
                ASSERT_TRUE(face);
                // An empty Name would leave a screen reader with nothing to say for the button.
                // The toolbar name and action text in the message show which button failed.
                EXPECT_FALSE(face->text(QAccessible::Name).isEmpty()) << name << " " << a->text().toStdString();
            }
        }
    }
    // These properties are read from the actions themselves. The header action's accessibleName
    // spells out in one line what its tool tip breaks over two ("Add page \nheader"). helpContext
    // is a plain integer property.
    EXPECT_EQ(w->actions().addPageHeader->property("accessibleName").toString(), QStringLiteral("Add page header"));
    EXPECT_EQ(w->actions().addText->property("helpContext").toInt(), 5060);
    EXPECT_EQ(w->actions().newLayout->statusTip(), QStringLiteral("Create"));
    // The database toolbar starts hidden, and showDatabase is what makes it visible.
    EXPECT_FALSE(w->findChild<QToolBar*>(QStringLiteral("DbToolBar"))->isVisible());
    w->showDatabase();
    EXPECT_TRUE(w->findChild<QToolBar*>(QStringLiteral("DbToolBar"))->isVisible());
}

TEST_F(WindowTest, SelectionCommandsStartDisabled)
{
    auto w = startWindow();
    MainActions& a = w->actions();
    for (QAction* action : {a.cut, a.copy, a.deleteSelection, a.sendToBack, a.bringToFront, a.alignLeft,
                            a.equalSpaceVertical, a.textLeft, a.textCenter, a.textRight})
        EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();
    // textLeft is checked even though it is disabled, as the starting text alignment. selectMove
    // is the tool checked at start.
    EXPECT_TRUE(a.textLeft->isChecked());
    EXPECT_TRUE(a.selectMove->isChecked());

    // One element selected: the designer enables what works on one.
    Component* element = nullptr;
    // Takes the first component that is a design object but not a band. If the loaded layout has
    // no such element, the ASSERT_NE below stops the test.
    for (Component* c : w->document().workspace().window.components()) {
        if (isDesignObject(*c) && !dynamic_cast<TQRCustomBand*>(c)) {
            element = c;
            break;
        }
    }
    ASSERT_NE(element, nullptr);
    // With exactly one element selected, the single-element commands become enabled.
    w->designer().select(element);
    for (QAction* action : {a.deleteSelection, a.sendToBack, a.bringToFront, a.textLeft, a.cut, a.copy})
        EXPECT_TRUE(action->isEnabled()) << action->text().toStdString();
    // Block alignment needs two.
    EXPECT_FALSE(a.alignLeft->isEnabled());
}

TEST_F(WindowTest, AlignmentCommandsActOnTheSelection)
{
    auto w = startWindow();
    MainActions& a = w->actions();
    std::vector<Component*> elements;
    // Collects non-band design objects that have a parent, keeping only those that share the
    // parent of the first one found. All selected elements then sit in one parent, so their left
    // bounds can be compared directly.
    for (Component* c : w->document().workspace().window.components()) {
        if (isDesignObject(*c) && !dynamic_cast<TQRCustomBand*>(c) && c->parentControl() &&
            (elements.empty() || c->parentControl() == elements.front()->parentControl()))
            elements.push_back(c);
    }
    ASSERT_GE(elements.size(), 3u);
    // centerHorizontally is already enabled with one element, while equalSpaceHorizontal is only
    // checked once three are selected.
    w->designer().select(elements[0]);
    EXPECT_TRUE(a.centerHorizontally->isEnabled());
    w->designer().select(elements[1]);
    w->designer().select(elements[2]);
    // Three select calls give a count of 3, so each select adds to the selection rather than
    // replacing it.
    ASSERT_EQ(w->document().selectionCount(), 3);
    EXPECT_TRUE(a.equalSpaceHorizontal->isEnabled());
    ASSERT_TRUE(a.alignLeft->isEnabled());
    // After the trigger, the second and third elements share elements[0]'s left edge. The move
    // marks the document as modified.
    a.alignLeft->trigger();
    EXPECT_EQ(elements[1]->bounds.left(), elements[0]->bounds.left());
    EXPECT_EQ(elements[2]->bounds.left(), elements[0]->bounds.left());
    EXPECT_TRUE(w->document().isModified());
}

TEST_F(WindowTest, InsertToolsArmTheDesignerAndPageHeaderMakesTheNextEditedBandAPageHeader)
{
    auto w = startWindow();
    MainActions& a = w->actions();
    // trigger() arms a one-shot insert: the state becomes Label, the button is checked and
    // keepInsertMode stays off.
    a.addText->trigger();
    EXPECT_EQ(w->designer().designState(), DesignState::Label);
    EXPECT_TRUE(a.addText->isChecked());
    EXPECT_FALSE(w->designer().keepInsertMode);

    // Shift held on the button keeps the tool armed for several insertions.
    auto* elements = w->findChild<QToolBar*>(QStringLiteral("Toolbar971"));
    QWidget* shapeButton = elements->widgetForAction(a.addShape);
    ASSERT_NE(shapeButton, nullptr);
    // The Shift modifier only comes with a real click on the button, so QTest::mouseClick is used
    // rather than trigger(). A later plain click on the same button clears keepInsertMode again.
    QTest::mouseClick(shapeButton, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(w->designer().designState(), DesignState::Shape);
    EXPECT_TRUE(w->designer().keepInsertMode);
    QTest::mouseClick(shapeButton, Qt::LeftButton);
    EXPECT_FALSE(w->designer().keepInsertMode);

    // The page header and footer tools arm band insertion and set pending flags. Going back to
    // Normal, as when an insertion is abandoned, checks Select/Move again but leaves both flags
    // set.
    a.addPageHeader->trigger();
    EXPECT_EQ(w->designer().designState(), DesignState::Band);
    EXPECT_TRUE(w->pageHeaderPending());
    a.addPageFooter->trigger();
    EXPECT_TRUE(w->pageFooterPending());
    w->designer().setDesignState(DesignState::Normal);   // the insertion was abandoned
    EXPECT_TRUE(a.selectMove->isChecked());
    EXPECT_TRUE(w->pageHeaderPending());

    // Both pending: the first band edited becomes the page header, the next the page footer.
    auto& report = w->document().report();
    ASSERT_GE(report.bandList().size(), 1u);
    // Two bands of other types are added directly to the report. Each editPropertiesHandler call
    // consumes one pending flag, header first and then footer, and rewrites that band's type. Both
    // flags end up cleared.
    auto* first = dynamic_cast<TQRBand*>(report.addBandOfType(TQRBandType::rbTitle));
    auto* second = dynamic_cast<TQRBand*>(report.addBandOfType(TQRBandType::rbSummary));
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(w->designer().editPropertiesHandler(first));
    EXPECT_TRUE(w->designer().editPropertiesHandler(second));
    EXPECT_EQ(first->bandType(), TQRBandType::rbPageHeader);
    EXPECT_EQ(second->bandType(), TQRBandType::rbPageFooter);
    EXPECT_FALSE(w->pageHeaderPending());
    EXPECT_FALSE(w->pageFooterPending());
    // The report opens its own dialog; Cancel there reports it not edited.
    QTimer::singleShot(0, [] {
        if (QWidget* d = QApplication::activeModalWidget())
            QTest::keyClick(d, Qt::Key_Escape);
    });
    EXPECT_FALSE(w->designer().editPropertiesHandler(&report));
}

TEST_F(WindowTest, PrintWithoutAPrinterSaysSo)
{
    // The expected message only appears where no printer is installed, so the test is skipped on
    // machines that have one.
    if (TQRQtPrintDevice::anyPrinterInstalled())
        GTEST_SKIP() << "a printer is installed here";
    auto w = startWindow();
    w->print();
    EXPECT_EQ(boxes.shown, QStringList{QStringLiteral("error: No printer installed")});
    // After the error message, the window is left not minimized.
    EXPECT_FALSE(w->isMinimized());
}

TEST_F(WindowTest, ViewMenuChecksFollowTheToolbars)
{
    auto w = startWindow();
    MainActions& a = w->actions();
    auto* file = w->findChild<QToolBar*>(QStringLiteral("FileToolbar"));
    auto* font = w->findChild<QToolBar*>(QStringLiteral("FontToolbar"));
    // showFileToolbar starts checked, so one trigger hides the file toolbar while the font toolbar
    // stays shown.
    a.showFileToolbar->trigger();
    EXPECT_FALSE(file->isVisible());
    EXPECT_TRUE(font->isVisible());
    font->hide();   // closed from its own handle
    QMenu* view = topMenu(*w, QStringLiteral("&View"));
    // The toolbar was hidden without going through its action. The check marks are compared after
    // aboutToShow is emitted by hand, as opening the View menu would, and they reflect both hidden
    // toolbars.
    emit view->aboutToShow();
    EXPECT_FALSE(a.showFileToolbar->isChecked());
    EXPECT_FALSE(a.showFontToolbar->isChecked());
    // Toolbar971 is the element toolbar that this action shows.
    a.showElementToolbar->trigger();
    EXPECT_TRUE(a.showElementToolbar->isChecked());
    EXPECT_TRUE(w->findChild<QToolBar*>(QStringLiteral("Toolbar971"))->isVisible());
}
