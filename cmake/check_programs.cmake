# Checks a built program as the packages ship it, from its ELF headers alone
# (so it works for any architecture's programs), and names every check that
# fails:
#
#   cmake -DREADELF=<readelf> -DPROGRAM=<program> [-DEXPECT_FORTIFIED=ON] -P check_programs.cmake
#
# Without readelf it says so and checks nothing; the test takes that as
# skipped.

if(NOT READELF OR NOT EXISTS "${READELF}")
  message("Skipped: readelf is not installed (Debian binutils)")
  return()
endif()

function(read_elf out)
  execute_process(COMMAND ${READELF} -W ${ARGN} ${PROGRAM}
                  OUTPUT_VARIABLE text ERROR_VARIABLE errors RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${READELF} ${ARGN} ${PROGRAM} failed: ${errors}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

read_elf(header --file-header)
read_elf(segments --program-headers)
read_elf(dynamic --dynamic)
read_elf(symbols --dyn-syms)

set(failures "")
# Fails unless the pattern is found in what readelf printed.
function(expect name source pattern)
  if(NOT "${${source}}" MATCHES "${pattern}")
    set(failures "${failures}  not ${name}\n" PARENT_SCOPE)
  endif()
endfunction()

expect("position-independent (PIE)" header "Type:[ ]+DYN")
expect("with read-only relocations (RELRO)" segments "GNU_RELRO")
expect("binding every symbol at start (BIND_NOW)" dynamic "\\(FLAGS(_1)?\\)[^\n]*[ :](BIND_NOW|NOW)")
expect("stack-protected" symbols "__stack_chk_fail")
# clang cannot fortify the printf family through glibc's headers (they rely
# on a gcc built-in), which leaves Blobfold nothing to fortify: only gcc's
# programs, which the packages ship, are expected to show fortified calls.
if(EXPECT_FORTIFIED)
  expect("using fortified C library calls (_FORTIFY_SOURCE)" symbols "__[a-z]+_chk[@ \n]")
endif()

# What the program loads at start: the C library and the dynamic loader
# (which some architectures name as a library too), nothing else.
string(REGEX MATCHALL "\\(NEEDED\\)[^[]*\\[[^]]+\\]" needed_lines "${dynamic}")
set(needed "")
foreach(line IN LISTS needed_lines)
  string(REGEX REPLACE ".*\\[([^]]+)\\]" "\\1" library "${line}")
  list(APPEND needed ${library})
  if(NOT library MATCHES "^(libc\\.so\\.[0-9]+|ld-linux[-a-z0-9_.]*\\.so\\.[0-9]+|ld64\\.so\\.[0-9]+)$")
    string(APPEND failures "  loads ${library}, which is not the C library or the loader\n")
  endif()
endforeach()
if(NOT needed MATCHES "libc\\.so")
  string(APPEND failures "  does not load the C library dynamically\n")
endif()

string(REPLACE ";" " " needed "${needed}")
if(failures)
  message(FATAL_ERROR "${PROGRAM} (loads ${needed}):\n${failures}")
endif()
message("${PROGRAM}: hardened, loads ${needed}")
