#pragma once
// Boxes that follow their text: an automatically sized text element takes
// the size of its text (as the printers lay it out) whenever its text, font,
// frame or AutoSize changes in the designer, or when it is new, as one part
// of that change. Elements that no change touched keep their stored box, so
// a layout loaded and saved again stays the same file.
#include <QString>
#include <QStringList>

#include <unordered_map>

namespace cm {

class TQRCustomLabel;
class TQRCustomReport;

// Fits one automatically sized text element to its text now; true when its box changed.
bool fitTextBox(TQRCustomLabel& label);

class TextBoxFollower {
public:
    // At the start of a change: how every text element of the report looks.
    void remember(const TQRCustomReport& report);
    // At its end: fits the new elements and those whose look changed.
    void follow(TQRCustomReport& report);

private:
    struct Look {
        QString caption;
        QStringList lines;
        QString fontName;
        int fontHeight = 0, fontStyle = 0, fontPitch = 0, fontCharset = 0;
        bool autoSize = false, wordWrap = false;
        bool frameLeft = false, frameRight = false;
        int frameWidth = 0;
        bool operator==(const Look&) const = default;
    };
    static Look lookOf(const TQRCustomLabel& label);

    std::unordered_map<const TQRCustomLabel*, Look> looks_;
};

} // namespace cm
