/*
 * Converts between times, horizontal positions, bar numbers, page positions and stored anchors.
 * The score's own bar table gives each bar's start, header, notes area and trailing width; the
 * page functions set it beside the current view's layout table and map one onto the other. Queries
 * that recalculate do so before they read a table, because a TableBarres points straight into the
 * table's memory; others read it as it stands and count on a layout already done. Bars past the
 * last record are virtual, with positions continued from that record. When the engraver settings
 * are active, time and pixel conversions go to the engraver's functions instead.
 */
#include "engine/layout/BarGeometry.h"

#include <algorithm>
#include <cmath>

#include "engine/layout/PageLayout.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/layout/Graveur.h"
#include "engine/prefs/PrefsGenerales.h"
#include "engine/score/Recalcul.h"
#include "engine/score/TempsEvenements.h"
#include "engine/score/TimeModel.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// Time conversions need the bars' start times as well as their positions, so both are brought up
// to date together.
constexpr uint16_t kBitsTemps = RecalculHorizontal | RecalculTemps;

// A bar table and its record count; no records counts as no table.
struct TableBarres {
  // Points into the handle's block, so it must be fetched again after any call that may rebuild or
  // resize the table. It is null exactly when n is 0.
  const MesureRecord* t;
  int32_t n;
};

TableBarres LitTable(Handle h, int32_t count) {
  if (h == nullptr || *h == nullptr || count <= 0) return {nullptr, 0};
  // The count asked for is limited to the records the block really holds: 12 asked with room for
  // 10 gives 10.
  const int32_t tenues = IxelGetHandleSize(h) / static_cast<int32_t>(sizeof(MesureRecord));
  const int32_t n = std::min(count, tenues);
  if (n <= 0) return {nullptr, 0};
  return {reinterpret_cast<const MesureRecord*>(*h), n};
}

// The score's own bar table, as it stands.
TableBarres Propre(PartitionHandle score) {
  if (score == nullptr || *score == nullptr) return {nullptr, 0};
  return LitTable((*score)->measureTables[0], NbEntreesTableMesures(score));
}

// The current view's page layout table.
TableBarres DePage(PartitionHandle score) {
  // Unlike Propre, this reads the score at once, so callers check it for null first.
  return LitTable(GetMiseEnPageVue(score), (*score)->measureTableCount);
}

