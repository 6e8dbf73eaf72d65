/*
 * Handles the report designer's interaction. Mouse input drives selection, rubber-band selection
 * and insertion. Commands change fonts, alignment, transparency, stacking order and deletion
 * inside Document change steps, and the enabled states, font controls and info line follow the
 * selection. Document signals keep all of this current: a selection change refreshes the controls
 * and info, a change drops the cached hit areas, and a replaced report resets the state and the
 * rubber band. Hit tests go through hitAreas_, whose tolerance is set from the zoom before each
 * query. Optional handlers supply dialogs and vetoes, and each is checked before use.
 */
#include "designer/designercore.h"

#include "designer/blockoperations.h"
#include "designer/componentinfo.h"
#include "designer/designobjects.h"
#include "designer/document.h"
#include "designer/messageboxes.h"
#include "report/design.h"

#include <QClipboard>
#include <QGuiApplication>
#include <algorithm>
#include <map>

namespace cm {

namespace {

// A sentinel x for rubberStart_ that means no rubber band is being drawn; both points are reset to
// it when a band ends.
constexpr int kNoPoint = -10000;

// The rectangle with both points as corners, both included.
QRect spanned(QPoint a, QPoint b)
{
    // E.g. (10,40) and (30,20) give left 10, top 20, right 30 and bottom 40, so both points lie
    // inside.
    return QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                 QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
}

TQRControl* fontHolder(Component* c)
{
    // Only components that declare a Font property and are controls count.
    return hasProperty(*c, u"Font") ? dynamic_cast<TQRControl*>(c) : nullptr;
}

} // namespace

DesignerCore::DesignerCore(Document& document, QObject* parent) : QObject(parent), document_(document)
{
    options_.bandNameFont.setName(QStringLiteral("MS Sans Serif"));
    options_.bandNameFont.setColor(0xC0C0C0);
    options_.bandNameFont.setHeight(20);
    connect(&document_, &Document::selectionChanged, this, [this] {
        updateSelectionControls();
        updateInfo();
    });
    connect(&document_, &Document::changed, this, [this] {
        // Any change may move components, so the cached hit areas are dropped.
        hitAreas_.clear();
        updateSelectionControls();
    });
    connect(&document_, &Document::historyChanged, this, &DesignerCore::updateSelectionControls);
    // The position shown is in pixels at the zoom.
    connect(&document_, &Document::zoomChanged, this, &DesignerCore::updateInfo);
    // Only a GUI application has a clipboard to watch; otherwise canPaste_ keeps its starting
    // value.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &DesignerCore::updatePasteState);
        canPaste_ = canPasteNow();
    }
    connect(&document_, &Document::reportReplaced, this, [this] {
        setDesignState(DesignState::Normal);
        rubberStart_ = rubberCurrent_ = QPoint(kNoPoint, kNoPoint);
        hitAreas_.clear();
    });
    // The enabled states are set once, before any signal arrives.
    updateSelectionControls();
}

DesignerCore::~DesignerCore() = default;

void DesignerCore::setDesignState(DesignState state)
{
    // Only a real change of state is emitted.
    if (state == state_)
        return;
    state_ = state;
    emit designStateChanged(state);
}

// ---------------------------------------------------------------- mouse

void DesignerCore::mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, Component* sender, QPoint point)
{
    const bool normal = state_ == DesignState::Normal;
    // Shift+Alt starts a rubber band over elements too (a picture filling the card).
    const bool shiftAlt = (modifiers & Qt::ShiftModifier) && (modifiers & Qt::AltModifier);
    // In the normal state, a left click with Ctrl, a left click with Shift+Alt, or a left click on
    // no component starts a rubber band instead of selecting.
    if (button == Qt::LeftButton && normal && (modifiers & Qt::ControlModifier || shiftAlt || !sender)) {
        startRubberBand(point);
        return;
    }
    if (button != Qt::LeftButton || !normal || !sender) {
        // A right click on the bare report with nothing selected opens the report's properties.
        // When scripts are editable and a menu handler exists, a menu opens instead; its entry 0
        // is properties and entry 2 is scripts, with 1 the separator.
        if (button == Qt::RightButton && normal && !sender && document_.selectionCount() == 0) {
            int chosen = 0;
            if (options_.scriptsEnabled && options_.scriptEditByUser && popupMenuHandler) {
                chosen = popupMenuHandler({message(QStringLiteral("PopupMenuProperties"), QString()),
                                           QStringLiteral("-"),
                                           message(QStringLiteral("PopupMenuScripts"), QStringLiteral("Scripts"))},
                                          point);
            }
            // With no menu handler, chosen stays 0 and the properties open directly.
            if (chosen == 0)
                editProperties(&document_.report());
            else if (chosen == 2 && editScriptHandler)
                editScriptHandler(&document_.report());
        } else if (!normal && button == Qt::LeftButton) {
            // A left click in any state other than normal goes to insertAt.
            insertAt(point);
        }
        return;
    }
    // A click on a component that is already selected keeps the selection; on another component,
    // Shift adds to the selection and a plain click replaces it.
    if (!document_.isSelected(sender)) {
        if (!(modifiers & Qt::ShiftModifier))
            clearSelection();
        select(sender);
    }
}

