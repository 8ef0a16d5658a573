/*
 * Holds the floating panel window that wraps a PanelScriptList for the list's logic and a lazily
 * built PanelListView to show it. The window lays out its header controls by hand, drags itself by
 * the title strip and resizes through the grip by an event filter. It keeps its own scroll bar in
 * step with the list both ways. Menus are built from the list's items and shown through execMenu,
 * and the chosen tag is dispatched in performMenuTag. Each menu path holds a QPointer to the
 * panel, because a modal menu runs the event loop and the panel may be replaced meanwhile. On
 * close it stores its frame and list position in Preferences, using the frame it was shown at
 * while the window manager has yet to place it.
 */
#include "panel/PanelWindow.h"

#include "app/App.h"
#include "common/General.h"
#include "common/Localized.h"
#include "common/WindowEx.h"
#include "look/AdvancedButton.h"
#include "look/BackdropCanvas.h"
#include "look/CloseButton.h"
#include "look/PictureResources.h"
#include "look/SystemFonts.h"
#include "look/ThemePalette.h"
#include "panel/PanelHotKeyTexts.h"
#include "panel/PanelListView.h"
#include "panel/PanelPaint.h"
#include "platform/Appearance.h"
#include "platform/Platform.h"
#include "prefs/Preferences.h"
#include "prefs/prefsWindow.h"
#include "shortcuts/ShortcutContainer.h"
#include "shortcuts/ShortcutWindow.h"
#include "shortcuts/myListBox.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QShowEvent>
#include <QTimer>

// A QPointer becomes null when the panel is deleted, and WA_DeleteOnClose deletes it on close, so
// instance() builds a fresh one after that.
QPointer<PanelWindow> PanelWindow::s_panel;

namespace {

// Set once the application announces its quit; closeEvent reads it so a quitting close does not
// mark the panel as hidden.
bool s_quitting = false;

} // namespace

PanelWindow* PanelWindow::instance()
{
    if (!s_panel) {
        // A function-local static is initialised once per process, so the aboutToQuit connection
        // is made once however many panels instance() builds.
        static const bool watchQuit = [] {
            QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { s_quitting = true; });
            return true;
        }();
        Q_UNUSED(watchQuit);
        // The constructor is private, so this is the only place a panel is made.
        s_panel = new PanelWindow();
    }
    return s_panel;
}

PanelWindow* PanelWindow::existing()
{
    return s_panel;
}

