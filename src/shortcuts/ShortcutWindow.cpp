#include "shortcuts/ShortcutWindow.h"

#include "app/App.h"
#include "app/MainMenuBar.h"
#include "common/Localized.h"
#include "common/WindowEx.h"
#include "illustrator/myScriptFile.h"
#include "prefs/Preferences.h"
#include "shortcuts/ShortcutContainer.h"
#include "shortcuts/myListBox.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

QPointer<ShortcutWindow> ShortcutWindow::s_current;

ShortcutWindow::ShortcutWindow(QWidget* parent, Placement placement)
    : QDialog(parent)
{
    if (placement == Placement::OffScreen)
        setAttribute(Qt::WA_DontShowOnScreen);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Localized::kShortcut());
    // A movable modal window without close, minimise, zoom or full-screen buttons.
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

void ShortcutWindow::Event_Open()
{
    m_container->w = this;
    setGeometry(int(Preferences::pShortcatWinLeft), int(Preferences::pShortcatWinTop),
                int(Preferences::pShortcatWinWidth), int(Preferences::pShortcatWinHeight) + m_barHeight);
    WindowEx::AdjustWindow(this);
    m_container->Listbox1()->viewport()->update();
}

void ShortcutWindow::Event_Close()
{
    const QRect content = geometry();
    Preferences::pShortcatWinTop = content.top();
    Preferences::pShortcatWinLeft = content.left();
    Preferences::pShortcatWinWidth = content.width();
    Preferences::pShortcatWinHeight = content.height() - m_barHeight;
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

void ShortcutWindow::closeEvent(QCloseEvent* event)
{
    Event_Close();
    QDialog::closeEvent(event);
}

void ShortcutWindow::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange) {
        if (isActiveWindow())
            Event_Activate();
        else
            Event_Deactivate();
    }
}

void ShortcutWindow::keyPressEvent(QKeyEvent* event)
{
    // Escape presses Cancel (which reloads the file before closing) rather than just hiding the dialog.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        m_container->PushButtonCancel()->click();
        return;
    }
    QDialog::keyPressEvent(event);
}
