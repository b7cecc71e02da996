#!/usr/bin/env python3
"""Checks that every #include under src/ follows the layer ladder.

Each source file belongs to one component (the first whose pattern matches its path); a
component may include its own files and those of the components it lists, nothing else. The
ladder itself must have no cycle, so neither can the includes that keep to it. A folder stands on
one rung: its own files never include a sub-folder's files while a sub-folder includes theirs.

Usage: check_layers.py [--root DIR] [--assign FILE]
  --root    the checkout to read (default: two folders above this script)
  --assign  a JSON list of [pattern, component] pairs tried before the table's own patterns,
            for a tree whose files do not stand where the table expects them yet
Exit status: 0 all includes keep to the ladder; 1 a violation (each printed); 2 bad usage.
"""

import argparse
import fnmatch
import json
import os
import re
import sys

PLATFORM = ["platform", "platform.dos", "platform.machine"]
LOGIC_BELOW = ["formats", "engine"] + PLATFORM

# The ladder, lowest rung first: (component, path patterns, components it may include).
# Patterns are matched with fnmatch against paths from the checkout's root ("*" crosses "/"),
# so the more specific patterns of a folder come before the folder's own.
LADDER = [
    # The emulated machine: devices and helpers at the root, DOS services in dos/, and the
    # machine that ties them together in machine/, above both.
    ("platform.machine", ["src/platform/machine/*"], ["platform", "platform.dos"]),
    ("platform.dos", ["src/platform/dos/*"], ["platform"]),
    ("platform", ["src/platform/*"], []),
    # The routines of the work segment, and the cells only they use, which nothing above the
    # engine may see.
    ("engine.private", ["src/engine/private/*"], PLATFORM),
    ("engine", ["src/engine/*"], ["engine.private"] + PLATFORM),
    # The painter's file formats, bytes to data and back, shared by its screens and the
    # converters: they see the record size and the tile table's length, never a screen.
    ("formats", ["src/formats/*"], ["engine"] + PLATFORM),
    # The painter's logic: the program object and its wiring on top, one folder per screen or
    # job, and the operations the screens share below them all.
    ("logic.program", ["src/logic/program/*"],
     ["logic.main", "logic.panel", "logic.edit", "logic.files", "logic.palette", "logic.shared"]
     + LOGIC_BELOW),
    ("logic.main", ["src/logic/main/*"],
     ["logic.panel", "logic.edit", "logic.palette", "logic.shared"] + LOGIC_BELOW),
    ("logic.panel", ["src/logic/panel/*"], ["logic.edit", "logic.shared"] + LOGIC_BELOW),
    ("logic.edit", ["src/logic/edit/*"],
     ["logic.files", "logic.palette", "logic.shared"] + LOGIC_BELOW),
    ("logic.files", ["src/logic/files/*"], ["logic.palette", "logic.shared"] + LOGIC_BELOW),
    ("logic.palette", ["src/logic/palette/*"], ["logic.shared"] + LOGIC_BELOW),
    ("logic.shared", ["src/logic/shared/*"], LOGIC_BELOW),
    # The hosts drive the machine and see nothing above the platform.
    ("host.sdl", ["src/host/sdl/*"], ["host"] + PLATFORM),
    ("host.headless", ["src/host/headless/*"], ["host"] + PLATFORM),
    ("host.web", ["src/host/web/*"], ["host"] + PLATFORM),
    ("host", ["src/host/*"], PLATFORM),
    # The subcommands that convert the painter's files without running it: PNG through the
    # host's writer, the file formats and the data they carry, never a screen.
    ("convert", ["src/convert/*"], ["host", "logic.palette", "logic.shared"] + LOGIC_BELOW),
    # The executables (the program, the browser build) put a host and the program together.
    ("app", ["src/app/*"],
     ["host", "host.sdl", "host.headless", "host.web", "convert", "logic.program"] + PLATFORM),
]

# Headers the build writes, named as they are included, and the component each counts as.
GENERATED = {"generated/version.h": "platform"}

SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def ladder_errors(ladder):
    """Names used but not defined, and cycles in the ladder itself."""
    names = [name for name, _, _ in ladder]
    errors = [f"ladder: {n} is listed twice" for n in set(names) if names.count(n) > 1]
    allowed = {name: set(below) for name, _, below in ladder}
    for name, below in allowed.items():
        errors += [f"ladder: {name} names unknown {b}" for b in sorted(below - allowed.keys())]
    errors += [f"ladder: cycle {' -> '.join(c)}" for c in cycles(allowed)]
    return errors


