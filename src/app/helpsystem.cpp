/*
 * Maps help context numbers, set on widgets and actions as a "helpContext" property, to pages and
 * anchors of the HTML manual, and shows them in one help window. The manual's index is built on
 * first need and kept for the object's life. The window is also made on first need and reads that
 * index. contextOf finds the number for a widget or an action by walking outward toward its
 * window, and applyWhatsThis uses it to fill What's This texts from the topics' summaries.
 */
#include "helpsystem.h"

#include "helpindex.h"
#include "helpwindow.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QSet>
#include <QToolButton>
#include <QWidget>

namespace cm {

namespace {

// One row of the table: a context number, the manual page that holds its topic and the anchor
// within that page.
struct ContextTopic {
    int context;
    const char* page;
    const char* anchor;
};

// Help context numbers of the window's controls and dialogs and their topics.
constexpr ContextTopic kContextTopics[] = {
    {5000, "file.html", "new"},
    {5010, "file.html", "open"},
    {5030, "file.html", "save"},
    {5040, "file.html", "print"},
    {5050, "file.html", "preview"},
    {5060, "elements.html", "text"},
    {5070, "elements.html", "page-setup"},
    {5080, "elements.html", "page-header"},
    {5090, "elements.html", "system-info"},
    {5100, "edit.html", "cut"},
    {5110, "edit.html", "copy"},
    {5120, "edit.html", "paste"},
    {5130, "edit.html", "front"},
    {5140, "edit.html", "back"},
    {5150, "format.html", "frame"},
    {5160, "format.html", "font-toolbar"},
    {5170, "format.html", "alignment-toolbar"},
    {5180, "elements.html", "shape"},
    {5190, "data.html", "sort"},
    {5200, "data.html", "unsort"},
    {5210, "data.html", "navigator"},
    {5220, "data.html", "group-by"},
    {5230, "designing.html", "report"},
    {5240, "elements.html", "data-field"},
    {5250, "elements.html", "image"},
    {90001, "dialogs.html", "frame-dialog"},
    {90028, "dialogs.html", "data-field-dialog"},
    {90029, "dialogs.html", "text-dialog"},
    {90030, "dialogs.html", "expression-dialog"},
    {90031, "dialogs.html", "memo-dialog"},
    {90032, "dialogs.html", "rich-text-dialog"},
    {90035, "dialogs.html", "shape-dialog"},
    {90036, "dialogs.html", "system-dialog"},
    {90043, "dialogs.html", "options-dialog"},
    {90044, "dialogs.html", "report-properties"},
};

const ContextTopic* contextTopic(int helpContext)
{
    // Linear search that returns the first match, so a duplicated number would only ever reach its
    // first row.
    for (const ContextTopic& t : kContextTopics)
        if (t.context == helpContext)
            return &t;
    return nullptr;
}

int ownContext(const QObject* object)
{
    // A missing or non-numeric property converts to 0, which every caller treats as no context.
    return object->property("helpContext").toInt();
}

} // namespace

HelpSystem::HelpSystem(const QString& manualFolder, QObject* parent)
    : QObject(parent)
    , folder_(manualFolder)
{
}

// The window may belong to a parent widget, but it reads this object's index.
HelpSystem::~HelpSystem()
{
    // The destructor body runs before the members are destroyed, so the window is deleted while
    // index_ still exists.
    delete window_.data();
}

bool HelpSystem::isAvailable() const
{
    // Only the presence of index.html is tested; the other pages are not checked.
    return QFileInfo::exists(folder_ + QStringLiteral("/index.html"));
}

const HelpIndex& HelpSystem::index() const
{
    // Built from the folder on the first call and cached in a const method; every later call
    // returns the same index.
    if (!index_)
        index_ = std::make_unique<HelpIndex>(folder_);
    return *index_;
}

HelpWindow* HelpSystem::helpWindow() const
{
    return window_;
}

HelpWindow* HelpSystem::window(QWidget* parent)
{
    // The parent matters only on the first call; later calls return the existing window, whatever
    // parent they pass.
    if (!window_)
        window_ = new HelpWindow(index(), parent);
    return window_;
}

void HelpSystem::showContents(QWidget* parent)
{
    HelpWindow* w = window(parent);
    w->showContents();
    // The contents are shown even when the manual is missing, with a message naming the folder
    // that was searched.
    if (!isAvailable())
        w->showMessage(tr("The manual was not found in %1.").arg(folder_));
}

void HelpSystem::showSearch(QWidget* parent)
{
    showContents(parent);
    // showContents has just created the window if it did not exist, so window_ is set here.
    window_->startSearch();
}

void HelpSystem::showTopic(int helpContext, QWidget* parent)
{
    const QUrl url = topicUrl(helpContext);
    // An unknown number and a topic missing from the index both give an empty URL; they fall back
    // to the contents, with the number named in the message.
    if (url.isEmpty()) {
        showContents(parent);
        window_->showMessage(tr("There is no help topic for this item (help context %1).").arg(helpContext));
        return;
    }
    window(parent)->showUrl(url);
}

QString HelpSystem::topicOf(int helpContext)
{
    const ContextTopic* t = contextTopic(helpContext);
    // For example, 5010 gives "file.html#open"; an unknown number gives an empty string.
    return t ? QStringLiteral("%1#%2").arg(QLatin1String(t->page), QLatin1String(t->anchor)) : QString();
}

QList<int> HelpSystem::knownContexts()
{
    QList<int> list;
    for (const ContextTopic& t : kContextTopics)
        list << t.context;
    return list;
}

QUrl HelpSystem::topicUrl(int helpContext) const
{
    const ContextTopic* t = contextTopic(helpContext);
    if (!t)
        return {};
    // The table refers to topics by page and anchor, so an entry that is absent from the manual's
    // index yields no URL.
    const HelpTopic* topic = index().find(QLatin1String(t->page), QLatin1String(t->anchor));
    return topic ? index().url(*topic) : QUrl();
}

QString HelpSystem::whatsThisText(int helpContext) const
{
    const ContextTopic* t = contextTopic(helpContext);
    if (!t)
        return {};
    const HelpTopic* topic = index().find(QLatin1String(t->page), QLatin1String(t->anchor));
    return topic ? topic->summary : QString();
}

int HelpSystem::contextOf(const QWidget* widget)
{
    // Walks from the widget through its parents and stops at the first window, so a dialog does
    // not take its owner's context. A widget's own number wins, a label defers to its buddy, and a
    // tool button takes its default action's number.
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (const int own = ownContext(w))
            return own;
        // The check that the buddy is not the label itself prevents endless recursion. The buddy's
        // result is final, even 0, so the label's own parents are not searched.
        if (auto* label = qobject_cast<const QLabel*>(w); label && label->buddy() && label->buddy() != label)
            return contextOf(label->buddy());
        if (auto* button = qobject_cast<const QToolButton*>(w); button && button->defaultAction())
            if (const int own = ownContext(button->defaultAction()))
                return own;
        if (w->isWindow())
            break;
    }
    return 0;
}

