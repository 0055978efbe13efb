/*
 * Edits a tempo mark: its text, beat unit, tempo, display options and, if the caller allows it, a
 * gradual change between two times. The curve's two control values, the tempos at its ends, its
 * direction and the unit scroll bar live in one shared state, because the item drawing procedures
 * receive nothing but the dialog and an item number. That state is reset when the dialog opens and
 * again before it closes. The loop recomputes the end tempos on each turn with a gradual change,
 * and the mark is written on OK alone. Curve values are percentages of the whole change, and the
 * drawing turns them over when the tempo slows.
 */
#include "engine/dialogs/editing/MarqueTempo.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/chords/Chords.h"
#include "engine/playback/Playback.h"
#include "engine/utils/EngineUtils.h"
#include "engine/chords/Dynamiques.h"
#include "engine/dialoghelpers/ChampsTexteStyle.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/drawing/BoutonsDialogue.h"
#include "engine/drawing/Courbes.h"
#include "engine/drawing/Fonds.h"
#include "engine/drawing/JeuPictures.h"
#include "engine/drawing/Nuances.h"
#include "engine/drawing/Potards.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/layout/CoordonneesFenetre.h"
#include "engine/layout/NumeroPoliceMusicale.h"
#include "engine/playback/SuiviLecture.h"
#include "engine/playback/TableTempo.h"
#include "engine/score/TimeModel.h"
#include "engine/text/OperationsTexteStyle.h"
#include "engine/text/TexteStyle.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/carbon/IxelAppWindowCalls.h"

