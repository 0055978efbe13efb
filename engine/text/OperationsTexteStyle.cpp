/*
 * Edits texts whose style block, a table of style entries plus runs that index it, is stored in
 * front of the plain bytes. The string operations decode the block into a Styles value, move or
 * merge its runs, put them in order with Normalise, and have Bloc and Ecrit write a fresh block
 * before the new plain bytes. Run starts are byte offsets in the plain part, so a change of the
 * text must shift them by the same amount. Results are new pointer blocks or handles, except where
 * a function rewrites the caller's handle in place or takes over the caller's base text. The last
 * functions carry the same styles to and from an edit record.
 */
#include "engine/text/OperationsTexteStyle.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/text/TexteStyle.h"
#include "engine/layout/Zoom.h"
#include "engine/stream/CodecTexteStyle.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// Zoom resolution 72 for the scope: stored sizes are document units.
class Zoom72 {
 public:
  // The old resolution is read in the initialiser, before the body sets 72. Copying is deleted
  // because a second destructor would restore the resolution a second time, perhaps after other
  // code had changed it.
  Zoom72() : saved_(GetZoomResolution()) { SetZoomResolution(72); }
  ~Zoom72() { SetZoomResolution(saved_); }
  Zoom72(const Zoom72&) = delete;
  Zoom72& operator=(const Zoom72&) = delete;

 private:
  int32_t saved_;
};

// A style table and its runs (without the end marker).
struct Styles {
  // Each run's style is an index into entries, so entries may be appended but not reordered or
  // removed while runs refer to them.
  std::vector<TEStyleEntry> entries;
  std::vector<TEStyleRun> runs;
};

// The styles of a text; false for a plain text or a block the reader rejects.
bool LitStyles(const char* text, Styles* out) {
  if (!IsStyledText(text)) return false;
  size_t n = std::strlen(text);
  // The reader gets a copy because it takes a writable buffer and can alter it when it rejects a
  // block. strlen covers the style block and the plain part in one go, which relies on the block
  // holding no zero byte.
  std::vector<char> copie(text, text + n + 1);
  TEStyleRecordHandle r = CvtTextDataToStyleHandle(copie.data());
  if (r == nullptr) return false;
  // The entry and run pointers lead into the record, so both tables are copied out before
  // TEDisposeStyle.
  const TEStyleEntry* e = TEStyleEntries(r);
  out->entries.assign(e, e + (*r)->nStyles);
  const TEStyleRun* runs = TEStyleRuns(r);
  out->runs.assign(runs, runs + (*r)->nRuns);
  TEDisposeStyle(r);
  return true;
}

// Plain part and its length; a rejected block leaves the bytes after it.
const char* Plain(const char* text, int32_t length, int32_t* plainLength) {
  const char* p = StyledTextPlainPart(text);
  int32_t n = static_cast<int32_t>(std::strlen(p));
  // A length of 0 or more counts the style block too, so the block's size comes off first: length
  // 50 with a block of 40 leaves at most 10 plain bytes. A negative length means the terminator
  // alone decides.
  if (length >= 0) n = std::min(n, std::max<int32_t>(0, length - StyledTextStyleLength(text)));
  *plainLength = n;
  return p;
}

// Compares the visible attributes only. Line spacing and metrics are left to the callers:
// TrouveOuAjoute adds the spacing, MemeEntree all the remaining fields.
bool MemeStyle(const TEStyleEntry& a, const TEStyleEntry& b) {
  return a.font == b.font && a.size == b.size && a.face == b.face &&
         std::memcmp(&a.color, &b.color, sizeof(RGBColor)) == 0;
}

// Returns the index of an equal entry or appends the new one at the end, which keeps the indexes
// already held by runs valid. Differences in metrics or refCount alone do not create a second
// entry.
int16_t TrouveOuAjoute(Styles* s, const TEStyleEntry& e) {
  for (size_t i = 0; i < s->entries.size(); ++i)
    if (MemeStyle(s->entries[i], e) && s->entries[i].lineSpacing == e.lineSpacing)
      return static_cast<int16_t>(i);
  s->entries.push_back(e);
  return static_cast<int16_t>(s->entries.size() - 1);
}

// Runs in rising order, the first at 0, no empty runs, no neighbours of one style.
void Normalise(Styles* s, int32_t length) {
  // A later run wins over earlier ones that start at or after it. With length 10, the runs 0 A, 4
  // B, 4 C, 12 C become 0 A, 4 C: the second run at 4 replaces B, and the last is clamped to 10
  // and dropped as a repeat of C.
  std::vector<TEStyleRun> out;
  for (const TEStyleRun& r : s->runs) {
    TEStyleRun c = r;
    c.start = std::clamp(c.start, 0, std::max(length, 0));
    while (!out.empty() && out.back().start >= c.start) out.pop_back();
    if (!out.empty() && out.back().style == c.style) continue;
    out.push_back(c);
  }
  // Characters before the first run would have no style, so that run is stretched back to 0. The
  // trimming that follows stops at one run, so even an empty text keeps a style.
  if (!out.empty()) out.front().start = 0;
  // Runs at the very end hold no character.
  while (out.size() > 1 && out.back().start >= length) out.pop_back();
  s->runs = out;
}

