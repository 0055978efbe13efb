// The style block of a styled text read into the text editor's style records and written
// back from them.
#include "engine/stream/CodecTexteStyle.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/stream/NombresC.h"
#include "engine/score/TimeModel.h"
#include "toolkit/core/IxelSaturate.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/text/IxelFontNames.h"

namespace {

constexpr uint8_t kMarque = 0x01;
constexpr uint8_t kFinBloc = 0x02;
constexpr uint8_t kSeparateur = 0x03;
// The longest field kept; the buffers have one more byte for the zero.
constexpr int32_t kChampMax = 253;

// Stays across resets: installed once by the shell.
RapportPoliceCallback gRapport = nullptr;

// Reads the fields of a block: a field ends at 0x03 (skipped) or at the zero (kept).
struct Lecteur {
  const char* texte;
  int32_t pos;

  // A field that is too long is cut, but it is read to its end so that the next one starts
  // correctly. Once the text's zero is reached, further fields come out empty and the numbers read
  // as 0, so damaged counts cannot carry the reading past the text. The end byte 0x02 does not
  // stop a field; LitBlocStyleTexte tests for it after the last run.
  void Champ(char* out) {
    int32_t n = 0;
    while (texte[pos] != 0 && static_cast<uint8_t>(texte[pos]) != kSeparateur) {
      if (n < kChampMax) out[n++] = texte[pos];
      ++pos;
    }
    out[n] = 0;
    if (texte[pos] != 0) ++pos;
  }
  int64_t Entier() {
    char f[kChampMax + 1];
    Champ(f);
    return std::strtoll(f, nullptr, 10);
  }
  float Reel() {
    char f[kChampMax + 1];
    Champ(f);
    double v = TexteEnReelC(f, nullptr);
    // v != v is true only for NaN, which becomes 0. The clamp keeps the value within what a float
    // can hold before it is narrowed.
    return v != v ? 0.0f : static_cast<float>(std::clamp(v, -1e30, 1e30));
  }
};

void Ajoute(Handle h, const void* p, int32_t n) { IxelPtrAndHand(p, h, n); }

void AjouteOctet(Handle h, uint8_t b) { Ajoute(h, &b, 1); }

void AjouteEntier(Handle h, int64_t v) {
  char t[32];
  int n = std::snprintf(t, sizeof t, "%lld", static_cast<long long>(v));
  Ajoute(h, t, n);
  AjouteOctet(h, kSeparateur);
}

void AjouteReel(Handle h, double v) {
  char t[64];
  int32_t n = ReelEnTexteC(v, 3, t, sizeof t);
  Ajoute(h, t, n);
  AjouteOctet(h, kSeparateur);
}

void Refuse(char* text) {
  std::fputs("CvtTextDataToStyleHandle: wrong style structure, deleting styled text", stdout);
  std::fflush(stdout);
  // The replacement goes into the caller's own buffer, so it may not be longer than the text it
  // covers: "<?>" and its zero need four bytes, "?" needs two.
  if (std::strlen(text) >= 3)
    std::memcpy(text, "<?>", 4);
  else
    std::memcpy(text, "?", 2);
}

// Metrics read from outside bytes, kept to a range where they convert to integers.
int32_t Entier(float v) {
  // Written as a negated comparison so that NaN, which fails every comparison, lands here too. The
  // limits matter because converting an out-of-range float to an integer is undefined.
  if (!(v > -1e6f)) return v < 0 ? -1000000 : 0;  // NaN gives 0
  return v < 1e6f ? static_cast<int32_t>(v) : 1000000;
}

// Halves go away from zero: 11.5 gives 12 and -11.5 gives -12, since Entier cuts off the fraction.
int32_t Arrondi(float v) { return Entier(v + (v < 0 ? -0.5f : 0.5f)); }

// Points to units at the resolution (72 = points); never 0 for a non-zero length.
int32_t Echelle(int32_t points, int16_t resolution) {
  if (points == 0) return 0;
  // 12 points at resolution 144 give 24. One point at resolution 20 would round to 0 and is raised
  // to 1.
  const int32_t r = MulDivRound(points, resolution, 72);
  return r == 0 ? 1 : r;
}

// Rebuilds the use counts from nothing by walking the runs. It has to follow the merging of runs,
// which lowers how many of them name a style. The closing run lies past nRuns and is not counted.
void Recompte(TEStyleRecordHandle record) {
  TEStyleEntry* e = TEStyleEntries(record);
  int16_t s = (*record)->nStyles;
  for (int16_t i = 0; i < s; ++i) e[i].refCount = 0;
  TEStyleRun* runs = TEStyleRuns(record);
  for (int32_t i = 0; i < (*record)->nRuns; ++i)
    if (runs[i].style >= 0 && runs[i].style < s) ++e[runs[i].style].refCount;
}

}  // namespace

