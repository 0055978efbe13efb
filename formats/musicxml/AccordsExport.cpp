// Chord names parsed for the writer's harmony elements: root, degree tokens, bass and the
// dictionary kind.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <cstring>
#include <strings.h>

#include "engine/chords/Chords.h"
#include "engine/chords/DictionnaireAccords.h"
#include "formats/musicxml/ExportMusicXMLInternal.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// Turns the text of a chord name into records holding a root, a bass, a dictionary kind and the
// degrees by which the chord differs from that kind, and expands such a record back into a table
// of degrees. ParseOne drives the reading: it takes the root and its sign, lets each token fill an
// array of seven degrees, completes the array with Defaults, then passes it to ChooseKind and
// Degrees. That order matters, because the dictionary comparison needs an array with no undefined
// or added marker left in it. A bass may be followed by another chord name, which ParseOne reads
// by calling itself.
constexpr int16_t U = kDegreIndefini;
constexpr int16_t AD = kDegreAjoute;
constexpr int16_t NO = kDegreAbsent;

// A token's effect on the seven degrees. A number is an offset in semitones from the major-scale
// degree, so a seventh of 0 is major and -1 minor. U leaves the degree as it was, NO removes it,
// and AD keeps Defaults from supplying a degree that no token sets.
struct JetonAccord {
  const char* text;
  int16_t values[7];  // 3, 5, 6, 7, 9, 11, 13
};

// Tried in this order; the first that matches wins.
const JetonAccord kJetons[] = {
    {"omit5", {U, NO, U, U, U, U, U}},   {"Omit5", {U, NO, U, U, U, U, U}},   {"add11", {U, U, U, AD, AD, 0, U}},
    {"Add11", {U, U, U, AD, AD, 0, U}},  {"Maj11", {U, U, U, 0, U, 0, U}},    {"maj11", {U, U, U, 0, U, 0, U}},
    {"Maj13", {U, U, U, 0, U, U, 0}},    {"maj13", {U, U, U, 0, U, U, 0}},    {"min13", {-1, U, U, U, U, U, 0}},
    {"Min13", {-1, U, U, U, U, U, 0}},   {"add9", {U, U, U, AD, 0, U, U}},    {"Add9", {U, U, U, AD, 0, U, U}},
    {"7aug", {U, 1, U, -1, U, U, U}},    {"7Aug", {U, 1, U, -1, U, U, U}},    {"maj7", {U, U, U, 0, U, U, U}},
    {"Maj7", {U, U, U, 0, U, U, U}},     {"maj9", {U, U, U, 0, 0, U, U}},     {"Maj9", {U, U, U, 0, 0, U, U}},
    {"2no3", {-2, U, U, U, U, U, U}},    {"sus2", {-2, U, U, U, U, U, U}},    {"Sus2", {-2, U, U, U, U, U, U}},
    {"sus4", {1, U, U, U, U, U, U}},     {"Sus4", {1, U, U, U, U, U, U}},     {"m7-5", {-1, -1, U, -1, U, U, U}},
    {"m7b5", {-1, -1, U, -1, U, U, U}},  {"dim7", {-1, -1, U, -2, U, U, U}},  {"Dim7", {-1, -1, U, -2, U, U, U}},
    {"aug7", {U, 1, U, -1, U, U, U}},    {"Aug7", {U, 1, U, -1, U, U, U}},    {"mi13", {-1, U, U, U, U, U, 0}},
    {"Mi13", {-1, U, U, U, U, U, 0}},    {"\xC2\xBA" "7", {-1, -1, U, -2, U, U, U}},
    {"ma7", {U, U, U, 0, U, U, U}},      {"Ma7", {U, U, U, 0, U, U, U}},      {"min", {-1, U, U, U, U, U, U}},
    {"maj", {U, U, U, U, U, U, U}},      {"Maj", {U, U, U, U, U, U, U}},      {"add", {U, U, U, AD, AD, AD, AD}},
    {"Add", {U, U, U, AD, AD, AD, AD}},  {"sus", {1, U, U, U, U, U, U}},      {"Sus", {1, U, U, U, U, U, U}},
    {"dim", {-1, -1, U, U, U, U, U}},    {"Dim", {-1, -1, U, U, U, U, U}},    {"aug", {U, 1, U, U, U, U, U}},
    {"Aug", {U, 1, U, U, U, U, U}},      {"7+5", {U, 1, U, -1, U, U, U}},     {"7#5", {U, 1, U, -1, U, U, U}},
    {"7b9", {U, U, U, -1, -1, U, U}},    {"M13", {U, U, U, 0, U, U, 0}},      {"m13", {-1, U, U, U, U, U, 0}},
    {"M7", {U, U, U, 0, U, U, U}},       {"mi", {-1, U, U, U, U, U, U}},      {"-5", {U, -1, U, U, U, U, U}},
    {"b5", {U, -1, U, U, U, U, U}},      {"5b", {U, -1, U, U, U, U, U}},      {"+5", {U, 1, U, U, U, U, U}},
    {"#5", {U, 1, U, U, U, U, U}},       {"7+", {U, 1, U, -1, U, U, U}},      {"+7", {U, 1, U, -1, U, U, U}},
    {"b9", {U, U, U, U, -1, U, U}},      {"-9", {U, U, U, U, -1, U, U}},      {"9+", {U, 1, U, U, 0, U, U}},
    {"#9", {U, U, U, U, 1, U, U}},       {"b11", {U, U, U, U, U, -1, U}},     {"#11", {U, U, U, U, U, 1, U}},
    {"11", {U, U, U, U, U, 0, U}},       {"b13", {U, U, U, U, U, U, -1}},     {"#13", {U, U, U, U, U, U, 1}},
    {"13", {U, U, U, U, U, U, 0}},       {"m2", {-1, U, U, NO, 0, U, U}},     {"\xC2", {-1, -1, U, U, U, U, U}},
    {"m", {-1, U, U, U, U, U, U}},       {"5", {NO, 0, U, U, U, U, U}},       {"6", {U, U, 0, NO, U, U, U}},
    {"+", {U, 1, U, U, U, U, U}},        {"7", {U, U, U, -1, NO, NO, U}},     {"9", {U, U, U, U, 0, NO, U}},
    {"-", {-1, U, U, U, U, U, U}},       {"Alt", {NO, NO, NO, NO, NO, NO, NO}}, {"alt", {NO, NO, NO, NO, NO, NO, NO}},
    {"2", {U, U, U, AD, 0, U, U}},       {"b4", {U, U, U, U, U, -1, U}},      {"#4", {U, U, U, U, U, 1, U}},
    {"4", {U, U, U, AD, AD, 0, U}},
};