// The style block of the styles (handle, no plain text).
Handle Bloc(const Styles& s, int32_t length) {
  TEStyleRecordHandle r = NewTEStyleRecord();
  if (r == nullptr) return nullptr;
  Handle table = IxelNewHandleClear(static_cast<int32_t>(s.entries.size() * sizeof(TEStyleEntry)),
                                    FourCC("styl"));
  // One place more than the runs is reserved for the end marker written below.
  if (table == nullptr || !TESetRunCapacity(r, static_cast<int32_t>(s.runs.size() + 1))) {
    IxelDisposeHandle(table);
    TEDisposeStyle(r);
    return nullptr;
  }
  if (!s.entries.empty()) std::memcpy(*table, s.entries.data(), s.entries.size() * sizeof(TEStyleEntry));
  // The record's own table is replaced by the filled one. From here on the table belongs to the
  // record and must not be disposed separately.
  IxelDisposeHandle((*r)->styleTab);
  (*r)->styleTab = table;
  (*r)->nStyles = static_cast<int16_t>(s.entries.size());
  (*r)->nRuns = static_cast<int32_t>(s.runs.size());
  TEStyleRun* runs = TEStyleRuns(r);
  for (size_t i = 0; i < s.runs.size(); ++i) runs[i] = s.runs[i];
  // The end marker lies one past the text's end and has style -1: for 5 characters it starts at 6.
  // Styles never holds it, so it has to be added on every write.
  runs[s.runs.size()] = TEStyleRun{length + 1, -1};
  Handle h = CvtStyleHandleToTextData(r, nullptr);
  TEDisposeStyle(r);
  return h;
}

// The last style block written, with the styles and length it was made for: the pieces of
// one text cut up mostly share one.
struct BlocGarde {
  Styles styles;
  // No text has length -1, so an unfilled cache cannot match.
  int32_t length = -1;
  std::vector<char> octets;
};

// Compares every field used here, metrics included, because a match means that the bytes already
// written are used again unchanged.
bool MemeEntree(const TEStyleEntry& a, const TEStyleEntry& b) {
  return MemeStyle(a, b) && a.refCount == b.refCount && a.lineHeight == b.lineHeight && a.ascent == b.ascent &&
         a.lineSpacing == b.lineSpacing;
}

bool MemesStyles(const Styles& a, const Styles& b) {
  if (a.entries.size() != b.entries.size() || a.runs.size() != b.runs.size()) return false;
  for (size_t i = 0; i < a.entries.size(); ++i)
    if (!MemeEntree(a.entries[i], b.entries[i])) return false;
  for (size_t i = 0; i < a.runs.size(); ++i)
    if (a.runs[i].start != b.runs[i].start || a.runs[i].style != b.runs[i].style) return false;
  return true;
}

// A new pointer block: the styles' block (when given) then the plain bytes and a zero.
char* Ecrit(const Styles* s, const char* const* parts, const int32_t* lengths, int nparts, BlocGarde* garde = nullptr) {
  int32_t length = 0;
  for (int i = 0; i < nparts; ++i) length += lengths[i];
  Handle bloc = nullptr;
  const char* octets = nullptr;
  int32_t b = 0;
  // Without styles or without runs no block is written, and the result is a plain text.
  if (s != nullptr && !s->runs.empty()) {
    // The length is part of the key because Bloc writes it into the end marker; equal styles on a
    // text of another length need another block.
    if (garde != nullptr && garde->length == length && MemesStyles(*s, garde->styles)) {
      octets = garde->octets.data();
      b = static_cast<int32_t>(garde->octets.size());
    } else {
      bloc = Bloc(*s, length);
      if (bloc == nullptr) return nullptr;
      octets = *bloc;
      b = IxelGetHandleSize(bloc);
      if (garde != nullptr) {
        garde->styles = *s;
        garde->length = length;
        garde->octets.assign(octets, octets + b);
      }
    }
  }
  char* out = IxelNewPtr(b + length + 1, FourCC("T291"));
  if (out == nullptr) {
    IxelDisposeHandle(bloc);
    return nullptr;
  }
  // A fresh block is read through its handle again, since the allocation of out may have moved it.
  // On a cache hit bloc is null and octets points into the cache, which does not move here.
  if (b > 0) std::memcpy(out, bloc != nullptr ? *bloc : octets, static_cast<size_t>(b));
  IxelDisposeHandle(bloc);
  char* w = out + b;
  for (int i = 0; i < nparts; ++i) {
    if (lengths[i] > 0) std::memcpy(w, parts[i], static_cast<size_t>(lengths[i]));
    w += lengths[i];
  }
  *w = 0;
  return out;
}

