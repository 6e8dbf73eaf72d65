/*
 * LogTable shows the records of one logbook from a LogBackend through a cursor over a view. The
 * view is a list of store rows that rebuildView builds from the order columns, an optional order
 * key and the filter. A source that loads whole keeps every record in store_. For a pager,
 * rebuildView reads only the filter and order columns into store_, keeps each row's source key in
 * keyIds_, then empties store_, and cellAt fetches whole records into pages_ a page at a time.
 * open must succeed before reading or editing. Edits go to the backend first, then the view is
 * rebuilt and the cursor returns to the same record by identityOf.
 */
#include "logbook/logtable.h"

#include "expr/formatsettings.h"
#include "logbook/logbookfolder.h"
#include "logbook/logfields.h"
#include "logbook/logtext.h"
#include "logbook/logvalueparse.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

namespace cm {

namespace {

// Texts of every row in one buffer, looked up by row. Held as one QString
// each, 100 000 short sort keys took three times their own size in string
// headers and heap blocks; compared as views they order exactly the same.
class PackedTexts {
public:
    // offsets_ holds one more entry than the number of texts appended: text r spans offsets_[r] up
    // to offsets_[r+1]. For example, appending "ab", "" and "c" gives the buffer "abc" and offsets
    // 0, 2, 2, 3, so at(1) is empty.
    explicit PackedTexts(size_t rows) { offsets_.reserve(rows + 1); offsets_.push_back(0); }
    void append(QStringView text)
    {
        buffer_.append(text);
        offsets_.push_back(buffer_.size());
    }
    // The view points into buffer_, so it is only valid until the next append, which may
    // reallocate it. rebuildView appends every text before it compares any.
    QStringView at(size_t row) const
    {
        return QStringView(buffer_).sliced(offsets_[row], offsets_[row + 1] - offsets_[row]);
    }
    // Frees the spare capacity that growing the buffer left; called after the last append.
    void squeeze() { buffer_.squeeze(); }

private:
    QString buffer_;
    std::vector<qsizetype> offsets_;
};

} // namespace

LogTable::LogTable(QString componentName)
    : componentName_(std::move(componentName)), store_(logFieldDefs())
{
}

LogTable::~LogTable() = default;

// Closes first, so a table never shows the records of one logbook under another's name.
void LogTable::setTableName(const QString& tableName)
{
    close();
    tableName_ = tableName;
}

QString LogTable::resolvedPath() const
{
    // An empty name gives an empty path, which open reports as "No table name is set".
    if (tableName_.isEmpty())
        return QString();
    return resolveLogbookPath(tableName_);
}

bool LogTable::open(QString* error)
{
    close();
    QString message;
    const QString path = resolvedPath();
    if (path.isEmpty()) {
        message = QStringLiteral("No table name is set");
    } else {
        // The format chooses both the back end and the field sizes of the store.
        const LogFormat format = detectLogFormat(path);
        auto backend = createLogBackend(path, format, &message, queryOnly_);
        if (backend) {
            // Paradox tables keep their declared sizes; the other sources
            // keep every value whole.
            LogStore loaded(format == LogFormat::Paradox ? logFieldDefs() : unlimitedLogFieldDefs());
            // A nullptr from openPaged together with a message is a failure: load is then not
            // tried, and backend_ stays empty.
            if (LogPager* pager = backend->openPaged(&message)) {
                pager_ = pager;
                // store_ gets the field definitions before the first key read, since readKeys
                // sizes its column flags from store_.fieldCount().
                store_ = std::move(loaded);
                backend_ = std::move(backend);
            } else if (message.isEmpty() && backend->load(loaded, &message)) {
                store_ = std::move(loaded);
                backend_ = std::move(backend);
            }
            // format_ is kept only when either the paged open or the load succeeded.
            if (backend_)
                format_ = format;
        }
    }
    // message holds whichever step failed: the path, the back end's creation, openPaged, or load.
    if (!backend_) {
        if (error)
            *error = message;
        return false;
    }

    indexes_ = backend_->indexes();
    entries_.clear();
    // Each usable index becomes an order entry named by its field labels joined with "; ". For
    // example, labels A and B give "A; B". Entries with the same text are kept once.
    for (const LogIndexDef& index : indexes_) {
        if (index.expression || index.fields.isEmpty())
            continue;
        IndexEntry entry;
        QStringList labels;
        for (const QString& f : index.fields) {
            const int col = fieldIndex(f);
            // Stopping at the first unknown field leaves columns shorter than fields, so the size
            // check below skips the whole index.
            if (col < 0)
                break;
            entry.columns.push_back(col);
            labels << store_.field(col).label();
        }
        // An index over fields the program does not see cannot order it.
        if (entry.columns.size() != size_t(index.fields.size()))
            continue;
        entry.text = labels.join(QStringLiteral("; "));
        const bool known = std::any_of(entries_.begin(), entries_.end(),
                                       [&](const IndexEntry& e) { return e.text == entry.text; });
        if (!known)
            entries_.push_back(std::move(entry));
    }
    // The filter text stays across tables; it names persistent fields only.
    auto parsed = LogFilter::parse(filterText_, store_, nullptr);
    // A filter text that does not parse against this table's fields is dropped rather than failing
    // open. filterText_ keeps the text for the next table.
    filter_ = parsed ? std::move(*parsed) : LogFilter();
    // Only a pager's key read can make the rebuild fail. Closing leaves the table closed rather
    // than half open.
    if (!rebuildView(&message)) {
        close();
        if (error)
            *error = message;
        return false;
    }
    first();
    return true;
}

void LogTable::close()
{
    // pager_ came from backend_, so it is cleared together with it. With bof_ and eof_ both true,
    // a closed table reads as empty.
    pager_ = nullptr;
    backend_.reset();
    store_.clear();
    keyIds_.clear();
    pages_.clear();
    readError_.clear();
    indexes_.clear();
    entries_.clear();
    view_.clear();
    format_ = LogFormat::Unknown;
    pos_ = 0;
    bof_ = eof_ = true;
}

// The columns filter and order need, with the source's key, of every
// record the filter may keep.
bool LogTable::readKeys(QString* error)
{
    // One flag per field of store_. The order columns are used as indexes without checks, so they
    // must be field indexes of store_.
    std::vector<bool> columns(size_t(store_.fieldCount()), false);
    filter_.markColumns(columns);
    for (int col : orderColumns_)
        columns[size_t(col)] = true;
    for (int col : orderKeyColumns_)
        columns[size_t(col)] = true;
    LogStore keys(unlimitedLogFieldDefs());
    keys.holdOnly(columns);
    // ids runs parallel to the rows of keys: row r is the source record ids[r].
    std::vector<qint64> ids;
    if (!pager_->readKeys(columns, filter_, keys, ids, error))
        return false;
    store_ = std::move(keys);
    keyIds_ = std::move(ids);
    // Cached pages are numbered by view position, which the new keys may change, so they are
    // dropped.
    pages_.clear();
    return true;
}

// Sorts by the order columns first and then, stably, by the order key, so the key is the main
// order and the columns only break ties within equal keys. Filtering comes last, and a failed key
// read leaves the view empty.
bool LogTable::rebuildView(QString* error)
{
    view_.clear();
    if (pager_) {
        QString message;
        if (!readKeys(&message)) {
            // Kept so that later reads can report why the table shows no records.
            readError_ = message;
            if (error)
                *error = message;
            return false;
        }
    }
    // Starts as the source's order, rows 0..n-1, which every stable sort below keeps for ties.
    std::vector<int> rows(size_t(store_.rowCount()));
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i] = int(i);
    if (!orderColumns_.empty()) {
        // Text orders without regard to case: fold it once, not in every
        // comparison.
        std::vector<PackedTexts> folded;
        folded.reserve(orderColumns_.size());
        for (size_t k = 0; k < orderColumns_.size(); ++k) {
            const int col = orderColumns_[k];
            // One PackedTexts per order column, so folded[k] matches orderColumns_[k]. Non-text
            // columns get an empty one and use none.
            folded.emplace_back(store_.kind(col) == StoreKind::Text ? rows.size() : 0);
            if (store_.kind(col) != StoreKind::Text)
                continue;
            for (size_t row = 0; row < rows.size(); ++row)
                folded[k].append(store_.isNull(int(row), col) ? QString() : store_.text(int(row), col).toCaseFolded());
            folded[k].squeeze();
        }
        auto compare = [this, &folded](size_t k, int col, int a, int b) {
            switch (store_.kind(col)) {
            // Compares the case-folded texts, so "abc" and "ABC" are equal and keep their source
            // order.
            case StoreKind::Text: return folded[k].at(size_t(a)).compare(folded[k].at(size_t(b)));
            case StoreKind::Integer: {
                const qint64 x = store_.integer(a, col), y = store_.integer(b, col);
                return x < y ? -1 : x > y ? 1 : 0;
            }
            case StoreKind::Real: {
                const double x = store_.real(a, col), y = store_.real(b, col);
                return x < y ? -1 : x > y ? 1 : 0;
            }
            }
            return 0;
        };
        // Empty values first (last in a descending order); equal keys keep
        // the source's order.
        auto less = [this, &compare](int a, int b) {
            for (size_t k = 0; k < orderColumns_.size(); ++k) {
                const int col = orderColumns_[k];
                const bool na = store_.isNull(a, col), nb = store_.isNull(b, col);
                // Worked example: a null against a value gives c = -1, which is ascending "less",
                // so nulls come first. In a descending column c > 0 is needed, so the null row
                // goes last. Two nulls tie and fall through to the next column.
                const int c = na != nb ? (na ? -1 : 1) : na ? 0 : compare(k, col, a, b);
                if (c != 0)
                    return orderDescending_[k] ? c > 0 : c < 0;
            }
            // Equal on every column: not less, so stable_sort keeps the source order.
            return false;
        };
        std::stable_sort(rows.begin(), rows.end(), less);
    }
    if (orderKey_) {
        PackedTexts keys(rows.size());
        for (size_t row = 0; row < rows.size(); ++row)
            keys.append(orderKey_(store_, int(row)));
        keys.squeeze();
        std::stable_sort(rows.begin(), rows.end(), [&keys](int a, int b) { return keys.at(size_t(a)) < keys.at(size_t(b)); });
    }
    if (filter_.isEmpty()) {
        view_ = std::move(rows);
    } else {
        // matches reads each candidate's store row. This must happen before a pager's store is
        // emptied below.
        view_.reserve(rows.size());
        for (int r : rows)
            if (filter_.matches(store_, r))
                view_.push_back(r);
    }
    if (pager_) {
        // Records read on demand come from their pages: the filter and order
        // columns are read again by the next rebuild, and a long run need not
        // keep them in memory meanwhile.
        LogStore emptied(unlimitedLogFieldDefs());
        store_ = std::move(emptied);
    }
    return true;
}

