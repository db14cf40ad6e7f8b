#!/usr/bin/env python3
"""Reads a bookmark file as a browser imports one, with Python's html.parser, and prints its
outline: the doctype, then a line per folder ("+ NAME") and per bookmark ("NAME <URL>"),
indented two blanks per folder level, a description after " -- ".

  read_bookmark_file.py FILE.html
"""
import sys
from html.parser import HTMLParser


class BookmarkReader(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.lines = []
        self.depth = 0  # folders open, the top level not counted
        self.lists = 0  # <DL> open
        self.capture = None  # the element whose text is being read
        self.text = ""
        self.href = ""

    def handle_decl(self, decl):
        self.lines.append(decl)

    def indent(self):
        return "  " * self.depth

    def end_description(self):
        if self.capture == "dd" and self.lines:
            self.lines[-1] += " -- " + self.text.strip()
        if self.capture == "dd":
            self.capture = None

    def handle_starttag(self, tag, attrs):
        self.end_description()
        attrs = dict(attrs)
        if tag in ("h3", "a", "dd"):
            self.capture = tag
            self.text = ""
            self.href = attrs.get("href") or attrs.get("feedurl") or ""
        elif tag == "dl":
            if self.lists > 0:
                self.depth += 1
            self.lists += 1

    def handle_endtag(self, tag):
        self.end_description()
        if tag == "h3" and self.capture == "h3":
            self.lines.append(self.indent() + "+ " + self.text)
            self.capture = None
        elif tag == "a" and self.capture == "a":
            self.lines.append(self.indent() + self.text + " <" + self.href + ">")
            self.capture = None
        elif tag == "dl":
            self.lists -= 1
            if self.lists > 0:
                self.depth -= 1

    def handle_data(self, data):
        if self.capture:
            self.text += data


def main():
    with open(sys.argv[1], encoding="utf-8") as file:
        reader = BookmarkReader()
        reader.feed(file.read())
        reader.close()
    reader.end_description()
    sys.stdout.write("\n".join(reader.lines) + "\n")


main()
