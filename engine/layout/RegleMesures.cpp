/*
 * Draws the measure ruler of a score and turns mouse work on it into edits: dragging bar edges and
 * handles, selecting bars, running the two popup menus. Outside the page view, a window point
 * becomes a score x through XPartition, and GetMesureAtX then gives the bar. Undo steps, mouse
 * tracking, popups and most redraws go through the callback table gRappels, whose defaults do
 * nothing or refuse. An edit asks for its undo step before it touches the measure records, then
 * has the layout adjusted or invalidated, then redraws. The strip's x geometry is refused in view
 * mode 1, where bars are found through the page layout instead.
 */
#include "engine/layout/RegleMesures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/layout/BandesPage.h"
#include "engine/layout/CompteurLecture.h"
#include "engine/layout/CoordonneesFenetre.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/layout/Miroir.h"
#include "engine/layout/MiseEnPage.h"
#include "engine/layout/ModesVue.h"
#include "engine/layout/Zoom.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/score/Observateurs.h"
#include "engine/score/OrdreJeu.h"
#include "engine/score/TableMesures.h"
#include "engine/score/TimeModel.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "toolkit/core/IxelFunctionTables.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr int16_t kNoir = 33, kBlanc = 30, kCyan = 273, kBleu = 409;

bool Relache(Point*) { return false; }
bool Non() { return false; }
bool RefuseMessage(int16_t) { return false; }
void RienEtape(DocumentPartition*, int16_t) {}
void RienParties(DocumentPartition*, uint16_t) {}
void RienDoc(DocumentPartition*) {}
void RienBouton(const Rect*, int16_t) {}
void RienFond(const Rect*) {}
void RienIcone(int16_t, int16_t, int16_t) {}

int16_t AucunItem(DocumentPartition*, Point, const PopupRegle*) { return 0; }
bool Annule(DocumentPartition*, ValeursMesureRegle*) { return false; }
void RienSelection(DocumentPartition*, int32_t, int32_t, int32_t, int32_t) {}
void RienPoint(DocumentPartition*, Point) {}
void RienCommande(DocumentPartition*, int16_t, int32_t) {}
bool SansMarqueur(DocumentPartition*, int32_t) { return false; }
bool RefuseValeur(int16_t, int16_t*) { return false; }
void RienLargeurs(DocumentPartition*, int32_t, int32_t, int16_t, int16_t) {}
void RienBornes(DocumentPartition*, int16_t, int16_t) {}

// The entries are positional and must follow the field order of RappelsRegle. Several share a
// signature, so two swapped entries would still compile.
const RappelsRegle kDefauts = {Relache,      Non,          Non,         RefuseMessage, RienEtape,    RienParties,
                               RienDoc,      RienBouton,   RienFond,    RienIcone,     Non,          AucunItem,
                               Annule,       RienSelection, RienDoc,    RienPoint,     RienCommande, SansMarqueur,
                               RefuseValeur, RienLargeurs, RienBornes,  RienDoc};
// Stays across resets: installed once by the shell.
RappelsRegle gRappels = kDefauts;
// When false, DessineRegleMesures stops after the bar's number and draws neither icons nor
// handles.
bool gIcones = true;

PartitionHandle Score(DocumentPartition* doc) { return doc != nullptr ? doc->currentScore : nullptr; }
// Clamps instead of wrapping, so a bar far outside the window keeps its edges on the correct side.
int16_t C16(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, -32767, 32767)); }

// The bound is the size of the table, not measureCount, so a non-null answer does not prove that
// the bar belongs to the score. The pointer leads into the handle's block and must not be kept
// across a call that may resize the table.
const MesureRecord* Mesure(PartitionHandle score, int32_t n) {
  Handle t = (*score)->measureTables[0];
  if (t == nullptr || n < 0) return nullptr;
  const int32_t c = IxelGetHandleSize(t) / static_cast<int32_t>(sizeof(MesureRecord));
  return n < c ? reinterpret_cast<const MesureRecord*>(*t) + n : nullptr;
}

// The laid-out width of a bar in the view's layout table (the stored width without one).
int32_t LargeurDisposee(PartitionHandle score, int32_t n) {
  // Table 0 holds the score's own records; tables 1 to 3 belong to the view kinds of the same
  // number.
  const int32_t k = (*score)->viewKind;
  Handle t = k >= 1 && k <= 3 ? (*score)->measureTables[k] : nullptr;
  if (t != nullptr && n >= 0 && n < IxelGetHandleSize(t) / static_cast<int32_t>(sizeof(MesureRecord)))
    return reinterpret_cast<const MesureRecord*>(*t)[n].Scale;
  return GetLargeurMesureStockee(score, static_cast<int16_t>(n));
}

// Left of the ruler strip in the window, and the score x under a window x.
int32_t GaucheBande(DocumentPartition* doc) {
  return doc->rectVue.left + (*doc->currentScore)->widestHeader + LargeurBandeIcones();
}
// Inverse of the offset used for drawing: with the strip at 100 and a scroll of 250, window h 130
// gives x 280, and 280 + 100 - 250 gives 130 again.
int32_t XPartition(DocumentPartition* doc, int16_t h) { return h - GaucheBande(doc) + EngineXDefilement(doc); }