// The columns name the fields the key reads, so that a pager's readKeys fetches them. Without a
// key they are dropped. A closed table applies the key at its next open.
void LogTable::setOrderKey(RowKey key, std::vector<int> columns)
{
    orderKey_ = std::move(key);
    orderKeyColumns_ = orderKey_ ? std::move(columns) : std::vector<int>();
    if (isOpen()) {
        rebuildView();
        first();
    }
}

void LogTable::moveToIdentity(qint64 identity)
{
    // Linear search over the view. When the record is no longer in view (filtered out), the
    // position is kept but clamped: position 10 in a view of 4 becomes 3.
    const auto it = std::find_if(view_.begin(), view_.end(), [&](int row) { return identityOf(row) == identity; });
    if (it == view_.end()) {
        pos_ = std::clamp(pos_, 0, std::max(0, int(view_.size()) - 1));
    } else {
        pos_ = int(it - view_.begin());
    }
    bof_ = eof_ = view_.empty();
}

// Without a pager, a cell points into store_ at the view's row. With one, for a page size P,
// record n is row n % P of page n / P, and that page holds view positions (n / P) * P up to the
// end of the view or P more.
LogTable::Cell LogTable::cellAt(int recordNumber) const
{
    if (recordNumber < 0 || recordNumber >= int(view_.size()))
        return {};
    if (!pager_)
        return {&store_, view_[size_t(recordNumber)]};
    const int page = recordNumber / LogPageCache::PageSize;
    const int row = recordNumber % LogPageCache::PageSize;
    if (const LogStore* held = pages_.find(page))
        return {held, row};
    const int begin = page * LogPageCache::PageSize;
    // The last page may be short, since end is clamped to the view's size.
    const int end = std::min(int(view_.size()), begin + LogPageCache::PageSize);
    std::vector<qint64> ids;
    ids.reserve(size_t(end - begin));
    for (int r = begin; r < end; ++r)
        ids.push_back(keyIds_[size_t(view_[size_t(r)])]);
    // The page is added before the read, so a failed read still leaves a page of null rows in
    // pages_. It is not read again while the cache holds it.
    LogStore& records = pages_.add(page, unlimitedLogFieldDefs());
    QString message;
    if (!pager_->readRecords(ids, records, &message)) {
        readError_ = message;
        // The page's records read as empty rather than as other records.
        records.clear();
        for (size_t i = 0; i < ids.size(); ++i)
            records.appendRow();
    }
    return {&records, row};
}

