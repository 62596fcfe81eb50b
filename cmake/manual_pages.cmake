# workbench_manual_page(<file> [<section>]): installs a manual page kept beside its
# program's sources (section 1 unless given), compressed as man and Debian expect it:
# gzip -9n keeps no name nor date, so the same page gives the same bytes.
include(GNUInstallDirs)
find_program(WORKBENCH_GZIP gzip REQUIRED)
mark_as_advanced(WORKBENCH_GZIP)
function(workbench_manual_page file)
  set(section 1)
  if(ARGC GREATER 1)
    set(section ${ARGV1})
  endif()
  set(page ${CMAKE_CURRENT_SOURCE_DIR}/${file})
  get_filename_component(name ${file} NAME)
  set(compressed ${CMAKE_CURRENT_BINARY_DIR}/man/${name}.gz)
  add_custom_command(OUTPUT ${compressed}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/man
                     COMMAND ${WORKBENCH_GZIP} -9nc ${page} > ${compressed}
                     DEPENDS ${page} VERBATIM)
  string(MAKE_C_IDENTIFIER "manual_page_${name}" target)
  add_custom_target(${target} ALL DEPENDS ${compressed})
  install(FILES ${compressed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endfunction()
