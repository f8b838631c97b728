# How a folder becomes a target. A folder's CMakeLists.txt only names the target and what it links;
# its sources are the files in it and below it, up to the next folder with a CMakeLists.txt of its own.

# Adds every folder below `root` that has a CMakeLists.txt.
function(vistaloom_add_folders root)
    file(GLOB_RECURSE lists CONFIGURE_DEPENDS ${root}/CMakeLists.txt)
    foreach(list IN LISTS lists)
        cmake_path(GET list PARENT_PATH folder)
        add_subdirectory(${folder})
    endforeach()
endfunction()

# A precompiled header that many targets share, built against the libraries that follow.
function(vistaloom_precompiled_header name header)
    file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/${name}.cpp CONTENT "")
    add_library(${name} OBJECT EXCLUDE_FROM_ALL ${PROJECT_BINARY_DIR}/${name}.cpp)
    target_link_libraries(${name} PRIVATE ${ARGN})
    target_precompile_headers(${name} PRIVATE ${PROJECT_SOURCE_DIR}/${header})
endfunction()

vistaloom_precompiled_header(PchCore cmake/pch/Core.h Qt6::Core)
vistaloom_precompiled_header(PchWidgets cmake/pch/Widgets.h Qt6::Widgets)

# Gives `target` the current folder's sources, moc and a precompiled header.
function(vistaloom_fill_target target pch)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS *.cpp *.h)
    file(GLOB_RECURSE nested */CMakeLists.txt)
    foreach(list IN LISTS nested)
        cmake_path(GET list PARENT_PATH folder)
        file(GLOB_RECURSE theirs ${folder}/*)
        list(REMOVE_ITEM sources ${theirs})
    endforeach()
    target_sources(${target} PRIVATE ${sources})
    set_target_properties(${target} PROPERTIES AUTOMOC ON AUTOGEN_ORIGIN_DEPENDS OFF LINKER_LANGUAGE CXX)
    # Qt 6.4's moc cannot parse <concepts> in a header that reaches it before any of Qt's own, and has no need to.
    set_target_properties(${target} PROPERTIES AUTOMOC_MOC_OPTIONS -D_GLIBCXX_CONCEPTS)
    target_precompile_headers(${target} REUSE_FROM ${pch})
endfunction()

# vistaloom_library(Name [WIDGETS] [PUBLIC libraries...] [PRIVATE libraries...])
function(vistaloom_library name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "WIDGETS" "" "PUBLIC;PRIVATE")
    add_library(${name} STATIC)
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC Qt6::Core ${arg_PUBLIC} PRIVATE ${arg_PRIVATE})
    if(arg_WIDGETS)
        target_link_libraries(${name} PUBLIC Qt6::Widgets)
        vistaloom_fill_target(${name} PchWidgets)
    else()
        vistaloom_fill_target(${name} PchCore)
    endif()
endfunction()

# vistaloom_test_library(Name libraries...): tools that tests and benchmarks share.
function(vistaloom_test_library name)
    add_library(${name} STATIC)
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/tests)
    target_link_libraries(${name} PUBLIC Qt6::Widgets Qt6::Test GTest::gmock ${ARGN})
    vistaloom_fill_target(${name} PchTests)
endfunction()

# vistaloom_tests(Name [SERIAL] [libraries...]) makes NameTests. CTest runs each test in a process of its own,
# under the label Name; with SERIAL, while no other test runs, for tests that time a wait of the workers and that a
# machine busy with the whole suite's start can hold past it.
function(vistaloom_tests name)
    cmake_parse_arguments(PARSE_ARGV 1 TESTS "SERIAL" "" "")
    add_executable(${name}Tests)
    target_link_libraries(${name}Tests PRIVATE ${name} TestMain ${TESTS_UNPARSED_ARGUMENTS})
    vistaloom_fill_target(${name}Tests PchTests)
    gtest_discover_tests(${name}Tests DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES PROPERTIES LABELS ${name}
                         RUN_SERIAL ${TESTS_SERIAL})
endfunction()

# vistaloom_benchmarks(Name [libraries...]) makes NameBenchmarks, as a part of the target `benchmarks`.
add_custom_target(benchmarks)
function(vistaloom_benchmarks name)
    add_executable(${name}Benchmarks EXCLUDE_FROM_ALL)
    target_link_libraries(${name}Benchmarks PRIVATE ${name} BenchmarkMain ${ARGN})
    vistaloom_fill_target(${name}Benchmarks PchTests)
    add_dependencies(benchmarks ${name}Benchmarks)
endfunction()
