"""Compiles the CSV tables and texts of data/ into the MessagePack files that the game reads.

Usage: content_compiler.py [--places FILE] [--table-ids FILE] DATA_DIR OUTPUT_DIR

Every problem is reported once, as FILE:LINE:COLUMN, where FILE is the path from the folder that holds DATA_DIR and
COLUMN counts cells, and nothing is written when there is one. A row that cannot be read cell by cell still names its sku, so that the rows that refer to it are not faulted.
A text id that two files word differently is an error at the second, since the game would show only one of them.
"""

import argparse
import csv
import io
import json
import re
import sys
import zlib
from dataclasses import dataclass
from pathlib import Path

import msgpack
import yaml

import content_schema

EXTENSION = ".bytes"
INTEGER_BITS = {"int32": 32, "int64": 64}
FLOAT32_MAX = 3.4028234e38


@dataclass
class Row:
    path: Path
    line: int
    cells: dict  # By column name, in file order.
    # False for a row that its file's header or its own count of cells already faults: it still names its id and sku,
    # so that rows that refer to it are not faulted too, but its cells are not checked again.
    sound: bool = True

    def __getitem__(self, column):
        return self.cells.get(column, "")

    def place(self, column):
        """The cell, or the row's first when its file has no such column, which the header's fault has named."""
        columns = list(self.cells)
        return f"{self.path}:{self.line}:{columns.index(column) + 1 if column in columns else 1}"


