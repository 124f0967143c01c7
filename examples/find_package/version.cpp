// The C++ side of the installed package: the header compiles as C++ and the target carries what it needs.
#include <zynqo.h>

#include <cstdio>

int main() {
  const LibraryVersion* version = zynqoGetLibVersion();
  std::printf("%s %s\n", version->pName, version->pVersion);
  return version->versionMajor == 8 && version->versionMinor == 1 ? 0 : 1;
}
