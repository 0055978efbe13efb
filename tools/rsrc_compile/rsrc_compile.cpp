// Compiles a readable resource source into a resource file.
//
//   rsrc_compile SOURCE OUTPUT [--menu-names HEADER]
//
// With --menu-names the compiler also writes a C++ header naming every 'MENU'
// resource (kMenu + its title) and every item of it (kCmd + title + item text,
// in words), as the menu id and the pair (menu id, item).
//
// Source format, one item per line, '#' starts a comment:
//
//   resource 'TYPE' ID ["name"] [flags N]
//     ...body...
//   end
//
// The body of a 'STR#' resource is its strings in order, one literal per
// line; "N: literal" puts the literal at index N (from 1), leaving empty
// strings in any gap. Other types are built from fields, several per line:
//   hex 0A0B...     raw bytes (whitespace between digits allowed)
//   int8 N, int16 N, int32 N   big-endian numbers
//   type 'ABCD'     a four-character code
//   pstring "..."   length byte and bytes; cstring "..." bytes and a zero
//   text "..."      bytes only
// Literals take \n \r \t \0 \\ \" \' and \xHH (a Mac OS Roman byte); other
// bytes must be ASCII. A literal written u"..." holds UTF-8 and is stored with
// the UTF-8 mark EF BB BF in front.
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelResources.h"

namespace {

// One resource between parsing and writing. ParseSource fills it from a header line and its body;
// a 'STR#' body goes to strings and stays out of data until BuildStringList encodes it just before
// writing, while fields of other types append their bytes to data at once. WriteMenuNames reads
// data and EditNames reads strings, so both can run before WriteResources.
struct Resource {
  ResType type = 0;
  int16_t id = 0;
  std::string name;
  uint8_t flags = 0;
  std::vector<unsigned char> data;
  std::vector<std::string> strings;  // 'STR#' only
  // Line of the "resource" header, kept for messages about the resource once parsing is over.
  int line = 0;
};

// Cursor over one line of the source. The caller points p at a zero-terminated line and counts
// line up; the readers move p forward and return false on failure. After a failure p may stand in
// the middle of an item, so callers stop instead of trying another reading.
struct Parser {
  const char* file = nullptr;
  int line = 0;
  const char* p = nullptr;
  std::string error;

