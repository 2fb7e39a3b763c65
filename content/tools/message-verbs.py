#!/usr/bin/env python3
"""Reads the program's sources and writes what each content element that is a message receiver
handles, for content-check's check of the message wiring (content/tools/MessageWiring.cpp).

A class's commands are read from its OnMessage and its queries from its OnMessageReply: every text
the message is compared with (message == "text", or a constant given that text) is a whole
command, every head cut off it (IsHeadCut(message, "text"), HeadCut(message, "text", rest)) the
start of one. A function the
message is handed to (EditorCommand(message), Base::OnMessage(message)) adds its own; a class
without a handler of its own has its bases'. Handlers that the table cannot read are told by
"any": content-check then accepts every text for them.

The program's own sends to receivers named by text (SendMessage("Shop dragger", "hide"), a
constant, "post:" and a constant, or a name with a runtime part such as id + " icon") are listed
with their source file and line, so that content-check holds them against the content as well.

Usage: message-verbs.py OUTPUT SOURCE_FOLDER... (an OUTPUT ending in ".cpp" is written as C++)
Output, one line each, tab-separated:
    function  NAME     (a global function of the script API)
    receiver  ELEMENT
    verb      ELEMENT  message|reply  exact|prefix  TEXT
    any       ELEMENT  message|reply
    send      FILE:LINE  message|reply  RECEIVER  whole|head  MESSAGE
A send's RECEIVER writes each part known only at run time as "[?]"; its MESSAGE is the text as
written (whole) or its known start (head).
"""

import os
import re
import sys

STRING = r'"((?:[^"\\]|\\.)*)"'
IDENT = r"[A-Za-z_]\w*"


def text_end(text, i):
    """The index of the quote that closes the text or character literal whose quote is at the index."""
    j = i + 1
    while j < len(text) and text[j] != text[i]:
        j += 2 if text[j] == "\\" else 1
    return j


