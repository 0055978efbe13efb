// The object palettes: "Divers" (6006) chooses the object the pen inserts (text, chord
// diagram, graph, line, effect, free object) or the link tool (slurs or beams); "Dynamiques"
// (6017) and "Ottava" (6020) choose the dynamics-type symbol it inserts.
#include <cstdint>

#include "app/palettes/ListePalettes.h"
#include "app/palettes/PaletteDurees.h"
#include "app/palettes/FenetresPalettes.h"
#include "app/palettes/InstallationPalettes.h"
#include "app/palettes/PalettesNotes.h"
#include "app/palettes/PalettesSaisie.h"
#include "app/palettes/TexteAide.h"
#include "engine/dynamics/Dynamics.h"
#include "engine/links/ScoreLinks.h"
#include "engine/drawing/Fonds.h"
#include "engine/drawing/Nuances.h"
#include "engine/links/EditionLiaisons.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"

namespace {

// The values run on from 2 without a gap and are dialog item numbers: kBoutonsObjets is read at
// item - 2 and EtatObjets::choix at the item itself, so a new value in the middle shifts both.
enum : int16_t { kTexte = 2, kDiagramme, kGraphe, kLigne, kLiaison, kPoutre, kEffet, kObjetLibre };

// The picture is held without its base of 1000, which DessineItemDivers adds: 188 here is drawn as
// 1188.
struct BoutonObjet {
  int16_t picture;
  int16_t help;
};
// Items 2 to 9: text, chord diagram, graph, line, slur, beam, effect, free object.
constexpr BoutonObjet kBoutonsObjets[8] = {{188, 58}, {189, 59}, {190, 120}, {198, 276},
                                           {191, 122}, {197, 268}, {192, 123}, {199, 202}};

// Ten places let an item number be the index without an offset; places 0, 1, 6 and 7 stay false.
struct EtatObjets {
  // The object switches of items 2 to 5, 8 and 9 (6 and 7 are the link tool's).
  bool choix[10] = {};
};
EtatObjets gObjets;
void ResetEtatObjets() { gObjets = EtatObjets{}; }
// The variable exists for its initialiser, which registers the reset during static initialisation.
[[maybe_unused]] const bool kEtatObjetsReset = RegisterStateReset(StateLayer::kUpper, ResetEtatObjets);

bool EstSwitch(int16_t item) { return (item >= kTexte && item <= kLigne) || item == kEffet || item == kObjetLibre; }

// The two link buttons keep no switch of their own. Both are read from the link tool's count and
// its kind, so at most one of them is on, and a count of 0 turns both off whatever the kind says.
bool ObjetChoisi(int16_t item) {
  if (item == kLiaison) return ChoixPaletteDivers != 0 && !OptionLigaturePaletteDivers;
  if (item == kPoutre) return ChoixPaletteDivers != 0 && OptionLigaturePaletteDivers;
  return EstSwitch(item) && gObjets.choix[item];
}

void DessineItemObjetsFenetre(DialogPtr d, int16_t item) {
  Rect r{};
  GetDialogItemRect(d, item, &r);
  DessineItemDivers(item, &r, ZoomPaletteFenetre(d));
}

void OuvreObjets(DialogPtr d) { InstalleDessinItemsPalette(d, 2, 9, DessineItemObjetsFenetre); }

// The link tool's state after a click on its slur (beam false) or beam button: off to on,
// on with the other kind switched to this kind, on with this kind one step back (off).
int16_t ChoixLiaisonApres(int16_t avant, bool poutreAvant, bool poutre) {
  // From 0 the count goes to 1. At 1 with slurs, the slur button gives 0 and the beam button keeps
  // 1 while the caller changes the kind. A count of 2 needs two clicks on the same kind to reach
  // 0.
  if (avant == 0) return 1;
  return poutreAvant == poutre ? static_cast<int16_t>(avant - 1) : avant;
}

void ClicObjets(DialogPtr, int16_t item) {
  if (item < kTexte || item > kObjetLibre) return;
  // The state is copied before the resets below, which may clear this palette's own choices too.
  // The toggle must start from what the user saw: with text on, the copy holds true, so a click on
  // text leaves it off.
  const EtatObjets avant = gObjets;
  const int16_t liaisonAvant = ChoixPaletteDivers;
  const bool poutreAvant = OptionLigaturePaletteDivers;
  SetModeEditionCourant(1);
  ResetOptionsDuree();
  ResetSelectionSilence();
  ResetPaletteBarLine();
  ResetPaletteDivers();
  ResetPaletteClef();
  ResetChoixDynamiques();
  ResetChoixOttava();
  if (EstSwitch(item)) {
    gObjets.choix[item] = !avant.choix[item];
  } else {
    const bool poutre = item == kPoutre;
    AnnuleLiaisonEnCours();
    // The setter asks for a redraw of both link buttons while the option still holds the former
    // kind. The option is written next, so both buttons are redrawn once more below with the new
    // kind.
    SetChoixPaletteDivers(ChoixLiaisonApres(liaisonAvant, poutreAvant, poutre));
    OptionLigaturePaletteDivers = poutre;
    if (!poutre) InvalidePalettesMicroIconesFenetres();
    RedessineItemPalette(kPalDivers, kLiaison);
    RedessineItemPalette(kPalDivers, kPoutre);
  }
  RedessineItemPalette(kPalDivers, item);
  UpdateUserPaletteItems(kPalDivers);
  ActualiseModePaletteEdition();
}

void AideObjets(DialogPtr, int16_t item) {
  if (item >= kTexte && item <= kObjetLibre) AfficheAideItem(kBoutonsObjets[item - 2].help);
}

// As the window shows them: the beam button is on only while the tool draws beams.
int16_t EtatItemObjets(int16_t item) { return ObjetChoisi(item) ? 1 : 0; }

}  // namespace