void LogTable::first()
{
    // bof is set at once; eof only when the view is empty.
    pos_ = 0;
    bof_ = true;
    eof_ = view_.empty();
}

void LogTable::next()
{
    // At the last record next only sets eof, without moving, so a loop ending on eof visits every
    // record once.
    if (pos_ + 1 < int(view_.size())) {
        ++pos_;
        bof_ = false;
        eof_ = false;
    } else {
        eof_ = true;
    }
}

void LogTable::prior()
{
    // At the first record prior only sets bof.
    if (pos_ > 0 && !view_.empty()) {
        --pos_;
        bof_ = false;
        eof_ = false;
    } else {
        bof_ = true;
    }
}

void LogTable::last()
{
    // eof is set at once, as first does with bof; bof only when the view is empty.
    pos_ = std::max(0, int(view_.size()) - 1);
    eof_ = true;
    bof_ = view_.empty();
}

bool LogTable::isNull(int index) const { return current().isNull(index); }

QString LogTable::text(int index) const { return cellText(current(), index); }

QString LogTable::recordText(int recordNumber, int index) const { return cellText(cellAt(recordNumber), index); }

QString LogTable::recordEditText(int recordNumber, int index) const
{
    return cellText(cellAt(recordNumber), index, TimeText::Edited);
}