void SetRapportPoliceCallback(RapportPoliceCallback callback) { gRapport = callback; }

// Reads in the order CvtStyleHandleToTextData writes: the two counts, the style entries, the runs
// with one closing run, then the end byte. Text is changed only when the block is refused; the
// caller owns the record returned.
TEStyleRecordHandle LitBlocStyleTexte(char* text, int16_t resolution) {
  if (!IsStyledText(text)) return nullptr;
  auto longueur = static_cast<int64_t>(std::strlen(text));
  // Skips the mark and the byte after it. When the text ends right after the mark, the position
  // stays on the zero.
  Lecteur l{text, text[1] != 0 ? 2 : 1};
  int64_t s = l.Entier();
  int64_t r = l.Entier();
  // Every entry takes at least one byte and every run pair four: larger counts are damage.
  if (s < 0 || r < 0 || s > longueur || s > INT16_MAX || r > longueur / 4) {
    Refuse(text);
    return nullptr;
  }
  TEStyleRecordHandle record = NewTEStyleRecord();
  if (record == nullptr) return nullptr;
  Handle table = IxelNewHandleClear(static_cast<int32_t>(s * sizeof(TEStyleEntry)), FourCC("styl"));
  // The loop below fills r + 1 runs, as the closing run is stored after the r counted ones.
  if (table == nullptr || !TESetRunCapacity(record, static_cast<int32_t>(r + 2))) {
    IxelDisposeHandle(table);
    TEDisposeStyle(record);
    return nullptr;
  }
  // The new record's own table is released before the replacement goes in. From here the record
  // holds the new table, so later failures dispose of the record alone.
  IxelDisposeHandle((*record)->styleTab);
  (*record)->styleTab = table;
  (*record)->nStyles = static_cast<int16_t>(s);

  // Carries values from one entry to the next, because an entry stores only what differs from the
  // one before it. It starts at zero, as the writer's comparison entry does.
  TEStyleEntry courant{};
  auto* entries = reinterpret_cast<TEStyleEntry*>(*table);
  for (int64_t i = 0; i < s; ++i) {
    // The writer sets 0x80 in each flag byte, so a zero here is the end of the text. The position
    // then stays put, and the end byte test rejects the block.
    auto flags = static_cast<uint8_t>(text[l.pos]);
    if (flags != 0) {
      ++l.pos;
      // The fields follow in this fixed order, which is not the order of the bits: size group,
      // font name, face, colour, spacing. WriteStyleEntryData must append them in the same order.
      if (flags & 0x04) {
        courant.size = l.Reel();
        courant.lineHeight = l.Reel();
        courant.ascent = l.Reel();
      }
      if (flags & 0x01) {
        char nom[kChampMax + 1];
        l.Champ(nom);
        char remplacant[256];
        int16_t numero = 0;
        // A result of 1 is reported as a replacement and a higher one as a missing font. The entry
        // takes numero in each case, and it stays 0 if the lookup sets nothing.
        int16_t trouve = GetIDFontSelonNom(nom, &numero, remplacant);
        courant.font = numero;
        if (trouve == 1 && gRapport) gRapport(nom, remplacant, true);
        if (trouve > 1 && gRapport) gRapport(nom, "", false);
      }
      if (flags & 0x02) courant.face = static_cast<uint8_t>(l.Entier());
      if (flags & 0x08) {
        courant.color.red = static_cast<uint16_t>(l.Entier());
        courant.color.green = static_cast<uint16_t>(l.Entier());
        courant.color.blue = static_cast<uint16_t>(l.Entier());
      }
      if (flags & 0x40) courant.lineSpacing = l.Reel();
    }
    // Scaling and the default size apply to a copy, while courant stays in points. Otherwise a
    // size inherited by the next entry would be scaled twice: 12 points at 144 would become 24,
    // then 48.
    TEStyleEntry e = courant;
    if (e.size == 0) e.size = 12;
    e.lineHeight = static_cast<float>(Echelle(Entier(e.lineHeight), resolution));
    e.ascent = static_cast<float>(Echelle(Entier(e.ascent), resolution));
    e.size = static_cast<float>(Echelle(Entier(e.size), resolution));
    e.refCount = 0;
    entries[i] = e;
  }

  TEStyleRun* runs = TEStyleRuns(record);
  bool bon = true;
  const int64_t texte = StyledTextPlainLength(text);
  int64_t precedent = 0;
  for (int64_t i = 0; i <= r; ++i) {
    const int64_t debut = l.Entier();
    const int64_t style = l.Entier();
    runs[i].start = static_cast<int32_t>(std::clamp<int64_t>(debut, INT32_MIN, INT32_MAX));
    runs[i].style = static_cast<int16_t>(std::clamp<int64_t>(style, INT16_MIN, INT16_MAX));
    // The closing run is stored but not tested, since its start is set from the text length
    // further down.
    if (i == r) break;
    // A run naming a style the table does not hold is damage, like a missing end byte; so
    // is a run before the text, after it or before the run ahead of it.
    if (style < 0 || style >= s) bon = false;
    if (debut < precedent || debut > texte) bon = false;
    precedent = debut;
  }
  // The position must be exactly on the end byte: a missing or extra field shows up here even when
  // the runs themselves look valid.
  if (!bon || static_cast<uint8_t>(text[l.pos]) != kFinBloc) {
    TEDisposeStyle(record);
    Refuse(text);
    return nullptr;
  }
  int32_t n = static_cast<int32_t>(r);
  if (n > 1) {
    int32_t k = 1;
    // Neighbouring runs of one style become one, and k counts those kept. Runs starting at 0, 5
    // and 9 with styles 0, 0 and 1 leave starts 0 and 9; the closing run then moves from index 3
    // to index 2.
    for (int32_t i = 1; i < n; ++i)
      if (runs[i].style != runs[k - 1].style) runs[k++] = runs[i];
    runs[k] = runs[n];
    n = k;
    TESetRunCapacity(record, n + 1);
    // Fetched again because changing the capacity may move the runs.
    runs = TEStyleRuns(record);
  }
  (*record)->nRuns = n;
  Recompte(record);
  // The closing run starts one past the plain text's length, whatever the block stored: 6 for a
  // text of length 5.
  int32_t fin = StyledTextPlainLength(text) + 1;
  if (runs[n].start != fin) runs[n].start = fin;
  return record;
}

