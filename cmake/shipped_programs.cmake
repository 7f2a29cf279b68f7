# How the programs that go into the packages are built.
#
# - Debian's hardening flags, as `DEB_BUILD_MAINT_OPTIONS=hardening=+all
#   dpkg-buildflags` gives them: position-independent executables, the stack
#   protector, fortified C library calls, format checks, and the relocations
#   resolved at start and then made read-only (RELRO and BIND_NOW). Written
#   out here rather than asked of dpkg-buildflags, so a build on a system
#   without dpkg makes the same programs.
# - No build path inside the programs (-ffile-prefix-map), so two builds of
#   one commit in different folders give the same bytes.
# - The C++ runtime linked in (Linux): Tonewright ends every run through a C++
#   exception, and with the runtime as shared libraries every start loaded
#   libstdc++ and libgcc_s for that alone. Linked in, and with libm dropped
#   for not being used (--as-needed), the programs load only the C library.
#   The tests keep the shared runtime.
#
# The checked builds leave all of this out: the fortified calls would slip
# past AddressSanitizer's own checks, _FORTIFY_SOURCE needs the optimizer a
# coverage build turns off, and the sanitizers want the shared runtime. So
# does the page's build: WebAssembly has no stack protector to link, and
# the browser keeps the program's memory apart by itself.
#
# Included before the targets: the flags apply to everything built after.
# `shipped_program(<target>)` gives a program the runtime linked in, and
# `check_shipped_program(<target>)` adds a test that checks the built program
# for all of this from its ELF headers (cmake/check_programs.cmake).

if(SANITIZE OR COVERAGE OR FUZZING OR EMSCRIPTEN)
  set(SHIPPED_BUILD OFF)
else()
  set(SHIPPED_BUILD ON)
endif()

function(shipped_program target)
endfunction()
function(check_shipped_program target)
endfunction()

if(NOT SHIPPED_BUILD)
  return()
endif()

include(CheckPIESupported)
check_pie_supported(LANGUAGES CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security -Wdate-time
                    "-ffile-prefix-map=${CMAKE_SOURCE_DIR}=." "-ffile-prefix-map=${CMAKE_BINARY_DIR}=.")
# Fortification works on what the optimizer knows about a buffer: a build
# without it gets a warning from the C library and nothing fortified.
add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)

if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  add_link_options(LINKER:-z,relro LINKER:-z,now)

  function(shipped_program target)
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc LINKER:--as-needed)
  endfunction()


  function(check_shipped_program target)
    find_program(READELF NAMES ${CMAKE_READELF} readelf)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      set(expect_fortified ON)
    else()
      set(expect_fortified OFF)
    endif()
    add_test(NAME ShippedProgram.${target}
             COMMAND ${CMAKE_COMMAND} -DREADELF=${READELF} -DPROGRAM=$<TARGET_FILE:${target}>
                     -DEXPECT_FORTIFIED=${expect_fortified}
                     -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/check_programs.cmake)
    set_tests_properties(ShippedProgram.${target} PROPERTIES SKIP_REGULAR_EXPRESSION "^Skipped: ")
  endfunction()
endif()
