/*
 * Classifies SQLite busy and lock errors and repeats a statement while another connection holds
 * the file and the caller's wait callback agrees to go on.
 */
#include "logbook/sqlitewait.h"

#include <QElapsedTimer>
#include <QSqlQuery>

namespace cm {

bool isBusyError(const QSqlError& error)
{
    bool ok = false;
    // The mask keeps the primary result code in the low byte, so extended busy or locked codes
    // count as busy too.
    const int code = error.nativeErrorCode().toInt(&ok) & 0xFF;
    return ok && (code == 5 || code == 6);   // SQLITE_BUSY, SQLITE_LOCKED
}

bool execWaiting(QSqlDatabase db, const QString& sql, const BusyWait& wait, QSqlError* error)
{
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        QSqlQuery q(db);
        if (q.exec(sql))
            return true;
        const QSqlError e = q.lastError();
        if (error)
            *error = e;
        if (!isBusyError(e) || !wait || !wait(int(waited.elapsed() / 1000)))
            return false;
    }
}

} // namespace cm
