#!/usr/bin/env python3
"""Checks every include against the rules of the folder that holds the file, and names each
one that breaks them, with its file and line.

Each folder of the layers has a file include-rules that says what its files may include
(vcl/include-rules describes the form). A file of a folder below a ruled one that has no
rules of its own fails the check too: a new folder gets its rules first.

The rules of vcl/win32 also place each of its files in a room, in wings over the rooms they
share (vcl/win32/include-rules says how a room may include another). A file of vcl/win32
that has no room there fails the check.
"""
import pathlib
import re
import sys

RULES = "include-rules"
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
SOURCES = ("*.h", "*.cpp")
SHARED = "shared"


class Rules:
    """One folder's include rules, and its rooms where it has any."""

    def __init__(self, path):
        self.path = path
        self.rules = []  # (allowed, pattern)
        self.rooms = {}  # file stem -> (wing, room name, rank)
        rank = 0
        for number, raw in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            line = raw.split("#", 1)[0].split()
            if not line:
                continue
            if line[0] in ("+", "-") and len(line) == 2:
                self.rules.append((line[0] == "+", line[1]))
            elif line[0] == "room" and len(line) >= 3:
                wing, name = line[1], line[2]
                for stem in [name] + line[3:]:
                    self.rooms[stem] = (wing, name, rank)
                rank += 1
            else:
                sys.exit(f"{path}:{number}: cannot read the rule {raw.strip()!r}")

    def allows(self, target, system):
        """Whether an include of target (a path from the root, or a system header's name)
        is allowed: the longest rule that fits decides."""
        best = None
        for allowed, pattern in self.rules:
            if pattern.startswith("<") != system:
                continue
            if system:
                name = pattern[1:-1]
                fits = target.startswith(name[:-1]) if name.endswith("*") else target == name
            else:
                fits = target.startswith(pattern) if pattern.endswith("/") else target == pattern
            if fits and (best is None or len(pattern) > len(best[1])):
                best = (allowed, pattern)
        if best is None:
            return system  # the standard library and the system's headers, unless refused
        return best[0]

    def room_fault(self, stem, target_stem):
        """Why a file of room stem may not include the header of target_stem, or None."""
        wing, name, rank = self.rooms[stem]
        other_wing, other, other_rank = self.rooms[target_stem]
        if other == name:
            return None
        if other_wing == wing or other_wing == SHARED:
            if other_wing != wing or other_rank < rank:
                return None
            return f"room {name} includes a header of {other}, above it"
        if wing == SHARED:
            return f"the shared room {name} includes a header of {other}, of the {other_wing} wing"
        return f"the {wing} wing's room {name} includes a header of {other}, of the {other_wing} wing"


def includes(path):
    """Each include of the file: its line number, the name it includes and whether that is
    a system header (<...>)."""
    text = path.read_text(encoding="utf-8", errors="replace")
    for number, line in enumerate(text.splitlines(), 1):
        match = INCLUDE.match(line)
        if match:
            yield number, match.group(2), match.group(1) == "<"


def main():
    root = pathlib.Path(__file__).resolve().parent.parent
    ruled = {
        p.parent: Rules(p) for p in root.rglob(RULES) if "build" not in p.relative_to(root).parts
    }
    faults = []
    checked = 0

    sources = sorted(
        p
        for pattern in SOURCES
        for p in root.rglob(pattern)
        if any(folder == p.parent or folder in p.parents for folder in ruled)
    )
    for path in sources:
        name = path.relative_to(root).as_posix()
        rules = ruled.get(path.parent)
        if rules is None:
            faults.append(f"{name}: its folder has no {RULES}")
            continue
        checked += 1
        if rules.rooms and path.stem not in rules.rooms:
            faults.append(f"{name}: it has no room in {rules.path.relative_to(root).as_posix()}")
            continue
        for line, target, system in includes(path):
            if not system and "/" not in target and (path.parent / target).exists():
                # A bare name stands for a file beside this one.
                target = (path.parent / target).relative_to(root).as_posix()
            if not rules.allows(target, system):
                shown = f"<{target}>" if system else target
                faults.append(f"{name}:{line}: includes {shown}, which its folder's rules refuse")
                continue
            target_path = root / target
            if system or not rules.rooms or target_path.parent != path.parent:
                continue
            if target_path.stem not in rules.rooms:
                faults.append(f"{name}:{line}: includes {target}, which has no room")
                continue
            fault = rules.room_fault(path.stem, target_path.stem)
            if fault:
                faults.append(f"{name}:{line}: {fault}")

    if faults:
        print(f"layers: {len(faults)} include(s) against the rules of the layers:")
        for fault in faults:
            print(f"  {fault}")
        return 1
    print(f"layers: {checked} files in {len(ruled)} folders include only what their rules allow")
    return 0


if __name__ == "__main__":
    sys.exit(main())
