/*
 * Adds, cuts, joins, resizes and alters notes on piano-roll staves. Cutting, joining and resizing
 * share one scheme: copy the record, take the old event out, then put the changed copy back
 * through AjouteEvenementPianoRoll, which applies the grid or free-time rules. Taking out or
 * adding an event also trims the trailing rests, so an index held from before may no longer fit
 * and is looked up again by start and pitch. The last duration used is kept in one state for all
 * staves and fills in for a record without a duration.
 */
#include "engine/editing/NotesPianoRoll.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/utils/EngineUtils.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/hooks/RappelsPianoRoll.h"
#include "engine/layout/BarGeometry.h"
#include "engine/score/AccesEvenements.h"
#include "engine/score/ChampsEvenement.h"
#include "engine/score/Evenements.h"
#include "engine/score/ReglagesMesures.h"
#include "engine/score/ReglagesPortee.h"
#include "engine/score/SaisieCourante.h"
#include "engine/score/Tablature.h"
#include "engine/stafftypes/AmbitusPianoRoll.h"
#include "engine/stafftypes/GrillePortee.h"
#include "engine/stafftypes/PianoRollPortee.h"
#include "engine/utils/BlocageMaj.h"
#include "toolkit/core/StateResets.h"

using acces_evenements::Evts;
using acces_evenements::Nb;

