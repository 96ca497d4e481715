#pragma once
// The graphics driver's own libraries (Mesa's DRI and gallium drivers, the LLVM they
// compile shaders with, the EGL and GLX vendor libraries), kept in memory for the rest
// of the process once a context is up. Sanitizer builds do so: the driver unloads them
// when the display closes, before LeakSanitizer runs at exit, and the driver's own
// leaks and races then name no library that a suppression could match. With the
// libraries kept, the sanitizer builds suppress exactly those findings, by the driver
// library's name (tools/sanitizers/SanitizerDefaults.cpp); every finding of the project
// still ends the run.

namespace engine::DriverLibraries {

// Marks every driver library loaded now as never to be unloaded. Cheap; any thread.
void KeepLoaded();

}  // namespace engine::DriverLibraries