  // Keeps the first message, so a later and vaguer failure can't hide the cause. It returns false
  // so that a caller can write "return Fail(...)" or "ok = Fail(...)".
  bool Fail(const std::string& what) {
    if (error.empty()) error = std::string(file) + ":" + std::to_string(line) + ": " + what;
    return false;
  }
  void SkipSpace() {
    while (*p == ' ' || *p == '\t' || *p == '\r') ++p;
    // A comment runs to the end of the line, so the cursor jumps to the terminating zero. Literal
    // reads its characters without coming here, which lets a '#' stand inside quotes.
    if (*p == '#') p += strlen(p);
  }
  bool AtEnd() {
    SkipSpace();
    return *p == 0;
  }
  // Stops before quotes as well as blanks and comments, so a literal may follow a word directly.
  // The result is false, with an empty word, at the end of the line or when a quote comes first.
  bool Word(std::string* out) {
    SkipSpace();
    const char* s = p;
    while (*p && *p != ' ' && *p != '\t' && *p != '\r' && *p != '#' && *p != '"' && *p != '\'') ++p;
    out->assign(s, p);
    return !out->empty();
  }
  bool Number(long lo, long hi, long* out) {
    std::string w;
    if (!Word(&w)) return Fail("number expected");
    char* end = nullptr;
    // strtol sets errno on overflow but doesn't clear it on success, so an old value would look
    // like an error here.
    errno = 0;
    // Base 0 takes the C prefixes: 0x10 is 16, and 010 is octal, giving 8. The test of *end below
    // refuses trailing characters, as in "12ab".
    long v = strtol(w.c_str(), &end, 0);
    if (errno || *end || v < lo || v > hi)
      return Fail("number out of range " + std::to_string(lo) + ".." + std::to_string(hi) + ": " + w);
    *out = v;
    return true;
  }
  // Called with p on the backslash; on success p stands just after the escape and one byte has
  // been added to out.
  bool Escape(std::string* out) {
    ++p;
    switch (*p) {
      case 'n': out->push_back('\n'); break;
      case 'r': out->push_back('\r'); break;
      case 't': out->push_back('\t'); break;
      // Takes a single digit and no octal number: \012 gives a zero byte followed by the
      // characters 1 and 2.
      case '0': out->push_back('\0'); break;
      case '\\': case '"': case '\'': out->push_back(*p); break;
      case 'x': {
        char hex[3] = {p[1], p[2], 0};
        char* end = nullptr;
        if (!isxdigit(static_cast<unsigned char>(hex[0])) || !isxdigit(static_cast<unsigned char>(hex[1])))
          return Fail("\\x needs two hex digits");
        out->push_back(static_cast<char>(strtol(hex, &end, 16)));
        // Leaves p on the second hex digit; the step shared by all escapes then moves past it.
        p += 2;
        break;
      }
      default:
        return Fail(std::string("unknown escape \\") + *p);
    }
    ++p;
    return true;
  }
  // A quoted literal; utf8Out tells whether it was written u"...".
  bool Literal(char quote, std::string* out, bool* utf8Out) {
    SkipSpace();
    bool utf8 = false;
    // The u prefix is accepted for double quotes alone, so a four-character type can't be written
    // with it.
    if (quote == '"' && *p == 'u' && p[1] == '"') {
      utf8 = true;
      ++p;
    }
    if (*p != quote) return Fail(std::string("literal in ") + quote + " expected");
    ++p;
    out->clear();
    while (*p && *p != quote) {
      if (*p == '\\') {
        if (!Escape(out)) return false;
        // Escape has already moved past its sequence. Going round again also keeps an escaped
        // quote from ending the literal.
        continue;
      }
      if (static_cast<unsigned char>(*p) >= 0x80 && !utf8)
        return Fail("non-ASCII byte: write it as \\xHH (Mac OS Roman) or use u\"...\"");
      out->push_back(*p++);
    }
    if (*p != quote) return Fail("unterminated literal");
    ++p;
    // The mark becomes part of the string, so it counts towards the callers' 255-byte limits and
    // leaves 252 bytes for the text itself.
    if (utf8) out->insert(0, "\xEF\xBB\xBF");
    if (utf8Out) *utf8Out = utf8;
    return true;
  }
  bool Type(ResType* out) {
    std::string s;
    if (!Literal('\'', &s, nullptr)) return false;
    // The size is taken after escapes are decoded, so \xHH counts as one character of the four.
    if (s.size() != 4) return Fail("a type has four characters");
    *out = 0;
    // Packs the first character into the highest byte: 'ABCD' becomes 0x41424344. Reading through
    // unsigned char keeps bytes from 0x80 up from being sign-extended over the earlier ones.
    for (unsigned char c : s) *out = (*out << 8) | c;
    return true;
  }
};

// Appends the low bytes of v, highest first. A negative number arrives converted to unsigned, so
// its two's complement form is stored: -2 in two bytes gives FF FE.
void Put(std::vector<unsigned char>* d, uint32_t v, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) d->push_back(static_cast<unsigned char>(v >> (8 * i)));
}

