/*
 * Shows the report at the document's zoom through a ReportPainter and turns mouse and keys into
 * designer actions. Widget coordinates become model coordinates (zoom 100 = one model pixel per
 * widget pixel) before anything reaches DesignerCore. Moving or resizing the selection is handled
 * here: a press arms drag_, moves draw a dotted ghost outline, and the release hands the final
 * rectangle to the designer's handle; every other press, move and release goes to DesignerCore.
 * Document signals clear the painter's caches, resize the widget to the report and repaint;
 * selection changes repaint the grab squares.
 */
#include "designer/widgets/designsurface.h"

#include "designer/designercore.h"
#include "designer/designobjects.h"
#include "designer/document.h"
#include "designer/hitareas.h"
#include "designer/selectionhandle.h"
#include "designer/widgets/reportpainter.h"
#include "designer/widgets/surfaceaccessible.h"
#include "engine/paint/textlayout.h"
#include "report/design.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>

#include <cmath>

namespace cm {

namespace {

// Ordinals 1 to 5 pick a dashed style or no pen; 0 and any other value draw solid.
Qt::PenStyle penStyleOf(int ordinal)
{
    switch (ordinal) {
    case 1: return Qt::DashLine;
    case 2: return Qt::DotLine;
    case 3: return Qt::DashDotLine;
    case 4: return Qt::DashDotDotLine;
    case 5: return Qt::NoPen;
    default: return Qt::SolidLine;
    }
}

// Built again for every paint, so option changes show on the next repaint without any signal.
SurfaceMarks marksOf(const DesignerOptions& o, bool designMarks)
{
    SurfaceMarks m;
    m.designMarks = designMarks;
    m.showBandNames = o.showBandNames;
    m.showComponentFrames = o.showComponentFrames;
    m.componentFrameColor = toQColor(o.componentFrameColor);
    m.componentFrameStyle = penStyleOf(o.componentFrameStyle);
    m.bandNameFont = toQFont(o.bandNameFont);
    m.bandNameColor = toQColor(o.bandNameFont.color());
    return m;
}

} // namespace

DesignSurface::DesignSurface(Document& document, DesignerCore& designer, QWidget* parent)
    : QWidget(parent), document_(document), designer_(designer),
      painter_(std::make_unique<ReportPainter>(document.report()))
{
    // The painter fills the paper over the whole widget, which is sized to the report, so Qt need
    // not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Tracking delivers moves with no button held, which updateCursor needs.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    registerSurface(*this);
    connect(&document_, &Document::changed, this, &DesignSurface::modelChanged);
    connect(&document_, &Document::reportReplaced, this, &DesignSurface::reportReplaced);
    connect(&document_, &Document::zoomChanged, this, &DesignSurface::zoomChanged);
    connect(&document_, &Document::selectionChanged, this, &DesignSurface::selectionChanged);
    connect(&designer_, &DesignerCore::rubberBandChanged, this, qOverload<>(&QWidget::update));
    // Entering or leaving an insert state changes the cursor at once, at the pointer's current
    // position.
    connect(&designer_, &DesignerCore::designStateChanged, this, [this] { updateCursor(mapFromGlobal(QCursor::pos())); });
    resize(sizeHint());
}

DesignSurface::~DesignSurface() = default;

QPoint DesignSurface::toModel(QPoint p) const
{
    // Zoom is clamped to at least 1 to avoid division by zero, and floor keeps negative points to
    // the left: at zoom 200, widget x 7 becomes 3 and x -1 becomes -1.
    const double scale = 100.0 / std::max(1, document_.zoom());
    return QPoint(int(std::floor(p.x() * scale)), int(std::floor(p.y() * scale)));
}

QRect DesignSurface::toWidget(const QRect& r) const
{
    return toWidgetRect(r, document_.zoom());
}

QRect DesignSurface::componentRect(const Component* c) const
{
    return c ? toWidget(reportRectOf(*c)) : QRect();
}

void DesignSurface::setShowDesignMarks(bool on)
{
    if (designMarks_ == on)
        return;
    designMarks_ = on;
    update();
}

void DesignSurface::setAddCursor(const QCursor& cursor)
{
    addCursor_ = cursor;
    updateCursor(mapFromGlobal(QCursor::pos()));
}

QSize DesignSurface::sizeHint() const
{
    // The report's bounds at the current zoom; with resize in modelChanged this keeps the widget
    // the size of the paper.
    return toWidget(QRect(QPoint(0, 0), document_.report().bounds.size())).size();
}

void DesignSurface::modelChanged()
{
    // Element printers and band images may refer to changed or deleted components, so they are
    // dropped and rebuilt on the next paint.
    painter_->invalidate();
    if (size() != sizeHint())
        resize(sizeHint());
    // Lets an enclosing layout or scroll area see the new size.
    updateGeometry();
    update();
}

void DesignSurface::reportReplaced()
{
    modelChanged();
    // A replaced report has entirely new components, so the accessibility layer is told that the
    // surface's children changed.
    announceSurfaceReordered(*this);
}

void DesignSurface::zoomChanged()
{
    modelChanged();
}

void DesignSurface::selectionChanged()
{
    update();
    announceSurfaceSelection(*this);
}

void DesignSurface::updateCursor(QPoint widgetPoint)
{
    // Any state other than Normal shows the add cursor, but only over a component that a hit test
    // finds.
    const bool inserting = designer_.designState() != DesignState::Normal;
    if (inserting) {
        if (designer_.hitTest(toModel(widgetPoint)))
            setCursor(addCursor_);
        else
            unsetCursor();
        return;
    }
    const int zone = grabZoneAt(widgetPoint);
    // When locked, the forbidden cursor shows wherever a press would start a resize or a move.
    if (designer_.locked && (zone != kMoveZone || selectedUnder(toModel(widgetPoint))))
        setCursor(Qt::ForbiddenCursor);
    else if (zone != kMoveZone)
        setCursor(cursorForZone(zone));
    else
        unsetCursor();
}

int DesignSurface::grabZoneAt(QPoint widgetPoint) const
{
    // Grab squares exist only for a single selection; with none or several, every point counts as
    // the move zone.
    if (document_.selectionCount() != 1)
        return kMoveZone;
    // The handle rectangle is in the parent's coordinates; the offset moves it into report
    // coordinates before the point is made relative to its top-left.
    const QRect handle = designer_.handleRect().translated(designer_.parentOffset());
    return cm::grabZoneAt(handle.size(), toModel(widgetPoint) - handle.topLeft());
}

// The first selected component whose rectangle, grown as the grab squares
// reach, holds the point; a shape without fill only near its outline.
Component* DesignSurface::selectedUnder(QPoint point) const
{
    for (Component* c : document_.selection()) {
        if (hitOnOutlineOnly(*c)) {
            if (designer_.reaches(*c, point))
                return c;
            continue;
        }
        const QRect r = reportRectOf(*c);
        // Example: a box at (10,10) of 20×20 (right and bottom 29) is hit from x 8 to 31 and y 8
        // to 33; the bottom reaches further than the other sides.
        if (QRect(QPoint(r.left() - 2, r.top() - 2), QPoint(r.right() + 2, r.bottom() + 4)).contains(point))
            return c;
    }
    return nullptr;
}

void DesignSurface::paintEvent(QPaintEvent* event)
{
    // Design marks turn on both the painter's guides and the selection overlay drawn on top.
    painter_->paint(*this, event->rect(), document_.zoom(), marksOf(designer_.options(), designMarks_));
    if (designMarks_)
        paintSelection(event);
}

void DesignSurface::paintSelection(QPaintEvent* event)
{
    QPainter p(this);
    p.setClipRect(event->rect());
    const std::vector<Component*> selection = document_.selection();
    if (!selection.empty()) {
        std::vector<QRect> rects;
        rects.reserve(selection.size());
        for (const Component* c : selection)
            rects.push_back(c->bounds);
        // Black squares for one component, grey ones for several.
        const QColor color = selection.size() == 1 ? QColor(Qt::black) : QColor(0x80, 0x80, 0x80);
        const QPoint offset = designer_.parentOffset();
        for (const QRect& square : grabSquaresOf(rects))
            p.fillRect(toWidget(square.translated(offset)), color);
    }
    p.setBrush(Qt::NoBrush);
    // The rectangle is shrunk by one pixel on the right and bottom so the dotted outline stays
    // inside the ghost's widget rectangle.
    if (!drag_.ghost.isNull()) {
        p.setPen(QPen(Qt::black, 0, Qt::DotLine));
        p.drawRect(toWidget(drag_.ghost).adjusted(0, 0, -1, -1));
    }
    if (designer_.rubberBandActive()) {
        p.setPen(QPen(Qt::black, 0, Qt::DotLine));
        p.drawRect(toWidget(designer_.rubberBand().normalized()).adjusted(0, 0, -1, -1));
    }
}

// ---------------------------------------------------------------- mouse

void DesignSurface::mousePressEvent(QMouseEvent* event)
{
    // Takes keyboard focus so arrows, Tab and Delete reach keyPressEvent after a click.
    setFocus(Qt::MouseFocusReason);
    const QPoint point = toModel(event->position().toPoint());
    event->accept();
    // In an insert state every button goes straight to the designer with the component hit.
    if (designer_.designState() == DesignState::Normal) {
        if (event->button() == Qt::LeftButton) {
            leftButtonDown(event, point);
            return;
        }
        if (event->button() == Qt::RightButton) {
            rightButtonDown(event, point);
            return;
        }
    }
    designer_.mouseDown(event->button(), event->modifiers(), designer_.hitTest(point), point);
}

void DesignSurface::leftButtonDown(QMouseEvent* event, QPoint point)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    // grabZoneAt expects widget coordinates and converts them itself.
    const int zone = grabZoneAt(event->position().toPoint());
    // A locked designer still consumes the press but never arms, so no ghost appears and nothing
    // moves.
    const auto arm = [&](int z) { drag_ = Drag{!designer_.locked, false, z, point, QRect()}; };
    const bool shift = modifiers & Qt::ShiftModifier, alt = modifiers & Qt::AltModifier;
    // Ctrl starts a rubber band off the grab squares, Shift+Alt anywhere.
    if ((modifiers & Qt::ControlModifier && zone == kMoveZone) || (shift && alt)) {
        designer_.mouseDown(Qt::LeftButton, modifiers, designer_.hitTest(point), point);
        return;
    }
    // Alt+click reaches what lies underneath, one deeper each time.
    if (alt && zone == kMoveZone) {
        // The selection may change to the deeper component; arming then lets the same press drag
        // it.
        designer_.selectUnderneath(point);
        if (document_.selectionCount() > 0)
            arm(kMoveZone);
        return;
    }
    // A press on a grab square arms that square's resize, whatever lies beneath.
    if (zone != kMoveZone) {
        arm(zone);
        return;
    }
    Component* hit = designer_.hitTest(point);
    Component* selected = selectedUnder(point);
    // Text drawn beyond a selected element's box moves it too.
    if (!selected && hit && document_.isSelected(hit))
        selected = hit;
    // An element not yet selected takes the click, also on a selected band.
    if (hit && !document_.isSelected(hit) && !(selected && isBand(hit))) {
        designer_.mouseDown(Qt::LeftButton, modifiers, hit, point);
        // The designer may or may not have selected the hit component (modifiers may toggle it
        // off); only a selected one is dragged.
        if (document_.isSelected(hit))
            arm(kMoveZone);
        return;
    }
    if (selected) {
        // Shift on one of several selected components removes it; when it is the only one, Shift
        // still arms a move.
        if (modifiers & Qt::ShiftModifier && document_.selectionCount() > 1)
            designer_.deselect(selected);
        else
            arm(kMoveZone);
        return;
    }
    // Reached only with nothing under the point, so the designer starts its empty-space handling,
    // such as a rubber band.
    designer_.mouseDown(Qt::LeftButton, modifiers, hit, point);
}

