#!/bin/sh
# The shared library exports exactly the listed names, needs nothing but the C run-time, and holds no
# writable data of its own (what remains belongs to the C start-up files).
set -eu
library=$1 list=$2 sanitized=${3:-OFF}
nm -D --defined-only "$library" | awk '{print $3}' | LC_ALL=C sort >exports.actual
LC_ALL=C sort "$list" >exports.expected
diff -u exports.expected exports.actual
# A sanitized build leans on the sanitizers' run-times, which bring the C++ one.
if [ "$sanitized" = OFF ] && readelf -d "$library" | grep NEEDED | grep -v -E '\[(libc\.so\.6|ld-linux[^]]*|libm\.so\.6)\]' |
   grep -v -E 'lib(asan|ubsan|clang_rt)'; then
  echo "needs more than the C run-time"; exit 1
fi
# Internal calls bind inside the library: no exported function is reached through the PLT.
if readelf -rW "$library" | grep -E 'JUMP_SLOT|GLOB_DAT' | grep -E ' (zyni|zynqo|zyn)[A-Za-z0-9_]*'; then
  echo "an internal call goes through the dynamic symbol table"; exit 1
fi
own=$(nm -f sysv "$library" | awk -F'|' '$7 ~ /^ *\.(data|bss)[ .]/ && $7 !~ /rel\.ro/ {gsub(/ /, "", $1); print $1}' |
      grep -v -E '^(__dso_handle|completed\.[0-9]+|__TMC_END__|__asan.*|__ubsan.*|__sancov.*)$' || true)
[ -z "$own" ] || { echo "writable data: $own"; exit 1; }
