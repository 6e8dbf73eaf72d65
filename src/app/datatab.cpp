/*
 * Builds the Data tab around a LogTableModel shown in a LogGrid, and routes the window's record
 * actions through the LogTable the model holds. A move of the grid to another row calls moveTo on
 * the table. After a reload, filter or order change, followCurrentRecord sets the grid's current
 * cell from the table's record number with the selection model's signals blocked, so the two do
 * not drive each other in a loop. Column state read from settings waits in pendingColumns_ until a
 * table gives the header its columns. Errors from the table and the model are shown through the
 * shared MessageBoxes.
 */
#include "app/datatab.h"

#include "app/filterdialog.h"
#include "app/logtablemodel.h"
#include "app/statustext.h"
#include "designer/messageboxes.h"
#include "logbook/logtable.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

namespace cm {

namespace {

// Enter moves on to the next cell as Tab does, also out of an editor.
class LogGrid : public QTableView {
public:
    using QTableView::QTableView;

protected:
    // Submitting an edit closes the editor with SubmitModelCache. Turning that into EditNextItem
    // moves on to the next cell and opens it, as Tab would.
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override
    {
        if (hint == QAbstractItemDelegate::SubmitModelCache)
            hint = QAbstractItemDelegate::EditNextItem;
        QTableView::closeEditor(editor, hint);
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        // Outside an editor, Return and Enter are taken over: the cursor moves to the next cell
        // and the key is not passed on to QTableView.
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && state() != EditingState) {
            const QModelIndex next = moveCursor(MoveNext, event->modifiers());
            // An invalid index leaves the current cell as it was.
            if (next.isValid())
                setCurrentIndex(next);
            return;
        }
        QTableView::keyPressEvent(event);
    }
};

// True when widget is container or one of its descendants, found by walking the parent chain. A
// null widget gives false.
bool isInside(const QWidget* widget, const QWidget* container)
{
    for (; widget; widget = widget->parentWidget())
        if (widget == container)
            return true;
    return false;
}

} // namespace

DataTab::DataTab(MessageBoxes& boxes, QWidget* parent)
    : QWidget(parent), boxes_(boxes), model_(new LogTableModel(this)), grid_(new LogGrid(this)),
      notice_(new QLabel(this)), status_(new QStatusBar(this)),
      count_(makeStatusLabel(tr("Record count"), status_))
{
    grid_->setObjectName(QStringLiteral("LogGrid"));
    grid_->setAccessibleName(tr("Logbook"));
    grid_->setModel(model_);
    // With no vertical scroll bar, followCurrentRecord's scrollTo is what keeps the current record
    // in view.
    grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    grid_->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                           | QAbstractItemView::AnyKeyPressed);
    grid_->horizontalHeader()->setSectionsMovable(true);
    grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 6);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(13);
    grid_->setFont(font);
    QPalette palette = grid_->palette();
    palette.setColor(QPalette::Text, QColor(0, 0, 128));           // navy
    // Cells take the button colour as their background instead of the usual base colour.
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    grid_->setPalette(palette);
    QPalette titles = grid_->horizontalHeader()->palette();
    titles.setColor(QPalette::ButtonText, QColor(128, 0, 128));    // purple
    grid_->horizontalHeader()->setPalette(titles);
    // The filter catches Insert and Ctrl+Delete on the grid itself; see eventFilter.
    grid_->installEventFilter(this);

    notice_->setObjectName(QStringLiteral("ReadOnlyNotice"));
    notice_->setWordWrap(true);
    notice_->setAccessibleName(tr("Read-only logbook"));
    notice_->setVisible(false);
    status_->setObjectName(QStringLiteral("StatusBar"));
    status_->setSizeGripEnabled(false);
    status_->setAccessibleName(tr("Record count"));
    // A label rather than a painted message, so that screen readers read it.
    count_->setObjectName(QStringLiteral("RecordCount"));
    count_->setToolTip(tr("The QSOs the grid shows under the filter in force: one card is printed for each."));
    count_->setWhatsThis(tr("<p>How many QSOs the grid shows. \"Sort\" sets a filter that shows only some of "
                            "them, \"Unsort\" shows them all again; printing and the preview make one card "
                            "for each QSO counted here.</p>"));
    status_->addWidget(count_, 1);
    // A click on a column title orders the grid and the cards by that
    // column, as "Group By" does; a second click reverses the order.
    QHeaderView* header = grid_->horizontalHeader();
    header->setSectionsClickable(true);
    // The indicator stays hidden until orderByColumn has set an order, so a click the table
    // refuses marks no column.
    header->setSortIndicatorShown(false);
    header->setToolTip(tr("Click a column title to order the QSOs (and the cards) by it; click again for the "
                          "reverse order."));
    connect(header, &QHeaderView::sectionClicked, this, &DataTab::orderByColumn);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(notice_);
    layout->addWidget(grid_, 1);
    layout->addWidget(status_);

    connect(model_, &LogTableModel::editRefused, this, [this](const QString& reason) { boxes_.error(reason); });
    connect(model_, &LogTableModel::editConflict, this, [this](const QString& message) { boxes_.information(message); });
    // After a record is stored, a grid with no current cell gets the stored cell. The table's
    // record number then decides the current cell, and the count is redrawn.
    connect(model_, &LogTableModel::recordStored, this, [this](int row, int column) {
        if (!grid_->currentIndex().isValid())
            grid_->setCurrentIndex(model_->index(row, column));
        followCurrentRecord();
        showRecordCount();
    });
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // Each row change in the grid moves the table's cursor, so the table's current
                // record is the one the grid shows.
                if (LogTable* t = table(); t && current.isValid())
                    t->moveTo(current.row());
            });
    // A blank new record left unchanged goes when the focus leaves the grid.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // A focus change to any widget outside the grid, or to none, drops the unsaved blank row.
        if (model_->hasNewRow() && !isInside(now, grid_))
            model_->discardNewRow();
    });
}

