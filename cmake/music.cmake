# The soundtrack: tools/synth renders each score in content/music/ into res/audio/music/ (Ogg
# Vorbis, encoded with libvorbis) and the tap sound into res/audio/effects/; the timing records
# are copied to res/audio/data/. One command per track, so a changed score renders only itself
# and ninja spreads the tracks over every core.

set(MUSIC_SOURCE ${CMAKE_SOURCE_DIR}/content/music)
set(MUSIC_OUT ${TESSIVA_RESOURCES}/audio/music)
set(EFFECTS_OUT ${TESSIVA_RESOURCES}/audio/effects)
set(CUES_OUT ${TESSIVA_RESOURCES}/audio/data)
file(GLOB MUSIC_SCORES CONFIGURE_DEPENDS ${MUSIC_SOURCE}/*.json)
file(GLOB MUSIC_RECORDS CONFIGURE_DEPENDS ${MUSIC_SOURCE}/data/*.json)
file(GLOB SYNTH_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/synth/*.cpp ${CMAKE_SOURCE_DIR}/tools/synth/*.hpp)

# Renders one score; re-run only when the score, a timing record or the synth's code changes.
set(MUSIC_OUTPUTS)
function(music_render score out_dir extension)
  get_filename_component(stem ${score} NAME_WE)
  add_custom_command(OUTPUT ${out_dir}/${stem}.${extension}
    COMMAND synth render --jobs 1 --out ${out_dir} ${score}
    DEPENDS ${score} ${MUSIC_RECORDS} ${SYNTH_SOURCES}
    COMMENT "Rendering ${stem}.${extension}" VERBATIM)
  set(MUSIC_OUTPUTS ${MUSIC_OUTPUTS} ${out_dir}/${stem}.${extension} PARENT_SCOPE)
endfunction()

foreach(score ${MUSIC_SCORES})
  music_render(${score} ${MUSIC_OUT} ogg)
endforeach()
music_render(${MUSIC_SOURCE}/effects/tap.json ${EFFECTS_OUT} wav)

foreach(record ${MUSIC_RECORDS})
  get_filename_component(name ${record} NAME)
  add_custom_command(OUTPUT ${CUES_OUT}/${name}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CUES_OUT}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${record} ${CUES_OUT}/${name}
    DEPENDS ${record} VERBATIM)
  list(APPEND MUSIC_OUTPUTS ${CUES_OUT}/${name})
endforeach()

add_custom_target(resource_music DEPENDS ${MUSIC_OUTPUTS})
add_dependencies(resource_music synth)
set_property(GLOBAL APPEND PROPERTY TESSIVA_RESOURCE_TARGETS resource_music)
