/*
 * Keeps lists of chord diagrams and finds the diagram that suits a chord. A list is one handle of
 * packed AccordRecord entries whose count comes from the handle's size; the library's handle is
 * held here, while staves and scores hold their own. The Find functions return a number, below
 * kNumeroListePropre for the library and from it for the own list, and GetAccord or
 * GetAccordPartition turn that number back into a record. Numbers are positions, so sorting or
 * deleting changes what they name. Pointers into a list last until its block is resized or moved.
 */
#include "engine/diagrams/Diagrammes.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/chords/Chords.h"
#include "engine/diagrams/DiagrammesNecks.h"
#include "engine/diagrams/Manches.h"
#include "engine/chords/DefinitionsAccords.h"
#include "engine/chords/NomsAccords.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// State of the engine layer: the library list, owned here until it is replaced, released or reset.
struct EtatDiagrammes {
  Handle liste = nullptr;
};
EtatDiagrammes gDiagrammes;
void ResetEtatDiagrammes() {
  IxelDisposeHandle(gDiagrammes.liste);
  gDiagrammes = EtatDiagrammes{};
}
[[maybe_unused]] const bool kEtatDiagrammesReset = RegisterStateReset(StateLayer::kEngine, ResetEtatDiagrammes);

constexpr int32_t kTaille = static_cast<int32_t>(sizeof(AccordRecord));

// The pointer is good until the block moves, so fetch it again after a resize or an allocation.
// The list must not be null.
AccordRecord* Records(Handle list) { return reinterpret_cast<AccordRecord*>(*list); }

// Finger bytes are read as signed, so 0xFF is -1. The case counts from the diagram's first fret,
// not from the nut.
int32_t Case(const DoigtAccord& d) { return static_cast<int8_t>(d.bytes[0]); }
int32_t Premiere(const DoigtAccord& d) { return static_cast<int8_t>(d.bytes[1]); }
int32_t Derniere(const DoigtAccord& d) { return static_cast<int8_t>(d.bytes[2]); }
// Keeps loops inside the finger array even if the stored count is too large.
int32_t NbDoigts(const DoigteDiagramme& d) { return std::clamp<int32_t>(d.count, 0, kDoigtsDiagramme); }

// Total order for the sort: neck, root, name, then the finer fields. Among records of one name, a
// preferred one comes after the others.
int CompareAccords(const AccordRecord& a, const AccordRecord& b) {
  if (a.chord.neck != b.chord.neck) return a.chord.neck < b.chord.neck ? -1 : 1;
  const int8_t ra = static_cast<int8_t>(a.chord.RootNote), rb = static_cast<int8_t>(b.chord.RootNote);
  if (ra != rb) return ra < rb ? -1 : 1;
  const int c = std::strncmp(a.chord.name, b.chord.name, sizeof a.chord.name);
  if (c != 0) return c < 0 ? -1 : 1;
  if (a.preferred != b.preferred) return a.preferred < b.preferred ? -1 : 1;
  if (a.firstFret != b.firstFret) return a.firstFret < b.firstFret ? -1 : 1;
  if (a.fullyFingered != b.fullyFingered) return a.fullyFingered < b.fullyFingered ? -1 : 1;
  if (a.NumberOfFingers != b.NumberOfFingers) return a.NumberOfFingers < b.NumberOfFingers ? -1 : 1;
  return 0;
}

}  // namespace

Handle GetListeAccords() { return gDiagrammes.liste; }

// Takes ownership of `list` and disposes the one it replaces. Setting the same handle again keeps
// it.
void SetListeAccords(Handle list) {
  if (gDiagrammes.liste != list) IxelDisposeHandle(gDiagrammes.liste);
  gDiagrammes.liste = list;
}

// A view, not a copy: it points into the record and must not outlive it or a move of its list.
DoigteDiagramme DoigteDe(const AccordRecord* r) {
  return DoigteDiagramme{r->frets, r->firstFret, r->NumberOfFingers, r->fingers};
}

int32_t GetNbAccords(Handle list) {
  if (list == nullptr || *list == nullptr) return 0;
  return IxelGetHandleSize(list) / kTaille;
}

// Appends a default record and returns its index, or -1 when memory fails. A null list is created
// with that one record in it.
int32_t GetNbAccordsAlloue(Handle* list) {
  if (list == nullptr) return -1;
  const int32_t n = GetNbAccords(*list);
  if (*list == nullptr) {
    *list = IxelNewHandleClear(kTaille, FourCC("gtac"));
    if (*list == nullptr) return -1;
  } else {
    IxelSetHandleSize(*list, (n + 1) * kTaille);
    // The size is checked as well as the error, so the write below stays inside the block.
    if (MemError() != noErr || GetNbAccords(*list) != n + 1) return -1;
  }
  AccordRecord r{};
  r.chord.Seventh = 2;
  r.chord.Ninth = 2;
  r.firstFret = 1;
  Records(*list)[n] = r;
  return n;
}

