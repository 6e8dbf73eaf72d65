/*
 * Default writing methods of LogBackend for sources that override none of them. Each one puts the
 * source's read-only notice into `error`, when given, and reports failure.
 */
#include "logbook/logbackend.h"

namespace cm {

static bool readOnly(const LogBackend& b, QString* error)
{
    if (error)
        *error = b.readOnlyNotice();
    return false;
}

bool LogBackend::insertRecord(const std::vector<QVariant>&, qint64*, QString* error)
{
    return readOnly(*this, error);
}

bool LogBackend::updateRecord(qint64, const std::vector<QVariant>&, QString* error)
{
    return readOnly(*this, error);
}

EditOutcome LogBackend::updateFields(qint64, const LogFieldValues&, const std::function<bool(const LogStore&)>&,
                                     LogStore&, QString* error)
{
    // updateFields reports through an EditOutcome rather than a bool, so the helper's false is
    // dropped and Failed is returned.
    readOnly(*this, error);
    return EditOutcome::Failed;
}

bool LogBackend::deleteRecord(qint64, QString* error) { return readOnly(*this, error); }

} // namespace cm
