# Installation and packages.
#
#   cmake --install build [--prefix DIR]    programs, manual pages, documents
#   cd build && cpack -G DEB                tonewright_1.04_amd64.deb (i386, arm64, s390x from a cross build)
#   cmake --build build --target windows_zip   the Windows programs in one zip
include(GNUInstallDirs)
# The folders an installation makes are readable by all, whatever the umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/tonewright)

install(TARGETS Tonewright Blobfold Toneproof RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# A stripped install (cpack, `cmake --install --strip`) also drops what Debian's
# own strip step drops: the compilers' version strings and the .note section.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      foreach(program Tonewright Blobfold Toneproof)
        execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                                \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/\${program}\"
                        COMMAND_ERROR_IS_FATAL ANY)
      endforeach()
    endif()")
endif()

# Manual pages and the package's change log are installed compressed, as
# Debian has them.
set(COMPRESSED_FILES)
foreach(source man/Tonewright.1 man/Blobfold.1 man/Toneproof.1 packaging/debian/changelog)
  get_filename_component(name ${source} NAME)
  set(compressed ${CMAKE_BINARY_DIR}/compressed/${name}.gz)
  add_custom_command(
    OUTPUT ${compressed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/compressed
    COMMAND gzip -9 -n -c ${CMAKE_SOURCE_DIR}/${source} > ${compressed}
    DEPENDS ${CMAKE_SOURCE_DIR}/${source}
    COMMENT "Compressing ${name}")
  list(APPEND COMPRESSED_FILES ${compressed})
endforeach()
add_custom_target(compressed_documents ALL DEPENDS ${COMPRESSED_FILES})
install(FILES ${CMAKE_BINARY_DIR}/compressed/Tonewright.1.gz ${CMAKE_BINARY_DIR}/compressed/Blobfold.1.gz
              ${CMAKE_BINARY_DIR}/compressed/Toneproof.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_BINARY_DIR}/compressed/changelog.gz DESTINATION ${DOC_DIR})

install(FILES README.md packaging/debian/copyright DESTINATION ${DOC_DIR})
# The Debian package has the license in its copyright file, as Debian wants it,
# and leaves this copy out (see CPACK_COMPONENTS_ALL below).
install(FILES LICENSE DESTINATION ${DOC_DIR} COMPONENT license)
# The examples as the README and the manual pages use them; the game-build
# example is whole in its folder, so it builds wherever it is copied.
install(FILES examples/demo.mod examples/sfx1.bin DESTINATION ${DOC_DIR}/examples)
install(FILES examples/game/Makefile examples/game/game.s examples/game/demo.mod examples/game/jingle.mod
              examples/game/laser.bin
              examples/game/explosion.bin
        DESTINATION ${DOC_DIR}/examples/game)

# The Debian package: the three programs, their pages, the documents and the
# copyright file. Its architecture is the build's: i386, arm64 or s390x from a
# cross build. Its dependencies are what dpkg-shlibdeps finds the programs
# need; for a cross build that reads the foreign architecture's C library
# package (libc6:<arch>), which qemu needs to run the programs anyway.
set(CPACK_PACKAGE_NAME tonewright)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Tonewright developers <tonewright@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "MOD music and sound effects to Motorola-style assembler source")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Tools for people who make music and sound for 8-bit machines.\nTonewright converts a four-channel MOD module into a readable report and\ninto music data as assembler source (equates, an order list and FCB\nblocks) for a game's sound driver. Blobfold appends any binary file, such\nas a sound effect, to an assembler listing as a label and fcb lines.\nToneproof reads the music data as the driver reads it: what the driver\ngets and loses of the module, how many bytes it takes, and a WAV preview.")
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The page's build (Emscripten) makes no package.
if(CMAKE_CROSSCOMPILING AND NOT EMSCRIPTEN)
  # Debian's names of the processors the toolchain files in cmake/ name.
  set(debian_architecture_i686 i386)
  set(debian_architecture_aarch64 arm64)
  set(debian_architecture_s390x s390x)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${debian_architecture_${CMAKE_SYSTEM_PROCESSOR}})
  if(NOT CPACK_DEBIAN_PACKAGE_ARCHITECTURE)
    message(WARNING "No Debian architecture is known for ${CMAKE_SYSTEM_PROCESSOR}: no package can be built")
  endif()
endif()
# Everything but the license copy, in one package.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL Unspecified)

