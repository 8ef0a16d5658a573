// A menu of the menu bar, opened and closed again, leaves the focus where it was: the standard items
// find the focused text once more.
#include "AppFixture.h"
#include "app/MainMenuBar.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QVBoxLayout>

using namespace apptest;

namespace {

QAction* item(const char* name)
{
    return MainMenuBar::MainMenuBar()->item(QString::fromLatin1(name));
}

QMenu* menuNamed(const char* name)
{
    for (QMenu* m : MainMenuBar::MainMenuBar()->menus())
        if (m->objectName() == QLatin1String(name))
            return m;
    return nullptr;
}

} // namespace

TEST_F(AppTest, AMenuClosedWithEscapeGivesTheFocusBack)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* edit = new QLineEdit(QStringLiteral("some text"), &window);
    layout->addWidget(edit);
    QMenuBar* bar = MainMenuBar::install(&window);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    edit->setFocus();
    edit->deselect();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == edit; }));

    struct Case {
        const char* menu;
        int escapes; // the first closes the menu; a second one leaves the menu bar in Qt's own handling
    };
    for (const Case& c : { Case { "EditMenu", 1 }, Case { "FileMenu", 1 }, Case { "EditMenu", 2 } }) {
        SCOPED_TRACE(std::string(c.menu) + " closed by " + std::to_string(c.escapes) + " Escape");
        QMenu* menu = menuNamed(c.menu);
        ASSERT_TRUE(menu);
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }));
        EXPECT_TRUE(item("EditSelectAll")->isEnabled());
        QTest::keyClick(menu, Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !menu->isVisible(); }));
        for (int i = 1; i < c.escapes; ++i)
            QTest::keyClick(window.windowHandle(), Qt::Key_Escape);

        // The window's focus is back in the text. (The offscreen platform may also take the window's
        // activation away with the popup; that is the window manager's part, so it is given back here.)
        EXPECT_TRUE(QTest::qWaitFor([&] { return window.focusWidget() == edit; }, 1000))
            << "focus on "
            << (window.focusWidget() ? window.focusWidget()->metaObject()->className() : "nothing");
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == edit; }));
        EXPECT_TRUE(item("EditSelectAll")->isEnabled());
        QTest::keyClick(window.windowHandle(), Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(edit->selectedText(), QStringLiteral("some text"));
        edit->deselect();
    }
}
