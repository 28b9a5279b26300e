#!/usr/bin/env python3
"""Checks that includes run down the layers, never up, and names each one that does not.

Inside vcl/win32 every file belongs to a room (a header and its source: forms.h and
forms.cpp are the room "forms"), and the rooms stand in the order below, the lowest first.
A file may include headers of its own room and of the rooms below it. A file of vcl/win32
that has no room here fails the check too: a new room gets its place in ROOMS first.

The portable code (the top level of vcl/, and guidtag/) includes neither vcl/win32 nor
<windows.h>: it is built and tested natively.

This list is the one place that the order is written; docs/ARCHITECTURE.md says what each
room is for.
"""
import pathlib
import re
import sys

ROOMS = [
    "counted_key",  # a key opened by its whole counted name, through the native API
    "wintext",  # our strings at the edge of the wide API: window text, resources, errors
    "ansi_win32",  # the ANSI code page's conversions, for the portable string routines
    "window",  # the one window procedure, the exception firewall and its error sink
    "registry",  # TRegistry
    "memo_lines",  # a memo's lines over its EDIT control
    "controls",  # TButton, TEdit, TMemo
    "forms",  # TForm: the window built from its description, keyboard, dispatch
    "error_box",  # the error box
    "application",  # the application object, the message loop, the program's entry
]
# Files that belong to a room of another name.
ROOM_OF = {"registry_test_hooks": "registry"}

INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]')
SOURCES = ("*.h", "*.cpp")


def includes(path):
    """Each include of the file: its line number and the name it includes."""
    text = path.read_text(encoding="utf-8", errors="replace")
    for number, line in enumerate(text.splitlines(), 1):
        match = INCLUDE.match(line)
        if match:
            yield number, match.group(1)


def room(stem):
    return ROOM_OF.get(stem, stem)


def main():
    root = pathlib.Path(__file__).resolve().parent.parent
    win32 = root / "vcl" / "win32"
    rank = {name: i for i, name in enumerate(ROOMS)}
    faults = []
    checked = 0

    for path in sorted(p for pattern in SOURCES for p in win32.glob(pattern)):
        checked += 1
        name = path.relative_to(root)
        own = room(path.stem)
        if own not in rank:
            faults.append(f"{name}: room {own} has no place in the order")
            continue
        for line, target in includes(path):
            target_path = pathlib.PurePosixPath(target)
            if target_path.parent == pathlib.PurePosixPath("."):
                # A bare name stands for a file beside this one, where there is one.
                if not (win32 / target).exists():
                    continue
            elif str(target_path.parent) != "vcl/win32":
                continue
            other = room(target_path.stem)
            if other not in rank:
                faults.append(f"{name}:{line}: includes {target}, whose room has no place")
            elif rank[other] > rank[own]:
                faults.append(f"{name}:{line}: room {own} includes {target}, of {other} above it")

    portable = [p for pattern in SOURCES for p in (root / "vcl").glob(pattern)]
    portable += [p for pattern in SOURCES for p in (root / "guidtag").rglob(pattern)]
    for path in sorted(portable):
        checked += 1
        name = path.relative_to(root)
        for line, target in includes(path):
            if target.lower() == "windows.h" or target.startswith("vcl/win32/"):
                faults.append(f"{name}:{line}: portable code includes {target}")

    if faults:
        print(f"layers: {len(faults)} include(s) against the order of the layers:")
        for fault in faults:
            print(f"  {fault}")
        return 1
    print(f"layers: {checked} files include only their own room and the rooms below")
    return 0


if __name__ == "__main__":
    sys.exit(main())
