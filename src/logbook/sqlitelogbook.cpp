/*
 * Reads and writes the program's SQLite logbooks through Qt's SQL module. SqliteConnection owns
 * one named Qt connection and opens it writable, read-only or query-only, switching a read-only
 * open to writable when a half-written journal must be rolled back. SqliteBackend::connect opens
 * that connection, refuses damaged files, clears a leftover journal, binds the program's fields to
 * the table's columns and picks a row id name. After that the backend loads the whole table into a
 * LogStore or serves paged reads, using one connection per reading thread, and makes edits in
 * transactions. LogbookInserter is used in the order begin, insert any number of times, then
 * commit; its destructor rolls back whatever was left uncommitted.
 */
#include "logbook/sqlitelogbook.h"

#include "logbook/logfields.h"
#include "logbook/logvalueparse.h"
#include "logbook/sqliteerrors.h"
#include "logbook/sqlitewait.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <unordered_map>

namespace cm {

// Always returns false, so a caller can write `return sqlFail(...)`. When `error` is null nothing
// is written; otherwise the message is `what`, a colon, and describeSqliteError's text for this
// database's file.
static bool sqlFail(QString* error, const QString& what, const QSqlDatabase& db, const QSqlError& e)
{
    if (error)
        *error = what + QStringLiteral(": ") + describeSqliteError(db.databaseName(), e);
    return false;
}

// Doubles every double quote and wraps the result in quotes, so any name becomes one SQL
// identifier. For example, My"Col becomes "My""Col".
QString quotedIdentifier(const QString& identifier)
{
    QString s = identifier;
    s.replace(u'"', QStringLiteral("\"\""));
    return u'"' + s + u'"';
}

SqliteConnection::SqliteConnection()
{
    // The static atomic counter gives every connection a distinct name, even when connections are
    // made on different threads. Qt keeps connections by name, so two connections sharing a name
    // would share one entry.
    static std::atomic<int> counter{0};
    name_ = QStringLiteral("cardmint-logbook-%1").arg(++counter);
}

SqliteConnection::~SqliteConnection() { close(); }

// The path of the rollback journal that SQLite keeps beside the database file.
static QString journalOf(const QString& path) { return path + QStringLiteral("-journal"); }

// A journal left beside the file by a write that was cut off (an import
// killed half way, a crash) that SQLite will roll back on the next read,
// which needs write access to the file and its folder. SQLite takes only a
// journal with its header for one ("hot"): an empty one, or one whose
// header was zeroed, is left over and changes nothing.
static bool hasJournal(const QString& path)
{
    QFile journal(journalOf(path));
    // A journal that cannot be opened but exists is treated as hot. A readable one counts only
    // when its first 8 bytes equal the header constant, so a shorter file, or one with other
    // bytes, is ignored.
    if (!journal.open(QIODevice::ReadOnly))
        return journal.exists();   // there, but unreadable: taken as needed
    static const QByteArray magic("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8);
    return journal.read(8) == magic;
}

// Rolling back a journal rewrites the database file and deletes the journal from its folder, so
// both the file and the folder must be writable.
static bool canRecover(const QString& path)
{
    const QFileInfo file(path);
    return file.isWritable() && QFileInfo(file.absolutePath()).isWritable();
}

// Any earlier connection is closed first. If the journal is hot but cannot be recovered, the open
// stays read-only, and connect then gives the dedicated "half-written" message when the first read
// fails.
bool SqliteConnection::open(const QString& path, bool readOnly, QString* error)
{
    close();
    const bool journal = hasJournal(path);
    if (readOnly && journal && canRecover(path))
        readOnly = false;   // reading it recovers it
    return connect(path, readOnly ? Access::ReadOnly : Access::Write, journal, error);
}

// A query-only connection never writes, so a hot journal is refused here with advice instead of
// being rolled back.
bool SqliteConnection::openQueryOnly(const QString& path, QString* error)
{
    close();
    // Reading past a journal would roll it back, which writes.
    if (hasJournal(path)) {
        if (error)
            *error = QStringLiteral("%1 was left half-written; open it in the Data tab once to recover it").arg(path);
        return false;
    }
    return connect(path, Access::QueryOnly, false, error);
}

bool SqliteConnection::connect(const QString& path, Access access, bool journal, QString* error)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
        db.setDatabaseName(path);
        if (access != Access::Write)
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            // Checks that the file really is a database before anything relies on it.
            QSqlQuery q(db);
            if ((access != Access::QueryOnly || q.exec(QStringLiteral("PRAGMA query_only = ON"))) &&
                q.exec(QStringLiteral("PRAGMA schema_version")))
                return true;
            if (journal && !canRecover(path)) {
                if (error)
                    *error = QStringLiteral("%1 was left half-written by an interrupted import or edit; "
                                            "recovering it needs write access to the file and its folder")
                                 .arg(path);
            } else {
                sqlFail(error, QStringLiteral("Cannot open the logbook"), db, q.lastError());
            }
        } else {
            sqlFail(error, QStringLiteral("Cannot open the logbook"), db, db.lastError());
        }
    }
    // Every failure path ends here, so no half-opened connection stays registered under name_.
    close();
    return false;
}

