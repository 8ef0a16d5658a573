#pragma once

class App;
class ParentChannel;

// The change log's helper process: Kelbo's own program started with the helper argument. It shows the
// change-log window with the shared menu bar and passes the items that act on the application to Kelbo.
// The web engine and its OpenGL context live only here, so Kelbo's own start pays for neither.
namespace ChangeLogProcess {

// Whether this command line starts the helper.
bool isHelperCommandLine(int argc, char** argv);

// What the toolkit must know before the application object is made.
void prepareToolkit();

// Joins the menus to Kelbo over the channel: the application's items go to Kelbo, and what Kelbo says
// shows in the menus or brings the window forward. Kelbo closing the channel ends the event loop.
void attach(App& app, ParentChannel& kelbo);

// Shows the window and runs until it closes or Kelbo goes away; the exit code.
int run(App& app, ParentChannel& kelbo);

} // namespace ChangeLogProcess
