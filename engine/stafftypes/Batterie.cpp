// The drum staff: a rhythm grid of beats times a subdivision between two lines, whose hits
// fill the cell they start in (their pitch is always 0).
#include "engine/stafftypes/Batterie.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/utils/EngineUtils.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/stafftypes/SymbolesPortee.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "engine/layout/BarGeometry.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/layout/Miroir.h"
#include "engine/prefs/GraphicSetup.h"
#include "engine/prefs/PrefsGenerales.h"
#include "engine/score/PrefixeTexteStyle.h"
#include "engine/score/TempsEvenements.h"
#include "engine/score/TimeModel.h"
#include "engine/utils/BlocageMaj.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"

namespace {

// The knob works with positions in this table, not with values: position 4 is a subdivision of 6.
// Changing the order or length also affects the limit of 10 used in the functions below.
constexpr int16_t kSubdivisions[10] = {1, 2, 3, 4, 6, 8, 12, 16, 24, 32};
constexpr int16_t kMessageSubdivision = 18;
constexpr int16_t kPotardSubdivision = 137;
constexpr int16_t kEtapeSubdivision = 158;
// Passed as the measure's x to say that the hit's x is already final.
constexpr int32_t kSansMesure = -32768;

// Points straight into the event block, so it has to be fetched again after an edit that may move
// or replace that block.
EvenementRecord* Evts(PorteeHandle staff) {
  return (*staff)->events != nullptr ? reinterpret_cast<EvenementRecord*>(*(*staff)->events) : nullptr;
}

bool EstBatterie(PorteeHandle staff) {
  return staff != nullptr && *staff != nullptr && (*staff)->kind == TypePorteeBatterie;
}

// The grid of measure m: cells of the beats times the subdivision.
struct Grille {
  int32_t sub;
  int32_t cellules;
  int32_t pas;           // ticks
  float largeurCellule;  // screen units
};

// Four beats with a subdivision of 3 give 12 cells; a measure of 40320 ticks then has a step of
// 3360.
Grille GrilleMesure(PorteeHandle staff, int32_t m) {
  PartitionHandle score = (*staff)->score;
  Grille g{};
  // A subdivision of 0 ("not chosen") counts as 1: the cell sizes would divide by zero.
  g.sub = std::max<int32_t>(1, RappelsTypes().subdivisionMesure(staff, m));
  g.cellules = std::max<int32_t>(1, GetGroupementTemps(score, m)) * g.sub;
  // Integer division: a measure with fewer ticks than cells gives 0, which callers that loop or
  // divide by the step must test for.
  g.pas = GetDureeMesure(score, m) / g.cellules;
  g.largeurCellule = static_cast<float>(GetLargeurNotesMesure(score, m)) / static_cast<float>(g.cellules);
  return g;
}

int32_t PasAuTemps(PorteeHandle staff, int32_t t) {
  // A time that belongs to no measure is treated as lying in measure 0.
  return GrilleMesure(staff, std::max<int32_t>(0, GetMesureAtTemps((*staff)->score, t))).pas;
}

// 288 quarter points make an inch, so a thickness of 4 is one pixel at a resolution of 72.
float Ecran(int16_t quartsDePoint) {
  return static_cast<float>(quartsDePoint) * static_cast<float>(GetZoomResolution()) / 288.0f;
}

float Bas(PorteeHandle staff) { return static_cast<float>(YBasePortee(staff)); }

void PlumeLignes(PorteeHandle staff, int16_t largeur) {
  const CouleurOptionPortee& c = (*staff)->fichier.LineColor;
  const StyleCouleur style{c.enabled, c.color};
  const RGBColor noir{0, 0, 0};
  SetPenSizeAndStyleColor(largeur, largeur, 288, &style, &noir);
}

// The staff's default subdivision, kept in step with the grid's copy of it.
void SetSubdivisionDefaut(PorteeHandle staff, int16_t value) {
  (*staff)->fichier.DefaultDrumDivision = value;
  (*staff)->gridSubdivision = value;
}

// A value not in the table, 0 included, gets index 10, which the knob function turns back into 0.
int16_t IndexSubdivision(int16_t value) {
  for (int16_t i = 0; i < 10; i++)
    if (kSubdivisions[i] == value) return i;
  return 10;
}

// The knob opened at value's place; the chosen value (index 10 stands for 0), false on cancel.
bool ChoisitSubdivision(int16_t courante, int16_t* value) {
  int16_t index = IndexSubdivision(courante);
  // On cancel the caller's value is left untouched.
  if (!RappelsTypes().dialoguePotard(kPotardSubdivision, &index)) return false;
  *value = index >= 0 && index < 10 ? kSubdivisions[index] : 0;
  return true;
}

// Whether both questions accept value from measure m; value may be lowered.
bool SubdivisionAcceptee(PorteeHandle staff, int16_t* value, int16_t m) {
  // The order matters: the first question may lower the value, and the second must check the notes
  // against the lowered one. Only the low byte of each answer counts.
  if ((RappelsTypes().ajusteSubdivisionValide(staff, value, m) & 0xFF) == 0) return false;
  return (RappelsTypes().verifieNotesSurGrille(staff, *value) & 0xFF) != 0;
}

// ---- PorteeOps slots

void InitMetriquesBatterie(PorteeHandle staff) {
  if (staff == nullptr || *staff == nullptr) return;
  MajMetriquesEcranPortee(staff);
  PortRecord* avant = OffscreenSymboles();
  const TextStyleRecord& ts = (*staff)->fichier.titleStyle;
  // The title's own font has to be set before the text is measured, since the width depends on it.
  TextFont(ts.font);
  TextFace(ts.face);
  TextSize(ts.size);
  const char* texte = StyledTextPlainPart((*staff)->name);
  const int16_t largeur = TextWidth(texte, 0, static_cast<int16_t>(std::strlen(texte)));
  (*staff)->headerWidth = static_cast<int16_t>(DocToScreen(largeur + 4));
  // Goes back to the port held before the measuring, so that later drawing does not land in the
  // offscreen one.
  if (avant != nullptr) SetPort(avant);
}

// Draws two horizontal lines two spacings apart, then the vertical lines of the cells measure by
// measure until the right edge of the area.
void DessineCadreBatterie(PorteeHandle staff, const Rect* area, int32_t x, const Rect* clip, int32_t startTime,
                          int32_t) {
  if (staff == nullptr || *staff == nullptr || area == nullptr || clip == nullptr) return;
  PartitionHandle score = (*staff)->score;
  const GraphicSetup* g = GetGraphicSetupCourant();
  // Positions from the score are relative to its own origin; x - x0 moves them so that startTime
  // falls on x.
  const int32_t x0 = GetXOfTempsEx(score, startTime);
  const float w = Ecran(g->StaffLineThickNess);
  const float bas = Bas(staff);
  const float sp = InterligneEcranPortee(staff);
  PlumeLignes(staff, g->StaffLineThickNess);
  Rect s = *area;
  s.left = static_cast<int16_t>(std::clamp(x, -32768, 32767));
  Rect r{};
  // The horizontal lines are limited to what is both in the staff's area and in the clip; the
  // vertical ones are tested against the same rectangle.
  SectRect(&s, clip, &r);
  MoveToMiroirPlumeF(r.left, bas - 2 * sp);
  LineToMiroirPlumeF(r.right, bas - 2 * sp);
  MoveToMiroirPlumeF(r.left, bas);
  LineToMiroirPlumeF(r.right, bas);
  const int32_t nb = std::max<int32_t>(1, (*score)->measureCount);
  float xc = static_cast<float>(x);
  for (int32_t m = std::max<int32_t>(0, GetMesureAtTemps(score, startTime)); m < nb && xc < area->right; m++) {
    const Grille grille = GrilleMesure(staff, m);
    // With a step of 0 the lines of the measure would all fall on its first tick.
    if (grille.pas <= 0) break;
    int32_t t = GetTempsDebutMesure(score, m);
    for (int32_t i = 0; i < grille.cellules; i++, t += grille.pas) {
      xc = static_cast<float>(GetXOfTemps(score, t) + (x - x0));
      // Lines before the starting point are skipped, and the right edge is exclusive.
      if (xc < x || xc < r.left || xc >= r.right) continue;
      // With a subdivision of 3, cells 0, 3, 6 and 9 begin a beat and get the beat thickness.
      const bool temps = i % grille.sub == 0;
      const int16_t largeur = temps ? g->DrumGridTimeBarLineSize : g->DrumGridCellBarLineSize;
      // A thickness of 0 in the setup switches that kind of line off.
      if (largeur == 0) continue;
      SetPenSizeScaled(288, largeur, largeur);
      PaletteForeColor(249);
      // Centres the beat line on its time: the size is in quarter points, so an eighth of it is
      // half the width in points. A size of 8 is 2 points wide and moves left by 1.
      const float depart = temps ? xc - DocToScreenF(largeur * 0.125f) : xc;
      MoveToMiroirPlumeF(depart, bas);
      LineMiroir(0, -(2 * sp + 1 - w));
    }
  }
  (*staff)->layoutValues[0] = 2.0f;
  PenNormal();
}

int32_t GetYEvenementBatterie(PorteeHandle staff, int32_t, int32_t, EvenementRecord*, int8_t* out) {
  // Written even without a staff, so a caller can read it after any call.
  if (out != nullptr) *out = 2;
  if (staff == nullptr || *staff == nullptr) return 0;
  // Halfway between the two lines; time and pitch play no part because hits share one row.
  return static_cast<int32_t>(Bas(staff) - InterligneEcranPortee(staff));
}

int32_t GetYVueEvenementBatterie(PorteeHandle staff, int32_t, int32_t, EvenementRecord*, int32_t* out) {
  if (out != nullptr) *out = 2;
  if (staff == nullptr || *staff == nullptr) return 0;
  const PorteeRecord* s = *staff;
  return static_cast<int32_t>(static_cast<float>(s->metriquesVue.bande.top + s->formesBande.ligneBaseVue) -
                              s->metriquesVue.echelle);
}

int32_t ToucheVersHauteurBatterie(PorteeHandle, int32_t, int32_t, uint8_t key, EvenementRecord* out, bool) {
  // The key 'c' enters a rest; other keys give a hit at pitch 0, whatever their place on the
  // keyboard.
  const int8_t pitch = key == 'c' ? HauteurSilence : 0;
  if (out != nullptr) {
    out->notation = 2;
    out->pitch = pitch;
  }
  return pitch;
}

// Draws one hit over its cell and returns n + 1 in every case, rests included, so that a caller
// stepping through the events always moves on.
int32_t DessineFrappeBatterie(PorteeHandle staff, int32_t x, int32_t xmeas, EvenementRecord* events, int32_t t,
                              int32_t n, int32_t count, int32_t m, int16_t, int32_t, int32_t) {
  if (staff == nullptr || *staff == nullptr || events == nullptr || n < 0 || n >= count) return n + 1;
  EvenementRecord& e = events[n];
  if (e.pitch < 0) return n + 1;
  PartitionHandle score = (*staff)->score;
  const GraphicSetup* g = GetGraphicSetupCourant();
  const float w = Ecran(g->StaffLineThickNess);
  const float wo = Ecran(g->DrumGridTriangleLineSize);
  const Grille grille = GrilleMesure(staff, m);
  const int32_t xn = GetXDebutNotesMesure(score, m);
  if (xmeas != kSansMesure) {
    // With a measure position given, x is recomputed from the hit's time, and only the horizontal
    // part of its stored position is replaced.
    x = GetXOfTemps(score, t) + GetDecalageNotesMesure(score, m) + xmeas - xn;
    int16_t v = 0, h = 0;
    GetPositionDessinee(e, &v, &h);
    SetPositionDessinee(e, v, static_cast<int16_t>(std::clamp(x, -32768, 32767)));
  }
  int32_t xr = 0;
  // The end is taken 4 ticks before the next cell so that a hit in the last cell still reads a
  // position in its own measure. If even that time crosses the bar, the measure's average cell
  // width is used.
  if (GetMesureAtTemps(score, t + grille.pas - 4) == GetMesureAtTemps(score, t))
    xr = x + GetXOfTemps(score, t + grille.pas - 4) - GetXOfTemps(score, t);
  else
    xr = static_cast<int32_t>(static_cast<float>(x) + grille.largeurCellule);
  const float sp = InterligneEcranPortee(staff);
  // The installed operation is preferred, so a replaced position function also moves the drawing.
  const float y = static_cast<float>((*staff)->ops.positionEcran != nullptr
                                         ? (*staff)->ops.positionEcran(staff, t, 0, &e, nullptr)
                                         : GetYEvenementBatterie(staff, t, 0, &e, nullptr));
  Rect r{};
  r.left = static_cast<int16_t>(x + w + 1);
  r.top = static_cast<int16_t>(y - sp + w + 1.0f);
  r.right = static_cast<int16_t>(xr - 1);
  r.bottom = static_cast<int16_t>(y + sp);
  // In a very narrow cell the margins would turn the rectangle inside out; it keeps one pixel of
  // width.
  if (r.left >= r.right) r.right = static_cast<int16_t>(r.left + 1);
  RGBColor c{};
  // The selection colour comes first, then the event's own colour, and the staff's default when
  // neither applies.
  if (e.marks & 0x04)
    GetPaletteColor(CouleurSelectionDiscontinue(), &c);
  else if (GetCouleurEvenement(e) > 0)
    GetPaletteColor(GetCouleurEvenement(e), &c);
  else
    c = (*staff)->fichier.SymbolDefaultColor.color;
  RGBForeColor(&c);
  if (g->DrumAsRect == 1) {
    const int16_t ovale = static_cast<int16_t>(wo);
    PaintRoundRectMiroir(&r, ovale, ovale);
  } else {
    // The other shape is an outline triangle pointing right: down the left side, to the middle of
    // the right side and back.
    SetPenSizeScaled(288, g->DrumGridTriangleLineSize, g->DrumGridTriangleLineSize);
    MoveToMiroirPlume(r.left, r.top);
    LineToMiroirPlume(r.left, r.bottom);
    LineToMiroirPlume(r.right, static_cast<int16_t>((r.top + r.bottom) / 2));
    LineToMiroirPlume(r.left, r.top);
  }
  PenSize(1, 1);
  return n + 1;
}

// Draws the bar line and greys the parts of the measure that hold no cells. The result is the
// measure's right edge when it has space at its end, otherwise x unchanged.
int32_t DessineDebutMesureBatterie(PorteeHandle staff, int32_t m, int32_t x, int32_t, int32_t, int32_t) {
  if (staff == nullptr || *staff == nullptr) return x;
  PartitionHandle score = (*staff)->score;
  const GraphicSetup* g = GetGraphicSetupCourant();
  const float bas = Bas(staff);
  const float sp = InterligneEcranPortee(staff);
  const int32_t w = static_cast<int32_t>(Ecran(g->StaffLineThickNess));
  BackColor(30);
  if (g->BreakSymbolThinLineThickNess != 0) {
    PlumeLignes(staff, g->BreakSymbolThinLineThickNess);
    MoveToMiroirPlumeF(static_cast<float>(x), bas);
    LineMiroir(0, -2 * sp);
  }
  const RGBColor gris{0xE000, 0xE000, 0xE000};
  RGBForeColor(&gris);
  PenPat(gPatBlack);
  // One point under the upper line, so that the grey does not paint over it.
  const int16_t haut = static_cast<int16_t>(bas - 2 * sp + DocToScreen(1));
  // The grey starts one line thickness after the bar line and stops where the notes begin.
  const Rect entete{haut, static_cast<int16_t>(x + w), static_cast<int16_t>(bas),
                    static_cast<int16_t>(x + GetDecalageNotesMesure(score, m))};
  PaintRectMiroir(&entete);
  const int32_t largeur = GetLargeurMesure(score, m);
  const int32_t e = GetEspaceFinMesure(score, m);
  int32_t fin = x;
  if (e > 0) {
    const Rect espace{haut, static_cast<int16_t>(x + largeur - e + DocToScreen(2)), static_cast<int16_t>(bas),
                      static_cast<int16_t>(x + largeur)};
    PaintRectMiroir(&espace);
    fin = x + largeur;
  }
  PenSize(1, 1);
  return fin;
}

void RemplitMenuBatterie(PorteeHandle, void* menu) {
  AjouteItemMenu(static_cast<MenuRecord*>(menu), GetChaineMessage(kMessageSubdivision), false);
}

int32_t CommandeMenuBatterie(PorteeHandle staff, int32_t item) {
  if (!EstBatterie(staff)) return 0;
  // Item 1 is the single entry added by RemplitMenuBatterie. Returning 0 says the command was not
  // for this staff kind; a cancelled dialogue still returns 1.
  if (item != 1) return 0;
  int16_t value = 0;
  if (!ChoisitSubdivision((*staff)->fichier.DefaultDrumDivision, &value)) return 1;
  // Checked from measure 0 because the default concerns the staff from its beginning.
  if (!SubdivisionAcceptee(staff, &value, 0)) return 1;
  // Recorded after both the choice and the checks, so a cancel or refusal leaves no empty undo
  // step, and before the value changes.
  EngineRememberUndoStepForPart(staff, kEtapeSubdivision);
  SetSubdivisionDefaut(staff, value);
  ReconstruitEvenements(staff, 0);
  return 1;
}

int32_t GetRectEvenementBatterie(PorteeHandle staff, int32_t n, LongRect* out, int32_t) {
  if (staff == nullptr || *staff == nullptr || n < 0 || n >= (*staff)->eventCount) return 0;
  EvenementRecord* ev = Evts(staff);
  // Rests have no rectangle.
  if (ev == nullptr || ev[n].pitch < 0) return 0;
  PartitionHandle score = (*staff)->score;
  const int32_t t = GetDebutEvenement(staff, n);
  const Grille grille = GrilleMesure(staff, std::max<int32_t>(0, GetMesureEvenement(staff, n)));
  const int32_t y = GetYVueEvenementBatterie(staff, t, n, &ev[n], nullptr);
  const int32_t sp = static_cast<int32_t>((*staff)->metriquesVue.echelle);
  // The two x values come first here, then the two y values, unlike the Rect initialisers above. A
  // null out still answers whether the event has a rectangle.
  if (out != nullptr)
    *out = LongRect{TimeToPixel(score, t), TimeToPixel(score, t + grille.pas - 4), y - sp, y + sp};
  return 1;
}

// ---- Defaults of the hook table

bool PotardDefaut(int16_t, int16_t*) { return false; }
// Without a hook, every measure shares the staff's default subdivision.
int16_t SubdivisionDefaut(PorteeHandle staff, int32_t) {
  return staff != nullptr && *staff != nullptr ? (*staff)->fichier.DefaultDrumDivision : 1;
}
int32_t CaleDefaut(PorteeHandle staff, int32_t t) {
  if (staff == nullptr || *staff == nullptr) return t;
  PartitionHandle score = (*staff)->score;
  const int32_t m = std::max<int32_t>(0, GetMesureAtTemps(score, t));
  const int32_t pas = GrilleMesure(staff, m).pas;
  if (pas <= 0) return t;
  const int32_t u = GetTempsDebutMesure(score, m);
  // Rounds down to the start of the cell: in a measure starting at 1000 with a step of 240, time
  // 1500 becomes 1000 + 2 * 240 = 1480.
  return u + (t - u) / pas * pas;
}
int32_t AccepteDefaut(PorteeHandle, int16_t) { return 1; }
int32_t AjusteDefaut(PorteeHandle, int16_t*, int16_t) { return 1; }
// -1 means no symbol there, so a click is then handled as an insertion.
int32_t SymboleAuPointDefaut(DocumentPartition*, PorteeHandle, Point) { return -1; }
void SupprimeDefaut(PorteeHandle, int32_t) {}
void InsereDefaut(DocumentPartition*, PorteeHandle, Point, bool) {}
bool SubdivisionMesureDefaut(PorteeHandle, int16_t, int16_t) { return false; }
void RedessineDefaut(DocumentPartition*, PorteeHandle) {}
void PrepareParolesDefaut(PorteeHandle) {}

// Filled by position: the entries must keep the order of the fields in RappelsTypesPortee.
const RappelsTypesPortee kDefauts = {
    PotardDefaut,   SubdivisionDefaut,       CaleDefaut,      AccepteDefaut,        AjusteDefaut,
    SymboleAuPointDefaut, SupprimeDefaut,    InsereDefaut,    SubdivisionMesureDefaut,
    RedessineDefaut, PrepareParolesDefaut,
};
// Stays across resets: installed once by the shell.
RappelsTypesPortee gRappels = kDefauts;

}  // namespace

