/*
 * Runs the two button palettes that set what is entered next: one for notes (length, dots, tuplet,
 * grace, repetition) and one for rests. Clicks and selections by ticks go through ClicDuree or
 * ClicSilence, which write the engine's settings and redraw. Both palettes share one raw length in
 * the engine, so a length button is lit only when the palette's own choice and that length agree.
 * Choosing in one palette clears the choice in the other, so the old state has to be read before
 * that. With CouplePointePalette on, dots and tuplet are written to both sides. The first
 * functions count and pass on refresh requests.
 */
#include "app/palettes/PaletteDurees.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "app/palettes/ConsoleMixeur.h"
#include "app/palettes/FenetresPalettes.h"
#include "app/palettes/InstallationPalettes.h"
#include "app/palettes/ListePalettes.h"
#include "app/palettes/PaletteJoue.h"
#include "app/palettes/PalettesNotes.h"
#include "app/palettes/PalettesSaisie.h"
#include "app/palettes/TexteAide.h"
#include "engine/editing/Editing.h"
#include "toolkit/drawing/IxelColors.h"
#include "engine/utils/EngineUtils.h"
#include "engine/drawing/Fonds.h"
#include "engine/editing/CurseurTemps.h"
#include "engine/language/Messages.h"
#include "engine/layout/NumeroPoliceMusicale.h"
#include "engine/paths/FichiersCfg.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/score/SaisieCourante.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "engine/score/Document.h"
#include "engine/click/PalettePianoRoll.h"
#include "engine/tools/settings/Nolets.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/core/StateResets.h"
#include "workspace/Workspace.h"

namespace {
int32_t gNbPalettes = 0;
int32_t gNbTemps = 0;
int32_t gAide = 0;
int32_t gNbMixeur = 0;
void ResetRafraichissementsPalettes() {
  gNbPalettes = 0;
  gNbTemps = 0;
  gAide = 0;
  gNbMixeur = 0;
}
// The constant is there for its initialiser, which registers the reset during static
// initialisation; nothing reads its value.
[[maybe_unused]] const bool kRafraichissementsPalettesReset = RegisterStateReset(StateLayer::kUpper, ResetRafraichissementsPalettes);
}  // namespace

void CompteMetAJourPalettes() { gNbPalettes++; }
// The count goes up even when GetDocumentTimeSlider gives null and no slider is refreshed.
void RafraichitPaletteTemps() {
  gNbTemps++;
  if (DocumentPartition* d = GetDocumentTimeSlider()) TempoModifieTimeSlider(d->currentScore);
}
void RafraichitPaletteTransport(void* doc) { TempoAffiche(static_cast<DocumentPartition*>(doc)); }
// Keeps the code as well as passing it on, so GetDerniereAideMenu answers with the last one
// received.
void AideMenuPalette(int32_t code) {
  gAide = code;
  AideMenu(code);
}

int32_t GetNbRafraichissementsPalettes() { return gNbPalettes; }
int32_t GetNbRafraichissementsPaletteTemps() { return gNbTemps; }
int32_t GetDerniereAideMenu() { return gAide; }

void RafraichitMixeurDocument(void* doc) {
  gNbMixeur++;
  ForceReconstructionMixeur(static_cast<DocumentPartition*>(doc));
}
int32_t GetNbRafraichissementsMixeur() { return gNbMixeur; }

// ---- The duration palette ("Duree", 6002)

