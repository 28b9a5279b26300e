#!/usr/bin/env python3
"""check_large_address_aware.py PROGRAM.exe...

Run by ctest in each Windows tree: fails unless every program given says in its PE header
that it handles addresses above 2 GiB (IMAGE_FILE_LARGE_ADDRESS_AWARE in the COFF header's
characteristics). Without it 64-bit Windows gives a 32-bit program 2 GiB of address space
instead of 4, and the largest text it can press is half as long."""
import struct
import sys

LARGE_ADDRESS_AWARE = 0x0020
MACHINES = {0x014C: "32-bit", 0x8664: "64-bit"}

failed = []
for path in sys.argv[1:]:
    with open(path, "rb") as f:
        data = f.read(4096)
    if data[:2] != b"MZ":
        sys.exit(f"{path}: not a Windows program")
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        sys.exit(f"{path}: no PE header")
    # The COFF header follows the signature: machine, sections, time, symbols (2 fields),
    # the optional header's size, then the characteristics.
    machine, characteristics = struct.unpack_from("<H16xH", data, pe + 4)
    aware = bool(characteristics & LARGE_ADDRESS_AWARE)
    print(f"{path}: {MACHINES.get(machine, hex(machine))}, characteristics "
          f"{characteristics:#06x}, large-address-aware: {'yes' if aware else 'NO'}")
    if not aware:
        failed.append(path)
if not sys.argv[1:]:
    sys.exit("no program given")
if failed:
    sys.exit("not large-address-aware: " + ", ".join(failed))
