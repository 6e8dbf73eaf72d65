#pragma once
// Where a text element's text lies when the printers lay it out: the box
// the text is drawn in, and the box an automatically sized element takes
// to fit its text. The design surface and the designer use it, so that the
// box on the surface, a click on the drawn text and the printed card agree.
#include <QRect>
#include <QString>
#include <QStringList>

namespace cm {

class TQRCustomLabel;

// What a text element shows while designing: a memo's lines, else its
// caption (a data field's label, an expression's formula, a system value's
// name); a memo without lines or caption shows its name.
struct DesignText {
    QString caption;
    QStringList lines;
    bool captionBased = true;
};
DesignText designTextOf(const TQRCustomLabel& label);

// Rectangles in the element's parent, model pixels (zoom 100).
struct TextBox {
    // Where the printers draw (and fill) the text: as wide as its widest
    // line with AutoSize, kept where the alignment anchors it; at least one
    // line high for a caption.
    QRect drawn;
    // The element's box with AutoSize: as wide as the widest line and high
    // enough for every line (never lower than it is). The element's own
    // box when it does not size itself, is turned, or shows no text.
    QRect fitted;
};
TextBox layOutTextBox(const TQRCustomLabel& label);

} // namespace cm
