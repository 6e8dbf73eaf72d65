// Text boxes that follow their text, clicks that reach the drawn text and
// what lies under a frame, Alt+click, Shift+Alt rubber bands, transparent
// texts, and arrow-key steps at the report's zoom.
#include "designerfixture.h"

#include "designer/propertybar.h"
#include "engine/paint/textbox.h"
#include "engine/paint/textlayout.h"

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

namespace {

using namespace cm;

// Every test starts with one detail band 200 pixels high, held in band.
class TextBoxTest : public test::DesignerTest {
protected:
    TextBoxTest() { band = addBand(TQRBandType::rbDetail, 200); }

    // An automatically sized label with the box it had before any fitting,
    // as a layout written elsewhere may hold it.
    TQRDesignLabel* unfitLabel(const QString& caption, QRect r, int points = 10)
    {
        auto* l = addElement<TQRDesignLabel>(band, r);
        l->setCaption(caption);
        l->autoSize = true;
        // A fixed font name makes textWidth and lineHeight measure with the same font the label
        // draws with.
        l->font().setName(QStringLiteral("Arial"));
        l->font().setSize(points);
        return l;
    }

    // The width the printers give the text: its extent plus one, plus the frame's sides.
    static int textWidth(const TQRCustomLabel& l, const QString& text)
    {
        const TextMeasurer m(toQFont(l.font()), 100);
        // Each drawn side adds the frame width once. For example, a frame of width 3 drawn on both
        // left and right adds 6 to the measured text width.
        return m.width(text) + (l.frame.drawLeft ? l.frame.width : 0) + (l.frame.drawRight ? l.frame.width : 0);
    }
    // The extra one is added once per box, not per line. That is why two lines are expected as 2 *
    // (lineHeight - 1) + 1.
    static int lineHeight(const TQRCustomLabel& l) { return TextMeasurer(toQFont(l.font()), 100).lineHeight() + 1; }

    TQRDesignBand* band = nullptr;
};

// A font size change on an auto-sized label refits its box at the same top-left, and it keeps the
// stored size in step. A single undo brings back both the 10-point font and the old 60 x 17 box,
// so the refit is part of the same undo step.
TEST_F(TextBoxTest, FontSizeCommandFitsTheBoxAsOneUndoStep)
{
    auto* call = unfitLabel(QStringLiteral("S50QSL"), QRect(20, 20, 60, 17));
    core.select(call);
    core.setFontSize(QStringLiteral("48"));
    EXPECT_EQ(call->bounds.width(), textWidth(*call, QStringLiteral("S50QSL")));
    EXPECT_GT(call->bounds.width(), 150);
    EXPECT_EQ(call->bounds.height(), lineHeight(*call));
    EXPECT_EQ(call->bounds.topLeft(), QPoint(20, 20));
    // The stored size follows the box.
    EXPECT_EQ(call->size.pixelRect(100), call->bounds);

    // The name is kept because the label is found again by name after the undo.
    const QString name = call->name();
    core.undo();
    auto* back = dynamic_cast<TQRDesignLabel*>(doc.findComponent(name));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->font().size(), 10);
    EXPECT_EQ(back->bounds, QRect(20, 20, 60, 17));
}

TEST_F(TextBoxTest, AlignmentKeepsItsAnchorWhileTheBoxFollows)
{
    const struct {
        TAlignment alignment;
        int left;   // where a 100-pixel box at 50 puts the fitted one
    } cases[] = {{TAlignment::taLeftJustify, 50}, {TAlignment::taRightJustify, -1}, {TAlignment::taCenter, -2}};
    for (const auto& c : cases) {
        auto* l = unfitLabel(QStringLiteral("73"), QRect(50, 10, 100, 20));
        l->setAlignment(c.alignment);
        core.clearSelection();
        core.select(l);
        // Any font style change triggers the refit. The alignment decides which edge, or the
        // centre, stays where it was.
        core.setFontStyle(1, 0, 0);
        const int w = textWidth(*l, QStringLiteral("73"));
        ASSERT_EQ(l->bounds.width(), w);
        const int expected = c.left == -1 ? 150 - w : c.left == -2 ? 50 + (100 - w) / 2 : c.left;
        EXPECT_EQ(l->bounds.left(), expected) << int(c.alignment);
    }
}