void DesignSurface::rightButtonDown(QMouseEvent* event, QPoint point)
{
    // Right-clicking a selected component keeps the whole selection; otherwise the hit component
    // becomes the only selection.
    Component* target = selectedUnder(point);
    if (!target) {
        target = designer_.hitTest(point);
        if (!target) {
            designer_.mouseDown(Qt::RightButton, event->modifiers(), nullptr, point);
            return;
        }
        designer_.clearSelection();
        designer_.select(target);
    }
    if (event->modifiers() & Qt::ShiftModifier) {
        // Shift opens the block options only when allowed and a handler is set; either way no
        // context menu follows.
        if (designer_.options().allowBlockEdit && designer_.blockOptionsHandler)
            designer_.blockOptionsHandler(target);
        return;
    }
    designer_.showContextMenu(target, point);
}

QRect DesignSurface::ghostFor(QPoint point, Qt::KeyboardModifiers modifiers) const
{
    // A null rectangle from the designer means no ghost.
    const QRect r = designer_.dragResult(drag_.zone, drag_.start, point, modifiers);
    if (r.isNull())
        return QRect();
    // The outline shows the components' extent, inside the handle's margin.
    return QRect(QPoint(r.left() + 2, r.top() + 2), QPoint(r.left() + r.width() - 3, r.top() + r.height() - 3))
        .translated(designer_.parentOffset());
}

