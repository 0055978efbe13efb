/*
 * Reads a theme's setup text word by word and stores what each command says as tagged items in a
 * collection. ReadThemeConfigFile takes the first word of a line as the command, Parser::Command
 * reads its arguments and adds the items, and SkipThemeLine then drops what is left of the line.
 * This works because the word and text readers leave the line end unread. The parser's single word
 * buffer is overwritten by each read, so words needed later are copied first. DISPLAY lines build
 * on the EFFECT line before them, and failures are reported only once a DEBUG line has been met.
 */
#include "toolkit/themes/IxelThemeSetup.h"

#include <strings.h>

#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "toolkit/encodings/IxelEncodingCodes.h"
#include "toolkit/encodings/IxelEncodings.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// Tables of these end with a null name, which is the only thing that stops Lookup.
struct NamedValue {
  const char* name;
  int32_t value;
};

// -1 when the word is not in the table.
int32_t Lookup(const NamedValue* table, const char* word, int32_t missing) {
  for (; table->name; ++table)
    if (strcasecmp(table->name, word) == 0) return table->value;
  // The caller picks the fallback: -1 where an unknown word must be noticed, or a usable default
  // such as 0 for the language.
  return missing;
}

const NamedValue kBrushes[] = {
    {"DialogActive", 1},           {"DialogInactive", 2},       {"AlertActive", 3},
    {"AlertInactive", 4},          {"ModelessDialogActive", 5}, {"ModelessDialogInactive", 6},
    {"UtilityWindowActive", 7},    {"UtilityWindowInactive", 8}, {"Document", 15},
    {"MenuBar", 100},              {"MenuBarSelected", 101},    {"MenuBarHovered", 102},
    {"MenuPane", 103},             {nullptr, 0}};

const NamedValue kFonts[] = {
    {"SMALLSYSTEMFONT", 1}, {"SMALLEMPHASIZEDSYSTEMFONT", 2}, {"SYSTEM", 5},
    {"MENUTITLE", 100},     {"MENUITEM", 101},                {"WINDOWTITLE", 104},
    {"PUSHBUTTON", 105},    {"UTILITYWINDOWTITLE", 106},      {"TABTITLE", 150},
    {nullptr, 0}};

const NamedValue kWindowClasses[] = {
    {"MENUBAR", 1},         {"FIRSTMENUPANE", 10}, {"HIERARCHICALMENUPANE", 11},
    {"POPUPMENUPANE", 12},  {"OTHERMENUPANE", 13}, {"ALERTWINDOW", 101},
    {"MODALWINDOW", 103},   {"FLOATINGWINDOW", 105}, {"DOCUMENTWINDOW", 106},
    {nullptr, 0}};

const NamedValue kTransitions[] = {{"NONE", 0},       {"FROMTOP", 1},    {"FROMLEFT", 2},
                                   {"FROMBOTTOM", 4}, {"FROMRIGHT", 5},  {"FROMBOTRIGHT", 6},
                                   {"FADE", 7},       {nullptr, 0}};

const NamedValue kFrameKinds[] = {
    {"DOCUMENTWINDOW", 0},      {"DIALOGWINDOW", 1},       {"MOVABLEDIALOGWINDOW", 2},
    {"ALERTWINDOW", 3},         {"MOVABLEALERTWINDOW", 4}, {"PLAINDIALOGWINDOW", 5},
    {"SHADOWDIALOGWINDOW", 6},  {"POPUPWINDOW", 7},        {"UTILITYWINDOW", 8},
    {"UTILITYSIDEWINDOW", 9},   {"EDITTEXT", 1000},        {"LIST", 1001},
    {"FOCUS", 1002},            {"PRIMARYGROUP", 1002},    {"PUSHBUTTON", 1004},
    {"POPUPBUTTON", 1005},      {"BEVELBUTTON", 1007},     {"TABFRONT", 1009},
    {"TABBACK", 1010},          {nullptr, 0}};

const NamedValue kExtraMargins[] = {{"DEFAULTBUTTON", 0}, {"POPUPARROW", 1},
                                    {"PUSHBUTTONCAPTION", 2}, {"POPUPBUTTONCAPTION", 3},
                                    {nullptr, 0}};