// Least form: the free-object choice gives its edit mode 16, which the score tools do not turn
//   into a page object yet (`AjouteObjetPageClic` is missing: a click in the page view does
//   nothing).
void InstallePaletteObjets() {
  CreePalette(kPalDivers, "Divers", 1, 1, 0, 1, 1, OuvreObjets, nullptr, nullptr, nullptr, ClicObjets, AideObjets, nullptr,
              nullptr, nullptr, EtatItemObjets);
}

// The zoom is a percentage that scales the icon and its two offsets alike: 150 gives z = 1.5 and
// offsets of 6 and 81. Called with its own rectangle, it draws the button outside the palette
// window too.
void DessineItemDivers(int16_t item, const Rect* r, int16_t zoom) {
  if (r == nullptr || item < kTexte || item > kObjetLibre) return;
  const float z = zoom / 100.0f;
  DessineIconePalette(static_cast<int16_t>(1000 + kBoutonsObjets[item - 2].picture), ObjetChoisi(item), r, 0, z, 4 * z,
                      54 * z);
  if (GetModePalettes() == 0) GriseRect(r);
}

bool GetChoixEffet() { return gObjets.choix[kEffet]; }
bool GetChoixTexte() { return gObjets.choix[kTexte]; }
bool GetChoixDiagramme() { return gObjets.choix[kDiagramme]; }
bool GetChoixGraphe() { return gObjets.choix[kGraphe]; }
bool GetChoixLigne() { return gObjets.choix[kLigne]; }
bool GetChoixObjetLibre() { return gObjets.choix[kObjetLibre]; }
int16_t GetChoixPaletteDivers() { return ChoixPaletteDivers; }
bool IsLiaisonPoutre() { return ChoixPaletteDivers != 0 && OptionLigaturePaletteDivers; }

// Stores the count alone. The kind, slur or beam, stays with OptionLigaturePaletteDivers, which
// the caller writes.
void SetChoixPaletteDivers(int16_t n) {
  ChoixPaletteDivers = n;
  RedessineGesteLiaison();
  RedessineItemPalette(kPalDivers, kLiaison);
  RedessineItemPalette(kPalDivers, kPoutre);
}

