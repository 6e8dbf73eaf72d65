// What a click on the design surface reaches: the drawn text of a big
// call, the fields inside a frame, what lies under a photo (Alt+click), a
// rubber band over the photo (Shift+Alt+drag); and arrow keys at zoom 200.
#include "surfacefixture.h"

#include "designer/designobjects.h"
#include "engine/paint/textbox.h"

#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using namespace cm;

struct ReachFixture : test::SurfaceFixture {
    ReachFixture()
    {
        document.setZoom(100);
        detail = band(TQRBandType::rbDetail, 800);
        surface();
    }

    template <class T>
    T* element(const QRect& pixels)
    {
        T* e = add<T>(detail, 0, 0, 10, 10);
        setPixelRect(*e, pixels);
        return e;
    }

    TQRDesignLabel* text(const QString& caption, const QRect& pixels)
    {
        auto* l = element<TQRDesignLabel>(pixels);
        l->setCaption(caption);
        l->autoSize = false;
        return l;
    }

    // A widget point from band pixels.
    QPoint onBand(QPoint p) { return surface().componentRect(detail).topLeft() + p; }

    void click(QPoint bandPoint, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mouseClick(&surface(), Qt::LeftButton, modifiers, onBand(bandPoint));
    }

    void moveHeld(QPoint widgetPoint, Qt::KeyboardModifiers modifiers)
    {
        QMouseEvent move(QEvent::MouseMove, widgetPoint, surface().mapToGlobal(widgetPoint), Qt::NoButton,
                         Qt::LeftButton, modifiers);
        QCoreApplication::sendEvent(&surface(), &move);
    }

    Component* selectedOne()
    {
        const auto s = document.selection();
        return s.size() == 1 ? s.front() : nullptr;
    }

    TQRCustomBand* detail = nullptr;
};

TEST(SurfaceReach, AClickOnTheLettersOfABigCallSelectsIt)
{
    ReachFixture f;
    // A box of 60 x 17 from before boxes followed their text, at 48 pt.
    auto* call = f.element<TQRDesignLabel>(QRect(20, 20, 60, 17));
    call->setCaption(QStringLiteral("S50QSL"));
    call->font().setName(QStringLiteral("Arial"));
    call->font().setSize(48);
    f.document.refresh();
    const QRect drawn = layOutTextBox(*call).drawn;
    ASSERT_GT(drawn.right(), 150);
    f.click(QPoint(drawn.right() - 4, drawn.bottom() - 4));
    EXPECT_EQ(f.selectedOne(), call);

    // Setting the size from the font toolbar gives it a box round its letters.
    f.designer.setFontSize(QStringLiteral("36"));
    EXPECT_EQ(call->bounds, layOutTextBox(*call).drawn);
    EXPECT_GT(call->bounds.width(), 100);
}

TEST(SurfaceReach, FieldsInsideAFrameWithoutFillTakeTheirClicks)
{
    ReachFixture f;
    auto* call = f.text(QStringLiteral("Call"), QRect(40, 40, 60, 20));
    auto* rst = f.text(QStringLiteral("599"), QRect(120, 40, 40, 20));
    auto* frame = f.element<TQRDesignShape>(QRect(20, 20, 200, 80));   // drawn last: in front
    frame->brush.style = TBrushStyle::bsClear;
    f.document.refresh();

    f.click(QPoint(50, 50));
    EXPECT_EQ(f.selectedOne(), call);
    f.click(QPoint(130, 50));
    EXPECT_EQ(f.selectedOne(), rst);
    f.click(QPoint(100, 80));   // inside the frame, on no field
    EXPECT_EQ(f.selectedOne(), f.detail);
    f.click(QPoint(21, 60));    // on its left side
    EXPECT_EQ(f.selectedOne(), frame);
    // Selected, it still lets a click inside through to a field.
    f.click(QPoint(50, 50));
    EXPECT_EQ(f.selectedOne(), call);
}

TEST(SurfaceReach, AltClickSelectsWhatLiesUnderneathRoundAndRound)
{
    ReachFixture f;
    auto* field = f.text(QStringLiteral("DL1ABC"), QRect(40, 40, 60, 20));
    auto* photo = f.element<TQRDesignImage>(QRect(0, 0, 400, 300));   // in front of the field
    f.document.refresh();
    const QPoint p(50, 50);
    f.click(p);
    EXPECT_EQ(f.selectedOne(), photo);
    f.click(p, Qt::AltModifier);
    EXPECT_EQ(f.selectedOne(), field);
    f.click(p, Qt::AltModifier);
    EXPECT_EQ(f.selectedOne(), f.detail);
    f.click(p, Qt::AltModifier);
    EXPECT_EQ(f.selectedOne(), photo);
}

TEST(SurfaceReach, ShiftAltDragDrawsARubberBandOverThePhoto)
{
    ReachFixture f;
    auto* photo = f.element<TQRDesignImage>(QRect(0, 0, 400, 300));
    auto* date = f.text(QStringLiteral("Date"), QRect(40, 200, 60, 20));
    auto* utc = f.text(QStringLiteral("UTC"), QRect(120, 200, 40, 20));
    f.document.refresh();
    const QRect photoBefore = photo->bounds;
    const Qt::KeyboardModifiers shiftAlt = Qt::ShiftModifier | Qt::AltModifier;
    const QPoint from = f.onBand(QPoint(30, 190)), to = f.onBand(QPoint(170, 230));
    QTest::mousePress(&f.surface(), Qt::LeftButton, shiftAlt, from);
    EXPECT_TRUE(f.designer.rubberBandActive());
    f.moveHeld(to, shiftAlt);
    QTest::mouseRelease(&f.surface(), Qt::LeftButton, shiftAlt, to);
    EXPECT_EQ(photo->bounds, photoBefore);   // the photo did not move
    EXPECT_TRUE(f.document.isSelected(date));
    EXPECT_TRUE(f.document.isSelected(utc));
    EXPECT_FALSE(f.designer.rubberBandActive());
}

TEST(SurfaceReach, ArrowKeysAtZoom200StepOneScreenPixel)
{
    ReachFixture f;
    auto* field = f.text(QStringLiteral("599"), QRect(20, 20, 40, 20));
    f.document.setZoom(200);
    DesignSurface& s = f.surface();
    QTest::mouseClick(&s, Qt::LeftButton, Qt::NoModifier, f.onBand(QPoint(60, 60)));
    ASSERT_EQ(f.selectedOne(), field);
    QTest::keyClick(&s, Qt::Key_Right);
    EXPECT_EQ(field->zoomedBounds().left(), 41);
    QTest::keyClick(&s, Qt::Key_Right);
    QTest::keyClick(&s, Qt::Key_Down);
    EXPECT_EQ(field->zoomedBounds().topLeft(), QPoint(42, 41));
    EXPECT_EQ(field->bounds.left(), 21);   // two screen pixels: one model pixel
    EXPECT_TRUE(f.designer.info().contains(QStringLiteral("42/41")));
}

} // namespace
