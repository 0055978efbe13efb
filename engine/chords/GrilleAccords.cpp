/*
 * Manages the grid of chord symbols, whose cells hold up to kMaxAccordsCase slots: access, the
 * empty chord, transposition and the rewriting of names. TransposeGrilleAccords moves the slots
 * one by one through TransposeDefAccord, then has RenommeCasesGrilleFixees rebuild the names of
 * slots whose User flag is set. Slots are mostly changed as copies and written back through a new
 * GetCaseGrille call.
 */
#include "engine/chords/GrilleAccords.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <strings.h>

#include "engine/chords/NomsAccords.h"
#include "engine/chords/NotesAccords.h"

#include "engine/score/Armure.h"
#include "engine/score/Partition.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr char kAccordVide[] = "...";

}  // namespace

// Least form: nothing / false.
void ActiveReglagesAccordsPartition(PartitionHandle) {}

// A cell is in use when it holds more than one slot or a slot that is not the empty one.
int32_t DerniereCelluleGrille(PartitionHandle score) {
  if (score == nullptr) return 0;
  // Zeroed first because InitAccordGrille does not set User, which MemeAccordGrille compares.
  PartieAccord vide{};
  InitAccordGrille(&vide);
  // Walks from the end, so the first cell found in use is the last one of the grid.
  for (int32_t i = (*score)->chordGridCount - 1; i >= 0; --i) {
    const CaseGrille* c = GetCaseGrille(score, i);
    if (c == nullptr) continue;
    if (c->count > 1) return i;
    // A count of 0 still has its first slot examined.
    const int32_t n = std::clamp<int32_t>(c->count, 1, kMaxAccordsCase);
    for (int32_t k = 0; k < n; ++k) {
      PartieAccord slot = c->chords[k];
      if (!MemeAccordGrille(&slot, &vide)) return i;
    }
  }
  return 0;
}
namespace {

constexpr int16_t kDemiTonsLettre[7] = {0, 2, 4, 5, 7, 9, 11};

// The letter and accidental a key gives pitch class p (a major triad on it spelt by the key).
void EpelleDansArmure(const ArmureRecord* key, int32_t p, uint8_t* lettre, uint8_t* alteration) {
  // The triad lies 0, 4 and 7 semitones above 48 + p; -1 leaves out the seventh and ninth. Only
  // the spelling of the root is used.
  const int16_t tons[5] = {static_cast<int16_t>(48 + p), static_cast<int16_t>(52 + p), static_cast<int16_t>(55 + p), -1, -1};
  PartieAccord c{};
  DefAccordDepuisNotes(0, key, tons, &c);
  *lettre = c.RootNote;
  *alteration = c.Accidental;
}

// Where the slash bass of a name starts: the first "/" followed by a character above '9'.
const char* BasseNom(const char* nom, size_t taille) {
  // The test against '9' passes over the slash of "6/9": in "C6/9/E" the bass starts at "/E".
  for (size_t i = 0; i + 1 < taille && nom[i] != 0; ++i)
    if (nom[i] == '/' && static_cast<unsigned char>(nom[i + 1]) > '9') return nom + i;
  return nullptr;
}

}  // namespace

bool TransposeDefAccord(const ArmureRecord* key, PartieAccord* chord, int16_t n) {
  // An empty slot has root 0xFF and is refused here, before any field changes.
  if (chord == nullptr || chord->RootNote > 6 || chord->Accidental > 5) return false;
  int32_t f = kDemiTonsLettre[chord->RootNote] + n + (chord->Accidental == 1 ? 1 : chord->Accidental == 3 ? -1 : 0);
  // The octave must be adjusted before f is reduced: B (11) moved by 2 gives 13, one octave up,
  // then class 1.
  if (f > 11) ++chord->Octave;
  if (f < 0) --chord->Octave;
  f = ((f % 12) + 12) % 12;
  EpelleDansArmure(key, f, &chord->RootNote, &chord->Accidental);
  if (const char* barre = BasseNom(chord->name, sizeof chord->name)) {
    const int16_t basse = ParseNomDeNote(barre + 1);
    // A bass that cannot be read as a note stays as typed, while the root has already moved.
    if (basse >= 0) {
      uint8_t lettre = 0, alteration = 2;
      EpelleDansArmure(key, ((basse + n) % 12 + 12) % 12, &lettre, &alteration);
      char texte[8];
      GetNomNoteDiatonique(texte, lettre);
      if (alteration == 1) std::strcat(texte, "#");
      else if (alteration == 3) std::strcat(texte, "b");
      const size_t debut = static_cast<size_t>(barre - chord->name) + 1;
      // Cut to the room left after the slash, less the terminator.
      const size_t n2 = std::min(std::strlen(texte), sizeof chord->name - 1 - debut);
      std::memcpy(chord->name + debut, texte, n2);
      chord->name[debut + n2] = 0;
    }
  }
  return true;
}

