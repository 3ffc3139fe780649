"""The source files of the tree and their quoted includes, as the tree's checks read them: build
folders (build*), hidden folders and the folders a check names are left out, in a stable order."""

import os
import re

INCLUDE_LINE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def source_files(root, suffixes, skipped_names=(), skipped_paths=()):
    """Tree-relative paths ("/" separated) of the files under root whose names end in suffixes.
    skipped_names: folder names left out wherever they are; skipped_paths: tree-relative folders
    left out."""
    for folder, dirs, files in os.walk(root):
        relative = os.path.relpath(folder, root).replace(os.sep, "/")
        prefix = "" if relative == "." else relative + "/"
        dirs[:] = sorted(d for d in dirs
                         if not (d.startswith(".") or d.startswith("build") or d in skipped_names
                                 or prefix + d in skipped_paths))
        for name in sorted(files):
            if name.endswith(suffixes):
                yield prefix + name


def read_includes(root, path):
    """(line number, included name) of every quoted #include of the tree-relative file."""
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as source:
        for number, line in enumerate(source, 1):
            match = INCLUDE_LINE.match(line)
            if match:
                yield number, match.group(1)
