// Texts on a photo card: the Transparent button for the whole selection and
// the option "New texts are transparent", kept for the next start.
#include "windowfixture.h"
#include "windowhelpers.h"

#include "app/mainactions.h"
#include "designer/designercore.h"
#include "designer/document.h"
#include "report/design.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <functional>

using namespace cm;

TEST_F(WindowTest, TransparentButtonSwitchesTheWholeSelectionInOneStep)
{
    auto w = startWindow();
    w->resize(1600, 1000);
    QAction* transparent = w->actions().transparent;
    auto* toolbar = w->findChild<QToolBar*>(QStringLiteral("FileToolbar"));
    ASSERT_TRUE(toolbar);
    QWidget* button = toolbar->widgetForAction(transparent);
    ASSERT_TRUE(button);

    std::vector<TQRCustomLabel*> texts;
    // Only texts whose parent is the report's first band are taken. At least three are needed so
    // that one click is seen to switch several.
    for (auto* t : w->document().workspace().window.componentsOf<TQRCustomLabel>())
        if (t->parentControl() == w->document().report().bandList().front())
            texts.push_back(t);
    ASSERT_GE(texts.size(), 3u);
    // With the selection cleared and pending events processed, the button is disabled because no
    // text is selected.
    w->designer().clearSelection();
    QCoreApplication::processEvents();
    EXPECT_FALSE(transparent->isEnabled());   // nothing to make transparent

    // Every text is made opaque first, so the button starts unchecked and the single click is
    // measured from a known state.
    for (TQRCustomLabel* t : texts)
        t->transparent = false;
    for (TQRCustomLabel* t : texts)
        w->designer().select(t);
    QCoreApplication::processEvents();
    ASSERT_TRUE(transparent->isEnabled());
    EXPECT_FALSE(transparent->isChecked());
    // The click goes through the toolbar button, as a user's would. The action's checked state
    // then follows the selection, now all transparent.
    QTest::mouseClick(button, Qt::LeftButton);
    for (TQRCustomLabel* t : texts)
        EXPECT_TRUE(t->transparent) << t->name().toStdString();
    EXPECT_TRUE(transparent->isChecked());

    // One undo step gives them all their background back.
    QStringList names;
    for (TQRCustomLabel* t : texts)
        names << t->name();
    // After undo, each text is looked up again by name through findComponent rather than through
    // the pointers held in texts.
    w->actions().undo->trigger();
    for (const QString& name : names) {
        auto* t = dynamic_cast<TQRCustomLabel*>(w->document().findComponent(name));
        ASSERT_TRUE(t);
        EXPECT_FALSE(t->transparent) << name.toStdString();
    }
}

TEST_F(WindowTest, NewTextsTransparentIsAnOptionKeptForTheNextStart)
{
    {
        auto w = startWindow();
        EXPECT_FALSE(w->designer().options().newTextsTransparent);
        // The handler is registered before the Options action opens the modal dialog. Return then
        // accepts the dialog with the box ticked.
        whenDialogShows([](QDialog& d) {
            auto* option = d.findChild<QCheckBox*>(QStringLiteral("NewTextsTransparent"));
            ASSERT_TRUE(option);
            EXPECT_EQ(option->accessibleName(), QStringLiteral("New texts are transparent"));
            // On its box: the row is wider than the box and its text.
            QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(6, option->height() / 2));
            QTest::keyClick(&d, Qt::Key_Return);
        });
        w->actions().options->trigger();
        EXPECT_TRUE(w->designer().options().newTextsTransparent);
        // The option changes the designer's settings but does not mark the layout document
        // modified. A fresh window started afterwards must still read it as set.
        EXPECT_FALSE(w->document().isModified());
        EXPECT_TRUE(w->close());
    }
    auto again = startWindow();
    EXPECT_TRUE(again->designer().options().newTextsTransparent);
}
