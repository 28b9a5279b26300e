#!/usr/bin/env python3
"""Checks every include of the tree against the rules of the folder that holds the file, and
names each one that breaks them: its file and line, the include, and the rule that refused it.

Every folder that holds sources has a file include-rules that says what its files may
include (vcl/include-rules describes the form); a folder with sources and no rules fails the
check, so a new folder gets its rules first. An include is matched as the compiler finds it:
beside the file, else from the root of the tree, its path normalised ("vcl/../vcl/x.h" is
vcl/x.h); a <...> include that names a file of the tree is held to the rules of the tree's
files. A rule names the headers of Windows and of its C runtime as <@windows>: those that
the Windows trees' compiler finds and the native compiler does not, both asked at each run
where they look (the check fails, and says which, when one of them is missing).

Rules may also place each file of their folder in a room, in wings over the rooms they share
(vcl/include-rules says how a room may include another); a file of such a folder that has
no room there fails the check. A private header of such a folder may be included from
outside it only by the folders its rule names.
"""
import pathlib
import posixpath
import re
import subprocess
import sys

RULES = "include-rules"
CROSS_COMPILER = "x86_64-w64-mingw32-g++-posix"  # the Windows trees' (cmake/mingw-w64-*.cmake)
NATIVE_COMPILER = "c++"
WINDOWS = "<@windows>"
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
ANY_INCLUDE = re.compile(r"^\s*#\s*include\b")
SOURCES = (".h", ".hpp", ".c", ".cc", ".cpp")
SKIPPED = ("build",)  # the build trees, at the top of the tree
SHARED = "shared"


def stem(name):
    """The file's name without its folder and its extension: its room's name."""
    return posixpath.splitext(posixpath.basename(name))[0]


class Rule:
    """One "+" or "-" line: whether it allows, what it fits, and the files it holds for
    (None: all of its folder's)."""

    def __init__(self, allowed, pattern, files, where, text):
        self.allowed = allowed
        self.pattern = pattern
        self.files = files
        self.where = where
        self.text = text

    def weight(self, target, system, windows, name):
        """How closely the rule fits the include (the closest fitting rule decides), or None
        where it does not fit it or does not hold for the file of that name."""
        if self.files is not None and name not in self.files:
            return None
        scoped = self.files is not None
        if self.pattern.startswith("<") != system:
            return None
        if not system:
            fits = (
                target.startswith(self.pattern)
                if self.pattern.endswith("/")
                else target == self.pattern
            )
            return (2, len(self.pattern), scoped) if fits else None
        if self.pattern == WINDOWS:
            return (0, 0, scoped) if windows.holds(target) else None
        header, included = self.pattern[1:-1].lower(), target.lower()
        fits = included.startswith(header) if header.endswith("/") else included == header
        return (1, len(header), scoped) if fits else None


class Room:
    """One file's place: its wing, its room's name and rank, and the line that gives them."""

    def __init__(self, wing, name, rank, where, text):
        self.wing, self.name, self.rank, self.where, self.text = wing, name, rank, where, text


