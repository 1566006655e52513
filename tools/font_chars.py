#!/usr/bin/env python3
"""The characters the game can draw, for subsetting its faces.

    font_chars.py OUTPUT SOURCE...

Writes OUTPUT, one code point a line as fontTools' --unicodes-file takes it ("U+3042  # あ"):
printable ASCII (numbers, file names and other texts put together at run time are ASCII), and
every character of every string and character literal in the C++ SOURCE files. The game's own
texts are Shift-JIS byte strings, the dialogs' UTF-8: a literal is read as UTF-8 where it is
valid UTF-8 with characters beyond ASCII, else as code page 932. Adjacent literals are joined
first, since a long Shift-JIS text is split across lines, sometimes between a lead and a trail
byte.
"""

import re
import sys
import unicodedata

SIMPLE_ESCAPES = {
    "n": 0x0A, "t": 0x09, "r": 0x0D, "a": 0x07, "b": 0x08, "f": 0x0C, "v": 0x0B,
    "\\": 0x5C, "'": 0x27, '"': 0x22, "?": 0x3F,
}
# An encoding prefix, then a raw string's delimiter or an ordinary literal's opening quote.
LITERAL_START = re.compile(r'(?:u8|u|U|L)?(R"([^()\\ ]{0,16})\(|"|\')')
IDENTIFIER_CHAR = re.compile(r"[A-Za-z0-9_]")


def unescape(body, path):
    """The bytes of a literal's body; a \\u escape becomes its UTF-8."""
    out = bytearray()
    i = 0
    while i < len(body):
        c = body[i]
        if c != "\\":
            out += c.encode("utf-8")
            i += 1
            continue
        e = body[i + 1]
        if e == "x":
            m = re.match(r"[0-9A-Fa-f]+", body[i + 2:])
            out.append(int(m.group(), 16) & 0xFF)
            i += 2 + len(m.group())
        elif e in "uU":
            digits = 4 if e == "u" else 8
            out += chr(int(body[i + 2:i + 2 + digits], 16)).encode("utf-8")
            i += 2 + digits
        elif e in "01234567":
            m = re.match(r"[0-7]{1,3}", body[i + 1:])
            out.append(int(m.group(), 8) & 0xFF)
            i += 1 + len(m.group())
        elif e in SIMPLE_ESCAPES:
            out.append(SIMPLE_ESCAPES[e])
            i += 2
        else:
            raise SystemExit(f"{path}: unknown escape \\{e}")
    return bytes(out)


def literals(text, path):
    """Each run of adjacent string literals joined, and each character literal, as bytes."""
    runs = []
    joining = False  # whether the last token was a string literal
    i = 0
    while i < len(text):
        if text.startswith("//", i):
            i = text.find("\n", i)
            i = len(text) if i < 0 else i
            continue
        if text.startswith("/*", i):
            i = text.index("*/", i) + 2
            continue
        if text[i].isspace():
            i += 1
            continue
        m = LITERAL_START.match(text, i)
        # A quote inside a name (a digit separator, or an identifier ending in u8) starts none.
        if m is None or (i > 0 and IDENTIFIER_CHAR.match(text[i - 1])):
            joining = False
            i += 1
            continue
        opener = m.group(1)
        if opener.startswith("R"):
            end = text.index(")" + m.group(2) + '"', m.end())
            body = text[m.end():end].encode("utf-8")
            i = end + len(m.group(2)) + 2
        else:
            j = m.end()
            while text[j] != opener:
                j += 2 if text[j] == "\\" else 1
            body = unescape(text[m.end():j], path)
            i = j + 1
        if opener == "'":
            runs.append(body)
            joining = False
        elif joining:
            runs[-1] += body
        else:
            runs.append(body)
            joining = True
    return runs


def decode(data):
    try:
        text = data.decode("utf-8")
        if not text.isascii():
            return text
    except UnicodeDecodeError:
        pass
    # What DecodeShiftJis skips, the font never draws.
    return data.decode("cp932", errors="replace").replace("\ufffd", "")


def main(argv):
    if len(argv) < 3:
        raise SystemExit("usage: font_chars.py OUTPUT SOURCE...")
    chars = {chr(c) for c in range(0x20, 0x7F)}
    for path in argv[2:]:
        with open(path, encoding="utf-8") as source:
            text = source.read()
        for data in literals(text, path):
            # Line breaks and the like lay text out; they are never drawn.
            chars.update(c for c in decode(data) if unicodedata.category(c) != "Cc")
    lines = [f"U+{ord(c):04X}  # {c}\n" for c in sorted(chars)]
    with open(argv[1], "w", encoding="utf-8") as out:
        out.writelines(lines)


if __name__ == "__main__":
    main(sys.argv)