// database(name_, false) returns the handle without reopening it. The inner block drops that
// handle before removeDatabase, for the same reason as in connect.
void SqliteConnection::close()
{
    if (QSqlDatabase::contains(name_)) {
        {
            QSqlDatabase db = QSqlDatabase::database(name_, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(name_);
    }
}

// Returns the handle without opening it. When the connection is not open, the handle is invalid.
QSqlDatabase SqliteConnection::db() const { return QSqlDatabase::database(name_, false); }

static QString columnType(const FieldDef& f)
{
    switch (f.type) {
    // Only INTEGER PRIMARY KEY makes the column an alias of SQLite's row id. AUTOINCREMENT also
    // keeps SQLite from reusing the numbers of deleted rows.
    case FieldType::AutoInc: return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    case FieldType::Date: return QStringLiteral("DATE");
    case FieldType::Time: return QStringLiteral("TIME");
    case FieldType::Float: return QStringLiteral("DOUBLE");
    case FieldType::SmallInt: return QStringLiteral("SMALLINT");
    // Text columns carry no size: SQLite would not keep to it, and the
    // program's logbooks keep every value whole. Older logbooks declared
    // VARCHAR(n); SQLite stored their values whole all the same.
    default: return QStringLiteral("TEXT");
    }
}

// Creates the table, built from logFieldDefs, and its four indexes in one transaction. Any failed
// statement rolls everything back, so no partial schema is left behind. The failing statement's
// error is copied before the rollback, which could replace it.
bool createLogbookSchema(QSqlDatabase db, QString* error)
{
    QStringList cols;
    for (const FieldDef& f : logFieldDefs())
        cols << quotedIdentifier(f.name) + u' ' + columnType(f);
    const QStringList statements = {
        QStringLiteral("CREATE TABLE %1 (%2)").arg(quotedIdentifier(kLogbookTable), cols.join(QStringLiteral(", "))),
        QStringLiteral("CREATE INDEX ByCall ON Logbook (Call)"),
        QStringLiteral("CREATE INDEX ByDate ON Logbook (Datum, Gmt)"),
        QStringLiteral("CREATE INDEX ByCountry ON Logbook (Country)"),
        QStringLiteral("CREATE INDEX ByBand ON Logbook (Band, Mode)"),
    };
    if (!db.transaction())
        return sqlFail(error, QStringLiteral("Cannot start a transaction"), db, db.lastError());
    QSqlQuery q(db);
    for (const QString& sql : statements) {
        if (!q.exec(sql)) {
            const QSqlError e = q.lastError();
            db.rollback();
            return sqlFail(error, QStringLiteral("Cannot create the logbook"), db, e);
        }
    }
    if (!db.commit())
        return sqlFail(error, QStringLiteral("Cannot create the logbook"), db, db.lastError());
    return true;
}

bool createSqliteLogbook(const QString& path, QString* error)
{
    // Refusing an existing path means this function never overwrites a file. Opening a missing
    // path writable makes SQLite create it empty.
    if (QFileInfo::exists(path)) {
        if (error)
            *error = QStringLiteral("%1 already exists").arg(path);
        return false;
    }
    SqliteConnection c;
    if (!c.open(path, false, error))
        return false;
    return createLogbookSchema(c.db(), error);
}

// The order of the tests matters. INT is tested first, so "BIGINT" becomes Integer; DATETIME is
// tested before DATE, and DATE before TIME, since each later word is contained in an earlier one.
// Example: "varchar(40)" gives size 40 and String. Only a key column declared exactly "INTEGER"
// becomes AutoInc, so "INT PRIMARY KEY" gives Integer. An empty or unknown declaration gives Blob.
static FieldType typeFromDeclaration(const QString& declared, bool primaryKey, int& size)
{
    const QString t = declared.toUpper();
    size = 0;
    static const QRegularExpression sizeRe(QStringLiteral("\\(\\s*(\\d+)\\s*\\)"));
    const auto m = sizeRe.match(t);
    if (m.hasMatch())
        size = m.captured(1).toInt();
    if (t.contains(u"INT")) {
        if (primaryKey && t.trimmed() == u"INTEGER")
            return FieldType::AutoInc;   // the row id: numbered by SQLite
        return t.contains(u"SMALLINT") ? FieldType::SmallInt : FieldType::Integer;
    }
    if (t.contains(u"CHAR") || t.contains(u"TEXT") || t.contains(u"CLOB"))
        return FieldType::String;
    if (t.contains(u"DATETIME") || t.contains(u"TIMESTAMP"))
        return FieldType::DateTime;
    if (t.contains(u"DATE"))
        return FieldType::Date;
    if (t.contains(u"TIME"))
        return FieldType::Time;
    if (t.contains(u"BOOL") || t.contains(u"LOGICAL"))
        return FieldType::Boolean;
    if (t.contains(u"REAL") || t.contains(u"FLOA") || t.contains(u"DOUB") || t.contains(u"NUMERIC") ||
        t.contains(u"DECIMAL"))
        return FieldType::Float;
    return FieldType::Blob;
}

std::optional<std::vector<FieldDef>> readSqliteFieldDefs(QSqlDatabase db, QString* error)
{
    QSqlQuery q(db);
    // In table_info's rows, column 1 is the name, column 2 is the declared type and column 5 is
    // the column's position in the primary key (0 when it is not part of the key). A missing table
    // gives no rows and so an empty vector, which connect reports.
    if (!q.exec(QStringLiteral("PRAGMA table_info(%1)").arg(quotedIdentifier(kLogbookTable)))) {
        sqlFail(error, QStringLiteral("Cannot read the logbook's fields"), db, q.lastError());
        return std::nullopt;
    }
    std::vector<FieldDef> defs;
    std::vector<bool> keys;
    while (q.next()) {
        FieldDef d;
        d.name = q.value(1).toString();
        int size = 0;
        d.type = typeFromDeclaration(q.value(2).toString(), q.value(5).toInt() == 1, size);
        d.size = size;
        keys.push_back(q.value(5).toInt() > 0);
        defs.push_back(d);
    }
    // Only a single-column key is the row id.
    if (std::count(keys.begin(), keys.end(), true) > 1) {
        for (FieldDef& d : defs)
            if (d.type == FieldType::AutoInc)
                d.type = FieldType::Integer;
    }
    return defs;
}

// Dates are written as yyyy-MM-dd text and times as HH:mm:ss text, the forms that storeSqlValue
// parses back. An invalid variant becomes SQL NULL; every other value passes through unchanged.
QVariant toSqlValue(const QVariant& value)
{
    if (!value.isValid())
        return QVariant();
    switch (value.typeId()) {
    case QMetaType::QDate: return value.toDate().toString(Qt::ISODate);
    case QMetaType::QTime: return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    default: return value;
    }
}

// The AutoInc column is left out so that SQLite numbers the new row. The placeholders follow
// logFieldDefs order minus that column, which is the order in which insert binds values.
static QString insertSql()
{
    QStringList names, marks;
    for (const FieldDef& f : logFieldDefs()) {
        if (f.type == FieldType::AutoInc)
            continue;
        names << quotedIdentifier(f.name);
        marks << QStringLiteral("?");
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(quotedIdentifier(kLogbookTable), names.join(u','), marks.join(u','));
}

LogbookInserter::LogbookInserter(QSqlDatabase db) : db_(std::move(db)) {}

// After a write that failed part way (a full disk in the commit), SQLite
// keeps the journal and rolls it back only when the file is next read: the
// read is made here, so that the logbook is whole again at once.
static void settleAfterFailedWrite(QSqlDatabase db)
{
    // Each statement's errors are ignored. ROLLBACK fails harmlessly when no transaction is open,
    // and the read is what makes SQLite roll a hot journal back.
    QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
    QSqlQuery(db).exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master"));
}

LogbookInserter::~LogbookInserter()
{
    // The prepared statement is released first, so that nothing is still running against the
    // connection. active_ is still true only when begin succeeded and commit never ran.
    query_.reset();
    if (active_)
        settleAfterFailedWrite(db_);
}

bool LogbookInserter::begin(QString* error, const BusyWait& wait)
{
    // Immediate: the logbook is locked for writing from here on, so what
    // is read before the inserts (the QSOs it holds) stays true.
    QSqlError e;
    if (!execWaiting(db_, QStringLiteral("BEGIN IMMEDIATE"), wait, &e))
        return sqlFail(error, QStringLiteral("Cannot start a transaction"), db_, e);
    // active_ is set before the prepare, so a failed prepare still leaves the destructor to roll
    // back the open transaction.
    active_ = true;
    query_ = std::make_unique<QSqlQuery>(db_);
    if (!query_->prepare(insertSql()))
        return sqlFail(error, QStringLiteral("Cannot write to the logbook"), db_, query_->lastError());
    return true;
}

// Precondition: begin has succeeded. `values` has one entry per logFieldDefs entry, AutoInc
// included. `pos` counts only the bound columns; for example, with AutoInc at field 0, values[1]
// goes to placeholder 0. On failure the transaction stays open for the destructor to roll back.
bool LogbookInserter::insert(const std::vector<QVariant>& values, qint64* newLog, QString* error)
{
    int pos = 0;
    const auto& defs = logFieldDefs();
    for (size_t i = 0; i < defs.size(); ++i) {
        if (defs[i].type == FieldType::AutoInc)
            continue;
        query_->bindValue(pos++, toSqlValue(values[i]));
    }
    if (!query_->exec())
        return sqlFail(error, QStringLiteral("Cannot write to the logbook"), db_, query_->lastError());
    if (newLog)
        *newLog = query_->lastInsertId().toLongLong();
    return true;
}

bool LogbookInserter::commit(QString* error)
{
    // The statement is freed and active_ is cleared before the COMMIT, so the destructor will not
    // roll back a second time. A failed commit is settled right here instead.
    query_.reset();
    active_ = false;
    // Through a query, not the driver's commit, so that SQLite's own code
    // (a full disk ...) reaches the message.
    QSqlError e;
    if (!execWaiting(db_, QStringLiteral("COMMIT"), {}, &e)) {
        settleAfterFailedWrite(db_);
        return sqlFail(error, QStringLiteral("Cannot save the logbook"), db_, e);
    }
    return true;
}

// SQLite reads a page cut short as if the missing bytes were zeros, and its
// check may pass when they were: a file that is not whole pages, or shorter
// than its header says, was cut.
static bool cutShort(QSqlDatabase db)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA page_size")) || !q.next())
        return false;
    const qint64 pageSize = q.value(0).toLongLong();
    if (!q.exec(QStringLiteral("PRAGMA page_count")) || !q.next())
        return false;
    const qint64 pages = q.value(0).toLongLong();
    // In WAL mode the newest pages may be only in the -wal file.
    const bool wal = q.exec(QStringLiteral("PRAGMA journal_mode")) && q.next() &&
                     q.value(0).toString().compare(u"wal", Qt::CaseInsensitive) == 0;
    const qint64 size = QFileInfo(db.databaseName()).size();
    return pageSize > 0 && size > 0 && (size % pageSize != 0 || (!wal && size < pages * pageSize));
}

bool checkLogbookIntegrity(QSqlDatabase db, QString* error)
{
    if (cutShort(db)) {
        if (error)
            *error = QStringLiteral("%1 is damaged and is not used: the file was cut short (it does not end "
                                    "on a whole page); a copy from before may be whole")
                         .arg(db.databaseName());
        return false;
    }
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // quick_check(5) returns at most five problem rows, or the single row "ok" when the file is
    // whole. Forward-only avoids caching rows that are read once.
    if (!q.exec(QStringLiteral("PRAGMA quick_check(5)")))
        return sqlFail(error, QStringLiteral("Cannot check the logbook"), db, q.lastError());
    QStringList problems;
    while (q.next()) {
        const QString row = q.value(0).toString();
        if (row != u"ok")
            problems << row;
    }
    if (q.lastError().isValid())
        return sqlFail(error, QStringLiteral("Cannot check the logbook"), db, q.lastError());
    if (problems.isEmpty())
        return true;
    if (error)
        *error = QStringLiteral("%1 is damaged and is not used (SQLite's check: %2); \"sqlite3 %1 .recover\" "
                                "may save what is left into a new file")
                     .arg(db.databaseName(), problems.join(QStringLiteral("; ")));
    return false;
}

// Returns false when there is no journal or when it is hot, since a hot one must be rolled back,
// not deleted. Returns true only when a stale journal was actually removed.
bool removeLeftoverJournal(QSqlDatabase db)
{
    const QString path = db.databaseName();
    if (!QFileInfo::exists(journalOf(path)) || hasJournal(path))
        return false;
    // Only while this connection holds the write lock: a journal is then
    // no other writer's.
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("BEGIN IMMEDIATE")))
        return false;
    // The journal is checked again under the lock, because another writer could have made it hot
    // between the first check and BEGIN IMMEDIATE. The ROLLBACK ends the transaction, which wrote
    // nothing.
    const bool removed = !hasJournal(path) && QFile::remove(journalOf(path));
    q.exec(QStringLiteral("ROLLBACK"));
    return removed;
}

