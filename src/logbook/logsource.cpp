/*
 * Opens a logbook found by name as a LogTable, then narrows and orders its records from optional
 * filter and order texts. Errors come back as text through `error`, with nullptr or false.
 */
#include "logbook/logsource.h"

#include "logbook/bureauorder.h"
#include "logbook/logbookfolder.h"
#include "logbook/logbookpath.h"

#include <QFileInfo>

namespace cm {

std::unique_ptr<LogTable> openLogSource(const QString& name, QString* error)
{
    const FileLookup found = findLogbook(name);
    if (found.path.isEmpty()) {
        // When nothing was found, the first tried path that has a problem is reported instead of
        // "not found", since it names a cause. Only when none has one is the list of tried paths
        // given.
        for (const QString& tried : found.tried) {
            if (const QString problem = logbookPathProblem(tried); !problem.isEmpty()) {
                if (error)
                    *error = problem;
                return nullptr;
            }
        }
        if (error)
            *error = QStringLiteral("not found (looked for %1)").arg(found.tried.join(QStringLiteral(", ")));
        return nullptr;
    }
    // A found path is checked again before the table opens it.
    if (const QString problem = logbookPathProblem(found.path); !problem.isEmpty()) {
        if (error)
            *error = problem;
        return nullptr;
    }
    auto table = std::make_unique<LogTable>();
    table->setTableName(found.path);
    if (!table->open(error))
        return nullptr;
    return table;
}

bool selectLogRecords(LogTable& table, const std::optional<QString>& filter, const std::optional<QString>& order,
                      QString* error)
{
    if (filter && !table.setFilter(*filter, error))
        return false;
    // "bureau", in any case and with surrounding spaces ignored, is an order of its own rather
    // than field names.
    if (order && order->trimmed().compare(u"bureau", Qt::CaseInsensitive) == 0) {
        orderForBureau(table);
        return true;
    }
    // No order text leaves the table's order as it was.
    return !order || table.setIndexFieldNames(*order, error);
}

} // namespace cm