void DesignerCore::mouseMove(QPoint point)
{
    if (!rubberBandActive())
        return;
    rubberCurrent_ = point;
    emit rubberBandChanged(rubberBand());
}

void DesignerCore::mouseUp(Qt::MouseButton, Qt::KeyboardModifiers, QPoint point)
{
    if (rubberBandActive())
        finishRubberBand(point);
}

namespace {

// Three screen pixels round an outline, in model pixels at the zoom.
int outlineTolerance(int zoom)
{
    // This is the ceiling of 300 / zoom, at least 1: zoom 100 gives 3, zoom 200 gives 2 and zoom
    // 50 gives 6. A zoom of 0 or less counts as 1, which gives 300.
    return std::max(1, (300 + std::max(1, zoom) - 1) / std::max(1, zoom));
}

} // namespace

Component* DesignerCore::hitTest(QPoint point) const
{
    // The tolerance is set on every query because the zoom may have changed since the last one.
    hitAreas_.setTolerance(outlineTolerance(document_.zoom()));
    return hitAreas_.topmostAt(document_.report(), point);
}

std::vector<Component*> DesignerCore::componentsAt(QPoint point) const
{
    hitAreas_.setTolerance(outlineTolerance(document_.zoom()));
    return hitAreas_.componentsAt(document_.report(), point);
}

bool DesignerCore::reaches(const Component& c, QPoint point) const
{
    hitAreas_.setTolerance(outlineTolerance(document_.zoom()));
    return hitAreas_.hits(c, point);
}

void DesignerCore::selectUnderneath(QPoint point)
{
    const std::vector<Component*> under = componentsAt(point);
    if (under.empty())
        return;
    // After the last selected one found here; with none, as if the topmost were.
    size_t from = 0;
    for (size_t i = 0; i < under.size(); ++i) {
        if (document_.isSelected(under[i]))
            from = i;
    }
    Component* next = under[(from + 1) % under.size()];
    clearSelection();
    select(next);
}

QRect DesignerCore::reportRect(const Component* c) const
{
    return c ? reportRectOf(*c) : QRect();
}

bool DesignerCore::rubberBandActive() const
{
    // Only x is checked, since both coordinates are always set together.
    return rubberStart_.x() != kNoPoint;
}

QRect DesignerCore::rubberBand() const
{
    if (!rubberBandActive())
        return QRect();
    return spanned(rubberStart_, rubberCurrent_);
}

void DesignerCore::startRubberBand(QPoint point)
{
    rubberStart_ = rubberCurrent_ = point;
    // A rubber band replaces any existing selection.
    clearSelection();
    emit rubberBandChanged(rubberBand());
}

void DesignerCore::finishRubberBand(QPoint point)
{
    const QRect area = spanned(rubberStart_, point);
    // The width of this rectangle is one short of the span; the edge test adds it back.
    const QRect span(area.topLeft(), QSize(area.width() - 1, area.height() - 1));
    // The points are reset before selecting, so rubberBandActive is false while the select calls
    // run.
    rubberStart_ = rubberCurrent_ = QPoint(kNoPoint, kNoPoint);
    emit rubberBandChanged(QRect());

    // Ordered by top, then left, through the text key; the first of equal keys wins.
    std::map<QString, Component*> found;
    for (Component* c : document_.report().owner()->components()) {
        // Bands, non-design objects and components without a parent are never picked by a rubber
        // band.
        if (isBand(c) || !isDesignObject(*c) || !c->parentControl())
            continue;
        const QRect r = reportRectOf(*c);
        if (!touchesWithEdges(span, r))
            continue;
        // E.g. top 20 and left 5 give "100020" + "10005" = "10002010005"; the map's text order
        // then decides the selection order.
        const QString key = QString::number(r.top() + 100000) + QString::number(r.left() + 10000);
        found.emplace(key, c);
    }
    for (const auto& [key, c] : found)
        select(c);
}