namespace {

constexpr int16_t kMusique = kNumeroPoliceMusicale;

// One button: its glyph with the offsets and size at scale 1, and the length a click on it sets.
// The rest palette's table uses the same rows.
struct BoutonDuree {
  int32_t ticks;  // 0: not a note value
  int16_t code;
  float dx, dy, size;  // times the palette's scale
  int16_t help;        // entry of list 1026 (0: the note value's name)
};
// Items 2 to 18, the glyphs raised to stand in the middle of their buttons. The longa is the
// breve's head with a stem (drawn after the glyph).
constexpr BoutonDuree kBoutonsDuree[17] = {
    {645120, 87, 2, -14, 54, 0}, {322560, 87, 2, -18, 54, 0}, {161280, 119, 2, -18, 54, 0}, {80640, 104, 2, -13, 54, 0},
    {40320, 113, 2, -13, 54, 0}, {20160, 101, 2, -13, 54, 0}, {10080, 120, 2, -13, 54, 0},  {5040, 114, 2, -12, 54, 0},
    {2520, 198, 2, -11, 54, 0},  {0, 3000, 0, -12, 54, 136},  {0, 46, 3, -17, 64, 137},    {0, 302, 0, -17, 64, 138},
    {0, 1249, 0, 0, 0, 252},     {0, 1251, 0, 0, 0, 253},     {0, 212, 2, -16, 54, 248},   {0, 1255, 0, 0, 54, 279},
    {0, 1274, 0, 0, 54, 279},
};

// Item 2 is row 0 and item 18 is row 16; outside them the answer is null. The click handler relies
// on that null to ignore items without a button, including the 0 that ItemDesTicks gives for an
// unlisted length.
const BoutonDuree* BoutonDureeDe(int16_t item) { return item >= 2 && item <= 18 ? &kBoutonsDuree[item - 2] : nullptr; }

struct EtatDuree {
  int16_t choisi = 0;  // the highlighted button, 0 none (also after a restart)
  // Flags of items 16, 17 and 18, in that order. ClicDuree clears all three before it sets one, so
  // at most one is true.
  bool repetition[3] = {false, false, false};
};
EtatDuree gDuree;
void ResetEtatDuree() { gDuree = EtatDuree{}; }
[[maybe_unused]] const bool kEtatDureeReset = RegisterStateReset(StateLayer::kUpper, ResetEtatDuree);

// Searches the note values only, because the rows after item 10 have 0 ticks and would otherwise
// match a length of 0. For example 20160 gives item 7, while 0 or an unlisted length gives 0.
int16_t ItemDesTicks(int32_t ticks) {
  for (int16_t i = 2; i <= 10; ++i)
    if (kBoutonsDuree[i - 2].ticks == ticks) return i;
  return 0;
}

bool Repetition(int16_t k) { return gDuree.repetition[k]; }

// When true, dots and tuplet are kept the same for notes and rests, so code that changes one side
// must also write and redraw the other.
bool Couple() { return ReglagesGeneraux().CouplePointePalette != 0; }

// Tuplet and dots are read from the engine alone. Grace buttons need both the palette's choice and
// the engine's mode, and repetition uses the palette's own flags.
bool EstChoisi(int16_t item) {
  switch (item) {
    case kPalDureeTuplet: return IsTupletDureeActif();
    case kPalDureeDot: return GetTypePointeDuree() == 1;
    case kPalDureeDoubleDot: return GetTypePointeDuree() == 2;
    case kPalDureeAppoggiatura: return gDuree.choisi == kPalDureeAppoggiatura && GetModeNoteGrace() == 1;
    case kPalDureeAcciaccatura: return gDuree.choisi == kPalDureeAcciaccatura && GetModeNoteGrace() == 2;
    case kPalDureeRepetition1:
    case kPalDureeRepetition2:
    // The difference is used as an index into three flags, so the three repetition items must keep
    // consecutive numbers.
    case kPalDureeRepetition4: return Repetition(static_cast<int16_t>(item - kPalDureeRepetition1));
    default:
      // A note value shows chosen while the engine still has its length.
      return item >= 2 && item <= 10 && gDuree.choisi == item && GetDureeBrute() == kBoutonsDuree[item - 2].ticks &&
             GetModeNoteGrace() == 0;
  }
}

void RedessineDuree(int16_t item) { RedessineItemPalette(kPalDuree, item); }
void RedessinePlageDuree(int16_t first, int16_t last) {
  for (int16_t i = first; i <= last; ++i) RedessineDuree(i);
}

void DessineItemDureeFenetre(DialogPtr d, int16_t item) {
  Rect r{};
  GetDialogItemRect(d, item, &r);
  DessineItemDuree(item, &r, ZoomPaletteFenetre(d));
}

void OuvreDuree(DialogPtr d) {
  InstalleDessinItemsPalette(d, 2, 18, DessineItemDureeFenetre);
}

// Redraws just the flags that were on. Flag k belongs to item 16 + k.
void EffaceRepetitions() {
  for (int16_t k = 0; k < 3; ++k)
    if (gDuree.repetition[k]) {
      gDuree.repetition[k] = false;
      RedessineDuree(static_cast<int16_t>(16 + k));
    }
}

// Mode 0 is no grace, 1 lights item 14 and 2 lights item 15. Both are redrawn because setting one
// puts out the other.
void ChangeGrace(int16_t mode) {
  if (GetModeNoteGrace() == mode) return;
  SetModeNoteGrace(mode);
  RedessinePlageDuree(14, 15);
}

// Code 0 is no dot, 1 one dot, 2 two dots. Returning early on an unchanged code lets callers clear
// the dots freely without needless redrawing.
void ChangePointe(int32_t code) {
  if (GetTypePointeDuree() == code) return;
  SetTypePointeDuree(code);
  RedessinePlageDuree(12, 13);
  UpdateUserPaletteItems(kPalDuree);
}

void ChangeTupletDuree(bool on) {
  if (IsTupletDureeActif() == on) return;
  SetTupletDureeActif(on);
  RedessineDuree(11);
  UpdateUserPaletteItems(kPalDuree);
}

// Handles three families of buttons. Lengths and graces (2 to 10, 14, 15) replace the current
// choice, repetitions (16 to 18) drop the length, and tuplet and dots (11 to 13) modify the value
// while leaving the chosen button alone. The dialog is not used, so other functions can call this
// with a null one to simulate a click.
void ClicDuree(DialogPtr, int16_t item) {
  const BoutonDuree* b = BoutonDureeDe(item);
  if (b == nullptr) return;
  ReprendModeInsertion();
  const int16_t avant = gDuree.choisi;
  if ((item >= 2 && item <= 10) || item == 14 || item == 15) {
    EffaceRepetitions();
    // Has to be read before ResetSelectionSilence, which clears the very choice it tests.
    const bool silence = IsSelectionSilenceActive();
    ResetSelectionSilence();
    ChangePointe(0);
    if (ReglagesGeneraux().AutoDisableTuplet != 0 && IsTupletDureeActif()) ChangeTupletDuree(false);
    if (Couple()) SetTypePointeSilence(0);
    // A second click on a lit button switches it off. With item 7 chosen and the engine at 20160,
    // the length goes to 0; if the engine's length has changed meanwhile, EstChoisi is false and
    // the click sets 20160 again.
    if (item == avant && (EstChoisi(item) || silence)) {
      gDuree.choisi = 0;
      SetDureeBrute(0);
      ChangeGrace(0);
      RedessineDuree(item);
    } else {
      gDuree.choisi = item;
      ChangeGrace(item == 14 ? 1 : item == 15 ? 2 : 0);
      // Grace buttons have 0 ticks in the table, so choosing one clears the raw length.
      SetDureeBrute(b->ticks);
      if (avant != 0) RedessineDuree(avant);
      RedessinePlageDuree(2, 10);
      RedessinePlageDuree(14, 15);
    }
    if (silence) ResetSensTetePalette();
    InvalidePalettesMicroIconesFenetres();
  } else if (item >= 16) {
    const int16_t k = static_cast<int16_t>(item - 16);
    // Taken before EffaceRepetitions, or a second click could never switch the button off. With
    // item 16 on, clicking 17 clears 16 and lights 17; clicking 17 again leaves all three off.
    const bool etait = gDuree.repetition[k];
    gDuree.choisi = item;
    ResetSelectionSilence();
    SetDureeBrute(0);
    ChangePointe(0);
    if (Couple()) SetTypePointeSilence(0);
    ChangeGrace(0);
    EffaceRepetitions();
    gDuree.repetition[k] = !etait;
    if (avant != 0) RedessineDuree(avant);
    RedessinePlageDuree(2, 10);
    RedessineDuree(item);
  } else {
    EffaceRepetitions();
    ChangeGrace(0);
    if (item == 11) {
      // Answer 1 opens the ratio dialog and then switches the tuplet on, even if the dialog is
      // cancelled; another answer just toggles the switch.
      if (AskChoiceOrDefault(1) == 1) {
        EditeRatioDuree();
        ChangeTupletDuree(true);
        if (Couple()) {
          TupletRecord t{};
          CopieRatioDuree(&t);
          SetRatioSilence(t);
          SetTupletSilenceActif(true);
        }
      } else {
        ChangeTupletDuree(!IsTupletDureeActif());
        if (Couple()) SetTupletSilenceActif(IsTupletDureeActif());
      }
      RedessineDuree(11);
      RedessineItemPalette(kPalSilence, 10);
    } else {
      const int32_t point = item == 12 ? 1 : 2;
      // Clicking the lit dot removes it, and clicking the other one replaces it: from one dot,
      // item 12 gives 0 and item 13 gives 2.
      ChangePointe(GetTypePointeDuree() == point ? 0 : point);
      if (Couple()) {
        SetTypePointeSilence(GetTypePointeDuree());
        RedessineItemPalette(kPalSilence, 11);
        RedessineItemPalette(kPalSilence, 12);
      }
    }
  }
  UpdateUserPaletteItems(kPalDuree);
  RedessinePaletteGregorien();
}

void AideDuree(DialogPtr, int16_t item) {
  const BoutonDuree* b = BoutonDureeDe(item);
  if (b == nullptr) return;
  if (b->help != 0) {
    AfficheAideItem(b->help);
    return;
  }
  // List 1076 starts with the name of item 2, hence the shift by one.
  std::string texte = GetChaineListe(1076, static_cast<int16_t>(item - 1));
  texte += " : ";
  texte += GetChaineListe(1026, 45);
  AfficheAideTexte(texte.c_str(), false, false);
}

bool ChoixDureeActif(int16_t) { return gDuree.choisi > 0; }

int16_t EtatItemDuree(int16_t item) { return EstChoisi(item) ? 1 : 0; }

void SauveEtatDuree() {
  CfgEcritEntier("DureeNote", gDuree.choisi);
  CfgEcritEntier("Pointe", static_cast<int16_t>(GetTypePointeDuree()));
}

// "DureeNote" gives the note value (not the highlight); values outside their ranges are none.
void LitEtatDuree(const char* key) {
  if (std::strcmp(key, "DureeNote") == 0) {
    const int16_t item = CfgLitShort();
    // Items 16 to 18 can be saved as the chosen button but fall into the last case here, which
    // leaves no length and no grace.
    if (item >= 2 && item <= 10) {
      SetModeNoteGrace(0);
      SetDureeBrute(kBoutonsDuree[item - 2].ticks);
    } else if (item == 14 || item == 15) {
      // Only the grace mode is restored; the raw length is left as it is.
      SetModeNoteGrace(item == 14 ? 1 : 2);
    } else {
      SetModeNoteGrace(0);
      SetDureeBrute(0);
    }
  } else if (std::strcmp(key, "Pointe") == 0) {
    SetTypePointeDuree(CfgLitShort());
  }
}

}  // namespace

