/*
 * Holds one shared set of menus, which install shows in each window as its own non-native QMenuBar
 * over the same QMenu objects. updateMenuStates runs as a menu opens or as a registered shortcut
 * is pressed. It works in four steps: it signals listeners, refreshes the standard items, sets the
 * clipboard items from the focused text control, and lets the active window's validateMenuItem
 * settle the items it handles; later steps overrule earlier ones. choose tries, in turn, the
 * window's own method, the early handlers, the standard action, the late handlers, Quit, and
 * finally the focused text control.
 */
#include "app/MainMenuBar.h"

#include "app/CocoaMenu.h"
#include "common/Localized.h"
#include "common/LocalizedMenu.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMetaMethod>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

namespace MainMenuBar {

namespace {

// Made by the first MainMenuBar() call and shared by every window and menu bar.
MenuBar* g_instance = nullptr;

// Key equivalents in "Cmd+Shift+Z" notation; Cmd is the platform's command modifier (Ctrl off macOS).
QKeySequence keyEquivalent(const QString& text)
{
    // "Cmd+Shift+Z" becomes "Ctrl+Shift+Z", which Qt's portable text maps to Command on macOS.
    // Empty text gives an empty sequence, so the item gets no shortcut.
    QString portable = text;
    portable.replace(QLatin1String("Cmd"), QLatin1String("Ctrl"));
    return QKeySequence(portable, QKeySequence::PortableText);
}

// The text control that the clipboard items act on.
QWidget* textTarget()
{
    QWidget* w = QApplication::focusWidget();
    // Any other focus, such as a web view, gives null, and the clipboard items then stay off
    // unless the window's own validation turns them on.
    if (qobject_cast<QLineEdit*>(w) || qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w))
        return w;
    return nullptr;
}

bool isReadOnly(QWidget* w)
{
    if (auto* line = qobject_cast<QLineEdit*>(w))
        return line->isReadOnly();
    if (auto* text = qobject_cast<QTextEdit*>(w))
        return text->isReadOnly();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(w))
        return plain->isReadOnly();
    // An unknown widget counts as read-only, so nothing is written to it.
    return true;
}

bool hasSelection(QWidget* w)
{
    if (auto* line = qobject_cast<QLineEdit*>(w))
        return line->hasSelectedText();
    if (auto* text = qobject_cast<QTextEdit*>(w))
        return text->textCursor().hasSelection();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(w))
        return plain->textCursor().hasSelection();
    return false;
}

bool clearSelection(QWidget* w)
{
    if (isReadOnly(w))
        return false;
    if (auto* line = qobject_cast<QLineEdit*>(w)) {
        // With a selection, del removes it; updateEditItems enables Clear only when there is a
        // selection.
        line->del();
        return true;
    }
    if (auto* text = qobject_cast<QTextEdit*>(w)) {
        // The copied cursor still edits the same document, so the removal applies to the control.
        text->textCursor().removeSelectedText();
        return true;
    }
    if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
        plain->textCursor().removeSelectedText();
        return true;
    }
    return false;
}

// Whether the clipboard holds text: its formats only, never its contents, which a large clipboard or a slow
// owner would make costly.
bool clipboardHasText()
{
    const QMimeData* data = QApplication::clipboard()->mimeData();
    return data && data->hasText();
}

// A window's own handler of an item: a public method of the item's name without parameters answering bool.
QMetaMethod windowHandler(const QWidget* window, const QString& name)
{
    if (!window || name.isEmpty())
        return {};
    const QMetaObject* meta = window->metaObject();
    // Inherited methods are included, and the first match wins. Only methods the meta-object
    // knows, such as slots, can match; ChangeLogWindow's EditCopy slot matches the item
    // "EditCopy".
    for (int i = 0; i < meta->methodCount(); ++i) {
        const QMetaMethod m = meta->method(i);
        if (m.access() == QMetaMethod::Public && m.parameterCount() == 0
            && m.returnMetaType() == QMetaType::fromType<bool>() && QString::fromLatin1(m.name()) == name)
            return m;
    }
    return {};
}

bool runWindowHandler(QWidget* window, const QString& name)
{
    const QMetaMethod handler = windowHandler(window, name);
    bool handled = false;
    if (handler.isValid())
        handler.invoke(window, Qt::DirectConnection, Q_RETURN_ARG(bool, handled));
    return handled;
}

} // namespace

