/*
 * Converts between times, measures and horizontal view positions, and gives the x of events. Most
 * functions first have RecalculePartition bring the score up to date, then read the current view's
 * table of measure records through Vue. When the engraver settings are active, time conversions
 * ask the engraver first and fall back on the table if its answer is negative. Beyond the table's
 * end, positions are extended from the last measure. While an XEvenementsFiges object lives, event
 * positions are kept in gXGardes and reused.
 */
#include "engine/layout/GeometrieMesures.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/layout/CoordonneesFenetre.h"
#include "engine/layout/BarGeometry.h"
#include "engine/layout/PageLayout.h"
#include "engine/layout/DecalageX.h"
#include "engine/prefs/PositionMusicale.h"
#include "engine/score/Document.h"
#include "engine/score/Recalcul.h"
#include "engine/score/TempsEvenements.h"
#include "engine/score/TimeModel.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// The x of a time depends on both the layout and the measures' start times, so both are brought up
// to date together.
constexpr uint16_t kBitsTemps = RecalculHorizontal | RecalculTemps;

int32_t Arrondi(float v) { return ArrondiProche(v); }

// The current view's layout table, without recomputation.
struct Vue {
  // Points into the table's handle, so it must be read again after a call that can lay the score
  // out anew.
  const MesureRecord* t;
  int32_t c;
};

Vue LitVue(Handle table, PartitionHandle score) {
  if (table == nullptr) return {nullptr, 0};
  // The count is held to the records that really fit in the handle, even if measureTableCount is
  // larger.
  int32_t tenues = IxelGetHandleSize(table) / static_cast<int32_t>(sizeof(MesureRecord));
  return {reinterpret_cast<const MesureRecord*>(*table),
          std::min<int32_t>((*score)->measureTableCount, tenues)};
}

Vue VueCourante(PartitionHandle score) { return LitVue(GetMiseEnPageVue(score), score); }

// Table of view kind k, as it stands.
Vue VueDeType(PartitionHandle score, int32_t k) { return LitVue((*score)->measureTables[k], score); }

// Rounded like every view position: with the layout's scale of 999.999 a
// truncation would put each beat one unit short of the note-area width.
int32_t Echelonne(int32_t unites, float s) {
  return Arrondi(static_cast<float>(unites) * 0.001f * s);
}

// Null outside the table or without one; the callers choose their own fallback for that case.
const MesureRecord* Dans(const Vue& v, int32_t n) {
  return v.t != nullptr && n >= 0 && n < v.c ? v.t + n : nullptr;
}

// Step between measures past the last: notes offset minus start area of the
// measure table's last entry plus the last measure's length.
int32_t PasVirtuel(PartitionHandle score, int32_t dernier) {
  return TempsToUnitesX(score, GetDureeMesure(score, dernier)) + DefaultBarWidth(score, dernier);
}

// Reads the table as it stands, so the caller must have done any recalculation. An empty table
// gives 0.
int32_t XDeTemps(PartitionHandle score, int32_t t, bool surBarre) {
  Vue v = VueCourante(score);
  if (v.t == nullptr || v.c == 0) return 0;
  int32_t d = std::max<int32_t>(GetMesureAtTemps(score, t), 0);
  if (d < v.c) {
    const MesureRecord& m = v.t[d];
    int64_t ecart = static_cast<int64_t>(t) - m.tempsDebut;
    // A time one tick before the start of the measure found stands for its barline, so the x
    // leaves out the offset of the notes.
    if (surBarre && ecart == -1) return m.xDebut;
    return m.xDebut + m.decalageNotes +
           Echelonne(TempsToUnitesX(score, static_cast<int32_t>(ecart)), m.echelleNotes);
  }
  // Past the table, the x starts from the end of the last record's notes. With 10 records and d
  // 12, three default bar widths are added, then the time beyond the last record's end, without
  // scaling.
  int32_t l = v.c - 1;
  const MesureRecord& m = v.t[l];
  int32_t len = GetDureeMesure(score, l);
  int64_t reste = static_cast<int64_t>(t) - m.tempsDebut - len;
  int64_t x = static_cast<int64_t>(m.xDebut) + m.decalageNotes +
              Echelonne(TempsToUnitesX(score, len), m.echelleNotes) +
              static_cast<int64_t>(d - v.c + 1) * DefaultBarWidth(score, d) +
              TempsToUnitesX(score, static_cast<int32_t>(reste));
  // The sum is made in 64 bits and clamped, so a very distant time gives the largest int32 instead
  // of wrapping.
  return static_cast<int32_t>(std::clamp<int64_t>(x, INT32_MIN, INT32_MAX));
}

