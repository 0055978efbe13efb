/*
 * Keeps one caret pitch and one mode flag for the whole program and turns keyboard commands into
 * edits at the score's selection. The time of the caret is the start of the selection in the score
 * record; only its height is held here. ExecuteCommandeCurseur is the entry point: it serves caret
 * moves, selection changes and staff settings directly, and lets note edits through only in caret
 * mode with a caret on a valid staff. The mode stays off until MetAJourModeCurseurClavier has read
 * the shortcut table. The drawing functions at the end use the same state to widen the caret and
 * mark its height.
 */
#include "app/editing/CurseurClavier.h"

#include <algorithm>
#include <cmath>

#include "app/palettes/PalettesSaisie.h"
#include "app/prefs/RaccourcisClavier.h"
#include "app/editing/SaisieNotes.h"
#include "engine/editing/Editing.h"
#include "engine/utils/EngineUtils.h"
#include "engine/dialogs/symbol/ReglagesSymbole.h"
#include "engine/selection/Selection.h"
#include "engine/drawing/Epellation.h"
#include "engine/drawing/PorteesAuPoint.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/editing/SuppressionEvenements.h"
#include "engine/score/ChampsEvenement.h"
#include "engine/score/MetriquesPortee.h"
#include "engine/score/Recalcul.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/score/TempsEvenements.h"
#include "engine/score/TimeModel.h"
#include "engine/layout/BarGeometry.h"
#include "engine/tools/settings/OutilsReglages.h"
#include "engine/utils/BlocageMaj.h"
#include "engine/score/Partition.h"
#include "toolkit/drawing/IxelShapes.h"
#include "workspace/Workspace.h"

