// Inserting bands and elements by clicks on the report.
#include "designerfixture.h"

#include "engine/paint/textbox.h"

namespace cm::test {
namespace {

using InsertTest = DesignerTest;

// Pairs one insert state with the class it must create and the box it must get. An empty size
// marks a text whose box is checked against its fitted text layout instead of a fixed size.
struct ElementCase {
    DesignState state;
    const char* className;
    QSize size;   // on a band 100 pixels high
};

// Each element kind gets three clicks: one on the band, one below the bands on the report, and one
// to the right of the report. The first two are accepted inserts, and each returns the state to
// Normal. The third must add nothing.
TEST_F(InsertTest, EveryElementKindOnABandOnTheReportAndOutside)
{
    attachLogTable();
    const ElementCase cases[] = {
        // Texts start 60 x 20 and then fit their text (the empty size).
        {DesignState::Label, "TQRDesignLabel", {}},
        {DesignState::DataField, "TQRDesignDBText", {}},
        {DesignState::Expression, "TQRDesignExpr", {}},
        {DesignState::SystemField, "TQRDesignSysdata", {}},
        {DesignState::Shape, "TQRDesignShape", {50, 50}},
        {DesignState::Picture, "TQRDesignImage", {60, 60}},
        {DesignState::DBPicture, "TQRDesignDBImage", {60, 60}},
        {DesignState::Memo, "TQRDesignMemo", {150, 40}},
        {DesignState::RichText, "TQRDesignRichtext", {50, 50}},
        {DesignState::DBRichText, "TQRDesignDBRichtext", {50, 50}},
    };
    TQRDesignBand* band = addBand(TQRBandType::rbDetail, 100);
    // The band is 100 high, so y 200 in band coordinates falls below it, on the report itself.
    const QPoint belowBands = at(band, QPoint(30, 200));
    const QPoint outside(report().bounds.width() + 5, 10);
    for (const ElementCase& c : cases) {
        SCOPED_TRACE(c.className);
        core.setDesignState(c.state);
        click(at(band, QPoint(15, 25)));
        Component* onBand = selectedOne();
        ASSERT_NE(onBand, nullptr);
        EXPECT_STREQ(onBand->classInfo().name, c.className);
        EXPECT_EQ(onBand->parentControl(), band);
        if (auto* text = dynamic_cast<TQRCustomLabel*>(onBand); text && c.size.isEmpty()) {
            EXPECT_EQ(onBand->bounds.topLeft(), QPoint(15, 25));
            EXPECT_EQ(onBand->bounds, layOutTextBox(*text).fitted);
            EXPECT_EQ(onBand->bounds.height(), 20);   // higher than one line already
        } else {
            EXPECT_EQ(onBand->bounds, QRect(QPoint(15, 25), c.size));
        }
        EXPECT_EQ(core.designState(), DesignState::Normal);

        core.setDesignState(c.state);
        click(belowBands);
        Component* onReport = selectedOne();
        ASSERT_NE(onReport, nullptr);
        EXPECT_EQ(onReport->parentControl(), &report());
        EXPECT_EQ(onReport->bounds.topLeft(), belowBands);

        // Counts every component in the window, so an element created anywhere by the outside
        // click fails the check, not only one on the band.
        const size_t before = doc.workspace().window.components().size();
        core.setDesignState(c.state);
        click(outside);
        EXPECT_EQ(doc.workspace().window.components().size(), before);
    }
    // Ten kinds times the two accepted inserts give 20 dialogs. The click outside the report opens
    // none.
    EXPECT_EQ(edits, 20);   // each insert opened the property dialog
    EXPECT_TRUE(boxes.shown.isEmpty());
}

// The band is only 30 high, so boxes taller than the band are cut to its height. The memo goes
// from 150 x 40 to 150 x 30, and the shape from 50 x 50 to 50 x 30.
TEST_F(InsertTest, SetUpOfNewElements)
{
    attachLogTable();
    TQRDesignBand* band = addBand(TQRBandType::rbDetail, 30);
    // Every insert clicks the same point (5, 5). The new element is the single selected one after
    // the click.
    auto insert = [&](DesignState s) {
        core.setDesignState(s);
        click(at(band, QPoint(5, 5)));
        return selectedOne();
    };
    auto* label = dynamic_cast<TQRDesignLabel*>(insert(DesignState::Label));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->caption(), QStringLiteral("ReportLabel"));
    EXPECT_TRUE(label->autoSize);
    auto* field = dynamic_cast<TQRDesignDBText*>(insert(DesignState::DataField));
    ASSERT_TRUE(field);
    // The data set is the workspace table that attachLogTable put in place. Without it, data
    // fields are refused.
    EXPECT_EQ(field->dataSet, doc.workspace().table);
    EXPECT_EQ(field->caption(), QStringLiteral("ReportDBText"));
    auto* memo = dynamic_cast<TQRDesignMemo*>(insert(DesignState::Memo));
    ASSERT_TRUE(memo);
    EXPECT_FALSE(memo->autoSize);
    EXPECT_EQ(memo->color(), 0xFFFFFF);
    EXPECT_EQ(memo->bounds.size(), QSize(150, 30));   // no higher than the band
    auto* shape = insert(DesignState::Shape);
    EXPECT_EQ(shape->bounds.size(), QSize(50, 30));
    auto* picture = dynamic_cast<TQRDesignImage*>(insert(DesignState::Picture));
    ASSERT_TRUE(picture);
    EXPECT_TRUE(picture->filename.endsWith(QStringLiteral("*.BMP")));
    EXPECT_FALSE(picture->stretch);
}

// With keepInsertMode on, the state stays Label after each click, so three labels land at x 10, 80
// and 150. With it off, the first click inserts and falls back to Normal. The second click, at
// (12, 52), lies inside the new label at (10, 50), so it only selects, and the count stays 4.
TEST_F(InsertTest, KeepInsertModeStaysInTheState)
{
    TQRDesignBand* band = addBand(TQRBandType::rbDetail, 100);
    core.keepInsertMode = true;
    core.setDesignState(DesignState::Label);
    for (int i = 0; i < 3; ++i)
        click(at(band, QPoint(10 + 70 * i, 10)));
    EXPECT_EQ(band->childControls().size(), 3u);
    EXPECT_EQ(core.designState(), DesignState::Label);

    core.setDesignState(DesignState::Normal);
    core.keepInsertMode = false;
    core.setDesignState(DesignState::Label);
    click(at(band, QPoint(10, 50)));
    click(at(band, QPoint(12, 52)));   // on the new label: selects it
    EXPECT_EQ(band->childControls().size(), 4u);
    EXPECT_EQ(selectedOne(), band->childControls().back());
}

// The band kinds (Band, Group, Child, SubDetail) each create their own class at the same widget
// point. Deleting BAND1 frees that name, so the next band is named BAND1 again rather than BAND3.
TEST_F(InsertTest, BandsAreNamedWithTheSmallestFreeNumber)
{
    auto insertBand = [&](DesignState s) {
        core.setDesignState(s);
        click(QPoint(100, 100));
        EXPECT_EQ(core.designState(), DesignState::Normal);
        return selectedOne();
    };
    Component* first = insertBand(DesignState::Band);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->name(), QStringLiteral("BAND1"));
    EXPECT_TRUE(dynamic_cast<TQRDesignBand*>(first));
    Component* second = insertBand(DesignState::Group);
    EXPECT_EQ(second->name(), QStringLiteral("BAND2"));
    EXPECT_TRUE(dynamic_cast<TQRDesignGroup*>(second));
    core.select(first);
    core.deleteSelection();
    // The name must really be free before the reuse is checked; otherwise the next check could not
    // tell reuse from failure.
    ASSERT_EQ(doc.findComponent(QStringLiteral("BAND1")), nullptr);
    Component* again = insertBand(DesignState::Child);
    EXPECT_EQ(again->name(), QStringLiteral("BAND1"));
    EXPECT_TRUE(dynamic_cast<TQRDesignChildBand*>(again));
    EXPECT_TRUE(dynamic_cast<TQRDesignSubdetail*>(insertBand(DesignState::SubDetail)));
}

