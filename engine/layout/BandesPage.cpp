/*
 * Answers which measure, edit icon or drag handle of the page view's bands lies under a point. The
 * bands are stacked in a fixed order (ruler, chord grid, rhythms, accompaniments), and a band's
 * place is the sum of the heights of those before it, a hidden one counting 0. TrouveMesureBande
 * does the search for the measure queries, while the icon queries find the system beside the point
 * and then test a small rectangle at its left. Nothing is kept between calls: page settings and
 * heights are asked for again each time.
 */
#include "engine/layout/BandesPage.h"

#include <algorithm>

#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/layout/MiseEnPage.h"
#include "engine/layout/RecherchesPages.h"
#include "engine/layout/Zoom.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/prefs/PrefsGenerales.h"
#include "engine/score/Observateurs.h"
#include "engine/score/MesureRecord.h"
#include "engine/score/Partition.h"
#include "engine/score/Document.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

enum Bande : int16_t { BandeRegle = 1, BandeGrille = 2, BandeRythmes = 3, BandeAccompagnements = 4 };

// Both halves come out signed, so points left of or above the origin work: 0x0064FFF6 is h 100, v
// -10.
int16_t H(int32_t point) { return static_cast<int16_t>(static_cast<uint32_t>(point) >> 16); }
int16_t V(int32_t point) { return static_cast<int16_t>(point & 0xFFFF); }
// Right and bottom edges are outside, so a point on the border of two adjoining strips belongs to
// one of them only.
bool Dans(const Rect& r, int32_t h, int32_t v) { return h >= r.left && h < r.right && v >= r.top && v < r.bottom; }
// Keeps the low 16 bits without clamping, so sums passed here must already fit a Rect side.
int16_t C16(int32_t v) { return static_cast<int16_t>(v); }

// The settings are those of page 0. When the observer has none to give, the defaults are filled
// in, so callers always get a usable setup.
PageSetup Principal(DocumentPartition* doc) {
  PageSetup ps{};
  if (!Observateurs().reglagesPageDocument(doc, 0, &ps)) InitReglagesPage(&ps, 0);
  return ps;
}

bool Allumee(const PageSetup& ps, int16_t b) {
  switch (b) {
    case BandeRegle: return ps.PrintRuler != 0;
    case BandeGrille: return ps.PrintChordGrid != 0;
    case BandeRythmes: return ps.PrintRythmsMatrix != 0;
    default: return ps.PrintAccompanimentsMatrix != 0;
  }
}

// A band's height in screen units; a band that is off takes no room.
int32_t Hauteur(DocumentPartition* doc, const PageSetup& ps, int16_t b) {
  if (!Allumee(ps, b)) return 0;
  // The callback's height is in document units like the ruler's 20, and a negative answer counts
  // as no height.
  return DocToScreen(b == BandeRegle ? 20 : std::max<int16_t>(0, RappelsPage().hauteurBande(doc, b)));
}

// With heights of 20, 30 and 40 for ruler, grid and rhythms, the rhythm band starts at 50 and the
// accompaniment band at 90. Keep which to 0 or 1: the test here is for 0, while the callers choose
// their band by testing for 1.
int32_t Decalage(DocumentPartition* doc, const PageSetup& ps, int32_t which) {
  int32_t o = Hauteur(doc, ps, BandeRegle) + Hauteur(doc, ps, BandeGrille);
  if (which == 0) o += Hauteur(doc, ps, BandeRythmes);
  return o;
}

// Table 3 is preferred and table 0 stands in when it is absent. The index is checked against the
// size of the handle, not the score's measure count, and the pointer is good only while the table
// stays where it is.
const MesureRecord* MesureMiseEnPage(PartitionHandle score, int32_t m) {
  Handle t = (*score)->measureTables[3] != nullptr ? (*score)->measureTables[3] : (*score)->measureTables[0];
  if (t == nullptr || m < 0) return nullptr;
  const int32_t n = IxelGetHandleSize(t) / static_cast<int32_t>(sizeof(MesureRecord));
  return m < n ? reinterpret_cast<const MesureRecord*>(*t) + m : nullptr;
}

