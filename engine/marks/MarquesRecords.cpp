/*
 * Answers table and range questions about note marks: which origin a kind starts with, how origins
 * cycle and are shown, what offsets a new mark gets, and which groups a kind belongs to. Origins
 * travel as codes but are looked up by their position in one list, which also selects the icon and
 * the name. Default offsets come from one table per origin, searched by kind and written straight
 * into the mark record. The only state that can change is the installed palette hook; the twin
 * table is filled on first use and then only read.
 */
#include "engine/marks/Marks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "engine/language/Messages.h"
#include "engine/score/Microtons.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/Partition.h"
#include "engine/score/Document.h"

namespace {

// The order here is the order in which the origins cycle, and a position also indexes
// kIconesOrigines and, plus one, the name list. Moving or adding an entry means changing the
// icons, the name strings and kNbOriginesMarque with it.
constexpr uint8_t kListeOrigines[kNbOriginesMarque] = {128, 192, 0, 64, 32, 96, 16};
constexpr int16_t kIconesOrigines[kNbOriginesMarque] = {260, 261, 262, 263, 258, 259, 272};

bool EntreMarque(int32_t k, int32_t a, int32_t b) { return k >= a && k <= b; }

// One row of a default-offset table: kinds a to b get (x, y), or (x2, y2) with the stem down
// when the row has two pairs.
struct DecalageDefaut {
  // Both bounds are inclusive, so a row for a single kind repeats it, as in {6, 6, ...}.
  int16_t a, b;
  int8_t x, y;
  bool deux;
  int8_t x2, y2;
};

// The first matching row wins. No ranges overlap within a table today, so row order is free; an
// overlapping row would have to stand before the wider one.
constexpr DecalageDefaut kDecalagesDessus[] = {
    {6, 6, 0, 4, false, 0, 0},     {46, 46, 0, 4, false, 0, 0},   {55, 56, 0, 4, false, 0, 0},
    {65, 72, 0, 4, false, 0, 0},   {75, 76, 0, 4, false, 0, 0},   {107, 107, 0, 4, false, 0, 0},
    {7, 7, 5, -3, false, 0, 0},    {13, 13, 0, 6, false, 0, 0},   {14, 15, 0, 3, false, 0, 0},
    {21, 21, 0, 3, false, 0, 0},   {28, 28, 0, 3, false, 0, 0},   {35, 35, 0, 3, false, 0, 0},
    {40, 40, 0, 3, false, 0, 0},   {50, 50, 0, 3, false, 0, 0},   {16, 18, -2, 6, false, 0, 0},
    {22, 27, -2, 6, false, 0, 0},  {83, 86, -2, 6, false, 0, 0},  {88, 93, -2, 6, false, 0, 0},
    {111, 112, -2, 6, false, 0, 0}, {19, 19, -3, 0, false, 0, 0}, {20, 20, 0, 1, false, 0, 0},
    {59, 59, 0, 1, false, 0, 0},   {94, 94, 0, 1, false, 0, 0},   {29, 30, 3, 2, false, 0, 0},
    {43, 43, 0, -1, false, 0, 0},  {57, 58, 0, -1, false, 0, 0},  {51, 53, 3, -13, true, -4, -16},
    {54, 54, 3, -10, true, -4, -18}, {61, 61, 0, 2, false, 0, 0}, {64, 64, 0, 2, false, 0, 0},
    {95, 96, -3, 4, false, 0, 0},  {97, 97, -2, 2, false, 0, 0},
};

constexpr DecalageDefaut kDecalagesDessous[] = {
    {1, 1, -6, -5, false, 0, 0},    {2, 2, -8, -5, false, 0, 0},    {4, 4, 7, 17, false, 0, 0},
    {5, 5, 7, 10, false, 0, 0},     {6, 6, -1, -7, false, 0, 0},    {7, 7, 6, 8, false, 0, 0},
    {8, 10, 4, 6, false, 0, 0},     {12, 12, 6, 6, false, 0, 0},    {14, 15, 0, -5, false, 0, 0},
    {28, 28, 0, -5, false, 0, 0},   {42, 42, 0, -5, false, 0, 0},   {16, 18, -2, 0, false, 0, 0},
    {19, 19, -4, 10, false, 0, 0},  {20, 20, 0, -6, false, 0, 0},   {22, 27, 0, -6, false, 0, 0},
    {65, 76, 0, -6, false, 0, 0},   {83, 93, 0, -6, false, 0, 0},   {111, 112, 0, -6, false, 0, 0},
    {21, 21, 0, 1, false, 0, 0},    {35, 35, 0, 1, false, 0, 0},    {31, 34, -10, -8, false, 0, 0},
    {40, 40, 0, -8, false, 0, 0},   {49, 49, 0, -8, false, 0, 0},   {41, 41, -1, -4, false, 0, 0},
    {43, 43, 0, -2, false, 0, 0},   {57, 58, 0, -2, false, 0, 0},   {50, 50, 0, -4, false, 0, 0},
    {51, 52, 3, 17, true, -5, 13},  {53, 53, 3, 18, true, -5, 11},  {54, 54, 3, 20, true, -5, 9},
    {55, 55, 0, -3, false, 0, 0},   {56, 56, 0, -10, false, 0, 0},  {95, 95, -3, 0, false, 0, 0},
    {96, 96, -5, -9, false, 0, 0},  {97, 97, -2, -8, false, 0, 0},  {106, 106, 0, -14, false, 0, 0},
};

constexpr DecalageDefaut kDecalagesDessusPortee[] = {{45, 45, 4, -3, false, 0, 0}};

constexpr DecalageDefaut kDecalagesDessousPortee[] = {
    {14, 15, 0, -17, false, 0, 0}, {20, 20, 0, -6, false, 0, 0}, {55, 56, 0, -6, false, 0, 0},
    {65, 76, 0, -6, false, 0, 0},  {46, 46, 0, -7, false, 0, 0}, {50, 50, 2, -20, false, 0, 0},
    {105, 105, 0, -14, false, 0, 0},
};

constexpr DecalageDefaut kDecalagesGauche[] = {{19, 19, -5, -5, false, 0, 0}, {98, 98, -4, 15, false, 0, 0}};

// Writes the two offsets only on a match; on a miss the record is left as it was, so the caller
// must have set its fallback values beforehand.
template <size_t N>
bool ChercheDecalage(const DecalageDefaut (&table)[N], int32_t kind, bool stemDown, MarqueRecord* m) {
  for (const DecalageDefaut& d : table) {
    if (!EntreMarque(kind, d.a, d.b)) continue;
    // Above the note, kind 51 gets (3, -13) with the stem up and (-4, -16) with the stem down;
    // kind 6 gets (0, 4) either way.
    const bool second = d.deux && stemDown;
    m->XOffset = second ? d.x2 : d.x;
    m->YOffset = second ? d.y2 : d.y;
    return true;
  }
  return false;
}

// Default hook that claims nothing, so the pointer below can be called without a null test.
bool AucunePalette(MarqueRecord*) { return false; }
// Stays across resets: installed once by the shell.
DecalagesPalettesMarques gDecalagesPalettes = AucunePalette;

}  // namespace

