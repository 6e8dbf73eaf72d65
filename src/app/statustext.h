#pragma once
// Labels that show live status (the element type, the selected element,
// the record count, the preview's page position). Assistive tools read the
// current text as the label's name, the fixed description says what the
// label is for, and every change of the text is announced.
#include <QAccessible>
#include <functional>

class QLabel;
class QObject;
class QString;
class QWidget;

namespace cm {

QLabel* makeStatusLabel(const QString& description, QWidget* parent);
// Sets the text and announces the change (nothing when it is the same).
void setStatusText(QLabel& label, const QString& text);

// Sees every announcement as well; the platform's tools hear them through
// Qt only while one is listening, so tests watch here. Empty: none.
using StatusAnnouncementObserver = std::function<void(QObject* source, QAccessible::Event event)>;
void setStatusAnnouncementObserver(StatusAnnouncementObserver observer);

} // namespace cm
