"""Reads data/schema.yaml, which describes the content tables, for the code generator and the content compiler."""

import math
import re
from dataclasses import dataclass, field

import yaml

PLAIN_TYPES = ("text", "int32", "int64", "float32", "flag")
NUMBER_TYPES = ("int32", "int64", "float32")
# Texts of a grammar of their own, which the game's parsers read; the bounds of those that take them apply to the
# amounts or numbers in them.
GRAMMARS = ("reward", "price", "numbers", "stat values", "unlock conditions", "tutorial script", "table name",
            "word list")
BOUNDED_GRAMMARS = ("reward", "price", "numbers", "stat values")


def capitalised(name):
    return name[0].upper() + name[1:]


@dataclass
class Form:
    """One way in which a cell may be written: a number within bounds, one of some words, skus of some tables, a text
    id, a flag, or a text of one of the GRAMMARS."""
    kind: str  # number, flag, tid, sku, words, grammar or allowed (the words or skus that another column's row names)
    type: str = "text"  # How the game reads the cell.
    least: float = -math.inf
    above: bool = False  # Whether the least is excluded.
    most: float = math.inf
    targets: tuple = ()  # For sku: the tables in which the skus must exist.
    is_list: bool = False
    words: tuple = ()
    grammar: str = ""
    by: str = ""  # For allowed: the column whose row says what is allowed.


@dataclass
class Attribute:
    key: str
    type: str  # One of PLAIN_TYPES: how the game reads the cell.
    is_tid: bool = False
    targets: tuple = ()  # The tables in which the cell's skus must exist, for the compiler to fill ids from.
    is_list: bool = False
    id_of: str = ""  # The attribute whose row's id this one holds.
    forms: list = field(default_factory=list)  # What the cell may hold: any one of these.
    in_step_with: str = ""  # The list that this one goes in step with, one entry for each of its entries.
    after: str = ""  # The column whose row, in the same table, this one's row must come after.
    # The column that names a row of abilityParameterType, and the abilityTypes of those rows for which the cell must be
    # filled, as a numeric parameter needs its number.
    needed_where: str = ""
    needed_for: tuple = ()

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
    unique: list = field(default_factory=list)  # Lists of keys whose cells no two rows share.

    @property
    def stem(self):
        return capitalised(self.name)

    @property
    def file_stem(self):
        return re.sub(r"(?<=[a-z])(?=[A-Z])|(?<=[A-Z])(?=[A-Z][a-z])", "_", self.name).lower()


def _bounds(form, words, where):
    """Reads "from N", "above N" and "to N" into the form."""
    while words:
        if len(words) < 2 or words[0] not in ("from", "above", "to"):
            raise ValueError(f'{where}: cannot read "{" ".join(words)}"')
        try:
            bound = float(words[1])
        except ValueError:
            raise ValueError(f'{where}: "{words[1]}" is not a number, as "from 0"') from None
        if words[0] == "to":
            form.most = bound
        else:
            form.least, form.above = bound, words[0] == "above"
        words = words[2:]
    if form.least > form.most:
        raise ValueError(f"{where}: the bounds leave nothing")


def _form(text, where):
    words = text.split()
    if not words:
        raise ValueError(f'{where}: an alternative of "or" is empty')
    if text in ("flag", "tid"):
        return Form(text, "flag" if text == "flag" else "text")
    if words[0] in NUMBER_TYPES:
        form = Form("number", words[0])
        # A number that no rule reads, whose every value the game takes.
        if words[1:] == ["any"]:
            return form
        _bounds(form, words[1:], where)
        if form.least == -math.inf and form.most == math.inf:
            raise ValueError(f"{where}: a number needs its bounds, as \"{words[0]} from 0\", or \"{words[0]} any\" where "
                             "no rule reads it")
        return form
    if words[:2] == ["one", "of"] and len(words) == 3:
        return Form("words", words=tuple(words[2].split("|")))
    if words[0] in ("sku", "skus") and len(words) == 3 and words[1] == "of":
        return Form("sku", targets=tuple(words[2].split("|")), is_list=words[0] == "skus")
    if words[:2] == ["allowed", "by"] and len(words) == 3:
        return Form("allowed", by=words[2])
    for grammar in GRAMMARS:
        if text == grammar or text.startswith(grammar + " "):
            form = Form("grammar", grammar=grammar)
            rest = text[len(grammar):].split()
            if rest and grammar not in BOUNDED_GRAMMARS:
                raise ValueError(f"{where}: a {grammar} takes no bounds")
            _bounds(form, rest, where)
            return form
    raise ValueError(f'{where}: "{text}" says nothing of what the cell may hold')