// The box follows the text by three routes: the property toolbar, the property dialog, and a
// caption spanning two lines.
TEST_F(TextBoxTest, TextFrameAndAutoSizeChangesFitEveryPath)
{
    auto* l = unfitLabel(QStringLiteral("Call"), QRect(10, 10, 60, 17));
    core.select(l);
    // The property toolbar's text box.
    applyPropertyText(core, QStringLiteral("To Radio DL1ABC"));
    EXPECT_EQ(l->bounds.width(), textWidth(*l, QStringLiteral("To Radio DL1ABC")));
    // A property dialog that draws the frame's sides.
    core.editPropertiesHandler = [](Component* c) {
        auto* label = static_cast<TQRCustomLabel*>(c);
        // Drawing both sides of a frame of width 3 widens the fitted box by 6, which textWidth now
        // counts in.
        label->frame.drawLeft = label->frame.drawRight = true;
        label->frame.width = 3;
        return true;
    };
    core.editProperties(l);
    EXPECT_EQ(l->bounds.width(), textWidth(*l, QStringLiteral("To Radio DL1ABC")));
    // A caption of two lines is two lines high.
    applyPropertyText(core, QStringLiteral("Line one\rTwo"));
    EXPECT_EQ(l->bounds.width(), textWidth(*l, QStringLiteral("Line one")));
    EXPECT_EQ(l->bounds.height(), 2 * (lineHeight(*l) - 1) + 1);
}

// A box whose autoSize is off keeps all of its 60 x 40. An auto-sized label with an empty caption
// keeps its width of 60 as well.
TEST_F(TextBoxTest, BoxesWithoutAutoSizeOrTextKeepTheirSize)
{
    auto* fixed = unfitLabel(QStringLiteral("S50QSL"), QRect(10, 10, 60, 40));
    fixed->autoSize = false;
    auto* empty = unfitLabel(QString(), QRect(10, 60, 60, 17));
    core.select(fixed);
    core.setFontSize(QStringLiteral("20"));
    EXPECT_EQ(fixed->bounds, QRect(10, 10, 60, 40));
    core.clearSelection();
    core.select(empty);
    core.setFontSize(QStringLiteral("20"));
    EXPECT_EQ(empty->bounds.width(), 60);
}

TEST_F(TextBoxTest, ALabelInsertedOrPastedFitsItsText)
{
    // With autoEditAfterInsert off, no dialog opens, so the new label keeps its default caption
    // "ReportLabel" and is fitted to it.
    core.options().autoEditAfterInsert = false;
    core.setDesignState(DesignState::Label);
    click(at(band, QPoint(5, 5)));
    auto* inserted = dynamic_cast<TQRDesignLabel*>(selectedOne());
    ASSERT_TRUE(inserted);
    EXPECT_EQ(inserted->bounds.width(), textWidth(*inserted, QStringLiteral("ReportLabel")));
}

// A 48-point label with an unfitted 60 x 17 box survives a save and reload unchanged, and the
// layout bytes come out identical. Moving another element afterwards does not refit it either.
TEST_F(TextBoxTest, ALoadedLayoutKeepsItsBoxesAndItsBytes)
{
    unfitLabel(QStringLiteral("S50QSL"), QRect(20, 20, 60, 17), 48);
    const QByteArray written = doc.layoutBytes();
    ASSERT_TRUE(doc.loadData(written, QStringLiteral("card.qr2"), false));
    auto* loaded = dynamic_cast<TQRDesignLabel*>(report().owner()->componentsOf<TQRDesignLabel>().front());
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->bounds, QRect(20, 20, 60, 17));
    EXPECT_EQ(doc.layoutBytes(), written);
    // A change elsewhere leaves it as it is.
    auto* other = addElement<TQRDesignShape>(report().bandList().front(), QRect(100, 100, 20, 20));
    core.select(other);
    core.moveSelection(3, 0);
    EXPECT_EQ(loaded->bounds, QRect(20, 20, 60, 17));
}

