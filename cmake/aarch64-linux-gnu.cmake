# 64-bit ARM Linux programs, built by Debian's cross compiler
# (g++-aarch64-linux-gnu) against the arm64 libraries of Debian's multiarch
# (GoogleTest from libgtest-dev:arm64):
#
#   cmake -S . -B build-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake
#
# The programs, the tests among them, run through qemu-aarch64 (Debian
# qemu-user).
include(${CMAKE_CURRENT_LIST_DIR}/debian_cross.cmake)
use_debian_cross_compiler(aarch64-linux-gnu aarch64-linux-gnu aarch64 qemu-aarch64)
