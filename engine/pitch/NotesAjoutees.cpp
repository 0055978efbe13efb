/*
 * Builds chords on written notes from rows of intervals held in one shared settings record.
 * LignesDepuisTypeAccord can fill the rows from a chord type and inversion; AjouteNotesAccord
 * copies the settings and runs AjouteSurPortee on each staff that accepts notes. That pass first
 * collects the written notes, marking for deletion those that go, then inserts the new ones by
 * time. The marked events are removed only afterwards, so indices hold during the collection.
 */
#include "engine/pitch/NotesAjoutees.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/chords/NomsAccords.h"
#include "engine/chords/NotesAccords.h"
#include "engine/chords/DictionnaireAccords.h"
#include "engine/editing/Editing.h"
#include "engine/links/ScoreLinks.h"
#include "engine/utils/EngineUtils.h"
#include "engine/playback/Playback.h"
#include "engine/selection/Selection.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/editing/SuppressionEvenements.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/links/OstLiaison.h"
#include "engine/playback/EcouteNotes.h"
#include "engine/score/AccesEvenements.h"
#include "engine/score/Diatonique.h"
#include "engine/score/Evenements.h"
#include "engine/utils/BlocageMaj.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "toolkit/core/StateResets.h"

using acces_evenements::BornesAccord;
using acces_evenements::Evts;
using acces_evenements::Nb;

