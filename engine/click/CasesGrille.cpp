/*
 * Turns mouse actions on the chord grid into edits of its bars, each bar holding a row of beat
 * slots. A click is resolved to a bar and then to a slot, and from there it plays the chord, opens
 * the dialog or the menu, or works on the slot boundary to split or remove a beat. Slots are
 * rewritten only after an undo step is recorded, and the cell is fetched again after that step.
 * Successful edits end in one shared tail that marks the grid stale, redraws it and deals with
 * playback.
 */
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/chords/Chords.h"
#include "engine/chords/GrilleAccords.h"
#include "engine/playback/Playback.h"
#include "engine/click/MenuGrille.h"
#include "engine/utils/EngineUtils.h"
#include "engine/drawing/Curseurs.h"
#include "engine/drawing/GrilleAccords.h"
#include "engine/drawing/MenusTemporaires.h"
#include "engine/hooks/DialogHooks.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/RappelsOutilsSouris.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "engine/layout/BarGeometry.h"
#include "engine/layout/CoordonneesFenetre.h"
#include "engine/playback/EcouteNotes.h"
#include "engine/playback/SuiviLecture.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/encodings/IxelEncodings.h"
#include "toolkit/events/IxelInputState.h"
#include "toolkit/menus/IxelMenus.h"

namespace {

constexpr int16_t kAnnulCaseGrille = 43, kAnnulDivisionTemps = 44, kAnnulSuppressionTemps = 45;
constexpr int16_t kMessageSeizeTemps = 96, kMessageUnTemps = 97;
constexpr int16_t kMessageAutomatique = 594, kMessageOctave = 599;
constexpr int16_t kListeMenuObjet = 1029, kListeRenversementsGrille = 1027;
constexpr uint32_t kPorteeAnnulCases = 16;
// The boundary tolerance is compared with window distances as it stands, while the drag threshold
// first goes through DocToScreen and so follows the zoom.
constexpr int32_t kBordTemps = 7, kDeplacementMin = 4;

// The bar whose cell holds x (window units), -1 left of the first; the bar count past the last.
int32_t MesureAuX(DocumentPartition* doc, int32_t x) {
  PartitionHandle score = doc->currentScore;
  const int32_t decalage = XFenetreDeXScore(doc, 0);
  const int32_t n = (*score)->measureCount;
  if (n <= 0 || x < BarStartX(score, 0) + decalage) return -1;
  int32_t bas = 0, haut = n;  // BarStartX(bas) <= x < BarStartX(haut)
  // With four bars starting at 0, 100, 200 and 300, the last ending at 400, x = 250 tries bar 2
  // (200, kept as the low bound), then bar 3 (300, the high bound), and stops on bar 2.
  while (haut - bas > 1) {
    const int32_t m = (bas + haut) / 2;
    if (BarStartX(score, m) + decalage <= x) bas = m;
    else haut = m;
  }
  // The search never tests its upper bound n, so a point past the last bar would come out as bar n
  // - 1; this test turns it into n, which callers must reject as an index.
  return BarStartX(score, n) + decalage <= x ? n : bas;
}

// The cell of bar m inside its frame, in window units.
Rect RectCase(DocumentPartition* doc, int32_t m) {
  PartitionHandle score = doc->currentScore;
  Rect band{};
  RectGrilleAccords(doc, &band);
  const int32_t decalage = XFenetreDeXScore(doc, 0);
  // Rect holds 16-bit coordinates: the sum is made in 64 bits and clamped, so a bar scrolled far
  // away sticks to the limit instead of wrapping round into view.
  auto c16 = [](int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX)); };
  Rect r{band.top, c16(int64_t{BarStartX(score, m)} + decalage), band.bottom, c16(int64_t{BarStartX(score, m + 1)} + decalage)};
  // A bar from 100 to 200 gives a cell from 101 to 199, which leaves the frame lines out of
  // inversions and slot widths.
  InsetRect(&r, 1, 1);
  return r;
}

// Width of one beat of the cell (at least 1).
int32_t LargeurTemps(const Rect& cell, int32_t count) {
  // The division drops the remainder: 98 units for 3 beats give 32 each, and the last 2 units
  // belong to no slot. Whoever divides a position by this width has to clamp the slot number.
  return std::max<int32_t>(1, (cell.right - cell.left) / std::max<int32_t>(count, 1));
}

// The tail shared by the edits. The grid is marked out of date before its band is invalidated, so
// the redraw that follows finds the flag already cleared.
void Change(DocumentPartition* doc) {
  PartitionHandle score = doc->currentScore;
  (*score)->chordGridUpToDate = 0;
  InvalideBandeGrilleDocument(doc);
  EngineActiveDocument(doc, nullptr);
  RelanceLectureSiJouee(score);
}

