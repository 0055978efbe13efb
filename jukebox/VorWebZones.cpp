/*
 * Measures where bars and sung syllables lie on the exported pictures and writes those rectangles
 * as "Area" lists. One process-wide table carries them: it is opened, filled, written and closed,
 * and the same table serves the pages and the lyrics in turn, so one use must be finished before
 * the next begins. For pages, CollectPageAreasVorWeb reads the layout and BuildPageAreasVorWeb
 * writes and discards the result. For lyrics, writing the picture fills the table as a side
 * effect, and the area list that follows writes it out. The start times go into a second table
 * with its own lifetime, which closing the first leaves intact.
 */
#include "jukebox/VorWebZones.h"

#include <algorithm>

#include "engine/audio/TempsLecture.h"
#include "engine/editing/LignesParoles.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/layout/Miroir.h"
#include "engine/score/Document.h"
#include "engine/score/OrdreJeu.h"
#include "engine/score/Partition.h"
#include "jukebox/ExportVorWeb.h"
#include "jukebox/SuiviParoles.h"
#include "jukebox/VorWebChunks.h"
#include "jukebox/VorWebImages.h"
#include "jukebox/VorWebSynchro.h"
#include "formats/vector/SVGWriter.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelPictures.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/text/IxelTextEdit.h"
#include "toolkit/errors/IxelErrors.h"

