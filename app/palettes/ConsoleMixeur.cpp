/*
 * Runs the mixer palette in two views: strips, with the master as strip 0 and the mixer staves
 * from strip 1, or a stage whose circles are dragged. SuitDocument ties a console to the front
 * document and rebuilds the strips when the staves change; drawing and the periodic refresh go
 * through it before they use the strips. Strip rectangles are not stored but recomputed from the
 * area, the row count and the scroll value, so drawing, clicks and help share one geometry.
 * SetValeurMixage writes volume and pan into the score, and RedessineConsole shows the result. The
 * view modes and the stage's entries are shared through gConsole.
 */
#include "app/palettes/ConsoleMixeur.h"
#include "app/palettes/ConsoleMixeurInterne.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/palettes/FenetresPalettes.h"
#include "app/palettes/ListePalettes.h"
#include "app/palettes/PaletteJoue.h"
#include "app/palettes/PlacementPalettes.h"
#include "app/palettes/TexteAide.h"
#include "app/palettes/TranchesMixeur.h"
#include "app/shell/FenetresDocuments.h"
#include "app/shell/Shell.h"
#include "engine/playback/EffetsCanaux.h"
#include "engine/playback/KitLecture.h"
#include "engine/playback/Lecteur.h"
#include "engine/score/PorteeQueries.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/events/IxelCarbonEvents.h"
#include "toolkit/events/IxelInputState.h"
#include "toolkit/windows/IxelMouseKeys.h"
#include "toolkit/windows/IxelWindowTracking.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/playback/Playback.h"
#include "engine/score/Document.h"
#include "engine/score/PrefixeTexteStyle.h"
#include "engine/score/StylesTexte.h"
#include "engine/utils/EngineUtils.h"
#include "engine/dialoghelpers/ListesDialogue.h"
#include "engine/drawing/Fonds.h"
#include "engine/drawing/JeuPictures.h"
#include "engine/drawing/Rotatifs.h"
#include "engine/instruments/Instruments.h"
#include "engine/language/Messages.h"
#include "engine/paths/FichiersCfg.h"
#include "engine/playback/CourbesEffets.h"
#include "engine/playback/ValeursCourbes.h"
#include "engine/prefs/EtatOutils.h"
#include "engine/samples/BaseSons.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/stream/Courbes.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "engine/score/Partition.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/carbon/IxelAppAccessors.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/files/IxelSafeFiles.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/windows/IxelWindows.h"

// Turns the pointer's angle around the knob into 0..127. The caller keeps *quarter between calls
// of one drag and starts it at a value that is neither 0 nor 3 (SuitKnobStrip uses -1), so that
// the first position is taken as it is.
int16_t ValeurKnobSouris(const Rect* knob, Point where, int16_t start, int16_t* quarter) {
  int16_t q = 0;
  const int32_t angle = AngleSourisRotatif(knob, where, start, &q);
  // The product is truncated, then clamped: an angle of 5000 gives 63.995, so 63.
  const int16_t v = static_cast<int16_t>(std::clamp(static_cast<int32_t>(angle * 0.012799), 0, 127));
  // Past an end the knob stays there until the pointer comes back the way it went.
  if (*quarter == 3 && q <= 1) return 127;
  // Both early returns leave *quarter as it was, and this is what holds the knob at its end. With
  // *quarter at 0, a pointer in quarter 3 and then 2 keeps giving 0 until it is seen in quarter 0
  // or 1 again.
  if (*quarter == 0 && q >= 2) return 0;
  *quarter = q;
  return v;
}

// The result points into the score's own instrument array, so a write through it is heard on all
// staves with the same instrumentIndex. It is null for a missing staff or score and for an index
// outside the array; callers supply their own default then.
InstrumentRecord* InstrumentMixePortee(PorteeHandle staff) {
  if (staff == nullptr) return nullptr;
  PartitionHandle score = (*staff)->score;
  const int16_t i = (*staff)->instrumentIndex;
  if (score == nullptr || (*score)->instruments == nullptr || i < 0 || i >= (*score)->instrumentCount) return nullptr;
  return &(*score)->instruments[i];
}

namespace {

// The family of each of the 16 sound categories.
constexpr int16_t kFamilleCategorie[16] = {2, 7, 2, 1, 0, 5, 5, 3, 4, 4, 2, 5, 5, 7, 7, 6};
// The names of the drums' and the audio's families (message 497 names the page field here).
constexpr int16_t kMessageBatterie = 499, kMessageAudio = 498, kMessageTous = 2;

}  // namespace

// The result stays within 0..9, which MenuFamilles relies on to index its table. The staff's kind
// decides first, then the instrument's number; a staff without an instrument is classed as number
// 0, and a null staff as family 2.
int16_t FamillePortee(PorteeHandle staff) {
  if (staff == nullptr) return 2;
  if ((*staff)->kind == 8) return 8;
  if ((*staff)->kind == 10) return 9;
  const InstrumentRecord* in = InstrumentMixePortee(staff);
  const int32_t numero = in != nullptr ? in->numero : 0;
  if (numero > 19999) return 8;
  const int16_t i = SoundIdToBaseIndex(numero);
  // The clamp keeps the index inside the 16 entries whatever SoundIdToBaseIndex returns.
  return kFamilleCategorie[std::clamp<int16_t>(i, 0, 15)];
}

// A family has no name of its own in the list: the names of its categories are joined with " / ".
// Family 2, for example, takes items 1, 3 and 11 of list 1033. A number that no category has
// leaves the text empty, and a long result is cut to size.
void NomFamille(int16_t family, char* out, size_t size) {
  if (out == nullptr || size == 0) return;
  out[0] = 0;
  if (family == 8 || family == 9) {
    std::snprintf(out, size, "%s", GetChaineMessage(family == 8 ? kMessageBatterie : kMessageAudio));
    return;
  }
  std::string nom;
  for (int16_t c = 1; c <= 16; ++c) {
    if (kFamilleCategorie[c - 1] != family) continue;
    if (!nom.empty()) nom += " / ";
    nom += GetChaineListe(1033, c);
  }
  std::snprintf(out, size, "%s", nom.c_str());
}

// A negative family takes all mixer staves. With keep, the new choice is added to the present
// selection.
void ChoisitFamilleMixeur(DocumentPartition* doc, int16_t family, bool keep) {
  PartitionHandle score = doc != nullptr ? doc->currentScore : nullptr;
  if (score == nullptr) return;
  const int16_t n = (*score)->staffCount;
  for (int16_t i = 0; i < n; ++i) {
    PorteeHandle p = (*score)->staves[i];
    if (p == nullptr) continue;
    // Done before the mixer test, so staves that have no strip lose their selection too.
    if (!keep) (*p)->mixerSelection = 0;
    if (EstPorteeDansMixeur(p) && (family < 0 || FamillePortee(p) == family)) (*p)->mixerSelection = 1;
  }
}

namespace {

using namespace consolemixeur;

}  // namespace

namespace consolemixeur {

EtatConsole gConsole;

// Takes 32 bits so that a sum is clamped before it is narrowed: 120 + 20 gives 127, and 5 - 20
// gives 0.
int16_t Borne127(int32_t v) { return static_cast<int16_t>(std::clamp(v, 0, 127)); }

// The staff plays: the switch the sequencer reads (the first switch of a new staff is 0).
bool PorteeJoue(PorteeHandle staff) { return (*staff)->playbackSwitch2 != 0; }

// The pointer goes into the table of consoles. FermeMixeur moves the later entries down, so it
// must not be kept across the closing of a palette.
ConsoleMixeur* ConsoleDeFenetre(WindowPtr w) {
  TableMixeurs* t = TableMixeursOuverts();
  for (int16_t i = 0; i < t->nb && i < kMaxConsolesMixeur; ++i)
    if (t->consoles[i].fenetre == w) return &t->consoles[i];
  return nullptr;
}

ControlHandle BarreDe(const ConsoleMixeur* c) { return static_cast<ControlHandle>(c->barre); }

// The staff strips and the master.
int16_t NbTotal(const ConsoleMixeur* c) { return static_cast<int16_t>(c->nbTranches + 1); }

// Each failure is counted, but the message is printed once until ResetConsole clears the flag.
void SignaleEchecFond() {
  gConsole.echecsFond++;
  if (gConsole.echecSignale) return;
  gConsole.echecSignale = true;
  std::fprintf(stderr, "The mixer's background could not be written to %s.\n", kFichierFond);
}

}  // namespace consolemixeur