namespace {

struct EtatNotesAjoutees {
  bool initialise = false;
  ReglagesNotesAjoutees reglages{};
};
EtatNotesAjoutees gNotes;
// Clearing initialise makes the next GetReglagesNotesAjoutees call fill in the first values again.
void ResetNotesAjoutees() { gNotes = EtatNotesAjoutees{}; }
[[maybe_unused]] const bool kNotesAjouteesReset = RegisterStateReset(StateLayer::kEngine, ResetNotesAjoutees);

void Ligne(ReglagesNotesAjoutees* r, int j, bool above, int16_t interval) {
  r->rows[j].above = above ? 1 : 0;
  r->rows[j].interval = interval;
}

bool EstNote(const EvenementRecord& e) { return e.pitch >= 0; }

// The staves the notes are added on: not drums, tablatures, audio tracks or kind 3.
bool PorteeAccueille(PorteeHandle staff) {
  if (staff == nullptr) return false;
  const int32_t k = (*staff)->kind;
  return k != TypePorteeBatterie && k != TypePorteeTablature && k != TypePorteeAudio && k != TypePorteeType3;
}

// Notes marked for deletion do not count, so a row may write again the pitch of a note that is
// about to go. A note that starts at another time does not count either.
bool ChordHolds(PorteeHandle staff, int32_t temps, int8_t pitch) {
  const int32_t i = GetEvenementAtTemps(staff, temps);
  if (i < 0 || i >= Nb(staff)) return false;
  int32_t a = 0, b = 0;
  BornesAccord(Evts(staff), i, Nb(staff), &a, &b);
  for (int32_t k = a; k <= b; ++k) {
    const EvenementRecord& e = Evts(staff)[k];
    if (e.pitch == pitch && !(e.marks & MarqueASupprimer) && GetDebutEvenement(staff, k) == temps) return true;
  }
  return false;
}

// The second pass works from these copies and finds its place by time, because inserting notes
// shifts the event indices.
struct NoteEcrite {
  int32_t temps;
  EvenementRecord note;
};

// Adds the rows' notes on one staff over the events first..end (kept: the note that stays
// of its chord, -1 the last one); the time of the last added note, -1 when none.
int32_t AjouteSurPortee(PorteeHandle staff, int32_t first, int32_t end, int32_t kept,
                        const ReglagesNotesAjoutees& r, int16_t mode, bool individual) {
  bool garde = false;
  // A row of interval 1 anywhere keeps the written note and reduces its chord to one note; without
  // such a row the written notes are replaced.
  for (const LigneNoteAjoutee& l : r.rows) garde = garde || l.interval == 1;
  std::vector<NoteEcrite> ecrites;
  for (int32_t i = first; i < end && i < Nb(staff); ++i) {
    const EvenementRecord& e = Evts(staff)[i];
    if (!EstNote(e) || (individual && !(e.marks & MarqueSelection))) continue;
    if (garde) {
      int32_t a = 0, b = 0;
      BornesAccord(Evts(staff), i, Nb(staff), &a, &b);
      // A chord that starts inside the range is taken at its first event only. One that starts
      // before first, as when a single inner note is given, still goes on.
      if (i != a && a >= first) continue;  // one written note per chord
      ReduitAccordUneNote(staff, i, kept);
      // The copy is taken after the reduction, so the intervals are counted from the chord's
      // lowest pitch, which the remaining note now has.
      for (int32_t k = a; k <= b; ++k)
        if (!(Evts(staff)[k].marks & MarqueASupprimer) && EstNote(Evts(staff)[k])) {
          ecrites.push_back({GetDebutEvenement(staff, k), Evts(staff)[k]});
          break;
        }
    } else {
      ecrites.push_back({GetDebutEvenement(staff, i), e});
      Evts(staff)[i].marks |= MarqueASupprimer;
    }
  }
  int32_t dernier = -1;
  for (const NoteEcrite& w : ecrites) {
    if (w.note.pitch <= 0) continue;
    ArmureRecord key;
    GetArmureAtTemps(staff, w.temps, &key);
    // The written note's slot (marks and links) goes to the added notes: whole to the first
    // one when the written note goes, without the tie or slur start to the others (and to
    // every one when the written note stays, which keeps its own).
    ObjetPortee slot{};
    // From here on source is only tested against null. The contents come from the copy, so slots
    // created in the loop cannot disturb them.
    const ObjetPortee* source = GetSlotPortee(staff, w.note.objectSlot);
    if (source != nullptr) slot = *source;
    bool entier = source != nullptr && !garde;
    for (const LigneNoteAjoutee& l : r.rows) {
      if (l.interval <= 0) continue;
      EvenementRecord n = w.note;
      n.flags &= static_cast<uint8_t>(~0x20);  // the tablature position is computed again
      n.flags &= static_cast<uint8_t>(~EvtChaine);
      n.marks = 0;
      // The added note must not share the written note's slot; it gets its own below if there was
      // one to copy.
      n.objectSlot = -1;
      if (mode == 0) {
        const int32_t d = l.interval - 1;
        // In semitones, interval 5 on pitch 60 gives 64 above or 56 below. Results beyond 0..127
        // are held at the limit.
        n.pitch = static_cast<int8_t>(std::clamp<int32_t>(w.note.pitch + (l.above ? d : -d), 0, 127));
        n.notation = static_cast<int8_t>((static_cast<uint8_t>(n.notation) & ~7u) | 2u);
      } else {
        AjouteDegres(&n, &key, l.above != 0, static_cast<int16_t>(l.interval - 1));
      }
      // In semitone mode this also drops the interval 1 row when the written note stays, since its
      // pitch is already there, and rows that the clamp brought to the same pitch.
      if (ChordHolds(staff, w.temps, n.pitch)) continue;
      const int32_t k = AjouteNoteAuTemps(staff, &n, w.temps, false);
      if (k < 0) continue;
      dernier = w.temps;
      if (source == nullptr) continue;
      ObjetPortee copie = slot;
      if (!entier) {
        copie.liaison.lienSortant = 0;
        copie.liaison.porteeSortante = -1;
      }
      entier = false;
      copie.libre = 0;
      copie.proprietaire = k;
      const int16_t i = GetOuCreeObjetSymbole(staff, k);
      if (i >= 0) SetObjetPortee(staff, i, &copie);
    }
  }
  return dernier;
}

}  // namespace

ReglagesNotesAjoutees* GetReglagesNotesAjoutees() {
  if (!gNotes.initialise) InitReglagesNotesAjoutees();
  return &gNotes.reglages;
}

