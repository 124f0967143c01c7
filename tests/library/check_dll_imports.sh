#!/bin/sh
# The Windows DLL imports nothing but the system's C run-time and kernel, and our allocator.
set -eu
objdump=$1 dll=$2
imports=$("$objdump" -p "$dll" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z' | sort)
expected=$(printf 'kernel32.dll\nmsvcrt.dll\nzyncore-8.1.dll\n')
[ "$imports" = "$expected" ] || { echo "imports: $imports"; exit 1; }