// Reads one field and appends its bytes to data; ParseSource calls it until the line is used up.
// Fields are laid end to end with no padding or alignment, so the source must spell out any filler
// bytes.
bool ParseField(Parser* ps, Resource* r) {
  std::string kw;
  if (!ps->Word(&kw)) return ps->Fail("field expected");
  long v = 0;
  if (kw == "int8") {
    // The range joins the signed and unsigned ones, so -1 and 255 are both accepted and both store
    // FF. The wider integers work the same way.
    if (!ps->Number(-128, 255, &v)) return false;
    Put(&r->data, static_cast<uint32_t>(v), 1);
  } else if (kw == "int16") {
    if (!ps->Number(-32768, 65535, &v)) return false;
    Put(&r->data, static_cast<uint32_t>(v), 2);
  } else if (kw == "int32") {
    if (!ps->Number(-2147483648L, 4294967295L, &v)) return false;
    Put(&r->data, static_cast<uint32_t>(v), 4);
  } else if (kw == "type") {
    ResType t = 0;
    if (!ps->Type(&t)) return false;
    Put(&r->data, t, 4);
  } else if (kw == "hex") {
    std::string digits;
    ps->SkipSpace();
    // Takes everything up to a comment or the end of the line, so hex has to be the last field on
    // its line: in "hex 0A int8 1" the i is refused as a digit.
    while (*ps->p && *ps->p != '#') {
      char c = *ps->p++;
      if (c == ' ' || c == '\t' || c == '\r') continue;
      if (!isxdigit(static_cast<unsigned char>(c))) return ps->Fail("hex digit expected");
      digits.push_back(c);
    }
    // Digits are paired after blanks are dropped, so "0 A0 B" gives the bytes 0A 0B. The count
    // must be even over the whole line, since a byte can't continue on the next one.
    if (digits.size() % 2) return ps->Fail("odd number of hex digits");
    for (size_t i = 0; i < digits.size(); i += 2)
      r->data.push_back(static_cast<unsigned char>(strtol(digits.substr(i, 2).c_str(), nullptr, 16)));
  } else if (kw == "pstring" || kw == "cstring" || kw == "text") {
    std::string s;
    if (!ps->Literal('"', &s, nullptr)) return false;
    if (kw == "pstring") {
      // The length has to fit the single byte stored in front of the text.
      if (s.size() > 255) return ps->Fail("pstring longer than 255 bytes");
      r->data.push_back(static_cast<unsigned char>(s.size()));
    }
    r->data.insert(r->data.end(), s.begin(), s.end());
    if (kw == "cstring") r->data.push_back(0);
  } else {
    return ps->Fail("unknown field " + kw);
  }
  return true;
}

// Adds one string, either at the next place or at a stated index. Indexes can only grow: a number
// at or below the present count is refused, even if it names an empty string left by a gap.
bool ParseStringLine(Parser* ps, Resource* r) {
  ps->SkipSpace();
  if (isdigit(static_cast<unsigned char>(*ps->p))) {
    char* end = nullptr;
    long n = strtol(ps->p, &end, 10);
    // When no digits can be converted or the colon is missing, end doesn't point at ':'. Blanks
    // between the number and the colon are refused too.
    if (*end != ':') return ps->Fail("\"N:\" expected before the literal");
    ps->p = end + 1;
    if (n < 1 || n > 32767) return ps->Fail("string index out of range");
    if (static_cast<size_t>(n) <= r->strings.size())
      return ps->Fail("string index " + std::to_string(n) + " already used");
    // Fills the gap with empty strings so that the push below lands on index n. With two strings
    // present, "5:" resizes to four and the new string becomes the fifth; "3:" leaves the size at
    // two.
    r->strings.resize(static_cast<size_t>(n - 1));
  }
  std::string s;
  if (!ps->Literal('"', &s, nullptr)) return false;
  if (s.size() > 255) return ps->Fail("string longer than 255 bytes");
  r->strings.push_back(s);
  return ps->AtEnd() || ps->Fail("one string per line");
}