namespace {

struct EtatCurseurClavier {
  bool mode = false;
  int16_t ligne = 0;
};
EtatCurseurClavier gCurseur;

constexpr int32_t kDureeCroche = 20160;
constexpr int16_t kAnnulAccord = 3;

// Null when the first selected staff is out of range or the score has no staff table, so callers
// test the result before using it.
PorteeHandle PorteeCurseur(PartitionHandle score) {
  const int32_t f = (*score)->firstSelectedStaff;
  if (f < 0 || f >= (*score)->staffCount || (*score)->staves == nullptr) return nullptr;
  return (*score)->staves[f];
}

// An empty (or one-tick) range on one staff, not a selection of symbols.
bool CurseurPresent(PartitionHandle score) {
  // The range may be 0 or 1 tick long: 100 to 101 gives 2 and passes, 100 to 102 gives 3 and does
  // not.
  const PartitionRecord* p = *score;
  return p->firstSelectedStaff == p->lastSelectedStaff && p->selectionKind != SelectionEvenements &&
         p->selectionEnd - p->selectionStart + 1 <= 2;
}

const EvenementRecord& Ev(PorteeHandle staff, int32_t i) {
  return reinterpret_cast<const EvenementRecord*>(*(*staff)->events)[i];
}
// The notes of a chord are consecutive events of which only the last advances time. An event whose
// predecessor does not advance is therefore a later member of the same chord.
bool Avance(PorteeHandle staff, int32_t i) { return EvtAvanceTemps(Ev(staff, i)); }
bool Valide(PorteeHandle staff, int32_t i) { return i >= 0 && i < (*staff)->eventCount; }

// The written step (C of octave 0 is 0) the caret line stands for at time t.
int32_t DegreCurseur(PorteeHandle staff, int32_t t) {
  // Maps each semitone to the white key at or below it. With a reference note of 64, the octave
  // gives 7 * 5 = 35 and entry 4 gives 2, so step 37; a caret line of 3 makes it 40.
  static constexpr int8_t kBlanches[12] = {0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6};
  const int16_t r = GetNoteRefPortee(staff, t);
  return gCurseur.ligne + 7 * (r / 12) + kBlanches[((r % 12) + 12) % 12];
}

// The caret's note at time t in a key without sharps or flats, with the palette's accidental.
void NoteCurseur(PorteeHandle staff, int32_t t, EvenementRecord* note) {
  // The key is left empty so that the accidental comes from the palette alone, not from the key
  // signature in force.
  ArmureRecord key{};
  InitArmure(0, ModeMajeur, &key);
  *note = EvenementRecord{};
  CalculeHauteurMidi(staff, DegreCurseur(staff, t), t, GetAlterationSaisie(), &key, note);
}

// The event of the note under the caret: in the chord of event o, the note written on the
// caret's step; -1 when none.
int32_t NoteSousCurseur(PorteeHandle staff, int32_t o, int32_t t) {
  // Goes back to the chord's first member, since o may be any of its notes.
  int32_t debut = o;
  while (debut > 0 && !Avance(staff, debut - 1)) --debut;
  const int32_t cible = DegreCurseur(staff, t);
  for (int32_t i = debut; Valide(staff, i); ++i) {
    if (Ev(staff, i).pitch >= 0) {
      int16_t step = 0;
      uint8_t kind = 0;
      // Written steps are compared, not pitches, so a note matches whatever its accidental. Rests
      // have a negative pitch and are passed over.
      GetDegreNoteEcrite(staff, &Ev(staff, i), GetDebutEvenement(staff, i), &step, &kind);
      if (step == cible) return i;
    }
    if (Avance(staff, i)) break;
  }
  return -1;
}

// The caret at time t (one tick long) on the same staves, without redraw.
void PlaceCurseur(PartitionHandle score, int32_t t) {
  (*score)->selectionStart = t;
  (*score)->selectionEnd = t + 1;
}

bool InsereAuCurseur(PartitionHandle score, PorteeHandle staff, int32_t code) {
  const int32_t caret = (*score)->selectionStart;
  const bool listen = ReglagesGeneraux().EchoNotePosee != 0;
  if (code == kEditInsertARestAtTheCaret) return InsereNoteAuTemps(staff, -1, 64, 2, caret, true, false) >= 0;
  int32_t t = caret;
  if (code == kEditAddANoteToTheChordAtTheCaret) {
    const int32_t o = GetEvenementAtTemps2(staff, caret);
    if (!Valide(staff, o)) return false;
    // The caret may stand inside the event, so the note is added at the event's start, and its
    // pitch is worked out for that time too.
    t = GetDebutEvenement(staff, o);
  }
  EvenementRecord note{};
  NoteCurseur(staff, t, &note);
  const int32_t index =
      InsereNoteAuTemps(staff, note.pitch, 64, static_cast<uint8_t>(note.notation), t, code == kEditInsertANoteAtTheCaret,
                        listen);
  return code == kEditInsertANoteAtTheCaret && index >= 0;
}

bool SupprimeNoteCurseur(PartitionHandle score, PorteeHandle staff) {
  if ((*staff)->eventCount <= 0) return false;
  const int32_t caret = (*score)->selectionStart;
  const int32_t o = GetEvenementAtTemps2(staff, caret);
  if (!Valide(staff, o)) return false;
  int32_t c = NoteSousCurseur(staff, o, caret);
  if (c < 0) {
    c = o;
    // With no note on the caret's step, the event there is still deleted if it stands alone, such
    // as a rest or a single note at another height. A chord is left as it is, because nothing
    // tells which note is meant.
    if (!Avance(staff, c) || (c > 0 && !Avance(staff, c - 1))) return false;
  }
  // A later note of a chord goes alone; the caret stays.
  const bool seule = c > 0 && !Avance(staff, c - 1);
  if (!seule && !Avance(staff, c)) return false;
  // Must come before the deletion: afterwards index c no longer names this event and its start
  // could not be read.
  if (!seule) PlaceCurseur(score, GetDebutEvenement(staff, c));
  SupprimeSymbolePortee(staff, c, true, true);
  if (DocumentPartition* doc = (*score)->document) InvalideZonePartition(doc, 15);
  return true;
}

// Marks the members first and removes them in one go, so the indices stay valid during the walk
// back. The undo step is taken before the first mark, and the chord's start is read while the
// chord still exists.
bool SupprimeAccordCurseur(PartitionHandle score, PorteeHandle staff) {
  const int32_t o = GetEvenementAtTemps2(staff, (*score)->selectionStart);
  if (!Valide(staff, o)) return false;
  DebutBlocageMaj(score);
  RememberUndoStepForPart(staff, kAnnulAccord);
  const int32_t debut = GetDebutEvenement(staff, o);
  int32_t i = o;
  MarqueSymboleASupprimer(staff, i);
  while (i > 0 && !Avance(staff, i - 1)) MarqueSymboleASupprimer(staff, --i);
  SupprimeSymbolesMarques(staff);
  PlaceCurseur(score, debut);
  // The rest of the staff moved back: the layout is made again from the chord's measure on.
  InvalideCalculsTemps(score, RecalculHorizontal | RecalculTemps, debut, INT32_MAX);
  if (DocumentPartition* doc = (*score)->document) InvalideZonePartition(doc, 15);
  FinBlocageMaj(score);
  return true;
}

// The clef tool's dialog (clef, key and time tabs) at the caret's bar.
bool OutilReglagesPorteeCurseur(PartitionHandle score, int32_t time) {
  DocumentPartition* doc = (*score)->document;
  PorteeHandle staff = PorteeCurseur(score);
  if (doc == nullptr || doc->currentScore != score || staff == nullptr) return false;
  // The start can be negative: extending back to a first event at time 0 asks for -1.
  OutilClef(doc, staff, TimeToPixel(score, std::max<int32_t>(time, 0)));
  return true;
}

bool ProprietesSymboleCurseur(PartitionHandle score, PorteeHandle staff, int32_t n) {
  DocumentPartition* doc = (*score)->document;
  return doc != nullptr && doc->currentScore == score &&
         DialogueReglagesGraphiques(doc, (*staff)->index, n, false, -1, -1, false, nullptr);
}

}  // namespace

