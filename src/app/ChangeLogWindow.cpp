/*
 * Keeps a single change-log window. instance() makes it, and the constructor builds it in a fixed
 * order: the layout with the shared menu bar first, then the page view, then the start of the page
 * load, and only then show(). Its first showEvent runs Event_Open once. The menu bar finds the
 * public bool Edit slots and validateMenuItem by name through the meta-object, so those names must
 * stay equal to the Edit items' object names. Closing the window deletes it, which nulls
 * sInstance.
 */
#include "app/ChangeLogWindow.h"

#include "app/AppTexts.h"
#include "app/HTMLViewer.h"
#include "app/HTMLViewerModule.h"
#include "app/MainMenuBar.h"
#include "app/RichTextViewer.h"
#include "common/Localized.h"
#include "common/LocalizedMenu.h"
#include "common/WindowEx.h"

#include <QHash>
#include <QMenuBar>
#include <QUuid>
#include <QVBoxLayout>

// A QPointer, so it turns null as soon as the window, deleted on close, goes away; the next
// instance() then makes a new window and loads the page again.
QPointer<ChangeLogWindow> ChangeLogWindow::sInstance;

namespace {

// The page area; the menu bar comes on top of it.
constexpr int kPageWidth = 600;
constexpr int kPageHeight = 400;
// Smallest width and height of the page area; Layout adds the bar's height to the minimum height.
constexpr int kMinimumPage = 64;

} // namespace

ChangeLogWindow* ChangeLogWindow::instance()
{
    if (!sInstance)
        sInstance = new ChangeLogWindow;
    return sInstance;
}

QString ChangeLogWindow::GetUUID()
{
    // Each call gives a different value; HTMLViewer1_Open puts a fresh one into every requested
    // address.
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

QString ChangeLogWindow::contextMenuScript()
{
    // Registered through addScriptToEveryPage, so it also holds for pages reached from the first
    // one.
    return QStringLiteral(
        "document.addEventListener(\"contextmenu\", function(e){ e.preventDefault(); }, false);");
}

bool ChangeLogWindow::IsEventImplemented(const QString& eventName)
{
    return eventName == QLatin1String("Open");
}

ChangeLogWindow::ChangeLogWindow()
    : QWidget(nullptr,
              Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                  | Qt::WindowMinimizeButtonHint)
{
    setAttribute(Qt::WA_DeleteOnClose);
    // Must come first: _CreateControls0 adds the view to layout(), which is null until Layout
    // makes it.
    Layout();
    _CreateControls0();
    // Here showEvent runs Event_Open, and the page load has already been started by
    // _CreateControls0.
    show();
}

ChangeLogWindow::~ChangeLogWindow()
{
    // The view and the menus may still call while the window's children are being deleted.
    disconnect(MainMenuBar::MainMenuBar(), nullptr, this, nullptr);
    // An empty function replaces the handler that captures this, so a late call from the view no
    // longer reaches a dead window.
    mHTMLViewer1->setEditStateChanged({});
}

void ChangeLogWindow::Layout()
{
    setObjectName(QStringLiteral("ChangeLogWindow"));
    setWindowTitle(Localized::Change_Log());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The window has a layout, so install sets the bar as the layout's menu bar. With a bar 22
    // high, the window is sized 600×422 with a minimum of 64×86, and the page keeps its 600×400.
    const int barHeight = MainMenuBar::install(this)->sizeHint().height();
    setMinimumSize(kMinimumPage, kMinimumPage + barHeight);
    // Maximum differs from minimum, so the Window menu's Zoom counts the window as resizable.
    setMaximumSize(32000, 32000);
    resize(kPageWidth, kPageHeight + barHeight);
}

void ChangeLogWindow::_CreateControls0()
{
    mHTMLViewer1 = HTMLViewerModule::create(this);
    if (!mHTMLViewer1)
        mHTMLViewer1 = new RichTextViewer(this);
    QWidget* view = mHTMLViewer1->widget();
    view->setObjectName(QStringLiteral("HTMLViewer1"));
    view->setFocusPolicy(Qt::StrongFocus);
    // Leaves the window's minimum to Layout alone.
    view->setMinimumSize(0, 0);
    // The page is a document to read, not a place for the browser's context menu.
    view->setContextMenuPolicy(Qt::NoContextMenu);
    layout()->addWidget(view);
    // The flag is ignored: a failed load that shows the error page also counts as loaded.
    mHTMLViewer1->setLoadFinished([this](bool) { mLoaded = true; });
    // The menus ask as they open or as their keys are pressed; what the page answers later shows in a menu
    // that is open by then.
    MainMenuBar::MenuBar* menus = MainMenuBar::MainMenuBar();
    connect(menus, &MainMenuBar::MenuBar::enableMenuItems, this, [this] {
        // Only the active window queries its page, so another window's menus never wait on it.
        if (isActiveWindow())
            mHTMLViewer1->askEditState();
    });
    mHTMLViewer1->setEditStateChanged([this, menus] {
        if (isActiveWindow())
            menus->updateMenuStates();
    });
    HTMLViewer1_Open();
}

void ChangeLogWindow::HTMLViewer1_Open()
{
    mHTMLViewer1->addScriptToEveryPage(contextMenuScript());
    mRequestedUrl = QUrl(AppTexts::changeLogUrl(LocalizedMenu::kLocal(), GetUUID()));
    mHTMLViewer1->loadFromOrigin(mRequestedUrl);
}

void ChangeLogWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The flag keeps a later show, such as restoring from minimized, from running Event_Open
    // again.
    if (!mOpened) {
        mOpened = true;
        Event_Open();
    }
}

void ChangeLogWindow::Event_Open()
{
    WindowEx::AdjustWindow(this);
}

bool ChangeLogWindow::validateMenuItem(const QString& name) const
{
    // Keys match the Edit items' object names and this class's slot names. Any other name gives
    // false.
    static const QHash<QString, HTMLViewer::Edit> actions {
        { QStringLiteral("EditClear"), HTMLViewer::Edit::Clear },
        { QStringLiteral("EditCopy"), HTMLViewer::Edit::Copy },
        { QStringLiteral("EditCut"), HTMLViewer::Edit::Cut },
        { QStringLiteral("EditPaste"), HTMLViewer::Edit::Paste },
        { QStringLiteral("EditSelectAll"), HTMLViewer::Edit::SelectAll },
    };
    const auto action = actions.constFind(name);
    return action != actions.cend() && mHTMLViewer1->canEdit(*action);
}

// Each Edit slot answers true, so MenuBar::choose stops there and never falls through to its own
// text-control handling.
bool ChangeLogWindow::EditClear()
{
    mHTMLViewer1->edit(HTMLViewer::Edit::Clear);
    return true;
}

bool ChangeLogWindow::EditCopy()
{
    mHTMLViewer1->edit(HTMLViewer::Edit::Copy);
    return true;
}

bool ChangeLogWindow::EditCut()
{
    mHTMLViewer1->edit(HTMLViewer::Edit::Cut);
    return true;
}

bool ChangeLogWindow::EditPaste()
{
    mHTMLViewer1->edit(HTMLViewer::Edit::Paste);
    return true;
}

bool ChangeLogWindow::EditSelectAll()
{
    mHTMLViewer1->edit(HTMLViewer::Edit::SelectAll);
    return true;
}