void InstallePaletteDuree() {
  CreePalette(kPalDuree, "Duree", 1, 1, 0, 1, 1, OuvreDuree, nullptr, nullptr, nullptr, ClicDuree, AideDuree,
              SauveEtatDuree, LitEtatDuree, ChoixDureeActif, EtatItemDuree);
}

// Zoom is a percentage that scales both offsets and size: a size of 54 at 150 is drawn at 81.
void DessineItemDuree(int16_t item, const Rect* r, int16_t zoom) {
  const BoutonDuree* b = BoutonDureeDe(item);
  if (b == nullptr || r == nullptr) return;
  const float z = zoom / 100.0f;
  const bool choisi = EstChoisi(item);
  int16_t code = b->code;
  if (item == 11) {
    TupletRecord t{};
    CopieRatioDuree(&t);
    // The ratio packs the notes in its low four bits and the normal count in the high four. Three
    // in the time of two is 0x23, which gives code 3000 + 300 + 2 = 3302.
    code = static_cast<int16_t>(3000 + (t.ratio & 0x0F) * 100 + (t.ratio >> 4));
  }
  const int16_t w = DessineIconePalette(code, choisi, r, kMusique, b->dx * z, b->dy * z, b->size * z);
  if (item == 2) {
    // The longa's stem, down from the right of its head.
    const int16_t e = static_cast<int16_t>(std::max(1.0f, z));
    // Half the glyph's width right of the button's centre, less the pen's width. With a button
    // from 0 to 30, a width of 10 and zoom 100, x is 20 + 2 - 1 = 21, or 22 when chosen.
    const int16_t x = static_cast<int16_t>((r->left + r->right + w) / 2 + std::lround(2 * z) + (choisi ? 1 : 0) - e);
    PenSize(e, e);
    ForeColor(kBlackColor);
    MoveTo(x, static_cast<int16_t>(r->bottom - std::lround(16 * z)));
    LineTo(x, static_cast<int16_t>(r->bottom - std::lround(3 * z)));
    PenNormal();
  }
  // Greying comes last so that it covers the glyph and the stem.
  if (GetModePalettes() == 0) GriseRect(r);
}

