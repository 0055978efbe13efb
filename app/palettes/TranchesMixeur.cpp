/*
 * Looks up the console of a window in a fixed table of open consoles and works on its strips:
 * selection, play switches, the menu of curve kinds and mix values. The selection is kept on the
 * staff record rather than on the strip, so it goes with the staff, while the redraw mark belongs
 * to the strip of the console addressed. With a window that is not in the table the setters change
 * nothing and the getters give null or 0; SetParametreTranche still records its call. Curve kinds
 * travel as four-character codes from the menu to the value writer.
 */
#include "app/palettes/TranchesMixeur.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/palettes/ConsoleMixeur.h"
#include "app/palettes/ListePalettes.h"
#include "app/shell/FenetresDocuments.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/playback/Playback.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/language/Messages.h"
#include "engine/playback/CourbesEffets.h"
#include "engine/playback/ValeursCourbes.h"
#include "engine/score/Groupes.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/StylesTexte.h"
#include "engine/stafftypes/EntetesPortees.h"
#include "engine/stream/Courbes.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/menus/IxelMenus.h"

namespace {

// Room for the codes in the callers' local arrays; kinds past the 64th would get no menu line.
constexpr int16_t kMaxCodesCourbes = 64;

// Packs four characters with the first in the high byte: "Volu" gives 0x566F6C75. Going through
// uint8_t keeps a character above 0x7F from spreading its sign into the higher bytes.
constexpr OSType Code(const char (&c)[5]) {
  return (static_cast<OSType>(static_cast<uint8_t>(c[0])) << 24) | (static_cast<OSType>(static_cast<uint8_t>(c[1])) << 16) |
         (static_cast<OSType>(static_cast<uint8_t>(c[2])) << 8) | static_cast<OSType>(static_cast<uint8_t>(c[3]));
}

// TableMixeursOuverts hands out the address of this table and ConsoleDe returns pointers into it,
// so after a reset such a pointer reads an empty console.
TableMixeurs gTable;
ParametreTrancheEnvoye gDernierParametre;

void ResetTranchesMixeur() {
  gTable = TableMixeurs{};
  gDernierParametre = ParametreTrancheEnvoye{};
}
[[maybe_unused]] const bool kTranchesMixeurReset = RegisterStateReset(StateLayer::kUpper, ResetTranchesMixeur);

ConsoleMixeur* ConsoleDe(WindowPtr window) {
  if (window == nullptr) return nullptr;
  // Bounded by the array as well as by the count, so a count above the table's size reads nothing
  // past its end.
  for (int16_t i = 0; i < gTable.nb && i < kMaxConsolesMixeur; ++i)
    if (gTable.consoles[i].fenetre == window) return &gTable.consoles[i];
  return nullptr;
}

TrancheMixeur* TrancheDe(WindowPtr window, int16_t n) {
  ConsoleMixeur* c = ConsoleDe(window);
  if (c == nullptr || c->tranches == nullptr || n < 0 || n >= c->nbTranches) return nullptr;
  return &c->tranches[n];
}

}  // namespace

TableMixeurs* TableMixeursOuverts() { return &gTable; }

void DeselectionneTranchesMixeur(WindowPtr window) {
  ConsoleMixeur* c = ConsoleDe(window);
  if (c == nullptr || c->tranches == nullptr) return;
  for (int16_t n = 0; n < c->nbTranches; ++n) {
    if (PorteeHandle p = c->tranches[n].portee) (*p)->mixerSelection = 0;
    // Marked whether or not the strip was selected or holds a staff.
    c->tranches[n].redessine = 1;
  }
}

void SetSelectionTrancheMixeur(WindowPtr window, int16_t n, uint8_t selected) {
  TrancheMixeur* t = TrancheDe(window, n);
  if (t == nullptr) return;
  if (t->portee != nullptr) (*t->portee)->mixerSelection = selected;
  // A strip without a staff is still redrawn, but its selection has nowhere to be kept and reads
  // back as 0.
  t->redessine = 1;
}

uint8_t IsTrancheMixeurSelectionnee(WindowPtr window, int16_t n) {
  const TrancheMixeur* t = TrancheDe(window, n);
  return t != nullptr && t->portee != nullptr ? (*t->portee)->mixerSelection : 0;
}

