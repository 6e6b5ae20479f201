#!/usr/bin/env python3
"""Renders every sound of one .sounds file to OUTPUT/<id>.wav with sox.

A sound is a list of voices that are mixed. A voice is a sox effect chain that starts from silence
("synth 0.2 sine 400:100 fade 0 -0 0.1"), or a tune: {notes: "C4 E4 - G4:2", beat: 0.2, wave: pluck}, where "-"
is a rest, ":2" is a length in beats and "+" joins a chord. A tune may add `repeat` (plays in all), `release` (the
share of each note that fades) and `effects`.
"""

import subprocess
import sys
import tempfile
from pathlib import Path

import yaml

FORMAT = ["-r", "44100", "-c", "1"]


def sox(*arguments):
    # -R makes the noise the same in every build.
    subprocess.run(["sox", "-R", "-V1", *map(str, arguments)], check=True)


def note_chain(note, tune):
    pitches, _, beats = note.partition(":")
    seconds = float(beats or 1) * tune["beat"]
    if pitches == "-":
        return ["synth", seconds, "sine", 0, "vol", 0]
    chain = []
    for index, pitch in enumerate(pitches.split("+")):
        chain += ["synth", seconds, tune.get("wave", "pluck"), *(["mix"] if index else []), pitch]
    return chain + ["fade", "q", 0.004, seconds, (seconds - 0.005) * tune.get("release", 0.7)]


def render_voice(voice, target):
    if isinstance(voice, str):
        sox(*FORMAT, "-n", target, *voice.split())
        return
    chains = []
    for note in voice["notes"].split() * voice.get("repeat", 1):
        chains += [*note_chain(note, voice), ":"]
    dry = target.with_suffix(".dry.wav")
    sox(*FORMAT, "-n", dry, *chains[:-1])
    sox(dry, target, *voice.get("effects", "").split())


def render_sound(sound, target):
    with tempfile.TemporaryDirectory() as folder:
        voices = [Path(folder) / f"{index}.wav" for index in range(len(sound["voices"]))]
        for voice, path in zip(sound["voices"], voices):
            render_voice(voice, path)
        sox(*(["-m"] if len(voices) > 1 else []), *voices, "-b", 16, target, "gain", "-n", -3)


def main(source, output):
    output.mkdir(parents=True, exist_ok=True)
    for name, sound in yaml.safe_load(source.read_text())["sounds"].items():
        try:
            render_sound(sound, output / f"{name}.wav")
        except (KeyError, ValueError, subprocess.CalledProcessError) as error:
            sys.exit(f"{source}: cannot render '{name}': {type(error).__name__}")
    (output / "done").touch()


if __name__ == "__main__":
    main(Path(sys.argv[1]), Path(sys.argv[2]))