TEST_F(TextBoxTest, AClickOnTheDrawnTextReachesItsElement)
{
    // At 48 points the drawn letters extend far beyond the stored 60 x 17 box.
    auto* call = unfitLabel(QStringLiteral("S50QSL"), QRect(20, 20, 60, 17), 48);
    const QRect drawn = layOutTextBox(*call).drawn;
    ASSERT_GT(drawn.width(), 150);
    ASSERT_GT(drawn.height(), 40);
    // Far right and low on the letters, outside the stored box.
    const QPoint onText = at(band, QPoint(20 + drawn.width() - 5, 20 + drawn.height() - 5));
    EXPECT_EQ(core.hitTest(onText), call);
    click(onText);
    EXPECT_EQ(selectedOne(), call);
    // Beyond the text the band takes the click.
    EXPECT_EQ(core.hitTest(at(band, QPoint(20 + drawn.width() + 5, 30))), band);
}

// A frame 200 x 120 at (20, 20) is added in front of a field at (60, 60). A clear rectangle is hit
// only on its outline, and inner clicks go to the field or the band. A solid rectangle takes them
// all. Circle, line and top-and-bottom shapes take only their lines even with a solid brush: the
// horizontal line at y offset 60, the bottom line at 119.
TEST_F(TextBoxTest, AShapeWithoutFillIsHitOnItsOutlineOnly)
{
    auto* field = unfitLabel(QStringLiteral("599"), QRect(60, 60, 40, 17));
    field->autoSize = false;
    const struct {
        TQRShapeType type;
        TBrushStyle brush;
        QPoint onOutline;   // offsets in the 200 x 120 shape at (20, 20)
        bool insideHitsShape;
    } cases[] = {
        {TQRShapeType::qrsRectangle, TBrushStyle::bsClear, {1, 50}, false},
        {TQRShapeType::qrsRectangle, TBrushStyle::bsSolid, {1, 50}, true},
        {TQRShapeType::qrsCircle, TBrushStyle::bsClear, {100, 1}, false},
        {TQRShapeType::qrsHorLine, TBrushStyle::bsSolid, {150, 60}, false},
        {TQRShapeType::qrsTopAndBottom, TBrushStyle::bsSolid, {150, 119}, false},
    };
    for (const auto& c : cases) {
        auto* frame = addElement<TQRDesignShape>(band, QRect(20, 20, 200, 120));
        frame->shape = c.type;
        frame->brush.style = c.brush;
        EXPECT_EQ(core.hitTest(at(band, QPoint(20, 20) + c.onOutline)), frame) << int(c.type);
        // The field in front of nothing but the band, inside the frame.
        EXPECT_EQ(core.hitTest(at(band, QPoint(70, 65))), c.insideHitsShape ? frame : static_cast<Component*>(field))
            << int(c.type);
        EXPECT_EQ(core.hitTest(at(band, QPoint(150, 100))), c.insideHitsShape ? frame : static_cast<Component*>(band))
            << int(c.type);
        // Each case adds its own frame and removes it again, so the next case starts with only the
        // field and the band.
        destroyComponent(frame);
    }
}

TEST_F(TextBoxTest, AltClickWalksDownThroughWhatIsUnderThePoint)
{
    auto* field = unfitLabel(QStringLiteral("DL1ABC"), QRect(30, 30, 60, 17));
    field->autoSize = false;
    auto* photo = addElement<TQRDesignImage>(band, QRect(0, 0, 300, 150));   // in front of the field
    const QPoint p = at(band, QPoint(40, 35));
    ASSERT_EQ(core.hitTest(p), photo);
    // componentsAt lists everything under the point from front to back.
    const std::vector<Component*> expected = {photo, field, band};
    EXPECT_EQ(core.componentsAt(p), expected);
    core.selectUnderneath(p);   // nothing selected there: the one below the top
    EXPECT_EQ(selectedOne(), field);
    // Each further call moves one step further down, and after the band it wraps around to the
    // top. The order is field, band, photo, field.
    core.selectUnderneath(p);
    EXPECT_EQ(selectedOne(), band);
    core.selectUnderneath(p);
    EXPECT_EQ(selectedOne(), photo);
    core.selectUnderneath(p);
    EXPECT_EQ(selectedOne(), field);
}