QVariant LogTable::recordValue(int recordNumber, int index) const
{
    const Cell cell = cellAt(recordNumber);
    return cell.has(index) ? cellValue(cell, index) : QVariant();
}

bool LogTable::moveTo(int recordNumber)
{
    // A valid position clears both flags, even at the first or last record.
    if (recordNumber < 0 || recordNumber >= int(view_.size()))
        return false;
    pos_ = recordNumber;
    bof_ = eof_ = false;
    return true;
}

// Integer storage holds dates, times and date-times according to the field type. A date-time is
// milliseconds since the epoch in UTC, shown as the short date, a space, then the time. `times`
// picks the shown or the editable time format.
QString LogTable::cellText(Cell cell, int index, TimeText times)
{
    if (cell.isNull(index))
        return QString();
    const LogStore& s = *cell.store;
    const int row = cell.row;
    const FieldDef& def = s.field(index);
    switch (s.kind(index)) {
    case StoreKind::Text:
        return s.text(row, index);
    case StoreKind::Real:
        return formatFloatText(s.real(row, index));
    case StoreKind::Integer:
        break;
    }
    const qint64 v = s.integer(row, index);
    const auto timeText = times == TimeText::Shown ? formatTimeText : formatTimeEditText;
    switch (def.type) {
    case FieldType::Date:
        return formatDateText(fromStoredDate(v), FormatSettings::current().shortDateFormat);
    case FieldType::Time:
        return timeText(fromStoredTime(v));
    case FieldType::DateTime: {
        const QDateTime dt = QDateTime::fromMSecsSinceEpoch(v, Qt::UTC);
        return formatDateText(dt.date(), FormatSettings::current().shortDateFormat) + u' ' +
               timeText(dt.time());
    }
    case FieldType::Boolean:
        return v ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return QString::number(v);
    }
}

