"""Runs the content compiler on small data folders and on the shipped one."""

import re
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

import msgpack
import yaml

ROOT = Path(__file__).resolve().parents[2]
GOOD_FILES = {
    "schema.yaml": """
role: {about: x, required: [name], attributes: {sku: text, name: word list}}
hero: {about: x, attributes: {sku: text, hp: int32 from 1, speed: float32 from 0 to 2, enabled: flag,
                              roleSku: sku of role, friends: skus of hero, roleId: id of roleSku}}
""",
    "metadata.yaml": "{revision: 3, gameVersion: '1'}",
    "tables/role.csv": "id,sku,name\n7,tank,Guard\n",
    "tables/hero.csv": "id,sku,roleSku\n1,toll,tank\n",
    "texts/a.csv": 'tid,english\nHI,"Hello, you"\n',
}


def run_compiler(data_dir, output_dir, table_ids=None):
    ids = ["--table-ids", table_ids] if table_ids else []
    return subprocess.run([sys.executable, "-B", ROOT / "tools/content_compiler.py", *ids, data_dir, output_dir],
                          capture_output=True, text=True, check=False)


def table_names(record):
    """The tables of a record of table ids, in id order, each with its line: a line names one by its last word."""
    return [(number, line.split()[-1]) for number, line in enumerate(record.splitlines(), 1)
            if line.strip() and not line.startswith("#")]