void DeleteAccord(Handle list, int32_t index) {
  const int32_t n = GetNbAccords(list);
  if (index < 0 || index >= n) return;
  AccordRecord* e = Records(list);
  // Later records slide down one place, so indexes above the deleted one drop by 1. Emptying the
  // list keeps its handle.
  std::memmove(e + index, e + index + 1, static_cast<size_t>(n - index - 1) * sizeof(AccordRecord));
  IxelSetHandleSize(list, (n - 1) * kTaille);
}

void LibereListeAccords(Handle* list) {
  if (list == nullptr) return;
  // The library must forget the handle before it is disposed, or GetListeAccords would return a
  // dead one.
  if (*list == gDiagrammes.liste) gDiagrammes.liste = nullptr;
  *list = IxelDisposeHandle(*list);
}

void SupprimeAccordsNeck(Handle list, int32_t neck) {
  // Goes backwards because a deletion moves the later records down; forwards, the record after a
  // deleted one would be skipped.
  for (int32_t i = GetNbAccords(list) - 1; i >= 0; --i)
    if (Records(list)[i].chord.neck == neck) DeleteAccord(list, i);
}

int32_t FindAccordParCle(Handle list, int32_t key) {
  for (int32_t i = 0, n = GetNbAccords(list); i < n; ++i)
    if (Records(list)[i].key == key) return i;
  return -1;
}

// Duplicates are judged by key alone. On a memory failure the new record is not added.
void AjouteAccordSiNouveau(Handle list, const AccordRecord* record) {
  if (list == nullptr || record == nullptr || FindAccordParCle(list, record->key) >= 0) return;
  // Copied first, since `record` may point into this very list and the resize can move it.
  const AccordRecord copie = *record;
  const int32_t n = GetNbAccords(list);
  IxelSetHandleSize(list, (n + 1) * kTaille);
  if (MemError() != noErr || GetNbAccords(list) != n + 1) return;
  Records(list)[n] = copie;
}

// Index in the list of the neck's record number n, from 0. An n past the end gives -1, while a
// negative n gives the first, which the strict variant refuses.
int32_t GetIndexAccordNeck(Handle list, int32_t neck, int32_t n) {
  int32_t vu = 0;
  for (int32_t i = 0, nb = GetNbAccords(list); i < nb; ++i) {
    if (Records(list)[i].chord.neck != neck) continue;
    if (vu >= n) return i;
    ++vu;
  }
  return -1;
}

int32_t GetIndexAccordNeckStrict(Handle list, int32_t neck, int32_t n) {
  return n < 0 ? -1 : GetIndexAccordNeck(list, neck, n);
}

// Diagrams show at most six strings. Neck 0, a null record and a neck whose count comes back
// negative count as six.
int32_t GetNbCordesDiagramme(const AccordRecord* record) {
  if (record == nullptr || record->chord.neck == 0) return 6;
  const int32_t n = GetNbCordesNeck(record->chord.neck);
  return n < 0 ? 6 : std::min<int32_t>(n, 6);
}

int32_t GetNbCordesAccord(Handle list, int32_t index) {
  if (index < 0 || index >= GetNbAccords(list)) return 6;
  return GetNbCordesDiagramme(&Records(list)[index]);
}

// The finger highest up the neck decides the pitch: first fret 3, a barre at case 0 and a finger
// at case 2 give 5. The result is -1 when nothing stops the string.
int32_t GetCaseCorde(const DoigteDiagramme& d, int32_t string) {
  int32_t haute = -1;
  for (int32_t i = 0; i < NbDoigts(d); ++i)
    if (string >= Premiere(d.fingers[i]) && string <= Derniere(d.fingers[i])) haute = std::max(haute, Case(d.fingers[i]));
  return haute < 0 ? -1 : d.firstCase + haute;
}

bool CordeCouverte(const DoigteDiagramme& d, int32_t string) {
  for (int32_t i = 0; i < NbDoigts(d); ++i)
    if (string >= Premiere(d.fingers[i]) && string <= Derniere(d.fingers[i])) return true;
  return false;
}