QString SqliteBackend::readOnlyNotice() const
{
    if (readOnly_)
        return QStringLiteral("This logbook is open read-only: the file cannot be written.");
    return QString();
}

// queryOnly_ is fixed for the backend's lifetime; readOnly_ is worked out again on each connect.
SqliteBackend::SqliteBackend(QString path, bool queryOnly) : path_(std::move(path)), queryOnly_(queryOnly) {}

SqliteBackend::~SqliteBackend() = default;

// The value of a logbook column as the store keeps it: text that reads as
// no value of the field's type is null.
static void storeSqlValue(LogStore& store, int row, int col, const QVariant& v)
{
    if (v.isNull())
        return;
    bool ok = true;
    switch (logFieldDefs()[size_t(col)].type) {
    case FieldType::String:
        store.setText(row, col, v.toString());
        break;
    case FieldType::Date:
        if (auto d = parseDateValue(v.toString()))
            store.setInteger(row, col, toStoredDate(*d));
        break;
    case FieldType::Time:
        if (auto t = parseTimeValue(v.toString()))
            store.setInteger(row, col, toStoredTime(*t));
        break;
    case FieldType::Float: {
        const double d = v.toDouble(&ok);
        if (ok && qIsFinite(d))
            store.setReal(row, col, d);
        break;
    }
    default: {
        const qint64 i = v.toLongLong(&ok);
        if (ok)
            store.setInteger(row, col, i);
        break;
    }
    }
}

