# Installation and packages.
#
#   cmake --install build [--prefix DIR]    programs, manual pages, documents
#   cd build && cpack -G DEB                tonewright_1.04_amd64.deb (i386 from a 32-bit build)
#   cmake --build build --target windows_zip   the Windows programs in one zip
include(GNUInstallDirs)

set(DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/tonewright)

install(TARGETS Tonewright Blobfold RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Manual pages and the package's change log are installed compressed, as
# Debian has them.
set(COMPRESSED_FILES)
foreach(source man/Tonewright.1 man/Blobfold.1 packaging/debian/changelog)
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
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_BINARY_DIR}/compressed/changelog.gz DESTINATION ${DOC_DIR})

install(FILES README.md LICENSE packaging/debian/copyright DESTINATION ${DOC_DIR})
# The examples as the README and the manual pages use them; the game-build
# example is whole in its folder, so it builds wherever it is copied.
install(FILES examples/demo.mod examples/sfx1.bin DESTINATION ${DOC_DIR}/examples)
install(FILES examples/game/Makefile examples/game/game.s examples/game/demo.mod examples/game/laser.bin
              examples/game/explosion.bin
        DESTINATION ${DOC_DIR}/examples/game)

# The Debian package: both programs, both pages, the documents and the
# copyright file. Its architecture is the build's: i386 from the 32-bit build.
set(CPACK_PACKAGE_NAME tonewright)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Tonewright developers <tonewright@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "MOD music and sound effects to Motorola-style assembler source")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Tools for people who make music and sound for 8-bit machines.\nTonewright converts a four-channel MOD module into a readable report and\ninto music data as assembler source (equates, an order list and FCB\nblocks) for a game's sound driver. Blobfold appends any binary file, such\nas a sound effect, to an assembler listing as a label and fcb lines.")
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^i[3-6]86$")
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE i386)
  # What dpkg-shlibdeps finds for the native build: the 32-bit programs use
  # the same library symbols, but this machine has the i386 libraries only
  # as multilib packages, which an i386 system does not have.
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6 (>= 2.34), libgcc-s1 (>= 3.0), libstdc++6 (>= 4.1.1)")
else()
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()
set(CPACK_GENERATOR DEB)
include(CPack)

# The Windows programs in one zip, with a short README.txt in Windows' own
# line ends and the license.
if(TARGET tonewright_windows AND TARGET blobfold_windows)
  set(WINDOWS_DIR ${CMAKE_BINARY_DIR}/windows)
  configure_file(packaging/windows/README.txt ${WINDOWS_DIR}/README.txt @ONLY NEWLINE_STYLE CRLF)
  configure_file(LICENSE ${WINDOWS_DIR}/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
  set(WINDOWS_ZIP ${CMAKE_BINARY_DIR}/tonewright-${PROJECT_VERSION}-windows.zip)
  add_custom_command(
    OUTPUT ${WINDOWS_ZIP}
    COMMAND ${CMAKE_COMMAND} -E tar cf ${WINDOWS_ZIP} --format=zip
            Tonewright.exe Blobfold.exe README.txt LICENSE.txt
    WORKING_DIRECTORY ${WINDOWS_DIR}
    DEPENDS tonewright_windows blobfold_windows ${WINDOWS_DIR}/README.txt
    COMMENT "Packing the Windows programs into ${WINDOWS_ZIP}")
  add_custom_target(windows_zip DEPENDS ${WINDOWS_ZIP})
endif()