// GRAY is itself -1, so THEMEGLOBALCOLOR falls back to 33, the value of NONE, and not to -1.
const NamedValue kColours[] = {{"RED", 205},    {"GREEN", 341},  {"BLUE", 409},
                               {"CYAN", 273},   {"MAGENTA", 137}, {"YELLOW", 69},
                               {"GRAY", -1},    {"NONE", 33},    {nullptr, 0}};

const NamedValue kLanguages[] = {{"EN", 0}, {"FR", 1}, {"DE", 2}, {"ES", 3},
                                 {"IT", 4}, {"JP", 5}, {nullptr, 0}};

const NamedValue kIconSources[] = {{"SYSTEM", 1}, {"THEME", 2}, {"IXEL", 3},
                                   {"APP", 4},    {"RESOURCE", 5}, {nullptr, 0}};

// Effect elements; the state tables differ by element group.
const NamedValue kEffectElements[] = {
    {"PUSHBUTTON", 0},   {"CHECKBOX", 1},     {"RADIOBUTTON", 2}, {"POPUPBUTTON", 5},
    {"STATICTEXT", 127}, {"TABFRONT", 1000},  {"TABBACK", 1000},  {"WINDOWTITLE", 1002},
    {"MENUTITLE", 1003}, {"MENUITEM", 1004},  {nullptr, 0}};
const NamedValue kControlStates[] = {{"INACTIVE", 0}, {"ACTIVE", 1},     {"PRESSED", 2},
                                     {"SELECTED", 2}, {"UNDERMOUSE", 4}, {"DEFAULT", 5},
                                     {nullptr, 0}};
const NamedValue kMenuStates[] = {{"ACTIVE", 0},   {"PRESSED", 1},    {"SELECTED", 1},
                                  {"INACTIVE", 3}, {"UNDERMOUSE", 4}, {"DEFAULT", 0},
                                  {nullptr, 0}};
// TABFRONT and TABBACK share element 1000. Their state numbers do not overlap (3 and 4 here, 0 to
// 2 for TABBACK), which keeps their effect ids apart: ACTIVE gives 256003 for the front tab and
// 256000 for the back one.
const NamedValue kTabFrontStates[] = {{"INACTIVE", 4}, {"ACTIVE", 3},     {"PRESSED", 3},
                                      {"SELECTED", 3}, {"UNDERMOUSE", 3}, {"DEFAULT", 3},
                                      {nullptr, 0}};
const NamedValue kTabBackStates[] = {{"ACTIVE", 0},   {"UNDERMOUSE", 0}, {"DEFAULT", 0},
                                     {"PRESSED", 1},  {"SELECTED", 1},   {"INACTIVE", 2},
                                     {nullptr, 0}};

const NamedValue* EffectStates(const char* element) {
  if (strcasecmp(element, "TABFRONT") == 0) return kTabFrontStates;
  if (strcasecmp(element, "TABBACK") == 0) return kTabBackStates;
  if (strcasecmp(element, "MENUTITLE") == 0 || strcasecmp(element, "MENUITEM") == 0)
    return kMenuStates;
  return kControlStates;
}

bool IsLineEnd(int c) { return c == '\n' || c == '\r'; }

// Decimal ("%hd"); a word that is not a number gives 0.
int16_t WordNumber(const char* word) {
  // Only the low 16 bits are kept, so 70000 becomes 4464. Reading stops at the first character
  // that is not a digit: "12px" gives 12.
  return static_cast<int16_t>(strtol(word, nullptr, 10));
}

// Hexadecimal after "0x", else decimal, kept to 16 bits.
uint16_t WordComponent(const char* word) {
  if (word[0] == '0' && (word[1] == 'x' || word[1] == 'X'))
    return static_cast<uint16_t>(strtoul(word + 2, nullptr, 16));
  return static_cast<uint16_t>(strtol(word, nullptr, 10));
}

// "RRGGBB" as three u16 components, each byte * 256.
void WordColour(const char* word, uint16_t rgb[3]) {
  // For example "FF8000" gives 65280, 32768, 0. Full intensity here is 65280, not 65535 as in
  // THEMECOLOR.
  uint32_t v = static_cast<uint32_t>(strtoul(word, nullptr, 16));
  rgb[0] = static_cast<uint16_t>(((v >> 16) & 0xFF) << 8);
  rgb[1] = static_cast<uint16_t>(((v >> 8) & 0xFF) << 8);
  rgb[2] = static_cast<uint16_t>((v & 0xFF) << 8);
}