namespace {

void ResetConsole() {
  // Runs before the assignment, while gConsole still holds its old values.
  LibereFondScene();
  gConsole = EtatConsole{};
}
[[maybe_unused]] const bool kConsoleReset = RegisterStateReset(StateLayer::kUpper, ResetConsole);

// Staves of kind 10 carry their own volume and pan, which the getters below read in place of the
// instrument's.
bool CopiePropre(PorteeHandle staff) { return staff != nullptr && (*staff)->kind == 10; }

// The first console of the table, for the calls that are given no window.
ConsoleMixeur* ConsoleOuverte() {
  TableMixeurs* t = TableMixeursOuverts();
  return t->nb > 0 ? &t->consoles[0] : nullptr;
}

// The meters of the staff strips live in the same array and go with it. The count falls to zero
// together with the pointer, so loops bounded by nbTranches do not reach freed memory.
void LibereTranches(ConsoleMixeur* c) {
  delete[] c->tranches;
  c->tranches = nullptr;
  c->nbTranches = 0;
}

// The strips: the mixer staves of the document's current score in staff order.
void ReconstruitConsole(ConsoleMixeur* c, DocumentPartition* doc) {
  LibereTranches(c);
  c->doc = doc;
  // -1 is also the count SuitDocument computes when there is no score, so a console without a
  // score is not rebuilt at each refresh.
  gConsole.portesVues = -1;
  PartitionHandle score = doc != nullptr ? doc->currentScore : nullptr;
  if (score == nullptr) return;
  gConsole.portesVues = (*score)->staffCount;
  int16_t n = 0;
  // A first pass counts, the second fills; both use the same test, so k cannot pass n.
  for (int16_t i = 0; i < (*score)->staffCount; ++i)
    if ((*score)->staves[i] != nullptr && EstPorteeDansMixeur((*score)->staves[i])) ++n;
  // Without mixer staves there is no array, but the master strip remains: NbTotal is then 1.
  if (n == 0) return;
  c->tranches = new (std::nothrow) TrancheMixeur[n]{};
  if (c->tranches == nullptr) return;
  for (int16_t i = 0, k = 0; i < (*score)->staffCount; ++i) {
    PorteeHandle p = (*score)->staves[i];
    if (p != nullptr && EstPorteeDansMixeur(p)) c->tranches[k++] = TrancheMixeur{p, 1, {}};
  }
  // Set last: if the allocation failed, the count stays 0 and agrees with the null array.
  c->nbTranches = n;
}

// The strips still stand for the mixer staves of the score (staves may be replaced with the
// same count).
bool MemesPortees(const ConsoleMixeur* c) {
  PartitionHandle score = c->doc != nullptr ? c->doc->currentScore : nullptr;
  if (score == nullptr) return c->nbTranches == 0;
  int16_t k = 0;
  for (int16_t i = 0; i < (*score)->staffCount; ++i) {
    PorteeHandle p = (*score)->staves[i];
    if (p == nullptr || !EstPorteeDansMixeur(p)) continue;
    // Either the score now has more mixer staves than strips, or another staff stands at this
    // place.
    if (k >= c->nbTranches || c->tranches == nullptr || c->tranches[k].portee != p) return false;
    ++k;
  }
  // A smaller k means that staves at the end have gone or have left the mixer.
  return k == c->nbTranches;
}

// Rebuilds when the front document, its staff count or its staves changed (not for a busy
// document).
bool SuitDocument(ConsoleMixeur* c) {
  // Returns true when the strips were rebuilt, which tells MetAJourMixeur to lay the palette out
  // again. A rebuild frees the old strips, so pointers to them or to their meters do not outlive
  // this call.
  DocumentPartition* doc = GetDocumentDevant();
  if (doc != nullptr && doc->loading != 0) return false;
  const int16_t nb = doc != nullptr && doc->currentScore != nullptr ? (*doc->currentScore)->staffCount : -1;
  // ForceReconstructionMixeur and SetModeScene put -1 in portesVues; the counts then differ for a
  // document with a score, and the rebuild follows.
  if (doc == c->doc && nb == gConsole.portesVues && MemesPortees(c)) return false;
  ReconstruitConsole(c, doc);
  return true;
}

// Strip s (0 the master) in the area, empty without rows.
Rect RectTranche(const Rect* zone, int16_t s, int16_t rangees, int16_t total, int16_t defile) {
  if (rangees <= 0) return Rect{};
  const int16_t h = static_cast<int16_t>((zone->bottom - zone->top) / rangees);
  // The number of columns, rounded up: 5 strips in 2 rows give (2 + 5 - 1) / 2 = 3. Unscrolled,
  // strip 4 then falls in column 4 % 3 = 1 and row 4 / 3 = 1, both counted from 0.
  const int16_t p = static_cast<int16_t>((rangees + total - 1) / rangees);
  // Negative for strips scrolled away. The remainder and quotient keep the sign, so such a strip
  // lands to the left of the area or above it, where SectRect finds nothing to draw.
  const int16_t m = static_cast<int16_t>(s - defile * rangees);
  const int16_t left = static_cast<int16_t>(zone->left + (p > 0 ? m % p : 0) * kLargeurTranche);
  const int16_t top = static_cast<int16_t>(zone->top + (p > 0 ? m / p : 0) * h);
  // The strip ends 14 pixels short of its row; under the master, the family button fills that
  // space.
  return Rect{top, left, static_cast<int16_t>(top + h - 14), static_cast<int16_t>(left + kLargeurTranche)};
}

// Both knobs are 36 by 36 and are placed from the strip's bottom, pan above volume, so a taller
// strip gains its room at the top, where the meters climb.
Rect RectKnob(const Rect* tranche, int16_t kind) {
  const int16_t x = tranche->left, y = tranche->bottom;
  return kind == kMixagePan ? Rect{static_cast<int16_t>(y - 112), static_cast<int16_t>(x + 4), static_cast<int16_t>(y - 76),
                                   static_cast<int16_t>(x + 40)}
                            : Rect{static_cast<int16_t>(y - 72), static_cast<int16_t>(x + 4), static_cast<int16_t>(y - 36),
                                   static_cast<int16_t>(x + 40)};
}

// The on/off button (0) and the instrument button (1) of a staff strip.
Rect RectBoutonTranche(const Rect* tranche, int16_t n) {
  // The buttons are 12 pixels square and touch: n = 1 starts where n = 0 ends.
  const int16_t x = static_cast<int16_t>(tranche->left + 12 * n), y = tranche->bottom;
  return Rect{static_cast<int16_t>(y - 12), x, y, static_cast<int16_t>(x + 12)};
}

int16_t Defilement(const ConsoleMixeur* c) {
  // A console whose bar could not be made behaves as unscrolled.
  return c->barre != nullptr ? static_cast<int16_t>(GetControlValue(BarreDe(c))) : int16_t{0};
}

// Depends on the scroll value at the moment of the call, so a rectangle must be asked for again
// after a scroll. Without a document it is empty and no click hits it.
Rect RectTrancheConsole(const ConsoleMixeur* c, int16_t s) {
  if (c->doc == nullptr) return Rect{};
  return RectTranche(&c->zone, s, c->rangees, NbTotal(c), Defilement(c));
}

// Strip s stands for tranches[s - 1]. Null means the master as well as a number out of range, so
// callers that must tell them apart look at s.
PorteeHandle PorteeTranche(const ConsoleMixeur* c, int16_t s) {
  return s >= 1 && s <= c->nbTranches && c->tranches != nullptr ? c->tranches[s - 1].portee : nullptr;
}

// The result is the first of a pair, left then right, or null where no strip exists.
VumetreMixeur* VumetresTranche(ConsoleMixeur* c, int16_t s) {
  if (s == 0) return c->vuMaitre;
  return s >= 1 && s <= c->nbTranches && c->tranches != nullptr ? c->tranches[s - 1].vu : nullptr;
}

// A null staff means the master, whose value is the general volume whatever the kind.
int16_t ValeurKnob(const ConsoleMixeur* c, PorteeHandle staff, int16_t kind) {
  if (staff == nullptr) return c->doc != nullptr ? GetVolumeGeneral(c->doc) : 0;
  return kind == kMixagePan ? GetPanMixage(staff) : GetVolumeMixage(staff);
}

bool SansInstruments(const ConsoleMixeur* c) {
  return c->doc != nullptr && c->doc->currentScore != nullptr && (*c->doc->currentScore)->instruments == nullptr;
}

// The value is an argument rather than read from the score, so a caller can show one that has not
// been stored.
void DessineKnobValeur(const ConsoleMixeur* c, const Rect* tranche, PorteeHandle staff, int16_t kind, int16_t value) {
  const Rect k = RectKnob(tranche, kind);
  const RGBColor fond{staff == nullptr ? uint16_t{0x5000} : uint16_t{0x3800}, 0x3800, 0x4000};
  RGBForeColor(&fond);
  // Wipes the knob's former position before the new image is drawn.
  PaintRect(&k);
  // A score without an instrument array shows all its knobs at 64, the master's included.
  DessineImageRotatif(&k, SansInstruments(c) ? 64 : value, 0, 128, true);
}

void DessineKnob(const ConsoleMixeur* c, const Rect* tranche, PorteeHandle staff, int16_t kind) {
  DessineKnobValeur(c, tranche, staff, kind, ValeurKnob(c, staff, kind));
}

void DessineBoutonsTranche(const Rect* r, PorteeHandle staff) {
  // RectTrancheConsole gives an empty rectangle when there is no document; nothing is drawn then.
  if (staff == nullptr || r->right <= r->left) return;
  const Rect marche = RectBoutonTranche(r, 0);
  DessineBouton(&marche, PorteeJoue(staff) ? 502 : 501, false, true);
  // The same condition guards the click in ClicTranche, so a button that is not drawn cannot be
  // pressed there.
  if ((*staff)->instrumentIndex >= 0) {
    const Rect instrument = RectBoutonTranche(r, 1);
    DessineBouton(&instrument, 505, false, true);
  }
}

// Places the lowest LED of both columns; DessineVumetre finds the others 5 pixels higher each
// time. The states and the peak are forgotten as well, because the strip has just been painted
// over and none of its LEDs is on the screen any more.
void PlaceVumetres(VumetreMixeur* vu, const Rect* r) {
  const int16_t x = r->left, y = r->bottom;
  vu[0].premiere = Rect{static_cast<int16_t>(y - 125), static_cast<int16_t>(x + 4), static_cast<int16_t>(y - 122),
                        static_cast<int16_t>(x + 18)};
  vu[1].premiere = Rect{static_cast<int16_t>(y - 125), static_cast<int16_t>(x + 22), static_cast<int16_t>(y - 122),
                        static_cast<int16_t>(x + 36)};
  for (int k = 0; k < 2; ++k) {
    vu[k].allumees = 0;
    vu[k].crete = -1;
    vu[k].finCrete = -1;
    std::memset(vu[k].etats, 0, sizeof vu[k].etats);
  }
}

// The meter's LEDs that changed, at level v; LEDs above the strip's top are not drawn.
void DessineVumetre(const ConsoleMixeur* c, VumetreMixeur* m, int32_t v, int16_t haut) {
  // One entry per LED is read below, so nbLeds has to stay within 64.
  uint8_t dessin[64];
  if (MetAJourVumetre(m, v, c->nbLeds, static_cast<int32_t>(TickCount()), dessin) == 0) return;
  const RGBColor sombre{0, 0, 30000};
  for (int16_t i = 0; i < c->nbLeds; ++i) {
    if (dessin[i] == 0) continue;
    Rect led = m->premiere;
    OffsetRect(&led, 0, static_cast<int16_t>(-5 * i));
    // LEDs rise with i (LED 10 is 50 pixels above the first), so once one is too high the rest are
    // too.
    if (led.top < haut) break;
    RGBForeColor(dessin[i] == 2 ? &c->leds[i] : &sombre);
    PaintRect(&led);
  }
  ForeColor(kBlackColor);
}

// Paints a strip from the back forward: panel, border, meters, knobs, name, buttons. The panel
// covers the whole rectangle, so whatever is to be seen on it must come after. A null staff gives
// the master's look, with neither pan knob nor buttons.
void DessineTranche(ConsoleMixeur* c, int16_t s, const Rect* r, PorteeHandle staff) {
  if (r->right <= r->left) return;
  const bool choisie = staff != nullptr && (*staff)->mixerSelection != 0;
  const RGBColor panneau{staff == nullptr ? uint16_t{0x5000} : choisie ? uint16_t{0x4000} : uint16_t{0x2800},
                         choisie ? uint16_t{0x5000} : uint16_t{0x2800}, choisie ? uint16_t{0x7000} : uint16_t{0x3000}};
  RGBForeColor(&panneau);
  PaintRect(r);
  const RGBColor bord{0, 20000, 35000};
  RGBForeColor(&bord);
  MoveTo(r->left, static_cast<int16_t>(r->bottom - 1));
  LineTo(r->left, r->top);
  LineTo(static_cast<int16_t>(r->right - 1), r->top);
  if (VumetreMixeur* vu = VumetresTranche(c, s)) {
    PlaceVumetres(vu, r);
    for (int k = 0; k < 2; ++k) DessineVumetre(c, &vu[k], -1, r->top);
  }
  DessineKnob(c, r, staff, kMixageVolume);
  TextFont(GetInterfaceFontNum());
  TextFace(0);
  TextSize(9);
  ForeColor(kWhiteColor);
  if (staff != nullptr) {
    DessineKnob(c, r, staff, kMixagePan);
    // Drawing the knob has changed the pen colour.
    ForeColor(kWhiteColor);
    MoveToDrawCString(static_cast<int16_t>(r->left + 6), static_cast<int16_t>(r->bottom - 114), "L");
    MoveToDrawCString(static_cast<int16_t>(r->left + 32), static_cast<int16_t>(r->bottom - 114), "R");
  }
  char nom[256] = "";
  if (staff == nullptr) {
    std::snprintf(nom, sizeof nom, "%s", "Master");
  } else {
    CopieNomPortee(staff, nom);
    // A line break in a staff name becomes a space, at which LignesNomTranche can wrap. The cast
    // keeps bytes above 127 from counting as negative, which would blank accented letters.
    for (char* q = nom; *q != 0; ++q)
      if (static_cast<unsigned char>(*q) < 32) *q = ' ';
    // A staff without a name shows its number counted from 1.
    if (nom[0] == 0) std::snprintf(nom, sizeof nom, "%d", (*staff)->index + 1);
  }
  // The name box: two lines centred between the volume knob and the buttons.
  std::string lignes[2];
  // The font and size must be set by now, since the widths are measured with them. One line sits
  // 20 pixels above the bottom; two sit at 27 and 16.
  const int16_t n = LignesNomTranche(nom, kLargeurTranche - 2, lignes);
  for (int16_t i = 0; i < n; ++i)
    MoveToDrawCString(static_cast<int16_t>((r->left + r->right - CStringWidth(lignes[i].c_str())) / 2),
                      static_cast<int16_t>(r->bottom - (n == 1 ? 20 : 27 - 11 * i)), lignes[i].c_str());
  ForeColor(kBlackColor);
  DessineBoutonsTranche(r, staff);
}

}  // namespace

