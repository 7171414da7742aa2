# A manual page whose list is made at build time from a command's table:
# the line MARKER of doc/PAGE.1.in becomes what LISTER, a program of the
# build that walks the table, writes. The page is made in the build's
# doc/filled/PAGE.1, which PAGE_manual_page names for the install and the
# tests; the target PAGE_manual_page makes it.
function(add_filled_manual_page page lister marker)
  set(template ${PROJECT_SOURCE_DIR}/doc/${page}.1.in)
  set(list ${CMAKE_BINARY_DIR}/doc/filled/${page}.list)
  set(filled ${CMAKE_BINARY_DIR}/doc/filled/${page}.1)
  add_custom_command(OUTPUT ${filled}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/doc/filled
    COMMAND ${lister} ${list}
    COMMAND ${CMAKE_COMMAND} -DTEMPLATE=${template} -DLIST=${list} -DMARKER=${marker} -DOUT=${filled}
            -P ${PROJECT_SOURCE_DIR}/cmake/fill_manual_page.cmake
    DEPENDS ${template} ${lister} ${PROJECT_SOURCE_DIR}/cmake/fill_manual_page.cmake
    COMMENT "The manual page ${page}(1), its list made from its table"
    VERBATIM)
  add_custom_target(${page}_manual_page ALL DEPENDS ${filled})
  set(${page}_manual_page ${filled} PARENT_SCOPE)
endfunction()
