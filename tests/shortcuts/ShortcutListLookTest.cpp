// What the shortcut window's lists and hint show, read from the painted window.
#include "ShortcutFixture.h"
#include "look/ThemePalette.h"
#include "shortcuts/ShortcutContainer.h"
#include "shortcuts/ShortcutWindow.h"
#include "shortcuts/myListBox.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QStyle>
#include <QTest>

namespace {

using kelbotest::kDefaultFile;

class ShortcutListLook : public kelbotest::ShortcutFixture
{
protected:
    void SetUp() override
    {
        ShortcutFixture::SetUp();
        const QString a = makeScript("Rename Layers.jsx");
        const QString b = makeScript("Export Artboards.jsx");
        writeSetting(QByteArray(kDefaultFile) + "\n"
                     + scriptLine(a, QStringLiteral("\u2318,map_1"), true, true) + "\n"
                     + scriptLine(b, QStringLiteral("\u2325,map_V"), true, false));
    }
    void TearDown() override
    {
        if (window)
            delete window.data();
        QApplication::setPalette(QApplication::style()->standardPalette());
        appearance().setDark(false);
    }

    void open(bool dark)
    {
        appearance().setDark(dark);
        QApplication::setPalette(ThemePalette::palette(dark));
        window = ShortcutWindow::instance();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }
    myListBox* scripts() { return window->ShortcutContainer1()->Listbox1(); }
    QImage shot(myListBox* list) { return list->viewport()->grab().toImage(); }

    QPointer<ShortcutWindow> window;
};

// The most contrasting pixel of a rectangle against a colour: the core of the glyphs drawn there.
double textContrast(const QImage& image, const QRect& area, const QColor& background)
{
    double best = 1;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            best = qMax(best, ThemePalette::contrast(image.pixelColor(x, y), background));
    return best;
}

} // namespace

// The rows the list shows below its last one carry the stripes and the lines of the rows they would be.
TEST_F(ShortcutListLook, EmptyRowsBelowTheLastAreStripedAndLined)
{
    for (const bool dark : { false, true }) {
        SCOPED_TRACE(dark ? "dark" : "light");
        open(dark);
        myListBox* list = scripts();
        ASSERT_EQ(list->RowCount(), 2);
        const QImage image = shot(list);
        const int h = myListBox::kDefaultRowHeight;
        ASSERT_GT(image.height(), 5 * h);
        const QColor stripe = dark ? QColor(0x1F1F1F) : QColor(0xF1F2F2);
        const QColor line = dark ? QColor(0x333333) : QColor(0xD5D5D5);
        // Row 3 is odd: striped, with its bottom line and the separator after column 0.
        const int x = list->columnWidth(0) / 2;
        EXPECT_EQ(image.pixelColor(x, 3 * h + h / 2), stripe);
        EXPECT_EQ(image.pixelColor(x, 4 * h - 1), line);
        EXPECT_EQ(image.pixelColor(list->columnWidth(0) - 1, 3 * h + h / 2), line);
        delete window.data();
    }
}

// A selected row whose text is grey (its shortcut is off) stays readable on the selection colour.
TEST_F(ShortcutListLook, SelectedRowTextIsReadableOnTheSelection)
{
    for (const bool dark : { false, true }) {
        SCOPED_TRACE(dark ? "dark" : "light");
        open(dark);
        myListBox* list = scripts();
        list->setFocus();
        list->setListIndex(1);
        QApplication::processEvents();
        const QImage image = shot(list);
        const int h = myListBox::kDefaultRowHeight;
        const QColor selection = image.pixelColor(list->columnWidth(0) - 4, h + 2);
        const QRect text(24, h + 4, list->columnWidth(0) - 30, h - 8);
        EXPECT_GE(textContrast(image, text, selection), 3.0) << selection.name().toStdString();
        delete window.data();
    }
}

// Deselecting a row leaves no focus frame on the cell that was current.
TEST_F(ShortcutListLook, NoFocusFrameStaysOnADeselectedCell)
{
    open(false);
    myListBox* list = scripts();
    window->activateWindow();
    const QImage before = shot(list);
    list->setFocus();
    KTRY_VERIFY(list->hasFocus());
    // Focus frames show once the keyboard has moved the focus (Tab).
    window->setAttribute(Qt::WA_KeyboardFocusChange);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      QPoint(list->columnWidth(0) / 2, myListBox::kDefaultRowHeight / 2));
    ASSERT_EQ(list->ListIndex(), 0);
    list->setListIndex(-1);
    QApplication::processEvents();
    const QImage after = shot(list);
    const QRect row(0, 0, list->viewport()->width(), myListBox::kDefaultRowHeight);
    EXPECT_EQ(after.copy(row), before.copy(row));
}

// The hint keeps its grey in the light appearance; in the dark one it takes a grey as readable as that.
TEST_F(ShortcutListLook, HintIsAsReadableInTheDarkAsInTheLight)
{
    double contrast[2] = {};
    for (const bool dark : { false, true }) {
        SCOPED_TRACE(dark ? "dark" : "light");
        open(dark);
        scripts()->setListIndex(0);
        QLabel* label = nullptr;
        for (QLabel* l : window->ShortcutContainer1()->findChildren<QLabel*>())
            if (l->text() == QStringLiteral("You can set a keyboard shortcut by key operation."))
                label = l;
        ASSERT_TRUE(label);
        ASSERT_TRUE(label->isVisible());
        const QColor text = label->palette().color(QPalette::WindowText);
        if (!dark) {
            EXPECT_EQ(text, QColor(0x3F3F3F));
        }
        contrast[dark]
            = ThemePalette::contrast(text, label->parentWidget()->palette().color(QPalette::Window));
        delete window.data();
    }
    EXPECT_GT(contrast[0], 4.5);
    EXPECT_NEAR(contrast[1], contrast[0], 0.5);
}
