#include "engine/editing/Defilement.h"

#include <algorithm>

#include "engine/drawing/ZonePartition.h"
#include "engine/editing/Fenetres.h"
#include "engine/layout/CurseurLecture.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/layout/MetriquesPages.h"
#include "engine/layout/ModesVue.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "toolkit/controls/IxelControls.h"

namespace {

// Every window of the score's document that shows this score.
template <typename F>
void PourFenetresPartition(PartitionHandle score, F f) {
  if (score == nullptr || *score == nullptr) return;
  DocumentPartition* doc = (*score)->document;
  if (doc == nullptr) return;
  for (DocumentPartition* d = GetDocumentOfWindow(doc); d != nullptr; d = d->nextInGroup)
    if (d->currentScore == score) f(d);
}

int32_t HauteurContenu(PartitionHandle score) {
  int32_t h = 32;
  if ((*score)->staves == nullptr) return h;
  for (int16_t i = 0; i < (*score)->staffCount; ++i) {
    PorteeHandle staff = (*score)->staves[i];
    if (staff != nullptr && (*staff)->shown && !(*staff)->hidden) h += (*staff)->hauteurPortee;
  }
  return h;
}

int32_t ScrollBy(ControlHandle bar, int32_t delta) {
  const int32_t avant = GetControlValue(bar);
  SetControlValue(bar, avant + delta);
  return GetControlValue(bar) - avant;
}

}  // namespace

void AjusteDefilementHorizontal(PartitionHandle score) {
  PourFenetresPartition(score, [score](DocumentPartition* d) {
    if (d->barreDefilementH == nullptr || IsVueModePage(d)) return;
    if (IsDocVueMode1(d)) {
      AjusteDefilementHPages(d);
      return;
    }
    Rect zone{};
    ZonePartition(d, 1, &zone);
    const int32_t largeur = std::max(0, zone.right - zone.left);
    const int32_t fin = GetXDebutNotesMesure(score, (*score)->measureCount + 1);
    const int32_t maximum = std::max(0, GetTempsOfX(score, fin - largeur)) + kMargeDefilementH;
    if (GetControl32BitMaximum(d->barreDefilementH) != maximum) SetControl32BitMaximum(d->barreDefilementH, maximum);
    IxelSetControlViewSize(d->barreDefilementH, GetTempsOfX(score, largeur));
  });
}

void AjusteDefilementVertical(PartitionHandle score) {
  PourFenetresPartition(score, [score](DocumentPartition* d) {
    // While pages are rendered the window keeps the bars of its own view.
    if (d->barreDefilementV == nullptr || IsVueModePage(d)) return;
    if (IsDocVueMode1(d)) {
      AjusteDefilementVPages(d);
      return;
    }
    Rect zone{};
    ZonePartition(d, 1, &zone);
    const int32_t maximum = std::max(0, HauteurContenu(score) + zone.top - zone.bottom);
    int32_t haut = zone.top;
    // Content that shrank below the scroll value: the picture follows the lower value.
    if (maximum < GetControlValue(d->barreDefilementV)) {
      haut += HauteurBandeaux(d);
      InvalideZonePartition(d, 15);
    }
    SetControl32BitMaximum(d->barreDefilementV, maximum);
    IxelSetControlViewSize(d->barreDefilementV, std::max(0, zone.bottom - haut));
  });
}

void AjusteDefilements(PartitionHandle score) {
  AjusteDefilementHorizontal(score);
  AjusteDefilementVertical(score);
}

int32_t TempsDefilementDocument(DocumentPartition* doc) {
  if (doc == nullptr || doc->barreDefilementH == nullptr || IsDocVueMode1(doc)) return 0;
  return GetControlValue(doc->barreDefilementH);
}

void SetPositionDefilementH(DocumentPartition* doc, int32_t ticks) {
  if (doc == nullptr || doc->barreDefilementH == nullptr || IsDocVueMode1(doc)) return;
  SetControlValue(doc->barreDefilementH, ticks);
}

int32_t DefileHorizontalement(DocumentPartition* doc, int32_t amount) {
  if (doc == nullptr) return 0;
  if (doc->barreDefilementH != nullptr) amount = -ScrollBy(doc->barreDefilementH, -amount);
  if (amount != 0) InvalideZonePartition(doc, 13);
  return amount;
}

void DefileVerticalement(DocumentPartition* doc, int32_t amount) {
  if (doc == nullptr || doc->barreDefilementV == nullptr) return;
  EffaceCurseurLecture(doc);
  if (ScrollBy(doc->barreDefilementV, -amount) != 0) InvalideZonePartition(doc, 15);
}