// The bars a drag changes: every bar with Shift, else the selection when it holds the bar.
void BarresConcernees(PartitionHandle score, int32_t bar, int32_t* first, int32_t* last) {
  *first = *last = bar;
  // Shift wins over the selection, even when the dragged bar is selected.
  if (gRappels.shift()) {
    *first = 0;
    *last = std::max<int32_t>(0, (*score)->measureCount - 1);
    return;
  }
  if (!(*score)->selectionShown) return;
  int16_t a = 0, b = 0;
  GetMesuresSelection(score, &a, &b, 0);
  if (bar >= a && bar <= b) {
    *first = a;
    *last = b;
  }
}

// Writing through this pointer triggers no recalculation, so callers follow it with
// InvalideCalculsPartition or RenumeroteMesures.
MesureRecord* MesureModifiable(PartitionHandle score, int32_t n) { return const_cast<MesureRecord*>(Mesure(score, n)); }

PageSetup Principal(DocumentPartition* doc) {
  PageSetup ps{};
  // When no observer supplies the document's page settings, the initial ones are used, so callers
  // can read FirstBar and LastBar without a check.
  if (!Observateurs().reglagesPageDocument(doc, 0, &ps)) InitReglagesPage(&ps, 0);
  return ps;
}

// The bars a popup's command acts on: the selected bars when they hold the bar, else the bar.
void BarresSelection(PartitionHandle score, int32_t bar, int32_t* first, int32_t* last) {
  *first = *last = bar;
  if (!(*score)->selectionShown) return;
  int16_t a = 0, b = 0;
  GetMesuresSelection(score, &a, &b, 0);
  if (bar >= a && bar <= b) {
    *first = a;
    *last = b;
  }
}

// The eight flags the range popup clears, in its order: flag 1, flag 3, flag 2, flag 4,
// uncounted, keep-number, hidden-number, time-signature mark.
bool FlagMesure(const MesureRecord& m, int k) {
  // The order is shared with EffaceFlagMesure and with items 4 to 11 of the range popup, where k
  // is the item minus 4. Change all three together.
  switch (k) {
    case 0: return m.IsEndOfLine != 0;
    case 1: return m.IsEndOfPage != 0;
    case 2: return m.DontBreakLine != 0;
    case 3: return m.IsSplitMultiRest != 0;
    case 4: return m.IsIgnoredForNumbering != 0;
    case 5: return m.IsForcedDisplay != 0;
    case 6: return m.IsDisabledDisplay != 0;
    default: return m.IsDisplayedTimeSignature != 0;
  }
}

void EffaceFlagMesure(PartitionHandle score, int32_t bar, int k) {
  MesureRecord* m = MesureModifiable(score, bar);
  if (m == nullptr) return;
  const int16_t n = static_cast<int16_t>(bar);
  switch (k) {
    // Flags 0 to 3 are stored directly, without passing through a setter, so the caller has to
    // invalidate the layout; MenuRegleMesures does it once after its loop.
    case 0: m->IsEndOfLine = 0; break;
    case 1: m->IsEndOfPage = 0; break;
    case 2: m->DontBreakLine = 0; break;
    case 3: m->IsSplitMultiRest = 0; break;
    case 4: SetMesureNonComptee(score, n, 0); break;
    case 5: SetMesureGardeNumero(score, n, 0); break;
    case 6: SetMesureNumeroCache(score, n, 0); break;
    default: SetAfficheSignatureMesure(score, n, 0); break;
  }
}

// The page view shows a system starting at the bar.
bool DebutSystemeVue(PartitionHandle score, int32_t bar) {
  if (!IsVueMode1(score)) return false;
  const int32_t k = (*score)->viewKind;
  Handle t = k >= 1 && k <= 3 ? (*score)->measureTables[k] : nullptr;
  if (t == nullptr || bar < 0 || bar >= IxelGetHandleSize(t) / static_cast<int32_t>(sizeof(MesureRecord))) return false;
  // Read from the view's own table, since where systems start depends on the layout being shown.
  return reinterpret_cast<const MesureRecord*>(*t)[bar].IsFirstOfLine != 0;
}

// The bar under a point while the mouse follows a ruler drag.
int32_t MesureSousPoint(DocumentPartition* doc, Point p) {
  PartitionHandle score = Score(doc);
  if (IsVueMode1(score)) {
    int32_t m = -1;
    // Both halves pass through uint16_t so that a negative coordinate does not spill over: h = 5,
    // v = -1 packs as 0x0005FFFF. Without it, the sign bits of v would overwrite h.
    const int32_t point = static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint16_t>(p.h)) << 16) |
                                               static_cast<uint16_t>(p.v));
    return TrouveMesureBandeRegle(doc, point, &m) ? m : -1;
  }
  return GetMesureAtX(score, XPartition(doc, p.h));
}

// Snapshot of the selection, taken before a click and compared after it, so that the highlight
// callback runs only when something changed.
struct EtatSelection {
  uint8_t shown;
  int32_t start, end, first, last;
  bool operator==(const EtatSelection&) const = default;
};
EtatSelection LitSelection(PartitionHandle score) {
  return {(*score)->selectionShown, (*score)->selectionStart, (*score)->selectionEnd, (*score)->firstSelectedStaff,
          (*score)->lastSelectedStaff};
}

