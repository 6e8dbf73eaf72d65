// The window's chrome as a newcomer meets it: toolbars that stay put, the
// text-alignment buttons and font sizes, status texts that screen readers
// read, tips that explain terse words, the record buttons and the column
// titles of the Data tab, numeric boxes wide enough to read.
#include "windowfixture.h"
#include "windowhelpers.h"

#include "app/datatab.h"
#include "app/dialogs/datafielddialog.h"
#include "app/dialogs/dialogbase.h"
#include "app/dialogs/optionsdialog.h"
#include "app/dialogs/reportdialog.h"
#include "app/logtablemodel.h"
#include "app/mainactions.h"
#include "app/statustext.h"
#include "designer/designercore.h"
#include "designer/document.h"
#include "logbook/logfields.h"
#include "logbook/logtable.h"
#include "report/datasetcomponent.h"
#include "report/design.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <functional>

using namespace cm;

namespace {

void settle() { QCoreApplication::processEvents(); }

// Looks the toolbar up by object name and returns the button Qt made for `action` on it. It gives
// nullptr when no toolbar has that name or the action's widget is not a QToolButton, and the tests
// stop on that with ASSERT_TRUE.
QToolButton* buttonOf(MainWindow& w, const char* toolbar, QAction* action)
{
    auto* bar = w.findChild<QToolBar*>(QString::fromLatin1(toolbar));
    return bar ? qobject_cast<QToolButton*>(bar->widgetForAction(action)) : nullptr;
}

// Gathers the components of type T in the workspace's window. The tests take their labels, bands
// and data fields from the document the window starts with.
template <class T>
std::vector<T*> all(MainWindow& w)
{
    return w.document().workspace().window.componentsOf<T>();
}

// Selects exactly `items` (the designer adds each one).
void selectOnly(MainWindow& w, std::initializer_list<Component*> items)
{
    // Clearing first is what makes the selection exact, since select only adds. An empty list
    // gives the nothing-selected state.
    w.designer().clearSelection();
    for (Component* c : items)
        w.designer().select(c);
    settle();
}

// QIcon has no equality, so each icon is drawn at 24x24 and brought to ARGB32. Two icons then
// compare pixel for pixel through QImage's operator==, whatever format each pixmap came in.
QImage render(const QIcon& icon) { return icon.pixmap(24, 24).toImage().convertToFormat(QImage::Format_ARGB32); }

// What assistive tools would hear: every announcement, by source.
struct Announcements {
    // Records the source object of every NameChanged status announcement and ignores other events.
    // The list fills for as long as the object lives.
    Announcements()
    {
        setStatusAnnouncementObserver([this](QObject* source, QAccessible::Event event) {
            if (event == QAccessible::NameChanged)
                sources << source;
        });
    }
    // Removes the observer, because its lambda captures this and must not run once the list is
    // gone.
    ~Announcements() { setStatusAnnouncementObserver({}); }
    QList<QObject*> sources;
};

QString accessibleName(QWidget* w)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
    return face ? face->text(QAccessible::Name) : QStringLiteral("<none>");
}

} // namespace