char* EcritUn(const Styles* s, const char* p, int32_t n, BlocGarde* garde = nullptr) {
  return Ecrit(s, &p, &n, 1, garde);
}

// Index of the run in force at position, -1 when none.
int32_t RunA(const Styles& s, int32_t position) {
  // Takes the last run that starts at or before the position: with runs at 0 and 5, position 4
  // gives run 0 and position 5 gives run 1.
  int32_t k = -1;
  for (size_t i = 0; i < s.runs.size(); ++i)
    if (s.runs[i].start <= position) k = static_cast<int32_t>(i);
  return k;
}

// Copies the bytes as they are, style block included, and treats null as an empty text.
char* CopieTexte(const char* text) {
  if (text == nullptr) text = "";
  size_t n = std::strlen(text);
  char* out = IxelNewPtr(static_cast<int32_t>(n + 1), FourCC("T291"));
  if (out) std::memcpy(out, text, n + 1);
  return out;
}

// Characters from..to of the plain part p (n bytes) with the styles s in force there (null: plain).
char* Morceau(const char* p, int32_t n, const Styles* s, int32_t from, int32_t to, BlocGarde* garde = nullptr) {
  from = std::clamp(from, 0, n);
  to = std::clamp(to, 0, n);
  if (from >= to) return CopieTexte("");
  if (s == nullptr) return EcritUn(nullptr, p + from, to - from);
  Styles r;
  int32_t k = RunA(*s, from);
  if (k >= 0) {
    // The whole entry table is copied, unused entries too, so the run indexes need no renumbering.
    // Runs at 0, 4 and 9 cut from 6 to 12 become the second run's style at 0 and the third's at 3.
    r.entries = s->entries;
    r.runs.push_back({0, s->runs[k].style});
    for (size_t i = k + 1; i < s->runs.size() && s->runs[i].start < to; ++i)
      r.runs.push_back({s->runs[i].start - from, s->runs[i].style});
    Normalise(&r, to - from);
  }
  return EcritUn(r.runs.empty() ? nullptr : &r, p + from, to - from, garde);
}

}  // namespace

TEStyleEntry EntreeDeTextStyle(const TextStyleRecord* style) {
  TEStyleEntry e{};
  if (style == nullptr) {
    e.size = 12;
  } else {
    e.font = style->font;
    // Bit 7 of the face is the transparency flag of the text block, not a type style, so it is
    // masked off. A size of 0 stands for 12.
    e.face = static_cast<uint8_t>(style->face & 0x7F);
    e.size = style->size == 0 ? 12 : style->size;
    e.color = RGBColor{style->red, style->green, style->blue};
    e.lineSpacing = style->spacing;
  }
  // Metrics from the font layer, through the current port's text state when there is one.
  GrafPtr port = nullptr;
  GetPort(&port);
  // GetFontInfo measures the font set in the port, so the entry's font is set for a moment and the
  // port's own state is put back afterwards.
  int16_t font = GetPortTextFont(), face = GetPortTextFace();
  float size = GetPortTextSizeF();
  TextFont(e.font);
  TextSize(e.size);
  TextFace(e.face);
  FontInfo fi{};
  GetFontInfo(&fi);
  if (port != nullptr) {
    TextFont(font);
    TextSize(size);
    TextFace(face);
  }
  e.lineHeight = static_cast<float>(fi.ascent + fi.descent + fi.leading);
  e.ascent = fi.ascent;
  return e;
}

