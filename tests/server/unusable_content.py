"""The server refuses to start on content that the build's check refuses, with one line and a status that is not zero:
here a shop offer whose price is below 0, which would give the goods away, and cells left blank in the installed tables
themselves, past the build. With the shipped content beside it in the same way, it starts.

Usage: unusable_content.py SERVER
"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

import msgpack

ROOT = Path(__file__).resolve().parents[2]
SERVER = Path(sys.argv.pop(1)).resolve()
OFFERS = "data/tables/normalShopItem.csv"


class Install:
    """A server with a share folder of its own, whose content is compiled from a copy of the shipped data."""

    def __init__(self, folder):
        (folder / "bin").mkdir()
        self.server = folder / "bin" / SERVER.name
        try:
            os.link(SERVER, self.server)
        except OSError:
            shutil.copy2(SERVER, self.server)
        self.share = folder / "share"
        self.accounts = folder / "accounts"
        shutil.copytree(ROOT / "data", self.share / "data")

    def edit(self, name, old, new):
        path = self.share / name
        text = path.read_text(encoding="utf-8")
        assert old in text, f"{old!r} is no longer in {name}"
        path.write_text(text.replace(old, new, 1), encoding="utf-8")

    def compile(self):
        subprocess.run([sys.executable, "-B", ROOT / "tools/content_compiler.py", self.share / "data",
                        self.share / "resources"], check=True)

    def blank_installed(self, table, sku, column):
        """Empties one cell of a compiled table, as an edit of the installed files would."""
        path = self.share / "resources" / "Rules" / f"{table}.bytes"
        grid = msgpack.unpackb(path.read_bytes())
        row = next(row for row in grid[1:] if row[grid[0].index("sku")] == sku)
        row[grid[0].index(column)] = ""
        path.write_bytes(msgpack.packb(grid))

    def start(self):
        """Its first line, and whether it went on to listen; a server that listens is stopped."""
        with subprocess.Popen([self.server, "--data-dir", self.accounts, "--listen", "127.0.0.1:0"],
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True) as server:
            line = server.stdout.readline()
            if line.startswith("listening on"):
                server.terminate()
                server.wait(timeout=20)
                return line, True
            _, errors = server.communicate(timeout=60)
            return errors, server.returncode == 0


class UnusableContentTest(unittest.TestCase):
    def install(self):
        return Install(Path(self.enterContext(tempfile.TemporaryDirectory())))

    def test_starts_on_the_shipped_content(self):
        install = self.install()
        install.compile()
        line, listens = install.start()
        self.assertTrue(listens, line)

    def test_refuses_a_price_below_zero(self):
        install = self.install()
        install.edit(OFFERS, "gear_common,1,10,400,", "gear_common,1,-150,400,")
        install.compile()
        errors, listens = install.start()
        self.assertFalse(listens)
        self.assertEqual(errors.splitlines(),
                         ["kinfolds-server: normalShopItem, row offer_gear_common, column priceHC: -150 is not from 0"])
        self.assertFalse(install.accounts.exists(), "the server opened its database before it refused")

    def test_refuses_a_blank_cell_in_the_installed_tables(self):
        # A blank price reads as 0 and a blank amount gives nothing; a blank base of a hero level's coin price makes
        # every level cost no coins.
        for table, sku, column in (("normalShopItem", "offer_gear_common", "priceHC"),
                                   ("normalShopItem", "offer_gear_common", "amount"),
                                   ("scVariables", "sc_default", "baseValue")):
            with self.subTest(column):
                install = self.install()
                install.compile()
                install.blank_installed(table, sku, column)
                errors, listens = install.start()
                self.assertFalse(listens)
                self.assertEqual(errors.splitlines(), [
                    f"kinfolds-server: {table}, row {sku}, column {column}: empty: every row of {table} needs one"])


if __name__ == "__main__":
    unittest.main()
