/*
 * Lists the shared objects loaded in the process, picks the graphics driver's by path and takes a
 * lasting reference to each.
 */
#include "engine/platform/DriverLibraries.h"

#include <dlfcn.h>
#include <link.h>

#include <string>
#include <string_view>
#include <vector>

namespace engine::DriverLibraries {
namespace {

bool IsDriverLibrary(std::string_view path) {
  for (std::string_view part : {"/dri/", "libgallium", "libLLVM", "libEGL_mesa", "libGLX_mesa", "libglapi"})
    if (path.find(part) != std::string_view::npos) return true;
  return false;
}

// Returning 0 keeps the walk going; another value would end it. The paths are copied out so that
// dlopen runs after the walk.
int Collect(dl_phdr_info* info, size_t, void* data) {
  if (info->dlpi_name && IsDriverLibrary(info->dlpi_name))
    static_cast<std::vector<std::string>*>(data)->emplace_back(info->dlpi_name);
  return 0;
}

}  // namespace

void KeepLoaded() {
  std::vector<std::string> libraries;
  dl_iterate_phdr(Collect, &libraries);
  // RTLD_NOLOAD only takes a reference to what is already there; RTLD_NODELETE keeps it.
  for (const std::string& path : libraries) dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

}  // namespace engine::DriverLibraries