// Drops the note choice, repetition, grace and raw length but keeps dots and tuplet. Since the raw
// length is shared, ClicSilence calls this before it sets the rest's own length.
void ResetOptionsDuree() {
  EffaceRepetitions();
  const int16_t avant = gDuree.choisi;
  gDuree.choisi = 0;
  SetDureeBrute(0);
  if (avant != 0) RedessineDuree(avant);
  UpdateUserPaletteItems(kPalDuree);
  ChangeGrace(0);
}

void ResetChoixDuree() { ResetOptionsDuree(); }

// The test matters because clicking the button already chosen could switch it off. An unlisted
// length becomes item 0, which ClicDuree ignores.
void SelectDureeParTicks(int32_t ticks) {
  const int16_t item = ItemDesTicks(ticks);
  if (item != gDuree.choisi) ClicDuree(nullptr, item);
}

// Repeating the value chosen switches between the note and the rest of that value.
void SetDureeCourante(int32_t ticks) {
  ChangeGrace(0);
  // The bounds are the shortest and longest values in the note table. Grace mode has already been
  // left, even for a length refused here.
  if (ticks < 2520 || ticks > 645120) return;
  // With the rest of 20160 chosen, 10080 moves to the rest of 10080, while 20160 again falls
  // through to the note of 20160. No rest has 645120 ticks, so asking for it while a rest is
  // chosen changes nothing in the rest choice.
  if (IsSelectionSilenceActive()) {
    if (ticks != GetDureeBrute()) {
      SelectSilenceParTicks(ticks);
      return;
    }
  } else if (ticks == GetDureeBrute() && gDuree.choisi == ItemDesTicks(ticks)) {
    // Only a value shown chosen is repeated: after a restart the saved value is not.
    SelectSilenceParTicks(ticks);
    return;
  }
  SelectDureeParTicks(ticks);
}

