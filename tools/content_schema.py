"""Reads data/schema.yaml, which describes the content tables, for the code generator and the content compiler."""

import re
from dataclasses import dataclass

import yaml

PLAIN_TYPES = ("text", "int32", "int64", "float32", "flag")


def capitalised(name):
    return name[0].upper() + name[1:]


@dataclass
class Attribute:
    key: str
    type: str  # One of PLAIN_TYPES: how the game reads the cell.
    is_tid: bool = False
    targets: tuple = ()  # The tables in which the cell's skus must exist.
    is_list: bool = False
    id_of: str = ""  # The attribute whose row's id this one holds.

    @property
    def property(self):
        return capitalised(self.key)


@dataclass
class Table:
    id: int
    name: str
    about: str
    hand_written: list
    attributes: list
    required: list  # The keys of the attributes that no row of the table can do without.

    @property
    def stem(self):
        return capitalised(self.name)

    @property
    def file_stem(self):
        return re.sub(r"(?<=[a-z])(?=[A-Z])|(?<=[A-Z])(?=[A-Z][a-z])", "_", self.name).lower()


def _attribute(key, form):
    if form in PLAIN_TYPES:
        return Attribute(key, form)
    if form == "tid":
        return Attribute(key, "text", is_tid=True)
    kind, _, subject = form.partition(" of ")
    if kind == "id":
        return Attribute(key, "int32", id_of=subject)
    if kind in ("sku", "skus"):
        return Attribute(key, "text", targets=tuple(subject.split("|")), is_list=kind == "skus")
    raise ValueError(f'attribute "{key}" has the unknown type "{form}"')


def load(path):
    """Returns the tables in id order."""
    with open(path, encoding="utf-8") as file:
        document = yaml.safe_load(file)
    for name, entry in document.items():
        for key in entry.get("required", []):
            if key not in entry["attributes"]:
                raise ValueError(f'table "{name}" requires "{key}", which is none of its attributes')
    return [
        Table(index, name, entry["about"], entry.get("handWritten", []),
              [_attribute(key, form) for key, form in entry["attributes"].items()], entry.get("required", []))
        for index, (name, entry) in enumerate(document.items())
    ]
