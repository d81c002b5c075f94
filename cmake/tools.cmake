# The content builders: each tools/NAME/ folder is one executable, NAME, built from every .cpp in it.
# Each tool is declared here once, with what it links, so a tool's build is read in one place.
#   tessiva_tool(NAME [LIBRARIES lib...] [INCLUDES dir...] [OPTIONS flag...])
function(tessiva_tool name)
  cmake_parse_arguments(PARSE_ARGV 1 TOOL "" "" "LIBRARIES;INCLUDES;OPTIONS")
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/${name}/*.cpp)
  add_executable(${name} ${sources})
  tessiva_precompile(${name})
  target_link_libraries(${name} PRIVATE ${TOOL_LIBRARIES})
  target_include_directories(${name} PRIVATE ${TOOL_INCLUDES})
  target_compile_options(${name} PRIVATE ${TOOL_OPTIONS})
endfunction()

pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(SYNTH_CODEC REQUIRED IMPORTED_TARGET vorbis ogg)

# The level pipeline: hues, then the editor's pass, the checks and the copy into data/.
# Both stand on the rules alone; the palettes' contact sheets are drawn with SDL by the tool itself.
tessiva_tool(palettes LIBRARIES tessiva_rules PkgConfig::SDL2 PkgConfig::SDL2_IMAGE)
tessiva_tool(levelgen LIBRARIES tessiva_rules)
# Text in drawings turned into outlines of the game's faces.
tessiva_tool(svgtext LIBRARIES tessiva_game PkgConfig::FREETYPE)
# One face out of a font collection; the standard library is all it needs.
tessiva_tool(ttcface)
# The synth needs only the codec libraries, not the game: keeping the game out of its link means
# editing game code never re-renders the music. Rendering is heavy arithmetic: keep it quick in
# debug and sanitizer builds too.
tessiva_tool(synth
  LIBRARIES PkgConfig::VORBIS PkgConfig::SYNTH_CODEC nlohmann_json::nlohmann_json
  INCLUDES ${CMAKE_SOURCE_DIR}/tools/synth
  OPTIONS -O2)
