#!/bin/sh
# Builds the library (release, SSE2), installs it into build/install and runs the small C example
# against the installed copy.
set -eu
cd "$(dirname "$0")/.."
scripts/install-dependencies.sh
cmake -S . -B build/example -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
cmake --build build/example
cmake --install build/example --prefix build/install >/dev/null
cc -std=c99 -Wall examples/version.c -Ibuild/install/include -Lbuild/install/lib -lzynqo \
   -Wl,-rpath,"$PWD/build/install/lib" -o build/example/version
build/example/version