class CompilerTest(unittest.TestCase):
    def compile(self, changes, table_ids=None):
        """Compiles the good files with the changes, in a folder data/ of a checkout of its own."""
        folder = Path(self.enterContext(tempfile.TemporaryDirectory())) / "data"
        for name, text in (GOOD_FILES | changes).items():
            (folder / name).parent.mkdir(parents=True, exist_ok=True)
            (folder / name).write_text(text)
        return run_compiler(folder, folder / "out", table_ids and folder / table_ids), folder / "out"

    def test_fills_ids_and_absent_columns(self):
        _, output = self.compile({})
        self.assertEqual(msgpack.unpackb((output / "Rules/hero.bytes").read_bytes())[1],
                         ["1", "toll", "", "", "", "tank", "", "7"])

    def test_names_the_place_of_each_fault_and_writes_nothing(self):
        hero = "tables/hero.csv"
        role = "tables/role.csv"
        cases = [
            (hero, "id,sku,colour\n", 'hero.csv:1:3: error: unknown column "colour"'),
            (hero, "id,sku,roleId\n", 'hero.csv:1:3: error: unknown column "roleId"'),
            (hero, "id,sku,hp\n1,a,1\n2,b,1.5\n", 'hero.csv:3:3: error: bad int32 "1.5"'),
            (hero, "id,sku,hp\n1,a,2147483648\n", "hero.csv:2:3: error: bad int32"),
            (hero, "id,sku,speed\n1,a,nan\n", "hero.csv:2:3: error: bad float32"),
            (hero, "id,sku,enabled\n1,a,yes\n", "hero.csv:2:3: error: bad flag"),
            (hero, "id,sku\n1,a\n2,a\n", 'hero.csv:3:2: error: duplicate sku "a"'),
            (hero, "id,sku\n7,a\n", "hero.csv:2:1: error: duplicate id 7"),
            (hero, "id,sku,friends\n1,a,a;b\n", 'hero.csv:2:3: error: no row "b" in hero'),
            (hero, "id,sku\n1,a,b\n", "hero.csv:2:3: error: 3 cells under 2 columns"),
            ("tables/villain.csv", "id,sku\n", "villain.csv:1:1: error: the schema has no such table"),
            ("texts/b.csv", "tid,english\nHI,Hi\n", 'b.csv:2:1: error: duplicate text id "HI"'),
            # A column that the game would read as empty for every row.
            (role, "id,sku\n7,tank\n", 'role.csv:1:1: error: missing column "name"'),
            (role, "id,sku,name\n7,tank,\n", 'role.csv:2:3: error: empty "name"'),
            # The row is faulted, and the hero that names it is not.
            (role, "id,sku,name\n7,tank\n", "role.csv:2:3: error: 2 cells under 3 columns"),
            (hero, "id,sku,speed,hp\n1,a,1,6,3\n", 'hero.csv:2:3: error: bad float32 "1,6" in column "speed"'),
            (hero, "id,sku,hp,speed\n1,a,5,x,2\n", "hero.csv:2:5: error: 5 cells under 4 columns"),
            # Once, at the header, and not again at each row that has no id.
            (hero, "sku,hp\na,1\nb,2\n", 'hero.csv:1:1: error: missing column "id"'),
            # Neither a whole number nor one that its column's bounds refuse is taken for one split by a comma.
            (hero, "id,sku,hp,enabled\n1,a,1,5,true\n", "hero.csv:2:5: error: 5 cells under 4 columns"),
            (hero, "id,sku,speed,enabled\n1,a,3,5,true\n", "hero.csv:2:5: error: 5 cells under 4 columns"),
            # A quote that its line does not close is named there, not where a later quote ends the cell.
            ("texts/b.csv", 'tid,english\nHO,"Ho\nHA,Ha\nHE,"He"\n', "b.csv:2:2: error: this quote is not closed"),
        ]
        for name, text, message in cases:
            with self.subTest(message):
                result, output = self.compile({name: text})
                self.assertIn(message, result.stderr)
                self.assertEqual(result.stderr.count(": error: "), 1, result.stderr)
                self.assertNotEqual(result.returncode, 0)
                self.assertFalse(output.exists())

    def test_reads_tables_and_texts_saved_with_a_byte_order_mark_as_without(self):
        _, plain = self.compile({})
        marked = ("tables/hero.csv", "tables/role.csv", "texts/a.csv")
        result, output = self.compile({name: "\ufeff" + GOOD_FILES[name] for name in marked})
        self.assertEqual(result.returncode, 0, result.stderr)
        written = sorted(path.relative_to(plain) for path in plain.rglob("*") if path.is_file())
        self.assertIn(Path("Rules/hero.bytes"), written)
        for name in written:
            self.assertEqual((output / name).read_bytes(), (plain / name).read_bytes(), name)

    def test_holds_the_tables_to_the_ids_that_the_record_gives(self):
        """A table's id is its place in the schema; the record gives each its id once, in order, for good."""
        schema = "role: {about: x, attributes: {sku: text}}\n{}hero: {about: x, attributes: {sku: text}}\n"
        bounty = "bounty: {about: x, attributes: {sku: text}}\n"
        cases = [
            ("", "0 role\n", 'schema.yaml:2: error: table "hero" has no id in tests/table_ids.txt'),
            # A new table put in alphabetical order in both files.
            (bounty, "0 role\n2 bounty\n1 hero\n", "table_ids.txt:2: error: bounty is given id 2 where the next id"),
            (bounty, "0 role\n1 hero\n2 bounty\n", 'schema.yaml:2: error: table "bounty" stands at id 1, but '
                                                    "tests/table_ids.txt:3 gives it 2"),
            ("", "0 role\n1 hero\n2 bounty\n", "table_ids.txt:3: error: the table bounty, id 2, is gone"),
            ("", "0 role\nhero\n", 'table_ids.txt:2: error: a line gives one table its id, as "1 hero"'),
        ]
        for inserted, record, message in cases:
            with self.subTest(message):
                result, _ = self.compile({"schema.yaml": schema.replace("{}", inserted),
                                          "../tests/table_ids.txt": record}, "../tests/table_ids.txt")
                self.assertIn(message, result.stderr)
                self.assertEqual(result.stderr.count("error:"), 1, result.stderr)
        result, _ = self.compile({"schema.yaml": schema.replace("{}", bounty), "tables/role.csv": "id,sku\n7,tank\n",
                                  "tables/hero.csv": "id,sku\n1,toll\n",
                                  "../tests/table_ids.txt": "0 role\n1 bounty\n2 hero\n"}, "../tests/table_ids.txt")
        self.assertEqual(result.returncode, 0, result.stderr)

    def test_the_record_of_table_ids_only_grows(self):
        """Every committed record keeps each id that the one before gave, and so does the file as it stands: a record
        that gives ids anew in order, with a table put in among them, passes the build but moves every later id."""
        path = "tests/content/table_ids.txt"
        try:
            log = subprocess.run(["git", "-C", ROOT, "log", "--format=%H", "--", path], capture_output=True,
                                 text=True, check=True).stdout.split()
        except (OSError, subprocess.CalledProcessError):
            self.skipTest("the checkout has no history")
        records = [(commit[:10], subprocess.run(["git", "-C", ROOT, "show", f"{commit}:{path}"], capture_output=True,
                                                text=True, check=True).stdout) for commit in reversed(log)]
        records.append(("the file as it stands", (ROOT / path).read_text(encoding="utf-8")))
        for (before, old), (after, new) in zip(records, records[1:]):
            with self.subTest(after):
                new_names = table_names(new)
                for table_id, (_, name) in enumerate(table_names(old)):
                    self.assertLess(table_id, len(new_names), f"{path} of {after} takes away {name}, id {table_id}")
                    line, given = new_names[table_id]
                    self.assertEqual(given, name, f"{path}:{line} of {after} gives id {table_id}, which {before} gave "
                                                  f"{name}, to {given}: a new table goes at the end")

    def test_refuses_a_schema_that_does_not_say_what_a_column_holds(self):
        """Named once, in one line, at the line of the attribute, or of the table's own key, that holds the fault."""
        attribute = '6: error: table "hero", attribute "hp"'
        for entry, message in [
            ("    hp: int32", f"{attribute}: a number needs its bounds"),
            ("    hp: text", f'{attribute}: "text" says nothing of what'),
            ("    hp: int32 from 3 to 1", f"{attribute}: the bounds leave"),
            ("    hp: int32 from x", f'{attribute}: "x" is not a number'),
            ("    hp:", f"{attribute} has no form: say what its cells hold"),
            ("    hp: [int32, flag]", f"{attribute} has no form"),
            ("    hp: sku of campaignLoopStages", f'{attribute}: there is no table "campaignLoopStages"'),
            ("    hp: 'numbers, in step with legs'", '6: error: table "hero" names "legs", which is'),
            ("    hpId: id of hq", '6: error: table "hero" names "hq", which is none of its attributes'),
            ("    hp: [int32", "7: error: expected ',' or ']', but got '<stream end>'"),
            ("    hp: int32 from 1\n  required: hp", '7: error: table "hero": its "required" is a list of names'),
            ("    hp: int32 from 1\n  unique: [hp, [sku]]", '7: error: table "hero": its "unique" is a list of'),
            ("    hp: int32 from 1\n  required: [hq]", '7: error: table "hero" names "hq", which is none'),
            ("    hp: int32 from 1\nrole: [about, attributes]", '7: error: table "role" is not written as a table'),
            ("    hp: int32 from 1\nrole:\n  about: x\n  attributes: [sku]",
             '9: error: table "role": its attributes are each a key'),
            ("    hp: int32 from 1\nrole:\n  attributes: {sku: text}", '7: error: table "role" has no "about"'),
        ]:
            with self.subTest(entry):
                schema = f"# The tables.\nhero:\n  about: x\n  attributes:\n    sku: text\n{entry}\n"
                result, _ = self.compile({"schema.yaml": schema})
                self.assertRegex(result.stderr, r"^\S*schema\.yaml:" + re.escape(message))
                self.assertEqual(result.stderr.count("\n"), 1, result.stderr)
                self.assertNotEqual(result.returncode, 0)
        result, _ = self.compile({"schema.yaml": "# Emptied.\n"})
        self.assertRegex(result.stderr, r"^\S*schema\.yaml:1: error: the schema holds no tables")

    def test_the_shipped_data_has_no_fault(self):
        result = run_compiler(ROOT / "data", self.enterContext(tempfile.TemporaryDirectory()),
                              ROOT / "tests/content/table_ids.txt")
        self.assertEqual(result.returncode, 0, result.stderr)


if __name__ == "__main__":
    unittest.main()
