#!/usr/bin/env python3
"""The tree's floors, read from its includes and its build.

    check_layout.py SOURCE_DIR [BUILD_DIR]

Fails (status 1, one line per finding) when a file includes one on a floor
above its own, when two folders of one floor include each other's files,
when files include each other round a cycle, or, given a build folder, when
one source file is compiled alike into more than one target of that build.
"""
import json
import os
import re
import shlex
import sys
from collections import Counter

# Top floor first. Folders on one floor are siblings and know nothing of
# each other; a floor may include any floor below it.
FLOORS = [
    ["tools/bench", "tools/snapshot", "tools/sgiconv", "tools/picture_generator",
     "tools/outline_tessellator", "tools", "web/page"],
    ["tools/output"],
    ["app"],
    ["render"],
    ["cars"],
    ["gfx"],
    ["web/gl11"],
    ["sim", "image"],
    ["base"],
]
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
SOURCES = (".cpp", ".h", ".inc")


def folder_of(path):
    """The floor's folder a file belongs to, longest match first, or None."""
    best = None
    for level, folders in enumerate(FLOORS):
        for folder in folders:
            if path == folder or path.startswith(folder + "/"):
                if best is None or len(folder) > len(best[1]):
                    best = (level, folder)
    return best


def project_files(root):
    found = []
    for folders in FLOORS:
        for folder in folders:
            top = os.path.join(root, folder)
            for dirpath, _, names in os.walk(top):
                for name in names:
                    if name.endswith(SOURCES):
                        rel = os.path.relpath(os.path.join(dirpath, name), root)
                        found.append(rel)
    return sorted(set(found))


def includes_of(root, rel):
    with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
        text = f.read()
    here = os.path.dirname(rel)
    for name in INCLUDE.findall(text):
        for candidate in (os.path.normpath(os.path.join(here, name)), os.path.normpath(name)):
            if os.path.isfile(os.path.join(root, candidate)):
                yield candidate
                break


def cycles(graph):
    """Every include cycle once, as the list of files round it."""
    index, low, stack, on_stack, found = {}, {}, [], set(), []
    counter = [0]

    def visit(node):
        index[node] = low[node] = counter[0]
        counter[0] += 1
        stack.append(node)
        on_stack.add(node)
        for nxt in graph.get(node, ()):
            if nxt not in index:
                visit(nxt)
                low[node] = min(low[node], low[nxt])
            elif nxt in on_stack:
                low[node] = min(low[node], index[nxt])
        if low[node] == index[node]:
            group = []
            while True:
                top = stack.pop()
                on_stack.discard(top)
                group.append(top)
                if top == node:
                    break
            if len(group) > 1 or node in graph.get(node, ()):
                found.append(sorted(group))

    sys.setrecursionlimit(10000)
    for node in sorted(graph):
        if node not in index:
            visit(node)
    return found


def main(argv):
    if len(argv) not in (2, 3):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    root = os.path.abspath(argv[1])
    problems = []
    graph = {}
    for rel in project_files(root):
        level, folder = folder_of(rel)
        graph[rel] = []
        for target in includes_of(root, rel):
            graph[rel].append(target)
            where = folder_of(target)
            if where is None:
                continue
            to_level, to_folder = where
            if to_level < level:
                problems.append(f"{rel}: includes {target}, a floor above ({to_folder} over {folder})")
            elif to_level == level and to_folder != folder:
                problems.append(f"{rel}: includes {target}, a sibling folder on its floor ({to_folder})")
    for group in cycles(graph):
        problems.append("files include each other: " + " -> ".join(group))
    if len(argv) == 3:
        with open(os.path.join(argv[2], "compile_commands.json"), encoding="utf-8") as f:
            commands = json.load(f)
        # A source built twice with different macros is two variants of it
        # (the GLU geometry on the layer and on Mesa); twice alike is a copy.
        builds = Counter()
        for entry in commands:
            words = entry.get("arguments") or shlex.split(entry["command"])
            macros = tuple(sorted(w for w in words if w.startswith("-D")))
            builds[(os.path.normpath(entry["file"]), macros)] += 1
        for (path, _), times in sorted(builds.items()):
            if times > 1:
                problems.append(f"{os.path.relpath(path, root)}: compiled alike into {times} targets")
    for line in problems:
        print(line)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