// Text that does not parse gives 0, and a real is rounded. Dates and times go through toFloat's
// day number and are cut toward zero, so any time of a day gives that day's whole number.
qint64 LogTable::toInteger(int index) const
{
    const Cell cell = current();
    if (cell.isNull(index))
        return 0;
    const LogStore& s = *cell.store;
    const int row = cell.row;
    switch (s.kind(index)) {
    case StoreKind::Text:
        return parseIntegerValue(s.text(row, index)).value_or(0);
    case StoreKind::Real:
        return qRound64(s.real(row, index));
    case StoreKind::Integer:
        break;
    }
    const FieldType t = s.field(index).type;
    if (t == FieldType::Date || t == FieldType::Time || t == FieldType::DateTime)
        return qint64(toFloat(index));
    return s.integer(row, index);
}

double LogTable::toFloat(int index) const
{
    // A date-time becomes its date's day number plus its time's, both through toDayNumber. A null
    // or unparsable text gives 0.0.
    const Cell cell = current();
    if (cell.isNull(index))
        return 0.0;
    const LogStore& s = *cell.store;
    const int row = cell.row;
    switch (s.kind(index)) {
    case StoreKind::Text:
        return parseFloatValue(s.text(row, index)).value_or(0.0);
    case StoreKind::Real:
        return s.real(row, index);
    case StoreKind::Integer:
        break;
    }
    const qint64 v = s.integer(row, index);
    switch (s.field(index).type) {
    case FieldType::Date:
        return toDayNumber(fromStoredDate(v));
    case FieldType::Time:
        return toDayNumber(fromStoredTime(v));
    case FieldType::DateTime: {
        const QDateTime dt = QDateTime::fromMSecsSinceEpoch(v, Qt::UTC);
        return toDayNumber(dt.date()) + toDayNumber(dt.time());
    }
    default:
        return double(v);
    }
}

bool LogTable::toBoolean(int index) const
{
    // Null and text that does not parse give false; a number is true when non-zero.
    const Cell cell = current();
    if (cell.isNull(index))
        return false;
    const LogStore& s = *cell.store;
    const int row = cell.row;
    switch (s.kind(index)) {
    case StoreKind::Text:
        return parseBooleanValue(s.text(row, index)).value_or(false);
    case StoreKind::Real:
        return s.real(row, index) != 0.0;
    case StoreKind::Integer:
        return s.integer(row, index) != 0;
    }
    return false;
}

QDateTime LogTable::toDateTime(int index) const
{
    // Integer-stored fields follow their type, and a bare time is placed on 1899-12-30 in UTC.
    // Text is read only as a date, at midnight UTC. Anything else gives an invalid QDateTime.
    const Cell cell = current();
    if (cell.isNull(index))
        return QDateTime();
    const LogStore& s = *cell.store;
    const int row = cell.row;
    const FieldType t = s.field(index).type;
    if (s.kind(index) == StoreKind::Integer) {
        const qint64 v = s.integer(row, index);
        if (t == FieldType::Date)
            return QDateTime(fromStoredDate(v), QTime(0, 0), Qt::UTC);
        if (t == FieldType::Time)
            return QDateTime(QDate(1899, 12, 30), fromStoredTime(v), Qt::UTC);
        if (t == FieldType::DateTime)
            return QDateTime::fromMSecsSinceEpoch(v, Qt::UTC);
    }
    if (s.kind(index) == StoreKind::Text) {
        if (auto d = parseDateValue(s.text(row, index)))
            return QDateTime(*d, QTime(0, 0), Qt::UTC);
    }
    return QDateTime();
}

QVariant LogTable::value(int index) const
{
    const Cell cell = current();
    return cell.has(index) ? cellValue(cell, index) : QVariant();
}

bool LogTable::setFilter(const QString& text, QString* error)
{
    // Parsed against store_'s fields. On a parse error the old filter and text stay.
    auto parsed = LogFilter::parse(text, store_, error);
    if (!parsed)
        return false;
    filterText_ = text;
    filter_ = std::move(*parsed);
    // Once parsed, the filter and its text are kept even when a pager's read fails; the result
    // reports only that read.
    const bool read = rebuildView(error);
    first();
    return read;
}

