"""Fails when a source includes a header from a folder that it may not see (docs/architecture.md, "Walls")."""
import re
import sys
from pathlib import Path

ORDER = ["base", "platform", "engine", "protocol", "foundation/kernel", "foundation", "device", "content", "analytics",
         "network", "battle", "state/rules", "state", "missions", "kinfold", "content_delivery", "loops", "ui",
         "tutorial", "app", "devtools", "server", "launcher"]
RULES = ["base", "foundation/kernel", "content", "battle", "state/rules"]
# Generated messages have folders of their own, one of which is called "tutorial".
INCLUDE = re.compile(r'^#include "([^"]+)(?<!\.pb\.h)"', re.M)


def layer_of(path):
    path = re.sub(r"^presentation/", "loops/", path)
    return max((layer for layer in ORDER if path.startswith(layer + "/")), key=len, default=None)


def visible_from(layer):
    if layer == "state/rules":
        return RULES + ["protocol"]
    if layer in RULES:
        return RULES[:RULES.index(layer) + 1]
    if layer == "server":
        return RULES + ["protocol", "server"]
    if layer == "protocol":
        return ["base", "protocol"]
    return ORDER[:ORDER.index(layer) + 1]


def faults_in(root):
    for path in sorted([*root.rglob("*.h"), *root.rglob("*.cpp")]):
        name = path.relative_to(root).as_posix()
        layer, text = layer_of(name), path.read_text(encoding="utf-8")
        if layer is None:
            yield f"src/{name}: not in a known folder"
            continue
        for match in INCLUDE.finditer(text):
            if layer_of(match[1]) not in [None, *visible_from(layer)]:
                line = text.count("\n", 0, match.start()) + 1
                yield f"src/{name}:{line}: {layer} may not include {match[1]}"


if __name__ == "__main__":
    sys.exit("\n".join(faults_in(Path(sys.argv[1]))) or None)
