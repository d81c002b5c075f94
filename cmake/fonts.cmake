# Copies every face the game names into res/fonts/, under each name the fonts module may ask for
# (the engine finds a face by the name's stem). Faces come from the npm packages in package.json
# (installed by ./tessiva setup) and from Debian's font packages; none is kept in the repository.
set(FONTSOURCE ${CMAKE_SOURCE_DIR}/node_modules/@fontsource)
set(DEBIAN_FONTS /usr/share/fonts)
set(FONT_DIR ${TESSIVA_RESOURCES}/fonts)
file(MAKE_DIRECTORY ${FONT_DIR})

# Each entry: source file|name|name... (names without extension; each copy keeps the source's).
set(TESSIVA_FONT_FACES
  "${FONTSOURCE}/raleway/files/raleway-latin-100-normal.woff2|Raleway-Thin"
  "${FONTSOURCE}/raleway/files/raleway-latin-200-normal.woff2|Raleway-ExtraLight"
  "${FONTSOURCE}/raleway/files/raleway-latin-300-normal.woff2|Raleway-Light"
  "${FONTSOURCE}/raleway/files/raleway-latin-400-normal.woff2|Raleway-Regular"
  "${FONTSOURCE}/raleway/files/raleway-latin-500-normal.woff2|Raleway-Medium"
  "${FONTSOURCE}/raleway/files/raleway-latin-700-normal.woff2|Raleway-Bold"
  "${DEBIAN_FONTS}/opentype/inter/Inter-Light.otf|SanFranciscoText-Light"
  "${DEBIAN_FONTS}/opentype/inter/Inter-Regular.otf|SanFranciscoText-Regular"
  "${DEBIAN_FONTS}/opentype/inter/Inter-Medium.otf|SanFranciscoText-Medium"
  "${DEBIAN_FONTS}/opentype/inter/Inter-SemiBold.otf|SanFranciscoText-Semibold"
  "${FONTSOURCE}/great-vibes/files/great-vibes-latin-400-normal.woff2|Jellyka-Western-Princess"
  "${FONTSOURCE}/dancing-script/files/dancing-script-latin-400-normal.woff2|JellykaDeliciousCake|Jellyka-Delicious-Cake"
  "${FONTSOURCE}/pinyon-script/files/pinyon-script-latin-400-normal.woff2|Jellyka,-Saint-Andrew's-Queen|Saint-Andrew-Queen"
  "${FONTSOURCE}/allura/files/allura-latin-400-normal.woff2|Miama"
  "${FONTSOURCE}/tangerine/files/tangerine-latin-400-normal.woff2|Tangerine|Tangerine_Regular"
  "${FONTSOURCE}/tangerine/files/tangerine-latin-700-normal.woff2|Tangerine-Bold|Tangerine_Bold"
  "${FONTSOURCE}/windsong/files/windsong-latin-400-normal.woff2|Windsong"
  "${FONTSOURCE}/parisienne/files/parisienne-latin-400-normal.woff2|YoureInvited"
  "${FONTSOURCE}/mountains-of-christmas/files/mountains-of-christmas-latin-700-normal.woff2|ChristmasEve|christmaseve"
  "${FONTSOURCE}/pacifico/files/pacifico-latin-400-normal.woff2|YummyCupcakes"
  "${DEBIAN_FONTS}/truetype/noto/NotoSans-Regular.ttf|NotoSans|NotoSans-Regular"
  "${DEBIAN_FONTS}/truetype/noto/NotoSans-Italic.ttf|NotoSans-Italic")

# The CJK faces live in one collection; each language's face is copied out on its own.
set(NOTO_CJK ${DEBIAN_FONTS}/opentype/noto/NotoSansCJK-Regular.ttc)
set(TESSIVA_CJK_FACES "0|NotoSansCJKjp-DemiLight" "1|NotoSansCJKkr-DemiLight" "2|NotoSansCJKsc-DemiLight")

set(FONT_OUTPUTS)

# Stops the configure step when a face the game ships is not installed.
function(tessiva_require_font_file path)
  if(NOT EXISTS ${path})
    message(FATAL_ERROR "Font ${path} is missing: run ./tessiva setup")
  endif()
endfunction()

