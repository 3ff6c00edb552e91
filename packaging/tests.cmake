# Tests of the installed tree and the packaging files. A test whose tool is not installed is
# reported as skipped; make deps installs them all.

add_test(NAME install_tree
    COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR} -DSTAGE=${CMAKE_CURRENT_BINARY_DIR}/install-test
            -DVERSION=${PROJECT_VERSION} -P ${CMAKE_CURRENT_SOURCE_DIR}/check_install.cmake)

# tavrel_tool_test(NAME TOOL COMMAND...): runs COMMAND when TOOL is installed.
function(tavrel_tool_test name tool)
    find_program(TOOL_${tool} ${tool})
    if(TOOL_${tool})
        add_test(NAME ${name} COMMAND ${ARGN})
    else()
        add_test(NAME ${name} COMMAND ${CMAKE_COMMAND} -E echo "skipped: ${tool} is not installed")
        set_tests_properties(${name} PROPERTIES SKIP_REGULAR_EXPRESSION "skipped: ")
    endif()
endfunction()

tavrel_tool_test(desktop_entry_valid desktop-file-validate
    desktop-file-validate ${CMAKE_CURRENT_SOURCE_DIR}/${app_id}.desktop)
tavrel_tool_test(metainfo_valid appstreamcli
    appstreamcli validate --no-net --explain ${CMAKE_CURRENT_BINARY_DIR}/${app_id}.metainfo.xml)
# man exits 0 on groff's warnings, so any message at all fails the test.
tavrel_tool_test(manual_page_valid man sh -c
    "! LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings=w -E UTF-8 -l -Tutf8 -Z \"$0\" 2>&1 > /dev/null | grep ."
    ${CMAKE_CURRENT_BINARY_DIR}/tavrel-host.1.gz)
tavrel_tool_test(package_lintian lintian sh ${CMAKE_CURRENT_SOURCE_DIR}/check_package.sh
    ${CMAKE_CPACK_COMMAND} ${CMAKE_BINARY_DIR}/CPackConfig.cmake ${CMAKE_CURRENT_BINARY_DIR}/package-test)
set_tests_properties(package_lintian PROPERTIES TIMEOUT 600)

add_test(NAME editor_recipes COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/check_recipes.sh)
