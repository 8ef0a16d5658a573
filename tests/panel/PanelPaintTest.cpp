/*
 * Tests PanelPaint's drawing helpers on their own, without a panel: colour scaling, where the
 * label dot goes, which label indexes give a colour, what a cell's background shows and the text
 * colours. The helpers read shared globals (forFinderLabel's label table, forUIColor's colours,
 * Preferences). The tests therefore set these globals first and clear them again afterwards.
 */
#include "panel/PanelPaint.h"

#include "common/forFinderLabel.h"
#include "look/forUIColor.h"
#include "prefs/Preferences.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

TEST(PanelPaint, LineColoursAreTruncatedAndClamped)
{
    // Each channel is multiplied and then truncated, not rounded, and is clamped at 255. For
    // example, 47 × 1.3 = 61.1 gives 61, and 212 × 0.9 = 190.8 gives 190. In the last case, 250 ×
    // 1.3 = 325 and 200 × 1.3 = 260 both become 255.
    EXPECT_EQ(PanelPaint::scaled(QColor(47, 47, 47), 1.3), QColor(61, 61, 61));
    EXPECT_EQ(PanelPaint::scaled(QColor(212, 212, 212), 0.9), QColor(190, 190, 190));
    EXPECT_EQ(PanelPaint::scaled(QColor(29, 151, 29), 1.3), QColor(37, 196, 37));
    EXPECT_EQ(PanelPaint::scaled(QColor(250, 200, 0), 1.3), QColor(255, 255, 0));
}

TEST(PanelPaint, TagDotPositionAndLabelRange)
{
    // The dot sits 15 pixels left of the right edge for both heights; only its y depends on the
    // row height, 7 for 23 and 4 for 17.
    EXPECT_EQ(PanelPaint::dotPosition(200, 23), QPoint(185, 7));
    EXPECT_EQ(PanelPaint::dotPosition(200, 17), QPoint(185, 4));

    forFinderLabel::arrFinderLabelColor
        = { Qt::white, Qt::gray, Qt::green, Qt::magenta, Qt::blue, Qt::yellow, Qt::red, QColor(255, 165, 0) };
    // Index 0 gives no colour even though the table has an entry 0. Index 6 is the table's seventh
    // entry. Index 8, a negative index and an empty table all give no colour.
    EXPECT_FALSE(PanelPaint::labelColor(0).isValid());
    EXPECT_EQ(PanelPaint::labelColor(6), QColor(Qt::red));
    EXPECT_FALSE(PanelPaint::labelColor(8).isValid());
    EXPECT_FALSE(PanelPaint::labelColor(-3).isValid());
    forFinderLabel::arrFinderLabelColor.clear();
    EXPECT_FALSE(PanelPaint::labelColor(6).isValid());
}

TEST(PanelPaint, CellBackgroundDrawsTheDotOnlyForAKnownLabel)
{
    Preferences::pIsSetFinderLabelColor = true;
    forUIColor::uiBackColor = QColor(10, 10, 10);
    forUIColor::uiSelectColor = QColor(0, 0, 200);
    forFinderLabel::arrFinderLabelColor = { Qt::white, Qt::gray, Qt::green };
    // Paints a 200 × 23 cell in a list of three rows, then samples the pixel at (190, 12), inside
    // the dot. It returns that pixel together with the call's result.
    auto paint = [](int label, int row, int selected) {
        QImage img(200, 23, QImage::Format_RGB32);
        QPainter p(&img);
        const bool sel
            = PanelPaint::cellBackground(p, 200, 23, row, 0, 3, selected, "JS", label, 23, false, false);
        p.end();
        return std::pair { img.pixelColor(190, 12), sel };
    };
    EXPECT_EQ(paint(2, 1, -1).first, QColor(Qt::green));
    EXPECT_EQ(paint(9, 1, -1).first, QColor(10, 10, 10));
    EXPECT_EQ(paint(0, 1, -1).first, QColor(10, 10, 10));
    EXPECT_EQ(paint(2, 3, -1).first, QColor(10, 10, 10)) << "an empty row below the list has no dot";
    // A selected row shows the select colour at that point, and the call reports that the row is
    // selected.
    const auto selected = paint(0, 1, 1);
    EXPECT_EQ(selected.first, QColor(0, 0, 200));
    EXPECT_TRUE(selected.second);
    // Other tests share these globals, so they are reset here.
    Preferences::pIsSetFinderLabelColor = false;
    forFinderLabel::arrFinderLabelColor.clear();
}

TEST(PanelPaint, TextColours)
{
    EXPECT_EQ(PanelPaint::cellTextColor(0, false, false, false), QColor(0, 0, 0));
    EXPECT_EQ(PanelPaint::cellTextColor(1, false, false, false), QColor(0x88, 0x88, 0x88));
    EXPECT_EQ(PanelPaint::cellTextColor(1, true, false, true), QColor(0xCC, 0xCC, 0xCC));
    EXPECT_EQ(PanelPaint::cellTextColor(1, false, true, true), QColor(0xFF, 0xFF, 0xFF));
    EXPECT_EQ(PanelPaint::cellTextColor(0, false, true, false), QColor(0x33, 0x33, 0x33));
}
