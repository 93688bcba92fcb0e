#!/usr/bin/env python3
"""Finds the circles among a tree's quoted includes: a.h includes b.h, which
includes ... a.h again. A header and its source are one file here (a.cpp
includes b.h, b.cpp includes a.h is a circle too), for neither can be
understood, built or tested without the other. The layers keep circles from
forming between folders; this keeps them from forming inside one. Prints each
circle once, as its chain of headers, and exits 1 if any.

usage: include_circles.py SOURCE_DIR
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)
SOURCES = (".h", ".hpp", ".cpp", ".cc")


def source_files(root):
    """Every C++ file of the tree, relative to it; build trees are no sources."""
    for folder, subfolders, files in os.walk(root):
        subfolders[:] = sorted(
            d for d in subfolders if not d.startswith((".", "build"))
        )
        for name in sorted(files):
            if name.endswith(SOURCES):
                yield os.path.relpath(os.path.join(folder, name), root)


def includes_of(root, path):
    """The project files path includes: a quoted include names a file from
    the tree's top, or beside the includer; one found in neither (a generated
    header) leads nowhere in the tree."""
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
        text = f.read()
    found = []
    for name in INCLUDE.findall(text):
        for candidate in (name, os.path.join(os.path.dirname(path), name)):
            candidate = os.path.normpath(candidate)
            if os.path.isfile(os.path.join(root, candidate)):
                found.append(candidate)
                break
    return found


def unit_of(path):
    """A header and its source are one unit, named by the header."""
    return os.path.splitext(path)[0] + ".h"


def unit_graph(root):
    """What each unit includes."""
    graph = {}
    for path in source_files(root):
        unit = unit_of(path)
        targets = graph.setdefault(unit, [])
        for target in includes_of(root, path):
            # A source including its own header is no circle; a header
            # including itself is.
            if unit_of(target) == unit and target != path:
                continue
            if unit_of(target) not in targets:
                targets.append(unit_of(target))
    return graph


def circles(graph):
    """One circle for each edge that leads back into the path being walked,
    turned to start at its least file so the same circle is told once."""
    seen = set()
    found = []
    on_path = {}
    done = set()

    def walk(start):
        # Iterative, so a deep chain of headers cannot exhaust the stack.
        path = [start]
        on_path[start] = 0
        pending = [iter(graph.get(start, ()))]
        while pending:
            target = next(pending[-1], None)
            if target is None:
                pending.pop()
                left = path.pop()
                del on_path[left]
                done.add(left)
            elif target in on_path:
                chain = path[on_path[target]:]
                turn = chain.index(min(chain))
                chain = chain[turn:] + chain[:turn]
                if tuple(chain) not in seen:
                    seen.add(tuple(chain))
                    found.append(chain)
            elif target not in done:
                on_path[target] = len(path)
                path.append(target)
                pending.append(iter(graph.get(target, ())))

    for node in sorted(graph):
        if node not in done:
            walk(node)
    return found


def main():
    root = sys.argv[1]
    found = circles(unit_graph(root))
    for chain in found:
        print("FAIL: include circle: " + " -> ".join(chain + [chain[0]]),
              file=sys.stderr)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