QStringList LogTable::indexEntries() const
{
    QStringList list;
    for (const IndexEntry& e : entries_)
        list << e.text;
    return list;
}

int LogTable::currentIndexEntry() const
{
    // An entry counts as current only for an ascending order over exactly its columns.
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].columns == orderColumns_ && !isDescending())
            return int(i);
    return -1;
}

bool LogTable::selectIndexEntry(int entry, QString* error)
{
    if (entry < 0 || entry >= int(entries_.size())) {
        if (error)
            *error = QStringLiteral("No index entry %1").arg(entry);
        return false;
    }
    // Every column of an entry is ascending. A failed pager read is kept in readError_ by
    // rebuildView.
    orderColumns_ = entries_[size_t(entry)].columns;
    orderDescending_.assign(orderColumns_.size(), 0);
    rebuildView();
    first();
    return true;
}

bool LogTable::setIndexFieldNames(const QString& names, QString* error)
{
    // Parts are split at ';' or ','. Each part may start with '-' or end with ASC or DESC in any
    // case. For example, "A; -B, C desc" orders by A ascending, then B and C descending. An empty
    // text clears the order.
    static const QRegularExpression separators(QStringLiteral("[;,]"));
    static const QRegularExpression direction(QStringLiteral("\\s+(ASC|DESC)$"),
                                              QRegularExpression::CaseInsensitiveOption);
    std::vector<int> columns;
    std::vector<char> descending;
    for (const QString& part : names.split(separators, Qt::SkipEmptyParts)) {
        QString name = part.trimmed();
        if (name.isEmpty())
            continue;
        bool down = false;
        if (name.startsWith(u'-')) {
            down = true;
            name = name.mid(1).trimmed();
        } else if (const auto m = direction.match(name); m.hasMatch()) {
            down = m.captured(1).compare(u"DESC", Qt::CaseInsensitive) == 0;
            name.truncate(m.capturedStart());
        }
        int col = fieldIndex(name);
        // A field's ADIF name is accepted only while store_ has exactly the persistent fields.
        if (col < 0 && store_.fieldCount() == LogFieldCount)
            col = findLogField(name);   // the ADIF name of a persistent field
        // One unknown name rejects the whole text and keeps the old order.
        if (col < 0) {
            if (error)
                *error = QStringLiteral("Order: unknown field '%1'; the fields are %2").arg(name, logFieldNameList());
            return false;
        }
        columns.push_back(col);
        descending.push_back(down ? 1 : 0);
    }
    orderColumns_ = std::move(columns);
    orderDescending_ = std::move(descending);
    rebuildView();
    first();
    return true;
}

QString LogTable::indexFieldNames() const
{
    // Gives the names in the same syntax setIndexFieldNames parses, with ';' and " DESC".
    QStringList names;
    for (size_t k = 0; k < orderColumns_.size(); ++k)
        names << store_.field(orderColumns_[k]).name + (orderDescending_[k] ? QStringLiteral(" DESC") : QString());
    return names.join(u';');
}

std::vector<QVariant> LogTable::rowValues(Cell cell) const
{
    // One value per field of store_. A pager's emptied store still has the fields, though no rows.
    std::vector<QVariant> values(size_t(store_.fieldCount()));
    for (int col = 0; col < store_.fieldCount(); ++col)
        values[size_t(col)] = cellValue(cell, col);
    return values;
}

// Turns stored values back into Qt types: a QDate, QTime, UTC QDateTime or bool by field type,
// otherwise by storage kind.
QVariant LogTable::cellValue(Cell cell, int col)
{
    if (cell.isNull(col))
        return QVariant();
    const LogStore& s = *cell.store;
    const int row = cell.row;
    switch (s.kind(col)) {
    case StoreKind::Text: return s.text(row, col);
    case StoreKind::Real: return s.real(row, col);
    case StoreKind::Integer: break;
    }
    const qint64 i = s.integer(row, col);
    switch (s.field(col).type) {
    case FieldType::Date: return fromStoredDate(i);
    case FieldType::Time: return fromStoredTime(i);
    case FieldType::DateTime: return QDateTime::fromMSecsSinceEpoch(i, Qt::UTC);
    case FieldType::Boolean: return i != 0;
    default: return i;
    }
}