// XDeTemps once the times are up to date, or the engraver's x when it gives one.
int32_t XDeTempsAJour(PartitionHandle score, int32_t t, bool surBarre) {
  if (score == nullptr) return 0;
  // Must come before the reads below, because XDeTemps does not recalculate.
  RecalculePartition(score, kBitsTemps);
  if ((*score)->engraverSettings.actif) {
    int32_t x = EngraverTimeToX(score, t);
    // A negative x means the engraver has none for this time, and the table answers instead.
    if (x >= 0) return x;
  }
  return XDeTemps(score, t, surBarre);
}

// Past the last measure: x start of n.
int32_t XDebutVirtuel(PartitionHandle score, const Vue& v, int32_t n) {
  // Needs n at or past the end of a table that is not empty. With 10 records and n 12, it takes
  // the end of measure 9, which is the start of 10, and adds two steps.
  int32_t l = v.c - 1;
  int64_t x = static_cast<int64_t>(v.t[l].xDebut) + v.t[l].largeurTotale +
              static_cast<int64_t>(n - v.c) * PasVirtuel(score, l);
  return static_cast<int32_t>(std::clamp<int64_t>(x, INT32_MIN, INT32_MAX));
}

// Last measure whose x start is at most x, -1 before the first.
int32_t MesureSousX(const Vue& v, int32_t x) {
  // Needs at least one record, and xDebut in ascending order for the search. When several measures
  // share the same start, the last of them is returned.
  if (x < v.t[0].xDebut) return -1;
  int32_t lo = 0, hi = v.c;  // v.t[lo].xDebut <= x, hi past the answer
  while (hi - lo > 1) {
    int32_t mid = lo + (hi - lo) / 2;
    if (v.t[mid].xDebut <= x) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  return lo;
}

// True for a rest that starts on measure m and lasts as long as the group of silent measures
// beginning there. Such a rest is centred instead of being placed at its time.
bool RestePleineMesure(PorteeHandle staff, PartitionHandle score, int32_t n, int32_t debut,
                       int32_t m) {
  if (n < 0 || n >= (*staff)->eventCount) return false;
  const EvenementRecord& e = reinterpret_cast<const EvenementRecord*>(*(*staff)->events)[n];
  if (e.pitch != HauteurSilence) return false;
  if (debut != GetTempsDebutMesure(score, m)) return false;
  int32_t p = m - 1;
  // m must be the first of its group: if the measure before it is joined to the next one, the
  // group began earlier. In a group of measures 10 to 13, only 10 passes.
  if (!(p < 0 || p >= (*score)->measureCount - 1 || !EstMesureDansGroupeSilence(score, p))) return false;
  return e.duration == GetDureeGroupeSilence(score, m);
}

float LargeurTete(PorteeHandle staff) { return (*staff)->layoutValues[0]; }

// A time's measure and x within it, as XVueEvenement finds them.
struct XTemps {
  int32_t mesure = 0;
  int32_t x = 0;
  // False until x is filled in; mesure is already set when XTempsGarde creates the entry.
  bool xLu = false;
};

int32_t XVueEvenement(PorteeHandle staff, int32_t n, XTemps* garde = nullptr) {
  int32_t debut = n < 0 ? 0 : GetDebutEvenement(staff, n);
  PartitionHandle score = (*staff)->score;
  int32_t x;
  if (score == nullptr) {
    x = 0;
  } else {
    // A held entry already knows its measure, which saves the lookup.
    int32_t m = garde != nullptr ? garde->mesure : std::max<int32_t>(GetMesureAtTemps(score, debut), 0);
    if (RestePleineMesure(staff, score, n, debut, m)) {
      int64_t w = 0;
      int32_t k = m;
      do {
        // The test comes after the addition, so the last measure of the group is counted too. For
        // measures 10 to 12 the test holds for 10 and 11 and fails for 12, after three widths.
        w += BarTotalWidth(score, k);
      } while (EstMesureDansGroupeSilence(score, k++));
      int32_t xm = BarContentStartX(score, m) - BarNotesOffset(score, m);
      // The middle between the end of the header and the end of the group. With a width of 200 and
      // a header of 40 this is 120, halfway from 40 to 200.
      x = xm + static_cast<int32_t>((w + BarHeaderWidth(score, m)) / 2);
    } else if (garde != nullptr) {
      // The kept x is that of the time alone, which the staves share. The centring of rests and
      // the symbol's own offset depend on the event and are never stored in it.
      if (!garde->xLu) {
        garde->x = TimeToPixelDansMesure(score, debut, m);
        garde->xLu = true;
      }
      x = garde->x;
    } else {
      x = TimeToPixelDansMesure(score, debut, m);
    }
  }
  return x + GetDecalageXSymbole(score, staff, n);
}

}  // namespace

int32_t TempsToUnitesX(PartitionHandle, int32_t t) {
  // One unit for 1008 ticks once the zoom is applied: 10080 ticks give 10 units when DocToScreen
  // leaves them unchanged.
  return Arrondi(static_cast<float>(DocToScreen(t)) * (1.0f / 1008.0f));
}

