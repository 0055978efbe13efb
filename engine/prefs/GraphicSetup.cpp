#include "engine/prefs/GraphicSetup.h"

#include <algorithm>
#include <initializer_list>

#include "engine/score/Score.h"

namespace {

GraphicSetup gCourant = [] {
  GraphicSetup r;
  InitGraphicSetup(&r);
  return r;
}();

}  // namespace

GraphicSetup* GetGraphicSetupCourant() { return &gCourant; }

void AppliqueEpaisseursMinimales() {
  const ReglagesGenerauxRecord& p = ReglagesGeneraux();
  GraphicSetup& g = gCourant;
  const int16_t vertical = p.EpaisseurMinimaleLignesPrintVert;
  const int16_t horizontal = p.EpaisseurMinimaleLignesPrintHoriz;
  for (int16_t* f : {&g.StemLineThickNess, &g.BreakSymbolThinLineThickNess}) *f = std::max(*f, vertical);
  for (int16_t* f : {&g.StaffLineThickNess, &g.LedgerLineThickNess, &g.LyricDashLineThickNess,
                     &g.StaffTabLineThickNess, &g.EffectWidth, &g.ChordDiagramLineThickNess, &g.TextFrameThickness,
                     &g.TabAccordionPushPullLineThickNess, &g.TabHarmonicaTriangleLineThickNess,
                     &g.TabHarmonicaArrowLineThickNess})
    *f = std::max(*f, horizontal);
  if (g.LyricUnderLineThickNess != 0) g.LyricUnderLineThickNess = std::max(g.LyricUnderLineThickNess, horizontal);
}

void ActiveGraphicSetup(PartitionHandle score) {
  if (score == nullptr || *score == nullptr) return;
  gCourant = (*score)->graphicSetup;
  if (IsPartitionVueModePage(score)) AppliqueEpaisseursMinimales();
}

void ResetGraphicSetup() {
  InitGraphicSetup(&gCourant);
  ResetGraphicSetupDefaut();
}