// Checks and converts edited values to the field types; nothing is changed
// when one of them does not fit.
bool LogTable::convertValues(const FieldValues& changes, std::vector<QVariant>& values,
                             QString* error) const
{
    // values is written in place, one column at a time, and a rejected value returns at once.
    for (const auto& [col, raw] : changes) {
        if (col < 0 || col >= store_.fieldCount()) {
            if (error)
                *error = QStringLiteral("No field %1").arg(col);
            return false;
        }
        const FieldDef& def = store_.field(col);
        QVariant& out = values[size_t(col)];
        // Blank means invalid, null, or text of spaces only; it becomes null in any field type.
        const bool blank = !raw.isValid() || raw.isNull() ||
                           (raw.typeId() == QMetaType::QString && raw.toString().trimmed().isEmpty());
        if (blank) {
            out = QVariant();
            continue;
        }
        const QVariant& rawValue = raw;   // lambdas may not capture structured bindings (clang 14)
        auto bad = [&]() {
            if (error)
                *error = QStringLiteral("'%1' is not a valid value for field %2").arg(rawValue.toString(), def.label());
            return false;
        };
        switch (def.type) {
        case FieldType::String: {
            const QString s = raw.toString();
            // A size of 0 or less is no limit. The count is QString's UTF-16 units.
            if (def.size > 0 && s.size() > def.size) {
                if (error)
                    *error = QStringLiteral("%1: at most %2 characters").arg(def.label()).arg(def.size);
                return false;
            }
            out = s;
            break;
        }
        case FieldType::Date: {
            // A QDate is taken as it is; any other value is parsed from its text.
            QDate d = raw.typeId() == QMetaType::QDate ? raw.toDate() : parseDateValue(raw.toString()).value_or(QDate());
            if (!d.isValid())
                return bad();
            out = d;
            break;
        }
        case FieldType::Time: {
            QTime t = raw.typeId() == QMetaType::QTime ? raw.toTime() : parseTimeValue(raw.toString()).value_or(QTime());
            if (!t.isValid())
                return bad();
            out = t;
            break;
        }
        case FieldType::Float: {
            bool ok = false;
            double v = raw.toDouble(&ok);
            if (!ok) {
                auto p = parseFloatValue(raw.toString());
                ok = p.has_value();
                v = p.value_or(0.0);
            }
            if (!ok || !qIsFinite(v))
                return bad();
            out = v;
            break;
        }
        case FieldType::SmallInt:
        case FieldType::Integer:
        case FieldType::AutoInc: {
            auto v = parseIntegerValue(raw.toString());
            // 40000 fits an Integer or AutoInc field but not a SmallInt one.
            const qint64 lo = def.type == FieldType::SmallInt ? -32768 : INT32_MIN;
            const qint64 hi = def.type == FieldType::SmallInt ? 32767 : INT32_MAX;
            if (!v || *v < lo || *v > hi)
                return bad();
            out = *v;
            break;
        }
        // Other types, such as Boolean or DateTime, are passed through unconverted.
        default:
            out = raw;
            break;
        }
    }
    return true;
}

void LogTable::storeValues(int row, const std::vector<QVariant>& values)
{
    // The reverse of cellValue. The row must exist and values must hold one entry per field; an
    // invalid entry stores null.
    for (int col = 0; col < store_.fieldCount(); ++col) {
        const QVariant& v = values[size_t(col)];
        if (!v.isValid()) {
            store_.setNull(row, col);
            continue;
        }
        switch (store_.field(col).type) {
        case FieldType::Date: store_.setInteger(row, col, toStoredDate(v.toDate())); break;
        case FieldType::Time: store_.setInteger(row, col, toStoredTime(v.toTime())); break;
        case FieldType::DateTime: store_.setInteger(row, col, v.toDateTime().toMSecsSinceEpoch()); break;
        default:
            switch (store_.kind(col)) {
            case StoreKind::Text: store_.setText(row, col, v.toString()); break;
            case StoreKind::Real: store_.setReal(row, col, v.toDouble()); break;
            case StoreKind::Integer: store_.setInteger(row, col, v.toLongLong()); break;
            }
        }
    }
}

