# The translation table is UTF-8 data edited in content/ and read at run time from res/.
add_custom_target(resource_translations
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/content/translations.json
          ${TESSIVA_RESOURCES}/translations.json
  DEPENDS ${CMAKE_SOURCE_DIR}/content/translations.json)
set_property(GLOBAL APPEND PROPERTY TESSIVA_RESOURCE_TARGETS resource_translations)
