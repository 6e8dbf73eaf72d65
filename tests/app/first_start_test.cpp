// The first start: a window that fits most of the screen, with the card
// zoomed to fill it once; later starts keep the layout's own zoom.
#include "windowfixture.h"

#include "designer/document.h"
#include "designer/widgets/designsurface.h"
#include "designer/widgets/eventscrollbox.h"

#include <QScreen>
#include <QTest>

using namespace cm;

namespace {

// Shows the window as the program does and waits for its start-up.
std::unique_ptr<MainWindow> showAsAtStart(MessageBoxes& boxes, const AppPaths& paths)
{
    auto w = std::make_unique<MainWindow>(boxes, paths);
    w->show();
    // The start-up runs once the window is shown; it names the layout in the caption.
    EXPECT_TRUE(QTest::qWaitFor([&w] { return w->windowTitle() != QStringLiteral("Cardmint"); }, 10000));
    QCoreApplication::processEvents();
    return w;
}

} // namespace

TEST_F(WindowTest, FirstStartFillsMostOfTheScreenAndFitsTheCardOnce)
{
    auto w = showAsAtStart(boxes, paths);
    ASSERT_TRUE(w->firstStart());
    const QRect room = w->screen()->availableGeometry();
    EXPECT_GE(w->width(), room.width() * 8 / 10);
    EXPECT_GE(w->height(), room.height() * 8 / 10);
    EXPECT_LE(w->width(), room.width());
    EXPECT_LE(w->height(), room.height());

    auto* box = w->findChild<EventScrollBox*>(QStringLiteral("Scrollbox1"));
    auto* surface = w->findChild<DesignSurface*>(QStringLiteral("CardReport"));
    ASSERT_TRUE(box && surface);
    const QSize view = box->maximumViewportSize();
    const QSize card = surface->sizeHint();
    EXPECT_LE(card.width(), view.width());
    EXPECT_LE(card.height(), view.height());
    // Filled: one side nearly reaches the edge.
    EXPECT_TRUE(card.width() >= view.width() * 95 / 100 || card.height() >= view.height() * 95 / 100)
        << card.width() << "x" << card.height() << " in " << view.width() << "x" << view.height();
    EXPECT_FALSE(w->document().isModified());
    const QString layout = paths.findLayout(w->activeDesignFile());
    ASSERT_FALSE(layout.isEmpty());
    ASSERT_TRUE(w->close());
    w.reset();

    // The next start has a placement: the layout opens at its stored zoom.
    Document stored(boxes);
    ASSERT_TRUE(stored.load(layout));
    auto again = showAsAtStart(boxes, paths);
    EXPECT_FALSE(again->firstStart());
    EXPECT_EQ(again->document().zoom(), stored.zoom());
    EXPECT_FALSE(again->document().isModified());
    again->close();
}