void InitReglagesNotesAjoutees() {
  if (gNotes.initialise) return;
  gNotes.initialise = true;
  ReglagesNotesAjoutees& r = gNotes.reglages;
  r = ReglagesNotesAjoutees{};
  // With mode 1 these rows are the written note, its third and its fifth above in the scale. The
  // rows at -1 add nothing.
  const int16_t premieres[3] = {1, 3, 5};
  for (int j = 0; j < kLignesNotesAjoutees; ++j) Ligne(&r, j, true, j < 3 ? premieres[j] : -1);
  r.mode = 1;
}

int16_t GetTypeAccordCourant() { return GetReglagesNotesAjoutees()->chordType; }
int16_t GetRenversementCourant() { return GetReglagesNotesAjoutees()->inversion; }
void SetRenversementCourant(int16_t inversion) {
  GetReglagesNotesAjoutees()->inversion = std::clamp<int16_t>(inversion, 0, 4);
}

// The rows are emptied first, so an unknown type or a name that fails to parse leaves nothing to
// add.
void LignesDepuisTypeAccord(ReglagesNotesAjoutees* r) {
  if (r == nullptr) return;
  for (int j = 0; j < kLignesNotesAjoutees; ++j) Ligne(r, j, true, -1);
  if (r->chordType != 0) {
    r->mode = 0;
    const char* nom = GetNomTypeAccord(r->chordType);
    if (nom == nullptr) return;
    if (*nom == '*') ++nom;
    char texte[kTailleNomAccord];
    // The name is parsed on the root C, without a leading star and without what follows a
    // parenthesis; only the distances between the pitches are used.
    std::snprintf(texte, sizeof texte, "C%s", nom);
    if (char* fin = std::strchr(texte, '(')) *fin = '\0';
    PartieAccord accord{};
    if (ParseNomAccord(texte, nullptr, 0, &accord) != 1) return;
    // An absolute chord is inverted by CalcNotesAccord and measured from its first pitch.
    // Otherwise the loop below inverts it around the written note.
    if (r->absolute || r->inversion == 0) accord.Inversion = r->inversion;
    int16_t hauteurs[6];
    CalcNotesAccord(&accord, hauteurs);
    int j = 0;
    for (; j < kLignesNotesAjoutees && j < 6 && hauteurs[j] >= 0; ++j) {
      int d = hauteurs[j] - hauteurs[0];
      // The notes from the inversion's rank on drop an octave, so the written note remains the
      // root. With offsets 0, 4, 7 and inversion 1 they become 0, -8, -5: the rows are 1, then 9
      // below and 6 below.
      if (!r->absolute && r->inversion > 0 && j >= r->inversion) d -= 12;
      Ligne(r, j, d >= 0, static_cast<int16_t>(std::abs(d) + 1));
    }
    for (; j < kLignesNotesAjoutees; ++j) Ligne(r, j, true, 0);
    return;
  }
  r->mode = 1;
  Ligne(r, 0, true, 1);
  // The written note is the root here too: on C in C major, inversion 1 puts E and G below,
  // inversion 2 puts E above and G below. Inversions 3 and 4 give the root position, as a triad
  // has no more.
  switch (r->inversion) {
    case 1: Ligne(r, 1, false, 6); Ligne(r, 2, false, 4); break;
    case 2: Ligne(r, 1, true, 3); Ligne(r, 2, false, 4); break;
    default: Ligne(r, 1, true, 3); Ligne(r, 2, true, 5); break;
  }
}

void ReduitAccordUneNote(PorteeHandle staff, int32_t index, int32_t kept) {
  if (staff == nullptr || index < 0 || index >= Nb(staff)) return;
  int32_t a = 0, b = 0;
  BornesAccord(Evts(staff), index, Nb(staff), &a, &b);
  // A kept index outside the chord, such as -1, selects the last event, or the one before it when
  // the last is not a note.
  int32_t garde = kept >= a && kept <= b ? kept : b;
  if (garde == b && !EstNote(Evts(staff)[b]) && b > a) garde = b - 1;
  // The lowest pitch is found before any event changes. Pitches 60, 64, 67 with kept -1 leave the
  // last event at 60 and mark the other two; removing them is up to the caller.
  int8_t basse = 127;
  for (int32_t k = a; k <= b; ++k)
    if (EstNote(Evts(staff)[k])) basse = std::min(basse, Evts(staff)[k].pitch);
  for (int32_t k = a; k <= b; ++k) {
    if (k == garde) {
      if (EstNote(Evts(staff)[k])) Evts(staff)[k].pitch = basse;
    } else if (EstNote(Evts(staff)[k])) {
      Evts(staff)[k].marks |= MarqueASupprimer;
    }
  }
}

