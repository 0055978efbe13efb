#!/usr/bin/env python3
"""Writes toolkit/encodings/CodePageTables.inc: the 54 named code pages.

Each table page lists the UTF-16 unit of the bytes 0x20-0xFE (0xFFFF where the
page defines none). Pages come from the system's iconv where it knows them,
else from Python's codecs, else from the mappings written out below. Then the
fixed properties are applied: 0x7F is undefined everywhere, the ISO 8859
pages and HP Roman-8 leave 0x80-0x9F undefined, and the Macintosh pages use
Apple's older assignments (U+00A4 for the euro position, no Apple logo).
"""
import codecs
import ctypes
import os
import sys

libc = ctypes.CDLL("libc.so.6")
libc.iconv_open.restype = ctypes.c_void_p
libc.iconv_open.argtypes = [ctypes.c_char_p, ctypes.c_char_p]
libc.iconv.restype = ctypes.c_size_t
libc.iconv.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_char_p), ctypes.POINTER(ctypes.c_size_t),
                       ctypes.POINTER(ctypes.c_char_p), ctypes.POINTER(ctypes.c_size_t)]
libc.iconv_close.argtypes = [ctypes.c_void_p]
ICONV_FAIL = ctypes.c_size_t(-1).value


def iconv_byte(name, b):
    cd = libc.iconv_open(b"UTF-16LE", name.encode())
    if cd is None or cd == ICONV_FAIL:
        return None
    inbuf = ctypes.create_string_buffer(bytes([b]), 1)
    outbuf = ctypes.create_string_buffer(16)
    inp = ctypes.c_char_p(ctypes.addressof(inbuf))
    outp = ctypes.c_char_p(ctypes.addressof(outbuf))
    inleft = ctypes.c_size_t(1)
    outleft = ctypes.c_size_t(16)
    r = libc.iconv(cd, ctypes.byref(inp), ctypes.byref(inleft), ctypes.byref(outp), ctypes.byref(outleft))
    ok = r != ICONV_FAIL and inleft.value == 0
    if ok:
        libc.iconv(cd, None, None, ctypes.byref(outp), ctypes.byref(outleft))
    libc.iconv_close(cd)
    produced = 16 - outleft.value
    if not ok or produced != 2:
        return 0xFFFF
    return outbuf.raw[0] | (outbuf.raw[1] << 8)


def iconv_page(name):
    if iconv_byte(name, 0x41) is None:
        return None
    return [iconv_byte(name, b) for b in range(0x20, 0xFF)]


def python_page(name):
    try:
        codecs.lookup(name)
    except LookupError:
        return None
    out = []
    for b in range(0x20, 0xFF):
        try:
            s = bytes([b]).decode(name)
            out.append(ord(s) if len(s) == 1 and ord(s) <= 0xFFFF else 0xFFFF)
        except UnicodeDecodeError:
            out.append(0xFFFF)
    return out


def high_half(units):
    """ASCII for 0x20-0x7E, then the given units for 0x80-0xFE (or 0xFF)."""
    page = list(range(0x20, 0x7F)) + [0xFFFF]
    page += list(units[:127])
    return page


ATARI_ST = [
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC,
    0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2,
    0x00A3, 0x00A5, 0x00DF, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310,
    0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x00E3, 0x00F5, 0x00D8, 0x00F8, 0x0153, 0x0152, 0x00C0, 0x00C3,
    0x00D5, 0x00A8, 0x00B4, 0x2020, 0x00B6, 0x00A9, 0x00AE, 0x2122, 0x0133, 0x0132, 0x05D0, 0x05D1, 0x05D2, 0x05D3,
    0x05D4, 0x05D5, 0x05D6, 0x05D7, 0x05D8, 0x05D9, 0x05DB, 0x05DC, 0x05DE, 0x05E0, 0x05E1, 0x05E2, 0x05E4, 0x05E6,
    0x05E7, 0x05E8, 0x05E9, 0x05EA, 0x05DF, 0x05DA, 0x05DD, 0x05E3, 0x05E5, 0x00A7, 0x2227, 0x221E, 0x03B1, 0x03B2,
    0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x222E, 0x03C6, 0x2208, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2,
    0x00B3, 0x00AF,
]