// ---------------------------------------------------------------- selection

void DesignerCore::select(Component* c)
{
    // Null and already-selected components are ignored, so a group member is not added twice.
    if (!c || document_.isSelected(c))
        return;
    // Selecting a component of another parent starts a new selection.
    std::vector<Component*> next = document_.selection();
    if (!next.empty() && next.front()->parentControl() != c->parentControl())
        next.clear();
    next.push_back(c);
    // Group id 0 means no group; any other id also selects every sibling that has the same id.
    if (const int group = groupIdOf(c); group != 0 && c->parentControl()) {
        for (Component* sibling : c->parentControl()->childControls()) {
            if (sibling != c && groupIdOf(sibling) == group && !document_.isSelected(sibling))
                next.push_back(sibling);
        }
    }
    document_.setSelection(next);
    // The font controls then show the newly selected component's font, when it has one.
    if (TQRControl* f = fontHolder(c))
        syncFontControls(f->font());
}

void DesignerCore::deselect(Component* c)
{
    document_.deselect(c);
}

void DesignerCore::clearSelection()
{
    const bool had = document_.selectionCount() > 0;
    document_.clearSelection();
    // When nothing was selected before, the controls and info are refreshed directly here.
    if (!had) {
        updateSelectionControls();
        updateInfo();
    }
    // With nothing selected, the font controls show the report's font.
    syncFontControls(document_.report().font());
}

void DesignerCore::selectFromShell(Component* c, bool replace)
{
    if (replace)
        clearSelection();
    if (c)
        select(c);
}

void DesignerCore::setCanPaste(bool canPaste)
{
    // Only a change of state updates the controls.
    if (canPaste == canPaste_)
        return;
    canPaste_ = canPaste;
    updateSelectionControls();
}

void DesignerCore::refreshSelection()
{
    document_.refresh();
}

void DesignerCore::undo()
{
    // With undo disabled these do nothing, in line with the Undo and Redo commands being disabled.
    if (options_.undoEnabled && document_.undo())
        afterHistoryStep();
}

void DesignerCore::redo()
{
    if (options_.undoEnabled && document_.redo())
        afterHistoryStep();
}

void DesignerCore::afterHistoryStep()
{
    updateSelectionControls();
    updateInfo();
    const std::vector<Component*> selection = document_.selection();
    // A single font holder shows its own font; several components or none show the report's font.
    TQRControl* f = selection.size() == 1 ? fontHolder(selection.front()) : nullptr;
    syncFontControls(f ? f->font() : document_.report().font());
}

void DesignerCore::updateSelectionControls()
{
    const int n = document_.selectionCount();
    // enabled_ is indexed by the command's value.
    auto set = [this](DesignCommand c, bool on) { enabled_[size_t(c)] = on; };
    using C = DesignCommand;
    // Commands on single items need one selected component, the relative alignments need two, and
    // equal spacing needs three.
    for (C c : {C::TextLeftAlign, C::TextRightAlign, C::TextCenter, C::Copy, C::Cut, C::Delete, C::SendToBack,
                C::BringToFront, C::AlignParentCenterHorizontal, C::AlignParentCenterVertical})
        set(c, n >= 1);
    for (C c : {C::AlignLeft, C::AlignRight, C::AlignTop, C::AlignBottom, C::AlignCenterHorizontal,
                C::AlignCenterVertical})
        set(c, n >= 2);
    set(C::AlignEqualSpaceHorizontal, n >= 3);
    set(C::AlignEqualSpaceVertical, n >= 3);
    set(C::Paste, canPaste_);
    set(C::Undo, options_.undoEnabled && document_.canUndo());
    set(C::Redo, options_.undoEnabled && document_.canRedo());
    emit controlsChanged();
}

void DesignerCore::updateInfo()
{
    const std::vector<Component*> selection = document_.selection();
    Component* one = selection.size() == 1 ? selection.front() : nullptr;
    QString text = one ? describeComponent(*one, document_.loader().runtimeMessages) : QString();
    if (showInfoHandler)
        showInfoHandler(one, text);
    info_ = text;
    emit infoChanged(info_);
}

