# The shipped levels are committed under data/; the resource tree links to them.
add_custom_target(resource_data
  COMMAND ${CMAKE_COMMAND} -E create_symlink ${CMAKE_SOURCE_DIR}/data ${TESSIVA_RESOURCES}/data)
set_property(GLOBAL APPEND PROPERTY TESSIVA_RESOURCE_TARGETS resource_data)