// Builds a style block for [from, to) with run starts counted from `from`. With outStyle null, the
// style in force at `from` becomes run 0; otherwise it goes to outStyle and the block holds only
// the changes after `from`. Runs at 0 and 14 for the range 10 to 20 thus give runs at 0 and 4, or
// just the one at 4.
Handle ExtraitStylesPlage(TEStyleRecordHandle record, int32_t from, int32_t to,
                          const TextStyleRecord* defaut, TextStyleRecord* outStyle) {
  Handle h = IxelNewHandle(0, FourCC("styl"));
  if (h == nullptr) return nullptr;
  TEStyleEntry def = EntreeDeTextStyle(defaut);
  const TEStyleRun* runs = record ? TEStyleRuns(record) : nullptr;
  int32_t n = record ? (*record)->nRuns : 0;
  const TEStyleEntry* entries = record ? TEStyleEntries(record) : nullptr;
  int16_t sc = record ? (*record)->nStyles : 0;
  auto entree = [&](int32_t i) {
    // The default style stands in when there is no record, when no run starts at or before `from`,
    // and when a run's style index is outside the table.
    if (i < 0 || i >= n || runs[i].style < 0 || runs[i].style >= sc) return def;
    return entries[runs[i].style];
  };
  int32_t enForce = -1;
  for (int32_t i = 0; i < n; ++i)
    if (runs[i].start <= from) enForce = i;
  Styles s;
  if (outStyle == nullptr) {
    s.entries.push_back(entree(enForce));
    s.runs.push_back({0, 0});
  } else {
    TEStyleEntry e = entree(enForce);
    StyleEntryToTextStyleRecord(&e, outStyle);
  }
  for (int32_t i = enForce + 1; i < n && runs[i].start < to; ++i) {
    if (runs[i].start <= from) continue;
    int16_t k = TrouveOuAjoute(&s, entree(i));
    s.runs.push_back({runs[i].start - from, k});
  }
  // An empty handle means no style change inside the range. It is also the result when the block
  // cannot be built, so null is returned only if this first handle could not be allocated.
  if (s.entries.empty()) return h;
  Handle b = Bloc(s, to - from);
  if (b == nullptr) return h;
  IxelDisposeHandle(h);
  return b;
}

char* ExtraitTexteStyle(const char* text, int32_t from, int32_t to, const TextStyleRecord* defaut) {
  (void)defaut;
  Zoom72 zoom;
  int32_t n = 0;
  const char* p = Plain(text, -1, &n);
  Styles s;
  const bool styles = LitStyles(text, &s);
  return Morceau(p, n, styles ? &s : nullptr, from, to);
}

std::vector<std::string> ExtraitTextesStyle(const char* text, const std::vector<std::pair<int32_t, int32_t>>& ranges) {
  Zoom72 zoom;
  std::vector<std::string> pieces;
  pieces.reserve(ranges.size());
  int32_t n = 0;
  const char* p = Plain(text, -1, &n);
  Styles s;
  const bool styles = LitStyles(text, &s);
  BlocGarde garde;
  // The text is decoded once for all ranges, and the cache serves neighbouring pieces with equal
  // length and runs. A piece that could not be allocated becomes an empty string, so results and
  // ranges keep the same indexes.
  for (auto [from, to] : ranges) {
    char* piece = Morceau(p, n, styles ? &s : nullptr, from, to, &garde);
    pieces.emplace_back(piece != nullptr ? piece : "");
    DisposeTextPtr(piece);
  }
  return pieces;
}

std::vector<std::string> TextesStyleUnRun(const char* text, const std::vector<std::pair<int16_t, std::string>>& textes) {
  Zoom72 zoom;
  std::vector<std::string> out;
  out.reserve(textes.size());
  Styles s;
  const bool styles = LitStyles(text, &s);
  Styles r;
  // The number paired with each string is an index into this text's style table. Only the single
  // run changes from piece to piece; if the text is plain, the numbers are ignored and the pieces
  // come out plain.
  r.entries = s.entries;
  BlocGarde garde;
  for (const auto& [style, plain] : textes) {
    const int32_t n = static_cast<int32_t>(plain.size());
    r.runs.assign(1, TEStyleRun{0, style});
    char* morceau = n <= 0 ? CopieTexte("") : EcritUn(styles ? &r : nullptr, plain.data(), n, &garde);
    out.emplace_back(morceau != nullptr ? morceau : "");
    DisposeTextPtr(morceau);
  }
  return out;
}