namespace {

// While this is false GetZonesVorWeb returns null and AddAreaVorWeb refuses entries, so an empty
// table and a closed one can be told apart.
bool gVwzOuverte = false;
bool gVwzPretes = false;  // the page areas were collected ahead
std::vector<ZoneVorWeb> gVwzZones;
std::vector<TempsZoneVorWeb> gVwzTemps;
void ResetVorWebZones() {
  gVwzOuverte = false;
  gVwzPretes = false;
  gVwzZones.clear();
  gVwzTemps.clear();
}
[[maybe_unused]] const bool kVorWebZonesReset = RegisterStateReset(StateLayer::kUpper, ResetVorWebZones);

// List callback: p points to a pair on the caller's stack, used during the call. The settings are
// passed as null because WriteAreaVorWeb does not read them.
bool VwzArea(void* p) {
  auto* i = static_cast<std::pair<DocumentPartition*, int32_t>*>(p);
  return WriteAreaVorWeb(i->first, nullptr, i->second);
}

// The frame a system was drawn in, else the one the layout gave it.
Rect VwzCadre(const ItemMiseEnPage& it) {
  const Rect& d = it.displayFrame;
  return d.right > d.left ? d : it.frame;
}

// The lyrics of a staff laid out 600 wide and centred, as the lyrics picture shows them, with
// their syllable table; the measuring port is current while it lives.
struct ParolesVorWeb {
  TEHandle te = nullptr;
  Handle syllables = nullptr;
  PortRecord* port = nullptr;
  PortRecord* avant = nullptr;
  int16_t hauteur = 0;
  // Frees whatever was made so far, so VwzPrepareParoles can return early at any step. The former
  // port is made current again before the offscreen one is disposed, which would otherwise still
  // be the current port.
  ~ParolesVorWeb() {
    if (te != nullptr) TEDispose(te);
    if (syllables != nullptr) IxelDisposeHandle(syllables);
    if (port != nullptr) {
      SetPort(avant);
      DisposeOffscreenPort(port);
    }
  }
};

bool VwzPrepareParoles(PorteeHandle staff, ParolesVorWeb* p) {
  // Remembered before the new port is selected; the destructor puts it back if a port was made.
  p->avant = CurrentPort();
  p->port = NewOffscreenPort(600, 16, 32, 1);
  if (p->port == nullptr) return false;
  SetPort(p->port);
  p->syllables = IxelNewHandle(0, FourCC("tkar"));
  if (p->syllables == nullptr) return false;
  p->te = AnalyseParoles(staff, 1, false, false, p->syllables, 0, 0, 0, false);
  if (p->te == nullptr) return false;
  TESetWordWrap(1, p->te);
  TESetAlignment(1, p->te);
  (*p->te)->viewRect = Rect{0, 0, 32000, 600};
  (*p->te)->destRect = LongRect{0, 600, 0, 3200000};
  // The line breaks depend on the 600 wide rectangles, wrapping and alignment set above, so this
  // comes after them and before any position is asked for.
  TECalText(p->te);
  Point fin{};
  TEGetPoint((*p->te)->length, p->te, &fin);
  // The position after the last character gives the height. It is limited before the cast, so that
  // a very long text stays at 32000 instead of wrapping to a negative int16_t.
  p->hauteur = static_cast<int16_t>(std::clamp<int32_t>(fin.v, 0, 32000));
  (*p->te)->viewRect.bottom = p->hauteur;
  (*p->te)->destRect.bottom = p->hauteur;
  return true;
}

// The text drawn as one SVG document; null when the conversion fails.
Handle VwzSvgParoles(const ParolesVorWeb& p) {
  const Rect cadre{0, 0, p.hauteur, 600};
  // The text is drawn while a picture records it, and that recording is what gets converted. The
  // picture is freed on both outcomes; the SVG handle passes to the caller.
  PicHandle image = StartPicture(&cadre);
  if (image == nullptr) return nullptr;
  TEUpdate(&cadre, p.te);
  EndPictureRecording();
  ChargePolicesSVGInstallation();
  Handle svg = IxelNewHandle(0, FourCC("hand"));
  if (svg != nullptr && IxelPictureToSVG(reinterpret_cast<Handle>(image), &cadre, svg) != 1)
    svg = IxelDisposeHandle(svg);
  KillPicture(image);
  return svg;
}

// One area per syllable sung (a sixty-fourth note apart), a zero-size one at the start of each
// rest longer than a quarter note, and a closing one; each area's start in the area-time table.
void VwzZonesSyllabes(PartitionHandle score, PorteeHandle staff, int16_t k, const ParolesVorWeb& p) {
  const char* texte = *TEGetText(p.te);
  const int32_t longueurTexte = (*p.te)->length;
  Rect boite{};
  // trou is the time the current rest began, -1 outside a rest; precedente is the text offset of
  // the last syllable met, so later steps inside the same syllable add nothing.
  int32_t trou = -1, precedente = -1;
  auto ajoute = [&](int32_t temps, const Rect& r) {
    // The index the new area is about to take. The time must be recorded before the area is added:
    // with 3 entries in the table both get number 3.
    const auto n = static_cast<int16_t>(GetZonesVorWeb() ? GetZonesVorWeb()->size() : 0);
    AjouteTempsZoneVorWeb(k, n, TicksEnMillisecondes(score, temps, 1));
    AddAreaVorWeb(0, r, nullptr, 1.0f);
  };
  const int32_t fin = GetTempsFinPartition(score);
  for (int32_t t = 0; t < fin; t += 2520) {
    int16_t longueur = 0;
    const int32_t o = SyllabeAuTemps(staff, t, &longueur, p.syllables, nullptr, nullptr);
    if (o < 0) {
      if (trou == -1) trou = t;
      continue;
    }
    if (o == precedente || longueur <= 0) continue;
    precedente = o;
    // The syllable's range is cut to the text, then stripped of blanks and control characters at
    // both ends. The unsigned cast keeps bytes above 127 from counting as negative and being
    // stripped too.
    int32_t debut = o, bout = std::min<int32_t>(o + longueur, longueurTexte);
    while (debut < bout && static_cast<uint8_t>(texte[debut]) <= 32) ++debut;
    while (bout > debut && static_cast<uint8_t>(texte[bout - 1]) <= 32) --bout;
    if (debut >= bout) continue;
    Point a{}, b{};
    TEGetPoint(debut, p.te, &a);
    TEGetPoint(bout, p.te, &b);
    // When the end point falls on another line than the start, the last character is left out, so
    // that the box does not take in the following line.
    TEGetSelectionBounds(debut, a.v == b.v ? bout : bout - 1, &boite, p.te);
    // A selection up to a line's end reaches the right edge: the box ends with the syllable.
    if (a.v == b.v && b.h > a.h) boite.right = std::min(boite.right, b.h);
    // A rest of exactly 40320 adds nothing, one step more (42840) does. The area sits at the
    // corner of the syllable about to start and must be added before it, to keep the areas in time
    // order.
    if (trou != -1 && t - trou > 40320) ajoute(trou, Rect{boite.top, boite.left, boite.top, boite.left});
    ajoute(t, boite);
    trou = -1;
  }
  // The closing area has no width and stands at the right edge of the last box.
  ajoute(trou, Rect{boite.top, boite.right, boite.bottom, boite.right});
}

// What the list callbacks of WriteLyricsViewVorWeb need, handed over through their void pointer
// since they capture nothing.
struct VwzVue {
  DocumentPartition* doc;
  ReglagesVorWeb* settings;
  int16_t staff;
};

}  // namespace

void InitZonesVorWeb() {
  gVwzZones.clear();
  gVwzOuverte = true;
}