namespace {

// The four edges of an outline: all a moving ghost needs repainted.
QRegion outlineRegion(const QRect& r)
{
    // A null ghost (no drag) needs no repaint.
    if (r.isNull())
        return QRegion();
    const QRect grown = r.adjusted(-1, -1, 1, 1);
    // Example: r at (0,0) of 10×10 gives the ring from (-1,-1) to (10,10) minus the inner (2,2) to
    // (7,7): three pixels wide, covering the outline drawn one pixel inside r plus a pixel beyond.
    return QRegion(grown).subtracted(QRegion(r.adjusted(2, 2, -2, -2)));
}

} // namespace

void DesignSurface::moveGhost(const QRect& ghost)
{
    // An unchanged ghost needs no repaint.
    if (ghost == drag_.ghost)
        return;
    // The old outline is repainted too, so it disappears when the new one is drawn.
    QRegion dirty = outlineRegion(toWidget(drag_.ghost));
    dirty += outlineRegion(toWidget(ghost));
    drag_.ghost = ghost;
    update(dirty);
}

void DesignSurface::endDrag()
{
    moveGhost(QRect());
    // Disarms so following moves and the release go to the designer again.
    drag_ = Drag{};
    unsetCursor();
}

void DesignSurface::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint widgetPoint = event->position().toPoint();
    const QPoint point = toModel(widgetPoint);
    event->accept();
    // The drag becomes active on the first move with the left button held; the point is clamped so
    // the ghost stays within the parent.
    if (drag_.armed && event->buttons() & Qt::LeftButton) {
        drag_.active = true;
        setCursor(drag_.zone == kMoveZone ? QCursor(Qt::SizeAllCursor) : QCursor(cursorForZone(drag_.zone)));
        moveGhost(ghostFor(designer_.clampToParent(point), event->modifiers()));
        return;
    }
    designer_.mouseMove(point);
    // While a button is held, the cursor set at the press stays.
    if (event->buttons() == Qt::NoButton)
        updateCursor(widgetPoint);
}

