#include <stddef.h>

#include "zynqo/frame.h"

// Eight 32-bit fields on 32-bit x86; wider pointers move the texts to offset 24 (48 bytes).
static_assert(sizeof(void*) != 4 || (sizeof(LibraryVersion) == 32 && offsetof(LibraryVersion, pName) == 20));
static_assert(sizeof(void*) != 8 || (sizeof(LibraryVersion) == 48 && offsetof(LibraryVersion, pName) == 24));

namespace {
// The record is constant data: it and its texts live as long as the library is loaded.
constexpr LibraryVersion kVersion = {
    8, 1, 0, 41664, {'t', 'q', 0, 0}, "zynQO TQ (tq)", "8.1.0 (r41664)", "Jan 15 2014"};
}  // namespace

extern "C" const LibraryVersion* ZYNAPI zynqoGetLibVersion(void) { return &kVersion; }