// Puts the piece into the text's plain part at the position, which is clamped to its length;
// negative lengths mean zero-terminated input. Neither input is changed, and the caller owns the
// result, null if allocation failed.
char* InsereTexteStyle(const char* piece, int32_t pieceLength, const char* text, int32_t position,
                       int32_t textLength) {
  Zoom72 zoom;
  int32_t p = 0, t = 0;
  const char* pp = Plain(piece, pieceLength, &p);
  const char* tp = Plain(text, textLength, &t);
  int32_t n = std::clamp(position, 0, t);
  Styles P, T;
  bool ps = LitStyles(piece, &P), ts = LitStyles(text, &T);
  Styles R;
  const Styles* res = nullptr;
  if (ps && ts) {
    // Starting from the text's table keeps its run indexes valid; the piece's entries are merged
    // in one by one. Inserting 3 characters of style C at 4 into a text with runs 0 A and 6 B
    // gives 0 A, 4 C, 7 A, 9 B.
    R.entries = T.entries;
    int32_t k = RunA(T, n);
    int16_t enForce = k >= 0 ? T.runs[k].style : 0;
    for (const TEStyleRun& r : T.runs)
      if (r.start < n) R.runs.push_back(r);
    for (const TEStyleRun& r : P.runs) {
      int16_t st = (r.style >= 0 && r.style < static_cast<int16_t>(P.entries.size()))
                       ? TrouveOuAjoute(&R, P.entries[r.style])
                       : enForce;
      R.runs.push_back({n + r.start, st});
    }
    // True when one of the text's runs starts exactly at n. That run moves to n + p and already
    // sets the style there, so no restoring run is needed.
    bool aN = false;
    std::vector<TEStyleRun> apres;
    for (const TEStyleRun& r : T.runs)
      if (r.start >= n) {
        apres.push_back({r.start + p, r.style});
        if (r.start == n) aN = true;
      }
    // The text after the inserted run keeps the style it had.
    if (n < t && !aN) R.runs.push_back({n + p, enForce});
    for (const TEStyleRun& r : apres) R.runs.push_back(r);
    Normalise(&R, p + t);
    res = &R;
  } else if (ps) {
    R = P;
    if (!R.runs.empty()) R.runs.front().start = 0;
    Normalise(&R, p + t);
    res = &R;
  } else if (ts) {
    R = T;
    // The inserted characters take the style in force before them, since a run starting at n moves
    // behind them: with runs at 0 and 6, 3 characters inserted at 6 push the second run to 9. At
    // position 0 the first run stays put and covers them.
    for (TEStyleRun& r : R.runs)
      if (r.start >= n && !(r.start == 0 && n == 0)) r.start += p;
    Normalise(&R, p + t);
    res = &R;
  }
  const char* parts[3] = {tp, pp, tp + n};
  int32_t lengths[3] = {n, p, t - n};
  return Ecrit(res, parts, lengths, 3);
}

char* AppendStyledText(const char* piece, int32_t pieceLength, const char* text, int32_t position,
                       int32_t textLength) {
  int32_t p = 0;
  Plain(piece, pieceLength, &p);
  // An empty piece would add nothing but its style entries, so the text is copied byte for byte
  // instead.
  if (p == 0) return CopieTexte(text);
  return InsereTexteStyle(piece, pieceLength, text, position, textLength);
}

// Takes over base: the caller must go on with the returned pointer, which is base itself on
// failure and otherwise a new block, even when the extract is empty.
char* ExtraitEtAjouteTexteStyle(const char* source, int32_t from, int32_t to, char* base) {
  char* extrait = ExtraitTexteStyle(source, from, to, nullptr);
  char* out = nullptr;
  // InsereTexteStyle clamps 9999 to the plain length, which puts the extract at the end of a base
  // of up to 9999 bytes.
  if (extrait != nullptr) out = AppendStyledText(extrait, -1, base, 9999, -1);
  DisposeTextPtr(extrait);
  if (out == nullptr) return base;  // allocation failed: the caller keeps its text
  DisposeTextPtr(base);
  return out;
}

char* DeleteStyledTextRange(const char* text, int32_t start, int32_t end, int32_t totalLength) {
  Zoom72 zoom;
  int32_t t = 0;
  const char* tp = Plain(text, -1, &t);
  if (totalLength < 0) totalLength = t;
  // A range outside the text gives null, as a failed allocation does, and the source is left as it
  // was.
  if (start < 0 || start > end || end > totalLength || end > t) return nullptr;
  int32_t d = end - start;
  Styles s;
  bool styled = LitStyles(text, &s);
  if (styled) {
    // Runs inside the gap collapse onto its start and later ones move left by d. Deleting 4 to 7
    // turns runs at 2, 5, 7 and 9 into 2, 4, 4 and 6; Normalise then keeps the later of the two at
    // 4, the style of the first character after the gap.
    for (TEStyleRun& r : s.runs) r.start = r.start < start ? r.start : (r.start >= end ? r.start - d : start);
    Normalise(&s, t - d);
  }
  if (t - d == 0) return CopieTexte("");
  const char* parts[2] = {tp, tp + end};
  int32_t lengths[2] = {start, t - end};
  return Ecrit(styled ? &s : nullptr, parts, lengths, 2);
}

char* ReconstruitTexteStyle(const char* text, const TextStyleRecord* style) {
  Zoom72 zoom;
  int32_t t = 0;
  const char* tp = Plain(text, -1, &t);
  Styles s;
  // The given style applies to a plain text only; a styled one is written again with its own
  // styles.
  if (!LitStyles(text, &s)) {
    s.entries.push_back(EntreeDeTextStyle(style));
    s.runs.push_back({0, 0});
  }
  return EcritUn(&s, tp, t);
}

