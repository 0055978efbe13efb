// The tablature, tempo, lyrics and audio-track staves: their operation tables, their drawing,
// the tempo scale and their popup items.
#include "engine/stafftypes/PorteesParticulieres.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/instruments/Instruments.h"
#include "engine/stafftypes/AccordsPortee.h"
#include "engine/stafftypes/LigneAccordsPortee.h"
#include "engine/stafftypes/PianoRollPortee.h"
#include "engine/stafftypes/PorteesChantees.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/stafftypes/SymbolesPortee.h"
#include "engine/stafftypes/TempoPortee.h"
#include "engine/audio/Flux.h"
#include "engine/devices/SortieNumerique.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/hooks/RappelsPianoRoll.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "engine/layout/BarGeometry.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/prefs/GraphicSetup.h"
#include "engine/score/ReglagesMesures.h"
#include "engine/score/ReglagesPortee.h"
#include "engine/score/Tablature.h"
#include "engine/score/TempsEvenements.h"
#include "engine/score/TimeModel.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/menus/IxelMenus.h"

namespace {

// ---- Hooks

void GuidesDefaut(PorteeHandle, const Rect*) {}
// 0 reads as "no type chosen": CommandeMenuTablature reinstalls the part only for a result above
// 0.
int16_t TypeTablatureDefaut(DocumentPartition*, PorteeHandle) { return 0; }
bool DialogueDocDefaut(DocumentPartition*, PorteeHandle) { return false; }
void PorteeDefaut(PorteeHandle) {}
// A rate or size of 0 means "leave as it is". CommandeMenuPiste relies on this, passing 0 for
// whichever of the two the chosen item does not concern.
void FormatDefaut(PorteeHandle staff, int32_t rate, int16_t bits) {
  if (staff == nullptr) return;
  if (rate > 0) (*staff)->sampleRate = rate;
  if (bits > 0) (*staff)->sampleBits = bits;
}
int32_t SuitMenuDefaut(MenuRecord* menu, Point where) { return PopUpMenuSelect(menu, where.v, where.h, 0); }
uint16_t ModificateursDefaut() { return 0; }
void NomDefaut(DocumentPartition*, PorteeHandle, Point) {}
void DocPorteeDefaut(DocumentPartition*, PorteeHandle) {}
void DocDefaut(DocumentPartition*) {}
void SelectionDefaut(PartitionHandle, int16_t) {}
void AffichageDefaut(PorteeHandle, bool) {}
void PartitionDefaut(PartitionHandle) {}
void EffetDefaut(PorteeHandle, OSType) {}

// The entries are matched to the structure's fields by position alone. Several neighbours share a
// signature, so a swapped pair would still compile; a hook added to the structure needs its
// default at the same place here.
const RappelsPorteesParticulieres kDefauts = {
    GuidesDefaut,   TypeTablatureDefaut, DialogueDocDefaut, PorteeDefaut,    PorteeDefaut,
    PorteeDefaut,   FormatDefaut,        SuitMenuDefaut,    ModificateursDefaut, NomDefaut,
    DocPorteeDefaut, DialogueDocDefaut,  DocPorteeDefaut,   DocPorteeDefaut, DialogueDocDefaut,
    DocDefaut,      DocPorteeDefaut,     DocPorteeDefaut,   SelectionDefaut, PorteeDefaut,
    PorteeDefaut,   AffichageDefaut,     DocPorteeDefaut,   DocDefaut,       DocDefaut,
    PartitionDefaut, PartitionDefaut,    PorteeDefaut,      EffetDefaut,
};
// Stays across resets: installed once by the shell.
RappelsPorteesParticulieres gRappels = kDefauts;

// ---- Shared helpers

bool Valide(PorteeHandle staff) { return staff != nullptr && *staff != nullptr; }

// Gives null for a staff that is not attached to a score, so a caller that reads the document's
// fields has to test the result first, as PoigneesAffichees does.
DocumentPartition* Doc(PorteeHandle staff) {
  PartitionHandle score = (*staff)->score;
  return score != nullptr && *score != nullptr ? (*score)->document : nullptr;
}

// The pointer goes straight into the block behind the handle. It holds only until the events are
// resized or moved, so fetch it again after a call that may do either.
EvenementRecord* Evts(PorteeHandle staff) {
  return (*staff)->events != nullptr ? reinterpret_cast<EvenementRecord*>(*(*staff)->events) : nullptr;
}

TablatureRecord** Partie(PorteeHandle staff) { return GetPartStaffRecord(staff); }

uint8_t DrapeauxPartie(PorteeHandle staff) {
  TablatureRecord** p = Partie(staff);
  return p != nullptr && *p != nullptr ? (*p)->flags : 0;
}

// Null stands both for a staff without a part and for a part that does not supply the operation.
// Callers test the result and skip the drawing or take a fallback.
OpTablature SlotPartie(PorteeHandle staff, int slot) {
  TablatureRecord** p = Partie(staff);
  return p != nullptr && *p != nullptr ? (*p)->ops.slots[slot] : nullptr;
}

// The part's operations share one signature made of integers, so pointers travel through it as
// intptr_t and unused arguments are filled with 0.
intptr_t P(const void* p) { return reinterpret_cast<intptr_t>(p); }

int32_t YPartie(PorteeHandle staff) {
  TablatureRecord** p = Partie(staff);
  return (p != nullptr && *p != nullptr ? (*p)->screenExtra : 0) + (*staff)->frame.top;
}

void Trait(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  MoveTo(static_cast<int16_t>(x1), static_cast<int16_t>(y1));
  LineTo(static_cast<int16_t>(x2), static_cast<int16_t>(y2));
}

void Noir() {
  const RGBColor noir{0, 0, 0};
  RGBForeColor(&noir);
}

void NumeroEtSeparateurs(PorteeHandle staff, int32_t n, int32_t x, bool separateurs) {
  if ((*staff)->barNumbering.type != 0) RappelsNotes().numeroMesure(staff, x, n);
  if (separateurs) RappelsNotes().separateursParoles(staff, x);
}

// Metrics and music font as the plain staff, with the header column 59 wide at every zoom, or
// as wide as the long name on one line.
void InitMetriquesEnteteFixe(PorteeHandle staff) {
  if (!Valide(staff)) return;
  // The font is chosen on another port, and the one handed back here is selected again at the end
  // so that the caller's later drawing goes where it did before.
  PortRecord* avant = OffscreenSymboles();
  MajMetriquesEcranPortee(staff);
  const int32_t nom = LargeurNomLongPortee(staff);
  PoliceSymboles(staff, TailleMusiquePortee(staff));
  (*staff)->headerWidth = static_cast<int16_t>(std::clamp<int32_t>(std::max<int32_t>(59, nom), 0, 32767));
  if (avant != nullptr) SetPort(avant);
}

int32_t PositionNulle(PorteeHandle, int32_t, int32_t, EvenementRecord*, int8_t*) { return 0; }
int32_t PositionNullePoints(PorteeHandle, int32_t, int32_t, EvenementRecord*, int32_t*) { return 0; }
// -2 is also what TempoDepuisPoint answers when it has no usable staff or event; a rest there
// gives -1, so the two results must stay distinct.
int32_t SansHauteur(PorteeHandle, int32_t, int32_t, uint8_t, EvenementRecord*, bool) { return -2; }
void SansItems(PorteeHandle, void*) {}
int32_t SansCommande(PorteeHandle, int32_t) { return 0; }

// A fresh table that keeps the piano-roll hook slot.
void VideOps(PorteeHandle staff) {
  // The rest of the table returns to its defaults, so an installer has to run this before it sets
  // its own slots, and nothing from the staff's former kind stays behind.
  const auto hook = (*staff)->ops.hookPianoRoll;
  (*staff)->ops = PorteeOps{};
  (*staff)->ops.hookPianoRoll = hook;
}

void ChampsType(PorteeHandle staff, int32_t kind, int16_t lines, uint8_t key, int16_t restLine) {
  PorteeRecord* s = *staff;
  s->kind = kind;
  s->lineCount = lines;
  s->keySignatureShown = key;
  s->headerIcons = 1;
  s->restLine = restLine;
}

void AjouteItem(MenuRecord* menu, const char* texte, bool enabled, bool checked) {
  // A missing or empty text becomes a space so that the item still exists. The commands work by
  // item number, and a dropped line would shift the ones after it.
  AppendMenuItemTextUTF8(menu, texte != nullptr && texte[0] != 0 ? texte : " ");
  const int16_t n = CountMenuItems(menu);
  if (enabled) EnableMenuItem(menu, n);
  else DisableMenuItem(menu, n);
  CheckItem(menu, n, checked);
}

void AjouteSeparateur(MenuRecord* menu) {
  // The line takes an item number like the others, and command handlers have to count it.
  AppendMenu(menu, "-");
  DisableMenuItem(menu, CountMenuItems(menu));
}

// The lyrics section, then the chord-line section, after the kind's own items.
void AjouteSectionsTexte(PorteeHandle staff, void* menu) {
  // CommandeSectionsTexte tries the sections in this same order. Changing one without the other
  // would send a choice to the wrong section.
  RappelsNotes().ajouteItemsMenu(staff, menu);
  AjouteItemsMenuAccords(staff, static_cast<MenuRecord*>(menu));
}
// Item n counted from the first of the sections: true when a section took it, else n is left
// counted from after them.
bool CommandeSectionsTexte(PorteeHandle staff, int32_t* n) {
  // The chord section is asked only when the lyrics section declines, and by then n has been
  // reduced by the lyrics items. The short-circuit therefore matters as much as the order.
  return RappelsNotes().traiteMenuParoles(staff, n) || CommandeMenuAccords(staff, n);
}

void EtapeAnnulation(PorteeHandle staff, int16_t label) { EngineRememberUndoStepForPart(staff, label); }

// ---- Kind 7: tablature

void DessineLignesTablature(PorteeHandle staff, const Rect* area, int32_t xNotes, const Rect* clip, int32_t time,
                            int32_t scoreStart) {
  if (!Valide(staff) || area == nullptr) return;
  // Without a clip the whole area is passed on. When clip and area do not meet, the part gets an
  // empty rectangle, not whatever the failed intersection left in the variable.
  Rect bande = *area;
  if (clip != nullptr && !SectRect(area, clip, &bande)) bande = Rect{};
  if (OpTablature corps = SlotPartie(staff, OpTabLignes))
    corps(P(staff), P(area), P(&bande), YPartie(staff), scoreStart != 0 ? 1 : 0, 0, 0);
  const uint8_t flags = DrapeauxPartie(staff);
  if (!(flags & DrapeauTablatureNotation)) return;
  if (flags & DrapeauTablatureEtaitPianoRoll) {
    RappelsRoll().dessineCorps(staff, area, xNotes, clip, time, scoreStart);
    return;
  }
  // The plain staff's lines without the part's body a second time.
  TablatureRecord** p = Partie(staff);
  // The slot is emptied only while the plain lines are drawn and must be filled again before
  // returning, or the strings would be missing from the next redraw. The record is looked up
  // afresh afterwards because the drawing may have moved or removed it.
  const OpTablature corps = (*p)->ops.slots[OpTabLignes];
  (*p)->ops.slots[OpTabLignes] = nullptr;
  DessineLignesPortee(staff, area, xNotes, clip, time, scoreStart);
  p = Partie(staff);
  if (p != nullptr) (*p)->ops.slots[OpTabLignes] = corps;
}

// Runs draw on the notation of a staff with a tab as on a plain staff without its part.
template <class F>
void CommeNotation(PorteeHandle staff, F draw) {
  // While draw runs, the staff has no part record and its kind is notation, so whatever is needed
  // from the part must be read beforehand. The restoring lines go through the handle again since s
  // may be stale once draw has returned.
  PorteeRecord* s = *staff;
  const int32_t kind = s->kind;
  Handle part = s->partRecord;
  s->kind = TypePorteeNotation;
  s->partRecord = nullptr;
  draw();
  (*staff)->kind = kind;
  (*staff)->partRecord = part;
}

void DessineEnteteTablature(PorteeHandle staff, const Rect* area, const Rect*, int32_t time, int32_t option) {
  if (!Valide(staff) || area == nullptr) return;
  // The notation's header is drawn first and the part's own header after it, so the part's marks
  // end up on top where the two overlap.
  if (DrapeauxPartie(staff) & DrapeauTablatureNotation)
    CommeNotation(staff, [&] { DessineEnteteNotation(staff, area, time, option); });
  if (OpTablature entete = SlotPartie(staff, OpTabEntete))
    entete(P(staff), P(area), time, YPartie(staff), option, 0, 0);
}

int32_t HauteurTablatureDepuisPoint(PorteeHandle staff, int32_t x, int32_t y, uint8_t display, EvenementRecord* ev,
                                    bool refresh) {
  // Both bits have to be set. Testing for a nonzero result would also accept a staff that has the
  // notation without the piano-roll form, or the reverse.
  constexpr uint8_t kFormePianoRoll = DrapeauTablatureNotation | DrapeauTablatureEtaitPianoRoll;
  if (Valide(staff) && (DrapeauxPartie(staff) & kFormePianoRoll) == kFormePianoRoll)
    return HauteurAuPointPianoRoll(staff, x, y, display, ev, refresh);
  // A click on the strings: the palette's fret on the string under it.
  if (Valide(staff) && (DrapeauxPartie(staff) & DrapeauTablatureNotation) == 0)
    if (OpTablature saisie = SlotPartie(staff, OpTabSaisie))
      return static_cast<int32_t>(saisie(P(staff), PointTablature(x, y), P(ev), 0, 0, 0, 0));
  // Reached by a staff that shows ordinary notation, and by a bare tablature whose part has no
  // input slot.
  return HauteurNoteDepuisPoint(staff, x, y, display, ev, refresh);
}

// Stem layout of the tablature's symbols: none without 0x04, else down with 0x08, up without.
int32_t HampesTablature(uint8_t flags) {
  // Flags 0x0C give -1 and 0x04 gives 1, while 0x08 alone gives 0 because the direction counts
  // only when stems are on.
  if (!(flags & 0x04)) return 0;
  return (flags & 0x08) ? -1 : 1;
}

int32_t DessineSymboleTablature(PorteeHandle staff, int32_t x, int32_t measureX, EvenementRecord* events,
                                int32_t time, int32_t n, int32_t count, int32_t measure, int16_t link, int32_t o1,
                                int32_t o2) {
  // The index still advances when nothing can be drawn, so a caller looping on the returned value
  // does not stay on the same event.
  if (!Valide(staff) || events == nullptr || n < 0 || n >= count) return n + 1;
  const uint8_t flags = DrapeauxPartie(staff);
  int32_t suivant = n + 1;
  if (flags & DrapeauTablatureNotation) {
    // The notation drawing finds its vertical positions through the staff's own table. The slots
    // are switched to the matching pair for that call and then set back to the part's functions by
    // the same test as in InstalleOpsTablature; keep the two places alike.
    PorteeOps& ops = (*staff)->ops;
    if (flags & DrapeauTablatureEtaitPianoRoll) {
      ops.positionEcran = YHauteurPianoRoll;
      ops.positionPoints = YHauteurPianoRollVue;
      suivant = RappelsRoll().dessineSymbole(staff, x, measureX, events, time, n, count, measure, link, o1, o2);
    } else {
      ops.positionEcran = PositionVerticaleSymbole;
      ops.positionPoints = PositionVerticaleSymbole2;
      suivant = DessineSymbolePortee(staff, x, measureX, events, time, n, count, measure, link, o1, o2);
    }
    (*staff)->ops.positionEcran = SlotPartie(staff, OpTabPosition) != nullptr ? PositionParPartie : nullptr;
    (*staff)->ops.positionPoints = SlotPartie(staff, OpTabPosition2) != nullptr ? Position2ParPartie : nullptr;
  }
  // Bit 0x01 is the one the third menu item toggles. Without it the tablature's rhythm symbols are
  // left out and the index from the notation, or simply n + 1, is returned.
  if (!(flags & 0x01)) return suivant;
  TablatureRecord** p = Partie(staff);
  // The whole group is drawn in one go and the caller resumes after it. The lower bound of n + 1
  // keeps the walk moving even if the group's end comes back as n.
  const int32_t fin = std::max(FinGroupeSymboles(events, n, count), n + 1);
  DessineSymbolesEtNolets(staff, static_cast<float>(x), measureX, events, n, fin, measure, false, link, false,
                          HampesTablature(flags), p != nullptr ? *p : nullptr);
  return fin;
}

int32_t DessineDebutMesureTablature(PorteeHandle staff, int32_t n, int32_t x, int32_t, int32_t firstMeasure,
                                    int32_t) {
  if (!Valide(staff)) return x;
  const uint8_t flags = DrapeauxPartie(staff);
  // Despite its name, the argument is 0 for the first measure of a line, and nonzero for the later
  // ones.
  const bool debutSysteme = firstMeasure == 0;
  // A hook that returns true has dealt with the barline itself, and the part's own barline is then
  // not drawn over it.
  if (!RappelsNotes().barreMesure(staff, n, x, !debutSysteme))
    if (OpTablature barre = SlotPartie(staff, OpTabBarres)) barre(P(staff), n, x, 0, 0, 0, 0);
  RappelsNotes().separateursParoles(staff, x);
  PartitionHandle score = (*staff)->score;
  if (score != nullptr && debutSysteme) {
    // A line's start: the tablature's header (time 0) and the line's first measure.
    if (OpTablature entete = SlotPartie(staff, OpTabEntete)) {
      const Rect& f = (*staff)->frame;
      // Rect holds 16-bit coordinates. Clamping pins a far-off x of 40000 to 32767, where a bare
      // cast would wrap it to -25536 and bring the header back on the wrong side.
      const Rect r{f.top, static_cast<int16_t>(std::clamp(x, -32768, 32767)), f.bottom, f.right};
      entete(P(staff), P(&r), 0, YPartie(staff), (GetFlagsPortee(staff, n) & ReglageSignature) != 0, n + 1, 0);
    }
  } else if (score != nullptr && !(flags & DrapeauTablatureNotation)) {
    // Without the notes, a later measure's time signature is the tablature's: its own slot, or
    // the header's given the measure's start time (a harmonica has no slot for it).
    if (OpTablature chiffrage = SlotPartie(staff, OpTabChiffrage)) {
      // The part's own time-signature slot has priority; the header is asked only when that slot
      // is empty, so the signature is not drawn twice.
      chiffrage(P(staff), n, x, 0, 0, 0, 0);
    } else if (OpTablature entete = SlotPartie(staff, OpTabEntete); entete != nullptr && n > 0 &&
               n < NbEntreesTableMesures(score) && (GetFlagsPortee(staff, n) & ReglageSignature) != 0) {
      const Rect& f = (*staff)->frame;
      const Rect r{f.top, static_cast<int16_t>(std::clamp(x, -32768, 32767)), f.bottom, f.right};
      // Time 0 asks for the line-start header, so a later measure passes at least 1 even if its
      // start time comes out as 0. The test on n above keeps the measure lookup within the table.
      entete(P(staff), P(&r), std::max<int32_t>(GetTempsDebutMesure(score, n), 1), YPartie(staff), 1, n + 1, 0);
    }
  }
  if (flags & DrapeauTablatureNotation) {
    // This runs with the part hidden from the staff, which is why the flags were read at the top
    // of the function. The measure number is requested separately only in the branch without
    // notation.
    CommeNotation(staff, [&] { DessineDebutMesurePortee(staff, n, x, debutSysteme); });
  } else if ((*staff)->barNumbering.type != 0) {
    RappelsNotes().numeroMesure(staff, x, n);
  }
  return x;
}

void RemplitMenuTablature(PorteeHandle staff, void* menu) {
  if (!Valide(staff) || menu == nullptr) return;
  MenuRecord* m = static_cast<MenuRecord*>(menu);
  TablatureRecord** p = Partie(staff);
  // A staff without a part record is treated as fretted, which leaves the sixth item enabled.
  const int32_t genre = p != nullptr && *p != nullptr ? (*p)->partKind : PartieFrettee;
  // These six items answer to cases 1 to 6 of CommandeMenuTablature, and the text sections follow
  // from 7. An item that does not apply is disabled, not left out, so the numbers hold for every
  // kind of part.
  AjouteItem(m, GetChaineMessage(19), true, false);
  AjouteItem(m, GetChaineMessage(62), true, false);
  AjouteItem(m, GetChaineMessage(303), true, (DrapeauxPartie(staff) & 0x01) != 0);
  AjouteItem(m, GetChaineMessage(304), true, false);
  AjouteItem(m, GetChaineMessage(305), true, false);
  AjouteItem(m, GetChaineMessage(378), genre != PartieHarmonica && genre != PartieAccordeon, false);
  AjouteSectionsTexte(staff, menu);
}

int32_t MenuSymboleTablature(PorteeHandle staff, int32_t x, int32_t y, int32_t n, char key, EvenementRecord* ev,
                             uint8_t* consumed, int32_t* mark, bool noPopup) {
  // The mark is cleared before the early returns, so the caller does not read an old value when no
  // menu opens.
  if (mark != nullptr) *mark = 0;
  if (!Valide(staff)) return 0;
  OpTablature menu = SlotPartie(staff, OpTabMenuCase);
  if (menu == nullptr) return 0;
  (void)key, (void)consumed, (void)noPopup;
  // A clicked note is done with; without one the caller enters a note at the fret chosen.
  return menu(P(staff), PointTablature(x, y), n, 0, P(ev), 0, 0) != 0 ? 0 : 1;
}

int32_t CommandeMenuTablature(PorteeHandle staff, int32_t item) {
  if (!Valide(staff)) return 0;
  DocumentPartition* doc = Doc(staff);
  switch (item) {
    case 1:
      DialogueInstrumentPortee(staff);
      return 1;
    case 2:
      // The undo step is recorded before the change, while the staff still has the state to go
      // back to. The other undoable commands here keep the same order.
      EtapeAnnulation(staff, 94);
      gRappels.actualiseVoixPortee(staff);
      return 1;
    case 3:
      if (TablatureRecord** p = Partie(staff)) (*p)->flags ^= 0x01;
      return 1;
    case 4:
      if (ConfirmeMessage(302)) {
        EtapeAnnulation(staff, 95);
        if (gRappels.choisitTypeTablature(doc, staff) > 0) {
          // The part is looked up again after the choice because the hook may have replaced the
          // record. Its new kind decides which operations are installed.
          if (TablatureRecord** p = Partie(staff)) InstallePartiePortee(staff, (*p)->partKind);
          EngineActiveDocument(nullptr, nullptr);
        }
      }
      return 1;
    case 5:
      EtapeAnnulation(staff, 96);
      if (gRappels.dialogueReglagesTablature(doc, staff)) RedessineDocument(doc);
      return 1;
    case 6:
      gRappels.exporteTablatureTexte(staff);
      return 1;
    default: break;
  }
  // Item 7 becomes 1, the first line of the text sections. Item 0 and negative values fail the
  // test below and are reported as not handled.
  int32_t n = item - 6;
  return n >= 1 && CommandeSectionsTexte(staff, &n) ? 1 : 0;
}

// ---- Kind 4: tempo

float TempoEvenement(const EvenementRecord& e, float repos) { return e.pitch >= 0 ? GetTempoEvenement(&e) : repos; }

// Maps tempo 0 to the bottom edge and max to the top. With edges 100 and 200 and a max of 240,
// tempo 120 gives 200 - 120 * 100 / 240 = 150. The division needs a max above 0, which
// TempoMaxPortee ensures by not going below 240.
int32_t YTempo(float haut, float bas, float tempo, float max) {
  return static_cast<int32_t>(bas - tempo * (bas - haut) / max);
}

// The height given to events with a negative pitch, which have no tempo of their own. With edges
// 100 and 200 and a max of 240 they sit at y = 183.
constexpr float kTempoRepos = 40.0f;

int32_t YTempoEcran(PorteeHandle staff, int32_t, int32_t, EvenementRecord* ev, int8_t* out) {
  if (out != nullptr) *out = 2;
  if (!Valide(staff) || ev == nullptr) return 0;
  const Rect& f = (*staff)->frame;
  return YTempo(f.top, f.bottom, TempoEvenement(*ev, kTempoRepos), TempoMaxPortee(staff));
}

int32_t YTempoPoints(PorteeHandle staff, int32_t, int32_t, EvenementRecord* ev, int32_t* out) {
  if (out != nullptr) *out = 2;
  if (!Valide(staff) || ev == nullptr) return 0;
  // Same scale as YTempoEcran, but on the view's band instead of the drawing frame. RectBarreTempo
  // uses this one and DessineBarreTempo the other, so the two must keep the same formula.
  const LongRect& b = (*staff)->metriquesVue.bande;
  return YTempo(static_cast<float>(b.top), static_cast<float>(b.bottom), TempoEvenement(*ev, kTempoRepos),
                TempoMaxPortee(staff));
}

int32_t TempoDepuisPoint(PorteeHandle staff, int32_t, int32_t y, uint8_t display, EvenementRecord* ev, bool) {
  if (!Valide(staff) || ev == nullptr) return -2;
  // The 'c' display enters a rest: the negative result and HauteurSilence tell the rest of the
  // tempo code that the event has no tempo.
  if (display == 'c') {
    ev->notation = 2;
    ev->pitch = HauteurSilence;
    ev->playedLength = 0;
    return -1;
  }
  const LongRect& b = (*staff)->metriquesVue.bande;
  const float h = static_cast<float>(b.bottom - b.top);
  // The inverse of YTempo: on a band from 100 to 200 with a max of 240, a click at y = 150 gives
  // 50 / 100 * 240 = 120. A band without height falls back to kTempoMin instead of dividing by 0.
  const float t = h > 0 ? static_cast<float>(b.bottom - y) / h * TempoMaxPortee(staff) : kTempoMin;
  ev->startDelay = 0;
  ev->velocity = 64;
  // Limited as tempo marks are: a click at or past the staff's edges gave 0, negative tempos
  // or more than the scale.
  ev->playedLength = std::clamp(t, kTempoMin, kTempoMax);
  // A pitch of 0 or more is what marks the event as carrying a tempo; the value itself is in
  // playedLength.
  ev->pitch = 0;
  return 0;
}

void DessineCadreTempo(PorteeHandle staff, const Rect* area, int32_t, const Rect*, int32_t, int32_t) {
  if (!Valide(staff) || area == nullptr) return;
  const GraphicSetup* g = GetGraphicSetupCourant();
  // A quarter of the staff line's thickness, but at least one pixel so that the frame does not
  // vanish at small zooms.
  const int16_t e = static_cast<int16_t>(std::max(1, DocToScreen(g->StaffLineThickNess) / 4));
  const int32_t gauche = area->left + (*staff)->headerWidth;
  PenSize(e, e);
  Noir();
  Trait(gauche, area->top, area->right, area->top);
  char texte[16];
  // The top label is the current scale, not a fixed figure, so it rises when a faster tempo is
  // entered. The grey line halfway down then stands for half of it: 120 on a scale of 240.
  std::snprintf(texte, sizeof texte, "%d", static_cast<int32_t>(TempoMaxPortee(staff)));
  TextFont(GetInterfaceFontNum());
  TextSize(9);
  MoveToDrawCString(static_cast<int16_t>(gauche - 32), static_cast<int16_t>(area->top + 10), texte);
  const RGBColor gris{0x8000, 0x8000, 0x8000};
  RGBForeColor(&gris);
  const int32_t milieu = (area->top + area->bottom) / 2;
  Trait(gauche, milieu, area->right, milieu);
  Noir();
  Trait(gauche, area->bottom, area->right, area->bottom);
  MoveToDrawCString(static_cast<int16_t>(gauche - 32), area->bottom, "0");
  // Pen and text size belong to the port, so they are put back for whatever is drawn next.
  PenNormal();
  TextSize(0);
}

int32_t DessineBarreTempo(PorteeHandle staff, int32_t x, int32_t, EvenementRecord* events, int32_t time, int32_t n,
                          int32_t count, int32_t, int16_t, int32_t option, int32_t) {
  if (!Valide(staff) || events == nullptr || n < 0 || n >= count) return n + 1;
  const EvenementRecord e = events[n];
  // The position function takes a writable event, so it is given a copy and the caller's array
  // stays untouched.
  EvenementRecord copie = e;
  const int32_t haut = YTempoEcran(staff, time, 0, &copie, nullptr);
  const int32_t bas = (*staff)->frame.bottom;
  // In this mode the bar's width comes from the duration alone, measured from x, and not from the
  // measure positions of the document. The colour is fixed too, and no outline is drawn.
  const bool entiere = option != 0;
  int32_t droite = 0;
  if (entiere) {
    droite = x + DocToScreen(e.duration) - 1;
    PaletteForeColor(254);
  } else {
    // Stopping 3 time units and 2 pixels short leaves a gap before the next bar. RectBarreTempo
    // takes off the same amounts, so keep both in step or the bar's rectangle will no longer match
    // what is drawn.
    droite = GetXOfTempsDocument(Doc(staff), time + e.duration - 3) - 2;
    PaletteForeColor(e.pitch >= 0 ? 235 : e.pitch == HauteurSilence ? 227 : 5);
  }
  Rect r{static_cast<int16_t>(haut), static_cast<int16_t>(x + 1), static_cast<int16_t>(bas),
         static_cast<int16_t>(droite)};
  // An event without a tempo is a two-pixel mark whatever its duration: with x = 50 it runs from
  // 51 to 53.
  if (e.pitch < 0) r.right = static_cast<int16_t>(r.left + 2);
  // A tempo near 0 or a very short event could give an empty or inverted rectangle; both sizes are
  // brought up to one pixel so that something remains visible.
  if (r.bottom <= r.top) r.bottom = static_cast<int16_t>(r.top + 1);
  if (r.right <= r.left) r.right = static_cast<int16_t>(r.left + 1);
  PaintRect(&r);
  // At two pixels high or less the black outline would cover the whole fill and hide its colour.
  if (!entiere && e.pitch >= 0 && r.bottom - r.top > 2) {
    Noir();
    FrameRect(&r);
  }
  Noir();
  // The mode with an option draws one bar without moving on, so a loop over events must not rely
  // on the result there.
  return entiere ? n : n + 1;
}

int32_t DessineDebutMesureTempo(PorteeHandle staff, int32_t, int32_t x, int32_t, int32_t, int32_t) {
  if (!Valide(staff)) return x;
  Noir();
  Trait(x, (*staff)->frame.top, x, (*staff)->frame.bottom);
  return x;
}

int32_t RectBarreTempo(PorteeHandle staff, int32_t n, LongRect* out, int32_t) {
  // A result of 0 means that out has not been written. The index is checked against the current
  // event count before the event is read.
  if (!Valide(staff) || out == nullptr || n < 0 || n >= (*staff)->eventCount || Evts(staff) == nullptr) return 0;
  PartitionHandle score = (*staff)->score;
  EvenementRecord e = Evts(staff)[n];
  const int32_t debut = GetDebutEvenement(staff, n);
  out->left = TimeToPixel(score, debut);
  out->right = TimeToPixel(score, debut + e.duration - 3) - 2;
  out->top = YTempoPoints(staff, debut, n, &e, nullptr);
  out->bottom = (*staff)->metriquesVue.bande.bottom;
  return 1;
}

// ---- Kind 3: lyrics

void DessineLignesParoles(PorteeHandle staff, const Rect* area, int32_t, const Rect*, int32_t, int32_t) {
  if (Valide(staff) && area != nullptr) gRappels.guidesParoles(staff, area);
}

int32_t SymboleParolesSuivant(PorteeHandle, int32_t, int32_t, EvenementRecord*, int32_t, int32_t n, int32_t, int32_t,
                              int16_t, int32_t, int32_t) {
  // Nothing is drawn for events on this kind of staff, but the index has to advance for the
  // caller's walk to end.
  return n + 1;
}

bool PoigneesAffichees(PorteeHandle staff) {
  DocumentPartition* doc = Doc(staff);
  return doc != nullptr && doc->fichier.IsDisplayControlHandles != 0;
}

int32_t DessineDebutMesureParoles(PorteeHandle staff, int32_t n, int32_t x, int32_t, int32_t endFlag, int32_t) {
  if (!Valide(staff)) return x;
  if (!(*staff)->fichier.IsHideBarlines) {
    // Hidden barlines override both cases. Otherwise a staff whose guides are permanent gets black
    // lines, and one without them gets pale lines only while the control handles are displayed.
    if ((*staff)->lignesTexte[0].toujoursGuides) {
      Noir();
      Trait(x, (*staff)->frame.top, x, (*staff)->frame.bottom);
    } else if (PoigneesAffichees(staff)) {
      const RGBColor gris{0xD000, 0xD000, 0xD000};
      RGBForeColor(&gris);
      Trait(x, (*staff)->frame.top, x, (*staff)->frame.bottom);
      Noir();
    }
  }
  // The number and the lyric separators do not depend on the barline setting, so they are still
  // requested when barlines are hidden.
  NumeroEtSeparateurs(staff, n, x, endFlag != 0);
  return x;
}

void RemplitMenuParoles(PorteeHandle staff, void* menu) {
  if (!Valide(staff) || menu == nullptr) return;
  AjouteItem(static_cast<MenuRecord*>(menu), GetChaineMessage(19), true, false);
  AjouteItem(static_cast<MenuRecord*>(menu), GetChaineMessage(708), true, false);
  AjouteSectionsTexte(staff, menu);
}

int32_t CommandeMenuParoles(PorteeHandle staff, int32_t item) {
  if (!Valide(staff)) return 0;
  if (item == 1) {
    DialogueInstrumentPortee(staff);
    InvalideZoneModesVue(Doc(staff), 1);
    return 1;
  }
  if (item == 2) {
    gRappels.dialogueChantPortee(staff);
    return 1;
  }
  // Two items precede the sections, so item 3 becomes 1. This offset must follow the number of
  // items added in RemplitMenuParoles.
  int32_t n = item - 2;
  return n >= 1 && CommandeSectionsTexte(staff, &n) ? 1 : 0;
}

// ---- Kind 10: audio track

constexpr int32_t kFrequencesPiste[5] = {11025, 22050, 44100, 48000, 96000};
// The menu and its command both index this table and the one above by position, so a value added
// or moved changes the item numbers in CommandeMenuPiste too.
constexpr int16_t kTaillesPiste[4] = {8, 16, 24, 32};

void InitMetriquesPiste(PorteeHandle staff) {
  InitMetriquesEnteteFixe(staff);
}

int32_t DessineDebutMesurePiste(PorteeHandle staff, int32_t n, int32_t x, int32_t, int32_t endFlag, int32_t) {
  if (Valide(staff)) NumeroEtSeparateurs(staff, n, x, endFlag != 0);
  return x;
}

void RemplitMenuPiste(PorteeHandle staff, void* menu) {
  if (!Valide(staff) || menu == nullptr) return;
  MenuRecord* m = static_cast<MenuRecord*>(menu);
  // The text sections come first here, unlike in the other menus of these staves. The command
  // therefore offers them the item before it looks at its own.
  AjouteSectionsTexte(staff, menu);
  const PorteeRecord& s = **staff;
  char texte[32];
  for (int32_t i = 0; i < 5; i++) {
    std::snprintf(texte, sizeof texte, "%d Hz", kFrequencesPiste[i]);
    // The last two rates are listed but disabled. A track already at 48000 Hz still shows its
    // check mark, so the present format remains visible.
    AjouteItem(m, texte, i < 3, s.sampleRate == kFrequencesPiste[i]);
  }
  AjouteSeparateur(m);
  for (int32_t i = 0; i < 4; i++) {
    std::snprintf(texte, sizeof texte, "%d bits", kTaillesPiste[i]);
    AjouteItem(m, texte, i < 2, s.sampleBits == kTaillesPiste[i]);
  }
}

int32_t CommandeMenuPiste(PorteeHandle staff, int32_t item) {
  if (!Valide(staff)) return 0;
  int32_t n = item;
  // When the sections decline, n has been lowered by their items and counts from the first rate.
  // Their number can vary, so the raw item must not be used below.
  if (CommandeSectionsTexte(staff, &n)) return 1;
  // Items 1 to 5 are rates, 6 is the separator and 7 to 10 are sizes: n = 2 asks for 22050 Hz, and
  // n = 8 picks index 1, 16 bits.
  if (n >= 1 && n <= 5) gRappels.changeFormatPiste(staff, kFrequencesPiste[n - 1], 0);
  else if (n >= 7 && n <= 10) gRappels.changeFormatPiste(staff, 0, kTaillesPiste[n - 7]);
  return 0;
}

}  // namespace

