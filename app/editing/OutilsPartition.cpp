/*
 * Turns mouse gestures on the score into edits, selections, listening and zooming, and plugs these
 * tools into the tables the mouse dispatcher and the gestures call through. A note click gathers
 * the palettes' settings in a working event, finds the symbol under the point, then inserts,
 * modifies or adds a grace note inside an update lock, with the undo step taken beforehand. The
 * drag tools share a pattern: loop while the button is down, scroll if needed, then convert the
 * mouse position again. Lengths are computed by small helpers that apply or strip tuplets and dots
 * in integer arithmetic. InstalleOutilsPartition has to run before the dispatcher can reach any of
 * this.
 */
#include "app/editing/OutilsPartition.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "app/palettes/PaletteDurees.h"
#include "app/palettes/PalettesNotes.h"
#include "app/palettes/PalettesSaisie.h"
#include "app/shell/CotesPage.h"
#include "app/shell/CommandesMesures.h"
#include "app/shell/CommandesPartition.h"
#include "app/editing/DeplacementSymboles.h"
#include "app/shell/EditeurLigneTexte.h"
#include "app/shell/FenetresDocuments.h"
#include "app/shell/Menus.h"
#include "app/editing/OutilsEntete.h"
#include "app/shell/Panneaux.h"
#include "engine/editing/Editing.h"
#include "engine/files/ScoreFiles.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/links/ScoreLinks.h"
#include "engine/markdrawing/DessinMarques.h"
#include "engine/utils/EngineUtils.h"
#include "engine/dialogs/symbol/ReglagesSymbole.h"
#include "engine/playback/Playback.h"
#include "engine/selection/Selection.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/drawing/Curseurs.h"
#include "engine/drawing/PorteesAuPoint.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/editing/ActionsMesure.h"
#include "engine/editing/Panes.h"
#include "engine/editing/PartieTablature.h"
#include "engine/files/Mesures.h"
#include "engine/files/ProtectionDocument.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/RappelsGestes.h"
#include "engine/hooks/RappelsOutilsSouris.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/layout/BarGeometry.h"
#include "engine/links/Hampes.h"
#include "engine/links/OstLiaison.h"
#include "engine/links/OstLiaisonCoule.h"
#include "engine/playback/EcouteNotes.h"
#include "engine/prefs/EtatOutils.h"
#include "engine/score/AccesEvenements.h"
#include "engine/score/Evenements.h"
#include "engine/score/Groupes.h"
#include "engine/score/Recalcul.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/score/SaisieCourante.h"
#include "engine/stafftypes/EditionGregorienne.h"
#include "engine/stafftypes/ValeursNotes.h"
#include "engine/tools/EvenementsAuPoint.h"
#include "engine/tools/OutilsSouris.h"
#include "engine/tools/SymbolesAuPoint.h"
#include "engine/utils/BlocageMaj.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "engine/score/Partition.h"
#include "engine/pitch/NotesAjoutees.h"
#include "engine/click/AideCible.h"
#include "script/EvenementsScript.h"
#include "script/objects/ScriptDialog.h"
#include "script/SymbolesScript.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelRects.h"
#include "workspace/Workspace.h"

using acces_evenements::Evts;
using acces_evenements::Nb;