// Copies bytes instead of storing through a typed pointer, because record fields may lie at
// unaligned offsets, such as the 4-byte value at offset 6 in WINDOWEFFECT. The bytes are in the
// machine's own order.
void Put16(uint8_t* at, int32_t v) {
  int16_t s = static_cast<int16_t>(v);
  memcpy(at, &s, 2);
}

void Put32(uint8_t* at, int32_t v) { memcpy(at, &v, 4); }

struct Parser {
  FILE* file = nullptr;
  const char* theme = "";
  Collection collection = nullptr;
  bool debug = false;
  // Next and NextOnLine return this buffer, so their result holds only until the following read.
  char word[kThemeWordBuffer] = {};
  // Current text effect: element, state and its 52-byte record; count -1 before any.
  int32_t effectId = 0;
  // Also the index of the next free entry in the effect record.
  int16_t effectCount = -1;
  uint8_t effect[52] = {};

  // Skips line ends as well as blanks, so the word may come from a later line. Use NextOnLine for
  // an argument that may be absent.
  const char* Next() {
    ReadThemeWord(file, word);
    return word;
  }
  int16_t NextNumber() { return WordNumber(Next()); }

  // The next word of the current line only; empty at its end.
  const char* NextOnLine() {
    int c = getc(file);
    while (c == ' ' || c == '\t') c = getc(file);
    if (c == EOF || IsLineEnd(c)) {
      // The line end goes back so that SkipThemeLine finds it; otherwise the skip would swallow
      // the following line. It also means that further calls keep returning the empty word.
      if (c != EOF) ungetc(c, file);
      word[0] = 0;
      return word;
    }
    ungetc(c, file);
    return Next();
  }

  void Add(const char* tag, int32_t id, int32_t size, const void* data) {
    AddCollectionItem(collection, FourCC4(tag), id, size, data);
  }
  // The first character lands in the highest byte: "tval" gives 0x7476616C.
  static OSType FourCC4(const char* t) {
    return (static_cast<OSType>(static_cast<uint8_t>(t[0])) << 24) |
           (static_cast<OSType>(static_cast<uint8_t>(t[1])) << 16) |
           (static_cast<OSType>(static_cast<uint8_t>(t[2])) << 8) | static_cast<uint8_t>(t[3]);
  }
  // The stored size includes the closing zero, unlike the FONT items, which are added without it.
  void AddString(const char* tag, int32_t id, const char* text) {
    Add(tag, id, static_cast<int32_t>(strlen(text)) + 1, text);
  }
  void AddShort(int32_t id, int32_t v) {
    int16_t s = static_cast<int16_t>(v);
    Add("tval", id, 2, &s);
  }
  // Only the exact word "1" sets the flag; "01" or "yes" gives 0. These items are one byte long,
  // while AddShort writes two under the same tag, so a reader must know which ids are flags (5, 6
  // and 8).
  void AddFlag(int32_t id, const char* value) {
    uint8_t b = strcmp(value, "1") == 0 ? 1 : 0;
    Add("tval", id, 1, &b);
  }

  // Reports in debug mode; always ends the parse.
  bool Fail(const char* format, ...) __attribute__((format(printf, 2, 3))) {
    if (!debug) return false;
    char what[kReportMessageSize];
    va_list args;
    va_start(args, format);
    FormatReportMessage(what, sizeof what, format, args);
    va_end(args);
    IxelErreur("Theme : %s, %s", theme, what);
    return false;
  }

  bool Text(int32_t kind, bool convert);
  bool Command(const char* command);
};

