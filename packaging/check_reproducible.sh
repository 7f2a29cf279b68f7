#!/usr/bin/env bash
# Builds the Debian package twice from the checked-out commit, in two folders
# of different names and depths, a few seconds apart and under different
# umasks, and fails unless both .deb files are byte for byte the same.
#
#   packaging/check_reproducible.sh [work folder]    (default: a temporary one, removed after)
#
# Each build is the native preset's, without the tests: only the programs and
# the compressed documents the package holds are built. Needs git (the commit
# is taken with git archive), cmake, g++ and dpkg-dev.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -ge 1 ]; then
  work=$1
  mkdir -p "$work"
else
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
fi
work=$(realpath "$work")
commit=$(git rev-parse HEAD)

# build_package <folder> <umask>: the commit's files in <folder>, built and packaged there.
build_package() {
  local folder=$1
  mkdir -p "$folder"
  git archive "$commit" | tar -x -C "$folder"
  (
    umask "$2"
    cd "$folder"
    cmake --preset native -DBUILD_TESTING=OFF > configure.log
    cmake --build build -j2 --target Tonewright Blobfold Toneproof compressed_documents > build.log
    cd build && cpack -G DEB > cpack.log
  )
}

first="$work/first/tonewright"
second="$work/second/a/much/longer/path/to/tonewright-$commit"
build_package "$first" 022
sleep 2
build_package "$second" 027

first_deb=$(ls "$first"/build/tonewright_*.deb)
second_deb=$(ls "$second"/build/tonewright_*.deb)
if cmp "$first_deb" "$second_deb"; then
  echo "reproducible: $(basename "$first_deb") $(sha256sum < "$first_deb" | cut -d' ' -f1)"
  exit 0
fi
# What differs: the archive members' checksums, then the file lists.
echo "The two packages differ:" >&2
for deb in "$first_deb" "$second_deb"; do
  members="$work/members-$(basename "$(dirname "$(dirname "$deb")")")"
  mkdir -p "$members"
  (cd "$members" && ar x "$deb" && sha256sum ./* >&2)
done
diff <(dpkg-deb -c "$first_deb") <(dpkg-deb -c "$second_deb") >&2 || true
exit 1