// Bars a to b selected on every staff down to the last selected one; the times are bar
// starts minus 2 ticks.
void SelectionneMesures(DocumentPartition* doc, int32_t a, int32_t b) {
  PartitionHandle score = Score(doc);
  // A drag to the left gives b before a.
  if (a > b) std::swap(a, b);
  // An existing selection keeps its last staff; without one, the selection goes down to the last
  // staff of the score.
  const int32_t derniere = (*score)->selectionShown && (*score)->lastSelectedStaff >= 0
                               ? (*score)->lastSelectedStaff
                               : std::max<int32_t>(0, (*score)->staffCount - 1);
  // The end is the start of the bar after b, with the same shift as the start. If bars 1 and 2
  // start at ticks 1000 and 2000, selecting bar 1 alone covers 998 to 1998.
  gRappels.selection(doc, 0, GetTempsDebutMesure(score, a) - 2, GetTempsDebutMesure(score, b + 1) - 2, derniere);
}

void Fin(DocumentPartition* doc) {
  RedessineDocument(doc);
  gRappels.activeDocument(doc);
}

// Rounds to the nearest whole width and keeps it within 20 to 8000, which also makes the narrowing
// to 16 bits lossless.
int16_t Largeur(double v) { return static_cast<int16_t>(std::clamp<double>(std::lround(v), 20, 8000)); }

// True in view mode 1, where one scroll offset cannot place the bars, so the functions working on
// the strip's x refuse.
bool EnPageSansRegle(DocumentPartition* doc) { return IsVueMode1(Score(doc)); }

}  // namespace

void InstalleRappelsRegle(const RappelsRegle& rappels) { InstalleTableHooks(gRappels, rappels, kDefauts); }
TableHooks TableRappelsRegle() { return {"RappelsRegle", &gRappels, &kDefauts, sizeof(RappelsRegle)}; }

void SetIconesRegleMesures(bool on) { gIcones = on; }

// `bar` counts from 0. For bar 4 the text is "5" when its number is 5, "7 (5)" when it is numbered
// 7, and "(5)" when its number is 0 or less. A bar without a record is treated as numbered by
// position.
void TexteNumeroRegle(PartitionHandle score, int32_t bar, char* out, size_t size) {
  if (out == nullptr || size == 0) return;
  const MesureRecord* m = score != nullptr ? Mesure(score, bar) : nullptr;
  const int32_t numero = m != nullptr ? m->DisplayedBarNumber : bar + 1;
  if (numero == bar + 1) std::snprintf(out, size, "%d", numero);
  else if (numero <= 0) std::snprintf(out, size, "(%d)", bar + 1);
  else std::snprintf(out, size, "%d (%d)", numero, bar + 1);
}

int16_t CouleurNumeroRegle(DocumentPartition* doc, int32_t bar) {
  PageSetup ps{};
  if (doc == nullptr || !Observateurs().reglagesPageDocument(doc, 0, &ps)) return kNoir;
  // FirstBar and LastBar count from 1 and are both included: with 3 and 10, bars 2 to 9 counted
  // from 0 are black and the others cyan.
  return bar < ps.FirstBar - 1 || bar >= ps.LastBar ? kCyan : kNoir;
}

bool GetRectMesureRegle(DocumentPartition* doc, int32_t bar, Rect* out) {
  PartitionHandle score = Score(doc);
  if (out != nullptr) *out = Rect{};
  if (score == nullptr || out == nullptr || EnPageSansRegle(doc)) return false;
  const int32_t decalage = GaucheBande(doc) - EngineXDefilement(doc);
  // The box is 15 high and stops one unit before the next bar's start. The 4 rows below it belong
  // to the handles, as PointSurPoigneeRegle tests them.
  const int16_t y0 = doc->rectVue.top;
  *out = Rect{y0, C16(decalage + GetXDebutMesure(score, bar)), C16(y0 + 19 - 4),
              C16(decalage + GetXDebutMesure(score, bar + 1) - 1)};
  return true;
}

