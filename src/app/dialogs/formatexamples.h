#pragma once
// The display-format boxes explain their pictures: a placeholder with an
// example, a tip with the syntax, and a button with a menu of examples (each
// shown with what it makes of a sample value) that fills the box.
class QLineEdit;
class QMenu;

namespace cm {

enum class FormatPictures { Numbers, DatesAndTimes, Both };

void explainFormatBox(QLineEdit& box, FormatPictures kind);
// The examples menu of a box explained above, or nullptr.
QMenu* formatExamplesMenu(const QLineEdit& box);

} // namespace cm
