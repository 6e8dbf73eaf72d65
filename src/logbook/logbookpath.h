#pragma once
// Why a path cannot be a logbook, told before SQLite is asked: its own
// messages ("unable to open database file", "disk I/O error") do not name
// the cause.
#include <QString>

namespace cm {

// For a logbook that is read: empty when `path` can be one; else the
// cause ("X is a folder, not a logbook").
QString logbookPathProblem(const QString& path);

// For a logbook that is written or created (an import, the demo logbook):
// also the folder must take new files (SQLite keeps its journal there),
// and the name must leave room for the journal's ("NAME-journal").
QString writableLogbookPathProblem(const QString& path);

} // namespace cm