PorteeHandle GetPorteeTrancheMixeur(WindowPtr window, int16_t n) {
  ConsoleMixeur* c = ConsoleDe(window);
  if (c == nullptr || c->doc == nullptr || n < 0) return nullptr;
  PartitionHandle score = c->doc->currentScore;
  if (score == nullptr || (*score)->staves == nullptr) return nullptr;
  // Walks the score, not the strip array, and counts n down on the staves shown in the mixer. With
  // staves shown, hidden, shown and n = 1, the first lowers n to 0, the second is skipped and the
  // third is returned.
  for (int16_t i = 0; i < (*score)->staffCount; ++i) {
    PorteeHandle p = (*score)->staves[i];
    if (p == nullptr || !EstPorteeDansMixeur(p)) continue;
    if (n-- == 0) return p;
  }
  return nullptr;
}

void SetLecturePorteeMixeur(WindowPtr window, PorteeHandle staff, uint8_t on) {
  ConsoleMixeur* c = ConsoleDe(window);
  if (c == nullptr || staff == nullptr) return;
  (*staff)->playbackSwitch1 = on;
  (*staff)->playbackSwitch2 = on;
  // The switches are already written at this point because the propagation calls get only the
  // staff, not the new state.
  PartitionHandle score = c->doc != nullptr ? c->doc->currentScore : nullptr;
  if (score != nullptr) {
    PropageEtatLecturePortee(score, staff);
    PropageEtatLectureGroupe(score, staff);
  }
  if (c->doc != nullptr) {
    if (RappelsParticulieres().redessineEntete != nullptr) RappelsParticulieres().redessineEntete(c->doc, staff);
    ActiveDocument(c->doc, staff);
  }
}

void SetLectureTranchesSelectionnees(WindowPtr window, uint8_t on) {
  ConsoleMixeur* c = ConsoleDe(window);
  if (c == nullptr || c->tranches == nullptr) return;
  for (int16_t n = 0; n < c->nbTranches; ++n) {
    PorteeHandle p = c->tranches[n].portee;
    if (p == nullptr || (*p)->mixerSelection == 0) continue;
    // The selection is read from strip n, but the staff to switch is the n-th mixer staff of the
    // score, so the strips must stand in the order of the score's mixer staves.
    PorteeHandle staff = GetPorteeTrancheMixeur(window, n);
    if (staff != nullptr && IsPaletteOuverte(kPalConsole)) SetLecturePorteeMixeur(window, staff, on);
  }
}

int16_t CodesMenuCourbe(OSType* codes, int16_t max) {
  int16_t n = 0;
  for (int32_t i = 0; i < NbParamsEffets() && n < max; ++i) {
    const OSType code = GetCodeParamEffet(i);
    // A zero code ends the list, even when the table has further kinds.
    if (code == 0) break;
    codes[n++] = code;
  }
  return n;
}

OSType ResultatMenuCourbe(int16_t line, OSType current) {
  OSType codes[kMaxCodesCourbes];
  const int16_t n = CodesMenuCourbe(codes, kMaxCodesCourbes);
  if (line == 1) return 0;
  if (line >= 2 && line - 2 < n) return codes[line - 2];
  return current;
}

OSType ChoisitTypeCourbeMixeur(ConsoleMixeur* console, bool second, OSType current) {
  OSType codes[kMaxCodesCourbes];
  const int16_t n = CodesMenuCourbe(codes, kMaxCodesCourbes);
  MenuRef menu = NewMenu(kMenuCourbes, "");
  if (menu == nullptr) return current;
  AppendMenuItemTextUTF8(menu, GetChaineListe(1138, 1));
  int16_t propose = 1;
  if (current == 0) CheckItem(menu, 1, true);
  for (int16_t i = 0; i < n; ++i) {
    char nom[256];
    GetNomParamEffet(codes[i], nom, sizeof nom);
    // A kind without a name still takes its line, which keeps line i + 2 matched to codes[i].
    AppendMenuItemTextUTF8(menu, nom[0] != 0 ? nom : "???");
    if (codes[i] == current) propose = static_cast<int16_t>(i + 2);
  }
  Rect r{};
  RectMenuCourbe(console, second, &r);
  // Position -1 puts the menu in the list of pop-up menus without showing it in the menu bar. It
  // has to be taken out of that list before it is disposed of.
  InsertMenu(menu, -1);
  const int32_t choix = PopUpMenuSelect(menu, r.top, r.left, propose);
  DeleteMenu(kMenuCourbes);
  DisposeMenu(menu);
  // The low word of the result is the line; 0 means that nothing was chosen, and
  // ResultatMenuCourbe then returns the current kind.
  return ResultatMenuCourbe(choix != 0 ? static_cast<int16_t>(choix & 0xFFFF) : 0, current);
}