// Splits a name into at most two lines and returns how many were filled; text beyond the second is
// dropped. Leading and repeated spaces are skipped, so a null, empty or blank name gives 0. If
// "Clarinet in" fits the width but "Clarinet in B" does not, the lines are "Clarinet in" and "B".
int16_t LignesNomTranche(const char* name, int16_t width, std::string lines[2]) {
  lines[0].clear();
  lines[1].clear();
  if (name == nullptr) return 0;
  auto large = [&](const std::string& t) { return CStringWidth(t.c_str()) > width; };
  const char* p = name;
  int16_t n = 0;
  while (n < 2) {
    while (*p == ' ') ++p;
    if (*p == 0) break;
    std::string& l = lines[n];
    // Whole words while they fit; a first word wider than the line is cut.
    while (*p != 0) {
      const char* fin = std::strchr(p, ' ');
      if (fin == nullptr) fin = p + std::strlen(p);
      std::string essai = l.empty() ? std::string(p, fin) : l + " " + std::string(p, fin);
      if (!large(essai)) {
        l = essai;
        p = fin;
        while (*p == ' ') ++p;
        continue;
      }
      // Here essai is a single word. At least one byte of it is kept, so the loop moves on even
      // when nothing fits, and the rest of the word opens the next line.
      if (l.empty()) {
        while (essai.size() > 1 && large(essai)) essai.pop_back();
        l = essai;
        p += essai.size();
      }
      break;
    }
    ++n;
  }
  return n;
}