// Reads the source line by line with cur as its state: null between resources, where a header is
// expected, and otherwise the resource whose body is being read. It stops at the first error and
// returns that message in error; out may then hold a half-read resource, so callers drop it.
bool ParseSource(const char* path, std::vector<Resource>* out, std::string* error) {
  FILE* f = fopen(path, "rb");
  if (!f) {
    *error = std::string(path) + ": " + strerror(errno);
    return false;
  }
  Parser ps;
  ps.file = path;
  Resource* cur = nullptr;
  char buf[8192];
  bool ok = true;
  while (ok && fgets(buf, sizeof(buf), f)) {
    ++ps.line;
    size_t n = strlen(buf);
    if (n && buf[n - 1] == '\n') buf[--n] = 0;
    ps.p = buf;
    // Blank lines and lines holding just a comment are passed over, in a string list too, where
    // they take no index.
    if (ps.AtEnd()) continue;
    if (!cur) {
      std::string kw;
      ps.Word(&kw);
      if (kw != "resource") {
        ok = ps.Fail("\"resource\" expected");
        break;
      }
      out->emplace_back();
      // This pointer goes into the vector and would dangle if the vector grew. It holds because
      // another resource is added only after "end" has set cur back to null.
      cur = &out->back();
      cur->line = ps.line;
      long id = 0;
      if (!ps.Type(&cur->type) || !ps.Number(-32768, 32767, &id)) {
        ok = false;
        break;
      }
      cur->id = static_cast<int16_t>(id);
      ps.SkipSpace();
      if (*ps.p == '"') {
        ok = ps.Literal('"', &cur->name, nullptr);
        if (ok && cur->name.size() > 255) ok = ps.Fail("name longer than 255 bytes");
        if (ok && cur->name.find('\0') != std::string::npos) ok = ps.Fail("name holds a zero byte");
      }
      while (ok && !ps.AtEnd()) {
        std::string w;
        ps.Word(&w);
        long flags = 0;
        if (w != "flags") {
          ok = ps.Fail("\"flags\" expected");
        } else if (ps.Number(0, 255, &flags)) {
          // The kResChanged bit is refused in any combination, so 3 fails just as 2 does.
          if (flags & kResChanged) ok = ps.Fail("flag value 2 is never stored");
          cur->flags = static_cast<uint8_t>(flags);
        } else {
          ok = false;
        }
      }
      // Checked once the type and id are known. The same id may occur under different types, and
      // the new entry is skipped by its address, as it is already in the list.
      for (const Resource& other : *out)
        if (&other != cur && other.type == cur->type && other.id == cur->id)
          ok = ok && ps.Fail("resource defined twice");
      continue;
    }
    ps.SkipSpace();
    // Tested before the body is parsed, for all types. "end" can't clash with a string line, which
    // starts with a quote, a digit or u.
    if (strncmp(ps.p, "end", 3) == 0) {
      ps.p += 3;
      if (!ps.AtEnd()) {
        ok = ps.Fail("nothing may follow \"end\"");
        break;
      }
      cur = nullptr;
      continue;
    }
    if (cur->type == FourCC("STR#")) {
      ok = ParseStringLine(&ps, cur);
    } else {
      while (ok && !ps.AtEnd()) ok = ParseField(&ps, cur);
    }
  }
  fclose(f);
  // The file ended inside a resource. The message carries the number of the last line read, not
  // that of the header.
  if (ok && cur) ok = ps.Fail("missing \"end\"");
  if (!ok) *error = ps.error;
  return ok;
}

// Encodes the strings as a two-byte count, then a length byte and the bytes of each. "ab" and an
// empty string give 00 02 02 61 62 00. The length fits its byte because ParseStringLine limits
// strings to 255 bytes. Clearing data first makes a second call give the same result.
void BuildStringList(Resource* r) {
  r->data.clear();
  Put(&r->data, static_cast<uint32_t>(r->strings.size()), 2);
  for (const std::string& s : r->strings) {
    r->data.push_back(static_cast<unsigned char>(s.size()));
    r->data.insert(r->data.end(), s.begin(), s.end());
  }
}

