// What the panel shows: list sizes, the shortcut column, the title strip's buttons and the appearance of
// its standard controls, on a real panel window.
#include "PanelFixture.h"
#include "app/App.h"
#include "illustrator/Mapping.h"
#include "look/AdvancedButton.h"
#include "look/CloseButton.h"
#include "look/PDF2Picture.h"
#include "look/PictureResources.h"
#include "look/forUIColor.h"
#include "panel/PanelHotKeyTexts.h"
#include "panel/PanelListView.h"
#include "panel/PanelWindow.h"
#include "support/FakeAppearance.h"
#include "support/SwitchWatcherTeardown.h"

#include <QApplication>
#include <QEnterEvent>
#include <QImage>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

namespace {

kelbotest::FakeAppearance& appearance()
{
    return static_cast<kelbotest::FakeAppearance&>(Platform::appearance());
}

bool isDarkColour(const QColor& c)
{
    return c.lightness() < 128;
}

// A shown panel listing the fixture's Scripts folder.
class PanelLook : public PanelFixture
{
protected:
    void SetUp() override
    {
        PanelFixture::SetUp();
        appearance().setDark(false);
        forUIColor::setUIColorAll();
        forUIColor::setNowUIColor(true);
        PDF2Picture::makeIconPicture();
    }
    void TearDown() override
    {
        kelbotest::stopSwitchWatcher();
        appearance().setDark(false);
        forUIColor::setNowUIColor(true);
        PanelFixture::TearDown();
    }

    PanelWindow* showPanel(int listSize)
    {
        Preferences::pPanelFontSize = listSize;
        Preferences::pPanelLeft = 40;
        Preferences::pPanelTop = 40;
        Preferences::pPanelWidth = 260;
        Preferences::pPanelHeight = 220;
        PanelWindow* panel = PanelWindow::instance();
        panel->setScriptAI(app());
        panel->SetColumnWidth();
        panel->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(panel));
        return panel;
    }

    static void enter(QWidget* w)
    {
        const QPointF local(5, 5);
        QEnterEvent event(local, w->mapTo(w->window(), local), w->mapToGlobal(local));
        QCoreApplication::sendEvent(w, &event);
    }
    static void leave(QWidget* w)
    {
        QEvent event(QEvent::Leave);
        QCoreApplication::sendEvent(w, &event);
    }
};

} // namespace

// Sizes in logical pixels, as the rows were made for them: the text's height leaves a pixel to each of the
// row's lines.
TEST_F(PanelFixture, ListSizesRunFromLargestToSmallest)
{
    struct Seen {
        int pixels;
        int rowHeight;
        int textHeight;
    };
    QList<Seen> seen;
    for (int size = -1; size <= 3; ++size) {
        Preferences::pPanelFontSize = size;
        list.setScriptAI(app());
        const QFont font = list.listFont();
        seen << Seen { QFontInfo(font).pixelSize(), list.Listbox1.DefaultRowHeight,
                       QFontMetrics(font).height() };
    }
    const int expected[] = { 16, 13, 12, 11, 10 };
    for (int i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "list size " << i - 1);
        EXPECT_EQ(seen[i].pixels, expected[i]);
        EXPECT_LE(seen[i].textHeight + 2, seen[i].rowHeight) << "the text fits its row";
        if (i > 0) {
            EXPECT_LT(seen[i].pixels, seen[i - 1].pixels);
            EXPECT_LT(seen[i].rowHeight, seen[i - 1].rowHeight);
        }
    }
}

