// Defaults of the sanitizer runtimes, linked into every program of a sanitizer build
// (cmake/SlimetoySanitize.cmake). They suppress, by library name, only what libraries
// outside the project do on their own; every finding of the project still ends the run.

// Freed memory is kept from reuse for a while to catch late uses; 16 MiB of it is plenty,
// and keeps tests that watch the resident size of the process meaningful.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=16"; }

// Mesa's software renderer (llvmpipe, in the DRI driver) keeps allocations until the
// process ends. The driver stays loaded in these builds (engine/platform/DriverLibraries.h),
// so its name is in the reports.
extern "C" const char* __lsan_default_suppressions() { return "leak:swrast_dri.so\n"; }

extern "C" const char* __tsan_default_suppressions() {
  return
      // llvmpipe's rasterizer threads synchronise in ways ThreadSanitizer does not see,
      // and the EGL library and LLVM's JIT take their locks in either order.
      "race:swrast_dri.so\n"
      "called_from_lib:swrast_dri.so\n"
      "deadlock:libEGL_mesa.so\n"
      "deadlock:libLLVM\n"
      // The HTTP server library of the test servers and the stand-in server is built
      // without ThreadSanitizer, so the hand-overs between its worker threads are not seen.
      "called_from_lib:libcpp-httplib.so\n"
      "race:libcpp-httplib.so\n";
}