char* AjouteTexteAvecStyle(const char* text, const TextStyleRecord* style, char* base) {
  int32_t t = 0;
  Plain(text, -1, &t);
  char* out = nullptr;
  if (t == 0) {
    out = CopieTexte(base);
  } else {
    // A plain text gets its own style block first; inserted as it is, it would take on the style
    // at the end of a styled base. The base changes owner as in ExtraitEtAjouteTexteStyle.
    char* r = ReconstruitTexteStyle(text, style);
    if (r) out = InsereTexteStyle(r, -1, base, 9999, -1);
    DisposeTextPtr(r);
  }
  if (out == nullptr) return base;
  DisposeTextPtr(base);
  return out;
}

bool GetStyledTextStyleAt(const char* text, int32_t position, TextStyleRecord* style) {
  Zoom72 zoom;
  Styles s;
  if (!LitStyles(text, &s)) return false;
  // A position past the end gives the last run. On false, style is left untouched; passing null
  // for it merely asks whether a style is found.
  int32_t k = RunA(s, position);
  if (k < 0 || s.runs[k].style < 0 || s.runs[k].style >= static_cast<int16_t>(s.entries.size())) return false;
  if (style) StyleEntryToTextStyleRecord(&s.entries[s.runs[k].style], style);
  return true;
}

namespace {

// Rewrites the styled text in the handle with each style entry changed; a plain text
// takes `style` first (null: left as it is). The terminator is kept when asked.
template <typename Change>
void ChangeEntreesTexte(Handle text, const TextStyleRecord* style, bool terminator, Change change) {
  int32_t n = IxelGetHandleSize(text);
  // The handle's bytes need not end in zero, so the working copy has one added for the string
  // functions.
  std::vector<char> copie(static_cast<size_t>(n) + 1, 0);
  if (n > 0) std::memcpy(copie.data(), *text, static_cast<size_t>(n));
  Zoom72 zoom;
  int32_t t = 0;
  const char* tp = Plain(copie.data(), -1, &t);
  Styles s;
  if (!LitStyles(copie.data(), &s)) {
    if (style == nullptr) return;
    s.entries.push_back(EntreeDeTextStyle(style));
    s.runs.push_back({0, 0});
  }
  for (TEStyleEntry& e : s.entries) change(e);
  Handle b = Bloc(s, t);
  if (b == nullptr) return;
  int32_t bl = IxelGetHandleSize(b);
  std::vector<char> plain(tp, tp + t);
  const int32_t fin = terminator ? 1 : 0;
  IxelSetHandleSize(text, bl + t + fin);
  // The size is read back to learn whether the resize succeeded; if not, the old contents are left
  // as they were. The handle itself stays the same, so references to it remain valid.
  if (IxelGetHandleSize(text) == bl + t + fin) {
    std::memcpy(*text, *b, static_cast<size_t>(bl));
    if (t > 0) std::memcpy(*text + bl, plain.data(), static_cast<size_t>(t));
    if (terminator) (*text)[bl + t] = 0;
  }
  IxelDisposeHandle(b);
}

}  // namespace

void ScaleStyledTextSizes(Handle text, const TextStyleRecord* style, float factor) {
  if (text == nullptr || factor == 1.0f) return;
  // No terminator is written, and one that was there is dropped: afterwards the handle's size
  // marks the end of the text. Metrics are multiplied with the size rather than measured again.
  ChangeEntreesTexte(text, style, false, [factor](TEStyleEntry& e) {
    e.size *= factor;
    e.lineHeight *= factor;
    e.ascent *= factor;
  });
}

void ColoreTexteStyle(Handle text, const RGBColor* color) {
  // Plain texts are left alone because they have no entry to hold a colour. The size is tested
  // before the contents are looked at.
  if (text == nullptr || color == nullptr || IxelGetHandleSize(text) <= 0 || !IsStyledText(*text)) return;
  ChangeEntreesTexte(text, nullptr, true, [color](TEStyleEntry& e) { e.color = *color; });
}

Handle StyledTextToMarkedText(const char* text, int32_t length) {
  Zoom72 zoom;
  int32_t t = 0;
  const char* tp = Plain(text, length, &t);
  Styles s;
  Handle h = IxelNewHandle(0, FourCC("mark"));
  if (h == nullptr) return nullptr;
  if (!LitStyles(text, &s)) {
    IxelPtrAndHand(tp, h, t);
    const char zero = 0;
    IxelPtrAndHand(&zero, h, 1);
    return h;
  }
  // A mark of value 3 is written after every run, even an empty one, so that marks and runs can be
  // matched by number. "abcdef" with runs at 0 and 3 becomes abc, 3, def, 3, then two zeros; a
  // plain text gets one zero and no marks.
  for (size_t i = 0; i < s.runs.size(); ++i) {
    int32_t a = std::min(s.runs[i].start, t);
    int32_t b = i + 1 < s.runs.size() ? std::min(s.runs[i + 1].start, t) : t;
    if (b > a) IxelPtrAndHand(tp + a, h, b - a);
    const char trois = 3;
    IxelPtrAndHand(&trois, h, 1);
  }
  const char zeros[2] = {0, 0};
  IxelPtrAndHand(zeros, h, 2);
  return h;
}

