/*
 * Holds a list of steps, each the layout and selection before and after one change, plus a
 * position that splits done steps from undone ones and a clean position marking the saved state.
 * record drops any undone steps, then either extends the last step (same merge key, no change in
 * between) or appends a new one, and finally trims the oldest steps beyond the limit. stepBack and
 * stepForward move the position and hand back the state to restore; cancelStep moves it back if
 * that restore fails. trim and record keep the clean position pointing at the same state, or set
 * it to -1 once that state is gone.
 */
#include "designer/undohistory.h"

#include <algorithm>

namespace cm {

void UndoHistory::record(const QString& name, const State& before, const State& after, const QString& mergeKey)
{
    // Steps from position_ on were undone; a new step makes them unreachable. Afterwards
    // steps_.back() is the last done step.
    steps_.erase(steps_.begin() + qsizetype(position_), steps_.end());
    // The saved state was among the steps dropped.
    if (clean_ > qsizetype(position_))
        clean_ = -1;
    // Merging needs the last step's result to equal the new before-state, so a change recorded
    // without a step in between is never swallowed.
    if (!mergeKey.isEmpty() && !steps_.empty() && steps_.back().mergeKey == mergeKey &&
        steps_.back().after.layout == before.layout) {
        // The saved state was the one the merged step now goes past.
        if (clean_ == qsizetype(steps_.size()))
            clean_ = -1;
        steps_.back().after = after;
        return;
    }
    Step step{name, before, after, mergeKey};
    // Consecutive steps share the state between them: one copy, not two.
    if (!steps_.empty() && steps_.back().after.layout == before.layout)
        step.before.layout = steps_.back().after.layout;
    steps_.push_back(std::move(step));
    position_ = steps_.size();
    trim();
}

void UndoHistory::clear()
{
    steps_.clear();
    position_ = 0;
    clean_ = 0;
}

QString UndoHistory::undoName() const
{
    return canUndo() ? steps_[position_ - 1].name : QString();
}

QString UndoHistory::redoName() const
{
    return canRedo() ? steps_[position_].name : QString();
}

const UndoHistory::State* UndoHistory::stepBack()
{
    if (!canUndo())
        return nullptr;
    // Pre-decrement: from position 3, step index 2 is undone and its before-state returned,
    // leaving position 2.
    return &steps_[--position_].before;
}

const UndoHistory::State* UndoHistory::stepForward()
{
    if (!canRedo())
        return nullptr;
    // Post-increment: from position 2, step index 2 is redone and its after-state returned,
    // leaving position 3.
    return &steps_[position_++].after;
}

void UndoHistory::cancelStep(bool wasUndo)
{
    // Undo lowered the position, so it is raised again; redo raised it, so it is lowered. The can*
    // checks keep it in range.
    if (wasUndo && canRedo())
        ++position_;
    else if (!wasUndo && canUndo())
        --position_;
}

void UndoHistory::setLimit(int limit)
{
    // A limit below 1 is raised to 1, so the last step always stays undoable.
    limit_ = std::max(1, limit);
    trim();
}

void UndoHistory::trim()
{
    const size_t excess = steps_.size() > size_t(limit_) ? steps_.size() - size_t(limit_) : 0;
    if (excess == 0)
        return;
    steps_.erase(steps_.begin(), steps_.begin() + qsizetype(excess));
    // Example: limit 200, 201 steps, position 201, clean 5: one step goes, position becomes 200
    // and clean 4; a clean of 0 becomes -1 because its state went with the dropped step.
    position_ = position_ > excess ? position_ - excess : 0;
    clean_ = clean_ >= qsizetype(excess) ? clean_ - qsizetype(excess) : -1;
}

qsizetype UndoHistory::memoryBytes() const
{
    qsizetype bytes = 0;
    const char* previous = nullptr;
    for (const Step& s : steps_) {
        // A before-state that shares the previous step's after buffer was already counted.
        if (s.before.layout.constData() != previous)
            bytes += s.before.layout.capacity();
        bytes += s.after.layout.capacity();
        previous = s.after.layout.constData();
    }
    return bytes;
}

} // namespace cm
