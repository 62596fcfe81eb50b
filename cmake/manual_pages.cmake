# workbench_manual_page(<file> [<section>]): installs a manual page kept beside its
# program's sources (section 1 unless given).
include(GNUInstallDirs)
function(workbench_manual_page file)
  set(section 1)
  if(ARGC GREATER 1)
    set(section ${ARGV1})
  endif()
  install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/${file} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endfunction()
