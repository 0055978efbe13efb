/*
 * Runs the mouse gestures and popup menus of piano roll staves. Presses on the keyboard strip are
 * turned into key numbers and played while the button is held. Drags in the velocity view go
 * through AjouteVelociteNote, applied to each selected symbol. The menus either send commands
 * through the gesture callbacks or change a note's link directly, and the context action applies a
 * law chosen at the clicked time. Changes to the score made here record an undo step first where
 * they start from a drag or the link menu.
 */
#include "engine/tools/click/GestesPianoRoll.h"

#include <algorithm>
#include <cmath>

#include "engine/drawing/Curseurs.h"
#include "engine/drawing/MenusTemporaires.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/editing/EnveloppesNuances.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/RappelsGestes.h"
#include "engine/layout/BarGeometry.h"
#include "engine/layout/ModesVue.h"
#include "engine/layout/Zoom.h"
#include "engine/links/OstLiaison.h"
#include "engine/links/OstLois.h"
#include "engine/playback/BlocageMaj.h"
#include "engine/playback/EcouteNotes.h"
#include "engine/score/AccesEvenements.h"
#include "engine/score/Document.h"
#include "engine/score/ObjetsPortee.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/TempsEvenements.h"
#include "engine/selection/Selection.h"
#include "engine/selection/SelectionSymboles.h"
#include "engine/stafftypes/PianoRollPortee.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/tools/AmbitusPianoRoll.h"
#include "engine/tools/OutilsSouris.h"
#include "engine/tools/SymbolesAuPoint.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/memory/IxelMemory.h"

using acces_evenements::Evts;
using acces_evenements::Nb;

namespace {

constexpr int16_t kListeFond = 1158, kListeLiaison = 1157;
constexpr int16_t kCurseurClavier = 6, kCurseurFleche = 5, kCurseurValeurs = 3;

// Checks the handle and the block behind it; the other helpers and entry points rely on this
// before they dereference a staff.
bool Valide(PorteeHandle staff) { return staff != nullptr && *staff != nullptr; }

PartitionHandle Score(PorteeHandle staff) { return Valide(staff) ? (*staff)->score : nullptr; }

DocumentPartition* Document(PorteeHandle staff) {
  PartitionHandle score = Score(staff);
  return score != nullptr ? (*score)->document : nullptr;
}

// Events with a negative pitch are not notes, so rests and other symbols fail here, as does an
// index such as -1.
bool EstNote(PorteeHandle staff, int32_t n) { return n >= 0 && n < Nb(staff) && Evts(staff)[n].pitch >= 0; }

bool EstSelectionneEvt(PorteeHandle staff, int32_t n) {
  return n >= 0 && n < Nb(staff) && (Evts(staff)[n].marks & MarqueSelection) != 0;
}

// The mouse until it moves away from *p or the button is released; false on release.
bool AttendMouvement(Point* p) {
  Point m{};
  while (StillDownWait(&m)) {
    if (m.h != p->h || m.v != p->v) {
      *p = m;
      return true;
    }
  }
  return false;
}

}  // namespace

// ---- Keyboard

int32_t ToucheAuPointPianoRoll(PorteeHandle staff, Point p) {
  if (!Valide(staff)) return -1;
  const GeometriePianoRoll g = GeometriePoigneesPlage(staff);
  // The keyboard is a strip 48 document units wide that ends just before xBornes. A scale of zero
  // or less would leave the rows without height.
  if (p.h < g.xBornes - DocToScreen(48) || p.h >= g.xBornes || g.echelle <= 0) return -1;
  const int32_t milieu = MilieuPianoRoll(staff);
  // Higher keys lie higher up, one row of height echelle each. With origine 300, milieu 60 and
  // echelle 8, key 62 starts at 300 - 2 * 8 = 284 and ends before 292, so a point at 290 gives 62.
  // The lower edge is excluded, so neighbouring rows do not both claim a point.
  for (int32_t k = (*staff)->pitchLow; k <= (*staff)->pitchHigh; ++k) {
    const float haut = static_cast<float>(g.origine) - static_cast<float>(k - milieu) * g.echelle;
    if (p.v >= haut && p.v < haut + g.echelle) return k;
  }
  return -1;
}