MenuBar::MenuBar()
{
    // The call order is the order of the menus on every bar.
    Untitled0();
    Untitled1();
    Untitled2();
    Untitled3();
    // Shortcuts of disabled items do not fire: the states are brought up to date as a menu opens and as one
    // of the items' keys is pressed, before the toolkit looks for the item to trigger.
    qApp->installEventFilter(this);
}

MenuBar::~MenuBar()
{
    // The menus have no parent, so they are deleted here; their items go with them as children.
    qDeleteAll(m_menus);
}

QMenu* MenuBar::addMenu(const QString& name, const QString& text)
{
    // No parent, so the same menu can sit in every window's bar.
    auto* menu = new QMenu(text);
    menu->setObjectName(name);
    menu->menuAction()->setObjectName(name);
    // Any menu opening refreshes the states of all items, not just its own.
    connect(menu, &QMenu::aboutToShow, this, &MenuBar::updateMenuStates);
    m_menus << menu;
    return menu;
}

QAction* MenuBar::addItem(const QString& menuName, QAction* item, const QString& name, bool autoEnabled,
                          const QString& text, const QString& shortcut)
{
    item->setObjectName(name);
    item->setProperty("AutoEnabled", autoEnabled);
    // NoRole keeps Qt from moving items by their text; About and Quit get their roles right after.
    item->setMenuRole(QAction::NoRole);
    // A "-" makes a separator, with no shortcut and no connection to choose.
    if (text == QLatin1String("-")) {
        item->setSeparator(true);
    } else {
        item->setText(text);
        item->setShortcut(keyEquivalent(shortcut));
        if (!item->shortcut().isEmpty())
            m_shortcuts << item->shortcut();
        // The items serve every window, the panel (which shows no menu bar) included.
        item->setShortcutContext(Qt::ApplicationShortcut);
        const QString itemName = name;
        // Every item, whatever its class, reaches its handlers through choose by its name.
        connect(item, &QAction::triggered, this, [this, itemName] { choose(itemName); });
    }
    for (QMenu* menu : std::as_const(m_menus))
        if (menu->objectName() == menuName) {
            item->setParent(menu);
            menu->addAction(item);
        }
    return item;
}

void MenuBar::Untitled0()
{
    addMenu(QStringLiteral("FileMenu"), LocalizedMenu::kFile());
    const QString m = QStringLiteral("FileMenu");
    addItem(m, new CocoaMenu::CocoaMenuItemClose, QStringLiteral("FileClose"), true,
            LocalizedMenu::kFileClose(), QStringLiteral("Cmd+W"));
    QAction* about = addItem(m, new QAction, QStringLiteral("AppAbout"), true, QStringLiteral("About"), {});
    // Set after addItem, which has just put NoRole.
    about->setMenuRole(QAction::AboutRole);
    addItem(m, new QAction, QStringLiteral("FileSeparator1"), true, QStringLiteral("-"), {});
    QAction* quit = addItem(m, new QAction, QStringLiteral("FileQuit"), true, QStringLiteral("Quit"),
                            QStringLiteral("Cmd+Q"));
    quit->setMenuRole(QAction::QuitRole);
}

void MenuBar::Untitled1()
{
    addMenu(QStringLiteral("EditMenu"), LocalizedMenu::kEdit());
    const QString m = QStringLiteral("EditMenu");
    addItem(m, new CocoaMenu::CocoaMenuItemUndo, QStringLiteral("EditUndo"), true, LocalizedMenu::kUndo(),
            QStringLiteral("Cmd+Z"));
    addItem(m, new CocoaMenu::CocoaMenuItemRedo, QStringLiteral("EditRedo"), true, LocalizedMenu::kRedo(),
            QStringLiteral("Cmd+Shift+Z"));
    addItem(m, new QAction, QStringLiteral("EditSeparator1"), true, QStringLiteral("-"), {});
    addItem(m, new QAction, QStringLiteral("EditCut"), true, LocalizedMenu::kCut(), QStringLiteral("Cmd+X"));
    addItem(m, new QAction, QStringLiteral("EditCopy"), true, LocalizedMenu::kCopy(),
            QStringLiteral("Cmd+C"));
    addItem(m, new QAction, QStringLiteral("EditPaste"), true, LocalizedMenu::kPaste(),
            QStringLiteral("Cmd+V"));
    addItem(m, new QAction, QStringLiteral("EditClear"), true, LocalizedMenu::kDelete(), {});
    addItem(m, new QAction, QStringLiteral("EditSeparator2"), true, QStringLiteral("-"), {});
    addItem(m, new CocoaMenu::CocoaMenuItemSelectAll, QStringLiteral("EditSelectAll"), true,
            LocalizedMenu::kSelectAll(), QStringLiteral("Cmd+A"));
}

