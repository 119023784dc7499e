#!/usr/bin/env python3
"""The objects of the block scans' variants define no symbol that another may stand in for.

Each variant of the block scans is compiled for its own instructions. A weak or unique
symbol it defines (an inline function of a library header that was not inlined, as in a
build without optimisation) may be taken by the linker for every object that uses it, so
that the plain variant would run the wide instructions. Every symbol the variants'
objects define must be their own: local, or a strong global.
Usage: scan_symbols.py NM LIBRARY [MEMBER ...]; the MEMBERs (object names) must be in the
library; prints each shared symbol and exits 1 if any.
"""
import subprocess
import sys

SHARED_TYPES = set("WwVvui")


def main():
    nm, library, wanted = sys.argv[1], sys.argv[2], set(sys.argv[3:])
    listing = subprocess.run([nm, "-A", "--defined-only", library], check=True, capture_output=True,
                             text=True).stdout
    seen, shared = set(), []
    for line in listing.splitlines():
        parts = line.split(":", 2)  # library:member:address type name (mangled names hold no colon)
        if len(parts) < 3:
            continue
        member, rest = parts[1], parts[2]
        if member not in wanted:
            continue
        seen.add(member)
        fields = rest.split()
        if len(fields) >= 2 and fields[-2] in SHARED_TYPES:
            shared.append(f"{member}: {fields[-2]} {fields[-1]}")
    for member in sorted(wanted - seen):
        print(f"{member} is not in {library}")
    for symbol in shared:
        print(f"shared symbol {symbol}")
    return 1 if shared or wanted - seen else 0


if __name__ == "__main__":
    sys.exit(main())