TEST_F(InsertTest, DataElementWithoutDataSetShowsTheMessageAndInsertsNothing)
{
    // attachLogTable is not called here, so no data set exists for the three data-bound states.
    TQRDesignBand* band = addBand(TQRBandType::rbDetail, 100);   // the log table has no records source
    for (DesignState s : {DesignState::DataField, DesignState::DBPicture, DesignState::DBRichText}) {
        // Cleared for each state, so each iteration must show exactly one message of its own.
        boxes.shown.clear();
        core.setDesignState(s);
        click(at(band, QPoint(10, 10)));
        EXPECT_EQ(boxes.shown, QStringList{QStringLiteral("error: No tables available!")});
        EXPECT_TRUE(band->childControls().empty());
        EXPECT_EQ(core.designState(), DesignState::Normal);
        EXPECT_FALSE(doc.isModified());
    }
}

// A name list holding neither "  " nor "Other" as a match yields no data set. "dataFrm.TBL" yields
// the workspace table. A field handler that hides every field makes the table unusable again.
TEST_F(InsertTest, DataSetFilterAndHiddenFields)
{
    attachLogTable();
    core.options().availableDatasetNames = {QStringLiteral("  "), QStringLiteral("Other")};
    EXPECT_EQ(core.dataSetForNewElement(), nullptr);
    core.options().availableDatasetNames = {QStringLiteral("dataFrm.TBL")};
    EXPECT_EQ(core.dataSetForNewElement(), doc.workspace().table);
    core.showDatafieldHandler = [](const FieldDef&) { return false; };
    EXPECT_EQ(core.dataSetForNewElement(), nullptr);
}

TEST_F(InsertTest, CancelledPropertyDialogRemovesTheNewElement)
{
    TQRDesignBand* band = addBand(TQRBandType::rbDetail, 100);
    Component* created = nullptr;
    core.afterComponentCreated = [&](Component* c) { created = c; };
    // A false answer makes the property dialog report cancel.
    editAnswer = false;
    core.setDesignState(DesignState::Label);
    click(at(band, QPoint(10, 10)));
    // The element was really created, and afterComponentCreated saw it, before the cancel removed
    // it.
    EXPECT_TRUE(created);
    EXPECT_TRUE(band->childControls().empty());
    EXPECT_EQ(doc.selectionCount(), 0);
    // Nothing changed after all: no undo step, and the layout is not modified.
    EXPECT_FALSE(doc.isModified());
    EXPECT_FALSE(core.isEnabled(DesignCommand::Undo));
}

// The band is looked up again by name after the undo instead of through the old pointer. That way
// the check does not depend on the same band object surviving the undo.
TEST_F(InsertTest, UndoTakesBackAnInsert)
{
    TQRDesignBand* band = addBand(TQRBandType::rbDetail, 100);
    const QString bandName = band->name();
    core.setDesignState(DesignState::Label);
    click(at(band, QPoint(10, 10)));
    ASSERT_EQ(band->childControls().size(), 1u);
    core.undo();
    auto* restored = doc.findComponent(bandName);
    ASSERT_TRUE(restored);
    EXPECT_TRUE(restored->childControls().empty());
    // Only the insert was an undo step; the band that addBand put in place left none.
    EXPECT_FALSE(core.isEnabled(DesignCommand::Undo));
}

} // namespace
} // namespace cm::test