// Redraws a switch only when it was on. The link tool is cancelled before its count goes to 0; its
// kind is left as it stands, since it is read only with a count other than 0.
void ResetChoixDivers() {
  for (const int16_t item : {kGraphe, kLigne, kTexte, kDiagramme})
    if (gObjets.choix[item]) {
      gObjets.choix[item] = false;
      RedessineItemPalette(kPalDivers, item);
    }
  if (ChoixPaletteDivers != 0) {
    AnnuleLiaisonEnCours();
    SetChoixPaletteDivers(0);
  }
  for (const int16_t item : {kEffet, kObjetLibre})
    if (gObjets.choix[item]) {
      gObjets.choix[item] = false;
      RedessineItemPalette(kPalDivers, item);
    }
  UpdateUserPaletteItems(kPalDivers);
}

// ---- The dynamics ("Dynamiques", 6017) and octave-line ("Ottava", 6020) palettes

namespace {

// The symbol kind of items 2 to 18 and 2 to 8.
constexpr int16_t kTypesDynamiques[17] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 25};
// These kinds do not overlap those of the dynamics, so GetDynamiqueCourante can give the engine
// one number for either palette.
constexpr int16_t kTypesOttava[7] = {18, 19, 20, 21, 22, 23, 24};

// Zero in both fields means no choice. The item tells which button to redraw when the choice goes;
// the type is what the drawing and the engine's tool compare and use.
struct Choix {
  int16_t item = 0;
  int32_t type = 0;
};
struct EtatNuances {
  Choix dynamique, ottava;
};
EtatNuances gNuances;
void ResetEtatNuances() { gNuances = EtatNuances{}; }
[[maybe_unused]] const bool kEtatNuancesReset = RegisterStateReset(StateLayer::kUpper, ResetEtatNuances);

// The engine's dynamics tool takes the kind in force.
void SuitDynamiqueCourante() { SetChoixPaletteNuances(GetDynamiqueCourante()); }

// An identifier other than kPalDynamiques is taken as the octave palette. Item 18 of the dynamics
// gives 25 and item 2 of the octave lines gives 18; 0 means the item is no symbol button, and
// callers then do nothing.
int16_t TypeDe(int16_t id, int16_t item) {
  if (id == kPalDynamiques) return item >= 2 && item <= 18 ? kTypesDynamiques[item - 2] : int16_t{0};
  return item >= 2 && item <= 8 ? kTypesOttava[item - 2] : int16_t{0};
}

// Returns a reference into gNuances, so writing through it changes the palette's state.
Choix& ChoixDe(int16_t id) { return id == kPalDynamiques ? gNuances.dynamique : gNuances.ottava; }

void DessineNuance(int16_t id, int16_t item, const Rect* r, int16_t zoom) {
  const int16_t type = TypeDe(id, item);
  if (r == nullptr || type == 0) return;
  DessineSymbolePalette(type, r, ChoixDe(id).type == type, zoom, true);
  if (GetModePalettes() == 0) GriseRect(r);
}

void DessineDynamiqueFenetre(DialogPtr d, int16_t item) {
  Rect r{};
  GetDialogItemRect(d, item, &r);
  DessineNuance(kPalDynamiques, item, &r, ZoomPaletteFenetre(d));
}
void DessineOttavaFenetre(DialogPtr d, int16_t item) {
  Rect r{};
  GetDialogItemRect(d, item, &r);
  DessineNuance(kPalOttava, item, &r, ZoomPaletteFenetre(d));
}
void OuvreDynamiques(DialogPtr d) { InstalleDessinItemsPalette(d, 2, 18, DessineDynamiqueFenetre); }
void OuvreOttava(DialogPtr d) { InstalleDessinItemsPalette(d, 2, 8, DessineOttavaFenetre); }

// The former item is noted before the choice is cleared and redrawn after, so that its button is
// drawn off. The engine's tool is brought into line even when nothing was chosen.
void EffaceChoix(int16_t id) {
  Choix& c = ChoixDe(id);
  const int16_t avant = c.item;
  c = Choix{};
  if (avant != 0) RedessineItemPalette(id, avant);
  SuitDynamiqueCourante();
}