void MenuBar::Untitled2()
{
    addMenu(QStringLiteral("WindowMenu"), LocalizedMenu::kWindow());
    const QString m = QStringLiteral("WindowMenu");
    addItem(m, new CocoaMenu::MenuItemMinimize, QStringLiteral("WindowMinimize"), true,
            LocalizedMenu::kMinimize(), QStringLiteral("Cmd+M"));
    addItem(m, new CocoaMenu::MenuItemZoom, QStringLiteral("WindowZoom"), true, LocalizedMenu::kZoom(), {});
    addItem(m, new QAction, QStringLiteral("WindowSeparator1"), true, QStringLiteral("-"), {});
    addItem(m, new CocoaMenu::MenuItemBringAllToFront, QStringLiteral("WindowBringAlltoFront"), true,
            LocalizedMenu::kBringAllToFront(), {});
    addItem(m, new QAction, QStringLiteral("UntitledSeparator"), true, QStringLiteral("-"), {});
    addItem(m, new QAction, QStringLiteral("WindowShowScriptPanel"), true, Localized::kShowScriptPanel(), {});
    // The only item made with AutoEnabled false.
    addItem(m, new QAction, QStringLiteral("WindowResetScriptPanelPosition"), false,
            Localized::kResetScriptPanelPosition(), {});
}

void MenuBar::Untitled3()
{
    addMenu(QStringLiteral("HelpMenu"), LocalizedMenu::kHelp());
    const QString m = QStringLiteral("HelpMenu");
    addItem(m, new QAction, QStringLiteral("HelpMenuHelp"), true, QStringLiteral("Help"), {});
    addItem(m, new QAction, QStringLiteral("HelpChangeLog"), true, Localized::Change_Log(), {});
}

// A menu's own name is checked before its items, so "EditMenu" gives the menu's action. Unknown
// names give null.
QAction* MenuBar::item(const QString& name) const
{
    for (QMenu* menu : m_menus) {
        if (menu->objectName() == name)
            return menu->menuAction();
        const QList<QAction*> actions = menu->actions();
        for (QAction* a : actions)
            if (a->objectName() == name)
                return a;
    }
    return nullptr;
}

QMenuBar* MenuBar::createMenuBar(QWidget* parent) const
{
    auto* bar = new QMenuBar(parent);
    bar->setObjectName(QStringLiteral("MainMenuBar"));
    // Drawn inside the window rather than in the system menu bar, so each window shows its own
    // bar.
    bar->setNativeMenuBar(false);
    for (QMenu* menu : m_menus)
        bar->addMenu(menu);
    return bar;
}

void MenuBar::addMenuHandler(const QString& name, std::function<bool()> handler, HandlerOrder order)
{
    (order == HandlerOrder::BeforeStandardAction ? m_firstHandlers : m_handlers)
        .insert(name, std::move(handler));
}

void MenuBar::updateEditItems()
{
    QWidget* text = textTarget();
    const bool editable = text && !isReadOnly(text);
    const bool selected = text && hasSelection(text);
    // Worked case: a read-only text edit with a selection enables Copy only; a writable one
    // without a selection enables Paste only, and only when the clipboard holds text.
    item(QStringLiteral("EditCut"))->setEnabled(editable && selected);
    item(QStringLiteral("EditCopy"))->setEnabled(selected);
    item(QStringLiteral("EditPaste"))->setEnabled(editable && clipboardHasText());
    item(QStringLiteral("EditClear"))->setEnabled(editable && selected);
}

