#pragma once
// Names given as a file to read that lead to something else: a folder, a
// device (/dev/null), a pipe. Told as such, rather than as an empty or
// damaged file.
#include <QString>
#include <QStringList>

namespace cm {

// "X is a folder, not a KIND", "X is not a file but a device, not a KIND",
// or empty for a regular file (and for a name that leads nowhere, which is
// told where it is looked for).
QString notARegularFileProblem(const QString& path, const QString& kind);
// The first such problem among the names a lookup tried, or empty.
QString notARegularFileProblem(const QStringList& tried, const QString& kind);

} // namespace cm