void DesignSurface::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    const QPoint point = toModel(event->position().toPoint());
    if (drag_.armed && event->button() == Qt::LeftButton) {
        const QPoint end = designer_.clampToParent(point);
        // A press and release with no movement, or back to the start point, counts as a click and
        // changes nothing.
        const bool moved = drag_.active && end != drag_.start;
        // Copied because endDrag resets drag_, and its zone and start are still needed below.
        const Drag drag = drag_;
        endDrag();
        // A click on the selection changes nothing.
        if (moved)
            designer_.setHandleRect(designer_.dragResult(drag.zone, drag.start, end, event->modifiers()));
        updateCursor(event->position().toPoint());
        return;
    }
    // Releases the designer tracked itself, such as a rubber band, end there.
    designer_.mouseUp(event->button(), event->modifiers(), point);
}

void DesignSurface::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Double clicks in other buttons or states count as another press.
    if (event->button() != Qt::LeftButton || designer_.designState() != DesignState::Normal) {
        mousePressEvent(event);
        return;
    }
    // The first click's press may have armed a drag; clearing it sends this click's release to the
    // designer instead of applying a move.
    drag_ = Drag{};
    const QPoint point = toModel(event->position().toPoint());
    Component* target = selectedUnder(point);
    if (!target)
        target = designer_.hitTest(point);
    // A component opens its editor; empty space opens the report's properties.
    if (target)
        designer_.editComponent(target);
    else
        designer_.editProperties(&document_.report());
    event->accept();
}

// ---------------------------------------------------------------- keys

bool DesignSurface::focusNextPrevChild(bool next)
{
    // Tab walks through the bands and elements while something is selected.
    if (document_.selectionCount() > 0)
        return false;
    // With nothing selected, Tab moves focus between widgets as usual.
    return QWidget::focusNextPrevChild(next);
}

void DesignSurface::keyPressEvent(QKeyEvent* event)
{
    const int count = document_.selectionCount();
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // During a drag Enter is left to the base class.
        if (drag_.active)
            break;
        if (count == 0)
            designer_.editProperties(&document_.report());
        else if (count == 1)
            designer_.editComponent(document_.selection().front());
        event->accept();
        return;
    case Qt::Key_Escape:
        // Escape first leaves an insert state; in Normal it selects the band around the selection.
        if (designer_.designState() != DesignState::Normal)
            designer_.setDesignState(DesignState::Normal);
        else
            designer_.selectParentBand();
        event->accept();
        return;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        if (count > 0) {
            // Tab goes forward unless Shift is held; Backtab goes backward.
            designer_.selectNext(event->key() == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier));
            event->accept();
            return;
        }
        break;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Arrows step the selection through the designer, but not while a drag is active.
        if (count > 0 && !drag_.active) {
            designer_.keyboardStep(event->key(), event->modifiers());
            event->accept();
            return;
        }
        break;
    case Qt::Key_Delete:
        if (count > 0) {
            designer_.deleteSelection();
            event->accept();
            return;
        }
        break;
    default: break;
    }
    // Keys not handled above, and the cases that broke out of the switch, go to the base class.
    QWidget::keyPressEvent(event);
}

} // namespace cm