// Degree number of each column in the seven-place arrays; column 3 is the seventh, which Degrees
// treats apart.
const int16_t kDegres[7] = {3, 5, 6, 7, 9, 11, 13};

// Length of the text the token matches at p (parentheses of the text skipped), 0 for none.
size_t MatchToken(const char* p, const char* token) {
  // Counts text characters, parentheses included, so it can exceed the token's length: at "7(b9)"
  // the token "7b9" matches with 4, leaving the closing parenthesis unread.
  size_t i = 0;
  for (const char* t = token; *t; ++t) {
    while (p[i] == '(' || p[i] == ')') ++i;
    if (p[i] != *t) return 0;
    ++i;
  }
  return i;
}

// A longer spelling must stand before its own beginning in kJetons: "m7b5" is found whole, while
// "m7" has no entry and is read as "m" and then "7". *length is written only on a match.
const JetonAccord* FindToken(const char* p, size_t* length) {
  const size_t rest = std::strlen(p);
  for (const JetonAccord& j : kJetons) {
    if (std::strlen(j.text) > rest) continue;
    const size_t n = MatchToken(p, j.text);
    if (n > 0) {
      *length = n;
      return &j;
    }
  }
  return nullptr;
}

// Raises ASCII letters only. Bytes of a multi-byte character come back unchanged and so match no
// root letter.
int UpperNoAccent(const char* p) {
  const unsigned char c = static_cast<unsigned char>(*p);
  if (c >= 'a' && c <= 'z') return c - 32;
  return c;
}