namespace {

// Accidental code for none chosen: ModifieSymbole leaves the pitch alone when it gets this value,
// and a one-shot accidental falls back to it. It is distinct from 0, which AlterationInsertion
// treats as a code still to be resolved against the key.
constexpr uint8_t kAlterationAucune = 2;

// A ratio byte applied to a length: x multiplier / divisor (0x11 and empty bytes leave it).
int32_t SansNolet(int32_t duree, uint8_t ratio) {
  // Recovers the length before the tuplet. With multiplier 3 and divisor 2, 320 gives 320 x 3 / 2
  // = 480.
  if (ratio == kRatioSansNolet || NoletMult(ratio) < 1 || NoletDiv(ratio) < 1) return duree;
  // The product is formed in 64 bits, since a long duration times the multiplier could exceed 32
  // bits before the division.
  return static_cast<int32_t>(static_cast<int64_t>(duree) * NoletMult(ratio) / NoletDiv(ratio));
}
// Inverse of SansNolet: with multiplier 3 and divisor 2, 480 gives 320. The division truncates, so
// a round trip may lose a unit: 100 becomes 66, and 66 comes back as 99.
int32_t AvecNolet(int32_t base, uint8_t ratio) {
  if (NoletMult(ratio) < 1 || NoletDiv(ratio) < 1) return base;
  return static_cast<int32_t>(static_cast<int64_t>(base) * NoletDiv(ratio) / NoletMult(ratio));
}

// The undotted length of a length written with `points` dots, and that length dotted.
int32_t SansPoints(int32_t duree, int16_t points) {
  // One dot made the length 3/2 of its base, so 720 gives 480; two dots made it 7/4, so 840 gives
  // 480 as well.
  if (points == 1) return static_cast<int32_t>(static_cast<int64_t>(duree) * 2 / 3);
  if (points == 2) return static_cast<int32_t>(static_cast<int64_t>(duree) * 4 / 7);
  return duree;
}

// The palettes' duration changes on a clicked symbol: the tuplet, then the dots. `avant` is
// the symbol as it was, `ev` the working copy with the palettes applied again.
void ChangeDureeSymbole(PorteeHandle staff, const EvenementRecord& avant, EvenementRecord* ev, bool marquesActives) {
  // GetRatioNoteCourant answers whether a tuplet is chosen and fills t; the ratio is used only in
  // that case.
  TupletRecord t{};
  if (GetRatioNoteCourant(&t)) {
    const uint8_t ratio = t.ratio, affichage = t.affichage;
    // The old tuplet is stripped before a new one is applied, so ratios replace each other and do
    // not pile up: 320 under 3/2 goes back to 480, then 5/4 gives 480 x 4 / 5 = 384.
    const int32_t base = SansNolet(avant.duration, avant.ratio);
    // Clicking with the tuplet the symbol already has takes it off, so the same click works as a
    // toggle.
    if (ratio == avant.ratio) {
      ev->duration = base;
      ev->ratio = kRatioSansNolet;
    } else {
      ev->duration = AvecNolet(base, ratio);
      ev->ratio = ratio;
      ev->ratio2 = affichage;
    }
  } else if (!marquesActives && avant.ratio != kRatioSansNolet) {
    ev->ratio = kRatioSansNolet;
  }
  const int32_t points = GetCodePointeCourant();
  if (points == 1 || points == 2) {
    // Dots build on the length the tuplet change of the same click gave, not on the length
    // before it (which would drop the tuplet's length and keep its block).
    const int16_t presents = NbPointsSymbole(staff, ev);
    const int32_t base = SansPoints(ev->duration, presents);
    // The same number of dots again removes them, another number replaces them: with one dot
    // chosen, a dotted 720 returns to 480; with two chosen, it becomes 480 x 7 / 4 = 840.
    ev->duration = presents == points ? base : AvecPoints(base, points);
  }
}

// Accidental 0 on insertion turns into 2 where the key leaves the pitch class to at most
// one degree.
uint8_t AlterationInsertion(PorteeHandle staff, int32_t temps, int32_t pitch, uint8_t alteration) {
  // An explicit accidental is kept as it is, and a rest, whose pitch is negative, has no pitch
  // class to look up.
  if (alteration != 0 || pitch < 0) return alteration;
  PartitionHandle score = (*staff)->score;
  const int16_t mesure = static_cast<int16_t>(std::max(GetMesureAtTemps(score, std::max(temps, 0)), 0));
  // Without a staff setting for this measure there is no key to read, so no accidental is imposed.
  if (GetIndexReglagePorteeMesure(staff, mesure) < 0) return kAlterationAucune;
  ArmureRecord armure{};
  GetArmureReglageMesure(staff, mesure, &armure);
  static const int32_t kBases[7] = {0, 2, 4, 5, 7, 9, 11};
  static const int32_t kDecalages[6] = {0, 1, 0, -1, 2, -2};
  int32_t n = 0;
  // Counts the degrees that the key places on the clicked pitch class. With the fourth degree
  // raised, 5 + 1 = 6 matches pitch 66 once and the result is 2; if the fifth were also lowered, 7
  // - 1 = 6 would match too, and code 0 would be kept.
  for (int32_t d = 0; d < 7; ++d) {
    // Codes of 6 and above would read past kDecalages, so they count as an unaltered degree.
    const int32_t code = armure.degres[d] < 6 ? armure.degres[d] : 0;
    // Adding 12 before the second remainder keeps a lowered first degree in range: 0 - 1 = -1
    // becomes 11.
    if (((kBases[d] + kDecalages[code]) % 12 + 12) % 12 == pitch % 12) ++n;
  }
  return n <= 1 ? kAlterationAucune : alteration;
}

// Values of the Tablature palette and the echo preference the call restores.
struct Sauvegarde {
  // The initialisers read the palette when the object is built and the destructor writes it back,
  // so every return of InjecteSymbole after that point restores the position, whatever the pitch
  // and menu hooks chose meanwhile.
  int16_t posCase = GetPosCaseTablature();
  int16_t cordeCase = GetPosCordeTablature();
  // Taken before the insertion and consulted after it to decide whether the chord sounds. The
  // destructor puts back the two tablature fields and not this one.
  uint8_t echo = ReglagesGeneraux().EchoNotePosee;
  ~Sauvegarde() {
    SetPosCaseTablature(posCase);
    SetCordeCaseTablature(cordeCase);
  }
};

// Modification of symbol `index` with the palettes' settings; its index or -1.
int32_t ModifieSymbole(DocumentPartition* doc, PorteeHandle staff, int32_t index, Point sp, uint8_t alteration,
                       const MarqueRecord* marques) {
  // The original is kept for comparison while all changes go to a copy. The event in the staff is
  // replaced only near the end, once the resulting length is known to be usable.
  const EvenementRecord avant = Evts(staff)[index];
  EvenementRecord ev = avant;
  ev.changed = 1;
  // Receives the marks of this second palette pass and is then dropped; the caller applies those
  // from its own pass, which arrive in marques.
  MarqueRecord encore[4];
  AppliqueReglagesPaletteNote(staff, &ev, index, encore);
  const bool marquesActives = marques[0].Type != 0;
  auto position = (*staff)->ops.hauteurAPosition;
  if (alteration != kAlterationAucune && position != nullptr) {
    // The accidental is tried on a scratch event first. If neither pitch nor notation moves, it is
    // treated as not chosen, and the symbol keeps its pitch and takes the branch for clicks
    // without accidental below.
    EvenementRecord essai = ev;
    position(staff, sp.h, sp.v, alteration, &essai, false);
    if (essai.pitch == avant.pitch && essai.notation == avant.notation) alteration = kAlterationAucune;
    if (alteration != kAlterationAucune) {
      ev.pitch = essai.pitch;
      ev.notation = essai.notation;
    }
  }
  EvenementRecord palettes = ev;
  // ev.changed was forced to 1 above, which alone would make the two records differ. Restoring the
  // old flag lets the comparison tell whether the palettes or the accidental really altered
  // something.
  palettes.changed = avant.changed;
  // The last argument tells whether the click already did something else. With no tuplet chosen,
  // an existing ratio is cleared only when it did not.
  ChangeDureeSymbole(staff, avant, &ev, marquesActives || std::memcmp(&palettes, &avant, sizeof avant) != 0);
  const int32_t debut = GetDebutEvenement(staff, index);
  if (alteration == kAlterationAucune && (*staff)->ops.positionEcran != nullptr) {
    int8_t sens = 0;
    (*staff)->ops.positionEcran(staff, debut, 0, &ev, &sens);
  }
  if (GetDureeBrute() >= 1) ev.duration = GetDureeBrute();
  // A symbol without length is refused before anything is stored; the caller sees -1 and takes
  // back its undo step.
  if (ev.duration < 1) return -1;
  Evts(staff)[index] = ev;
  // A new length shifts the symbols after this one, so their starts must be dropped before the
  // redraw reads them.
  InvalideDebutsEvenements(staff, index);
  RedessineApresEditionPortee(doc, staff, 1);
  EngineMarkPartSungDirty(staff);
  return index;
}

}  // namespace

