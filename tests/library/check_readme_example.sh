#!/bin/sh
# The README shows examples/first_steps.c as it stands, so that the example CI builds and runs is the one a
# reader sees.
#   check_readme_example.sh README.md examples/first_steps.c
set -eu
sed -n '/^```c$/,/^```$/p' "$1" | sed '1d;$d' | diff -u "$2" - >&2 ||
  { echo "the C example in $1 differs from $2" >&2; exit 1; }