// The first word names the language and the rest of the line is the text. An unknown language word
// is still consumed and counts as EN. The id joins both parts: a COMMENT in FR is 2 + 256 * 1 =
// 258.
bool Parser::Text(int32_t kind, bool convert) {
  int32_t language = Lookup(kLanguages, Next(), 0);
  char text[kThemeWordBuffer];
  ReadThemeLineRest(file, text);
  int32_t id = kind + 256 * language;
  if (!convert) {
    AddString("thst", id, text);
    return true;
  }
  int32_t count = 0;
  const char* converted = static_cast<const char*>(ConvertTextEncoding(
      text, 0, static_cast<int32_t>(strlen(text)), static_cast<TextEncodingCode>(65),
      static_cast<TextEncodingCode>(2), &count));
  // A failed conversion is no error for the file: the text is stored as it was read.
  if (!converted) {
    AddString("thst", id, text);
    return true;
  }
  char out[kThemeWordBuffer * 2];
  // Keeps one byte of the 512 for the closing zero, which AddString needs to measure the text.
  // Longer results are cut at 511 bytes.
  int32_t n = count < 0 ? 0 : (count > kThemeWordBuffer * 2 - 1 ? kThemeWordBuffer * 2 - 1 : count);
  memcpy(out, converted, static_cast<size_t>(n));
  out[n] = 0;
  ReleaseConvertedString(converted);
  AddString("thst", id, out);
  return true;
}