void SetPointeEnVigueur(int32_t n) {
  // Anything other than 0, 1 or 2 counts as no dot.
  const int32_t v = n >= 0 && n < 3 ? n : 0;
  if (IsSelectionSilenceActive() || Couple()) SetTypePointeSilence(v);
  if (!IsSelectionSilenceActive() || Couple()) ChangePointe(v);
  RedessineItemPalette(kPalSilence, 11);
  RedessineItemPalette(kPalSilence, 12);
}

// Edits the stored note ratio in the dialog; cancelling leaves it untouched. It does not switch
// the tuplet on, which is left to the caller.
void EditeRatioDuree() {
  TupletRecord t{};
  CopieRatioDuree(&t);
  ChampsNolet champs{};
  // The record is copied byte for byte both ways, so the two structures must keep the same size
  // and layout.
  std::memcpy(&champs, &t, sizeof champs);
  if (!DialogueNolet(&champs, true)) return;
  std::memcpy(&t, &champs, sizeof t);
  // Keeps both halves between 1 and 15 so that neither is zero and each fits in four bits: 0x23
  // stays as it is, 0x20 becomes 0x21.
  const uint8_t notes = static_cast<uint8_t>(std::clamp(t.ratio & 0x0F, 1, 15));
  const uint8_t normales = static_cast<uint8_t>(std::clamp(t.ratio >> 4, 1, 15));
  t.ratio = static_cast<uint8_t>(normales << 4 | notes);
  SetRatioDuree(t);
  if (Couple()) SetRatioSilence(t);
  RedessineDuree(11);
  RedessineItemPalette(kPalSilence, 10);
  UpdateUserPaletteItems(kPalDuree);
  UpdateUserPaletteItems(6003);
}