// Slides from key to key while the button is down, with one key sounding at a time.
void ClicClavierPianoRoll(DocumentPartition*, PorteeHandle staff, int32_t) {
  if (!Valide(staff) || !(*staff)->pianoRoll.rollShowKeyboard) return;
  PartitionHandle score = Score(staff);
  // Passing 0 yields the instrument's offset alone. It is added to the key for both note-on and
  // note-off: with an offset of 12, key 60 sends 72 each time.
  const int32_t transposition = AjouteDecalageInstrument(score, staff, 0);
  SetCurseurNum(kCurseurClavier);
  int32_t derniere = -1;
  Point souris{};
  while (StillDownWait(&souris)) {
    IdleEcouteNotes();
    const int32_t k = ToucheAuPointPianoRoll(staff, souris);
    // Staying on a key does not strike it again, and leaving the keyboard keeps the last key held
    // until another is reached or the button is released.
    if (k < 0 || k == derniere) continue;
    // The key-up goes to the key number of its key-down.
    if (derniere >= 0) PianoRollNoteOff(staff, derniere + transposition);
    StoppeEcouteNotes(true);
    PianoRollNoteOn(staff, k + transposition);
    AppliqueClesPianoRoll(staff);
    EcouteNotePortee(staff, static_cast<int16_t>(k + transposition));
    derniere = k;
  }
  // The last key is still down when the button is released; a click that reached no key has
  // nothing to lift.
  if (derniere >= 0) {
    PianoRollNoteOff(staff, derniere + transposition);
    AppliqueClesPianoRoll(staff);
  }
  SetCurseurNum(kCurseurFleche);
}

// ---- Velocity view

int32_t AjouteVelociteNote(PorteeHandle staff, int32_t n, void* difference, uint8_t* changed) {
  if (changed != nullptr) *changed = 0;
  if (!EstNote(staff, n) || difference == nullptr) return 0;
  EvenementRecord& e = Evts(staff)[n];
  // The sum is made in 32 bits and held to 0..127 before it goes back into the byte: 120 + 10
  // gives 127. A note already at the limit reports no change.
  const int32_t v = std::clamp(static_cast<int32_t>(e.velocity) + *static_cast<int32_t*>(difference), 0, 127);
  if (v == e.velocity) return 0;
  e.velocity = static_cast<uint8_t>(v);
  if (changed != nullptr) *changed = 1;
  return 1;
}

bool ClicValeursPianoRoll(DocumentPartition* doc, PorteeHandle staff, int32_t n, int32_t, PointPartition point,
                          bool shift, bool secondButton) {
  if (doc == nullptr || !Valide(staff)) return false;
  PartitionHandle score = Score(staff);
  if (score == nullptr) return false;
  // Off a note, the main button is left to the caller by returning false, while the second one
  // draws a selection rectangle. Shift keeps the symbols already selected.
  if (!EstNote(staff, n)) {
    if (!secondButton) return false;
    if (!shift) ClearSymbolSelectionBits(score);
    Point depart{};
    GetMouse(&depart);
    TrackSymbolSelectionRectangle(doc, depart, point.x, point.y);
    InvalideZonePartition(doc, 15);
    return true;
  }
  SetCurseurNum(kCurseurValeurs);
  const int32_t t = PixelToTime(score, point.x);
  const bool dansPlage = t >= (*score)->selectionStart && t <= (*score)->selectionEnd;
  // A note inside the selected time range or already selected keeps the selection as it is, so a
  // drag can change several notes together. Otherwise the clicked note becomes selected, added to
  // the others with shift.
  if (!dansPlage && !EstSelectionneEvt(staff, n)) {
    if (!shift) DeselectionneSymboles(score);
    Evts(staff)[n].marks |= MarqueSelection;
    UpdateSymbolSelectionFlags(score);
    RedessinePartition(doc, 15);
  }
  // A second button or a repeated click opens a command instead of a drag. It returns before the
  // update block starts, so DebutBlocageMaj and FinBlocageMaj stay paired.
  if (secondButton || GetExtraClicks() > 0) return RappelsGestesCourants().commandeMenu(132, 2), true;
  Point avant{};
  GetMouse(&avant);
  DebutBlocageMaj(score);
  Point p = avant;
  bool premier = true;
  while (AttendMouvement(&p)) {
    // The undo step waits for the first movement, so a plain click records none, and it is taken
    // before a velocity changes.
    if (premier) {
      EngineRememberUndoStep(doc, 512, 19, 0);
      EngineMarkPartSungDirty(staff);
      premier = false;
    }
    // Moving up raises the velocity, since v grows downwards. Each step counts from the previous
    // position: going from 200 to 195 and then to 190 adds 5 twice. A purely horizontal move gives
    // 0 and changes nothing.
    int32_t difference = avant.v - p.v;
    avant = p;
    uint8_t change = 0;
    if (ForEachSelectedSymbol(score, AjouteVelociteNote, nullptr, &difference, 1, &change) && change)
      RedessinePartition(doc, 15);
  }
  LibereTamponsPortees(score);
  FinBlocageMaj(score);
  return true;
}