void DessineRegleMesures(DocumentPartition* doc, const Rect* ruler, bool updateCounter, int32_t start, int32_t end,
                         const Rect* clip, bool aboveSystems, bool handles) {
  PartitionHandle score = Score(doc);
  if (score == nullptr || ruler == nullptr) return;
  RecalculePartition(score, 7);
  const Rect zone = clip != nullptr ? *clip : *ruler;
  Rect inter{};
  if (!aboveSystems) {
    const Rect bouton{ruler->top, doc->rectVue.left, ruler->bottom, C16(doc->rectVue.left + 12)};
    // Drawn before the ruler is tested against the clip, because the button has its own rectangle
    // and may need drawing when the ruler does not.
    if (SectRect(&bouton, &zone, &inter)) gRappels.dessineBouton(&bouton, 121);
  }
  if (!SectRect(ruler, &zone, &inter)) return;
  PenSize(1, 1);
  // The clip saved here is restored by PopClip at the end, so the loop must leave bars with
  // `continue` and never return.
  RgnHandle avant = PushClipRect(ruler);
  TextFont(GetInterfaceFontNum());
  TextSize(9);
  PaletteBackColor(247);
  const int32_t premiere = std::max<int32_t>(0, GetMesureAtTemps(score, start));
  const int32_t derniere = GetMesureAtTemps(score, end);
  // Above a system, the first bar is pinned to the ruler's left edge: with the ruler at 40 and the
  // bar at x 900 the offset is -860. Otherwise the offset follows the horizontal scroll.
  const int32_t decalage = aboveSystems ? ruler->left - GetXDebutMesure(score, premiere)
                                        : GaucheBande(doc) - EngineXDefilement(doc);
  for (int32_t b = premiere; b <= derniere; ++b) {
    Rect r{ruler->top, C16(decalage + GetXDebutMesure(score, b)), ruler->bottom,
           C16(decalage + GetXDebutMesure(score, b + 1) - 1)};
    if (!aboveSystems) r.bottom = C16(ruler->top + 19 - 4);
    // What the bar draws: its box and the handles below it, which stand out to its right by
    // up to 8.
    const Rect dessin{r.top, r.left, std::max(r.bottom, ruler->bottom), C16(r.right + 8)};
    if (!SectRect(&dessin, &zone, &inter)) continue;
    const MesureRecord* m = Mesure(score, b);
    // Positions past the last bar are wiped in white; the palette background is then put back for
    // the next bar.
    if (m == nullptr || b >= (*score)->measureCount) {
      BackColor(kBlanc);
      EraseRect(&r);
      PaletteBackColor(247);
      continue;
    }
    char texte[32];
    TexteNumeroRegle(score, b, texte, sizeof texte);
    if (IsDessinMiroir()) RectMiroir(&r);
    gRappels.dessineFond(&r);
    const int16_t largeur = CStringWidth(texte);
    const int16_t x = C16((r.left + r.right - largeur) / 2);
    const int16_t base = C16(r.bottom - (aboveSystems ? 2 : DocToScreen(2)));
    // The number is drawn twice, first in a palette colour, then one unit up and left in its real
    // colour, so the first pass shows as a shadow.
    PaletteForeColor(246);
    MoveTo(x, base);
    DrawCString(texte);
    ForeColor(CouleurNumeroRegle(doc, b));
    MoveTo(C16(x - 1), C16(base - 1));
    DrawCString(texte);
    ForeColor(kNoir);
    if (!gIcones) continue;
    int16_t gauche = C16(r.left + 3);
    // This icon takes the leftmost place and pushes the play start icon 15 to the right, so the
    // two do not overlap.
    if (m->notesNonCoupees) {
      gRappels.dessineIcone(844, gauche, C16(r.top + 2));
      gauche = C16(gauche + 15);
    }
    if (b == (*score)->playStartMeasure) {
      gRappels.dessineIcone(97, gauche, C16(r.top + 2));
      // The pass counts from 0, and a negative value means that none was chosen; pass 0 is shown
      // as 1.
      if ((*score)->playStartPass >= 0) {
        char pass[8];
        std::snprintf(pass, sizeof pass, "%d", (*score)->playStartPass + 1);
        ForeColor(kBleu);
        MoveTo(C16(gauche + 9), C16(r.bottom - 3));
        DrawCString(pass);
        ForeColor(kNoir);
      }
    }
    // These two marks come from the previous bar's record and straddle the left edge of this one,
    // since they concern the boundary between the two. Bar 0 has no previous record and gets
    // neither.
    const MesureRecord* p = Mesure(score, b - 1);
    if (p != nullptr && p->DontBreakLine) gRappels.dessineIcone(391, C16(r.left - 8), C16(r.top + 4));
    if (p != nullptr && p->IsDisplayedTimeSignature) gRappels.dessineIcone(390, C16(r.left - 8), C16(r.top + 8));
    // Both icons use the same place, so a page end hides a line end set on the same bar.
    if (m->IsEndOfPage) gRappels.dessineIcone(387, C16(r.right - 14), C16(r.top + 2));
    else if (m->IsEndOfLine) gRappels.dessineIcone(95, C16(r.right - 14), C16(r.top + 2));
    if (m->IsSplitMultiRest) gRappels.dessineIcone(83, C16(r.right - 22), C16(r.top + 2));
    if (handles) {
      // The handles stand where the notes start and where the end space begins, the two places
      // TestePoigneeRegle looks for, give or take a unit.
      const int32_t notes = GetXDebutNotesMesure(score, b) - GetXDebutMesure(score, b);
      gRappels.dessineIcone(87, C16(r.left + notes - 3), C16(r.bottom + 1));
      gRappels.dessineIcone(87, C16(r.right - GetEspaceFinMesure(score, b) - 3), C16(r.bottom + 1));
    }
  }
  PaletteBackColor(30);
  BackColor(kBlanc);
  PopClip(avant);
  // The counter is left alone while this score is the one being played.
  if (updateCounter && !(RappelsSuiviLecture().partitionJouee() == score)) AfficheCompteurLecture(score, -1, -1, false);
}

bool PointSurBordMesure(DocumentPartition* doc, Point where) {
  PartitionHandle score = Score(doc);
  if (score == nullptr || EnPageSansRegle(doc)) return false;
  const int32_t x = XPartition(doc, where.h);
  const int32_t b = GetMesureAtX(score, x);
  // A point just right of an edge already lies in the next bar, so the previous bar's right edge
  // is tested too: with an edge at 200, h = 205 still hits it. The margin is 7 on each side.
  for (int32_t n = std::max<int32_t>(0, b - 1); n <= b; ++n) {
    Rect r{};
    if (!GetRectMesureRegle(doc, n, &r)) return false;
    if (std::abs(r.right - where.h) <= 7 && where.v >= r.top && where.v < r.bottom + 4) return true;
  }
  return false;
}

int32_t LargeurDebutMesure(PartitionHandle score, int32_t bar) {
  if (score == nullptr || *score == nullptr) return 0;
  return GetXDebutNotesMesure(score, bar) - GetXDebutMesure(score, bar);
}

int32_t LargeurFinMesure(PartitionHandle score, int32_t bar) {
  // A bar outside the score has no end space and answers 0.
  if (score == nullptr || *score == nullptr || bar < 0 || bar >= (*score)->measureCount) return 0;
  return GetEspaceFinMesure(score, bar);
}

