/*
 * Owns the workspace with the report and its loader, the undo history and the selection, and
 * reports every change through signals. Edits are bracketed by beginChange and endChange, which
 * can nest. The outermost call saves a snapshot of the report, the selection and the modified
 * flag, and the matching end compares snapshots and records a step only if they differ. Undo and
 * redo reload stored snapshots through the loader. The selection is kept as component names, so it
 * survives reloads, and pruneSelection drops names that no longer resolve.
 */
#include "designer/document.h"

#include "designer/messageboxes.h"
#include "designer/textboxfollower.h"
#include "designer/undohistory.h"

#include <algorithm>
#include <utility>

namespace cm {

namespace {

// Routes the loader's runtime messages into the document's message boxes.
class BoxesSink : public MessageSink {
public:
    explicit BoxesSink(MessageBoxes& boxes) : boxes_(boxes) {}
    // Only errors are routed; the boxes' other kinds of message are not used here.
    void showError(const QString& text) override { boxes_.error(text); }

private:
    MessageBoxes& boxes_;
};

} // namespace

struct Document::Private {
    explicit Private(MessageBoxes& boxes) : sink(boxes) {}
    BoxesSink sink;
    // Nesting count of beginChange calls; only the transition from 0 and back to 0 acts.
    int changeDepth = 0;
    // The outermost change going on: its name, the layout before it and
    // the modified flag before it.
    QString stepName;
    QByteArray before;
    QStringList selectionBefore;
    // Passed to the history with the step, which may merge it with the previous step under the
    // same key.
    QString mergeKey;
    bool modifiedBefore = false;
    // Text boxes fit their text again when a change touched their text.
    TextBoxFollower textBoxes;
};

Document::Document(MessageBoxes& boxes, QObject* parent)
    : QObject(parent), boxes_(boxes), workspace_(std::make_unique<Workspace>()), d_(std::make_unique<Private>(boxes)),
      history_(std::make_unique<UndoHistory>())
{
    // Both hooks point at members of this Document, so the loader must not outlive it.
    workspace_->designer->messageSink = &d_->sink;
    workspace_->designer->askQueryParam = [this](const QString& caption, const QString& prompt, QString& value) {
        return boxes_.inputText(caption, prompt, value);
    };
}

Document::~Document() = default;

void Document::setFileName(const QString& name)
{
    if (name == fileName_)
        return;
    fileName_ = name;
    emit fileNameChanged(fileName_);
}

// On failure the previous loadedFileName is put back, so a failed load keeps the current report's
// name.
bool Document::load(const QString& path)
{
    const QString previous = loader().loadedFileName;
    if (!loader().loadReport(path)) {
        loader().loadedFileName = previous;
        loadFailed();
        return false;
    }
    loaded(path, false);
    return true;
}

bool Document::loadData(const QByteArray& data, const QString& fileName, bool modified)
{
    const QString previous = loader().loadedFileName;
    if (!loader().loadFromData(data)) {
        loader().loadedFileName = previous;
        loadFailed();
        return false;
    }
    // Loaded bytes carry no name, so the caller's file name is set explicitly.
    loader().loadedFileName = fileName;
    loaded(fileName, modified);
    return true;
}

void Document::loadFailed()
{
    // The loader put the report back as it was; the views may still need a repaint.
    pruneSelection();
    emit changed();
}

void Document::loaded(const QString& fileName, bool modified)
{
    // A new report starts with no selection and an empty history. Data loaded as modified calls
    // forgetClean, so no history state is treated as the saved one.
    selection_.clear();
    clearUndo();
    if (modified)
        history_->forgetClean();
    setFileName(fileName);
    setModified(modified);
    emit reportReplaced();
    emit selectionChanged(0);
    emit zoomChanged(zoom());
    emit changed();
}

bool Document::save(const QString& path)
{
    if (!loader().saveToFile(path))
        return false;
    history_->markClean();
    setFileName(path);
    setModified(false);
    return true;
}

bool Document::isModified() const
{
    return modified_;
}

// The loader's copy is written on every call, while the signal fires only on a real change.
void Document::setModified(bool modified)
{
    // The loader keeps its own copy (it clears it after a load or save).
    workspace_->designer->modified = modified;
    if (modified_ == modified)
        return;
    modified_ = modified;
    emit modifiedChanged(modified);
}

void Document::beginChange(const QString& stepName, const QString& mergeKey)
{
    // Only the outermost call captures the state. Every call marks the document modified, and
    // endChange restores the flag if nothing changed. An empty step name becomes "change".
    if (d_->changeDepth++ == 0) {
        d_->mergeKey = mergeKey;
        d_->stepName = stepName.isEmpty() ? tr("change") : stepName;
        d_->before = loader().saveSnapshot();
        d_->selectionBefore = selection_;
        d_->modifiedBefore = modified_;
        d_->textBoxes.remember(report());
    }
    setModified(true);
}

void Document::endChange()
{
    // An unmatched endChange is ignored.
    if (d_->changeDepth == 0)
        return;
    if (--d_->changeDepth > 0)
        return;
    // Text boxes refit before the after-snapshot, so the refit belongs to the same step.
    d_->textBoxes.follow(report());
    const QByteArray before = std::exchange(d_->before, QByteArray());
    const QByteArray after = loader().saveSnapshot();
    if (after == before) {
        // Nothing changed after all (a drag back to where it started, a
        // cancelled dialog): no step, and the flag is as it was.
        setModified(d_->modifiedBefore);
    } else {
        // Pruning before recording keeps names of removed components out of the step's
        // after-selection.
        pruneSelection();
        history_->record(d_->stepName, {before, d_->selectionBefore}, {after, selection_},
                         d_->mergeKey);
        emit historyChanged();
    }
    pruneSelection();
    emit changed();
}

void Document::cancelChange()
{
    // Works only on the outermost change. Inside a nested change it does nothing, and the change
    // stays open.
    if (d_->changeDepth != 1)
        return;
    d_->changeDepth = 0;
    const QByteArray before = std::exchange(d_->before, QByteArray());
    restore(before, d_->selectionBefore);
    setModified(d_->modifiedBefore);
}

bool Document::canUndo() const
{
    return history_->canUndo();
}

bool Document::canRedo() const
{
    return history_->canRedo();
}

bool Document::undo()
{
    return takeStep(true);
}

bool Document::redo()
{
    return takeStep(false);
}

bool Document::takeStep(bool back)
{
    // Refused while a change is open, since its before-snapshot would be stale.
    if (d_->changeDepth > 0)
        return false;
    const UndoHistory::State* state = back ? history_->stepBack() : history_->stepForward();
    if (!state)
        return false;
    if (!restore(state->layout, state->selection)) {
        // A failed restore moves the history position back to where it was.
        history_->cancelStep(back);
        return false;
    }
    // Back at the layout as saved: nothing to save.
    if (history_->isClean())
        setModified(false);
    emit historyChanged();
    return true;
}

bool Document::restore(const QByteArray& layout, const QStringList& selection)
{
    const QStringList keep = selection;
    // Undo steps hold the report only; the layout's data sets stay as they are.
    const bool ok = loader().loadSnapshot(layout);
    // Marks the document modified even when the load fails; takeStep clears the flag when it
    // reaches the clean state.
    setModified(true);
    selection_ = keep;
    pruneSelection();
    emit reportReplaced();
    emit selectionChanged(selectionCount());
    emit changed();
    return ok;
}

void Document::clearUndo()
{
    history_->clear();
    emit historyChanged();
}

QByteArray Document::layoutBytes()
{
    return loader().saveToData();
}

std::vector<Component*> Document::selection() const
{
    std::vector<Component*> out;
    out.reserve(size_t(selection_.size()));
    // Keeps the selection order and skips names that no longer resolve.
    for (const QString& name : selection_) {
        if (Component* c = findComponent(name))
            out.push_back(c);
    }
    return out;
}

bool Document::isSelected(const Component* c) const
{
    // Names compare case-insensitively; unnamed components can never be selected.
    return c && !c->name().isEmpty() && selection_.contains(c->name(), Qt::CaseInsensitive);
}

void Document::select(Component* c, bool add)
{
    if (!c || c->name().isEmpty())
        return;
    if (add) {
        // A selection never mixes parents: a component of another parent starts anew.
        const std::vector<Component*> current = selection();
        // Only the first selected component's parent is compared, and the selection is cleared
        // only when it differs.
        if (!current.empty() && current.front()->parentControl() != c->parentControl())
            selection_.clear();
        if (isSelected(c))
            return;
        selection_ << c->name();
    } else {
        // Re-selecting the sole selected component emits nothing.
        if (selection_.size() == 1 && isSelected(c))
            return;
        selection_ = QStringList{c->name()};
    }
    emit selectionChanged(selectionCount());
}

void Document::deselect(Component* c)
{
    if (!c || !isSelected(c))
        return;
    selection_.removeIf([&](const QString& n) { return n.compare(c->name(), Qt::CaseInsensitive) == 0; });
    emit selectionChanged(selectionCount());
}

void Document::clearSelection()
{
    if (selection_.isEmpty())
        return;
    selection_.clear();
    emit selectionChanged(0);
}

void Document::setSelection(const std::vector<Component*>& components)
{
    QStringList names;
    const Component* parent = nullptr;
    for (Component* c : components) {
        if (!c || c->name().isEmpty())
            continue;
        // The first named component fixes the parent; later ones with another parent, and
        // case-insensitive duplicates, are dropped. The final comparison is case- and
        // order-sensitive.
        if (names.isEmpty())
            parent = c->parentControl();
        else if (c->parentControl() != parent)
            continue;
        if (!names.contains(c->name(), Qt::CaseInsensitive))
            names << c->name();
    }
    if (names == selection_)
        return;
    selection_ = names;
    emit selectionChanged(selectionCount());
}

int Document::zoom() const
{
    return workspace_->report->zoom();
}

void Document::setZoom(int zoom)
{
    // Out-of-range zoom is clamped, so 500 becomes 300 and 5 becomes 10.
    zoom = std::clamp(zoom, 10, 300);
    if (zoom == this->zoom())
        return;
    workspace_->report->setZoom(zoom);
    emit zoomChanged(zoom);
    emit changed();
}

Component* Document::findComponent(const QString& name) const
{
    if (name.isEmpty())
        return nullptr;
    return workspace_->window.findComponent(name);
}

void Document::pruneSelection()
{
    const qsizetype before = selection_.size();
    // Drops names whose component is gone and signals only when something was removed.
    selection_.removeIf([&](const QString& n) { return !findComponent(n); });
    if (selection_.size() != before)
        emit selectionChanged(selectionCount());
}

} // namespace cm