int32_t UnitesXVersTemps(PartitionHandle, int32_t u) {
  // Multiplied before the zoom is undone, so less is lost to rounding.
  return ScreenToDoc(static_cast<int32_t>(u * 1008.0));
}

int32_t GetXOfTemps(PartitionHandle score, int32_t t) { return XDeTempsAJour(score, t, false); }

// Gives the same xs as GetXOfTemps called for each time, but with one recalculation and one table
// read for the times that fall inside measure m.
void GetXsOfTempsMesure(PartitionHandle score, int32_t m, const int32_t* times, int32_t n, int32_t* xs) {
  if (score == nullptr) {
    // The output is filled even without a score; a negative n writes nothing.
    std::fill(xs, xs + std::max(n, 0), 0);
    return;
  }
  RecalculePartition(score, kBitsTemps);
  // With the engraver active the view is left empty, so each time goes through GetXOfTemps, which
  // asks the engraver.
  const Vue v = (*score)->engraverSettings.actif ? Vue{nullptr, 0} : VueCourante(score);
  // The measure a time falls in is m itself only when no empty measure shares its bounds.
  const bool seule = v.t != nullptr && m >= 0 && m + 1 < v.c && (m == 0 || v.t[m - 1].tempsDebut < v.t[m].tempsDebut);
  for (int32_t i = 0; i < n; ++i) {
    const int32_t t = times[i];
    // The start of the next measure is not part of m and takes the general path.
    if (seule && t >= v.t[m].tempsDebut && t < v.t[m + 1].tempsDebut) {
      const MesureRecord& r = v.t[m];
      const int64_t ecart = static_cast<int64_t>(t) - r.tempsDebut;
      // The same formula as in XDeTemps; the two must change together, or a time would get a
      // different x depending on the path taken.
      xs[i] = r.xDebut + r.decalageNotes + Echelonne(TempsToUnitesX(score, static_cast<int32_t>(ecart)), r.echelleNotes);
    } else {
      xs[i] = GetXOfTemps(score, t);
    }
  }
}

int32_t GetXOfTempsSurBarre(PartitionHandle score, int32_t t) {
  return XDeTempsAJour(score, t, true);
}

// Neither recalculates nor asks the engraver: for callers that have already brought the score up
// to date and want the table's own x.
int32_t GetXOfTempsMiseEnPage(PartitionHandle score, int32_t t) {
  if (score == nullptr) return 0;
  return XDeTemps(score, t, false);
}

int32_t GetXOfTempsEx(PartitionHandle score, int32_t t) {
  int32_t m = score ? GetMesureAtTemps(score, t) : 0;
  // A time exactly on a measure's start gives the x of the measure itself, before its header, not
  // that of its first note.
  if (t == GetTempsDebutMesure(score, m)) return GetXDebutMesure(score, m);
  return GetXOfTemps(score, t);
}

int32_t GetXPositionMusicale(PartitionHandle score, int32_t t, bool precis) {
  // Without the precise setting, the position moves evenly over the measure's whole width, header
  // included. Measure 0 and playStartMeasure are excepted and use the x of the time.
  if (score != nullptr && !precis && !GetPreciseMusicPosition()) {
    int32_t m = GetMesureAtTemps(score, t);
    if (m > 0 && m != (*score)->playStartMeasure) {
      Vue v = VueCourante(score);
      const MesureRecord* e = Dans(v, m);
      // Taking the offset of the notes away again leaves the start of the measure.
      int32_t x0 = GetXDebutNotesMesure(score, m) - (e ? e->decalageNotes : 0);
      float fraction = static_cast<float>(t - GetTempsDebutMesure(score, m)) /
                       static_cast<float>(GetDureeMesure(score, m));
      if (v.t == nullptr) return x0;
      // With a width of 200 and a time one quarter of the way through the measure, this adds 50.
      if (e != nullptr) return x0 + static_cast<int32_t>(static_cast<float>(e->largeurTotale) * fraction);
      // A measure past the table is given the last one's unscaled length plus 16 units.
      int16_t w = static_cast<int16_t>(TempsToUnitesX(score, GetDureeMesure(score, v.c - 1)) +
                                       DocToScreen(16));
      return x0 + static_cast<int32_t>(static_cast<float>(w) * fraction);
    }
  }
  return GetXOfTemps(score, t);
}

