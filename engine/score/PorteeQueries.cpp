/*
 * Answers questions about staves, edits their names, and keeps their ids, indexes and events in
 * order. Kind tests compare the staff's kind with one value or a bit mask, and a null staff fails
 * them. Counting and searching shown staves both go through IsPorteeAffichee, so they follow the
 * score's view and the quiet-update flag. The setters write into the staff record, while the two
 * name getters return a static buffer that the next call overwrites. The group and origin queries
 * rely on stored indexes, so RenumeroteIndexPortees must run after staves move.
 */
#include "engine/score/PorteeQueries.h"

#include <cstring>
#include <initializer_list>

#include "engine/score/StylesTexte.h"
#include "engine/score/Document.h"
#include "engine/score/EvenementRecord.h"
#include "engine/score/Evenements.h"
#include "engine/score/Groupes.h"
#include "engine/score/MesureRecord.h"
#include "engine/score/Observateurs.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/InstrumentRecord.h"
#include "engine/score/PrefixeTexteStyle.h"
#include "engine/score/Recalcul.h"
#include "engine/score/Tablature.h"
#include "toolkit/encodings/IxelEncodings.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/strings/StringUtilities.h"

namespace {

int32_t Kind(PorteeHandle staff) { return staff == nullptr ? -1 : (*staff)->kind; }

// The range is tested before the shift, so the -1 of a null staff and kinds above 11 match no mask
// instead of causing an undefined shift.
bool KindIn(PorteeHandle staff, uint32_t mask) {
  int32_t k = Kind(staff);
  return k >= 0 && k <= 11 && (mask & (1u << k)) != 0;
}

// Sets one bit for each kind: {0, 7, 9, 11} gives 1 + 128 + 512 + 2048 = 2688.
constexpr uint32_t Bits(std::initializer_list<int> kinds) {
  uint32_t m = 0;
  for (int k : kinds) m |= 1u << k;
  return m;
}

// Has no null test of its own: the caller runs the kind test first, which rules null out.
bool EstPremierDuGroupe(PorteeHandle staff) {
  PartitionHandle score = (*staff)->score;
  return GetIndexTeteGroupe(score, (*staff)->index) == (*staff)->index;
}

}  // namespace

bool IsPorteeTablature(PorteeHandle staff) { return Kind(staff) == TypePorteeTablature; }

bool IsPorteeGregorienne(PorteeHandle staff) { return Kind(staff) == TypePorteePlainChant; }

bool IsPorteeNormale(PorteeHandle staff) { return KindIn(staff, Bits({0, 7, 8, 9, 11})); }

// Kind 7 is left out here although IsPorteeNormale accepts it. A tablature also passes, provided
// it has a part record with the notation flag set.
bool IsPorteeNotesStandard(PorteeHandle staff) {
  if (KindIn(staff, Bits({0, 8, 9, 11}))) return true;
  if (!IsPorteeTablature(staff)) return false;
  TablatureRecord** part = GetPartStaffRecord(staff);
  return part != nullptr && ((*part)->flags & DrapeauTablatureNotation) != 0;
}

bool PorteeAvecArmure(PorteeHandle staff) { return KindIn(staff, Bits({0, 7, 9, 11})); }

bool PorteeAvecClef(PorteeHandle staff) { return KindIn(staff, Bits({0, 7, 9, 11})); }

bool IsPorteeNotesOuBatterie(PorteeHandle staff) {
  return KindIn(staff, Bits({0, 2, 7, 8, 9, 11}));
}

bool IsPorteeNotesBatterieOuType3(PorteeHandle staff) {
  return KindIn(staff, Bits({0, 2, 3, 7, 8, 9, 11}));
}

// The kind lets a staff in, then its origin may take it out: 6 and 8 do so regardless of other
// fields, 4 when value8a is not zero.
bool EstPorteeDansMixeur(PorteeHandle staff) {
  if (!KindIn(staff, Bits({0, 2, 3, 7, 8, 9, 10, 11}))) return false;
  int32_t origin = (*staff)->origin;
  if (origin == 6 || origin == 8) return false;
  return !(origin == 4 && (*staff)->value8a != 0);
}

bool IsPorteeNormaleTeteGroupe(PorteeHandle staff) {
  return IsPorteeNormale(staff) && EstPremierDuGroupe(staff);
}

bool IsPorteeTeteGroupeOuBatterie(PorteeHandle staff) {
  if (Kind(staff) == TypePorteeBatterie) return true;
  return IsPorteeNormaleTeteGroupe(staff);
}