int32_t TailleIcone() { return IsIconeZoomPortee() ? 24 : 12; }

// The unmirrored display area of the system left of which the point lies, moved by (dh, dv).
bool Systeme(DocumentPartition* doc, int32_t point, int32_t dh, int32_t dv, Rect* out) {
  // The icons lie outside the system, so the search uses a shifted point: with a system starting
  // at h 100 and an icon of 12, a point at 95 is looked up at 107.
  ItemMiseEnPage it{};
  if (!TrouveItemDeTypeAuPoint(doc, point, C16(dh), C16(dv), ItemSysteme, &it)) return false;
  *out = it.unmirroredFrame;
  return true;
}

// The icon of a band (chord grid, matrices) spanning rows top..bottom below the system top.
bool DansIcone(DocumentPartition* doc, int32_t point, int32_t haut, int32_t bas) {
  const int32_t z = TailleIcone();
  Rect s{};
  if (!Systeme(doc, point, z, 0, &s)) return false;
  // The shifted point may hit the system far from the icon, so the real point is tested here. The
  // rectangle ends at the system's left edge, which leaves out points inside the system.
  const Rect icone{C16(s.top + haut), C16(s.left - z), C16(s.top + bas), s.left};
  return Dans(icone, H(point), V(point));
}

bool IconeMatrice(DocumentPartition* doc, int32_t point, int32_t which, bool poignee) {
  if (doc == nullptr || !doc->pageEditIcons) return false;
  const PageSetup ps = Principal(doc);
  const int16_t b = which == 1 ? BandeRythmes : BandeAccompagnements;
  if (!Allumee(ps, b)) return false;
  const int32_t o = Decalage(doc, ps, which), z = TailleIcone();
  // The icon is square and hangs from the top of its band.
  if (!poignee) return DansIcone(doc, point, o, o + z);
  // With a band at 50, a height of 40 and icons of 12, the rhythm handle takes rows 86 to 102 and
  // the accompaniment handle rows 86 to 90.
  const int32_t h = Hauteur(doc, ps, b);
  // The rhythm handle reaches below its band by the icon size; the accompaniment's ends there.
  return DansIcone(doc, point, o + h - 4, o + h + (which == 1 ? z : 0));
}

}  // namespace

bool TrouveMesureBande(DocumentPartition* doc, int32_t point, int32_t offset, int32_t height, int32_t* measure,
                       Rect* band, Rect* bar) {
  if (doc == nullptr || doc->currentScore == nullptr) return false;
  PartitionHandle score = doc->currentScore;
  const PageSetup ps = Principal(doc);
  if (!ps.PrintRuler) offset += 16;
  const int32_t n = (*score)->measureCount;
  for (int32_t m = 0; m < n; ++m) {
    Rect r{}, systeme{};
    // Measures for which the callback gives no rectangle are passed over; the first strip that
    // holds the point wins.
    if (!RappelsPage().rectMesure(doc, m, &r, &systeme)) continue;
    const int32_t haut = r.top + offset, bas = haut + height;
    const Rect bande{C16(haut), r.left, C16(bas), r.right};
    if (!Dans(bande, H(point), V(point))) continue;
    if (band != nullptr) *band = Rect{C16(haut), systeme.left, C16(bas), systeme.right};
    if (bar != nullptr) *bar = bande;
    if (measure != nullptr) {
      // LastBar serves as an exclusive end: with LastBar 8 and 10 measures the last index that can
      // be answered is 7.
      const int32_t limite = std::min<int32_t>(ps.LastBar, n) - 1;
      int32_t k = m;
      while (k < limite) {
        const MesureRecord* suite = MesureMiseEnPage(score, k + 1);
        // Hidden followers are taken in one by one: a hit on measure 4 with 5 and 6 hidden answers
        // 6. The two rectangles still describe measure 4. The run also ends where the layout table
        // has no record.
        if (suite == nullptr || suite->invisible != 1) break;
        ++k;
      }
      *measure = k;
    }
    return true;
  }
  return false;
}

