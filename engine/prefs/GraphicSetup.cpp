/*
 * Keeps one current graphic setup for the program, filled with defaults on first access or
 * replaced by a score's own. For a score in page view, the line widths are then raised to the
 * minimums of the general settings.
 */
#include "engine/prefs/GraphicSetup.h"

#include <algorithm>
#include <initializer_list>

#include "engine/score/PorteeQueries.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/score/Partition.h"

namespace {

// Made at first use and again by ResetGraphicSetup, which the start calls once the font table
// exists (the setup looks its fonts up).
GraphicSetup gCourant;
bool gCourantPret = false;

GraphicSetup& Courant() {
  if (!gCourantPret) {
    InitGraphicSetup(&gCourant);
    gCourantPret = true;
  }
  return gCourant;
}

}  // namespace

// The address stays the same, but installing another score or resetting changes the contents
// behind it.
GraphicSetup* GetGraphicSetupCourant() { return &Courant(); }

void AppliqueEpaisseursMinimales() {
  const ReglagesGenerauxRecord& p = ReglagesGeneraux();
  GraphicSetup& g = Courant();
  const int16_t vertical = p.EpaisseurMinimaleLignesPrintVert;
  const int16_t horizontal = p.EpaisseurMinimaleLignesPrintHoriz;
  // Widths are only raised: with a minimum of 3, a width of 2 becomes 3 and a width of 5 stays.
  for (int16_t* f : {&g.StemLineThickNess, &g.BreakSymbolThinLineThickNess}) *f = std::max(*f, vertical);
  for (int16_t* f : {&g.StaffLineThickNess, &g.LedgerLineThickNess, &g.LyricDashLineThickNess,
                     &g.StaffTabLineThickNess, &g.EffectWidth, &g.ChordDiagramLineThickNess, &g.TextFrameThickness,
                     &g.TabAccordionPushPullLineThickNess, &g.TabHarmonicaTriangleLineThickNess,
                     &g.TabHarmonicaArrowLineThickNess})
    *f = std::max(*f, horizontal);
  // A zero underline width is left at zero, unlike the widths above.
  if (g.LyricUnderLineThickNess != 0) g.LyricUnderLineThickNess = std::max(g.LyricUnderLineThickNess, horizontal);
}

void InstalleReglagesGraphiques(PartitionHandle score) {
  if (score == nullptr || *score == nullptr) return;
  // This is a copy, so the minimums applied below do not alter the score's own setup.
  gCourant = (*score)->graphicSetup;
  // Without this flag the next access would overwrite the installed setup with defaults.
  gCourantPret = true;
  if (IsPartitionVueModePage(score)) AppliqueEpaisseursMinimales();
}

void ResetGraphicSetup() {
  InitGraphicSetup(&gCourant);
  gCourantPret = true;
  ResetGraphicSetupDefaut();
}