// Builds the file anew and adds the resources in source order. A failure after opening leaves the
// loop but still closes the file, then removes it, so no partial output stays behind.
bool WriteResources(const char* output, std::vector<Resource>* resources) {
  std::remove(output);
  if (CreateResFile(output) != noErr) {
    fprintf(stderr, "%s: cannot create (error %d)\n", output, ResError());
    return false;
  }
  int16_t ref = OpenResFile(output);
  if (ref < 0) {
    fprintf(stderr, "%s: cannot open (error %d)\n", output, ResError());
    return false;
  }
  bool ok = true;
  for (Resource& r : *resources) {
    if (r.type == FourCC("STR#")) BuildStringList(&r);
    Handle h = IxelNewHandle(static_cast<int32_t>(r.data.size()), FourCC("rsrc"));
    // A null data pointer is accepted for an empty resource, which has no bytes to copy.
    if (!h || (!r.data.empty() && !*h)) {
      ok = false;
      break;
    }
    if (!r.data.empty()) memcpy(*h, r.data.data(), r.data.size());
    AddResource(h, r.type, r.id, r.name.c_str());
    ResourceMap* map = GetResFileMap(ref);
    if (ResError() == addResFailed || !map) {
      ok = false;
      break;
    }
    // The new resource heads its type's run.
    Handle eh = map->entries;
    // Finds the entry just made by comparing data handles, which works whatever its place in the
    // list.
    for (; eh; eh = HandleData<ResourceEntry>(eh)->next)
      if (HandleData<ResourceEntry>(eh)->data == h) break;
    // Or-ing keeps the attribute bits the entry already has and adds the ones from the source.
    if (eh) HandleData<ResourceEntry>(eh)->attributes |= r.flags;
  }
  if (CloseResFile(ref) != noErr) ok = false;
  if (!ok) {
    fprintf(stderr, "%s: writing failed\n", output);
    std::remove(output);
  }
  return ok;
}

// The words of a text joined in capitalised form ("Save as..." -> "SaveAs"); bytes other
// than ASCII letters and digits separate words.
std::string NomEnMots(const std::string& text) {
  std::string out;
  bool debut = true;
  for (unsigned char c : text) {
    // The test for 0x80 keeps the result to ASCII whatever the locale of isalnum, as the names
    // must be valid C++ identifiers. Capitals inside a word are kept, so "PDF file" gives PDFFile,
    // and a text without letters or digits gives an empty string, which callers have to handle.
    if (!isalnum(c) || c >= 0x80) {
      debut = true;
      continue;
    }
    out.push_back(debut ? static_cast<char>(toupper(c)) : static_cast<char>(c));
    debut = false;
  }
  return out;
}

// One menu item as read by LitMenu. When touche is 27, WriteMenuNames takes marque as the id of
// the menu the item opens.
struct ItemLu {
  std::string texte;
  uint8_t touche = 0, marque = 0;
};

// The title and items of a 'MENU' resource's data; false when the data runs short.
bool LitMenu(const std::vector<unsigned char>& d, std::string* titre, std::vector<ItemLu>* items) {
  // The title's length byte is at offset 14, after fields this tool doesn't need. With the title
  // "File" the first item starts at 14 + 1 + 4 = 19.
  size_t i = 14;
  if (d.size() < i + 1 || i + 1 + d[i] > d.size()) return false;
  titre->assign(reinterpret_cast<const char*>(&d[i + 1]), d[i]);
  i += 1 + d[i];
  while (i < d.size() && d[i] != 0) {
    const size_t n = d[i];
    // An item is a length byte, n bytes of text and four more bytes, of which the second and third
    // are kept. For "Open" at 19 the text is at 20 to 23, the two kept bytes at 25 and 26, and the
    // next item at 28.
    if (i + 1 + n + 4 > d.size()) return false;
    ItemLu it;
    it.texte.assign(reinterpret_cast<const char*>(&d[i + 1]), n);
    it.touche = d[i + 1 + n + 1];
    it.marque = d[i + 1 + n + 2];
    items->push_back(it);
    i += 1 + n + 4;
  }
  // The list has to end with a zero length byte; data that stops exactly after an item is reported
  // as running short.
  return i < d.size();
}

// Keeps the directory out of the generated text, so a header doesn't change when the same source
// is reached by another path.
const char* NomSource(const char* source) { return strrchr(source, '/') ? strrchr(source, '/') + 1 : source; }

