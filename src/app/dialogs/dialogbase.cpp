/*
 * Gives the property dialogs a shared base and helpers. PropertyDialog lays out a body above OK
 * and Cancel and has its own F1 help, and runDialog shows it and wraps the apply step in one
 * document change. NumberBox is a spin box that filters keys and steps numbers kept as plain text.
 * The font, colour and label helpers move values between report elements and controls. Numbers are
 * read and written through the current QLocale, so the decimal separator is the locale's.
 */
#include "app/dialogs/dialogbase.h"

#include "app/helpsystem.h"
#include "designer/designercore.h"
#include "designer/document.h"
#include "designer/messageboxes.h"
#include "engine/paint/textlayout.h"
#include "report/elements.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPixmap>
#include <QRegularExpression>
#include <QScreen>
#include <QShortcut>
#include <QStyleOptionSpinBox>
#include <QVBoxLayout>
#include <cmath>

namespace cm {

// ---------------------------------------------------------------- dialog

PropertyDialog::PropertyDialog(const QString& caption, int helpContext, QWidget* owner)
    : QDialog(owner), body_(new QVBoxLayout), ok_(new QPushButton(tr("OK"), this)),
      cancel_(new QPushButton(tr("Cancel"), this))
{
    setWindowTitle(caption);
    setModal(true);
    // A zero help context sets no property.
    if (helpContext)
        setProperty("helpContext", helpContext);
    ok_->setDefault(true);
    // OK is the default button, so Enter in the body accepts; Cancel is not auto-default.
    ok_->setAutoDefault(true);
    cancel_->setAutoDefault(false);
    ok_->setAccessibleName(tr("OK"));
    cancel_->setAccessibleName(tr("Cancel"));
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(ok_, QDialogButtonBox::AcceptRole);
    buttons->addButton(cancel_, QDialogButtonBox::RejectRole);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body_);
    layout->addWidget(buttons);
    // The main window's F1 does not reach a modal dialog: it has its own.
    auto* help = new QShortcut(QKeySequence::HelpContents, this);
    connect(help, &QShortcut::activated, this, &PropertyDialog::showHelp);
}

void PropertyDialog::finishLayout()
{
    // The help system is looked up among the owner's children. Without an owner, or with no
    // HelpSystem under it, no What's This texts are set.
    if (auto* help = parent() ? parent()->findChild<HelpSystem*>() : nullptr)
        help->applyWhatsThis(this);
    // The dialog is sized to its contents and centred on the primary screen's available area, not
    // on its owner.
    adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void PropertyDialog::showHelp()
{
    if (auto* help = parent() ? parent()->findChild<HelpSystem*>() : nullptr)
        help->showTopic(HelpSystem::contextOf(focusWidget() ? focusWidget() : this), this);
}

bool runDialog(PropertyDialog& dialog, Document& document, const std::function<void()>& apply)
{
    // The layout is finished here, so callers build their controls and then call runDialog. A
    // rejected dialog returns false, and apply is not called.
    dialog.finishLayout();
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // apply runs between beginChange and endChange, so everything it sets is one change of the
    // document.
    document.beginChange();
    apply();
    document.endChange();
    return true;
}

// ---------------------------------------------------------------- numbers

QChar decimalSeparator()
{
    const QString point = QLocale().decimalPoint();
    // An empty locale decimal point falls back to '.'.
    return point.isEmpty() ? QChar(u'.') : point.front();
}

QString generalNumber(double value, int maxDecimals)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    // The value is written with maxDecimals fixed decimals, then trailing zeros and a bare
    // separator are dropped. For example, 2.50 gives "2.5" and 3.00 gives "3"; -0.001 at 2
    // decimals gives "-0.00", then "-0", which becomes "0". Without a separator, as in "100", the
    // zeros stay.
    QString text = locale.toString(value, 'f', maxDecimals);
    const QChar point = decimalSeparator();
    if (text.contains(point)) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(point))
            text.chop(1);
    }
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    return text;
}