namespace {

constexpr int32_t kDureeInitiale = 10080;
// 40320 ticks / 256 = 157.5. RetailleNoteSelectionnee uses the same scale to turn an offset back
// into ticks, so the two must change together.
constexpr float kTicksParDecalage = 157.5f;  // offset unit: 1/256 of a quarter note
constexpr int16_t kPotardSubdivision = 137;
constexpr int16_t kEtapeSubdivision = 158;
constexpr uint8_t kSelectionne = 0x04;  // second flag byte
constexpr int16_t kSubdivisions[10] = {1, 2, 3, 4, 6, 8, 12, 16, 24, 32};

struct EtatNotesPianoRoll {
  int32_t duree = kDureeInitiale;
};
EtatNotesPianoRoll gEtat;

void ResetEtatNotesPianoRoll() { gEtat = EtatNotesPianoRoll{}; }
[[maybe_unused]] const bool kEtatNotesReset = RegisterStateReset(StateLayer::kEngine, ResetEtatNotesPianoRoll);

bool EstPianoRoll(PorteeHandle staff) {
  return staff != nullptr && *staff != nullptr && (*staff)->kind == TypePorteePianoRoll;
}

// EstPianoRoll comes first so that a null staff never reaches Nb.
bool IndexValide(PorteeHandle staff, int32_t n) { return EstPianoRoll(staff) && n >= 0 && n < Nb(staff); }

bool TempsLibre(PorteeHandle staff) { return (*staff)->pianoRoll.rollFreeTime != 0; }

// The index of the event that starts at `debut` with `pitch`, at or before `avant`, -1 when
// none: rest merges before an event move it to a lower index.
int32_t RetrouveEvenement(PorteeHandle staff, int32_t debut, int8_t pitch, int32_t avant) {
  for (int32_t i = std::min(avant, Nb(staff) - 1); i >= 0; i--) {
    const int32_t t = GetDebutEvenement(staff, i);
    // Starts do not rise when walking back, so the first earlier one ends the search. Chord
    // members share a start and are told apart by their pitch.
    if (t < debut) break;
    if (t == debut && Evts(staff)[i].pitch == pitch) return i;
  }
  return -1;
}

// Removal of one event: a chord member goes, another note becomes a rest of its length.
bool RetireEvenement(PorteeHandle staff, int32_t n) {
  EvenementRecord& e = Evts(staff)[n];
  // An event that does not advance time can be deleted without moving the others. One that does
  // must leave a rest of equal length, or all the later events would slide earlier.
  if (!EvtAvanceTemps(e)) {
    if (!SupprimeEvenement(staff, n)) return false;
  } else {
    if (e.pitch == HauteurSilence) return false;
    e.pitch = HauteurSilence;
    e.flags &= static_cast<uint8_t>(~EvtLigature);
    e.marks &= static_cast<uint8_t>(~MarqueASupprimer);
  }
  RappelsRoll().supprimeSilencesFinaux(staff);
  return true;
}

// The nearest note of the same pitch after (forward) or before n, -1 when none.
int32_t Partenaire(PorteeHandle staff, int32_t n, bool forward, bool selectionSeule) {
  const EvenementRecord* ev = Evts(staff);
  const int32_t pas = forward ? 1 : -1;
  for (int32_t i = n + pas; i >= 0 && i < Nb(staff); i += pas) {
    if (ev[i].pitch != ev[n].pitch) continue;
    if (selectionSeule && !(ev[i].marks & kSelectionne)) continue;
    return i;
  }
  return -1;
}

// Joins n with partner p; the earlier note lends its record unless the click was backward.
bool Joint(PorteeHandle staff, int32_t n, int32_t p, bool forward) {
  const int32_t premier = forward ? n : p;
  const int32_t dernier = forward ? p : n;
  // Either way this is the record of n. It is copied by value before the removals below, which
  // overwrite or delete the event it comes from.
  EvenementRecord copie = Evts(staff)[forward ? premier : n];
  if (forward) copie.marks &= static_cast<uint8_t>(~kSelectionne);
  MarquePorteeModifiee(staff);
  int32_t debut = 0, fin = 0, poubelle = 0;
  // The joined note runs from the start of the earlier note to the end of the later one, and any
  // gap between them is filled: bounds 0..10080 and 20160..30240 give a duration of 30240.
  GetBornesEvenementPianoRoll(staff, premier, &debut, &poubelle);
  GetBornesEvenementPianoRoll(staff, dernier, &poubelle, &fin);
  const int32_t debutPremier = GetDebutEvenement(staff, premier);
  const int8_t hauteur = Evts(staff)[premier].pitch;
  // The later note goes first, since its removal disturbs the lower indices least. The earlier one
  // is then searched for again from its start and pitch, both read before the removal.
  RetireEvenement(staff, dernier);
  const int32_t i = RetrouveEvenement(staff, debutPremier, hauteur, premier);
  if (i >= 0) RetireEvenement(staff, i);
  copie.duration = fin - debut;
  return AjouteEvenementPianoRoll(staff, &copie, debut, 0) >= 0;
}

int32_t Jointure(PorteeHandle staff, int32_t n, void* value, uint8_t* found, bool forward) {
  // Without a value both fields are 0: any partner of the same pitch counts, and the notes are
  // only looked up, not joined.
  const ParametreJointure p = value != nullptr ? *static_cast<const ParametreJointure*>(value) : ParametreJointure{};
  if (found != nullptr) *found = 0;
  if (!IndexValide(staff, n) || Evts(staff)[n].pitch < 0) return 0;
  const int32_t partenaire = Partenaire(staff, n, forward, p.selectionSeule != 0);
  if (partenaire < 0) return 0;
  if (found != nullptr) *found = 1;
  if (!p.applique) return 1;
  return Joint(staff, n, partenaire, forward) ? 1 : 0;
}

// Stores the subdivision as the staff's default, in the file record and the grid's copy.
void SetSubdivisionDefautPianoRoll(PorteeHandle staff, int16_t value) {
  (*staff)->fichier.DefaultDrumDivision = value;
  (*staff)->gridSubdivision = value;
}

// A per-measure setting carrying the subdivision, with the key, clef and words in force there.
bool SubdivisionAuMesure(PorteeHandle staff, int16_t m, int16_t value) {
  ArmureRecord key;
  ClefRecord clef;
  GetArmurePortee(staff, m, &key);
  GetClefPortee(staff, m, &clef);
  // The subdivision travels in the clef record's lineOffset. The largest value of kSubdivisions,
  // 32, fits its 8 bits; a longer table would have to respect that range.
  clef.lineOffset = static_cast<int8_t>(value);
  return InsertToolAction((*staff)->score, staff, m, &key, &clef, TranspositionAucune, GetFlagsPortee(staff, m),
                          GetParamReglageMesure(staff, m), -1);
}

}  // namespace

int32_t DureePianoRoll() { return gEtat.duree; }
void SetDureePianoRoll(int32_t ticks) { gEtat.duree = ticks; }

