"""The source files of the tree and their quoted includes, as the tree's checks read them (build
folders (build*), hidden folders and the folders a check names are left out, in a stable order),
and the checks' allow-lists of "from -> to, ..." rules."""

import fnmatch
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


def read_rules(path):
    """[(from-pattern, [to-patterns])] of an allow-list, in the file's order, the rules of one
    from-pattern joined; # starts a comment. ValueError names a line that is no rule."""
    rules = {}
    with open(path, encoding="utf-8") as listing:
        for number, line in enumerate(listing, 1):
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            parts = [part.strip() for part in line.split("->")]
            targets = [target.strip() for target in parts[-1].split(",")] if len(parts) == 2 else []
            if len(parts) != 2 or not parts[0] or not all(targets):
                raise ValueError(f"{path}:{number}: expected 'from -> to, ...', found '{line}'")
            rules.setdefault(parts[0], []).extend(targets)
    return list(rules.items())


def is_allowed(edge, rules):
    """Whether the first rule whose from-pattern matches the edge's source allows its target."""
    source, target = edge
    for source_pattern, target_patterns in rules:
        if fnmatch.fnmatchcase(source, source_pattern):
            return any(fnmatch.fnmatchcase(target, pattern) for pattern in target_patterns)
    return False