// Returns early on refusals, and takes the undo step before the first change to the staff. The
// second button's menu and Gregorian staves finish on their own; the rest runs under the update
// lock. A grace note, modification or insertion that fails undoes the step when withStatus is set.
int32_t InjecteSymbole(DocumentPartition* doc, PorteeHandle staff, int32_t point, int16_t withStatus,
                       int16_t fromStaffKind, int16_t toolFlag, bool secondButton) {
  if (doc == nullptr || staff == nullptr || (*staff)->score == nullptr) return -1;
  // A mouse insertion changes the document as keys do: the protection is asked first.
  if (IsEditionProtegee(doc, true)) return -1;
  PartitionHandle score = (*staff)->score;
  Sauvegarde sauve;
  KillScriptOnScoreChange();
  EvenementRecord ev{};
  InitSymboleNote(staff, &ev, 0, 0);
  uint8_t alteration = GetAlterationSaisie();
  MarqueRecord marques[4];
  // The index -1 means that the settings go to a new event and not to one of the staff. The marks
  // are collected in marques and applied later, once the symbol exists.
  const bool hampeAuto = AppliqueReglagesPaletteNote(staff, &ev, -1, marques);
  const int16_t modeGrace = GetModeNoteGrace();
  // On a piano roll, a call with fromStaffKind 0 counts as a grace-note click even when no grace
  // mode is on.
  const bool grace = modeGrace == 1 || modeGrace == 2 || ((*staff)->kind == TypePorteePianoRoll && fromStaffKind == 0);
  // Grace notes take no time of their own. The zero also steers the click away from insertion, and
  // a grace click on empty space ends at the zero-length test below.
  const int32_t duree = grace ? 0 : GetDureeBrute();
  const int16_t mode = GetModeEditionCourant();
  const Point sp = PointPorteeFenetre(doc, staff, point);
  const int32_t index = GetIndexSymboleAtPoint(doc, staff, -1, sp.h, sp.v, true, nullptr);
  // Empty space leads to insertion; on a symbol, a chosen duration inserts unless the mode is 3.
  // So 480 on a symbol inserts in mode 1 and modifies in mode 3, while 0 on a symbol modifies in
  // both.
  const bool insertion = index < 0 || (duree >= 1 && mode != 3);
  // A staff without a place in the score takes no new symbol, though a symbol it already holds can
  // still be modified.
  if (index < 0 && (*staff)->index < 0) return -1;
  // No duration chosen and no symbol under the point: nothing to modify, and a symbol of no
  // length is never inserted.
  if (index < 0 && duree == 0) return -1;
  // Scripts may veto a change to an existing symbol. They are asked before the undo step is taken,
  // so a refusal leaves no step behind; the index is still returned, as the symbol was hit.
  if (!insertion &&
      !ScriptEventAllows(CallScriptEvent(doc, "OnWillInjectSymbol", kTypeScriptSymbole,
                                         static_cast<int32_t>(GetSymbolScriptId(staff, index)), 0, 0, 0, 0, 0, 0))) {
    RecalculeDocument(doc);
    return index;
  }
  if ((*staff)->ops.hauteurAPosition != nullptr) (*staff)->ops.hauteurAPosition(staff, sp.h, sp.v, alteration, &ev, true);
  // The step has to be recorded before the menu, the Gregorian click or the insertion touches the
  // staff, otherwise undo would bring back a state that is already changed.
  if (withStatus != 0) {
    RememberUndoStepForPart(staff, fromStaffKind != 0 ? 2 : 208);
    SetUndoLabelFromStaff(staff);
  }
  if (secondButton && (*staff)->ops.menuSymbole != nullptr) {
    // The menu works on a copy, of the symbol hit or of the event about to be entered, so the
    // staff holds its old event until the menu reports that it handled the click.
    EvenementRecord copie = index >= 0 ? Evts(staff)[index] : ev;
    uint8_t pris = 0;
    if ((*staff)->ops.menuSymbole(staff, sp.h, sp.v, index, static_cast<char>(alteration), &copie, &pris, nullptr, false)) {
      // The index is checked again because the event count may have changed while the menu was up;
      // a copy with a negative pitch is not stored.
      if (index >= 0 && index < Nb(staff) && copie.pitch >= 0) Evts(staff)[index] = copie;
      EngineMarkPartSungDirty(staff);
      ActiveDocument(doc, staff);
      return index;
    }
    // The fret menu of a tablature may have chosen the fret of the note to enter.
    if (GetPartStaffRecord(staff) != nullptr && (*staff)->ops.hauteurAPosition != nullptr)
      (*staff)->ops.hauteurAPosition(staff, sp.h, sp.v, alteration, &ev, true);
  }
  // These staves have their own click handling, which must return here, before the update lock is
  // taken.
  if (IsPorteeGregorienne(staff)) {
    ClicPorteeGregorienne(doc, staff, sp);
    AjusteDefilementPartition(doc);
    return index;
  }
  // Remembered to detect, at the end, that the edit changed the number of measures.
  const int16_t mesures = (*score)->measureCount;
  int32_t resultat = -1;
  // Each path from here must reach a FinBlocageMaj: one stands in the grace-note branch, the other
  // near the end. A return added between them would leave the score's updates blocked.
  DebutBlocageMaj(score);
  if (!insertion && (*staff)->kind != TypePorteeBatterie && grace) {
    const int32_t g = AjouteAppogiature(staff, index, modeGrace == 2 ? 1 : 0, 0, alteration, true, -1);
    FinBlocageMaj(score);
    // Without an undo step to take back, a refused grace note goes on to the redraw and then
    // returns -1. On success the result is the index of the main symbol, not of the grace note.
    if (g < 0 && withStatus != 0) {
      UndoLastStep(doc, 1);
      ForgetCurrentUndoStep(doc);
      return -1;
    }
    RedessineApresEditionPortee(doc, staff, 1);
    return g < 0 ? -1 : index;
  }
  if (!insertion && (*staff)->kind != TypePorteeBatterie) {
    resultat = ModifieSymbole(doc, staff, index, sp, alteration, marques);
  } else {
    // Resolved with the pitch the hook gave the event and the time of the click, since the key may
    // differ from one measure to the next.
    alteration = AlterationInsertion(staff, GetTempsClicPortee(doc, staff, sp.h, sp.v, nullptr), ev.pitch, alteration);
    // A clicked note takes the chosen dots and tuplet as a typed one does.
    ev.duration = duree >= 1 ? DureeSaisiePalettes(duree, &ev) : duree;
    // A one-shot accidental goes back to none in the palette now; the local copy still holds it
    // for this note.
    if (ReglagesGeneraux().AlterationVolatile != 0) SetAlterationSaisie(kAlterationAucune);
    // A second-button insertion runs with the strict-measure preference switched off. The saved
    // value is put back right after the call, whatever its result, so nothing may return in
    // between.
    const uint8_t strict = ReglagesGeneraux().EditeMesureStrict;
    if (secondButton) ReglagesGeneraux().EditeMesureStrict = 0;
    resultat = InsereSymboleAuPoint(doc, staff, sp.h, sp.v, &ev, static_cast<char>(alteration), hampeAuto, true,
                                    toolFlag != 0, true);
    ReglagesGeneraux().EditeMesureStrict = strict;
    // For a negative palette duration without automatic snapping, these two flag bits come from
    // the palettes' event; the other bits stay as the insertion set them.
    if (resultat >= 0 && duree < 0 && ReglagesGeneraux().AccrocheAuto == 0) {
      const uint8_t bits = EvtLigature | EvtHampeBas;
      Evts(staff)[resultat].flags = static_cast<uint8_t>((Evts(staff)[resultat].flags & ~bits) | (ev.flags & bits));
    }
  }
  if (resultat < 0) {
    if (withStatus != 0) {
      UndoLastStep(doc, 1);
      ForgetCurrentUndoStep(doc);
    }
  } else {
    // The list ends at the first mark of type 0, or after its four places.
    for (const MarqueRecord& m : marques) {
      if (m.Type == 0) break;
      BasculeMarqueSymbole(staff, resultat, &m, false);
    }
    // Placed once the note has its place (the palettes gave the marks their defaults before).
    if (marques[0].Type != 0) PlaceMarquesEvenement(staff, resultat);
    AjusteLiaisonsSymbole(staff, resultat);
    // Raised after the marks and links are in place, so that a script handler finds the finished
    // symbol.
    CallScriptEvent(doc, duree >= 1 && mode != 3 ? "OnInsertSymbol" : "OnInjectSymbol", kTypeScriptSymbole,
                    static_cast<int32_t>(GetSymbolScriptId(staff, resultat)), 0, 0, 0, 0, 0, 0);
    if (sauve.echo != 0) EcouteAccord(staff, resultat);
    RenumeroteObjetsPortee(staff);
  }
  RecalculeDocument(doc);
  // The general recalculation is enough for a change inside existing measures; a different measure
  // count also needs the measures and display rebuilt.
  if ((*score)->measureCount != mesures) RecalculeMesuresEtAffichage(score);
  FinBlocageMaj(score);
  // The insertion at the point activates the document itself (and copies the other panes).
  if (!insertion && resultat >= 0) ActiveDocument(doc, staff);
  MetAJourPalettes();
  return resultat;
}

