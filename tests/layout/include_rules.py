#!/usr/bin/env python3
"""Checks that the includes of the reader's sources run one way.

The layers are console <- toolkit <- viewer <- shell: a file includes headers of its own
layer and of the layers below it only. Inside console/, the platform folders (terminal,
sound, printer, headless) use the services at console/'s top and never each other; only
console_start.cpp, which picks the platforms, includes them. And no unit (a .cpp and its
.h) includes a unit that includes it back, directly or through others. A further
program (bind/, folio-bind) uses its own folder and the console's services only; the
reader never includes it, and runs folio-bind as a program (folio FILE).
Usage: include_rules.py SOURCE-ROOT; prints each broken rule and exits 1 if any.
"""
import pathlib
import re
import sys

LAYERS = ["console", "toolkit", "viewer", "shell"]
# Further programs, each with the layers it may use beside its own folder.
PROGRAMS = {"bind": ["console"]}
PLATFORMS = ["terminal", "sound", "printer", "headless"]
SERVICE_ROOMS = ["screen", "keyboard", "files", "system"]
# What console/'s top holds: the contract and the start.
CONSOLE_TOP = {"console.h", "backend.h", "pc_keys.h", "console_start.cpp",
               "backend_registry.cpp", "CMakeLists.txt"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def place(path):
    """The layer and the console room of a source path like console/sound/x.cpp."""
    parts = pathlib.PurePosixPath(path).parts
    layer = parts[0]
    room = parts[1] if layer == "console" and len(parts) > 2 else None
    return layer, room


def broken_layer_rule(source, header):
    layer, room = place(source)
    target_layer, target_room = place(header)
    if target_room in SERVICE_ROOMS:
        target_room = None  # the console's services are open to every user of the console
    if layer in PROGRAMS:
        if target_layer == layer or (target_layer in PROGRAMS[layer] and target_room is None):
            return None
        if target_layer in LAYERS or target_layer in PROGRAMS:
            return f"{source} includes {header}, which its program does not use"
        return None
    if target_layer in PROGRAMS:
        return f"{source} includes {header}, of a program the reader runs as a program of its own"
    if target_layer not in LAYERS:
        return None
    if LAYERS.index(target_layer) > LAYERS.index(layer):
        return f"{source} includes {header}, a layer above it"
    if target_room is None or (layer == "console" and room == target_room):
        return None
    if source == "console/console_start.cpp":
        return None
    return f"{source} includes {header}, which only the console's start may use"


def circles(graph):
    """The groups of units that include each other in a circle (Tarjan's components)."""
    index, low, stack, on_stack, found = {}, {}, [], set(), []

    def visit(unit):
        index[unit] = low[unit] = len(index)
        stack.append(unit)
        on_stack.add(unit)
        for other in sorted(graph.get(unit, ())):
            if other not in index:
                visit(other)
                low[unit] = min(low[unit], low[other])
            elif other in on_stack:
                low[unit] = min(low[unit], index[other])
        if low[unit] == index[unit]:
            group = []
            while True:
                member = stack.pop()
                on_stack.discard(member)
                group.append(member)
                if member == unit:
                    break
            if len(group) > 1:
                found.append(sorted(group))

    for unit in sorted(graph):
        if unit not in index:
            visit(unit)
    return found


def main(root):
    root = pathlib.Path(root)
    problems = []
    graph = {}
    for layer in LAYERS + list(PROGRAMS):
        for path in sorted((root / layer).rglob("*")):
            if path.suffix not in (".cpp", ".h"):
                continue
            source = path.relative_to(root).as_posix()
            unit = source.rsplit(".", 1)[0]
            for header in INCLUDE.findall(path.read_text(errors="replace")):
                problem = broken_layer_rule(source, header)
                if problem:
                    problems.append(problem)
                target = header.rsplit(".", 1)[0]
                if target != unit and (place(header)[0] in LAYERS or place(header)[0] in PROGRAMS):
                    graph.setdefault(unit, set()).add(target)
    for path in sorted((root / "console").iterdir()):
        if path.is_file() and path.name not in CONSOLE_TOP:
            problems.append(f"console/{path.name} belongs in a room of console/, not at its top")
        if path.is_dir() and path.name not in SERVICE_ROOMS + PLATFORMS:
            problems.append(f"console/{path.name}/ is neither a service room nor a platform")
    for group in circles(graph):
        problems.append("units include each other in a circle: " + ", ".join(group))
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "."))
