#!/usr/bin/env python3
"""Checks that the program's sources keep to their layers.

Every file under src/ sits in the folder of one layer, declares no namespace but that folder's
(anonymous ones aside), and includes the program's headers only from its own layer or the ones
below it. Each layer's library in CMakeLists.txt links only layers below it. Prints every breach
and exits with 1 when there is one.

Usage: check_layers.py SOURCE_DIR
"""

import pathlib
import re
import sys

# The layers, bottom to top: a layer may use those before it in this list, never those after.
LAYERS = ["charset", "runtime", "terminal", "bracket", "dialogue"]

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
NAMESPACE = re.compile(r"^\s*namespace\s+([A-Za-z_][\w:]*)\s*\{")
LAYER_CALL = re.compile(r"\bbracket_layer\(\s*(\w+)(.*?)\)", re.DOTALL)


def check_sources(src):
    breaches = []
    for path in sorted(p for p in src.rglob("*") if p.is_file()):
        relative = path.relative_to(src)
        shown = f"src/{relative.as_posix()}"
        layer = relative.parts[0] if len(relative.parts) > 1 else None
        if layer not in LAYERS:
            breaches.append(f"{shown}: not in the folder of a layer ({', '.join(LAYERS)})")
            continue
        level = LAYERS.index(layer)
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            if match := INCLUDE.match(line):
                header = match.group(1)
                used = header.split("/")[0] if "/" in header else None
                if used not in LAYERS or not (src / header).is_file():
                    breaches.append(f"{shown}:{number}: includes {header}, which is no header "
                                    "of a layer")
                elif LAYERS.index(used) > level:
                    breaches.append(f"{shown}:{number}: includes {header} of layer {used}, "
                                    f"above its own layer {layer}")
            elif match := NAMESPACE.match(line):
                name = match.group(1)
                if name != layer:
                    breaches.append(f"{shown}:{number}: namespace {name} in the folder of "
                                    f"layer {layer}")
    return breaches


def check_libraries(cmake_file):
    breaches = []
    text = cmake_file.read_text(encoding="utf-8")
    # The definition of bracket_layer itself takes its arguments by name, not as a call.
    text = re.sub(r"function\(bracket_layer.*?endfunction\(\)", "", text, flags=re.DOTALL)
    defined = []
    for match in LAYER_CALL.finditer(text):
        layer, arguments = match.group(1), match.group(2)
        defined.append(layer)
        if layer not in LAYERS:
            breaches.append(f"CMakeLists.txt: library of {layer}, which is no layer")
            continue
        links = re.search(r"\bLINKS\b(.*)", arguments, re.DOTALL)
        for linked in links.group(1).split() if links else []:
            used = linked.removesuffix("_layer")
            if used not in LAYERS or LAYERS.index(used) >= LAYERS.index(layer):
                breaches.append(f"CMakeLists.txt: the library of layer {layer} links {linked}, "
                                "which is not a layer below it")
    for layer in LAYERS:
        if layer not in defined:
            breaches.append(f"CMakeLists.txt: layer {layer} has no library")
    return breaches


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    root = pathlib.Path(sys.argv[1])
    breaches = check_sources(root / "src") + check_libraries(root / "CMakeLists.txt")
    for breach in breaches:
        print(breach)
    if breaches:
        print(f"{len(breaches)} breach(es) of the layers {' < '.join(LAYERS)}")
        return 1
    print(f"every source keeps to its layer: {' < '.join(LAYERS)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
