"""Helpers of the source checks that read C++ text."""


def copy_plain(text, i, special, out):
    """Copies text from i up to the next match of `special` (where a comment or a literal may
    open) into out, at once; the match's start, or len(text) when none is left."""
    m = special.search(text, i)
    j = m.start() if m else len(text)
    out.append(text[i:j])
    return j