// The edit codes by name, from the shortcut commands list ('STR#' 200: item n names code
// n - 1001): "constexpr int16_t kEditCursorLeft = -973;" lines and the table of them all.
bool EditNames(const char* source, const std::vector<Resource>& resources, std::string* text) {
  const Resource* liste = nullptr;
  for (const Resource& r : resources)
    if (r.type == FourCC("STR#") && r.id == 200) liste = &r;
  if (liste == nullptr) {
    fprintf(stderr, "%s: no 'STR#' 200 names the edit codes\n", source);
    return false;
  }
  std::string constantes, table =
      "// Every edit code of the key dispatcher: its code, its name and the text the shortcut\n"
      "// files and the shortcut editor know it by.\nstruct CodeEditionNomme {\n  int16_t code;\n"
      "  const char* nom;\n  const char* texte;\n};\ninline constexpr CodeEditionNomme kCodesEdition[] = {\n";
  std::vector<std::string> noms;
  for (size_t k = 0; k < liste->strings.size(); ++k) {
    const std::string& texte = liste->strings[k];
    const std::string numero = std::to_string(k + 1);
    std::string nom = "kEdit" + NomEnMots(texte);
    // Empty strings, such as those filling an index gap, and texts without ASCII letters or digits
    // are named by their position: the fifth becomes kEditItem5.
    if (nom == "kEdit") nom += "Item" + numero;
    for (const std::string& n : noms)
      if (n == nom) nom += "Item" + numero;
    noms.push_back(nom);
    // k counts from 0 and items from 1, so k = 27 is item 28 and gives 28 - 1001 = -973.
    const std::string code = std::to_string(static_cast<int>(k) + 1 - 1001);
    constantes += "constexpr int16_t " + nom + " = " + code + ";\n";
    std::string echappe;
    for (char c : texte) {
      // A quote or backslash in the text would otherwise end or alter the generated C++ literal.
      if (c == '"' || c == '\\') echappe.push_back('\\');
      echappe.push_back(c);
    }
    table += "    {" + nom + ", \"" + nom + "\", \"" + echappe + "\"},\n";
  }
  *text += "// The edit codes, from " + std::string(NomSource(source)) + ".\n" + constantes + "\n" + table + "};\n";
  return true;
}

