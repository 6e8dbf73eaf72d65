/*
 * Keeps "Qsl Sent" marks in a SQLite logbook: marking sets each QSO's Qsl Sent field to 'Y' and
 * records the day in a side table of send dates, while a second side table keeps each marked QSO's
 * previous values so that the last batch can be taken back. Each write opens its own connection,
 * checks the logbook's integrity and works inside one immediate transaction that is rolled back on
 * any early return. The remaining functions say why a log or its file cannot be marked, list the
 * calls of QSOs and read the recorded send dates.
 */
#include "logbook/qslmarks.h"

#include "logbook/logfields.h"
#include "logbook/logtable.h"
#include "logbook/sqliteerrors.h"
#include "logbook/sqlitelogbook.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <tuple>
#include <unistd.h>

namespace cm {

namespace {

constexpr const char* kDatesTable = "QslSentDate";

} // namespace

// An empty text means the table can be marked; only a SQLite logbook gives it, and every other
// format gets a reason, with the way to import for Paradox and ADIF.
QString qslMarkRefusal(const LogTable& table)
{
    switch (table.format()) {
    case LogFormat::Sqlite:
        return {};
    case LogFormat::Paradox:
        return QStringLiteral("A Paradox table cannot be marked; import it into a SQLite logbook to keep "
                              "\"Qsl Sent\" marks");
    case LogFormat::Adif:
        return QStringLiteral("An ADIF file cannot be marked; import it into a SQLite logbook "
                              "(cardmint-cli import-adif) to keep \"Qsl Sent\" marks");
    case LogFormat::Unknown:
        break;
    }
    return QStringLiteral("This log cannot be marked; only a SQLite logbook keeps \"Qsl Sent\" marks");
}

namespace {

constexpr const char* kBatchTable = "QslMarkBatch";

// Column names come from the field definitions and are quoted, so the SQL follows the names the
// logbook table uses.
QString logbookName() { return quotedIdentifier(kLogbookTable); }
QString qslSentColumn() { return quotedIdentifier(logFieldDefs()[LogQslS].name); }
QString logColumn() { return quotedIdentifier(logFieldDefs()[LogLog].name); }
QString callColumn() { return quotedIdentifier(logFieldDefs()[LogCall].name); }

// A write transaction that holds the logbook from its start (waiting for
// another writer while `wait` agrees) and is rolled back unless committed.
class WriteTransaction {
public:
    // wait_ is kept as a reference, so the BusyWait must outlive the transaction.
    WriteTransaction(QSqlDatabase db, const BusyWait& wait) : db_(std::move(db)), wait_(wait) {}
    // A transaction begun and not committed is rolled back here, so every early return in the
    // callers leaves the logbook as it was.
    ~WriteTransaction()
    {
        if (active_)
            QSqlQuery(db_).exec(QStringLiteral("ROLLBACK"));
    }
    bool begin(QSqlError* error)
    {
        // BEGIN IMMEDIATE takes the write lock at the start, so another writer is met here rather
        // than halfway through the updates.
        active_ = execWaiting(db_, QStringLiteral("BEGIN IMMEDIATE"), wait_, error);
        return active_;
    }
    // A commit refused while readers hold the file is tried again.
    bool commit(QSqlError* error)
    {
        // On a failed commit active_ stays true, so the destructor still rolls back.
        if (!execWaiting(db_, QStringLiteral("COMMIT"), wait_, error))
            return false;
        active_ = false;
        return true;
    }

private:
    QSqlDatabase db_;
    const BusyWait& wait_;
    bool active_ = false;
};

// Always returns false so callers can end with return failAt(...); the message leads with what was
// being done.
bool failAt(QString* error, const QString& what, const QString& path, const QSqlError& e)
{
    if (error)
        *error = what + QStringLiteral(": ") + describeSqliteError(path, e);
    return false;
}

bool openChecked(SqliteConnection& connection, const QString& path, QString* error)
{
    // The integrity check must pass before a transaction begins, so a damaged logbook is refused
    // before anything is written.
    return connection.open(path, false, error) && checkLogbookIntegrity(connection.db(), error);
}

bool tableExists(QSqlDatabase db, const char* name)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?"));
    q.addBindValue(QLatin1String(name));
    // A failed query counts as no table.
    return q.exec() && q.next();
}

} // namespace