namespace {

enum : int16_t {
  kItemOK = 1,
  kItemAnnuler = 2,
  kItemTexte = 3,
  kItemUnite = 4,
  kItemBarreUnite = 5,
  kItemTempo = 6,
  kItemMode0 = 7,
  kItemMode2 = 9,
  kItemCadre = 10,
  kItemOption11 = 11,
  kItemOption12 = 12,
  kItemGraduel = 13,
  kItemPotard = 14,
  kItemDebutMesure = 15,  // 15, 16, 17: measure, beat, hundredths
  kItemFinMesure = 18,    // 18, 19, 20
  kItemCourbe = 21,
  kItemPreset0 = 22,  // 22..27
  kItemPreset5 = 27,
  kItemLibelleChange0 = 31,  // 31..35
  kItemLibelleChange4 = 35,
};

// Note lengths in ticks, longest first, in pairs of dotted and plain: 60480 is the dotted quarter
// and 40320 the quarter. The scroll bar's value indexes this table, and both the unit search and
// the note drawing depend on the order.
constexpr int32_t kUnites[14] = {241920, 161280, 120960, 80640, 60480, 40320, 30240,
                                 20160,  15120,  10080,  7560,  5040,  3780,  2520};
// The two control values, in percent, of each ready-made curve.
constexpr int16_t kPresets[6][2] = {{33, 67}, {65, 35}, {4, 21}, {79, 96}, {10, 90}, {48, 52}};
constexpr float kTicksNoire = 40320.0f;

// The open dialog's curve values, tempos at the change's ends and unit scroll bar.
struct EtatMarqueTempo {
  int16_t p1 = 0, p2 = 0;
  float tempoDebut = 0.0f, tempoFin = 0.0f;
  // True when the start tempo is above the end tempo. It flips the curve and the way the mouse
  // height is read.
  bool ralenti = false;
  ControlHandle barre = nullptr;
};
EtatMarqueTempo gTempo;
// The scroll bar belongs to the open dialog: only forgotten.
void ResetEtatMarqueTempo() { gTempo = EtatMarqueTempo{}; }
[[maybe_unused]] const bool kEtatMarqueTempoReset = RegisterStateReset(StateLayer::kEngine, ResetEtatMarqueTempo);

// Without a bar the position is 0, the first unit of the table.
int16_t PositionBarre() {
  return gTempo.barre != nullptr ? static_cast<int16_t>(GetControlValue(gTempo.barre)) : int16_t{0};
}

// Measure, beat and hundredths of items first..first+2, counted from 1, as a tick.
int32_t TempsItems(DialogPtr d, PartitionHandle score, int16_t first) {
  const int32_t m = GetValTexteStyleItem(d, first), b = GetValTexteStyleItem(d, static_cast<int16_t>(first + 1));
  const int32_t h = GetValTexteStyleItem(d, static_cast<int16_t>(first + 2));
  // The fields count measures and beats from 1 and the time functions from 0: 3, 2, 50 is passed
  // on as 2, 1, 50. The hundredths are passed as they are.
  return GetTempsBattue(score, m - 1, b - 1, h);
}

void MontreTemps(DialogPtr d, PartitionHandle score, int16_t first, int32_t tick) {
  int16_t m = 0, b = 0, h = 0;
  GetBattueAtTemps(score, tick, &m, &b, &h);
  CreeTexteStyleItemNombre(d, first, m + 1);
  CreeTexteStyleItemNombre(d, static_cast<int16_t>(first + 1), b + 1);
  CreeTexteStyleItemNombre(d, static_cast<int16_t>(first + 2), h);
}

// Shows or hides the items that serve a gradual change. Item 13 is outside both ranges, so the box
// that governs them can still be clicked.
void MontreChangement(DialogPtr d, bool show) {
  MontreItemsPlage(d, show, kItemDebutMesure, kItemPreset5 + 1);
  MontreItemsPlage(d, show, kItemLibelleChange0, kItemLibelleChange4 + 1);
}

// Start and end tempos in the chosen unit; the whole dialog redrawn when the direction
// turns, the preview when only the end tempo moved.
void MajTempos(DialogPtr d, PartitionHandle score, bool redessine) {
  const int32_t unite = UniteTempoPosition(PositionBarre());
  // Read one tick before the change begins, to get the tempo in force up to there and not one set
  // at the start itself.
  const float noires = GetTempoAtTemps(score, TempsItems(d, score, kItemDebutMesure) - 1);
  // Converts quarters per minute into the chosen unit: 120 quarters with an eighth (20160 ticks)
  // become 120 * 40320 / 20160 = 240.
  const float debut = unite > 0 ? noires * kTicksNoire / static_cast<float>(unite) : noires;
  const float fin = GetFloatTexteStyleItem(d, kItemTempo);
  const bool ralenti = debut > fin;
  // Compared before the new values overwrite the old ones just below.
  const bool tourne = ralenti != gTempo.ralenti, bouge = fin != gTempo.tempoFin || debut != gTempo.tempoDebut;
  gTempo.tempoDebut = debut;
  gTempo.tempoFin = fin;
  gTempo.ralenti = ralenti;
  if (!redessine) return;
  if (tourne) {
    // A change of direction redraws items 21 to 27, since the presets are drawn with the same
    // direction as the main curve.
    for (int16_t i = kItemCourbe; i <= kItemPreset5; ++i) DessineItemDialogue(d, i);
  } else if (bouge) {
    DessineItemDialogue(d, kItemCourbe);
  }
}

// One control value from the mouse over the preview.
void SuitCourbe(DialogPtr d, Point p) {
  Rect r{};
  GetItemRect(d, kItemCourbe, &r);
  const int32_t hauteur = std::max(1, r.bottom - r.top);
  // Measured from the top when slowing, else from the bottom. In an item 80 pixels high, a point
  // 20 below the top gives 25 when slowing and 75 otherwise.
  int32_t v = gTempo.ralenti ? (p.v - r.top) * 100 / hauteur : (r.bottom - p.v) * 100 / hauteur;
  // The mouse may leave the item during the drag; the value stays within 0 to 100.
  v = std::clamp(v, 0, 100);
  (p.h < (r.left + r.right) / 2 ? gTempo.p1 : gTempo.p2) = static_cast<int16_t>(v);
  DessineItemDialogue(d, kItemCourbe);
}

// Hides the change part and brings the buttons up to 8 pixels below item 13's top.
void CacheChangement(DialogPtr d) {
  Rect graduel{}, ok{}, annuler{};
  GetItemRect(d, kItemGraduel, &graduel);
  GetItemRect(d, kItemOK, &ok);
  GetItemRect(d, kItemAnnuler, &annuler);
  MontreItem(d, kItemGraduel, false);
  MontreChangement(d, false);
  // The distance by which both buttons rise and the window shrinks. With OK at 300 and item 13 at
  // 100, dv is 192 and OK lands at 108.
  const int16_t dv = static_cast<int16_t>(ok.top - (graduel.top + 8));
  DeplaceItem(d, kItemOK, ok.left, static_cast<int16_t>(ok.top - dv));
  DeplaceItem(d, kItemAnnuler, annuler.left, static_cast<int16_t>(annuler.top - dv));
  const Rect port = d->window.port.portRect;
  SizeWindow(&d->window, static_cast<int16_t>(port.right - port.left),
             static_cast<int16_t>(port.bottom - port.top - dv), true);
}

void LitTexte(DialogPtr d, NuanceRecord* mark) {
  TEHandle te = TrouveTexteStyleItem(d, kItemTexte);
  if (te == nullptr) return;
  // Starts from the mark's own style, which the call may update; the mark gets it back only when a
  // text was obtained.
  TextStyleRecord st = mark->titleStyle;
  char* texte = GetStyledTextOfEdit(te, kTailleTitreNuance, &st);
  if (texte == nullptr) return;
  SetTitreNuance(mark, texte);
  // The text is released here once the title has been set from it.
  DisposeTextPtr(texte);
  mark->titleStyle = st;
}

// The staff whose dynamics hold the mark, else the first staff.
PorteeHandle PorteeDeMarque(PartitionHandle score, const NuanceRecord* mark) {
  if (score == nullptr || (*score)->staffCount <= 0) return nullptr;
  for (int16_t i = 0; i < (*score)->staffCount; ++i) {
    PorteeHandle s = (*score)->staves[i];
    if (s == nullptr || (*s)->dynamics == nullptr) continue;
    const auto* debut = reinterpret_cast<const NuanceRecord*>(*(*s)->dynamics);
    const int32_t n = IxelGetHandleSize((*s)->dynamics) / static_cast<int32_t>(sizeof(NuanceRecord));
    // The mark is found by its address, so it has to point into a staff's own dynamics block. A
    // separate copy matches no staff and falls back to the first.
    if (mark >= debut && mark < debut + n) return s;
  }
  return (*score)->staves[0];
}

// A smooth line through the four points, in the pen's colour.
void TraceQuatrePoints(const int32_t x[4], const int32_t y[4]) {
  constexpr int kPas = 48;
  MoveTo(static_cast<int16_t>(x[0]), static_cast<int16_t>(y[0]));
  for (int i = 1; i <= kPas; ++i) {
    // Runs from 0 to 3 in 48 steps, 16 for each stretch between points, so steps 16 and 32 fall on
    // the two control points.
    const double t = 3.0 * i / kPas;
    // Lagrange through the points at t = 0, 1, 2, 3.
    double px = 0, py = 0;
    for (int k = 0; k < 4; ++k) {
      // Weight of point k: 1 at its own t and 0 at the other three, which makes the curve pass
      // through all four.
      double l = 1;
      for (int j = 0; j < 4; ++j)
        if (j != k) l *= (t - j) / (k - j);
      px += l * x[k];
      py += l * y[k];
    }
    LineTo(static_cast<int16_t>(std::lround(px)), static_cast<int16_t>(std::lround(py)));
  }
}

}  // namespace

