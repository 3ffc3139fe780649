#!/usr/bin/env python3
"""Writes engine/aaii/aaii_catalogue_entries.cpp from tools/aaii_catalogue/entries.txt.

Refuses to write when a count differs: 1063 entries in all, 414 in half A and 649 in half B,
and each table's own count.

Rules for an entry that no telling row gives:
- type letter: the table's default;
- a name ending Y_X is periodic up to 7, Q_X up to 8; every M_X / M_x name must be a telling row;
  any other name is not periodic;
- description and group, made from the name's words (split at case changes and digit runs;
  the word "Pcnt" reads "%"):
  - item + Y_X: "<item> Year %d", group "<item>";
  - item + Q_X: "<item> Qtr %d", group "<item>";
  - item + 12M: "<item> 12 Month", group "<item>";
  - any other name: its words, no group.
  In a periodic description a literal percent sign is written %%.
- a mirrored entry takes the source entry's fields, with the source word replaced by the
  mirror word in its name, description and group, unless a telling row gives it.
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SOURCE = os.path.join(ROOT, "tools", "aaii_catalogue", "entries.txt")
TARGET = os.path.join(ROOT, "engine", "aaii", "aaii_catalogue_entries.cpp")
TOTAL, HALVES = 1063, {"A": 414, "B": 649}


def words(item):
    parts = re.findall(r"[A-Z]+(?=[A-Z][a-z])|[A-Z]?[a-z$]+|[A-Z]+|\d+|\$", item)
    return " ".join("%" if p == "Pcnt" else p for p in parts)


def default_texts(name):
    for suffix, label in (("Y_X", "Year"), ("Q_X", "Qtr")):
        if name.endswith(suffix):
            item = words(name[:-3])
            return item.replace("%", "%%") + " " + label + " %d", item
    if name.endswith("12M"):
        item = words(name[:-3])
        return item + " 12 Month", item
    return words(name), ""


def default_period(name):
    if name.endswith("Y_X"):
        return 7
    if name.endswith("Q_X"):
        return 8
    if name.upper().endswith("M_X"):
        raise SystemExit(f"{name}: a monthly entry needs a telling row")
    return 0


def read():
    tables, telling, order = {}, {}, []
    current = None
    for raw in open(SOURCE, encoding="ascii"):
        line = raw.rstrip("\n")
        if not line or line.startswith("#"):
            continue
        if line.startswith("@table "):
            _, tag, count, half, letter = line.split()
            current = {"tag": tag, "count": int(count), "half": half, "type": letter, "rows": []}
            tables[tag] = current
            order.append(current)
        elif line.startswith("@mirror "):
            _, tag, count, half, letter, source, old, new = line.split()
            current = {"tag": tag, "count": int(count), "half": half, "type": letter,
                       "mirror": (source, old, new), "rows": []}
            tables[tag] = current
            order.append(current)
        elif line == "@telling":
            current = None
        elif "|" in line:
            name, tag, column, letter, period, description, group = line.split("|")
            telling[name.upper()] = (tag, column, letter, period, description, group)
        else:
            name, column = (part.strip() for part in line.split(" = "))
            current["rows"].append((name, column))
    return order, tables, telling


def build():
    order, tables, telling = read()
    entries, halves = [], {"A": 0, "B": 0}
    by_name = {}
    for table in order:
        if "mirror" in table:
            source, old, new = table["mirror"]
            rows = []
            for name, column in tables[source]["rows"]:
                if not name.startswith(old):
                    raise SystemExit(f"{name} does not start with {old}")
                rows.append((new + name[len(old):], column, by_name[name.upper()], old, new))
        else:
            rows = [(name, column, None, None, None) for name, column in table["rows"]]
        if len(rows) != table["count"]:
            raise SystemExit(f"{table['tag']}: {len(rows)} entries, expected {table['count']}")
        for name, column, mirrored, old, new in rows:
            if mirrored:
                letter, period = mirrored["type"], mirrored["max"]
                description = mirrored["description"].replace(old, new)
                group = mirrored["group"].replace(old, new)
            row = telling.pop(name.upper(), None)
            if mirrored or row:
                pass
            else:
                letter, period = table["type"], default_period(name)
                description, group = default_texts(name)
            if row:
                tag, tcolumn, letter, tperiod, description, group = row
                if tag != table["tag"] or tcolumn != column:
                    raise SystemExit(f"{name}: telling row disagrees on tag or column")
                period = 0 if tperiod == "-" else int(tperiod)
            entry = {"name": name, "tag": table["tag"], "column": column, "type": letter,
                     "max": period, "description": description, "group": group}
            check(entry)
            if name.upper() in by_name:
                raise SystemExit(f"{name}: named twice")
            by_name[name.upper()] = entry
            entries.append(entry)
            halves[table["half"]] += 1
    if telling:
        raise SystemExit(f"telling rows without an entry: {sorted(telling)}")
    if len(entries) != TOTAL or halves != HALVES:
        raise SystemExit(f"{len(entries)} entries {halves}, expected {TOTAL} {HALVES}")
    return entries


def check(entry):
    name, column, period = entry["name"], entry["column"], entry["max"]
    if name.upper().startswith("JOV"):
        raise SystemExit(f"{name}: JOV names belong to the derived ratios")
    if (period > 0) != name.upper().endswith("_X"):
        raise SystemExit(f"{name}: periodic flag and name form disagree")
    if period > 0 and not ("%d" in column or "%s" in column):
        raise SystemExit(f"{name}: a periodic column needs a period place")
    width = len(str(period))
    for p in range(1, period + 1):
        text = column.replace("%d", str(p)).replace("%s", str(p).rjust(width, "0"))
        if len(text) > 10:
            raise SystemExit(f"{name}: column {text} is longer than 10 characters")


def quoted(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def main():
    entries = build()
    lines = [
        "// Generated by tools/gen_aaii_catalogue.py from tools/aaii_catalogue/entries.txt; do not edit.",
        "#include \"engine/aaii/aaii_catalogue_entries.h\"",
        "",
        "namespace jov::aaii {",
        "",
        "// One entry a line, as the list it is made from, however long the line.",
        "// clang-format off",
        f"const AAIICatalogueEntry kAAIICatalogueEntries[{len(entries)}] = {{",
    ]
    for e in entries:
        periodic = 1 if e["max"] > 0 else 0
        lines.append(f"    {{{quoted(e['name'])}, {quoted(e['tag'])}, {quoted(e['column'])}, "
                     f"{quoted(e['type'])}, {periodic}, {e['max']}, {quoted(e['description'])}, "
                     f"{quoted(e['group'])}}},")
    lines += ["};", "// clang-format on", "", "}  // namespace jov::aaii", ""]
    with open(TARGET, "w", encoding="ascii") as out:
        out.write("\n".join(lines))


if __name__ == "__main__":
    sys.exit(main())