class Compiler:
    def __init__(self, data_dir, table_ids=None):
        self.data_dir = data_dir
        # Files are named from the folder that holds the data, as a person who changes them sees them in the checkout.
        self.root = data_dir.resolve().parent
        self.tables = content_schema.load(data_dir / "schema.yaml", self.shown(data_dir / "schema.yaml"), table_ids,
                                          table_ids and self.shown(table_ids))
        self.errors = []
        self.rows = {}  # By table name.
        self.ids = {}  # By table name, then by sku.
        self.text_rows = {}  # By text id, the first row that words it.
        # The tables whose rows cannot all be named: a file that ends in the middle of a line lost its later rows, and
        # of two rows with one sku, the rows that meant the second are faulted with the first.
        self.lossy_tables = set()
        # The last row of each file that ends without its line break, by file: for a text file, where it may have been
        # cut off, since its last text still has both cells.
        self.unended = {}
        self.unended_texts = []  # [file, line, text id]

    def error(self, place, message):
        self.errors.append(f"{place}: error: {message}")

    def shown(self, path):
        return path.resolve().relative_to(self.root)

    def read_csv(self, path, required, optional=(), attributes=None):
        """Returns every row; those that cannot be read cell by cell are marked unsound once their fault is named."""
        # A spreadsheet program saves a byte order mark before the header, which is no part of its first name.
        with open(path, newline="", encoding="utf-8-sig") as file:
            text = file.read()
        path = self.shown(path)
        reader = csv.reader(io.StringIO(text, newline=""))
        header = next(reader, [])
        sound_header = self.check_header(path, header, required, optional)
        records = []
        start = reader.line_num + 1
        for cells in reader:
            if cells:
                records.append((start, reader.line_num, cells))
            start = reader.line_num + 1
        # A file that ends in the middle of a row, without its line break, was cut off there, and the rows that it
        # lost would otherwise be missed only where other tables name them.
        last = records[-1] if records else None
        cut = last and not text.endswith(("\n", "\r")) and (len(last[2]) < len(header) or last[0] != last[1])
        if cut:
            self.lossy_tables.add(path.stem)
        elif last and not text.endswith(("\n", "\r")):
            self.unended[path] = last[0]
        return [self.read_row(path, start, end, header, cells, sound_header, attributes or {},
                              cut and index == len(records) - 1)
                for index, (start, end, cells) in enumerate(records)]

    def read_row(self, path, start, end, header, cells, sound_header, attributes, cut=False):
        """A quoted cell may hold a comma but never a line break: a record that runs over several lines has a quote
        that its first line does not close, which is named there rather than where the next quote ends it."""
        row = Row(path, start, dict(zip(header, cells)), sound_header)
        if cut:
            row.sound = False
            self.error(f"{path}:{start}:{len(cells)}", f"the file ends in the middle of this row, {len(cells)} cells "
                       f"under {len(header)} columns: it was cut off here")
        elif end != start:
            row.sound = False
            column = next((index + 1 for index, cell in enumerate(cells) if "\n" in cell), len(cells))
            self.error(f"{path}:{start}:{column}", "this quote is not closed on its line")
        elif len(cells) != len(header):
            row.sound = False
            self.report_cell_count(row, header, cells, attributes)
        return row

    def report_cell_count(self, row, header, cells, attributes):
        """A number written with a decimal comma, or with a comma between its thousands, splits into two cells; that
        is named as the bad number it is."""
        split = find_split_number(header, cells, attributes)
        if split is not None:
            column = header[split]
            advice = ("a decimal point is written \".\"" if attributes[column].type == "float32" else
                      f'a number is written without a thousands separator, as "{cells[split]}{cells[split + 1]}"')
            self.error(f"{row.path}:{row.line}:{split + 1}",
                       f'bad {attributes[column].type} "{cells[split]},{cells[split + 1]}" in column "{column}": '
                       f"{advice}")
        else:
            self.error(f"{row.path}:{row.line}:{min(len(cells), len(header)) + 1}",
                       f"{len(cells)} cells under {len(header)} columns")

    def check_header(self, path, header, required, optional):
        known_errors = len(self.errors)
        for index, name in enumerate(header):
            if name not in required and name not in optional:
                self.error(f"{path}:1:{index + 1}", f'unknown column "{name}"')
            elif name in header[:index]:
                self.error(f"{path}:1:{index + 1}", f'duplicate column "{name}"')
        for name in required:
            if name not in header:
                self.error(f"{path}:1:1", f'missing column "{name}"')
        return len(self.errors) == known_errors

    def read_tables(self):
        paths = {path.stem: path for path in sorted((self.data_dir / "tables").glob("*.csv"))}
        for table in self.tables:
            written = [a.key for a in table.attributes if not a.id_of]
            path = paths.pop(table.name, None)
            required = ("id", "sku", *table.required)
            attributes = {a.key: a for a in table.attributes}
            self.rows[table.name] = self.read_csv(path, required, written, attributes) if path else []
        for path in paths.values():
            self.error(f"{self.shown(path)}:1:1", "the schema has no such table")

    def index_rows(self):
        """Ids are unique over all tables, because currencies and loops gather rows of several."""
        places_by_id = {}
        for name, rows in self.rows.items():
            ids = self.ids[name] = {}
            for row in rows:
                if not row.sound:
                    ids.setdefault(row["sku"], row["id"])
                    continue
                if not re.fullmatch(r"[1-9][0-9]{0,8}", row["id"]):
                    self.error(row.place("id"), f'bad id "{row["id"]}"')
                elif places_by_id.setdefault(row["id"], row.place("id")) != row.place("id"):
                    self.error(row.place("id"), f'duplicate id {row["id"]}, first at {places_by_id[row["id"]]}')
                if not re.fullmatch(r"\w+", row["sku"], re.ASCII):
                    self.error(row.place("sku"), f'bad sku "{row["sku"]}"')
                elif row["sku"] in ids:
                    self.error(row.place("sku"), f'duplicate sku "{row["sku"]}"')
                    self.lossy_tables.add(name)
                ids.setdefault(row["sku"], row["id"])

    def find_id(self, attribute, sku):
        return next((self.ids[target][sku] for target in attribute.targets if sku in self.ids[target]), "")

    def check_cell(self, row, attribute):
        text = row[attribute.key]
        if text and not is_valid(attribute.type, text):
            self.error(row.place(attribute.key), f'bad {attribute.type} "{text}" in column "{attribute.key}"')
        # A row that a cut-off file lost, or that another row took the sku of, is named once, where that fault is.
        if text and attribute.targets and not self.lossy_tables.intersection(attribute.targets):
            for sku in text.split(";") if attribute.is_list else [text]:
                if not self.find_id(attribute, sku):
                    self.error(row.place(attribute.key), f'no row "{sku}" in {" or ".join(attribute.targets)}')

    def compile_table(self, table):
        by_key = {a.key: a for a in table.attributes}
        grid = [["id", *by_key]]
        for row in self.rows[table.name]:
            if not row.sound:
                continue
            for attribute in table.attributes:
                self.check_cell(row, attribute)
            for key in table.required:
                if not row[key]:
                    self.error(row.place(key), f'empty "{key}": every row of {table.name} needs one')
            grid.append([row["id"]] + [self.find_id(by_key[a.id_of], row[a.id_of]) if a.id_of else row[a.key]
                                       for a in table.attributes])
        return grid

    def compile_texts(self):
        rows_by_tid = {}
        for path in sorted((self.data_dir / "texts").glob("*.csv")):
            for row in self.read_csv(path, ("tid", "english")):
                if not row.sound:
                    continue
                if self.unended.get(row.path) == row.line:
                    self.unended_texts.append([str(row.path), row.line, row["tid"]])
                first = rows_by_tid.setdefault(row["tid"], row)
                if not row["tid"] or not row["english"]:
                    self.error(row.place("tid"), "a text needs an id and its wording")
                elif row["tid"] != row["tid"].strip():
                    # Every table and template that names the text would be refused instead, far from here.
                    self.error(row.place("tid"), f'the text id "{row["tid"]}" begins or ends with a space')
                elif first is not row:
                    self.report_repeated_text(first, row)
        self.text_rows = rows_by_tid
        return {tid: row["english"] for tid, row in rows_by_tid.items()}

    def report_repeated_text(self, first, row):
        """Areas may each list a text they share, as long as they agree on its wording."""
        message = f'duplicate text id "{row["tid"]}", first at {first.place("tid")}'
        if first.path == row.path or first["english"] != row["english"]:
            self.error(row.place("tid"), message)

    def compile_metadata(self, files):
        version = yaml.safe_load((self.data_dir / "metadata.yaml").read_text(encoding="utf-8"))
        crc = zlib.crc32(b"".join(files.values()))
        return [["id", "sku", "revision", "crc", "gameVersion", "exporterVersion", "exportTime"],
                ["1", "metadata", str(version["revision"]), f"{crc:08x}", version["gameVersion"], "1", ""]]

    def compile(self):
        """Returns the bytes of every file by its resource path."""
        self.read_tables()
        self.index_rows()
        files = {f"Rules/{table.name}": msgpack.packb(self.compile_table(table)) for table in self.tables}
        files["Metadata/metadata"] = msgpack.packb(self.compile_metadata(files))
        texts = self.compile_texts()
        files["Languages/tids"] = msgpack.packb(list(texts))
        files["Languages/english"] = msgpack.packb(list(texts.values()))
        return files


    def places(self):
        """Where each row and text is written, for the checks that read the compiled files to name."""
        tables = {name: {"file": str(rows[0].path), "columns": list(rows[0].cells),
                         "rows": {row["sku"]: row.line for row in rows}}
                  for name, rows in self.rows.items() if rows}
        texts = {tid: [str(row.path), row.line] for tid, row in self.text_rows.items()}
        return {"tables": tables, "texts": texts, "unendedTexts": self.unended_texts}


