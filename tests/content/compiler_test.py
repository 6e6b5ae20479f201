"""Runs the content compiler on small data folders, and strictly on the shipped one."""

import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

import msgpack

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
    return subprocess.run([sys.executable, "-B", ROOT / "tools/content_compiler.py", "--strict", data_dir, output_dir],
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

    def test_refuses_a_schema_that_does_not_say_what_a_column_holds(self):
        for attribute, message in [("hp: int32", 'attribute "hp": a number needs its bounds'),
                                   ("hp: text", 'attribute "hp": "text" says nothing of what the cell may hold'),
                                   ("hp: int32 from 3 to 1", 'attribute "hp": the bounds leave nothing'),
                                   ("hp: 'numbers, in step with legs'", 'names "legs", which is none of its attributes')]:
            with self.subTest(attribute):
                result, _ = self.compile({"schema.yaml": f"hero: {{about: x, attributes: {{sku: text, {attribute}}}}}"})
                self.assertIn(message, result.stderr)
                self.assertNotEqual(result.returncode, 0)

    def test_the_shipped_data_has_no_fault(self):
        result = run_compiler(ROOT / "data", self.enterContext(tempfile.TemporaryDirectory()))
        self.assertEqual(result.returncode, 0, result.stderr)


if __name__ == "__main__":
    unittest.main()
