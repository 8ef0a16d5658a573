#include "shortcuts/ShortcutWindow.h"

#include "app/App.h"
#include "app/MainMenuBar.h"
#include "common/Localized.h"
#include "common/WindowEx.h"
#include "illustrator/forIllustrator.h"
#include "illustrator/myScriptFile.h"
#include "prefs/Preferences.h"
#include "shortcuts/ShortcutContainer.h"
#include "shortcuts/myListBox.h"

#include <QCloseEvent>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

QPointer<ShortcutWindow> ShortcutWindow::s_current;

namespace {

// A stored value bounded so that no sum of two overflows.
int bounded(qint64 v)
{
    return int(std::clamp<qint64>(v, -QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
}

// The stored geometry of the container.
QRect storedGeometry()
{
    return QRect(bounded(Preferences::pShortcatWinLeft), bounded(Preferences::pShortcatWinTop),
                 bounded(Preferences::pShortcatWinWidth), bounded(Preferences::pShortcatWinHeight));
}

void storeGeometry(const QRect& container)
{
    Preferences::pShortcatWinTop = container.top();
    Preferences::pShortcatWinLeft = container.left();
    Preferences::pShortcatWinWidth = container.width();
    Preferences::pShortcatWinHeight = container.height();
}

} // namespace

ShortcutWindow::ShortcutWindow(QWidget* parent)
    : QDialog(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Localized::kShortcut());
    // A movable modal window without close, minimise, zoom or full-screen buttons. Some window managers
    // (openbox) show them all the same: a close from there acts as Cancel (closeEvent).
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowModality(Qt::ApplicationModal);
    setSizeGripEnabled(false);

    m_container = new ShortcutContainer(this);
    // The container fills the window below the menu bar and follows every resize.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_container);
    m_barHeight = MainMenuBar::install(this)->sizeHint().height();
    setMinimumSize(kWidth, kHeight + m_barHeight);
    setMaximumSize(32000, 32000);
    resize(kWidth, kHeight + m_barHeight);
    m_container->setGeometry(0, m_barHeight, kWidth, kHeight);

    // Return and Escape press the default and cancel buttons wherever the focus is, as they do on the Mac,
    // unless key capture claims the key first (a modified Escape or Return is a shortcut).
    auto* saveKey = new QShortcut(this);
    saveKey->setKeys({ QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter) });
    connect(saveKey, &QShortcut::activated, m_container->PushButtonSave(), &QPushButton::click);
    auto* cancelKey = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(cancelKey, &QShortcut::activated, m_container->PushButtonCancel(), &QPushButton::click);

    s_current = this;
    show();
    m_container->Open();
    Event_Open();
}

ShortcutWindow::~ShortcutWindow() = default;

ShortcutWindow* ShortcutWindow::instance()
{
    if (!s_current)
        new ShortcutWindow();
    return s_current;
}

void ShortcutWindow::StoreAdjustedGeometry()
{
    storeGeometry(WindowEx::AdjustedGeometry(storedGeometry(), QSize(kWidth, kHeight)));
}

void ShortcutWindow::Event_Open()
{
    m_container->w = this;
    setGeometry(storedGeometry().adjusted(0, 0, 0, m_barHeight));
    WindowEx::AdjustWindow(this);
    m_container->Listbox1()->viewport()->update();
}

void ShortcutWindow::Event_Close()
{
    storeGeometry(geometry().adjusted(0, 0, 0, -m_barHeight));
    App::instance().IsShowShortcutWindow = false;
}

void ShortcutWindow::Event_Activate()
{
    m_container->AdjustIcon();
}

void ShortcutWindow::Event_Deactivate()
{
    m_container->AdjustIcon();
}

void ShortcutWindow::OpendSelectRow()
{
    if (OpeningSelectRowFile.isNull() || !OpeningSelectRowFile.Exists())
        return;
    ShortcutList& scripts = m_container->Listbox1()->list();
    scripts.setListIndex(-1);
    for (int row = 0; row < scripts.RowCount(); ++row) {
        if (!scripts.row(row).entry)
            continue;
        const FolderItem file = scripts.row(row).entry->FolderItem();
        if (!file.isNull()
            && file.NativePath().compare(OpeningSelectRowFile.NativePath(), Qt::CaseInsensitive) == 0) {
            scripts.setListIndex(row);
            return;
        }
    }
}

void ShortcutWindow::closeBySaveOrCancel()
{
    m_closingBySaveOrCancel = true;
    close();
    m_closingBySaveOrCancel = false;
}

void ShortcutWindow::reject()
{
    m_container->PushButtonCancel_Action();
}

void ShortcutWindow::closeEvent(QCloseEvent* event)
{
    // Any other close (the title bar, the keyboard, the desktop) throws the edits away as Cancel does:
    // otherwise rows that were never saved would stay live hotkeys. A quit needs neither the reload nor
    // Illustrator.
    const bool asCancel = !m_closingBySaveOrCancel && !App::instance().isQuitting();
    if (asCancel)
        m_container->reloadSetting();
    Event_Close();
    // Not QDialog's own handling: it would reject(), which is Cancel.
    event->accept();
    // Closed is gone for the accessor, although the window itself is deleted only later.
    if (s_current == this)
        s_current = nullptr;
    if (asCancel) {
        hide();
        forIllustrator::activateAiApp(App::instance().curentAppNativePath);
    }
}

void ShortcutWindow::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    WindowEx::UndoMinimize(this, event);
    if (event->type() == QEvent::ActivationChange) {
        if (isActiveWindow())
            Event_Activate();
        else
            Event_Deactivate();
    }
}
