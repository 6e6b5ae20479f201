"""Generates the C++ classes of the content tables from the schema.

Usage: content_codegen.py SCHEMA OUTPUT_DIR [TABLE_IDS]

With TABLE_IDS, the record of the ids given to the tables, every table must stand at the id that it gives.

Under OUTPUT_DIR/content/ it writes:
  tables/NAME.h        the row and table interfaces of one table; tables/fwd.h and tables/all.h cover every table
  tables/game_tables.* the table ids, names and the catalogue's getters
  rows/NAME.h          the row and table classes over the content files; rows/factory.cpp creates them by table id
  standalone/NAME.h    the same over dictionaries of texts; standalone/factory.cpp creates them by table name
  tables/schema_rules.cpp  what each column may hold, for the checks that the build and the server share

Files whose text is unchanged are left alone, so a schema edit recompiles only what it touches.
"""

import json
import math
import sys
import textwrap
from pathlib import Path

import content_schema

NOTICE = "// Generated from data/schema.yaml by tools/content_codegen.py. Do not edit.\n"
RESULT_TYPES = {"text": "const std::string&", "int32": "int", "int64": "int64_t", "float32": "float", "flag": "bool"}
FIELD_TYPES = {"text": "std::optional<std::string>", "int32": "int", "int64": "int64_t", "float32": "float",
               "flag": "uint8_t"}


def field(attribute):
    return "m_" + attribute.key[0].lower() + attribute.key[1:]


def source(includes, body, namespace="kinfolds::content", header=True):
    lines = [NOTICE + ("#pragma once\n" if header else "")]
    lines += [f'#include "content/{name}"' for name in includes]
    lines += ["", f"namespace {namespace} {{", "", *body, "", f"}}  // namespace {namespace}", ""]
    return "\n".join(lines)


def interface_header(table):
    has_members, has_lookups = "members" in table.hand_written, "lookups" in table.hand_written
    row = f"I{table.stem}Definition"
    body = textwrap.wrap(table.about, 116, initial_indent="// ", subsequent_indent="// ")
    body += [f"class {row} : public {f'I{table.stem}Members' if has_members else 'IConsumerDefinition'} {{", "public:"]
    own = [a for a in table.attributes if a.key != "sku"]
    body += [f'    static constexpr std::string_view Att{a.property} = "{a.key}";' for a in own]
    body += [f"    virtual {RESULT_TYPES[a.type]} {a.property}() const = 0;" for a in own]
    body += ["    const std::string* FindTextAttribute(std::string_view property) const override;"]
    lookups = f", I{table.stem}Lookups" if has_lookups else ""
    body += ["};", "", f"class I{table.stem}Table : public IConsumerTableOf<{row}{lookups}> {{}};"]
    includes = ["catalog/consumer_table.h", "tables/fwd.h"]
    includes += ["definitions/row_members.h"] if has_members else []
    includes += ["lookups/lookup_interfaces.h"] if has_lookups else []
    return source(includes, body)


def row_class_head(table, base):
    """A row class that is completed by hand is generated under another name, as the base of the real one."""
    name = table.stem + ("Attributes" if "row" in table.hand_written else "Definition")
    return [f"class {name} : public {base}, public I{table.stem}Definition {{", "public:", f"    using {base}::{base};"]


def table_base(table):
    return f"{table.stem}Lookups" if "lookups" in table.hand_written else f"I{table.stem}Table"


def class_includes(table, base_header):
    return [base_header, f"tables/{table.file_stem}.h"] + (
        ["lookups/lookups.h"] if "lookups" in table.hand_written else [])


def row_header(table):
    body = row_class_head(table, "Definition")
    body += ["    int Id() const override { return Definition::Id(); }"]
    body += [f"    {RESULT_TYPES[a.type]} {a.property}() const override {{ return Read({field(a)}, Att{a.property}); }}"
             for a in table.attributes]
    body += ["", "protected:", "    void ExtendedReset() override {"]
    body += [f"        SetDefault({field(a)});" for a in table.attributes]
    body += ["    }", "    void ExtendedLoadUpfront(const IRawDataTable*) override {"]
    body += [f"        Fetch({field(a)}, Att{a.property});" for a in table.attributes]
    body += ["    }", ""]
    body += [f"    mutable {FIELD_TYPES[a.type]} {field(a)}{{}};" for a in table.attributes]
    body += ["};", "", f"using {table.stem}Table = GameTable<{table_base(table)}>;"]
    return source(class_includes(table, "catalog/game_table.h"), body)