int32_t AjouteEvenementPianoRoll(PorteeHandle staff, const EvenementRecord* rec, int32_t temps, int32_t snap) {
  if (!EstPianoRoll(staff) || rec == nullptr) return -1;
  EvenementRecord copie = *rec;
  if (copie.pitch == HauteurSilence) return -1;
  const int32_t pas = GetPasGrillePortee(staff, temps, nullptr);
  // This comes before the grid rules, so a remembered duration is rounded like a given one. It
  // also keeps the division by copie.duration in the free-time branch away from zero.
  if (copie.duration <= 0) copie.duration = gEtat.duree;
  copie.cachedStart = -1;
  if (TempsLibre(staff)) {
    if (snap == 1) {
      temps = CaleTempsGrillePortee(staff, temps, nullptr);
    } else if (pas > 0) {  // a grid of no width keeps the time as it is
      const int32_t reste = temps % pas;
      // The played end is measured from the unrounded time, so it must be computed before temps is
      // moved back. With a step of 10080, a time of 12600 leaves 2520: the offset becomes 2520 /
      // 157.5 = 16 and the event is written at 10080. A duration of 10080 played at 100 percent
      // ends at 22680, and the length stays at 100.
      const double joue = std::floor(temps + static_cast<double>(copie.duration) * copie.playedLength / 100.0);
      copie.startDelay = static_cast<float>(reste) / kTicksParDecalage;
      copie.playedLength = static_cast<float>((joue - temps) * 100.0 / copie.duration);
      temps -= reste;
    }
  } else if (pas > 0) {
    // Raising short notes to one step first means that the rounding below cannot give 0. With a
    // step of 2520, 1000 becomes 2520, 6000 is rounded to 5040 and 6500 to 7560.
    if (copie.duration < pas) copie.duration = pas;
    if (copie.duration % pas != 0) copie.duration = (copie.duration + pas / 2) / pas * pas;
    temps = CaleTempsGrillePortee(staff, temps, nullptr);
  }
  int32_t index = InsereEvenementAuTemps(staff, &copie, temps, true, 1);
  if (index < 0) {
    std::printf("**** AjouteEvenementPianoRoll error\n");
    return index;
  }
  // The duration is remembered after rounding, and only once the insertion has worked, so a
  // refused note does not change the default for the next one.
  gEtat.duree = copie.duration;
  SetDureeBrute(copie.duration);
  if (copie.pitch >= 0) EtendPlage(staff, copie.pitch);
  // The start is read while index is still exact. Trimming the rests can shift the event, which is
  // then found again by this start and its pitch; index serves as the answer if the search fails.
  const int32_t debut = GetDebutEvenement(staff, index);
  RappelsRoll().supprimeSilencesFinaux(staff);
  const int32_t retrouve = RetrouveEvenement(staff, debut, copie.pitch, index);
  return retrouve >= 0 ? retrouve : index;
}

int32_t InsereSymbolePianoRoll(PorteeHandle staff, const EvenementRecord* rec, int32_t temps, int32_t option) {
  return AjouteEvenementPianoRoll(staff, rec, temps, option);
}

bool SupprimeSymbolePianoRoll(PorteeHandle staff, int32_t n) {
  return IndexValide(staff, n) && RetireEvenement(staff, n);
}

bool CoupeNotePianoRoll(PorteeHandle staff, int32_t n, int32_t t) {
  if (!IndexValide(staff, n)) return false;
  // A copy and not a reference: RetireEvenement turns the event into a rest or deletes it, and
  // both parts still need the original fields.
  const EvenementRecord note = Evts(staff)[n];
  int32_t debut = 0, fin = 0;
  GetBornesEvenementPianoRoll(staff, n, &debut, &fin);
  // A part of no length would take the last duration used: a cut outside the note does nothing.
  if (t <= debut || t >= fin) return false;
  RetireEvenement(staff, n);
  EvenementRecord partie = note;
  // A note shown from 0 to 30240 and cut at 10080 gives parts of 10080 and 20160. Each goes
  // through the normal insertion, so on a grid staff the parts are still rounded to whole steps.
  partie.duration = t - debut;
  AjouteEvenementPianoRoll(staff, &partie, debut, 0);
  partie = note;
  partie.duration = fin - t;
  return AjouteEvenementPianoRoll(staff, &partie, t, 0) >= 0;
}

