/*
 * Writes the titles of a staff's rules as text marks on the events they apply to. For each staff
 * of the group, it finds the rule of every sounding event, lets the rule's display mode decide
 * whether a label is due, sorts the labels, places the new ones clear of those already placed, and
 * stores the result as mark offsets. A working bit in each event's marks byte links the steps: it
 * is set at first, cleared when a label is kept or written, and where it remains the old labels
 * are deleted.
 */
#include "engine/tools/NomsLois.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/links/ScoreLinks.h"
#include "engine/drawing/Offscreens.h"
#include "engine/drawing/PorteesAuPoint.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/layout/Zoom.h"
#include "engine/links/OstLois.h"
#include "engine/score/Groupes.h"
#include "engine/score/Recalcul.h"
#include "engine/score/SlotsObjets.h"
#include "engine/score/TempsEvenements.h"
#include "engine/score/TimeModel.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr int16_t kStyleNomsLois = 12;
// The working bit lives in the marks byte: bit 8 of the flags byte is the shifted-head flag,
// which the labels must not disturb.
constexpr uint8_t kBitTravail = 0x08;

EvenementRecord* Evts(PorteeHandle staff) { return HandleData<EvenementRecord>((*staff)->events); }

// Null for an index out of range, which is how an event without a rule is recognised.
const LoiRecord* Loi(PorteeHandle staff, int32_t i) {
  if ((*staff)->rules == nullptr || i < 0 || i >= (*staff)->ruleCount) return nullptr;
  return HandleData<LoiRecord>((*staff)->rules) + i;
}

// Index of the last kind-100 mark of event n, -1 when none.
int32_t DerniereMarqueNom(PorteeHandle staff, int32_t n) {
  ObjetPortee* o = GetObjetSymbole(staff, n);
  if (o == nullptr || o->marques == nullptr) return -1;
  for (int32_t i = NbMarques(o->marques) - 1; i >= 0; --i)
    if (GetMarqueListe(o->marques, i)->Type == kMarqueNomLoi) return i;
  return -1;
}

// The event must already have mark i. A long title is cut to fit the field and its terminator.
void SetTexteMarque(PorteeHandle staff, int32_t n, int32_t i, const char* text) {
  MarqueRecord* m = GetMarqueListe(GetObjetSymbole(staff, n)->marques, i);
  const size_t longueur = strnlen(text, sizeof m->zone.texte - 1);
  std::memcpy(m->zone.texte, text, longueur);
  m->zone.texte[longueur] = 0;
}

// A bar starts a system when the bar before it ends a line. Bar 0 gives false; callers label a
// rule's first event anyway.
bool DebuteSysteme(PartitionHandle score, int32_t m) {
  if (m <= 0 || m > NbEntreesTableMesures(score)) return false;
  return HandleData<MesureRecord>((*score)->measureTables[0])[m - 1].IsEndOfLine != 0;
}

// Compares horizontal extents only; labels whose edges touch count as overlapping.
bool Chevauche(const LongRect& a, const LongRect& b) { return a.left <= b.right && b.left <= a.right; }

// Mark offsets are signed bytes.
int8_t Borne(int32_t v) { return static_cast<int8_t>(std::clamp(v, -127, 127)); }

}  // namespace

// Existing labels come first because placement compares a label only with earlier entries, and
// theirs do not move. Then come larger x and larger y first.
int CompareNomsLois(const EntreeNomLoi* a, const EntreeNomLoi* b) {
  if (a->isNew != b->isNew) return a->isNew ? 1 : -1;
  if (a->x != b->x) return a->x > b->x ? -1 : 1;
  if (a->y != b->y) return a->y > b->y ? -1 : 1;
  return 0;
}