// A non-activating panel: it refuses the input focus (so the window manager leaves the keyboard with
// Illustrator while the user clicks, drags or resizes it) and a tool window is no application switch.
PanelWindow::PanelWindow()
    : QWidget(nullptr,
              Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
{
    // Closing deletes the panel, which is why closeEvent clears s_panel and every menu path guards
    // itself with a QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_MacAlwaysShowToolWindow);
    setWindowTitle(Localized::kScript());
    // Only a starting size: Event_Open replaces it with the stored geometry.
    resize(300, 250);
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    setMaximumSize(kMaximumSide, kMaximumSide);

    CanvasAppIcon = new BackdropCanvas(this);
    AdvancedButton1 = new AdvancedButton(this);
    ScrollBar1 = new QScrollBar(Qt::Vertical, this);
    CanvasResize = new BackdropCanvas(this);
    LabelAdobeAppName = new QLabel(this);
    Canvas1 = new QWidget(this);
    LabelTitle = new QLabel(QStringLiteral("スクリプト"), this);
    // The close button is a child of the title label, so its geometry in layoutControls is
    // relative to the label's corner.
    CanvasClose = new CloseButton(LabelTitle);

    LabelAdobeAppName->setTextFormat(Qt::PlainText);
    LabelAdobeAppName->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setLabelTextColor(Qt::black);
    LabelTitle->setAlignment(Qt::AlignCenter);
    LabelTitle->setFont(SystemFonts::font(QStringLiteral("SmallSystem"), 11));
    ScrollBar1->setFocusPolicy(Qt::NoFocus);
    ScrollBar1->setTracking(true);
    // These match PanelScriptList's defaults (maximum 100, step 23) until the first SetScrollMax
    // replaces them.
    ScrollBar1->setRange(0, 100);
    ScrollBar1->setSingleStep(23);
    ScrollBar1->setPageStep(23);
    // Header double-clicks and context clicks and the grip's mouse events all reach eventFilter
    // through these filters.
    Canvas1->installEventFilter(this);
    CanvasResize->installEventFilter(this);
    CanvasResize->setCursor(Qt::SizeFDiagCursor);

    connect(AdvancedButton1, &AdvancedButton::Action, this, [this] { popupAdvanced(true); });
    connect(CanvasClose, &CloseButton::Action, this, [this] { close(); });
    connect(ScrollBar1, &QScrollBar::valueChanged, this, [this](int value) {
        // Skips a value the list itself has just pushed, so a user scroll is passed on once.
        if (value != list.ScrollBarValue)
            list.setScrollBarValue(value);
    });
    connect(&list, &PanelScriptList::scrollBarChanged, this, [this] {
        // Without the blocker, setRange and setValue would emit valueChanged and call back into
        // setScrollBarValue.
        const QSignalBlocker block(ScrollBar1);
        ScrollBar1->setSingleStep(list.ScrollBarStep);
        ScrollBar1->setPageStep(list.ScrollBarStep);
        // The range is set before the value so the value is clamped to the new range: with an old
        // maximum of 100 and a new one of 400, a value of 300 set first would be cut to 100.
        ScrollBar1->setRange(0, list.ScrollBarMaximum);
        ScrollBar1->setValue(list.ScrollBarValue);
    });

    // The entry returned points into the tree that root belongs to, so it is valid only while the
    // list keeps that tree.
    list.showFolderMenu = [this](const FolderMenuEntry& root) { return showFolderMenu(root); };
    list.relayout = [this] {
        const int h = height();
        // Growing by one point and shrinking back sends two resize events, each running
        // layoutControls and the scroll-maximum update.
        resize(width(), h + 1);
        resize(width(), h);
    };
    // Reaches SetColumnWidth by name, which is why that method is Q_INVOKABLE.
    list.scheduleColumnWidth = [this] {
        // Tied to this panel: a panel replaced meanwhile drops the call.
        QTimer::singleShot(100, this, [this] { QMetaObject::invokeMethod(this, "SetColumnWidth"); });
    };

    // Laying out first sets the list's height, which SetScrollMax needs; Event_Open then applies
    // the stored frame, which resizes and lays out again.
    layoutControls();
    SetScrollMax();
    Event_Open();
}

void PanelWindow::Event_Open()
{
    WindowEx::SetStyleMask(this);
    WindowEx::HideTitlebarButton(this);
    WindowEx::HideTitlebar(this);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);

    // Stored sizes below the minimum are raised and written back, so setGeometry never asks for
    // less than the minimum.
    if (Preferences::pPanelHeight < minimumHeight())
        Preferences::pPanelHeight = minimumHeight();
    if (Preferences::pPanelWidth < minimumWidth())
        Preferences::pPanelWidth = minimumWidth();
    setGeometry(int(Preferences::pPanelLeft), int(Preferences::pPanelTop), int(Preferences::pPanelWidth),
                int(Preferences::pPanelHeight));
    WindowEx::AdjustWindow(this);
    // Collapsing only from an expanded height makes setMinimize save the real expanded size rather
    // than 38.
    if (Preferences::pIsMinimize && height() > kCollapsedHeight)
        setMinimize(true);
    list.Listbox1.setHierarchical(Preferences::pIsHierarchical);
}

void PanelWindow::layoutControls()
{
    const int w = width();
    const int h = height();
    // The list fills the window below the 38-point header and above a 12-point strip: a height of
    // 250 gives 200, and a collapsed 38 gives 0.
    const int listHeight = qMax(0, h - 38 - 12);
    CanvasAppIcon->setGeometry(3, 18, 16, 16);
    // The view exists only once Listbox1() has built it.
    if (m_listView)
        m_listView->setGeometry(0, 38, qMax(0, w - 10), listHeight);
    // Known at once, also while the panel is hidden and the list hears of its size only when shown.
    list.Listbox1.Height = listHeight;
    // Controls hang from the right edge: at a width of 300 the button starts at 280 and the
    // 10-point scroll bar at 290, flush with the edge.
    AdvancedButton1->setGeometry(w - 20, 18, 18, 15);
    ScrollBar1->setGeometry(w - 10, 38, 10, listHeight);
    CanvasResize->setGeometry(w - 11, h - 12, 12, 11);
    LabelAdobeAppName->setGeometry(24, 16, qMax(0, w - 44), 18);
    Canvas1->setGeometry(20, 16, qMax(0, w - 40), 19);
    LabelTitle->setGeometry(0, 0, w, 16);
    CanvasClose->setGeometry(0, 0, 19, 16);
    // At the collapsed height only the header stays visible.
    if (m_listView)
        m_listView->setVisible(h > kCollapsedHeight);
    ScrollBar1->setVisible(h > kCollapsedHeight);
}

