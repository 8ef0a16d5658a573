#pragma once

#include <QProxyStyle>

// The toolkit's style with the frames and marks of check boxes, radio buttons and button-like controls
// (push buttons, pop-up menus) in colours that keep them visible on a dark and on a light window: the
// toolkit derives them from the window's own colour, a shade or two off it, which leaves an unchecked box,
// a radio button or a button's edge hardly seen.
class ControlStyle : public QProxyStyle
{
    Q_OBJECT
public:
    ControlStyle();

    // Makes it the style of every window. Runs once, before any window exists.
    static void install();

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;

    // Contrast with the window of the frames, and the least of the marks and dots, on either appearance.
    static constexpr double kFrameContrast = 4.0;
    static constexpr double kMarkContrast = 7.0;
};
