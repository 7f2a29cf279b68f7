# The coverage report of the product code, tonewright/, blobfold/, toneproof/, tracker/ and platform/, after the
# tests have run in a build made with -DCOVERAGE=ON:
#
#   cmake --build build-coverage --target coverage
#
# prints lines and branches per file and in total, writes coverage.html in
# the build folder, and fails below 100% of the lines or 95% of the branches.
# Branches that only an exception could take, and those the compiler proves
# unreachable, are not counted.
#
# What is measured is the converter as it ships, at verbosity level 1. The
# copies the tests build at levels 0 and 2 are left out: their counters would
# add every line again, and gcov cannot tell which branches of a line that a
# copy never ran are only taken by an exception, so each such line would
# count as missed branches that no test of that copy could ever take.
find_program(GCOVR gcovr REQUIRED)
set(COVERAGE_FLAGS
  --root ${CMAKE_SOURCE_DIR}
  --filter ${CMAKE_SOURCE_DIR}/tonewright/ --filter ${CMAKE_SOURCE_DIR}/blobfold/
  --filter ${CMAKE_SOURCE_DIR}/toneproof/ --filter ${CMAKE_SOURCE_DIR}/tracker/ --filter ${CMAKE_SOURCE_DIR}/platform/
  --exclude-directories ".*tonewright_level[0-9]\\.dir.*"
  --exclude-throw-branches --exclude-unreachable-branches)
add_custom_target(coverage
  COMMAND ${GCOVR} ${COVERAGE_FLAGS} --txt - --html-details ${CMAKE_BINARY_DIR}/coverage.html
          --print-summary --fail-under-line 100 --fail-under-branch 95
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
  COMMENT "Coverage of tonewright/, blobfold/, toneproof/, tracker/ and platform/")