// Works out the pitch of the click on a copy of the main event, then passes the grace note on as
// an offset from that event's pitch. The undo step is taken after the refusals, so a click on a
// rest or on no event leaves none.
int32_t AjouteNoteAccordAuPoint(DocumentPartition* doc, PorteeHandle staff, int32_t event, int32_t point,
                                bool withUndo) {
  const int16_t mode = GetModeNoteGrace();
  if (doc == nullptr || staff == nullptr || (mode != 1 && mode != 2)) return -1;
  KillScriptOnScoreChange();
  const Point sp = PointPorteeFenetre(doc, staff, point);
  const int32_t t = PixelToTime((*staff)->score, sp.h);
  if (event < 0) event = mode == 2 ? GetEvenementAtTemps2(staff, t) : GetEvenementAtTemps(staff, t);
  if (event < 0 || event >= Nb(staff) || Evts(staff)[event].pitch < 0) return -1;
  if (withUndo) RememberUndoStepForPart(staff, 222);
  const uint8_t alteration = GetAlterationSaisie();
  EvenementRecord ev = Evts(staff)[event];
  int32_t hauteur = ev.pitch;
  if ((*staff)->ops.hauteurAPosition != nullptr)
    hauteur = (*staff)->ops.hauteurAPosition(staff, sp.h, sp.v, alteration, &ev, false);
  // The offset is stored in a signed byte, hence the limits. A click at 64 over an event at 60
  // gives 4; a difference of 140 is held at 127.
  const int32_t decalage = std::clamp(hauteur - Evts(staff)[event].pitch, -128, 127);
  // The new grace note goes after the one under the point, first when none is.
  const Point w = UnpackPoint(point);
  int16_t sous = -1;
  if (GetAppogiatureAtPoint(doc, staff, w.h, w.v, 0, GetMesureAtX((*staff)->score, sp.h), &sous) < 0) sous = -1;
  // The position follows the grace note found: with sous at 1 the new one goes in at 2, and with
  // -1 at 0.
  const int32_t g = AjouteAppogiature(staff, event, mode == 2 ? 1 : 0, static_cast<int8_t>(decalage), alteration, true,
                                      sous + 1);
  RedessineApresEditionPortee(doc, staff, 1);
  ActiveDocument(doc, staff);
  return g;
}