bool readNumber(const QString& text, double& value)
{
    bool ok = false;
    // The text is trimmed and read with the locale's separator. NaN and infinity are refused, and
    // value is left unchanged on any failure.
    const double v = QLocale().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

bool readWholeNumber(const QString& text, int& value)
{
    bool ok = false;
    // toInt is not locale-aware, so whole numbers with group separators are refused; value stays
    // unchanged on failure.
    const int v = text.trimmed().toInt(&ok);
    if (!ok)
        return false;
    value = v;
    return true;
}

NumberBox::NumberBox(Keys keys, Step step, QWidget* parent)
    : QAbstractSpinBox(parent), keys_(keys), step_(step)
{
    // Step::None hides the arrows, and stepEnabled turns stepping off.
    setButtonSymbols(step == Step::None ? NoButtons : UpDownArrows);
    setKeyboardTracking(true);
    setCorrectionMode(CorrectToPreviousValue);
}

QString NumberBox::text() const { return lineEdit()->text(); }
void NumberBox::setText(const QString& text) { lineEdit()->setText(text); }
void NumberBox::setMaxLength(int length)
{
    lineEdit()->setMaxLength(length);
    updateGeometry();
}

QSize NumberBox::sizeHint() const
{
    ensurePolished();
    // Digits for the longest value: the maximum length when one is set (at
    // most 8), else a decimal such as "1234.56".
    const int maxLength = lineEdit()->maxLength();
    // Worked example: a max length of 5 gives 5 digits and 2 gives 3. The unset default of 32767,
    // or any length of 8 and up, gives 7.
    const int digits = maxLength > 0 && maxLength < 8 ? std::max(maxLength, 3) : 7;
    const QFontMetrics metrics(font());
    const QMargins margins = lineEdit()->textMargins();
    // Room for those zeros plus one average character, the text margins and 6 pixels; the style
    // adds the frame and arrows.
    QSize content(metrics.horizontalAdvance(QString(digits, u'0')) + metrics.averageCharWidth() + margins.left() +
                      margins.right() + 6,
                  lineEdit()->sizeHint().height());
    QStyleOptionSpinBox option;
    initStyleOption(&option);
    return style()->sizeFromContents(QStyle::CT_SpinBox, &option, content, this);
}

QSize NumberBox::minimumSizeHint() const { return sizeHint(); }

QValidator::State NumberBox::validate(QString&, int&) const
{
    // Every text is acceptable, so no fixup runs.
    return QValidator::Acceptable;   // the keys are filtered as they are typed
}

QAbstractSpinBox::StepEnabled NumberBox::stepEnabled() const
{
    return step_ == Step::None ? StepNone : StepUpEnabled | StepDownEnabled;
}

void NumberBox::stepBy(int steps)
{
    // Each step reads the text again, and a text that cannot be read stops the loop.
    const bool up = steps > 0;
    for (int i = 0; i < std::abs(steps); ++i) {
        if (step_ == Step::Decimal) {
            double v = 0;
            if (!readNumber(text(), v))
                return;
            // Decimal steps are ±1 and never go below 0; a step that would do so ends the loop
            // with the text unchanged.
            v += up ? 1 : -1;
            if (v < 0)
                return;
            setText(generalNumber(v));
        } else if (step_ != Step::None) {
            int v = 0;
            if (!readWholeNumber(text(), v))
                return;
            // WholeAbove1 stops at 1 and the other whole-number steps stop at 0. Stepping up has
            // no limit here.
            const int floor = step_ == Step::WholeAbove1 ? 1 : 0;
            if (up)
                ++v;
            else if (v > floor)
                --v;
            else
                return;
            setText(QString::number(v));
        }
    }
    // editingFinished is emitted when the loop runs to its end, not when a step returned early.
    emit editingFinished();
}

void NumberBox::keyPressEvent(QKeyEvent* event)
{
    const QString typed = event->text();
    // Only single characters typed without Ctrl or Alt are filtered. Navigation keys, shortcuts
    // and keys without text go to the spin box as they are.
    const bool character = typed.size() == 1 && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    const bool navigation = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
                            event->key() == Qt::Key_Escape || event->key() == Qt::Key_Tab ||
                            event->key() == Qt::Key_Backtab;
    if (keys_ == Keys::Any || !character || navigation) {
        QAbstractSpinBox::keyPressEvent(event);
        return;
    }
    const QChar c = typed.front();
    const QChar point = decimalSeparator();
    // Control characters such as backspace are let through in the Decimal and Position modes.
    const bool control = c.unicode() < 32 || c.unicode() == 127;
    QChar put = c;
    bool accept = false;
    switch (keys_) {
    case Keys::Digits: accept = c >= u'0' && c <= u'9'; break;
    case Keys::DigitsNoZero: accept = c >= u'1' && c <= u'9'; break;
    case Keys::Decimal:
        // In Decimal mode both '.' and ',' are typed as the locale's separator, so in a comma
        // locale a '.' becomes ','.
        if (c == u'.' || c == u',')
            put = point;
        accept = control || c.isDigit() || put == point;
        break;
    case Keys::Position: accept = control || c.isDigit() || c == point || c == u' '; break;
    case Keys::Any: accept = true; break;
    }
    if (!accept) {
        // A refused key is accepted and dropped, so it does not reach the parent either.
        event->accept();
        return;
    }
    if (put == c) {
        QAbstractSpinBox::keyPressEvent(event);
        return;
    }
    // A swapped separator is sent as a new event with the same key and modifiers and the locale's
    // separator as its text.
    QKeyEvent replaced(event->type(), event->key(), event->modifiers(), QString(put));
    QAbstractSpinBox::keyPressEvent(&replaced);
}

// ---------------------------------------------------------------- fonts and colours

QFont dialogFontOf(const TQRFont& font)
{
    QFont f = toQFont(font);
    // The font dialog works in points: the element's size is used as its absolute value, at least
    // 1.
    f.setPointSize(std::max(1, std::abs(font.size())));
    return f;
}

void takeDialogFont(TQRFont& font, const QFont& chosen)
{
    font.setName(chosen.family());
    // A chosen font without a point size keeps the element's size.
    if (chosen.pointSize() > 0)
        font.setSize(chosen.pointSize());
    // Only the bold, italic, underline and strike-out bits are replaced; any other bits in the set
    // are kept.
    uint32_t bits = font.style().bits & ~uint32_t(fsBold | fsItalic | fsUnderline | fsStrikeOut);
    if (chosen.bold())
        bits |= fsBold;
    if (chosen.italic())
        bits |= fsItalic;
    if (chosen.underline())
        bits |= fsUnderline;
    if (chosen.strikeOut())
        bits |= fsStrikeOut;
    SetBits style = font.style();
    style.bits = bits;
    font.setStyle(style);
}

void showTextLook(const TQRPrintable& element, QComboBox& alignment, FontButton& font, ColorButton& color)
{
    // "&Color..." reads as the text's colour; it is the background's.
    color.setToolTip(QCoreApplication::translate("PropertyDialog", "Background colour of the element (used when it "
                                                 "is not transparent); the text colour is set with Font... or the "
                                                 "font toolbar's colour button"));
    color.setWhatsThis(QCoreApplication::translate("PropertyDialog", "<p><b>Color...</b> sets the colour behind "
                                                   "the text, shown when Transparent is off. The colour of the "
                                                   "letters is part of the font: choose it with <b>Font...</b> or "
                                                   "with the colour button of the font toolbar.</p>"));
    // The combo index is cast straight to and from TAlignment, so alignmentList's order has to
    // match that enum's values.
    alignment.setCurrentIndex(int(element.alignment()));
    font.setFont(element.font());
    color.setColor(element.color());
}

void writeTextLook(TQRPrintable& element, const QComboBox& alignment, FontButton& font, const ColorButton& color)
{
    // With no entry chosen, the alignment stays.
    if (alignment.currentIndex() >= 0)
        element.setAlignment(TAlignment(alignment.currentIndex()));
    // The element's own font is updated field by field and its onChange is called, so the element
    // sees a change even when the font is equal.
    assignFont(element.font(), font.font());
    element.setColor(color.color());
}

void assignFont(TQRFont& target, const TQRFont& source)
{
    target.setName(source.name());
    target.setHeight(source.height());
    target.setStyle(source.style());
    target.setColor(source.color());
    target.setCharset(source.charset());
    target.setPitch(source.pitch());
    // Setting an equal font raises no change; the font is still chosen here.
    if (target.onChange)
        target.onChange();
}

TColor colorFromQColor(const QColor& color)
{
    // Red goes in the low byte, green in the next and blue in the third; alpha is dropped. For
    // example, pure red (255, 0, 0) gives 0x0000FF.
    return TColor(color.red() | color.green() << 8 | color.blue() << 16);
}

FontButton::FontButton(const QString& caption, MessageBoxes& boxes, QWidget* parent)
    : QPushButton(caption, parent)
{
    nameControl(this, caption);
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, [this, &boxes] {
        // The dialog opens on the button's font, and only an accepted choice changes it.
        QFont f = dialogFontOf(font_);
        if (boxes.chooseFont(f))
            takeDialogFont(font_, f);
    });
}