def find_split_number(header, cells, attributes):
    """The column of a number that a comma has split into the cell under it and the next, if one explains the row: a
    decimal number, or a whole number with a comma before its last three digits, that its column allows, with every
    cell after it then of its column's type. The first column that explains the row is the one named."""
    if len(cells) != len(header) + 1:
        return None
    for index, column in enumerate(header):
        attribute = attributes.get(column)
        if not attribute or attribute.type not in ("float32", *INTEGER_BITS):
            continue
        fraction = r"[0-9]+" if attribute.type == "float32" else r"[0-9]{3}"
        if not (re.fullmatch(r"-?[0-9]+", cells[index]) and re.fullmatch(fraction, cells[index + 1])):
            continue
        joined = f"{cells[index]}.{cells[index + 1]}" if attribute.type == "float32" else cells[index] + cells[index + 1]
        if not allows(attribute, float(joined)):
            continue
        rest = zip(header[index + 1:], cells[index + 2:])
        if all(not value or name not in attributes or is_valid(attributes[name].type, value) for name, value in rest):
            return index
    return None


def allows(attribute, number):
    """Whether the bounds of the column's number take it."""
    return any(form.kind == "number" and (number > form.least if form.above else number >= form.least)
               and number <= form.most for form in attribute.forms)


def is_valid(value_type, text):
    if value_type in INTEGER_BITS:
        limit = 1 << (INTEGER_BITS[value_type] - 1)
        return bool(re.fullmatch(r"-?[0-9]+", text)) and -limit <= int(text) < limit
    if value_type == "float32":
        return bool(re.fullmatch(r"-?[0-9]+(\.[0-9]+)?([eE][-+]?[0-9]+)?", text)) and abs(float(text)) <= FLOAT32_MAX
    return value_type != "flag" or text in ("true", "false")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--places", type=Path, help="also writes where each row and text stands, as JSON")
    parser.add_argument("--table-ids", type=Path, help="the record of the tables' ids, which the schema must keep")
    parser.add_argument("data_dir", type=Path)
    parser.add_argument("output_dir", type=Path)
    arguments = parser.parse_args()

    try:
        compiler = Compiler(arguments.data_dir, arguments.table_ids)
    except content_schema.SchemaError as error:
        sys.exit(str(error))
    files = compiler.compile()
    if compiler.errors:
        sys.exit("\n".join(compiler.errors))
    for name, data in files.items():
        path = arguments.output_dir / (name + EXTENSION)
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(data)
    if arguments.places:
        arguments.places.parent.mkdir(parents=True, exist_ok=True)
        arguments.places.write_text(json.dumps(compiler.places()), encoding="utf-8")


if __name__ == "__main__":
    main()