// Step 0..6 of the root at *cursor (-1 for none), the cursor moved past it.
int16_t ParseChordRoot(const char** cursor, uint8_t* latin) {
  const char* p = *cursor;
  static const struct {
    const char* name;
    int16_t step;
  } kLatin[] = {{"sol", 4}, {"do", 0}, {"re", 1}, {"r\xC3\xA9", 1}, {"mi", 2}, {"fa", 3}, {"la", 5}, {"si", 6}};
  // Latin names come before letters, otherwise "Do" would be read as D with a stray "o".
  for (const auto& l : kLatin) {
    const size_t n = std::strlen(l.name);
    if (strncasecmp(p, l.name, n) != 0) continue;
    // "Fadd9" is F with the token add9, not the Latin name fa.
    size_t length = 0;
    // In the same way "Domit5" is D with the token omit5; the break goes on to the letters.
    if ((l.step == 0 || l.step == 3) && FindToken(p + 1, &length) != nullptr) break;
    *latin = 1;
    *cursor = p + n;
    return l.step;
  }
  *latin = 0;
  static const char kLetters[] = "CDEFGAB";
  const int c = UpperNoAccent(p);
  // strchr also finds the terminator, so a zero byte would give step 7; at the end of the text
  // there is no root.
  const char* at = c != 0 ? std::strchr(kLetters, c) : nullptr;
  if (at == nullptr) return -1;
  *cursor = p + 1;
  return static_cast<int16_t>(at - kLetters);
}

// Runs before any token is read, so a sign right after the root belongs to the root: "Cb5" is C
// flat with the token "5", while "C(b5)" is C with a lowered fifth.
int16_t Alteration(const char** cursor) {
  int16_t a = 0;
  if (**cursor == '#') {
    a = 1;
    ++*cursor;
  }
  if (**cursor == 'b') {
    a = -1;
    ++*cursor;
  }
  return a;
}

// Replaces the U and AD markers left by the tokens, so that the array can be compared with
// dictionary entries byte for byte.
void Defaults(int16_t v[7]) {
  // v: 0 3rd, 1 5th, 2 6th, 3 7th, 4 9th, 5 11th, 6 13th
  if (v[0] == U) v[0] = 0;
  if (v[1] == U) v[1] = 0;
  if (v[2] == U) v[2] = NO;
  const bool upper = v[5] != U || v[6] != U;
  // An eleventh or thirteenth implies the degrees below it: "13" alone gives a minor seventh, a
  // ninth and an eleventh. A NO in the eleventh, as "7" sets, also leads here.
  if (upper) {
    if (v[5] == U) v[5] = 0;
    if (v[4] == U) v[4] = 0;
    if (v[3] == U) v[3] = -1;
    else if (v[3] == AD) v[3] = NO;
    if (v[4] == AD) v[4] = NO;
  } else if (v[4] == U) {
    // Without a ninth, the seventh stays only if a token gave it a value.
    if (v[3] == U || v[3] == AD) v[3] = NO;
    v[4] = NO;
  } else {
    // A ninth brings a minor seventh, as in "b9", but "add9" has marked the seventh AD, so there
    // it is dropped.
    if (v[3] == U) v[3] = -1;
    else if (v[3] == AD) v[3] = NO;
    if (v[4] == AD) v[4] = NO;
  }
  if (v[5] == U || v[5] == AD) v[5] = NO;
  if (v[6] == U || v[6] == AD) v[6] = NO;
}

// An exact match of all seven degrees wins at once; otherwise the best score does, the earlier
// entry on a tie. Null comes back only when the dictionary has no entries.
const EntreeDictionnaireAccords* ChooseKind(const int16_t v[7], const char* suffix) {
  const EntreeDictionnaireAccords* d = ChordDictionary();
  for (const EntreeDictionnaireAccords* e = d; e->id != 0; ++e)
    if (std::memcmp(e->degres, v, sizeof e->degres) == 0) return e;
  // These sum to 0.635, less than the one point a single matching name character earns, so they
  // only separate entries level on equal degrees and name.
  static const double kWeights[7] = {0.32, 0.16, 0.08, 0.04, 0.02, 0.01, 0.005};
  const EntreeDictionnaireAccords* best = nullptr;
  double bestScore = -1;
  for (const EntreeDictionnaireAccords* e = d; e->id != 0; ++e) {
    double names = 0;
    for (const char* n = e->noms; n != nullptr && *n;) {
      const char* bar = std::strchr(n, '|');
      const size_t len = bar != nullptr ? static_cast<size_t>(bar - n) : std::strlen(n);
      if (len > 0) {
        const std::string name(n, len);
        double score = 0;
        // With the suffix "m7", the name "m7" earns 200 as its beginning and the name "7" earns 1
        // as a part of it.
        if (std::strncmp(suffix, name.c_str(), len) == 0) score = 100.0 * static_cast<double>(len);
        else if (std::strstr(suffix, name.c_str()) != nullptr) score = static_cast<double>(len);
        if (score > names) names = score;
      }
      n = bar != nullptr ? bar + 1 : n + len;
    }
    double score = names;
    int equal = 0;
    for (int k = 0; k < 7; ++k)
      if (e->degres[k] == v[k]) {
        score += kWeights[k];
        ++equal;
      }
    score += 1000.0 * equal;
    if (score > bestScore) {
      bestScore = score;
      best = e;
    }
  }
  return best;
}