ColorButton::ColorButton(const QString& caption, MessageBoxes& boxes, QWidget* parent)
    : QPushButton(caption, parent)
{
    nameControl(this, caption);
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, [this, &boxes] {
        // The dialog opens on the button's colour, and only an accepted choice changes it and its
        // swatch.
        QColor c = toQColor(color_);
        if (boxes.chooseColor(c))
            setColor(colorFromQColor(c));
    });
}

void ColorButton::setColor(TColor color)
{
    color_ = color;
    // A small swatch beside the caption shows the working colour.
    QPixmap swatch(12, 12);
    swatch.fill(toQColor(color));
    setIcon(QIcon(swatch));
}

// ---------------------------------------------------------------- labels and lists

QString plainCaption(const QString& caption)
{
    QString text = caption;
    // Each '&' not followed by another '&' is removed, so "&&" keeps one '&'. Then a trailing
    // "..." and ':' are cut. For example, "Fiel&d:" gives "Field" and "&Font..." gives "Font".
    text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    if (text.endsWith(QLatin1String("...")))
        text.chop(3);
    if (text.endsWith(u':'))
        text.chop(1);
    return text.trimmed();
}

void nameControl(QWidget* control, const QString& caption)
{
    control->setAccessibleName(plainCaption(caption));
}