void InstalleRappelsPorteesParticulieres(const RappelsPorteesParticulieres& rappels) {
  InstalleTableHooks(gRappels, rappels, kDefauts);
}
TableHooks TableRappelsPorteesParticulieres() {
  return {"RappelsPorteesParticulieres", &gRappels, &kDefauts, sizeof(RappelsPorteesParticulieres)};
}
const RappelsPorteesParticulieres& RappelsParticulieres() { return gRappels; }

float TempoMaxPortee(PorteeHandle staff) {
  // 240 is the least the scale can be, so ordinary tempos are all drawn to one measure. Tempos of
  // 90 and 300 give 300, and one fast event thereby lowers the other bars of the staff.
  float m = 240.0f;
  if (!Valide(staff) || Evts(staff) == nullptr) return m;
  const EvenementRecord* ev = Evts(staff);
  for (int32_t i = 0; i < (*staff)->eventCount; i++)
    if (ev[i].pitch >= 0) m = std::max(m, GetTempoEvenement(&ev[i]));
  return m;
}

void InstalleOpsTablature(PorteeHandle staff) {
  // The part record must be in place before this call, since the position slots below depend on
  // what it supplies. Without one the staff keeps the operations it had.
  if (!Valide(staff) || Partie(staff) == nullptr) return;
  VideOps(staff);
  PorteeOps& ops = (*staff)->ops;
  ops.calculeMetriques = InitMetriquesPortee;
  ops.dessine = DessineLignesTablature;
  ops.dessineExtra = DessineEnteteTablature;
  // Left null when the part does not supply the position, so that users of the table can tell it
  // is absent.
  ops.positionEcran = SlotPartie(staff, OpTabPosition) != nullptr ? PositionParPartie : nullptr;
  ops.positionPoints = SlotPartie(staff, OpTabPosition2) != nullptr ? Position2ParPartie : nullptr;
  ops.hauteurAPosition = HauteurTablatureDepuisPoint;
  ops.dessineSymboles = DessineSymboleTablature;
  ops.debutMesure = DessineDebutMesureTablature;
  ops.remplitMenu = RemplitMenuTablature;
  ops.menuSymbole = MenuSymboleTablature;
  ops.commandeMenu = CommandeMenuTablature;
  ops.rectSymbole = CalculeRectSymbolePortee;
  ChampsType(staff, TypePorteeTablature, 5, 1, 3);
}

