# cmake -DTEMPLATE=PAGE.1.in -DLIST=FILE -DMARKER=WORD -DOUT=PAGE.1 -P fill_manual_page.cmake
# The template's line MARKER, which it holds once, becomes the list.
file(READ ${TEMPLATE} page)
file(READ ${LIST} list)
string(FIND "${page}" "\n${MARKER}\n" first)
string(FIND "${page}" "\n${MARKER}\n" last REVERSE)
if(first EQUAL -1 OR NOT first EQUAL last)
  message(FATAL_ERROR "${TEMPLATE} holds the line ${MARKER} not once")
endif()
if(list STREQUAL "")
  message(FATAL_ERROR "${LIST} is empty: the table's list for ${TEMPLATE} was not written")
endif()
string(REPLACE "\n${MARKER}\n" "\n${list}" page "${page}")
file(WRITE ${OUT} "${page}")