void MenuBar::validateWindowItems()
{
    QWidget* window = QApplication::activeWindow();
    if (!window)
        return;
    const QMetaObject* meta = window->metaObject();
    // A window without validateMenuItem(QString) keeps the states the earlier steps set.
    const int index = meta->indexOfMethod("validateMenuItem(QString)");
    if (index < 0)
        return;
    const QMetaMethod validate = meta->method(index);
    for (QMenu* menu : std::as_const(m_menus)) {
        for (QAction* a : menu->actions()) {
            // Only items the window has a handler method for are asked about; all others keep
            // their state.
            if (a->isSeparator() || !windowHandler(window, a->objectName()).isValid())
                continue;
            bool enabled = false;
            validate.invoke(window, Qt::DirectConnection, Q_RETURN_ARG(bool, enabled),
                            Q_ARG(QString, a->objectName()));
            a->setEnabled(enabled);
        }
    }
}

bool MenuBar::eventFilter(QObject* watched, QEvent* event)
{
    // ShortcutOverride comes before Qt matches shortcuts, so the states are fresh when it does;
    // keys that are no item's shortcut cause no refresh.
    if (event->type() == QEvent::ShortcutOverride
        && m_shortcuts.contains(QKeySequence(static_cast<QKeyEvent*>(event)->keyCombination())))
        updateMenuStates();
    // Never consumes the event.
    return QObject::eventFilter(watched, event);
}

void MenuBar::updateMenuStates()
{
    // The signal goes first, so its listeners run before the steps that follow.
    emit enableMenuItems();
    for (QMenu* menu : std::as_const(m_menus))
        for (QAction* a : menu->actions())
            if (auto* standard = qobject_cast<CocoaMenu::CocoaMenuItem*>(a))
                standard->handleEnableMenu();
    updateEditItems();
    validateWindowItems();
}

bool MenuBar::choose(const QString& name)
{
    QAction* chosen = item(name);
    if (!chosen)
        return false;
    // A handler may close the window; keep the pointer honest.
    QPointer<QWidget> window = QApplication::activeWindow();
    // A null or closed window has no handler and gives false.
    if (runWindowHandler(window, name))
        return true;
    const auto first = m_firstHandlers.constFind(name);
    // An early handler's answer is final: the standard action is skipped even when it returns
    // false.
    if (first != m_firstHandlers.cend())
        return (*first)();
    if (auto* standard = qobject_cast<CocoaMenu::CocoaMenuItem*>(chosen))
        if (standard->handleAction())
            return true;
    const auto handler = m_handlers.constFind(name);
    if (handler != m_handlers.cend())
        return (*handler)();
    if (name == QLatin1String("FileQuit")) {
        // Calls the application object's method named "Quit"; true comes back whatever that call
        // does.
        QMetaObject::invokeMethod(qApp, "Quit", Qt::DirectConnection);
        return true;
    }
    QWidget* text = textTarget();
    if (!text)
        return false;
    if (name == QLatin1String("EditCut") || name == QLatin1String("EditCopy")
        || name == QLatin1String("EditPaste"))
        return QMetaObject::invokeMethod(text, name.mid(4).toLower().toLatin1().constData());
    if (name == QLatin1String("EditClear"))
        return clearSelection(text);
    return false;
}

MenuBar* MainMenuBar()
{
    if (!g_instance)
        g_instance = new MenuBar;
    return g_instance;
}

QMenuBar* install(QWidget* window)
{
    QMenuBar* bar = MainMenuBar()->createMenuBar(window);
    // A QMainWindow takes it as its menu bar, and a layout puts it above the content. Otherwise it
    // is placed at the top at the window's current width.
    if (auto* main = qobject_cast<QMainWindow*>(window)) {
        main->setMenuBar(bar);
    } else if (window->layout()) {
        window->layout()->setMenuBar(bar);
    } else {
        bar->setGeometry(0, 0, window->width(), bar->sizeHint().height());
        bar->show();
    }
    return bar;
}

QAction* AppAbout()
{
    return MainMenuBar()->item(QStringLiteral("AppAbout"));
}

QAction* HelpMenuHelp()
{
    return MainMenuBar()->item(QStringLiteral("HelpMenuHelp"));
}

QAction* WindowShowScriptPanel()
{
    return MainMenuBar()->item(QStringLiteral("WindowShowScriptPanel"));
}

QAction* WindowResetScriptPanelPosition()
{
    return MainMenuBar()->item(QStringLiteral("WindowResetScriptPanelPosition"));
}

} // namespace MainMenuBar