int32_t GetTempsOfX(PartitionHandle score, int32_t x) {
  if (score == nullptr) return 0;
  RecalculePartition(score, kBitsTemps);
  if ((*score)->engraverSettings.actif) {
    int32_t t = EngraverXToTime(score, x);
    // A negative time means the engraver has no answer for this x.
    if (t >= 0) return t;
  }
  Vue v = VueCourante(score);
  if (v.t == nullptr || v.c == 0) return 0;
  int32_t m = std::max<int32_t>(GetMesureAtX(score, x), 0);
  // Read again, because GetMesureAtX recalculates and the earlier pointer may no longer be the
  // table.
  v = VueCourante(score);
  int64_t a;
  int32_t base;
  float s;
  if (m < v.c) {
    const MesureRecord& e = v.t[m];
    // Held to the last unit of the note area, so an x in the space after the notes still gives a
    // time inside this measure.
    a = std::min<int64_t>(static_cast<int64_t>(x) - e.xDebut - e.decalageNotes, e.largeurNotes - 1);
    base = e.tempsDebut;
    s = e.echelleNotes;
  } else {
    base = GetTempsDebutMesure(score, m);
    a = static_cast<int64_t>(x) - GetXDebutNotesMesure(score, m);
    // 1000 stands for no scaling, as measures past the table are laid out.
    s = 1000.0f;
  }
  // An x in the header gives the measure's start, and a scale of 0 is kept out of the division
  // below.
  if (a < 0 || s <= 0.0f) return base;
  // Summed in double: a float cannot hold the start ticks of later measures exactly.
  double d = static_cast<double>(ScreenToDoc(static_cast<int32_t>(static_cast<double>(a) * 1008.0)));
  // A scale of 2000 spreads the notes to double width, so 10 units worth 10080 ticks become 5040.
  return static_cast<int32_t>(std::clamp<double>(base + d * 1000.0 / s, INT32_MIN, INT32_MAX));
}

// Returns -1 for an x before the first measure; callers that need a real measure clamp it
// themselves. Past the last one it counts on in steps of a supposed measure.
int32_t GetMesureAtX(PartitionHandle score, int32_t x) {
  if (score == nullptr) return 0;
  RecalculePartition(score, RecalculHorizontal);
  Vue v = VueCourante(score);
  if (v.t == nullptr || v.c == 0) return 0;
  int32_t m = MesureSousX(v, x);
  if (m < v.c - 1) return m;
  int32_t l = v.c - 1;
  int64_t reste = static_cast<int64_t>(x) - (v.t[l].xDebut + v.t[l].largeurTotale);
  // x lies inside the last measure, whose end the search does not test.
  if (reste < 0) return l;
  int32_t w = TempsToUnitesX(score, GetDureeMesure(score, l)) +
              (v.t[l].decalageNotes - v.t[l].largeurZoneDebut);
  // Keeps the divisor below positive.
  if (w <= 0) w = std::max<int32_t>(DocToScreen(16), 1);
  // With 10 records, 250 units past the end and steps of 100, the result is 12. The cap keeps the
  // number within 16 bits.
  return static_cast<int32_t>(std::min<int64_t>(v.c + reste / w, INT16_MAX));
}

int32_t GetXDebutMesure(PartitionHandle score, int32_t n) {
  if (score == nullptr) return 0;
  RecalculePartition(score, RecalculHorizontal);
  Vue v = VueCourante(score);
  if (v.t == nullptr || v.c == 0) return 0;
  // A negative measure counts as the first one, here and in the functions below that do the same.
  if (n < 0) n = 0;
  if (n < v.c) return v.t[n].xDebut;
  return XDebutVirtuel(score, v, n);
}

int32_t GetXDebutNotesMesure(PartitionHandle score, int32_t n) {
  if (score == nullptr) return 0;
  RecalculePartition(score, RecalculHorizontal);
  Vue v = VueCourante(score);
  if (v.t == nullptr || v.c == 0) return 0;
  if (n < 0) n = 0;
  if (n < v.c) return v.t[n].xDebut + v.t[n].decalageNotes;
  // Measures past the table are given a plain offset of 16 units before their notes, since they
  // have no record to read it from.
  return XDebutVirtuel(score, v, n) + DocToScreen(16);
}

int32_t GetLargeurMesure(PartitionHandle score, int32_t n) {
  if (score == nullptr) return 0;
  RecalculePartition(score, RecalculHorizontal);
  Vue v = VueCourante(score);
  if (v.t == nullptr || v.c == 0) return 0;
  if (n < 0) n = 0;
  if (n < v.c) return static_cast<int16_t>(v.t[n].largeurTotale);
  return TempsToUnitesX(score, GetDureeMesure(score, v.c - 1)) + DocToScreen(16);
}