void InstalleRappelsTypesPortee(const RappelsTypesPortee& rappels) { InstalleTableHooks(gRappels, rappels, kDefauts); }
TableHooks TableRappelsTypesPortee() {
  return {"RappelsTypesPortee", &gRappels, &kDefauts, sizeof(RappelsTypesPortee)};
}
const RappelsTypesPortee& RappelsTypes() { return gRappels; }

void InstalleOpsBatterie(PorteeHandle staff) {
  if (staff == nullptr || *staff == nullptr) return;
  PorteeOps& ops = (*staff)->ops;
  // Saved because the reset below empties the whole table, and this entry does not depend on the
  // staff kind. The reset itself keeps operations of the former kind from surviving.
  const auto hook = ops.hookPianoRoll;
  ops = PorteeOps{};
  ops.calculeMetriques = InitMetriquesBatterie;
  ops.dessine = DessineCadreBatterie;
  ops.positionEcran = GetYEvenementBatterie;
  ops.positionPoints = GetYVueEvenementBatterie;
  ops.hauteurAPosition = ToucheVersHauteurBatterie;
  ops.dessineSymboles = DessineFrappeBatterie;
  ops.debutMesure = DessineDebutMesureBatterie;
  ops.remplitMenu = RemplitMenuBatterie;
  ops.commandeMenu = CommandeMenuBatterie;
  ops.rectSymbole = GetRectEvenementBatterie;
  ops.hookPianoRoll = hook;
  PorteeRecord* s = *staff;
  s->kind = TypePorteeBatterie;
  s->fichier.InChordGrid = 0;
  s->headerIcons = 1;
  s->headerButtonLevel = 3;
  // Matches the two lines drawn by DessineCadreBatterie.
  s->lineCount = 2;
  GetPaletteColor(210, &s->fichier.SymbolDefaultColor.color);
}