namespace {

void DessineBoutonsMode(DialogPtr w) {
  Rect r{};
  GetDialogItemRect(w, 5, &r);
  const RGBColor fond{0x2800, 0x2800, 0x3000};
  RGBForeColor(&fond);
  PaintRect(&r);
  ForeColor(kBlackColor);
  // The same places as BoutonsVueConsole gives for the clicks; the two must be changed together.
  const Rect bandes{static_cast<int16_t>(r.top + 16), static_cast<int16_t>(r.left + 2), static_cast<int16_t>(r.top + 36),
                    static_cast<int16_t>(r.left + 22)};
  Rect scene = bandes;
  OffsetRect(&scene, 0, 28);
  DessineBouton(&bandes, 700, gConsole.modeScene == 0, true);
  DessineBouton(&scene, 701, gConsole.modeScene != 0, true);
}

void DessineItemsConsole(DialogPtr w, int16_t item);

// The family button of the strip view: under the master strip, 160 wide and 14 high.
Rect RectBoutonFamillesTranches(const ConsoleMixeur* c) {
  // Follows the master strip, and so scrolls out of the area with it.
  const Rect m = RectTrancheConsole(c, 0);
  return Rect{m.bottom, m.left, static_cast<int16_t>(m.bottom + 14), static_cast<int16_t>(m.left + 160)};
}

// The family menu at its button: every mixer staff, or those of one family (the families no
// mixer staff belongs to are disabled); without Shift the score's staves are deselected first.
void MenuFamilles(ConsoleMixeur* c, const Rect* bouton, bool shift) {
  if (c == nullptr || c->doc == nullptr) return;
  MenuRef menu = NewMenu(323, "");
  if (menu == nullptr) return;
  AppendMenuItemTextUTF8(menu, GetChaineMessage(kMessageTous));
  // One flag per family, for the range 0..9 of FamillePortee.
  bool presente[10] = {};
  for (int16_t k = 0; k < c->nbTranches; ++k)
    if (PorteeHandle p = c->tranches[k].portee) presente[FamillePortee(p)] = true;
  for (int16_t f = 0; f < 10; ++f) {
    char nom[512] = "";
    NomFamille(f, nom, sizeof nom);
    // An item is added even without a name, because the family is later worked out from the item's
    // position.
    AppendMenuItemTextUTF8(menu, nom[0] != 0 ? nom : "?");
    if (!presente[f]) DisableMenuItem(menu, static_cast<int16_t>(f + 2));
  }
  // The menu opens at the button's lower left corner, which PopUpMenuSelect wants in screen
  // coordinates.
  Point coin{bouton->bottom, bouton->left};
  LocalToGlobal(&coin);
  InsertMenu(menu, -1);
  const int32_t choix = PopUpMenuSelect(menu, coin.v, coin.h, 0);
  // Taken out of the menu list before it is disposed of, so the list keeps no reference to a dead
  // menu.
  DeleteMenu(323);
  DisposeMenu(menu);
  // The item number is in the low word; a result of 0 means nothing was chosen.
  const int16_t k = static_cast<int16_t>(choix & 0xFFFF);
  if (choix == 0 || k < 1) return;
  // Item 1 stands for all staves and becomes -1; item 4 becomes family 2.
  ChoisitFamilleMixeur(c->doc, static_cast<int16_t>(k == 1 ? -1 : k - 2), shift);
  RedessineConsole();
}

void DessineZoneMixeur(DialogPtr w) {
  ConsoleMixeur* c = ConsoleDeFenetre(&w->window);
  if (c == nullptr) return;
  // Comes first: the strips may still point to staves that have been replaced, and the drawing
  // below reads those staves.
  SuitDocument(c);
  // The area is read again at each drawing, since the strip rectangles and the hit tests start
  // from it.
  GetDialogItemRect(w, 3, &c->zone);
  if (gConsole.modeScene != 0) {
    DessineScene(c);
    return;
  }
  // The area the strips leave: grey in dark mode, else the console's pattern.
  if (IsDarkMode()) {
    const RGBColor gris{2000, 2000, 2000};
    RGBForeColor(&gris);
    PaintRect(&c->zone);
    ForeColor(kBlackColor);
  } else {
    RemplitFond(true, nullptr, nullptr, kMotifFondConsole, nullptr, c->zone.left, c->zone.top, &c->zone);
  }
  if (c->doc == nullptr || c->rangees <= 0) return;
  const int16_t total = NbTotal(c);
  for (int16_t s = 1; s <= total; ++s) {
    const int16_t n = s < total ? s : int16_t{0};  // the staves first, the master last
    const Rect r = RectTrancheConsole(c, n);
    Rect x{};
    if (!SectRect(&r, &c->zone, &x)) {
      // An empty first LED marks the meters as not shown; RafraichitConsole and
      // MetAJourVumetresStrip skip them on this sign.
      if (VumetreMixeur* vu = VumetresTranche(c, n)) vu[0].premiere = vu[1].premiere = Rect{};
      continue;
    }
    DessineTranche(c, n, &r, PorteeTranche(c, n));
  }
  const Rect familles = RectBoutonFamillesTranches(c);
  DessineBoutonTexte(&familles, GetChaineMessage(kMessageFamilles));
}

void DessineItemsConsole(DialogPtr w, int16_t item) {
  if (item == 3) DessineZoneMixeur(w);
  if (item == 5) DessineBoutonsMode(w);
}

}  // namespace

namespace consolemixeur {

// The strips drawn again; the caller's port stays current (a knob follower reads the mouse
// in it).
void RedessineConsole() {
  ConsoleMixeur* c = ConsoleOuverte();
  if (c == nullptr || !IsPaletteOuverte(kPalConsole)) return;
  GrafPtr saved = nullptr;
  GetPort(&saved);
  RedessineItemPalette(kPalConsole, 3);
  SetPort(saved);
}

}  // namespace consolemixeur

namespace consolemixeur {

// The table of consoles keeps a window; the dialog comes from the palette that owns it, null when
// there is none.
DialogPtr DialogueDe(const ConsoleMixeur* c) {
  PaletteRecord* p = c != nullptr ? GetPaletteDeFenetre(c->fenetre) : nullptr;
  return p != nullptr ? p->Fenetre : nullptr;
}

}  // namespace consolemixeur

namespace {

// Runs during the tracking of the scroll bar: one step for an arrow, four for a page. Other parts
// give 0 and are left alone; ClicMixeur redraws once the tracking ends.
void ActionBarre(ControlHandle control, int16_t part) {
  const int32_t pas = part == kControlUpButtonPart     ? -1
                      : part == kControlDownButtonPart ? 1
                      : part == kControlPageUpPart     ? -4
                      : part == kControlPageDownPart   ? 4
                                                       : 0;
  if (pas == 0 || control == nullptr) return;
  const int32_t avant = GetControlValue(control);
  SetControlValue(control, std::clamp<int32_t>(avant + pas, 0, GetControl32BitMaximum(control)));
  // At either end the value no longer changes, so holding the arrow there does not redraw the
  // strips.
  if (GetControlValue(control) != avant) RedessineConsole();
}

OSStatus MoletteConsole(const EventDescriptor*, Collection parameters, void* user) {
  DialogPtr d = static_cast<DialogPtr>(user);
  Point ou{};
  const int32_t delta = LitMoletteDialogue(d, parameters, &ou);
  // Away from a knob the event is reported as not handled, so another handler can still take it.
  return MoletteMixeurPoint(&d->window, ou, delta, IsShiftDown()) ? static_cast<OSStatus>(noErr) : static_cast<OSStatus>(eventNotHandledErr);
}

const EventTypeSpec kMoletteConsole{kEventClassMouse, kEventMouseWheelMoved};

// Takes a place in the table, hooks up the drawing, the scroll bar and the wheel, then builds the
// strips and lays the palette out. When the table is full the palette gets no console, and the
// other procedures return because ConsoleDeFenetre finds nothing.
void OuvreMixeur(DialogPtr d) {
  if (d == nullptr) return;
  PrepareImagesRotatifs();
  TableMixeurs* t = TableMixeursOuverts();
  if (t->nb >= kMaxConsolesMixeur) return;
  ConsoleMixeur& c = t->consoles[t->nb++];
  // The place may have served before, so it starts from default values.
  c = ConsoleMixeur{};
  c.fenetre = &d->window;
  c.axeH = kCodePan;
  c.axeV = kCodeVolume;
  InstalleDessinItemsPalette(d, 3, 5, DessineItemsConsole);
  Rect barre{};
  GetDialogItemRect(d, 4, &barre);
  c.barre = NewControl(&d->window, &barre, "", true, 0, 0, 0, kScrollBarProc, 0);
  // Without a bar the console still works, with a scroll value of 0.
  if (c.barre != nullptr) SetControlActionProc(BarreDe(&c), ActionBarre);
  EventTargetRef ref = nullptr;
  if (InstallEventHandler(GetWindowEventTarget(&d->window), MoletteConsole, 1, &kMoletteConsole, d, &ref) == noErr)
    c.molette = ref;
  PaletteRecord* p = GetPaletteDeFenetre(&d->window);
  // An empty saved position is replaced by a default 466 wide and 310 high.
  if (p != nullptr && p->Position.right <= p->Position.left) p->Position = Rect{32, 0, 342, 466};
  // The strips are built before the layout, which then finds them in place.
  SuitDocument(&c);
  if (p != nullptr) DisposeMixeur(&d->window, &p->Position);
}

void FermeMixeur(DialogPtr d) {
  if (d == nullptr) return;
  TableMixeurs* t = TableMixeursOuverts();
  for (int16_t i = 0; i < t->nb; ++i)
    if (t->consoles[i].fenetre == &d->window) {
      ConsoleMixeur& c = t->consoles[i];
      // Whatever the entry owns is released while it can still be reached; the shift below
      // overwrites it.
      LibereTranches(&c);
      if (c.molette != nullptr) RemoveEventTypesFromHandler(static_cast<EventTargetRef>(c.molette), 1, &kMoletteConsole);
      if (c.barre != nullptr) DisposeControl(BarreDe(&c));
      // Closes the gap, because the searches look at the first nb entries. The copies take over
      // the pointers and the last entry is then blanked, so no array of strips has two owners.
      for (int16_t k = i; k + 1 < t->nb; ++k) t->consoles[k] = t->consoles[k + 1];
      t->consoles[--t->nb] = ConsoleMixeur{};
      break;
    }
}

// Lays out and draws again only after a rebuild, so frequent calls cost little while nothing has
// changed.
void MetAJourMixeur(DialogPtr d) {
  if (d == nullptr) return;
  ConsoleMixeur* c = ConsoleDeFenetre(&d->window);
  if (c != nullptr && SuitDocument(c)) {
    if (PaletteRecord* p = GetPaletteDeFenetre(&d->window)) DisposeMixeur(&d->window, &p->Position);
    RedessineItemPalette(kPalConsole, 3);
  }
}

// The live refresh: each shown strip's meters follow the levels of its staff while the score
// plays (the master's those of the whole output), and fall when it does not.
void RafraichitConsole(DialogPtr d) {
  // Must run before the meters are touched, as it may replace the array that holds them.
  MetAJourMixeur(d);
  ConsoleMixeur* c = d != nullptr ? ConsoleDeFenetre(&d->window) : nullptr;
  if (c != nullptr && c->doc != nullptr && gConsole.modeScene != 0) {
    // The circles follow the levels (frozen while Option is held in live mode); the stage is
    // drawn again only when one of them looks different.
    PartitionHandle joue = c->doc->currentScore;
    if (!gConsole.legende && !(gConsole.modeLive != 0 && IsOptionDown())) {
      // PlaceScene refills gConsole.scene, so the former entries are copied for the comparison.
      const std::vector<EntreeScene> avant = gConsole.scene;
      PlaceScene(c, joue != nullptr && GetPartitionJouee() == joue);
      if (!MemeScene(avant, gConsole.scene)) {
        GrafPtr saved = nullptr;
        GetPort(&saved);
        SetPort(&d->window.port);
        DessineScene(c, false);
        SetPort(saved);
      }
    }
    // The clip light: the whole output above 240 while the score plays.
    int32_t n[4] = {0, 0, 0, 0};
    // A null staff asks for the whole output. When another score or none is playing, the levels
    // stay 0 and the light goes out.
    if (joue != nullptr && GetPartitionJouee() == joue) GetNiveauxSortie(joue, nullptr, &n[0], &n[1], &n[2], &n[3]);
    const bool sature = std::max({n[0], n[1], n[2], n[3]}) > 240;
    // The slider is drawn on a change of the light, not at each refresh.
    if (sature != gConsole.saturation) {
      gConsole.saturation = sature;
      const Rect scene = SceneMixeur(&c->zone);
      const Rect curseur = CurseurVolumeScene(&c->zone, &scene, true);
      if (curseur.right > curseur.left) {
        GrafPtr saved = nullptr;
        GetPort(&saved);
        SetPort(&d->window.port);
        DessineCurseurVolume(c, &curseur);
        SetPort(saved);
      }
    }
    return;
  }
  if (c == nullptr || c->doc == nullptr || gConsole.modeScene != 0 || c->rangees <= 0) return;
  PartitionHandle score = c->doc->currentScore;
  const bool joue = score != nullptr && GetPartitionJouee() == score;
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPort(&d->window.port);
  for (int16_t s = 0; s <= c->nbTranches; ++s) {
    VumetreMixeur* vu = VumetresTranche(c, s);
    if (vu == nullptr || vu[0].premiere.right <= vu[0].premiere.left) continue;
    int32_t g = 0, dr = 0, t = 0, q = 0;
    if (joue) {
      PorteeHandle staff = PorteeTranche(c, s);
      // A staff without output levels takes its MIDI levels instead; the master has no such second
      // source.
      if (!GetNiveauxSortie(score, staff, &g, &dr, &t, &q) && staff != nullptr) GetNiveauxMidiPortee(staff, &g, &dr);
      if (staff == nullptr) {
        // The master's levels are held to 255 before they are drawn.
        g = std::min<int32_t>(g, 255);
        dr = std::min<int32_t>(dr, 255);
      }
    }
    const Rect r = RectTrancheConsole(c, s);
    // The lower of the two tops is the limit, so LEDs stay inside both the strip and the area.
    // With the score stopped the level is 0.
    DessineVumetre(c, &vu[0], g, std::max(r.top, c->zone.top));
    DessineVumetre(c, &vu[1], dr, std::max(r.top, c->zone.top));
  }
  SetPort(saved);
}

}  // namespace

