"""The battle runner frozen beside the replays reads the schema that scripts/record-replays hands it, and reads every
attribute of it as today's schema says the game reads it: the same tables in the same order, the same types, and the
same text ids, skus and ids of rows.

Usage: frozen_schema_test.py
"""

import importlib.util
import sys
import tarfile
import tempfile
import unittest
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools"))

import content_schema  # noqa: E402
import plain_schema  # noqa: E402

import yaml  # noqa: E402


def frozen_schema_reader(folder):
    with tarfile.open(ROOT / "tests/battle/replay_runner.tar.gz") as archive:
        source = archive.extractfile("replay_runner/tools/content_schema.py").read()
    (folder / "frozen_schema.py").write_bytes(source)
    spec = importlib.util.spec_from_file_location("frozen_schema", folder / "frozen_schema.py")
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


class FrozenSchemaTest(unittest.TestCase):
    def test_the_frozen_runner_reads_todays_schema_as_the_game_does(self):
        folder = Path(self.enterContext(tempfile.TemporaryDirectory()))
        tables = content_schema.load(ROOT / "data/schema.yaml")
        path = folder / "schema.yaml"
        path.write_text(yaml.safe_dump(plain_schema.plain_schema(tables), sort_keys=False), encoding="utf-8")
        frozen = frozen_schema_reader(folder).load(path)
        self.assertEqual([table.name for table in frozen], [table.name for table in tables])
        for today, then in zip(tables, frozen):
            self.assertEqual(then.hand_written, today.hand_written, today.name)
            for a, b in zip(today.attributes, then.attributes, strict=True):
                self.assertEqual((b.key, b.type, b.is_tid, b.targets, b.is_list, b.id_of),
                                 (a.key, a.type, a.is_tid, a.targets, a.is_list, a.id_of), today.name)


if __name__ == "__main__":
    unittest.main()
