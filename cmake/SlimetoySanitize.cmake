# Sanitizer and fuzzing builds.
#
#   SLIMETOY_SANITIZE=address   AddressSanitizer (with LeakSanitizer) and
#                               UndefinedBehaviorSanitizer; any finding ends the process
#   SLIMETOY_SANITIZE=thread    ThreadSanitizer
#   SLIMETOY_FUZZ=ON            libFuzzer targets in fuzz/ (clang only); every library is
#                               built with coverage feedback for them
#
# Each applies to the whole build, so that the libraries are instrumented as well. In a
# sanitizer build (SLIMETOY_SANITIZERS defined) the graphics driver's libraries stay
# loaded until the process ends, and every program gets the runtime defaults of
# tools/sanitizers/SanitizerDefaults.cpp: findings of libraries outside the project that
# they cannot see into are suppressed by library name, nothing else.

set(SLIMETOY_SANITIZE "" CACHE STRING "Sanitizers for the whole build: empty, address or thread")
set_property(CACHE SLIMETOY_SANITIZE PROPERTY STRINGS "" address thread)
option(SLIMETOY_FUZZ "Build the libFuzzer targets (clang)" OFF)

set(slimetoy_sanitize_flags "")
if(SLIMETOY_SANITIZE STREQUAL "address")
  list(APPEND slimetoy_sanitize_flags -fsanitize=address,undefined -fno-sanitize-recover=undefined)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # Not part of -fsanitize=undefined with g++; clang includes it.
    list(APPEND slimetoy_sanitize_flags -fsanitize=float-cast-overflow)
  else()
    # clang 14 cannot emit the function-type check for the split parts of a coroutine
    # when every function has its own section, as coverage feedback needs.
    list(APPEND slimetoy_sanitize_flags -fno-sanitize=function)
  endif()
elseif(SLIMETOY_SANITIZE STREQUAL "thread")
  list(APPEND slimetoy_sanitize_flags -fsanitize=thread)
elseif(NOT SLIMETOY_SANITIZE STREQUAL "")
  message(FATAL_ERROR "SLIMETOY_SANITIZE must be empty, address or thread, not '${SLIMETOY_SANITIZE}'")
endif()

if(SLIMETOY_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "SLIMETOY_FUZZ needs clang (configure with CC=clang CXX=clang++)")
  endif()
  if(NOT SLIMETOY_SANITIZE STREQUAL "address")
    message(FATAL_ERROR "SLIMETOY_FUZZ goes with SLIMETOY_SANITIZE=address")
  endif()
  list(APPEND slimetoy_sanitize_flags -fsanitize=fuzzer-no-link)
endif()

if(slimetoy_sanitize_flags)
  list(APPEND slimetoy_sanitize_flags -fno-omit-frame-pointer)
  # File and line in the reports is all these builds need; full debug information makes
  # them several times larger on disk.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-g1)
  else()
    add_compile_options(-gline-tables-only)
  endif()
  add_compile_options(${slimetoy_sanitize_flags})
  add_link_options(${slimetoy_sanitize_flags})
  add_compile_definitions(SLIMETOY_SANITIZERS)
endif()

# Adds the sanitizer runtime defaults to every program defined so far; called at the end
# of the top-level CMakeLists.txt.
function(slimetoy_sanitizer_defaults)
  if(NOT slimetoy_sanitize_flags)
    return()
  endif()
  set(dirs ${PROJECT_SOURCE_DIR})
  while(dirs)
    list(POP_FRONT dirs dir)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${subdirs})
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(t ${targets})
      get_target_property(type ${t} TYPE)
      if(type STREQUAL "EXECUTABLE")
        target_sources(${t} PRIVATE ${PROJECT_SOURCE_DIR}/tools/sanitizers/SanitizerDefaults.cpp)
      endif()
    endforeach()
  endwhile()
endfunction()