// Only the score and the view mode are tested, not whether the point lies in the strip; a caller
// that needs the rows checks v itself.
bool PositionDansRegle(DocumentPartition* doc, Point where, int32_t* x) {
  if (Score(doc) == nullptr || EnPageSansRegle(doc)) return false;
  if (x != nullptr) *x = XPartition(doc, where.h);
  return true;
}

// Answers 1 on the notes handle, 2 on the end handle, 0 on neither, within 5 units. For a bar from
// 100 to 300 with notes at 130 and 20 of end space, x 127 gives 1 with distance -3, x 283 gives 2
// with distance -3, and x 200 gives 0 with distance 80. When both are within reach the notes
// handle wins. Outside the ruler views `bar` is -1 and the other outputs stay untouched.
int16_t TestePoigneeRegle(DocumentPartition* doc, Point where, int32_t* x, int32_t* distance, int32_t* bar) {
  if (bar != nullptr) *bar = -1;
  PartitionHandle score = Score(doc);
  int32_t px = 0;
  if (!PositionDansRegle(doc, where, &px)) return 0;
  const int32_t b = GetMesureAtX(score, px);
  if (x != nullptr) *x = px;
  if (bar != nullptr) *bar = b;
  const int32_t notes = GetXDebutMesure(score, b) + LargeurDebutMesure(score, b);
  const int32_t fin = GetXDebutMesure(score, b + 1) - LargeurFinMesure(score, b);
  if (std::abs(px - notes) <= 5) {
    if (distance != nullptr) *distance = px - notes;
    return 1;
  }
  if (std::abs(fin - px) <= 5) {
    if (distance != nullptr) *distance = fin - px;
    return 2;
  }
  if (distance != nullptr) *distance = fin - px;
  return 0;
}

bool PointSurPoigneeRegle(DocumentPartition* doc, Point where) {
  Rect r{};
  // Bar 0 serves only for its rows, which are the same for every bar of the strip.
  if (doc == nullptr || !GetRectMesureRegle(doc, 0, &r)) return false;
  if (where.v < r.bottom || where.v >= r.bottom + 4) return false;
  return TestePoigneeRegle(doc, where, nullptr, nullptr, nullptr) != 0;
}

void GlisseBordMesure(DocumentPartition* doc, Point where) {
  PartitionHandle score = Score(doc);
  if (score == nullptr) return;
  // With automatic spacing on, the press does not drag anything: it only offers to turn the
  // spacing off, and a new drag is needed afterwards.
  if ((*score)->engraverSettings.actif && (*score)->engraverSettings.adapteEchelle) {
    if (gRappels.confirme(459)) (*score)->engraverSettings.adapteEchelle = 0;
    return;
  }
  // Shifting by 8 covers the 7 units of PointSurBordMesure, so the bar left of the edge is chosen
  // from either side: with the edge at 300, presses at 293 to 307 become 285 to 299.
  const int32_t b = std::max<int32_t>(0, GetMesureAtX(score, XPartition(doc, where.h) - 8));
  gRappels.etapeAnnulation(doc, 71);
  int32_t first = b, last = b;
  BarresConcernees(score, b, &first, &last);
  // The bars from the first one to the dragged one all change, so each takes its share of the
  // mouse distance: with 4 bars, 40 units move each by 10.
  const int32_t n = std::max<int32_t>(1, b - first + 1);
  // Hidden bars have no laid-out width: they count as laid out at their stored width.
  const int32_t disposee = LargeurDisposee(score, b);
  // Ratio of stored to laid-out width, used to turn the width seen on screen into the one to
  // store. Stored 1000 and laid out at 800 gives 1.25, so a visible 880 is stored as 1100.
  const double r = disposee > 0 ? static_cast<double>(GetLargeurMesureStockee(score, static_cast<int16_t>(b))) / disposee
                                : 1.0;
  // Width of the bar's duration in x units, held to at least 1 because it is a divisor below.
  const int32_t naturelle = std::max<int32_t>(1, TempsToUnitesX(score, GetDureeMesure(score, b)));
  const int32_t notes = GetXDebutNotesMesure(score, b);
  const int32_t bord = GetXDebutMesure(score, b + 1);
  // With Command and a single bar, the drag moves the boundary: what this bar gains, the next one
  // loses.
  const bool frontiere = first == last && gRappels.commande();
  double facteur = r;
  // Rescales the stored widths of the whole system so that their ratio to the layout becomes 0.55.
  // With r = 0.25 the factor is 2.2, and a stored 200 becomes 440. `debut` ends on the system's
  // first bar and `fin` on the first bar of the next system, which is left out.
  if (frontiere && r > 0 && r < 0.5) {
    int32_t debut = b, fin = b + 1;
    while (debut > 0) {
      const MesureRecord* m = Mesure(score, debut);
      if (m == nullptr || m->IsFirstOfLine) break;
      --debut;
    }
    while (fin < (*score)->measureCount) {
      const MesureRecord* m = Mesure(score, fin);
      if (m == nullptr || m->IsFirstOfLine) break;
      ++fin;
    }
    for (int32_t k = debut; k < fin; ++k)
      SetLargeurMesureBrute(score, static_cast<int16_t>(k),
                            Largeur(GetLargeurMesureStockee(score, static_cast<int16_t>(k)) * 0.55 / r));
    facteur = 0.55;
  }
  // Read after the rescaling, because the drag keeps the sum of these two widths constant.
  const int32_t G = GetLargeurMesureStockee(score, static_cast<int16_t>(b));
  const int32_t I = GetLargeurMesureStockee(score, static_cast<int16_t>(b + 1));
  Point q = where;
  bool bas = true;
  while (bas) {
    // The position is applied even on the pass that reports the release, so the final mouse place
    // counts.
    bas = gRappels.suitSouris(&q);
    // The bar's end stays at least 32 units right of its first note position, which keeps the
    // width positive.
    const int32_t nouveau = std::max<int32_t>(bord + (q.h - where.h) / n, notes + 32);
    // Width in thousandths of the natural one: 300 units of notes over a natural 240 give 1250.
    const double E = static_cast<double>(nouveau - notes) * 1000.0 / naturelle;
    if (frontiere) {
      int32_t largeur = Largeur(E * facteur);
      // The next bar keeps at least 200: from 1000 and 600, a request for 1500 is cut to 1400 and
      // leaves 200.
      if (G + I - largeur < 200) largeur = G + I - 200;
      SetLargeurMesureBrute(score, static_cast<int16_t>(b), static_cast<int16_t>(largeur));
      SetLargeurMesureBrute(score, static_cast<int16_t>(b + 1), static_cast<int16_t>(G + I - largeur));
    } else {
      for (int32_t k = first; k <= last; ++k) ChangeLargeurMesure(score, static_cast<int16_t>(k), Largeur(E * r));
    }
    AjusteNbMesures(score, false);
    doc->copieFenetreValide = 0;
    gRappels.redessine(doc, 13);
  }
  gRappels.activeDocument(doc);
}