bool GetRepetition1() { return gDuree.repetition[0]; }
bool GetRepetition2() { return gDuree.repetition[1]; }
bool GetRepetition4() { return gDuree.repetition[2]; }
// True for grace and repetition buttons too, not just for note values.
bool IsDureeChoisie() { return gDuree.choisi > 1; }

// ---- The rest palette ("Silence", 6004)

namespace {

// Items 2 to 12: eight rests, the tuplet switch and the two dots.
constexpr BoutonDuree kBoutonsSilence[11] = {
    {322560, 1256, 0, 0, 54, 48}, {161280, 1257, 0, 0, 54, 48}, {80640, 1394, 0, 0, 54, 48}, {40320, 206, 2, -14, 54, 48},
    {20160, 228, 2, -16, 54, 48}, {10080, 197, 2, -17, 54, 48},  {5040, 168, 2, -20, 54, 48},  {2520, 244, 2, -23, 54, 48},
    {0, 3000, 0, -12, 54, 136},   {0, 46, 0, -17, 64, 137},      {0, 302, -1, -17, 64, 138},
};

// There is no longa rest, so a rest's item is one less than that of the note of the same length:
// 20160 is item 6 here and 7 in the note palette.
const BoutonDuree* BoutonSilenceDe(int16_t item) { return item >= 2 && item <= 12 ? &kBoutonsSilence[item - 2] : nullptr; }

struct EtatSilence {
  int16_t choisi = 0;
};
EtatSilence gSilence;
void ResetEtatSilence() { gSilence = EtatSilence{}; }
[[maybe_unused]] const bool kEtatSilenceReset = RegisterStateReset(StateLayer::kUpper, ResetEtatSilence);

// The engine reads whether a rest is chosen (its tuplet and dots are then the rest's).
void ChoisitSilence(int16_t item) {
  // Item and engine flag are set together; changing the item directly in a handler would leave the
  // engine taking dots and tuplet from the wrong side.
  gSilence.choisi = item;
  SetSilenceChoisiSaisie(item > 1);
}

int16_t ItemSilenceDesTicks(int32_t ticks) {
  for (int16_t i = 2; i <= 9; ++i)
    if (kBoutonsSilence[i - 2].ticks == ticks) return i;
  return 0;
}

bool SilenceChoisi(int16_t item) {
  switch (item) {
    case kPalSilenceTuplet: return IsTupletSilenceActif();
    case kPalSilenceDot: return GetTypePointeSilence() == 1;
    case kPalSilenceDoubleDot: return GetTypePointeSilence() == 2;
    default:
      return item >= 2 && item <= 9 && gSilence.choisi == item && GetDureeBrute() == kBoutonsSilence[item - 2].ticks;
  }
}

void RedessineSilence(int16_t item) { RedessineItemPalette(kPalSilence, item); }

void DessineItemSilenceFenetre(DialogPtr d, int16_t item) {
  Rect r{};
  GetDialogItemRect(d, item, &r);
  DessineItemSilence(item, &r, ZoomPaletteFenetre(d));
}

void OuvreSilence(DialogPtr d) {
  InstalleDessinItemsPalette(d, 2, 12, DessineItemSilenceFenetre);
}

void ChangeTupletSilence(bool on) {
  if (IsTupletSilenceActif() == on) return;
  SetTupletSilenceActif(on);
  RedessineSilence(10);
  UpdateUserPaletteItems(kPalSilence);
}

void ChangePointeSilence(int32_t n) {
  if (GetTypePointeSilence() == n) return;
  SetTypePointeSilence(n);
  RedessineSilence(11);
  RedessineSilence(12);
  UpdateUserPaletteItems(kPalSilence);
}

// With "CouplePointePalette" the duration palette shows the same dots and tuplet switch.
void RedessineOptionsCouplees() {
  RedessinePlageDuree(11, 13);
  UpdateUserPaletteItems(kPalDuree);
}

// Choosing a rest (items 2 to 9) clears the note choice and the dots, while tuplet and dots (10 to
// 12) keep the chosen rest.
void ClicSilence(DialogPtr, int16_t item) {
  const BoutonDuree* b = BoutonSilenceDe(item);
  if (b == nullptr) return;
  ReprendModeInsertion();
  if (item <= 9) {
    const int16_t avant = gSilence.choisi;
    // This and the next line must come before ResetOptionsDuree: it zeroes the raw length that
    // SilenceChoisi compares and clears the choice that IsDureeChoisie reads.
    const bool etaitChoisi = avant == item && SilenceChoisi(item);
    const bool note = IsDureeChoisie();
    ResetOptionsDuree();
    if (ReglagesGeneraux().AutoDisableTuplet != 0 && IsTupletSilenceActif()) ChangeTupletSilence(false);
    ChangePointeSilence(0);
    if (Couple()) ChangePointe(0);
    if (etaitChoisi) {
      ChoisitSilence(0);
      SetDureeBrute(0);
    } else {
      ChoisitSilence(item);
      SetDureeBrute(b->ticks);
    }
    for (int16_t i = 2; i <= 9; ++i) RedessineSilence(i);
    if (note) ResetSensTetePalette();
    InvalidePalettesMicroIconesFenetres();
  } else if (item == 10) {
    if (AskChoiceOrDefault(1) == 1) {
      TupletRecord t{};
      CopieRatioSilence(&t);
      ChampsNolet champs{};
      std::memcpy(&champs, &t, sizeof champs);
      if (DialogueNolet(&champs, true)) {
        std::memcpy(&t, &champs, sizeof t);
        const uint8_t notes = static_cast<uint8_t>(std::clamp(t.ratio & 0x0F, 1, 15));
        const uint8_t normales = static_cast<uint8_t>(std::clamp(t.ratio >> 4, 1, 15));
        t.ratio = static_cast<uint8_t>(normales << 4 | notes);
        SetRatioSilence(t);
      }
      SetTupletSilenceActif(true);
      if (Couple()) {
        // Read back from the engine, so the notes receive the ratio actually stored, whether the
        // dialog was accepted or cancelled.
        CopieRatioSilence(&t);
        SetRatioDuree(t);
        SetTupletDureeActif(IsTupletSilenceActif());
      }
    } else {
      SetTupletSilenceActif(!IsTupletSilenceActif());
      if (Couple()) SetTupletDureeActif(IsTupletSilenceActif());
    }
    RedessineSilence(10);
    if (Couple()) RedessineOptionsCouplees();
  } else {
    const int32_t point = item == 11 ? 1 : 2;
    ChangePointeSilence(GetTypePointeSilence() == point ? 0 : point);
    if (Couple()) {
      ChangePointe(GetTypePointeSilence());
      RedessineOptionsCouplees();
    }
  }
  UpdateUserPaletteItems(kPalSilence);
  RedessinePaletteGregorien();
}

void AideSilence(DialogPtr, int16_t item) {
  if (const BoutonDuree* b = BoutonSilenceDe(item)) AfficheAideItem(b->help);
}

bool ChoixSilenceActif(int16_t) { return gSilence.choisi > 0; }
int16_t EtatItemSilence(int16_t item) { return SilenceChoisi(item) ? 1 : 0; }

}  // namespace

