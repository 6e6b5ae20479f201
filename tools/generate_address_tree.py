"""Turns the list of asset addresses into the AddressReferences tree: generate_address_tree.py LIST OUTPUT_DIR."""

import pathlib
import sys


def read_folders(path):
    """Gives {folder: [file, ...]} in the order of the list."""
    folders = {}
    files = None
    for line in path.read_text(encoding="utf-8").splitlines():
        if not line.strip() or line.startswith("#"):
            continue
        if line[0].isspace():
            files.append(line.strip())
        else:
            files = folders.setdefault(line, [])
    return folders


def identifier(name):
    if not name.isidentifier():
        sys.exit(f"{name!r} cannot be a name in the address tree")
    return name


def namespace(folder):
    parts = [identifier(part.replace("_", "").replace(" ", "")) for part in folder.split("/")]
    return "::".join(parts)


def tree(folders, member_line):
    lines = ["namespace kinfolds::device::AddressReferences {"]
    for folder, files in folders.items():
        lines.append(f"namespace {namespace(folder)} {{")
        for file in files:
            lines.append(member_line(identifier(file.rpartition(".")[0]), f"Assets/{folder}/{file}"))
        lines.append("}")
    return "\n".join(lines + ["}", ""])


def main(source, output):
    folders = read_folders(source)
    notice = f"// Generated from {source.name}.\n"
    output.mkdir(parents=True, exist_ok=True)
    (output / "address_references.h").write_text(
        notice
        + '#pragma once\n#include "device/assets/address_reference.h"\n'
        + tree(folders, lambda name, _: f"extern const AddressReference {name};")
    )
    # Initialised early, so that statics in other files may copy a member.
    (output / "address_references.cpp").write_text(
        notice
        + '#include "device/assets/address_references.h"\n'
        + tree(folders, lambda name, address: f'[[gnu::init_priority(200)]] const AddressReference {name}("{address}");')
    )


if __name__ == "__main__":
    main(*map(pathlib.Path, sys.argv[1:]))
