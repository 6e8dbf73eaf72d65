// The preview window on a run of the demo cards (300 QSOs): page position,
// navigation keys, zoom states, closing during the run, report files.
#include "windowfixture.h"
#include "windowhelpers.h"

#include "app/previewcontrol.h"
#include "app/previewwindow.h"
#include "designer/document.h"
#include "report/design.h"
#include "engine/pages/qrprinter.h"

#include <QAction>
#include <QApplication>
#include <QPrinterInfo>
#include <QTest>
#include <QTimer>
#include <cmath>

using namespace cm;

namespace {

// One page per card: the demo log has 300 QSOs, so the page count and the last page number both
// equal this.
constexpr int DemoCards = 300;

int fitZoom(const PreviewControl& c)
{
    const QSizeF page = c.pagePixels();
    // Fit zoom is the smaller of the width and height ratios, each taken at 95 percent and
    // rounded. For example, a control 800x500 on a page 400x500 pixels gives 800/400*95 = 190 and
    // 500/500*95 = 95, so the result is 95.
    return std::min(int(std::lround(c.width() / page.width() * 95)), int(std::lround(c.height() / page.height() * 95)));
}

// Width zoom is 90 percent of the width ratio, rounded. For example, a control 720 wide on a page
// 400 pixels wide gives 720/400*90 = 162.
int widthZoom(const PreviewControl& c) { return int(std::lround(c.width() / c.pagePixels().width() * 90)); }

} // namespace

TEST_F(WindowTest, PreviewPagesThroughTheCardsWithTheKeysAndStopsAtBothEnds)
{
    auto w = startWindow();
    PreviewWindow* preview = openActivePreview(*w);
    ASSERT_NE(preview, nullptr);
    // The run has finished before navigation starts, so every page exists and the status already
    // shows the full count.
    EXPECT_EQ(preview->pages().state(), TQRPrinterState::Finished);
    EXPECT_EQ(preview->statusText(), QStringLiteral("Page 1 of %1").arg(DemoCards));
    EXPECT_TRUE(preview->action(QStringLiteral("Print"))->isEnabled());
    EXPECT_TRUE(preview->action(QStringLiteral("PrintSetup"))->isEnabled());
    EXPECT_TRUE(preview->control().pageLoaded());
    EXPECT_FALSE(preview->control().widget()->grab().isNull());

    struct Step {
        int key;
        Qt::KeyboardModifiers modifiers;
        int page;
    };
    // Each expected page follows from the one before, so the order of the steps matters.
    // Ctrl+PageDown and Ctrl+PageUp jump to the ends just as End and Home do.
    const Step steps[] = {
        {Qt::Key_PageUp, Qt::NoModifier, 1},              // nothing before the first page
        {Qt::Key_PageDown, Qt::NoModifier, 2},
        {Qt::Key_End, Qt::NoModifier, DemoCards},
        {Qt::Key_PageDown, Qt::NoModifier, DemoCards},    // nothing after the last
        {Qt::Key_PageUp, Qt::NoModifier, DemoCards - 1},
        {Qt::Key_Home, Qt::NoModifier, 1},
        {Qt::Key_PageDown, Qt::ControlModifier, DemoCards},
        {Qt::Key_PageUp, Qt::ControlModifier, 1},
    };
    for (const Step& s : steps) {
        QTest::keyClick(preview, Qt::Key(s.key), s.modifiers);
        EXPECT_EQ(preview->control().pageNumber(), s.page) << "key " << s.key;
        EXPECT_EQ(preview->statusText(), QStringLiteral("Page %1 of %2").arg(s.page).arg(DemoCards));
        EXPECT_TRUE(preview->control().pageLoaded());
    }

    // Escape closes the preview. Posted DeferredDelete events are flushed so that previewWindow()
    // reads null afterwards.
    QTest::keyClick(preview, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(w->previewWindow(), nullptr);
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(w->document().isModified());
}

TEST_F(WindowTest, PreviewZoomStatesFollowResizing)
{
    auto w = startWindow();
    PreviewWindow* preview = openActivePreview(*w);
    ASSERT_NE(preview, nullptr);
    PreviewControl& control = preview->control();
    // The preview is made a normal window first so that the resizes below take effect and the zoom
    // can follow them.
    preview->showNormal();
    preview->resize(800, 600);
    QCoreApplication::processEvents();

    // The window opens zoomed to width.
    EXPECT_EQ(control.zoomState(), PreviewZoomState::ToWidth);
    EXPECT_EQ(control.zoom(), widthZoom(control));
    EXPECT_TRUE(preview->action(QStringLiteral("ZoomToWidth"))->isChecked());

    preview->action(QStringLiteral("ZoomFit"))->trigger();
    EXPECT_EQ(control.zoomState(), PreviewZoomState::ToFit);
    EXPECT_EQ(control.zoom(), fitZoom(control));
    const int fitBefore = control.zoom();
    // In fit mode the zoom is recomputed when the window is resized. The smaller size must give a
    // value different from the one before.
    preview->resize(500, 400);
    QCoreApplication::processEvents();
    EXPECT_EQ(control.zoom(), fitZoom(control));
    EXPECT_NE(control.zoom(), fitBefore);
    EXPECT_TRUE(preview->action(QStringLiteral("ZoomFit"))->isChecked());

    preview->action(QStringLiteral("Zoom100"))->trigger();
    preview->resize(700, 500);
    QCoreApplication::processEvents();
    EXPECT_EQ(control.zoom(), 100);
    EXPECT_EQ(control.zoomState(), PreviewZoomState::Other);
    const QSize image = control.imageSize();
    const QSizeF page = control.pagePixels();
    // At 100 percent the image is the page plus 4 pixels in each direction, allowing 1 pixel for
    // rounding.
    EXPECT_NEAR(image.width(), page.width() + 4, 1);
    EXPECT_NEAR(image.height(), page.height() + 4, 1);
    // Smaller than the box: centred in it.
    if (image.width() < control.viewport()->width()) {
        EXPECT_NEAR(control.widget()->x(), (control.viewport()->width() - image.width()) / 2, 1);
    }

    preview->action(QStringLiteral("ZoomToWidth"))->trigger();
    preview->resize(900, 500);
    QCoreApplication::processEvents();
    EXPECT_EQ(control.zoom(), widthZoom(control));

    control.setZoom(1);   // outside 2 ... 2000: ignored
    EXPECT_EQ(control.zoomState(), PreviewZoomState::ToWidth);
    preview->close();
}

TEST_F(WindowTest, ClosingThePreviewDuringTheRunStopsIt)
{
    auto w = startWindow();
    // mostPages holds the highest page count that pageAvailable reported during the run.
    int mostPages = 0;
    bool closed = false;
    // The run hands events on once per record; the close comes in there.
    QMetaObject::Connection hook;
    QTimer watch;
    // A zero-interval timer fires while w->preview() is still running its generation, so this
    // lambda can see the preview mid-run.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        PreviewWindow* preview = w->previewWindow();
        if (!preview || closed)
            return;
        // The connection is made once, as soon as the preview exists. A valid hook makes later
        // ticks skip it.
        if (!hook)
            hook = QObject::connect(&preview->control(), &PreviewControl::pageAvailable,
                                    [&](int count) { mostPages = std::max(mostPages, count); });
        // After two pages have arrived, the run is still going and Print is disabled. Closing here
        // tests a stop mid-run, and closed keeps later ticks from acting again.
        if (preview->pages().availablePages() >= 2) {
            EXPECT_TRUE(preview->generating());
            EXPECT_FALSE(preview->action(QStringLiteral("Print"))->isEnabled());
            closed = true;
            preview->close();
        }
    });
    watch.start(0);
    w->preview();
    watch.stop();
    EXPECT_TRUE(closed);
    EXPECT_GE(mostPages, 2);
    // The run stopped early: at least the two pages seen, but fewer than all 300 cards.
    EXPECT_LT(mostPages, DemoCards);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(w->previewWindow(), nullptr);
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.join(QLatin1Char('\n')).toStdString();

    // The window works on: a new preview makes every card.
    PreviewWindow* again = openActivePreview(*w);
    ASSERT_NE(again, nullptr);
    // A fresh preview after the aborted one must generate every card.
    EXPECT_EQ(again->pages().pageCount(), DemoCards);
    again->close();
}

