# Writes OUT, the page in one file: SOURCE's page.html with its style,
# its script, the samples (the practice maps and the rising square of the
# folder SAMPLES, each a JSON string under its file's name)
# and the compiled module (MODULE, its wasm inside it) and the GIF encoder
# (GIF_ENCODER, omggif's script), figlet (FIGLET) and its fonts put in
# place of the markers, and the failures' names (OUTCOME: results/outcome.h). What could end the element it is put in (</script, </style)
# fails the build.
#
# The style begins with the font's face (FONT_FACE).
#
#   cmake -DSOURCE=<src/page> -DMODULE=<kiroman_module.js> -DSAMPLES=<samples> -DGIF_ENCODER=<omggif.js> -DOUTCOME=<outcome.h> -DFONT_FACE=<font_face.css> -DOUT=<kiroman.html> -P inline_page.cmake

# The markers are plain text, never read as variables.
cmake_policy(SET CMP0053 NEW)

function(read_checked file end name)
  file(READ ${file} text)
  string(TOLOWER "${text}" lowered)
  string(FIND "${lowered}" "${end}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "${file} holds ${end}: it cannot be inlined as it is")
  endif()
  set(${name} "${text}" PARENT_SCOPE)
endfunction()

file(READ ${SOURCE}/page.html page)
read_checked(${FONT_FACE} "</style" font_face)
read_checked(${SOURCE}/page.css "</style" style)
string(PREPEND style "${font_face}")
read_checked(${SOURCE}/page.js "</script" script)
read_checked(${MODULE} "</script" module)
read_checked(${GIF_ENCODER} "</script" gif_encoder)
read_checked(${FIGLET} "</script" figlet)

# The text as a JSON string, safe inside a script element.
function(json_string text name)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  string(REPLACE "\r" "\\r" text "${text}")
  string(REPLACE "\n" "\\n" text "${text}")
  string(REPLACE "\t" "\\t" text "${text}")
  string(REPLACE "<" "\\u003c" text "${text}")
  set(${name} "\"${text}\"" PARENT_SCOPE)
endfunction()

set(samples "{}")
file(GLOB sample_files ${SAMPLES}/practice/*.txt)
list(APPEND sample_files ${SAMPLES}/rising_square.txt)
foreach(sample ${sample_files})
  get_filename_component(name ${sample} NAME_WE)
  file(READ ${sample} text)
  json_string("${text}" quoted)
  string(JSON samples SET "${samples}" "${name}" "${quoted}")
endforeach()

# The FIGlet fonts, FIGLET_FONT_NAMES (a comma between names) of the folder
# FIGLET_FONTS, each a JSON string under its name.
set(fonts "{}")
string(REPLACE "," ";" font_names "${FIGLET_FONT_NAMES}")
foreach(font ${font_names})
  file(READ ${FIGLET_FONTS}/${font}.flf text)
  json_string("${text}" quoted)
  string(JSON fonts SET "${fonts}" "${font}" "${quoted}")
endforeach()

# The names of the failures, in the order of their kinds (OUTCOME, the
# header that lists them), so that the page names a kind the module gives.
file(READ ${OUTCOME} outcome)
string(REGEX MATCH "enum class Failed {([^}]*)}" enum "${outcome}")
string(REGEX REPLACE "//[^\n]*" "" enum "${CMAKE_MATCH_1}")
string(REGEX MATCHALL "[a-z_0-9]+" failure_names "${enum}")
set(failures "[]")
set(index 0)
foreach(failure ${failure_names})
  string(JSON failures SET "${failures}" ${index} "\"${failure}\"")
  math(EXPR index "${index} + 1")
endforeach()

string(REPLACE "/*page-style*/" "${style}" page "${page}")
string(REPLACE "/*page-module*/" "${module}" page "${page}")
string(REPLACE "/*page-gif-encoder*/" "${gif_encoder}" page "${page}")
string(REPLACE "/*page-figlet*/" "${figlet}" page "${page}")
string(REPLACE "/*page-figlet-fonts*/" "${fonts}" page "${page}")
string(REPLACE "/*page-samples*/" "${samples}" page "${page}")
string(REPLACE "/*page-failures*/" "${failures}" page "${page}")
string(REPLACE "/*page-script*/" "${script}" page "${page}")
file(WRITE ${OUT}.new "${page}")
file(RENAME ${OUT}.new ${OUT})
