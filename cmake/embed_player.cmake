# Writes OUT, a C++ file that defines player_assets (src/rds2cast/writers/
# player_assets.h) from the web player's package in PACKAGE: its version, its
# bundled script and style, and its licences: the player's own, then that of
# solid-js, which its bundle compiles in (the script must carry both
# notices, and does so in the page). A script or a style that could
# end the element it is put in (</script, </style) or a licence that could
# end the comment it is put in (-->) fails the build: the page could not
# hold them as they are.
#
#   cmake -DPACKAGE=<node_modules/asciinema-player> -DOUT=<file.cpp> -P embed_player.cmake

file(READ ${PACKAGE}/package.json package_json)
string(JSON version GET "${package_json}" version)
set(script_file ${PACKAGE}/dist/bundle/asciinema-player.min.js)
set(style_file ${PACKAGE}/dist/bundle/asciinema-player.css)
set(solid_licence_file ${PACKAGE}/../solid-js/LICENSE)
set(licence_file ${OUT}.licence)
file(READ ${PACKAGE}/LICENSE player_licence)
file(READ ${solid_licence_file} solid_licence)
file(WRITE ${licence_file} "${player_licence}\nIts bundle holds solid-js, under this licence:\n\n${solid_licence}")

function(check_free_of file pattern)
  file(READ ${file} text)
  string(TOLOWER "${text}" lowered)
  string(FIND "${lowered}" "${pattern}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "${file} holds ${pattern}: it cannot be inlined as it is")
  endif()
endfunction()
check_free_of(${script_file} "</script")
check_free_of(${style_file} "</style")
check_free_of(${licence_file} "-->")

# name: the file's bytes as hexadecimal numbers, 32 to a line, then a NUL.
string(REPEAT "." 64 line_of_hex)
function(embed name file)
  file(READ ${file} hex HEX)
  file(SIZE ${file} size)
  string(REGEX REPLACE "(${line_of_hex})" "\\1\n" hex "${hex}")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  set(${name}_definition "const unsigned char ${name}[] = {\n${bytes}0};\n" PARENT_SCOPE)
  set(${name}_size ${size} PARENT_SCOPE)
endfunction()
embed(script ${script_file})
embed(style ${style_file})
embed(licence ${licence_file})

file(WRITE ${OUT}.new "// Made by cmake/embed_player.cmake from asciinema-player ${version}.
#include \"rds2cast/writers/player_assets.h\"

namespace rds2cast {

namespace {

${script_definition}
${style_definition}
${licence_definition}
const char *text(const unsigned char *bytes)
{
    return reinterpret_cast<const char *>(bytes);
}

}  // namespace

const PlayerAssets player_assets = {true, {\"${version}\", sizeof \"${version}\" - 1}, {text(script), ${script_size}},
                                    {text(style), ${style_size}}, {text(licence), ${licence_size}}};

}  // namespace rds2cast
")
file(RENAME ${OUT}.new ${OUT})
