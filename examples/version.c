/* The smallest caller: prints the library's version and decodes one code. */
#include <stdio.h>

#include "zynqo.h"

int main(void) {
  const LibraryVersion* version = zynqoGetLibVersion();
  /* One level of two bits: 1 -> 7, 01 -> 8, 00 -> 9. */
  static const int32_t spec[] = {0, 1, 2, 1, 1, 7, 2, 1, 8, 0, 9, -1};
  static const uint32_t stream[2] = {0x40000000u, 0};
  const uint32_t* cursor = stream;
  int32_t offset = 31, value = 0;
  int32_t* table = NULL;
  if (zyniHuffmanTableInitAlloc_32s(spec, &table) != StatusOk) return 1;
  if (zyniDecodeHuffmanOne_1u32s(&cursor, &offset, &value, table) != StatusOk) return 1;
  zyniHuffmanTableFree_32s(table);
  printf("%s %s: decoded %d\n", version->pName, version->pVersion, (int)value);
  return value == 8 ? 0 : 1;
}