// Position of the longest unit that is not above the given one: 50000 gives 5, the quarter. Below
// 2520 there is none and the result is -1.
int16_t PositionUniteTempo(int32_t unit) {
  for (int16_t i = 0; i < 14; ++i)
    if (kUnites[i] <= unit) return i;
  return -1;
}

// Zero stands for no unit; callers test for it before dividing or storing.
int32_t UniteTempoPosition(int16_t position) { return position >= 0 && position < 14 ? kUnites[position] : 0; }

void AjusteEtendueMarque(PartitionHandle score, NuanceRecord* mark) {
  AjusteFinNuanceTexte(PorteeDeMarque(score, mark), mark);
}

// Draws one curve, for the main preview and the presets alike. The port, pen and clip are saved
// first and restored at the end, so that the other items draw as before.
void DessineCourbeTempo(DialogPtr dialog, int16_t item, int16_t first, int16_t second, uint8_t labels,
                        uint8_t slowing) {
  if (dialog == nullptr) return;
  GrafPtr avant = nullptr;
  GetPort(&avant);
  SetPort(&dialog->window.port);
  PenState pen{};
  GetPenState(&pen);
  Rect r{};
  GetItemRect(dialog, item, &r);
  // The smooth line can swing beyond its control points, so drawing is confined to the item.
  RgnHandle clip = PushClipRect(&r);
  DessineFondGraphe(&r);
  PenNormal();
  const RGBColor clair{65000, 65000, 65000}, sombre{30000, 30000, 30000};
  RGBForeColor(&clair);
  MoveTo(r.left, static_cast<int16_t>(r.bottom - 1));
  LineTo(r.left, r.top);
  LineTo(static_cast<int16_t>(r.right - 1), r.top);
  RGBForeColor(&sombre);
  LineTo(static_cast<int16_t>(r.right - 1), static_cast<int16_t>(r.bottom - 1));
  LineTo(r.left, static_cast<int16_t>(r.bottom - 1));
  ForeColor(kBlackColor);
  FrameRect(&r);
  if (labels) {
    const RGBColor bleu{0, 20480, 0xE000};
    RGBForeColor(&bleu);
    TextFont(13);
    TextSize(12);
    TextFace(1);
    char texte[32];
    const int16_t haut = static_cast<int16_t>(r.top + 17), bas = static_cast<int16_t>(r.bottom - 5);
    std::snprintf(texte, sizeof texte, "%.2f", static_cast<double>(gTempo.tempoDebut));
    // Each label stands at the height of its end of the curve: when slowing, the start is at the
    // top and the end at the bottom.
    MoveTo(static_cast<int16_t>(r.left + 10), slowing ? haut : bas);
    IxelDrawText(texte, 0, static_cast<int16_t>(std::strlen(texte)));
    std::snprintf(texte, sizeof texte, "%.2f", static_cast<double>(gTempo.tempoFin));
    const int16_t w = TextWidth(texte, 0, static_cast<int16_t>(std::strlen(texte)));
    MoveTo(static_cast<int16_t>(r.right - 10 - w), slowing ? bas : haut);
    IxelDrawText(texte, 0, static_cast<int16_t>(std::strlen(texte)));
    TextFace(0);
  }
  Rect in = r;
  InsetRect(&in, 4, 4);
  const int32_t largeur = in.right - in.left, hauteur = in.bottom - in.top;
  auto yDe = [&](int32_t pourcent) { return in.bottom - hauteur * pourcent / 100; };
  // Values tell how much of the change is done, so slowing turns them over: 33 and 67 are drawn at
  // heights 67 and 33, between ends at 100 and 0.
  const int32_t v1 = slowing ? 100 - first : first, v2 = slowing ? 100 - second : second;
  const int32_t x[4] = {in.left, in.left + largeur / 3, in.left + 2 * largeur / 3, in.right};
  const int32_t y[4] = {yDe(slowing ? 100 : 0), yDe(v1), yDe(v2), yDe(slowing ? 0 : 100)};
  ForeColor(kWhiteColor);
  PenSize(1, 1);
  TraceQuatrePoints(x, y);
  if (labels) {
    // Handles mark the two points that can be dragged; the presets, drawn without labels, have
    // none.
    DessineIcone32(267, static_cast<int16_t>(x[1] - 4), static_cast<int16_t>(y[1] - 4));
    DessineIcone32(267, static_cast<int16_t>(x[2] - 4), static_cast<int16_t>(y[2] - 4));
  }
  PopClip(clip);
  MetFondDialogue();
  ForeColor(kBlackColor);
  SetPenState(&pen);
  SetPort(avant);
}