void GlissePoigneeRegle(DocumentPartition* doc, Point where) {
  PartitionHandle score = Score(doc);
  int32_t bar = -1;
  const int16_t code = TestePoigneeRegle(doc, where, nullptr, nullptr, &bar);
  if (score == nullptr || code == 0 || bar < 0) return;
  int32_t first = bar, last = bar;
  BarresConcernees(score, bar, &first, &last);
  gRappels.etapeAnnulation(doc, 71);
  // The notes handle shares the mouse distance among the bars up to the grabbed one; the end
  // handle applies it in full.
  const int32_t k = code == 2 ? 1 : std::max<int32_t>(1, bar - first + 1);
  // Both starting values are read once, and each pass computes from the press point, so rounding
  // does not build up during the drag.
  const int32_t fin = GetEspaceFinMesure(score, bar);
  const int32_t decalage = GetDecalageNotesMesure(score, bar);
  Point q = where;
  bool bas = true;
  while (bas) {
    bas = gRappels.suitSouris(&q);
    // In a mirrored drawing, moving the mouse right moves left in the score, hence the sign.
    const int32_t d = (q.h - where.h) * SigneDessinMiroir() / k;
    for (int32_t m = first; m <= last; ++m) {
      // Moving the end handle right shrinks the end space: 20 with d = 5 becomes 15. Each bar in
      // the range gets the grabbed bar's new value, not its own value shifted.
      if (code == 2) SetEspaceFinMesure(score, static_cast<int16_t>(m), C16(fin - d));
      else SetDecalageNotesMesure(score, static_cast<int16_t>(m), C16(decalage + d));
    }
    AjusteNbMesures(score, false);
    gRappels.redessine(doc, 13);
  }
  gRappels.activeDocument(doc);
}

void ResetRegleMesures() {
  gIcones = true;
  gRappels = kDefauts;
}

void CliqueRegleMesures(DocumentPartition* doc, Point where, int32_t x, int32_t bar) {
  PartitionHandle score = Score(doc);
  if (score == nullptr) return;
  // A negative bar asks for the lookup from x.
  if (bar < 0) bar = GetMesureAtX(score, x);
  if (bar < 0 || bar >= (*score)->measureCount) return;
  if (gRappels.commande() || gRappels.boutonSecondaire()) {
    MenuMesure(doc, where, bar);
    return;
  }
  const EtatSelection avant = LitSelection(score);
  // Shift keeps the selection's start unless the click falls before it. With bars 3 to 8 selected,
  // clicking 1 gives 1 to 8, while clicking 5 shortens it to 3 to 5.
  if (gRappels.shift() && (*score)->selectionShown) {
    int16_t a = 0, b = 0;
    GetMesuresSelection(score, &a, &b, 0);
    if (bar < a) SelectionneMesures(doc, bar, b);
    else SelectionneMesures(doc, a, bar);
  } else {
    SelectionneMesures(doc, bar, bar);
    int32_t courante = bar;
    Point q = where;
    for (bool bas = true; bas;) {
      bas = gRappels.suitSouris(&q);
      // Points past the last bar count as the last bar; a point over no bar gives -1 and leaves
      // the selection as it was.
      const int32_t m = std::min<int32_t>(MesureSousPoint(doc, q), (*score)->measureCount - 1);
      if (m >= 0 && m != courante) {
        courante = m;
        SelectionneMesures(doc, bar, m);
      }
      // Scrolling comes after the selection step. The next pass reads the new scroll offset, so
      // the selection can keep growing while the mouse stands still.
      gRappels.defileAuto(doc, q);
    }
  }
  if (!(LitSelection(score) == avant)) gRappels.surligneSelection(doc);
}

