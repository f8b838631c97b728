# Fails if a link or an include in SOURCES points to a higher layer, or if targets use each other in a cycle.
cmake_minimum_required(VERSION 3.25)

# The top folders of src, from the bottom up. docs/architecture.md says what each layer may know.
set(layers
    "Platform Foundation"
    "Imaging CodecWorker"
    "MediaLayout Settings MediaSources Storage Session Launch ExportEngine"
    "Theme CoreComponents CoreDialogs ColorPickers PanelCommonComponents MainImageComponent"
    "Workspace Commands ExportJobs"
    "ImageGridComponent MediaPlayback Overlays Panels QuickAccessItemsComponents SettingsPanelComponents MetadataDetailsPanelComponents ExportPrintCommonComponents ExportPanelComponents Printing"
    "MainFlyouts MainView"
    "AppShell")

set(level 0)
foreach(layer IN LISTS layers)
    separate_arguments(layer)
    foreach(folder IN LISTS layer)
        set(level_of_${folder} ${level})
    endforeach()
    math(EXPR level "${level} + 1")
endforeach()

macro(declare_target target folder)
    list(APPEND targets ${target})
    set(target_in_${folder} ${target})
    set(links_${target} ${ARGN})
    string(REGEX MATCH "^[^/]+" top ${folder})
    if(NOT DEFINED level_of_${top})
        message(FATAL_ERROR "Give src/${top} its layer in ${CMAKE_SCRIPT_MODE_FILE}.")
    endif()
    set(layer_${target} ${level_of_${top}})
endmacro()
include(${TARGETS})

# The target of the nearest folder around `path`, or nothing for a header that is not ours.
function(find_owner path result)
    while(path AND NOT DEFINED target_in_${path})
        cmake_path(GET path PARENT_PATH path)
    endwhile()
    set(${result} ${target_in_${path}} PARENT_SCOPE)
endfunction()

macro(record_use user used how)
    if("${used}" IN_LIST targets AND NOT "${used}" STREQUAL "${user}")
        list(APPEND uses_${user} ${used})
        if(layer_${used} GREATER layer_${user})
            message(SEND_ERROR "${how}, which lies in a higher layer.")
        endif()
    endif()
endmacro()

foreach(target IN LISTS targets)
    foreach(link IN LISTS links_${target})
        record_use(${target} ${link} "${target} links ${link}")
    endforeach()
endforeach()

file(GLOB_RECURSE files RELATIVE ${SOURCES} ${SOURCES}/*.h ${SOURCES}/*.cpp)
foreach(file IN LISTS files)
    find_owner(${file} user)
    file(STRINGS ${SOURCES}/${file} lines REGEX "^#include \"")
    foreach(line IN LISTS lines)
        string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" header "${line}")
        find_owner(${header} used)
        record_use("${user}" "${used}" "${file} includes ${header}")
    endforeach()
endforeach()

# Follows every use, depth first. Meeting a target of the trail again is a cycle.
function(visit target trail)
    get_property(is_done GLOBAL PROPERTY done_${target})
    if(target IN_LIST trail)
        list(FIND trail ${target} start)
        list(SUBLIST trail ${start} -1 cycle)
        list(JOIN cycle " -> " cycle)
        message(FATAL_ERROR "A cycle of links or includes: ${cycle} -> ${target}")
    elseif(NOT is_done)
        list(APPEND trail ${target})
        list(REMOVE_DUPLICATES uses_${target})
        foreach(used IN LISTS uses_${target})
            visit(${used} "${trail}")
        endforeach()
        set_property(GLOBAL PROPERTY done_${target} ON)
    endif()
endfunction()

foreach(target IN LISTS targets)
    visit(${target} "")
endforeach()
