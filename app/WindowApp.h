#pragma once
// Running the app with real rendering: in a window for people, or offscreen for
// scripted screenshots.

#include "app/CommandLine.h"

// Opens the window and plays until it is closed. Returns the process exit code.
int RunWindow(const AppOptions& options);
// Offscreen: runs the script with real rendering ({"screenshot": ...} steps work).
int RunOffscreen(const AppOptions& options);
// Without any rendering: runs the script headless.
int RunHeadless(const AppOptions& options);
