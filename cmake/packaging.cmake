# One Debian package of the whole workbench, made by `cpack -G DEB` in a build folder:
# whatever the folders install, into /usr, plus what only a Debian package carries
# (the copyright, the changelog, the Python module in /usr's own folder).
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VENDOR "Atelier chaine maintainers")
set(CPACK_PACKAGE_CONTACT "Atelier chaine maintainers <maintainers@users.noreply.c-seed-3f863897.example>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# CPack indents the lines after the first and turns the empty one into " .".
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "teaching workbench of automation control on a simulated gluing line
chaine simulates and animates a small gluing line on an X11 display: boxes
come in on a feed belt, get a strip of glue and a lid, can be pressed and
leave the line. A controller drives it through 23 sensor inputs and 14
actuator outputs in one shared-memory block: manuel (a button per actuator,
a light per sensor), automate (the reference controller), or a student's
own program in C++, C or Python.

chronogramme records a run as timing charts (VCD); banc grades a controller
through scenario files, without a display and faster than real time. The
package also holds the controllers' library libioshare (shared and static,
headers, pkg-config and CMake files), its Python module, the example
controllers and the shipped scenarios.")
# Depends from the programs' and the library's own needs; the Python module needs
# the interpreter, which the programs do not.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS python3)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "g++, cmake, pkgconf")
# A shlibs file and the ldconfig trigger, as a library package has.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/debian/folder_modes.cmake)

# What only the package carries, installed by no plain `cmake --install`.
set(package_only debian_package)
set(debian_folder ${CMAKE_CURRENT_LIST_DIR}/debian)
# The changelog's first entry is the version being packaged: the project's.
file(STRINGS ${debian_folder}/changelog changelog_top LIMIT_COUNT 1)
if(NOT changelog_top MATCHES "^${PROJECT_NAME} \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "${debian_folder}/changelog: its first entry is \"${changelog_top}\", "
                      "not version ${PROJECT_VERSION} of project() in CMakeLists.txt: add an entry for it")
endif()
set(changelog_gz ${CMAKE_CURRENT_BINARY_DIR}/debian/changelog.gz)
add_custom_command(OUTPUT ${changelog_gz}
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/debian
                   COMMAND ${WORKBENCH_GZIP} -9nc ${debian_folder}/changelog > ${changelog_gz}
                   DEPENDS ${debian_folder}/changelog VERBATIM)
add_custom_target(debian_changelog ALL DEPENDS ${changelog_gz})
install(FILES ${debian_folder}/copyright ${changelog_gz} DESTINATION ${CMAKE_INSTALL_DOCDIR}
        COMPONENT ${package_only} EXCLUDE_FROM_ALL)
execute_process(COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/python/site_dir.py ${CPACK_PACKAGING_INSTALL_PREFIX}
                OUTPUT_VARIABLE package_python_dir OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
install(FILES ${PROJECT_SOURCE_DIR}/python/ioshare.py DESTINATION ${package_python_dir}
        COMPONENT ${package_only} EXCLUDE_FROM_ALL)
set(package_python_path ${CPACK_PACKAGING_INSTALL_PREFIX}/${package_python_dir})
configure_file(${debian_folder}/prerm.in ${CMAKE_CURRENT_BINARY_DIR}/debian/prerm @ONLY)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${debian_folder}/triggers ${CMAKE_CURRENT_BINARY_DIR}/debian/prerm)

# Every component in one package, but the module installed for the build's own prefix.
get_cmake_property(CPACK_COMPONENTS_ALL COMPONENTS)
list(REMOVE_ITEM CPACK_COMPONENTS_ALL python_module)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
include(CPack)