PanelListView* PanelWindow::Listbox1()
{
    // Built on first request; layoutControls then gives it its place and size at once.
    if (!m_listView) {
        m_listView = new PanelListView(list, this);
        // Stacked where it would have been made, among the header's controls.
        m_listView->stackUnder(AdvancedButton1);
        connect(m_listView, &PanelListView::contextMenuAt, this, [this](int y) { Listbox1_ContextMenu(y); });
        layoutControls();
    }
    return m_listView;
}

void PanelWindow::setVisible(bool visible)
{
    // The view is built before the widget shows so the first show lays it out; hiding never builds
    // it.
    if (visible)
        Listbox1();
    QWidget::setVisible(visible);
}

// ---- The list ----

void PanelWindow::setScriptAI(const FolderItem& bundle)
{
    list.setScriptAI(bundle);
}

void PanelWindow::SetScrollMax()
{
    list.SetScrollMax();
}

void PanelWindow::SetColumnWidth()
{
    list.SetColumnWidth();
}

void PanelWindow::ExecuteScriptFile()
{
    list.ExecuteScriptFile();
}

bool PanelWindow::IsRegisteredHotKeyFile(const QString& path)
{
    return PanelHotKeyTexts::IsRegisteredHotKeyFile(path);
}

bool PanelWindow::IsActiveHotKey(const QString& path)
{
    return PanelHotKeyTexts::IsActiveHotKey(path);
}

QString PanelWindow::getHotKeyString(const QString& path, bool keyEquivalent)
{
    return PanelHotKeyTexts::getHotKeyString(path, keyEquivalent);
}

// ---- Frame ----

int PanelWindow::getMinimamPanelWidth() const
{
    const QString text = LabelAdobeAppName->text();
    // With no name shown the present width is returned, so a caller that sets the minimum from it
    // leaves the width unchanged; otherwise the name's text width plus 50.
    if (text.isEmpty())
        return width();
    return General::getSystemFontWidth(QStringLiteral("System"), text) + 50;
}

void PanelWindow::setMinimize(bool collapse)
{
    // The expanded size is saved before the height is fixed, and only from an expanded panel, so a
    // second collapse keeps the first saved size.
    if (collapse && height() > kCollapsedHeight) {
        Preferences::pPanelHeight = height();
        Preferences::pPanelWidth = width();
        // A fixed size sets minimum and maximum alike, which is why restoring resets both before
        // resizing.
        setFixedSize(width(), kCollapsedHeight);
        CanvasResize->hide();
        Preferences::pIsMinimize = true;
        m_resizable = false;
        return;
    }
    m_resizable = true;
    setMaximumSize(kMaximumSide, kMaximumSide);
    // The minimum width given while collapsed was kept in m_expandedMinimumWidth and applies here.
    setMinimumSize(m_expandedMinimumWidth, kMinimumHeight);
    if (Preferences::pPanelHeight < kMinimumHeight)
        Preferences::pPanelHeight = kMinimumHeight;
    // Height and width are restored from the stored values in two separate resizes.
    resize(width(), int(Preferences::pPanelHeight));
    resize(int(Preferences::pPanelWidth), height());
    CanvasResize->show();
    Preferences::pIsMinimize = false;
}

void PanelWindow::setMinimumWidth(int minw)
{
    m_expandedMinimumWidth = minw;
    // While collapsed, the frame stays fixed and is only widened if it is narrower than the new
    // minimum.
    if (m_resizable)
        QWidget::setMinimumWidth(minw);
    else
        setFixedSize(qMax(width(), minw), kCollapsedHeight);
}

void PanelWindow::SetAppearanceDark()
{
    // The panel draws every colour itself from the appearance at paint time; nothing to switch here.
    update();
}