void InstalleOpsTempo(PorteeHandle staff) {
  if (!Valide(staff)) return;
  VideOps(staff);
  PorteeOps& ops = (*staff)->ops;
  ops.calculeMetriques = InitMetriquesPortee;
  ops.dessine = DessineCadreTempo;
  ops.positionEcran = YTempoEcran;
  ops.positionPoints = YTempoPoints;
  ops.hauteurAPosition = TempoDepuisPoint;
  ops.dessineSymboles = DessineBarreTempo;
  ops.debutMesure = DessineDebutMesureTempo;
  // Stubs instead of null slots: the popup gets no items from this kind, and a command is answered
  // with 0.
  ops.remplitMenu = SansItems;
  ops.commandeMenu = SansCommande;
  ops.rectSymbole = RectBarreTempo;
  ChampsType(staff, TypePorteeTempo, 0, 0, 1);
  (*staff)->instrumentIndex = -1;
}

void InstalleOpsType3(PorteeHandle staff) {
  if (!Valide(staff)) return;
  VideOps(staff);
  PorteeOps& ops = (*staff)->ops;
  ops.calculeMetriques = InitMetriquesEnteteFixe;
  ops.dessine = DessineLignesParoles;
  ops.positionEcran = PositionNulle;
  ops.positionPoints = PositionNullePoints;
  ops.hauteurAPosition = SansHauteur;
  ops.dessineSymboles = SymboleParolesSuivant;
  ops.debutMesure = DessineDebutMesureParoles;
  ops.remplitMenu = RemplitMenuParoles;
  ops.commandeMenu = CommandeMenuParoles;
  ChampsType(staff, TypePorteeType3, 1, 0, 1);
  PorteeRecord* s = *staff;
  s->instrumentIndex = -1;
  s->lyricsFlag = 1;
  s->fichier.LyricsNumberOfLines = 1;
  s->lignesTexte[0].mode = 1;
  s->lignesTexte[0].placement = 3;
  s->lignesTexte[0].nbLignes = 1;
  // Makes the staff draw its guides in black at measure starts even while the control handles are
  // hidden, as DessineDebutMesureParoles reads this field of the first line.
  s->lignesTexte[0].toujoursGuides = 1;
  // Called once the kind is set, because the voice set-up reads it to decide on the plainchant
  // preset. A failure does not stop the installation.
  CreeParamVoixPortee(staff);
  RappelsTypes().prepareParoles(staff);
  SetAffichagesPortee(staff, true);
  VideContenuPortee(staff);
}