QLabel* labelFor(QWidget* control, const QString& caption, QWidget* parent)
{
    auto* label = new QLabel(caption, parent);
    // The label is the control's buddy, so its mnemonic moves the focus there. The control gets
    // the caption as its accessible name.
    label->setBuddy(control);
    nameControl(control, caption);
    return label;
}

QComboBox* alignmentList(QWidget* parent)
{
    auto* list = new QComboBox(parent);
    list->addItems({PropertyDialog::tr("Left"), PropertyDialog::tr("Right"), PropertyDialog::tr("Centered")});
    return list;
}

QStringList messageList(const DesignerCore& designer, const QStringList& keys)
{
    QStringList out;
    // Each key is its own fallback, so a missing message shows the key.
    for (const QString& key : keys)
        out << designer.message(key, key);
    return out;
}

QStringList penStyleNames(const DesignerCore& designer)
{
    // Seven pen style names in this order, each read from its message key.
    return messageList(designer, {QStringLiteral("PenStyleSolid"), QStringLiteral("PenStyleDashed"),
                                  QStringLiteral("PenStyleDot"), QStringLiteral("PenStyleDashDot"),
                                  QStringLiteral("PenStyleDashDotDot"), QStringLiteral("PenStyleHiddenMark"),
                                  QStringLiteral("PenStyleInsideFrame")});
}

} // namespace cm
