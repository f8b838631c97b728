# Run as a script at every build: finds the icon literals in the sources and writes their SVG text into OUTPUT.
# OUTPUT is touched only when it changes.
execute_process(
    COMMAND grep -rhoE "\"[a-z0-9-]+\"_icon" --include=*.cpp --include=*.h "${ROOT}/src" "${ROOT}/tests"
    OUTPUT_VARIABLE literals)
string(REGEX REPLACE "\"|_icon" "" literals "${literals}")
string(REGEX MATCHALL "[^\n]+" names "${literals}")
list(REMOVE_DUPLICATES names)
list(SORT names)

set(rows "")
foreach(name IN LISTS names)
    set(path "${ROOT}/resources/icons/${name}.svg")
    if(NOT EXISTS "${path}")
        set(path "${ICON_SET}/${name}.svg")
    endif()
    if(NOT EXISTS "${path}")
        message(FATAL_ERROR "There is no icon named \"${name}\" in resources/icons or ${ICON_SET}.")
    endif()
    file(READ "${path}" svg)
    string(APPEND rows "        {\"${name}\", R\"svg(${svg})svg\"},\n")
endforeach()

file(CONFIGURE OUTPUT "${OUTPUT}" @ONLY CONTENT [[
#include "Theme/IconTable.h"

std::span<const Vistaloom::IconSource> Vistaloom::IconTable() {
    static constexpr IconSource table[] = {
@rows@    };
    return table;
}
]])