bool AjouteNotesAccord(DocumentPartition* doc, int16_t mode, int16_t staffIndex, int32_t index, bool play) {
  if (doc == nullptr || doc->currentScore == nullptr) return false;
  PartitionHandle score = doc->currentScore;
  if ((*score)->staves == nullptr) return false;
  // The settings are copied, so the whole command works from one state of the rows.
  const ReglagesNotesAjoutees r = *GetReglagesNotesAjoutees();
  DebutBlocageMaj(score);
  InvalideZonePartition(doc, 1);
  PorteeHandle derniere = nullptr;
  int32_t dernier = -1;
  const bool individuel = EstSelectionEvenements(score);
  const int32_t de = staffIndex >= 0 ? staffIndex : (*score)->firstSelectedStaff;
  const int32_t a = staffIndex >= 0 ? staffIndex : (*score)->lastSelectedStaff;
  for (int32_t s = std::max(de, 0); s <= a && s < (*score)->staffCount; ++s) {
    int32_t first = 0, end = 0;
    PorteeHandle staff = (*score)->staves[s];
    if (staffIndex >= 0) {
      if (index < 0 || staff == nullptr || index >= Nb(staff)) continue;
      first = index;
      end = index + 1;
    } else {
      staff = GetPlageSelectionPorteeNumero(score, static_cast<int16_t>(s), &first, &end);
      // Events selected one by one may lie anywhere on the staff, so the range becomes the whole
      // staff and AjouteSurPortee picks those carrying MarqueSelection.
      if (individuel && staff != nullptr) {
        first = 0;
        end = Nb(staff);
      }
    }
    if (!PorteeAccueille(staff)) continue;
    const int32_t t = AjouteSurPortee(staff, first, end, staffIndex >= 0 ? index : -1, r, mode,
                                      staffIndex < 0 && individuel);
    // Removal comes before renumbering, because it shifts the event indices that the slots hold as
    // their owners.
    SupprimeSymbolesMarques(staff);
    RenumeroteObjetsPortee(staff);
    EngineMarkPartSungDirty(staff);
    FinEditionPortee(staff);
    if (t >= 0) {
      derniere = staff;
      // The index is looked up again by time, as the insertions and removals have moved the
      // events. The last staff that gained a note is the one heard.
      dernier = GetEvenementAtTemps(staff, t);
    }
  }
  if (play && derniere != nullptr) EcouteAccord(derniere, dernier);
  FinBlocageMaj(score);
  EngineActiveDocument(doc, nullptr);
  return derniere != nullptr;
}

bool AjouteNotesAccordOutil(DocumentPartition* doc, int16_t staff, int32_t index, bool play) {
  return AjouteNotesAccord(doc, GetReglagesNotesAjoutees()->mode, staff, index, play);
}

bool AjouteNotesTypeAccord(int16_t type, int16_t inversion, DocumentPartition* doc, int16_t staff, int32_t index,
                           bool play) {
  // An unknown type returns before the shared settings are touched. Otherwise type and inversion
  // stay set for later calls.
  if (GetNomTypeAccord(type) == nullptr) return false;
  ReglagesNotesAjoutees* r = GetReglagesNotesAjoutees();
  r->chordType = type;
  r->inversion = std::clamp<int16_t>(inversion, 0, 4);
  LignesDepuisTypeAccord(r);
  // The mode must be read after the rows are filled: LignesDepuisTypeAccord sets it to 0 for a
  // chord type and to 1 for type 0.
  return AjouteNotesAccord(doc, r->mode, staff, index, play);
}