void DataTab::setTable(LogTable* table)
{
    // The model gets the new table first, so the column state applied below meets the new table's
    // columns. followCurrentRecord then selects that table's current record.
    model_->setTable(table);
    clearOrderIndicator();   // another logbook comes in its own order
    const QString text = notice();
    notice_->setText(text);
    // The notice line shows only when the table gives a non-empty notice.
    notice_->setVisible(!text.isEmpty());
    applyPendingColumns();
    followCurrentRecord();
}

LogTable* DataTab::table() const { return model_->table(); }

QString DataTab::notice() const
{
    const LogTable* t = table();
    // A closed or missing table gives an empty notice, whatever readOnlyNotice would say.
    return t && t->isOpen() ? t->readOnlyNotice() : QString();
}

void DataTab::showRecordCount(int count) { setStatusText(*count_, tr("There are %1 QSOs !").arg(count)); }

void DataTab::showRecordCount()
{
    const LogTable* t = table();
    // A closed or missing table counts as 0 QSOs.
    showRecordCount(t && t->isOpen() ? t->recordCount() : 0);
}

QString DataTab::statusText() const { return count_->text(); }

bool DataTab::orderByColumn(int column)
{
    LogTable* t = table();
    // The column is taken as the table's field index. An out-of-range column or no open table does
    // nothing and returns false.
    if (!t || !t->isOpen() || column < 0 || column >= t->fieldCount())
        return false;
    const QString name = t->field(column).name;
    QHeaderView* titles = grid_->horizontalHeader();
    // The same column again: the other way round. (The header flips its
    // own indicator on a click, so the order chosen is kept here.)
    const bool down = orderColumn_ == column && !orderDown_;
    QString error;
    // Descending is the field name with " DESC" appended. On a refusal the table's error is shown,
    // and the previous order and indicator stay as they were.
    if (!t->setIndexFieldNames(down ? name + QStringLiteral(" DESC") : name, &error)) {
        boxes_.error(error);
        return false;
    }
    orderColumn_ = column;
    orderDown_ = down;
    titles->setSortIndicator(column, down ? Qt::DescendingOrder : Qt::AscendingOrder);
    titles->setSortIndicatorShown(true);
    // The grid rereads its rows in the new order before orderChanged goes out.
    reload();
    emit orderChanged();
    return true;
}

void DataTab::clearOrderIndicator()
{
    // orderDown_ is left as it is. With orderColumn_ at -1, the next click on any column still
    // starts ascending.
    orderColumn_ = -1;
    grid_->horizontalHeader()->setSortIndicatorShown(false);
}

void DataTab::reload()
{
    model_->reload();
    followCurrentRecord();
}

