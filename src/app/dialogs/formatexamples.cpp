/*
 * Gives a display-format line edit its explanations: a placeholder chosen by kind, a tooltip with
 * the syntax of number pictures, date pictures or both, and a trailing arrow that pops up a menu
 * of example pictures. Each menu entry pairs a picture with what it makes of a fixed sample under
 * the current FormatSettings, and choosing an entry writes the picture into the box. The menu is a
 * named child of the box, and that name is how formatExamplesMenu finds it again.
 */
#include "app/dialogs/formatexamples.h"

#include "expr/datetimeformat.h"
#include "expr/formatsettings.h"
#include "expr/numberformat.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QStyle>

namespace cm {

namespace {

// Object name of the menu; formatExamplesMenu looks for it by this name among the box's direct
// children.
constexpr const char* kMenuName = "FormatExamples";

const char* const kNumberExamples[] = {"0", "0.00", ",0.00", "0.000", "#,##0.0", "0.0 'kHz'"};
const char* const kDateTimeExamples[] = {"dd mmm yyyy", "dd.mm.yyyy", "yyyy-mm-dd", "d mmmm yyyy",
                                         "hh:nn", "hh:nn:ss", "hh:nn 'UTC'"};

// A file-local tr, since these free functions have no QObject of their own; the texts translate
// under the "FormatExamples" context.
QString tr(const char* text) { return QApplication::translate("FormatExamples", text); }

QString numberSyntax()
{
    return tr("<p><b>Numbers</b>: <code>0</code> a digit that is always shown, <code>#</code> a digit "
              "shown only when needed, <code>.</code> the decimal point, <code>,</code> thousands "
              "separators, <code>E+</code> an exponent, text in quotes as it stands; "
              "<code>;</code> separates the forms for positive, negative and zero values.</p>");
}

QString dateTimeSyntax()
{
    return tr("<p><b>Dates and times</b>: <code>d</code> <code>dd</code> day, <code>ddd</code> "
              "<code>dddd</code> day name, <code>m</code> <code>mm</code> month, <code>mmm</code> "
              "<code>mmmm</code> month name, <code>yy</code> <code>yyyy</code> year, <code>h</code> "
              "<code>hh</code> hour, <code>n</code> <code>nn</code> minutes, <code>s</code> "
              "<code>ss</code> seconds, <code>am/pm</code> a 12-hour clock, text in quotes as it "
              "stands.</p>");
}

// What a picture makes of a sample value: a QSO at 15:32:07 UTC on
// 5 February 2023, and a frequency.
QString sampleOf(QStringView picture, bool number)
{
    // Number pictures format 14074.5, date pictures a fixed date and time, both with the current
    // format settings, so the samples show the user's own separators.
    const FormatSettings& fs = FormatSettings::current();
    return number ? formatFloat(picture, 14074.5, fs)
                  : formatDateTime(picture, QDateTime(QDate(2023, 2, 5), QTime(15, 32, 7)), fs);
}

// N is deduced from the array, so each example table is walked in full without a separate count.
template <size_t N>
void addExamples(QMenu& menu, QLineEdit& box, const char* const (&pictures)[N], bool number)
{
    for (const char* p : pictures) {
        const QString picture = QString::fromLatin1(p);
        // The tab moves the sample into the menu's shortcut column: the picture on the left, its
        // formatted sample on the right.
        QAction* a = menu.addAction(tr("%1\tgives %2").arg(picture, sampleOf(picture, number)));
        a->setData(picture);
        // The box is captured by reference and the picture by value; the action belongs to the
        // menu, which is a child of the box, so the box outlives the lambda.
        QObject::connect(a, &QAction::triggered, &box, [&box, picture] {
            box.setText(picture);
            box.setFocus();
        });
    }
}

} // namespace

void explainFormatBox(QLineEdit& box, FormatPictures kind)
{
    // Both counts as numbers and as dates, so it gets both syntax texts, both example lists and a
    // separator between them.
    const bool numbers = kind != FormatPictures::DatesAndTimes;
    const bool dates = kind != FormatPictures::Numbers;
    switch (kind) {
    case FormatPictures::Numbers: box.setPlaceholderText(tr("e.g. 0.00")); break;
    case FormatPictures::DatesAndTimes: box.setPlaceholderText(tr("e.g. dd mmm yyyy or hh:nn")); break;
    case FormatPictures::Both: box.setPlaceholderText(tr("e.g. 0.00, dd mmm yyyy or hh:nn")); break;
    }
    QString syntax = (numbers ? numberSyntax() : QString()) + (dates ? dateTimeSyntax() : QString());
    const QString empty = tr("<p>Left empty, the value is written as it comes; "
                             "the logbook's times as hh:nn.</p>");
    // The what's-this text is the dialog's help topic, which points here.
    box.setToolTip(syntax + empty);

    // Parented to the box, so the menu is deleted together with it and can be found as its child.
    auto* menu = new QMenu(&box);
    menu->setObjectName(QLatin1String(kMenuName));
    if (numbers)
        addExamples(*menu, box, kNumberExamples, true);
    if (numbers && dates)
        menu->addSeparator();
    if (dates)
        addExamples(*menu, box, kDateTimeExamples, false);
    // The trailing action draws a down arrow inside the box; triggering it pops the menu open just
    // under the box's left edge.
    QAction* open = box.addAction(box.style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    open->setObjectName(QStringLiteral("FormatExamplesButton"));
    open->setText(tr("Examples"));
    open->setToolTip(tr("Examples of display formats"));
    QObject::connect(open, &QAction::triggered, menu, [menu, &box] {
        menu->popup(box.mapToGlobal(QPoint(0, box.height())));
    });
}

// Null when explainFormatBox was never called on this box.
QMenu* formatExamplesMenu(const QLineEdit& box)
{
    return box.findChild<QMenu*>(QLatin1String(kMenuName), Qt::FindDirectChildrenOnly);
}

} // namespace cm