def _attribute(table, key, text):
    where = f'table "{table}", attribute "{key}"'
    if not isinstance(text, str) or not text.strip():
        raise ValueError(f'{where} has no form: say what its cells hold, as "sku of hero" or "int32 from 0"')
    if key == "sku" and text == "text":
        return Attribute(key, "text")
    # A text that no rule of the game reads as anything but a text, whose form nothing fixes.
    if text == "any text":
        return Attribute(key, "text")
    if text.startswith("id of "):
        return Attribute(key, "int32", id_of=text[len("id of "):])
    clauses = [clause.strip() for clause in text.split(",")]
    forms = [_form(alternative.strip(), where) for alternative in clauses[0].split(" or ")]
    attribute = Attribute(key, forms[0].type if len(forms) == 1 else "text", forms=forms)
    if len(forms) == 1:
        attribute.is_tid = forms[0].kind == "tid"
        attribute.targets, attribute.is_list = forms[0].targets, forms[0].is_list
    for clause in clauses[1:]:
        if clause.startswith("in step with "):
            attribute.in_step_with = clause[len("in step with "):]
        elif clause.startswith("after "):
            attribute.after = clause[len("after "):]
        elif clause.startswith("needed where ") and len(clause.split()) == 5 and clause.split()[3] == "is":
            _, _, attribute.needed_where, _, types = clause.split()
            attribute.needed_for = tuple(types.split("|"))
        else:
            raise ValueError(f'{where}: cannot read "{clause}"')
    return attribute


def _check_names(name, entry, attributes):
    """Yields (where, fault) for each name that is none of the table's attributes, where being the keys of the line that
    holds it: ("attributes", KEY) for an attribute's clause, or the table's own key that lists it."""
    keys = {a.key for a in attributes}
    named = [(("required",), key) for key in entry.get("required", [])]
    named += [(("unique",), key) for keys in entry.get("unique", []) for key in keys.split()]
    for a in attributes:
        others = (a.in_step_with, a.after, a.needed_where, a.id_of)
        named += [(("attributes", a.key), other) for other in others if other]
        named += [(("attributes", a.key), form.by) for form in a.forms if form.by]
    for where, key in named:
        if key not in keys:
            yield where, f'table "{name}" names "{key}", which is none of its attributes'


def _check_targets(tables, lines):
    """Yields (line, fault) for each sku form that names a table the schema does not have."""
    names = {table.name for table in tables}
    for table in tables:
        for attribute in table.attributes:
            for target in (target for form in attribute.forms for target in form.targets):
                if target not in names:
                    yield (lines.get((table.name, "attributes", attribute.key), lines.get(table.name, 1)),
                           f'table "{table.name}", attribute "{attribute.key}": there is no table "{target}"')


class SchemaError(ValueError):
    """A fault of the schema, as the build names it: "FILE:LINE: error: ..."."""


def _lines(document):
    """The line of each table by its name, of each of its own keys by (table, key), and of each of its attributes by
    (table, "attributes", key)."""
    lines = {}
    for table_key, table in document.value if isinstance(document, yaml.MappingNode) else []:
        lines[table_key.value] = table_key.start_mark.line + 1
        for key, value in table.value if isinstance(table, yaml.MappingNode) else []:
            lines[(table_key.value, key.value)] = key.start_mark.line + 1
            if key.value == "attributes" and isinstance(value, yaml.MappingNode):
                for attribute, _ in value.value:
                    lines[(table_key.value, "attributes", attribute.value)] = attribute.start_mark.line + 1
    return lines


def _is_list_of_texts(value):
    return isinstance(value, list) and all(isinstance(item, str) for item in value)