// Tries rows from the top down above the staff, then from the frame's bottom up below it, then
// starts again one label width further right. Entries must be sorted and existing ones must have
// their rectangles.
void PlaceNomsLois(EntreeNomLoi* e, int32_t count, const int32_t* widths, const GeometrieNomsLois* g) {
  const int32_t o = std::max<int32_t>(1, g->height);
  const int32_t S = g->lines;
  // Lowest bottom edge allowed above the staff. With the top line at 100, spacing 8 and height 10
  // it is 54, so from a top of 0 the rows end at 10, 20, 30, 40 and 50.
  const int32_t plusBas = S - static_cast<int32_t>(std::lround(4.5 * g->spacing)) - o;
  for (int32_t i = 0; i < count; ++i) {
    if (!e[i].isNew) continue;
    // A label of no width would never move right: count it one unit wide.
    const int32_t w = std::max<int32_t>(1, widths[i]);
    const int32_t x0 = e[i].x + g->halfHead;
    LongRect r{x0, x0 + w, g->top, g->top + o};
    bool dessus = true;
    for (bool moved = true; moved && i > 0;) {
      moved = false;
      // Shifted this far, the label goes level with its symbol, with no further collision test.
      if (r.left - x0 >= g->maxShift) {
        r = {x0, x0 + w, e[i].y, e[i].y + o};
        break;
      }
      for (int32_t j = 0; j < i; ++j) {
        const LongRect& p = e[j].rect;
        if (!Chevauche(r, p)) continue;
        // Above the staff, a label lying lower than r is in the way too, so the search moves on
        // past it; below the staff the same holds upwards.
        const bool gene = dessus ? (p.top < S && p.bottom > r.top) : (p.top >= S && p.top < r.bottom);
        if (!gene) continue;
        if (dessus) {
          if (r.bottom + o <= plusBas) {
            r.top += o;
            r.bottom += o;
          } else {
            dessus = false;
            r.top = g->bottom - o;
            r.bottom = g->bottom;
          }
        } else if (r.top - o >= S + o) {
          r.top -= o;
          r.bottom -= o;
        } else {
          dessus = true;
          r.left += w;
          r.right += w;
          r.top = g->top;
          r.bottom = g->top + o;
        }
        // After a move, all earlier labels are compared again, since the new spot may hit one that
        // was clear before.
        moved = true;
        break;
      }
    }
    e[i].rect = r;
  }
}