bool JointNotePianoRoll(PorteeHandle staff, int32_t n, bool forward, bool apply) {
  // A rest has no partner either way.
  if (!IndexValide(staff, n) || Evts(staff)[n].pitch < 0) return false;
  const int32_t partenaire = Partenaire(staff, n, forward, false);
  if (partenaire < 0) return false;
  return !apply || Joint(staff, n, partenaire, forward);
}

int32_t JointureSuivante(PorteeHandle staff, int32_t n, void* value, uint8_t* found) {
  return Jointure(staff, n, value, found, true);
}

int32_t JointurePrecedente(PorteeHandle staff, int32_t n, void* value, uint8_t* found) {
  return Jointure(staff, n, value, found, false);
}

int32_t RetailleNoteSelectionnee(PorteeHandle staff, int32_t n, void* value, uint8_t* continuer) {
  if (continuer != nullptr) *continuer = 1;
  if (!IndexValide(staff, n) || value == nullptr) return 0;
  const ParametreRetaille p = *static_cast<const ParametreRetaille*>(value);
  EvenementRecord copie = Evts(staff)[n];
  const int32_t ancienne = copie.duration;
  copie.duration = static_cast<int32_t>(static_cast<double>(ancienne) * p.ratio);
  // The offset is turned back into ticks and added to the written start, because the insertion
  // expects the time at which the note sounds: an offset of 16 adds 2520 ticks.
  int32_t debut = GetDebutEvenement(staff, n) + static_cast<int32_t>(40320.0 * copie.startDelay / 256.0);
  // When the left edge is dragged, the start takes up the whole change so that the end stays. A
  // note of 20160 with ratio 0.5 becomes 10080 and starts 10080 later.
  if (!p.bordDroit) debut += ancienne - copie.duration;
  const int16_t slot = copie.objectSlot;
  // The slot is detached from both the event and the copy before the removal, and handed to the
  // new event afterwards, so at no moment do two events carry it.
  Evts(staff)[n].objectSlot = -1;
  copie.objectSlot = -1;
  RappelsRoll().supprimeSymbole(staff, n);
  int32_t index = AjouteEvenementPianoRoll(staff, &copie, debut, 0);
  if (index < 0) {
    std::printf("DoClickRetailleNotePianoRoll err: cant't insert new note\n");
    copie.duration = ancienne;
    index = AjouteEvenementPianoRoll(staff, &copie, debut, 0);
  }
  if (index >= 0 && index < Nb(staff)) Evts(staff)[index].objectSlot = slot;
  return 1;
}

void AppliqueCommandeNote(PorteeHandle staff, int32_t n, EvenementRecord* rec, int32_t code) {
  if (!EstPianoRoll(staff) || rec == nullptr) return;
  // The new pitch is worked out in 32 bits: 120 plus an octave is 132, which would not fit the
  // record's 8-bit pitch and must be caught by the range test before it is stored.
  int32_t hauteur = rec->pitch;
  switch (code) {
    case 1:
      rec->playedLength = 100.0f;
      rec->startDelay = 0.0f;
      break;
    case 3: hauteur += 1; break;
    case 4: hauteur -= 1; break;
    case 5: hauteur += 12; break;
    case 6: hauteur -= 12; break;
    case 7:
      RappelsRoll().choixAccord(staff, n);
      rec->pitch = HauteurSilence;
      return;
    // The sum is made in int and limited before it is narrowed: 120 goes to 127 here, and 10 goes
    // to 0 in the lowering command.
    case 9: rec->velocity = static_cast<uint8_t>(std::min(rec->velocity + 20, 127)); break;
    case 10: rec->velocity = 64; break;
    case 11: rec->velocity = static_cast<uint8_t>(std::max(rec->velocity - 20, 0)); break;
    // Offsets move in steps of 8 between 0 and 256; a last step shorter than 8 lands exactly on
    // the limit.
    case 13: rec->startDelay = rec->startDelay > 248.0f ? 256.0f : rec->startDelay + 8.0f; break;
    case 14: rec->startDelay = 0.0f; break;
    case 15: rec->startDelay = rec->startDelay < 8.0f ? 0.0f : rec->startDelay - 8.0f; break;
    case 17: rec->playedLength = rec->playedLength > 368.0f ? 100.0f : rec->playedLength + 32.0f; break;
    case 18: rec->playedLength = 100.0f; break;
    case 19: rec->playedLength = rec->playedLength < 32.0f ? 0.0f : rec->playedLength - 32.0f; break;
    default: break;
  }
  // Pitches outside 0..127 are rests or signs: a step that would leave the keys does nothing.
  if (code < 3 || code > 6 || rec->pitch < 0 || hauteur < 0 || hauteur > 127) return;
  rec->pitch = static_cast<int8_t>(hauteur);
  // Reached only when the pitch really changes. The flag describes the display of the old pitch,
  // and the staff's range is then widened to take in the new one.
  rec->flags &= static_cast<uint8_t>(~DrapeauAffichageTablature);
  FinEditionPortee(staff);
  EtendPlage(staff, hauteur);
}

