# The subsystem folders, in the order their libraries depend on each other. The source
# tree, the tests and the benchmarks each hold one folder per subsystem.
set(WORKBENCH_SUBSYSTEMS util ioshare forms objects simulator manual demo chronogramme automate banc passerelle grafcet)

# Adds the subsystem folders below the current one that have a CMakeLists.txt.
function(add_subsystem_folders)
  foreach(dir ${WORKBENCH_SUBSYSTEMS})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()