bool IsScoreKindDocument(PorteeHandle staff) {
  if (staff == nullptr) return false;
  const PorteeRecord* s = *staff;
  // Kind 9 needs no flag, and for kinds 0, 7 and 11 either flag is enough. Kind 3 looks at
  // lyricsFlag alone, so singingSwitch changes nothing there.
  switch (s->kind) {
    case 9: return true;
    case 0:
    case 7:
    case 11: return s->lyricsFlag || s->singingSwitch;
    case 3: return s->lyricsFlag;
    default: return false;
  }
}

bool RappelIsScoreKindDocument(PorteeHandle staff) { return IsScoreKindDocument(staff); }

bool IsPorteeAffichee(PartitionHandle score, int16_t n) {
  // An index outside the staves counts as not shown, so the loops below need no bounds of their
  // own.
  if (score == nullptr || (*score)->staves == nullptr || n < 0 || n >= (*score)->staffCount)
    return false;
  PorteeHandle staff = (*score)->staves[n];
  if ((*staff)->shown == 0) return false;
  // In the score view, outside a quiet update, the hidden flag is ignored and the shown flag alone
  // decides.
  bool filtre = IsVueMode1(score) || IsPartitionVueModePage(score) || IsQuietUpdate();
  // The filter reads the hidden-in-view flag itself: a quiet update filters the score view too.
  return !filtre || (*staff)->hidden == 0;
}

// The end index is excluded. One beyond the staff count adds nothing, since IsPorteeAffichee
// refuses those indexes.
int16_t NbPorteesAffichees(PartitionHandle score, int16_t from, int16_t to) {
  if (from < 0) from = 0;
  int16_t n = 0;
  for (int16_t i = from; i < to; ++i)
    if (IsPorteeAffichee(score, i)) ++n;
  return n;
}

// n counts from zero among the shown staves. With staves 0, 2 and 3 shown, start 0 and n 1, staff
// 0 brings n down to 0 and staff 2 is returned. Too large or negative an n gives -1.
int16_t GetIndexNiemePorteeAffichee(PartitionHandle score, int16_t start, int16_t n) {
  if (score == nullptr) return -1;
  if (start < 0) start = 0;
  for (int16_t i = start; i < (*score)->staffCount; ++i) {
    if (!IsPorteeAffichee(score, i)) continue;
    if (n-- == 0) return i;
  }
  return -1;
}

// Follows sourceIndex until a staff of origin 0. If staff 5 comes from 3 and 3 from 1, the answer
// goes 5, 3, 1. A broken link or a staff that names itself ends the walk at the last staff
// reached.
int16_t GetIndexPorteeOrigine(PartitionHandle score, PorteeHandle staff) {
  if (staff == nullptr) return -1;
  int16_t answer = (*staff)->index;
  if ((*staff)->origin == 0) return answer;
  int16_t source = (*staff)->sourceIndex;
  if (score == nullptr || (*score)->staves == nullptr) return answer;
  // A chain that comes back to a staff already visited ends after as many steps as there
  // are staves.
  for (int16_t steps = 0; source >= 0 && source != answer && steps < (*score)->staffCount;
       ++steps) {
    if (source >= (*score)->staffCount) break;
    PorteeHandle next = (*score)->staves[source];
    answer = (*next)->index;
    if ((*next)->origin == 0) break;
    source = (*next)->sourceIndex;
  }
  return answer;
}

int16_t GetNbLoisPortee(PorteeHandle staff) { return staff == nullptr ? 0 : (*staff)->ruleCount; }

// A negative pitch comes back unchanged, as does a pitch whose staff has no valid instrument. With
// a transposition of -2, pitch 60 becomes 58.
int16_t AjouteDecalageInstrument(PartitionHandle score, PorteeHandle staff, int16_t pitch) {
  if (score == nullptr || staff == nullptr || pitch < 0) return pitch;
  int16_t i = (*staff)->instrumentIndex;
  if (i < 0 || i >= (*score)->instrumentCount || (*score)->instruments == nullptr) return pitch;
  return static_cast<int16_t>(pitch + (*score)->instruments[i].transposition);
}

// Pending horizontal layout is done first, because GetMiseEnPageVue returns an existing table
// without refreshing it. The widest start zone is then taken from the current view's table, and 0
// stands for no measures or no table.
int16_t GetMaxLargeurDebutMesures(PartitionHandle score) {
  if (score == nullptr) return 0;
  RecalculePartition(score, RecalculHorizontal);
  if ((*score)->measureCount <= 0) return 0;
  Handle table = GetMiseEnPageVue(score);
  if (table == nullptr) return 0;
  // The loop is bounded by the table's real size, not by the score's measure count.
  int32_t n = IxelGetHandleSize(table) / static_cast<int32_t>(sizeof(MesureRecord));
  const auto* m = reinterpret_cast<const MesureRecord*>(*table);
  int32_t widest = 0;
  for (int32_t i = 0; i < n; ++i)
    if (m[i].largeurZoneDebut > widest) widest = m[i].largeurZoneDebut;
  return static_cast<int16_t>(widest);
}