def standalone_header(table):
    body = row_class_head(table, "StandaloneDefinition")
    body += ["    int Id() const override { return GetOrParseValue(m_id, AttId); }"]
    body += [f"    {RESULT_TYPES[a.type]} {a.property}() const override "
             f"{{ return GetOrParseValue({field(a)}, Att{a.property}); }}" for a in table.attributes]
    body += ["", "private:", "    mutable std::optional<int> m_id;"]
    for a in table.attributes:
        body += [f"    mutable std::optional<{'std::string' if a.type == 'text' else RESULT_TYPES[a.type]}> {field(a)};"]
    body += ["};", "", f"class {table.stem}Table final : public StandaloneTable<{table_base(table)}> {{", "public:",
             f'    static constexpr std::string_view TableName = "{table.name}";',
             f"    explicit {table.stem}Table(const TableRawData* rawTableData);", "", "private:",
             "    std::unique_ptr<IConsumerDefinition> CreateDefinition(RawRow rawDefinitionData) const override;", "};"]
    return source(class_includes(table, "definitions/standalone/standalone_table.h"), body,
                  "kinfolds::content::standalone")


def forward_header(tables):
    return source([], [f"class I{t.stem}{kind};" for t in tables for kind in ("Definition", "Table")])


def game_tables_header(tables):
    body = ["// The ids and names of the game's tables, and a typed getter for each.",
            "class GameTables : public virtual IContentCatalog {", "public:",
            f"    static constexpr int TableCount = {len(tables)};",
            "    static const std::vector<int>& TableIdList();",
            "    static const std::vector<std::string>& TableNamesList();"]
    for t in tables:
        body += ["", f"    static constexpr int {t.stem}TableId = {t.id};",
                 f'    static constexpr std::string_view {t.stem}TableName = "{t.name}";',
                 f"    I{t.stem}Table* {t.stem}Table() const;"]
    return source(["framework/content_catalog.h", "tables/fwd.h"], body + ["};"])


def game_tables_source(tables):
    body = []
    for kind, element, suffix in (("Id", "int", ""), ("Names", "std::string", ".data()")):
        constant = "TableId" if kind == "Id" else "TableName"
        body += [f"const std::vector<{element}>& GameTables::Table{kind}List() {{",
                 f"    static const std::vector<{element}> list = {{",
                 *[f"        {t.stem}{constant}{suffix}," for t in tables], "    };", "    return list;", "}", ""]
    body += [f"I{t.stem}Table* GameTables::{t.stem}Table() const "
             f"{{ return dynamic_cast<I{t.stem}Table*>(GetTable({t.stem}TableId)); }}" for t in tables]
    for t in tables:
        body += ["", f"const std::string* I{t.stem}Definition::FindTextAttribute(std::string_view property) const {{"]
        body += [f'    if (property == "{a.property}") '
                 + (f"return &{a.property}();" if a.type == "text" else "RefuseAsText(property);")
                 for a in t.attributes if a.key != "sku"]
        body += ["    return IConsumerDefinition::FindTextAttribute(property);", "}"]
    return source(["tables/game_tables.h", "framework/table.h", "tables/all.h"], body, header=False)


def factory_source(tables):
    body = ["std::unique_ptr<ITable> ConsumerContentFactory::ExtendedCreateTable(int tableId, "
            "std::shared_ptr<IRawDataTable> raw, ELoadStrategy strategy) {", "    switch (tableId) {"]
    body += [f"        case {t.id}: return std::unique_ptr<ITable>(new {t.stem}Table(tableId, raw, strategy, Bindings()));"
             for t in tables]
    body += ["        default: return nullptr;", "    }", "}", "",
             "std::unique_ptr<IDefinition> ConsumerContentFactory::ExtendedCreateDefinition(int tableId, int id) {",
             "    switch (tableId) {"]
    body += [f"        case {t.id}: return std::unique_ptr<IDefinition>(new {t.stem}Definition(id, tableId, Bindings()));"
             for t in tables]
    body += ["        default: return nullptr;", "    }", "}"]
    includes = ["catalog/game_content_factory.h", "definitions/extended_definitions.h"]
    return source(includes + [f"rows/{t.file_stem}.h" for t in tables], body, header=False)


