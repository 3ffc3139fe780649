#!/usr/bin/env python3
"""Transcribes the worksheet formula export lists of the design documents into
addin/exports/export_table.inc.

Usage: tools/gen_export_table.py DOCUMENT.md [DOCUMENT.md ...] [-o OUTPUT]

The documents are searched for the sections that list the exported formulas (found by their
titles). Every formula becomes one line of the output: its export name (the XLOPER form; the
XLOPER12 form is the same name with X12 in front), the catalogue id it passes, its shape (which
dispatcher it calls and how its parameters map onto the dispatcher's arguments) and its count of
numbers. Where a list stands for more formulas than it names (the weekly and monthly forms of a
daily formula, the yearly twins of quarterly statements and tables, the five forms of an
indicator), the rule the document states is applied and every formula it yields is written out.

The script checks every count the documents give (per list, per section and per shape over the
whole family) and that no two formulas share a name or an id, and fails rather than write a table
that disagrees with them.
"""

import argparse
import collections
import pathlib
import re
import sys

FAMILY_TITLE = "Formula export family and one-off exports"
QUOTE_TITLE = "Quote formula exports"
HISTORY1_TITLE = "History formula exports, first group"
STATEMENT_TITLE = "Fundamental statement formula exports"
HISTORY2_TITLE = "History formula exports, second group, and intraday history"
RANGE_TITLE = "History period triples and range formula exports"
INDICATOR1_TITLE = "Indicator formula exports, first group"
INDICATOR2_TITLE = "Indicator formula exports, second group"

# Shapes, as the C++ side names them (JOV_EXPORT_<shape>), with the counting group of the family
# counts that each belongs to.
STANDARD = "STANDARD"
SOURCE_ONLY = "SOURCE_ONLY"
NUMBER_ONLY = "NUMBER_ONLY"
AAII = "AAII"
AAII_DESCRIPTION = "AAII_DESCRIPTION"
LONG = "LONG"
RANGE_INTRADAY = "RANGE_INTRADAY"
POSITION_ACCOUNT = "POSITION_ACCOUNT"
POSITION_ACCOUNT_SYMBOL = "POSITION_ACCOUNT_SYMBOL"
POSITION_SOURCE = "POSITION_SOURCE"
POSITION_NONE = "POSITION_NONE"
POSITION_TOTAL = "POSITION_TOTAL"
WRAPPER = "WRAPPER"
FINDYNAMICS_FIVE = "FINDYNAMICS_FIVE"
FINDYNAMICS_SIX = "FINDYNAMICS_SIX"
INDEX_TEXT = "INDEX_TEXT"
INDEX_NUMBER = "INDEX_NUMBER"
OPTION_SYMBOL_BUILD = "OPTION_SYMBOL_BUILD"
OPTION_SYMBOL_CONVERT = "OPTION_SYMBOL_CONVERT"
REVERSE_STRING = "REVERSE_STRING"
CHART_SETTINGS = "CHART_SETTINGS"

POSITION_SHAPES = {POSITION_ACCOUNT, POSITION_ACCOUNT_SYMBOL, POSITION_SOURCE, POSITION_NONE,
                   POSITION_TOTAL}
ONE_OFF_SHAPES = {WRAPPER, FINDYNAMICS_FIVE, FINDYNAMICS_SIX, INDEX_TEXT, INDEX_NUMBER,
                  OPTION_SYMBOL_BUILD, OPTION_SYMBOL_CONVERT, REVERSE_STRING, CHART_SETTINGS}
# The one-offs whose dispatchers take no id: the row keeps the catalogue id all the same.
NO_ID_SHAPES = {OPTION_SYMBOL_CONVERT, REVERSE_STRING, CHART_SETTINGS}

NUMBER = r"\d{1,3}(?:,\d{3})*"
ENTRY = re.compile(r"`(\w+)` (\d+)(?:/(\d+))?")