void DesignerCore::syncFontControls(const TQRFont& font)
{
    const QString size = QString::number(font.size());
    const bool bold = font.hasStyle(fsBold), italic = font.hasStyle(fsItalic), underline = font.hasStyle(fsUnderline);
    // With several components selected, each call narrows the controls. A differing name or size
    // is blanked, and a style stays on only if every font seen so far has it; bold then regular
    // turns bold off.
    if (document_.selectionCount() > 1) {
        // With several components selected, this shows empty info.
        updateInfo();
        if (fontControls_.name != font.name())
            fontControls_.name.clear();
        if (fontControls_.sizeText != size)
            fontControls_.sizeText.clear();
        fontControls_.bold = fontControls_.bold && bold;
        fontControls_.italic = fontControls_.italic && italic;
        fontControls_.underline = fontControls_.underline && underline;
    } else {
        // With one component or none selected, the controls take this font as it is.
        fontControls_ = FontControls{font.name(), size, bold, italic, underline};
    }
    emit fontControlsChanged(fontControls_);
}

int DesignerCore::textAlignment() const
{
    // The first selected component with an Alignment property decides the result; -1 means none
    // has one.
    for (Component* c : document_.selection()) {
        if (auto* p = dynamic_cast<TQRPrintable*>(c); p && hasProperty(*c, u"Alignment"))
            return int(p->alignment());
    }
    return -1;
}

// ---------------------------------------------------------------- commands

void DesignerCore::deleteSelection()
{
    const std::vector<Component*> selection = document_.selection();
    if (selection.empty())
        return;
    // Without a delete handler, deleting bands asks first, and a single band marked blockDelete is
    // refused outright.
    if (!deleteElementHandler && isBand(selection.front())) {
        if (selection.size() == 1) {
            if (blockFlagsOf(*selection.front()).blockDelete || !confirm(QStringLiteral("Delete band")))
                return;
        } else if (!confirm(QStringLiteral("Delete selected bands"))) {
            return;
        }
    }
    document_.beginChange(tr("delete"));
    // The names are taken before clearing, and each one is looked up again, because deleting one
    // component also destroys others (a band's elements).
    const QStringList names = document_.selectionNames();
    {
        const QSignalBlocker quiet(&document_);
        document_.clearSelection();
    }
    for (const QString& name : names) {
        Component* c = document_.findComponent(name);
        // Blocked components and those the handler refuses are kept.
        if (!c || blockFlagsOf(*c).blockDelete)
            continue;
        if (deleteElementHandler && !deleteElementHandler(c))
            continue;
        if (isBand(c)) {
            // Child bands that point at the deleted band are detached from it first.
            for (auto* child : c->owner()->componentsOf<TQRChildBand>()) {
                if (child->parentBand() == c)
                    child->setParentBand(nullptr);
            }
            // Elements are owned by the container, not the band: they go first.
            const std::vector<Component*> elements = c->childControls();
            for (Component* e : elements)
                destroyComponent(e);
        }
        destroyComponent(c);
    }
    document_.endChange();
    // The earlier clearing was silent; this one refreshes the controls, info and font controls for
    // an empty selection.
    clearSelection();
}

void DesignerCore::bringSelectionToFront()
{
    moveSelectionInZOrder(true);
}

void DesignerCore::sendSelectionToBack()
{
    moveSelectionInZOrder(false);
}

void DesignerCore::moveSelectionInZOrder(bool toFront)
{
    const std::vector<Component*> selection = document_.selection();
    if (selection.empty())
        return;
    document_.beginChange(toFront ? tr("bring to front") : tr("send to back"));
    for (Component* c : selection) {
        if (Component* parent = c->parentControl())
            parent->moveChild(c, toFront ? int(parent->childControls().size()) - 1 : 0);
    }
    document_.endChange();
}

void DesignerCore::applyFont(const QString& stepName, const std::function<void(TQRFont&)>& change, bool penColor,
                             TColor color)
{
    document_.beginChange(stepName);
    const std::vector<Component*> selection = document_.selection();
    // With nothing selected, the report's own font changes.
    if (selection.empty()) {
        change(document_.report().font());
    } else {
        for (Component* c : selection) {
            // Components that are blocked for editing are skipped.
            if (blockFlagsOf(*c).blockEdit)
                continue;
            if (TQRControl* f = fontHolder(c)) {
                change(f->font());
            } else if (auto* shape = dynamic_cast<TQRShape*>(c); penColor && shape && hasProperty(*c, u"Pen")) {
                shape->pen.color = color;
            }
        }
    }
    document_.endChange();
    refreshSelection();
}