// Slot l of the bar removed (the later ones move down); warning 97 for a bar of one beat.
bool SupprimeTemps(DocumentPartition* doc, int32_t m, int16_t l) {
  CaseGrille* c = GetCaseGrille(doc->currentScore, m);
  if (c == nullptr) return false;
  // A bar keeps at least one slot; the test comes before the undo step so that a refused removal
  // records nothing.
  if (c->count <= 1) {
    AvertissementStr(kMessageUnTemps);
    return false;
  }
  EngineRememberUndoStep(doc, kPorteeAnnulCases, kAnnulSuppressionTemps, 1);
  // The pointer is taken again because the one above dates from before the undo step.
  c = GetCaseGrille(doc->currentScore, m);
  l = static_cast<int16_t>(std::clamp<int32_t>(l, 0, c->count - 1));
  // Removing slot 1 of A B C D moves C and D down to give A C D D; the spare last slot is then
  // reset and the count drops to 3.
  for (int32_t k = l; k + 1 < c->count; ++k) c->chords[k] = c->chords[k + 1];
  InitAccordGrille(&c->chords[c->count - 1]);
  --c->count;
  return true;
}

// Slot l of the bar split in two identical slots; warning 96 for a bar of 16 beats.
bool DoubleTemps(DocumentPartition* doc, int32_t m, int16_t l) {
  CaseGrille* c = GetCaseGrille(doc->currentScore, m);
  if (c == nullptr) return false;
  // The refusal also protects the array: the copy below writes at index count, which has to stay
  // under kMaxAccordsCase.
  if (c->count >= kMaxAccordsCase) {
    AvertissementStr(kMessageSeizeTemps);
    return false;
  }
  EngineRememberUndoStep(doc, kPorteeAnnulCases, kAnnulDivisionTemps, 1);
  c = GetCaseGrille(doc->currentScore, m);
  l = static_cast<int16_t>(std::clamp<int32_t>(l, 0, std::max<int32_t>(c->count - 1, 0)));
  // Copying runs from the top down so that no slot is overwritten before it has moved. Splitting
  // slot 1 of A B C puts C in 3 and B in 2, giving A B B C. With a count of 0 nothing is copied
  // and the bar simply gains a slot.
  for (int32_t k = c->count; k > l; --k) c->chords[k] = c->chords[k - 1];
  ++c->count;
  return true;
}

// The slot's text in the slot menu: its name, its octave when it differs from the clicked
// slot's, its inversion when it has one.
std::string TexteMenu(const PartieAccord& slot, const PartieAccord& clicked) {
  // The name may fill its field with no closing zero, so it is copied by bounded length into a
  // zeroed buffer one byte longer.
  char nom[sizeof slot.name + 1] = {};
  std::memcpy(nom, slot.name, strnlen(slot.name, sizeof slot.name));
  std::string t = nom;
  char tampon[300];
  if (slot.Octave != clicked.Octave) {
    // The octave is shown one lower than it is stored: 5 is written as 4.
    std::snprintf(tampon, sizeof tampon, ", %s %d", GetChaineMessage(kMessageOctave), slot.Octave - 1);
    t += tampon;
  }
  if (slot.Inversion != 0) {
    // List items count from 1 and the first one is never asked for here: inversion 1 reads item 2.
    std::snprintf(tampon, sizeof tampon, ", %s", GetChaineListe(kListeRenversementsGrille, static_cast<int16_t>(slot.Inversion + 1)));
    t += tampon;
  }
  return t;
}

// An empty name and the "..." placeholder are not chords to offer again in the menu.
bool CaseUtilisee(const PartieAccord& slot) {
  return slot.name[0] != 0 && std::strncmp(slot.name, "...", sizeof slot.name) != 0;
}

}  // namespace

