/*
 * Turns mouse presses on a piano-roll staff into sounded keys, velocity drags, popups and note
 * edits such as resize, insert, cut and join. The drag gestures run their own loop on
 * StillDownWait, so they hold control until the button is up. Gestures and menus share the event
 * marks: MarqueSelection says which notes a command reaches, while MarqueTraite is scratch for the
 * cut. Cuts and joins remember an undo step before they change events, then have the score
 * redrawn. Cutting or joining can shift event indices, so a scan that edits as it goes starts
 * again from the first event.
 */
#include "engine/click/GestesPianoRoll.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/editing/Editing.h"
#include "engine/links/ScoreLinks.h"
#include "engine/utils/EngineUtils.h"
#include "engine/playback/Playback.h"
#include "engine/selection/Selection.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/click/PalettePianoRoll.h"
#include "engine/drawing/Curseurs.h"
#include "engine/drawing/MenusTemporaires.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/editing/EnveloppesNuances.h"
#include "engine/editing/NotesPianoRoll.h"
#include "engine/editing/SuppressionEvenements.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/RappelsGestes.h"
#include "engine/hooks/RappelsOutilsSouris.h"
#include "engine/hooks/RappelsPianoRoll.h"
#include "engine/layout/BarGeometry.h"
#include "engine/links/EditionLiaisons.h"
#include "engine/links/OstLiaison.h"
#include "engine/links/OstLois.h"
#include "engine/playback/EcouteNotes.h"
#include "engine/playback/SuiviLecture.h"
#include "engine/pitch/GestesSymboles.h"
#include "engine/prefs/PrefsGenerales.h"
#include "engine/score/AccesEvenements.h"
#include "engine/score/ChampsEvenement.h"
#include "engine/score/Groupes.h"
#include "engine/selection/SelectionSymboles.h"
#include "engine/stafftypes/AmbitusPianoRoll.h"
#include "engine/stafftypes/GrillePortee.h"
#include "engine/stafftypes/PianoRollPortee.h"
#include "engine/tools/OutilsSouris.h"
#include "engine/tools/SymbolesAuPoint.h"
#include "engine/utils/BlocageMaj.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "engine/score/Partition.h"
#include "engine/score/SaisieCourante.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/events/IxelInputState.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/memory/IxelMemory.h"

using acces_evenements::Evts;
using acces_evenements::Nb;