// Open means neither marked X nor covered by a finger. The fingering must carry its string table,
// which is read without a null test.
bool EstCordeAVide(const DoigteDiagramme& d, int32_t string) {
  if (string < 0 || string >= 6) return false;
  const uint8_t b = d.strings[string];
  return b != 'X' && b != 'x' && !CordeCouverte(d, string);
}

bool DoigtCouvre(const DoigteDiagramme& d, int32_t string, int32_t fingerCase) {
  return GetDoigtCorde(d, fingerCase, string) >= 0;
}

// Index of the first finger at exactly this case covering the string, so a barre answers for each
// string it spans.
int32_t GetDoigtCorde(const DoigteDiagramme& d, int32_t fingerCase, int32_t string) {
  for (int32_t i = 0; i < NbDoigts(d); ++i)
    if (Case(d.fingers[i]) == fingerCase && string >= Premiere(d.fingers[i]) && string <= Derniere(d.fingers[i])) return i;
  return -1;
}

// Here -1 means muted or out of range and 0 open, unlike GetCaseCorde, where -1 means uncovered.
int32_t GetCaseCordeAccord(const AccordRecord* record, int32_t string) {
  if (record == nullptr || string < 0 || string >= 6) return -1;
  const uint8_t b = record->frets[string];
  if (b == 'X' || b == 'x') return -1;
  const int32_t c = GetCaseCorde(DoigteDe(record), string);
  return c < 0 ? 0 : c;
}

int32_t GetCaseCordeListe(Handle list, int32_t index, int32_t string) {
  if (index < 0 || index >= GetNbAccords(list)) return -1;
  return GetCaseCordeAccord(&Records(list)[index], string);
}

// Returns the new finger's index, or -1 when the record is full. Values are cut to bytes without a
// range check.
int32_t AjouteDoigt(AccordRecord* record, int32_t fingerCase, int32_t firstString, int32_t lastString) {
  if (record == nullptr || record->NumberOfFingers >= kDoigtsDiagramme) return -1;
  const int32_t i = record->NumberOfFingers++;
  record->fingers[i] = DoigtAccord{{static_cast<uint8_t>(fingerCase), static_cast<uint8_t>(firstString),
                                    static_cast<uint8_t>(lastString)}};
  return i;
}

void SupprimeDoigt(Handle list, int32_t index, int32_t finger) {
  if (index < 0 || index >= GetNbAccords(list)) return;
  AccordRecord& r = Records(list)[index];
  const int32_t n = std::min<int32_t>(r.NumberOfFingers, kDoigtsDiagramme);
  if (finger < 0 || finger >= n) return;
  // Closes the gap and clears the freed slot. Fingers after the removed one change index, and the
  // record's key is left as it was.
  for (int32_t i = finger; i + 1 < n; ++i) r.fingers[i] = r.fingers[i + 1];
  r.fingers[n - 1] = DoigtAccord{};
  r.NumberOfFingers = static_cast<uint8_t>(n - 1);
}

int32_t SignatureAccord(const AccordRecord* record) { return CleAccord(record); }

// Fingers are compared in stored order, so the same shape entered in another order differs. Names
// and string marks play no part.
bool MemeDoigte(const AccordRecord* a, const AccordRecord* b) {
  if (a->chord.neck != b->chord.neck || a->firstFret != b->firstFret || a->NumberOfFingers != b->NumberOfFingers)
    return false;
  const int32_t n = std::min<int32_t>(a->NumberOfFingers, kDoigtsDiagramme);
  for (int32_t i = 0; i < n; ++i)
    if (std::memcmp(a->fingers[i].bytes, b->fingers[i].bytes, 3) != 0) return false;
  return true;
}

// A preferred record wins wherever it stands; failing that, the first of that name on the neck.
int32_t ChercheAccordNomNeck(Handle list, const char* name, int32_t neck) {
  int32_t premier = -1;
  for (int32_t i = 0, n = GetNbAccords(list); i < n; ++i) {
    const AccordRecord& r = Records(list)[i];
    if (r.chord.neck != neck || std::strncmp(r.chord.name, name, sizeof r.chord.name) != 0) continue;
    if (r.preferred) return i;
    if (premier < 0) premier = i;
  }
  return premier;
}

void TrieListeAccords(Handle list, int32_t* selected) {
  const int32_t n = GetNbAccords(list);
  if (n == 0) return;
  const bool suit = selected != nullptr && *selected >= 0 && *selected < n;
  // Remembers the selected record by key, because its index means nothing after the sort.
  const int32_t cle = suit ? Records(list)[*selected].key : 0;
  std::vector<AccordRecord> v(Records(list), Records(list) + n);
  std::sort(v.begin(), v.end(), [](const AccordRecord& a, const AccordRecord& b) { return CompareAccords(a, b) < 0; });
  std::copy(v.begin(), v.end(), Records(list));
  if (suit)
    for (int32_t i = n - 1; i >= 0; --i)
      if (Records(list)[i].key == cle) {
        *selected = i;
        break;
      }
  // Positions have changed, so the documents are refreshed. An empty list returns before this.
  RafraichitDiagrammesDocuments();
}

