#!/bin/sh
# Builds the library (release, SSE2), installs it into build/install, then builds and runs the README's C
# example through pkg-config and a C++ program through the CMake package, both against the installed copy.
set -eu
cd "$(dirname "$0")/.."
scripts/install-dependencies.sh
cmake -S . -B build/example -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build build/example
cmake --install build/example --prefix build/install >/dev/null
prefix=$PWD/build/install
export PKG_CONFIG_PATH="$(dirname "$(find "$prefix" -name zynqo.pc)")"
cc -std=c99 -Wall examples/first_steps.c $(pkg-config --cflags --libs zynqo) \
   -Wl,-rpath,"$(pkg-config --variable=libdir zynqo)" -o build/example/first_steps
build/example/first_steps
cmake -S examples/find_package -B build/example/cxx -G Ninja -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build build/example/cxx >/dev/null
build/example/cxx/version_cxx
