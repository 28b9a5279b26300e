#!/usr/bin/env python3
"""Plants includes that break the layers into the tree's own sources (in memory: the files
stay as they are) and holds scripts/check-layers.py to refusing each, with its file, line
and the rule that refuses it, while the tree as it is passes."""
import importlib.util
import pathlib
import re
import unittest

ROOT = pathlib.Path(__file__).resolve().parent.parent
_spec = importlib.util.spec_from_file_location("check_layers", ROOT / "scripts/check-layers.py")
check_layers = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(check_layers)

# (file, planted line, what the refusal must name: the rule, where ":N" stands for its
# line, or the reason)
PLANTED = [
    # A header of Windows in the portable core, as the Windows compiler finds it (any case)
    # and not by its name's start.
    ("vcl/layout.cpp", "#include <commctrl.h>", "vcl/include-rules:N (- <@windows>)"),
    ("vcl/layout.cpp", "#include <objbase.h>", "(- <@windows>)"),
    ("guidtag/guidtag.h", "#include <Windows.h>", "(- <@windows>)"),
    ("annotator/annotation_pass.h", "#include <ddk/ntddk.h>", "(- <@windows>)"),
    # Paths as the compiler finds them.
    (
        "vcl/unicode.cpp",
        '#include "vcl/../vcl/win32/window.h"',
        "includes vcl/win32/window.h, refused by vcl/include-rules:N (- vcl/win32/)",
    ),
    ("vcl/layout.cpp", "#include <vcl/win32/window.h>", "(- vcl/win32/)"),
    ("vcl/layout.cpp", "#include LAYOUT_HEADER", "an include that names no header"),
    # The private headers of the registry's wing.
    (
        "lister/app/Unit2.cpp",
        '#include "vcl/win32/registry_test_hooks.h"',
        "(private registry_test_hooks tests/windows/)",
    ),
    (
        "lister/app/Unit2.cpp",
        '#include "vcl/win32/counted_key.h"',
        "(private counted_key tests/windows/)",
    ),
    (
        "bench/press_drive.cpp",
        '#include "vcl/win32/registry_test_hooks.h"',
        "(private registry_test_hooks tests/windows/)",
    ),
    (
        "vcl/win32/forms.cpp",
        '#include "vcl/win32/counted_key.h"',
        "the window wing's room forms includes a header of counted_key",
    ),
    # The order of the rooms of vcl/: a loop and an include upward.
    (
        "vcl/classes.h",
        '#include "vcl/memo_write.h"',
        "room classes includes a header of memo_write, above it",
    ),
    (
        "vcl/unicode.h",
        '#include "vcl/sysutils.h"',
        "room unicode includes a header of sysutils, above it",
    ),
    # Each folder of tests, the fuzz targets and the benchmarks.
    (
        "tests/unit/textlines_test.cpp",
        '#include "vcl/win32/memo_lines.h"',
        "tests/unit/include-rules:N (- vcl/win32/)",
    ),
    (
        "tests/unit/unicode_test.cpp",
        "#include <commctrl.h>",
        "tests/unit/include-rules:N (- <@windows>)",
    ),
    (
        "tests/windows/registry_test.cpp",
        '#include "lister/app/Unit2.h"',
        "tests/windows/include-rules:N (- lister/app/)",
    ),
    (
        "tests/windows/forms_test.cpp",
        '#include "annotator/app/Unit2.h"',
        "which no rule of tests/windows/include-rules allows",
    ),
    (
        "tests/e2e/velmora_test.cpp",
        '#include "annotator/app/Unit2.h"',
        "tests/e2e/include-rules:N (- annotator/app/)",
    ),
    (
        "tests/e2e/brakkon_test.cpp",
        '#include "lister/scan_root.h"',
        "which no rule of tests/e2e/include-rules allows",
    ),
    (
        "tests/e2e/driver_test.cpp",
        '#include "vcl/win32/wide_calls.h"',
        "tests/e2e/include-rules:N (- vcl/win32/)",
    ),
    (
        "tools/driver/driver.cpp",
        '#include "vcl/win32/wide_calls.h"',
        "which no rule of tools/driver/include-rules allows",
    ),
    (
        "tests/shared/odd_keys.h",
        '#include "vcl/win32/registry.h"',
        "which no rule of tests/shared/include-rules allows",
    ),
    (
        "tests/reference/guid_rules.h",
        '#include "guidtag/guidtag.h"',
        "which no rule of tests/reference/include-rules allows",
    ),
    (
        "tests/texts/annotated.h",
        "#include <windows.h>",
        "tests/texts/include-rules:N (- <@windows>)",
    ),
    (
        "fuzz/guidtag_fuzz.cpp",
        '#include "annotator/annotation_pass.h"',
        "which no rule of fuzz/include-rules allows",
    ),
    (
        "fuzz/formdesc_fuzz.cpp",
        '#include "vcl/win32/forms.h"',
        "fuzz/include-rules:N (- vcl/win32/)",
    ),
    (
        "bench/press_drive.cpp",
        '#include "tests/e2e/fixtures.h"',
        "which no rule of bench/include-rules allows",
    ),
]

# Headers of the C library and of C++ that the Windows compiler has too, but so has the
# native one: no header of Windows, so a portable file may include them.
NOT_WINDOWS = ["<stdio.h>", "<pthread.h>", "<sys/types.h>", "<unistd.h>", "<cstdint>"]


def plant(text, line):
    """The text with line put after its first include."""
    lines = text.splitlines()
    first = next(i for i, l in enumerate(lines) if check_layers.INCLUDE.match(l))
    return "\n".join(lines[: first + 1] + [line] + lines[first + 1 :]), first + 2


class CheckLayers(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tree = check_layers.Tree(ROOT)

    def test_the_tree_passes(self):
        _, faults = self.tree.check()
        self.assertEqual(faults, [])

    def test_each_planted_include_is_refused_by_its_rule(self):
        for name, line, why in PLANTED:
            with self.subTest(name=name, line=line):
                text, number = plant((ROOT / name).read_text(encoding="utf-8"), line)
                faults = self.tree.check_file(name, text)
                self.assertEqual(len(faults), 1, faults)
                self.assertTrue(faults[0].startswith(f"{name}:{number}: "), faults[0])
                self.assertRegex(faults[0], re.escape(why).replace(":N", r":\d+"))

    def test_the_native_systems_headers_are_no_headers_of_windows(self):
        source = (ROOT / "vcl/layout.cpp").read_text(encoding="utf-8")
        for header in NOT_WINDOWS:
            with self.subTest(header=header):
                text, _ = plant(source, f"#include {header}")
                self.assertEqual(self.tree.check_file("vcl/layout.cpp", text), [])

    def test_without_a_compiler_the_check_names_it_and_the_fix(self):
        needs = "no-such-g[+][+] cannot be started.*install-deps.sh installs both"
        with self.assertRaisesRegex(check_layers.MissingCompiler, needs):
            check_layers.WindowsHeaders(cross="no-such-g++")

    def test_a_source_needs_its_folders_rules_and_its_room(self):
        self.assertEqual(
            self.tree.check_file("tools/probe.cpp", ""),
            ["tools/probe.cpp: its folder has no include-rules"],
        )
        self.assertEqual(
            self.tree.check_file("vcl/probe.h", ""),
            ["vcl/probe.h: it has no room in vcl/include-rules"],
        )


if __name__ == "__main__":
    unittest.main()