QString qslMarkWriteRefusal(const QString& path)
{
    const QFileInfo file(path);
    const QString folder = file.absolutePath();
    // access() tells what this user may do, and a read-only mount too.
    if (::access(QFile::encodeName(path).constData(), W_OK) != 0)
        return QStringLiteral("%1 is read-only, so no QSO can be marked as sent").arg(path);
    // The folder is checked too; an empty result means both the file and its folder passed.
    if (::access(QFile::encodeName(folder).constData(), W_OK) != 0)
        return QStringLiteral("the folder %1 is read-only, and SQLite needs it to write %2; no QSO can be marked "
                              "as sent")
            .arg(folder, file.fileName());
    return {};
}

// All or nothing: every named QSO gets its old values saved to the batch table, Qsl Sent set to
// 'Y' and sentOn as its send date. One QSO missing from the logbook, or any failing statement,
// rolls the whole transaction back, and with it the emptying of the previous batch.
bool markQslSent(const QString& path, const std::vector<qint64>& logs, QDate sentOn, QString* error,
                 const BusyWait& wait)
{
    SqliteConnection connection;
    if (!openChecked(connection, path, error))
        return false;
    QSqlDatabase db = connection.db();
    const QString cannot = QStringLiteral("Cannot mark the QSOs in %1").arg(path);
    WriteTransaction transaction(db, wait);
    QSqlError e;
    if (!transaction.begin(&e))
        return failAt(error, QStringLiteral("Cannot start a transaction in %1").arg(path), path, e);

    QSqlQuery q(db);
    // The batch table is emptied inside the transaction, so it only ever holds the last batch that
    // committed.
    const QStringList setup = {
        QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (Log INTEGER PRIMARY KEY, SDate TEXT)")
            .arg(quotedIdentifier(kDatesTable)),
        // The values before the last batch, kept until the next one.
        QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (Log INTEGER PRIMARY KEY, QslS TEXT, SDate TEXT)")
            .arg(quotedIdentifier(kBatchTable)),
        QStringLiteral("DELETE FROM %1").arg(quotedIdentifier(kBatchTable)),
    };
    for (const QString& sql : setup)
        if (!q.exec(sql))
            return failAt(error, cannot, path, q.lastError());
    QSqlQuery keep(db), mark(db), date(db);
    // keep copies a QSO's Qsl Sent and its send date (null through the LEFT JOIN when it had none)
    // before mark and date overwrite them, and its row count tells whether the Log exists.
    const bool prepared =
        keep.prepare(QStringLiteral("INSERT INTO %1 (Log, QslS, SDate) SELECT L.%2, L.%3, D.SDate FROM %4 L "
                                    "LEFT JOIN %5 D ON D.Log = L.%2 WHERE L.%2 = ?")
                         .arg(quotedIdentifier(kBatchTable), logColumn(), qslSentColumn(), logbookName(),
                              quotedIdentifier(kDatesTable))) &&
        mark.prepare(QStringLiteral("UPDATE %1 SET %2 = 'Y' WHERE %3 = ?").arg(logbookName(), qslSentColumn(), logColumn())) &&
        date.prepare(QStringLiteral("INSERT OR REPLACE INTO %1 (Log, SDate) VALUES (?, ?)")
                         .arg(quotedIdentifier(kDatesTable)));
    // The error reported is that of the first query whose prepare failed.
    if (!prepared)
        return failAt(error, cannot, path,
                      keep.lastError().isValid() ? keep.lastError()
                      : mark.lastError().isValid() ? mark.lastError() : date.lastError());
    const QString day = sentOn.toString(Qt::ISODate);
    // Duplicates are removed because a second keep for the same Log would break the batch table's
    // primary key and fail the call.
    std::vector<qint64> once = logs;   // a list may name a QSO twice
    std::sort(once.begin(), once.end());
    once.erase(std::unique(once.begin(), once.end()), once.end());
    for (qint64 log : once) {
        keep.bindValue(0, log);
        if (!keep.exec())
            return failAt(error, QStringLiteral("Cannot mark QSO %1 in %2").arg(log).arg(path), path, keep.lastError());
        // No row inserted means no logbook row has that Log: with logs {5, 9} and 9 deleted
        // meanwhile, neither is marked.
        if (keep.numRowsAffected() != 1) {
            if (error)
                *error = QStringLiteral("QSO %1 is no longer in %2; nothing was marked").arg(log).arg(path);
            return false;
        }
        mark.bindValue(0, log);
        if (!mark.exec())
            return failAt(error, QStringLiteral("Cannot mark QSO %1 in %2").arg(log).arg(path), path, mark.lastError());
        date.bindValue(0, log);
        date.bindValue(1, day);
        if (!date.exec())
            return failAt(error, QStringLiteral("Cannot mark QSO %1 in %2").arg(log).arg(path), path, date.lastError());
    }
    // The statements are finished so none is still active when the transaction commits.
    keep.finish();
    mark.finish();
    date.finish();
    if (!transaction.commit(&e))
        return failAt(error, QStringLiteral("Cannot write the marks to %1").arg(path), path, e);
    return true;
}

