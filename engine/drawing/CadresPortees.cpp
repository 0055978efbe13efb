#include "engine/drawing/CadresPortees.h"
#include <algorithm>

#include "engine/drawing/Accompagnements.h"
#include "engine/drawing/GrilleAccords.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/layout/Zoom.h"
#include "engine/score/PorteeQueries.h"
#include "toolkit/drawing/IxelPenText.h"

// The continuous view's staff frames, from the bands' foot down (page views keep theirs).
// The score keeps its own view scale, which the page view reads; a pane without a view
// rectangle has nothing to place in.
void PlaceCadresPortees(DocumentPartition* doc) {
  if (doc == nullptr || doc->currentScore == nullptr) return;
  if (doc->rectVue.bottom <= doc->rectVue.top || doc->rectVue.right <= doc->rectVue.left) return;
  PartitionHandle score = doc->currentScore;
  if (IsPartitionVueModePage(score) || IsVueMode1(score)) return;
  const float echelle = GetViewScale(score);
  PlacePorteesVueDefilee(doc);
  SetViewScale(score, echelle);
}

// The rhythm and accompaniment bands sit under the ruler and the chord grid, across the
// whole view (their header column included).
void InvalideBandeauPlages(DocumentPartition* doc) {
  if (doc == nullptr || doc->currentScore == nullptr) return;
  if (IsPartitionVueModePage(doc->currentScore) || IsVueMode1(doc->currentScore)) return;
  const int32_t hauteur = HauteurMatriceRythmes(doc) + HauteurMatriceAccompagnements(doc);
  if (hauteur <= 0) return;
  Rect zone{};
  ZonePartition(doc, 15, &zone);
  Rect r = zone;
  r.top = static_cast<int16_t>(zone.top + HauteurRegle(doc) + HauteurGrilleAccords(doc));
  r.bottom = static_cast<int16_t>(std::min<int32_t>(r.top + hauteur, zone.bottom));
  if (r.bottom > r.top) InvalideRectDocument(doc, &r);
}
