#!/bin/sh
# Builds the release preset (SSE2) with its tests and runs them.
set -eu
cd "$(dirname "$0")/.."
scripts/install-dependencies.sh
cmake --preset release >/dev/null
cmake --build --preset release
ctest --preset release