// Shift+Alt pressed over the photo starts a rubber band instead of grabbing the photo. The band
// from (20, 20) to (120, 60) touches both texts and the photo, which covers the whole area, so all
// three are selected.
TEST_F(TextBoxTest, ShiftAltStartsARubberBandOverAnElement)
{
    auto* photo = addElement<TQRDesignImage>(band, QRect(0, 0, 300, 150));
    auto* a = unfitLabel(QStringLiteral("A"), QRect(30, 30, 20, 17));
    auto* b = unfitLabel(QStringLiteral("B"), QRect(80, 30, 20, 17));
    const QPoint start = at(band, QPoint(20, 20)), end = at(band, QPoint(120, 60));
    ASSERT_EQ(core.hitTest(start), photo);
    core.mouseDown(Qt::LeftButton, Qt::ShiftModifier | Qt::AltModifier, core.hitTest(start), start);
    EXPECT_TRUE(core.rubberBandActive());
    core.mouseMove(end);
    core.mouseUp(Qt::LeftButton, Qt::ShiftModifier | Qt::AltModifier, end);
    // Everything the band touches is selected, the photo with the texts.
    EXPECT_TRUE(doc.isSelected(a));
    EXPECT_TRUE(doc.isSelected(b));
    EXPECT_TRUE(doc.isSelected(photo));
}

// For each of the five text kinds, the new element's transparent flag matches the option, first
// off and then on. attachLogTable is needed so that the data field insert is accepted.
TEST_F(TextBoxTest, NewTextsAreTransparentWhenTheOptionIsOn)
{
    attachLogTable();
    core.options().autoEditAfterInsert = false;
    const DesignState textStates[] = {DesignState::Label, DesignState::DataField, DesignState::Expression,
                                      DesignState::SystemField, DesignState::Memo};
    for (bool option : {false, true}) {
        core.options().newTextsTransparent = option;
        for (DesignState s : textStates) {
            core.setDesignState(s);
            click(at(band, QPoint(5, 5)));
            auto* text = dynamic_cast<TQRCustomLabel*>(selectedOne());
            ASSERT_TRUE(text) << int(s);
            EXPECT_EQ(text->transparent, option) << int(s);
        }
    }
}

TEST_F(TextBoxTest, TransparentForTheWholeSelectionInOneStep)
{
    auto* a = unfitLabel(QStringLiteral("A"), QRect(10, 10, 20, 17));
    auto* b = unfitLabel(QStringLiteral("B"), QRect(40, 10, 20, 17));
    auto* locked = unfitLabel(QStringLiteral("C"), QRect(70, 10, 20, 17));
    // blockEdit makes this label refuse the transparency change that a and b take.
    locked->d.blockEdit = true;
    auto* shape = addElement<TQRDesignShape>(band, QRect(100, 10, 20, 20));
    const QString shapeName = shape->name();
    for (Component* c : std::initializer_list<Component*>{a, b, locked, shape})
        core.select(c);
    // The texts in the selection make transparency available even though the shape is selected
    // too. With only the shape selected, it is not available.
    EXPECT_TRUE(core.selectionHasTransparent());
    EXPECT_FALSE(core.selectionTransparent());
    const QByteArray before = doc.layoutBytes();
    core.setSelectionTransparent(true);
    EXPECT_TRUE(a->transparent);
    EXPECT_TRUE(b->transparent);
    EXPECT_FALSE(locked->transparent);
    EXPECT_FALSE(core.selectionTransparent());   // the locked one is still opaque
    // Undo brings the layout back byte for byte, so the change to several elements was one undo
    // step.
    core.undo();
    EXPECT_EQ(doc.layoutBytes(), before);
    core.clearSelection();
    // The shape is looked up again by name after the undo rather than through the old pointer.
    core.select(doc.findComponent(shapeName));
    EXPECT_FALSE(core.selectionHasTransparent());
}

