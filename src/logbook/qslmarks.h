#pragma once
// "Qsl Sent" marks for QSOs whose cards were output. Only the program's
// SQLite logbooks take them; the day each mark was made is kept beside the
// Logbook table (table QslSentDate), so that an ADIF export can give it.
#include "logbook/sqlitewait.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <map>
#include <vector>

namespace cm {

class LogTable;

// Why the open log cannot take marks, for the user; empty when it can.
QString qslMarkRefusal(const LogTable& table);
// Why the SQLite logbook at `path` cannot be written (the file or its
// folder, where SQLite keeps its journal, is read-only); empty when it can.
QString qslMarkWriteRefusal(const QString& path);

// Sets "Qsl Sent" to Y for the QSOs numbered `logs` (their Log field) in the
// SQLite logbook at `path` and notes `sentOn` for each, all in one
// transaction: every mark or none. The QSOs and their values before are
// kept as the last marked batch (table QslMarkBatch), replacing the one
// before, so that the batch can be taken back. A logbook another program
// is writing is waited for while `wait` agrees; a damaged one is refused.
bool markQslSent(const QString& path, const std::vector<qint64>& logs, QDate sentOn, QString* error,
                 const BusyWait& wait = {});

// The QSOs of the last marked batch, by Log, with their calls; empty when
// there is none (or the file cannot be read).
struct MarkedBatch {
    std::vector<qint64> logs;
    QStringList calls;   // in the order of `logs`
};
MarkedBatch lastMarkedBatch(const QString& path);

// Takes the last marked batch back: each of its QSOs gets the "Qsl Sent"
// value and sent day it had before, unless its mark was changed since
// (those are counted in `changedSince`). In one transaction; the batch is
// then gone. False with the reason when there is no batch or it fails.
bool unmarkLastBatch(const QString& path, int* restored, int* changedSince, QString* error,
                     const BusyWait& wait = {});

// The calls of the QSOs numbered `logs` in the logbook at `path`, in the
// order of `logs` (an empty text for a QSO not found).
QStringList qsoCalls(const QString& path, const std::vector<qint64>& logs);

// The text of a few calls for a question or a message: "S52AB, DL1XY, OK2PQ
// and 12 more", with `total` the number of QSOs they stand for.
QString callsSummary(const QStringList& calls, int total);

// The Log field of every record the run put on a card, from the record
// numbers the generator reported; for the window and the command-line tool.
std::vector<qint64> logNumbersOf(const LogTable& table, const std::vector<int>& records);

// The day each QSO was marked as sent, by Log; empty when the logbook has
// no such notes (or is no SQLite logbook).
std::map<qint64, QDate> qslSentDates(const QString& path);

} // namespace cm
