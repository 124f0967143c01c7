#!/bin/sh
# Installs what building and testing need on a Debian 12 machine, skipping what is already there.
#   install-dependencies.sh [windows] [fuzz] [arm]
set -eu
packages="cmake ninja-build g++ pkgconf libgtest-dev libbenchmark-dev python3"
for extra in "$@"; do
  case $extra in
    windows) packages="$packages g++-mingw-w64-i686-posix googletest" ;;
    fuzz) packages="$packages clang libclang-rt-14-dev clang-format" ;;
    arm) packages="$packages g++-aarch64-linux-gnu qemu-user" ;;
    *) echo "unknown set: $extra" >&2; exit 2 ;;
  esac
done
missing=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq $missing >/dev/null
