/*
 * Decides which components a click on the design surface reaches. hits tests one component: a
 * shape without fill goes to outlineHit, which accepts points near a frame side it draws or near
 * its own line or outline band; every other component takes points inside its report rectangle,
 * and a text element also takes points on its drawn text, measured once per label and cached in
 * drawnText_ until clear. componentsAt walks the report's children from last to first, listing
 * each band's hit elements before the band itself, so topmostAt's front entry is the nearest
 * element.
 */
#include "designer/hitareas.h"

#include "designer/designobjects.h"
#include "engine/paint/textbox.h"
#include "report/design.h"

#include <QPointF>

#include <cmath>
#include <cstdlib>

namespace cm {

namespace {

bool isFilled(const TQRShape& shape)
{
    switch (shape.shape) {
    case TQRShapeType::qrsRectangle:
    // Only rectangles and circles can be filled, and only when their brush is not clear.
    case TQRShapeType::qrsCircle: return shape.brush.style != TBrushStyle::bsClear;
    default: return false;   // lines have nothing inside them
    }
}

bool nearX(QPoint p, int x, int top, int bottom, int tolerance)
{
    // A tolerance box around a vertical segment, grown at both ends too: for x = 10 and tolerance
    // 3, p.x() may be 7 to 13.
    return std::abs(p.x() - x) <= tolerance && p.y() >= top - tolerance && p.y() <= bottom + tolerance;
}

bool nearY(QPoint p, int y, int left, int right, int tolerance)
{
    return std::abs(p.y() - y) <= tolerance && p.x() >= left - tolerance && p.x() <= right + tolerance;
}

// Whether the point lies inside the ellipse with the given centre and semi-axes.
bool insideEllipse(QPointF p, QPointF centre, double a, double b)
{
    // An ellipse shrunk to nothing contains no point, so when the pen eats the whole circle the
    // ring below becomes the full ellipse.
    if (a <= 0 || b <= 0)
        return false;
    // Distance scaled by the semi-axes: with a = 10, b = 5, a point 6 right and 3 below the centre
    // gives 0.36 + 0.36 = 0.72, inside.
    const double dx = (p.x() - centre.x()) / a, dy = (p.y() - centre.y()) / b;
    return dx * dx + dy * dy <= 1.0;
}

} // namespace

bool hitOnOutlineOnly(const Component& c)
{
    auto* shape = dynamic_cast<const TQRShape*>(&c);
    return shape && !isFilled(*shape);
}

bool outlineHit(const TQRShape& shape, const QRect& r, QPoint p, int tolerance)
{
    // x1 and y1 are one past QRect's right() and bottom(), the edges the frame is drawn on.
    const int x0 = r.left(), y0 = r.top(), x1 = r.left() + r.width(), y1 = r.top() + r.height();
    // A wide pen draws inside the box: the outline reaches that far in.
    const int inner = tolerance + std::max(0, shape.pen.width);
    const TQRFrame& f = shape.frame;
    // Frame sides take clicks whatever the shape kind, before the shape's own outline is tested.
    if ((f.drawTop && nearY(p, y0, x0, x1, tolerance)) || (f.drawBottom && nearY(p, y1, x0, x1, tolerance)) ||
        (f.drawLeft && nearX(p, x0, y0, y1, tolerance)) || (f.drawRight && nearX(p, x1, y0, y1, tolerance)))
        return true;
    switch (shape.shape) {
    case TQRShapeType::qrsRectangle: {
        const QRect outer = r.adjusted(-tolerance, -tolerance, tolerance, tolerance);
        const QRect hole = r.adjusted(inner, inner, -inner, -inner);
        // A ring: for a 20x20 box, tolerance 3 and pen width 1, inner is 4, so a point up to 3
        // outside or 4 inside the edge hits and the middle 12x12 does not; a box too small for a
        // hole hits everywhere.
        return containsWithEdges(outer, p) && !(hole.isValid() && hole.contains(p));
    }
    case TQRShapeType::qrsCircle: {
        const QPointF centre(x0 + r.width() / 2.0, y0 + r.height() / 2.0);
        const double a = r.width() / 2.0, b = r.height() / 2.0;
        return insideEllipse(p, centre, a + tolerance, b + tolerance) && !insideEllipse(p, centre, a - inner, b - inner);
    }
    // Line shapes are drawn through the centre of their box, so only a band around that middle
    // line hits.
    case TQRShapeType::qrsVertLine: return nearX(p, x0 + r.width() / 2, y0, y1, tolerance);
    case TQRShapeType::qrsHorLine: return nearY(p, y0 + r.height() / 2, x0, x1, tolerance);
    case TQRShapeType::qrsTopAndBottom: return nearY(p, y0, x0, x1, tolerance) || nearY(p, y1, x0, x1, tolerance);
    case TQRShapeType::qrsRightAndLeft: return nearX(p, x0, y0, y1, tolerance) || nearX(p, x1, y0, y1, tolerance);
    }
    return false;
}

QRect HitAreas::drawnTextOf(const TQRCustomLabel& label)
{
    // Keyed by the label's address, so a stale size stays until clear is called.
    const auto it = drawnText_.find(&label);
    if (it != drawnText_.end())
        return it->second;
    const QRect drawn = layOutTextBox(label).drawn;
    drawnText_.emplace(&label, drawn);
    return drawn;
}

bool HitAreas::hits(const Component& c, QPoint point)
{
    const QRect r = reportRectOf(c);
    // Inside an unfilled shape's box counts only near its outline, leaving what it frames
    // clickable.
    if (auto* shape = dynamic_cast<const TQRShape*>(&c); shape && !isFilled(*shape))
        return outlineHit(*shape, r, point, tolerance_);
    if (r.contains(point))
        return true;
    if (auto* label = dynamic_cast<const TQRCustomLabel*>(&c))
        return drawnTextOf(*label).translated(r.topLeft() - c.bounds.topLeft()).contains(point);
    return false;
}

std::vector<Component*> HitAreas::componentsAt(const TQRCustomReport& report, QPoint point)
{
    std::vector<Component*> found;
    const auto& children = report.childControls();
    // Later children are drawn in front, so walking backwards gives front-to-back order.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        Component* c = *it;
        if (!isBand(c)) {
            if (hits(*c, point))
                found.push_back(c);
            continue;
        }
        // Text drawn beyond its band still reaches its element.
        const auto& elements = c->childControls();
        for (auto e = elements.rbegin(); e != elements.rend(); ++e) {
            if (hits(**e, point))
                found.push_back(*e);
        }
        // The band is added after its elements so any element on it comes first.
        if (reportRectOf(*c).contains(point))
            found.push_back(c);
    }
    return found;
}

Component* HitAreas::topmostAt(const TQRCustomReport& report, QPoint point)
{
    const std::vector<Component*> found = componentsAt(report, point);
    return found.empty() ? nullptr : found.front();
}

} // namespace cm