// A click chooses the button's kind (again: none) and clears every other palette's choice.
void ClicNuance(int16_t id, int16_t item) {
  const int16_t type = TypeDe(id, item);
  if (type == 0) return;
  // Read before the resets, which may clear the choice; a second click on the same button could
  // otherwise not be told from a first one.
  const int16_t avant = ChoixDe(id).item;
  SetModeEditionCourant(1);
  ResetOptionsDuree();
  ResetSelectionSilence();
  ResetPaletteBarLine();
  ResetPaletteDivers();
  ResetPaletteClef();
  // Clears the sister palette, so that after a click at most one of the two holds a kind. This
  // palette's own choice is settled below from the former item.
  EffaceChoix(id == kPalDynamiques ? kPalOttava : kPalDynamiques);
  Choix& c = ChoixDe(id);
  if (item == avant) {
    c = Choix{};
    RedessineItemPalette(id, item);
  } else {
    // With item 5 chosen, a click on item 7 stores item 7 and kind 6, then redraws 5 as off and 7
    // as on. Both fields are written before either redraw.
    c.item = item;
    c.type = type;
    if (avant != 0) RedessineItemPalette(id, avant);
    RedessineItemPalette(id, item);
  }
  // EffaceChoix has already told the engine once, but before this palette's choice was changed, so
  // it is told again.
  SuitDynamiqueCourante();
  UpdateUserPaletteItems(id);
  ActualiseModePaletteEdition();
}

void ClicDynamiques(DialogPtr, int16_t item) { ClicNuance(kPalDynamiques, item); }
void ClicOttava(DialogPtr, int16_t item) { ClicNuance(kPalOttava, item); }

void AideDynamiques(DialogPtr, int16_t item) {
  if (TypeDe(kPalDynamiques, item) != 0) AfficheAideItem(172);
}
void AideOttava(DialogPtr, int16_t item) {
  if (item >= 2 && item <= 5) AfficheAideItem(173);
  else if (item == 6) AfficheAideItem(174);
}

int16_t EtatItemDynamiques(int16_t item) {
  const int16_t t = TypeDe(kPalDynamiques, item);
  return t != 0 && gNuances.dynamique.type == t ? 1 : 0;
}
int16_t EtatItemOttava(int16_t item) {
  const int16_t t = TypeDe(kPalOttava, item);
  return t != 0 && gNuances.ottava.type == t ? 1 : 0;
}

}  // namespace

void InstallePalettesNuances() {
  CreePalette(kPalDynamiques, "Dynamiques", 1, 1, 0, 1, 1, OuvreDynamiques, nullptr, nullptr, nullptr, ClicDynamiques,
              AideDynamiques, nullptr, nullptr, nullptr, EtatItemDynamiques);
  CreePalette(kPalOttava, "Ottava", 1, 1, 0, 1, 1, OuvreOttava, nullptr, nullptr, nullptr, ClicOttava, AideOttava, nullptr,
              nullptr, nullptr, EtatItemOttava);
}

int32_t GetDynamiqueCourante() {
  // An octave line wins over a dynamic when both kinds are set; 0 means neither palette has a
  // choice.
  return gNuances.ottava.type != 0 ? gNuances.ottava.type : gNuances.dynamique.type;
}

void SetDynamiqueCourante(int32_t type) {
  gNuances.dynamique.type = type;
  SuitDynamiqueCourante();
}

void SetTypeOttava(int32_t type) {
  gNuances.ottava.type = type;
  SuitDynamiqueCourante();
}

void ResetChoixDynamiques() { EffaceChoix(kPalDynamiques); }
void ResetChoixOttava() { EffaceChoix(kPalOttava); }

void DessineItemDynamique(int16_t item, const Rect* r, int16_t zoom) { DessineNuance(kPalDynamiques, item, r, zoom); }
void DessineItemOttava(int16_t item, const Rect* r, int16_t zoom) { DessineNuance(kPalOttava, item, r, zoom); }