void SetDegree(ExportChordRecord* r, int slot, int16_t degree, int32_t type, int16_t alter) {
  // A slot outside the record's eight writes nothing, so Degrees can pass slot + 1 untested.
  if (slot < 0 || slot >= 8) return;
  r->degrees[slot] = ExportChordDegree{degree, type, alter};
}

// Records how the chord v departs from the kind's degrees d. Types are as ChordDegreeTable reads
// them: 0 adds a degree, 1 alters it, 2 removes it.
void Degrees(ExportChordRecord* r, const int16_t v[7], const int16_t d[7]) {
  int slot = 0;
  for (int j = 0; j < 7 && slot < 8; ++j) {
    const int16_t c = v[j], e = d[j];
    if (c == e) continue;
    const int16_t deg = kDegres[j];
    // The seventh is counted from the minor one here: minor (-1) becomes 0 and major (0) becomes
    // 1.
    const int16_t a = static_cast<int16_t>(j == 3 && c != NO ? c + 1 : c);
    if (e == NO) {
      if (std::abs(a) <= 1) {
        SetDegree(r, slot, deg, 0, a);
      } else {
        SetDegree(r, slot, deg, 2, 0);
        SetDegree(r, slot + 1, static_cast<int16_t>(a < 3 ? deg - 1 : deg), 0, static_cast<int16_t>(a < 3 ? a + 2 : a - 2));
      }
    } else if (c == NO) {
      SetDegree(r, slot, deg, 2, 0);
    } else if (std::abs(c - e) <= 1) {
      // An alteration is relative to the kind's own degree, so the plain difference is stored,
      // without the seventh's shift.
      SetDegree(r, slot, deg, 1, static_cast<int16_t>(c - e));
    } else {
      SetDegree(r, slot, deg, 2, 0);
      SetDegree(r, slot + 1, static_cast<int16_t>(a < 3 ? deg - 1 : deg), 0,
                static_cast<int16_t>(a >= 3 ? a - 2 : a < -2 ? a + 2 : a));
    }
    ++slot;
  }
}

// Chord names one polychord may stack; deeper texts are no chord name.
constexpr int kPolychordMax = 16;

// One chord name from text: its records appended to *out (made when null); false when the
// text is no chord name (then nothing is added).
bool ParseOne(const char* text, Handle* out, int depth) {
  // Bounds the recursion over stacked chords.
  if (depth >= kPolychordMax) return false;
  ExportChordRecord r{};
  r.bass = -1;
  r.frame = -1;
  const char* p = text;
  // ParseChordRoot would take a small b as the root B, so a text opening with a sign is refused
  // first. A bass is not tested this way: "C/b" has the bass B.
  if (*p == 'b' || *p == '#') return false;
  // Must come before the root is read, since N is no root letter and the text would be refused.
  if (strcasecmp(text, "N.C.") == 0) {
    r.root = 99;
    r.kind = 33;
    std::snprintf(r.name, sizeof r.name, "%s", text);
    return ExportAppend(out, r);
  }
  const int16_t root = ParseChordRoot(&p, &r.latinName);
  if (root < 0) return false;
  r.root = root;
  r.rootAlter = Alteration(&p);
  const char* suffixStart = p;
  int16_t v[7] = {U, U, U, U, U, U, U};
  for (;;) {
    while (*p == ' ') ++p;
    // Kept ahead of the slash: in "C6/9" the slash is passed and "9" is read as a token, but in
    // "C/G" no token follows, so the cursor returns to the slash and the bass is read from there.
    const char* before = p;
    while (*p == '(' || *p == ')' || *p == '/') ++p;
    size_t length = 0;
    const JetonAccord* t = *p != 0 ? FindToken(p, &length) : nullptr;
    if (t == nullptr) {
      p = before;
      break;
    }
    for (int k = 0; k < 7; ++k) {
      if (t->values[k] == U) continue;
      // AD never replaces a degree already set: in "C7add9" the seventh stays -1 and only the
      // ninth changes.
      if (t->values[k] == AD && v[k] != U) continue;
      v[k] = t->values[k];
    }
    p += length;
  }
  // The suffix: what follows the root up to the bass or the end of the tokens, closing
  // parentheses included.
  while (*p == ')') ++p;
  const char* bassAt = p;
  while (*bassAt == ' ' || *bassAt == '(' || *bassAt == ')') ++bassAt;
  const size_t suffixLength = std::min<size_t>(static_cast<size_t>(p - suffixStart), sizeof r.suffix - 1);
  std::memcpy(r.suffix, suffixStart, suffixLength);
  r.suffix[suffixLength] = 0;
  Defaults(v);
  Handle rest = nullptr;
  if (*bassAt == '/') {
    const char* q = bassAt + 1;
    uint8_t latin = 0;
    const int16_t bass = ParseChordRoot(&q, &latin);
    // *out is still untouched here, so refusing the whole name leaves no partial record.
    if (bass < 0) return false;
    r.bass = bass;
    r.bassAlter = Alteration(&q);
    while (*q == ' ') ++q;
    if (*q != 0 && !ParseOne(q, &rest, depth + 1)) {
      IxelDisposeHandle(rest);
      return false;
    }
    // With a bass, the name covers the text to its end, stacked chords included. Without one it
    // stops at the last text read, and unknown text after it is dropped.
    p = q + std::strlen(q);
  }
  const size_t readLength = std::min<size_t>(static_cast<size_t>(p - text), sizeof r.name - 1);
  std::memcpy(r.name, text, readLength);
  r.name[readLength] = 0;
  const EntreeDictionnaireAccords* kind = ChooseKind(v, r.suffix);
  r.kind = kind != nullptr ? kind->id : 32;
  if (kind != nullptr && kind->id != 32) Degrees(&r, v, kind->degres);
  const bool ok = ExportAppend(out, r);
  if (rest != nullptr) {
    // The stacked chords follow the record they were written after, in reading order.
    for (int32_t i = 0; i < CountChordRecords(rest); ++i) ExportAppend(out, ExportItems<ExportChordRecord>(rest)[i]);
    IxelDisposeHandle(rest);
  }
  return ok;
}

}  // namespace