void DesignerCore::setFontStyle(int bold, int underline, int italic)
{
    // Each argument has three states: positive adds the style, negative removes it and zero leaves
    // it. E.g. (1, 0, -1) on a bold, italic, underlined font leaves it bold and underlined.
    uint32_t add = 0, remove = 0;
    auto take = [&](int how, FontStyleBit bit) {
        if (how > 0)
            add |= bit;
        else if (how < 0)
            remove |= bit;
    };
    take(bold, fsBold);
    take(underline, fsUnderline);
    take(italic, fsItalic);
    applyFont(tr("font style"), [&](TQRFont& f) { f.setStyle(SetBits{(f.style().bits | add) & ~remove}); });
}

void DesignerCore::setFontName(const QString& name)
{
    if (!name.isEmpty())
        applyFont(tr("font"), [&](TQRFont& f) { f.setName(name); });
}

void DesignerCore::setFontSize(const QString& sizeText)
{
    bool ok = false;
    // Text that does not parse as a positive integer is ignored.
    const int points = sizeText.trimmed().toInt(&ok);
    if (!ok || points <= 0)
        return;
    applyFont(tr("font size"), [&](TQRFont& f) { f.setSize(points); });
}

void DesignerCore::setFontColor(TColor color)
{
    applyFont(tr("colour"), [&](TQRFont& f) { f.setColor(color); }, true, color);
}

void DesignerCore::setTextAlignment(int alignment)
{
    // Only 0, 1 and 2 are accepted as alignment values.
    if (alignment < 0 || alignment > 2)
        return;
    const std::vector<Component*> selection = document_.selection();
    if (selection.empty())
        return;
    document_.beginChange(tr("text alignment"));
    for (Component* c : selection) {
        if (auto* p = dynamic_cast<TQRPrintable*>(c); p && hasProperty(*c, u"Alignment"))
            p->setAlignment(TAlignment(alignment));
    }
    document_.endChange();
    refreshSelection();
}

namespace {

TQRCustomLabel* transparentHolder(Component* c)
{
    // Only components that declare a Transparent property and are TQRCustomLabel objects count.
    return hasProperty(*c, u"Transparent") ? dynamic_cast<TQRCustomLabel*>(c) : nullptr;
}

} // namespace

void DesignerCore::setSelectionTransparent(bool on)
{
    const std::vector<Component*> selection = document_.selection();
    document_.beginChange(on ? tr("transparent") : tr("opaque"));
    for (Component* c : selection) {
        if (TQRCustomLabel* text = transparentHolder(c); text && !blockFlagsOf(*c).blockEdit)
            text->transparent = on;
    }
    document_.endChange();
    refreshSelection();
}

bool DesignerCore::selectionHasTransparent() const
{
    const std::vector<Component*> selection = document_.selection();
    // Tells whether any selected component can be transparent at all.
    return std::any_of(selection.begin(), selection.end(), [](Component* c) { return transparentHolder(c); });
}

bool DesignerCore::selectionTransparent() const
{
    // True only when at least one selected component can be transparent and every such component
    // is.
    bool any = false;
    for (Component* c : document_.selection()) {
        if (TQRCustomLabel* text = transparentHolder(c)) {
            if (!text->transparent)
                return false;
            any = true;
        }
    }
    return any;
}

// ---------------------------------------------------------------- messages

void DesignerCore::showError(const QString& key, const QString& parameter) const
{
    // The error text comes from the loader's runtime messages, with the parameter filled in.
    document_.boxes().error(document_.loader().runtimeMessages.errorText(key, parameter));
}

bool DesignerCore::confirm(const QString& key) const
{
    QString text = document_.loader().runtimeMessages.text(key);
    // A missing message shows its key in brackets, e.g. "[Delete band]", so the question still
    // appears.
    if (text.isEmpty())
        text = u'[' + key + u']';
    return document_.boxes().confirm(text);
}

QString DesignerCore::message(const QString& key, const QString& fallback) const
{
    return document_.loader().runtimeMessages.textOr(key, fallback);
}

bool DesignerCore::editProperties(Component* c)
{
    if (!c || !editPropertiesHandler)
        return false;
    // The dialog's changes are one step; a cancelled dialog leaves none.
    document_.beginChange(tr("properties"));
    const bool edited = editPropertiesHandler(c);
    document_.endChange();
    // Only an edited component refreshes the view and the font controls.
    if (edited) {
        document_.refresh();
        if (TQRControl* f = fontHolder(c))
            syncFontControls(f->font());
    }
    return edited;
}

} // namespace cm
