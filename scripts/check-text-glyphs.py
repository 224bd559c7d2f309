#!/usr/bin/env python3
"""Lists the characters of the texts Corvane ships that no installed font can draw.

The texts: the English strings table, the snippet packs and the settings pages' artwork faces. Each
character beyond ASCII is looked up with fontconfig (fc-list ':charset=<hex>'); the script prints every
character without a font and exits 1 when there is one, 0 when every character has a glyph.
Run it on a desktop after scripts/install-deps.sh: `scripts/check-text-glyphs.py`.
"""
import json
import pathlib
import re
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
# Sources whose string literals are shown to the user as they are.
LITERAL_SOURCES = ["src/snippets/snippet_pack.cpp", "src/viewkit/settings_hero_icon.cpp"]

LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
ESCAPE = re.compile(r"\\(u[0-9A-Fa-f]{4}|U[0-9A-Fa-f]{8}|.)")


def unescape(literal):
    def one(match):
        code = match.group(1)
        if code[0] in "uU" and len(code) > 1:
            return chr(int(code[1:], 16))
        return {"n": "\n", "t": "\t"}.get(code, code)

    return ESCAPE.sub(one, literal)


def shipped_texts():
    table = json.loads((ROOT / "resources/strings/en.json").read_text(encoding="utf-8"))
    for entry in table.values():
        if isinstance(entry, dict) and isinstance(entry.get("text"), str):
            yield "strings", entry["text"]
    for source in LITERAL_SOURCES:
        for match in LITERAL.finditer((ROOT / source).read_text(encoding="utf-8")):
            yield source, unescape(match.group(1))


def has_glyph(char):
    found = subprocess.run(["fc-list", ":charset=%x" % ord(char), "family"], capture_output=True, text=True)
    return bool(found.stdout.strip())


def main():
    where = {}
    for origin, text in shipped_texts():
        for char in text:
            if ord(char) > 0x7E and not char.isspace() and ord(char) not in (0x200B, 0x200E, 0x200F):
                where.setdefault(char, set()).add(origin)
    missing = sorted(c for c in where if not has_glyph(c))
    for char in missing:
        print("U+%04X %s  in %s" % (ord(char), char, ", ".join(sorted(where[char]))))
    print("%d characters beyond ASCII, %d without a font" % (len(where), len(missing)))
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
