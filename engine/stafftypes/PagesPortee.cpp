#include "engine/stafftypes/PagesPortee.h"

#include "engine/hooks/EngineHooks.h"
#include "engine/layout/CoordonneesFenetre.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/layout/Miroir.h"
#include "engine/layout/RecherchesPages.h"
#include "engine/layout/VuePage.h"
#include "engine/layout/Zoom.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/Recalcul.h"
#include "engine/score/TimeModel.h"
#include "engine/score/Tablature.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelRegions.h"

namespace {

void Sortie(int32_t* out, int32_t v) {
  if (out != nullptr) *out = v;
}

// The clip just set stays: the saved one is let go.
void GardeClip(RgnHandle avant) {
  if (avant != nullptr) DisposeRgn(avant);
}

// The system's x offset of the measure and its page and line; false when none is placed.
bool TrouveLigne(DocumentPartition* doc, PorteeHandle staff, int32_t measure, PositionMiseEnPage* pos, int32_t* x) {
  PartitionHandle score = doc->currentScore;
  RecalculePartition(score, RecalculHorizontal | RecalculPages);
  if (!TrouveMesureDansMiseEnPage(doc, staff, GetTempsDebutMesure(score, measure), true, false, pos)) return false;
  const EntreeMiseEnPage* page = GetEntreeMiseEnPage(score, pos->page);
  const ItemMiseEnPage* systeme = GetItemPage(score, pos->page, pos->item);
  // A line of another staff (this one is left out of the system) does not place it.
  if (page == nullptr || systeme == nullptr || pos->ligne.staff != (*staff)->index ||
      EmptyRect(&pos->ligne.displayArea) || EmptyRect(&page->drawnPage))
    return false;
  *x = pos->ligne.displayArea.left - GetXDebutMesure(score, systeme->firstMeasure);
  return true;
}

bool PrepareSurPage(DocumentPartition* doc, PorteeHandle staff, int32_t measure, int32_t clip, int32_t* offset,
                    int32_t* xMirror) {
  PartitionHandle score = doc->currentScore;
  // The recomputation may work at a zoom of its own: the staff is placed at the caller's.
  const int16_t zoom = GetZoomResolution();
  PositionMiseEnPage pos{};
  int32_t x = 0;
  const bool trouve = TrouveLigne(doc, staff, measure, &pos, &x);
  SetZoomResolution(zoom);
  if (!trouve) return false;
  const ItemMiseEnPage* systeme = GetItemPage(score, pos.page, pos.item);
  bool avant = false;
  SelectMiroirEntree(score, pos.page, &avant);
  Sortie(offset, x);
  Sortie(xMirror, x + systeme->unmirroredFrame.left - systeme->displayFrame.left);
  if (clip != 0) GardeClip(ClipItemPage(doc, pos.page, pos.item));
  (*staff)->frame = pos.ligne.displayArea;
  (*staff)->formesBande.ligneBaseEcran = static_cast<int16_t>(DocToScreen(pos.ligne.baseLine));
  if (TablatureRecord** tab = GetPartStaffRecord(staff); tab != nullptr && *tab != nullptr)
    (*tab)->screenExtra = static_cast<int16_t>(DocToScreen(pos.ligne.tablatureOffset));
  return true;
}

}  // namespace

bool PreparePorteePourMesure(PorteeHandle staff, int32_t measure, int32_t clip, int32_t* offset, int32_t* xMirror) {
  Sortie(offset, 0);
  Sortie(xMirror, 0);
  PartitionHandle score = staff != nullptr ? (*staff)->score : nullptr;
  DocumentPartition* doc = score != nullptr ? (*score)->document : nullptr;
  if (doc == nullptr || doc->currentScore != score) return false;
  if (IsVueMode1(score) || IsPartitionVueModePage(score))
    return PrepareSurPage(doc, staff, measure, clip, offset, xMirror);
  // The scrolled view: the window left, the score's x origin and the scroll position.
  const int32_t x = ConvertitXVueFenetre(doc, 0);
  Sortie(offset, x);
  Sortie(xMirror, x);
  if (clip != 0) {
    Rect zone{};
    EngineZonePartition(doc, 1, &zone);
    GardeClip(PushClipRect(&zone));
  }
  return true;
}
