#!/usr/bin/env python3
"""Checks the includes of a source tree against its module order.

The layers file has one module a line: NAME DIR DEP1,DEP2 (deps may be empty). A file belongs
to the module with the longest DIR that holds it; it may include headers of its own module and
of the modules below it (its deps, transitively). Besides, game code (outside platform/) may
not include SDL, OpenAL or curl headers, and no platform header may include a third-party C
library header (SDL, OpenAL, curl, fontconfig, ICU, HarfBuzz): those stay in .cpp files.
Exit code 1 with one line per fault, 0 when the tree holds.
"""

import argparse
import re
import sys
from pathlib import Path

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.MULTILINE)
GAME_FORBIDDEN = re.compile(r"^(SDL|AL/|al\.h|alc\.h|curl/)")
PLATFORM_HEADER_FORBIDDEN = re.compile(
    r"^(SDL|AL/|al\.h|alc\.h|curl/|fontconfig/|unicode/|hb\.h|hb-|harfbuzz/)")


def read_layers(path):
    modules = {}
    for line in Path(path).read_text().splitlines():
        fields = line.split()
        if not fields:
            continue
        name, folder = fields[0], fields[1].strip("/")
        deps = [d for d in (fields[2].split(",") if len(fields) > 2 else []) if d]
        modules[name] = (folder, deps)
    return modules


def below(modules, name, seen=None):
    seen = set() if seen is None else seen
    for dep in modules[name][1]:
        if dep in modules and dep not in seen:
            seen.add(dep)
            below(modules, dep, seen)
    return seen


def owner(modules, relative):
    best = None
    for name, (folder, _) in modules.items():
        if relative == folder or relative.startswith(folder + "/"):
            if best is None or len(folder) > len(modules[best][0]):
                best = name
    return best


def check(layers_path, src):
    modules = read_layers(layers_path)
    src = Path(src)
    faults = []
    for path in sorted(list(src.rglob("*.h")) + list(src.rglob("*.cpp"))):
        relative = path.relative_to(src).as_posix()
        module = owner(modules, relative)
        if module is None:
            continue
        allowed = below(modules, module) | {module}
        in_platform = relative.startswith("platform/")
        text = path.read_text(encoding="utf-8", errors="replace")
        for kind, header in INCLUDE.findall(text):
            if kind == "<":
                if not in_platform and GAME_FORBIDDEN.match(header):
                    faults.append(f"{relative}: game code includes <{header}>; "
                                  "reach it through the platform layer")
                elif in_platform and path.suffix == ".h" and \
                        PLATFORM_HEADER_FORBIDDEN.match(header):
                    faults.append(f"{relative}: a platform header includes <{header}>; "
                                  "forward-declare its types and include it in the .cpp")
                continue
            target = owner(modules, header)
            if target is None or target in allowed:
                continue
            faults.append(f"{relative}: {module} includes {header} of {target}, which sits "
                          f"above it; call it through an entry point the upper layer binds")
    return faults


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--layers", required=True)
    parser.add_argument("--src", required=True)
    args = parser.parse_args()
    faults = check(args.layers, args.src)
    for fault in faults:
        print(f"layers: {fault}", file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