bool SqliteBackend::connect(QString* error)
{
    // A file the process cannot write is opened read-only, and edits then go to the LogBackend
    // versions. connectionThread_ records which thread owns connection_, so that readerDb can tell
    // which threads need a connection of their own.
    readOnly_ = queryOnly_ || !QFileInfo(path_).isWritable();
    connectionThread_ = QThread::currentThread();
    // load and openPaged both call connect, and each call reopens, because SqliteConnection::open
    // closes first.
    if (!openConnection(connection_, error))
        return false;
    QSqlDatabase db = connection_.db();
    // Once per opening: a damaged file is refused before anything is read
    // from it or written to it.
    if (!checkLogbookIntegrity(db, error))
        return false;
    if (!readOnly_)
        removeLeftoverJournal(db);
    const auto defs = readSqliteFieldDefs(db, error);
    if (!defs)
        return false;
    if (defs->empty()) {
        if (error)
            *error = QStringLiteral("%1 holds no logbook table").arg(path_);
        return false;
    }
    // The binding gives, for each program field, the index of the physical column it maps to.
    // columns_ and physicalTypes_ are then indexed by program field, so every query below names
    // the table's real columns.
    const auto binding = bindLogFields(*defs, error);
    if (!binding)
        return false;
    columns_.clear();
    physicalTypes_.clear();
    for (int col = 0; col < LogFieldCount; ++col) {
        const FieldDef& physical = (*defs)[size_t((*binding)[size_t(col)])];
        columns_ << physical.name;
        physicalTypes_.push_back(physical.type);
    }
    // The row id under a name no column of the table hides.
    rowIdName_.clear();
    // Example: if the table has a column called "rowid", then "_rowid_" is used. If all three
    // names are columns, rowIdName_ stays empty and openPaged refuses.
    for (const char* name : {"rowid", "_rowid_", "oid"}) {
        const bool hidden = std::any_of(defs->begin(), defs->end(), [&](const FieldDef& d) {
            return d.name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
        });
        if (!hidden) {
            rowIdName_ = QLatin1String(name);
            break;
        }
    }
    readIndexes();
    return true;
}