def strip_comments(text):
    """The text with comments blanked (lines kept), strings and characters untouched."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if c in "\"'":
            j = text_end(text, i)
            out.append(text[i:j + 1])
            i = j + 1
        elif text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append("\n" * text.count("\n", i, j))
            i = j
        elif text.startswith('R"(', i):
            j = text.find(')"', i + 3)
            j = n if j < 0 else j + 2
            out.append(text[i:j])
            i = j
        else:
            out.append(c)
            i += 1
    return "".join(out)


def body_at(text, brace):
    """The text between the brace at the index and its partner."""
    depth = 0
    i = brace
    while i < len(text):
        c = text[i]
        if c in "\"'":
            i = text_end(text, i)
        elif c == "{":
            depth += 1
        elif c == "}":
            depth -= 1
            if depth == 0:
                return text[brace + 1:i]
        i += 1
    return text[brace + 1:]


def unescape(literal):
    return bytes(literal, "latin-1").decode("unicode_escape").encode("latin-1").decode("latin-1")


class Sources:
    def __init__(self, folders):
        self.texts = []
        self.files = []  # (path from the folder's parent, text)
        for folder in folders:
            parent = os.path.dirname(os.path.abspath(folder))
            for root, dirs, files in os.walk(folder):
                dirs.sort()
                for name in sorted(files):
                    if name.endswith((".cpp", ".h")):
                        path = os.path.join(root, name)
                        with open(path, encoding="latin-1") as f:
                            self.texts.append(strip_comments(f.read()))
                        self.files.append((os.path.relpath(path, parent), self.texts[-1]))
        self.bases = {}
        self.handlers = {}  # (class, kind) -> (parameter, body)
        self.functions = {}  # name -> [(parameter, body)]
        self.elements = {}  # element name -> class
        self.creators = {}  # element name -> creating function
        self.constants = {}  # name -> the texts it is given
        self.script_functions = set()  # the global functions the script API registers
        for text in self.texts:
            self.read(text)

    def read(self, text):
        for m in re.finditer(r"\b(?:class|struct)\s+(" + IDENT + r")\s*(?:final\s*)?:(?!:)([^{;]*)\{", text):
            bases = []
            for base in split_top(m.group(2)):
                words = re.sub(r"<.*>", "", base).replace("::", " ").split()
                words = [w for w in words if w not in ("public", "protected", "private", "virtual")]
                if words:
                    bases.append(words[-1])
            self.bases.setdefault(m.group(1), bases)
        # Functions with one text parameter first (a handler, or a helper the message is handed to).
        pattern = (r"(?:\b(" + IDENT + r")::)?\b(" + IDENT + r")\s*\(\s*(?:const\s+)?std::string\s*&?\s*(" + IDENT +
                   r")\s*(?:,[^()]*)?\)\s*(?:const\s*)?(?:override\s*)?\{")
        for m in re.finditer(pattern, text):
            owner, name, parameter = m.group(1), m.group(2), m.group(3)
            body = body_at(text, m.end() - 1)
            self.functions.setdefault(name, []).append((parameter, body))
            if owner and name in ("OnMessage", "OnMessageReply"):
                self.handlers[(owner, name)] = (parameter, body)
        for m in re.finditer(r"\b(" + IDENT + r")\s*(?:\[\s*\])?\s*=\s*" + STRING + r"\s*;", text):
            self.constants.setdefault(m.group(1), set()).add(unescape(m.group(2)))
        for m in re.finditer(r'(?<![.\w])def\(\s*"(' + IDENT + r')"', text):
            self.script_functions.add(m.group(1))
        for m in re.finditer(r'Register(?:Control|Definition)\(\s*"(' + IDENT + r')"\s*,\s*([^;]*)\);', text):
            made = re.search(r"Make<(" + IDENT + r")>", m.group(2))
            if made:
                self.elements[m.group(1)] = made.group(1)
            else:
                creator = re.search(r"&?(" + IDENT + r")\s*$", m.group(2).strip())
                self.creators[m.group(1)] = creator.group(1) if creator else None

    def element_class(self, element):
        if element in self.elements:
            return self.elements[element]
        creator = self.creators.get(element)
        for parameter, body in self.functions.get(creator, []) if creator else []:
            made = re.search(r"\bnew\s+(" + IDENT + r")\s*\(", body)
            if made:
                return made.group(1)
        return element if element in self.bases else None

    def is_receiver(self, cls, seen=None):
        seen = seen or set()
        if cls == "MessageReceiver":
            return True
        if cls in seen:
            return False
        seen.add(cls)
        return any(self.is_receiver(b, seen) for b in self.bases.get(cls, []))


def split_top(text):
    parts, depth, start = [], 0, 0
    for i, c in enumerate(text):
        if c in "<(":
            depth += 1
        elif c in ">)":
            depth -= 1
        elif c == "," and depth == 0:
            parts.append(text[start:i])
            start = i + 1
    parts.append(text[start:])
    return parts


class Verbs:
    """What one handler takes: whole texts, heads, and whether it takes texts no table can tell."""

    def __init__(self):
        self.exact = set()
        self.prefix = set()
        self.any = False

    def add(self, other):
        self.exact |= other.exact
        self.prefix |= other.prefix
        self.any = self.any or other.any


NOT_HANDOVERS = {"IsHeadCut", "HeadCut", "SendMessage", "SendMessageReply", "ReportError", "Assert", "Parse",
                 "ParseHex", "ParseIndex", "find", "rfind", "compare", "substr", "size", "empty", "push_back",
                 "string", "Add", "IsDecimal", "ToString", "GetValue", "SetValue"}


def scan(sources, parameter, body, kind, seen, depth=0):
    verbs = Verbs()
    names = {parameter}
    for m in re.finditer(r"\b(?:std::string|auto)\s+(" + IDENT + r")\s*=\s*" + re.escape(parameter) + r"\s*;", body):
        names.add(m.group(1))
    # A text is a literal, or a named constant given one.
    text = "(" + STRING + "|" + IDENT + ")"

    def texts(match):
        written = match.group(1)
        if written.startswith('"'):
            return {unescape(match.group(2))}
        return sources.constants.get(written.split("::")[-1], set())

    for name in names:
        n = re.escape(name)
        for pattern in (r"\b" + n + r"\s*[!=]=\s*" + text, text + r"\s*[!=]=\s*" + n + r"\b"):
            for m in re.finditer(pattern, body):
                verbs.exact |= texts(m)
        for pattern in (r"\b(?:IsHeadCut|HeadCut|StartsWith)\(\s*" + n + r"\s*,\s*" + text,
                        r"\b" + n + r"\.(?:rfind|find)\(\s*" + text + r"\s*,\s*0\s*\)\s*==\s*0",
                        r"\b" + n + r"\.compare\(\s*0\s*,[^,]*,\s*" + text + r"\s*\)\s*==\s*0"):
            for m in re.finditer(pattern, body):
                verbs.prefix |= texts(m)
        # Handed on: to a base class's handler, or to a helper of one text parameter.
        for m in re.finditer(r"\b((?:" + IDENT + r"::)*)(" + IDENT + r")\(\s*" + n + r"\s*[,)]", body):
            owner, function = m.group(1).rstrip(":"), m.group(2)
            if function in NOT_HANDOVERS:
                continue
            if function in ("OnMessage", "OnMessageReply") and owner:
                base = owner.split("::")[-1]
                if base != "MessageReceiver":
                    verbs.add(class_verbs(sources, base, function, seen))
                continue
            if depth >= 3 or function in seen:
                continue
            seen.add(function)
            for helper_parameter, helper_body in sources.functions.get(function, []):
                verbs.add(scan(sources, helper_parameter, helper_body, kind, seen, depth + 1))
    return verbs


def class_verbs(sources, cls, kind, seen=None, cache={}):
    key = (cls, kind)
    if key in cache:
        return cache[key]
    seen = set() if seen is None else seen
    cache[key] = Verbs()  # a cycle adds nothing
    verbs = Verbs()
    if key in sources.handlers:
        parameter, body = sources.handlers[key]
        verbs = scan(sources, parameter, body, kind, set(seen))
    else:
        for base in sources.bases.get(cls, []):
            verbs.add(class_verbs(sources, base, kind, seen))
    cache[key] = verbs
    return verbs


SEND = re.compile(r"(?<![\w.:>])(SendMessage|SendMessageReply)\s*\(|\b_?\w*[mM]essages\.Add\s*\(")


def split_at(text, separator, start=0):
    """The parts of the text from the index on, split at the separator where it stands outside
    brackets and texts, up to the end or to a closing bracket that no opening one matched (the end
    of a call's arguments)."""
    parts, depth, begin, i = [], 0, start, start
    while i < len(text):
        c = text[i]
        if c in "\"'":
            i = text_end(text, i)
        elif c in "([{":
            depth += 1
        elif c in ")]}":
            if depth == 0:
                break
            depth -= 1
        elif c == separator and depth == 0:
            parts.append(text[begin:i].strip())
            begin = i + 1
        i += 1
    parts.append(text[begin:i].strip())
    return parts


def term_text(term, constants):
    """The text of one term of a sum: a literal, std::string of one, or a constant (a name in upper
    case); else None."""
    m = re.fullmatch(r"(?:std::string\s*\(\s*)?((?:" + STRING + r"\s*)+)\)?", term)
    if m and (m.group(0).startswith('"') == (not m.group(0).endswith(")"))):
        return "".join(unescape(s) for s in re.findall(STRING, m.group(1)))
    m = re.fullmatch(r"(?:" + IDENT + r"::)*([A-Z][A-Z0-9_]*)", term)
    if m:
        texts = constants.get(m.group(1))
        if texts is not None and len(texts) == 1:
            return next(iter(texts))
    return None


def sends(sources):
    """The program's sends to receivers named by text, in the table's "send" lines."""
    lines = []
    for path, text in sources.files:
        constants = {}
        for m in re.finditer(r"\b(" + IDENT + r")\s*(?:\[\s*\])?\s*=\s*" + STRING + r"\s*;", text):
            constants.setdefault(m.group(1), set()).add(unescape(m.group(2)))
        for name, texts in sources.constants.items():
            constants.setdefault(name, texts)
        for m in SEND.finditer(text):
            args = split_at(text, ",", m.end())
            if len(args) < 2:
                continue
            receiver = ""
            for term in split_at(args[0], "+"):
                known = term_text(term, constants)
                part = "[?]" if known is None else known
                if not (part == "[?]" and receiver.endswith("[?]")):
                    receiver += part
            if receiver.replace("post:", "", 1).replace("[?]", "") == "" or "\t" in receiver or "\n" in receiver:
                continue
            message, whole = "", True
            for term in split_at(args[1], "+"):
                known = term_text(term, constants)
                if known is None:
                    whole = False
                    break
                message += known
            if "\t" in message or "\n" in message:
                continue
            line = text.count("\n", 0, m.start()) + 1
            kind = "reply" if m.group(1) == "SendMessageReply" else "message"
            lines.append("send\t%s:%d\t%s\t%s\t%s\t%s" % (path, line, kind, receiver, "whole" if whole else "head",
                                                       message))
    return lines


def main():
    if len(sys.argv) < 3:
        sys.exit("usage: message-verbs.py OUTPUT SOURCE_FOLDER...")
    sources = Sources(sys.argv[2:])
    lines = ["function\t%s" % name for name in sorted(sources.script_functions)]
    for element in sorted(set(sources.elements) | set(sources.creators)):
        cls = sources.element_class(element)
        if cls is None or not sources.is_receiver(cls):
            continue
        lines.append("receiver\t%s" % element)
        for kind, word in (("OnMessage", "message"), ("OnMessageReply", "reply")):
            verbs = class_verbs(sources, cls, kind)
            if verbs.any:
                lines.append("any\t%s\t%s" % (element, word))
            for text in sorted(verbs.exact):
                lines.append("verb\t%s\t%s\texact\t%s" % (element, word, text))
            for text in sorted(verbs.prefix):
                lines.append("verb\t%s\t%s\tprefix\t%s" % (element, word, text))
    lines += sends(sources)
    text = "\n".join(lines) + "\n"
    if sys.argv[1].endswith(".cpp"):
        text = as_cpp(text)
    with open(sys.argv[1], "w", encoding="latin-1", newline="\n") as f:
        f.write(text)


def as_cpp(text):
    """The table as the C++ source of MESSAGE_VERBS (content/tools/MessageWiring.h)."""
    out = ["// Made by content/tools/message-verbs.py from the program's sources.",
           '#include "content/tools/MessageWiring.h"', "", "const char* const MESSAGE_VERBS ="]
    for line in text.splitlines(True):
        escaped = "".join(c if 32 <= ord(c) < 127 and c not in '"\\?' else "\\%03o" % ord(c) for c in line)
        out.append('    "%s"' % escaped)
    out[-1] += ";"
    return "\n".join(out) + "\n"

if __name__ == "__main__":
    main()
