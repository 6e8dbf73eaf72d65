/*
 * Records which Log numbers a run put on which page, reads and writes the mark-sent option in an
 * INI settings file, and builds the mark-as-sent question. PrintedQsos is filled through add while
 * a run goes on and read back with onPages, whose sorted, duplicate-free result is the list
 * askToMarkSent takes as logs.
 */
#include "app/qslmarking.h"

#include "base/settingsfile.h"
#include "designer/messageboxes.h"
#include "logbook/logfields.h"
#include "logbook/logformat.h"
#include "logbook/logtable.h"
#include "logbook/qslmarks.h"

#include <QCoreApplication>
#include <QSettings>
#include <algorithm>

namespace cm {

namespace {
const QString OptionKey = QStringLiteral("Qsl/MarkSentAfterOutput");

QString tr(const char* text) { return QCoreApplication::translate("QslMarking", text); }
} // namespace

void PrintedQsos::add(const LogTable& table, int record, int page)
{
    // A record without a valid LogLog value is left out, so it can never be offered for marking.
    const QVariant log = table.recordValue(record, LogLog);
    if (log.isValid())
        cards_.emplace_back(page, log.toLongLong());
}

std::vector<qint64> PrintedQsos::onPages(int first, int last) const
{
    std::vector<qint64> logs;
    // Zero or less on either side lifts that bound: with cards (1,10), (2,10) and (2,7),
    // onPages(2,0) gives 7 and 10, and onPages(0,1) gives 10 once.
    for (const auto& [page, log] : cards_)
        if ((first <= 0 || page >= first) && (last <= 0 || page <= last))
            logs.push_back(log);
    // A QSO on two cards is marked once.
    std::sort(logs.begin(), logs.end());
    logs.erase(std::unique(logs.begin(), logs.end()), logs.end());
    return logs;
}

bool readMarkSentOption(const QString& settingsFile)
{
    // The option is read as a boolean with false as the default, so a missing key or a missing
    // file means off.
    return QSettings(settingsFile, QSettings::IniFormat).value(OptionKey, false).toBool();
}

bool writeMarkSentOption(const QString& settingsFile, bool on, QString* error)
{
    return changeSettingsFile(settingsFile, [on](QSettings& file) { file.setValue(OptionKey, on); }, error);
}

bool askToMarkSent(MessageBoxes& boxes, const LogTable& table, const std::vector<qint64>& logs)
{
    if (logs.empty())
        return false;
    const int n = int(logs.size());
    // A refusal from qslMarkRefusal comes first; only when there is none is a read-only table's
    // own notice used.
    QString refusal = qslMarkRefusal(table);
    if (refusal.isEmpty() && !table.canModify())
        refusal = table.readOnlyNotice();
    if (!refusal.isEmpty()) {
        if (!refusal.endsWith(QLatin1Char('.')))
            refusal += QLatin1Char('.');
        if (table.format() == LogFormat::Adif)
            refusal += QLatin1Char(' ') + tr("In this window: File, Import ADIF...");
        boxes.information((n == 1 ? tr("The printed QSO could not be marked as sent.")
                                  : tr("The %1 printed QSOs could not be marked as sent.").arg(n)) +
                          QLatin1Char('\n') + refusal);
        return false;
    }
    QString question =
        n == 1 ? tr("Mark the printed QSO as sent?") : tr("Mark the %1 printed QSOs as sent?").arg(n);
    // The user sees which QSOs they are; No is the default, as a mark set
    // by mistake hides a card that was never sent.
    constexpr size_t Named = 5;
    // With 8 logs only the first 5 are looked up for their calls, while callsSummary still gets
    // the full count of 8.
    const std::vector<qint64> first(logs.begin(), logs.begin() + qsizetype(std::min(logs.size(), Named)));
    const QString calls = callsSummary(qsoCalls(table.resolvedPath(), first), n);
    if (!calls.isEmpty())
        question += QLatin1Char('\n') + calls;
    return boxes.askDefaultNo(question) == MessageBoxes::Answer::Yes;
}

} // namespace cm
