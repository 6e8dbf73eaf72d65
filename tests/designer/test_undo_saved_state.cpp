// Undo and redo back to the layout as saved leave it unmodified, so closing
// then asks nothing; steps that lose the saved state never look saved.
#include "designerfixture.h"
#include "designer/undohistory.h"

#include <QTemporaryDir>

namespace cm::test {
namespace {

// Each step's before and after states are 100 bytes of one letter, so a different letter gives a
// different state.
QByteArray state(char c) { return QByteArray(100, c); }

// Which positions (steps done, 0 .. count) count as the saved one.
std::vector<bool> cleanPositions(UndoHistory& h)
{
    // The empty body rewinds to position 0, assuming stepBack returns false once no step is left
    // to undo.
    while (h.stepBack()) {
    }
    // Position 0 is read before any step forward, so a history of n steps yields n + 1 flags; two
    // steps give three.
    std::vector<bool> clean{h.isClean()};
    while (h.stepForward())
        clean.push_back(h.isClean());
    return clean;
}

// Each case builds a fresh history and lists, for every position from 0 to the step count, whether
// that position counts as saved.
TEST(UndoSavedState, TheSavedPositionIsFoundAgainOrLost)
{
    const struct {
        const char* name;
        std::function<void(UndoHistory&)> steps;
        std::vector<bool> clean;
    } cases[] = {
        {"fresh history: the start is saved", [](UndoHistory& h) { h.record("1", {state('a'), {}}, {state('b'), {}}); },
         {true, false}},
        {"saved after two steps",
         [](UndoHistory& h) {
             h.record("1", {state('a'), {}}, {state('b'), {}});
             h.record("2", {state('b'), {}}, {state('c'), {}});
             // After two steps this marks position 2 as saved, so only the last flag is true.
             h.markClean();
         },
         {false, false, true}},
        {"saved, undone, and a new step taken: the saved state is gone",
         [](UndoHistory& h) {
             h.record("1", {state('a'), {}}, {state('b'), {}});
             h.record("2", {state('b'), {}}, {state('c'), {}});
             h.markClean();
             // Undoing step 2 keeps the saved position as something redo could reach again.
             h.stepBack();
             // Recording after an undo drops step 2, which held the saved position, so no position
             // is saved any more.
             h.record("3", {state('b'), {}}, {state('d'), {}});
         },
         {false, false, false}},
        {"typing merged into the step that was saved goes past it",
         [](UndoHistory& h) {
             // The extra "text" argument lets the next "text" step merge into this one; the
             // expected flags have two entries, so one step is left.
             h.record("type", {state('a'), {}}, {state('b'), {}}, "text");
             h.markClean();
             // The merged step now ends at a later state than the one saved, so not even position
             // 1 counts as saved.
             h.record("type", {state('b'), {}}, {state('c'), {}}, "text");
         },
         {false, false}},
        {"the saved step dropped beyond the limit",
         [](UndoHistory& h) {
             // With a limit of 2, the third record pushes out the oldest step: the expected flags
             // show two steps.
             h.setLimit(2);
             h.record("1", {state('a'), {}}, {state('b'), {}});
             h.record("2", {state('b'), {}}, {state('c'), {}});
             // The saved start was dropped with that oldest step, so no position is saved.
             h.record("3", {state('c'), {}}, {state('d'), {}});
         },
         {false, false, false}},
        {"a restored copy that was never saved",
         [](UndoHistory& h) {
             // Called before any step, this means even the empty start does not count as saved.
             h.forgetClean();
             h.record("1", {state('a'), {}}, {state('b'), {}});
         },
         {false, false}},
    };
    for (const auto& c : cases) {
        UndoHistory h;
        c.steps(h);
        // The case name goes into the failure message, so a failing case can be identified.
        EXPECT_EQ(cleanPositions(h), c.clean) << c.name;
    }
}

using UndoSavedDocument = DesignerTest;

TEST_F(UndoSavedDocument, UndoToTheSavedLayoutLeavesItUnmodified)
{
    QTemporaryDir dir;
    TQRDesignBand* band = addBand(TQRBandType::rbDetail, 50);
    // Saving with only the band makes this layout the saved state.
    ASSERT_TRUE(doc.save(dir.filePath(QStringLiteral("card.QR2"))));
    // beginChange and endChange make the label's addition one undoable step.
    doc.beginChange(QStringLiteral("add"));
    addElement<TQRDesignLabel>(band, QRect(10, 10, 60, 20));
    doc.endChange();
    ASSERT_TRUE(doc.isModified());

    // One undo returns to exactly the saved layout, so the document must report no changes.
    ASSERT_TRUE(doc.undo());
    EXPECT_FALSE(doc.isModified());
    ASSERT_TRUE(doc.redo());
    EXPECT_TRUE(doc.isModified());

    // Saved with the label: undoing it now is a change.
    ASSERT_TRUE(doc.save(dir.filePath(QStringLiteral("card.QR2"))));
    // The saved state now includes the label, so undoing it moves away from what was saved.
    ASSERT_TRUE(doc.undo());
    EXPECT_TRUE(doc.isModified());
    ASSERT_TRUE(doc.redo());
    EXPECT_FALSE(doc.isModified());
}

} // namespace
} // namespace cm::test
