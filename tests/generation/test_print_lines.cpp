// Lines on printed cards are as wide as in the PDF export and the preview,
// at a printer's real resolution; and the name print jobs carry.
#include "engine/output/printjobname.h"
#ifdef CARDMINT_HAVE_PRINT
#include "engine/generate/modelaccess.h"
#include "engine/output/pageexport.h"
#include "engine/output/printerpagewriter.h"
#include "engine/print/qtprintdevice.h"
#include "pdfraster.h"
#endif
#include "harness.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace cm::test {
namespace {

TEST(PrintJobName, NamesTheLayoutAndTheCards)
{
    EXPECT_EQ(printJobName(QStringLiteral("/home/op/layouts/Bureau cards.qr2"), 12),
              QStringLiteral("Bureau cards \u2013 12 cards"));
    EXPECT_EQ(printJobName(QStringLiteral("Demo1.qr2"), 1), QStringLiteral("Demo1 \u2013 1 card"));
    EXPECT_EQ(printJobName(QString(), 0), QStringLiteral("Untitled \u2013 0 cards"));
}

struct RangeCase {
    int cards, perPage, empty, first, last, expected;
};

TEST(PrintJobName, CountsTheCardsOfThePrintRange)
{
    const RangeCase cases[] = {
        {10, 1, 0, 0, 0, 10},  // every page
        {10, 1, 0, 3, 5, 3},   // pages 3..5
        {10, 4, 0, 2, 0, 6},   // a sheet of 4: pages 2 and 3
        {10, 4, 3, 1, 1, 1},   // three positions left empty on the first sheet
        {10, 4, 3, 2, 3, 8},
        {10, 4, 0, 5, 9, 0},   // past the last card
        {0, 1, 0, 0, 0, 0},
        {7, 0, 0, 0, 0, 7},    // no detail band: the run as a whole
    };
    for (const RangeCase& c : cases)
        EXPECT_EQ(cardsInPageRange(c.cards, c.perPage, c.empty, c.first, c.last), c.expected)
            << c.cards << " cards, " << c.perPage << " a page, " << c.empty << " empty, pages " << c.first << ".."
            << c.last;
}

#ifdef CARDMINT_HAVE_PRINT

// Dark pixels in a run from `from` on, stepping by `step`.
int darkRun(const QImage& page, QPoint from, QPoint step)
{
    int n = 0;
    for (QPoint p = from; page.rect().contains(p) && qGray(page.pixel(p)) < 128; p += step)
        ++n;
    return n;
}

struct FrameWidths {
    int left = 0, top = 0;
};

// The thickness of the left and top sides of the only frame on the page.
FrameWidths frameWidths(const QString& pdf, int dpi)
{
    const std::vector<QImage> pages = cmtest::rasterisePdf(pdf, dpi);
    if (pages.size() != 1)
        return {};
    const QRect ink = cmtest::inkBounds(pages[0]);
    return {darkRun(pages[0], QPoint(ink.left(), ink.center().y()), QPoint(1, 0)),
            darkRun(pages[0], QPoint(ink.center().x(), ink.top()), QPoint(0, 1))};
}

// A card whose frame is a rectangle shape with a pen 2 pixels wide: printed
// to a printer at 600 dpi through the print stages, as the window prints,
// and exported to PDF, its sides are equally thick.
TEST(PrintLines, PrintedShapesAreAsThickAsExported)
{
    if (!cmtest::canRasterisePdf())
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    Harness h;
    auto* detail = h.band(TQRBandType::rbDetail, 1000);
    auto* frame = h.add<TQRDesignShape>(detail, 100, 100, 800, 500);
    frame->shape = TQRShapeType::qrsRectangle;
    frame->pen.width = 2;
    frame->brush.style = TBrushStyle::bsClear;
    QTemporaryDir dir;
    const QString exported = dir.filePath(QStringLiteral("exported.pdf"));
    ASSERT_EQ(h.run(QStringList{QStringLiteral("S51A")}), 1);
    ASSERT_EQ(exportPdf(h.output, exported), 1);

    const QString printed = dir.filePath(QStringLiteral("printed.pdf"));
    {
        h.ws.table->setSource(std::make_unique<FixtureDataSet>(callRecords({"S51A"})));
        auto device = std::make_unique<TQRQtPrintDevice>(TQRQtPrintDevice::PrintToFile{}, printed);
        device->printer().setResolution(600);
        TQRPrinter printer(std::move(device));
        printer.setDestination(TQRDestination::Printer);
        PrintStages stages(printer);
        ReportGenerator generator(h.report(), printer);
        ScopedModelAccess access(&generator);
        generator.generate();
        ASSERT_EQ(stages.finish(), 1);
        ASSERT_EQ(printer.printDevice()->dpiX(), 600);
    }
    constexpr int Dpi = 300;   // 2 pixels at 96 dpi: 6.25 dots
    const FrameWidths fromExport = frameWidths(exported, Dpi);
    const FrameWidths fromPrint = frameWidths(printed, Dpi);
    EXPECT_NEAR(fromExport.left, 6, 1);
    EXPECT_NEAR(fromExport.top, 6, 1);
    EXPECT_NEAR(fromPrint.left, fromExport.left, 1);
    EXPECT_NEAR(fromPrint.top, fromExport.top, 1);
}

#endif

} // namespace
} // namespace cm::test