namespace {

// Stays across resets: a scratch buffer of the answer.
char gNomConverti[256];

// Drops the style block, converts at most 255 bytes to Mac Roman and copies the result into the
// static buffer. An empty name or a failed conversion gives an empty string. Callers that need two
// names at once must copy the first.
const char* NomConverti(const char* styled) {
  const char* plain = StyledTextPlainPart(styled);
  int32_t len = static_cast<int32_t>(strnlen(plain, 255));
  int32_t out = 0;
  char* conv = len > 0 ? UTF8TextToMacRoman(plain, 0, len, &out) : nullptr;
  if (conv == nullptr) {
    gNomConverti[0] = 0;
    return gNomConverti;
  }
  if (out > 255) out = 255;
  std::memcpy(gNomConverti, conv, static_cast<size_t>(out));
  gNomConverti[out] = 0;
  ReleaseConvertedString(conv);
  return gNomConverti;
}

}  // namespace

const char* GetNomPortee(PorteeHandle staff) {
  if (staff == nullptr) return "";
  return NomConverti((*staff)->name);
}

const char* GetNomAbregePortee(PorteeHandle staff) {
  if (staff == nullptr) return "";
  return NomConverti((*staff)->shortName);
}

// Gives the plain name without the Mac Roman conversion of GetNomPortee, in a buffer the caller
// owns.
void CopieNomPortee(PorteeHandle staff, char* buffer) {
  if (buffer == nullptr) return;
  if (staff == nullptr) {
    buffer[0] = 0;
    return;
  }
  char tmp[256];
  std::memcpy(tmp, (*staff)->name, sizeof tmp);
  // The forced terminator stops the search for the end of the style block inside the local copy,
  // even when the stored name fills its field.
  tmp[255] = 0;
  StrCopyN(buffer, StyledTextPlainPart(tmp), 256);
}

// A null text empties the name; the other name setters treat it the same way.
void SetNomPortee(PorteeHandle staff, const char* text) {
  if (staff == nullptr) return;
  StrCopyN((*staff)->name, text == nullptr ? "" : text, 256);
}

void SetNomPorteeH(PorteeRecord* staff, const char* text) {
  if (staff == nullptr) return;
  StrCopyN(staff->name, text == nullptr ? "" : text, 255);
}

void SetNomAbregePortee(PorteeHandle staff, const char* text) {
  if (staff == nullptr) return;
  StrCopyN((*staff)->shortName, text == nullptr ? "" : text, 256);
}

void SetNomAbregePorteeH(PorteeRecord* staff, const char* text) {
  if (staff == nullptr) return;
  StrCopyN(staff->shortName, text == nullptr ? "" : text, 255);
}

// Works from the plain name, so the style block of the full name does not reach the abbreviation.
void CalculeNomAbregePortee(PorteeHandle staff) {
  if (staff == nullptr) return;
  char src[256];
  char dst[256];
  CopieNomPortee(staff, src);
  AbregeNomPortee(src, 3, dst);
  SetNomAbregePortee(staff, dst);
}

// Makes ids unique in two passes. With ids 4, 4, 0, 2 and a counter of 3, the first pass leaves 4,
// 0, 0, 2 and raises the counter to 4, and the second gives new ids to the two zeros.
void RenumeroteIdsPortees(DocumentPartition* doc) {
  if (doc == nullptr || doc->currentScore == nullptr) return;
  PartitionHandle score = doc->currentScore;
  int16_t count = (*score)->staves == nullptr ? 0 : (*score)->staffCount;
  if (count <= 0) {
    if (doc->idCounter < 1) doc->idCounter = 1;
    return;
  }
  int32_t largest = 1;
  for (int16_t i = 0; i < count; ++i) {
    int32_t id = (*(*score)->staves[i])->id;
    if (id == 0) continue;
    // The first staff with an id keeps it; later duplicates go back to 0, which marks them for a
    // new id.
    for (int16_t j = static_cast<int16_t>(i + 1); j < count; ++j)
      if ((*(*score)->staves[j])->id == id) (*(*score)->staves[j])->id = 0;
    if (id > largest) largest = id;
  }
  // The counter must cover the ids in use before NouvelIdDocument is called below. It is raised
  // here but not lowered.
  if (doc->idCounter < largest) doc->idCounter = largest;
  for (int16_t i = 0; i < count; ++i)
    if ((*(*score)->staves[i])->id == 0) (*(*score)->staves[i])->id = NouvelIdDocument(doc);
}