void InitPorteeAudio(PorteeHandle staff, int32_t rate, int32_t format) {
  if (!Valide(staff)) return;
  // The table is not cleared first, unlike in the other installers, so slots not named here keep
  // what they held. That is why two of them are set to null explicitly.
  PorteeOps& ops = (*staff)->ops;
  ops.calculeMetriques = InitMetriquesPiste;
  ops.dessine = DessineCorpsPisteAudio;
  ops.positionEcran = YEvenementPisteAudio;
  ops.positionPoints = PositionNullePoints;
  ops.hauteurDepuisY = nullptr;
  ops.hauteurAPosition = HauteurAuPointPisteAudio;
  ops.dessineSymboles = DessineSymbolePisteAudio;
  ops.debutMesure = DessineDebutMesurePiste;
  ops.remplitMenu = RemplitMenuPiste;
  ops.menuSymbole = nullptr;
  ops.commandeMenu = CommandeMenuPiste;
  ChampsType(staff, TypePorteeAudio, 1, 0, 1);
  (*staff)->instrumentIndex = -2;
  uint32_t code = static_cast<uint32_t>(rate);
  int32_t hz = 0;
  if (code == 0) {
    // With no rate given, the output's rate is used but not below 44100: an output at 22050 gives
    // 44100, and one at 48000 stays. An explicit rate is decoded without that floor.
    hz = std::max(DecodeSoundRef(GetFrequenceSortieNumerique()), 44100);
  } else {
    hz = DecodeSoundRef(code);
  }
  // A format of 0 takes the sample size of the digital output.
  const int16_t bits = static_cast<int16_t>(format != 0 ? format : GetTailleSortieNumerique());
  PorteeRecord* s = *staff;
  s->pan = 64;
  s->volume = 127;
  // A track that already has a stream keeps it, converted: a new stream in its slot would lose
  // its sound.
  if (s->streamNumber != 0) {
    gRappels.changeFormatPiste(staff, hz, bits);
  } else {
    s->sampleRate = hz;
    s->sampleBits = bits;
    // Creating the stream may move memory, so its number is first kept in a local and then stored
    // through the handle. For the same reason s is read again after the branch.
    const int16_t flux = CreeFlux("FlxStaff", 0, 1, hz, bits);
    (*staff)->streamNumber = flux;
  }
  s = *staff;
  AffichagePisteAudio& a = s->audioDisplay;
  a.frame = 1;
  a.waveform = 1;
  a.timeLabel = 0;
  a.timeLabelStyle.font = GetInterfaceFontNum();
  a.timeLabelStyle.size = 9;
  s->fichier.IsDrawLeftLimit = 0;
  // The play slots keep their creation marks (-1: none); zeros would name entry 0.
  s->sortieSon = SortieSonOps{};
}

bool GetAffichagesPortee(PorteeHandle staff) {
  if (!Valide(staff)) return false;
  const ReglagesFichierPortee& f = (*staff)->fichier;
  // True only when none of the seven categories is hidden. False can therefore mean that just one
  // is, not that they all are.
  return !f.IsHideLyric && !f.IsHideChord && !f.IsHideText && !f.IsHideChordDiagram && !f.IsHideGraphic &&
         !f.IsHideDynamic && !f.IsHideFXProcessor;
}

void SetAffichagesPortee(PorteeHandle staff, bool shown) {
  if (!Valide(staff)) return;
  ReglagesFichierPortee& f = (*staff)->fichier;
  // The stored flags say "hide", so the value is inverted. Setting them together overwrites a
  // mixed state: showing everything again does not bring back the individual choices.
  const uint8_t cache = shown ? 0 : 1;
  f.IsHideLyric = f.IsHideChord = f.IsHideText = f.IsHideChordDiagram = f.IsHideGraphic = f.IsHideDynamic =
      f.IsHideFXProcessor = cache;
}