// ---- Lookup

namespace {

// A missing staff gives a null list, which GetNbAccords counts as empty.
Handle ListePortee(PorteeHandle staff) { return staff != nullptr && *staff != nullptr ? (*staff)->staffChords : nullptr; }

// Semitones of the root above C, not wrapped to an octave: B raised gives 12 and C lowered gives
// -1. Differences between two roots can therefore exceed 11. A root above 6 counts as C.
int32_t ClasseRacine(const PartieAccord& c) {
  constexpr int32_t kLettres[7] = {0, 2, 4, 5, 7, 9, 11};
  int32_t v = c.RootNote <= 6 ? kLettres[c.RootNote] : 0;
  if (c.Accidental == 1) ++v;
  if (c.Accidental == 3) --v;
  return v;
}

bool MemeGenre(const PartieAccord& a, const PartieAccord& b) {
  return a.Third == b.Third && a.Fifth == b.Fifth && a.Seventh == b.Seventh && a.Ninth == b.Ninth;
}

const AccordRecord* Entree(Handle list, int32_t index) {
  return index >= 0 && index < GetNbAccords(list) ? &Records(list)[index] : nullptr;
}

// The own list's search steps after the name matches, as the staff and the score share them.
int32_t CherchePropreEtBibliotheque(Handle propre, const PartieAccord* chord, int32_t* shift, bool movableFirst) {
  // Name matches come first, own list before library, with no shift. Then come the near searches,
  // where the library goes before the own list.
  int32_t decalage = 0;
  if (shift) *shift = 0;
  if (chord == nullptr) return -1;
  int32_t k = ChercheAccordListe(propre, chord);
  if (k >= 0) return kNumeroListePropre + k;
  Handle biblio = GetListeAccords();
  k = ChercheAccordListe(biblio, chord);
  if (k >= 0) return k;
  auto rend = [&](int32_t index, int32_t base) {
    // The shift is passed out on a near match alone. A failed search leaves 0, so the 9999 of an
    // empty list does not reach the caller.
    if (shift) *shift = decalage;
    return base + index;
  };
  // With `movableFirst`, each list is searched for full barre shapes before other shapes are
  // accepted.
  if (movableFirst) {
    if ((k = ChercheAccordProche(biblio, chord, &decalage, true)) >= 0) return rend(k, 0);
    if ((k = ChercheAccordProche(biblio, chord, &decalage, false)) >= 0 || propre == nullptr) return k >= 0 ? rend(k, 0) : -1;
    if ((k = ChercheAccordProche(propre, chord, &decalage, true)) >= 0) return rend(k, kNumeroListePropre);
  } else {
    if ((k = ChercheAccordProche(biblio, chord, &decalage, false)) >= 0 || propre == nullptr) return k >= 0 ? rend(k, 0) : -1;
  }
  if ((k = ChercheAccordProche(propre, chord, &decalage, false)) >= 0) return rend(k, kNumeroListePropre);
  return -1;
}

}  // namespace

const AccordRecord* GetAccord(PorteeHandle staff, int32_t number) {
  if (number < 0) return nullptr;
  // 10003 is entry 3 of the staff's list. With no staff, the same number reads entry 3 of the
  // library.
  if (number >= kNumeroListePropre)
    return Entree(staff != nullptr ? ListePortee(staff) : GetListeAccords(), number - kNumeroListePropre);
  return Entree(GetListeAccords(), number);
}

const AccordRecord* GetAccordPartition(PartitionHandle score, int32_t number) {
  // Library numbers, and calls without a score, go through GetAccord with no staff.
  if (number < kNumeroListePropre || score == nullptr) return GetAccord(nullptr, number);
  return Entree((*score)->fichier.chordDiagrams, number - kNumeroListePropre);
}

int32_t ChercheAccordListe(Handle list, const PartieAccord* chord) {
  if (chord == nullptr) return -1;
  int32_t premier = -1;
  for (int32_t i = 0, n = GetNbAccords(list); i < n; ++i) {
    const AccordRecord& r = Records(list)[i];
    // A neck of -1 in the chord matches records of whatever neck. Otherwise it follows the rule of
    // ChercheAccordNomNeck: preferred first, then earliest.
    if ((chord->neck != -1 && r.chord.neck != chord->neck) || std::strncmp(r.chord.name, chord->name, sizeof r.chord.name) != 0)
      continue;
    if (r.preferred) return i;
    if (premier < 0) premier = i;
  }
  return premier;
}

