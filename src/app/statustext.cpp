/*
 * Builds plain-text status labels and sets their text so that each real change raises a
 * NameChanged accessibility event and also reaches one process-wide observer, which is held in a
 * function-local static.
 */
#include "app/statustext.h"

#include <QAccessibleEvent>
#include <QLabel>

namespace cm {

namespace {
StatusAnnouncementObserver& observer()
{
    static StatusAnnouncementObserver instance;
    return instance;
}
} // namespace

QLabel* makeStatusLabel(const QString& description, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    // No fixed accessible name: the name read is the text shown.
    label->setAccessibleDescription(description);
    return label;
}

void setStatusText(QLabel& label, const QString& text)
{
    // Unchanged text returns early, so repeated updates announce nothing.
    if (label.text() == text)
        return;
    label.setText(text);
    QAccessibleEvent event(&label, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
    if (observer())
        observer()(&label, QAccessible::NameChanged);
}

void setStatusAnnouncementObserver(StatusAnnouncementObserver o) { observer() = std::move(o); }

} // namespace cm