// The shortcut column is as wide as its widest text in the font it is drawn in: no text pixel reaches the
// column's edge lines, at every list size.
TEST_F(PanelLook, ShortcutColumnIsNeverClipped)
{
    const QString a = file(scripts("Align.jsx"));
    const QString b = file(scripts("Bend.jsx"));
    ShortcutPrefs::pArrRegist
        = { line(a, "\u2303\u2325,map_J"), line(b, "\u2303\u2325\u21E7\u2318,map_W", "0") };
    for (int size = -1; size <= 3; ++size) {
        SCOPED_TRACE(testing::Message() << "list size " << size);
        PanelWindow* panel = showPanel(size);
        PanelListView* view = panel->Listbox1();
        ASSERT_TRUE(panel->list.IsVisibleHotkey);
        const int left = view->columnViewportPosition(1);
        const int right = left + view->columnWidth(1) - 1; // the edge line
        const QImage image = view->viewport()->grab().toImage();
        const QColor back = forUIColor::uiBackColor;
        const QColor lineColour = forUIColor::uiBorderColorRow;
        for (const QString& name : { QStringLiteral("Align"), QStringLiteral("Bend") }) {
            int row = -1;
            for (int i = 0; i < panel->list.Listbox1.RowCount(); ++i)
                if (panel->list.Listbox1.row(i).text[0] == name)
                    row = i;
            ASSERT_GE(row, 0);
            const int top = view->rowViewportPosition(row);
            int first = -1;
            int last = -1;
            for (int x = left + 1; x < right; ++x)
                for (int y = top + 1; y < top + view->rowHeight(row) - 1; ++y) {
                    const QColor c = image.pixelColor(x, y);
                    if (c != back && c != lineColour) {
                        if (first < 0)
                            first = x;
                        last = x;
                    }
                }
            ASSERT_GE(first, 0) << name.toStdString() << ": no text drawn";
            EXPECT_GE(first - left, 3) << name.toStdString();
            EXPECT_GE(right - last, 3) << name.toStdString();
        }
        panel->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The panel's repaint gives the close button the picture of the appearance but keeps its hover picture.
TEST_F(PanelLook, CloseButtonShowsHoverThroughRepaints)
{
    for (const bool dark : { false, true }) {
        SCOPED_TRACE(dark ? "dark" : "light");
        appearance().setDark(dark);
        PanelWindow* panel = showPanel(1);
        CloseButton* close = panel->CanvasClose;
        const qint64 normal = (dark ? CloseDark() : CloseLight()).cacheKey();
        const qint64 hover = (dark ? CloseDarkOver() : CloseLightOver()).cacheKey();
        EXPECT_EQ(close->backdrop().cacheKey(), normal);
        enter(close);
        panel->repaint();
        EXPECT_EQ(close->backdrop().cacheKey(), hover);
        leave(close);
        panel->repaint();
        EXPECT_EQ(close->backdrop().cacheKey(), normal);
        // The appearance changes under the pointer: the hover picture of the new one.
        enter(close);
        appearance().setDark(!dark);
        panel->repaint();
        EXPECT_EQ(close->backdrop().cacheKey(), (dark ? CloseLightOver() : CloseDarkOver()).cacheKey());
        appearance().setDark(dark);
        panel->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The gear looks pushed while its menu is open, and normal after the menu closes away from it. The press
// goes through the window system so that the menu takes the release as it does on a desktop.
TEST_F(PanelLook, AdvancedButtonLooksPushedWhileItsMenuIsOpen)
{
    using namespace PDF2Picture;
    App::instance().curentAppVersion = 29;
    PanelWindow* panel = showPanel(1);
    AdvancedButton* gear = panel->AdvancedButton1;
    gear->setUiMode();
    ASSERT_EQ(gear->backdrop().cacheKey(), picAdvancedNormal.cacheKey());

    qint64 whileOpen = 0;
    bool menuSeen = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || menuSeen)
            return;
        menuSeen = true;
        // Leave and enter as the menu takes the pointer.
        leave(gear);
        whileOpen = gear->backdrop().cacheKey();
        // The release lands in the menu, then the menu is dismissed away from the button.
        QTest::mouseRelease(menu->windowHandle(), Qt::LeftButton, {}, QPoint(-50, -50));
        menu->close();
    });
    poll.start();
    QCursor::setPos(panel->mapToGlobal(QPoint(5, 120)));
    const QPoint at = gear->mapTo(panel, QPoint(9, 7));
    QTest::mousePress(panel->windowHandle(), Qt::LeftButton, {}, at);
    poll.stop();

    EXPECT_TRUE(menuSeen);
    EXPECT_EQ(whileOpen, picAdvancedNormalPush.cacheKey()) << "pushed while the menu is open";
    EXPECT_EQ(gear->backdrop().cacheKey(), picAdvancedNormal.cacheKey()) << "normal after it closes";
    // An enter the toolkit sends after the menu, with the pointer elsewhere, shows no hover.
    enter(gear);
    EXPECT_EQ(gear->backdrop().cacheKey(), picAdvancedNormal.cacheKey());
    // A real enter afterwards does.
    enter(gear);
    EXPECT_EQ(gear->backdrop().cacheKey(), picAdvancedNormalOver.cacheKey());
    App::instance().curentAppVersion = 0;
}

// In the dark appearance the panel's scroll bar and its menus are dark too, even where the desktop's own
// palette is light.
TEST_F(PanelLook, ScrollBarAndMenusFollowTheAppearance)
{
    ASSERT_FALSE(isDarkColour(QApplication::palette().color(QPalette::Window)));
    for (int i = 0; i < 30; ++i)
        file(scripts(QString("Script %1.jsx").arg(i)));
    for (const bool dark : { false, true }) {
        SCOPED_TRACE(dark ? "dark" : "light");
        appearance().setDark(dark);
        forUIColor::setNowUIColor(true);
        PanelWindow* panel = showPanel(1);
        panel->repaint();
        const QImage bar = panel->ScrollBar1->grab().toImage();
        const QColor middle = bar.pixelColor(bar.width() / 2, bar.height() / 2);
        EXPECT_EQ(isDarkColour(middle), dark) << middle.name().toStdString();

        QColor menuBack;
        QColor menuText;
        QTimer::singleShot(0, [&] {
            KTRY_VERIFY(QApplication::activePopupWidget());
            QWidget* menu = QApplication::activePopupWidget();
            const QImage shot = menu->grab().toImage();
            menuBack = shot.pixelColor(shot.width() - 4, shot.height() / 2);
            menuText = menu->palette().color(QPalette::WindowText);
            menu->close();
        });
        panel->popupAdvanced(true);
        EXPECT_EQ(isDarkColour(menuBack), dark) << menuBack.name().toStdString();
        EXPECT_NE(isDarkColour(menuText), dark) << menuText.name().toStdString();
        panel->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Global shortcuts name the keys pressed here: Command is Super (Meta), Control is Ctrl, Option is Alt.
TEST_F(PanelFixture, KeyEquivalentsBecomeTheKeysPressedHere)
{
    const struct {
        const char16_t* hotkey;
        const char* shown;
    } cases[] = {
        { u"\u2325\u2318,map_F6", "Meta+Alt+F6" },
        { u"\u2303\u2325,map_J", "Ctrl+Alt+J" },
        { u"\u2318,map_B", "Meta+B" },
        { u"\u2303,map_A", "Ctrl+A" },
        { u"\u21E7\u2318,map_U", "Meta+Shift+U" },
        { u"\u2303\u2325\u21E7\u2318,map_F12", "Meta+Ctrl+Alt+Shift+F12" },
        { u"\u2318,map_Minus", "Meta+-" },
        { u"\u2318,map_PadPlus", "Meta++" },
        { u"\u2325,map_Return", "Alt+Return" },
        { u"\u2318,map_Space", "Meta+Space" },
        { u"\u2318,map_UpArrow", "Meta+Up" },
        { u"\u2318,map_PageDown", "Meta+PgDown" },
        { u"\u2318,map_ForwardDelete", "Meta+Del" },
        { u"\u2318,map_Escape", "Meta+Esc" },
        { u",map_F5", "F5" },
        { u"\u2325\u2318,map_F16", "" }, // no key equivalent at all
    };
    for (const auto& c : cases) {
        const QString hotkey = QString::fromUtf16(c.hotkey);
        SCOPED_TRACE(hotkey.toStdString());
        const QString keys = PanelHotKeyTexts::keyEquivalentText(Mapping::HotkeyDisplayText(hotkey));
        EXPECT_EQ(PanelHotKeyTexts::keySequence(keys).toString(QKeySequence::NativeText), QString(c.shown));
    }
}

// The folder pop-up menu of a real panel shows those keys.
TEST_F(PanelLook, FolderMenuShowsTheKeysPressedHere)
{
    Preferences::pIsHierarchical = false;
    const QString a = file(scripts("Tools/Align.jsx"));
    const QString b = file(scripts("Tools/Bend.jsx"));
    file(scripts("Tools/Crop.jsx"));
    ShortcutPrefs::pArrRegist = { line(a, "\u2325\u2318,map_F6"), line(b, "\u2303\u2325,map_J") };
    PanelWindow* panel = showPanel(1);
    int row = -1;
    for (int i = 0; i < panel->list.Listbox1.RowCount(); ++i)
        if (panel->list.Listbox1.row(i).text[0] == "Tools")
            row = i;
    ASSERT_GE(row, 0);
    panel->list.Listbox1.setListIndex(row);

    QStringList shown;
    QTimer::singleShot(0, [&] {
        KTRY_VERIFY(QApplication::activePopupWidget());
        QWidget* menu = QApplication::activePopupWidget();
        for (QAction* action : menu->actions())
            shown << action->text() + " " + action->shortcut().toString(QKeySequence::NativeText);
        menu->close();
    });
    panel->ExecuteScriptFile();
    EXPECT_EQ(shown, (QStringList { "Align Meta+Alt+F6", "Bend Ctrl+Alt+J", "Crop " }));
    EXPECT_TRUE(ran.isEmpty());
}