void InstalleDecalagesPalettesMarques(DecalagesPalettesMarques claim) {
  gDecalagesPalettes = claim != nullptr ? claim : AucunePalette;
}

// Least form: no mark palette claims a new mark (`AppliqueDecalagesDoigte`,
//   `AppliqueDecalagesMark2`, `AppliqueDecalagesMark3` and `AppliqueDecalagesMicrotonal` of the
//   mark palettes are not installed), so new marks take the kinds' defaults.
bool AppliqueDecalagesPalettesMarques(MarqueRecord* mark) { return mark != nullptr && gDecalagesPalettes(mark); }

// Kinds outside these ranges, such as 11 or 48, give -1. That is not an origin code and would
// become 255 in an unsigned byte, so test for it before storing the result.
int16_t GetOrigineDefautMarque(int32_t kind) {
  if (IsIdMicrotonal(kind)) return 32;
  if (EntreMarque(kind, 1, 10)) return 96;
  if (EntreMarque(kind, 29, 39) || kind == 49 || kind == 98) return 128;
  if (kind == 50) return 192;
  if (EntreMarque(kind, 57, 60) || kind == 101 || kind == 103 || kind == 104) return 0;
  if (kind == 102) return 64;
  return -1;
}

int32_t GetIndexOrigineMarque(int32_t origin) {
  for (int32_t i = 0; i < kNbOriginesMarque; ++i)
    if (kListeOrigines[i] == origin) return i;
  return -1;
}

uint8_t GetOrigineMarqueIndex(int32_t position) {
  return position >= 0 && position < kNbOriginesMarque ? kListeOrigines[position] : kOrigineDessusPortee;
}

uint8_t OrigineMarqueSuivante(int32_t origin) {
  const int32_t i = GetIndexOrigineMarque(origin);
  // The modulo wraps the last position to the first: 192 at position 1 leads to 0, and 16 at
  // position 6 leads to (6 + 1) % 7 = 0, which is 128.
  return i < 0 ? kOrigineDessusPortee : kListeOrigines[(i + 1) % kNbOriginesMarque];
}

int16_t GetIconeOrigineMarque(int32_t origin) {
  const int32_t i = GetIndexOrigineMarque(origin);
  return i < 0 ? kIconesOrigines[0] : kIconesOrigines[i];
}