// Moves the old array aside and inserts its events one by one into an empty one, at times summed
// again from the durations. If the new array cannot be allocated, the staff is left as it was.
void ReconstruitEvenements(PorteeHandle staff, int32_t mode) {
  if (staff == nullptr || (*staff)->events == nullptr) return;
  Handle old = (*staff)->events;
  int32_t count = (*staff)->eventCount;
  int32_t stored = IxelGetHandleSize(old) / static_cast<int32_t>(sizeof(EvenementRecord));
  // A stored count larger than the array would read past its end.
  if (count > stored) count = stored;
  Handle fresh = IxelNewHandle(0, FourCC("T093"));
  if (fresh == nullptr) return;
  (*staff)->events = fresh;
  (*staff)->eventCount = 0;
  // The cached lookup position and end time describe the old array, so they are dropped before the
  // first insertion.
  if ((*staff)->lookupCacheIndex != 0 || (*staff)->lookupCacheTime != 0) {
    (*staff)->lookupCacheIndex = 0;
    (*staff)->lookupCacheTime = 0;
  }
  (*staff)->cachedEndTime = -1;
  int32_t t = 0;
  for (int32_t i = 0; i < count; ++i) {
    EvenementRecord copy = reinterpret_cast<const EvenementRecord*>(*old)[i];
    uint8_t first = static_cast<uint8_t>(copy.pitch);
    // Events whose pitch has 254 or 255 in its low byte are not inserted, yet their duration still
    // moves the time on below.
    if (first != 254 && first != 255) {
      EvenementRecord rec = copy;
      if (mode != 0) {
        rec.pitch = 0;
        rec.duration = 2520;
      }
      InsereSymboleAuTemps(staff, &rec, t, false, true, 1);
    }
    // Time advances by the original duration, even when mode has shortened the inserted event: two
    // events of 40320 land at 0 and 40320, each lasting 2520. A chained event adds nothing, so the
    // next one shares its time.
    if ((copy.flags & EvtChaine) == 0) t += copy.duration;
  }
  IxelDisposeHandle(old);
}
// Keeps the former indexes long enough to redirect the accompaniment entries that name a staff by
// index. If that table cannot be allocated, the staves are renumbered but the entries stay as they
// were. Observers are told in each case, even for a score without staves.
void RenumeroteIndexPortees(PartitionHandle score) {
  if (score == nullptr) return;
  int16_t count = (*score)->staffCount;
  if ((*score)->staves == nullptr || count <= 0) {
    Observateurs().porteesRenumerotees(score);
    return;
  }
  auto* old = reinterpret_cast<int16_t*>(
      IxelNewPtrClear(static_cast<int32_t>(sizeof(int16_t) * count), FourCC("lutp")));
  bool moved = false;
  for (int16_t i = 0; i < count; ++i) {
    PorteeRecord* s = *(*score)->staves[i];
    if (old != nullptr) old[i] = s->index;
    // Accompaniment entries follow staves of origin 0, so moving other staves calls for no
    // remapping.
    if (s->index != i && s->origin == 0) moved = true;
    s->index = i;
  }
  if (moved && old != nullptr && (*score)->accompaniments != nullptr) {
    int32_t n = IxelGetHandleSize((*score)->accompaniments) /
                static_cast<int32_t>(sizeof(AccompagnementRecord));
    if (n > (*score)->accompanimentCount) n = (*score)->accompanimentCount;
    auto* entries = reinterpret_cast<AccompagnementRecord*>(*(*score)->accompaniments);
    for (int32_t e = 0; e < n; ++e) {
      for (int16_t i = 0; i < count; ++i) {
        if (old[i] == i || (*(*score)->staves[i])->origin != 0) continue;
        // Stopping at the first match keeps an entry from being moved twice. With former indexes
        // 2, 0, 1, an entry for staff 0 becomes 1; without the break, the next staff would match
        // that 1 and turn it into 2.
        if (entries[e].staff == old[i]) {
          entries[e].staff = i;
          break;
        }
      }
    }
  }
  IxelDisposePtr(reinterpret_cast<Ptr>(old));
  Observateurs().porteesRenumerotees(score);
}

int32_t GetVueMode(PartitionHandle score) {
  return score != nullptr && *score != nullptr ? (*score)->viewKind : 0;
}

bool IsVueMode1(PartitionHandle score) { return GetVueMode(score) == 1; }

bool IsPartitionVueModePage(PartitionHandle score) {
  // One unsigned comparison covers both modes: 2 and 3 become 0 and 1, while 0 and 1 wrap to huge
  // values and fail.
  return static_cast<uint32_t>(GetVueMode(score) - 2) < 2u;
}

// Least form: shown-in-view is the staff's hidden flag, which switching views sets.
bool IsPorteeVisibleDansVue(PartitionHandle score, PorteeHandle staff) {
  // The score view answers true before the staff is looked at, even for a null staff. Without a
  // score, the hidden flag decides.
  if (score != nullptr && *score != nullptr && (*score)->viewKind == 0) return true;
  return staff != nullptr && (*staff)->hidden == 0;
}
