#pragma once
// The name a print job carries in the print queue, so that the user can
// tell the jobs apart: "LAYOUT – N cards".
#include <QString>

namespace cm {

class TQRCustomReport;

// `layoutFile`'s base name (or "Untitled" when the layout has no file yet),
// an en dash and the number of cards.
QString printJobName(const QString& layoutFile, int cards);

// The cards a run of `report` makes: one per record of its data set as
// it stands (open, filtered), one when it has no data set.
int cardsOfRun(const TQRCustomReport& report);

// How many of `cards` cards fall on pages first..last (0: no bound at that
// end), `perPage` cards to a page after `emptyPositions` left empty on the
// first page.
int cardsInPageRange(int cards, int perPage, int emptyPositions, int firstPage, int lastPage);

} // namespace cm