// The palettes' items by name, from the source text: a palette is a floating 'DLOG' (its
// window kind line says "floating") whose 'DITL' of the same id names each item in the comment
// of its line ("# 2 play"). "constexpr int16_t kPaletteJoue = 6001;", one
// "constexpr int16_t kPalJouePlay = 2;" per item and the table of them all.
bool PaletteNames(const char* source, std::string* text) {
  FILE* f = fopen(source, "rb");
  if (f == nullptr) {
    fprintf(stderr, "%s: cannot read\n", source);
    return false;
  }
  std::vector<std::string> lignes;
  std::string ligne;
  for (int c; (c = fgetc(f)) != EOF;) {
    if (c == '\n') {
      lignes.push_back(ligne);
      ligne.clear();
    } else {
      ligne.push_back(static_cast<char>(c));
    }
  }
  fclose(f);
  // Keeps a last line that has no newline; otherwise this adds one empty line, which matches
  // nothing.
  lignes.push_back(ligne);
  // The ids of the floating dialogs.
  std::vector<int> flottants;
  // The "# floating" comment is looked for exactly two lines below the DLOG header, so the bound
  // leaves room for k + 2. Inserting a line between them would make the palette vanish from the
  // header.
  for (size_t k = 0; k + 2 < lignes.size(); ++k) {
    int id = 0;
    if (sscanf(lignes[k].c_str(), "resource 'DLOG' %d", &id) == 1 && lignes[k + 2].find("# floating") != std::string::npos)
      flottants.push_back(id);
  }
  std::string constantes, table =
      "// Every item of every palette: its palette, its item and its name.\nstruct ItemPaletteNomme {\n"
      "  int16_t palette;\n  int16_t item;\n  const char* nom;\n};\ninline constexpr ItemPaletteNomme kItemsPalettes[] = {\n";
  std::vector<std::string> palettes;
  for (size_t k = 0; k < lignes.size(); ++k) {
    int id = 0;
    char nom[128] = "";
    // Both the id and a quoted name must match, so a 'DITL' without a name is passed over. The
    // width of 127 leaves room for the closing zero in nom.
    if (sscanf(lignes[k].c_str(), "resource 'DITL' %d \"%127[^\"]\"", &id, nom) != 2) continue;
    bool flottant = false;
    for (int i : flottants) flottant = flottant || i == id;
    if (!flottant) continue;
    const std::string palette = NomEnMots(nom);
    // Unlike items, palettes of the same name are refused, because the name is also the prefix of
    // their item constants.
    for (const std::string& p : palettes)
      if (p == palette) {
        fprintf(stderr, "%s:%zu: two palettes are named %s\n", source, k + 1, palette.c_str());
        return false;
      }
    palettes.push_back(palette);
    constantes += "constexpr int16_t kPalette" + palette + " = " + std::to_string(id) + ";\n";
    std::vector<std::string> noms;
    int numero = 0;
    // Starts two lines below the header, so the first body line isn't counted as an item. Every
    // line after it up to "end" counts, blank ones included.
    for (size_t j = k + 2; j < lignes.size() && lignes[j].rfind("end", 0) != 0; ++j) {
      ++numero;
      const size_t diese = lignes[j].find("# ");
      int n = 0, lu = 0;
      std::string mots;
      // %n stores how many characters were read and isn't part of sscanf's count, hence the 1. For
      // "# 2 play" n is 2 and lu is 2, leaving "play". A number that differs from the line's
      // position is ignored and the item is named by its position, as in Item2.
      if (diese != std::string::npos && sscanf(lignes[j].c_str() + diese + 2, "%d %n", &n, &lu) == 1 && n == numero)
        mots = NomEnMots(lignes[j].substr(diese + 2 + static_cast<size_t>(lu)));
      std::string item = "kPal" + palette + (mots.empty() ? "Item" + std::to_string(numero) : mots);
      for (const std::string& o : noms)
        if (o == item) item += "Item" + std::to_string(numero);
      noms.push_back(item);
      constantes += "constexpr int16_t " + item + " = " + std::to_string(numero) + ";\n";
      table += "    {kPalette" + palette + ", " + item + ", \"" + item + "\"},\n";
    }
    constantes += "\n";
  }
  *text += "// The palettes' items, from " + std::string(NomSource(source)) + ".\n" + constantes + table + "};\n";
  return true;
}

