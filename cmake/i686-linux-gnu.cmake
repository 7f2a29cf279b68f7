# 32-bit x86 Linux programs, built by Debian's cross compiler
# (g++-i686-linux-gnu) against the i386 libraries of Debian's multiarch
# (GoogleTest from libgtest-dev:i386):
#
#   cmake -S . -B build-i386 -DCMAKE_TOOLCHAIN_FILE=cmake/i686-linux-gnu.cmake
#
# The programs, the tests among them, run through qemu-i386 (Debian
# qemu-user): many kernels, containers' among them, cannot start 32-bit
# programs themselves.
include(${CMAKE_CURRENT_LIST_DIR}/debian_cross.cmake)
use_debian_cross_compiler(i686-linux-gnu i386-linux-gnu i686 qemu-i386)