void LibereZonesVorWeb() {
  gVwzZones.clear();
  gVwzOuverte = false;
  // Without this the next BuildPageAreasVorWeb would take the emptied table for collected areas
  // and write none.
  gVwzPretes = false;
}

const std::vector<ZoneVorWeb>* GetZonesVorWeb() { return gVwzOuverte ? &gVwzZones : nullptr; }

void AddAreaVorWeb(int32_t value, const Rect& r, const std::vector<int32_t>* ranges, float scale) {
  if (!gVwzOuverte) {
    IxelCollapse("GTabArea not inited");
    return;
  }
  // The cast drops the fraction: 100 at a scale of 1.68 gives 168.
  auto mul = [scale](int16_t v) { return static_cast<int32_t>(static_cast<float>(v) * scale); };
  gVwzZones.push_back(ZoneVorWeb{value, mul(r.left), mul(r.right), mul(r.top), mul(r.bottom),
                                 ranges ? *ranges : std::vector<int32_t>{}});
}

bool WriteAreaVorWeb(DocumentPartition*, ReglagesVorWeb*, int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= gVwzZones.size()) return false;
  const ZoneVorWeb& z = gVwzZones[static_cast<size_t>(index)];
  // The stored index counts from 0 and the written one from 1, so lyrics areas, stored with 0, are
  // written with 1.
  if (!WriteLongChunk(z.value + 1) || !WriteFrameChunk(z.left, z.top, z.right, z.bottom)) return false;
  // Testing k + 1 leaves out a last value without a partner and needs no subtraction from the size
  // of an empty list.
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

void CollectPageAreasVorWeb(DocumentPartition* doc, ReglagesVorWeb* settings) {
  InitZonesVorWeb();
  PartitionHandle score = doc ? doc->currentScore : nullptr;
  // The first bar that has no area yet. With systems met in bar order, the table index of an area
  // is its bar number.
  int32_t suivante = 0;
  const int32_t pages = score ? std::min(settings->pageCount, NbEntreesTablePages(score)) : 0;
  // The areas lie on the page pictures, 1000 wide for the page the items were laid out on:
  // the drawn page enlarged by the document's page scale.
  const float s = doc->metriquesPages.echellePage;
  // A page scale outside 0.05 to 10 is ignored and taken as 1.
  const float agrandi = s > 0.05f && s <= 10.0f ? 1.0f / s : 1.0f;
  for (int32_t p = 0; p < pages; ++p) {
    const EntreeMiseEnPage* page = GetEntreeMiseEnPage(score, p);
    if (page == nullptr) continue;
    const Rect feuille = page->drawnPage;
    const float largeur = static_cast<float>(feuille.right - feuille.left) * agrandi;
    if (largeur <= 0) continue;
    // For example, a drawn page 500 wide at page scale 0.5 counts as 1000 wide and gives a scale
    // of 1; at page scale 1 it gives 2.
    const float echelle = 1000.0f / largeur;
    for (int32_t i = 0; i < NbItemsPage(score, p); ++i) {
      const ItemMiseEnPage* it = GetItemPage(score, p, i);
      if (it == nullptr || it->kind != ItemSysteme || it->endMeasure <= it->firstMeasure) continue;
      const Rect cadre = VwzCadre(*it);
      const int32_t f = it->firstMeasure, e = it->endMeasure;
      // Bars skipped before this system get empty rectangles, which keeps the following indexes
      // equal to the bar numbers.
      for (; suivante < f; ++suivante) AddAreaVorWeb(p, Rect{}, nullptr, 1.0f);
      // u is the system's origin and l its width in layout units; the bars are spread over the
      // frame in that proportion.
      const int32_t u = GetXDebutMesure(score, f), l = GetXDebutMesure(score, e) - u;
      const int32_t w = cadre.right - cadre.left;
      for (int32_t j = f; j < e; ++j) {
        // The area starts after the bar's header and ends where the next bar begins. With l = 1000
        // and a frame from 20 to 520, a = 200 and b = 400 give 120 and 220. If l is not positive
        // both sides fall on the frame's left edge.
        const int32_t a = GetXDebutMesure(score, j) + GetLargeurEnteteMesure(score, j) - u;
        const int32_t b = GetXDebutMesure(score, j + 1) - u;
        Rect r{cadre.top, static_cast<int16_t>(cadre.left + (l > 0 ? a * w / l : 0)), cadre.bottom,
               static_cast<int16_t>(cadre.left + (l > 0 ? b * w / l : 0))};
        // Only the rectangle is mirrored: the bar geometry above reads the layout as it is.
        bool avant = false;
        const int16_t somme = SelectMiroirEntree(score, p, &avant);
        RectMiroir(&r);
        RestaureMiroir(somme, avant);
        // Made relative to the page's corner, since AddAreaVorWeb multiplies from zero.
        r = Rect{static_cast<int16_t>(r.top - feuille.top), static_cast<int16_t>(r.left - feuille.left),
                 static_cast<int16_t>(r.bottom - feuille.top), static_cast<int16_t>(r.right - feuille.left)};
        AddAreaVorWeb(p, r, nullptr, echelle);
      }
      suivante = e;
    }
  }
  // Set even when no area was found, so that the layout is not read a second time.
  gVwzPretes = true;
}

