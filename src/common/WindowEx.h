#pragma once

#include <QRect>
#include <QRectF>
#include <QSize>

class QEvent;
class QScreen;
class QWidget;

// Window placement and window chrome that the toolkit does not give directly.
namespace WindowEx {

// What the placement rules read and write of a window; lets the rules run on a real window and in tests.
class WindowFrame
{
public:
    virtual ~WindowFrame() = default;
    // The outer frame (title bar included) in global coordinates.
    virtual QRectF bounds() const = 0;
    virtual void setBounds(int left, int top, int width, int height) = 0;
    virtual bool resizable() const = 0;
    // The content size and its minimum.
    virtual QSize size() const = 0;
    virtual QSize minimumSize() const = 0;
    virtual void resize(const QSize& size) = 0;
};

// Style mask values of a native window, as SetStyleMask, HideTitlebar and StyleMask speak them.
enum StyleMaskBits : int {
    Titled = 1,
    Closable = 2,
    Miniaturizable = 4,
    Resizable = 8,
    UtilityWindow = 16,
    FullSizeContentView = 0x8000,
};

// The screen that shows the window; the primary screen when none does (null without any screen).
QScreen* GetWindowScreen(const QWidget* window);

// Raises a resizable window to its minimum size, then moves it, and shrinks it where it is larger, so that
// its outer frame lies inside the available area of its screen.
void AdjustWindow(QWidget* window);
// The same rules on any frame and available area.
void AdjustFrame(WindowFrame& window, const QRect& available);
// Where AdjustWindow would put a resizable window with that minimum size that is not built yet: its content
// at `geometry`, without a frame, on the screen that holds the geometry's centre (else the primary screen).
// The geometry itself when there is no screen.
QRect AdjustedGeometry(const QRect& geometry, const QSize& minimum);

// Sets the outer frame in one step.
void SetWindowBounds(QWidget* window, int left, int top, int width, int height);

// Centres the window horizontally on its screen's available area, a little above the vertical centre.
void MoveToCenter(QWidget* window);

// Windows never join tab groups. Nothing to do here: no window of this platform forms tabs.
void DisableAutoTabbing();

// A titled, resizable utility window without close, minimise and zoom buttons.
void SetStyleMask(QWidget* window);
// Hides the title bar so the content reaches the top edge.
void HideTitlebar(QWidget* window);
// Hides the close, minimise and zoom buttons.
void HideTitlebarButton(QWidget* window);
// The window's chrome as a style mask (StyleMaskBits).
int StyleMask(const QWidget* window);

// For a modal window's changeEvent: a minimise, which a window manager may offer all the same, is undone at
// once, since the window would block the whole application out of sight.
void UndoMinimize(QWidget* window, QEvent* event);

} // namespace WindowEx