TEST_F(WindowTest, PropertyBoxKeepsItsPlaceSoTheFontButtonsStayPut)
{
    auto w = startWindow();
    // A fixed size keeps the toolbar layout, and so the button positions, from depending on the
    // default window size.
    w->resize(1600, 1000);
    settle();
    QToolButton* bold = buttonOf(*w, "FontToolbar", w->actions().bold);
    QToolButton* underline = buttonOf(*w, "FontToolbar", w->actions().underline);
    auto* properties = w->findChild<QToolBar*>(QStringLiteral("PropertyToolbar"));
    ASSERT_TRUE(bold && underline && properties);
    const auto labels = all<TQRDesignLabel>(*w);
    const auto bands = all<TQRDesignBand>(*w);
    ASSERT_GE(labels.size(), 2u);
    ASSERT_FALSE(bands.empty());

    // The baseline positions and width are taken with nothing selected. Every later selection must
    // reproduce them.
    selectOnly(*w, {});
    // Positions are mapped into main-window coordinates, so a shift anywhere in the toolbar row
    // moves these points.
    const QPoint boldAt = bold->mapTo(w.get(), QPoint(0, 0));
    const QPoint underlineAt = underline->mapTo(w.get(), QPoint(0, 0));
    const int width = properties->width();
    // The steps mix element kinds and counts, so the property box may change editor at each
    // switch. The size streamed into failures tells the steps apart only by count: the three
    // single selections share one message.
    const std::vector<std::vector<Component*>> selections = {
        {labels[0]}, {bands[0]}, {labels[0], labels[1]}, {}, {labels[1]}};
    for (const auto& selection : selections) {
        w->designer().clearSelection();
        for (Component* c : selection)
            w->designer().select(c);
        settle();
        EXPECT_EQ(bold->mapTo(w.get(), QPoint(0, 0)), boldAt) << selection.size();
        EXPECT_EQ(underline->mapTo(w.get(), QPoint(0, 0)), underlineAt) << selection.size();
        EXPECT_EQ(properties->width(), width) << selection.size();
    }
    // Still the right box for the selection.
    selectOnly(*w, {labels[0]});
    // A label shows the line edit and a band shows the combo box. The box swaps its editor while
    // keeping the width checked above.
    EXPECT_TRUE(w->findChild<QLineEdit*>(QStringLiteral("AllEdit"))->isVisible());
    EXPECT_FALSE(w->findChild<QComboBox*>(QStringLiteral("AllComboBox"))->isVisible());
    selectOnly(*w, {bands[0]});
    EXPECT_TRUE(w->findChild<QComboBox*>(QStringLiteral("AllComboBox"))->isVisible());
    // Queues No as the answer the fixture's message boxes give to the next question they are
    // asked.
    boxes.answers = {MessageBoxes::Answer::No};
}

TEST_F(WindowTest, TwoSelectedElementsReleaseAllTextAlignmentButtons)
{
    auto w = startWindow();
    w->resize(1600, 1000);
    settle();
    MainActions& a = w->actions();
    const auto labels = all<TQRDesignLabel>(*w);
    ASSERT_GE(labels.size(), 2u);
    TQRDesignLabel* first = labels[0];
    TQRDesignLabel* second = labels[1];
    // Two different alignments give the two-element selection no common value, so no button may
    // stay down.
    first->setAlignment(TAlignment::taCenter);
    second->setAlignment(TAlignment::taLeftJustify);

    selectOnly(*w, {first});
    EXPECT_TRUE(a.textCenter->isChecked());
    EXPECT_FALSE(a.textLeft->isChecked());

    selectOnly(*w, {first, second});
    ASSERT_EQ(w->document().selectionCount(), 2);
    EXPECT_FALSE(a.textLeft->isChecked());
    EXPECT_FALSE(a.textCenter->isChecked());
    EXPECT_FALSE(a.textRight->isChecked());

    // A click sets that alignment on both; that button stays down.
    QToolButton* right = buttonOf(*w, "TextAlignToolbar", a.textRight);
    // The button must stay clickable while two elements are selected, even though none is checked.
    ASSERT_TRUE(right && right->isEnabled());
    QTest::mouseClick(right, Qt::LeftButton);
    EXPECT_TRUE(a.textRight->isChecked());
    EXPECT_FALSE(a.textCenter->isChecked());
    EXPECT_EQ(first->alignment(), TAlignment::taRightJustify);
    EXPECT_EQ(second->alignment(), TAlignment::taRightJustify);

    // One element again shows its own.
    second->setAlignment(TAlignment::taLeftJustify);
    selectOnly(*w, {second});
    EXPECT_TRUE(a.textLeft->isChecked());
    EXPECT_FALSE(a.textRight->isChecked());
    // Nothing selected: the disabled start state.
    selectOnly(*w, {first});
    selectOnly(*w, {});
    EXPECT_TRUE(a.textLeft->isChecked());
    EXPECT_FALSE(a.textRight->isEnabled());
    boxes.answers = {MessageBoxes::Answer::No};
}

