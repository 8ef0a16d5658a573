// The panel header's fonts: the Illustrator name in the system font, above it the smaller title strip.
#include "PanelFixture.h"
#include "panel/PanelWindow.h"

#include <QCoreApplication>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QLabel>

TEST_F(PanelFixture, HeaderNameIsInTheSystemFontBelowTheSmallerTitle)
{
    PanelWindow* panel = PanelWindow::instance();
    const QString name = QStringLiteral("Illustrator 2025 (29.0.0.64)");
    panel->LabelAdobeAppName->setText(name);

    const QFont font = panel->LabelAdobeAppName->font();
    EXPECT_EQ(QFontInfo(font).pixelSize(), 13);
    EXPECT_EQ(QFontInfo(panel->LabelTitle->font()).pixelSize(), 11);
    EXPECT_EQ(QFontInfo(list.listFont()).pixelSize(), 13) << "list size Large: the header's size";
    EXPECT_LE(QFontMetricsF(font).height(), panel->LabelAdobeAppName->height());
    // The minimum width holds the name as the label draws it.
    EXPECT_EQ(panel->getMinimamPanelWidth(), int(QFontMetricsF(font).horizontalAdvance(name)) + 50);

    panel->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