// The synthetic "Primary" entry names the Log column. If index_list fails, only that entry is
// kept; an index whose index_info fails is skipped.
void SqliteBackend::readIndexes()
{
    // The row id first, then the table's own indexes (expression indexes
    // have no field list and are left out).
    QSqlDatabase db = connection_.db();
    indexes_.clear();
    LogIndexDef primary;
    primary.name = QStringLiteral("Primary");
    primary.primary = true;
    primary.fields << columns_[LogLog];
    indexes_.push_back(primary);
    QSqlQuery list(db);
    if (list.exec(QStringLiteral("PRAGMA index_list(%1)").arg(quotedIdentifier(kLogbookTable)))) {
        std::vector<QString> names;
        while (list.next())
            names.push_back(list.value(1).toString());
        // index_list gives the newest index first.
        std::reverse(names.begin(), names.end());
        for (const QString& name : names) {
            LogIndexDef index;
            index.name = name;
            QSqlQuery info(db);
            if (!info.exec(QStringLiteral("PRAGMA index_info(%1)").arg(quotedIdentifier(name))))
                continue;
            while (info.next()) {
                // A negative column number in index_info marks an entry that is not a plain
                // column, so the index is flagged as an expression index.
                if (info.value(1).toInt() < 0)
                    index.expression = true;
                else
                    index.fields << info.value(2).toString();
            }
            indexes_.push_back(index);
        }
    }
}

// An empty mask selects every field. Names come in program field order, so with an empty mask,
// result column k is field k.
QString SqliteBackend::selectList(const std::vector<bool>& columns) const
{
    QStringList select;
    for (int col = 0; col < LogFieldCount; ++col)
        if (columns.empty() || columns[size_t(col)])
            select << quotedIdentifier(columns_[col]);
    return select.join(u',');
}

bool SqliteBackend::load(LogStore& store, QString* error)
{
    if (!connect(error))
        return false;
    QSqlDatabase db = connection_.db();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // Knowing the count first saves growing 19 columns step by step.
    if (q.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(quotedIdentifier(kLogbookTable))) && q.next()) {
        const qint64 rows = q.value(0).toLongLong();
        // The count only sizes the store. A failed count or a value out of range skips reserve;
        // the upper bound also keeps the cast to int in range.
        if (rows > 0 && rows < 50'000'000)
            store.reserve(int(rows));
    }
    // The COUNT result is released before the same query object runs the SELECT.
    q.finish();
    // Rows are ordered by the Log column, so the store's rows come in Log order.
    const QString sql = QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                            .arg(selectList({}), quotedIdentifier(kLogbookTable), quotedIdentifier(columns_[LogLog]));
    if (!q.exec(sql))
        return sqlFail(error, QStringLiteral("Cannot read the logbook"), db, q.lastError());
    while (q.next()) {
        const int row = store.appendRow();
        for (int col = 0; col < LogFieldCount; ++col)
            storeSqlValue(store, row, col, q.value(col));
    }
    if (q.lastError().isValid())
        return sqlFail(error, QStringLiteral("Cannot read the logbook"), db, q.lastError());
    return true;
}