EditOutcome LogTable::editCurrent(const FieldValues& changes, QString* error)
{
    // Without a back end the table is not open, and a negative row means there is no current
    // record.
    const int row = currentRow();
    if (!backend_ || row < 0) {
        if (error)
            *error = QStringLiteral("No current record");
        return EditOutcome::Failed;
    }
    // What the table read, and the edited values converted to the field types.
    const std::vector<QVariant> before = rowValues(current());
    std::vector<QVariant> after = before;
    if (!convertValues(changes, after, error))
        return EditOutcome::Failed;
    FieldValues edits;
    // Log, the record's key, is never sent as an edit.
    for (const auto& [col, raw] : changes)
        if (col != LogLog)
            edits.emplace_back(col, after[size_t(col)]);
    // Only the edited fields are compared with what the table read, so another program's change to
    // a field not being edited is no conflict.
    const auto unchanged = [&edits, &before](const LogStore& record) {
        for (const auto& [col, value] : edits)
            if (cellValue({&record, 0}, col) != before[size_t(col)])
                return false;
        return true;
    };
    LogStore record(unlimitedLogFieldDefs());
    const EditOutcome outcome =
        backend_->updateFields(before[LogLog].toLongLong(), edits, unchanged, record, error);
    if (outcome == EditOutcome::Failed)
        return outcome;
    if (outcome == EditOutcome::Conflict && error) {
        for (const auto& [col, raw] : changes) {
            // The first edited field that now differs is named; the others are left out of the
            // message.
            if (col == LogLog || cellValue({&record, 0}, col) == before[size_t(col)])
                continue;
            *error = QStringLiteral("%1 of this QSO was changed by another program to '%2' while you edited it. "
                                    "Your value '%3' was not stored; type it again to replace the new value.")
                         .arg(store_.field(col).label(), cellText({&record, 0}, col), raw.toString());
            break;
        }
    }
    // The record as the source holds it now, with what others changed.
    const qint64 identity = identityOf(row);
    // On Conflict too, record holds what the source has, so the table shows the other program's
    // value. With a pager, the rebuild drops cached pages and the next read brings the new values.
    if (!pager_)
        storeValues(row, rowValues({&record, 0}));
    rebuildView();
    moveToIdentity(identity);
    return outcome;
}

bool LogTable::appendRecord(const FieldValues& values, QString* error)
{
    if (!backend_) {
        if (error)
            *error = QStringLiteral("The table is not open");
        return false;
    }
    std::vector<QVariant> row(size_t(store_.fieldCount()));
    // Fields missing from values stay null; insertRecord sets Log.
    if (!convertValues(values, row, error))
        return false;
    qint64 log = 0;
    if (!backend_->insertRecord(row, &log, error))
        return false;
    row[LogLog] = log;
    qint64 identity = log;   // a new record's key is its row id
    // Without a pager, identity is the new store row, matching identityOf's lookups by row.
    if (!pager_) {
        identity = store_.appendRow();
        storeValues(int(identity), row);
    }
    rebuildView();
    moveToIdentity(identity);
    return true;
}

bool LogTable::deleteCurrent(QString* error)
{
    const int row = currentRow();
    if (!backend_ || row < 0) {
        if (error)
            *error = QStringLiteral("No current record");
        return false;
    }
    // The key is read from the current cell before the row is removed.
    if (!backend_->deleteRecord(cellValue(current(), LogLog).toLongLong(), error))
        return false;
    if (!pager_)
        store_.removeRow(row);
    rebuildView();
    // The position is kept and clamped, so the following record moves into place. For example,
    // deleting the last of 5 records at position 4 leaves position 3.
    pos_ = std::clamp(pos_, 0, std::max(0, int(view_.size()) - 1));
    bof_ = eof_ = view_.empty();
    return true;
}

} // namespace cm
