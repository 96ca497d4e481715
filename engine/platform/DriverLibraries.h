#pragma once
// The graphics driver's own libraries (Mesa's DRI and gallium drivers, the LLVM they
// compile shaders with, the EGL and GLX vendor libraries), kept in memory for the rest
// of the process once a context is up. Sanitizer builds do so: the driver unloads them
// when the display closes, before LeakSanitizer runs at exit, and the driver's own
// leaks and races then name no library that a suppression could match.

namespace engine::DriverLibraries {

// Marks every driver library loaded now as never to be unloaded. Cheap; any thread.
void KeepLoaded();

}  // namespace engine::DriverLibraries
