#!/usr/bin/env python3
"""Builds printable.htm from the help pages of one language folder.

Usage: make_printable.py SOURCE_FOLDER OUTPUT_FILE

The pages come in the order index.htm links them (index.htm first). Each page's body is
written as a plain page between the marks "<!--|STARTPAGE|name|title|-->" and
"<!--ENDPAGE-->", after a first page "summary.txt" (escaped, inside a comment) that lists them for the manual's menu
(the menu pages under a branch of their own); the file is in Windows-1252, other characters
as numeric references. The template the program pours each page into is copied beside the
language folders (templates/template.htm).
"""
import html
import os
import re
import sys


def title_and_body(text):
    title = re.search(r"<title>(.*?)</title>", text, re.S | re.I)
    body = re.search(r"<body[^>]*>(.*?)</body>", text, re.S | re.I)
    return (title.group(1).strip() if title else ""), (body.group(1).strip() if body else text)


def ascii_title(title):
    # Titles travel inside the page mark: plain ASCII, with references for the rest.
    title = html.unescape(title).replace("|", "/").replace("-->", "- ->")
    return title.encode("ascii", "xmlcharrefreplace").decode("ascii")


def summary_line(title, name):
    # Parentheses hold the options of a summary line.
    return "%s (L=%s)" % (title.replace("(", "[").replace(")", "]") or name, name)


def summary(pages):
    lines = ["$title=Tessaro", "$comment=(!) new", "$prev=Previous", "$next=Next", "$footer=Tessaro help"]
    menus = [(t, n) for t, n in pages if n.startswith("menu_")]
    others = [(t, n) for t, n in pages if not n.startswith("menu_")]
    lines += [summary_line(t, n) for t, n in others[:1]]
    if menus:
        lines.append("+" + summary_line(*menus[0]))
        lines += [summary_line(t, n) for t, n in menus[1:]]
        lines.append("-")
    lines += [summary_line(t, n) for t, n in others[1:]]
    return "\n".join(lines) + "\n"


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    source, output = sys.argv[1], sys.argv[2]
    index = open(os.path.join(source, "index.htm"), encoding="utf-8").read()
    order = ["index.htm"]
    for link in re.findall(r'href="([^"#:]+\.htm)"', index):
        if link not in order and os.path.exists(os.path.join(source, link)):
            order.append(link)
    for name in sorted(os.listdir(source)):
        if name.endswith(".htm") and name not in order and name != "printable.htm":
            order.append(name)
    parts = ['<!DOCTYPE html>\n<html>\n<head>\n<meta charset="windows-1252">\n<title>Printable manual</title>\n'
             '</head>\n<body>\n']
    pages = []
    for name in order:
        title, body = title_and_body(open(os.path.join(source, name), encoding="utf-8").read())
        pages.append((ascii_title(title), name, body))
    # The summary is an escaped page held in a comment, out of the printed text.
    parts.append("<!--|summary.txt|Summary|--><!--\n%s--><!--ENDPAGE-->\n" % summary([(t, n) for t, n, _ in pages]))
    for title, name, body in pages:
        parts.append("<!--|STARTPAGE|%s|%s|-->\n%s\n<!--ENDPAGE-->\n" % (name, title, body))
    parts.append("</body>\n</html>\n")
    text = "".join(parts)
    os.makedirs(os.path.dirname(os.path.abspath(output)), exist_ok=True)
    with open(output, "wb") as out:
        out.write(text.encode("cp1252", "xmlcharrefreplace"))


if __name__ == "__main__":
    main()
