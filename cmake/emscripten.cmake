# The page's build: Debian's emscripten toolchain (package emscripten), used
# by the web preset.
#
#   cmake --preset web        (or: cmake -S . -B build-web -DCMAKE_TOOLCHAIN_FILE=cmake/emscripten.cmake)
#
# Emscripten's linker runs JavaScript tools under Node.js that need Debian's
# Node modules (acorn among them). Debian's own node finds them by itself;
# a newer node earlier on the PATH does not, so every link is started with
# NODE_PATH naming Debian's module folder.

include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs CACHE STRING
    "Starts each link, so that Emscripten's tools find Debian's Node modules")