void DataTab::followCurrentRecord()
{
    const LogTable* t = table();
    if (!t || !t->isOpen() || t->recordCount() == 0)
        return;
    // The current cell's column is kept; with no current cell (-1) the first column is used.
    const int column = std::max(0, grid_->currentIndex().column());
    const QModelIndex index = model_->index(t->recordNumber(), column);
    // Blocking the selection model keeps currentRowChanged from calling moveTo back on the table
    // while the grid is set to the table's own record.
    const QSignalBlocker block(grid_->selectionModel());
    grid_->setCurrentIndex(index);
    grid_->scrollTo(index);
    grid_->viewport()->update();
}

bool DataTab::sort()
{
    LogTable* t = table();
    if (!t || !t->isOpen())
        return false;
    FilterDialog dialog(*t, this);
    // Cancel leaves the filter alone and returns false.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    return applyFilter(dialog.filterText());
}

bool DataTab::applyFilter(const QString& text)
{
    LogTable* t = table();
    // A table is needed but not an open one; the table itself decides whether it can read the
    // text.
    if (!t)
        return false;
    QString error;
    if (!t->setFilter(text, &error)) {
        boxes_.error(error);
        return false;
    }
    reload();
    showRecordCount();
    // filterChanged(true) is sent only after the table took the text and the grid reloaded.
    emit filterChanged(true);
    return true;
}

void DataTab::unsort()
{
    if (LogTable* t = table())
        t->setFilter(QString());
    reload();
    showRecordCount();
    emit filterChanged(false);
}

void DataTab::newRecord()
{
    LogTable* t = table();
    if (!t || !t->isOpen())
        return;
    // A row the model refuses is reported with the table's read-only notice.
    if (!model_->addNewRow()) {
        boxes_.error(t->readOnlyNotice());
        return;
    }
    // The new row is the model's last one, and column 1 rather than column 0 becomes current.
    const QModelIndex index = model_->index(model_->rowCount() - 1, 1);
    grid_->setFocus();
    grid_->setCurrentIndex(index);
    grid_->scrollTo(index);
}

bool DataTab::deleteRecord()
{
    LogTable* t = table();
    if (!t || !t->isOpen() || t->recordCount() == 0)
        return false;
    const int row = grid_->currentIndex().row();
    // A current row equal to recordCount is the unsaved blank row below the records. It is dropped
    // without asking and without the read-only check.
    if (model_->hasNewRow() && row == t->recordCount()) {
        model_->discardNewRow();
        return true;
    }
    if (!t->canModify()) {
        boxes_.error(t->readOnlyNotice());
        return false;
    }
    // No current row, a failed move or a declined confirmation ends here, with nothing deleted.
    if (row < 0 || !t->moveTo(row) || !boxes_.confirm(tr("Delete record?")))
        return false;
    QString error;
    if (!t->deleteCurrent(&error)) {
        boxes_.error(error);
        return false;
    }
    reload();
    showRecordCount();
    return true;
}

QByteArray DataTab::columnState() const
{
    // Without a logbook's columns the state read at start is kept as it was.
    return pendingColumns_.isEmpty() ? grid_->horizontalHeader()->saveState() : pendingColumns_;
}

void DataTab::restoreColumnState(const QByteArray& state)
{
    // An empty state clears the pending one and so restores nothing.
    pendingColumns_ = state;
    applyPendingColumns();
}

// The header keeps a state only for the columns it has: it is applied once
// a logbook's columns are there.
void DataTab::applyPendingColumns()
{
    // Without a logbook's columns the state stays pending. Once applied it is cleared, so a later
    // setTable does not apply it again.
    if (pendingColumns_.isEmpty() || model_->columnCount() == 0)
        return;
    grid_->horizontalHeader()->restoreState(pendingColumns_);
    pendingColumns_.clear();
}

bool DataTab::eventFilter(QObject* watched, QEvent* event)
{
    // Keys typed into an open editor go to the editor, not here.
    if (watched == grid_ && event->type() == QEvent::KeyPress) {
        // Insert adds a blank row, and Ctrl+Delete (Ctrl with no other modifier) deletes the
        // current record. Both keys are consumed even when the action is refused.
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Insert) {
            newRecord();
            return true;
        }
        if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::ControlModifier) {
            deleteRecord();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace cm