int32_t Borne(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// 16 points at the score's zoom, with the zero rule.
int32_t SeizePoints(PartitionHandle score) { return PointsToViewUnits(score, 16); }

// Rounded half away from zero, as MulDivRound rounds.
int64_t Arrondi(float v) {
  // Infinity and NaN give 0. The constant is just under one half so that 0.49999997 stays 0, while
  // 0.5 still gives 1 and -2.5 gives -3. The clamp keeps the cast within 64 bits, outside which it
  // is undefined.
  if (!std::isfinite(v)) return 0;
  const float r = v >= 0.0f ? v + 0.49999997f : v - 0.49999997f;
  return static_cast<int64_t>(std::clamp(r, -9.2e18f, 9.2e18f));
}

// Width that each virtual bar past the last record adds to the bar starts.
int64_t PasVirtuel(PartitionHandle score, int32_t dernier) {
  // The step is the length of the last real bar at normal stretch plus its default width, the same
  // for all virtual bars. Finding a bar from x and x from a bar both rely on it.
  return static_cast<int64_t>(TicksToViewUnits(score, GetDureeMesure(score, dernier))) +
         DefaultBarWidth(score, dernier);
}

// The right edge of the last record, where virtual bars begin; the table must not be empty.
int64_t FinDerniere(const TableBarres& b) {
  const MesureRecord& l = b.t[b.n - 1];
  return static_cast<int64_t>(l.xDebut) + l.largeurTotale;
}

// a, an offset into source bar s, mapped into target bar t that starts at e: part by part
// (first header part, second, the rest of the header, notes area, trailing width).
int64_t MappeSegments(const MesureRecord& s, const MesureRecord& t, int64_t a, int64_t e) {
  // With notes 200 wide from 40 in the source and 100 wide from 20 in the target, offset 140 maps
  // to e + 20 + 100 * 100 / 200 = e + 70.
  if (a > s.decalageNotes) {
    if (a <= static_cast<int64_t>(s.decalageNotes) + s.largeurNotes) {
      if (s.largeurNotes == 0) return e + t.decalageNotes;
      return e + t.decalageNotes + (a - s.decalageNotes) * t.largeurNotes / s.largeurNotes;
    }
    // Past the notes, the trailing widths set the ratio; when the source has none, everything
    // further right lands on the end of the target's notes area.
    int64_t r = e + t.decalageNotes + t.largeurNotes;
    if (s.espaceFin != 0)
      r += (a - s.decalageNotes - s.largeurNotes) * t.espaceFin / s.espaceFin;
    return r;
  }
  // Left of the bar's start (a below 0) an empty first part keeps the offset as it is.
  if (a < s.largeurActions) return s.largeurActions > 0 ? e + a * t.largeurActions / s.largeurActions : e + a;
  // Here the offset within the second part is at least 0 and below its width, so the divisor is
  // above 0.
  if (a - s.largeurActions < s.largeurZoneDebut)
    return e + t.largeurActions + (a - s.largeurActions) * t.largeurZoneDebut / s.largeurZoneDebut;
  // What the two named parts leave of the header. Parts of 10 and 20 in a header of 40 leave 10; 5
  // and 10 in a target header of 20 leave 5. Offset 35 then gives e + 15 + 5 * 5 / 10 = e + 17,
  // the division truncating.
  const auto s3 = static_cast<int16_t>(s.decalageNotes - s.largeurActions - s.largeurZoneDebut);
  const auto t3 = static_cast<int16_t>(t.decalageNotes - t.largeurActions - t.largeurZoneDebut);
  const int64_t base = e + t.largeurActions + t.largeurZoneDebut;
  if (s3 <= 0) return base;
  return base + (a - s.largeurActions - s.largeurZoneDebut) * t3 / s3;
}

// MulDivRound over 64-bit sums, kept in range.
int64_t MulDiv(int64_t a, int32_t b, int32_t c) {
  return MulDivRound(Borne(a), b, c);
}

}  // namespace

// Passing -1 has the bar looked up from the time.
int32_t TimeToPixel(PartitionHandle score, int32_t t) { return TimeToPixelDansMesure(score, t, -1); }

// Adds the bar's start, its header and the stretched distance from the bar's start time. A caller
// may name the bar itself, which matters for a time on a bar line: it can be placed at the end of
// one bar or after the header of the next. The engraver's version takes no such choice.
int32_t TimeToPixelDansMesure(PartitionHandle score, int32_t t, int32_t mesure) {
  if (score == nullptr || *score == nullptr) return 0;
  RecalculePartition(score, kBitsTemps);
  const TableBarres tb = Propre(score);
  if ((*score)->engraverSettings.actif && tb.t != nullptr) return TimeToPixelGraveur(score, t);
  if (tb.t == nullptr) return 0;
  int32_t b = mesure >= 0 ? mesure : std::max<int32_t>(GetMesureAtTemps(score, t), 0);
  int64_t temps = t, extra = 0;
  const int32_t n = tb.n;
  // A time in a virtual bar is placed from the end of the last record: the excess time
  // unstretched, plus 16 points for each virtual bar reached. With 4 records, bar 5 adds two such
  // gaps. The time is then set to the end of the last bar, so the code below supplies that bar's
  // own part.
  if (b >= n) {
    const int64_t fin = static_cast<int64_t>(tb.t[n - 1].tempsDebut) + GetDureeMesure(score, n - 1);
    extra = static_cast<int64_t>(TicksToViewUnits(score, Borne(temps - fin))) +
            static_cast<int64_t>(b - n + 1) * SeizePoints(score);
    b = n - 1;
    temps = fin;
  }
  if (b >= tb.n) return 0;
  const MesureRecord& r = tb.t[b];
  int64_t x = static_cast<int64_t>(r.xDebut) + extra;
  const int64_t d = temps - r.tempsDebut;
  // A time before the named bar's start gets no header added, so it falls left of the bar instead
  // of inside its header.
  if (d >= 0) x += r.decalageNotes;
  float v = static_cast<float>(TicksToViewUnits(score, Borne(d)));
  // The stretch is in thousandths: 1000 leaves the distance as it is, 500 halves it.
  v = v * (0.001f * r.echelleNotes);
  return Borne(x + Arrondi(v));
}