// Least form: the staff's page geometry is its frame (top line at frame top + base line, half head
//   = half the line spacing); existing labels' rectangles come from their offsets
//   (`RectMarqueSymbole`, `PlaceMarqueSymbole` missing).
bool AfficheNomsLoisPortee(PorteeHandle staff) {
  if (staff == nullptr || (*staff)->ruleCount <= 0 || (*staff)->rules == nullptr) return true;
  PartitionHandle score = (*staff)->score;
  if (score == nullptr) return true;
  RecalculePartition(score, 5);
  const int16_t index = (*staff)->index;
  int16_t first = GetIndexTeteGroupe(score, index), last = GetIndexFinGroupe(score, index);
  if (first < 0) first = index;
  if (last < first) last = first;
  GrafPtr saved = GetOffscreenPartage();  // the scratch port is current until SetPort(saved)
  StyleTexte style{};
  GetStylePref(kStyleNomsLois, &style);
  // The font must be set before the height and the title widths are measured, as both come from
  // the current port.
  TextFont(style.font);
  TextFace(static_cast<int16_t>(style.face));
  TextSize(static_cast<float>(PointsToViewUnits(score, style.size)));
  FontInfo fi{};
  GetFontInfo(&fi);
  const int32_t hauteur = fi.ascent + fi.descent + fi.leading;

  for (int16_t p = first; p <= last && p < (*score)->staffCount; ++p) {
    PorteeHandle s = (*score)->staves[p];
    if ((*s)->rules == nullptr || (*s)->ruleCount <= 0) continue;
    // One entry per rule, -1 until its first label. Mode 2 then keeps the last bar where the rule
    // applied.
    std::vector<int16_t> memoire(static_cast<size_t>((*s)->ruleCount), -1);
    std::vector<EntreeNomLoi> entries;
    const int32_t halfHead = (*s)->lineSpacing / 2;
    for (int32_t n = 0; n < (*s)->eventCount; ++n) {
      // Set before any skip, so that events which no longer get a label lose their old one in the
      // last loop.
      Evts(s)[n].marks |= kBitTravail;
      const EvenementRecord ev = Evts(s)[n];
      if (ev.pitch < 0) continue;
      const int32_t t = GetDebutEvenement(s, n);
      const int16_t k = ChercheLoiApplicable(s, 0, &ev, GetObjetSymbole(s, n), t);
      const LoiRecord* rule = Loi(s, k);
      if (rule == nullptr) continue;
      const int32_t mode = rule->TitleDisplayMode;
      bool label = false;
      // Mode 1 labels the rule's first event on the staff, mode 2 also its first event after each
      // new system, and mode 3 every event.
      if (mode == 1) {
        label = memoire[k] == -1;
        if (label) memoire[k] = 0;
      } else if (mode == 2) {
        const int32_t m = GetMesureEvenement(s, n);
        if (memoire[k] == -1) {
          label = true;
        } else {
          // Looks at every bar passed since the rule last applied: from bar 3 to bar 6, a system
          // starting at bar 5 gives a label even if the rule had no event there.
          for (int32_t q = memoire[k] + 1; q <= m && !label; ++q) label = DebuteSysteme(score, q);
        }
        memoire[k] = static_cast<int16_t>(m);
      } else if (mode == 3) {
        label = true;
      }
      if (!label) continue;
      EntreeNomLoi e{};
      e.x = GetXEvenement(s, n) + halfHead;
      e.y = static_cast<int16_t>(GetYSymbolePoints(s, n));
      e.event = n;
      e.rule = k;
      e.staff = p;
      const int32_t existing = DerniereMarqueNom(s, n);
      e.isNew = existing < 0;
      const int32_t w = CStringWidth(rule->Title);
      if (!e.isNew) {
        // The label is kept where it stands; only its text is renewed, as the rule's title may
        // have changed.
        Evts(s)[n].marks &= static_cast<uint8_t>(~kBitTravail);
        SetTexteMarque(s, n, existing, rule->Title);
        const MarqueRecord* m = GetMarqueListe(GetObjetSymbole(s, n)->marques, existing);
        // The offsets are in points, with a positive vertical one raising the label above the
        // symbol.
        const int32_t left = e.x + PointsToViewUnits(score, m->XOffset);
        const int32_t bottom = e.y - PointsToViewUnits(score, m->YOffset);
        e.rect = {left, left + w, bottom - hauteur - DocToScreen(8), bottom};
      }
      entries.push_back(e);
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const EntreeNomLoi& a, const EntreeNomLoi& b) { return CompareNomsLois(&a, &b) < 0; });
    std::vector<int32_t> widths;
    // Measured after the sort, so that widths and entries share the same index.
    for (const EntreeNomLoi& e : entries) widths.push_back(CStringWidth(Loi(s, e.rule)->Title));
    // The shift limit of 127 points matches the largest offset a mark can hold.
    GeometrieNomsLois g{(*s)->frame.top, (*s)->frame.bottom, (*s)->frame.top + (*s)->baseLine,
                        (*s)->lineSpacing, hauteur, DocToScreen(127), halfHead};
    PlaceNomsLois(entries.data(), static_cast<int32_t>(entries.size()), widths.data(), &g);
    for (const EntreeNomLoi& e : entries) {
      if (!e.isNew) continue;
      const int32_t dx = ViewUnitsToPoints(score, e.rect.left - e.x);
      const int32_t dy = ViewUnitsToPoints(score, e.y - e.rect.bottom);
      const char* name = Loi(s, e.rule)->Title;
      int32_t i = DerniereMarqueNom(s, e.event);
      if (i < 0) {
        i = AjouteMarqueEvenement(s, e.event, kMarqueNomLoi, Borne(dx + 8), Borne(dy), 0, false);
        // With no mark made, the bit stays set and the loop below clears it.
        if (i < 0) continue;
        MarqueRecord* m = GetMarqueListe(GetObjetSymbole(s, e.event)->marques, i);
        m->police = style.font;
        m->Size = static_cast<uint8_t>(style.size);
        m->Face = static_cast<int8_t>(style.face);
      }
      SetTexteMarque(s, e.event, i, name);
      Evts(s)[e.event].marks &= static_cast<uint8_t>(~kBitTravail);
    }
    for (int32_t n = 0; n < (*s)->eventCount; ++n) {
      if (!(Evts(s)[n].marks & kBitTravail)) continue;
      // Deletes from the last label back, and stops if a deletion fails.
      for (int32_t i = DerniereMarqueNom(s, n); i >= 0 && SupprimeMarqueSymbole(s, n, i); i = DerniereMarqueNom(s, n)) {
      }
      Evts(s)[n].marks &= static_cast<uint8_t>(~kBitTravail);
    }
  }
  SetPort(saved);
  return true;
}

// Mode 2 labels depend on where systems begin, so only staves with such a rule are done again.
void ActualiseNomsLoisMode2(PartitionHandle score) {
  if (score == nullptr) return;
  for (int16_t p = 0; p < (*score)->staffCount; ++p) {
    PorteeHandle s = (*score)->staves[p];
    for (int16_t k = 0; k < (*s)->ruleCount; ++k) {
      if (Loi(s, k)->TitleDisplayMode != 2) continue;
      AfficheNomsLoisPortee(s);
      // One call handles all the rules of the staff.
      break;
    }
  }
}

// Recalculates the score first, then renews the labels of every staff, whatever the mode.
bool ActualiseNomsLoisPartition(PartitionHandle score) {
  if (score == nullptr) return true;
  RecalculePartition(score, 7);
  for (int16_t p = 0; p < (*score)->staffCount; ++p) AfficheNomsLoisPortee((*score)->staves[p]);
  return true;
}