# Copies a file into the font folder at build time, again whenever the source changes.
function(tessiva_copy_font_file source output)
  add_custom_command(OUTPUT "${output}"
    COMMAND ${CMAKE_COMMAND} -E copy_if_different "${source}" "${output}"
    DEPENDS "${source}" VERBATIM)
  set(FONT_OUTPUTS ${FONT_OUTPUTS} "${output}" PARENT_SCOPE)
endfunction()

# A WOFF2 face is unpacked every time it is opened (about a millisecond each, the first scene's
# captions included), so each also gets the plain font file it packs beside it, written once here;
# the engine prefers a .ttf to a .woff2 of the same name. The browser keeps to the smaller WOFF2
# files (tools/web/stage.sh leaves the plain copies out of its download). Without fontTools the
# faces stay packed: the game is the same, only slower to open them.
set(TESSIVA_FONT_PYTHON "")
foreach(candidate /usr/bin/python3 python3)
  execute_process(COMMAND ${candidate} -c "import fontTools.ttLib, brotli"
    RESULT_VARIABLE failed OUTPUT_QUIET ERROR_QUIET)
  if(failed EQUAL 0)
    set(TESSIVA_FONT_PYTHON ${candidate})
    break()
  endif()
endforeach()
if(NOT TESSIVA_FONT_PYTHON)
  message(STATUS "fontTools with Brotli is missing (./tessiva setup installs it): WOFF2 faces are shipped packed only")
endif()

# Writes the plain font file a WOFF2 face packs, again whenever the source changes.
function(tessiva_unpack_font_file source output)
  set(script ${CMAKE_SOURCE_DIR}/tools/fonts/woff2_unpack.py)
  add_custom_command(OUTPUT "${output}"
    COMMAND ${TESSIVA_FONT_PYTHON} ${script} "${source}" "${output}"
    DEPENDS "${source}" ${script} VERBATIM)
  set(FONT_OUTPUTS ${FONT_OUTPUTS} "${output}" PARENT_SCOPE)
endfunction()

foreach(entry ${TESSIVA_FONT_FACES})
  string(REPLACE "|" ";" fields "${entry}")
  list(GET fields 0 source)
  list(SUBLIST fields 1 -1 names)
  tessiva_require_font_file(${source})
  get_filename_component(ext ${source} LAST_EXT)
  foreach(name ${names})
    tessiva_copy_font_file("${source}" "${FONT_DIR}/${name}${ext}")
    if(ext STREQUAL ".woff2" AND TESSIVA_FONT_PYTHON)
      tessiva_unpack_font_file("${source}" "${FONT_DIR}/${name}.ttf")
    endif()
  endforeach()
endforeach()

tessiva_require_font_file(${NOTO_CJK})
foreach(entry ${TESSIVA_CJK_FACES})
  string(REPLACE "|" ";" fields "${entry}")
  list(GET fields 0 index)
  list(GET fields 1 name)
  set(output "${FONT_DIR}/${name}.otf")
  add_custom_command(OUTPUT "${output}"
    COMMAND ttcface ${NOTO_CJK} ${index} "${output}"
    DEPENDS ${NOTO_CJK} VERBATIM)
  list(APPEND FONT_OUTPUTS "${output}")
endforeach()

# Each face travels with its licence.
file(MAKE_DIRECTORY ${FONT_DIR}/licences)
set(TESSIVA_FONT_LICENCES
  "${DEBIAN_FONTS}/../doc/fonts-inter/copyright|fonts-inter"
  "${DEBIAN_FONTS}/../doc/fonts-noto-core/copyright|fonts-noto-core"
  "${DEBIAN_FONTS}/../doc/fonts-noto-cjk/copyright|fonts-noto-cjk")
foreach(package allura dancing-script great-vibes mountains-of-christmas pacifico parisienne pinyon-script raleway
        tangerine windsong)
  list(APPEND TESSIVA_FONT_LICENCES "${FONTSOURCE}/${package}/LICENSE|${package}")
endforeach()
foreach(entry ${TESSIVA_FONT_LICENCES})
  string(REPLACE "|" ";" fields "${entry}")
  list(GET fields 0 source)
  list(GET fields 1 name)
  tessiva_copy_font_file("${source}" "${FONT_DIR}/licences/${name}.txt")
endforeach()

add_custom_target(resource_fonts DEPENDS ${FONT_OUTPUTS})
set_property(GLOBAL APPEND PROPERTY TESSIVA_RESOURCE_TARGETS resource_fonts)