void DessinePresetCourbe(DialogPtr dialog, int16_t item) {
  // The item number indexes the preset table, so anything outside 22 to 27 is turned away.
  if (item < kItemPreset0 || item > kItemPreset5) return;
  const int16_t* p = kPresets[item - kItemPreset0];
  DessineCourbeTempo(dialog, item, p[0], p[1], 0, gTempo.ralenti ? 1 : 0);
}

void DessineCourbeCourante(DialogPtr dialog, int16_t item) {
  DessineCourbeTempo(dialog, item, gTempo.p1, gTempo.p2, 1, gTempo.ralenti ? 1 : 0);
}

void DessineUniteMetronome(DialogPtr dialog, int16_t item) {
  if (dialog == nullptr) return;
  GrafPtr avant = nullptr;
  GetPort(&avant);
  SetPort(&dialog->window.port);
  Rect r{};
  GetItemRect(dialog, item, &r);
  EraseRect(&r);
  // A unit shorter than the table's last gives position -1, which must not reach the note table as
  // an index.
  const int16_t position = std::max<int16_t>(PositionBarre(), 0);
  // Two table positions share each note value; the even ones are dotted.
  static const char kNotes[] = {'w', 'h', 'q', 'e', 'x', 'r', static_cast<char>(0xC6)};
  char texte[3] = {kNotes[position / 2], 0, 0};
  // Position 4 gives the quarter's character with a dot, position 5 the same one without. The
  // array has room for the note, the dot and the final zero.
  if (position % 2 == 0) texte[1] = '.';
  ForeColor(kBlackColor);
  TextFontMusique();
  TextSize(24);
  MoveTo(static_cast<int16_t>(r.left + 4), static_cast<int16_t>(r.bottom - 8));
  IxelDrawText(texte, 0, static_cast<int16_t>(std::strlen(texte)));
  TextFont(0);
  TextSize(12);
  SetPort(avant);
}

