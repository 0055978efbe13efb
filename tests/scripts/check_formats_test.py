#!/usr/bin/env python3
"""The format scanner of scripts/check_formats.py against small sources of its own."""
import os
import sys
import tempfile
import unittest

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "scripts"))
import check_formats  # noqa: E402

HEADER = """
void Report(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Panel(int n,
           const char* format, ...)
    __attribute__((format(printf, 2, 3)));
void ReportArgs(const char* format, va_list args) __attribute__((format(printf, 1, 0)));
"""

SOURCE = """
namespace {
void Local(int n, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
struct Parser {
  bool Fail(const char* format, const char* a) __attribute__((format(printf, 2, 0))) {
    Report(format, a);
    return false;
  }
  bool Run(const char* word) {
    Fail("unknown %s", word);
    return Fail(word, "");
  }
};
}
void Report(const char* format, ...) {
  va_list args;
  va_start(args, format);
  ReportArgs(format, args);
  va_end(args);
}
void Uses(const char* name, bool c, const char* shown) {
  Report(name);
  Report("%s", name);
  Report("a %" PRId64 " b", int64_t{1});
  Report(c ? "x %s" : "y %s", name);
  Report(c ? "x %s" : shown, name);
  Panel(3, "Can't open %s", name);
  Panel(3, shown);
  Local(1, name);
  Local(1, "%d", 2);
  ReportArgs(shown, nullptr);
  // Report(name) in a comment is no call.
  other.Report(name);
}
"""


class CheckFormats(unittest.TestCase):
    def test_refuses_each_non_literal_format(self):
        with tempfile.TemporaryDirectory() as folder:
            header = os.path.join(folder, "Report.h")
            source = os.path.join(folder, "Report.cpp")
            with open(header, "w") as f:
                f.write(HEADER)
            with open(source, "w") as f:
                f.write(SOURCE)
            texts = {p: check_formats.strip_comments(open(p).read()) for p in (header, source)}
            faults = check_formats.check(texts, check_formats.declarations(texts))
        found = sorted((int(f.split(":")[1]), f.split(": ")[1].split(" ")[0]) for f in faults)
        # Fail(word) inside Run, Report(name), the choice with a non-literal side, Panel(shown),
        # Local(name) and ReportArgs(shown).
        self.assertEqual(found, [(11, "Fail"), (22, "Report"), (26, "Report"), (28, "Panel"),
                                 (29, "Local"), (31, "ReportArgs")])


if __name__ == "__main__":
    unittest.main()
