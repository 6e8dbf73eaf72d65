// The preview window keeps what the user chose: its zoom mode between
// openings, the page position beside the buttons' tips, and a toolbar that
// fits the window; the page position is read by screen readers.
#include "windowfixture.h"
#include "windowhelpers.h"

#include "app/previewcontrol.h"
#include "app/previewwindow.h"
#include "app/statustext.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

using namespace cm;

namespace {

void closePreview(MainWindow& w)
{
    // Closing alone leaves the window to be deleted later. Flushing DeferredDelete events destroys
    // it, so the next openActivePreview builds a new preview that has to restore the zoom mode
    // kept from before.
    if (PreviewWindow* p = w.previewWindow())
        p->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QToolButton* buttonFor(PreviewWindow& p, const char* name)
{
    auto* bar = p.findChild<QToolBar*>(QStringLiteral("PreviewToolbar"));
    QAction* action = p.action(QString::fromLatin1(name));
    // Null when the toolbar or the named action is missing, or when the action's widget is not a
    // QToolButton.
    return bar && action ? qobject_cast<QToolButton*>(bar->widgetForAction(action)) : nullptr;
}

} // namespace

TEST_F(WindowTest, PreviewKeepsItsZoomModeBetweenOpenings)
{
    auto w = startWindow();
    PreviewWindow* p = openActivePreview(*w);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->control().zoomState(), PreviewZoomState::ToWidth);   // the first time
    QTest::mouseClick(buttonFor(*p, "ZoomFit"), Qt::LeftButton);
    EXPECT_EQ(p->control().zoomState(), PreviewZoomState::ToFit);
    closePreview(*w);

    p = openActivePreview(*w);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->control().zoomState(), PreviewZoomState::ToFit);
    EXPECT_TRUE(p->action(QStringLiteral("ZoomFit"))->isChecked());
    EXPECT_FALSE(p->action(QStringLiteral("ZoomToWidth"))->isChecked());
    // Zoom100 leaves the state Other at zoom 100, and that is what the third opening expects to
    // restore.
    QTest::mouseClick(buttonFor(*p, "Zoom100"), Qt::LeftButton);
    closePreview(*w);

    p = openActivePreview(*w);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->control().zoomState(), PreviewZoomState::Other);
    EXPECT_EQ(p->control().zoom(), 100);
    EXPECT_TRUE(p->action(QStringLiteral("Zoom100"))->isChecked());
    closePreview(*w);
}

TEST_F(WindowTest, PreviewPagePositionStaysBesideTheButtonsTipsAndIsRead)
{
    QList<QObject*> heard;
    // The observer records each object whose status is announced. It is reset to empty at the end,
    // because the lambda refers to heard, a local of this test.
    setStatusAnnouncementObserver([&heard](QObject* source, QAccessible::Event) { heard << source; });
    auto w = startWindow();
    PreviewWindow* p = openActivePreview(*w);
    ASSERT_TRUE(p);
    auto* panel = p->findChild<QLabel*>(QStringLiteral("PagePanel"));
    ASSERT_TRUE(panel);
    const QString first = p->statusText();
    EXPECT_TRUE(first.startsWith(QStringLiteral("Page 1 of ")));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(panel)->text(QAccessible::Name), first);

    // The pointer rests on "Next page": its tip shows, the position stays.
    QToolButton* next = buttonFor(*p, "ToolButton2");
    ASSERT_TRUE(next);
    // A status-tip event like the one a hovering pointer sends. The tip takes the status bar's
    // message, while the page panel keeps showing the position.
    QStatusTipEvent tip(next->statusTip());
    QCoreApplication::sendEvent(next, &tip);
    EXPECT_EQ(p->statusBar()->currentMessage(), QStringLiteral("Next page"));
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->text(), first);

    // heard is cleared so that only announcements caused by the page change are counted.
    heard.clear();
    QTest::mouseClick(next, Qt::LeftButton);
    EXPECT_TRUE(p->statusText().startsWith(QStringLiteral("Page 2 of ")));
    EXPECT_TRUE(heard.contains(panel));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(panel)->text(QAccessible::Name), p->statusText());
    closePreview(*w);
    setStatusAnnouncementObserver({});
}

TEST_F(WindowTest, PreviewOpensWithItsWholeToolbarShown)
{
    auto w = startWindow();
    PreviewWindow* p = openActivePreview(*w);
    ASSERT_TRUE(p);
    auto* bar = p->findChild<QToolBar*>(QStringLiteral("PreviewToolbar"));
    ASSERT_TRUE(bar);
    for (QAction* a : bar->actions()) {
        if (!a->isVisible() || a->isSeparator())
            continue;
        QWidget* button = bar->widgetForAction(a);
        ASSERT_TRUE(button) << a->objectName().toStdString();
        EXPECT_TRUE(button->isVisible()) << a->objectName().toStdString();
    }
    // The preview window must be at least as wide as the toolbar's preferred width, so none of its
    // buttons has to be cut off.
    EXPECT_GE(p->width(), bar->sizeHint().width());
    closePreview(*w);
}