TEST_F(WindowTest, FontSizeListStartsAtFour)
{
    auto w = startWindow();
    auto* sizes = w->findChild<QComboBox*>(QStringLiteral("FontSizeComboBox"));
    ASSERT_TRUE(sizes);
    QStringList items;
    for (int i = 0; i < sizes->count(); ++i)
        items << sizes->itemText(i);
    // The list must hold exactly these entries in this order, starting at 4.
    EXPECT_EQ(items, (QStringList{"4", "5", "6", "7", "8", "9", "10", "11", "12", "14", "16", "18", "20", "22", "24",
                                  "26", "28", "36", "48", "72"}));
    // Picking the smallest from the list sets it on the selection.
    const auto labels = all<TQRDesignLabel>(*w);
    ASSERT_FALSE(labels.empty());
    selectOnly(*w, {labels[0]});
    // Selecting all before typing makes "4" replace the shown size, rather than join the text
    // already in the line edit. Return commits the edited text to the combo.
    sizes->setFocus();
    sizes->lineEdit()->selectAll();
    QTest::keyClicks(sizes->lineEdit(), QStringLiteral("4"));
    QTest::keyClick(sizes->lineEdit(), Qt::Key_Return);
    // The typed size must reach the selected label's font.
    EXPECT_EQ(labels[0]->font().size(), 4);
    boxes.answers = {MessageBoxes::Answer::No};
}

TEST_F(WindowTest, DataFieldWithoutDataSetLeavesTheTypeLabelAsItWas)
{
    auto w = startWindow();
    auto* type = w->findChild<QLabel*>(QStringLiteral("TypeLabel"));
    const auto bands = all<TQRDesignBand>(*w);
    const auto fields = all<TQRDesignDBText>(*w);
    ASSERT_TRUE(type);
    ASSERT_FALSE(bands.empty());
    ASSERT_FALSE(fields.empty());
    selectOnly(*w, {bands[0]});
    // A selected band is expected to show "Label" in the type label.
    EXPECT_EQ(type->text(), QStringLiteral("Label"));
    // Selecting an element of the band selected replaces the selection at once.
    fields[0]->dataSet = nullptr;
    w->designer().select(fields[0]);
    settle();
    // A count of one confirms that the field replaced the band instead of joining it.
    ASSERT_EQ(w->document().selectionCount(), 1);
    EXPECT_EQ(type->text(), QStringLiteral("Label"));
    selectOnly(*w, {});
    // With nothing selected the label goes back to the text it shows for no selection.
    EXPECT_EQ(type->text(), QStringLiteral("Cardmint"));
    boxes.answers = {MessageBoxes::Answer::No};
}

TEST_F(WindowTest, StatusTextsAreReadByTheirTextAndAnnounced)
{
    // The observer is installed before the window starts, so it catches announcements made from
    // the very beginning.
    Announcements heard;
    auto w = startWindow();
    auto* type = w->findChild<QLabel*>(QStringLiteral("TypeLabel"));
    auto* info = w->findChild<QLabel*>(QStringLiteral("SelectionInfo"));
    ASSERT_TRUE(type && info);
    const auto bands = all<TQRDesignBand>(*w);
    ASSERT_FALSE(bands.empty());

    // The list is cleared before each step, so the contains checks only count what that step
    // announced.
    heard.sources.clear();
    selectOnly(*w, {bands[0]});
    ASSERT_FALSE(info->text().isEmpty());
    // The accessible name must equal the visible text, while the fixed description says what kind
    // of text it is.
    EXPECT_EQ(accessibleName(type), type->text());
    EXPECT_EQ(accessibleName(info), info->text());
    EXPECT_EQ(type->accessibleDescription(), QStringLiteral("Element type"));
    EXPECT_TRUE(heard.sources.contains(type));
    EXPECT_TRUE(heard.sources.contains(info));

    heard.sources.clear();
    w->showDatabase();
    auto* count = w->dataTab().findChild<QLabel*>(QStringLiteral("RecordCount"));
    ASSERT_TRUE(count);
    // The record count label shows exactly the tab's status text.
    EXPECT_EQ(count->text(), w->dataTab().statusText());
    EXPECT_TRUE(count->text().startsWith(QStringLiteral("There are ")));
    EXPECT_EQ(accessibleName(count), count->text());
    EXPECT_TRUE(heard.sources.contains(count));
    // A filter that matches nothing changes the count. The accessible name must follow the new
    // text, not keep the first one.
    ASSERT_TRUE(w->dataTab().applyFilter(QStringLiteral("(Call = 'NOSUCHCALL')")));
    EXPECT_EQ(accessibleName(count), QStringLiteral("There are 0 QSOs !"));
}