void SetValeurCourbeMixeur(WindowPtr window, PorteeHandle staff, int32_t end, int32_t start, bool toCurve, OSType kind,
                           int32_t value) {
  if (ConsoleDe(window) == nullptr || staff == nullptr) return;
  if (toCurve) {
    // The point at start itself stays: with start 100 and end 300 the range begins at 101. A
    // negative start removes nothing.
    if (start >= 0 && start < end) SupprimePointsCourbe(staff, kind, start + 1, end, 0);
    SetParamEffet(staff, kind, end, static_cast<int16_t>(value));
    return;
  }
  // The division drops the fraction: 1000 gives 127 and 500 gives 63. A kind other than the three
  // below sets nothing.
  const int16_t v = static_cast<int16_t>(value * 127 / 1000);
  if (kind == Code("Volu"))
    SetParametreTranche(window, 0, staff, v, false);
  else if (kind == Code("Ster"))
    SetParametreTranche(window, 1, staff, v, false);
  else if (kind == Code("Fadr"))
    SetParametreTranche(window, 2, staff, v, false);
}

// The console's one writer of mix values does the work; the last call is kept for tests.
void SetParametreTranche(WindowPtr window, int16_t parameter, PorteeHandle staff, int16_t value, bool flag) {
  // Recorded and counted before the window is looked up, so a call for an unknown window shows in
  // the record too.
  gDernierParametre = ParametreTrancheEnvoye{window, parameter, staff, value, flag, gDernierParametre.appels + 1};
  if (ConsoleDe(window) != nullptr) SetValeurMixage(window, parameter, staff, value, true);
}

void NomCourbeMixeur(OSType code, char* out, int32_t size) {
  if (out == nullptr || size <= 0) return;
  out[0] = 0;
  if (code != 0)
    GetNomParamEffet(code, out, size);
  else
    std::snprintf(out, static_cast<size_t>(size), "%s", GetChaineListe(1138, 1));
  if (out[0] == 0) std::snprintf(out, static_cast<size_t>(size), "%s", "???");
}

void RectMenuCourbe(ConsoleMixeur* console, bool second, Rect* out) {
  if (out == nullptr) return;
  *out = Rect{};
  if (console == nullptr || console->zone.right <= console->zone.left) return;
  const Rect scene = SceneMixeur(&console->zone);
  char nom[256];
  NomCourbeMixeur(second ? console->axeV : console->axeH, nom, sizeof nom);
  // The width depends on the port's text state, so font, face and size are set before measuring.
  // The face goes back to plain; the font and size stay set in the current port.
  TextFont(GetInterfaceFontNum());
  TextFace(1);
  TextSize(9);
  const int16_t w = static_cast<int16_t>(CStringWidth(nom) + 16);
  TextFace(0);
  if (!second) {
    *out = Rect{static_cast<int16_t>(scene.bottom + 4), static_cast<int16_t>(scene.right - w), static_cast<int16_t>(scene.bottom + 18),
                scene.right};
    return;
  }
  // Centred on the stage's left edge, moved right so that it starts on the stage.
  const int16_t left = std::max<int16_t>(static_cast<int16_t>(scene.left - w / 2), scene.left);
  *out = Rect{static_cast<int16_t>(scene.top - 18), left, static_cast<int16_t>(scene.top - 4), static_cast<int16_t>(left + w)};
}

ParametreTrancheEnvoye DernierParametreTranche() { return gDernierParametre; }