// ---- Menus

int16_t MenuFondPianoRoll() {
  const int16_t item = PopupListeChaines(kListeFond, 0);
  ApresMenu();
  // Items 1 to 5 become commands 11 to 15, so item 3 sends 13. Other items apart from 7 send
  // nothing but are still returned.
  if (item >= 1 && item <= 5)
    RappelsGestesCourants().commandeMenu(1002, static_cast<int16_t>(item + 10));
  else if (item == 7)
    RappelsGestesCourants().commandeMenu(132, 11);
  return item > 0 ? item : 0;
}

void MenuLiaisonPianoRoll(DocumentPartition* doc, PorteeHandle staff, int32_t n) {
  if (!Valide(staff) || n < 0 || n >= Nb(staff)) return;
  BlocLiaison bloc{};
  GetDonneesLiaison(staff, n, &bloc);
  // Type 0 is shown as type 2. Types 1 to 3 tick items 4 to 6, the reverse of the item - 3 used
  // when writing: type 2 ticks item 5, and choosing 5 writes 2.
  const int32_t genre = bloc.typeLien == 0 ? 2 : bloc.typeLien;
  if (genre >= 1 && genre <= 3) CochePopupSuivant(static_cast<int16_t>(3 + genre));
  const int16_t item = PopupListeChaines(kListeLiaison, 0);
  ApresMenu();
  if (item <= 0 || item == 3 || item > 6) return;
  // The dialogue is opened before the undo step below, which covers only the direct changes.
  if (item == 1) {
    RappelsGestesCourants().dialogueReglagesSymbole(doc, static_cast<int16_t>((*staff)->index), n, 0, 5);
    return;
  }
  EngineRememberUndoStepForPart(staff, 98);
  // Item 2 leaves the cleared link: writing back the block read before would restore it.
  if (item == 2) {
    SetLiaisonDebut(staff, n, 0, nullptr, JeuLiaisons);
  } else {
    bloc.typeLien = item - 3;
    SetDonneesLiaison(staff, n, &bloc);
  }
  if (doc != nullptr) InvalideZonePartition(doc, 15);
}

// ---- Context action

bool ActionEvenementPianoRoll(PorteeHandle staff, Point point, int32_t n, EvenementRecord* record, uint8_t* store,
                              int32_t* mark, bool noNoteMenu) {
  if (mark != nullptr) *mark = 0;
  if (!Valide(staff) || record == nullptr) return false;
  // A click on an event is handled here only when noNoteMenu is set; false leaves it to the
  // caller.
  if (n >= 0 && !noNoteMenu) return false;
  if (!UtiliseLois(staff)) return false;
  DocumentPartition* doc = Document(staff);
  const int32_t t = GetTempsClicPortee(doc, staff, point.h, point.v, nullptr);
  const int16_t loi = PopupLoisSymbole(staff, record, t);
  // A negative result means no law was chosen: nothing is applied, yet the click still counts as
  // handled.
  if (loi >= 0) {
    ObjetPortee objet{};
    InitObjetPortee(staff, &objet);
    AppliqueLoiSymbole(staff, record, &objet, loi, t);
    // The type is read only if the block holds at least one whole record, and only the first mark
    // is reported. This must come before the object's data is released.
    if (objet.marques != nullptr && mark != nullptr && GetHandleSize(objet.marques) >= static_cast<int32_t>(sizeof(MarqueRecord)))
      *mark = reinterpret_cast<MarqueRecord*>(*objet.marques)->Type;
    LibereObjetData(&objet);
  }
  if (store != nullptr) *store = 0;
  return true;
}

int32_t ActionPianoRollVue(PorteeHandle staff, int32_t x, int32_t y, int32_t n, char, EvenementRecord* ev,
                           uint8_t* consumed, int32_t* mark, bool noPopup) {
  // Coordinates are held to the 16-bit range before narrowing, so 40000 becomes 32767 instead of
  // wrapping to -25536. The vertical value comes first in Point.
  const Point p{static_cast<int16_t>(std::clamp(y, -32768, 32767)), static_cast<int16_t>(std::clamp(x, -32768, 32767))};
  return ActionEvenementPianoRoll(staff, p, n, ev, consumed, mark, noPopup) ? 1 : 0;
}