void StyleEntryToTextStyleRecord(const TEStyleEntry* entry, TextStyleRecord* out) {
  if (entry == nullptr || out == nullptr) return;
  out->font = entry->font;
  out->face = entry->face;
  out->size = SaturateInt16(Arrondi(entry->size));
  out->red = entry->color.red;
  out->green = entry->color.green;
  out->blue = entry->color.blue;
  out->spacing = SaturateInt16(Arrondi(entry->lineSpacing));
}

void WriteStyleEntryData(Handle h, const TEStyleEntry* entry, TEStyleEntry* previous) {
  // Kept as an offset, not a pointer, because the handle may move while fields are appended. The
  // byte reserved here receives the flags once the fields are known.
  int32_t place = IxelGetHandleSize(h);
  AjouteOctet(h, 0);
  uint8_t flags = 0;
  // Size, line height and ascent travel together, and a new font brings them along even at the
  // same size.
  if (entry->size != previous->size || entry->font != previous->font) {
    AjouteReel(h, entry->size);
    AjouteReel(h, entry->lineHeight);
    AjouteReel(h, entry->ascent);
    flags |= 0x04;
    previous->size = entry->size;
    previous->lineHeight = entry->lineHeight;
    previous->ascent = entry->ascent;
    if (entry->font != previous->font) {
      char nom[256];
      GetFontName(entry->font, nom);
      Ajoute(h, nom, static_cast<int32_t>(std::strlen(nom)));
      AjouteOctet(h, kSeparateur);
      flags |= 0x01;
      previous->font = entry->font;
    }
  }
  if (entry->face != previous->face) {
    AjouteEntier(h, entry->face);
    flags |= 0x02;
    previous->face = entry->face;
  }
  if (std::memcmp(&entry->color, &previous->color, sizeof(RGBColor)) != 0) {
    AjouteEntier(h, entry->color.red);
    AjouteEntier(h, entry->color.green);
    AjouteEntier(h, entry->color.blue);
    flags |= 0x08;
    previous->color = entry->color;
  }
  if (entry->lineSpacing != previous->lineSpacing) {
    AjouteReel(h, entry->lineSpacing);
    flags |= 0x40;
    previous->lineSpacing = entry->lineSpacing;
  }
  // The 0x80 bit keeps the flag byte from being zero, which would end the string. An entry equal
  // to the previous one is the single byte 0x80; one with only a new face starts with 0x82.
  if (IxelGetHandleSize(h) > place) (*h)[place] = static_cast<char>(flags | 0x80);
}