void PanelWindow::RefleshMe()
{
    const int w = width();
    // A width nudge forces resize events; the explicit layout and Event_Resized then run whether
    // or not the toolkit delivered them.
    resize(w + 1, height());
    resize(w, height());
    layoutControls();
    Event_Resized();
    update();
}

void PanelWindow::setLabelTextColor(const QColor& colour)
{
    QPalette pal = LabelAdobeAppName->palette();
    pal.setColor(QPalette::WindowText, colour);
    LabelAdobeAppName->setPalette(pal);
}

void PanelWindow::Canvas1_DoubleClick()
{
    // Toggles the panel between collapsed and expanded.
    if (height() > kCollapsedHeight) {
        setMinimize(true);
    } else {
        setMinimize(false);
        WindowEx::AdjustWindow(this);
    }
    RefleshMe();
}

void PanelWindow::Event_CancelClose(bool appQuitting)
{
    // The selected row and scroll position are stored on every close, quitting or not; only a
    // close that is not a quit records the hidden state and hides.
    Preferences::pPanelListIndex = list.Listbox1.ListIndex();
    Preferences::pPanelScrollPosition = list.ScrollBarValue;
    if (!appQuitting) {
        Preferences::pIsHidePanel = true;
        hide();
    }
}

void PanelWindow::Event_Close()
{
    // While the panel is unplaced the frame it was shown at is stored, not the one the window
    // manager reports.
    const QRect g = m_unplacedFrame.value_or(geometry());
    // The collapsed state is read from the height; width and height are stored only when expanded,
    // so the next restore gets the expanded size.
    Preferences::pIsMinimize = g.height() == kCollapsedHeight;
    Preferences::pPanelTop = g.top();
    Preferences::pPanelLeft = g.left();
    if (!Preferences::pIsMinimize) {
        Preferences::pPanelWidth = g.width();
        Preferences::pPanelHeight = g.height();
    }
}

void PanelWindow::closeEvent(QCloseEvent* event)
{
    // The application's quit closes its windows before the toolkit announces the quit.
    Event_CancelClose(s_quitting || App::instance().isQuitting() || QCoreApplication::closingDown());
    Event_Close();
    // Forget this panel at once: the next accessor call must build a new one even before deletion.
    if (s_panel == this)
        s_panel = nullptr;
    event->accept();
}

void PanelWindow::Event_Resizing()
{
    SetScrollMax();
}

void PanelWindow::Event_Resized()
{
    SetScrollMax();
    if (height() > kCollapsedHeight)
        CanvasResize->show();
}

void PanelWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only a show asked for by the program records a frame to guard; a spontaneous show from the
    // window system leaves the record as it is.
    if (event->spontaneous())
        return;
    m_unplacedFrame = geometry();
    m_placeAskedAgain = false;
}

void PanelWindow::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    if (!m_unplacedFrame)
        return;
    // A move by the program shifts the recorded origin; a spontaneous move to that origin means
    // placement is done; a spontaneous move elsewhere re-asks for the recorded place, once per
    // show.
    if (!event->spontaneous())
        m_unplacedFrame->moveTopLeft(pos());
    else if (pos() == m_unplacedFrame->topLeft())
        m_unplacedFrame.reset(); // the window manager has placed it
    else if (!std::exchange(m_placeAskedAgain, true))
        // A panel shown again may be placed without a word to it after the report of the frame's origin, and
        // its menus would then open from the screen's corner: asked once more, the manager confirms the place.
        QTimer::singleShot(0, this, [this] {
            // The record may be gone by the next event-loop turn, for instance after a press.
            if (m_unplacedFrame)
                move(m_unplacedFrame->topLeft());
        });
}

void PanelWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Resizes by the program keep the recorded frame's size in step, so a close stores it.
    if (m_unplacedFrame && !event->spontaneous())
        m_unplacedFrame->setSize(size());
    layoutControls();
    // During a grip drag every step runs Event_Resizing, and the release runs Event_Resized.
    if (m_userResizing)
        Event_Resizing();
    else
        Event_Resized();
}

