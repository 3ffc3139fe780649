#!/usr/bin/env python3
"""Transcribes the field tables of the design documents into common/catalogue/catalogue_content.inc.

Usage: tools/gen_field_catalogue.py DOCUMENT.md [DOCUMENT.md ...] [-o OUTPUT]

The documents are searched for the sections that hold the catalogue's tables (found by their
titles). Every table row becomes one row of the generated file, with the weekly, monthly, yearly
and intraday-history twins that a table row stands for written out, so that each line of the
output is one catalogue entry and can be checked against the row it came from. The output lists
the plain entries in catalogue order, then the indicator families, then the id ranges of the two
marks. The script checks the counts the documents give and fails rather than write a catalogue
that disagrees with them.

Where the tables leave the interleaving of the history blocks open (the intraday, historical
series and history indicator entries, and the five portfolio columns that stand among them), the
script fills the remaining positions by a fixed rule: the run of intraday fields comes first,
then the historical series rows, then the history indicator rows; each intraday indicator that
stands apart follows the rows of its daily twin where the given order of those entries allows;
no daily/weekly/monthly triple or grouped run is split by an entry of another block.
"""

import argparse
import pathlib
import re
import sys

PLAIN_COUNT = 2535
FAMILY_COUNT = 74
FAMILY_MEMBER_COUNT = 231


