/*
 * Finds the system that holds a bar on its page, measures the bar's offset from the system's first
 * bar, and builds the tag rectangle from these and the page settings.
 */
#include "engine/tools/EtiquettesMesures.h"

#include "engine/layout/GeometrieMesures.h"
#include "engine/layout/Miroir.h"
#include "engine/layout/MiseEnPage.h"
#include "engine/layout/RecherchesPages.h"
#include "engine/layout/Zoom.h"
#include "engine/score/Observateurs.h"
#include "engine/score/TimeModel.h"
#include "engine/score/Document.h"

namespace {

int16_t C16(int32_t v) { return static_cast<int16_t>(v); }

}  // namespace

bool GetBarItemRect(DocumentPartition* doc, int32_t bar, Rect* out, Rect* band, bool shortened) {
  if (doc == nullptr || doc->currentScore == nullptr || bar < 0) return false;
  PartitionHandle score = doc->currentScore;
  PositionMiseEnPage pos{};
  if (!TrouveMesureDansMiseEnPage(doc, nullptr, GetTempsDebutMesure(score, bar), true, false, &pos)) return false;
  const EntreeMiseEnPage* e = GetEntreeMiseEnPage(score, pos.page);
  const ItemMiseEnPage* it = GetItemPage(score, pos.page, pos.item);
  if (e == nullptr || it == nullptr || !e->shown) return false;
  PageSetup ps{};
  // Without settings for the document, the defaults decide whether the ruler is printed.
  if (!Observateurs().reglagesPageDocument(doc, 0, &ps)) InitReglagesPage(&ps, 0);

  // Copied: reading bar positions may lay the score out again and free the items.
  const Rect sys = it->displayFrame;
  const int16_t premiere = it->firstMeasure;
  const int32_t dx = GetXDebutMesure(score, bar) - GetXDebutMesure(score, premiere);
  const int32_t w = GetXDebutMesure(score, bar + 1) - GetXDebutMesure(score, bar);
  int32_t left = sys.left + dx, right = left + w;
  // Mirrored drawing counts from the right edge. For a system from 100 to 500, dx 50 and w 80, the
  // bar spans 150 to 230 normally and 370 to 450 mirrored.
  if (IsDessinMiroir()) {
    right = sys.right - dx;
    left = right - w;
  }
  int32_t top, bottom;
  if (ps.PrintRuler) {
    top = sys.top;
    bottom = sys.top + DocToScreen(20) - (shortened ? DocToScreen(4) : 0);
  } else {
    // The rows lie above the system here, and the bottom is raised only while the handles are
    // shown.
    top = sys.top - 16;
    bottom = sys.top - (shortened && IsPoigneesAffichees(score) ? 4 : 0);
  }
  if (out != nullptr) *out = Rect{C16(top), C16(left), C16(bottom), C16(right)};
  if (band != nullptr) *band = Rect{C16(top), sys.left, C16(bottom), sys.right};
  return true;
}