void MenuMesure(DocumentPartition* doc, Point where, int32_t bar) {
  PartitionHandle score = Score(doc);
  if (score == nullptr || bar < 0 || bar >= (*score)->measureCount || Mesure(score, bar) == nullptr) return;
  // A copy, not a pointer: the popup and the dialogs run in between, and the toggles below need
  // the state the menu was showing.
  const MesureRecord m = *Mesure(score, bar);
  const PageSetup ps = Principal(doc);
  const int32_t nb = (*score)->measureCount;
  PopupRegle popup{305, 1040, 0, 0, 0, -1};
  auto coche = [&](int item, bool on) {
    // Item n is bit n - 1, so item 4 sets 0x8.
    if (on) popup.checked |= 1u << (item - 1);
  };
  const bool depart = (*score)->playStartMeasure == bar;
  coche(1, depart);
  coche(2, m.IsEndOfLine != 0);
  coche(3, m.DontBreakLine != 0);
  coche(4, m.IsEndOfPage != 0);
  coche(8, bar == ps.FirstBar - 1);
  coche(9, bar == ps.LastBar - 1);
  // When the bar opens a system in the page view, item 10 shows and changes the flag of the bar
  // before it.
  const int32_t barre4 = DebutSystemeVue(score, bar) && bar > 0 ? bar - 1 : bar;
  coche(10, Mesure(score, barre4) != nullptr && Mesure(score, barre4)->IsSplitMultiRest != 0);
  coche(13, m.IsIgnoredForNumbering != 0);
  coche(14, m.IsForcedDisplay != 0);
  coche(15, m.IsDisabledDisplay != 0);
  coche(16, m.IsDisplayedTimeSignature != 0);
  coche(17, gRappels.aMarqueur(doc, bar));
  // The passes are handed to the popup only for a bar played more than once; the current one is
  // marked only when playback starts at this bar.
  const int16_t passes = NbPassagesMesure(score, bar);
  if (passes > 1) {
    popup.passes = passes;
    popup.currentPass = depart ? (*score)->playStartPass : -1;
  }
  const int16_t item = gRappels.popup(doc, where, &popup);
  // Nothing has been changed or recorded yet, so a dismissed popup leaves no trace.
  if (item <= 0) return;

  auto departJeu = [&](int32_t mesure, int32_t passe) {
    (*score)->playStartMeasure = static_cast<int16_t>(mesure);
    (*score)->playStartPass = static_cast<int16_t>(passe);
    gRappels.redessineRegle(doc);
  };
  auto flags = [&](int16_t label, auto change) {
    // The undo step must come before the change in order to keep the old state. The record is
    // looked up again afterwards because the callback ran in between.
    gRappels.etapeAnnulation(doc, label);
    MesureRecord* e = MesureModifiable(score, bar);
    if (e != nullptr) change(*e);
    InvalideCalculsPartition(score, RecalculHorizontal | RecalculPages);
    AjusteNbMesures(score, false);
    gRappels.redessine(doc, 13);
  };
  const int16_t n16 = static_cast<int16_t>(bar);
  if (item > kItemSousMenuRegle) {
    // Submenu item 1 removes the play start; the following ones choose a pass counted from 0, so
    // item 2 gives pass 0 and item 3 gives pass 1.
    const int16_t k = static_cast<int16_t>(item - kItemSousMenuRegle);
    if (k == 1) departJeu(-1, -1);
    else departJeu(bar, k - 2);
    Fin(doc);
    return;
  }
  switch (item) {
    case 1: departJeu(depart ? -1 : bar, -1); break;
    case 2:
      flags(136, [](MesureRecord& e) {
        e.IsEndOfLine = !e.IsEndOfLine;
        // A forced line end and a forbidden break contradict each other, so setting either one
        // clears the other. Items 3 and 4 keep the same rule for page ends.
        e.DontBreakLine = 0;
      });
      break;
    case 3:
      flags(136, [](MesureRecord& e) {
        e.DontBreakLine = !e.DontBreakLine;
        e.IsEndOfLine = e.IsEndOfPage = 0;
      });
      break;
    case 4:
      flags(169, [](MesureRecord& e) {
        e.IsEndOfPage = !e.IsEndOfPage;
        e.DontBreakLine = 0;
      });
      break;
    case 5: {
      ValeursMesureRegle v{m.Scale, m.LeftMargin, m.RightMargin, {true, true, true}, false, false};
      v.espacementAuto = (*score)->engraverSettings.actif && (*score)->engraverSettings.adapteEchelle;
      // Automatic spacing decides the widths itself, so the width field starts disabled while it
      // is on.
      v.actifs[0] = !v.espacementAuto;
      // A cancelled dialog leaves before the undo step and before any change.
      if (!gRappels.dialogueMesure(doc, &v)) break;
      if (v.arreteAuto) (*score)->engraverSettings.adapteEchelle = 0;
      int32_t first = bar, last = bar;
      BarresSelection(score, bar, &first, &last);
      gRappels.etapeAnnulation(doc, 71);
      for (int32_t k = first; k <= last; ++k) {
        if (v.actifs[0]) ChangeLargeurMesure(score, static_cast<int16_t>(k), Largeur(v.largeur));
        // Looked up after the width change, since that call works on the score's measures too.
        MesureRecord* e = MesureModifiable(score, k);
        if (e == nullptr) continue;
        if (v.actifs[1]) e->LeftMargin = v.decalageNotes;
        // The end space cannot go below 0, whereas the offset of the notes is stored as given.
        if (v.actifs[2]) e->RightMargin = std::max<int16_t>(0, v.espaceFin);
      }
      InvalideCalculsPartition(score, RecalculHorizontal | RecalculPages);
      AjusteNbMesures(score, false);
      break;
    }
    case 6:
    case 7:
    case 11:
    case 17: gRappels.commandeMesure(doc, item, bar); break;
    case 8:
    case 9: {
      int32_t premiere = ps.FirstBar, derniere = ps.LastBar;
      // Choosing the bar already set as the limit puts the limit back to the first or last bar of
      // the score. A limit that crosses the other is swapped: with 3 to 10 printed, taking bar 12
      // as the first gives 10 to 12.
      if (item == 8) premiere = premiere == bar + 1 ? 1 : bar + 1;
      else derniere = derniere == bar + 1 ? nb : bar + 1;
      if (premiere > derniere) std::swap(premiere, derniere);
      gRappels.barresImprimees(doc, static_cast<int16_t>(premiere), static_cast<int16_t>(derniere));
      InvalideCalculsPartition(score, RecalculPages);
      break;
    }
    case 10: {
      gRappels.etapeAnnulation(doc, 147);
      MesureRecord* e = MesureModifiable(score, barre4);
      if (e != nullptr) e->IsSplitMultiRest = !e->IsSplitMultiRest;
      InvalideCalculsPartition(score, RecalculHorizontal | RecalculPages);
      break;
    }
    case 12: {
      int16_t valeur = m.ForcedNumbering;
      if (!gRappels.demandeValeur(467, &valeur)) break;
      gRappels.etapeAnnulation(doc, 153);
      MesureRecord* e = MesureModifiable(score, bar);
      // Negative entries are stored as 0.
      if (e != nullptr) e->ForcedNumbering = std::max<int16_t>(0, valeur);
      RenumeroteMesures(score);
      break;
    }
    case 13:
      gRappels.etapeAnnulation(doc, 153);
      // The setter takes the wanted state, not a toggle, so it gets the opposite of the copy made
      // before the popup.
      SetMesureNonComptee(score, n16, !m.IsIgnoredForNumbering);
      break;
    case 14:
      gRappels.etapeAnnulation(doc, 153);
      SetMesureGardeNumero(score, n16, !m.IsForcedDisplay);
      break;
    case 15:
      gRappels.etapeAnnulation(doc, 153);
      SetMesureNumeroCache(score, n16, !m.IsDisabledDisplay);
      break;
    case 16:
      gRappels.etapeAnnulation(doc, 154);
      SetAfficheSignatureMesure(score, n16, !m.IsDisplayedTimeSignature);
      break;
    default: break;
  }
  // Also reached after a cancelled dialog, which costs only a redraw.
  Fin(doc);
}