namespace {

// The time under a window x.
int32_t TempsAuH(DocumentPartition* doc, int16_t h) {
  // Only the horizontal part matters for a time, so the vertical one is passed as 0.
  PointPartition p{};
  WindowXToScoreX(doc, PackePointFenetre(h, 0), &p);
  return PixelToTime(doc->currentScore, p.x);
}

// Gives a negative index when no staff is under the point, which callers must test before using
// it. Point takes v before h, the reverse of this function's parameters.
int16_t PorteeAuV(DocumentPartition* doc, int16_t h, int16_t v) {
  if (IsDocVueMode1(doc)) {
    PorteeHandle s = GetPorteeAtWindowPoint(doc, Point{v, h});
    return s != nullptr ? (*s)->index : -1;
  }
  const Point p{v, h};
  return GetIndexPorteeAtPoint(doc, &p, h, v, false);
}

// One auto-scroll step for a mouse outside the score area (the point packed v high, h low).
void DefileSiDehors(DocumentPartition* doc, Point mouse) {
  // Both halves pass through uint16_t so that a negative h cannot spread its sign into the v half:
  // v = 2 and h = -1 pack as 0x0002FFFF.
  DefilementAutomatique(doc, static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(mouse.v)) << 16 |
                                                  static_cast<uint16_t>(mouse.h)),
                        1, 1);
}

// The selection from (t1, s1) to (t2, s2), times and staves put in order.
void SelectionOrdonnee(DocumentPartition* doc, int32_t t1, int16_t s1, int32_t t2, int16_t s2) {
  // A leftward or upward drag gives reversed ends. They are swapped before the width test, and an
  // empty range is widened by one unit: 100 to 100 becomes 100 to 101.
  if (t2 < t1) std::swap(t1, t2);
  if (t2 == t1) ++t2;
  if (s2 < s1) std::swap(s1, s2);
  SetScoreSelection(doc, s1, t1, t2, s2, 0);
}

}  // namespace

