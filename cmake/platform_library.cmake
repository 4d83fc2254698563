# The platform as one shared library, libfmplatform.so. Every folder under platform/ adds its
# sources to it, so that the window table, the class table, the message queues, timers and hooks
# exist once per process however many modules (programs, the host library, plug-ins) use them.
# Resources stay per module: each module embeds its own (fm_embed_resources).

add_library(fmplatform SHARED)
set_target_properties(fmplatform PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)

# The names of the platform's folders (platform/base gives platform_base, ...).
set(FM_PLATFORM_PARTS "")
foreach(dir IN LISTS FM_SOURCE_DIRS)
    if(dir MATCHES "^platform/(.+)$")
        list(APPEND FM_PLATFORM_PARTS platform_${CMAKE_MATCH_1})
    endif()
endforeach()

# fm_platform_library(NAME SOURCES ... [LIBS ...])
# One folder of the platform: its sources go into fmplatform, with the other libraries it needs,
# and NAME stays a name of fmplatform for the targets that link it. The platform's folders in
# LIBS are part of the same library already.
function(fm_platform_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    target_sources(fmplatform PRIVATE ${ARG_SOURCES})
    foreach(lib IN LISTS ARG_LIBS)
        if(NOT lib IN_LIST FM_PLATFORM_PARTS)
            target_link_libraries(fmplatform PUBLIC ${lib})
        endif()
    endforeach()
    add_library(${name} ALIAS fmplatform)
endfunction()
