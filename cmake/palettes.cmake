# The palette design is read at run time too: the daily level is drawn from it on the device.
add_custom_target(resource_palettes
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/content/palettes/design.json
          ${TESSIVA_RESOURCES}/content/palettes/design.json
  DEPENDS ${CMAKE_SOURCE_DIR}/content/palettes/design.json)
set_property(GLOBAL APPEND PROPERTY TESSIVA_RESOURCE_TARGETS resource_palettes)
