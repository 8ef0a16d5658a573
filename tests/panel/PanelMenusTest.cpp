// The panel's header menu and the gear menu's "Hide Script Panel", chosen as the user chooses them.
#include "ShownPanel.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>

namespace {

class PanelMenus : public ShownPanel
{
protected:
    // Each test starts from a shown panel that lists two scripts, a.jsx and b.jsx, at list size 1
    // in a 300 by 250 window placed at (40, 40).
    void SetUp() override
    {
        ShownPanel::SetUp();
        file(scripts("a.jsx"));
        file(scripts("b.jsx"));
        showPanel(1, QRect(40, 40, 300, 250));
    }
    // Turns the menu's entries into text, with each separator as "-", so an expected list also
    // fixes where the separators fall.
    static QStringList texts(QMenu* menu)
    {
        QStringList out;
        for (QAction* a : menu->actions())
            out << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return out;
    }
    // The click goes through the window handle at the centre of the header canvas, so the panel's
    // own hit testing decides which widget gets the right-click.
    void rightClickHeader()
    {
        QTest::mouseClick(panel->windowHandle(), Qt::RightButton, {}, panel->Canvas1->geometry().center());
    }
};

TEST_F(PanelMenus, TheHeaderMenuCopiesTheIllustratorNameAndNothingElse)
{
    // SetUp's showPanel can fail an assertion, so the test stops here rather than use a panel that
    // may not exist.
    ASSERT_FALSE(HasFatalFailure());
    const QString name = "Illustrator 2025 (29.0.0 64)";
    panel->LabelAdobeAppName->setText(name);
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Known earlier text lets the test see both a copy and the absence of one.
    clipboard->setText("what was there");

    QStringList offered;
    onNextMenu([&](QMenu* menu) {
        offered = texts(menu);
        menu->close();
    });
    rightClickHeader();
    EXPECT_EQ(offered, QStringList { name });
    EXPECT_EQ(clipboard->text(), "what was there") << "a menu closed without a choice copies nothing";

    onNextMenu([&](QMenu* menu) { choose(menu, menu->actions().value(0)); });
    rightClickHeader();
    EXPECT_EQ(clipboard->text(), name);
    // Only plain text is put on the clipboard, with no other format alongside it.
    EXPECT_EQ(clipboard->mimeData()->formats(), QStringList { "text/plain" });
}

TEST_F(PanelMenus, HideScriptPanelClosesThePanelAndSetsTheHiddenFlag)
{
    ASSERT_FALSE(HasFatalFailure());
    Preferences::pIsHidePanel = false;
    // Row 1 is selected so the test can check that hiding stores the selection in pPanelListIndex.
    panel->list.Listbox1.setListIndex(1);
    QStringList offered;
    onNextMenu([&](QMenu* menu) {
        offered = texts(menu);
        choose(menu, itemTagged(menu, 7));
    });
    panel->popupAdvanced(true);
    EXPECT_EQ(offered,
              (QStringList { "Show in Finder", "Register Keyboard Shortcut...", "-", "Hide Script Panel", "-",
                             "Preferences\u2026", "Keyboard Shortcut\u2026", "-", "Quit" }));
    EXPECT_TRUE(Preferences::pIsHidePanel);
    EXPECT_EQ(Preferences::pPanelListIndex, 1);
    EXPECT_EQ(PanelWindow::existing(), nullptr);
    // The window object is destroyed some time after it closes, and the guarded panel pointer
    // becomes null then.
    KTRY_VERIFY(panel.isNull());
}

} // namespace
