"""Renders small sound files with the build's renderer: a recipe that cannot be rendered stops it at its file and
line, and one that can is rendered."""

import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
GOOD = "sounds:\n  UI_Click:\n    voices: [synth 0.06 sine 620:980 fade q 0.002 0.06 0.05]\n"


class RenderSoundsTest(unittest.TestCase):
    def render(self, text):
        folder = Path(self.enterContext(tempfile.TemporaryDirectory()))
        (folder / "Interface.sounds").write_text(text, encoding="utf-8")
        result = subprocess.run([sys.executable, "-B", ROOT / "tools/render_sounds.py", "Interface.sounds", "out"],
                                cwd=folder, capture_output=True, text=True, check=False)
        return result, folder / "out"

    def test_a_sound_is_rendered(self):
        result, output = self.render("\ufeff" + GOOD)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertTrue((output / "UI_Click.wav").stat().st_size > 1000)
        self.assertTrue((output / "done").exists())

    def test_each_fault_stops_it_once_at_its_line(self):
        cases = [
            ("", "Interface.sounds:1: error: no sounds"),
            ("# All gone.\nsounds:\n", "Interface.sounds:2: error: no sounds"),
            ("sounds: [\n", "Interface.sounds:2: error: expected the node content"),
            (GOOD.replace("sine", "sinx"), "Interface.sounds:3: error: cannot render 'UI_Click': synth: no type given"),
            (GOOD + "  UI_Back:\n    voices:\n      - synth 0.08 sine 640:380\n      - {notes: \"A2 Q2\", beat: 0.1}\n",
             "Interface.sounds:7: error: cannot render 'UI_Back': synth: invalid freq"),
            (GOOD + "  UI_Back:\n    volume: 0.5\n", "Interface.sounds:4: error: cannot render 'UI_Back': it needs"),
            (GOOD.replace("voices: [", "voices: [{beat: 0.1}, "),
             "Interface.sounds:3: error: cannot render 'UI_Click': KeyError: 'notes'"),
        ]
        for text, message in cases:
            with self.subTest(message):
                result, output = self.render(text)
                self.assertNotEqual(result.returncode, 0)
                self.assertTrue(result.stderr.startswith(message), result.stderr)
                self.assertEqual(result.stderr.count("error:"), 1, result.stderr)
                self.assertFalse((output / "done").exists())


if __name__ == "__main__":
    unittest.main()