int32_t PixelToTime(PartitionHandle score, int32_t x) {
  if (score == nullptr || *score == nullptr) return 0;
  RecalculePartition(score, kBitsTemps);
  if ((*score)->engraverSettings.actif && Propre(score).t != nullptr) return PixelToTimeGraveur(score, x);
  if (Propre(score).t == nullptr) return 0;
  const int32_t b = std::max<int32_t>(PixelToBarIndex(score, x), 0);
  // Read again, because PixelToBarIndex may have recalculated the table.
  const TableBarres tb = Propre(score);
  if (tb.t == nullptr) return 0;
  int64_t d;
  int32_t debut;
  float etirement;
  if (b < tb.n) {
    const MesureRecord& r = tb.t[b];
    d = static_cast<int64_t>(x) - r.xDebut;
    // The header is split in the middle. With a header of 40, offset 10 gives 2 ticks before the
    // bar, thus a time of the bar before, while offset 30 falls through with a negative distance
    // and gives the bar's start.
    if (d < r.decalageNotes / 2) return Borne(static_cast<int64_t>(r.tempsDebut) - 2);
    // A point in the trailing width counts as the last unit of the notes area, which keeps it from
    // running on into the next bar's time.
    d = std::min<int64_t>(d - r.decalageNotes, static_cast<int64_t>(r.largeurNotes) - 1);
    debut = r.tempsDebut;
    etirement = r.echelleNotes;
  } else {
    // Virtual bars have no record: their start comes from the time model and the stretch is
    // normal.
    debut = GetTempsDebutMesure(score, b);
    d = static_cast<int64_t>(x) - BarContentStartX(score, b);
    etirement = 1000.0f;
  }
  // A bar that takes no room has no time inside it (and no stretch to divide by).
  if (d < 0 || !(etirement > 0.0f)) return debut;
  // At resolution 72 and stretch 1000, a distance of 5 becomes 5040 ticks here and stays 5040
  // through the two steps below. Doubling the stretch halves the result.
  const int32_t ticks = MulDivRound(Borne(d), 10080, 10);
  float decalage = 0.0f;
  if (ticks != 0) {
    const int32_t p = MulDivRound(ticks, 72, (*score)->resolutionH);
    if (p != 0) {
      decalage = static_cast<float>(p) * 1000.0f;
    } else if (GetNonZeroRounding()) {
      // A distance that the resolution step reduces to nothing still counts as one tick in its own
      // direction when the rounding rule asks for it.
      decalage = ticks > 0 ? 1000.0f : -1000.0f;
    }
  }
  decalage = decalage / etirement;
  // From 2^23 on a float has no fraction left, so there is nothing to round.
  if (std::fabs(decalage) < 8388608.0f) decalage = std::round(decalage);
  // The sum is made in double, which holds any 32-bit start time exactly; a float would lose its
  // low digits.
  return Borne(static_cast<int64_t>(static_cast<double>(debut) + static_cast<double>(decalage)));
}