TEST_F(TextBoxTest, NewTextsTransparentIsKeptInTheSettingsFile)
{
    QTemporaryDir dir;
    const QString ini = QDir(dir.path()).filePath(QStringLiteral("DESIGNER.INI"));
    core.options().newTextsTransparent = true;
    core.options().gridSizeX = 9;
    core.saveSettings(ini);
    // A separate document and core read the file, so nothing is carried over from the fixture's
    // core.
    ScriptedMessageBoxes otherBoxes;
    Document other(otherBoxes);
    DesignerCore next(other);
    next.loadSettings(ini);
    EXPECT_TRUE(next.options().newTextsTransparent);
    // gridSizeX 9 was saved, yet the reloaded core has 4, so this value is not taken from the
    // file.
    EXPECT_EQ(next.options().gridSizeX, 4);   // the rest starts as the window sets it
    // Loading a file that does not exist leaves the current options unchanged.
    next.loadSettings(QDir(dir.path()).filePath(QStringLiteral("missing.ini")));
    EXPECT_TRUE(next.options().newTextsTransparent);
}

// At zoom 200 one arrow step moves half a model pixel. The stored left grows by 254 / 96 / 2 ≈
// 1.323, and two steps move the model left from 10 to 11 while the zoomed left goes 20, 21, 22.
// Shift widens the zoomed width from 80 to 81, and undo restores 80. The status text shows 22/20
// at zoom 200 and 11/10 at zoom 100. At zoom 100 a down step moves a whole model pixel, from 10 to
// 11.
TEST_F(TextBoxTest, ArrowKeysStepOneScreenPixelAtTheReportsZoom)
{
    auto* e = addElement<TQRDesignShape>(band, QRect(10, 10, 40, 20));
    const QString name = e->name();
    core.select(e);
    const Extended left = e->size.values[TQRPrintableSize::L];
    const Extended halfPixel = 254.0 / 96 / 2;
    doc.setZoom(200);
    ASSERT_TRUE(core.keyboardStep(Qt::Key_Right, {}));
    EXPECT_NEAR(double(e->size.values[TQRPrintableSize::L]), double(left + halfPixel), 1e-9);
    EXPECT_EQ(e->zoomedBounds().left(), 21);   // pixels at the zoom: one further
    ASSERT_TRUE(core.keyboardStep(Qt::Key_Right, {}));
    EXPECT_EQ(e->bounds.left(), 11);
    EXPECT_EQ(e->zoomedBounds().left(), 22);
    // Shift widens by one screen pixel too; each step is one undo step.
    ASSERT_TRUE(core.keyboardStep(Qt::Key_Right, Qt::ShiftModifier));
    EXPECT_EQ(e->zoomedBounds().width(), 81);
    core.undo();
    // The element is found again by name after the undo, not through the old pointer.
    EXPECT_EQ(doc.findComponent(name)->zoomedBounds().width(), 80);
    // At zoom 100 a step is a model pixel, as before; the status shows pixels at the zoom.
    EXPECT_TRUE(core.info().contains(QStringLiteral("[Position: 22/20]"))) << core.info().toStdString();
    doc.setZoom(100);
    EXPECT_TRUE(core.info().contains(QStringLiteral("[Position: 11/10]"))) << core.info().toStdString();
    core.clearSelection();
    auto* again = doc.findComponent(name);
    core.select(again);
    ASSERT_TRUE(core.keyboardStep(Qt::Key_Down, {}));
    EXPECT_EQ(again->bounds.top(), 11);
}

} // namespace

namespace {

// Each shipped demo layout is loaded from the source tree. Every auto-sized text in it must
// already hold its fitted box, while texts with autoSize off are skipped.
TEST(ShippedLayouts, TheirTextBoxesFitTheirTexts)
{
    for (const char* file : {"Demo1.qr2", "MultiQSO.qr2", "Template.qr2"}) {
        ScriptedMessageBoxes boxes;
        Document doc(boxes);
        ASSERT_TRUE(doc.load(QStringLiteral(CARDMINT_SOURCE_DIR "/demo/") + QLatin1String(file))) << file;
        for (auto* label : doc.workspace().window.componentsOf<TQRCustomLabel>()) {
            if (!label->autoSize)
                continue;
            EXPECT_EQ(label->bounds, layOutTextBox(*label).fitted) << file << " " << label->name().toStdString();
        }
    }
}

} // namespace