void RenommeCasesGrilleFixees(PartitionHandle score, bool keepBass) {
  if (score == nullptr) return;
  const int32_t flags = (*score)->chordNaming.style;
  for (int32_t m = 0; m < (*score)->chordGridCount; ++m) {
    ArmureRecord cle{};
    GetArmureConcertMesure(score, static_cast<int16_t>(m), &cle);
    CaseGrille* c = GetCaseGrille(score, m);
    const int32_t nb = std::clamp<int32_t>(c->count, 1, kMaxAccordsCase);
    for (int32_t k = 0; k < nb; ++k) {
      PartieAccord a = c->chords[k];
      if (a.User == 0) continue;
      char basse[sizeof a.name + 1] = {};
      // The name may fill its field without a terminator, so the copy stops at the field's end;
      // the extra byte of basse keeps the text terminated.
      if (const char* b = keepBass ? BasseNom(a.name, sizeof a.name) : nullptr)
        std::memcpy(basse, b, strnlen(b, sizeof a.name - static_cast<size_t>(b - a.name)));
      // With User set, NomAccord would return the old literal name. It is cleared to build the
      // name from the fields, then set again so the slot stays fixed.
      a.User = 0;
      char nom[kTailleNomAccord] = {};
      NomAccord(&a, flags, &cle, nom);
      if (char* s = std::strchr(nom, '/')) *s = 0;
      std::string t = std::string(nom) + basse;
      std::memset(a.name, 0, sizeof a.name);
      std::memcpy(a.name, t.data(), std::min(t.size(), sizeof a.name - 1));
      a.User = 1;
      GetCaseGrille(score, m)->chords[k] = a;
    }
  }
}

void ConvertitNomsNotesGrille(PartitionHandle score) {
  // Names are left alone when the lowest style bit is set.
  if (score == nullptr || *score == nullptr || ((*score)->chordNaming.style & 1) != 0) return;
  for (int32_t m = 0; m < (*score)->chordGridCount; ++m) {
    CaseGrille* c = GetCaseGrille(score, m);
    const int32_t nb = std::clamp<int32_t>(c->count, 1, kMaxAccordsCase);
    for (int32_t k = 0; k < nb; ++k) {
      PartieAccord& a = c->chords[k];
      char courant[8] = {};
      GetNomNoteDiatonique(courant, a.RootNote);
      const size_t n = std::strlen(courant);
      // A name that already starts with the right root, in either letter case, needs no change.
      if (a.User == 0 || n == 0 || strncasecmp(a.name, courant, n) == 0) continue;
      const char* suite = a.name;
      // LitLettreNote moves suite past the root it reads, so what remains is the accidental and
      // the chord kind, which are kept.
      if (LitLettreNote(&suite) < 0) continue;
      const std::string t = std::string(courant) + suite;
      std::memset(a.name, 0, sizeof a.name);
      std::memcpy(a.name, t.data(), std::min(t.size(), sizeof a.name - 1));
    }
  }
}

void TransposeGrilleAccords(PartitionHandle score, int16_t first, int16_t last, int16_t n, const ArmureRecord* key) {
  if (score == nullptr || (*score)->chordGridCount <= 0) return;
  const int32_t premier = std::max<int32_t>(first, 0);
  const int32_t dernier = std::min<int32_t>(last, (*score)->chordGridCount - 1);
  // An empty range returns before the renaming pass too.
  if (dernier < premier) return;
  ArmureRecord cle{};
  if (key != nullptr) cle = *key;
  else GetArmureConcertMesure(score, static_cast<int16_t>(premier), &cle);
  for (int32_t m = premier; m <= dernier; ++m) {
    const int32_t nb = std::clamp<int32_t>(GetCaseGrille(score, m)->count, 1, kMaxAccordsCase);
    for (int32_t k = 0; k < nb; ++k) {
      PartieAccord a = GetCaseGrille(score, m)->chords[k];
      // Slots without a root are not written back.
      if (TransposeDefAccord(&cle, &a, n)) GetCaseGrille(score, m)->chords[k] = a;
    }
  }
  // The pass covers the whole grid, not just the measures moved. The basses are kept because
  // TransposeDefAccord has already moved them inside the names.
  RenommeCasesGrilleFixees(score, true);
}

CaseGrille* GetCaseGrille(PartitionHandle score, int32_t i) {
  if (score == nullptr || (*score)->chordGrid == nullptr || i < 0 || i >= (*score)->chordGridCount) return nullptr;
  return HandleData<CaseGrille>((*score)->chordGrid) + i;
}

// Fills the name and the chord values but leaves User alone, so the caller gives it a value.
void InitAccordGrille(PartieAccord* a) {
  std::memcpy(a->name, kAccordVide, sizeof kAccordVide);
  // The five chord values 767, 0, 2, 0, 2, their low byte first: no root (-1) and accidental 2,
  // then the four degrees.
  a->RootNote = 0xFF;
  a->Accidental = 2;
  a->Third = 0;
  a->Seventh = 2;
  a->Fifth = 0;
  a->Ninth = 2;
  a->Octave = 4;
  a->Inversion = 0;
}

bool MemeAccordGrille(const PartieAccord* a, const PartieAccord* b) {
  // The neck takes no part in the comparison.
  return std::strncmp(a->name, b->name, 16) == 0 && a->RootNote == b->RootNote &&
         a->Accidental == b->Accidental && a->Third == b->Third && a->Seventh == b->Seventh &&
         a->Fifth == b->Fifth && a->Ninth == b->Ninth && a->User == b->User && a->Octave == b->Octave &&
         a->Inversion == b->Inversion;
}
