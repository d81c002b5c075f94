# The palette design is read at run time too: the daily level is drawn from it on the device.
add_custom_target(resource_palettes
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/content/palettes/design.json
          ${TESSIVA_RESOURCES}/content/palettes/design.json
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/content/palettes/daily.json
          ${TESSIVA_RESOURCES}/content/palettes/daily.json
  DEPENDS ${CMAKE_SOURCE_DIR}/content/palettes/design.json ${CMAKE_SOURCE_DIR}/content/palettes/daily.json)
set_property(GLOBAL APPEND PROPERTY TESSIVA_RESOURCE_TARGETS resource_palettes)

# The colour arithmetic that decides a daily level's bytes is compiled without fused multiply-adds,
# which some compilers and targets contract on their own and which round differently.
file(GLOB TESSIVA_COLOUR_SOURCES ${CMAKE_SOURCE_DIR}/game/classes/palettes/*.cpp ${CMAKE_SOURCE_DIR}/game/libs/colors*.cpp)
set_source_files_properties(${TESSIVA_COLOUR_SOURCES} ${CMAKE_SOURCE_DIR}/game/classes/level/PaletteRules.cpp
  PROPERTIES COMPILE_OPTIONS -ffp-contract=off)