// Opens the file read-only; a failure to open or query, or a logbook never marked, gives an empty
// batch. Calls come from the logbook through a LEFT JOIN, so a QSO deleted since has an empty
// call, and logs and calls stay parallel, ordered by Log.
MarkedBatch lastMarkedBatch(const QString& path)
{
    MarkedBatch batch;
    SqliteConnection connection;
    if (!connection.open(path, true, nullptr) || !tableExists(connection.db(), kBatchTable))
        return batch;
    QSqlQuery q(connection.db());
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT B.Log, L.%1 FROM %2 B LEFT JOIN %3 L ON L.%4 = B.Log ORDER BY B.Log")
                    .arg(callColumn(), quotedIdentifier(kBatchTable), logbookName(), logColumn())))
        return batch;
    while (q.next()) {
        batch.logs.push_back(q.value(0).toLongLong());
        batch.calls << q.value(1).toString().trimmed();
    }
    return batch;
}

// Takes back the last batch: each QSO still 'Y' gets its previous Qsl Sent and send date back, one
// changed since is counted in changedSince and left alone, and the batch is then emptied so a
// second call finds nothing to undo. restored and changedSince must point somewhere; they are
// zeroed first and hold the counts so far when a later step fails.
bool unmarkLastBatch(const QString& path, int* restored, int* changedSince, QString* error, const BusyWait& wait)
{
    *restored = 0;
    *changedSince = 0;
    SqliteConnection connection;
    if (!openChecked(connection, path, error))
        return false;
    QSqlDatabase db = connection.db();
    WriteTransaction transaction(db, wait);
    QSqlError e;
    if (!transaction.begin(&e))
        return failAt(error, QStringLiteral("Cannot start a transaction in %1").arg(path), path, e);
    std::vector<std::tuple<qint64, QVariant, QVariant>> batch;   // Log, Qsl Sent and day before
    if (tableExists(db, kBatchTable)) {
        QSqlQuery read(db);
        read.setForwardOnly(true);
        if (!read.exec(QStringLiteral("SELECT Log, QslS, SDate FROM %1").arg(quotedIdentifier(kBatchTable))))
            return failAt(error, QStringLiteral("Cannot read the last batch in %1").arg(path), path, read.lastError());
        while (read.next())
            batch.emplace_back(read.value(0).toLongLong(), read.value(1), read.value(2));
    }
    // No batch table and an empty one both end here.
    if (batch.empty()) {
        if (error)
            *error = QStringLiteral("%1 holds no marked batch to take back").arg(path);
        return false;
    }
    const QString cannot = QStringLiteral("Cannot unmark the QSOs in %1").arg(path);
    QSqlQuery unmark(db), forget(db), restore(db), clear(db);
    // unmark matches only a row still 'Y', so a value set by hand since the batch is not
    // overwritten and its row count tells the two cases apart.
    const bool prepared =
        unmark.prepare(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ? AND %2 = 'Y'")
                           .arg(logbookName(), qslSentColumn(), logColumn())) &&
        forget.prepare(QStringLiteral("DELETE FROM %1 WHERE Log = ?").arg(quotedIdentifier(kDatesTable))) &&
        restore.prepare(QStringLiteral("INSERT OR REPLACE INTO %1 (Log, SDate) VALUES (?, ?)")
                            .arg(quotedIdentifier(kDatesTable)));
    if (!prepared)
        return failAt(error, cannot, path, unmark.lastError().isValid() ? unmark.lastError() : forget.lastError());
    for (const auto& [log, qslSent, day] : batch) {
        unmark.bindValue(0, qslSent);
        unmark.bindValue(1, log);
        if (!unmark.exec())
            return failAt(error, cannot, path, unmark.lastError());
        if (unmark.numRowsAffected() != 1) {
            ++*changedSince;   // changed by hand since, or deleted: left as it is
            continue;
        }
        ++*restored;
        // A null previous date means the QSO had no send date before the batch, so its row is
        // deleted; otherwise the old date is put back.
        QSqlQuery& dateQuery = day.isNull() ? forget : restore;
        dateQuery.bindValue(0, log);
        if (!day.isNull())
            dateQuery.bindValue(1, day);
        if (!dateQuery.exec())
            return failAt(error, cannot, path, dateQuery.lastError());
    }
    unmark.finish();
    forget.finish();
    restore.finish();
    // The batch is cleared even when some QSOs were skipped, so those skipped cannot be taken back
    // later.
    if (!clear.exec(QStringLiteral("DELETE FROM %1").arg(quotedIdentifier(kBatchTable))))
        return failAt(error, cannot, path, clear.lastError());
    if (!transaction.commit(&e))
        return failAt(error, QStringLiteral("Cannot write to %1").arg(path), path, e);
    return true;
}

