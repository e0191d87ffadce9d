# Writes the CTest entries of a GoogleTest binary, one per test suite (one
# per test for suites whose name ends in "Alone").
# Arguments: TEST_EXECUTABLE, OUTPUT, TIMEOUT (seconds per entry), LAUNCHER
# (the command each entry runs the executable through).
execute_process(COMMAND ${TEST_EXECUTABLE} --gtest_list_tests
  OUTPUT_VARIABLE listing RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Listing the tests of ${TEST_EXECUTABLE} failed: ${result}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(content "")
set(suite "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.")
    set(suite "${CMAKE_MATCH_1}")
    if(NOT suite MATCHES "Alone$")
      string(APPEND content
        "add_test([=[${suite}]=] [=[${LAUNCHER}]=] [=[${TEST_EXECUTABLE}]=] [=[--gtest_filter=${suite}.*]=])\n"
        "set_tests_properties([=[${suite}]=] PROPERTIES TIMEOUT ${TIMEOUT})\n")
    endif()
  # The test's name is the last match made, so the suite is tested first.
  elseif(suite MATCHES "Alone$" AND line MATCHES "^  ([^ ]+)")
    set(name "${suite}.${CMAKE_MATCH_1}")
    string(APPEND content
      "add_test([=[${name}]=] [=[${LAUNCHER}]=] [=[${TEST_EXECUTABLE}]=] [=[--gtest_filter=${name}]=])\n"
      "set_tests_properties([=[${name}]=] PROPERTIES TIMEOUT ${TIMEOUT})\n")
  endif()
endforeach()
file(WRITE "${OUTPUT}.new" "${content}")
# Rewrite only on change, so CTest's view stays stable across builds.
execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different "${OUTPUT}.new" "${OUTPUT}")
file(REMOVE "${OUTPUT}.new")
