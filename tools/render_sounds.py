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


class RecipeError(Exception):
    """A recipe that cannot be rendered, with what is wrong in it and, when known, its line."""


class VoiceError(Exception):
    """What went wrong in one voice, and the voice's line."""


def sox(*arguments):
    # -R makes the noise the same in every build.
    result = subprocess.run(["sox", "-R", "-V1", *map(str, arguments)], capture_output=True, text=True, check=False)
    if result.returncode != 0:
        # sox says what it could not read, as "sox FAIL synth: no type given".
        complaint = result.stderr.strip().splitlines()[-1:] or ["sox failed"]
        raise RecipeError(complaint[0].removeprefix("sox FAIL ").strip())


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


def render_sound(sound, target, voice_lines):
    with tempfile.TemporaryDirectory() as folder:
        voices = [Path(folder) / f"{index}.wav" for index in range(len(sound["voices"]))]
        for voice, path, line in zip(sound["voices"], voices, voice_lines):
            try:
                render_voice(voice, path)
            except (RecipeError, KeyError, ValueError, TypeError, AttributeError) as error:
                raise VoiceError(error, line) from None
        sox(*(["-m"] if len(voices) > 1 else []), *voices, "-b", 16, target, "gain", "-n", -3)


def recipes(source):
    """Each sound's name, recipe and line; a file that holds no sounds is named at its line, as a fault."""
    text = source.read_text(encoding="utf-8-sig")
    try:
        document = yaml.compose(text)
    except yaml.YAMLError as error:
        mark = getattr(error, "problem_mark", None)
        raise RecipeError(getattr(error, "problem", None) or str(error), mark.line + 1 if mark else 1) from None
    top = {key.value: (key, value) for key, value in document.value} \
        if isinstance(document, yaml.MappingNode) else {}
    if "sounds" not in top or not isinstance(top["sounds"][1], yaml.MappingNode) or not top["sounds"][1].value:
        line = top["sounds"][0].start_mark.line + 1 if "sounds" in top else 1
        raise RecipeError('no sounds: the file holds "sounds:" and under it a recipe for each sound by its name', line)
    sounds = yaml.safe_load(text)["sounds"]
    return [(key.value, sounds[key.value], key.start_mark.line + 1, voice_lines(value))
            for key, value in top["sounds"][1].value]


def voice_lines(sound):
    """The line of each voice of a sound's recipe."""
    if isinstance(sound, yaml.MappingNode):
        for key, value in sound.value:
            if key.value == "voices" and isinstance(value, yaml.SequenceNode):
                return [voice.start_mark.line + 1 for voice in value.value]
    return []


def describe(error):
    return error.args[0] if isinstance(error, RecipeError) else f"{type(error).__name__}: {error}"


def render(source, output):
    for name, sound, line, lines in recipes(source):
        if not isinstance(sound, dict) or not isinstance(sound.get("voices"), list) or not sound["voices"]:
            raise RecipeError(f"cannot render '{name}': it needs a list of voices", line)
        try:
            render_sound(sound, output / f"{name}.wav", lines)
        except VoiceError as error:
            cause, voice_line = error.args
            raise RecipeError(f"cannot render '{name}': {describe(cause)}", voice_line) from None
        except RecipeError as error:
            raise RecipeError(f"cannot render '{name}': {describe(error)}", line) from None


def main(source, output):
    output.mkdir(parents=True, exist_ok=True)
    try:
        render(source, output)
    except RecipeError as error:
        line = error.args[1] if len(error.args) > 1 else 1
        sys.exit(f"{source}:{line}: error: {error.args[0]}")
    (output / "done").touch()


if __name__ == "__main__":
    main(Path(sys.argv[1]), Path(sys.argv[2]))