CP853 = [
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x0109, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC,
    0x00C4, 0x0108, 0x00C9, 0x010B, 0x010A, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x0130, 0x00D6, 0x00DC, 0x011D,
    0x00A3, 0x011C, 0x00D7, 0x0135, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x011E, 0x011F, 0x0124, 0x0125,
    0xFFFF, 0x00BD, 0x0134, 0x015F, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0,
    0x015E, 0x2563, 0x2551, 0x2557, 0x255D, 0x017B, 0x017C, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C,
    0x015C, 0x015D, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4, 0xFFFF, 0xFFFF, 0x00CA, 0x00CB,
    0x00C8, 0x0131, 0x00CD, 0x00CE, 0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0xFFFF, 0x00CC, 0x2580, 0x00D3, 0x00DF,
    0x00D4, 0x00D2, 0x0120, 0x0121, 0x00B5, 0x0126, 0x0127, 0x00DA, 0x00DB, 0x00D9, 0x016C, 0x016D, 0x00B7, 0x00B4,
    0x00AD, 0xFFFF, 0x2113, 0x0149, 0x02D8, 0x00A7, 0x00F7, 0x00B8, 0x00B0, 0x00A8, 0x02D9, 0xFFFF, 0x00B3, 0x00B2,
    0x25A0, 0x00A0,
]

KAMENICKY_LOW = [
    0x010C, 0x00FC, 0x00E9, 0x010F, 0x00E4, 0x010E, 0x0164, 0x010D, 0x011B, 0x011A, 0x0139, 0x00CD, 0x013E, 0x013A,
    0x00C4, 0x00C1, 0x00C9, 0x017E, 0x017D, 0x00F4, 0x00F6, 0x00D3, 0x016F, 0x00DA, 0x00FD, 0x00D6, 0x00DC, 0x0160,
    0x013D, 0x00DD, 0x0158, 0x0165, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x0148, 0x0147, 0x016E, 0x00D4, 0x0161, 0x0159,
    0x0155, 0x0154, 0x00BC, 0x00A7, 0x00AB, 0x00BB,
]

# (name, iconv name, python codec, fallback units for 0x80-0xFE)
PAGES = [
    ("UTF-8", None, None, None),
    ("Shift-Jis", None, None, None),
    ("Macintosh Roman-Croatian", None, "mac_croatian", None),
    ("Macintosh Cyrillic", "MAC-CYRILLIC", "mac_cyrillic", None),
    ("Macintosh Greek extended for Macintosh", None, "mac_greek", None),
    ("Macintosh Greek", None, "mac_greek", None),
    ("Macintosh Roman-Icelandic and Faroese", "MAC-IS", "mac_iceland", None),
    ("Macintosh Roman", "MACINTOSH", "mac_roman", None),
    ("Macintosh Roman-Romanian", None, "mac_romanian", None),
    ("Macintosh Roman-Turkish", None, "mac_turkish", None),
    ("Atari ST/TT Character Encoding", None, None, ATARI_ST),
    ("Windows-1250 (EE)", "CP1250", "cp1250", None),
    ("Windows-1251 (Cyrl)", "CP1251", "cp1251", None),
    ("Windows-1252 (ANSI)", "CP1252", "cp1252", None),
    ("Windows-1253 (Greek)", "CP1253", "cp1253", None),
    ("Windows-1254 (Turk)", "CP1254", "cp1254", None),
    ("Windows-1255 (Hebr)", "CP1255", "cp1255", None),
    ("Windows-1256 (Arab)", "CP1256", "cp1256", None),
    ("Windows-1257 (BaltRim)", "CP1257", "cp1257", None),
    ("Windows-1258 (Viet)", "CP1258", "cp1258", None),
    ("MS-DOS-437 (US)", "IBM437", "cp437", None),
    ("MS-DOS-737 (Greek IBM PC)", "CP737", "cp737", None),
    ("MS-DOS-775 (BaltRim)", "CP775", "cp775", None),
    ("MS-DOS-850 (Multilingual Latin 1)", "IBM850", "cp850", None),
    ("MS-DOS-851 (Greece) - obsolete", "IBM851", None, None),
    ("MS-DOS-852 (Multilingual Latin 2)", "IBM852", "cp852", None),
    ("MS-DOS-853 (Multilingual Latin 3)", None, None, CP853),
    ("MS-DOS-855 (Russia)", "IBM855", "cp855", None),
    ("MS-DOS-857 (Multilingual Latin 5)", "IBM857", "cp857", None),
    ("MS-DOS-860 (Portugal)", "IBM860", "cp860", None),
    ("MS-DOS-861 (Iceland)", "IBM861", "cp861", None),
    ("MS-DOS-862 (Israel)", "IBM862", "cp862", None),
    ("MS-DOS-863 (French Canadian)", "IBM863", "cp863", None),
    ("MS-DOS-864 (Arabic)", "IBM864", "cp864", None),
    ("MS-DOS-865 (Norway)", "IBM865", "cp865", None),
    ("MS-DOS-866 (Russia)", "IBM866", "cp866", None),
    ("MS-DOS-869 (Greece)", "IBM869", "cp869", None),
    ("MS-DOS-874 (Thai)", "CP874", "cp874", None),
    ("MS-DOS-895 (Kamenicky CS)", None, None, "kamenicky"),
    ("HP Roman-8", "HP-ROMAN8", "hp_roman8", None),
    ("ISO 8859-1 Latin Alphabet No. 1", "ISO-8859-1", "iso8859_1", None),
    ("ISO 8859-10 Latin Alphabet No. 6", "ISO-8859-10", "iso8859_10", None),
    ("ISO 8859-13 Latin Alphabet No. 7 (Baltic Rim)", "ISO-8859-13", "iso8859_13", None),
    ("ISO 8859-14 Latin Alphabet No. 8 (Celtic)", "ISO-8859-14", "iso8859_14", None),
    ("ISO 8859-15 Latin Alphabet No. 9", "ISO-8859-15", "iso8859_15", None),
    ("ISO 8859-2 Latin Alphabet No. 2", "ISO-8859-2", "iso8859_2", None),
    ("ISO 8859-3 Latin Alphabet No. 3", "ISO-8859-3", "iso8859_3", None),
    ("ISO 8859-4 Latin Alphabet No. 4", "ISO-8859-4", "iso8859_4", None),
    ("ISO 8859-5 Latin/Cyrillic Alphabet", "ISO-8859-5", "iso8859_5", None),
    ("ISO 8859-6 Latin/Arabic Alphabet", "ISO-8859-6", "iso8859_6", None),
    ("ISO 8859-7 Latin/Greek Alphabet", "ISO-8859-7", "iso8859_7", None),
    ("ISO 8859-8 Latin/Hebrew Alphabet", "ISO-8859-8", "iso8859_8", None),
    ("ISO 8859-9 Latin Alphabet No. 5", "ISO-8859-9", "iso8859_9", None),
    ("koi8-r (Russian U*IX encoding)", "KOI8-R", "koi8_r", None),
]


