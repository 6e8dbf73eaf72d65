#pragma once
// Waiting for a logbook that another program is writing. SQLite gives up
// after its own busy timeout (5 s in Qt's driver); a writer that must not
// give up (the marks of cards already printed, an import) runs its
// statements again for as long as its caller agrees.
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <functional>

namespace cm {

// Called each time the logbook was still busy, with the seconds waited so
// far; true waits on, false gives up. An empty one gives up at once.
using BusyWait = std::function<bool(int secondsWaited)>;

// SQLITE_BUSY or SQLITE_LOCKED: another connection holds the file.
bool isBusyError(const QSqlError& error);

// Runs `sql` (BEGIN IMMEDIATE, COMMIT ...) and runs it again while the
// logbook is busy and `wait` agrees; the last error in `error`.
bool execWaiting(QSqlDatabase db, const QString& sql, const BusyWait& wait, QSqlError* error);

} // namespace cm
