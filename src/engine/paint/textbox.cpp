/*
 * Works out where the printers would put a text element's text, so the design surface can show and
 * hit-test the same box. designTextOf chooses between a memo's own lines and a caption.
 * layOutTextBox breaks that text with the printers' line breaking at model zoom, then derives the
 * drawn box and, for AutoSize elements, the fitted box. A turned element keeps its own box for
 * both.
 */
#include "engine/paint/textbox.h"

#include "engine/paint/textlayout.h"
#include "report/design.h"
#include "report/units.h"

#include <algorithm>
#include <utility>

namespace cm {

namespace {

// Only the design label and expression classes report a turn; any other label counts as not
// turned.
int degreeOf(const TQRCustomLabel& label)
{
    if (auto* l = dynamic_cast<const TQRDesignLabel*>(&label))
        return l->degree();
    if (auto* x = dynamic_cast<const TQRDesignExpr*>(&label))
        return x->degree();
    return 0;
}

} // namespace

DesignText designTextOf(const TQRCustomLabel& label)
{
    DesignText t;
    const bool memo = dynamic_cast<const TQRMemo*>(&label) != nullptr;
    // Only a memo with at least one line shows those lines; every other element, including a memo
    // with no lines, shows its caption.
    t.captionBased = !(memo && !label.lines.lines.isEmpty());
    if (!t.captionBased) {
        t.lines = label.lines.lines;
        return t;
    }
    t.caption = label.caption();
    if (memo && t.caption.isEmpty())
        t.caption = label.name();
    return t;
}

TextBox layOutTextBox(const TQRCustomLabel& label)
{
    const QRect box = label.bounds;
    TextBox out{box, box};
    // A turned element is not measured, so both rectangles stay the element's own box.
    if (degreeOf(label) != 0)
        return out;
    const DesignText text = designTextOf(label);
    // The printers' formatting (BreakLines) at the model's zoom.
    const TextMeasurer measure(toQFont(label.font()), kModelZoom);
    BreakOptions options;
    options.width = box.width();
    options.autoSize = label.autoSize;
    options.wordWrap = label.wordWrap;
    QStringList lines;
    if (text.captionBased) {
        breakText(text.caption, options, measure, lines);
    } else if (label.autoSize) {
        lines = text.lines;
    } else {
        for (const QString& line : text.lines)
            breakText(line, options, measure, lines);
    }
    // One pixel is added to the font's line height. For example, a height of 14 gives 15, so a
    // caption in a 10-pixel box is drawn 15 high.
    const int lineHeight = measure.lineHeight() + 1;
    if (text.captionBased)
        out.drawn.setHeight(std::max(box.height(), lineHeight));
    if (!label.autoSize)
        return out;

    int widest = 0;
    bool anyText = false;
    for (const QString& line : std::as_const(lines)) {
        widest = std::max(widest, measure.width(line));
        anyText = anyText || !line.isEmpty();
    }
    const TQRFrame& f = label.frame;
    widest += (f.drawLeft ? f.width : 0) + (f.drawRight ? f.width : 0);
    // Right-aligned elements keep their right edge, centred ones their centre.
    int left = box.left();
    // Example: with box left 100, width 80 and widest 50, right-justified text gets left 130 and
    // centred text gets left 115.
    if (label.alignment() == TAlignment::taRightJustify)
        left += box.width() - widest;
    else if (label.alignment() == TAlignment::taCenter)
        left += (box.width() - widest) / 2;
    out.drawn = QRect(left, box.top(), widest, std::max(box.height(), lineHeight));
    if (anyText) {
        // Example: 3 lines at height 14 give 43. An element whose lines are all empty keeps its
        // own box as fitted.
        const int allLines = int(std::max<qsizetype>(1, lines.size())) * measure.lineHeight() + 1;
        out.fitted = QRect(left, box.top(), widest, std::max(box.height(), allLines));
    }
    return out;
}

} // namespace cm