// Least form: the insertion tools' mid-bar rule is not asked; the action goes to the boundary
// nearest its time.
int32_t AjouteActionMesureClic(DocumentPartition* doc, PorteeHandle, int32_t x) {
  KillScriptOnScoreChange();
  // Zero or less means that no bar kind is chosen, and the click is refused before an undo step is
  // recorded.
  const int16_t kind = GetTypeBarrePalette();
  if (doc == nullptr || doc->currentScore == nullptr || kind <= 0) return -1;
  PartitionHandle score = doc->currentScore;
  RememberUndoStep(doc, 1, 12, 1);
  const int32_t index = AjouteActionMesureATemps(score, kind, PixelToTime(score, x), true);
  if (index < 0) return -1;
  AligneTextesActionsMesure(score, index);
  RecalculeMesuresEtAffichage(score);
  InvalideCalculsPartition(score, 1);
  InvalideZonePartition(doc, 15);
  EngineMarkAllPartsSungDirty(score);
  MetAJourPalettes();
  ActiveDocument(doc, nullptr);
  return index;
}

// Without Shift, the pressed time and staff stay as the fixed corner, while each pass of the loop
// moves the opposite one and sets the selection again. A press outside the staves changes nothing.
int16_t SelectionneTempsSouris(DocumentPartition* doc, int16_t h, int16_t v) {
  if (doc == nullptr || doc->currentScore == nullptr) return 1;
  PartitionHandle score = doc->currentScore;
  const int16_t s = PorteeAuV(doc, h, v);
  const int32_t t = TempsAuH(doc, h);
  if (s < 0) return 1;
  if (IsShiftDown()) {
    int32_t debut = (*score)->selectionStart, fin = (*score)->selectionEnd;
    int32_t premiere = (*score)->firstSelectedStaff, derniere = (*score)->lastSelectedStaff;
    // A click before the start moves the start, any other moves the end, so a click inside
    // shortens the range: from 100-200, a click at 50 gives 50-200 and one at 150 gives 100-150.
    // Staves follow the same idea: from 2-5, a click on 3 gives 2-3.
    if (t < debut)
      debut = t;
    else
      fin = t;
    if (s >= premiere)
      derniere = s;
    else
      premiere = s;
    SetScoreSelection(doc, premiere, debut, fin, derniere, 0);
    return 1;
  }
  SetScoreSelection(doc, s, t, t + 1, s, 0);
  int32_t fin = t + 1;
  int16_t derniere = s;
  Point mouse{};
  while (StillDownWait(&mouse)) {
    // Scrolling comes before the conversion, because the same window x stands for another time
    // once the score has moved.
    DefileSiDehors(doc, mouse);
    const int32_t ici = TempsAuH(doc, mouse.h);
    // A time below -2 is ignored and the last end kept.
    if (ici >= -2) fin = ici;
    const int16_t sous = PorteeAuV(doc, mouse.h, mouse.v);
    // Away from any staff, the selection keeps the last staff it has, so it does not collapse when
    // the mouse leaves the score.
    derniere = sous >= 0 ? GetDernierePorteeAjoutee(score, sous) : static_cast<int16_t>((*score)->lastSelectedStaff);
    SelectionOrdonnee(doc, t, s, fin, derniere);
  }
  SelectionOrdonnee(doc, t, s, fin, derniere);
  return 1;
}

// Stops playback first, then listens at the pressed point and at each mouse position until
// release. The point already carries both coordinates, so v is not used.
int16_t EcouteSouris(DocumentPartition* doc, PorteeHandle staff, int16_t v, int32_t point) {
  if (doc == nullptr || staff == nullptr) return 1;
  StoppeLecture(0, 0);
  (void)v;
  // The last symbol heard is remembered with its staff, as an index alone could match a symbol of
  // another staff. Empty space does not clear it: coming straight back to the same symbol is
  // silent, while coming back after another one sounds it again.
  int32_t dernier = -1;
  PorteeHandle derniereP = nullptr;
  auto ecoute = [&](Point p) {
    PartitionHandle score = doc->currentScore;
    const int16_t n = PorteeAuV(doc, p.h, p.v);
    PorteeHandle sous = n >= 0 && n < (*score)->staffCount ? (*score)->staves[n] : nullptr;
    int32_t i = -1;
    if (sous != nullptr) {
      const Point sp = PointPorteeFenetre(doc, sous, PackePointFenetre(p.h, p.v));
      i = IsPorteeGregorienne(sous) ? NoteProcheGregorienne(sous, sp)
                                    : GetIndexSymboleAtPoint(doc, sous, -1, sp.h, sp.v, true, nullptr);
    }
    // Each symbol sounds once, as the mouse reaches it.
    if (i < 0 || (i == dernier && sous == derniereP)) return;
    dernier = i;
    derniereP = sous;
    SetCurseurNum(6);
    EcouteSymbole(sous, i, &Evts(sous)[i], nullptr);
  };
  // The pressed point is heard before the loop, so a click too short for the loop still sounds.
  ecoute(UnpackPoint(point));
  Point mouse{};
  while (StillDownWait(&mouse)) {
    DefileSiDehors(doc, mouse);
    ecoute(mouse);
    IdleEcouteNotes();
  }
  SetCurseurNum(5);
  return 1;
}