// Reads the table of the view kind without asking for a layout, so the answer reflects the table
// as it stands.
int32_t TicksVersLargeurMesure(PartitionHandle score, int32_t d, int32_t n) {
  if (score == nullptr) return TempsToUnitesX(score, d);
  Vue v = LitVue((*score)->viewKind >= 0 && (*score)->viewKind <= 3
                     ? (*score)->measureTables[(*score)->viewKind] : nullptr, score);
  if (v.t == nullptr || n < 0) return TempsToUnitesX(score, d);
  // A duration equal to the whole measure gives the stored note width itself, so no rounding
  // difference can appear between the two. The last record has no successor to compare with and is
  // scaled like any other duration.
  if (n < v.c - 1 && static_cast<int64_t>(d) ==
                         static_cast<int64_t>(v.t[n + 1].tempsDebut) - v.t[n].tempsDebut) {
    return v.t[n].largeurNotes;
  }
  int32_t r = TempsToUnitesX(score, d);
  return n < v.c ? Echelonne(r, v.t[n].echelleNotes) : r;
}

int32_t GetLargeurGroupeSilence(PartitionHandle score, int32_t n) {
  if (score == nullptr) return 0;
  if (n < 0) n = 0;
  int64_t w = 0;
  int32_t k = n;
  bool suite;
  do {
    // Done on each pass, and the view is read again after it, so the pointer is never older than
    // the last recalculation.
    RecalculePartition(score, RecalculHorizontal);
    Vue v = VueCourante(score);
    if (v.t != nullptr && k < v.c) {
      w += v.t[k].largeurTotale;
    } else if (v.t != nullptr && v.c > 0) {
      w += static_cast<int16_t>(TempsToUnitesX(score, GetDureeMesure(score, v.c - 1)) + DocToScreen(16));
    }
    // Tested for k before it moves on, so the measure that ends the group is already in the sum.
    suite = EstMesureDansGroupeSilence(score, k);
    k++;
  } while (suite);
  return static_cast<int32_t>(w);
}

int32_t GetDecalageNotesMesure(PartitionHandle score, int32_t n) {
  if (score == nullptr) return DocToScreen(16);
  RecalculePartition(score, RecalculHorizontal);
  const MesureRecord* m = Dans(VueCourante(score), n);
  return m ? static_cast<int16_t>(m->decalageNotes) : DocToScreen(16);
}

// Unlike GetDecalageNotesMesure, does not recalculate and answers 0 instead of 16 units when there
// is no record.
int32_t GetDecalageNotesMesureBrut(PartitionHandle score, int32_t n) {
  if (score == nullptr) return 0;
  const MesureRecord* m = Dans(VueCourante(score), n);
  return m ? m->decalageNotes : 0;
}

int32_t GetDecalageNotesApresEntete(PartitionHandle score, int32_t n) {
  if (score == nullptr) return DocToScreen(16);
  RecalculePartition(score, RecalculHorizontal);
  const MesureRecord* m = Dans(VueCourante(score), n);
  // The room between the end of the header and the first note; the width of the actions is still
  // in it.
  return m ? m->decalageNotes - m->largeurZoneDebut : DocToScreen(16);
}

int32_t GetLargeurEnteteMesure(PartitionHandle score, int32_t n) {
  if (score == nullptr) return 0;
  RecalculePartition(score, RecalculHorizontal);
  const MesureRecord* m = Dans(VueCourante(score), n);
  return m ? m->largeurZoneDebut : 0;
}

int32_t GetEspaceDebutMesure(PartitionHandle score, int32_t n) {
  if (score == nullptr) return 0;
  const MesureRecord* m = Dans(VueCourante(score), n);
  // What remains of the notes offset once the header and the actions are taken away. With an
  // offset of 60, a header of 30 and actions of 10, this is 20.
  return m ? m->decalageNotes - m->largeurZoneDebut - m->largeurActions : 0;
}

int32_t GetEspaceFinMesure(PartitionHandle score, int32_t n) {
  if (score == nullptr) return 0;
  RecalculePartition(score, RecalculHorizontal);
  const MesureRecord* m = Dans(VueCourante(score), n);
  return m ? m->espaceFin : 0;
}

int32_t GetEspaceFinMesureBrut(PartitionHandle score, int32_t n) {
  if (score == nullptr) return 0;
  const MesureRecord* m = Dans(VueCourante(score), n);
  return m ? m->espaceFin : 0;
}

int32_t GetLargeurNotesMesure(PartitionHandle score, int32_t n) {
  if (score == nullptr || n < 0) return 0;
  Vue v = VueCourante(score);
  if (v.t == nullptr || v.c == 0) return 0;
  // Past the table the last measure's width is used; a negative n has already given 0.
  return v.t[std::min(n, v.c - 1)].largeurNotes;
}

int32_t GetFacteurLargeurMesure(PartitionHandle score, int32_t n) {
  if (score == nullptr) return 1000;
  const MesureRecord* m = Dans(VueCourante(score), n);
  // 1000 is also the answer without a record, which means no scaling.
  return m ? m->Scale : 1000;
}