int32_t AppliqueCommandeNoteSelection(PorteeHandle staff, int32_t n, void* value, uint8_t* flag) {
  if (flag != nullptr) *flag = 0;
  if (!IndexValide(staff, n) || value == nullptr) return 0;
  EvenementRecord copie = Evts(staff)[n];
  AppliqueCommandeNote(staff, n, &copie, *static_cast<const int32_t*>(value));
  // A pitch of HauteurSilence means there is nothing to store: the chord dialog has handled the
  // event itself, or the event was a rest. n is tested again because the command ran in between.
  if (copie.pitch != HauteurSilence && n < Nb(staff)) Evts(staff)[n] = copie;
  return 1;
}

bool ClicGrillePianoRoll(DocumentPartition*, PorteeHandle staff, PointPartition p) {
  if (!EstPianoRoll(staff) || (*staff)->score == nullptr) return false;
  PartitionHandle score = (*staff)->score;
  const int32_t m = PixelToBarIndex(score, p.x);
  const int16_t mesure = static_cast<int16_t>(std::clamp(m, 0, 32767));
  const int16_t courante = GetSubdivisionMesure(staff, mesure);
  // 10 lies one past the table and stands for a current subdivision that is not in it. If the knob
  // hands it back unchanged, the range test below refuses it.
  int16_t item = 10;
  for (int16_t i = 0; i < 10; i++)
    if (kSubdivisions[i] == courante) item = i;
  if (!RappelsTypes().dialoguePotard(kPotardSubdivision, &item) || item < 0 || item >= 10) return false;
  int16_t valeur = kSubdivisions[item];
  if (valeur == courante) return false;
  // AjusteSubdivisionValide receives the address of valeur and can change it, so the note check
  // must come after it. Both checks come before the undo step, so a refused value leaves neither
  // an undo step nor a changed staff.
  if ((AjusteSubdivisionValide(staff, &valeur, mesure) & 0xFF) == 0) return false;
  if ((VerifieNotesSurGrille(staff, valeur) & 0xFF) == 0) return false;
  DebutBlocageMaj(score);
  EngineRememberUndoStepForPart(staff, kEtapeSubdivision);
  // The test uses the unclamped m: the first bar, or a point before it, sets the staff's default,
  // while a later bar gets a setting of its own.
  if (m > 0)
    SubdivisionAuMesure(staff, mesure, valeur);
  else
    SetSubdivisionDefautPianoRoll(staff, valeur);
  // Events are rebuilt only in grid mode, where their durations and starts depend on the step.
  if (!TempsLibre(staff)) ReconstruitEvenements(staff, 0);
  FinBlocageMaj(score);
  RappelsRoll().redessineDocument(staff);
  return true;
}

void CheckPosNotesPianoRoll(PorteeHandle staff) {
  if (!EstPianoRoll(staff)) return;
  for (int32_t n = 0; n < Nb(staff); n++) {
    const int32_t debut = GetDebutEvenement(staff, n);
    const int32_t pas = GetPasGrillePortee(staff, debut, nullptr);
    int32_t a = 0, b = 0;
    GetBornesEvenementPianoRoll(staff, n, &a, &b);
    // With a step of 2520, a difference of 2519 passes and 2520 is printed. Start and end are
    // tested apart, so one event can print two lines.
    if (std::abs(a - debut) >= pas) std::printf("CheckPosNotesPianoRoll error on symbol %d\n", n);
    if (std::abs(debut + Evts(staff)[n].duration - b) >= pas)
      std::printf("CheckPosNotesPianoRoll error on symbol %d\n", n);
  }
}