namespace {

// The item numbers these lists return are tested as literals further down, so reordering the
// strings of a list changes which command runs.
constexpr int16_t kListeFond = 1158, kListeLiaison = 1157;
constexpr int16_t kCurseurClavier = 6, kCurseurFleche = 5, kCurseurValeurs = 3;

// A handle points to a pointer, so both levels must be non-null before (*staff)-> is read.
bool Valide(PorteeHandle staff) { return staff != nullptr && *staff != nullptr; }

PartitionHandle Score(PorteeHandle staff) { return Valide(staff) ? (*staff)->score : nullptr; }

DocumentPartition* Document(PorteeHandle staff) {
  PartitionHandle score = Score(staff);
  return score != nullptr ? (*score)->document : nullptr;
}

// A negative pitch marks an event that is not a note. The range test comes first, so a hit test's
// -1 can be passed straight in.
bool EstNote(PorteeHandle staff, int32_t n) { return n >= 0 && n < Nb(staff) && Evts(staff)[n].pitch >= 0; }

// Tests the range and the mark but not the pitch, so an event that is not a note can also answer
// true.
bool EstSelectionneEvt(PorteeHandle staff, int32_t n) {
  return n >= 0 && n < Nb(staff) && (Evts(staff)[n].marks & MarqueSelection) != 0;
}

// The mouse until it moves away from *p or the button is released; false on release.
bool AttendMouvement(Point* p) {
  Point m{};
  // A mouse at rest stays in this loop. On a move *p takes the new position, so the next call
  // waits for a move from there.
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
  // The keyboard is the strip 48 document units wide just left of xBornes; its right limit is
  // excluded. A zero or negative row height has no rows to search.
  if (p.h < g.xBornes - DocToScreen(48) || p.h >= g.xBornes || g.echelle <= 0) return -1;
  const int32_t milieu = MilieuPianoRoll(staff);
  for (int32_t k = (*staff)->pitchLow; k <= (*staff)->pitchHigh; ++k) {
    // Rows rise as the pitch rises. With origine 200, milieu 60 and echelle 8, key 62 has its top
    // at 184 and takes v from 184 up to but not including 192, so a shared edge belongs to one
    // key.
    const float haut = static_cast<float>(g.origine) - static_cast<float>(k - milieu) * g.echelle;
    if (p.v >= haut && p.v < haut + g.echelle) return k;
  }
  return -1;
}

void ClicClavierPianoRoll(DocumentPartition*, PorteeHandle staff, int32_t) {
  if (!Valide(staff) || !(*staff)->pianoRoll.rollShowKeyboard) return;
  PartitionHandle score = Score(staff);
  // The key under the mouse is the written pitch; the instrument's offset is added for the key
  // states and the sound alike, so note-on and note-off use the same number.
  const int32_t transposition = AjouteDecalageInstrument(score, staff, 0);
  SetCurseurNum(kCurseurClavier);
  // -1 means that no key is down yet; the loop and the final release both test for it.
  int32_t derniere = -1;
  Point souris{};
  while (StillDownWait(&souris)) {
    IdleEcouteNotes();
    const int32_t k = ToucheAuPointPianoRoll(staff, souris);
    // Off the keyboard, or still on the same key, nothing changes: the last key stays down until
    // another one is reached or the button is released.
    if (k < 0 || k == derniere) continue;
    // The key-up goes to the key number of its key-down.
    if (derniere >= 0) PianoRollNoteOff(staff, derniere + transposition);
    StoppeEcouteNotes(true);
    PianoRollNoteOn(staff, k + transposition);
    AppliqueClesPianoRoll(staff);
    EcouteNotePortee(staff, static_cast<int16_t>(k + transposition));
    derniere = k;
  }
  // Releases the key still down when the button came up. A press that reached no key leaves
  // derniere at -1 and skips this.
  if (derniere >= 0) {
    PianoRollNoteOff(staff, derniere + transposition);
    AppliqueClesPianoRoll(staff);
  }
  SetCurseurNum(kCurseurFleche);
}

// ---- Velocity view

int32_t AjouteVelociteNote(PorteeHandle staff, int32_t n, void* difference, uint8_t* changed) {
  if (changed != nullptr) *changed = 0;
  // Works as a callback of ForEachSelectedSymbol, which may hand over events that are not notes;
  // these return 0 and leave changed at 0.
  if (!EstNote(staff, n) || difference == nullptr) return 0;
  EvenementRecord& e = Evts(staff)[n];
  // Each note is clamped on its own at each step, so the spread between notes shrinks at the
  // limits: velocities 120 and 100 with a difference of 10 become 127 and 110, and dragging back
  // by 10 gives 117 and 100.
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
  // Away from a note, the second button draws a selection rectangle, adding to the selection with
  // Shift. Another button returns false, which tells the caller that the click was not used.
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
  // Both ends of the range selection count as inside. A click inside it, or on a note already
  // selected, keeps the selection so that the drag reaches the whole of it; elsewhere the clicked
  // note is selected first.
  const bool dansPlage = t >= (*score)->selectionStart && t <= (*score)->selectionEnd;
  if (!dansPlage && !EstSelectionneEvt(staff, n)) {
    if (!shift) DeselectionneSymboles(score);
    Evts(staff)[n].marks |= MarqueSelection;
    UpdateSymbolSelectionFlags(score);
    RedessinePartition(doc, 15);
  }
  if (secondButton || GetExtraClicks() > 0) {
    // The rhythm dialog of the note values menu.
    RappelsGestesCourants().commandeMenu(132, 2);
    return true;
  }
  Point avant{};
  GetMouse(&avant);
  // Opened before the drag and closed by FinBlocageMaj after it; an exit added between the two
  // must close it as well.
  DebutBlocageMaj(score);
  Point p = avant;
  bool premier = true;
  while (AttendMouvement(&p)) {
    // The undo step is taken at the first mouse movement, before a velocity changes, so a plain
    // click leaves no step behind.
    if (premier) {
      EngineRememberUndoStep(doc, 512, 19, 0);
      EngineMarkPartSungDirty(staff);
      premier = false;
    }
    // v grows downwards, so moving up gives a positive difference. Each pass measures from the
    // previous position: going from v 100 to 97 and then to 95 adds 3 and then 2.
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
  // Items 1 to 5 become items 11 to 15 of menu 1002, and item 7 becomes item 11 of menu 132. Other
  // items send nothing and are just returned.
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
  // A link of type 0 is shown as type 2. The tick goes on item 3 + type, so types 1, 2 and 3 tick
  // items 4, 5 and 6.
  const int32_t genre = bloc.typeLien == 0 ? 2 : bloc.typeLien;
  if (genre >= 1 && genre <= 3) CochePopupSuivant(static_cast<int16_t>(3 + genre));
  const int16_t item = PopupListeChaines(kListeLiaison, 0);
  ApresMenu();
  if (item <= 0 || item == 3 || item > 6) return;
  if (item == 1) {
    RappelsGestesCourants().dialogueReglagesSymbole(doc, static_cast<int16_t>((*staff)->index), n, 0, 5);
    return;
  }
  // Taken before the link is removed or retyped. Item 1 has already returned, since it opens the
  // settings dialog instead.
  EngineRememberUndoStepForPart(staff, 98);
  // Item 2 leaves the cleared link: writing back the block read before would restore it.
  if (item == 2) {
    SetLiaisonDebut(staff, n, 0, nullptr, JeuLiaisons);
  } else {
    // The reverse of the tick above: items 4, 5 and 6 write types 1, 2 and 3.
    bloc.typeLien = item - 3;
    SetDonneesLiaison(staff, n, &bloc);
  }
  if (doc != nullptr) InvalideZonePartition(doc, 15);
}

// ---- Context action

bool ActionEvenementPianoRoll(PorteeHandle staff, Point point, int32_t n, EvenementRecord* record, uint8_t* store,
                              int32_t* mark, bool noNoteMenu) {
  // Cleared before the first exit, so the caller reads 0 whenever no mark comes out of the action.
  if (mark != nullptr) *mark = 0;
  if (!Valide(staff) || record == nullptr) return false;
  if (n >= 0 && !noNoteMenu) {
    MenuCommandesNote(staff, n, record);
    return true;
  }
  if (!UtiliseLois(staff)) return false;
  DocumentPartition* doc = Document(staff);
  const int32_t t = GetTempsClicPortee(doc, staff, point.h, point.v, nullptr);
  const int16_t loi = PopupLoisSymbole(staff, record, t);
  // A negative answer means no law was chosen, and the record is then left as it was.
  if (loi >= 0) {
    ObjetPortee objet{};
    InitObjetPortee(staff, &objet);
    AppliqueLoiSymbole(staff, record, &objet, loi, t);
    // The size is checked because the handle can exist without holding a whole MarqueRecord; the
    // first one gives the type reported back.
    if (objet.marques != nullptr && mark != nullptr && GetHandleSize(objet.marques) >= static_cast<int32_t>(sizeof(MarqueRecord)))
      *mark = reinterpret_cast<MarqueRecord*>(*objet.marques)->Type;
    LibereObjetData(&objet);
  }
  // Cleared on the law path even when the popup is cancelled; the note menu path above leaves the
  // caller's value as it was.
  if (store != nullptr) *store = 0;
  return true;
}

int32_t ActionPianoRollVue(PorteeHandle staff, int32_t x, int32_t y, int32_t n, char, EvenementRecord* ev,
                           uint8_t* consumed, int32_t* mark, bool noPopup) {
  // Point holds v first, then h, hence y before x. Clamping saturates a far coordinate, 40000
  // becoming 32767, where a bare cast to 16 bits would wrap it to a negative value.
  const Point p{static_cast<int16_t>(std::clamp(y, -32768, 32767)), static_cast<int16_t>(std::clamp(x, -32768, 32767))};
  return ActionEvenementPianoRoll(staff, p, n, ev, consumed, mark, noPopup) ? 1 : 0;
}

// ---- Notes

namespace {

constexpr int16_t kListeNote = 1156, kListeCommandes = 1159;
constexpr int16_t kCouleurGlisse = 247;

// The tracks being edited: the head unless inactive, then the following tracks of role 2.
std::vector<PorteeHandle> PistesActives(PorteeHandle staff) {
  std::vector<PorteeHandle> v;
  PorteeHandle tete = GetTeteGroupePortee(staff);
  if (tete == nullptr) tete = staff;
  if ((*tete)->groupRole != 1) v.push_back(tete);
  for (PorteeHandle s = GetPorteeSuivanteGroupe(tete); s != nullptr; s = GetPorteeSuivanteGroupe(s))
    if ((*s)->groupRole == 2) v.push_back(s);
  return v;
}

// Window top of the row of the pitch.
float HautRangee(PorteeHandle staff, int32_t pitch) {
  int32_t base = 0;
  float interligne = 0;
  LigneBasePianoRoll(staff, &base, &interligne);
  // With base 300, the middle pitch at 60 and rows 6 high, pitch 64 lies four rows up and its top
  // is at 276.
  return static_cast<float>(base) - static_cast<float>(pitch - MilieuPianoRoll(staff)) * interligne;
}

// The start is included and the end excluded: for a note from 480 to 960, time 480 is inside and
// 960 is not, so of two touching notes just the later one matches.
bool ContientTemps(PorteeHandle staff, int32_t n, int32_t t) {
  int32_t debut = 0, fin = 0;
  return EstNote(staff, n) && GetBornesEvenementPianoRoll(staff, n, &debut, &fin) && debut <= t && t < fin;
}

void DialogueNote(DocumentPartition* doc, PorteeHandle staff, int32_t n) {
  RappelsGestesCourants().dialogueReglagesSymbole(doc, static_cast<int16_t>((*staff)->index), n, 0, 0);
}

void LienDepuisNote(DocumentPartition* doc, PorteeHandle staff, int32_t n) {
  // The palette choice is global and must be set before the link gesture runs; it is not put back
  // here.
  ChoixPaletteDivers = 1;
  GesteLiaison(doc, n, staff, JeuLiaisons);
}

// The note's track becomes the only one edited.
void PisteSeuleActive(PorteeHandle staff) {
  // Role 2 for this staff and 1 for the others makes PistesActives return this track alone.
  for (PorteeHandle s = GetTeteGroupePortee(staff); s != nullptr; s = GetPorteeSuivanteGroupe(s))
    (*s)->groupRole = s == staff ? 2 : 1;
}

// A selected note with a selected partner of its pitch after (before) it.
bool PartenaireSelectionne(PartitionHandle score, bool suivant) {
  // The second field is 0 here to ask whether a join is possible; the callers that carry the join
  // out pass 1 with the same callbacks.
  ParametreJointure p{1, 0};
  return ForEachSelectedSymbolOfScore(score, suivant ? JointureSuivante : JointurePrecedente, nullptr, &p, 0);
}

}  // namespace

void DessineRetailleNote(const Rect* r, int16_t colour) {
  if (r == nullptr) return;
  PenNormal();
  PaletteForeColor(colour);
  FrameRect(r);
  ForeColor(kBlackColor);
}

bool RectEcranNotePianoRoll(PorteeHandle staff, int32_t n, Rect* out) {
  if (!Valide(staff) || n < 0 || n >= Nb(staff) || out == nullptr || (*staff)->ops.rectSymbole == nullptr) return false;
  LongRect r{};
  if (!(*staff)->ops.rectSymbole(staff, n, &r, 0)) return false;
  DocumentPartition* doc = Document(staff);
  return doc != nullptr && GetSymbolRectOnStaff(doc, staff, &r, out);
}

// The return value says whether the index exists, not whether the note is selected; that answer
// goes to *selected. Loops over a staff rely on this to stop after the last event.
bool EstNoteSelectionneePianoRoll(PorteeHandle staff, int32_t n, uint8_t* selected, int32_t* zero) {
  if (zero != nullptr) *zero = 0;
  if (!Valide(staff) || n < 0 || n >= Nb(staff)) return false;
  if (selected != nullptr) *selected = EstNote(staff, n) && EstSelectionneEvt(staff, n) ? 1 : 0;
  return true;
}

void DoClickRetailleNotePianoRoll(DocumentPartition* doc, PorteeHandle staff, int32_t n, int32_t,
                                  const LongRect* noteRect, uint8_t rightEdge, uint8_t withUndo) {
  if (doc == nullptr || !EstNote(staff, n) || noteRect == nullptr) return;
  PartitionHandle score = Score(staff);
  Rect r{};
  if (!GetSymbolRectOnStaff(doc, staff, noteRect, &r)) return;
  // The note wears the drag colour during the gesture. Its own colour is put back before the undo
  // step is taken, so the step does not record the temporary one.
  const int16_t couleur = GetCouleurEvenement(Evts(staff)[n]);
  SetCouleurEvenement(Evts(staff)[n], kCouleurGlisse);
  const bool parSymboles = EstSelectionEvenements(score);
  // At least 1, because the width is the divisor of the resize ratio.
  const int32_t largeur = std::max(1, r.right - r.left);
  Rect suivi = r;
  Point appui{}, souris{};
  GetMouse(&appui);
  bool bouge = false;
  while (StillDownWait(&souris)) {
    Rect nouveau = r;
    // The edge moves as far as the mouse from the press, 3 pixels from the other at least.
    const int32_t dh = souris.h - appui.h;
    if (rightEdge)
      nouveau.right = static_cast<int16_t>(std::max<int32_t>(r.right + dh, r.left + 3));
    else
      nouveau.left = static_cast<int16_t>(std::min<int32_t>(r.left + dh, r.right - 3));
    if (nouveau.left == suivi.left && nouveau.right == suivi.right) continue;
    bouge = bouge || nouveau.left != r.left || nouveau.right != r.right;
    suivi = nouveau;
    // Redrawing the score wipes the previous outlines before the new ones are drawn.
    RedessinePartition(doc, 15);
    DessineRetailleNote(&suivi, CouleurSelectionDiscontinue());
    if (!parSymboles) continue;
    // The other selected notes are previewed at the same ratio: when the clicked note goes from 40
    // to 60 pixels the ratio is 1.5, and a 20-pixel note is outlined at 30. No outline gets
    // narrower than 3 pixels.
    const float ratio = static_cast<float>(suivi.right - suivi.left) / static_cast<float>(largeur);
    for (int16_t k = 0; k < (*score)->staffCount; ++k) {
      PorteeHandle s = (*score)->staves[k];
      uint8_t choisi = 0;
      for (int32_t i = 0; EstNoteSelectionneePianoRoll(s, i, &choisi, nullptr); ++i) {
        Rect autre{};
        if (!choisi || (s == staff && i == n) || !RectEcranNotePianoRoll(s, i, &autre)) continue;
        const int32_t w = static_cast<int32_t>(static_cast<float>(autre.right - autre.left) * ratio);
        if (rightEdge)
          autre.right = static_cast<int16_t>(autre.left + std::max(3, w));
        else
          autre.left = static_cast<int16_t>(autre.right - std::max(3, w));
        DessineRetailleNote(&autre, CouleurSelectionDiscontinue());
      }
    }
  }
  if (n < Nb(staff)) SetCouleurEvenement(Evts(staff)[n], couleur);
  if (!bouge) {
    RedessinePartition(doc, 15);
    return;
  }
  if (withUndo) EngineRememberUndoStepForPart(staff, 201);
  ParametreRetaille p{rightEdge, static_cast<float>(suivi.right - suivi.left) / static_cast<float>(largeur)};
  uint8_t continuer = 0;
  // Without an event selection just the clicked note is resized, and a result of 0 ends the
  // gesture before the links and the display are touched. With one, the ratio goes to the selected
  // notes.
  if (!parSymboles) {
    if (RetailleNoteSelectionnee(staff, n, &p, &continuer) == 0) return;
  } else {
    ForEachSelectedSymbol(score, RetailleNoteSelectionnee, nullptr, &p, 1, &continuer);
  }
  RelieLiaisons(score);
  InvalideZonePartition(doc, 15);
}

void ClicInsertionPianoRoll(DocumentPartition* doc, PorteeHandle staff, int32_t, int32_t windowPoint, bool shift,
                            bool secondButton) {
  if (doc == nullptr || !Valide(staff)) return;
  PorteeHandle piste = nullptr;
  int32_t n = -1;
  PorteeHandle tete = GetTeteGroupePortee(staff);
  // The tracks of the group are tried from the head and the first one with a symbol under the
  // point wins; inactive tracks (role 1) are passed over. The point is converted again for each
  // track because it is relative to the staff.
  for (PorteeHandle s = tete != nullptr ? tete : staff; s != nullptr && n < 0; s = GetPorteeSuivanteGroupe(s)) {
    if ((*s)->groupRole == 1) continue;
    const Point p = PointPorteeFenetre(doc, s, windowPoint);
    n = GetSymboleEtRectAtPoint(doc, s, p.h, p.v, -1, nullptr);
    if (n >= 0) piste = s;
  }
  int16_t slot = -1;
  if (n < 0) {
    if (shift) {
      MenuPistesPianoRoll(doc, staff, UnpackPoint(windowPoint));
      return;
    }
    // Nothing was hit, so the new note goes to the staff that was clicked.
    piste = staff;
  } else {
    if (shift) {
      const Point p = PointPorteeFenetre(doc, piste, windowPoint);
      MenuNotePianoRoll(doc, piste, 0, PointPartition{p.h, p.v}, n);
      return;
    }
    if (GetExtraClicks() > 0) {
      if (RappelsGestesCourants().dialogueReglagesSymbole(doc, static_cast<int16_t>((*piste)->index), n, 0, 0)) {
        FinModificationPortee(piste);
        EngineMarkPartSungDirty(piste);
        InvalideZonePartition(doc, 15);
      }
      return;
    }
    if (WaitClickOrDoubleClick()) {
      LienDepuisNote(doc, piste, n);
      return;
    }
    // A plain click on a note replaces it. Its object slot is detached before the deletion, so the
    // deleted event no longer refers to it, and is handed to the new note below.
    slot = Evts(piste)[n].objectSlot;
    Evts(piste)[n].objectSlot = -1;
    SupprimeSymbolePortee(piste, n, false, false);
  }
  const int32_t nouveau = RappelsSouris().injecteSymbole(doc, piste, windowPoint, 1, 0, 1, secondButton);
  if (nouveau < 0 || nouveau >= Nb(piste)) return;
  // For a note put in an empty place slot is still -1, meaning no object.
  Evts(piste)[nouveau].objectSlot = slot;
  // A replaced note ends here. A newly placed one can go on into a drag of its right edge, which
  // is told not to remember an undo step of its own.
  if (n >= 0 || !WaitClickOrDoubleClick()) return;
  LongRect r{};
  if ((*piste)->ops.rectSymbole != nullptr && (*piste)->ops.rectSymbole(piste, nouveau, &r, 0))
    DoClickRetailleNotePianoRoll(doc, piste, nouveau, 0, &r, 1, 0);
}

void ClicCiseauxPianoRoll(DocumentPartition* doc, PorteeHandle staff, int32_t windowPoint, PointPartition point) {
  if (doc == nullptr || !Valide(staff)) return;
  PartitionHandle score = Score(staff);
  const int32_t t = PixelToTime(score, point.x);
  const int32_t n = GetSymboleEtRectAtPoint(doc, staff, point.x, point.y, -1, nullptr);
  if (EstNote(staff, n)) {
    DebutBlocageMaj(score);
    EngineRememberUndoStepForPart(staff, 200);
    CoupeNotePianoRoll(staff, n, t);
    SupprimeSilencesFinaux(staff);
    FinBlocageMaj(score);
    InvalideZonePartition(doc, 15);
    return;
  }
  const Point depart = UnpackPoint(windowPoint);
  Point fin = depart, souris{};
  while (StillDownWait(&souris)) {
    // The cutting line stays at the x of the press, so horizontal movement is ignored.
    if (souris.v == fin.v) continue;
    fin.v = souris.v;
    RedessinePartition(doc, 15);
    PenSize(2, 2);
    const int16_t x = depart.h;
    MoveTo(x, depart.v);
    Line(-4, -4);
    MoveTo(x, depart.v);
    Line(4, -4);
    MoveTo(x, depart.v);
    LineTo(x, fin.v);
    Line(4, 4);
    MoveTo(x, fin.v);
    Line(-4, 4);
    PenNormal();
  }
  int32_t base = 0;
  float interligne = 0;
  LigneBasePianoRoll(staff, &base, &interligne);
  // v grows downwards, so bas holds the smaller v, the upper end on screen, and haut the lower end
  // plus one row. A drag from v 100 to 140 with rows 8 high takes the rows whose top lies from 100
  // to 148.
  const float bas = static_cast<float>(std::min(depart.v, fin.v));
  const float haut = std::floor(static_cast<float>(std::max(depart.v, fin.v)) + interligne);
  DebutBlocageMaj(score);
  const std::vector<PorteeHandle> pistes = PistesActives(staff);
  // The notes to cut are marked in a first pass, because cutting while testing would shift the
  // indices and offer the new pieces to the test. Marks left on other events are cleared on the
  // way.
  for (PorteeHandle s : pistes) {
    for (int32_t i = 0; i < Nb(s); ++i) {
      EvenementRecord& e = Evts(s)[i];
      e.marks &= static_cast<uint8_t>(~MarqueTraite);
      const float y = EstNote(s, i) ? HautRangee(s, e.pitch) : -1.0f;
      if (EstNote(s, i) && bas <= y && y <= haut && ContientTemps(s, i, t)) e.marks |= MarqueTraite;
    }
  }
  bool annule = false;
  for (PorteeHandle s : pistes) {
    for (int32_t i = 0; i < Nb(s);) {
      if ((Evts(s)[i].marks & MarqueTraite) == 0) {
        ++i;
        continue;
      }
      // Cleared before the cut so that a piece made from this event cannot carry the mark. The
      // scan restarts at 0 because indices may have moved, and it ends because each restart has
      // one mark fewer.
      Evts(s)[i].marks &= static_cast<uint8_t>(~MarqueTraite);
      // One step covers the cuts on all the tracks, and none is taken when the line crosses no
      // note.
      if (!annule) EngineRememberUndoStep(doc, 512, 200, 1);
      annule = true;
      CoupeNotePianoRoll(s, i, t);
      i = 0;
    }
  }
  FinBlocageMaj(score);
  InvalideZonePartition(doc, 15);
}

void ClicJointurePianoRoll(DocumentPartition* doc, PorteeHandle staff, int32_t, PointPartition point) {
  if (doc == nullptr || !Valide(staff)) return;
  PartitionHandle score = Score(staff);
  const int32_t n = GetSymboleEtRectAtPoint(doc, staff, point.x, point.y, -1, nullptr);
  if (EstNote(staff, n)) {
    const int32_t t = PixelToTime(score, point.x);
    // The half of the note that was clicked picks the neighbour: for a start of 960 and a duration
    // of 480, time 1200 joins with the next note and 1199 with the previous one.
    const bool suivant = t >= GetDebutEvenement(staff, n) + Evts(staff)[n].duration / 2;
    DebutBlocageMaj(score);
    // The first call, with false, asks whether the join can be made; the undo step is taken
    // between it and the call that makes it, so a refused join leaves no step.
    if (JointNotePianoRoll(staff, n, suivant, false)) {
      EngineRememberUndoStep(doc, 512, 199, 1);
      JointNotePianoRoll(staff, n, suivant, true);
    }
    SupprimeSilencesFinaux(staff);
    FinBlocageMaj(score);
  } else {
    // Off a note, the rectangle makes a selection just for this join: the old selection is dropped
    // first and the new one is cleared afterwards.
    ClearSymbolSelectionBits(score);
    Point depart{};
    GetMouse(&depart);
    TrackSymbolSelectionRectangle(doc, depart, point.x, point.y);
    if (PartenaireSelectionne(score, true)) {
      EngineRememberUndoStep(doc, 512, 199, 1);
      ParametreJointure p{1, 1};
      ForEachSelectedSymbolOfScore(score, JointureSuivante, nullptr, &p, 1);
      EngineActiveDocument(doc, staff);
    }
    ClearSymbolSelectionBits(score);
  }
  InvalideZonePartition(doc, 15);
}

void MenuCommandesNote(PorteeHandle staff, int32_t n, EvenementRecord* record) {
  if (!Valide(staff) || record == nullptr || n < 0 || n >= Nb(staff)) return;
  DocumentPartition* doc = Document(staff);
  PartitionHandle score = Score(staff);
  const int16_t item = PopupListeChaines(kListeCommandes, 0);
  ApresMenu();
  if (item <= 0) return;
  const bool choisi = EstSelectionneEvt(staff, n);
  if (item == 21) {
    DialogueNote(doc, staff, n);
  } else if (item == 22) {
    PisteSeuleActive(staff);
    RappelsRoll().redessineDocument(staff);
  } else if (item == 7 && choisi) {
    RappelsGestesCourants().dialogueChoixAccord(doc);
  } else if (!choisi) {
    // On an unselected note the command changes the record alone. Item 7 still goes on to the end,
    // where the record is marked as not a note.
    AppliqueCommandeNote(staff, n, record, item);
    if (item != 7) return;  // the caller stores the record
  } else {
    int32_t code = item;
    record->marks &= static_cast<uint8_t>(~MarqueSelection);
    ForEachSelectedSymbolOfScore(score, AppliqueCommandeNoteSelection, nullptr, &code, 1);
    record->marks |= MarqueSelection;
    if (doc != nullptr) InvalideZonePartition(doc, 15);
  }
  // Reached when the dialogs, the track change or the selection pass have done the work. The
  // negative pitch keeps the record from counting as a note.
  record->pitch = -1;
}

void MenuNotePianoRoll(DocumentPartition* doc, PorteeHandle staff, int32_t, PointPartition point, int32_t n) {
  if (doc == nullptr || !EstNote(staff, n)) return;
  PartitionHandle score = Score(staff);
  const bool choisi = EstSelectionneEvt(staff, n);
  // The menu's join tests and commands work on the selection, so an unselected note is selected
  // for the time of the menu and deselected at the end.
  if (!choisi) {
    DeselectionneSymboles(score);
    Evts(staff)[n].marks |= MarqueSelection;
    UpdateSymbolSelectionFlags(score);
  }
  const int32_t debut = GetDebutEvenement(staff, n);
  // Bit k enables item k + 1: items 2 and 7 start disabled, and bits 3, 4 and 5 below stand for
  // the cut and the two joins.
  uint32_t masque = 0xFF & ~(1u << 1) & ~(1u << 6);
  // The cut needs a note at least two grid steps long: with a step of 120, a duration of 200
  // disables it and 240 keeps it.
  if (Evts(staff)[n].duration < 2 * GetPasGrillePortee(staff, debut, nullptr)) masque &= ~(1u << 3);
  if (!PartenaireSelectionne(score, true)) masque &= ~(1u << 4);
  if (!PartenaireSelectionne(score, false)) masque &= ~(1u << 5);
  const int16_t item = PopupListeChainesMasque(kListeNote, 0, masque);
  ApresMenu();
  switch (item) {
    case 1:
      DialogueNote(doc, staff, n);
      break;
    case 3:
      RappelsGestesCourants().dialogueChoixAccord(doc);
      break;
    case 4:
      EngineRememberUndoStepForPart(staff, 200);
      CoupeNotePianoRoll(staff, n, PixelToTime(score, point.x));
      InvalideZonePartition(doc, 15);
      break;
    case 5:
    case 6: {
      DebutBlocageMaj(score);
      EngineRememberUndoStep(doc, 512, 199, 1);
      ParametreJointure p{1, 1};
      ForEachSelectedSymbolOfScore(score, item == 5 ? JointureSuivante : JointurePrecedente, nullptr, &p, 1);
      // The join pass covers the whole score, so the trailing rests are removed on each staff and
      // not just on the clicked one.
      for (int16_t k = 0; k < (*score)->staffCount; ++k) SupprimeSilencesFinaux((*score)->staves[k]);
      FinBlocageMaj(score);
      InvalideZonePartition(doc, 15);
      break;
    }
    case 8:
      LienDepuisNote(doc, staff, n);
      break;
    default:
      break;
  }
  if (!choisi) DeselectionneSymboles(score);
}

void ClicAccordPianoRoll(DocumentPartition* doc, PorteeHandle staff, int32_t n, int32_t windowPoint,
                         PointPartition point) {
  if (doc == nullptr || staff == nullptr) return;
  LongRect rect{};
  const int32_t trouve = GetSymboleEtRectAtPoint(doc, staff, point.x, point.y, -1, &rect);
  // An index given by the caller wins over the symbol found at the point, which serves when n is
  // negative.
  if (n < 0) n = trouve;
  if (n < 0 || n >= acces_evenements::Nb(staff) || acces_evenements::Evts(staff)[n].pitch < 0) return;
  // Mode 2 is for a click on the right half of note n, otherwise 1: with a rectangle from 100 to
  // 140, x 121 gives 2 and 120 gives 1. The rectangle belongs to the symbol found, so it counts
  // only when that is n.
  SetModeNoteGrace(trouve == n && point.x > (rect.left + rect.right) / 2 ? 2 : 1);
  const int32_t entree = RappelsSouris().ajouteNoteAccord(doc, staff, n, windowPoint, true);
  // Stops when no note was added or the first mouse button is already up; otherwise the new entry
  // is dragged at once.
  if (entree < 0 || (QueryMouseButtons() & 1) == 0) return;
  TireAppoggiature(doc, staff, n, static_cast<int16_t>(entree), Point{static_cast<int16_t>(point.y), static_cast<int16_t>(point.x)},
                   true, false);
}