// Gives one entry per log in the same order, empty where the call cannot be read; it never fails
// as a whole.
QStringList qsoCalls(const QString& path, const std::vector<qint64>& logs)
{
    QStringList calls;
    SqliteConnection connection;
    // When the file cannot be opened, prepared is false and every entry is empty.
    const bool open = connection.open(path, true, nullptr);
    QSqlQuery q(connection.db());
    bool prepared =
        open && q.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(callColumn(), logbookName(), logColumn()));
    for (qint64 log : logs) {
        QString call;
        if (prepared) {
            q.bindValue(0, log);
            if (!q.exec())
                prepared = false;   // busy or failing: not asked again for each QSO
            else if (q.next())
                call = q.value(0).toString().trimmed();
            q.finish();
        }
        calls << call;
    }
    return calls;
}

// Names up to five non-empty calls and counts the rest against total: seven calls with total 7
// give five names and " and 2 more". Empty calls still count in total, so {"", "A"} with total 2
// gives "A and 1 more"; with no call named the text is empty.
QString callsSummary(const QStringList& calls, int total)
{
    constexpr int Shown = 5;
    QStringList named;
    for (const QString& call : calls)
        if (!call.isEmpty() && named.size() < Shown)
            named << call;
    const int more = total - int(named.size());
    if (named.isEmpty())
        return {};
    if (more <= 0)
        return named.join(QStringLiteral(", "));
    return named.join(QStringLiteral(", ")) + QStringLiteral(" and %1 more").arg(more);
}

// Records are numbers under the table's filter and order, read without moving its cursor; a record
// whose Log value is invalid is left out.
std::vector<qint64> logNumbersOf(const LogTable& table, const std::vector<int>& records)
{
    std::vector<qint64> logs;
    logs.reserve(records.size());
    for (int record : records) {
        const QVariant log = table.recordValue(record, LogLog);
        if (log.isValid())
            logs.push_back(log.toLongLong());
    }
    // A QSO may be reported more than once (a layout that prints a record on
    // two cards); it is marked once.
    std::sort(logs.begin(), logs.end());
    logs.erase(std::unique(logs.begin(), logs.end()), logs.end());
    return logs;
}

// Maps each Log to its recorded send day. A file that cannot be opened, a logbook never marked or
// an unreadable date leaves entries out rather than failing.
std::map<qint64, QDate> qslSentDates(const QString& path)
{
    std::map<qint64, QDate> dates;
    SqliteConnection connection;
    if (!connection.open(path, true, nullptr))
        return dates;
    QSqlQuery q(connection.db());
    if (!q.exec(QStringLiteral("SELECT Log, SDate FROM %1").arg(quotedIdentifier(kDatesTable))))
        return dates;
    while (q.next()) {
        const QDate d = QDate::fromString(q.value(1).toString(), Qt::ISODate);
        if (d.isValid())
            dates[q.value(0).toLongLong()] = d;
    }
    return dates;
}

} // namespace cm