uint32_t GetValeurMiseEnPageMesure(PartitionHandle score, int32_t n) {
  if (score == nullptr) return 0;
  RecalculePartition(score, RecalculHorizontal);
  Vue v = VueCourante(score);
  if (v.t == nullptr || v.c == 0) return 0;
  // Both ends are clamped, so the first or the last record answers for a measure outside the
  // table.
  return v.t[std::clamp(n, 0, v.c - 1)].valeurMiseEnPage;
}

bool EstMesureDebutLigne(PartitionHandle score, int32_t n) {
  // Measure 0 is not reported as the start of a line, whatever its record says.
  if (score == nullptr || n <= 0 || n >= (*score)->measureCount) return false;
  const MesureRecord* m = Dans(VueCourante(score), n);
  return m != nullptr && m->IsFirstOfLine != 0;
}

// Rescales a rectangle by the ratio of the measure's note scales in tables 0 and 1. The rectangle
// stays as it was unless the document is in view mode 1, both records exist and the divisor is not
// zero.
void AdapteRectLargeurMesure(PorteeHandle staff, int32_t n, int32_t offset, LongRect* rect) {
  if (staff == nullptr || rect == nullptr) return;
  DocumentPartition* doc = GetDialogPortee(staff);
  if (doc == nullptr || !IsDocVueMode1(doc)) return;
  PartitionHandle score = doc->currentScore;
  const MesureRecord* a = Dans(VueDeType(score, 0), n);
  const MesureRecord* b = Dans(VueDeType(score, 1), n);
  if (a == nullptr || b == nullptr || b->echelleNotes == 0.0f) return;
  double g = static_cast<double>(a->echelleNotes) / static_cast<double>(b->echelleNotes);
  int32_t gauche = rect->left;
  // Only the offset part of the left edge is scaled. With left 110, offset 10 and a ratio of 2,
  // the edge becomes 100 + 20 = 120.
  if (offset != 0) gauche = static_cast<int32_t>(static_cast<double>(rect->left - offset) + offset * g + 0.5);
  // Uses the old left edge for the width, so rect->left is written last. The 0.9999 rounds a
  // fractional width up: 20 units at a ratio of 1.5 give 30, and 21 give 32.
  rect->right = static_cast<int32_t>(static_cast<double>(rect->right - rect->left) * g + 0.9999 + gauche);
  rect->left = gauche;
}

int32_t ConvertitXVueFenetre(DocumentPartition* doc, int32_t x) {
  // In view mode 1 the x is returned unchanged.
  if (doc == nullptr || IsDocVueMode1(doc)) return x;
  // The score area's left edge and the staff headers come before the layout's x, as in the
  // drawing of the staves.
  const int32_t decalage = doc->currentScore ? (*doc->currentScore)->xOffset + (*doc->currentScore)->widestHeader : 0;
  // The scroll is subtracted because moving the view to the right shifts the content left in the
  // window.
  return x + doc->leftMargin + doc->rectVue.left + decalage - GetXDefilement(doc) - (IsIconeZoomAffichee() ? 0 : 12) + 24;
}

int32_t GetXDebutNotesMesureVue(DocumentPartition* doc, int32_t n) {
  if (doc == nullptr) return 0;
  return ConvertitXVueFenetre(doc, GetXDebutNotesMesure(doc->currentScore, n));
}

int32_t GetXDebutMesureVue(DocumentPartition* doc, int32_t n) {
  if (doc == nullptr) return 0;
  return ConvertitXVueFenetre(doc, GetXDebutMesure(doc->currentScore, n));
}

int32_t GetXFinMesureVue(DocumentPartition* doc, int32_t n) {
  if (doc == nullptr || doc->currentScore == nullptr) return 0;
  PartitionHandle score = doc->currentScore;
  RecalculePartition(score, RecalculHorizontal);
  const MesureRecord* m = Dans(VueCourante(score), n < 0 ? 0 : n);
  // A measure without a record is converted as x 0, so the result is still a window position.
  return ConvertitXVueFenetre(doc, m ? m->xDebut + m->largeurTotale : 0);
}

int32_t GetXOfTempsDocument(DocumentPartition* doc, int32_t t) {
  if (doc == nullptr || doc->currentScore == nullptr) return 0;
  PartitionHandle score = doc->currentScore;
  // The engraver's answer is already a window x and must not go through ConvertitXVueFenetre.
  if ((*score)->engraverSettings.actif) return EngraverTimeToWindowX(score, t);
  RecalculePartition(score, kBitsTemps);
  return ConvertitXVueFenetre(doc, GetXOfTempsMiseEnPage(score, t));
}

// Leaves out the shift by one head width, which GetXEvenement adds for marked events.
int32_t GetXEvenementVue(PorteeHandle staff, int32_t n) {
  if (staff == nullptr) return 0;
  return XVueEvenement(staff, n);
}

