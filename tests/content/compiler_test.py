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


def run_compiler(data_dir, output_dir):
    return subprocess.run([sys.executable, "-B", ROOT / "tools/content_compiler.py", data_dir, output_dir],
                          capture_output=True, text=True, check=False)


class CompilerTest(unittest.TestCase):
    def compile(self, changes):
        folder = Path(self.enterContext(tempfile.TemporaryDirectory()))
        for name, text in (GOOD_FILES | changes).items():
            (folder / name).parent.mkdir(exist_ok=True)
            (folder / name).write_text(text)
        return run_compiler(folder, folder / "out"), folder / "out"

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

    def test_the_shipped_tables_keep_their_ids(self):
        """A table's id is its position in the schema, which must not change: a new table goes at the end, and none
        moves."""
        lines = (ROOT / "tests/content/table_ids.txt").read_text(encoding="utf-8").splitlines()
        kept = [line for line in lines if line and not line.startswith("#")]
        names = list(yaml.safe_load((ROOT / "data/schema.yaml").read_text(encoding="utf-8")))
        for table_id, name in enumerate(kept):
            with self.subTest(name):
                self.assertIn(name, names, f"the table {name} is gone from data/schema.yaml, and its id {table_id} "
                                           "with it")
                self.assertEqual(names.index(name), table_id,
                                 f"the table {name} has moved from id {table_id} to {names.index(name)}: a new table "
                                 "goes at the end of data/schema.yaml and of tests/content/table_ids.txt")

    def test_refuses_a_schema_that_does_not_say_what_a_column_holds(self):
        """Named once, at the line of the attribute, or of the table for what the table names."""
        for attribute, message in [("hp: int32", '6: error: table "hero", attribute "hp": a number needs its bounds'),
                                   ("hp: text", '6: error: table "hero", attribute "hp": "text" says nothing of what'),
                                   ("hp: int32 from 3 to 1", '6: error: table "hero", attribute "hp": the bounds leave'),
                                   ("hp: 'numbers, in step with legs'", '2: error: table "hero" names "legs", which is'),
                                   ("hp: [int32", "7: error: expected ',' or ']', but got '<stream end>'")]:
            with self.subTest(attribute):
                schema = f"# The tables.\nhero:\n  about: x\n  attributes:\n    sku: text\n    {attribute}\n"
                result, _ = self.compile({"schema.yaml": schema})
                self.assertRegex(result.stderr, r"^\S*schema\.yaml:" + re.escape(message))
                self.assertEqual(result.stderr.count("error:"), 1, result.stderr)
                self.assertNotEqual(result.returncode, 0)
        result, _ = self.compile({"schema.yaml": "# Emptied.\n"})
        self.assertRegex(result.stderr, r"^\S*schema\.yaml:1: error: the schema holds no tables")

    def test_the_shipped_data_has_no_fault(self):
        result = run_compiler(ROOT / "data", self.enterContext(tempfile.TemporaryDirectory()))
        self.assertEqual(result.returncode, 0, result.stderr)


if __name__ == "__main__":
    unittest.main()