Handle MarkedTextToStyledText(const char* source, int32_t length, char* marked) {
  Zoom72 zoom;
  if (marked == nullptr) return nullptr;
  Styles s;
  bool styled = LitStyles(source, &s);
  (void)length;
  std::vector<int32_t> marques;
  int32_t w = 0;
  // Marks are removed in place, so the caller's buffer is changed. Each is noted as an offset in
  // the shortened text: ab, 3, cdefg, 3 gives the marks 2 and 7 and the length 7.
  for (int32_t r = 0; marked[r] != 0; ++r) {
    if (marked[r] == 3) {
      marques.push_back(w);
      continue;
    }
    marked[w++] = marked[r];
  }
  marked[w] = 0;
  Handle h = nullptr;
  if (styled) {
    // Mark k ends run k: run k + 1 starts there. Marks beyond the runs are dropped.
    for (size_t k = 1; k < s.runs.size(); ++k)
      if (k - 1 < marques.size()) s.runs[k].start = marques[k - 1];
    if (!s.runs.empty()) s.runs.front().start = 0;
    // With fewer marks than runs, the remaining runs keep their old starts; Normalise brings these
    // within the new length and drops the ones that end up empty.
    Normalise(&s, w);
    h = Bloc(s, w);
  } else {
    h = IxelNewHandle(0, FourCC("mark"));
  }
  if (h == nullptr) return nullptr;
  IxelPtrAndHand(marked, h, w + 1);
  return h;
}

int32_t DessinePlageTexteStyle(const char* text, int32_t from, int32_t count, int16_t flag) {
  GrafPtr port = nullptr;
  GetPort(&port);
  int32_t t = 0;
  const char* tp = Plain(text, -1, &t);
  from = std::clamp(from, 0, t);
  count = std::clamp(count, 0, t - from);
  FontInfo fi{};
  Styles s;
  // A plain text is drawn in the port's current font, and that font's ascent is returned even for
  // an empty range. For a styled text the result is the largest ascent among the runs drawn, 0 if
  // there were none.
  if (!LitStyles(text, &s)) {
    GetFontInfo(&fi);
    if (port && count > 0) DrawTextInPort(port, tp, from, count, flag);
    return fi.ascent;
  }
  int32_t ascent = 0;
  int32_t fin = from + count;
  for (size_t i = 0; i < s.runs.size(); ++i) {
    // Each run is cut to the requested range: with runs at 0 and 6, drawing 4 to 10 gives the
    // pieces 4 to 6 and 6 to 10. The port keeps the font and colour of the last piece.
    int32_t a = std::max(s.runs[i].start, from);
    int32_t b = std::min(i + 1 < s.runs.size() ? s.runs[i + 1].start : t, fin);
    if (b <= a) continue;
    int16_t k = s.runs[i].style;
    if (k >= 0 && k < static_cast<int16_t>(s.entries.size())) {
      const TEStyleEntry& e = s.entries[k];
      TextFont(e.font);
      TextFace(e.face);
      TextSize(static_cast<float>(DocToScreen(static_cast<int32_t>(e.size))));
      RGBForeColor(&e.color);
    }
    GetFontInfo(&fi);
    ascent = std::max<int32_t>(ascent, fi.ascent);
    if (port) DrawTextInPort(port, tp, a, b - a, flag);
  }
  return ascent;
}

// ---- Edit records ----

namespace {

// A TextStyleRecord as the editor's style; null gives font 0, plain, 12, black.
TextStyle StyleEdition(const TextStyleRecord* style) {
  TextStyle s{};
  s.size = 12;
  if (style != nullptr) {
    s.font = style->font;
    s.face = static_cast<uint8_t>(style->face & 0x7F);
    // These defaults match EntreeDeTextStyle, so a record looks the same in the editor as in a
    // stored block; only the metrics are missing here.
    s.size = style->size == 0 ? 12 : style->size;
    s.color = RGBColor{style->red, style->green, style->blue};
    s.lineSpacing = style->spacing;
  }
  return s;
}

// Sets [from, to) of the record to the style, the selection kept.
void StyleSurPlage(TEHandle edit, int32_t from, int32_t to, const TextStyle* style) {
  // TESetStyle works on the selection, so the selection is moved to the range and put back
  // afterwards.
  const int32_t a = (*edit)->selStart, b = (*edit)->selEnd;
  TESetSelect(from, to, edit);
  TESetStyle(kTEStyleAll, style, false, edit);
  TESetSelect(a, b, edit);
}

}  // namespace