class Fail(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Fail(message)


def number(text):
    return int(text.replace(",", ""))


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


def subsection(body, heading):
    """The text under a bold heading ('**Interfaces**') up to the next bold heading."""
    m = re.search(r"^\*\*" + re.escape(heading) + r"\*\*\s*$", body, re.M)
    check(m is not None, f"heading '{heading}' not found")
    rest = body[m.end():]
    n = re.search(r"^\*\*[^*]+\*\*\s*$", rest, re.M)
    return rest[:n.start()] if n else rest


def blocks(text):
    """Paragraphs and bullet items, each as one line of text."""
    result = []
    for line in text.split("\n"):
        line = line.strip()
        if line:
            result.append(line)
    return result


def entries(text):
    """(name, id, second id or None) for every `name` id[/id] of a text."""
    return [(m.group(1), int(m.group(2)), int(m.group(3)) if m.group(3) else None)
            for m in ENTRY.finditer(text)]


def listed(text):
    """The entries of the list that a text holds: from its first entry to the full stop that
    ends the list, so that names quoted in the sentences after it are not taken for members."""
    first = ENTRY.search(text)
    if first is None:
        return []
    end = re.compile(r"\d\.(?:\s|$)").search(text, first.start())
    return entries(text[first.start():end.end() if end else len(text)])


def split_cells(line):
    cells = [c.strip() for c in line.strip().split("|")]
    check(cells[0] == "" and cells[-1] == "", f"not a table row: {line}")
    return cells[1:-1]


def table_after(text, header_start):
    """The rows of the table whose header row begins with the given cell."""
    lines = text.split("\n")
    for i, line in enumerate(lines):
        if line.startswith("|") and split_cells(line)[0] == header_start:
            header = split_cells(line)
            rows = []
            for row_line in lines[i + 2:]:
                if not row_line.startswith("|"):
                    break
                row = split_cells(row_line)
                check(len(row) == len(header), f"row width differs from header: {row_line}")
                rows.append(row)
            return rows
    raise Fail(f"table headed '{header_start}' not found")


# ----------------------------------------------------------------------------------------------
# The table being built


class Formula:
    def __init__(self, name, fid, shape, count, origin):
        self.name = name
        self.id = fid
        self.shape = shape
        self.count = count
        self.origin = origin


class ExportTable:
    def __init__(self):
        self.formulas = []
        self.by_name = {}

    def add(self, name, fid, shape, count, origin):
        check(re.fullmatch(r"jov\w+", name) is not None, f"{origin}: odd export name {name}")
        check(name not in self.by_name, f"{origin}: {name} listed twice")
        formula = Formula(name, fid, shape, count, origin)
        self.formulas.append(formula)
        self.by_name[name] = formula
        return formula

    def count_from(self, origin):
        return sum(1 for f in self.formulas if f.origin == origin)


def renamed(name, old_prefix, new_prefix):
    check(name.startswith(old_prefix), f"{name} does not begin with {old_prefix}")
    return new_prefix + name[len(old_prefix):]


def add_periods(table, name, fid, shape, count, origin, prefix):
    """A daily formula with its weekly (+10000) and monthly (+20000) forms."""
    table.add(name, fid, shape, count, origin)
    table.add(renamed(name, prefix, prefix + "w"), fid + 10000, shape, count, origin)
    table.add(renamed(name, prefix, prefix + "m"), fid + 20000, shape, count, origin)


def common_prefix(names):
    prefix = names[0]
    for name in names[1:]:
        while not name.startswith(prefix):
            prefix = prefix[:-1]
    return prefix


def stated(text, pattern, what):
    m = re.search(pattern, text)
    check(m is not None, f"no stated count for {what}")
    return number(m.group(1))


# ----------------------------------------------------------------------------------------------
# The sections


def read_quotes(table, body):
    origin = "quotes"
    text = subsection(body, "Interfaces")
    groups = re.split(r"^(?=Group \d+\. )", text, flags=re.M)
    for group in groups:
        if not group.startswith("Group"):
            continue
        group = group.split("\nRegistration:")[0]
        head = group.split("\n")[0]
        m = re.match(r"Group \d+\. (Standard shape, k = (\d+)|Source-only shape)", head)
        check(m is not None, f"unknown group head: {head[:80]}")
        shape, count = (STANDARD, int(m.group(2))) if m.group(2) else (SOURCE_ONLY, 0)
        members = [e for line in blocks(group) for e in listed(line)]
        check(len(members) == stated(group, r"(\d+) members", head[:40]),
              f"quote group '{head[:40]}': {len(members)} members listed")
        for name, fid, _ in members:
            table.add(name, fid, shape, count, origin)
    check(table.count_from(origin) == stated(body, r"lists the quote formula exports of the add-in "
                                             r"library jov2: (" + NUMBER + r") worksheet formulas", origin),
          "quote formula count differs")


def read_history_first(table, body):
    origin = "history first group"
    text = subsection(body, "Interfaces")
    for group in re.split(r"^(?=Group \d+\. )", text, flags=re.M):
        if not group.startswith("Group"):
            continue
        head = group.split("\n")[0]
        before = table.count_from(origin)
        m = re.match(r"Group \d+\. (Standard shape, k = (\d+)|Source-only shape)", head)
        check(m is not None, f"unknown group head: {head[:80]}")
        shape, count = (STANDARD, int(m.group(2))) if m.group(2) else (SOURCE_ONLY, 0)
        lines = blocks(group)
        if "Daily members" in group and "Weekly and monthly members" in group:
            # Daily members with their weekly and monthly forms, but for the named exception.
            daily = [l for l in lines if l.startswith("- Daily members")]
            check(len(daily) == 1, "daily member list not found")
            rule = [l for l in lines if l.startswith("- Weekly and monthly members")]
            check(len(rule) == 1, "weekly and monthly rule not found")
            exceptions = set(re.findall(r"except `(\w+)`", rule[0]))
            check(re.search(r"`jovhw` in place of `jovh`, that passes the daily id \+ 10000",
                            rule[0]) and re.search(r"`jovhm`, that passes the daily id \+ 20000",
                                                   rule[0]), "weekly and monthly rule unreadable")
            for name, fid, _ in listed(daily[0]):
                if name in exceptions:
                    table.add(name, fid, shape, count, origin)
                else:
                    add_periods(table, name, fid, shape, count, origin, "jovh")
        elif "quarterly id + 100000" in group:
            tables_total = None
            tables_added = 0
            for line in lines:
                if not line.startswith("- "):
                    continue
                rule = re.match(r"- [^(]+\((\d+)\)\. ", line)
                if rule:
                    # The line that states the yearly rule and the count of the tables under it.
                    check("quarterly id + 100000" in line, f"unknown rule line: {line[:60]}")
                    tables_total = int(rule.group(1))
                    continue
                members = listed(line)
                m = re.match(r"- [^(]+\((\d+) quarterly, (\d+) yearly\):", line)
                if m:
                    # Quarterly members of a table; each has a yearly twin (Q -> Y, id + 100000).
                    check(len(members) == int(m.group(1)), f"quarterly count differs: {line[:60]}")
                    names = [n for n, _, _ in members]
                    prefix = common_prefix(names)
                    check(prefix.endswith("Q"), f"no common quarterly prefix in: {line[:60]}")
                    for i, (name, fid, _) in enumerate(members):
                        check(i == 0 or fid == members[i - 1][1] + 1, f"gap at {name}")
                        table.add(name, fid, shape, count, origin)
                    for name, fid, _ in members:
                        table.add(prefix[:-1] + "Y" + name[len(prefix):], fid + 100000, shape,
                                  count, origin)
                    tables_added += 2 * len(members)
                elif members:
                    m = re.match(r"- [^(]+\((\d+)\):", line)
                    check(m is not None and len(members) == int(m.group(1)),
                          f"list count differs: {line[:60]}")
                    for name, fid, _ in members:
                        table.add(name, fid, shape, count, origin)
            check(tables_total is not None and tables_added == tables_total,
                  f"quarterly and yearly tables: {tables_added} formulas")
        else:
            members = [e for line in blocks(group) for e in listed(line)]
            for name, fid, _ in members:
                table.add(name, fid, shape, count, origin)
        added = table.count_from(origin) - before
        check(added == stated(group, r"(\d+) members", head[:40]),
              f"history group '{head[:40]}': {added} formulas")
    check(table.count_from(origin) == stated(body, r"first group of history formula exports of the "
                                             r"add-in library jov2: (" + NUMBER + r") worksheet formulas",
                                             origin), "history first group count differs")


def read_statements(table, body):
    origin = "statements"
    text = subsection(body, "Interfaces")
    check("quarterly id plus 1000" in text, "yearly statement rule not found")
    for line in blocks(text):
        m = re.match(r"Standard shape, k = (\d+), [a-z ]+ \((\d+) quarterly members", line)
        if not m:
            continue
        count = int(m.group(1))
        members = entries(line)
        check(len(members) == int(m.group(2)), f"statement list count differs: {line[:60]}")
        for name, fid, _ in members:
            q = re.match(r"(jovh(?:bs|is|cf))q(\w+)", name)
            check(q is not None, f"not a quarterly statement name: {name}")
            table.add(name, fid, STANDARD, count, origin)
            table.add(q.group(1) + "y" + q.group(2), fid + 1000, STANDARD, count, origin)
    check(table.count_from(origin) == stated(body, r"The family has (\d+) formulas", origin),
          "statement count differs")


def read_history_second(table, body):
    origin = "history second group"
    text = subsection(body, "Interfaces")
    for line in blocks(text):
        m = re.match(r"(Standard|Long) shape, k = (\d+)[^(]*\((\d+) members\):", line)
        if not m:
            continue
        shape = STANDARD if m.group(1) == "Standard" else LONG
        members = entries(line)
        check(len(members) == int(m.group(3)), f"list count differs: {line[:60]}")
        for name, fid, _ in members:
            table.add(name, fid, shape, int(m.group(2)), origin)
    check(table.count_from(origin) == stated(text, r"covers (\d+) formulas", origin),
          "history second group count differs")


def read_ranges(table, body):
    origin = "periods and ranges"
    text = subsection(body, "Interfaces")
    period_rule = False
    for line in blocks(text):
        m = re.match(r"(Bar formulas|Range formulas over periods|Intraday range formulas), "
                     r"(standard|range-intraday) shape with (\d+) numbers?:", line)
        if not m:
            continue
        shape = STANDARD if m.group(2) == "standard" else RANGE_INTRADAY
        count = int(m.group(3))
        listed = re.search(r"(?:The daily members in id order|In id order), (\d+):(.*)$", line)
        check(listed is not None, f"member list not found: {line[:60]}")
        members = entries(listed.group(2))
        check(len(members) == int(listed.group(1)), f"list count differs: {line[:60]}")
        periods = "The daily members" in line
        if periods:
            if "daily id + 10000" in line and "daily id + 20000" in line:
                period_rule = True
            check(period_rule or "The same weekly and monthly rule" not in line,
                  f"weekly and monthly rule unreadable: {line[:60]}")
            check(period_rule, f"weekly and monthly rule unreadable: {line[:60]}")
        for name, fid, _ in members:
            if periods:
                prefix = "jovrh" if name.startswith("jovrh") else "jovh"
                add_periods(table, name, fid, shape, count, origin, prefix)
            else:
                table.add(name, fid, shape, count, origin)
    purpose = subsection(body, "Purpose and setting")
    bars = stated(purpose, r"There are (\d+) bar bases, each in the three periods", "bar formulas")
    ranges = stated(purpose, r"There are (\d+) range bases, each in four forms", "range formulas")
    check(table.count_from(origin) == 3 * bars + 4 * ranges, "period and range count differs")


def read_indicators(table, body, origin):
    text = subsection(body, "Interfaces")
    std_count = long_count = None
    indicators = 0
    for line in blocks(text):
        m = re.match(r"Standard shape with (\d+) numbers(?:;| and) long shape with (\d+)", line)
        if m:
            std_count, long_count = int(m.group(1)), int(m.group(2))
            continue
        if not line.startswith("- Kind "):
            continue
        check(std_count is not None, f"indicator list before its shape: {line[:60]}")
        for name, daily, intraday in entries(line):
            check(intraday is not None, f"{name}: no intraday id")
            base = renamed(name, "jovxh", "")
            table.add("jovxh" + base, daily, STANDARD, std_count, origin)
            table.add("jovxhw" + base, daily + 10000, STANDARD, std_count, origin)
            table.add("jovxhm" + base, daily + 20000, STANDARD, std_count, origin)
            table.add("jovxi" + base, intraday, STANDARD, std_count, origin)
            table.add("jovxhi" + base, intraday + 84000, LONG, long_count, origin)
            indicators += 1
    purpose = subsection(body, "Purpose and setting")
    m = re.search(r"(?:holds the|Each of the) (\d+) indicators", purpose)
    check(m is not None and indicators == int(m.group(1)), f"{origin}: {indicators} indicators")


def read_family(table, body):
    """The one-offs and the position formulas, and the family counts to check at the end."""
    origin = "one-offs"
    interfaces = subsection(body, "Interfaces")
    for row in table_after(interfaces, "Export"):
        name_cell, id_cell, parameters, dispatcher = row[0], row[1], row[2], row[3]
        m = re.fullmatch(r"`(\w+)`", name_cell)
        check(m is not None, f"one-off without a name: {name_cell}")
        name = m.group(1)
        m = re.fullmatch(r"(\d+)|none \((\d+)\)", id_cell)
        check(m is not None, f"{name}: unreadable id {id_cell}")
        fid = int(m.group(1) or m.group(2))
        passes_id = m.group(1) is not None
        shape, count = one_off_shape(name, parameters, dispatcher)
        check(passes_id == (shape not in NO_ID_SHAPES), f"{name}: id passed or not, against its shape")
        table.add(name, fid, shape, count, origin)
    for row in table_after(interfaces, "Parameters"):
        parameters, members = row[0], entries(row[2])
        shape, count = {
            "Account, Source": (POSITION_ACCOUNT, 0),
            "Account, Symbol, Source": (POSITION_ACCOUNT_SYMBOL, 0),
            "Source": (POSITION_SOURCE, 0),
            "(none)": (POSITION_NONE, 0),
            "Reference By Total (a number)": (POSITION_TOTAL, 1),
        }.get(parameters, (None, None))
        check(shape is not None, f"unknown position parameters: {parameters}")
        check(members, f"no members for position parameters {parameters}")
        for name, fid, _ in members:
            table.add(name, fid, shape, count, "positions")


def one_off_shape(name, parameters, dispatcher):
    m = re.fullmatch(r"standard shape, k = (\d+)", dispatcher)
    if m:
        return STANDARD, int(m.group(1))
    if dispatcher.startswith("formula wrapper"):
        check("Value 1 … Value 9" in parameters or parameters.startswith("as `jovFx`"),
              f"{name}: wrapper parameters unreadable")
        return WRAPPER, 5
    if dispatcher == "number-only shape":
        return NUMBER_ONLY, 1
    if dispatcher == "AAII shape":
        return AAII, 2
    if dispatcher == "AAII description shape":
        return AAII_DESCRIPTION, 1
    if dispatcher.startswith("`DispatchFinDynamicsFormula`"):
        if parameters == "five texts":
            check("empty text, text 5)" in dispatcher, f"{name}: five-text layout unreadable")
            return FINDYNAMICS_FIVE, 0
        check(parameters == "six texts", f"{name}: unreadable FinDynamics parameters")
        return FINDYNAMICS_SIX, 0
    if dispatcher.startswith("`DispatchIndexFormula`"):
        if dispatcher.endswith(", none)"):
            return INDEX_TEXT, 0
        check(re.search(r", the (number|date)\)$", dispatcher) is not None,
              f"{name}: unreadable index layout")
        return INDEX_NUMBER, 1
    if dispatcher.startswith("`DispatchOptionSymbolBuild`"):
        return OPTION_SYMBOL_BUILD, 2
    if dispatcher.startswith("`DispatchOptionSymbolConvert`"):
        return OPTION_SYMBOL_CONVERT, 0
    if dispatcher.startswith("`DispatchReverseString`"):
        return REVERSE_STRING, 0
    if dispatcher.startswith("`DispatchChartChangeSettings`"):
        return CHART_SETTINGS, 1
    raise Fail(f"{name}: unknown dispatcher '{dispatcher}'")


def check_family_counts(table, body):
    text = subsection(body, "Interfaces")
    m = re.search(r"^Counts over the whole family.*$", text, re.M)
    check(m is not None, "family counts not found")
    counts = m.group(0)
    have = collections.Counter((f.shape, f.count) for f in table.formulas)
    shapes = collections.Counter(f.shape for f in table.formulas)

    def by_k(shape_words, shape):
        seg = re.search(re.escape(shape_words) + r" (k = \d+: {0}(?:, k = \d+: {0})*)".format(NUMBER),
                        counts)
        check(seg is not None, f"counts of the {shape_words} not found")
        given = {int(k): number(n) for k, n in re.findall(r"k = (\d+): (" + NUMBER + ")", seg.group(1))}
        ours = {k: n for (s, k), n in have.items() if s == shape}
        check(ours == given, f"{shape_words}: {sorted(ours.items())}, document says {sorted(given.items())}")

    by_k("standard shape", STANDARD)
    by_k("long shape", LONG)
    by_k("range-intraday shape", RANGE_INTRADAY)
    for words, shape_set in (("source-only shape", {SOURCE_ONLY}), ("number-only shape", {NUMBER_ONLY}),
                             ("AAII shape", {AAII}), ("AAII description shape", {AAII_DESCRIPTION}),
                             ("position shape", POSITION_SHAPES),
                             ("the remaining one-offs", ONE_OFF_SHAPES)):
        n = stated(counts, re.escape(words) + r" (" + NUMBER + ")", words)
        got = sum(shapes[s] for s in shape_set)
        check(got == n, f"{words}: {got} formulas, document says {n}")
    dispatch_formula = sum(shapes[s] for s in (STANDARD, SOURCE_ONLY, NUMBER_ONLY, AAII,
                                               AAII_DESCRIPTION))
    n = stated(counts, r"(" + NUMBER + r") formulas reach `DispatchFormula`", "DispatchFormula")
    check(dispatch_formula == n, f"{dispatch_formula} formulas reach DispatchFormula, document says {n}")
    total = stated(subsection(body, "Purpose and setting"), r"The family has (" + NUMBER + ") formulas",
                   "family")
    check(len(table.formulas) == total, f"{len(table.formulas)} formulas, document says {total}")


def check_ids(table):
    seen = {}
    for f in table.formulas:
        check(f.id not in seen, f"{f.name} and {seen.get(f.id)} share the id {f.id}")
        seen[f.id] = f.name


def build(text):
    table = ExportTable()
    family = section(text, FAMILY_TITLE)
    read_family(table, family)
    read_quotes(table, section(text, QUOTE_TITLE))
    read_history_first(table, section(text, HISTORY1_TITLE))
    read_statements(table, section(text, STATEMENT_TITLE))
    read_history_second(table, section(text, HISTORY2_TITLE))
    read_ranges(table, section(text, RANGE_TITLE))
    read_indicators(table, section(text, INDICATOR1_TITLE), "indicators, first group")
    read_indicators(table, section(text, INDICATOR2_TITLE), "indicators, second group")
    check_family_counts(table, family)
    check_ids(table)
    return table


# ----------------------------------------------------------------------------------------------
# Output


HEADER = """\
// Generated by tools/gen_export_table.py: the add-in's exported formula entry points.
// Do not edit by hand: run the script again.
// clang-format off
//
// Every worksheet formula the add-in library exports, one a line:
//   JOV_EXPORT(export name, catalogue id, shape, count of numbers)
// The export name is the XLOPER form; the XLOPER12 form is the same name with X12 in front.
// Shapes: STANDARD (symbol, k numbers, source), SOURCE_ONLY, NUMBER_ONLY, AAII, AAII_DESCRIPTION,
// LONG (symbol, k numbers, source; intraday dispatcher), RANGE_INTRADAY, POSITION_ACCOUNT,
// POSITION_ACCOUNT_SYMBOL, POSITION_SOURCE, POSITION_NONE, POSITION_TOTAL, and the one-offs
// WRAPPER, FINDYNAMICS_FIVE, FINDYNAMICS_SIX, INDEX_TEXT, INDEX_NUMBER, OPTION_SYMBOL_BUILD,
// OPTION_SYMBOL_CONVERT, REVERSE_STRING, CHART_SETTINGS. OPTION_SYMBOL_CONVERT, REVERSE_STRING
// and CHART_SETTINGS pass no id; their rows carry the formula's catalogue id all the same.
// {count} formulas.
"""


def render(table):
    out = [HEADER.format(count=len(table.formulas))]
    origin = None
    for f in table.formulas:
        if f.origin != origin:
            origin = f.origin
            out.append(f"\n// {origin[0].upper() + origin[1:]}\n")
        out.append(f"JOV_EXPORT({f.name}, {f.id}, {f.shape}, {f.count})\n")
    return "".join(out)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("documents", nargs="+", type=pathlib.Path)
    parser.add_argument("-o", "--output", type=pathlib.Path,
                        default=pathlib.Path(__file__).resolve().parent.parent
                        / "addin" / "exports" / "export_table.inc")
    args = parser.parse_args()
    text = "\n".join(p.read_text(encoding="utf-8") for p in args.documents)
    try:
        result = render(build(text))
    except Fail as failure:
        print(f"gen_export_table: {failure}", file=sys.stderr)
        return 1
    args.output.parent.mkdir(parents=True, exist_ok=True)
    args.output.write_text(result, encoding="utf-8")
    print(f"gen_export_table: wrote {args.output}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
