#pragma once
// Where a click on the design surface reaches a band or an element: an
// element is hit inside its box and anywhere on its drawn text; a shape
// without fill (and every line shape) only near its outline, so that what
// it frames stays reachable. Points are report coordinates, model pixels.
#include <QPoint>
#include <QRect>

#include <unordered_map>
#include <vector>

namespace cm {

class Component;
class TQRCustomLabel;
class TQRCustomReport;
class TQRShape;

// Shapes without fill and line shapes: only their outline takes clicks.
bool hitOnOutlineOnly(const Component& c);
// Whether a click at `point` on a shape without fill reaches it: within
// `tolerance` pixels of a line it draws or of a side of its frame.
bool outlineHit(const TQRShape& shape, const QRect& reportRect, QPoint point, int tolerance);

class HitAreas {
public:
    // How near an outline a click must be, in model pixels.
    void setTolerance(int pixels) { tolerance_ = pixels; }
    int tolerance() const { return tolerance_; }

    // The text elements' drawn text is measured once; drop it after a change.
    void clear() { drawnText_.clear(); }

    bool hits(const Component& c, QPoint point);
    // Everything a click at the point reaches, topmost first: the elements
    // from front to back, then the band they lie on.
    std::vector<Component*> componentsAt(const TQRCustomReport& report, QPoint point);
    // The topmost of those, or null.
    Component* topmostAt(const TQRCustomReport& report, QPoint point);

private:
    QRect drawnTextOf(const TQRCustomLabel& label);

    int tolerance_ = 3;
    std::unordered_map<const TQRCustomLabel*, QRect> drawnText_;   // parent pixels
};

} // namespace cm