// n counts mixer staves from 0, one less than the strip number.
void SelectionneTranche(DialogPtr d, int16_t n, bool shift) {
  if (d == nullptr) return;
  WindowPtr w = &d->window;
  // Read before the others are deselected. A plain click on a selected strip therefore turns it
  // off rather than on again, and one on an unselected strip leaves it alone selected.
  const uint8_t avant = IsTrancheMixeurSelectionnee(w, n);
  if (!shift) DeselectionneTranchesMixeur(w);
  SetSelectionTrancheMixeur(w, n, avant != 0 ? 0 : 1);
  RedessineItemPalette(kPalConsole, 3);
  if (ConsoleMixeur* c = ConsoleDeFenetre(w)) ActiveDocument(c->doc, GetPorteeTrancheMixeur(w, n));
}

// Applies a knob move to one strip or to a group. The group gets delta, not value, so the staves
// keep their differences as long as none reaches an end: with a delta of 10, 50 and 80 become 60
// and 90, but 120 stops at 127. Shift takes all strips; a selected staff takes the other selected
// ones with it.
void AppliqueKnobMixeur(WindowPtr window, PorteeHandle staff, int16_t kind, int16_t value, int16_t delta, bool shift) {
  ConsoleMixeur* c = ConsoleDeFenetre(window);
  if (c == nullptr) return;
  if (staff == nullptr) {
    SetValeurMixage(window, kind, nullptr, Borne127(value), true);
    return;
  }
  const bool choisie = (*staff)->mixerSelection != 0;
  if (shift || choisie) {
    for (int16_t k = 0; k < c->nbTranches; ++k) {
      PorteeHandle p = c->tranches[k].portee;
      if (p == nullptr || (!shift && (*p)->mixerSelection == 0)) continue;
      // Each staff starts from its own stored value.
      const int16_t propre = kind == kMixagePan ? GetPanMixage(p) : GetVolumeMixage(p);
      SetValeurMixage(window, kind, p, Borne127(propre + delta), true);
    }
    return;
  }
  SetParametreTranche(window, kind, staff, Borne127(value), true);
}

// True when a knob took the movement. With Shift all strips move by delta, each from its own
// value; the selection plays no part here, unlike in AppliqueKnobMixeur.
bool MoletteMixeurPoint(WindowPtr window, Point local, int32_t delta, bool shift) {
  ConsoleMixeur* c = ConsoleDeFenetre(window);
  if (c == nullptr || delta == 0 || c->doc == nullptr || gConsole.modeScene != 0) return false;
  for (int16_t s = 0; s <= c->nbTranches; ++s) {
    const Rect r = RectTrancheConsole(c, s);
    if (!PtInRect(local, &r)) continue;
    PorteeHandle staff = PorteeTranche(c, s);
    for (int16_t kind : {kMixageVolume, kMixagePan}) {
      if (staff == nullptr && kind == kMixagePan) continue;
      const Rect k = RectKnob(&r, kind);
      if (!PtInRect(local, &k)) continue;
      const int16_t avant = ValeurKnob(c, staff, kind);
      if (staff == nullptr || !shift) {
        SetValeurMixage(window, kind, staff, Borne127(avant + delta), true);
      } else {
        for (int16_t n = 0; n < c->nbTranches; ++n) {
          PorteeHandle p = c->tranches[n].portee;
          if (p != nullptr) SetValeurMixage(window, kind, p, Borne127(ValeurKnob(c, p, kind) + delta), true);
        }
      }
      ActiveDocument(c->doc, staff);
      return true;
    }
    // The pointer is in this strip but on no knob, so the remaining strips need no test.
    return false;
  }
  return false;
}