// Unlike the note palette, it passes no functions for saving and reading state.
void InstallePaletteSilence() {
  CreePalette(kPalSilence, "Silence", 1, 1, 0, 1, 1, OuvreSilence, nullptr, nullptr, nullptr, ClicSilence, AideSilence,
              nullptr, nullptr, ChoixSilenceActif, EtatItemSilence);
}

void DessineItemSilence(int16_t item, const Rect* r, int16_t zoom) {
  const BoutonDuree* b = BoutonSilenceDe(item);
  if (b == nullptr || r == nullptr) return;
  const float z = zoom / 100.0f;
  int16_t code = b->code;
  if (item == 10) {
    TupletRecord t{};
    CopieRatioSilence(&t);
    code = static_cast<int16_t>(3000 + (t.ratio & 0x0F) * 100 + (t.ratio >> 4));
  }
  const bool choisi = SilenceChoisi(item);
  // Glyphs coded 1000 to 1999, here the three longest rests, move right and down by the scale when
  // chosen, for example by 2 at zoom 200. The tuplet's codes start at 3000 and are not shifted.
  const float decale = code >= 1000 && code < 2000 && choisi ? z : 0.0f;
  DessineIconePalette(code, choisi, r, kMusique, b->dx * z + decale, b->dy * z + decale, b->size * z);
  if (GetModePalettes() == 0) GriseRect(r);
}

