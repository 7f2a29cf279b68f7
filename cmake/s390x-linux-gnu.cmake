# 64-bit IBM Z Linux programs, built by Debian's cross compiler
# (g++-s390x-linux-gnu) against the s390x libraries of Debian's multiarch
# (GoogleTest from libgtest-dev:s390x):
#
#   cmake -S . -B build-s390x -DCMAKE_TOOLCHAIN_FILE=cmake/s390x-linux-gnu.cmake
#
# The machine is big-endian: a build that passes here and on x86 shows that
# no byte order of the build machine leaks into what the programs read and
# write. The programs, the tests among them, run through qemu-s390x (Debian
# qemu-user).
include(${CMAKE_CURRENT_LIST_DIR}/debian_cross.cmake)
use_debian_cross_compiler(s390x-linux-gnu s390x-linux-gnu s390x qemu-s390x)
