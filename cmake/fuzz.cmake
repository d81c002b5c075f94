# Fuzz targets. Their entries (fuzz/Targets.hpp) are one library that the test suite links, so the
# committed seeds and past findings run with every `./tessiva test`. With TESSIVA_FUZZ (clang only,
# its own build folder: `./tessiva fuzz`) every target also becomes a libFuzzer executable, and the
# whole build is instrumented for coverage, AddressSanitizer and UBSan, float-to-int overflow
# included, with no recovery so any report is a finding.
option(TESSIVA_FUZZ "Build the libFuzzer targets (clang)" OFF)

file(GLOB FUZZ_ENTRY_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/*.cpp ${CMAKE_SOURCE_DIR}/fuzz/targets/*.cpp)
list(FILTER FUZZ_ENTRY_SOURCES EXCLUDE REGEX ".*/fuzz/LibFuzzerMain\\.cpp$")
# The synthesiser's score reader comes along as a source: the synth tool links no library of ours.
add_library(tessiva_fuzz_entries STATIC ${FUZZ_ENTRY_SOURCES} ${CMAKE_SOURCE_DIR}/tools/synth/Score.cpp)
tessiva_precompile(tessiva_fuzz_entries)
target_link_libraries(tessiva_fuzz_entries PUBLIC tessiva_game tessiva_server_core)
target_include_directories(tessiva_fuzz_entries PRIVATE ${CMAKE_SOURCE_DIR}/tools/synth)

if(TESSIVA_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "TESSIVA_FUZZ needs clang (libFuzzer): configure with -DCMAKE_CXX_COMPILER=clang++")
  endif()
  # The directory's flags, read when it is generated, so they reach every target made before this file.
  set(TESSIVA_FUZZ_FLAGS "-fsanitize=fuzzer-no-link,address,undefined,float-cast-overflow")
  string(APPEND TESSIVA_FUZZ_FLAGS " -fno-sanitize-recover=all -fno-omit-frame-pointer")
  string(APPEND CMAKE_CXX_FLAGS " ${TESSIVA_FUZZ_FLAGS}")
  string(APPEND CMAKE_C_FLAGS " ${TESSIVA_FUZZ_FLAGS}")

  # One executable per entry, named by its target: fuzz-settings-file for settingsFile, and so on.
  set(FUZZ_TARGETS
      settings-file:settingsFile reset-marker:resetMarker progress-file:progressFile daily-file:dailyFile analytics-archive:analyticsArchive
      level-file:levelFile chapter-list:chapterList chapter-file:chapterFile timing-record:timingRecord
      translations:translationTable build-settings:buildSettings script:script script-file:scriptFile command-line:commandLine
      rating-file:ratingFile game-services-store:gameServicesStore push-record:pushRecord
      daily-queue:dailyQueue daily-token:dailyToken daily-answer:dailyAnswer
      music-score:musicScore daily-palettes:dailyPalettes
      score-submission:scoreSubmission replay-moves:replayMoves
      server-command-line:serverCommandLine)
  add_custom_target(fuzzers)
  foreach(pair ${FUZZ_TARGETS})
    string(REPLACE ":" ";" fields ${pair})
    list(GET fields 0 name)
    list(GET fields 1 entry)
    add_executable(fuzz-${name} ${CMAKE_SOURCE_DIR}/fuzz/LibFuzzerMain.cpp)
    target_compile_definitions(fuzz-${name} PRIVATE TESSIVA_FUZZ_ENTRY=${entry})
    target_link_libraries(fuzz-${name} PRIVATE tessiva_fuzz_entries)
    target_link_options(fuzz-${name} PRIVATE -fsanitize=fuzzer)
    set_target_properties(fuzz-${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzzers)
    add_dependencies(fuzzers fuzz-${name})
  endforeach()
endif()