bool SqliteBackend::openConnection(SqliteConnection& connection, QString* error) const
{
    // A normal open may still become writable inside SqliteConnection::open when a hot journal
    // needs recovery.
    return queryOnly_ ? connection.openQueryOnly(path_, error) : connection.open(path_, readOnly_, error);
}

// Qt's database connections serve the thread that made them: a print run
// that reads the logbook in another thread gets a connection of its own.
QSqlDatabase SqliteBackend::readerDb(QString* error)
{
    // The owning thread uses connection_ without locking. Any other thread goes through the mutex,
    // because readers_ is shared between threads.
    if (QThread::currentThread() == connectionThread_)
        return connection_.db();
    const std::lock_guard lock(readersMutex_);
    Reader& reader = readers_[QThread::currentThread()];
    if (!reader.connection) {
        reader.connection = std::make_unique<SqliteConnection>();
        // On failure the entry is erased, so the next call from this thread tries again. The
        // returned handle is then invalid, and callers check that with isValid.
        if (!openConnection(*reader.connection, error)) {
            readers_.erase(QThread::currentThread());
            return {};
        }
    }
    return reader.connection->db();
}

SqliteBackend::PageQuery& SqliteBackend::readerQuery()
{
    if (QThread::currentThread() == connectionThread_)
        return pageQuery_;
    const std::lock_guard lock(readersMutex_);
    // The owning thread uses pageQuery_; each other thread gets the PageQuery stored beside its
    // own connection, created empty on first use.
    return readers_[QThread::currentThread()].pageQuery;
}

LogPager* SqliteBackend::openPaged(QString* error)
{
    // Returns null with `error` set when connect fails. It also returns null without a message
    // when no row id name is free, or when the probe below fails.
    if (!connect(error))
        return nullptr;
    if (rowIdName_.isEmpty())
        return nullptr;
    // A table made WITHOUT ROWID has no key to fetch records by.
    QSqlQuery probe(connection_.db());
    if (!probe.exec(QStringLiteral("SELECT %1 FROM %2 LIMIT 0").arg(rowIdName_, quotedIdentifier(kLogbookTable))))
        return nullptr;
    return this;
}

bool SqliteBackend::readKeys(const std::vector<bool>& columns, const LogFilter& filter, LogStore& keys,
                             std::vector<qint64>& ids, QString* error)
{
    QSqlDatabase db = readerDb(error);
    if (!db.isValid())
        return false;
    std::vector<QVariant> binds;
    // Compared in the query as in memory: text columns, and the row id.
    const QString where = filter.sqlSuperset(
        [this](int col) {
            const FieldType persistent = logFieldDefs()[size_t(col)].type;
            const FieldType physical = physicalTypes_[size_t(col)];
            const bool text = persistent == FieldType::String && physical == FieldType::String;
            const bool rowId = persistent == FieldType::AutoInc && physical == FieldType::AutoInc;
            return text || rowId ? quotedIdentifier(columns_[col]) : QString();
        },
        binds);
    std::vector<int> wanted;
    for (int col = 0; col < LogFieldCount; ++col)
        if (columns[size_t(col)])
            wanted.push_back(col);
    // Column 0 is always the row id. Example: a mask with fields 2 and 5 selects rowid, then field
    // 2, then field 5, so value(1) fills field 2 and value(2) fills field 5.
    const QString select = wanted.empty() ? rowIdName_ : rowIdName_ + u',' + selectList(columns);
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(select, quotedIdentifier(kLogbookTable));
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    sql += QStringLiteral(" ORDER BY ") + quotedIdentifier(columns_[LogLog]);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    bool ok = q.prepare(sql);
    for (size_t i = 0; ok && i < binds.size(); ++i)
        q.bindValue(int(i), binds[i]);
    if (!ok || !q.exec())
        return sqlFail(error, QStringLiteral("Cannot read the logbook"), db, q.lastError());
    // After the loop, ids[i] is the row id of keys row i, and rows are in Log order.
    keys.clear();
    ids.clear();
    while (q.next()) {
        ids.push_back(q.value(0).toLongLong());
        const int row = keys.appendRow();
        for (size_t k = 0; k < wanted.size(); ++k)
            storeSqlValue(keys, row, wanted[k], q.value(int(k) + 1));
    }
    if (q.lastError().isValid())
        return sqlFail(error, QStringLiteral("Cannot read the logbook"), db, q.lastError());
    return true;
}