class Fail(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Fail(message)


# ----------------------------------------------------------------------------------------------
# Reading the documents


def section(text, title):
    """The body of the section whose heading ends with ': title'."""
    lines = text.split("\n")
    start = None
    for i, line in enumerate(lines):
        if line.startswith("# ") and line.endswith(": " + title):
            start = i + 1
            break
    check(start is not None, f"section '{title}' not found")
    end = len(lines)
    for j in range(start, len(lines)):
        if lines[j].startswith("# "):
            end = j
            break
    return "\n".join(lines[start:end])


def split_cells(line):
    cells = [c.strip() for c in line.strip().split("|")]
    check(cells[0] == "" and cells[-1] == "", f"not a table row: {line}")
    return cells[1:-1]


def tables(body):
    """(text before the table, header cells, rows of cells) for every table of a section."""
    result = []
    before = []
    lines = body.split("\n")
    i = 0
    while i < len(lines):
        line = lines[i]
        if line.startswith("|"):
            header = split_cells(line)
            check(re.fullmatch(r"\|(\s*-+\s*\|)+", lines[i + 1].strip()) is not None,
                  f"table without separator: {line}")
            rows = []
            i += 2
            while i < len(lines) and lines[i].startswith("|"):
                row = split_cells(lines[i])
                check(len(row) == len(header), f"row width differs from header: {lines[i]}")
                rows.append(row)
                i += 1
            result.append(("\n".join(before), header, rows))
            before = []
            continue
        before.append(line)
        i += 1
    return result


def last_paragraph(text):
    paras = [p.strip() for p in text.strip().split("\n\n") if p.strip()]
    return paras[-1] if paras else ""


def code_name(cell):
    m = re.fullmatch(r"`([A-Za-z0-9_]+)`", cell)
    check(m is not None, f"not a name: {cell}")
    return m.group(1)


def parse_int(cell):
    check(re.fullmatch(r"-?\d+", cell) is not None, f"not a number: {cell}")
    return int(cell)


LABEL_TOKEN = re.compile(r'"([^"]*)"|(TAB)|(/)|(\s+)')


def parse_label(cell):
    """A label cell: one text, or short and long text separated by '/'; TAB is a tab character."""
    labels, current, pos = [], [], 0
    while pos < len(cell):
        m = LABEL_TOKEN.match(cell, pos)
        check(m is not None, f"unreadable label: {cell}")
        if m.group(1) is not None:
            current.append(m.group(1))
        elif m.group(2):
            current.append("\t")
        elif m.group(3):
            labels.append("".join(current))
            current = []
        pos = m.end()
    labels.append("".join(current))
    check(len(labels) in (1, 2), f"label with more than two texts: {cell}")
    return labels[0], labels[-1]


def parse_tuple(text):
    m = re.fullmatch(r"(\d+)/(\d+)/(\d+)/(-?\d+)", text.strip())
    return tuple(int(g) for g in m.groups()) if m else None


def split_other(cell):
    """Items of an Other cell, separated by ';' or ',' outside quotes."""
    items, current, quoted = [], [], False
    for ch in cell:
        if ch == '"':
            quoted = not quoted
        if ch in ";," and not quoted:
            items.append("".join(current).strip())
            current = []
        else:
            current.append(ch)
    items.append("".join(current).strip())
    return [i for i in items if i]


OTHER_LABEL = re.compile(r'(weekly|monthly|yearly|weekly and monthly|HIR) (short|long) label "([^"]*)"')
OTHER_NAME = re.compile(r"(monthly) name `([A-Za-z0-9_]+)`")
IGNORED_NOTES = {"not exported", "yearly not exported", "quarterly not exported", "not registered",
                 "no yearly twin"}


def parse_other(cell, default):
    """The format tuple of a row and its notes: editable, daily only, twin overrides."""
    result = {"tuple": default, "editable": False, "daily_only": False, "overrides": [],
              "notes": set()}
    for item in split_other(cell):
        t = parse_tuple(item)
        if t:
            result["tuple"] = t
        elif item == "editable":
            result["editable"] = True
        elif item == "daily only":
            result["daily_only"] = True
        elif item in IGNORED_NOTES:
            result["notes"].add(item)
        elif OTHER_LABEL.fullmatch(item):
            m = OTHER_LABEL.fullmatch(item)
            for who in m.group(1).split(" and "):
                result["overrides"].append((who, m.group(2) + "Label", m.group(3)))
        elif OTHER_NAME.fullmatch(item):
            m = OTHER_NAME.fullmatch(item)
            result["overrides"].append((m.group(1), "name", m.group(2)))
        else:
            raise Fail(f"unknown note '{item}' in: {cell}")
    return result


def id_list(text):
    """'70427, 70400-70408, then 70428' -> the ids in order."""
    ids = []
    for a, b in re.findall(r"(\d+)(?:-(\d+))?", text):
        lo = int(a)
        hi = int(b) if b else lo
        check(hi >= lo, f"backward range in {text}")
        ids.extend(range(lo, hi + 1))
    return ids


# ----------------------------------------------------------------------------------------------
# Entries


class Entry:
    def __init__(self, id_, kind, name, short, long_, category, fmt, block):
        self.id = id_
        self.kind = kind
        self.name = name
        self.short = short
        self.long = long_
        self.category = category
        self.fmt = fmt
        self.block = block
        self.position = None


def apply_overrides(entry, overrides, who):
    for target, field, value in overrides:
        if target != who:
            continue
        if field == "name":
            entry.name = value
        elif field == "shortLabel":
            entry.short = value
        elif field == "longLabel":
            entry.long = value


def check_targets(overrides, twins, row):
    """Every override of a row names a twin the row has."""
    for target, _, _ in overrides:
        check(target in twins, f"row {row}: no {target} twin to take '{target}' values")


# ----------------------------------------------------------------------------------------------
# The blocks


def quote_fields(text):
    body = section(text, "Quote fields")
    placed = []
    for before, header, rows in tables(body):
        check(header == ["Id", "Name", "Label", "Other"], f"quote table header {header}")
        m = re.search(r"\*\*Positions ([0-9\- and]+): ([^*]+)\*\*", before)
        check(m is not None, "quote table without positions")
        positions = id_list(m.group(1))
        check(len(positions) == len(rows), f"quote table {m.group(1)}: {len(rows)} rows")
        for pos, row in zip(positions, rows):
            short, long_ = parse_label(row[2])
            other = parse_other(row[3], (3, 1, 102, 3))
            check_targets(other["overrides"], (), row[0])
            e = Entry(parse_int(row[0]), 0, code_name(row[1]), short, long_, "D", other["tuple"],
                      "Quote fields: " + m.group(2))
            e.position = pos
            placed.append(e)
    check(len(placed) == 286, f"quote fields: {len(placed)}")
    return placed


def portfolio_columns(text):
    body = section(text, "Portfolio columns")
    (_, header, rows), = tables(body)
    check(header == ["Id", "Label", "Other", "Holds"], f"portfolio header {header}")
    entries, editable = [], []
    for row in rows:
        short, long_ = parse_label(row[1])
        other = parse_other(row[2], (3, 1, 102, 3))
        check_targets(other["overrides"], (), row[0])
        e = Entry(parse_int(row[0]), 0, "", short, long_, "X", other["tuple"], "Portfolio columns")
        entries.append(e)
        if other["editable"]:
            editable.append(e.id)
    check(len(entries) == 38, f"portfolio columns: {len(entries)}")
    return entries, editable


def intraday(text):
    body = section(text, "Intraday fields and intraday indicators")
    ts = tables(body)
    check(len(ts) == 3, "intraday: three tables expected")
    (_, h1, rows_i), (_, h2, rows_hi), (_, h3, rows_ir) = ts
    check(h1 == ["Id", "Name", "Label", "Other"] and h2 == h1, "intraday headers")
    check(h3 == ["IR id", "HIR id", "Daily twin", "Kind", "Name", "Label", "Other"], f"IR header {h3}")

    def simple(rows, category, default, block):
        out = []
        for row in rows:
            short, long_ = parse_label(row[2])
            other = parse_other(row[3], default)
            check_targets(other["overrides"], (), row[0])
            out.append(Entry(parse_int(row[0]), 0, code_name(row[1]), short, long_, category,
                             other["tuple"], block))
        return out

    run_i = simple(rows_i, "I", (100, 1, 102, 0), "Intraday fields")
    run_hi = simple(rows_hi, "HI", (3, 1, 102, 3), "Intraday history")
    ir_by_id, hir_run, daily_twin = {}, [], {}
    for row in rows_ir:
        ir_id, hir_id = parse_int(row[0]), parse_int(row[1])
        check(hir_id == ir_id + 84000, f"HIR id {hir_id} of {ir_id}")
        kind = parse_int(row[3])
        check(kind != 0, f"IR {ir_id} without indicator kind")
        name = code_name(row[4])
        check(name.startswith("jovxi"), f"IR name {name}")
        short, long_ = parse_label(row[5])
        other = parse_other(row[6], (7, 1, 102, 5))
        check_targets(other["overrides"], ("HIR",), ir_id)
        ir = Entry(ir_id, kind, name, short, long_, "IR", other["tuple"], "Intraday indicators")
        hir = Entry(hir_id, kind, "jovxhi" + name[len("jovxi"):], short, long_, "HIR", other["tuple"],
                    "Indicators over intraday history")
        apply_overrides(hir, other["overrides"], "HIR")
        ir_by_id[ir_id] = ir
        hir_run.append(hir)
        daily_twin[ir_id] = parse_int(row[2])
    check(len(run_i) == 19 and len(run_hi) == 8 and len(ir_by_id) == 103, "intraday counts")

    m = re.search(r'The "IR" entries, in catalogue order, have the ids: ([0-9, ]+) \(the run of (\d+)\), '
                  r"then ([0-9, ]+)\.", body)
    check(m is not None, "catalogue order of the intraday indicators not found")
    first = id_list(m.group(1))
    rest = id_list(m.group(3))
    check(len(first) == int(m.group(2)), "run of intraday indicators")
    check(sorted(first + rest) == sorted(ir_by_id), "intraday indicator order lists other ids")
    return run_i, run_hi, hir_run, [ir_by_id[i] for i in first], [ir_by_id[i] for i in rest], daily_twin


def order_groups(body):
    """The groups whose daily entries come first, then weekly, then monthly."""
    m = re.search(r"- Order:[^\n]*except in \w+ groups of rows[^:]*: ([^\n]*)", body)
    check(m is not None, "order groups not found")
    return [id_list(g) for g in re.findall(r"\(([0-9, \-]+)\)", m.group(1))]


def history_rows(body, header, prefix, categories, block, twin_columns):
    """Rows of a daily/weekly/monthly table expanded into units in catalogue order."""
    (_, h, rows), = tables(body)
    check(h[:5] == header, f"history header {h}")
    groups = order_groups(body)
    group_of = {d: tuple(g) for g in groups for d in g}
    units, pending_group, entries = [], [], []
    twins = {}
    for row in rows:
        daily = parse_int(row[0])
        name = code_name(row[1])
        check(name.startswith(prefix), f"{name} lacks {prefix}")
        base = name[len(prefix):]
        kind = parse_int(row[2])
        short, long_ = parse_label(row[3])
        other = parse_other(row[4], (7, 1, 102, 5))
        if twin_columns:
            twins[daily] = row[5:]
        triple = [Entry(daily, kind, name, short, long_, categories[0], other["tuple"], block)]
        apply_overrides(triple[0], other["overrides"], "daily")
        if not other["daily_only"]:
            for k, who in ((1, "weekly"), (2, "monthly")):
                e = Entry(daily + 10000 * k, kind, prefix + "wm"[k - 1] + base, short, long_,
                          categories[k], other["tuple"], block)
                apply_overrides(e, other["overrides"], who)
                triple.append(e)
        check_targets(other["overrides"], ("daily",) if other["daily_only"] else ("daily", "weekly", "monthly"),
                      daily)
        entries.extend(triple)
        if daily in group_of:
            pending_group.append(triple)
            if [t[0].id for t in pending_group] == list(group_of[daily]):
                units.append([t[k] for k in range(3) for t in pending_group])
                pending_group = []
        else:
            check(not pending_group, f"group broken at {daily}")
            units.append(triple)
    check(not pending_group, "unfinished order group")
    return units, entries, twins


def historical_series(text):
    body = section(text, "Historical series fields")
    units, entries, _ = history_rows(body, ["Id", "Name", "Kind", "Label", "Other"], "jovh",
                                     ("HD", "HW", "HM"), "Historical series fields", False)
    check(len(entries) == 355, f"historical series: {len(entries)}")
    return units, entries


def history_indicators(text):
    body = section(text, "Indicator fields over daily, weekly and monthly history")
    units, entries, twins = history_rows(body, ["Id", "Name", "Kind", "Label", "Other"], "jovxh",
                                         ("HDR", "HWR", "HMR"),
                                         "Indicator fields over daily, weekly and monthly history", True)
    check(len(entries) == 312, f"history indicators: {len(entries)}")
    return units, entries, twins


HEADING = re.compile(r"^(?:\*([^*]+)\*|([A-Z][^,\n]*)), positions (\d+)-(\d+)(?: \(see above\))?, "
                     r"default (\d+/\d+/\d+/-?\d+):$")


def dated_tables(body, block):
    """Tables headed 'Title, positions a-b, default tuple:'; returns placed entries and the
    earnings rows (one row for a quarterly and a yearly entry)."""
    placed = []
    for before, header, rows in tables(body):
        if header[:2] == ["Ids", "Series"] or header[:2] == ["Ids", "Group"]:
            continue
        m = HEADING.match(last_paragraph(before))
        check(m is not None, f"table heading not understood: {last_paragraph(before)}")
        title = m.group(1) or m.group(2)
        first, last = int(m.group(3)), int(m.group(4))
        default = parse_tuple(m.group(5))
        check(header == ["Id", "Name", "Label", "Other"], f"header {header}")
        quarterly, yearly = [], []
        for row in rows:
            ids = [int(x) for x in re.findall(r"\d+", row[0])]
            name = code_name(row[1])
            short, long_ = parse_label(row[2])
            other = parse_other(row[3], default)
            check_targets(other["overrides"], ("yearly",) if len(ids) == 2 else (), ids[0])
            e = Entry(ids[0], 0, name, short, long_, "HD", other["tuple"], f"{block}: {title}")
            quarterly.append(e)
            if len(ids) == 2:
                check(ids[1] == ids[0] + 1000 and "EarningsQ" in name, f"yearly twin of {ids[0]}")
                y = Entry(ids[1], 0, name.replace("EarningsQ", "EarningsY"), short, long_, "HD",
                          other["tuple"], f"{block}: {title}")
                apply_overrides(y, other["overrides"], "yearly")
                yearly.append(y)
            else:
                check(len(ids) == 1, f"ids {row[0]}")
        run = quarterly + yearly
        check(len(run) == last - first + 1, f"{title}: {len(run)} rows for positions {first}-{last}")
        for k, e in enumerate(run):
            e.position = first + k
        placed.extend(run)
    return placed


def event_fields(text):
    body = section(text, "Dividend, earnings, estimate, insider and option fields")
    placed = dated_tables(body, "Dividend, earnings, estimate, insider and option fields")
    check(len(placed) == 203, f"event fields: {len(placed)}")
    return placed


def profile_fields(text):
    body = section(text, "Company profile and statistics fields")
    placed = dated_tables(body, "Company profile and statistics fields")
    check(len(placed) == 202, f"profile fields: {len(placed)}")
    return placed


def statement_fields(text):
    body = section(text, "Financial statement fields")
    by_id = {}
    for before, header, rows in tables(body):
        check(header == ["Id", "Name", "Label", "Other"], f"statement header {header}")
        title = last_paragraph(before).rstrip(":")
        for row in rows:
            q = parse_int(row[0])
            name = code_name(row[1])
            check(re.match(r"jovh(bs|is|cf)q", name) is not None, f"statement name {name}")
            short, long_ = parse_label(row[2])
            other = parse_other(row[3], (100, 1, 102, 0))
            check_targets(other["overrides"], ("yearly",), q)
            block = f"Financial statement fields: {title}"
            by_id[q] = Entry(q, 0, name, short, long_, "HD", other["tuple"], block)
            y = Entry(q + 1000, 0, name[:6] + "y" + name[7:], short, long_, "HD", other["tuple"], block)
            apply_overrides(y, other["overrides"], "yearly")
            by_id[q + 1000] = y
    check(len(by_id) == 378, f"statement fields: {len(by_id)}")

    m = re.search(r"positions (\d+)-(\d+) \([^)]*\) and (\d+)-(\d+) \(", body)
    check(m is not None, "statement positions not found")
    stretches = [(int(m.group(1)), int(m.group(2))), (int(m.group(3)), int(m.group(4)))]
    order, current, previous = [[], []], -1, []
    for line in body.split("\n"):
        if line.startswith("First stretch:"):
            current = 0
        elif line.startswith("Second stretch:"):
            current = 1
        else:
            s = re.match(r"^\d+\. [^:]*: (.*)$", line)
            if s and current >= 0:
                listing = s.group(1)
                same = re.match(r"the same (\d+) ids \+ 1000 in the same order\.", listing)
                if same:
                    check(len(previous) == int(same.group(1)), f"'the same' count in {line}")
                    ids = [i + 1000 for i in previous]
                else:
                    count = re.search(r"\((\d+)(?: entries)?\)\.$", listing)
                    check(count is not None, f"statement run without count: {line}")
                    ids = id_list(listing[:count.start()])
                    check(len(ids) == int(count.group(1)), f"run count in {line}")
                order[current].extend(ids)
                previous = ids
    placed = []
    for (first, last), ids in zip(stretches, order):
        check(len(ids) == last - first + 1, f"stretch {first}-{last}: {len(ids)} ids")
        for k, i in enumerate(ids):
            e = by_id.pop(i)
            e.position = first + k
            placed.append(e)
    check(not by_id, f"statement entries without a position: {sorted(by_id)}")
    return placed


def metric_fields(text):
    body = section(text, "Key metric, ratio and growth fields")
    m = re.search(r"occupy catalogue positions (\d+) to (\d+)", body)
    check(m is not None, "metric positions not found")
    position, last = int(m.group(1)), int(m.group(2))
    placed = []
    for before, header, rows in tables(body):
        if header[0] == "Block":
            continue
        check(header == ["Quarterly id", "Base", "Label", "Other"], f"metric header {header}")
        h = re.match(r"(.*) \(`([A-Za-z]+)`, `([A-Za-z]+)`\):$", last_paragraph(before))
        check(h is not None, f"metric heading {last_paragraph(before)}")
        title, qprefix, yprefix = h.groups()
        quarterly, yearly = [], []
        for row in rows:
            q = parse_int(row[0])
            check(not quarterly or q == quarterly[-1].id + 1, f"metric run not contiguous at {q}")
            base = code_name(row[1])
            short, long_ = parse_label(row[2])
            other = parse_other(row[3], (3, 1, 102, 3))
            check_targets(other["overrides"], ("yearly",), q)
            block = f"Key metric, ratio and growth fields: {title}"
            quarterly.append(Entry(q, 0, qprefix + base, short, long_, "HD", other["tuple"], block))
            y = Entry(q + 100000, 0, yprefix + base, short, long_, "HD", other["tuple"], block)
            apply_overrides(y, other["overrides"], "yearly")
            yearly.append(y)
        for e in quarterly + yearly:
            e.position = position
            position += 1
            placed.append(e)
    check(position == last + 1 and len(placed) == 528, f"metric fields: {len(placed)}")
    return placed


def families(text):
    body = section(text, "Indicator families")
    fam_rows = None
    for _, header, rows in tables(body):
        if header[:2] == ["#", "Base name"]:
            fam_rows = rows
    check(fam_rows is not None, "family table not found")
    out = []
    for row in fam_rows:
        check(parse_int(row[0]) == len(out) + 1, f"family number {row[0]}")
        base = code_name(row[1])
        short, long_ = parse_label(row[2])
        kind, preset, indicator = parse_int(row[3]), parse_int(row[4]), parse_int(row[5])
        ids = {}
        for item in row[6].split(","):
            key, value = item.split()
            check(key not in ids, f"family {base}: {key} twice")
            ids[key] = int(value)
        p = [-1, -1, -1, -1]
        slots_by_kind = {1: {"xh": 1, "xhi": 2, "xi": 3}, 2: {"h": 0, "xh": 1, "xhi": 2, "xi": 3},
                         3: {"rh": 1, "rhi": 2}, 4: {"rh": 1}, 5: {"p": 0}, 6: {"h": 0}, 7: {"hi": 0}}
        check(kind in slots_by_kind, f"family kind {kind}")
        check(set(ids) == set(slots_by_kind[kind]), f"family {base}: ids {ids} for kind {kind}")
        for key, value in ids.items():
            p[slots_by_kind[kind][key]] = value
        out.append((kind, preset, base, indicator, short, long_, p))
    check(len(out) == FAMILY_COUNT, f"families: {len(out)}")
    return out


def family_member_ids(fam):
    kind, _, _, _, _, _, p = fam
    daily = lambda n: [n, n + 10000, n + 20000]
    if kind == 1:
        return daily(p[1]) + [p[2], p[3]]
    if kind == 2:
        return daily(p[0]) + daily(p[1]) + [p[2], p[3]]
    if kind == 3:
        return daily(p[1]) + [p[2]]
    if kind == 4:
        return daily(p[1])
    return [p[0]]


def marks(text):
    body = section(text, "Catalogue entry and catalogue object")
    m = re.search(r"the editable mark is set on (\d+) entries[^:]*: ids ([^.]*)\.", body)
    check(m is not None, "editable mark not found")
    editable = (int(m.group(1)), m.group(2))
    m = re.search(r"The live mark is set on (\d+) entries: ids (.*?)\. Every other", body)
    check(m is not None, "live mark not found")
    live = (int(m.group(1)), re.sub(r"\([^)]*\)", "", m.group(2)))

    def ranges(listing):
        out = []
        for a, b in re.findall(r"(\d+)(?:-(\d+))?", listing):
            out.append((int(a), int(b) if b else int(a)))
        return out

    return (editable[0], ranges(editable[1])), (live[0], ranges(live[1]))


# ----------------------------------------------------------------------------------------------
# Catalogue order of the history blocks


def pack_history(holes, units, singles):
    """Pours units (lists of entries that stay together) and singles (entries that each have the
    unit index they prefer to follow) into the holes, keeping both orders."""
    placed_units = 0
    unit_queue = list(units)
    single_queue = list(singles)
    for first, last in holes:
        pos, cap = first, last - first + 1
        while cap > 0:
            if single_queue and single_queue[0][1] < placed_units:
                item = [single_queue.pop(0)[0]]
            elif unit_queue and len(unit_queue[0]) <= cap:
                item = unit_queue.pop(0)
                placed_units += 1
            elif single_queue:
                item = [single_queue.pop(0)[0]]
            else:
                raise Fail(f"cannot fill positions {pos}-{last}")
            for e in item:
                e.position = pos
                pos += 1
            cap -= len(item)
    check(not unit_queue and not single_queue, "history entries left over")


def holes_of(taken):
    holes, start = [], None
    for p in range(PLAIN_COUNT + 1):
        free = p < PLAIN_COUNT and p not in taken
        if free and start is None:
            start = p
        elif not free and start is not None:
            holes.append((start, p - 1))
            start = None
    return holes


def build(text):
    quotes = quote_fields(text)
    portfolio, editable_from_table = portfolio_columns(text)
    run_i, run_hi, hir_run, ir_first, ir_rest, ir_daily_twin = intraday(text)
    series_units, series = historical_series(text)
    indicator_units, indicators, _ = history_indicators(text)
    events = event_fields(text)
    profile = profile_fields(text)
    statements = statement_fields(text)
    metrics = metric_fields(text)
    fams = families(text)
    (editable_count, editable_ranges), (live_count, live_ranges) = marks(text)

    placed = quotes + events + profile + statements + metrics
    taken = {e.position: e for e in placed}
    check(len(taken) == len(placed), "two tables claim one position")

    # The portfolio columns that stand among the quote fields fill its open places in table order.
    quote_holes = [p for p in range(max(e.position for e in quotes if e.position < 200) + 1)
                   if p not in taken]
    for pos, e in zip(quote_holes, portfolio):
        e.position = pos
        taken[pos] = e
    late_columns = portfolio[len(quote_holes):]
    by_name = {e.name: e for e in quotes}
    anchors = {1000: "jovName", 1002: "jovExchange", 1022: "jovLastUpdate", 1029: "jovTimeValue"}
    for column, name in anchors.items():
        column_entry = next(e for e in portfolio if e.id == column)
        check(column_entry.position == by_name[name].position + 1, f"{column} does not follow {name}")

    # The remaining columns stand after named history entries.
    late = {e.id: e for e in late_columns}
    check(sorted(late) == [1031, 1032, 1033, 1040, 1043], f"late columns {sorted(late)}")
    follow = {"jovxhmReverseConnorsRSI": [1031, 1032], "jovhDelete": [1033, 1040],
              "jovxhmUDVRSlope": [1043]}

    def attach(units):
        out = []
        for unit in units:
            unit = list(unit)
            for name, columns in follow.items():
                for k, e in enumerate(unit):
                    if e.name == name:
                        unit[k + 1:k + 1] = [late[c] for c in columns]
            out.append(unit)
        return out

    series_units = attach(series_units)
    indicator_units = attach(indicator_units)
    # The intraday history run stands between the daily and the weekly close.
    for unit in series_units:
        if unit[0].name == "jovhClose":
            unit[1:1] = run_hi
    units = [run_i + hir_run + ir_first] + series_units + indicator_units
    unit_of_daily = {}
    for k, unit in enumerate(units):
        for e in unit:
            unit_of_daily.setdefault(e.id, k)
    singles = [(e, unit_of_daily[ir_daily_twin[e.id]]) for e in ir_rest]
    pack_history(holes_of(taken), units, singles)

    plain = placed + portfolio + run_i + run_hi + hir_run + ir_first + ir_rest + series + indicators
    check(len(plain) == PLAIN_COUNT, f"{len(plain)} plain entries")
    order = sorted(plain, key=lambda e: e.position)
    check([e.position for e in order] == list(range(PLAIN_COUNT)), "positions are not 0..2534")
    check(len({e.id for e in plain}) == PLAIN_COUNT, "two entries share an id")
    named = [e.name.lower() for e in plain if e.name]
    check(len(set(named)) == len(named), "two entries share a lower-case name")
    check(order[0].id == 371, "the first entry is not 371")

    member_ids = [i for f in fams for i in family_member_ids(f)]
    check(len(member_ids) == FAMILY_MEMBER_COUNT, f"{len(member_ids)} family members")
    check(len(set(member_ids)) == len(member_ids), "two family members share an id")
    check(not set(member_ids) & {e.id for e in plain}, "a family member has a plain id")

    ids = {e.id for e in plain}
    for count, ranges_, what in ((editable_count, editable_ranges, "editable"),
                                 (live_count, live_ranges, "live")):
        marked = [i for a, b in ranges_ for i in range(a, b + 1)]
        check(len(marked) == count, f"{what}: {len(marked)} ids, {count} expected")
        check(all(i in ids for i in marked), f"{what}: id without entry")
    editable_ids = sorted(i for a, b in editable_ranges for i in range(a, b + 1))
    check(editable_ids == sorted(editable_from_table), "editable columns differ from the table")
    return order, fams, editable_ranges, live_ranges


# ----------------------------------------------------------------------------------------------
# Output


def literal(text):
    check(all(32 <= ord(c) < 127 or c == "\t" for c in text), f"unexpected character in {text!r}")
    return 'L"' + text.replace("\\", "\\\\").replace('"', '\\"').replace("\t", "\\t") + '"'


def render(order, fams, editable_ranges, live_ranges):
    out = [
        "// Generated by tools/gen_field_catalogue.py: the field catalogue's entries.",
        "// Do not edit by hand: run the script again. Included once, by catalogue_content.cpp.",
        "// clang-format off",
        "",
        "// The plain entries in catalogue order, one entry a line: id, indicator kind, formula name,",
        "// short label, long label, category, value type, value class, format code, decimals.",
        "inline constexpr CFxContentRow kPlainEntryRows[] = {",
    ]
    block = None
    for e in order:
        if e.block != block:
            block = e.block
            out.append(f"    // {block} (from position {e.position})")
        v, c, f, d = e.fmt
        out.append(f"    {{{e.id}, {e.kind}, {literal(e.name)}, {literal(e.short)}, {literal(e.long)}, "
                   f"{literal(e.category)}, {v}, {c}, {f}, {d}}},")
    out += [
        "};",
        "",
        "// The indicator families in catalogue order: family kind, family value type, base name,",
        "// indicator kind, short label, long label, and the four ids the family is made from",
        "// (history, indicator, indicator over intraday history, intraday indicator; -1 unused).",
        "inline constexpr CFamilyContentRow kFamilyRows[] = {",
    ]
    for kind, preset, base, indicator, short, long_, p in fams:
        out.append(f"    {{{kind}, {preset}, {literal(base)}, {indicator}, {literal(short)}, {literal(long_)}, "
                   f"{p[0]}, {p[1]}, {p[2]}, {p[3]}}},")
    out += ["};", "", "// Entries that carry the editable mark (portfolio columns the user fills in).",
            "inline constexpr CIdRange kEditableIdRanges[] = {"]
    out += [f"    {{{a}, {b}}}," for a, b in editable_ranges]
    out += ["};", "", "// Entries that carry the live mark.", "inline constexpr CIdRange kLiveIdRanges[] = {"]
    out += [f"    {{{a}, {b}}}," for a, b in live_ranges]
    out += ["};", "// clang-format on", ""]
    return "\n".join(out)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("documents", nargs="+", type=pathlib.Path)
    parser.add_argument("-o", "--output", type=pathlib.Path,
                        default=pathlib.Path(__file__).resolve().parent.parent
                        / "common" / "catalogue" / "catalogue_content.inc")
    args = parser.parse_args()
    text = "\n".join(p.read_text(encoding="utf-8") for p in args.documents)
    try:
        result = render(*build(text))
    except Fail as failure:
        print(f"gen_field_catalogue: {failure}", file=sys.stderr)
        return 1
    args.output.write_text(result, encoding="utf-8")
    print(f"gen_field_catalogue: wrote {args.output}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