namespace {

// A time's measure and x kept by time, for every staff of the score (the staves share their
// times): open addressing, INT32_MIN an empty slot.
struct XParTemps {
  PartitionHandle score = nullptr;
  int16_t resolution = 0, resolutionPartition = 0;
  std::vector<int32_t> temps;
  std::vector<XTemps> valeurs;
  // Number of slots in use; XTempsGarde compares it with the size to decide when to grow.
  size_t pleins = 0;
};

// The xs of one staff's events while they are held (INT32_MIN: not computed yet).
struct XGardes {
  // Number of XEvenementsFiges objects alive; nothing is kept while it is 0.
  int profondeur = 0;
  PorteeHandle staff = nullptr;
  int16_t resolution = 0, resolutionPartition = 0;
  std::vector<int32_t> x;
  XParTemps parTemps;
};
XGardes gXGardes;
[[maybe_unused]] const bool kGeometrieMesuresXGardesReset =
    RegisterStateReset(StateLayer::kEngine, [] { gXGardes = XGardes{}; });

// The slot of t or the empty one where it goes; the product's high bits pick the first (times
// are multiples of a few ticks, whose low bits are all zero).
size_t PlaceTemps(const std::vector<int32_t>& temps, int32_t t) {
  // Works as a mask only because the size is a power of two: 1024, then doubled. At least one slot
  // must stay empty, or the search for an absent time would not end; growing at half full ensures
  // it.
  const size_t masque = temps.size() - 1;
  // The 32-bit product is scaled to the table: with 1024 slots, a product of 2147483648 gives slot
  // 512.
  size_t i = static_cast<size_t>((static_cast<uint64_t>(static_cast<uint32_t>(t) * 2654435761u) * temps.size()) >> 32);
  while (temps[i] != INT32_MIN && temps[i] != t) i = (i + 1) & masque;
  return i;
}

// The entry of time t (its measure found when new), the table made again twice as large when
// half full.
XTemps* XTempsGarde(PartitionHandle score, int16_t resolution, int32_t t) {
  XParTemps& p = gXGardes.parTemps;
  // The kept measures and xs hold for one score, one zoom and one score resolution; a change in
  // any of them starts the table again.
  if (p.score != score || p.resolution != resolution || p.resolutionPartition != (*score)->resolutionH ||
      p.temps.empty()) {
    p = XParTemps{};
    p.score = score;
    p.resolution = resolution;
    p.resolutionPartition = (*score)->resolutionH;
    p.temps.assign(1024, INT32_MIN);
    p.valeurs.resize(1024);
  }
  size_t i = PlaceTemps(p.temps, t);
  // t must not be INT32_MIN, which would match an empty slot; GetXEvenement keeps it out.
  if (p.temps[i] == t) return &p.valeurs[i];
  // Checked before the new time goes in: with 1024 slots, the 513th time doubles the table.
  if (2 * (p.pleins + 1) > p.temps.size()) {
    std::vector<int32_t> temps(2 * p.temps.size(), INT32_MIN);
    std::vector<XTemps> valeurs(temps.size());
    for (size_t k = 0; k < p.temps.size(); ++k) {
      if (p.temps[k] == INT32_MIN) continue;
      // A slot depends on the table's size, so the entries are placed anew rather than copied
      // across. The slot found for t is out of date for the same reason and is looked up again
      // afterwards.
      const size_t j = PlaceTemps(temps, p.temps[k]);
      temps[j] = p.temps[k];
      valeurs[j] = p.valeurs[k];
    }
    p.temps = std::move(temps);
    p.valeurs = std::move(valeurs);
    i = PlaceTemps(p.temps, t);
  }
  p.temps[i] = t;
  ++p.pleins;
  XTemps& v = p.valeurs[i];
  v = XTemps{};
  v.mesure = std::max<int32_t>(GetMesureAtTemps(score, t), 0);
  // The pointer is good until the next call, which may grow or restart the table, so it is used at
  // once and not kept.
  return &v;
}

int32_t XEvenementCalcule(PorteeHandle staff, int32_t n, XTemps* garde = nullptr) {
  int32_t x = XVueEvenement(staff, n, garde);
  int32_t kind = (*staff)->kind;
  if (kind == TypePorteePianoRoll || kind == TypePorteeBatterie) return x;
  // An index outside the events has no flags to read and keeps the plain x.
  if (n < 0 || n >= (*staff)->eventCount) return x;
  const EvenementRecord& e = reinterpret_cast<const EvenementRecord*>(*(*staff)->events)[n];
  // flags fills the low byte and marks the bits from 8 up, so the 256 tested below is the lowest
  // bit of marks.
  uint16_t mot = static_cast<uint16_t>(e.flags | (e.marks << 8));
  if (mot & (8 | 256)) {
    float tete = LargeurTete(staff);
    // Bit 4 moves the head to the left and its absence to the right: with x 100 and a head 9 wide,
    // 91 or 109.
    x = static_cast<int32_t>((mot & 4) ? static_cast<float>(x) - tete : static_cast<float>(x) + tete);
  }
  return x;
}

}  // namespace