void MenuRegleMesures(DocumentPartition* doc, Point where) {
  PartitionHandle score = Score(doc);
  if (score == nullptr || (*score)->measureCount <= 0) return;
  // Works on the selected bars, limited to those of the score, or on the whole score without a
  // selection.
  int32_t first = 0, last = (*score)->measureCount - 1;
  if ((*score)->selectionShown) {
    int16_t a = 0, b = 0;
    GetMesuresSelection(score, &a, &b, 0);
    first = std::max<int32_t>(0, a);
    last = std::min<int32_t>(last, b);
  }
  bool presents[8] = {};
  for (int32_t k = first; k <= last; ++k) {
    const MesureRecord* m = Mesure(score, k);
    // A flag counts as present as soon as one bar of the range has it.
    for (int f = 0; m != nullptr && f < 8; ++f) presents[f] = presents[f] || FlagMesure(*m, f);
  }
  PopupRegle popup{306, 1036, 0, 0, 0, -1};
  bool aucun = true;
  for (int f = 0; f < 8; ++f) {
    // Flag f belongs to item 4 + f, which is bit 3 + f. If only flag 2 is present, item 6 stays
    // enabled among items 4 to 11. Item 12, which clears everything, is disabled only when no flag
    // is found.
    if (!presents[f]) popup.disabled |= 1u << (3 + f);
    aucun = aucun && !presents[f];
  }
  if (aucun) popup.disabled |= 1u << 11;
  const int16_t item = gRappels.popup(doc, where, &popup);
  if (item <= 0 || item == 3) return;
  if (item == 1 || item == 2) {
    if (!gRappels.confirme(259)) return;
    gRappels.etapeAnnulation(doc, 71);
    if (item == 1) {
      for (int32_t k = first; k <= last; ++k) ChangeLargeurMesure(score, static_cast<int16_t>(k), 1000);
      // The last argument is a count of bars, not the last bar.
      RetablitMargesMesures(score, static_cast<int16_t>(first), static_cast<int16_t>(last - first + 1));
    } else {
      gRappels.largeursContenu(doc, first, last, 250, 3000);
    }
    AjusteNbMesures(score, false);
  } else if (item >= 4 && item <= 12) {
    gRappels.etapeAnnulation(doc, 231);
    // Item 12 clears all eight flags; items 4 to 11 clear the one numbered item - 4, so item 6
    // clears DontBreakLine.
    for (int32_t k = first; k <= last; ++k)
      for (int f = 0; f < 8; ++f)
        if (item == 12 || item - 4 == f) EffaceFlagMesure(score, k, f);
    // Needed because half of the flags are stored directly in the records; the adjustment and the
    // redraw after it must see the new breaks.
    InvalideCalculsPartition(score, RecalculHorizontal | RecalculPages);
    AjusteNbMesures(score, false);
    gRappels.redessine(doc, 13);
  }
  Fin(doc);
}