int HelpSystem::contextOf(const QAction* action)
{
    if (const int own = ownContext(action))
        return own;
    // Menus are skipped. An action shown in a menu therefore takes its context from the other
    // widgets showing it, such as tool buttons, or else from its parent widget.
    for (const QObject* o : action->associatedObjects()) {
        auto* w = qobject_cast<const QWidget*>(o);
        if (w && !qobject_cast<const QMenu*>(w))
            if (const int c = contextOf(w))
                return c;
    }
    // The parent is tried last, and only when it is a widget.
    if (auto* owner = qobject_cast<const QWidget*>(action->parent()))
        return contextOf(owner);
    return 0;
}

void HelpSystem::applyWhatsThis(QWidget* root) const
{
    if (!root)
        return;
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    // findChildren searches recursively; root is added at the front so that it is handled too.
    widgets.prepend(root);
    QSet<QAction*> actions;
    // Gathers the actions owned by root's descendants and, in the loop below, the actions added to
    // each widget; the set keeps each action once.
    for (QAction* a : root->findChildren<QAction*>())
        actions.insert(a);
    for (QWidget* w : widgets) {
        for (QAction* a : w->actions())
            actions.insert(a);
        // A control that explains itself keeps its own text.
        const QString text = whatsThisText(contextOf(w));
        if (!text.isEmpty() && w->whatsThis().isEmpty())
            w->setWhatsThis(text);
    }
    // After the widgets: a tool button takes its action's text when it changes.
    for (QAction* a : actions) {
        // Unlike widgets, actions get the summary even when they already have a What's This text.
        const QString text = whatsThisText(contextOf(a));
        if (!text.isEmpty())
            a->setWhatsThis(text);
    }
}

} // namespace cm