TEST_F(WindowTest, TerseTextsKeepTheirWordsAndExplainThemselves)
{
    auto w = startWindow();
    MainActions& a = w->actions();
    // The words stay; the tip explains.
    EXPECT_EQ(a.sort->text(), QStringLiteral("Sort"));
    EXPECT_EQ(a.sort->statusTip(), QStringLiteral("Sort"));
    EXPECT_TRUE(a.sort->toolTip().contains(QStringLiteral("filter")));
    EXPECT_EQ(a.unsort->text(), QStringLiteral("Unsort"));
    EXPECT_TRUE(a.unsort->toolTip().contains(QStringLiteral("filter")));
    EXPECT_TRUE(a.fontColor->toolTip().contains(QStringLiteral("Text colour")));
    auto* info = w->findChild<QLabel*>(QStringLiteral("SelectionInfo"));
    ASSERT_TRUE(info);
    // The selection info tip must name its unit, and the label must also carry What's This help.
    EXPECT_TRUE(info->toolTip().contains(QStringLiteral("pixels")));
    EXPECT_FALSE(info->whatsThis().isEmpty());
    auto* count = w->dataTab().findChild<QLabel*>(QStringLiteral("RecordCount"));
    ASSERT_TRUE(count);
    EXPECT_FALSE(count->toolTip().isEmpty());
    EXPECT_FALSE(count->whatsThis().isEmpty());

    // The data-field dialog: the field list has a visible label, "&Color..."
    // says it is the background.
    const auto fields = all<TQRDesignDBText>(*w);
    ASSERT_FALSE(fields.empty());
    // An ASSERT inside the lambda only returns from the lambda. `checked`, read after
    // editDataField returns, proves the handler ran to its end.
    bool checked = false;
    whenDialogShows([&checked](QDialog& d) {
        auto* list = d.findChild<QComboBox*>(QStringLiteral("DataFieldComboBox"));
        ASSERT_TRUE(list);
        QLabel* caption = nullptr;
        // A visible label whose buddy is the combo counts as its caption. If several match, the
        // last one found is kept.
        for (QLabel* l : d.findChildren<QLabel*>())
            if (l->buddy() == list && l->isVisible())
                caption = l;
        ASSERT_TRUE(caption);
        EXPECT_EQ(list->accessibleName(), QStringLiteral("Field"));
        QPushButton* color = nullptr;
        for (QPushButton* b : d.findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("&Color..."))
                color = b;
        ASSERT_TRUE(color);
        EXPECT_TRUE(color->toolTip().startsWith(QStringLiteral("Background colour")));
        EXPECT_FALSE(color->whatsThis().isEmpty());
        checked = true;
        // Escape rejects the dialog, so editDataField returns without changing the field.
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    editDataField(w->designer(), *fields[0], w.get());
    EXPECT_TRUE(checked);
}

TEST_F(WindowTest, RecordButtonsForTheEndsLookDifferentFromTheSteps)
{
    auto w = startWindow();
    MainActions& a = w->actions();
    // Each end button must differ from its step neighbour and from the other end, compared as
    // rendered images.
    EXPECT_NE(render(a.firstRecord->icon()), render(a.priorRecord->icon()));
    EXPECT_NE(render(a.lastRecord->icon()), render(a.nextRecord->icon()));
    EXPECT_NE(render(a.firstRecord->icon()), render(a.lastRecord->icon()));
}

TEST_F(WindowTest, ColumnTitleClickOrdersTheGridAndTheCards)
{
    auto w = startWindow();
    w->resize(1600, 1000);
    w->showDatabase();
    settle();
    QHeaderView* titles = w->dataTab().grid().horizontalHeader();
    // Clicks the middle of a section, using the section's viewport position. That position follows
    // scrolling and moved sections, unlike the logical column.
    const auto clickTitle = [titles](int column) {
        const QPoint at(titles->sectionViewportPosition(column) + titles->sectionSize(column) / 2, titles->height() / 2);
        QTest::mouseClick(titles->viewport(), Qt::LeftButton, {}, at);
        settle();
    };
    // The order the report reads the records in.
    const auto cardOrder = [&w] {
        DataSet* set = w->document().workspace().table->dataSet();
        QStringList values;
        for (set->first(); !set->eof(); set->next())
            values << set->text(LogCall);
        return values;
    };
    // A case-insensitive less-than, used both to check ascending order and, through reverse
    // iterators, descending order.
    const auto byText = [](const QString& x, const QString& y) { return x.compare(y, Qt::CaseInsensitive) < 0; };
    const QStringList before = cardOrder();
    // The starting order must not already be sorted. Otherwise the first click could pass without
    // doing anything.
    ASSERT_FALSE(std::is_sorted(before.begin(), before.end(), byText));

    clickTitle(LogCall);
    const QStringList up = cardOrder();
    EXPECT_TRUE(std::is_sorted(up.begin(), up.end(), byText));
    // The first space-separated word of the index field names must be the clicked column's field.
    EXPECT_EQ(w->logTable()->indexFieldNames().section(QLatin1Char(' '), 0, 0), QStringLiteral("Call"));
    // Grid row 0 must hold the first call the report reads, so grid and report agree.
    EXPECT_EQ(w->dataTab().model().index(0, LogCall).data().toString(), up.front());
    EXPECT_TRUE(titles->isSortIndicatorShown());

    clickTitle(LogCall);   // again: the other way round
    const QStringList down = cardOrder();
    // Sorted when read backwards means descending, and the header indicator must say the same.
    EXPECT_TRUE(std::is_sorted(down.rbegin(), down.rend(), byText));
    EXPECT_EQ(w->dataTab().model().index(0, LogCall).data().toString(), down.front());
    EXPECT_EQ(titles->sortIndicatorOrder(), Qt::DescendingOrder);
}

TEST_F(WindowTest, NumericBoxesOfTheOptionsAndPageSetupAreWideEnoughToRead)
{
    auto w = startWindow();
    // For each visible NumberBox, its line edit must be at least as wide as the widest text it may
    // hold, measured in the box's own font.
    const auto checkBoxes = [](QDialog& d) {
        int seen = 0;
        for (NumberBox* box : d.findChildren<NumberBox*>()) {
            if (!box->isVisible())
                continue;
            auto* line = box->findChild<QLineEdit*>();
            ASSERT_TRUE(line);
            // A maxLength of 1 to 7 gives that many eights; for example, 4 gives "8888". Zero, 8
            // or more, such as QLineEdit's default of 32767, falls back to 6, which is measured as
            // "888.88". A maxLength of exactly 6 also gets "888.88".
            const int length = line->maxLength() > 0 && line->maxLength() < 8 ? line->maxLength() : 6;
            const QString widest = length == 6 ? QStringLiteral("888.88") : QString(length, u'8');
            EXPECT_GE(line->width(), box->fontMetrics().horizontalAdvance(widest)) << box->objectName().toStdString();
            ++seen;
        }
        // At least one box must have been checked, so a dialog with no visible boxes fails instead
        // of passing unchecked.
        EXPECT_GT(seen, 0);
        QTest::keyClick(&d, Qt::Key_Escape);
    };
    // Each handler is queued before the action that opens its dialog, first the options and then
    // the page setup.
    whenDialogShows(checkBoxes);
    w->actions().options->trigger();
    whenDialogShows(checkBoxes);
    w->actions().pageSetup->trigger();
}
