# Build helpers shared by every folder.

# fm_library(NAME SOURCES ... [LIBS ...])
# A static library of one subsystem or platform service.
function(fm_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
endfunction()

# fm_test(NAME SOURCES ... [LIBS ...])
# A GoogleTest program. Every test case runs with HOME, the XDG folders, TMPDIR and the
# machine-wide folder moved into the build tree, so that no test touches a real user's files
# or settings.
function(fm_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} test_support GTest::gmock GTest::gtest_main)
    set(env_root ${CMAKE_BINARY_DIR}/test-env)
    foreach(sub home home/.config home/.local/share home/.cache tmp machine)
        file(MAKE_DIRECTORY ${env_root}/${sub})
    endforeach()
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        PROPERTIES
            TIMEOUT 120
            ENVIRONMENT "HOME=${env_root}/home;XDG_CONFIG_HOME=${env_root}/home/.config;XDG_DATA_HOME=${env_root}/home/.local/share;XDG_CACHE_HOME=${env_root}/home/.cache;TMPDIR=${env_root}/tmp;FETCHMERE_MACHINE_DIR=${env_root}/machine;FM_TEST_BINARY_DIR=${CMAKE_BINARY_DIR}")
endfunction()