// Least form: the view tool (kind 13) does nothing; its action belongs to the missing palettes.
int16_t ZoomAuPoint(DocumentPartition* doc, int16_t kind, int32_t point) {
  if (doc == nullptr || doc->currentScore == nullptr) return 1;
  const Point pt = UnpackPoint(point);
  const int16_t h = pt.h, v = pt.v;
  // The view tool drags the score by hand.
  if (kind == 13) {
    DefileAvecMain(doc, point);
    return 1;
  }
  const int16_t zoom = (*doc->currentScore)->resolutionH;
  Point fin{v, h};
  // The wait answers "held in place"; a drag is a button still down once it returns, moved or held.
  WaitClickOrDoubleClick();
  Point mouse{};
  if (StillDownWait(&mouse)) {
    SetCurseurNum(41);
    fin = mouse;
    while (StillDownWait(&mouse)) fin = mouse;
    const int32_t l = std::abs(fin.h - h), t = std::abs(fin.v - v);
    // Both sides must be non-zero, since each is a divisor below; a flat or narrow drag is handled
    // as a click instead.
    if (l > 0 && t > 0) {
      Rect zone{};
      ZonePartition(doc, 0, &zone);
      // The smaller ratio is taken so that the whole rectangle fits. For an area of 800 x 600 and
      // a drag of 200 x 100 the ratios are 4 and 6; 4 is used, and a zoom of 100 becomes 400.
      const float facteur = std::min(static_cast<float>(zone.right - zone.left) / static_cast<float>(l),
                                     static_cast<float>(zone.bottom - zone.top) / static_cast<float>(t));
      // Kept within 1 to 32767 because the result is narrowed to 16 bits; a tiny rectangle could
      // otherwise overflow it.
      const int32_t nouveau = std::clamp(static_cast<int32_t>(zoom * facteur), 1, 32767);
      SetZoomAutourPoint(doc, static_cast<int16_t>(nouveau), static_cast<int16_t>((h + fin.h) / 2),
                         static_cast<int16_t>((v + fin.v) / 2));
      SetCurseurNum(5);
      return 1;
    }
    SetCurseurNum(5);
  }
  // A click, or a drag of an empty rectangle: the click zoom of the kind.
  if (kind == 12)
    SetZoomAutourPoint(doc, static_cast<int16_t>(std::max(zoom - 10, 1)), h, v);
  else if (kind == 11)
    SetZoomAutourPoint(doc, static_cast<int16_t>(std::min(zoom + 10, 32767)), h, v);
  else if (kind == 14)
    SetZoomAutourPoint(doc, zoom, h, v);
  return 1;
}

namespace {

// "OnScoreChange" is not raised again while its handlers run.
struct EtatChangementPartition {
  bool enCours = false;
};
EtatChangementPartition gChangement;
void ResetChangementPartition() { gChangement = EtatChangementPartition{}; }
// Registration happens as a side effect of initialising this constant at start-up; its value is
// not read, hence the attribute.
[[maybe_unused]] const bool kChangementReset = RegisterStateReset(StateLayer::kUpper, ResetChangementPartition);

// A handler that edits the score could lead back here and recurse without end; while the flag is
// set, such inner calls return at once.
void SignaleChangementPartition(DocumentPartition* doc) {
  if (gChangement.enCours) return;
  gChangement.enCours = true;
  RunOnScoreChange(doc);
  gChangement.enCours = false;
}

// The kinds of the marks the palettes give the next notes, in the order they are applied.
int32_t MarquesChoisies(int16_t* kinds, int32_t max) {
  // Returns how many kinds were written, at most max. Once the array is full the remaining
  // palettes are not queried.
  int32_t n = 0;
  for (bool (*copie)(MarqueRecord*) : {CopieMarqueDoigte, CopieMarqueMark2, CopieMarqueMark3, CopieMarqueMicrotonal}) {
    MarqueRecord m{};
    if (n < max && copie(&m) && m.Type != 0) kinds[n++] = m.Type;
  }
  return n;
}

}  // namespace