// Relies on bar starts that do not decrease. The search begins at 1, so any x left of bar 1
// answers 0, negative values included. Among bars that share a start, such as those of no width,
// the last one is answered.
int32_t PixelToBarIndex(PartitionHandle score, int32_t x) {
  if (score == nullptr || *score == nullptr) return 0;
  RecalculePartition(score, RecalculHorizontal);
  const TableBarres tb = Propre(score);
  if (tb.t == nullptr) return 0;
  int32_t lo = 1, hi = tb.n;
  while (hi - lo > 1) {
    const int32_t mid = (lo + hi) / 2;
    if (tb.t[mid].xDebut <= x) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  for (int32_t i = lo; i < tb.n; ++i)
    if (tb.t[i].xDebut > x) return i - 1;
  const int32_t dernier = tb.n - 1;
  // Counted from the right edge of the last record; below 0 the point is still within that bar.
  const int64_t reste = static_cast<int64_t>(x) - FinDerniere(tb);
  if (reste < 0) return dernier;
  // Departs: a step of 0 or less (bars of no width) counts as 1 instead of dividing by zero.
  const int64_t w = std::max<int64_t>(PasVirtuel(score, dernier), 1);
  // With 4 records, a step of 100 and a point 250 past the end, the answer is bar 6. The limit
  // keeps very large positions within a 16-bit bar number.
  return static_cast<int32_t>(std::min<int64_t>(tb.n + reste / w, INT16_MAX));
}

int32_t BarStartX(PartitionHandle score, int32_t bar) {
  if (score == nullptr || *score == nullptr) return 0;
  RecalculePartition(score, RecalculHorizontal);
  const TableBarres tb = Propre(score);
  if (tb.t == nullptr) return 0;
  // A negative number is taken as bar 0. The number just past the last record gets that record's
  // right edge, so the difference between two neighbouring starts works for the last bar too.
  if (bar < tb.n) return tb.t[std::max(bar, 0)].xDebut;
  const int64_t fin = FinDerniere(tb);
  return Borne(fin + static_cast<int64_t>(bar - tb.n) * PasVirtuel(score, tb.n - 1));
}

int32_t BarContentStartX(PartitionHandle score, int32_t bar) {
  if (score == nullptr || *score == nullptr) return 0;
  RecalculePartition(score, RecalculHorizontal);
  const TableBarres tb = Propre(score);
  if (tb.t == nullptr) return 0;
  if (bar < tb.n) {
    const MesureRecord& r = tb.t[std::max(bar, 0)];
    return Borne(static_cast<int64_t>(r.xDebut) + r.decalageNotes);
  }
  // A virtual bar has a plain header of 16 points.
  return Borne(static_cast<int64_t>(BarStartX(score, bar)) + SeizePoints(score));
}

int32_t BarTotalWidth(PartitionHandle score, int32_t bar) {
  if (score == nullptr || *score == nullptr) return 0;
  RecalculePartition(score, RecalculHorizontal);
  const TableBarres tb = Propre(score);
  if (tb.t == nullptr) return 0;
  if (bar < tb.n) return static_cast<int16_t>(tb.t[std::max(bar, 0)].largeurTotale);
  return Borne(static_cast<int64_t>(TicksToViewUnits(score, GetDureeMesure(score, tb.n - 1))) +
               SeizePoints(score));
}

// For a recorded bar this is the header without its second part; any other number, negative ones
// included, gets 16 points.
int32_t DefaultBarWidth(PartitionHandle score, int32_t bar) {
  if (score == nullptr || *score == nullptr) return 0;
  RecalculePartition(score, RecalculHorizontal);
  const TableBarres tb = Propre(score);
  if (bar >= 0 && bar < tb.n)
    return static_cast<int16_t>(tb.t[bar].decalageNotes - tb.t[bar].largeurZoneDebut);
  return SeizePoints(score);
}

// Does not recalculate: the value is as fresh as the last layout.
int32_t BarNotesOffset(PartitionHandle score, int32_t bar) {
  const TableBarres tb = Propre(score);
  return bar >= 0 && bar < tb.n ? tb.t[bar].decalageNotes : 0;
}

int32_t BarHeaderWidth(PartitionHandle score, int32_t bar) {
  if (score == nullptr || *score == nullptr) return 0;
  RecalculePartition(score, RecalculHorizontal);
  const TableBarres tb = Propre(score);
  return bar >= 0 && bar < tb.n ? tb.t[bar].largeurZoneDebut : 0;
}

uint16_t BarContentWidth(PartitionHandle score, int32_t bar) {
  // Numbers outside the table are brought to the first or last record instead of answering 0, and
  // a negative width reads as 0.
  const TableBarres tb = Propre(score);
  if (tb.t == nullptr) return 0;
  const int32_t w = tb.t[std::clamp(bar, 0, tb.n - 1)].largeurNotes;
  return w < 0 ? 0 : static_cast<uint16_t>(w);
}

// Reads the bar's Scale field, not the echelleNotes that the conversions use. A bar without a
// record answers 1000, the value for no stretch.
uint16_t GetBarStretchSetting(PartitionHandle score, int32_t bar) {
  const TableBarres tb = Propre(score);
  return bar >= 0 && bar < tb.n ? static_cast<uint16_t>(tb.t[bar].Scale) : 1000;
}

// The same field as BarNotesOffset but unsigned, also without recalculating.
uint16_t GetBarHeaderWidth(PartitionHandle score, int32_t bar) {
  const TableBarres tb = Propre(score);
  return bar >= 0 && bar < tb.n ? static_cast<uint16_t>(tb.t[bar].decalageNotes) : 0;
}

uint16_t GetBarSecondHeaderPart(PartitionHandle score, int32_t bar) {
  if (score == nullptr || *score == nullptr) return 0;
  RecalculePartition(score, RecalculHorizontal);
  const TableBarres tb = Propre(score);
  return bar >= 0 && bar < tb.n ? static_cast<uint16_t>(tb.t[bar].largeurZoneDebut) : 0;
}

uint16_t GetBarTrailingWidth(PartitionHandle score, int32_t bar) {
  const TableBarres tb = Propre(score);
  return bar >= 0 && bar < tb.n ? static_cast<uint16_t>(tb.t[bar].espaceFin) : 0;
}

// Recalculates, then reads; GetBarTrailingWidth alone gives the width as it stands.
uint16_t GetBarTrailingWidthLaid(PartitionHandle score, int32_t bar) {
  if (score == nullptr || *score == nullptr) return 0;
  RecalculePartition(score, RecalculHorizontal);
  return GetBarTrailingWidth(score, bar);
}

int32_t BarHeaderWidthOrDefault(PartitionHandle score, int32_t bar) {
  if (score == nullptr || *score == nullptr) return 0;
  RecalculePartition(score, RecalculHorizontal);
  const TableBarres tb = Propre(score);
  return bar >= 0 && bar < tb.n ? tb.t[bar].decalageNotes : SeizePoints(score);
}

int32_t ScoreXToPageX(PartitionHandle score, int32_t x) {
  if (score == nullptr || *score == nullptr || GetVueMode(score) == 0) return x;
  const int32_t b = std::max<int32_t>(PixelToBarIndex(score, x), 0);
  // Both tables are read after PixelToBarIndex, which may recalculate. Only bars found in both can
  // be mapped, hence the smaller count.
  const TableBarres src = Propre(score), dst = DePage(score);
  const int32_t n = std::min(src.n, dst.n);
  if (src.t == nullptr || dst.t == nullptr || n == 0) return x;
  if (b < std::min<int32_t>(n, (*score)->measureCount)) {
    return Borne(MappeSegments(src.t[b], dst.t[b], static_cast<int64_t>(x) - src.t[b].xDebut, dst.t[b].xDebut));
  }
  // Past the records both tables go on by whole widths of their last record.
  const MesureRecord& s = src.t[n - 1];
  const MesureRecord& t = dst.t[n - 1];
  // How many whole bars past the last shared record the point lies: with 4 shared records, bar 6
  // gives 3. Source and target starts move by that many widths of their own, and the remaining
  // offset is mapped as in a real bar.
  const int64_t k = std::max<int64_t>(b - (n - 1), 0);
  const int64_t debutSource = s.xDebut + k * s.largeurTotale;
  const int64_t debutCible = t.xDebut + k * t.largeurTotale;
  return Borne(MappeSegments(s, t, x - debutSource, debutCible));
}

// Goes from a page position to a score position. The bar is found by taking off total widths from
// the left, so x must count from the left edge of the first laid out bar. With widths of 100 and
// 100, x 150 is offset 50 in bar 1, while x 100 still belongs to bar 0. The last shared bar takes
// whatever is left.
int32_t PageModeX(PartitionHandle score, int32_t x) {
  if (score == nullptr || *score == nullptr || GetVueMode(score) == 0) return x;
  if ((*score)->measureCount == 0) return x;
  const TableBarres src = DePage(score), dst = Propre(score);
  const int32_t n = std::min(src.n, dst.n);
  if (src.t == nullptr || dst.t == nullptr || n == 0) return x;
  int64_t a = x;
  int32_t i = 0;
  while (i < n - 1 && a > src.t[i].largeurTotale) a -= src.t[i++].largeurTotale;
  const MesureRecord& s = src.t[i];
  const MesureRecord& t = dst.t[i];
  int64_t r = static_cast<int64_t>(t.xDebut);
  // The header is scaled as a single piece and rounded, where ScoreXToPageX maps its parts
  // separately and truncates, so a trip there and back may not return the exact x.
  if (a <= s.decalageNotes) return Borne(r + MulDiv(a, t.decalageNotes, s.decalageNotes));
  r += t.decalageNotes;
  a -= s.decalageNotes;
  if (a <= s.largeurNotes) return Borne(r + MulDiv(a, t.largeurNotes, s.largeurNotes));
  return Borne(r + t.largeurNotes + MulDiv(a - s.largeurNotes, t.espaceFin, s.espaceFin));
}

int32_t ScalePageContentLength(PartitionHandle score, int32_t bar, int32_t length) {
  if (score == nullptr || *score == nullptr || !IsVueMode1(score)) return length;
  const TableBarres src = Propre(score), page = DePage(score);
  const int32_t n = std::min({src.n, page.n, static_cast<int32_t>((*score)->measureCount)});
  if (src.t == nullptr || page.t == nullptr || n <= 0) return length;
  const int32_t b = std::clamp(bar, 0, n - 1);
  const int32_t propre = src.t[b].largeurNotes, pageW = page.t[b].largeurNotes;
  // With no page width there is no ratio: the length becomes 0 if the bar has a width of its own,
  // else it is returned unchanged.
  if (pageW <= 0) return propre > 0 ? 0 : length;
  // With notes 200 wide in the score and 100 on the page, a page length of 30 becomes 60.
  return Borne(static_cast<int64_t>(length) * propre / pageW);
}

bool IsIconeZoomAffichee() { return IsIconeZoomPortee(); }
void SetIconeZoomAffichee(bool on) { SetIconeZoomPortee(on); }

namespace {

// Start of the staff's event with that id; false when none has it.
bool GetDebutEvenementParId(PorteeHandle staff, int32_t id, int32_t* debut) {
  if (staff == nullptr || (*staff)->events == nullptr) return false;
  const EvenementRecord* ev = reinterpret_cast<const EvenementRecord*>(*(*staff)->events);
  // The first match wins; when there is none, debut is left untouched.
  for (int32_t i = 0; i < (*staff)->eventCount; ++i) {
    if (ev[i].eventId != id) continue;
    *debut = GetDebutEvenement(staff, i);
    return true;
  }
  return false;
}

// Does no checks: callers make sure that the events exist and that n is below the event count.
int32_t IdEvenement(PorteeHandle staff, int32_t n) {
  return reinterpret_cast<const EvenementRecord*>(*(*staff)->events)[n].eventId;
}

// Halves go away from zero and the result is held to 32 bits before the cast.
int32_t Arrondi(double v) {
  return static_cast<int32_t>(std::clamp(std::round(v), -2147483648.0, 2147483647.0));
}

}  // namespace

// Gives an anchor that survives a change of layout, or -1 when there is none. A free position is
// horizontal, in 32nds of a point; otherwise it is a time. By event, the anchor is the id of the
// last event starting at or before the position, with the rest in offset. By bar, it is the bar
// number times 10000 plus the place in the bar in ten-thousandths, and offset is left alone.
int32_t PositionVersAncrage(PartitionHandle score, PorteeHandle staff, bool libre,
                            int32_t position, bool parEvenement, int32_t* offset) {
  int32_t rien = 0;
  int32_t& decalage = offset != nullptr ? *offset : rien;
  if (!parEvenement) {
    if (!libre || score == nullptr || *score == nullptr) return -1;
    // The value stays in 32nds through the zoom conversion to keep the fine part; whole units
    // serve only to find the bar.
    const int32_t d = PointsToViewUnits(score, position);
    const int32_t b = PixelToBarIndex(score, d / 32);
    const int32_t x0 = BarStartX(score, b);
    const int32_t w = BarStartX(score, b + 1) - x0;
    // A bar of no width (hidden) has no inside: its start.
    double fraction = 0.0;
    if (w > 0) {
      // For bar 3 starting at 100 and 200 wide, d = 4800 gives (4800 - 3200) * 10000 / 6400 =
      // 2500, so the anchor is 32500. A place that rounds to 10000 becomes the start of the next
      // bar, which is the same spot.
      const float num = static_cast<float>(static_cast<int64_t>(d) - static_cast<int64_t>(x0) * 32) * 10000.0f;
      fraction = static_cast<double>(num) / static_cast<double>(static_cast<float>(w) * 32.0f);
    }
    return b * 10000 + static_cast<int16_t>(Arrondi(fraction));
  }
  if (staff == nullptr || (*staff)->events == nullptr) return -1;
  const int32_t nb = (*staff)->eventCount;
  if (libre) {
    if (score == nullptr || *score == nullptr) return -1;
    const int32_t x = PointsToViewUnits(score, position) / 32;
    const int32_t t = PixelToTime(score, x);
    int32_t e = GetEvenementAtTemps(staff, t);
    if (e < 0) return -1;
    // The lookup may give the event after t or one past the end, so unless t is exactly the start
    // found, the event before is taken. GetDebutEvenementTrouve goes with the latest lookup and
    // must be read before another is made.
    if (t != GetDebutEvenementTrouve() || e >= nb) {
      if (e == 0 || e - 1 >= nb) return -1;
      --e;
    }
    // In free mode the offset is a distance in view units; in the timed branch below it is a
    // difference of times. AncrageVersPosition must be given the same libre to read it rightly.
    decalage = x - TimeToPixel(score, GetDebutEvenement(staff, e));
    return IdEvenement(staff, e);
  }
  int32_t e = GetEvenementAtTemps(staff, position);
  if (e < 0) return -1;
  if (position == GetDebutEvenementTrouve() && e < nb) {
    decalage = 0;
  } else {
    // Before the first event's start there is no earlier event to hold the time.
    if (e == 0) {
      decalage = 0;
      return -1;
    }
    --e;
    decalage = position - GetDebutEvenement(staff, e);
  }
  if (e < nb) return IdEvenement(staff, e);
  decalage = 0;
  return -1;
}

// The reverse of PositionVersAncrage, for the same libre and parEvenement. When the anchor cannot
// be resolved, for instance because its event is gone, position keeps its former value.
void AncrageVersPosition(PartitionHandle score, PorteeHandle staff, bool libre, bool parEvenement,
                         int32_t anchor, int32_t offset, int32_t* position) {
  if (anchor < 0 || position == nullptr) return;
  if (parEvenement) {
    int32_t t = 0;
    if (!GetDebutEvenementParId(staff, anchor, &t)) return;
    if (!libre) {
      *position = t + offset;
      return;
    }
    // The offset is in view units, so it is added before the change to points; the result is a
    // whole number of points times 32.
    if (score == nullptr || *score == nullptr) return;
    *position = Borne(static_cast<int64_t>(ViewUnitsToPoints(score, TimeToPixel(score, t) + offset)) * 32);
    return;
  }
  if (!libre || score == nullptr || *score == nullptr) return;
  // 32500 splits into bar 3 and 2500. With the bar at 100 and 200 wide this gives (50 + 100) * 32
  // = 4800; if the bar has grown to 400, the same anchor lands at 200, still a quarter of the way
  // in.
  const int32_t b = anchor / 10000, f = anchor % 10000;
  const int32_t x0 = BarStartX(score, b);
  const float produit = static_cast<float>(f) * static_cast<float>(BarStartX(score, b + 1) - x0);
  // Multiplying by 32 before rounding keeps the fraction of a unit that rounding first would lose.
  const double x = (static_cast<double>(produit) * 0.0001 + x0) * 32.0;
  *position = ViewUnitsToPoints(score, Arrondi(x));
}