// False when the line fails the file.
bool Parser::Command(const char* c) {
  // The command must not point into the parser's word buffer: some branches, such as FONT, test it
  // again after reading arguments.
  auto is = [c](const char* name) { return strcasecmp(c, name) == 0; };
  if (is("DEBUG")) {
    debug = true;
  } else if (is("VERSION") || is("COMMENT") || is("COPYRIGHT")) {
    return Text(is("COMMENT") ? 2 : is("VERSION") ? 3 : 4, true);
  } else if (is("EMAIL") || is("HOMEPAGE") || is("DOWNLOADPAGE")) {
    return Text(is("EMAIL") ? 5 : is("HOMEPAGE") ? 6 : 7, false);
  } else if (is("NOSTEMFONTANTIALIAS")) {
    AddShort(4, 0);
  } else if (is("DRAWBYHAND")) {
    AddFlag(5, Next());
  } else if (is("DARKMODE")) {
    AddFlag(8, Next());
  } else if (is("ALLOWUNDERMOUSE")) {
    AddFlag(6, Next());
  } else if (is("MACOSVERS")) {
    AddShort(9, static_cast<int32_t>(strtol(Next(), nullptr, 10)));
  } else if (is("NBFLASHESMENU")) {
    AddShort(7, NextNumber());
  } else if (is("CHILDMENUDELAY")) {
    AddShort(3, NextNumber());
  } else if (is("THEMEBMP") || is("THEMEPICTURE") || is("THEMEPICTRETINA") ||
             is("BACKGROUNDBMP") || is("BACKGROUNDPICTURE")) {
    char name[kThemeWordBuffer];
    ReadThemeLineRest(file, name);
    // Picture names take ids 0 and 1 under the tag that Text also uses, whose kinds start at 2.
    AddString("thst", (is("BACKGROUNDBMP") || is("BACKGROUNDPICTURE")) ? 1 : 0, name);
  } else if (is("BACKGROUNDTYPE")) {
    const char* type = Next();
    if (strcasecmp(type, "STRETCH") == 0) {
      AddShort(0, 1);
    } else if (strcasecmp(type, "MOSAIC") == 0) {
      AddShort(0, 0);
    } else {
      return Fail("command : BACKGROUNDTYPE\n Error : unknown type %s", type);
    }
  } else if (is("THEMEGLOBALCOLOR")) {
    AddShort(1, Lookup(kColours, Next(), 33));
  } else if (is("THEMECOLOR")) {
    int32_t brush = Lookup(kBrushes, Next(), 1);
    uint16_t rgb[3];
    for (uint16_t& v : rgb) v = WordComponent(Next());
    // Three components below 256 are taken as 8-bit values and widened, so that 255 becomes 65535.
    // A single larger one marks the whole colour as 16-bit, and then nothing is scaled: 65535 128
    // 0 stays as it is.
    if (rgb[0] < 256 && rgb[1] < 256 && rgb[2] < 256)
      for (uint16_t& v : rgb) v = static_cast<uint16_t>(v * 257);
    Add("rgbb", brush, 6, rgb);
  } else if (is("KNOBARROWSHAPE")) {
    // The first value is 1 for CIRCLE and 0 for any other word; four numbers follow it.
    int16_t shape[5] = {static_cast<int16_t>(strcasecmp(Next(), "CIRCLE") == 0 ? 1 : 0)};
    for (int i = 1; i < 5; ++i) shape[i] = NextNumber();
    Add("tkas", 0, 10, shape);
  } else if (is("KNOBARROWCOLOR")) {
    uint16_t rgb[3];
    WordColour(Next(), rgb);
    Add("tkac", 0, 6, rgb);
  } else if (is("KNOBSHADOW")) {
    int16_t v[2];
    v[0] = NextNumber();
    v[1] = NextNumber();
    Add("tkns", 0, 4, v);
  } else if (is("MARGIN") || is("EXTRAMARGIN")) {
    bool extra = is("EXTRAMARGIN");
    char kindWord[kThemeWordBuffer];
    strcpy(kindWord, Next());
    int32_t kind = Lookup(extra ? kExtraMargins : kFrameKinds, kindWord, -1);
    if (kind < 0)
      return Fail(extra ? "command : EXTRAMARGIN\n Error : unknown %s"
                        : "command : MARGIN\n Error : unknown %s",
                  kindWord);
    int16_t rec[10] = {};
    // The line gives left, top, right, bottom, but the record holds top, left, bottom, right: "4
    // 22 5 6" is stored as 22, 4, 6, 5. Separate declarators are evaluated in order, which the
    // reads from the file depend on.
    int16_t left = NextNumber(), top = NextNumber(), right = NextNumber(), bottom = NextNumber();
    rec[0] = top;
    rec[1] = left;
    rec[2] = bottom;
    rec[3] = right;
    // An extra margin is just the four numbers; a frame margin is followed by six zero shorts.
    Add(extra ? "trct" : "twsh", kind, extra ? 8 : 20, rec);
  } else if (is("FONT") || is("JPFONT")) {
    char kindWord[kThemeWordBuffer];
    strcpy(kindWord, Next());
    int32_t id = Lookup(kFonts, kindWord, -1);
    if (id < 0) return Fail("command : FONT\n Error : unknown %s", kindWord);
    // The highest id in kFonts is 150, so the shifted ids start at 153 and cannot meet the plain
    // ones: MENUITEM is 101 and its JPFONT form 253.
    if (is("JPFONT")) id += 152;
    char description[kThemeWordBuffer];
    ReadThemeLineRest(file, description);
    Add("font", id, static_cast<int32_t>(strlen(description)), description);
  } else if (is("EFFECT")) {
    char element[kThemeWordBuffer];
    // Copied because the state word read next overwrites the buffer, while the element is still
    // needed to choose the state table and for the message.
    strcpy(element, Next());
    int32_t e = Lookup(kEffectElements, element, -1);
    if (e < 0) return Fail("command : EFFECT\n Error : unknown %s", element);
    const char* stateWord = Next();
    int32_t state = Lookup(EffectStates(element), stateWord, -1);
    if (state < 0)
      return Fail("command : EFFECT %s\n Error : unknown %s", element, stateWord);
    // For example MENUTITLE PRESSED is 1003 * 256 + 1 = 256769.
    effectId = e * 256 + state;
    // Starts an empty record. Nothing reaches the collection until a DISPLAY line follows.
    effectCount = 0;
    memset(effect, 0, sizeof effect);
  } else if (is("DISPLAY")) {
    // Without an EFFECT before it there is no record to extend: the line is ignored.
    if (effectCount < 0) return true;
    // Two bytes of count and five entries of ten bytes fill the 52-byte record exactly; a sixth
    // would write past its end.
    if (effectCount >= 5)
      return Fail("command : DISPLAY\n Error : too many DISPLAY for an EFFECT");
    uint16_t rgb[3];
    WordColour(Next(), rgb);
    int16_t h = NextNumber();
    int16_t v = NextNumber();
    // Entry 2, the third, starts at byte 22. The line gives the horizontal number before the
    // vertical one, but the entry stores the colour, then v, then h.
    uint8_t* entry = effect + 2 + 10 * effectCount;
    memcpy(entry, rgb, 6);
    Put16(entry + 6, v);
    Put16(entry + 8, h);
    ++effectCount;
    Put16(effect, effectCount);
    // Each DISPLAY adds the whole record under the same id, with the new count and zeros in the
    // unused entries.
    Add("ttxe", effectId, 52, effect);
  } else if (is("WINDOWEFFECT")) {
    int32_t cls = Lookup(kWindowClasses, Next(), -1);
    if (cls == 1) cls = -1;  // the menu bar has no transition
    uint8_t rec[16] = {};
    // Layout: a transition in 4 bytes and a number in 2, the same pair again from offset 6, then
    // two more numbers at 12 and 14.
    Put32(rec, ParseThemeTransition(Next()));
    Put16(rec + 4, NextNumber());
    Put32(rec + 6, ParseThemeTransition(Next()));
    Put16(rec + 10, NextNumber());
    Put16(rec + 12, NextNumber());
    // The last number is optional. Reading it with NextOnLine gives 0 when it is absent and leaves
    // the following line's command alone.
    Put16(rec + 14, WordNumber(NextOnLine()));
    Add("ttra", cls, 16, rec);
    // Classes 102 and 104 have no word in kWindowClasses; they receive the same record as 101 and
    // 103.
    if (cls == 101 || cls == 103) Add("ttra", cls + 1, 16, rec);
  } else if (is("WINDOWSHADOW")) {
    int32_t cls = Lookup(kWindowClasses, Next(), -1);
    uint8_t rec[16] = {};
    // Five numbers fill bytes 0 to 9 and the colour the remaining six.
    for (int i = 0; i < 5; ++i) Put16(rec + 2 * i, NextNumber());
    uint16_t rgb[3];
    WordColour(Next(), rgb);
    memcpy(rec + 10, rgb, 6);
    Add("tsha", cls, 16, rec);
    if (cls == 101 || cls == 103) Add("tsha", cls + 1, 16, rec);
  } else if (is("SETTING")) {
    char name[kThemeWordBuffer];
    // Copied because reading the value reuses the word buffer.
    strcpy(name, Next());
    const char* value = Next();
    int32_t id = strcasecmp(name, "TITLETOPOFFSET") == 0        ? 0
                 : strcasecmp(name, "CENTERDOCUMENTTITLE") == 0 ? 1
                 : strcasecmp(name, "TRANSPARENTWIDGETS") == 0  ? 2
                                                                : -1;
    // The value is stored as text, unparsed. An unknown setting name is passed over without
    // failing the file.
    if (id >= 0) AddString("tstg", id, value);
  } else if (is("SYSTEMICONS")) {
    // Bytes 0 to 3 are flags, preset for a line that does not mention them: zoom on, shadow off,
    // overlay on, shadowed overlay off.
    uint8_t rec[32] = {1, 0, 1, 0};
    int32_t sources = 0;
    for (const char* w = NextOnLine(); *w; w = NextOnLine()) {
      // Sources are numbered from 1, so 0 can mean that the word is one of the options tested
      // below.
      int32_t source = Lookup(kIconSources, w, 0);
      if (source) {
        // Sources keep the order of the line. Six of them fill bytes 4 to 27, further ones are
        // dropped, and the last four bytes stay zero.
        if (sources < 6) Put32(rec + 4 + 4 * sources++, source);
      } else if (strcasecmp(w, "ZOOM") == 0 || strcasecmp(w, "NO_ZOOM") == 0) {
        rec[0] = strcasecmp(w, "ZOOM") == 0;
      } else if (strcasecmp(w, "SHADOW") == 0 || strcasecmp(w, "NO_SHADOW") == 0) {
        rec[1] = strcasecmp(w, "SHADOW") == 0;
      } else if (strcasecmp(w, "OVERLAY_APP_ICON") == 0) {
        rec[2] = 1;
      } else if (strcasecmp(w, "SHADOWED_OVERLAY_APP_ICON") == 0) {
        rec[2] = rec[3] = 1;
      } else if (strcasecmp(w, "NO_OVERLAY_APP_ICON") == 0) {
        rec[2] = 0;
      }
    }
    Add("tstg", 3, 32, rec);
  } else if (debug) {
    // An unknown command does not fail the file; the rest of its line is skipped.
    IxelErreur("Theme : %s\n Error : unknown command %s", theme, c);
  }
  return true;
}

}  // namespace