def cycles(graph):
    """One cycle through each strongly connected group of more than one node (or a self-loop)."""
    index, low, stack, on_stack, found = {}, {}, [], set(), []

    def visit(v):
        index[v] = low[v] = len(index)
        stack.append(v)
        on_stack.add(v)
        for w in sorted(graph.get(v, ())):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            group = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                group.append(w)
                if w == v:
                    break
            if len(group) > 1 or v in graph.get(v, ()):
                found.append(path_within(graph, sorted(group)))

    for v in sorted(graph):
        if v not in index:
            visit(v)
    return found


def path_within(graph, group):
    """A shortest closed path through the group's first node (the group is strongly connected)."""
    members, start = set(group), group[0]
    parent, queue = {start: None}, [start]
    for v in queue:
        for w in sorted(graph.get(v, ())):
            if w == start:
                path = [v]
                while parent[path[-1]] is not None:
                    path.append(parent[path[-1]])
                return path[::-1] + [start]
            if w in members and w not in parent:
                parent[w] = v
                queue.append(w)
    return [start]


def component_of(path, assignments):
    for pattern, name in assignments:
        if fnmatch.fnmatchcase(path, pattern):
            return name
    return None


def source_files(root):
    for folder, dirs, files in os.walk(os.path.join(root, "src")):
        dirs.sort()
        for f in sorted(files):
            if f.endswith(SOURCE_SUFFIXES):
                yield os.path.relpath(os.path.join(folder, f), root).replace(os.sep, "/")


def resolve(root, including, target):
    """The checkout path an include names: from src/ first, then beside the including file."""
    for base in ("src", os.path.dirname(including)):
        candidate = os.path.normpath(os.path.join(base, target)).replace(os.sep, "/")
        if os.path.isfile(os.path.join(root, candidate)):
            return candidate
    return None


def check(root, ladder, extra_assignments=()):
    """All violations as printable lines."""
    errors = ladder_errors(ladder)
    allowed = {name: set(below) for name, _, below in ladder}
    assignments = list(extra_assignments) + [(p, n) for n, ps, _ in ladder for p in ps]
    for pattern, name in extra_assignments:
        if name not in allowed:
            errors.append(f"assign: {pattern} goes to unknown {name}")
    edges, folder_edges = {}, set()
    for path in source_files(root):
        here = component_of(path, assignments)
        if here is None:
            errors.append(f"{path}: no component of the ladder takes this file")
            continue
        edges.setdefault(here, set())
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                target = resolve(root, path, m.group(1))
                if target is None and m.group(1) not in GENERATED:
                    errors.append(f"{path}:{number}: \"{m.group(1)}\" is no file of src/")
                    continue
                if target is not None:
                    folder_edges.add((os.path.dirname(path), os.path.dirname(target)))
                there = (GENERATED[m.group(1)] if target is None
                         else component_of(target, assignments))
                if there is None or there == here:
                    continue
                edges[here].add(there)
                if there not in allowed.get(here, ()):
                    errors.append(f"{path}:{number}: {here} may not include {there} "
                                  f"(\"{m.group(1)}\")")
    errors += [f"cycle: {' -> '.join(c)}" for c in cycles(edges)]
    errors += folders_on_two_rungs(folder_edges)
    return errors


def folders_on_two_rungs(folder_edges):
    """Folders whose own files include a sub-folder's files while a sub-folder includes theirs.

    Such a folder stands both above and below its sub-folders; its files belong in two folders.
    """
    errors = []
    for folder in sorted({f for edge in folder_edges for f in edge}):
        inside = folder + "/"
        down = sorted(t for f, t in folder_edges if f == folder and t.startswith(inside))
        up = sorted(f for f, t in folder_edges if t == folder and f.startswith(inside))
        if down and up:
            errors.append(f"{folder}: on two rungs: includes its sub-folder {down[0]} "
                          f"and is included by its sub-folder {up[0]}")
    return errors


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--root", default=os.path.dirname(os.path.dirname(here)))
    parser.add_argument("--assign", help="JSON list of [pattern, component] pairs")
    args = parser.parse_args(argv)
    extra = []
    if args.assign:
        with open(args.assign, encoding="utf-8") as f:
            extra = [tuple(pair) for pair in json.load(f)]
    if not os.path.isdir(os.path.join(args.root, "src")):
        print(f"{args.root}: no src/ folder", file=sys.stderr)
        return 2
    errors = check(args.root, LADDER, extra)
    for e in errors:
        print(e)
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
