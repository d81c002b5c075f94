# The build's settings (store ids, links, service keys) are read at run time from res/.
# A release build points TESSIVA_BUILD_SETTINGS at its own private file with the real keys.
set(TESSIVA_BUILD_SETTINGS ${CMAKE_SOURCE_DIR}/content/build-settings.json
    CACHE FILEPATH "JSON file of build settings copied into the resource tree")
add_custom_target(resource_build_settings
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${TESSIVA_BUILD_SETTINGS} ${TESSIVA_RESOURCES}/build-settings.json
  DEPENDS ${TESSIVA_BUILD_SETTINGS})
set_property(GLOBAL APPEND PROPERTY TESSIVA_RESOURCE_TARGETS resource_build_settings)
