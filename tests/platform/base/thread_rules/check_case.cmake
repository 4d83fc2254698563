# Compiles one case of a file of cases (cmake -P; see CMakeLists.txt). MISUSE 0 must compile
# without a warning; any other must fail with EXPECTED among the messages. The headers that the
# case includes go into STAMP.d, for the build to check the case again when one changes.
execute_process(
    COMMAND ${COMPILER} -std=c++20 -fsyntax-only -Wall -Wextra -Wthread-safety -Werror
            -DFM_CHECKS=1 -DFM_MISUSE=${MISUSE} -I${INCLUDE} -MD -MF ${STAMP}.d -MT ${STAMP}
            ${SOURCE}
    RESULT_VARIABLE result
    ERROR_VARIABLE messages
    OUTPUT_VARIABLE messages)
if(MISUSE EQUAL 0)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "the uses that the rules allow do not compile:\n${messages}")
    endif()
elseif(result EQUAL 0)
    message(FATAL_ERROR "misuse ${MISUSE} compiled: the analysis no longer refuses it "
                        "(expected: ${EXPECTED})")
else()
    string(FIND "${messages}" "${EXPECTED}" found)
    if(found EQUAL -1)
        message(FATAL_ERROR "misuse ${MISUSE} was refused, but not with \"${EXPECTED}\":\n"
                            "${messages}")
    endif()
endif()
file(TOUCH ${STAMP})