// out is indexed by degree number, with -9 for a degree the chord lacks; a null record gives -9
// throughout.
void ChordDegreeTable(const ExportChordRecord* r, int16_t out[14]) {
  for (int k = 0; k < 14; ++k) out[k] = -9;
  if (r == nullptr) return;
  const int32_t kind = r->kind != 0 ? r->kind : 1;
  const EntreeDictionnaireAccords* entry = nullptr;
  for (const EntreeDictionnaireAccords* e = ChordDictionary(); e->id != 0 && entry == nullptr; ++e)
    if (e->id == kind) entry = e;
  if (entry != nullptr) {
    auto set = [](int16_t v) { return v != U && v != AD && v != NO; };
    const int16_t third = entry->degres[0];
    // A third moved to a neighbouring degree is listed there: -2 as a plain second, 1 as a plain
    // fourth.
    if (third == -2) out[2] = 0;
    else if (third == -3) out[2] = -1;
    else if (third == 1) out[4] = 0;
    else if (set(third)) out[3] = third;
    for (int j = 1; j < 7; ++j)
      if (set(entry->degres[j])) out[kDegres[j]] = entry->degres[j];
  }
  for (const ExportChordDegree& d : r->degrees) {
    // Unused slots are zero in a parsed record and are skipped here.
    if (d.degree < 1 || d.degree > 13) continue;
    // Altering a degree the kind lacks counts from 0.
    if (d.type == 1) out[d.degree] = static_cast<int16_t>((out[d.degree] == -9 ? 0 : out[d.degree]) + d.alter);
    else if (d.type == 2) out[d.degree] = -9;
    else out[d.degree] = d.alter;
  }
}

// Callers must keep the returned handle, since a null one passed in is replaced by a new one on
// success. Null or unreadable text returns the handle unchanged.
Handle ParseChordName(const char* text, Handle records) {
  if (text == nullptr) return records;
  Handle out = records;
  // Parsed into a separate handle first, so the caller's records are extended only after the whole
  // name has been accepted.
  Handle made = nullptr;
  if (!ParseOne(text, &made, 0)) return records;
  for (int32_t i = 0; i < CountChordRecords(made); ++i) ExportAppend(&out, ExportItems<ExportChordRecord>(made)[i]);
  IxelDisposeHandle(made);
  return out;
}

int32_t CountChordRecords(Handle records) { return ExportCount<ExportChordRecord>(records); }

void DisposeChordRecords(Handle records) { IxelDisposeHandle(records); }