namespace {

// A knob followed while the button is held: its value is the pointer's angle (0..127, the
// dead zone at the bottom); past an end the knob stays there until it comes back (after the
// last quarter a move into the first two gives 127, after the first one into the last two 0).
// A pointer on the knob's centre gives no angle.
void SuitKnobStrip(WindowPtr window, ConsoleMixeur* c, const Rect* k, PorteeHandle staff, int16_t kind) {
  // Read once at the press; letting go of Shift during the drag does not change which strips
  // follow.
  const bool shift = IsShiftDown();
  const int16_t ch = static_cast<int16_t>((k->left + k->right) / 2), cv = static_cast<int16_t>((k->top + k->bottom) / 2);
  int16_t quart = -1;
  int16_t precedente = ValeurKnob(c, staff, kind);
  // An impossible former position, so the first one is handled even if the pointer has not moved.
  Point p{}, avant{-32768, -32768};
  while (StillDownWait(&p)) {
    if (p.h == avant.h && p.v == avant.v) continue;
    avant = p;
    if (std::abs(p.h - ch) <= 2 && std::abs(p.v - cv) <= 2) continue;
    const int16_t v = ValeurKnobSouris(k, p, 90, &quart);
    if (v == precedente) continue;
    // The difference is taken from the last angle followed, not from the stored value, so a group
    // moves by what the pointer did.
    AppliqueKnobMixeur(window, staff, kind, v, static_cast<int16_t>(v - precedente), shift);
    precedente = v;
  }
}

// The grow box: the palette's rectangle follows the mouse and the console is laid out at it.
void RedimensionneConsole(DialogPtr d) {
  SuitPoigneePalette(d, 64, 150, [](DialogPtr dialog, PaletteRecord* p) { DisposeMixeur(&dialog->window, &p->Position); });
}

// The strips are tried first and, in one, the small targets before its background: knobs, on/off
// button, instrument button, then the selection. The master's background and the empty area drag
// the palette.
void ClicTranche(DialogPtr d, ConsoleMixeur* c, Point souris) {
  for (int16_t s = 0; s <= c->nbTranches; ++s) {
    const Rect r = RectTrancheConsole(c, s);
    if (!PtInRect(souris, &r)) continue;
    PorteeHandle staff = PorteeTranche(c, s);
    for (int16_t kind : {kMixageVolume, kMixagePan}) {
      if (staff == nullptr && kind == kMixagePan) continue;
      const Rect k = RectKnob(&r, kind);
      if (!PtInRect(souris, &k)) continue;
      SuitKnobStrip(&d->window, c, &k, staff, kind);
      ActiveDocument(c->doc, staff);
      return;
    }
    if (staff == nullptr) {
      if (PaletteRecord* p = GetPaletteDeFenetre(&d->window)) DeplacePalette(p);
      return;
    }
    const Rect marche = RectBoutonTranche(&r, 0);
    if (PtInRect(souris, &marche)) {
      // The new state comes from the clicked staff alone and is given to the whole group. If it
      // plays while others are silent, all of them end up silent.
      const uint8_t on = PorteeJoue(staff) ? 0 : 1;
      const bool tous = IsShiftDown();
      const bool choisie = (*staff)->mixerSelection != 0;
      for (int16_t n = 0; n < c->nbTranches; ++n) {
        PorteeHandle p = c->tranches[n].portee;
        if (p == staff || tous || (choisie && (*p)->mixerSelection != 0)) SetLecturePorteeMixeur(&d->window, p, on);
      }
      RedessineConsole();
      return;
    }
    const Rect instrument = RectBoutonTranche(&r, 1);
    if ((*staff)->instrumentIndex >= 0 && PtInRect(souris, &instrument)) {
      int16_t slot = 0;
      if (InstrumentDialog(c->doc, staff, 0, false, &slot)) {
        ActiveDocument(c->doc, staff);
        RedessineConsole();
      }
      return;
    }
    SelectionneTranche(d, static_cast<int16_t>(s - 1), IsShiftDown());
    return;
  }
  // Lies just below the master strip, outside the strip rectangles tested above.
  const Rect familles = RectBoutonFamillesTranches(c);
  if (PtInRect(souris, &familles)) {
    MenuFamilles(c, &familles, IsShiftDown());
    return;
  }
  if (PaletteRecord* p = GetPaletteDeFenetre(&d->window)) DeplacePalette(p);
}

// A press on the stage: the toggles, the axis buttons of live mode, or a circle, selected and
// dragged (pan and volume, or in live mode while the score plays the axes' curves at the play
// position); elsewhere the window is dragged.
// Least form: the stage takes a click on a singer (singing turned on, the drag of pan and depth)
//   and the switch; the singer's pop-up menu (list 10002), the language markers, the info, settings
//   and shape-note buttons and the voice editor on an empty stage wait for the singing module,
//   whose resources are never installed.
void ClicScene(DialogPtr d, ConsoleMixeur* c, Point souris) {
  // Targets are tested in order, and the first one hit ends the click. The slider and the legend
  // toggle come first because they answer even while the legend is shown.
  const Rect scene = SceneMixeur(&c->zone);
  const Rect curseur = CurseurVolumeScene(&c->zone, &scene, c->doc != nullptr);
  if (curseur.right > curseur.left && PtInRect(souris, &curseur)) {
    SuitCurseurVolumeScene(&d->window, &curseur);
    return;
  }
  const Rect legende = RectBasculeLegende(&c->zone);
  if (PtInRect(souris, &legende)) {
    gConsole.legende = !gConsole.legende;
    RedessineConsole();
    return;
  }
  // The legend hides the stage, so nothing on it reacts.
  if (gConsole.legende) return;
  const Rect familles = RectBoutonFamilles(&scene);
  if (PtInRect(souris, &familles)) {
    MenuFamilles(c, &familles, IsShiftDown());
    return;
  }
  for (int16_t n = 0; n < 2; ++n) {
    const Rect b = RectBasculeScene(&c->zone, &scene, n);
    // A toggle that is not offered has an empty rectangle.
    if (b.right > b.left && PtInRect(souris, &b)) {
      uint8_t& mode = n == 0 ? gConsole.modeAireFixe : gConsole.modeLive;
      mode = mode != 0 ? 0 : 1;
      RedessineConsole();
      return;
    }
  }
  if (gConsole.modeLive != 0)
    for (int16_t n = 0; n < 2; ++n) {
      Rect b{};
      RectMenuCourbe(c, n == 1, &b);
      if (!PtInRect(souris, &b)) continue;
      // A reference, so the choice is stored in the console's own axis: button 0 the horizontal
      // one, button 1 the vertical one.
      OSType& code = n == 0 ? c->axeH : c->axeV;
      code = ChoisitTypeCourbeMixeur(c, n == 1, code);
      RedessineConsole();
      return;
    }
  const EntreeScene* touchee = nullptr;
  // The label counts as part of the circle. Where several overlap, the first entry of the scene
  // wins.
  for (const EntreeScene& e : gConsole.scene)
    if (PtInRect(souris, &e.cercle) || PtInRect(souris, &e.etiquette)) {
      touchee = &e;
      break;
    }
  if (touchee == nullptr) {
    BandeSelectionScene(&d->window, souris, IsShiftDown(), IsCommandDown());
    return;
  }
  // Copied out of the entry now, because drawing may refill gConsole.scene and leave touchee
  // pointing to nothing.
  PorteeHandle staff = touchee->portee;
  ActiveDocument(c->doc, staff);
  // A second click in quick succession opens the instrument instead of starting a drag.
  if (GetExtraClicks() > 0 && (*staff)->instrumentIndex >= 0) {
    int16_t slot = 0;
    if (InstrumentDialog(c->doc, staff, 0, false, &slot)) ActiveDocument(c->doc, staff);
    RedessineConsole();
    return;
  }
  // A plain press on a circle already selected leaves the selection alone, so that a whole group
  // can be dragged.
  if (IsShiftDown()) {
    (*staff)->mixerSelection = (*staff)->mixerSelection != 0 ? 0 : 1;
  } else if ((*staff)->mixerSelection == 0) {
    for (int16_t k = 0; k < c->nbTranches; ++k)
      if (c->tranches[k].portee != nullptr) (*c->tranches[k].portee)->mixerSelection = 0;
    (*staff)->mixerSelection = 1;
  }
  // The drag measures from this copy taken at the press. Positions are thus start plus
  // displacement, and rounding does not add up from one move to the next.
  const std::vector<EntreeScene> depart = gConsole.scene;
  PartitionHandle score = c->doc->currentScore;
  const bool joue = score != nullptr && GetPartitionJouee() == score;
  int32_t precedent = -1;
  Point p = souris;
  do {
    GetMouse(&p);
    const int16_t dh = static_cast<int16_t>(p.h - souris.h), dv = static_cast<int16_t>(p.v - souris.v);
    // In this loop, continue goes to the Button test, so a click without movement writes no value.
    if (dh == 0 && dv == 0) continue;
    const int32_t temps = joue ? GetTempsJeuMappe() : 0;
    for (const EntreeScene& e : depart) {
      // A circle that Shift has just deselected stays put while the others follow the pointer.
      if ((*e.portee)->mixerSelection == 0) continue;
      // A Point holds the vertical coordinate first.
      const Point centre{static_cast<int16_t>((e.cercle.top + e.cercle.bottom) / 2 + dv),
                         static_cast<int16_t>((e.cercle.left + e.cercle.right) / 2 + dh)};
      int32_t h = 0, l = 0;
      ValeursPointScene(&scene, centre, &h, &l);
      if (gConsole.modeLive != 0) {
        // An axis without a curve type is left out. precedent is -1 at the first write and the
        // time of the last one afterwards.
        if (c->axeH != 0) SetValeurCourbeMixeur(&d->window, e.portee, temps, precedent, joue, c->axeH, h);
        if (c->axeV != 0) SetValeurCourbeMixeur(&d->window, e.portee, temps, precedent, joue, c->axeV, l);
      } else {
        // Scales the stage's coordinate to 0..127, rounding down: 500 gives 63. The last argument
        // is false because the stage is drawn once after all the circles.
        SetValeurMixage(&d->window, kMixagePan, e.portee, static_cast<int16_t>(h * 127 / 1000), false);
        SetValeurMixage(&d->window, kMixageVolume, e.portee, static_cast<int16_t>(l * 127 / 1000), false);
      }
    }
    precedent = temps;
    GrafPtr saved = nullptr;
    GetPort(&saved);
    SetPort(&d->window.port);
    DessineScene(c);
    SetPort(saved);
  } while (Button());
  // The values set while dragging give way to the recorded curves.
  ReinitValeursLive(score);
  RedessineConsole();
}

// The view switch's two buttons in item 5: the strips and, below them, the stage.
void BoutonsVueConsole(DialogPtr d, Rect* bandes, Rect* scene) {
  Rect r{};
  GetDialogItemRect(d, 5, &r);
  *bandes = Rect{static_cast<int16_t>(r.top + 16), static_cast<int16_t>(r.left + 2), static_cast<int16_t>(r.top + 36),
                 static_cast<int16_t>(r.left + 22)};
  *scene = *bandes;
  OffsetRect(scene, 0, 28);
}

void ClicMixeur(DialogPtr d, int16_t item) {
  if (d == nullptr) return;
  ConsoleMixeur* c = ConsoleDeFenetre(&d->window);
  if (c == nullptr) return;
  PaletteRecord* p = GetPaletteDeFenetre(&d->window);
  // These two numbers choose the view directly, without looking at the mouse.
  if (item == 1000 || item == 1001) {
    SetModeScene(item == 1000 ? 1 : 0);
    return;
  }
  Point souris{};
  GetMouse(&souris);
  if (item == 2 || item == -8) {
    RedimensionneConsole(d);
    return;
  }
  if (item == 4 && c->barre != nullptr) {
    // ActionBarre redraws during the tracking; the drawing afterwards also covers a drag of the
    // thumb, for which it does nothing.
    IxelTrackControl(BarreDe(c), souris, ActionBarre);
    RedessineConsole();
    return;
  }
  if (item == 5) {
    Rect bandes{}, scene{};
    BoutonsVueConsole(d, &bandes, &scene);
    if (PtInRect(souris, &bandes) || PtInRect(souris, &scene)) {
      SetModeScene(PtInRect(souris, &scene) ? 1 : 0);
      // The layout is done again for the new view, then the whole window is marked for drawing.
      if (p != nullptr) DisposeMixeur(&d->window, &p->Position);
      InvalRect(&d->window.port.portRect);
    } else if (p != nullptr) {
      DeplacePalette(p);
    }
    return;
  }
  if (item != 3) return;
  if (c->doc == nullptr) {
    // With no document there is nothing to click on, so the area serves to move the palette.
    if (p != nullptr) DeplacePalette(p);
    return;
  }
  if (gConsole.modeScene != 0) {
    ClicScene(d, c, souris);
    return;
  }
  ClicTranche(d, c, souris);
}

// The names must match those LitEtatMixeur compares, or a setting would not come back.
void SauveEtatMixeur() {
  CfgEcritEntier("ModeScene", gConsole.modeScene);
  CfgEcritEntier("ModeAireFixe", gConsole.modeAireFixe);
  CfgEcritEntier("ModeLive", gConsole.modeLive);
}

void LitEtatMixeur(const char* key) {
  uint8_t* cible = std::strcmp(key, "ModeScene") == 0      ? &gConsole.modeScene
                   : std::strcmp(key, "ModeAireFixe") == 0 ? &gConsole.modeAireFixe
                   : std::strcmp(key, "ModeLive") == 0     ? &gConsole.modeLive
                                                            : nullptr;
  // The value is read only for a known key, and anything but 0 counts as 1.
  if (cible != nullptr) *cible = CfgLitShort() != 0 ? 1 : 0;
}

// The help line of the item under the mouse (items of list 1026).
int16_t AideTranches(const ConsoleMixeur* c, Point souris) {
  for (int16_t s = 0; s <= c->nbTranches; ++s) {
    const Rect r = RectTrancheConsole(c, s);
    if (!PtInRect(souris, &r)) continue;
    PorteeHandle staff = PorteeTranche(c, s);
    const Rect volume = RectKnob(&r, kMixageVolume);
    // Outside its volume knob the master has no help line: AideMixeur ignores 0.
    if (staff == nullptr) return PtInRect(souris, &volume) ? int16_t{325} : int16_t{0};
    const Rect pan = RectKnob(&r, kMixagePan), marche = RectBoutonTranche(&r, 0), instrument = RectBoutonTranche(&r, 1);
    if (PtInRect(souris, &marche)) return 315;
    if (PtInRect(souris, &instrument))
      return (*staff)->sung != 0 && ReglagesGeneraux().VocalithActivate != 0 ? int16_t{316} : int16_t{317};
    return PtInRect(souris, &volume) ? int16_t{318} : PtInRect(souris, &pan) ? int16_t{319} : int16_t{322};
  }
  const Rect familles = RectBoutonFamillesTranches(c);
  return PtInRect(souris, &familles) ? int16_t{323} : int16_t{254};
}

int16_t AideScene(const ConsoleMixeur* c, Point souris) {
  const Rect scene = SceneMixeur(&c->zone);
  const Rect legende = RectBasculeLegende(&c->zone);
  // Tested first, as in ClicScene after the slider.
  if (PtInRect(souris, &legende)) return 257;
  for (int16_t n = 0; n < 2; ++n) {
    const Rect b = RectBasculeScene(&c->zone, &scene, n);
    if (b.right > b.left && PtInRect(souris, &b)) return n == 0 ? int16_t{258} : int16_t{266};
  }
  return 255;
}

// Finds the help line from the mouse position, since one item holds many targets.
void AideMixeur(DialogPtr d, int16_t item) {
  ConsoleMixeur* c = d != nullptr ? ConsoleDeFenetre(&d->window) : nullptr;
  if (c == nullptr) return;
  Point souris{};
  GrafPtr saved = nullptr;
  GetPort(&saved);
  // GetMouse answers in the current port's coordinates; the palette's port is set for this one
  // call and the caller's put back at once.
  SetPort(&d->window.port);
  GetMouse(&souris);
  SetPort(saved);
  int16_t n = 0;
  if (item == 5) {
    Rect bandes{}, scene{};
    BoutonsVueConsole(d, &bandes, &scene);
    n = PtInRect(souris, &bandes) ? int16_t{259} : PtInRect(souris, &scene) ? int16_t{260} : int16_t{0};
  } else if (item == 3) {
    n = gConsole.modeScene != 0 ? AideScene(c, souris) : AideTranches(c, souris);
  }
  if (n > 0) AfficheAideItem(n);
}

}  // namespace