TEST_F(WindowTest, PreviewReportFilesLoadSaveAndAMissingFile)
{
    auto w = startWindow();
    PreviewWindow* preview = openActivePreview(*w);
    ASSERT_NE(preview, nullptr);
    // The preview moves to the last page first. The unchanged "Page 300 of 300" after the failed
    // load then shows that the current report was kept.
    preview->lastPage();

    boxes.fileNames = {inWork(QStringLiteral("missing.QRP"))};
    preview->loadReport();
    EXPECT_EQ(boxes.shown, QStringList({QStringLiteral("open: Load report"), QStringLiteral("error: File does not exist")}));
    EXPECT_EQ(preview->statusText(), QStringLiteral("Page %1 of %1").arg(DemoCards));
    EXPECT_TRUE(preview->control().pageLoaded());

    const QString saved = inWork(QStringLiteral("cards.QRP"));
    boxes.shown.clear();
    // Two names are queued: the save box takes the first and the load box the second, both the
    // same file.
    boxes.fileNames = {saved, saved};
    preview->saveReport();
    preview->loadReport();
    EXPECT_EQ(boxes.shown, QStringList({QStringLiteral("save: Save report"), QStringLiteral("open: Load report")}));
    EXPECT_TRUE(preview->pages().loadedFromFile());
    EXPECT_EQ(preview->statusText(), QStringLiteral("Page 1 of %1").arg(DemoCards));
    EXPECT_TRUE(preview->control().pageLoaded());
    EXPECT_TRUE(preview->action(QStringLiteral("Print"))->isEnabled());

    // The message is only checked where Qt sees no printer.
    if (QPrinterInfo::availablePrinterNames().isEmpty()) {
        boxes.shown.clear();
        preview->print();
        EXPECT_EQ(boxes.shown, QStringList({QStringLiteral("error: No printer installed")}));
    }
    preview->close();
}

TEST_F(WindowTest, PreviewTellsOfTextsThatDidNotFit)
{
    auto w = startWindow();
    auto* call = dynamic_cast<TQRPrintable*>(w->document().report().owner()->findComponent(u"CallSign"));
    ASSERT_NE(call, nullptr);
    // pushPixelUnits and popUnits bracket the change, so the width of 3 is taken in pixels and the
    // previous units are restored afterwards.
    call->size.pushPixelUnits();
    call->size.setWidth(3);
    call->size.popUnits();
    PreviewWindow* preview = openActivePreview(*w);
    ASSERT_NE(preview, nullptr);
    // Only the start of the warning is compared, because it lists the first cards on which the
    // call sign did not fit.
    EXPECT_TRUE(preview->warningText().startsWith(
        QStringLiteral("CallSign did not fit on %1 cards: 1, 2, 3, 4, 5").arg(DemoCards)))
        << preview->warningText().toStdString();
    preview->close();
}
