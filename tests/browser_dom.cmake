# What a browser builds from each page of the corpus, before and after Save Map, must be the same
# but for the map's areas. Run by CTest with -DCHROMIUM= -DPAGES= -DTOOL= -DWORK=.
if(NOT CHROMIUM)
    message("chromium is not installed: the comparison with a browser is skipped")
    return()
endif()
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
file(GLOB pages "${PAGES}/*.html")

function(browser_dom file out)
    execute_process(
        COMMAND "${CHROMIUM}" --headless --no-sandbox --disable-gpu --no-first-run --user-data-dir=${WORK}/profile
                --dump-dom "file://${file}"
        OUTPUT_VARIABLE dom ERROR_QUIET RESULT_VARIABLE result TIMEOUT 60)
    if(NOT result EQUAL 0 OR dom STREQUAL "")
        message(FATAL_ERROR "chromium could not read ${file}")
    endif()
    set(${out} "${dom}" PARENT_SCOPE)
endfunction()

set(failures 0)
foreach(page IN LISTS pages)
    get_filename_component(name "${page}" NAME)
    # Beside each other, so that anything the page refers to resolves alike.
    configure_file("${page}" "${WORK}/before-${name}" COPYONLY)
    execute_process(COMMAND "${TOOL}" "${WORK}/before-${name}" "${WORK}/after-${name}"
                    OUTPUT_VARIABLE gained RESULT_VARIABLE result OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT result EQUAL 0)
        message(SEND_ERROR "${name}: Save Map did not update the page")
        math(EXPR failures "${failures} + 1")
        continue()
    endif()
    browser_dom("${WORK}/before-${name}" before)
    browser_dom("${WORK}/after-${name}" after)
    foreach(which before after)
        string(REGEX MATCHALL "<area[ >]" tags "${${which}}")
        list(LENGTH tags ${which}_areas)
        # with the white space before it, where a new area goes on a line of its own
        string(REGEX REPLACE "[ \t\r\n]*<area[ >][^>]*>?" "" ${which} "${${which}}")
    endforeach()
    math(EXPR expected "${before_areas} + ${gained}")
    if(NOT before STREQUAL after)
        file(WRITE "${WORK}/dom-before-${name}" "${before}")
        file(WRITE "${WORK}/dom-after-${name}" "${after}")
        message(SEND_ERROR "${name}: the browser builds another page after Save Map (see ${WORK}/dom-*-${name})")
        math(EXPR failures "${failures} + 1")
    elseif(NOT after_areas EQUAL expected)
        message(SEND_ERROR "${name}: ${after_areas} areas after Save Map, ${expected} expected")
        math(EXPR failures "${failures} + 1")
    endif()
endforeach()
list(LENGTH pages count)
message("${count} pages compared, ${failures} differ")