void ClicSceneMixeur(WindowPtr window, Point souris) {
  ConsoleMixeur* c = ConsoleDeFenetre(window);
  // ClicScene reads the document's score without a test of its own, so a console without a
  // document is stopped here.
  if (c != nullptr && c->doc != nullptr && gConsole.modeScene != 0)
    ClicScene(GetDialogFromWindow(window), c, souris);
}

// Hands the palette its procedures for opening, refreshing, closing, updating, clicks, help,
// saving and reading its settings. They look their console up by window, so they do nothing for a
// window that has none.
void InstallePaletteMixageComplete() {
  CreePalette(kPalConsole, "MixageComplete", 0, 0, 1, 0, 0, OuvreMixeur, RafraichitConsole, FermeMixeur, MetAJourMixeur,
              ClicMixeur, AideMixeur, SauveEtatMixeur, LitEtatMixeur, nullptr, nullptr);
}

int16_t GetVolumeMixage(PorteeHandle staff) {
  if (CopiePropre(staff)) return Borne127((*staff)->volume);
  const InstrumentRecord* i = InstrumentMixePortee(staff);
  // An instrument whose volume is not set counts as full volume.
  return i != nullptr && i->IsVolume ? Borne127(i->Volume) : int16_t{127};
}

int16_t GetPanMixage(PorteeHandle staff) {
  if (CopiePropre(staff)) return Borne127((*staff)->pan);
  const InstrumentRecord* i = InstrumentMixePortee(staff);
  // Without a set pan the staff is at the middle, 64.
  return i != nullptr && i->IsPanning ? Borne127(i->Panning) : int16_t{64};
}

// Always the instrument's, even for a staff that has its own volume and pan; 0 without an
// instrument.
int16_t GetFaderMixage(PorteeHandle staff) {
  const InstrumentRecord* i = InstrumentMixePortee(staff);
  return i != nullptr ? Borne127(i->Fading) : int16_t{0};
}