class Rules:
    """One folder's include rules, its rooms and its private headers where it has any."""

    def __init__(self, path, name, faults):
        self.name = name  # the rules file's path from the root
        self.folder = posixpath.dirname(name)
        self.rules = []
        self.rooms = {}  # file stem -> Room
        self.private = {}  # header stem -> (folders that may include it, where, text)
        rank = 0
        for number, raw in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            line = raw.split("#", 1)[0].split()
            where = f"{name}:{number}"
            text = " ".join(line)
            if not line:
                continue
            if line[0] in ("+", "-") and (len(line) == 2 or (len(line) > 3 and line[2] == "in")):
                files = set(line[3:]) if len(line) > 2 else None
                self.rules.append(Rule(line[0] == "+", line[1], files, where, text))
            elif line[0] == "room" and len(line) >= 3:
                wing, room = line[1], line[2]
                for file in [room] + line[3:]:
                    self.rooms[file] = Room(wing, room, rank, where, text)
                rank += 1
            elif line[0] == "private" and len(line) >= 3:
                self.private[line[1]] = (tuple(line[2:]), where, text)
            else:
                faults.append(f"{where}: cannot read the rule {raw.strip()!r}")

    def decide(self, target, system, windows, name):
        """The rule that decides an include of target by the file of that name, or None when
        no rule fits it."""
        best = None
        for rule in self.rules:
            weight = rule.weight(target, system, windows, name)
            if weight is not None and (best is None or weight > best[0]):
                best = (weight, rule)
        return best[1] if best else None

    def room_fault(self, own, target):
        """Why a file of the room of own may not include the header target, or None (both
        named by their stems)."""
        room, other = self.rooms[own], self.rooms[target]
        if other.name == room.name:
            return None
        if other.wing == room.wing or other.wing == SHARED:
            if other.wing != room.wing or other.rank < room.rank:
                return None
            why = f"room {room.name} includes a header of {other.name}, above it"
        elif room.wing == SHARED:
            why = f"the shared room {room.name} includes a header of {other.name}"
            why += f", of the {other.wing} wing"
        else:
            why = f"the {room.wing} wing's room {room.name} includes a header of {other.name}"
            why += f", of the {other.wing} wing"
        return f"refused by the order of rooms, {other.where} ({other.text}): {why}"


class MissingCompiler(Exception):
    """A compiler that the check asks where the headers are cannot answer."""


def search_folders(compiler):
    """The folders where compiler finds a <...> header, in its order, as it lists them."""
    try:
        run = subprocess.run(
            [compiler, "-xc++", "-E", "-v", "-"],
            stdin=subprocess.DEVNULL,
            capture_output=True,
            text=True,
            check=False,
        )
    except OSError as error:
        raise MissingCompiler(
            f"the headers of Windows are those that {CROSS_COMPILER} finds and "
            f"{NATIVE_COMPILER} does not, and {compiler} cannot be started ({error.strerror}):"
            " scripts/install-deps.sh installs both"
        ) from error
    lines = run.stderr.splitlines()
    begin, end = "#include <...> search starts here:", "End of search list."
    if begin not in lines or end not in lines:
        raise MissingCompiler(f"{compiler} lists no folders of headers:\n{run.stderr}")
    listed = lines[lines.index(begin) + 1 : lines.index(end)]
    return [pathlib.Path(line.strip()) for line in listed]


class WindowsHeaders:
    """The headers of Windows and of its C runtime: those that the Windows trees' compiler
    finds and the native one does not (both have stdio.h and pthread.h). Matched without
    regard to case, as Windows finds them."""

    def __init__(self, cross=CROSS_COMPILER, native=NATIVE_COMPILER):
        self.cross = {
            path.relative_to(folder).as_posix().lower()
            for folder in search_folders(cross)
            for path in folder.rglob("*")
            if path.is_file()
        }
        self.native = search_folders(native)

    def holds(self, header):
        if header.lower() not in self.cross:
            return False
        return not any((folder / header).is_file() for folder in self.native)


