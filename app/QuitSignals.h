#pragma once

// SIGTERM and SIGINT end the event loop with exit code 0, the way the program
// ends normally, instead of killing it on the spot: XScreenSaver ends its
// hacks with SIGTERM, and the windows, the music and the settings go as they
// do after Escape. Where there are no such signals this does nothing.
void EndOnQuitSignals();