# The same package, byte for byte, from every build of one commit: its
# files' times are the date of the latest change log entry (unless
# SOURCE_DATE_EPOCH is set when cpack runs), every folder gets the
# permissions above, also those cpack makes itself (cmake/package_folders.cmake),
# the archive's members get fixed modes too (cmake/package_members.cmake), and
# the programs hold no build path (cmake/shipped_programs.cmake).
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/package_folders.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/package_members.cmake)
find_program(DPKG_PARSECHANGELOG dpkg-parsechangelog)
if(DPKG_PARSECHANGELOG)
  execute_process(COMMAND ${DPKG_PARSECHANGELOG} -l ${CMAKE_SOURCE_DIR}/packaging/debian/changelog -STimestamp
                  OUTPUT_VARIABLE CHANGELOG_TIMESTAMP OUTPUT_STRIP_TRAILING_WHITESPACE)
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/packaging/debian/changelog)
configure_file(${CMAKE_CURRENT_LIST_DIR}/package_time.cmake.in ${CMAKE_BINARY_DIR}/package_time.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/package_time.cmake)
set(CPACK_GENERATOR DEB)
include(CPack)

# The Windows programs in one zip with what a user needs beside them: the
# demo module and sound effect the README uses, a README.txt written for
# Windows users, the project's README as README.md, both manual pages as
# plain text, and the license, every text with Windows' own line ends.
if(TARGET tonewright_windows AND TARGET blobfold_windows AND TARGET toneproof_windows)
  set(WINDOWS_DIR ${CMAKE_BINARY_DIR}/windows)
  set(WINDOWS_TEXT ${CMAKE_SOURCE_DIR}/cmake/windows_text.cmake)
  find_program(MANDOC mandoc)
  configure_file(packaging/windows/README.txt ${WINDOWS_DIR}/README.txt @ONLY NEWLINE_STYLE CRLF)
  configure_file(LICENSE ${WINDOWS_DIR}/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
  add_custom_command(
    OUTPUT ${WINDOWS_DIR}/README.md
    COMMAND ${CMAKE_COMMAND} -DOUTPUT=${WINDOWS_DIR}/README.md -DTEXT=${CMAKE_SOURCE_DIR}/README.md -P ${WINDOWS_TEXT}
    DEPENDS ${CMAKE_SOURCE_DIR}/README.md ${WINDOWS_TEXT}
    COMMENT "Writing the Windows README.md"
    VERBATIM)
  set(WINDOWS_FILES ${WINDOWS_DIR}/README.txt ${WINDOWS_DIR}/README.md ${WINDOWS_DIR}/LICENSE.txt)
  foreach(page Tonewright Blobfold Toneproof)
    add_custom_command(
      OUTPUT ${WINDOWS_DIR}/${page}.txt
      COMMAND ${CMAKE_COMMAND} -DOUTPUT=${WINDOWS_DIR}/${page}.txt -DPAGE=${CMAKE_SOURCE_DIR}/man/${page}.1
              -DMANDOC=${MANDOC} -P ${WINDOWS_TEXT}
      DEPENDS ${CMAKE_SOURCE_DIR}/man/${page}.1 ${WINDOWS_TEXT}
      COMMENT "Rendering the manual page ${page}.txt"
      VERBATIM)
    list(APPEND WINDOWS_FILES ${WINDOWS_DIR}/${page}.txt)
  endforeach()
  foreach(example demo.mod sfx1.bin)
    add_custom_command(
      OUTPUT ${WINDOWS_DIR}/${example}
      COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/examples/${example} ${WINDOWS_DIR}/${example}
      DEPENDS ${CMAKE_SOURCE_DIR}/examples/${example}
      VERBATIM)
    list(APPEND WINDOWS_FILES ${WINDOWS_DIR}/${example})
  endforeach()
  set(WINDOWS_ZIP ${CMAKE_BINARY_DIR}/tonewright-${PROJECT_VERSION}-windows.zip)
  add_custom_command(
    OUTPUT ${WINDOWS_ZIP}
    COMMAND ${CMAKE_COMMAND} -E tar cf ${WINDOWS_ZIP} --format=zip
            Tonewright.exe Blobfold.exe Toneproof.exe demo.mod sfx1.bin README.txt README.md Tonewright.txt Blobfold.txt
            Toneproof.txt LICENSE.txt
    WORKING_DIRECTORY ${WINDOWS_DIR}
    DEPENDS tonewright_windows blobfold_windows toneproof_windows ${WINDOWS_FILES}
    COMMENT "Packing the Windows programs into ${WINDOWS_ZIP}")
  add_custom_target(windows_zip DEPENDS ${WINDOWS_ZIP})
endif()
