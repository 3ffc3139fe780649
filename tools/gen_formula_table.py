#!/usr/bin/env python3
"""Writes the add-in's formula table (addin/formula_table.inc) from the formula table document.

Usage: gen_formula_table.py DOCUMENT [OUTPUT]

The document lists the table operation by operation: a line "`FormulaRegistry::AddXxxFormula`
rows (N):" followed by one "- " line per group of rows sharing argument count, period letters and
sources, then a table of the descriptions of the telling rows. Rows without a quoted description
get one sentence in the patterns the document describes. The output is a list of C++ initialisers
of FormulaTableRow (addin/formula_table.h), in table order. The script checks the row counts
that the document states and stops when they disagree.
"""

import re
import sys

OPERATIONS = {
    "AddAaiiFormula": "kAaii",
    "AddWrapperFormula": "kWrapper",
    "AddPositionFormula": "kPosition",
    "AddQuoteFormula": "kQuote",
    "AddIntradayFormula": "kIntraday",
    "AddHistoricFormula": "kHistoric",
    "AddRangeFormula": "kRange",
    "AddIndicatorFormula": "kIndicator",
}

# The document gives no group head for these rows: the value formula takes Symbol, Field, Period
# and Database, the description formula Field and Period; the wrappers always take 12.
FIXED_ARGUMENT_COUNTS = {"jovAAII": 4, "jovAAIIDescrip": 2, "jovFx": 12, "jovFxStatic": 12}

HEAD_RE = re.compile(r"^`FormulaRegistry::(Add\w+Formula)` rows \((\d[\d,]*)\):\s*$")
GROUP_RE = re.compile(
    r"^- (?:(\d+) arguments?)(?:, ([DWMIHX]+))?, sources (\S+?):\s*(.*)$")
SIMPLE_GROUP_RE = re.compile(r"^- (.*)$")
DESC_ROW_RE = re.compile(r"^\| (`[^|]+`(?:, `[^|]+`)*) \| \"(.*)\" \|\s*$")


class Row:
    def __init__(self, op, name, fid, argc=0, letters="", sources="", intraday=-1, kind=0):
        self.op = op
        self.name = name
        self.id = fid
        self.argc = argc
        self.letters = letters
        self.sources = sources
        self.intraday = intraday
        self.hist_intraday = intraday + 84000 if intraday >= 0 and "H" in letters and op == "kIndicator" else -1
        self.kind = kind
        self.description = None


def split_entries(text):
    text = text.strip().rstrip(".")
    return [e.strip() for e in text.split(",") if e.strip()]


def parse_entries(op, text, argc, letters, sources, previous_id):
    rows = []
    for entry in split_entries(text):
        m = re.match(r"^(\w+)(?: (\d+))?(?:/(\d+))?(?: k(\d+))?$", entry)
        if not m:
            raise SystemExit(f"cannot read table entry: {entry!r}")
        name, fid, intraday, kind = m.groups()
        if fid is None:
            if previous_id is None:
                raise SystemExit(f"first entry without id: {entry!r}")
            fid = previous_id + 1
        else:
            fid = int(fid)
        previous_id = fid
        row = Row(op, name, fid, argc, letters, sources,
                  int(intraday) if intraday else -1, int(kind) if kind else 0)
        rows.append(row)
    return rows, previous_id


def read_table(lines):
    rows = []
    stated = {}
    op = None
    previous_id = None
    for line in lines:
        head = HEAD_RE.match(line)
        if head:
            op = OPERATIONS[head.group(1)]
            stated[op] = int(head.group(2).replace(",", ""))
            previous_id = None
            continue
        if op is None:
            continue
        if line.startswith("Descriptions of the telling rows"):
            break
        if not line.startswith("- "):
            continue
        group = GROUP_RE.match(line)
        if group:
            argc, letters, sources, text = group.groups()
            new, previous_id = parse_entries(op, text, int(argc), letters or "", sources, previous_id)
        else:
            # Rows of the wrapper and AAII operations carry no group head.
            text = SIMPLE_GROUP_RE.match(line).group(1)
            new, previous_id = parse_entries(op, text, 0, "", "", previous_id)
            for row in new:
                row.argc = FIXED_ARGUMENT_COUNTS.get(row.name, 0)
        rows.extend(new)
    counted = {}
    for row in rows:
        counted[row.op] = counted.get(row.op, 0) + 1
    for key, count in stated.items():
        if counted.get(key, 0) != count:
            raise SystemExit(f"{key}: {counted.get(key, 0)} rows read, {count} stated")
    return rows


def read_descriptions(lines):
    quoted = {}
    inside = False
    for line in lines:
        if line.startswith("Descriptions of the telling rows"):
            inside = True
            continue
        if not inside:
            continue
        if line.startswith("Patterns of the other descriptions"):
            break
        m = DESC_ROW_RE.match(line)
        if m:
            names = re.findall(r"`(\w+)`", m.group(1))
            for name in names:
                quoted[name] = m.group(2)
    return quoted