// Least form: the settings' layout callback, the page-setup dialog and the engraver's position
//   pairs are missing; the pages are taken as laid out and drawn for the current view.
bool BuildPageAreasVorWeb(DocumentPartition* doc, ReglagesVorWeb* settings) {
  if (!gVwzPretes) CollectPageAreasVorWeb(doc, settings);
  // The collected areas serve one write; the next call reads the layout again unless they are
  // collected anew.
  gVwzPretes = false;
  const bool ok = WriteAreaListVorWeb(doc, settings);
  LibereZonesVorWeb();
  return ok;
}

// Kept apart from the area table, so the times of several staves can pile up while that table is
// emptied for each of them.
void InitTempsZonesVorWeb() { gVwzTemps.clear(); }
void AjouteTempsZoneVorWeb(int16_t staff, int16_t area, int32_t ms) { gVwzTemps.push_back({staff, area, ms}); }
const std::vector<TempsZoneVorWeb>& GetTempsZonesVorWeb() { return gVwzTemps; }
void LibereTempsZonesVorWeb() { gVwzTemps.clear(); }

bool WriteLyricsPictureVorWeb(DocumentPartition* doc, ReglagesVorWeb*, int16_t k) {
  PartitionHandle score = doc ? doc->currentScore : nullptr;
  if (score == nullptr || k < 0 || k >= (*score)->staffCount || (*score)->staves[k] == nullptr) return false;
  PorteeHandle staff = (*score)->staves[k];
  ParolesVorWeb p;
  // Fails before the table is touched and before anything is written.
  if (!VwzPrepareParoles(staff, &p)) return false;
  // Emptied for this staff, so its area numbers start at 0 again.
  InitZonesVorWeb();
  Handle svg = VwzSvgParoles(p);
  // The areas are made even when the picture fails, so that the times stay in step.
  const bool ok = svg != nullptr && WritePairChunk("Range", 1, 1) && WriteFrameChunk(0, 0, 600, p.hauteur) &&
                  WriteChunkType("SvgFile", svg);
  // Writing the chunk leaves the handle with this method, which frees it whether or not the
  // writing succeeded.
  if (svg != nullptr) IxelDisposeHandle(svg);
  VwzZonesSyllabes(score, staff, k, p);
  return ok;
}

bool WriteLyricsViewVorWeb(DocumentPartition* doc, ReglagesVorWeb* settings, int16_t k) {
  PartitionHandle score = doc ? doc->currentScore : nullptr;
  if (score != nullptr && (k < 0 || k >= (*score)->staffCount)) return false;
  if (score != nullptr && !WriteStaffIdentityVorWeb(doc, (*score)->staves[k], k)) return false;
  if (!WriteTagLong("numberOfPages", 1)) return false;
  VwzVue v{doc, settings, k};
  if (settings->pictures[2].flag &&
      !WriteListVorWeb("Backgr", 0, [](void* q) {
        auto* c = static_cast<VwzVue*>(q);
        return VectBackGroundVorWeb(c->doc, c->settings, 2);
      }, &v, settings))
    return false;
  // Must come before the AreaList: writing the picture is what fills the table that list is made
  // from.
  bool ok = WriteListVorWeb("Picture", 0, [](void* q) {
    auto* c = static_cast<VwzVue*>(q);
    return WriteLyricsPictureVorWeb(c->doc, c->settings, c->staff);
  }, &v, settings);
  ok = ok && WriteListVorWeb("AreaList", 0, [](void* q) {
    auto* c = static_cast<VwzVue*>(q);
    return WriteAreaListVorWeb(c->doc, c->settings);
  }, &v, settings);
  // Reached when either list fails as well, so the table does not stay open with this staff's
  // areas.
  LibereZonesVorWeb();
  return ok;
}