bool EditeCaseGrille(DocumentPartition* doc, const Rect* cellRect, int32_t cell, int16_t slot) {
  if (doc == nullptr || doc->currentScore == nullptr) return false;
  PartitionHandle score = doc->currentScore;
  CaseGrille* c = GetCaseGrille(score, cell);
  if (c == nullptr || slot < 0 || slot >= c->count) return false;
  if (cellRect != nullptr) {
    Rect band{}, r = *cellRect;
    RectGrilleAccords(doc, &band);
    // The highlight is cut to the band, since a cell partly scrolled out would otherwise invert
    // pixels beside the grid.
    if (SectRect(&r, &band, &r)) {
      InvertRect(&r);
      InvertRect(&r);
    }
  }
  // The slot counts as entered from the start, whatever the dialog answers.
  c->chords[slot].User = 1;
  PartieAccord copie = c->chords[slot];
  // Taken after the entered flag was set, so the later comparison sees only what the dialog
  // changed and not the flag.
  const PartieAccord avant = copie;
  // The slot's entered flag is the chord's literal flag: the dialog gets the chord to parse
  // and build, and the slot stays entered.
  copie.User = 0;
  ArmureRecord cle{};
  GetArmureConcertMesure(score, static_cast<int16_t>(cell), &cle);
  if (!GetDialogHooks().accord(doc, &copie, true, &cle, (*score)->chordNaming.style)) return false;
  EngineRememberUndoStep(doc, kPorteeAnnulCases, kAnnulCaseGrille, 1);
  copie.User = 1;
  // The bytes are compared whole, which works because both records come from the same copy of the
  // slot and carry the same flag at this point.
  if (std::memcmp(&copie, &avant, sizeof copie) == 0) return false;
  c = GetCaseGrille(score, cell);
  if (c == nullptr) return false;
  c->chords[slot] = copie;
  Change(doc);
  return true;
}

void MenuCaseGrille(DocumentPartition* doc, Point where, int32_t cell, int16_t slot) {
  if (doc == nullptr || doc->currentScore == nullptr) return;
  PartitionHandle score = doc->currentScore;
  const CaseGrille* c = GetCaseGrille(score, cell);
  if (c == nullptr || slot < 0 || slot >= c->count) return;
  const PartieAccord clique = c->chords[slot];
  // Every chord the grid uses, once each, in cell and slot order.
  std::vector<std::string> textes;
  std::vector<PartieAccord> accords;
  // The clicked slot is compared with itself, so its text never carries an octave; the same chord
  // elsewhere in the grid gives the same text and gets the check mark.
  const std::string courant = TexteMenu(clique, clique);
  for (int32_t i = 0, n = (*score)->chordGridCount; i < n && textes.size() < 9999; ++i) {
    const CaseGrille* ci = GetCaseGrille(score, i);
    if (ci == nullptr) continue;
    // The count is bounded by the array's size before it is used to read slots.
    for (int32_t k = 0; k < std::min<int32_t>(ci->count, kMaxAccordsCase); ++k) {
      if (!CaseUtilisee(ci->chords[k])) continue;
      const std::string t = TexteMenu(ci->chords[k], clique);
      // Duplicates are judged by menu text. The two lists grow together, so an index in one is
      // valid in the other.
      if (std::find(textes.begin(), textes.end(), t) != textes.end()) continue;
      textes.push_back(t);
      accords.push_back(ci->chords[k]);
    }
  }
  Point global = where;
  LocalToGlobal(&global);
  const Rect ancre{static_cast<int16_t>(global.v + 4), static_cast<int16_t>(global.h + 4), static_cast<int16_t>(global.v + 64),
                   static_cast<int16_t>(global.h + 68)};
  MenuRef menu = NewPopupTemp(&ancre, 0);
  if (menu == nullptr) return;
  AppendMenuItemTextUTF8(menu, GetChaineListe(kListeMenuObjet, 1));
  AppendMenuItemTextUTF8(menu, GetChaineMessage(kMessageAutomatique));
  // A slot that was not entered by hand has no flag to clear, so the second item would do nothing.
  if (!clique.User) DesactiveItemMenu(menu, 2);
  AppendMenuItemTextUTF8(menu, "-");
  for (size_t i = 0; i < textes.size(); ++i) {
    // The conversion to UTF-8 happens in place and can lengthen the text, hence a buffer several
    // times the name's size.
    char utf8[sizeof clique.name * 6 + 64] = {};
    std::snprintf(utf8, sizeof utf8, "%s", textes[i].c_str());
    MacRomanToUTF8InPlace(utf8);
    AppendMenuItemTextUTF8(menu, utf8);
    // Items count from 1 and three stand before the chords, so chord 0 is item 4.
    if (textes[i] == courant) CheckItem(menu, static_cast<int16_t>(4 + i), true);
  }
  const int16_t choix = TrackPopupTemp(menu, 0);
  DisposePopupTemp(menu);
  if (choix == 1) {
    const Rect r = RectCase(doc, cell);
    EditeCaseGrille(doc, &r, cell, slot);
    return;
  }
  // No choice and the separator (3) end here. With two chords, item 5 gives index 1 and passes,
  // while item 6 gives 2 and is refused.
  if (choix < 2 || choix == 3 || choix - 4 >= static_cast<int16_t>(accords.size())) return;
  EngineRememberUndoStep(doc, kPorteeAnnulCases, kAnnulCaseGrille, 1);
  CaseGrille* e = GetCaseGrille(score, cell);
  if (e == nullptr) return;
  if (choix == 2) {
    e->chords[slot].User = 0;
  } else {
    e->chords[slot] = accords[static_cast<size_t>(choix - 4)];
    // The copied slot may come from one that was not entered by hand, so the flag is set again
    // after the copy.
    e->chords[slot].User = 1;
  }
  Change(doc);
}