class Tree:
    def __init__(self, root):
        self.root = root
        self.faults = []
        self.windows = WindowsHeaders()
        self.sources = []
        self.ruled = {}  # folder from the root ("" for the root) -> Rules
        self.walk(root, "")
        self.files = set(self.sources)
        for rules in self.ruled.values():
            self.check_rules(rules)

    def walk(self, folder, name):
        for entry in sorted(folder.iterdir(), key=lambda e: e.name):
            path = f"{name}/{entry.name}" if name else entry.name
            if entry.is_dir():
                if not entry.name.startswith(".") and not (not name and entry.name in SKIPPED):
                    self.walk(entry, path)
            elif entry.name == RULES:
                self.ruled[name] = Rules(entry, path, self.faults)
            elif entry.suffix in SOURCES:
                self.sources.append(path)

    def check_rules(self, rules):
        """The names that a folder's rules give must stand for something: a rule that names
        a file, room or folder that is gone holds for nothing."""
        faults = self.faults
        folder = rules.folder
        for rule in rules.rules:
            for file in sorted(rule.files or ()):
                if not self.is_file(posixpath.join(folder, file)):
                    faults.append(f"{rule.where}: the rule names {file}, not a file of {folder}/")
        stems = {stem(s) for s in self.sources if posixpath.dirname(s) == folder}
        for name, room in rules.rooms.items():
            if name not in stems:
                faults.append(f"{room.where}: room {room.name} names {name}, no file of {folder}/")
        for name, (readers, where, _) in rules.private.items():
            if name not in rules.rooms:
                faults.append(f"{where}: the private header {name} has no room")
            for reader in readers:
                if reader.rstrip("/") not in self.ruled:
                    faults.append(f"{where}: {reader} is no folder with rules")

    def is_file(self, name):
        return name in self.files or (self.root / name).is_file()

    def resolve(self, folder, written, system):
        """Where the compiler finds an include: its path from the root and whether it is a
        header of the system (not of the tree)."""
        written = written.strip().replace("\\", "/")
        if not system:
            beside = posixpath.normpath(posixpath.join(folder, written))
            if self.is_file(beside):
                return beside, False
        from_root = posixpath.normpath(written)
        if self.is_file(from_root):
            return from_root, False
        return from_root, system

    def check_file(self, name, text):
        """The faults of one source of the tree, given its text."""
        folder = posixpath.dirname(name)
        rules = self.ruled.get(folder)
        if rules is None:
            return [f"{name}: its folder has no {RULES}"]
        own = stem(name)
        if rules.rooms and own not in rules.rooms:
            return [f"{name}: it has no room in {rules.name}"]
        faults = []
        for number, line in enumerate(text.splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                if ANY_INCLUDE.match(line):
                    faults.append(f"{name}:{number}: an include that names no header as written")
                continue
            written_system = match.group(1) == "<"
            target, system = self.resolve(folder, match.group(2), written_system)
            shown = f"<{target}>" if system else target
            at = f"{name}:{number}: includes {shown}"
            rule = rules.decide(target, system, self.windows, posixpath.basename(name))
            if rule is None and not system:
                faults.append(f"{at}, which no rule of {rules.name} allows")
                continue
            if rule is not None and not rule.allowed:
                faults.append(f"{at}, refused by {rule.where} ({rule.text})")
                continue
            if system:
                continue
            target_folder = posixpath.dirname(target)
            target_stem = stem(target)
            owner = self.ruled.get(target_folder)
            if target_folder == folder and rules.rooms:
                if target_stem not in rules.rooms:
                    faults.append(f"{at}, which has no room in {rules.name}")
                    continue
                fault = rules.room_fault(own, target_stem)
                if fault:
                    faults.append(f"{at}, {fault}")
            elif owner and target_stem in owner.private:
                readers, where, text = owner.private[target_stem]
                if not any((folder + "/").startswith(reader) for reader in readers):
                    faults.append(f"{at}, refused by {where} ({text}): a private header")
        return faults

    def check(self, planted=None):
        """Checks every source (with planted texts in place of the files they name) and
        returns how many files were checked and the faults."""
        planted = planted or {}
        faults = list(self.faults)
        names = sorted(set(self.sources) | set(planted))
        for name in names:
            text = planted.get(name)
            if text is None:
                text = (self.root / name).read_text(encoding="utf-8", errors="replace")
            faults.extend(self.check_file(name, text))
        return len(names), faults


def main():
    try:
        tree = Tree(pathlib.Path(__file__).resolve().parent.parent)
    except MissingCompiler as missing:
        print(f"layers: cannot check: {missing}")
        return 2
    checked, faults = tree.check()
    if faults:
        print(f"layers: {len(faults)} fault(s) against the rules of the layers:")
        for fault in faults:
            print(f"  {fault}")
        return 1
    folders = len(tree.ruled)
    print(f"layers: {checked} files in {folders} folders include only what their rules allow")
    return 0


if __name__ == "__main__":
    sys.exit(main())