// Writes one value for a staff, or the general volume for a null staff, where other kinds are
// ignored. Callers that change several staves may pass redraw as false and draw once at the end.
void SetValeurMixage(WindowPtr window, int16_t kind, PorteeHandle staff, int16_t value, bool redraw) {
  value = Borne127(value);
  if (staff == nullptr) {
    ConsoleMixeur* c = ConsoleDeFenetre(window);
    // A window without a console falls back on the front document.
    DocumentPartition* doc = c != nullptr && c->doc != nullptr ? c->doc : GetDocumentDevant();
    if (doc == nullptr || kind != kMixageVolume) return;
    AppliqueVolumeBouton(doc, value);
    if (redraw) RedessineConsole();
    return;
  }
  // The staff's own copy is written in addition to the instrument, not in its place.
  if (CopiePropre(staff)) {
    if (kind == kMixageVolume) (*staff)->volume = value;
    if (kind == kMixagePan) (*staff)->pan = value;
  }
  PartitionHandle score = (*staff)->score;
  RedessineKnobMixageSiOuvert(score, staff, kind, value);
  // The console's kinds are the engine's: volume, pan, fader.
  auto ecrit = [&](PorteeHandle p) { EcritMixageInstrument(InstrumentMixePortee(p), kind, value); };
  ecrit(staff);
  // Staves made from this one have its index as their sourceIndex. Those of origin 4, 6 or 8
  // receive the value too, so their instruments do not drift from the source's.
  if (score != nullptr)
    for (int16_t k = 0; k < (*score)->staffCount; ++k) {
      PorteeHandle p = (*score)->staves[k];
      if (p == nullptr || p == staff || (*p)->sourceIndex != (*staff)->index) continue;
      const int32_t o = (*p)->origin;
      if (o == 6 || o == 8 || o == 4) ecrit(p);
    }
  if (redraw) RedessineConsole();
}

// The stage is drawn again whole; in the strip view only the knobs that show the value: the
// master's for the general volume or a staff without instrument, else those of the strips of the
// staff's instrument (a sung staff's own strip while singing is on).
void RedessineValeurStrip(PartitionHandle score, PorteeHandle staff, int16_t kind, int16_t value) {
  // Nothing is drawn for a score other than the one the console shows.
  ConsoleMixeur* c = ConsoleOuverte();
  if (c == nullptr || c->doc == nullptr || c->doc->currentScore != score) return;
  if (gConsole.modeScene != 0) {
    RedessineConsole();
    return;
  }
  DialogPtr d = DialogueDe(c);
  if ((kind != kMixageVolume && kind != kMixagePan) || d == nullptr || c->rangees <= 0) return;
  // A staff without an instrument has no value of its own to show, so it is treated as the master.
  const bool maitre = staff == nullptr || (*staff)->instrumentIndex < 0;
  const bool propre = !maitre && (*staff)->sung != 0 && ReglagesGeneraux().VocalithActivate != 0;
  if (maitre && kind == kMixagePan) return;  // the master strip has no pan knob
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPort(&d->window.port);
  // Drawing is confined to the area, because a strip cut by its edge still has a knob of full
  // size. The former clip is put back before the port.
  RgnHandle clip = NewRgn();
  GetClip(clip);
  ClipRect(&c->zone);
  for (int16_t s = 0; s <= c->nbTranches; ++s) {
    PorteeHandle p = PorteeTranche(c, s);
    // Strips that share the instrument all change, not just the one whose knob was turned.
    const bool montre = maitre ? s == 0
                               : p != nullptr && (propre ? p == staff : (*p)->instrumentIndex == (*staff)->instrumentIndex);
    const Rect r = RectTrancheConsole(c, s);
    Rect x{};
    if (montre && SectRect(&r, &c->zone, &x)) DessineKnobValeur(c, &r, p, kind, value);
  }
  SetClip(clip);
  DisposeRgn(clip);
  ForeColor(kBlackColor);
  SetPort(saved);
}

void UpdateMixerStrips(PartitionHandle score, PorteeHandle staff, int16_t kind, int16_t value) {
  if (IsPaletteOuverte(kPalConsole)) RedessineValeurStrip(score, staff, kind, value);
}

void RedessineBoutonsMixeur() {
  ConsoleMixeur* c = ConsoleOuverte();
  if (IsKioskModeOn() || c == nullptr || !IsPaletteOuverte(kPalConsole) || gConsole.modeScene != 0) return;
  DialogPtr d = DialogueDe(c);
  if (d == nullptr) return;
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPort(&d->window.port);
  // Starts at 1, as the master has no buttons.
  for (int16_t s = 1; s <= c->nbTranches; ++s) {
    const Rect r = RectTrancheConsole(c, s);
    DessineBoutonsTranche(&r, PorteeTranche(c, s));
  }
  SetPort(saved);
}

// The first match in staff order; later staves with the same instrument are not reported. No open
// console is needed.
PorteeHandle TrouvePorteeMixeurInstrument(PartitionHandle score, int16_t instrument) {
  if (score == nullptr || instrument < 0 || (*score)->staves == nullptr) return nullptr;
  for (int16_t i = 0; i < (*score)->staffCount; ++i) {
    PorteeHandle p = (*score)->staves[i];
    if (p != nullptr && EstPorteeDansMixeur(p) && (*p)->instrumentIndex == instrument) return p;
  }
  return nullptr;
}

void RetailleMixeurRect(WindowPtr window, const Rect* rect) {
  if (window != nullptr && rect != nullptr) DisposeMixeur(window, rect);
}

void RectStrip(WindowPtr window, int16_t strip, Rect* out) {
  if (out == nullptr) return;
  const ConsoleMixeur* c = ConsoleDeFenetre(window);
  *out = c != nullptr && strip >= 0 && strip <= c->nbTranches ? RectTrancheConsole(c, strip) : Rect{};
}

// The master gives 0 with *staff null; a miss gives -1, also with *staff null. The return value,
// not the staff, tells them apart.
int16_t StripSousPoint(WindowPtr window, Point point, PorteeHandle* staff) {
  if (staff != nullptr) *staff = nullptr;
  const ConsoleMixeur* c = ConsoleDeFenetre(window);
  if (c == nullptr || gConsole.modeScene != 0) return -1;
  for (int16_t s = 0; s <= c->nbTranches; ++s) {
    const Rect r = RectTrancheConsole(c, s);
    if (!PtInRect(point, &r)) continue;
    if (staff != nullptr) *staff = PorteeTranche(c, s);
    return s;
  }
  return -1;
}

// Draws into the current port. The look follows the staff passed in, so a null staff draws a
// master at whatever strip is named.
void DessineStrip(WindowPtr window, PorteeHandle staff, int16_t strip) {
  ConsoleMixeur* c = ConsoleDeFenetre(window);
  if (c == nullptr || strip < 0 || strip > c->nbTranches) return;
  const Rect r = RectTrancheConsole(c, strip);
  DessineTranche(c, strip, &r, staff);
}

void MetAJourVumetresStrip(WindowPtr window, int16_t strip, int32_t left, int32_t right) {
  ConsoleMixeur* c = ConsoleDeFenetre(window);
  // Strips numbered below the scroll value are passed over without working out their place.
  if (c == nullptr || strip < 0 || strip > c->nbTranches || strip < Defilement(c)) return;
  VumetreMixeur* vu = VumetresTranche(c, strip);
  if (vu == nullptr || vu[0].premiere.right <= vu[0].premiere.left) return;
  const Rect r = RectTrancheConsole(c, strip);
  DessineVumetre(c, &vu[0], left, std::max(r.top, c->zone.top));
  DessineVumetre(c, &vu[1], right, std::max(r.top, c->zone.top));
}

void ForceReconstructionMixeur(DocumentPartition* doc) {
  ConsoleMixeur* c = ConsoleOuverte();
  // Only a mark: the rebuild happens at the next SuitDocument, so this can be called while the
  // staves are still changing.
  if (c != nullptr && IsPaletteOuverte(kPalConsole) && c->doc == doc) gConsole.portesVues = -1;
}

// True while any score plays, not necessarily the one the mixer shows.
bool IsMixeurActif() { return IsPaletteOuverte(kPalConsole) && GetPartitionJouee() != nullptr; }

uint8_t GetModeScene() { return gConsole.modeScene; }
void SetModeScene(uint8_t on) {
  gConsole.modeScene = on != 0 ? 1 : 0;
  // Makes the next update rebuild, lay out and draw a console that has a score.
  gConsole.portesVues = -1;
}
uint8_t GetModeAireFixe() { return gConsole.modeAireFixe; }
// Does not draw; the caller redraws when the change must show at once.
void SetModeAireFixe(uint8_t on) { gConsole.modeAireFixe = on != 0 ? 1 : 0; }
uint8_t GetModeLive() { return gConsole.modeLive; }

// Least form: the choice of a background picture is not offered: the console draws no background
//   picture yet, so a chosen one would not show; the mixer menu toggles the two palettes and
//   removes the background.
void CommandeMenuMixage(int16_t item) {
  // Item numbers not listed here do nothing.
  if (item == 1) BasculePalette(6008);
  if (item == 2) BasculePalette(kPalConsole);
  if (item == 5) {
    SupprimeFondMixeur();
    RedessineConsole();
  }
}