void ReadThemeWord(FILE* file, char* buffer) {
  int c = getc(file);
  while (c != EOF && static_cast<unsigned char>(c) <= ' ') c = getc(file);
  int32_t n = 0;
  // The limit leaves room for the closing zero in the caller's buffer. A 300-character word comes
  // out as 254 characters, and the next call returns the other 46.
  while (c != EOF && static_cast<unsigned char>(c) > ' ' && n < kThemeWordMax) {
    buffer[n++] = static_cast<char>(c);
    c = getc(file);
  }
  buffer[n] = 0;
  // A line end is put back for NextOnLine and SkipThemeLine to see, and so is the first character
  // beyond the limit. A blank after the word is consumed.
  if (c != EOF && (IsLineEnd(c) || static_cast<unsigned char>(c) > ' ')) ungetc(c, file);
}

void ReadThemeLineRest(FILE* file, char* buffer) {
  int c = getc(file);
  while (c == ' ' || c == '\t') c = getc(file);
  int32_t n = 0;
  // Blanks inside and at the end of the text are kept. What exceeds 254 characters stays in the
  // file for SkipThemeLine.
  while (c != EOF && !IsLineEnd(c) && n < kThemeWordMax) {
    buffer[n++] = static_cast<char>(c);
    c = getc(file);
  }
  buffer[n] = 0;
  if (c != EOF) ungetc(c, file);
}