// Rebuilt from nothing at each call, so removing either shortcut turns the mode off again.
void MetAJourModeCurseurClavier() {
  bool haut = false, bas = false;
  for (int16_t i = 0; i < NbRaccourcis(); ++i) {
    const int32_t c = GetRaccourci(i)->commande;
    haut = haut || c == kEditCaretUp;
    bas = bas || c == kEditCaretDown;
  }
  gCurseur.mode = haut && bas;
}

bool IsModeCurseurClavier() { return gCurseur.mode; }
int16_t GetLigneCurseurClavier() { return gCurseur.ligne; }
void SetLigneCurseurClavier(int16_t line) { gCurseur.ligne = line; }

bool ExecuteCommandeCurseur(PartitionHandle score, int32_t code, const char*) {
  if (score == nullptr) return false;
  DocumentPartition* doc = (*score)->document;
  switch (code) {
    case kEditCaretUp:
    case kEditCaretDown:
      gCurseur.ligne = static_cast<int16_t>(gCurseur.ligne + (code == kEditCaretUp ? 1 : -1));
      if (doc != nullptr) InvalideZonePartition(doc, 15);
      return true;
    case kEditExtendTheSelectionBack:
    case kEditExtendTheSelectionForward:
      EtendSelectionSymbole(score, code == kEditExtendTheSelectionForward);
      return true;
    case kEditStaffSettingsAtTheCaret:
      return OutilReglagesPorteeCurseur(score, (*score)->selectionStart);
    default:
      break;
  }
  PorteeHandle staff = PorteeCurseur(score);
  // The commands above this test work outside caret mode as well; those below need a single time
  // and a single staff to act on.
  if (!gCurseur.mode || staff == nullptr || !CurseurPresent(score)) return false;
  switch (code) {
    case kEditInsertANoteAtTheCaret:
    case kEditAddANoteToTheChordAtTheCaret:
    case kEditInsertARestAtTheCaret:
      if (!InsereAuCurseur(score, staff, code)) return false;
      if (code != kEditAddANoteToTheChordAtTheCaret) SaisieNotes().derniereSaisie = 1;
      return code != kEditAddANoteToTheChordAtTheCaret;
    case kEditDeleteTheNoteAtTheCaret: return SupprimeNoteCurseur(score, staff);
    case kEditDeleteTheChordAtTheCaret: return SupprimeAccordCurseur(score, staff);
    case kEditPropertiesOfTheSymbolAtTheCaret: {
      const int32_t o = GetEvenementAtTemps2(staff, (*score)->selectionStart);
      const int32_t c = Valide(staff, o) ? NoteSousCurseur(staff, o, (*score)->selectionStart) : -1;
      return c >= 0 && ProprietesSymboleCurseur(score, staff, c);
    }
    default: return false;
  }
}