void SetTextFromStyledData(TEHandle edit, const char* data, int32_t length, const TextStyleRecord* style) {
  if (edit == nullptr) return;
  const TextStyle s = StyleEdition(style);
  if (data == nullptr || length <= 0) {
    TESetText("", 0, edit);
    if (style != nullptr) StyleSurPlage(edit, 0, 0, &s);
    TECalText(edit);
    return;
  }
  std::vector<char> copie(data, data + length);
  // The data has a length but perhaps no terminator, which the string functions below need.
  copie.push_back(0);
  TEStyleRecordHandle record = IsStyledText(copie.data()) ? CvtTextDataToStyleHandle(copie.data()) : nullptr;
  // A rejected block leaves its replacement text in the copy, which is then plain.
  int32_t plain = 0;
  const char* texte = StyledTextPlainPartLength(copie.data(), static_cast<int32_t>(std::strlen(copie.data())), &plain);
  TESetText(texte, plain, edit);
  if (record != nullptr) {
    TESetStyleHandle(reinterpret_cast<Handle>(record), edit);
  } else {
    // Text without a usable style block takes the given style throughout, or the defaults of
    // StyleEdition when style is null.
    StyleSurPlage(edit, 0, plain, &s);
  }
  TESetSelect(0, 0, edit);
  TECalText(edit);
}

char* GetStyledTextOfEdit(TEHandle edit, int32_t maxSize, TextStyleRecord* style) {
  if (edit == nullptr) return nullptr;
  Handle text = TEGetText(edit);
  const int32_t length = text != nullptr ? std::min((*edit)->length, IxelGetHandleSize(text)) : 0;
  auto record = reinterpret_cast<TEStyleRecordHandle>(TEGetStyleHandle(edit));
  Handle block = record != nullptr ? CvtStyleHandleToTextData(record, style) : nullptr;
  if (style != nullptr && record != nullptr) {
    // The caller's style is taken from run 0, the style of the first character.
    if (const TEStyleEntry* e = GetRunStyleEntry(0, record)) StyleEntryToTextStyleRecord(e, style);
  }
  const int32_t taille = block != nullptr ? IxelGetHandleSize(block) : 0;
  int32_t total = taille + length + 1;
  // When block, text and terminator together reach maxSize, the whole style block is dropped, as
  // part of one could not be read back. With maxSize 512, a block of 100 and 420 characters total
  // 521, so only the 420 plain characters are returned; 600 characters would be cut to 511. A
  // maxSize of 0 or less sets no limit.
  const bool coupe = maxSize > 0 && total >= maxSize;
  const int32_t debut = coupe ? 0 : taille;
  const int32_t n = coupe ? std::min(length, maxSize - 1) : length;
  char* out = static_cast<char*>(IxelNewPtr(debut + n + 1, FourCC("T291")));
  if (out != nullptr) {
    if (debut > 0) std::memcpy(out, *block, static_cast<size_t>(debut));
    if (n > 0) std::memcpy(out + debut, *text, static_cast<size_t>(n));
    out[debut + n] = 0;
  }
  IxelDisposeHandle(block);
  return out;
}

// Only styles are applied: the plain characters must already be in the edit record from position
// on.
void CopieStylesVersEdition(TEHandle edit, const char* styled, int32_t position, const TextStyleRecord* style) {
  if (edit == nullptr || styled == nullptr) return;
  const TextStyle defaut = StyleEdition(style);
  Styles s;
  const int32_t plain = StyledTextPlainLength(styled);
  if (!LitStyles(styled, &s)) {
    if (style != nullptr) StyleSurPlage(edit, position, position + plain, &defaut);
    return;
  }
  // The first run may start after 0; the characters before it then take the given style.
  if (style != nullptr && !s.runs.empty() && s.runs[0].start > 0)
    StyleSurPlage(edit, position, position + std::min(s.runs[0].start, plain), &defaut);
  for (size_t i = 0; i < s.runs.size(); ++i) {
    const int32_t a = std::min(s.runs[i].start, plain);
    const int32_t b = i + 1 < s.runs.size() ? std::min(s.runs[i + 1].start, plain) : plain;
    const int16_t k = s.runs[i].style;
    // Empty runs and runs with an index outside the table are skipped, so their characters keep
    // the style they have in the edit record.
    if (b <= a || k < 0 || k >= static_cast<int16_t>(s.entries.size())) continue;
    TextStyle t{};
    StyleEntryToTextStyle(&s.entries[static_cast<size_t>(k)], &t);
    StyleSurPlage(edit, position + a, position + b, &t);
  }
}

void ScaleEditStyleSizes(TEHandle edit, float factor) {
  if (edit != nullptr && factor != 1.0f) TEScaleStyles(edit, factor);
}