// Consumes the newline too, so the next read starts on the following line.
void SkipThemeLine(FILE* file) {
  int c = getc(file);
  for (int32_t n = 0; c != EOF && c != '\n' && n < kThemeWordMax; ++n) c = getc(file);
}

// An unknown word gives 0, the same as NONE.
int32_t ParseThemeTransition(const char* word) { return Lookup(kTransitions, word, 0); }

int16_t ParseThemeLanguageCode(const char* word) {
  return static_cast<int16_t>(Lookup(kLanguages, word, 0));
}

int16_t ReadThemeConfigFile(const char* themeName, Collection collection) {
  char path[kThemeWordBuffer * 4];
  snprintf(path, sizeof path, "./%s%c%s", themeName, '/', "Setup.txt");
  FILE* file = OpenFileByPath(path, "r");
  if (!file) {
    printf("Error : ReadThemeConfigFile, can't open [%s]\n", path);
    return 0;
  }
  Parser p;
  p.file = file;
  p.theme = themeName;
  p.collection = collection;
  // Added before the first line is read, so that a theme without NOSTEMFONTANTIALIAS has the value
  // 1.
  p.AddShort(4, 1);
  for (;;) {
    const char* w = p.Next();
    // Next passes over empty lines, so an empty word means the end of the file.
    if (!*w) break;
    char command[kThemeWordBuffer];
    // A line starting with "#~" is run as a command, although a plain "#" makes a comment. Both
    // "#~DARKMODE 1" and "#~ DARKMODE 1" work: in the second form the mark stands alone and the
    // command is the next word.
    if (w[0] == '#' && w[1] == '~') {
      strcpy(command, w[2] ? w + 2 : p.Next());
    } else if (w[0] == '#') {
      SkipThemeLine(file);
      continue;
    } else {
      strcpy(command, w);
    }
    if (!p.Command(command)) {
      fclose(file);
      return 0;
    }
    SkipThemeLine(file);
  }
  fclose(file);
  return 1;
}

Handle ReadWholeFile(const char* path) {
  FILE* file = OpenFileByPath(path, "rb");
  if (!file) return nullptr;
  Handle h = nullptr;
  if (fseek(file, 0, SEEK_END) == 0) {
    long size = ftell(file);
    // The size has to fit the int32_t passed to IxelNewHandle, so a file of 0x7FFFFFFF bytes or
    // more gives null. An empty file skips the read below.
    if (size >= 0 && size < 0x7FFFFFFF && fseek(file, 0, SEEK_SET) == 0) {
      h = IxelNewHandle(static_cast<int32_t>(size), FourCC("Asl1"));
      if (h && size > 0 && fread(*h, 1, static_cast<size_t>(size), file) != static_cast<size_t>(size))
        h = IxelDisposeHandle(h);
    }
  }
  fclose(file);
  return h;
}