// Builds the whole header in memory, then writes it. Constants go straight into text while the
// table rows gather in liste, which is appended after them because the rows refer to the
// constants. With codes given, the edit codes and palettes of that second source follow.
bool WriteMenuNames(const char* source, const char* output, const std::vector<Resource>& resources,
                    const char* codesSource, const std::vector<Resource>* codes) {
  std::string text = "// Generated by rsrc_compile from " + std::string(NomSource(source)) +
                     ": the menus and their items by name.\n#pragma once\n\n#include <cstdint>\n\n"
                     "// One item of a menu: the pair a menu choice gives.\nstruct ItemMenu {\n  int16_t menu;\n"
                     "  int16_t item;\n  constexpr bool operator==(const ItemMenu&) const = default;\n};\n\n";
  std::string liste = "// Every item of every menu: its pair, its name, whether it is a separator and the menu\n"
                      "// it opens (0: none).\nstruct ItemMenuNomme {\n  ItemMenu item;\n  const char* nom;\n"
                      "  bool separateur;\n  int16_t sousMenu;\n};\ninline constexpr ItemMenuNomme kItemsMenus[] = {\n";
  std::vector<std::string> noms;
  for (const Resource& r : resources) {
    if (r.type != FourCC("MENU")) continue;
    std::string titre;
    std::vector<ItemLu> items;
    if (!LitMenu(r.data, &titre, &items)) {
      fprintf(stderr, "%s:%d: 'MENU' %d: items run past the data\n", source, r.line, r.id);
      return false;
    }
    const std::string menu = "kMenu" + NomEnMots(titre);
    // Two menus of the same name stop the run, while a repeated item name gets its number added
    // below. Two "Open" items at 1 and 4 of a menu File become kCmdFileOpen and kCmdFileOpenItem4.
    for (const std::string& n : noms)
      if (n == menu) {
        fprintf(stderr, "%s:%d: two menus are named %s\n", source, r.line, menu.c_str());
        return false;
      }
    noms.push_back(menu);
    text += "constexpr int16_t " + menu + " = " + std::to_string(r.id) + ";\n";
    for (size_t k = 0; k < items.size(); ++k) {
      const std::string numero = std::to_string(k + 1);
      const bool separateur = items[k].texte == "-" || items[k].texte.empty();
      std::string nom = "kCmd" + NomEnMots(titre) + (separateur ? "Separator" + numero : NomEnMots(items[k].texte));
      for (const std::string& n : noms)
        if (n == nom) nom += "Item" + numero;
      noms.push_back(nom);
      // The value comes from one byte, so the id of an opened menu lies between 0 and 255 here.
      const int16_t sous = items[k].touche == 27 ? items[k].marque : 0;
      // Separators get a table row but no constant. They still count as items, so the numbers
      // after them match the positions in the menu.
      if (!separateur) text += "constexpr ItemMenu " + nom + "{" + menu + ", " + numero + "};\n";
      liste += "    {{" + menu + ", " + numero + "}, \"" + nom + "\", " + (separateur ? "true" : "false") + ", " +
               std::to_string(sous) + "},\n";
    }
    text += "\n";
  }
  text += liste + "};\n";
  if (codes != nullptr) {
    text += "\n";
    if (!EditNames(codesSource, *codes, &text)) return false;
    text += "\n";
    if (!PaletteNames(codesSource, &text)) return false;
  }
  // Unchanged text is not written again, so that its users are not rebuilt.
  if (FILE* f = fopen(output, "rb")) {
    std::string ancien;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) ancien.append(buf, n);
    fclose(f);
    if (ancien == text) return true;
  }
  FILE* f = fopen(output, "wb");
  // After a short write the file is removed, so that a truncated header can't be included by a
  // later build.
  if (!f || fwrite(text.data(), 1, text.size(), f) != text.size()) {
    fprintf(stderr, "%s: cannot write\n", output);
    if (f) fclose(f);
    std::remove(output);
    return false;
  }
  // Buffered bytes may be written only at this point, so a failed close counts as a failed write.
  return fclose(f) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  // The argument count is tested first, so argv[3] is read only when it exists.
  const bool menus = (argc == 5 || argc == 6) && strcmp(argv[3], "--menu-names") == 0;
  if (argc != 3 && !menus) {
    fprintf(stderr, "usage: rsrc_compile SOURCE OUTPUT [--menu-names HEADER [CODES_SOURCE]]\n");
    return 2;
  }
  std::vector<Resource> resources;
  std::string error;
  if (!ParseSource(argv[1], &resources, &error)) {
    fprintf(stderr, "%s\n", error.c_str());
    // Removes the result of an earlier run, so that a failed compile doesn't leave an outdated
    // resource file behind.
    std::remove(argv[2]);
    return 1;
  }
  // The edit codes' names come from a second source, read for its names alone.
  std::vector<Resource> codes;
  if (argc == 6 && !ParseSource(argv[5], &codes, &error)) {
    fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  // The header is made before the resource file; if it fails, the run ends without touching the
  // output.
  if (menus && !WriteMenuNames(argv[1], argv[4], resources, argc == 6 ? argv[5] : nullptr, argc == 6 ? &codes : nullptr))
    return 1;
  return WriteResources(argv[2], &resources) ? 0 : 1;
}
