# Installs the build into a scratch DESTDIR and checks the tree, then runs the installed host
# through its link on the PATH: with no option it must find and load the installed plug-in.
# Usage: cmake -DBUILD_DIR=... -DSTAGE=... -DVERSION=... -P check_install.cmake

set(prefix /usr)
file(REMOVE_RECURSE ${STAGE})
execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${STAGE} ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
    RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${errors}")
endif()

set(root ${STAGE}${prefix})
set(problems "")
foreach(file
        lib/tavrel/tavrel-host lib/tavrel/tavrel.plg lib/tavrel/tavrel.chm
        share/applications/org.tavrel.Tavrel.desktop
        share/icons/hicolor/scalable/apps/org.tavrel.Tavrel.svg
        share/metainfo/org.tavrel.Tavrel.metainfo.xml
        share/man/man1/tavrel-host.1.gz
        share/doc/tavrel/copyright share/doc/tavrel/changelog.gz)
    if(NOT EXISTS ${root}/${file} OR IS_DIRECTORY ${root}/${file})
        string(APPEND problems "\n  missing: ${prefix}/${file}")
    endif()
endforeach()

# Nothing but the program's link on the PATH; the plug-in is private to its folder.
file(GLOB bin_files RELATIVE ${root}/bin ${root}/bin/*)
if(NOT bin_files STREQUAL "tavrel-host")
    string(APPEND problems "\n  bin/ holds \"${bin_files}\", expected only tavrel-host")
elseif(NOT IS_SYMLINK ${root}/bin/tavrel-host)
    string(APPEND problems "\n  bin/tavrel-host is not a link")
else()
    file(READ_SYMLINK ${root}/bin/tavrel-host target)
    if(NOT target STREQUAL "../lib/tavrel/tavrel-host")
        string(APPEND problems "\n  bin/tavrel-host points to ${target}")
    endif()
endif()
file(GLOB_RECURSE libraries ${STAGE}/*.so*)
if(libraries)
    string(APPEND problems "\n  unexpected shared libraries: ${libraries}")
endif()
if(problems)
    message(FATAL_ERROR "The installed tree is wrong:${problems}")
endif()

# Run through the link, so the host has to resolve it to find its folder.
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
                        ${root}/bin/tavrel-host --describe
    RESULT_VARIABLE status OUTPUT_VARIABLE description ERROR_VARIABLE errors)
if(NOT status EQUAL 0 OR NOT description MATCHES "^Tavrel Version ${VERSION} [^\n]+\n$")
    message(FATAL_ERROR "The installed host does not describe the installed plug-in:\n"
                        "exit ${status}\nstdout: ${description}\nstderr: ${errors}")
endif()
# And it was that plug-in, not one found elsewhere: without it the host names where it looked.
file(REMOVE ${root}/lib/tavrel/tavrel.plg)
execute_process(COMMAND ${root}/bin/tavrel-host --describe
    RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
string(FIND "${errors}" "/usr/lib/tavrel/tavrel.plg not found" named)
if(NOT status EQUAL 2 OR named EQUAL -1)
    message(FATAL_ERROR "Without its installed plug-in the host still ran:\nexit ${status}\nstderr: ${errors}")
endif()
file(REMOVE_RECURSE ${STAGE})
message(STATUS "Installed tree complete; ${prefix}/bin/tavrel-host --describe: ${description}")