int32_t ChercheAccordPortee(PorteeHandle staff, const PartieAccord* chord) { return ChercheAccordListe(ListePortee(staff), chord); }

// Finds a shape with the chord's own root, or else one of the same quality that can slide there.
// `shift` receives the semitones to slide: 0 for a direct match, 9999 when the list is empty.
int32_t ChercheAccordProche(Handle list, const PartieAccord* chord, int32_t* shift, bool movable) {
  if (shift) *shift = GetNbAccords(list) == 0 ? 9999 : 0;
  if (list == nullptr || chord == nullptr || chord->RootNote > 6) return -1;
  const int32_t nbCordes = GetNbCordesNeck(chord->neck);
  const int32_t derniere = (nbCordes > 0 ? std::min<int32_t>(nbCordes, 6) : 6) - 1;
  int32_t exact = -1, candidat = -1, meilleur = 0;
  for (int32_t i = 0, n = GetNbAccords(list); i < n; ++i) {
    const AccordRecord& r = Records(list)[i];
    if (r.chord.neck != chord->neck) continue;
    if (movable) {
      // A movable shape needs one finger from string 0 to the neck's last diagram string, so that
      // no open string is left behind when it slides. The test applies to direct matches as well.
      bool barre = false;
      for (int32_t f = 0; f < std::min<int32_t>(r.NumberOfFingers, kDoigtsDiagramme); ++f)
        barre |= static_cast<int8_t>(r.fingers[f].bytes[1]) == 0 && static_cast<int8_t>(r.fingers[f].bytes[2]) == derniere;
      if (!r.fullyFingered || r.NumberOfFingers == 0 || !barre) continue;
    }
    const bool genre = MemeGenre(r.chord, *chord);
    const bool memeRacine = r.chord.RootNote == chord->RootNote && r.chord.Accidental == chord->Accidental;
    // A direct match has the same quality and the same spelled root, or the same name when the
    // chord is the user's own. A preferred one ends the search; otherwise the first is kept.
    if ((genre && memeRacine) || (chord->User && std::strncmp(r.chord.name, chord->name, sizeof r.chord.name) == 0)) {
      if (r.preferred) {
        exact = i;
        break;
      }
      if (exact < 0) exact = i;
      continue;
    }
    // Once a direct match exists, shifted ones no longer matter. Sliding also requires a fully
    // fingered shape.
    if (exact >= 0 || !genre || !r.fullyFingered) continue;
    // For a D chord and a C shape, m is 2 - 0 = 2, two frets up. A shape at fret 1 with m = -1
    // would start at fret 0 and is refused.
    const int32_t m = ClasseRacine(*chord) - ClasseRacine(r.chord);
    if (r.firstFret + m <= 0) continue;
    // The shortest slide in either direction wins, and at equal distance a preferred shape
    // replaces the earlier one.
    if (candidat < 0 || std::abs(m) < std::abs(meilleur) || (std::abs(m) == std::abs(meilleur) && r.preferred)) {
      candidat = i;
      meilleur = m;
    }
  }
  if (exact >= 0) {
    if (shift) *shift = 0;
    return exact;
  }
  if (candidat >= 0 && shift) *shift = meilleur;
  return candidat;
}

int32_t ChercheDiagrammeNomAccord(Handle list, const char* text, const ArmureRecord* key, int32_t* shift) {
  if (text == nullptr) return -1;
  PartieAccord chord{};
  // Text that does not parse returns -1 before `shift` is written, so the caller's value stays.
  if (ParseNomAccord(text, key, 0, &chord) != 1) return -1;
  // Restricts the search to records of neck 0.
  chord.neck = 0;
  return ChercheAccordProche(list, &chord, shift, false);
}

int32_t FindAccordDocument(PorteeHandle staff, const PartieAccord* chord, int32_t* shift, bool movableFirst) {
  return CherchePropreEtBibliotheque(ListePortee(staff), chord, shift, movableFirst);
}

int32_t FindAccordPartition(PartitionHandle score, const PartieAccord* chord, int32_t* shift, bool movableFirst) {
  // Without a score the own list is null, and the library alone is searched.
  return CherchePropreEtBibliotheque(score != nullptr ? (*score)->fichier.chordDiagrams : nullptr, chord, shift, movableFirst);
}