void GetNomOrigineMarque(int32_t origin, char* buffer, int32_t size) {
  if (buffer == nullptr || size <= 0) return;
  const int32_t i = GetIndexOrigineMarque(origin);
  // Adding one maps the "not found" index -1 to string 0, while 128 at position 0 takes string 1
  // and 16 takes string 7.
  const char* nom = GetChaineListe(kListeNomsOrigines, static_cast<int16_t>(i + 1));
  if (nom == nullptr) nom = "";
  // Keeps one byte for the terminator, so a longer name is cut to size - 1 bytes and a buffer of
  // size 1 receives an empty string.
  const size_t n = std::min<size_t>(std::strlen(nom), static_cast<size_t>(size - 1));
  std::memcpy(buffer, nom, n);
  buffer[n] = 0;
}

// Type and Origin must be set before the call, since they choose the table and the row. The
// offsets are cleared first because a kind without a row keeps these zeros.
void DecalagesDefautMarque(MarqueRecord* mark, bool stemDown) {
  if (mark == nullptr) return;
  mark->XOffset = 0;
  mark->YOffset = 0;
  mark->XOffsetTablature = 0;
  mark->YOffsetTablature = 0;
  const int32_t kind = mark->Type;
  switch (mark->Origin) {
    case kOrigineDessusNote: ChercheDecalage(kDecalagesDessus, kind, stemDown, mark); break;
    case kOrigineDessousNote:
      if (kind <= 112) ChercheDecalage(kDecalagesDessous, kind, stemDown, mark);
      break;
    case kOrigineGauche:
      // A microtonal accidental is shifted left by its own rounded width, looked up by the kind
      // less 1000: a width of 9.6 would give an XOffset of -10.
      if (IsIdMicrotonal(kind))
        mark->XOffset = BorneDecalageMarque(-static_cast<int32_t>(std::lround(LargeurAlteration(kind - 1000))));
      else
        ChercheDecalage(kDecalagesGauche, kind, stemDown, mark);
      break;
    case kOrigineDessusPortee: ChercheDecalage(kDecalagesDessusPortee, kind, stemDown, mark); break;
    case kOrigineDessousPortee: ChercheDecalage(kDecalagesDessousPortee, kind, stemDown, mark); break;
    // Origins 16 and 96 have no table, so their marks keep zero offsets.
    default: break;
  }
}

bool EstTypeMarqueValide(int32_t kind) { return EntreMarque(kind, 1, 112) || IsIdMicrotonal(kind); }
bool EstMarqueTexteOuGraphique(int32_t kind) { return kind == 99 || kind == 100 || kind == 106; }
bool EstMarqueRedimensionnable(int32_t kind) {
  return EntreMarque(kind, 31, 34) || kind == 98 || kind == 106 || kind == 110;
}
bool EstMarqueTechnique(int32_t kind) { return EntreMarque(kind, 1, 11); }
bool EstMarqueLiaisonCoulee(int32_t kind) { return EntreMarque(kind, 1, 5) || EntreMarque(kind, 7, 10); }
bool EstMarqueAvecJumeau(int32_t kind) {
  // The twin table read once for the kinds a record can hold (asked for every placed mark).
  constexpr int32_t kNbTypes = 1358;
  // Stays across resets: a constant table, filled once.
  static const auto kAvecJumeau = [] {
    std::array<bool, kNbTypes> t{};
    MarqueRecord m{};
    for (int32_t k = 0; k < kNbTypes; ++k)
      for (int32_t bas : {0, 1}) {
        // Type is set again before each try because the call may have replaced it with the twin;
        // the along-stem flag is needed for the flip to apply.
        m.Type = static_cast<int16_t>(k);
        m.AlongStemDirection = 1;
        RetourneMarqueSelonTige(bas, &m);
        // One direction that changes the kind is enough. Trying both flags the two members of a
        // pair, since each changes only for the direction it does not already suit.
        if (m.Type != k) t[static_cast<size_t>(k)] = true;
      }
    return t;
  }();
  // The range test must come before the lookup, as kind may be negative or beyond the table.
  return kind >= 0 && kind < kNbTypes && kAvecJumeau[static_cast<size_t>(kind)];
}

bool EstMarqueEviteLignes(int32_t kind) {
  return kind == 28 || EntreMarque(kind, 59, 64) || kind == 94 || kind == 101 || kind == 102 || IsIdMicrotonal(kind);
}

bool PorteLiaisonCoulee(const ObjetPortee* slot) {
  return slot != nullptr && slot->liaison.lienSortant != 0 && slot->liaison.typeLien == 0;
}

bool MontreMarquesInvisibles(PartitionHandle score) {
  const int32_t mode = GetVueMode(score);
  if (mode == 0) return true;
  // View modes other than 0 and 1 hide these marks; both levels of the handle are tested before
  // the document is read.
  if (mode != 1 || score == nullptr || *score == nullptr) return false;
  const DocumentPartition* doc = (*score)->document;
  return doc != nullptr && doc->showHiddenMarks != 0;
}

// The lower bound is -127 rather than -128, so a clamped offset can be negated and still fit: 200
// gives 127 and -200 gives -127.
int8_t BorneDecalageMarque(int32_t value) { return static_cast<int8_t>(std::clamp(value, -127, 127)); }