bool SqliteBackend::readRecords(const std::vector<qint64>& ids, LogStore& page, QString* error)
{
    // One empty row is made per id, in the order of `ids`, so an id that is not found leaves its
    // row empty.
    page.clear();
    for (size_t i = 0; i < ids.size(); ++i)
        page.appendRow();
    if (ids.empty())
        return true;
    QSqlDatabase db = readerDb(error);
    if (!db.isValid())
        return false;
    PageQuery& prepared = readerQuery();
    std::unique_ptr<QSqlQuery>& query = prepared.query;
    // The statement is prepared again only when the number of ids changes. For example, pages of
    // 50 ids reuse one statement until a final page of 12 makes a new one.
    if (!query || prepared.size != ids.size()) {
        QStringList marks;
        for (size_t i = 0; i < ids.size(); ++i)
            marks << QStringLiteral("?");
        query = std::make_unique<QSqlQuery>(db);
        query->setForwardOnly(true);
        prepared.size = ids.size();
        if (!query->prepare(QStringLiteral("SELECT %1,%2 FROM %3 WHERE %1 IN (%4)")
                                     .arg(rowIdName_, selectList({}), quotedIdentifier(kLogbookTable),
                                          marks.join(u',')))) {
            const QSqlError e = query->lastError();
            query.reset();
            return sqlFail(error, QStringLiteral("Cannot read the logbook"), db, e);
        }
    }
    QSqlQuery& q = *query;
    std::unordered_map<qint64, int> rowOf;
    rowOf.reserve(ids.size());
    for (size_t i = 0; i < ids.size(); ++i) {
        q.bindValue(int(i), ids[i]);
        // emplace keeps the first row for each id, so when an id appears twice, only its first row
        // gets filled.
        rowOf.emplace(ids[i], int(i));
    }
    if (!q.exec())
        return sqlFail(error, QStringLiteral("Cannot read the logbook"), db, q.lastError());
    while (q.next()) {
        const auto it = rowOf.find(q.value(0).toLongLong());
        if (it == rowOf.end())
            continue;
        for (int col = 0; col < LogFieldCount; ++col)
            storeSqlValue(page, it->second, col, q.value(col + 1));
    }
    const QSqlError e = q.lastError();
    // A statement left open would keep a read lock a writer (the marks
    // of a print run) waits for.
    q.finish();
    if (e.isValid())
        return sqlFail(error, QStringLiteral("Cannot read the logbook"), db, e);
    return true;
}

// Runs one statement inside its own transaction and requires exactly one changed row. For example,
// an UPDATE or DELETE of a Log that no longer exists changes 0 rows; the transaction is rolled
// back and "no longer in the logbook" is reported.
bool SqliteBackend::exec(const QString& sql, const std::vector<QVariant>& binds, QString* error)
{
    QSqlDatabase db = connection_.db();
    if (!db.transaction())
        return sqlFail(error, QStringLiteral("Cannot start a transaction"), db, db.lastError());
    {
        QSqlQuery q(db);
        bool ok = q.prepare(sql);
        for (size_t i = 0; ok && i < binds.size(); ++i)
            q.bindValue(int(i), binds[i]);
        if (!ok || !q.exec()) {
            const QSqlError e = q.lastError();
            q.finish();
            db.rollback();
            return sqlFail(error, QStringLiteral("Cannot change the logbook"), db, e);
        }
        if (q.numRowsAffected() != 1) {
            q.finish();
            db.rollback();
            if (error)
                *error = QStringLiteral("The record is no longer in the logbook");
            return false;
        }
    }
    if (!db.commit()) {
        const QSqlError e = db.lastError();
        db.rollback();
        return sqlFail(error, QStringLiteral("Cannot save the change"), db, e);
    }
    return true;
}

bool SqliteBackend::insertRecord(const std::vector<QVariant>& values, qint64* newLog, QString* error)
{
    // A read-only backend leaves the request to LogBackend's implementation. Otherwise the insert
    // runs in its own IMMEDIATE transaction with the default BusyWait.
    if (readOnly_)
        return LogBackend::insertRecord(values, newLog, error);
    LogbookInserter inserter(connection_.db());
    return inserter.begin(error) && inserter.insert(values, newLog, error) && inserter.commit(error);
}

// Every field except Log is written from `values`, which is indexed by program field. Log is bound
// last, for the WHERE clause. Example: with 19 fields, there are 18 "= ?" assignments, then the
// Log number.
bool SqliteBackend::updateRecord(qint64 log, const std::vector<QVariant>& values, QString* error)
{
    if (readOnly_)
        return LogBackend::updateRecord(log, values, error);
    QStringList sets;
    std::vector<QVariant> binds;
    for (int col = 0; col < LogFieldCount; ++col) {
        if (col == LogLog)
            continue;
        sets << quotedIdentifier(columns_[col]) + QStringLiteral(" = ?");
        binds.push_back(toSqlValue(values[size_t(col)]));
    }
    binds.push_back(log);
    return exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                    .arg(quotedIdentifier(kLogbookTable), sets.join(u','), quotedIdentifier(columns_[LogLog])),
                binds, error);
}