void InstalleOutilsPartition() {
  // The table is filled from what MembresInstalles returns and not from an empty one, as this
  // function assigns just its own members before installing it again.
  RappelsOutilsSouris r = MembresInstalles<RappelsOutilsSouris>(TableRappelsOutilsSouris());
  r.modeEdition = GetModeEditionCourant;
  r.choixBarre = GetTypeBarrePalette;
  r.ajouteActionMesureClic = AjouteActionMesureClic;
  r.marquesChoisies = MarquesChoisies;
  r.alterationChoisie = GetAlterationSaisie;
  r.ajouteNoteAccord = AjouteNoteAccordAuPoint;
  r.setModeEdition = SetModeEditionCourant;
  r.injecteSymbole = InjecteSymbole;
  r.selectionneTempsSouris = SelectionneTempsSouris;
  r.ecouteSouris = EcouteSouris;
  r.zoomAuPoint = ZoomAuPoint;
  r.outilsEntete = OutilsEnteteSouris;
  r.deplaceSymboleSouris = DeplaceSymboleSouris;
  r.clicLigneTexte = ClicLigneTexteEnPlace;
  r.ligneTexteAuPoint = GetLigneTexteAuPoint;
  r.activeVolet = ActivePanneau;
  r.metAJourMenus = MetAJourMenus;
  // Reports 1 only after a page rating was found at the point and opened for editing; otherwise 0
  // and nothing is touched.
  r.clicCotePage = [](DocumentPartition* doc, Point local) -> int16_t {
    if (!ChercheCotePage(doc, local)) return 0;
    ModifieCotePage(doc, local);
    return 1;
  };
  r.documentDevant = DocumentDevant;
  r.curseurFenetreScript = [](WindowPtr window) {
    if (!IsScriptFloatingWindow(window)) return false;
    UpdateFloatingWindowCursorAndHelp(window);
    return true;
  };
  r.curseurCible = [](DocumentPartition* doc, int32_t point, bool help, int32_t* kind, PorteeHandle* staff, int32_t* x,
                      int32_t* y) -> int16_t {
    // Zeroed first, so x and y are defined even if the call does not fill the point. Either output
    // pointer may be null.
    PointPartition p{};
    const int16_t n = CurseurEtAideSouris(doc, point, help, kind, staff, &p);
    if (x != nullptr) *x = p.x;
    if (y != nullptr) *y = p.y;
    return n;
  };
  InstalleRappelsOutilsSouris(r);
  // Unlike the table above, this one starts value-initialised, so a member not assigned below
  // keeps its default.
  RappelsGestes g{};
  g.evenementPortee = [](DocumentPartition* doc, const char* name, int32_t staff, int32_t a, int32_t b,
                         int32_t c) -> int32_t {
    return CallScriptEvent(doc, name, kTypeScriptPortee, staff, 1, a, 1, b, 1, c);
  };
  g.commandeMenu = ExecuteCommandeMenu;
  g.ajouteMesureEnFin = AjouteMesureFin;
  g.ajoutePortee = AjoutePorteeCommande;
  g.libelleAnnulationPortee = SetUndoLabelFromStaffIndex;
  g.signaleChangementPartition = SignaleChangementPartition;
  g.dialogueReglagesSymbole = [](DocumentPartition* doc, int16_t staff, int32_t symbol, uint8_t markFlag,
                                 int16_t page) {
    // A dialog that returns false raises no OnScoreChange; scripts hear of the change only when it
    // was accepted.
    if (!DialogueReglagesGraphiques(doc, staff, symbol, markFlag != 0, page, -1, false, nullptr)) return false;
    SignaleChangementPartition(doc);
    return true;
  };
  // A click on the tab below a staff's notes enters on its strings.
  g.surTablature = [](PorteeHandle staff, int32_t x, int32_t y) {
    // Packs y in the upper 32 bits and x in the lower. The cast of x to unsigned keeps a negative
    // x from overwriting y with sign bits.
    return PointDansZoneTablature(staff, (static_cast<int64_t>(y) << 32) | static_cast<uint32_t>(x));
  };
  // A second-button insertion builds the current chord on the new note, or the chord type chosen
  // with the current inversion.
  g.construitAccordSurNote = [](DocumentPartition* doc, PorteeHandle staff, int32_t symbol) {
    if (staff != nullptr) AjouteNotesAccordOutil(doc, (*staff)->index, symbol, false);
  };
  g.choisitAccord = [](DocumentPartition* doc, int16_t chord, int16_t staff, int32_t symbol, uint8_t) {
    return AjouteNotesTypeAccord(chord, GetRenversementCourant(), doc, staff, symbol, false);
  };
  g.popupAccords = [](DocumentPartition*, PorteeHandle, int32_t pitch) {
    return MenuTypeAccord(static_cast<int16_t>(pitch), GetTypeAccordCourant(), true, true);
  };
  g.dialogueChoixAccord = [](DocumentPartition* doc) { return DialogueChoixAccord(doc, -1, -1, false); };
  InstalleRappelsGestes(g);
}

// Counterpart of SansPoints: 480 gives 720 with one dot and 840 with two. The product is 64-bit
// and the division truncates, so 15 with one dot gives 22.
int32_t AvecPoints(int32_t base, int32_t points) {
  if (points == 1) return static_cast<int32_t>(static_cast<int64_t>(base) * 3 / 2);
  if (points == 2) return static_cast<int32_t>(static_cast<int64_t>(base) * 7 / 4);
  return base;
}

// For a base of 480 with two dots and a tuplet of multiplier 3 and divisor 2, the length goes to
// 840 and then 560. A null ev asks for the length alone; without a tuplet the event's ratio is
// left as it was.
int32_t DureeSaisiePalettes(int32_t base, EvenementRecord* ev) {
  int32_t duree = AvecPoints(base, GetCodePointeCourant());
  TupletRecord t{};
  if (GetRatioNoteCourant(&t) && t.ratio != kRatioSansNolet) {
    duree = AvecNolet(duree, t.ratio);
    if (ev != nullptr) {
      ev->ratio = t.ratio;
      ev->ratio2 = t.affichage;
    }
  }
  return duree;
}
