#pragma once

#include <QProxyStyle>

// The toolkit's style with the frames and marks of check boxes, radio buttons and button-like controls
// (push buttons, pop-up menus) in colours that keep them visible on a dark window: the toolkit derives
// them from the window's own colour, which leaves an unchecked box or a selected radio button hardly
// seen there. On a light window the toolkit's drawing is left as it is.
class ControlStyle : public QProxyStyle
{
    Q_OBJECT
public:
    ControlStyle();

    // Makes it the style of every window. Runs once, before any window exists.
    static void install();

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;

    // Least contrast with the window of the frames and of the marks and dots, on a dark window.
    static constexpr double kFrameContrast = 4.0;
    static constexpr double kMarkContrast = 7.0;
};