bool IsSelectionSilenceActive() { return gSilence.choisi > 1; }

// Leaves the raw length alone, so the caller must set or clear it. The accidental is put back from
// 99 to 2 even when no rest was chosen.
void ResetSelectionSilence() {
  const int16_t avant = gSilence.choisi;
  ChoisitSilence(0);
  if (avant != 0) RedessineSilence(avant);
  UpdateUserPaletteItems(kPalSilence);
  if (GetAlterationPaletteBrute() == 99) SetAlterationPalette(2);
}

// As for notes, the test keeps a repeated request from switching the rest off.
void SelectSilenceParTicks(int32_t ticks) {
  const int16_t item = ItemSilenceDesTicks(ticks);
  if (item != gSilence.choisi) ClicSilence(nullptr, item);
}

// The notes' switch decides and the rests follow it, coupled or not: with notes off and rests on,
// both end up on.
void BasculeTupletDuree() {
  ChangeTupletDuree(!IsTupletDureeActif());
  ChangeTupletSilence(IsTupletDureeActif());
}

void BasculeNoteSilence() {
  // Length and dots are read first because the selection clears the dots and the choice being
  // left. A rest of 20160 with one dot becomes item 7 of the note palette, and its dot is put back
  // afterwards.
  const int32_t ticks = GetDureeBrute();
  if (IsSelectionSilenceActive()) {
    const int32_t points = GetTypePointeSilence();
    ResetSelectionSilence();
    SelectDureeParTicks(ticks);
    ChangePointe(points);
    if (Couple()) ChangePointeSilence(points);
  } else {
    const int32_t points = GetTypePointeDuree();
    SelectSilenceParTicks(ticks);
    ChangePointeSilence(points);
    if (Couple()) ChangePointe(points);
  }
}

// Brings the lit button in line with the engine's length without simulating a click, so dots,
// tuplet and length are kept. In grace mode, or with a length that has no button, the previous
// choice stays.
void RafraichitPaletteDuree() {
  if (IsSelectionSilenceActive()) {
    if (const int16_t rest = ItemSilenceDesTicks(GetDureeBrute())) ChoisitSilence(rest);
    for (int16_t i = 2; i <= 12; ++i) RedessineSilence(i);
    UpdateUserPaletteItems(kPalSilence);
  } else if (const int16_t item = GetModeNoteGrace() == 0 ? ItemDesTicks(GetDureeBrute()) : int16_t{0}) {
    gDuree.choisi = item;
  }
  RedessinePlageDuree(2, 18);
  UpdateUserPaletteItems(kPalDuree);
}
