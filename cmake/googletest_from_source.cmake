# GoogleTest built here, from its sources, with the compiler and the C++
# library of this build (GTEST_SOURCE_DIR; Debian's package googletest puts
# them in /usr/src/googletest). For a build against another C++ library than
# the one the installed GoogleTest was compiled with, such as clang with
# libc++: Debian's libgtest is built against libstdc++, and the two do not mix.
#
# Its own build names the same targets as find_package(GTest) gives:
# GTest::gtest and GTest::gtest_main.
set(BUILD_GMOCK OFF CACHE BOOL "GoogleMock is not used")
set(INSTALL_GTEST OFF CACHE BOOL "GoogleTest is only built here, not installed")
add_subdirectory(${GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
