#pragma once
// The list of QSOs whose cards were output but could not be marked as sent
// (the logbook was busy or failed): a text file beside the output, one QSO
// a line ("Log Call"), read back by "cardmint-cli mark-sent LOG --from LIST".
//   # Cardmint: QSOs printed but not marked as sent
//   # logbook: /home/op/log.db
//   # printed: 2024-03-01
//   17 S52AB
#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace cm {

struct MarksList {
    QString logbook;   // as written; informative only
    QDate printedOn;   // the day the marks are given
    std::vector<qint64> logs;
};

// The file suffix added to the output's name.
inline constexpr const char* MarksListSuffix = ".qsos";

bool writeMarksList(const QString& path, const MarksList& list, const QStringList& calls, QString* error);
// Lines starting with '#' are notes; every other line starts with a Log
// number. Refused with the line at fault.
std::optional<MarksList> readMarksList(const QString& path, QString* error);

} // namespace cm
