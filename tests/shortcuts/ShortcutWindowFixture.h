#pragma once

#include "ShortcutFixture.h"
#include "common/MsgBox.h"
#include "shortcuts/ShortcutContainer.h"
#include "shortcuts/ShortcutWindow.h"
#include "shortcuts/myListBox.h"
#include "support/AppleScriptText.h"
#include "support/FakeScriptHost.h"
#include "support/FakeWorkspace.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTest>
#include <QWindow>

namespace kelbotest {

// The shortcut window opened through its accessor, as the panel and the Dock menu open it, with the fake
// ports of ShortcutFixture; keys typed into it as the X server delivers them.
class ShortcutWindowFixture : public ShortcutFixture
{
protected:
    void TearDown() override
    {
        if (window)
            delete window.data();
        setMsgBoxPresenter({});
    }

    ShortcutWindow* open()
    {
        window = ShortcutWindow::instance();
        return window;
    }
    ShortcutContainer& container() { return *window->ShortcutContainer1(); }
    ShortcutList& scripts() { return container().Listbox1()->list(); }
    ShortcutList& builtIns() { return container().ListboxBuiltIn()->list(); }

    // A key typed in the window as the X server delivers it: to the native window, with its scan code.
    // Answers whether the key press went on to a widget of the window.
    bool type(int qtKey, Qt::KeyboardModifiers mods, int evdev, const QString& text = QString())
    {
        int seenByWidgets = 0;
        PressCounter counter(seenByWidgets);
        qApp->installEventFilter(&counter);
        QKeyEvent press(QEvent::KeyPress, qtKey, mods, quint32(evdev + 8), 0, 0, text);
        QCoreApplication::sendEvent(window->windowHandle(), &press);
        qApp->removeEventFilter(&counter);
        if (window) {
            QKeyEvent release(QEvent::KeyRelease, qtKey, mods, quint32(evdev + 8), 0, 0, text);
            QCoreApplication::sendEvent(window->windowHandle(), &release);
        }
        return seenByWidgets > 0;
    }
    // Counts the key presses that reach any widget of the window.
    class PressCounter : public QObject
    {
    public:
        explicit PressCounter(int& count)
            : m_count(count)
        {
        }
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::KeyPress && watched->isWidgetType())
                ++m_count;
            return false;
        }

    private:
        int& m_count;
    };

    // The window opened as the user gets it: active, the focus where the dialog puts it.
    ShortcutWindow* openActive()
    {
        open();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        return window;
    }
    // Waits for the window to go; the caller checks the answer.
    bool closed()
    {
        return QTest::qWaitFor([this] { return window.isNull(); });
    }
    // A served Illustrator, so that Save and Cancel have one to bring back.
    QString serveIllustrator()
    {
        const QString path = QStringLiteral("/Applications/Adobe Illustrator 2024/Adobe Illustrator.app");
        workspace().launch(QStringLiteral("com.adobe.illustrator"), path);
        App::instance().curentAppNativePath = path;
        return path;
    }
    static FakeWorkspace& workspace() { return static_cast<FakeWorkspace&>(Platform::workspace()); }
    static FakeScriptHost& scriptHost() { return static_cast<FakeScriptHost&>(Platform::scriptHost()); }
    // How often Illustrator was told to come to the front.
    static int activations(const QString& appPath)
    {
        return int(scriptHost().compiled.count(tell(appPath, QStringLiteral("activate"))));
    }

    QPointer<ShortcutWindow> window;
};

} // namespace kelbotest
