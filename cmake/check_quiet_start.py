#!/usr/bin/env python3
"""check_quiet_start.py CTEST TREE

Run by ctest in a Windows tree: reads the tests as ctest would run them and fails unless
the quiet server starts only after every other server that a test asks for."""
import json
import re
import subprocess
import sys

ctest, tree = sys.argv[1:3]
listing = subprocess.run([ctest, "--test-dir", tree, "--show-only=json-v1"],
                         check=True, capture_output=True, text=True).stdout
tests = {t["name"]: {p["name"]: p["value"] for p in t.get("properties", [])}
         for t in json.loads(listing)["tests"]}

servers = set()
for properties in tests.values():
    for fixture in properties.get("FIXTURES_REQUIRED", []):
        match = re.fullmatch(r"wine_(.+)", fixture)
        if match and fixture != "wine_template":
            servers.add(match.group(1))
if "quiet" not in servers:
    sys.exit("no test runs on the quiet server")
servers.discard("quiet")
waits = tests.get("wine_quiet_start", {}).get("DEPENDS", [])
unwaited = sorted(s for s in servers
                  if f"wine_{s}_start" not in tests or f"wine_{s}_start" not in waits)
if unwaited:
    sys.exit("the quiet server starts without waiting for: " + ", ".join(unwaited))
print("the quiet server starts after " + ", ".join(sorted(servers)))
