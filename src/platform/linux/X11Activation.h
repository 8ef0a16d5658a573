#pragma once

#include <QByteArray>

class QWindow;

// Asks the X11 window manager to activate a window of Kelbo's as a request from the application, on a time
// the manager accepts: the user's start of Kelbo when the launcher's startup id gives it, else a time taken
// from the X server now. The toolkit's own request carries the time of the last event Kelbo saw, which a
// manager refuses once the user has clicked elsewhere since.
namespace X11Activation {

// The launcher's time in a startup id ("…_TIME<time>"); 0 when it gives none.
quint32 startupTime(const QByteArray& startupId);

// Ends the launcher's wait for the start that had this id, and asks for the window to be activated; the
// request goes once the X server has given the time when none came with the id. False when Qt does not run
// on xcb.
bool activate(QWindow* window, const QByteArray& startupId);

} // namespace X11Activation
