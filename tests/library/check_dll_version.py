#!/usr/bin/env python3
"""The DLL's version resource: file and product versions 8.1.0.1036 and the product-version text."""
import struct
import sys

data = open(sys.argv[1], "rb").read()
at = data.find(struct.pack("<I", 0xFEEF04BD))
if at < 0:
    sys.exit("no version resource")
_, _, file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<6I", data, at)
version = lambda ms, ls: (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)
for name, v in (("file", version(file_ms, file_ls)), ("product", version(product_ms, product_ls))):
    if v != (8, 1, 0, 1036):
        sys.exit(f"{name} version {v}")
if "ProductVersion".encode("utf-16-le") not in data or "8.1.0 (r41664)".encode("utf-16-le") not in data:
    sys.exit("no product-version text 8.1.0 (r41664)")
