# slimetoy_fuzz_target(<name> SOURCES <file>... LIBS <library>...)
#
# A libFuzzer target fuzz_<name> built from `SOURCES` (relative to fuzz/), linked with
# `LIBS`, and its seed corpus fuzz/corpus/<name>/ (which must exist and hold at least
# one file). The test fuzz_<name>_corpus runs the target once over every file of the
# corpus, so every crash that ever became a corpus file is checked again on each run;
# scripts/fuzz.sh runs the targets for longer, mutating from the same corpus.
function(slimetoy_fuzz_target name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  set(corpus ${CMAKE_CURRENT_SOURCE_DIR}/corpus/${name})
  file(GLOB seeds ${corpus}/*)
  if(NOT seeds)
    message(FATAL_ERROR "fuzz target ${name} has no seed corpus in ${corpus}")
  endif()
  add_executable(fuzz_${name} ${ARG_SOURCES})
  target_link_libraries(fuzz_${name} PRIVATE fuzz_support ${ARG_LIBS})
  target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  target_compile_options(fuzz_${name} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  add_test(NAME fuzz_${name}_corpus COMMAND fuzz_${name} -runs=0 -timeout=60 -rss_limit_mb=3072 ${corpus})
  set_tests_properties(fuzz_${name}_corpus PROPERTIES LABELS fuzz TIMEOUT 600)
  set_property(GLOBAL APPEND PROPERTY SLIMETOY_FUZZ_TARGETS ${name})
endfunction()