int32_t PasGrilleBatterie(PorteeHandle staff, int32_t temps) { return PasAuTemps(staff, temps); }

void CliqueGrilleBatterie(DocumentPartition* doc, PorteeHandle staff, Point point, bool secondButton) {
  if (!EstBatterie(staff)) return;
  const int32_t i = RappelsTypes().symboleAuPoint(doc, staff, point);
  // The index is checked before the event is read. A rest counts as an empty cell, so clicking it
  // inserts a hit instead of deleting.
  if (i >= 0 && i < (*staff)->eventCount && Evts(staff)[i].pitch >= 0)
    RappelsTypes().supprimeSymbole(staff, i);
  else
    RappelsTypes().insereNoteAuPoint(doc, staff, point, secondButton);
}

bool ChangeSubdivisionAuPoint(DocumentPartition* doc, PorteeHandle staff, int32_t x) {
  if (doc == nullptr || !EstBatterie(staff) || doc->currentScore == nullptr) return false;
  const int32_t m = PixelToBarIndex(doc->currentScore, x);
  const int16_t courante = RappelsTypes().subdivisionMesure(staff, m);
  int16_t value = 0;
  // Choosing the present value again ends here, before any undo step or rebuild.
  if (!ChoisitSubdivision(courante, &value) || value == courante) return false;
  // The value may come back lowered. The measure is clamped because the hook takes 16 bits and a
  // point may lie before the first measure.
  if (!SubdivisionAcceptee(staff, &value, static_cast<int16_t>(std::clamp(m, 0, 32767)))) return false;
  PartitionHandle score = (*staff)->score;
  // From here to FinBlocageMaj there must be no early return, or updates of the score would stay
  // blocked.
  DebutBlocageMaj(score);
  EngineRememberUndoStepForPart(staff, kEtapeSubdivision);
  // Measure 0 changes the staff's default, while a later measure gets its own subdivision starting
  // there.
  if (m > 0)
    RappelsTypes().subdivisionAuMesure(staff, static_cast<int16_t>(std::min(m, 32767)), value);
  else
    SetSubdivisionDefaut(staff, value);
  ReconstruitEvenements(staff, 0);
  FinBlocageMaj(score);
  // Redrawn after the events are rebuilt and the block is lifted, so that the new grid is shown.
  RappelsTypes().redessineDocument(doc, staff);
  return true;
}

// Gives the largest listed step that neither duration falls short of: 15120 and 10080 give 10080.
// It compares sizes and does not look for a common divisor, since 15120 is no multiple of 10080.
// Anything shorter than 5040 gives 2520.
int32_t PasCommunDurees(int32_t a, int32_t b) {
  for (int32_t pas : {20160, 10080, 5040})
    if (a >= pas && b >= pas) return pas;
  return 2520;
}
