# What the toolchain files of Debian's cross compilers share: the compiler
# named by its GNU triplet, the target's libraries (GoogleTest among them)
# found in Debian's multiarch folders, and the target's programs, the tests
# among them, run through qemu's user-mode emulator where it is installed.
#
# The foreign architecture must be known to dpkg (`dpkg --add-architecture`)
# for its -dev packages (libgtest-dev:<arch>) and for the C and C++ runtime
# that qemu loads the programs with (libstdc++6:<arch>).

macro(use_debian_cross_compiler compiler_triplet multiarch_triplet processor emulator)
  set(CMAKE_SYSTEM_NAME Linux)
  set(CMAKE_SYSTEM_PROCESSOR ${processor})
  set(CMAKE_CXX_COMPILER ${compiler_triplet}-g++)
  set(CMAKE_LIBRARY_ARCHITECTURE ${multiarch_triplet})

  # A kernel that runs the target's programs itself (natively or through
  # binfmt_misc) would not need it, but the emulator costs little and gives
  # the same runs everywhere.
  find_program(CROSS_EMULATOR ${emulator})
  if(CROSS_EMULATOR)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${CROSS_EMULATOR})
  endif()
endmacro()
