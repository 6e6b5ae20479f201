"""Writes data/schema.yaml again with each attribute only as the game reads it: a plain type, a text id, the skus of a
table or the id of another attribute's row. The column rules, the required cells and the unique sets are left out.
This is the form that the frozen battle runner beside the replays reads (scripts/record-replays).

Usage: plain_schema.py SCHEMA OUTPUT
"""

import argparse
from pathlib import Path

import yaml

import content_schema


def plain_form(attribute):
    if attribute.id_of:
        return f"id of {attribute.id_of}"
    if attribute.is_tid:
        return "tid"
    if attribute.targets:
        return f'{"skus" if attribute.is_list else "sku"} of {"|".join(attribute.targets)}'
    return attribute.type


def plain_schema(tables):
    document = {}
    for table in tables:
        entry = {"about": table.about}
        if table.hand_written:
            entry["handWritten"] = table.hand_written
        entry["attributes"] = {attribute.key: plain_form(attribute) for attribute in table.attributes}
        document[table.name] = entry
    return document


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("schema", type=Path)
    parser.add_argument("output", type=Path)
    arguments = parser.parse_args()
    document = plain_schema(content_schema.load(arguments.schema))
    arguments.output.write_text(yaml.safe_dump(document, sort_keys=False, width=120), encoding="utf-8")


if __name__ == "__main__":
    main()
