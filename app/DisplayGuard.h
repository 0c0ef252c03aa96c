#pragma once

// Qt ends the process with an abort when the GUI cannot connect to a
// display, telling the user that reinstalling may help. Around the creation
// of the application object these turn that into one clear line on stderr
// and exit code 1. A screen saver is often started while the display is
// changing (a server reset, a session starting), so on X11 a failed
// connection is retried once, after a short pause, by starting the program
// again; without a DISPLAY at all it gives up at once.
void GuardDisplayConnection(int argc, char* argv[]);
// The application object exists: messages go to the usual handler again.
void DisplayConnected();

// The line printed when no display can be used, for tests.
inline constexpr const char* NoDisplayMessage = "cannot open the display";
