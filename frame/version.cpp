#include "zynqo/frame.h"

namespace {
// The record is constant data: it and its texts live as long as the library is loaded.
constexpr LibraryVersion kVersion = {
    8, 1, 0, 41664, {'t', 'q', 0, 0}, "zynQO TQ (tq)", "8.1.0 (r41664)", "Jan 15 2014"};
}  // namespace

extern "C" const LibraryVersion* ZYNAPI zynqoGetLibVersion(void) { return &kVersion; }