int16_t CliqueGrilleAccords(DocumentPartition* doc, Point where, bool deleteMode) {
  if (doc == nullptr || doc->currentScore == nullptr || !ClicGrilleAccords(doc, where)) return 0;
  PartitionHandle score = doc->currentScore;
  const int32_t m = MesureAuX(doc, where.h);
  if (m < 0 || m >= (*score)->measureCount) return 0;
  // The grid may hold fewer cells than the score has bars; it is extended up to the clicked one
  // before the cell is read.
  if (m >= (*score)->chordGridCount) SetNbCasesGrille(score, m + 1);
  CaseGrille* c = GetCaseGrille(score, m);
  if (c == nullptr) return 0;
  // With no slot, the clamp below would have an upper bound of -1, under its lower one.
  if (c->count < 1) c->count = 1;
  const Rect cellule = RectCase(doc, m);
  const int32_t largeur = LargeurTemps(cellule, c->count);
  // With the cell's left at 101, 98 wide and 4 slots of 24, a click at 198 gives 97 / 24 = 4,
  // brought back to slot 3.
  const int16_t l = static_cast<int16_t>(std::clamp<int32_t>((where.h - cellule.left) / largeur, 0, c->count - 1));
  Rect temps{cellule.top, static_cast<int16_t>(cellule.left + l * largeur), cellule.bottom,
             static_cast<int16_t>(cellule.left + (l + 1) * largeur)};
  InsetRect(&temps, 1, 1);
  // Edit mode 5 only listens: the slot is inverted while its chord is handed to playback, then
  // inverted back, and nothing is edited.
  if (RappelsSouris().modeEdition() == 5) {
    InvertRect(&temps);
    PorteeHandle jouable = GetPremierePorteeJouable(score);
    const PartieAccord accord = GetCaseGrille(score, m)->chords[l];
    EcouteAccordNom(score, jouable != nullptr ? (*jouable)->instrumentIndex : 0, &accord);
    InvertRect(&temps);
    return 1;
  }
  if ((QueryMouseButtons() & 2) != 0) {
    MenuCaseGrille(doc, where, m, l);
    return 1;
  }
  if (AskChoiceOrDefault(1) == 1) {
    EditeCaseGrille(doc, &cellule, m, l);
    return 1;
  }
  const int32_t gauche = cellule.left + l * largeur, droite = gauche + largeur;
  // The left boundary wins when a narrow slot puts both within reach. A click near neither is
  // still taken and returns 1.
  const bool bordGauche = std::abs(where.h - gauche) <= kBordTemps;
  if (!bordGauche && std::abs(where.h - droite) > kBordTemps) return 1;
  bool change = false;
  if (deleteMode) {
    change = SupprimeTemps(doc, m, l);
  } else {
    const int16_t curseur = GetCurseurNum();
    SetCurseurNum(18);
    // The last position seen with the button down is kept as the release point.
    Point souris = where, fin = where;
    while (StillDownWait(&souris)) fin = souris;
    SetCurseurNum(curseur);
    if (std::abs(fin.h - where.h) <= DocToScreen(kDeplacementMin) && std::abs(fin.v - where.v) <= DocToScreen(kDeplacementMin))
      return 1;
    const int32_t mFin = MesureAuX(doc, fin.h);
    if (mFin == m) {
      // The split applies to the slot where the mouse was released, which may differ from the one
      // pressed.
      const int32_t k = std::clamp<int32_t>((fin.h - cellule.left) / largeur, 0, c->count - 1);
      change = DoubleTemps(doc, m, static_cast<int16_t>(k));
    } else if (mFin >= 0 && mFin < m && l == 0 && bordGauche) {
      // The first slot's left boundary taken into an earlier bar: that bar gets one beat
      // more at its end, a copy of its last slot.
      if (mFin >= (*score)->chordGridCount) SetNbCasesGrille(score, mFin + 1);
      const CaseGrille* avant = GetCaseGrille(score, mFin);
      if (avant != nullptr) change = DoubleTemps(doc, mFin, static_cast<int16_t>(std::max<int32_t>(avant->count - 1, 0)));
    } else {
      // Dragged into an earlier bar, a boundary swallows the slot before it: from slot 2, slot 1
      // goes. Released in a later bar or outside the bars, the clicked slot itself goes.
      change = SupprimeTemps(doc, m, static_cast<int16_t>(mFin >= 0 && mFin < m && l > 0 ? l - 1 : l));
    }
  }
  if (change) Change(doc);
  return 1;
}