// Runs the dialog and returns true on OK. Without withChange the gradual part is hidden and the
// mark keeps its flag and its times; fitExtent asks for the mark's extent to be adjusted to its
// text.
bool DialogueMarqueTempo(PartitionHandle score, NuanceRecord* mark, uint8_t withChange, uint8_t fitExtent) {
  if (mark == nullptr) return false;
  DialogPtr d = OuvreDialog(1110);
  if (d == nullptr) return false;
  SetDialogCancelItem(d, kItemAnnuler);
  // Clears what an earlier dialog may have left before the mark's own values go in.
  gTempo = EtatMarqueTempo{};
  // The mark's values are brought within 0 to 100, the range that the mouse and the drawing work
  // with.
  gTempo.p1 = std::clamp(int16_t{mark->TempoCurvePoint1}, int16_t{0}, int16_t{100});
  gTempo.p2 = std::clamp(int16_t{mark->TempoCurvePoint2}, int16_t{0}, int16_t{100});

  const StyleChampTexte champ{mark->titleStyle.font, mark->titleStyle.size};
  CreeTexteStyleItem(d, kItemTexte, "", &champ, 0, true, false, 0, 0);
  if (TEHandle te = TrouveTexteStyleItem(d, kItemTexte))
    SetTextFromStyledData(te, TitreNuance(mark), static_cast<int32_t>(std::strlen(TitreNuance(mark))),
                          &mark->titleStyle);
  ActiveTexteStyleItem(d, kItemTexte);
  gTempo.barre = CreateScrollBarInItem(d, kItemBarreUnite, PositionUniteTempo(mark->TempoReferenceNote), 0, 13);
  DefAfficheItem(d, kItemUnite, DessineUniteMetronome);
  const int32_t mode = std::clamp(int32_t{mark->TempoAlignment}, 0, 2);
  SetRadioGroupe(d, kItemMode0, kItemMode2, static_cast<int16_t>(kItemMode0 + mode));
  SetValItem(d, kItemOption11, mark->IsTempoDrawLine != 0);
  SetValItem(d, kItemOption12, mark->IsPlayed != 0);
  SetValItem(d, kItemGraduel, mark->IsTempoSoftChange != 0);
  InstallItemDrawProc(d, kItemCadre);
  CreeTexteStyleItemFloat(d, kItemTempo, GetTempoCentiemes(mark));
  CreePotardItemBornes(d, kItemPotard, mark->EchelleNuance, 10, 400);
  MontreTemps(d, score, kItemDebutMesure, mark->AreaLeft);
  MontreTemps(d, score, kItemFinMesure, mark->AreaRight);
  DefAfficheItem(d, kItemCourbe, DessineCourbeCourante);
  for (int16_t i = kItemPreset0; i <= kItemPreset5; ++i) DefAfficheItem(d, i, DessinePresetCourbe);
  if (!withChange) CacheChangement(d);
  // Has to follow the creation of the bar, the tempo field and the start fields, which it reads.
  // It fills the state without drawing, ready for the first display.
  MajTempos(d, score, false);

  bool montre = true;  // the change items follow item 13 on the first turn
  int16_t item = 0;
  do {
    const bool graduel = withChange && GetValItem(d, kItemGraduel) > 0;
    // Repeated on each turn, so a tempo or start time typed since the last one reaches the curve.
    if (graduel) MajTempos(d, score, true);
    if (montre) MontreChangement(d, graduel);
    montre = false;
    item = DialogueModal(d);
    switch (item) {
      case kItemBarreUnite: {
        // The old unit is read before the click moves the bar, as the conversion below needs both.
        const int32_t ancienne = UniteTempoPosition(PositionBarre());
        Point p{};
        GetMouse(&p);
        TraiteClicControle(d, kItemUnite, p);
        const int32_t nouvelle = UniteTempoPosition(PositionBarre());
        if (ancienne > 0 && nouvelle > 0 && nouvelle != ancienne) {
          // Keeps the real speed when the unit changes: 120 with a quarter becomes 120 * 40320 /
          // 20160 = 240 with an eighth.
          const float t = GetFloatTexteStyleItem(d, kItemTempo) * static_cast<float>(ancienne) /
                          static_cast<float>(nouvelle);
          SetFloatTexteStyleItem(d, kItemTempo, t);
        }
        DessineItemDialogue(d, kItemUnite);
        break;
      }
      case 7: case 8: case 9:
        SetRadioGroupe(d, kItemMode0, kItemMode2, item);
        break;
      case kItemOption11: case kItemOption12:
        InverseValItem(d, item);
        break;
      case kItemGraduel:
        InverseValItem(d, item);
        montre = true;
        break;
      case kItemCourbe: {
        Point p{};
        while (StillDownWait(&p)) {
          SuitCourbe(d, p);
          TrackUntilRelease(&p);
          SuitCourbe(d, p);
        }
        break;
      }
      case 22: case 23: case 24: case 25: case 26: case 27:
        // A preset only replaces the two control values; the direction still comes from the
        // tempos.
        gTempo.p1 = kPresets[item - kItemPreset0][0];
        gTempo.p2 = kPresets[item - kItemPreset0][1];
        DessineItemDialogue(d, kItemCourbe);
        break;
      default:
        break;
    }
  } while (item != kItemOK && item != kItemAnnuler && item > 0);

  const bool ok = item == kItemOK;
  if (ok) {
    LitTexte(d, mark);
    mark->TempoCurvePoint1 = gTempo.p1;
    mark->TempoCurvePoint2 = gTempo.p2;
    mark->TempoAlignment = GetRadioGroupe(d, kItemMode0, kItemMode2) - kItemMode0;
    // A position without a unit leaves the mark's reference note as it was.
    if (const int32_t unite = UniteTempoPosition(PositionBarre()); unite > 0) mark->TempoReferenceNote = unite;
    SetTempoCentiemes(mark, GetFloatTexteStyleItem(d, kItemTempo));
    mark->IsTempoSoftChange = withChange ? (GetValItem(d, kItemGraduel) > 0 ? 1 : 0) : mark->IsTempoSoftChange;
    mark->IsTempoDrawLine = GetValItem(d, kItemOption11) > 0 ? 1 : 0;
    mark->IsPlayed = GetValItem(d, kItemOption12) > 0 ? 1 : 0;
    mark->EchelleNuance = GetShortPotardItem(d, kItemPotard);
    // Uses the flag just written above. With no gradual change, the mark's two times stay
    // untouched.
    if (withChange && mark->IsTempoSoftChange) {
      const int32_t finPartition = score != nullptr ? GetTempsDebutMesure(score, (*score)->measureCount) : 0;
      // Both times are held between 0 and the limit computed from the score. With a null score
      // that limit is 0, so the change becomes 0 to 10.
      const int32_t debut = std::clamp(TempsItems(d, score, kItemDebutMesure), 0, std::max(finPartition, 0));
      int32_t fin = std::clamp(TempsItems(d, score, kItemFinMesure), 0, std::max(finPartition, 0));
      // Keeps the change at least 10 ticks long and its end after its start: 1000 to 1009 becomes
      // 1000 to 1010, while 1000 to 1010 stays.
      if (debut + 9 >= fin) fin = debut + 10;
      mark->AreaLeft = debut;
      mark->AreaRight = fin;
    }
    // Comes after the text, style and times are stored, so that the adjustment works from the
    // mark's new contents.
    if (fitExtent) AjusteEtendueMarque(score, mark);
    if (score != nullptr) {
      InvalideZonePartition((*score)->document, 1);
      EngineMarkAllPartsSungDirty(score);
      RecalculeAffichage(score);
    }
  }
  // Drops the scroll bar's handle before the dialog that owns it goes away, so the state does not
  // keep a dead handle.
  gTempo = EtatMarqueTempo{};
  FermeDialog(d);
  return ok;
}
