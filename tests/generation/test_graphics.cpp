// Shapes and pictures as drawn on the page.
#include "harness.h"

#include "engine/pages/pageplayer.h"

#include <QBuffer>
#include <QPainter>
#include <functional>
#include <gtest/gtest.h>

namespace cm::test {
namespace {

// Returns the first drawn item of the given kind in page order, or nullptr when the page has none,
// which the callers turn into a failed ASSERT_TRUE.
const DrawnItem* firstOf(const Page& page, DrawnItem::Kind kind)
{
    for (const DrawnItem& d : page)
        if (d.kind == kind)
            return &d;
    return nullptr;
}

TEST(Graphics, ShapesDrawTheirFigureInTheElementBox)
{
    Harness h;
    auto* detail = h.band(TQRBandType::rbDetail, 1000);
    // Boxes are given in layout units, and the expected numbers show 254 units coming out as 96
    // dots, so this 254 × 127 box is expected at left 96 and 96 × 48 dots.
    auto* circle = h.add<TQRDesignShape>(detail, 254, 254, 254, 127);
    circle->shape = TQRShapeType::qrsCircle;
    circle->pen.width = 0;
    auto* line = h.add<TQRDesignShape>(detail, 0, 508, 508, 254);
    line->shape = TQRShapeType::qrsHorLine;
    // One record is enough to print the detail band once on the first page.
    h.run(QStringList{"x"});
    const Page& page = h.pages.at(0);
    const DrawnItem* ellipse = firstOf(page, DrawnItem::Ellipse);
    ASSERT_TRUE(ellipse);
    EXPECT_NEAR(ellipse->rect.left(), 96, 1.0);
    EXPECT_NEAR(ellipse->rect.width(), 96, 1.0);
    EXPECT_NEAR(ellipse->rect.height(), 48, 1.0);
    const DrawnItem* hor = firstOf(page, DrawnItem::Line);
    ASSERT_TRUE(hor);
    // A horizontal line runs through the middle of its box: the top of 508 plus half the height of
    // 254 gives 635 units. Its 508-unit width gives the 192-dot length checked below.
    EXPECT_NEAR(hor->line.y1(), dots(508 + 127), 1.0);
    EXPECT_NEAR(hor->line.y2(), hor->line.y1(), 1e-9);
    EXPECT_NEAR(hor->line.length(), 192, 1.0);
}

struct PictureCase {
    const char* name;
    bool stretch;
    bool center;
    QRectF expected;   // dots; the element is 96 × 96 dots at (96, 96), the picture 192 × 192 pixels
};

// Parameterised over PictureCase, so each placement mode runs as its own named test.
class Pictures : public testing::TestWithParam<PictureCase> {};

TEST_P(Pictures, AreStretchedOrKeptAtNaturalSize)
{
    Harness h;
    auto* image = h.add<TQRDesignImage>(h.band(TQRBandType::rbDetail, 1000), 254, 254, 254, 254);
    QImage picture(192, 192, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(image->picture.loadFromImage(picture));
    image->stretch = GetParam().stretch;
    image->center = GetParam().center;
    h.run(QStringList{"x"});
    const DrawnItem* drawn = firstOf(h.pages.at(0), DrawnItem::Image);
    ASSERT_TRUE(drawn);
    EXPECT_NEAR(drawn->rect.left(), GetParam().expected.left(), 1.0);
    EXPECT_NEAR(drawn->rect.top(), GetParam().expected.top(), 1.0);
    EXPECT_NEAR(drawn->rect.width(), GetParam().expected.width(), 1.0);
}

// Stretched fills the 96-dot box. Without stretch the picture keeps its 192 pixels as 192 dots
// from the top left. Centred puts the picture's middle at the box centre 144, so 144 − 96 = 48 on
// each axis. The lambda names each instance after its case.
INSTANTIATE_TEST_SUITE_P(Graphics, Pictures,
                         testing::Values(PictureCase{"Stretched", true, false, QRectF(96, 96, 96, 96)},
                                         PictureCase{"TopLeft", false, false, QRectF(96, 96, 192, 192)},
                                         PictureCase{"Centred", false, true, QRectF(48, 48, 192, 192)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Graphics, EmptyDataPictureThatStretchesFillsWithItsColour)
{
    Harness h;
    auto* image = h.add<TQRDesignDBImage>(h.band(TQRBandType::rbDetail, 1000), 254, 254, 254, 254);
    image->dataSet = h.ws.table;
    // Because the field is empty, no picture is drawn, and the stretching element paints a plain
    // rectangle in its own colour over its box instead.
    image->dataField = QStringLiteral("QslVia");   // a text field naming a picture file; empty here
    image->stretch = true;
    // 0x00FF00 is expected back as pure green.
    image->setColor(0x00FF00);
    h.run(QStringList{"x"});
    const DrawnItem* fill = firstOf(h.pages.at(0), DrawnItem::Rect);
    ASSERT_TRUE(fill);
    EXPECT_EQ(fill->color, QColor(0, 255, 0));
    EXPECT_NEAR(fill->rect.left(), 96, 1.0);
    EXPECT_EQ(firstOf(h.pages.at(0), DrawnItem::Image), nullptr);
}

// The printed page of one picture element, as pixels.
QImage printedPicture(const std::function<void(TQRPicture&)>& load)
{
    Harness h;
    // The 508 × 508 box is 192 dots square, which fits inside the 600 × 400 canvas below.
    auto* image = h.add<TQRDesignImage>(h.band(TQRBandType::rbDetail, 1000), 254, 254, 508, 508);
    load(image->picture);
    image->stretch = true;
    h.run(QStringList{"x"});
    QImage page(600, 400, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    PagePlayer player;
    // playPage replays the recorded page through a PagePlayer onto the white canvas, so the result
    // is the pixels as printed, not the recorded items.
    h.output.playPage(1, painter, QRectF(page.rect()), player);
    return page;
}

// A picture kept as its JPEG file prints the very pixels that the same
// picture prints as a bitmap.
TEST(Graphics, PictureKeptAsJpegPrintsLikeItsBitmap)
{
    QImage source(64, 48, QImage::Format_RGB32);
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x)
            source.setPixel(x, y, qRgb(x * 4, y * 5, (x * y) & 255));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(source.save(&buffer, "JPEG", 80));
    const QImage decoded = QImage::fromData(jpeg, "JPEG");
    ASSERT_FALSE(decoded.isNull());

    // The same picture is loaded three ways: as compressed JPEG bytes, as the image decoded from
    // them, and not at all. Comparing with the decoded image rather than the source keeps JPEG
    // loss out of the comparison.
    const QImage asJpeg = printedPicture([&](TQRPicture& p) { ASSERT_TRUE(p.loadCompressed(jpeg)); });
    const QImage asBitmap = printedPicture([&](TQRPicture& p) { ASSERT_TRUE(p.loadFromImage(decoded)); });
    const QImage empty = printedPicture([](TQRPicture&) {});
    EXPECT_EQ(asJpeg, asBitmap);
    // The empty run rules out both pages being blank, which would let the equality above pass
    // without anything drawn.
    EXPECT_NE(asJpeg, empty);
}

} // namespace
} // namespace cm::test
