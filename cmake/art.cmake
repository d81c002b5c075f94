# Rasterises the drawings in content/art/ into the PNGs the game loads, res/assets/img/<path>.png,
# with @2x and @4x beside each. Text in a drawing is first turned into outlines of the game's own
# faces (tools/svgtext), so word-marks come out the same on every machine.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)

set(ART_SOURCE ${CMAKE_SOURCE_DIR}/content/art)
set(ART_WORK ${CMAKE_BINARY_DIR}/art)
set(ART_OUTPUT ${TESSIVA_RESOURCES}/assets/img)
file(GLOB_RECURSE ART_DRAWINGS CONFIGURE_DEPENDS ${ART_SOURCE}/*.svg)

set(ART_OUTPUTS)
foreach(drawing ${ART_DRAWINGS})
  file(RELATIVE_PATH relative ${ART_SOURCE} ${drawing})
  string(REGEX REPLACE "\\.svg$" "" stem ${relative})
  get_filename_component(folder ${ART_OUTPUT}/${stem} DIRECTORY)
  get_filename_component(work_folder ${ART_WORK}/${stem} DIRECTORY)
  set(outlined ${ART_WORK}/${stem}.svg)
  set(pngs ${ART_OUTPUT}/${stem}.png ${ART_OUTPUT}/${stem}@2x.png ${ART_OUTPUT}/${stem}@4x.png)
  add_custom_command(OUTPUT ${pngs}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder} ${work_folder}
    COMMAND svgtext ${TESSIVA_RESOURCES}/fonts ${drawing} ${outlined}
    COMMAND ${RSVG_CONVERT} -z 1 -o ${ART_OUTPUT}/${stem}.png ${outlined}
    COMMAND ${RSVG_CONVERT} -z 2 -o ${ART_OUTPUT}/${stem}@2x.png ${outlined}
    COMMAND ${RSVG_CONVERT} -z 4 -o ${ART_OUTPUT}/${stem}@4x.png ${outlined}
    DEPENDS ${drawing} resource_fonts
    COMMENT "Drawing ${stem}" VERBATIM)
  list(APPEND ART_OUTPUTS ${pngs})
endforeach()

add_custom_target(resource_art DEPENDS ${ART_OUTPUTS})
set_property(GLOBAL APPEND PROPERTY TESSIVA_RESOURCE_TARGETS resource_art)