bool TrouveMesureBandeRegle(DocumentPartition* doc, int32_t point, int32_t* measure) {
  if (doc == nullptr) return false;
  const PageSetup ps = Principal(doc);
  if (ps.PrintRuler) return TrouveMesureBande(doc, point, 0, DocToScreen(20), measure, nullptr, nullptr);
  // The -16 cancels the 16 that TrouveMesureBande adds without a ruler, so the strip is exactly
  // the 16 rows of the measure's own rectangle.
  if (doc->pageEditIcons) return TrouveMesureBande(doc, point, -16, 16, measure, nullptr, nullptr);
  return false;
}

bool TrouveMesureBandeGrille(DocumentPartition* doc, int32_t point, int32_t* measure, Rect* band, Rect* bar) {
  if (doc == nullptr) return false;
  const PageSetup ps = Principal(doc);
  if (!ps.PrintChordGrid) return false;
  // With the ruler off its height is 0, and the strip moves down only by the 16 that the search
  // adds itself.
  return TrouveMesureBande(doc, point, Hauteur(doc, ps, BandeRegle), Hauteur(doc, ps, BandeGrille), measure, band,
                           bar);
}

bool TrouveMesureBandeMatrice(DocumentPartition* doc, int32_t point, int32_t which, int32_t* measure, Rect* band,
                              Rect* bar) {
  if (doc == nullptr) return false;
  const PageSetup ps = Principal(doc);
  const int16_t b = which == 1 ? BandeRythmes : BandeAccompagnements;
  if (!Allumee(ps, b)) return false;
  return TrouveMesureBande(doc, point, Decalage(doc, ps, which), Hauteur(doc, ps, b), measure, band, bar);
}

int32_t DecalageBandeMatrice(DocumentPartition* doc, int32_t which) {
  // Counts the bands alone: the extra 16 of TrouveMesureBande is not included. A matrix that is
  // off still gets the place it would have.
  if (doc == nullptr) return 0;
  return Decalage(doc, Principal(doc), which);
}

bool PointDansIconeRegle(DocumentPartition* doc, int32_t point) {
  if (doc == nullptr || !doc->pageEditIcons) return false;
  // Without a ruler the icon sits 16 rows higher, above the system: for a top of 200 it covers
  // rows 184 to 196. The lookup moves the point down by the same 16 to reach the system. Unlike
  // the other icons, this one stays 12 wide whatever the icon zoom.
  const int32_t d = Principal(doc).PrintRuler ? 0 : 16;
  Rect s{};
  if (!Systeme(doc, point, 12, d, &s)) return false;
  const Rect icone{C16(s.top - d), C16(s.left - 12), C16(s.top - d + 12), s.left};
  return Dans(icone, H(point), V(point));
}

bool PointDansIconeGrille(DocumentPartition* doc, int32_t point) {
  if (doc == nullptr || !doc->pageEditIcons) return false;
  const PageSetup ps = Principal(doc);
  if (!ps.PrintChordGrid) return false;
  const int32_t regle = Hauteur(doc, ps, BandeRegle);
  return DansIcone(doc, point, regle, regle + TailleIcone());
}

bool PointDansIconeRythmes(DocumentPartition* doc, int32_t point) { return IconeMatrice(doc, point, 1, false); }
bool PointDansPoigneeRythmes(DocumentPartition* doc, int32_t point) { return IconeMatrice(doc, point, 1, true); }
bool PointDansIconeAccompagnements(DocumentPartition* doc, int32_t point) {
  return IconeMatrice(doc, point, 0, false);
}
bool PointDansPoigneeAccompagnements(DocumentPartition* doc, int32_t point) {
  return IconeMatrice(doc, point, 0, true);
}