// Backwards, nothing happens when no event precedes the one found. Forwards, a staff with no
// further event grows by the fixed step, as an empty one does. Without a document the new range is
// dropped.
void EtendSelectionSymbole(PartitionHandle score, bool forward) {
  PartitionRecord* p = *score;
  PorteeHandle staff = PorteeCurseur(score);
  int32_t debut = p->selectionStart, fin = p->selectionEnd;
  const bool evenements = staff != nullptr && (*staff)->eventCount > 0;
  if (forward) {
    const int32_t e = evenements ? GetEvenementAtTemps(staff, fin + 1) : -1;
    fin = Valide(staff, e) ? GetDebutEvenement(staff, e) : fin + kDureeCroche;
  } else if (evenements) {
    const int32_t d = GetEvenementAtTemps(staff, debut - 1);
    if (d <= 0) return;
    debut = GetDebutEvenement(staff, d - 1) - 1;
  } else {
    debut -= kDureeCroche;
  }
  DocumentPartition* doc = p->document;
  if (doc == nullptr) return;
  SetScoreSelection(doc, p->firstSelectedStaff, debut, fin, p->lastSelectedStaff, 0);
  InvalideZonePartition(doc, 15);
}

// A rectangle from 100 to 101 becomes 93 to 108. Wider ones are true selections and keep their
// size.
void ElargitRectCurseur(Rect* r) {
  if (!gCurseur.mode || r == nullptr || r->right - r->left > 1) return;
  r->left = static_cast<int16_t>(r->left - 7);
  r->right = static_cast<int16_t>(r->right + 7);
}

void DessineCurseurHauteur(PartitionHandle score, const Rect* selection) {
  // Needs the rectangle as it was before ElargitRectCurseur: a caret 0 or 1 wide comes out of it
  // 14 or 15 wide and would be turned away here.
  if (!gCurseur.mode || score == nullptr || selection == nullptr || selection->right - selection->left > 2) return;
  PorteeHandle staff = PorteeCurseur(score);
  DocumentPartition* doc = (*score)->document;
  if (staff == nullptr || doc == nullptr || !CurseurPresent(score)) return;
  const int32_t mesure = GetMesureAtTemps(score, (*score)->selectionStart);
  const double y = GetHautVisiblePortee(doc, static_cast<int16_t>((*score)->firstSelectedStaff), mesure) +
                   (*staff)->formesBande.ligneBaseEcran - gCurseur.ligne * InterlignePortee(*staff) / 2.0;
  const int32_t yi = static_cast<int32_t>(std::lround(y));
  const Rect marque{static_cast<int16_t>(yi - 2), static_cast<int16_t>(selection->left - 7),
                    static_cast<int16_t>(yi + 2), static_cast<int16_t>(selection->left + 7)};
  // Inverting is its own undo: a second call at the same place, without a redraw in between, wipes
  // the mark out.
  InvertRect(&marque);
}

// Also switches the mode off, so MetAJourModeCurseurClavier has to run again before the caret
// commands work.
void ResetCurseurClavier() { gCurseur = EtatCurseurClavier{}; }