// Objects may be nested. While one lives, events and layout must not change: GetXEvenement checks
// just the staff, the event count, the zoom and the score's resolution.
XEvenementsFiges::XEvenementsFiges() { ++gXGardes.profondeur; }

XEvenementsFiges::~XEvenementsFiges() {
  // The last object to go drops everything kept, so the next hold starts empty.
  if (--gXGardes.profondeur == 0) gXGardes = XGardes{};
}

int32_t GetXEvenement(PorteeHandle staff, int32_t n) {
  if (staff == nullptr) return 0;
  // Without a hold, or for an index outside the events, the x is computed afresh and nothing is
  // stored.
  if (gXGardes.profondeur <= 0 || n < 0 || n >= (*staff)->eventCount) return XEvenementCalcule(staff, n);
  const int16_t resolution = GetZoomResolution();
  // The xs follow the zoom and the score's own resolution (its ticks' lengths).
  PartitionHandle score = (*staff)->score;
  const int16_t resolutionPartition = score != nullptr ? (*score)->resolutionH : 0;
  // One staff's xs are held at a time, so another staff starts the list again. The table by time
  // is separate and survives the change, which is how the staves share it.
  if (gXGardes.staff != staff || gXGardes.resolution != resolution ||
      gXGardes.resolutionPartition != resolutionPartition ||
      gXGardes.x.size() != static_cast<size_t>((*staff)->eventCount)) {
    gXGardes.staff = staff;
    gXGardes.resolution = resolution;
    gXGardes.resolutionPartition = resolutionPartition;
    gXGardes.x.assign(static_cast<size_t>((*staff)->eventCount), INT32_MIN);
  }
  int32_t& x = gXGardes.x[static_cast<size_t>(n)];
  if (x != INT32_MIN) return x;
  // The staves share their times' measures and xs (INT32_MIN, an empty slot, is not kept).
  XTemps* garde = nullptr;
  if (score != nullptr) {
    const int32_t debut = GetDebutEvenement(staff, n);
    if (debut != INT32_MIN) garde = XTempsGarde(score, resolution, debut);
  }
  // x refers into the held list, so the computation must not come back here for another staff,
  // which would replace the list.
  x = XEvenementCalcule(staff, n, garde);
  return x;
}

void GetXEtendueSymbole(PorteeHandle staff, int32_t n, int32_t* x, int32_t* y) {
  int32_t px = GetXEvenement(staff, n);
  // Either output may be null; the x is computed in both cases.
  if (x != nullptr) *x = px;
  if (y == nullptr) return;
  *y = 0;
  // The height stays at 0 when the event does not exist or the staff kind has no position
  // operation.
  if (staff == nullptr || n < 0 || n >= (*staff)->eventCount || (*staff)->ops.positionPoints == nullptr) return;
  EvenementRecord e = reinterpret_cast<const EvenementRecord*>(*(*staff)->events)[n];
  int32_t brouillon = 0;
  *y = (*staff)->ops.positionPoints(staff, GetDebutEvenement(staff, n), 0, &e, &brouillon);
}

// The document's counterpart of GetXEvenementVue: rests filling their measures are centred, and
// other events take the engraver's x or the table's.
int32_t GetXEvenementDocument(PorteeHandle staff, int32_t n) {
  if (staff == nullptr) return 0;
  PartitionHandle score = (*staff)->score;
  int32_t debut = n < 0 ? 0 : GetDebutEvenement(staff, n);
  if (score == nullptr) return GetDecalageXSymbole(nullptr, staff, n);
  int32_t m = std::max<int32_t>(GetMesureAtTemps(score, debut), 0);
  if (RestePleineMesure(staff, score, n, debut, m)) {
    Vue v = VueCourante(score);
    const MesureRecord* e = Dans(v, m);
    int32_t xm = GetXDebutNotesMesure(score, m) - (e ? e->decalageNotes : 0);
    // Read again, because GetXDebutNotesMesure recalculates and the first pointer may no longer be
    // the table.
    e = Dans(VueCourante(score), m);
    int32_t zone = e ? e->largeurZoneDebut : 0;
    // The same centring as in XVueEvenement: for a start of 500, a group 200 wide and a header of
    // 40, the x is 620.
    return xm + (GetLargeurGroupeSilence(score, m) + zone) / 2;
  }
  RecalculePartition(score, kBitsTemps);
  // -1 stands for no answer, so the table is used both when the engraver is off and when it has no
  // x for this time.
  int32_t x = -1;
  if ((*score)->engraverSettings.actif) x = EngraverTimeToX(score, debut);
  if (x < 0) x = GetXOfTempsMiseEnPage(score, debut);
  return x + GetDecalageXSymbole(nullptr, staff, n);
}
