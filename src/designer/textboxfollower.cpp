/*
 * Refits AutoSize text elements whose look an edit changed. remember snapshots a Look for each
 * text element on the report before the edit; follow compares each element afterwards, fits those
 * whose look differs or that had no snapshot, which are the new ones, and then drops the snapshot,
 * so each follow uses up one remember.
 */
#include "designer/textboxfollower.h"

#include "designer/designobjects.h"
#include "engine/paint/textbox.h"
#include "report/design.h"

namespace cm {

namespace {

// The text elements lying on the report (on its bands or on itself).
template <class Fn>
void forEachTextElement(const TQRCustomReport& report, Fn&& fn)
{
    const Container* owner = report.owner();
    if (!owner)
        return;
    for (Component* c : owner->components()) {
        auto* label = dynamic_cast<TQRCustomLabel*>(c);
        // The owner holds components of any report; only placed labels of this report count.
        if (label && label->parentControl() && label->report() == &report)
            fn(*label);
    }
}

} // namespace

bool fitTextBox(TQRCustomLabel& label)
{
    // Elements without AutoSize or not placed on a parent are left as they are.
    if (!label.autoSize || !label.parentControl())
        return false;
    const QRect fitted = layOutTextBox(label).fitted;
    // False when the box already fits, so callers can tell whether anything moved.
    if (fitted == label.bounds)
        return false;
    setPixelRect(label, fitted);
    label.alignNow();
    return true;
}

TextBoxFollower::Look TextBoxFollower::lookOf(const TQRCustomLabel& label)
{
    const DesignText text = designTextOf(label);
    const TQRFont& font = label.font();
    Look look;
    look.caption = text.caption;
    look.lines = text.lines;
    look.fontName = font.name();
    look.fontHeight = font.height();
    look.fontStyle = int(font.style().bits);
    look.fontPitch = int(font.pitch());
    look.fontCharset = font.charset();
    look.autoSize = label.autoSize;
    look.wordWrap = label.wordWrap;
    look.frameLeft = label.frame.drawLeft;
    look.frameRight = label.frame.drawRight;
    look.frameWidth = label.frame.width;
    return look;
}

void TextBoxFollower::remember(const TQRCustomReport& report)
{
    looks_.clear();
    forEachTextElement(report, [this](const TQRCustomLabel& label) { looks_.emplace(&label, lookOf(label)); });
}

void TextBoxFollower::follow(TQRCustomReport& report)
{
    forEachTextElement(report, [this](TQRCustomLabel& label) {
        const auto it = looks_.find(&label);
        // No snapshot means the element was created during the edit.
        if (it == looks_.end() || !(it->second == lookOf(label)))
            fitTextBox(label);
    });
    looks_.clear();
}

} // namespace cm
