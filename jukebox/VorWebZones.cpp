#include "jukebox/VorWebZones.h"

#include "engine/layout/GeometrieMesures.h"
#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/layout/Miroir.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "jukebox/ExportVorWeb.h"
#include "jukebox/VorWebChunks.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/errors/IxelErrors.h"

namespace {

bool gVwzOuverte = false;
std::vector<ZoneVorWeb> gVwzZones;
std::vector<TempsZoneVorWeb> gVwzTemps;
void ResetVorWebZones() {
  gVwzOuverte = false;
  gVwzZones.clear();
  gVwzTemps.clear();
}
[[maybe_unused]] const bool kVorWebZonesReset = RegisterStateReset(StateLayer::kUpper, ResetVorWebZones);

bool VwzArea(void* p) {
  auto* i = static_cast<std::pair<DocumentPartition*, int32_t>*>(p);
  return WriteAreaVorWeb(i->first, nullptr, i->second);
}

// The frame a system was drawn in, else the one the layout gave it.
Rect VwzCadre(const ItemMiseEnPage& it) {
  const Rect& d = it.displayFrame;
  return d.right > d.left ? d : it.frame;
}

}  // namespace

void InitZonesVorWeb() {
  gVwzZones.clear();
  gVwzOuverte = true;
}

void LibereZonesVorWeb() {
  gVwzZones.clear();
  gVwzOuverte = false;
}

const std::vector<ZoneVorWeb>* GetZonesVorWeb() { return gVwzOuverte ? &gVwzZones : nullptr; }

void AddAreaVorWeb(int32_t value, const Rect& r, const std::vector<int32_t>* ranges, float scale) {
  if (!gVwzOuverte) {
    IxelCollapse("GTabArea not inited");
    return;
  }
  auto mul = [scale](int16_t v) { return static_cast<int32_t>(static_cast<float>(v) * scale); };
  gVwzZones.push_back(ZoneVorWeb{value, mul(r.left), mul(r.right), mul(r.top), mul(r.bottom),
                                 ranges ? *ranges : std::vector<int32_t>{}});
}

bool WriteAreaVorWeb(DocumentPartition*, ReglagesVorWeb*, int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= gVwzZones.size()) return false;
  const ZoneVorWeb& z = gVwzZones[static_cast<size_t>(index)];
  if (!WriteLongChunk(z.value + 1) || !WriteFrameChunk(z.left, z.top, z.right, z.bottom)) return false;
  for (size_t k = 0; k + 1 < z.ranges.size(); k += 2)
    if (!WritePairChunk("Range", z.ranges[k], z.ranges[k + 1])) return false;
  return true;
}

bool WriteAreaListVorWeb(DocumentPartition* doc, ReglagesVorWeb* settings) {
  for (size_t i = 0; gVwzOuverte && i < gVwzZones.size(); ++i) {
    std::pair<DocumentPartition*, int32_t> c{doc, static_cast<int32_t>(i)};
    if (!WriteListVorWeb("Area", 0, VwzArea, &c, settings)) return false;
  }
  return true;
}

// Least form: the settings' layout callback, the page-setup dialog and the engraver's position
//   pairs are missing; the pages are taken as laid out and drawn for the current view.
bool BuildPageAreasVorWeb(DocumentPartition* doc, ReglagesVorWeb* settings) {
  InitZonesVorWeb();
  PartitionHandle score = doc ? doc->currentScore : nullptr;
  int32_t suivante = 0;
  const int32_t pages = score ? std::min(settings->pageCount, NbEntreesTablePages(score)) : 0;
  for (int32_t p = 0; p < pages; ++p) {
    const EntreeMiseEnPage* page = GetEntreeMiseEnPage(score, p);
    if (page == nullptr) continue;
    const Rect feuille = page->drawnPage;
    const int32_t largeur = feuille.right - feuille.left;
    if (largeur <= 0) continue;
    const float echelle = 1000.0f / static_cast<float>(largeur);
    for (int32_t i = 0; i < NbItemsPage(score, p); ++i) {
      const ItemMiseEnPage* it = GetItemPage(score, p, i);
      if (it == nullptr || it->kind != ItemSysteme || it->endMeasure <= it->firstMeasure) continue;
      const Rect cadre = VwzCadre(*it);
      const int32_t f = it->firstMeasure, e = it->endMeasure;
      for (; suivante < f; ++suivante) AddAreaVorWeb(p, Rect{}, nullptr, 1.0f);
      const int32_t u = GetXDebutMesure(score, f), l = GetXDebutMesure(score, e) - u;
      const int32_t w = cadre.right - cadre.left;
      for (int32_t j = f; j < e; ++j) {
        const int32_t a = GetXDebutMesure(score, j) + GetLargeurEnteteMesure(score, j) - u;
        const int32_t b = GetXDebutMesure(score, j + 1) - u;
        Rect r{cadre.top, static_cast<int16_t>(cadre.left + (l > 0 ? a * w / l : 0)), cadre.bottom,
               static_cast<int16_t>(cadre.left + (l > 0 ? b * w / l : 0))};
        // Only the rectangle is mirrored: the bar geometry above reads the layout as it is.
        bool avant = false;
        const int16_t somme = SelectMiroirEntree(score, p, &avant);
        RectMiroir(&r);
        RestaureMiroir(somme, avant);
        r = Rect{static_cast<int16_t>(r.top - feuille.top), static_cast<int16_t>(r.left - feuille.left),
                 static_cast<int16_t>(r.bottom - feuille.top), static_cast<int16_t>(r.right - feuille.left)};
        AddAreaVorWeb(p, r, nullptr, echelle);
      }
      suivante = e;
    }
  }
  const bool ok = WriteAreaListVorWeb(doc, settings);
  LibereZonesVorWeb();
  return ok;
}

void InitTempsZonesVorWeb() { gVwzTemps.clear(); }
void AjouteTempsZoneVorWeb(int16_t staff, int16_t area, int32_t ms) { gVwzTemps.push_back({staff, area, ms}); }
const std::vector<TempsZoneVorWeb>& GetTempsZonesVorWeb() { return gVwzTemps; }
void LibereTempsZonesVorWeb() { gVwzTemps.clear(); }