WORD_RE = re.compile(r"[A-Z]+(?=[A-Z][a-z])|[A-Z]?[a-z]+|[A-Z]+|\d+")


def words(text):
    return " ".join(WORD_RE.findall(text))


STATEMENTS = {
    "bsq": "Qtrly Balance Sheet", "bsy": "Yearly Balance Sheet",
    "isq": "Qtrly Income Statement", "isy": "Yearly Income Statement",
    "cfq": "Qtrly Cash Flow", "cfy": "Yearly Cash Flow",
}

GROWTH_TABLES = {
    "is": "Income Statement Growth", "bs": "Balance Sheet Growth",
    "cf": "Cash Flow Growth", "Fin": "Financial Growth",
}

# Default period counts of the indicator kinds whose help names one.
KIND_DEFAULT_PERIODS = {1: 14, 10: 14, 13: 14, 30: 14, 34: 14, 44: 14, 8: 20, 49: 20, 20: 13,
                        17: 10, 42: 14, 14: 20, 29: 20, 45: 20, 46: 20, 51: 22, 24: 3, 28: 3}


def describe(row, indicator_kinds):
    name = row.name
    if row.op == "kQuote":
        rest = name[3:]
        if row.sources == "1":
            return f"CoinMarketCap {words(rest)}."
        return f"Returns the {words(rest)}."
    if row.op == "kIntraday":
        if name.startswith("jovhi"):
            return f"Returns the historic intraday {words(name[5:]).lower()} for the x minute period."
        return f"Returns the intraday {words(name[8:]).lower()} for the tick or accumulated x minute period."
    if row.op == "kRange":
        return f"Returns the {words(name[5:])} occurring between the 2 specified periods."
    if row.op == "kIndicator":
        return f"Returns the {words(name[5:])} indicator."
    if row.op == "kHistoric":
        rest = name[4:]
        for key, title in STATEMENTS.items():
            if rest.startswith(key) and len(rest) > 3 and rest[3].isupper():
                return f"Returns the {title} - {words(rest[3:])}"
        for table in ("KeyMetrics", "Ratios"):
            if rest.startswith(table) and rest[len(table)] in "QY":
                period = "(Quarterly)" if rest[len(table)] == "Q" else "(Yearly)"
                return f"Returns the {words(rest[len(table) + 1:])} {period}."
        if rest.startswith("Growth"):
            tail = rest[6:]
            for key, title in GROWTH_TABLES.items():
                if tail.startswith(key) and tail[len(key)] in "QY":
                    period = "(Quarterly)" if tail[len(key)] == "Q" else "(Yearly)"
                    return f"Returns the {title} {period}- {words(tail[len(key) + 1:])}."
        if 10008 <= row.id <= 10179 and row.letters == "DWM" and row.sources == "A":
            kind = indicator_kinds.get(rest)
            periods = KIND_DEFAULT_PERIODS.get(kind) if kind is not None else None
            if periods:
                return (f"By default returns a {periods} period {words(rest)}, but may be changed "
                        f"in jov Preferences, see also jovxh{rest}.")
            return (f"By default returns a {words(rest)} over the periods set in jov Preferences, "
                    f"but may be changed in jov Preferences.")
        return f"Returns the {words(rest)} for the period."
    raise SystemExit(f"no description for {name}")


def c_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def main():
    if len(sys.argv) not in (2, 3):
        raise SystemExit(__doc__)
    with open(sys.argv[1], encoding="utf-8") as f:
        lines = [line.rstrip("\n") for line in f]
    rows = read_table(lines)
    quoted = read_descriptions(lines)
    indicator_kinds = {r.name[5:]: r.kind for r in rows if r.op == "kIndicator"}
    for row in rows:
        row.description = quoted.get(row.name) or describe(row, indicator_kinds)
    out_path = sys.argv[2] if len(sys.argv) == 3 else "addin/formula_table.inc"
    with open(out_path, "w", encoding="utf-8") as out:
        out.write("// Generated by tools/gen_formula_table.py: the registered worksheet formulas; do not edit.\n")
        out.write("// operation, function text, id, intraday id, historic-intraday id, period letters,\n")
        out.write("// argument count, indicator kind, sources, description\n")
        for r in rows:
            out.write(f"{{FormulaOperation::{r.op}, {c_string(r.name)}, {r.id}, {r.intraday}, "
                      f"{r.hist_intraday}, {c_string(r.letters)}, {r.argc}, {r.kind}, "
                      f"{c_string(r.sources)}, {c_string(r.description)}}},\n")
    print(f"{len(rows)} rows written to {out_path}")


if __name__ == "__main__":
    main()