def standalone_factory_source(tables):
    body = []
    for t in tables:
        body += [f"{t.stem}Table::{t.stem}Table(const TableRawData* rawTableData) {{ AddRows(rawTableData); }}",
                 f"std::unique_ptr<IConsumerDefinition> {t.stem}Table::CreateDefinition(RawRow raw) const {{",
                 f"    return std::unique_ptr<IConsumerDefinition>(new {t.stem}Definition(std::move(raw)));", "}", ""]
    body += ["std::unique_ptr<IConsumerTable> CreateTable(std::string_view tableName, const TableRawData* rawTableData) {"]
    body += [f"    if (tableName == {t.stem}Table::TableName) "
             f"return std::unique_ptr<IConsumerTable>(new {t.stem}Table(rawTableData));" for t in tables]
    body += ["    return nullptr;", "}"]
    includes = ["definitions/standalone/extended_definitions.h"] + [f"standalone/{t.file_stem}.h" for t in tables]
    return source(includes, body, "kinfolds::content::standalone", header=False)


GRAMMAR_KINDS = {"reward": "Reward", "price": "Price", "numbers": "Numbers", "stat values": "StatValues",
                 "unlock conditions": "UnlockConditions", "tutorial script": "TutorialScript",
                 "table name": "TableName", "word list": "WordList"}


def text_literal(text):
    return json.dumps(text)


def cell_form(form):
    """A designated initialiser of content::CellForm."""
    if form.kind == "grammar":
        kind = GRAMMAR_KINDS[form.grammar]
    else:
        kind = {"number": "Number", "flag": "Flag", "tid": "Tid", "sku": "Skus", "words": "Words",
                "allowed": "Allowed"}[form.kind]
    parts = [f".kind = CellForm::Kind::{kind}"]
    if form.kind == "number" and form.type != "float32":
        parts.append(".whole = true")
    if form.least != -math.inf:
        parts.append(f".least = {form.least!r}")
    if form.above:
        parts.append(".aboveLeast = true")
    if form.most != math.inf:
        parts.append(f".most = {form.most!r}")
    names = "|".join(form.targets or form.words) or form.by
    if names:
        parts.append(f".names = {text_literal(names)}")
    if form.is_list:
        parts.append(".list = true")
    return "{" + ", ".join(parts) + "}"


def schema_rules_source(tables):
    body = ["const std::vector<TableRules>& SchemaRules() {", "    static const std::vector<TableRules> rules = {"]
    for table in tables:
        body += [f"        {{{text_literal(table.name)},", "         {"]
        for a in table.attributes:
            required = a.key in table.required
            if not a.forms and not required:
                continue
            forms = ", ".join(cell_form(form) for form in a.forms)
            parts = [f".column = {text_literal(a.key)}", f".forms = {{{forms}}}"]
            if a.in_step_with:
                parts.append(f".inStepWith = {text_literal(a.in_step_with)}")
            if a.after:
                parts.append(f".after = {text_literal(a.after)}")
            if required:
                parts.append(".required = true")
            if a.needed_where:
                parts += [f".neededWhere = {text_literal(a.needed_where)}",
                          f".neededFor = {text_literal('|'.join(a.needed_for))}"]
            body.append(f"             {{{', '.join(parts)}}},")
        unique = ", ".join("{" + ", ".join(text_literal(key) for key in keys) + "}" for keys in table.unique)
        body += [f"         }},", f"         {{{unique}}}}},"]
    body += ["    };", "    return rules;", "}"]
    return source(["framework/column_rules.h"], body, header=False)


def generate(tables):
    """Returns the text of every file by its path."""
    files = {
        "tables/fwd.h": forward_header(tables),
        "tables/all.h": source([f"tables/{t.file_stem}.h" for t in tables], []),
        "tables/game_tables.h": game_tables_header(tables),
        "tables/game_tables.cpp": game_tables_source(tables),
        "rows/factory.cpp": factory_source(tables),
        "standalone/factory.cpp": standalone_factory_source(tables),
        "tables/schema_rules.cpp": schema_rules_source(tables),
    }
    for table in tables:
        files[f"tables/{table.file_stem}.h"] = interface_header(table)
        files[f"rows/{table.file_stem}.h"] = row_header(table)
        files[f"standalone/{table.file_stem}.h"] = standalone_header(table)
    return files


def main(schema_path, output_dir, table_ids=None):
    try:
        # Named from the folder that holds the data, as the content compiler names it.
        schema = Path(schema_path).resolve()
        root = schema.parents[1]
        ids = Path(table_ids).resolve() if table_ids else None
        tables = content_schema.load(schema, schema.relative_to(root), ids, ids and ids.relative_to(root))
    except content_schema.SchemaError as error:
        sys.exit(str(error))
    for name, text in generate(tables).items():
        path = Path(output_dir, "content", name)
        if not path.exists() or path.read_text(encoding="utf-8") != text:
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text, encoding="utf-8")


if __name__ == "__main__":
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    main(*sys.argv[1:])