def build(index, entry):
    name, iconv_name, py_name, fallback = entry
    if index < 2:
        return None, "none"
    page = None
    source = ""
    if iconv_name:
        page = iconv_page(iconv_name)
        source = "iconv " + iconv_name
    if page is None and py_name:
        page = python_page(py_name)
        source = "python " + py_name
    if page is None and fallback == "kamenicky":
        cp437 = iconv_page("IBM437")
        page = high_half(KAMENICKY_LOW + cp437[0xB0 - 0x20:])
        source = "written out + IBM437"
    elif page is None and fallback is not None:
        page = high_half(fallback)
        source = "written out"
    if page is None:
        sys.exit("no source for " + name)
    page[0x7F - 0x20] = 0xFFFF
    if name.startswith("ISO 8859") or name == "HP Roman-8":
        for b in range(0x80, 0xA0):
            page[b - 0x20] = 0xFFFF
    if name.startswith("Macintosh"):
        for i, u in enumerate(page):
            if u == 0x20AC:
                page[i] = 0x00A4
            elif u in (0xF8FF, 0xE01E):
                page[i] = 0xFFFF
    return page, source


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out = os.path.join(root, "toolkit", "encodings", "CodePageTables.inc")
    lines = ["// Generated by scripts/gen_code_pages.py: UTF-16 units of the bytes 0x20-0xFE",
             "// of each named code page, 0xFFFF where the page defines none.", ""]
    for i, entry in enumerate(PAGES):
        page, source = build(i, entry)
        lines.append("// %d: %s (%s)" % (i, entry[0], source))
        if page is None:
            lines.append("{\"%s\", {0}}," % entry[0])
            continue
        assert len(page) == 223
        lines.append("{\"%s\", {" % entry[0])
        for k in range(0, 223, 12):
            lines.append("  " + ", ".join("0x%04X" % u for u in page[k:k + 12]) + ",")
        lines.append("}},")
    with open(out, "w") as f:
        f.write("\n".join(lines) + "\n")
    print("wrote", out)


if __name__ == "__main__":
    main()
