// The designer's editing on the surface: the selection handle's rectangle,
// drags and arrow keys, alignment and grouping, Tab order, the context menu.
#include "designer/blockoperations.h"
#include "designer/designercore.h"
#include "designer/designobjects.h"
#include "designer/document.h"
#include "report/design.h"

#include <algorithm>
#include <utility>

namespace cm {

namespace {

using Key = std::pair<int, int>;   // (top, left): the reading order on a band

// Ordering by this pair compares top first and left only between equal tops, so (10, 50) comes
// before (12, 0): rows are read top to bottom, then left to right.
Key keyOf(const Component* c)
{
    return {c->bounds.top(), c->bounds.left()};
}

// True for a band or a printable element that carries designer properties; any other component is
// false, and Tab navigation stops on it.
bool hasDesignProps(Component* c)
{
    if (auto* band = dynamic_cast<TQRCustomBand*>(c))
        return band->designProps() != nullptr;
    auto* p = dynamic_cast<TQRPrintable*>(c);
    return p && p->designProps();
}

// A band without designer properties counts as selectable; only a set blockSelection flag takes it
// out of Tab order.
bool selectable(TQRCustomBand* band)
{
    DesignBandProps* d = band->designProps();
    return !d || !d->blockSelection;
}

// The band after (or before) `from` by top, wrapping round; null when there is none.
TQRCustomBand* neighbourBand(const TQRCustomReport& report, const Component* from, bool forward)
{
    // `best` is the nearest band strictly beyond `from`'s top, and `wrap` is the extreme band on
    // the other side. With selectable bands at tops 0, 40 and 90, forward from 40 gives 90, and
    // forward from 90 finds no `best` and wraps to 0.
    TQRCustomBand* best = nullptr;
    TQRCustomBand* wrap = nullptr;
    // With no starting component the search starts from top 0, so forward picks the first band
    // below the report's top edge.
    const int top = from ? from->bounds.top() : 0;
    for (TQRCustomBand* b : report.bandList()) {
        if (!selectable(b))
            continue;
        const int t = b->bounds.top();
        if (forward) {
            // Strict comparison: a band with the same top as `from` is never the next one, only
            // the wrap candidate.
            if (t > top && (!best || t < best->bounds.top()))
                best = b;
            if (!wrap || t < wrap->bounds.top())
                wrap = b;
        } else {
            if (t < top && (!best || t > best->bounds.top()))
                best = b;
            if (!wrap || t > wrap->bounds.top())
                wrap = b;
        }
    }
    return best ? best : wrap;
}

// The first (or last) child of a parent in reading order, or the one right
// after (before) `after` when given.
Component* childInOrder(const Component* parent, bool forward, const Component* after = nullptr)
{
    // Components that are not design objects are skipped. Among the rest, the smallest key wins
    // going forward and the largest going backward.
    Component* best = nullptr;
    for (Component* c : parent->childControls()) {
        if (c == after || !isDesignObject(*c))
            continue;
        const Key k = keyOf(c);
        // With `after`, only keys strictly beyond it count. With children at (10,5), (10,40) and
        // (30,0), forward after (10,5) gives (10,40). A child with exactly the same key as `after`
        // is skipped.
        if (after && (forward ? !(k > keyOf(after)) : !(k < keyOf(after))))
            continue;
        if (!best || (forward ? k < keyOf(best) : k > keyOf(best)))
            best = c;
    }
    return best;
}

} // namespace

// ---------------------------------------------------------------- handle

Component* DesignerCore::selectionParent() const
{
    // The first selected component's parent stands for the whole selection.
    const std::vector<Component*> selection = document_.selection();
    return selection.empty() ? nullptr : selection.front()->parentControl();
}

QRect DesignerCore::handleRect() const
{
    return handleRectOf(document_.selection());
}

QPoint DesignerCore::parentOffset() const
{
    const Component* parent = selectionParent();
    // Nothing selected gives the origin.
    return parent ? reportRectOf(*parent).topLeft() : QPoint();
}

bool DesignerCore::setHandleRect(const QRect& rect, const QString& stepName)
{
    const std::vector<Component*> selection = document_.selection();
    // The handle rectangle is taken before the change so that applyHandleChange can map every
    // component from the old frame to the new one.
    const QRect from = handleRectOf(selection);
    if (selection.empty() || !handleChangeHasEffect(selection, from, rect, options_) ||
        !handleChangeAllowed(selection, from, rect))
        return false;
    // The undo step is named "move" when only the position changes, e.g. (10,10 50x20) to (14,10
    // 50x20), and "resize" otherwise, unless a name is given.
    document_.beginChange(!stepName.isEmpty() ? stepName : rect.size() == from.size() ? tr("move") : tr("resize"));
    applyHandleChange(selection, from, rect, options_);
    document_.endChange();
    // Position or size changed, so the description of the selected element is rebuilt.
    updateInfo();
    return true;
}

bool DesignerCore::moveSelection(int dx, int dy)
{
    // Goes through setHandleRect, so block flags and the no-effect check apply to arrow moves and
    // drags alike.
    return setHandleRect(handleRect().translated(dx, dy));
}

bool DesignerCore::resizeSelection(int dw, int dh)
{
    const QRect r = handleRect();
    // The top-left corner stays fixed; whether the new size is accepted is left to setHandleRect's
    // checks.
    return setHandleRect(QRect(r.topLeft(), QSize(r.width() + dw, r.height() + dh)));
}

QRect DesignerCore::dragResult(int zone, QPoint start, QPoint point, Qt::KeyboardModifiers modifiers) const
{
    const std::vector<Component*> selection = document_.selection();
    if (selection.empty())
        return QRect();
    DragInput drag;
    drag.zone = zone;
    drag.start = start;
    drag.point = point;
    drag.ctrl = modifiers & Qt::ControlModifier;
    drag.shift = modifiers & Qt::ShiftModifier;
    const QSize first = selection.front()->bounds.size();
    // Width over height of the first selected component, used for Shift drags in zone 4: 60x20
    // gives 3.0, and a zero height falls back to 1.0.
    drag.ratio = first.height() > 0 ? double(first.width()) / first.height() : 1.0;
    return dragRect(handleRectOf(selection), drag, options_);
}

QPoint DesignerCore::clampToParent(QPoint point) const
{
    const Component* parent = selectionParent();
    if (!parent)
        return point;
    const QRect area = reportRectOf(*parent);
    // The upper limits are left+width and top+height, one pixel past QRect::right() and bottom().
    // For a parent at x 0 and width 200, x is held in 0..200.
    return QPoint(std::clamp(point.x(), area.left(), area.left() + area.width()),
                  std::clamp(point.y(), area.top(), area.top() + area.height()));
}

bool DesignerCore::keyboardStep(int key, Qt::KeyboardModifiers modifiers)
{
    const std::vector<Component*> selection = document_.selection();
    const bool gridStep = modifiers & Qt::ShiftModifier && modifiers & Qt::ControlModifier;
    const bool elementsOnly =
        !selection.empty() && std::none_of(selection.begin(), selection.end(), [](Component* c) { return isBand(c); });
    // At a zoom other than the model's, arrow steps on elements alone (no bands) are taken in
    // screen pixels. Ctrl+Shift grid steps and any selection with a band go through model pixels.
    if (document_.zoom() != kModelZoom && !gridStep && elementsOnly)
        return screenPixelStep(key, modifiers);
    const QRect to = keyboardRect(handleRect(), key, modifiers, options_);
    // A null rectangle from keyboardRect means the key is not one it handles.
    return !to.isNull() && setHandleRect(to);
}

// Positions are pixels at the report's zoom: at another zoom than the
// model's a step is that many pixels on the screen (half a model pixel at
// zoom 200), which the elements' native lengths hold exactly.
bool DesignerCore::screenPixelStep(int key, Qt::KeyboardModifiers modifiers)
{
    const bool horizontal = key == Qt::Key_Left || key == Qt::Key_Right;
    if (!horizontal && key != Qt::Key_Up && key != Qt::Key_Down)
        return false;
    // Left and Up step backwards. With keyboardMoveX 1, Left gives -1 and Right +1.
    const int pixels = (key == Qt::Key_Left || key == Qt::Key_Up ? -1 : 1) *
                       (horizontal ? options_.keyboardMoveX : options_.keyboardMoveY);
    const bool resize = modifiers & Qt::ShiftModifier;
    const std::vector<Component*> selection = document_.selection();
    // Checked for every selected component before anything changes: one blocked component refuses
    // the whole step, so none moves.
    for (Component* c : selection) {
        const BlockFlags flags = blockFlagsOf(*c);
        if (resize ? flags.blockResize : flags.blockMove)
            return false;
    }
    const int zoom = document_.zoom();
    bool changed = false;
    document_.beginChange(resize ? tr("resize") : tr("move"));
    // Components that are not printable elements, such as bands, are skipped; keyboardStep sends
    // only element-only selections here.
    for (Component* c : selection) {
        auto* e = dynamic_cast<TQRPrintable*>(c);
        if (!e)
            continue;
        TQRPrintableSize& size = e->size;
        const Extended delta = size.fromPixels(pixels, zoom);
        // Shift resizes through width or height; otherwise left or top moves.
        const auto index = resize ? (horizontal ? TQRPrintableSize::W : TQRPrintableSize::H)
                                  : (horizontal ? TQRPrintableSize::L : TQRPrintableSize::T);
        Extended& value = size.values[index];
        const Extended before = value;
        if (resize && delta < 0) {
            const int minimum = horizontal ? options_.minElementWidth : options_.minElementHeight;
            // A shrink stops at the minimum element size converted to native units, but never
            // grows an element already below it. With minimum 5, width 6 and delta -2: max(4, 5) =
            // 5. With width 3: max(1, 3) = 3, so nothing changes.
            value = std::max(value + delta, std::min(value, size.fromPixels(minimum, kModelZoom)));
        } else {
            value += delta;
        }
        if (value == before)
            continue;
        changed = true;
        // AutoSize is turned off so the element keeps the size just given.
        if (resize && hasProperty(*c, u"AutoSize"))
            cm::setProperty(*c, u"AutoSize", PropValue(false));
        size.applyToControl();
        e->alignNow();
    }
    // The change bracket is always closed, including when no element changed. Only a real change
    // refreshes the info and returns true.
    document_.endChange();
    if (changed)
        updateInfo();
    return changed;
}

// ---------------------------------------------------------------- block operations

void DesignerCore::alignSelection(DesignCommand command)
{
    const std::vector<Component*> selection = document_.selection();
    // Centring in the parent goes through setHandleRect, so block flags and the effect check
    // apply, and it is one step named "centre".
    if (command == DesignCommand::AlignParentCenterHorizontal || command == DesignCommand::AlignParentCenterVertical) {
        const QRect to =
            centredInParent(selection, handleRect(), command == DesignCommand::AlignParentCenterHorizontal);
        if (!to.isNull())
            setHandleRect(to, tr("centre"));
        return;
    }
    // Other commands need at least as many selected components as componentsNeeded reports, and
    // always at least one.
    if (int(selection.size()) < std::max(1, componentsNeeded(command)))
        return;
    document_.beginChange(tr("align"));
    alignComponents(command, selection);
    document_.endChange();
    updateInfo();
}

void DesignerCore::groupSelection()
{
    const std::vector<Component*> selection = document_.selection();
    if (selection.empty())
        return;
    document_.beginChange(tr("group"));
    // The counter rises on every call, so each group made by this designer gets a number no
    // earlier group used. Zero means ungrouped, which is what the context menu tests.
    ++groupCounter_;
    for (Component* c : selection)
        setGroupId(c, groupCounter_);
    document_.endChange();
}

void DesignerCore::ungroup(Component* c)
{
    if (!c)
        return;
    document_.beginChange(tr("ungroup"));
    setGroupId(c, 0);
    document_.endChange();
    // The component leaves the selection; the rest of its former group stays selected.
    document_.deselect(c);
}

void DesignerCore::ungroupAll()
{
    const std::vector<Component*> selection = document_.selection();
    if (selection.empty())
        return;
    document_.beginChange(tr("ungroup"));
    for (Component* c : selection)
        setGroupId(c, 0);
    document_.endChange();
    // Clearing with notifications updates the controls, the info and the font toolbar.
    clearSelection();
}

// ---------------------------------------------------------------- keyboard selection

void DesignerCore::selectNext(bool forward)
{
    const std::vector<Component*> selection = document_.selection();
    // Tab does nothing unless the first selected component carries designer properties.
    if (selection.empty() || !hasDesignProps(selection.front()))
        return;
    Component* from = selection.front();
    const TQRCustomReport& report = document_.report();
    Component* next = nullptr;
    // Forward from a band enters its first child, or moves to the next band when it has none.
    // Backward goes to the last child of the previous band, or to that band when it is empty.
    if (isBand(from)) {
        if (forward) {
            next = childInOrder(from, true);
            if (!next)
                next = neighbourBand(report, from, true);
        } else {
            Component* band = neighbourBand(report, from, false);
            next = band ? childInOrder(band, false) : nullptr;
            if (!next)
                next = band;
        }
    } else {
        Component* parent = from->parentControl();
        // From an element, the sibling next in reading order. Past the last one, forward continues
        // to the next band and backward returns to the parent band.
        next = parent ? childInOrder(parent, forward, from) : nullptr;
        if (!next && isBand(parent))
            next = forward ? neighbourBand(report, parent, true) : parent;
    }
    // With nowhere to go, the selection stays on the same component.
    if (!next)
        next = from;
    {
        // The clear is silent so that only the following select() notifies. select() also takes in
        // the rest of the target's group.
        const QSignalBlocker quiet(&document_);
        document_.clearSelection();
    }
    select(next);
}

void DesignerCore::selectParentBand()
{
    const std::vector<Component*> selection = document_.selection();
    // Only when the first selected component sits directly on a band; an element inside another
    // element stays selected.
    if (selection.empty() || !isBand(selection.front()->parentControl()))
        return;
    Component* band = selection.front()->parentControl();
    {
        const QSignalBlocker quiet(&document_);
        document_.clearSelection();
    }
    select(band);
}

// ---------------------------------------------------------------- editing and the menu

bool DesignerCore::editComponent(Component* c)
{
    // A BlockEdit component or a cancelled edit returns false and leaves the selection untouched.
    if (!c || blockFlagsOf(*c).blockEdit)
        return false;
    if (!editProperties(c))
        return false;
    {
        const QSignalBlocker quiet(&document_);
        document_.clearSelection();
    }
    // After an edit the component is selected alone, with its group, so the controls and info
    // reflect the edited values.
    select(c);
    return true;
}

void DesignerCore::showContextMenu(Component* c, QPoint point)
{
    if (!c || !popupMenuHandler)
        return;
    enum class Action { None, Enabled, Edit, Options, Formula, PrintFormula, Scripts, Front, Back, Group, Ungroup,
                        UngroupAll };
    // EditorEnabled takes precedence over Enabled; with neither, the first entry cannot toggle
    // anything.
    const QString enabledName = hasProperty(*c, u"EditorEnabled") ? QStringLiteral("EditorEnabled")
                                : hasProperty(*c, u"Enabled")     ? QStringLiteral("Enabled")
                                                                  : QString();
    bool enabled = false;
    // The first item's text starts with a null character and a letter: Y when enabled, N when not,
    // D when there is no such property.
    QString marker = QStringLiteral("D");
    if (!enabledName.isEmpty()) {
        const auto value = getProperty(*c, enabledName);
        // A missing or non-boolean value counts as disabled.
        enabled = value && std::holds_alternative<bool>(*value) && std::get<bool>(*value);
        marker = enabled ? QStringLiteral("Y") : QStringLiteral("N");
    }
    std::vector<std::pair<QString, Action>> items;
    const auto add = [&](const char* key, const char* fallback, Action action) {
        items.emplace_back(message(QString::fromLatin1(key), QString::fromLatin1(fallback)), action);
    };
    const auto separator = [&] { items.emplace_back(QStringLiteral("-"), Action::None); };
    items.emplace_back(QChar(0) + marker + message(QStringLiteral("PopupMenuEnabled"), QStringLiteral("Enabled")),
                       Action::Enabled);
    separator();
    add("PopupMenuProperties", "Properties", Action::Edit);
    add("PopupMenuOptions", "Options", Action::Options);
    separator();
    // The formula and script entries are offered only when exactly one component is selected.
    const int count = document_.selectionCount();
    // A band's formulas: what it prints under, and a group's grouping.
    if (count == 1 && isBand(c) && editFormulaHandler && !blockFlagsOf(*c).blockEdit) {
        if (hasProperty(*c, u"Expression"))
            add("PopupMenuExpression", "Expression...", Action::Formula);
        if (hasProperty(*c, u"PrintExpression"))
            add("PopupMenuPrintExpression", "Print expression...", Action::PrintFormula);
        separator();
    }
    // Scripts are offered only for a component with DesignBackground, and only when scripts are
    // enabled and users may edit them.
    if (count == 1 && hasProperty(*c, u"DesignBackground") && options_.scriptsEnabled && options_.scriptEditByUser) {
        add("PopupMenuScripts", "Scripts", Action::Scripts);
        separator();
    }
    add("PopupMenuBringToFront", "Bring to front", Action::Front);
    add("PopupMenuSendToBack", "Send to back", Action::Back);
    // Group is offered when the component already belongs to a group or two or more are selected;
    // the ungroup entries appear only for a grouped component.
    if (groupIdOf(c) != 0 || count >= 2) {
        separator();
        add("PopupMenuGroup", "Group", Action::Group);
        if (groupIdOf(c) != 0) {
            add("PopupMenuUngroup", "Ungroup", Action::Ungroup);
            add("PopupMenuUngroupAll", "Ungroup all", Action::UngroupAll);
        }
    }
    QStringList texts;
    for (const auto& item : items)
        texts << item.first;
    const int chosen = popupMenuHandler(texts, point);
    // The index counts separators too; those map to None, and an index out of range is ignored.
    if (chosen < 0 || chosen >= int(items.size()))
        return;
    switch (items[size_t(chosen)].second) {
    case Action::Enabled:
        if (!enabledName.isEmpty()) {
            // One undo step, named after the new state: "disable" when the property is on now.
            document_.beginChange(enabled ? tr("disable") : tr("enable"));
            cm::setProperty(*c, enabledName, PropValue(!enabled));
            document_.endChange();
        }
        break;
    case Action::Edit: editComponent(c); break;
    case Action::Options:
        if (blockOptionsHandler)
            blockOptionsHandler(c);
        break;
    // The handler is present here, because the formula entries are added only when it is set.
    case Action::Formula: editFormulaHandler(c, QStringLiteral("Expression")); break;
    case Action::PrintFormula: editFormulaHandler(c, QStringLiteral("PrintExpression")); break;
    case Action::Scripts:
        if (editScriptHandler)
            editScriptHandler(c);
        break;
    case Action::Front: bringSelectionToFront(); break;
    case Action::Back: sendSelectionToBack(); break;
    case Action::Group: groupSelection(); break;
    case Action::Ungroup: ungroup(c); break;
    case Action::UngroupAll: ungroupAll(); break;
    case Action::None: break;
    }
}

} // namespace cm
