/*
 * Presents the LogTable through Qt's table model interface and reads every cell from the table
 * when it is asked for. The row count is the table's record count, plus one while a blank new row
 * exists; that row always sits at index recordCount(), and data returns nothing for it. setData
 * writes one field at a time, either into the record after moveTo or as a new record from the
 * blank row. It then repaints the edited row, or resets the model when the record moved.
 */
#include "app/logtablemodel.h"

#include "expr/formatsettings.h"
#include "expr/numberformat.h"
#include "logbook/logfields.h"
#include "logbook/logtable.h"

#include <QColor>

namespace cm {

LogTableModel::LogTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void LogTableModel::setTable(LogTable* table)
{
    // A reset, because the whole table changes; a pending blank row belonged to the old table, so
    // it is dropped.
    beginResetModel();
    table_ = table;
    newRow_ = false;
    endResetModel();
}

void LogTableModel::reload()
{
    beginResetModel();
    // reload also drops the blank row, so a reload after a conflict or a moved record loses a
    // blank row that was never stored.
    newRow_ = false;
    endResetModel();
}

bool LogTableModel::isOpen() const { return table_ && table_->isOpen(); }

int LogTableModel::recordCount() const { return isOpen() ? table_->recordCount() : 0; }

bool LogTableModel::addNewRow()
{
    if (!isOpen() || !table_->canModify())
        return false;
    // There is at most one blank row; a second call changes nothing and returns true.
    if (newRow_)
        return true;
    // The blank row goes below the last record: with 12 records it is row 12, and rowCount becomes
    // 13.
    const int row = recordCount();
    beginInsertRows({}, row, row);
    newRow_ = true;
    endInsertRows();
    return true;
}

void LogTableModel::discardNewRow()
{
    if (!newRow_)
        return;
    // The record count must not have changed since addNewRow, so the removed index is the one that
    // was inserted.
    const int row = recordCount();
    beginRemoveRows({}, row, row);
    newRow_ = false;
    endRemoveRows();
}

int LogTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : recordCount() + (newRow_ ? 1 : 0);
}

int LogTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() || !isOpen() ? 0 : table_->fieldCount();
}

QVariant LogTableModel::data(const QModelIndex& index, int role) const
{
    // The blank row's index equals recordCount, so its cells show nothing.
    if (!index.isValid() || !isOpen() || index.row() >= recordCount())
        return QVariant();
    const int col = index.column();
    switch (role) {
    case Qt::DisplayRole: {
        const FieldDef& def = table_->field(col);
        // Only float fields with a display format are formatted here; a null value shows as empty
        // text rather than as 0.
        if (!def.displayFormat.isEmpty() && def.type == FieldType::Float) {
            const QVariant v = table_->recordValue(index.row(), col);
            return v.isValid() ? formatFloat(def.displayFormat, v.toDouble(), FormatSettings::current()) : QString();
        }
        return table_->recordText(index.row(), col);
    }
    case Qt::EditRole:
        return table_->recordEditText(index.row(), col);
    case Qt::TextAlignmentRole: {
        const FieldType t = table_->field(col).type;
        // Number types are right-aligned and all other types are left-aligned, always centred
        // vertically.
        const bool number = t == FieldType::Float || t == FieldType::Integer || t == FieldType::SmallInt
                            || t == FieldType::AutoInc;
        return QVariant::fromValue(Qt::Alignment((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
    }
    default:
        return QVariant();
    }
}

QVariant LogTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || !isOpen())
        return QVariant();
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < table_->fieldCount() ? table_->field(section).label() : QVariant();
    // Any section at or past the record count, which is the blank row, is headed "*"; record rows
    // get no header text.
    return section >= recordCount() ? QVariant(QStringLiteral("*")) : QVariant();
}

Qt::ItemFlags LogTableModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // The record number is the logbook's own; every other field is edited in place.
    if (index.isValid() && isOpen() && table_->canModify() && index.column() != LogLog)
        f |= Qt::ItemIsEditable;
    return f;
}

bool LogTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || !isOpen())
        return false;
    if (!table_->canModify()) {
        emit editRefused(table_->readOnlyNotice());
        return false;
    }
    const bool inNewRow = newRow_ && index.row() == recordCount();
    // Writing the unchanged text is skipped, and true is returned so the editor closes as after a
    // normal edit.
    if (!inNewRow && value.toString() == table_->recordEditText(index.row(), index.column()))
        return true;   // unchanged: nothing to write
    if (inNewRow && value.toString().trimmed().isEmpty())
        return true;   // a blank row stays blank until something is typed
    QString error;
    const LogTable::FieldValues change{{index.column(), value}};
    EditOutcome outcome = EditOutcome::Failed;
    // appendRecord gives only success or failure, while editCurrent can also report a conflict;
    // when moveTo fails, the outcome stays Failed.
    if (inNewRow)
        outcome = table_->appendRecord(change, &error) ? EditOutcome::Stored : EditOutcome::Failed;
    else if (table_->moveTo(index.row()))
        outcome = table_->editCurrent(change, &error);
    if (outcome == EditOutcome::Failed) {
        // A fallback reason is given when the table supplied none.
        emit editRefused(error.isEmpty() ? tr("The record could not be stored.") : error);
        return false;
    }
    if (outcome == EditOutcome::Conflict) {
        // The other program's value stays; the grid shows the record as it is now.
        reload();
        emit recordStored(table_->recordNumber(), index.column());
        emit editConflict(error);
        return false;
    }
    // The edit may move the record under the order or the filter; a record
    // that stays where it was is only repainted.
    if (!inNewRow && table_->recordNumber() == index.row() && table_->recordCount() + (newRow_ ? 1 : 0) == rowCount())
        emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
    else
        reload();
    // The record's current row is reported, so the view can follow the record to where it now
    // sits.
    emit recordStored(table_->recordNumber(), index.column());
    return true;
}

} // namespace cm