def _table(index, name, entry, fault):
    """Reads one table, raising fault(message, where) at the line of its first fault."""
    if not isinstance(entry, dict):
        raise fault(f'table "{name}" is not written as a table: its about, its attributes and what they hold')
    for key in ("about", "attributes"):
        if key not in entry:
            raise fault(f'table "{name}" has no "{key}"')
    if not isinstance(entry["attributes"], dict) or not entry["attributes"]:
        raise fault(f'table "{name}": its attributes are each a key and what it holds, as "hp: int32 from 1"',
                    ("attributes",))
    for key in ("required", "unique", "handWritten"):
        if key in entry and not _is_list_of_texts(entry[key]):
            example = {"required": "[hp]", "unique": "[chapterSku order]", "handWritten": "[lookups]"}[key]
            raise fault(f'table "{name}": its "{key}" is a list of names, as {example}', (key,))
    attributes = []
    for key, form in entry["attributes"].items():
        try:
            attributes.append(_attribute(name, key, form))
        except ValueError as error:
            raise fault(error, ("attributes", key)) from None
    for where, error in _check_names(name, entry, attributes):
        raise fault(error, where)
    return Table(index, name, entry["about"], entry.get("handWritten", []), attributes, entry.get("required", []),
                 [keys.split() for keys in entry.get("unique", [])])


def _check_ids(tables, lines, path, ids_path, shown_ids):
    """Holds the tables to the ids that the record gives them: a table's id is its place in the schema and travels in
    patches, so the record only grows, each line the next id, and every table keeps the id it was given."""
    with open(ids_path, encoding="utf-8") as file:
        record = file.read().splitlines()
    given = {}  # By name: (id, line).
    for number, line in enumerate(record, 1):
        if not line.strip() or line.startswith("#"):
            continue
        words = line.split()
        where = f"{shown_ids}:{number}: error:"
        if len(words) != 2 or not words[0].isdigit():
            raise SchemaError(f'{where} a line gives one table its id, as "{len(given)} {words[-1]}"')
        table_id, name = int(words[0]), words[1]
        if table_id != len(given):
            raise SchemaError(f"{where} {name} is given id {table_id} where the next id is {len(given)}: ids are "
                              "given in order and never move, so a new table goes at the end, with the next id")
        if name in given:
            raise SchemaError(f"{where} {name} already has id {given[name][0]}, at line {given[name][1]}")
        given[name] = (table_id, number)
    by_name = {table.name: table for table in tables}
    for name, (table_id, number) in given.items():
        if name not in by_name:
            raise SchemaError(f"{shown_ids}:{number}: error: the table {name}, id {table_id}, is gone from the "
                              "schema: every table after it would move, so a table stays once it is given an id")
    for table in tables:
        where = f"{path}:{lines.get(table.name, 1)}: error:"
        if table.name not in given:
            raise SchemaError(f'{where} table "{table.name}" has no id in {shown_ids}: a new table goes at the end '
                              f'of the schema, and "{len(given)} {table.name}" at the end of that file')
        table_id, number = given[table.name]
        if table.id != table_id:
            raise SchemaError(f'{where} table "{table.name}" stands at id {table.id}, but {shown_ids}:{number} gives it '
                              f"{table_id}: a table keeps its place, so a new one goes at the end of the schema")


def load(path, shown=None, ids_path=None, shown_ids=None):
    """Returns the tables in id order; raises SchemaError at the line of a fault, naming the file as shown, or else
    by its path. With ids_path, the tables must stand at the ids that that record gives them."""
    with open(path, encoding="utf-8") as file:
        text = file.read()
    path = shown or path
    try:
        lines = _lines(yaml.compose(text))
        document = yaml.safe_load(text)
    except yaml.MarkedYAMLError as error:
        raise SchemaError(f"{path}:{error.problem_mark.line + 1}: error: {error.problem}") from None
    if not isinstance(document, dict):
        raise SchemaError(f"{path}:1: error: the schema holds no tables, each a name with its about and attributes")
    tables = []
    for index, (name, entry) in enumerate(document.items()):
        def fault(error, where=()):
            return SchemaError(f"{path}:{lines.get((name, *where), lines.get(name, 1))}: error: {error}")
        tables.append(_table(index, name, entry, fault))
    for line, error in _check_targets(tables, lines):
        raise SchemaError(f"{path}:{line}: error: {error}")
    if ids_path:
        _check_ids(tables, lines, path, ids_path, shown_ids or ids_path)
    return tables