// Record `log` into row 0 of `record`; false when it is not in the logbook.
bool SqliteBackend::readRecord(qint64 log, LogStore& record, QString* error)
{
    // Row 0 exists even when the read fails, so callers can always address it.
    record.clear();
    record.appendRow();
    QSqlDatabase db = connection_.db();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                       .arg(selectList({}), quotedIdentifier(kLogbookTable), quotedIdentifier(columns_[LogLog])))) {
        return sqlFail(error, QStringLiteral("Cannot read the logbook"), db, q.lastError());
    }
    q.bindValue(0, log);
    if (!q.exec())
        return sqlFail(error, QStringLiteral("Cannot read the logbook"), db, q.lastError());
    if (!q.next()) {
        const QSqlError e = q.lastError();
        if (e.isValid())
            return sqlFail(error, QStringLiteral("Cannot read the logbook"), db, e);
        if (error)
            *error = QStringLiteral("The record is no longer in the logbook");
        return false;
    }
    for (int col = 0; col < LogFieldCount; ++col)
        storeSqlValue(record, 0, col, q.value(col));
    // Finishing the statement releases its read lock right away.
    q.finish();
    return true;
}

// The write lock is taken before the record is read, so nobody can change
// it between the check and the write.
EditOutcome SqliteBackend::updateFields(qint64 log, const LogFieldValues& changes,
                                        const std::function<bool(const LogStore&)>& unchanged, LogStore& record,
                                        QString* error)
{
    // Reading, checking and updating all happen under one IMMEDIATE lock. The scope guard rolls
    // back on every early return, because `committed` becomes true only after COMMIT succeeds.
    if (readOnly_)
        return LogBackend::updateFields(log, changes, unchanged, record, error);
    QSqlDatabase db = connection_.db();
    auto run = [&db](const QString& sql) {
        QSqlQuery q(db);
        return q.exec(sql) ? QSqlError() : q.lastError();
    };
    if (const QSqlError e = run(QStringLiteral("BEGIN IMMEDIATE")); e.isValid()) {
        sqlFail(error, QStringLiteral("Cannot start a transaction"), db, e);
        return EditOutcome::Failed;
    }
    bool committed = false;
    const auto rollback = qScopeGuard([&] {
        if (!committed)
            run(QStringLiteral("ROLLBACK"));
    });
    if (!readRecord(log, record, error))
        return EditOutcome::Failed;
    // A null check function is skipped. On Conflict, `record` holds the current stored values, not
    // the requested changes.
    if (unchanged && !unchanged(record))
        return EditOutcome::Conflict;
    QStringList sets;
    std::vector<QVariant> binds;
    for (const auto& [col, value] : changes) {
        // Indices at or below LogLog, or at or past LogFieldCount, are skipped. This also ignores
        // out-of-range entries.
        if (col <= LogLog || col >= LogFieldCount)
            continue;   // the record number is the logbook's own
        sets << quotedIdentifier(columns_[col]) + QStringLiteral(" = ?");
        binds.push_back(toSqlValue(value));
    }
    if (!sets.isEmpty()) {
        QSqlQuery q(db);
        bool ok = q.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                                .arg(quotedIdentifier(kLogbookTable), sets.join(u','),
                                     quotedIdentifier(columns_[LogLog])));
        binds.push_back(log);
        for (size_t i = 0; ok && i < binds.size(); ++i)
            q.bindValue(int(i), binds[i]);
        if (!ok || !q.exec()) {
            sqlFail(error, QStringLiteral("Cannot change the logbook"), db, q.lastError());
            return EditOutcome::Failed;
        }
        q.finish();
        // The record is read again after the update, so `record` returns what SQLite actually
        // stored. When there are no changes, `record` keeps the first read and the result is still
        // Stored.
        if (!readRecord(log, record, error))
            return EditOutcome::Failed;
    }
    if (const QSqlError e = run(QStringLiteral("COMMIT")); e.isValid()) {
        sqlFail(error, QStringLiteral("Cannot save the change"), db, e);
        return EditOutcome::Failed;
    }
    committed = true;
    return EditOutcome::Stored;
}

// A read-only backend leaves the request to LogBackend. Otherwise, a Log that is already gone
// affects 0 rows and is reported by exec as no longer in the logbook.
bool SqliteBackend::deleteRecord(qint64 log, QString* error)
{
    if (readOnly_)
        return LogBackend::deleteRecord(log, error);
    return exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(quotedIdentifier(kLogbookTable), quotedIdentifier(columns_[LogLog])),
                {QVariant(log)}, error);
}

} // namespace cm