void PanelWindow::paintEvent(QPaintEvent*)
{
    const bool dark = Platform::appearance().isDark();
    QPainter p(this);
    PanelPaint::window(p, width(), height(), dark);
    QPalette pal = LabelTitle->palette();
    // The title colour is set only when it differs, so a paint does not re-apply the label's
    // palette every time.
    if (pal.color(QPalette::WindowText) != PanelPaint::titleColor(dark)) {
        pal.setColor(QPalette::WindowText, PanelPaint::titleColor(dark));
        LabelTitle->setPalette(pal);
    }
    CanvasClose->showAppearance();
    ThemePalette::apply(ScrollBar1, dark);
}

// ---- Moving and resizing by hand: the title strip moves, the grip resizes ----

void PanelWindow::mousePressEvent(QMouseEvent* event)
{
    // A press means the user sees the panel where it is, so the present geometry is the one to
    // store.
    m_unplacedFrame.reset(); // what the user sees is on screen
    // A left press in the top 16 points, the title strip's height, starts a drag; the offset keeps
    // the grabbed point under the pointer: pointer at (500, 300) with the window at (480, 290)
    // gives (20, 10).
    if (event->button() == Qt::LeftButton && event->position().y() < 16) {
        m_dragging = true;
        m_dragOffset = event->globalPosition().toPoint() - pos();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void PanelWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging) {
        move(event->globalPosition().toPoint() - m_dragOffset);
        event->accept();
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void PanelWindow::mouseReleaseEvent(QMouseEvent* event)
{
    m_dragging = false;
    QWidget::mouseReleaseEvent(event);
}

bool PanelWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Grip events are handled only while expanded; when collapsed they fall through to the default
    // handling.
    if (watched == CanvasResize && m_resizable) {
        // Only a mouse event may be cast to one: the grip gets paint, hover and other events too.
        const auto mousePos
            = [event] { return static_cast<QMouseEvent*>(event)->globalPosition().toPoint(); };
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            m_userResizing = true;
            m_resizeStart = mousePos();
            m_resizeStartSize = size();
            return true;
        case QEvent::MouseMove:
            if (m_userResizing) {
                const QPoint d = mousePos() - m_resizeStart;
                // The new size is the size at the press plus the pointer's travel: 300×250 moved
                // by (+40, −30) becomes 340×220, clamped by the minimum and maximum sizes.
                resize(m_resizeStartSize + QSize(d.x(), d.y()));
            }
            // Moves are consumed even when no drag is under way.
            return true;
        case QEvent::MouseButtonRelease:
            if (m_userResizing) {
                m_userResizing = false;
                Event_Resized();
            }
            return true;
        default:
            break;
        }
    }
    if (watched == Canvas1) {
        if (event->type() == QEvent::MouseButtonDblClick) {
            Canvas1_DoubleClick();
            return true;
        }
        if (event->type() == QEvent::ContextMenu) {
            Canvas1_ContextMenu(static_cast<QContextMenuEvent*>(event)->globalPos());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---- Menus ----

namespace {

void fillMenu(QMenu& menu, const FolderMenuEntry& entry)
{
    for (const auto& child : entry.children) {
        // A folder with entries becomes a submenu; an empty folder becomes a plain item, so
        // choosing it answers the folder entry itself.
        if (child->isFolder && !child->children.empty()) {
            QMenu* sub = menu.addMenu(child->picture, child->text);
            fillMenu(*sub, *child);
            continue;
        }
        QAction* action = menu.addAction(child->picture, child->text);
        // The action carries a raw pointer into the entry tree, which showFolderMenu turns back
        // into the entry.
        action->setData(QVariant::fromValue(quintptr(child.get())));
        if (!child->keyEquivalent.isEmpty()) {
            // Global shortcuts are pressed by physical key: Command is Super (Meta), Control is Ctrl.
            action->setShortcut(PanelHotKeyTexts::keySequence(child->keyEquivalent));
            action->setShortcutVisibleInContextMenu(true);
        }
    }
}

} // namespace

QAction* PanelWindow::execMenu(QMenu& menu, const QPoint& at)
{
    // The toolkit's menus take the desktop's palette, which need not follow the appearance.
    ThemePalette::apply(&menu, Platform::appearance().isDark());
    return menu.exec(at);
}

const FolderMenuEntry* PanelWindow::showFolderMenu(const FolderMenuEntry& root)
{
    QPointer<PanelWindow> self(this);
    QMenu menu;
    fillMenu(menu, root);
    QAction* chosen = execMenu(menu, QCursor::pos());
    // exec runs an event loop, so the panel may be gone when it returns; nothing of it is used
    // then.
    if (!self || !chosen)
        return nullptr;
    const auto* entry = reinterpret_cast<const FolderMenuEntry*>(chosen->data().value<quintptr>());
    return entry;
}

void PanelWindow::popupAdvanced(bool atButton)
{
    QPointer<PanelWindow> self(this);
    // The file is taken before the menu opens, so the chosen item acts on the row selected at that
    // moment.
    const FolderItem file = list.rowFile();
    QMenu menu;
    for (const PanelMenuItem& item : list.advancedMenuItems()) {
        if (item.isSeparator()) {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(item.text);
        action->setData(item.tag);
        action->setEnabled(item.enabled);
    }
    // At the button the menu opens from the button's top-right corner in screen coordinates.
    const QPoint at = atButton
        ? mapToGlobal(QPoint(AdvancedButton1->x() + AdvancedButton1->width(), AdvancedButton1->y()))
        : QCursor::pos();
    QAction* chosen = execMenu(menu, at);
    if (!self || !chosen)
        return;
    performMenuTag(chosen->data().toInt(), file, false);
}

void PanelWindow::Listbox1_ContextMenu(int y)
{
    if (!list.Listbox1_ConstructContextualMenu(y))
        return;
    QPointer<PanelWindow> self(this);
    QMenu menu;
    for (const PanelMenuItem& item : list.listContextMenuItems()) {
        QAction* action = menu.addAction(item.text);
        action->setData(item.tag);
        action->setEnabled(item.enabled);
    }
    QAction* chosen = execMenu(menu, QCursor::pos());
    // The selection is checked again because it may have changed while the menu was open.
    if (!self || !chosen || list.Listbox1.ListIndex() < 0)
        return;
    const FolderItem file = list.rowFile();
    if (!file.Exists())
        return;
    // The context menu's item with tag 0 maps to tag 2 (General::ShowInFinder); any other item
    // maps to tag 8 (register a shortcut).
    performMenuTag(chosen->data().toInt() == 0 ? 2 : 8, file, true);
}

void PanelWindow::Canvas1_ContextMenu(const QPoint& globalPos)
{
    QPointer<PanelWindow> self(this);
    QMenu menu;
    const QString text = LabelAdobeAppName->text();
    menu.addAction(text);
    QAction* chosen = execMenu(menu, globalPos);
    if (!chosen)
        return;
    // The single item repeats the header's text, and choosing it copies that text to the
    // clipboard.
    QGuiApplication::clipboard()->setText(text);
}

void PanelWindow::performMenuTag(int tag, const FolderItem& file, bool fromContextMenu)
{
    Q_UNUSED(fromContextMenu);
    // Tags 0, 2, 5, 6, 7 and 8 each have an action; any other tag does nothing.
    switch (tag) {
    case 2:
        General::ShowInFinder(file);
        break;
    case 8:
        registerShortcut(file);
        break;
    case 7:
        close();
        break;
    case 0:
        General::SetFrontMyself();
        prefsWindow::instance()->exec();
        break;
    case 5:
        openShortcutWindow(file, false);
        break;
    case 6:
        App::instance().Quit();
        break;
    default:
        break;
    }
}

void PanelWindow::registerShortcut(const FolderItem& file)
{
    // A file that no longer exists opens nothing.
    if (!file.Exists())
        return;
    openShortcutWindow(file, true);
}

void PanelWindow::openShortcutWindow(const FolderItem& file, bool addRow)
{
    General::SetFrontMyself();
    QPointer<ShortcutWindow> window = ShortcutWindow::instance();
    // The accessor may answer no window, and then nothing opens.
    if (!window)
        return;
    if (addRow) {
        myListBox* scripts = window->ShortcutContainer1()->Listbox1();
        // An empty row is appended, and the file is then put into that last row (RowCount() − 1).
        scripts->AddRow(QString());
        window->ShortcutContainer1()->addToRow(file, scripts->RowCount() - 1);
    }
    window->OpeningSelectRowFile = file;
    window->OpendSelectRow();
    // Modal; the panel may be replaced meanwhile, so nothing of it is touched after this.
    window->exec();
}
