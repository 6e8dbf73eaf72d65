/*
 * Builds the name a print run shows in the print queue, and counts the cards in a run or in a
 * range of its pages.
 */
#include "engine/output/printjobname.h"

#include "report/datasetcomponent.h"
#include "report/report.h"

#include <QFileInfo>
#include <algorithm>

namespace cm {

QString printJobName(const QString& layoutFile, int cards)
{
    // completeBaseName drops only the last suffix, so "deck.v2.card" gives "deck.v2".
    const QString layout = layoutFile.isEmpty() ? QStringLiteral("Untitled") : QFileInfo(layoutFile).completeBaseName();
    const QString count = cards == 1 ? QStringLiteral("1 card") : QStringLiteral("%1 cards").arg(cards);
    return layout + QStringLiteral(" \u2013 ") + count;
}

int cardsOfRun(const TQRCustomReport& report)
{
    const TDataSetComponent* table = report.dataSet();
    if (!table)
        return 1;
    const DataSet* data = table->dataSet();
    // A missing or closed data set counts as 0 cards, while a report with no data set counts as 1.
    return data && data->isOpen() ? data->recordCount() : 0;
}

int cardsInPageRange(int cards, int perPage, int emptyPositions, int firstPage, int lastPage)
{
    if (cards <= 0)
        return 0;
    if (perPage <= 0)
        return firstPage <= 1 ? cards : 0;   // the positions are unknown: the run as a whole
    emptyPositions = std::max(0, emptyPositions);
    // Positions on pages first..last, less the empty ones before the first card.
    const qint64 firstPosition = qint64(std::max(1, firstPage) - 1) * perPage;
    const qint64 endPosition = lastPage > 0 ? qint64(lastPage) * perPage : qint64(emptyPositions) + cards;
    const qint64 from = std::max<qint64>(firstPosition, emptyPositions);
    const qint64 to = std::min<qint64>(endPosition, qint64(emptyPositions) + cards);
    return int(std::max<qint64>(0, to - from));
}

} // namespace cm
