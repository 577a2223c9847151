#!/usr/bin/env python3
"""Checks the includes of a source tree against its module order.

The layers file has one module a line: NAME DIR DEP1,DEP2 (deps may be empty). A file belongs
to the module with the longest DIR that holds it; it may include headers of its own module and
of the modules below it (its deps, transitively). DIRs are relative to src/, except those
under server/, which are the repository's server folder. Besides:
- game code (src/ outside platform/) may not include SDL, OpenAL, ALSA or curl headers, nor a
  server header: it reaches the backend through the platform's client;
- no platform header may include a third-party C library header (SDL, OpenAL, ALSA, curl,
  fontconfig, ICU, HarfBuzz, SQLite, OpenSSL) nor cpp-httplib: those stay in .cpp files;
- the platform never includes a game header;
- server code never includes a game header, nor SDL, OpenAL or curl, and no server header
  includes cpp-httplib, SQLite or OpenSSL, so the game's embedding sees none of them.
Exit code 1 with one line per fault, 0 when the tree holds.
"""

import argparse
import re
import sys
from pathlib import Path

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.MULTILINE)
GAME_FORBIDDEN = re.compile(r"^(SDL|AL/|al\.h|alc\.h|alsa/|curl/)")
PLATFORM_HEADER_FORBIDDEN = re.compile(
    r"^(SDL|AL/|al\.h|alc\.h|alsa/|curl/|fontconfig/|unicode/|hb\.h|hb-|harfbuzz/|sqlite3\.h|"
    r"openssl/|httplib\.h)")
SERVER_FORBIDDEN = GAME_FORBIDDEN
SERVER_HEADER_FORBIDDEN = re.compile(r"^(httplib\.h|sqlite3\.h|openssl/)")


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


def kind(relative):
    if relative.startswith("platform/"):
        return "platform"
    if relative.startswith("server/"):
        return "server"
    return "game"


def owner(modules, relative):
    best = None
    for name, (folder, _) in modules.items():
        if relative == folder or relative.startswith(folder + "/"):
            if best is None or len(folder) > len(modules[best][0]):
                best = name
    return best


def sources(src, server):
    """Every file to check with its path as includes name it."""
    found = []
    for root, prefix in ((src, ""), (server, "server/")):
        if root is None:
            continue
        root = Path(root)
        for path in sorted(list(root.rglob("*.h")) + list(root.rglob("*.cpp"))):
            found.append((path, prefix + path.relative_to(root).as_posix()))
    return found


def check_system(relative, is_header, header):
    where = kind(relative)
    if where == "game" and GAME_FORBIDDEN.match(header):
        return f"game code includes <{header}>; reach it through the platform layer"
    if where == "platform" and is_header and PLATFORM_HEADER_FORBIDDEN.match(header):
        return (f"a platform header includes <{header}>; "
                "forward-declare its types and include it in the .cpp")
    if where == "server" and SERVER_FORBIDDEN.match(header):
        return f"server code includes <{header}>; the server is a headless program"
    if where == "server" and is_header and SERVER_HEADER_FORBIDDEN.match(header):
        return (f"a server header includes <{header}>; keep it in the .cpp, "
                "so the game's embedding does not see it")
    return None


def check_local(modules, relative, module, header):
    where, target_kind = kind(relative), kind(header)
    target = owner(modules, header)
    if where in ("platform", "server") and target_kind == "game" and target:
        who = module or f"{where} code"
        return f"{who} includes {header} of {target}, a game header; {where} code never sees the game"
    if where == "game" and target_kind == "server":
        return f"game code includes {header}; reach the backend through the platform's client"
    if module is None or target is None or target in below(modules, module) | {module}:
        return None
    return (f"{module} includes {header} of {target}, which sits "
            f"above it; call it through an entry point the upper layer binds")


def check(layers_path, src, server=None):
    modules = read_layers(layers_path)
    faults = []
    for path, relative in sources(src, server):
        module = owner(modules, relative)
        if module is None and kind(relative) != "server":
            continue
        text = path.read_text(encoding="utf-8", errors="replace")
        for bracket, header in INCLUDE.findall(text):
            if bracket == "<":
                fault = check_system(relative, path.suffix == ".h", header)
            else:
                fault = check_local(modules, relative, module, header)
            if fault:
                faults.append(f"{relative}: {fault}")
    return faults


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--layers", required=True)
    parser.add_argument("--src", required=True)
    parser.add_argument("--server", help="the server's folder, checked as server/")
    args = parser.parse_args()
    faults = check(args.layers, args.src, args.server)
    for fault in faults:
        print(f"layers: {fault}", file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
