# Build helpers shared by every folder.

# fm_library(NAME SOURCES ... [LIBS ...])
# A static library of one subsystem or platform service.
function(fm_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
endfunction()

# fm_test(NAME SOURCES ... [LIBS ...] [TIMEOUT SECONDS])
# A GoogleTest program. Its main function (tests/support/test_main.cpp) gives it an environment
# of its own before any test runs: fresh folders for HOME, the XDG folders, TMPDIR and the
# machine-wide folder, and nothing else of the caller's but the search path and the settings of
# the test framework and the sanitizers. So no test touches a real user's files or settings.
# Each test fails when it runs longer than TIMEOUT seconds (600 unless given).
function(fm_test name)
    cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 600)
    endif()
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} test_support test_main GTest::gmock)
    # The time-outs only end a program that hangs: on a heavily loaded machine a test that needs a
    # few seconds of processor time can take minutes.
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 600
        PROPERTIES
            TIMEOUT ${ARG_TIMEOUT})
endfunction()

# fm_embed_resources(TARGET RESOURCES <type> <id-or-name> <file> ...)
# Embeds files into an executable or shared library as resources of that module, found at run
# time with platform::FindResource (platform/base/resources.h) through the module's handle. A
# type is a text such as BINARY, HTML, PNG or XML; an all-digit id makes a numbered resource,
# anything else a named one. Relative file paths are taken from the calling folder. Call it once
# per target.
function(fm_embed_resources target)
    cmake_parse_arguments(ARG "" "" "RESOURCES" ${ARGN})
    list(LENGTH ARG_RESOURCES count)
    math(EXPR rest "${count} % 3")
    if(count EQUAL 0 OR NOT rest EQUAL 0)
        message(FATAL_ERROR "fm_embed_resources(${target}): RESOURCES takes triples of type, id or name, file")
    endif()
    get_target_property(embedded ${target} FM_RESOURCES_EMBEDDED)
    if(embedded)
        message(FATAL_ERROR "fm_embed_resources(${target}): resources are embedded once per target")
    endif()
    set(listing "")
    set(files "")
    math(EXPR last "${count} - 1")
    foreach(i RANGE 0 ${last} 3)
        math(EXPR j "${i} + 1")
        math(EXPR k "${i} + 2")
        list(GET ARG_RESOURCES ${i} type)
        list(GET ARG_RESOURCES ${j} id)
        list(GET ARG_RESOURCES ${k} file)
        if(NOT type MATCHES "^[A-Za-z0-9_]+$" OR NOT id MATCHES "^[A-Za-z0-9_.-]+$")
            message(FATAL_ERROR "fm_embed_resources(${target}): bad resource type or id '${type}' '${id}'")
        endif()
        get_filename_component(file "${file}" ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
        string(APPEND listing "${type}\t${id}\t${file}\n")
        list(APPEND files ${file})
    endforeach()
    set(listing_file ${CMAKE_CURRENT_BINARY_DIR}/fm_resources/${target}.txt)
    set(source ${CMAKE_CURRENT_BINARY_DIR}/fm_resources/${target}.cpp)
    file(CONFIGURE OUTPUT ${listing_file} CONTENT "${listing}")
    add_custom_command(OUTPUT ${source}
        COMMAND ${CMAKE_COMMAND} -DFM_EMBED_LISTING=${listing_file} -DFM_EMBED_OUTPUT=${source}
                -P ${FM_CMAKE_HELPERS}
        DEPENDS ${files} ${listing_file} ${FM_CMAKE_HELPERS}
        COMMENT "Embedding the resources of ${target}"
        VERBATIM)
    target_sources(${target} PRIVATE ${source})
    get_target_property(kind ${target} TYPE)
    if(kind STREQUAL "EXECUTABLE")
        # A program exports its directory so that the lookup finds it like a library's.
        target_link_options(${target} PRIVATE "LINKER:--export-dynamic-symbol=fm_resource_directory")
    endif()
    set_target_properties(${target} PROPERTIES FM_RESOURCES_EMBEDDED TRUE)
endfunction()

# Writes the source of a resource directory from a listing of "type<TAB>id<TAB>file" lines.
function(fm_write_resource_source listing_file output)
    file(STRINGS ${listing_file} lines)
    set(arrays "")
    set(entries "")
    set(index 0)
    foreach(line IN LISTS lines)
        string(REPLACE "\t" ";" fields "${line}")
        list(GET fields 0 type)
        list(GET fields 1 id)
        list(GET fields 2 file)
        # The assembler takes the bytes straight from the file: a module may carry whole programs.
        file(SIZE ${file} size)
        string(REPLACE "\\" "\\\\" quoted "${file}")
        string(REPLACE "\"" "\\\"" quoted "${quoted}")
        string(REPLACE "\\" "\\\\" quoted "${quoted}")
        string(REPLACE "\"" "\\\"" quoted "${quoted}")
        string(APPEND arrays
            "extern \"C\" const unsigned char fm_resource_data${index}[];\n"
            "asm(\".pushsection .rodata\\n.balign 16\\nfm_resource_data${index}:\\n"
            ".incbin \\\"${quoted}\\\"\\n.byte 0\\n.popsection\\n\");\n")
        if(id MATCHES "^[0-9]+$")
            string(APPEND entries "    {\"${type}\", nullptr, ${id}u, fm_resource_data${index}, ${size}u},\n")
        else()
            string(APPEND entries "    {\"${type}\", \"${id}\", 0u, fm_resource_data${index}, ${size}u},\n")
        endif()
        math(EXPR index "${index} + 1")
    endforeach()
    file(WRITE ${output}
        "// Generated by fm_embed_resources from ${listing_file}.\n"
        "#include \"platform/base/resource_directory.h\"\n\n"
        "namespace {\n\n${arrays}\n"
        "const platform::ResourceEntryC kEntries[] = {\n${entries}};\n\n"
        "}  // namespace\n\n"
        "extern \"C\" const platform::ResourceDirectoryC fm_resource_directory = {\n"
        "    kEntries, sizeof kEntries / sizeof kEntries[0]};\n")
endfunction()

set(FM_CMAKE_HELPERS ${CMAKE_CURRENT_LIST_FILE})

# Run as a script (cmake -P) by the build step that fm_embed_resources adds.
if(CMAKE_SCRIPT_MODE_FILE AND DEFINED FM_EMBED_OUTPUT)
    fm_write_resource_source(${FM_EMBED_LISTING} ${FM_EMBED_OUTPUT})
endif()