Handle CvtStyleHandleToTextData(TEStyleRecordHandle record, TextStyleRecord* textStyle) {
  Handle h = IxelNewHandle(0, FourCC("styl"));
  if (h == nullptr || record == nullptr) return h;
  int32_t r = (*record)->nRuns;
  int16_t s = (*record)->nStyles;
  const TEStyleRun* runs0 = TEStyleRuns(record);
  if (textStyle && r >= 1 && runs0[0].style >= 0 && runs0[0].style < s)
    StyleEntryToTextStyleRecord(&TEStyleEntries(record)[runs0[0].style], textStyle);
  if (textStyle && r <= 1) return h;
  AjouteOctet(h, kMarque);
  AjouteOctet(h, 'A');
  AjouteEntier(h, s);
  AjouteEntier(h, r);
  // Zeroed like the reader's starting entry, so that a value left out of the first entry reads
  // back as zero before defaults apply.
  TEStyleEntry precedent{};
  for (int16_t i = 0; i < s; ++i) {
    TEStyleEntry e = TEStyleEntries(record)[i];  // copied: the handles may move while h grows
    WriteStyleEntryData(h, &e, &precedent);
  }
  // Writes r + 1 pairs for a count of r: the closing run is included, as the reader expects.
  for (int32_t i = 0; i <= r; ++i) {
    TEStyleRun run = TEStyleRuns(record)[i];
    AjouteEntier(h, run.start);
    AjouteEntier(h, run.style);
  }
  AjouteOctet(h, kFinBloc);
  return h;
}

Handle AdapteTexteStyleVersion(const char* styledText, int32_t mask, bool withTerminator) {
  if (styledText == nullptr) return nullptr;
  size_t n = std::strlen(styledText);
  // Works on a copy because LitBlocStyleTexte overwrites a text whose block it refuses.
  char* copie = static_cast<char*>(IxelNewPtr(static_cast<int32_t>(n + 1), FourCC("trst")));
  if (copie == nullptr) return nullptr;
  std::memcpy(copie, styledText, n + 1);
  TEStyleRecordHandle record = LitBlocStyleTexte(copie, 72);
  Handle h = nullptr;
  if (record != nullptr) {
    TEStyleEntry* e = TEStyleEntries(record);
    for (int16_t i = 0; i < (*record)->nStyles; ++i) {
      if (mask & 0x01) e[i].font = 0;
      if (mask & 0x02) e[i].face = 0;
      // A size reset to 0 comes back as 12 when the block is next read.
      if (mask & 0x04) e[i].size = 0;
      if (mask & 0x08) e[i].color = RGBColor{0, 0, 0};
      if (mask & 0x40) e[i].lineSpacing = 0;
    }
    // No textStyle is passed, so the block is written in full even for a single run.
    h = CvtStyleHandleToTextData(record, nullptr);
    TEDisposeStyle(record);
  } else {
    h = IxelNewHandle(0, FourCC("styl"));  // a rejected block leaves the text the reader put in its place
  }
  if (h != nullptr) {
    const char* plain = StyledTextPlainPart(copie);
    // The extra byte is the zero that already ends plain.
    Ajoute(h, plain, static_cast<int32_t>(std::strlen(plain)) + (withTerminator ? 1 : 0));
  }
  IxelDisposePtr(copie);
  return h;
}
