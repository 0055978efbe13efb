/*
 * Answers questions about musical time from the score's measure table: how long a measure lasts,
 * where it starts, which measure and beat hold a tick, and the reverse. Lengths, groupings and
 * signatures come through a clamped entry lookup that first asks for the times to be recalculated.
 * Lookups by tick share one search, which keeps its last hit in a process-wide variable. Measure
 * lengths, starts and tempo conversions saturate to 32 bits. The remaining functions are
 * self-contained helpers for sorted records, rounding, bit sets and signature text.
 */
#include "engine/score/TimeModel.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <limits>

#include "engine/score/AccesEvenements.h"
#include "engine/score/Partition.h"
#include "engine/score/Recalcul.h"
#include "engine/score/ReglagesMesures.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/memory/IxelMemory.h"

using acces_evenements::Sature;

namespace {

// Rounds half away from zero; values outside the 32-bit range saturate.
int32_t ArrondiReel(double x) {
  x = x >= 0 ? x + 0.5 : x - 0.5;
  // The negated comparisons also catch NaN, which fails every comparison and so ends up as the
  // maximum here instead of reaching an undefined conversion.
  if (!(x < 2147483647.0)) return std::numeric_limits<int32_t>::max();
  if (!(x > -2147483648.0)) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(x);
}

// Entries of a layout table that both the handle and the score's count hold.
int32_t EntreesTable(PartitionHandle score, Handle table) {
  if (table == nullptr || *table == nullptr) return 0;
  int32_t n = (*score)->measureTableCount;
  // The count in the score and the size of the block are separate facts; taking the smaller keeps
  // every index below the result inside the block.
  int32_t tenues = IxelGetHandleSize(table) / static_cast<int32_t>(sizeof(MesureRecord));
  if (n > tenues) n = tenues;
  return n < 0 ? 0 : n;
}

// Does no bounds check: i must already be held to EntreesTable of the same table.
MesureRecord* Entree(Handle table, int32_t i) {
  return reinterpret_cast<MesureRecord*>(*table) + i;
}

// Entry of measure n, held to the table, once the times are up to date; null
// without a score or without entries.
const MesureRecord* EntreeBornee(PartitionHandle score, int32_t n) {
  if (score == nullptr) return nullptr;
  // Must precede the count and the read, so that both see the table as the recalculation left it.
  RecalculePartition(score, RecalculTemps);
  int32_t c = NbEntreesTableMesures(score);
  if (c == 0) return nullptr;
  if (n < 0) n = 0;
  if (n >= c) n = c - 1;
  return Entree((*score)->measureTables[0], n);
}

// Start tick stored for entry i of the measure table.
int32_t DebutStocke(PartitionHandle score, int32_t i) {
  return Entree((*score)->measureTables[0], i)->tempsDebut;
}

// The measure the last search found: readers walk a score in time order, so the next search
// mostly lands in it, the one after it or, for a mark ending there, the one before it. A hint
// only, checked against the table each time.
int32_t gDerniereMesure = 0;
// Never read: its initialiser is there to register the reset of the hint at start-up.
[[maybe_unused]] const bool kResetDerniereMesure =
    RegisterStateReset(StateLayer::kEngine, [] { gDerniereMesure = 0; });

// Last measure whose stored start is at most u, extrapolated past the end.
int32_t ChercheMesure(PartitionHandle score, int32_t c, int64_t u) {
  // The test on g + 1 needs a following entry, so the last measure is never accepted from the hint
  // and goes through the full search.
  for (const int32_t g : {gDerniereMesure, gDerniereMesure + 1, gDerniereMesure - 1})
    if (g >= 0 && g + 1 < c && DebutStocke(score, g) <= u && DebutStocke(score, g + 1) > u) {
      gDerniereMesure = g;
      return g;
    }
  int32_t candidat;
  if (c == 1) {
    candidat = 0;
  } else {
    int32_t debut1 = DebutStocke(score, 1);
    if (u < debut1) {
      candidat = 0;
    } else if (u == debut1) {
      candidat = 1;
    } else {
      // Keeps the start of lo below u, while hi is either the last entry or one starting at or
      // after u. The loop ends with the two adjacent.
      int32_t lo = 1;
      int32_t hi = c - 1;
      while (hi - lo > 1) {
        int32_t mid = (lo + hi) / 2;
        if (DebutStocke(score, mid) >= u) {
          hi = mid;
        } else {
          lo = mid;
        }
      }
      candidat = u >= DebutStocke(score, hi) ? hi : lo;
    }
  }
  // Walks on over measures sharing the same start, so the last of them wins. When even measure 0
  // starts after u the result is -1, which callers must expect.
  for (int32_t m = candidat; m < c; m++) {
    if (DebutStocke(score, m) > u) {
      gDerniereMesure = std::max(m - 1, 0);
      return m - 1;
    }
  }
  int32_t dernier = c - 1;
  // No later start stopped the walk, so u is in the last measure or beyond it. Further measures
  // are assumed to be as long as the last: if measure 9 is a 4/4 of 161280 ticks, a u 400000 ticks
  // after its start gives 9 + 2 = 11.
  int64_t duree = GetDureeEltMesure(Entree((*score)->measureTables[0], dernier));
  if (duree <= 0) return dernier;
  return Sature(dernier + (u - DebutStocke(score, dernier)) / duree);
}

// Copies the key out because the stride and position are arbitrary bytes and may leave it
// unaligned; the offset is widened before multiplying so that large tables don't overflow 32 bits.
template <typename T>
T LitCle(const void* base, int32_t taille, int32_t position, int32_t i) {
  T v;
  std::memcpy(&v, static_cast<const char*>(base) + static_cast<ptrdiff_t>(i) * taille + position,
              sizeof(T));
  return v;
}

// With keys 10, 20, 20, 30, the value 20 gives index 1, 25 gives 2, 35 gives 3 and 5 gives -1.
// Equal keys pull hi down, which is how the first of a run is found.
template <typename T>
int32_t Recherche(const void* base, int32_t count, int32_t taille, int32_t position, T valeur) {
  if (base == nullptr || count <= 0) return -1;
  T premiere = LitCle<T>(base, taille, position, 0);
  if (valeur < premiere) return -1;
  if (valeur == premiere) return 0;
  int32_t lo = 0;
  int32_t hi = count - 1;
  while (hi - lo > 1) {
    int32_t mid = (lo + hi) / 2;
    if (LitCle<T>(base, taille, position, mid) >= valeur) {
      hi = mid;
    } else {
      lo = mid;
    }
  }
  return valeur >= LitCle<T>(base, taille, position, hi) ? hi : lo;
}

}  // namespace

int32_t NbEntreesTableMesures(PartitionHandle score) {
  if (score == nullptr || *score == nullptr) return 0;
  return EntreesTable(score, (*score)->measureTables[0]);
}

// Uses the actual signature, not the displayed one, and counts a zero numerator or denominator as
// a whole note. Multiplying before dividing keeps the ticks exact: 3/4 gives 161280 x 3 / 4 =
// 120960.
int32_t GetDureeEltMesure(const MesureRecord* mesure) {
  int32_t num = mesure->signature.ActualTimeSignatureNumerator;
  int32_t den = mesure->signature.ActualTimeSignatureDenominator;
  if (num == 0 || den == 0) return kTicksRonde;
  // 161280 x 32767 does not fit in 32 bits.
  return Sature(static_cast<int64_t>(kTicksRonde) * num / den);
}

int32_t GetDureeMesure(PartitionHandle score, int32_t n) {
  const MesureRecord* e = EntreeBornee(score, n);
  return e ? GetDureeEltMesure(e) : kTicksRonde;
}

// Length by the displayed signature, both numerator parts added: 3+2 over 8 gives 5 x 161280 / 8 =
// 100800. A displayed denominator of 0 falls back to the actual length.
int32_t GetDureeMesureComposee(PartitionHandle score, int32_t n) {
  const MesureRecord* e = EntreeBornee(score, n);
  if (e == nullptr) return kTicksRonde;
  const SignatureMesure& s = e->signature;
  if (s.DisplayedTimeSignatureDenominator == 0) return GetDureeMesure(score, n);
  float x = static_cast<float>(s.DisplayedTimeSignatureNumerator +
                               s.DisplayedTimeSignatureNumerator2) *
            static_cast<float>(kTicksRonde) /
            static_cast<float>(s.DisplayedTimeSignatureDenominator);
  return ArrondiReel(x);
}

int32_t GetTempsDebutMesure(PartitionHandle score, int32_t n) {
  if (score == nullptr) return 0;
  RecalculePartition(score, RecalculTemps);
  // A bit still pending after the call above means the stored starts can't be used, though the
  // signatures can.
  if ((*score)->recalcPending & RecalculTemps) {
    // Stored starts are stale (recomputation suspended): sum the lengths.
    int64_t somme = 0;
    for (int32_t j = 0; j < n; j++) somme += GetDureeMesure(score, j);
    return Sature(somme);
  }
  int32_t c = NbEntreesTableMesures(score);
  if (c == 0) return 0;
  if (n < 0) n = 0;
  if (n < c) return DebutStocke(score, n);
  // Past the table the last length is repeated: with 10 entries, measure 12 starts three such
  // lengths after measure 9.
  int64_t duree = GetDureeEltMesure(Entree((*score)->measureTables[0], c - 1));
  return Sature(DebutStocke(score, c - 1) + duree * (n - (c - 1)));
}

int32_t GetMesureAtTemps(PartitionHandle score, int32_t t) {
  if (score == nullptr) return 0;
  RecalculePartition(score, RecalculTemps);
  int32_t c = NbEntreesTableMesures(score);
  if (c == 0) return 0;
  // The added tick lets a time one short of a barline count as the next measure: with a start at
  // 161280, t = 161279 already gives that measure. Widening first keeps the largest t from
  // overflowing.
  return ChercheMesure(score, c, static_cast<int64_t>(t) + 1);
}

// The order of the tests decides: 12 gives 4, not 2 or 3, and 6 gives 2, not 3. The result always
// divides v, which the beaming mask relies on; 11 or 1 gives itself.
int32_t GroupementDeNumerateur(int32_t v) {
  if (v <= 0) return 0;
  if (v % 7 == 0) return 7;
  if (v % 5 == 0) return 5;
  if (v % 4 == 0) return 4;
  if (v % 2 == 0) return 2;
  if (v % 3 == 0) return 3;
  return v;
}

// Never returns less than 1, so the beat functions can divide by it.
int32_t GetGroupementTemps(PartitionHandle score, int32_t n) {
  const MesureRecord* e = EntreeBornee(score, n);
  if (e == nullptr) return 1;
  int32_t v = e->signature.ActualTimeSignatureNumerator;
  return v <= 0 ? 1 : GroupementDeNumerateur(v);
}

int32_t GetGroupementTempsCompose(PartitionHandle score, int32_t n) {
  const MesureRecord* e = EntreeBornee(score, n);
  if (e == nullptr) return 1;
  const SignatureMesure& s = e->signature;
  int32_t v = s.DisplayedTimeSignatureNumerator + s.DisplayedTimeSignatureNumerator2;
  return v <= 0 ? 1 : GroupementDeNumerateur(v);
}

// Beats count from 0, and a beat is the measure length over its grouping. In a 6/8 of 120960 ticks
// a beat is 60480, so beat 1 and 50 hundredths lie 60480 + 30240 = 90720 ticks after the start.
// The fraction is dropped, not rounded.
int32_t GetTempsBattue(PartitionHandle score, int32_t n, int32_t battue, int32_t centiemes) {
  int32_t debut = GetTempsDebutMesure(score, n);
  float len = static_cast<float>(GetDureeMesure(score, n));
  float g = static_cast<float>(GetGroupementTemps(score, n));
  float temps = len / g;
  double r = static_cast<double>(debut) +
             static_cast<double>(static_cast<float>(static_cast<float>(battue) * temps)) +
             static_cast<double>(static_cast<float>(static_cast<float>(centiemes) * temps)) * 0.01;
  if (!(r < 2147483647.0)) return std::numeric_limits<int32_t>::max();
  if (!(r > -2147483648.0)) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(r);
}

void GetBattueAtTemps(PartitionHandle score, int32_t t, int16_t* mesure, int16_t* battue,
                      int16_t* centiemes) {
  int32_t m = GetMesureAtTemps(score, t);
  int64_t debut = GetTempsDebutMesure(score, m);
  int32_t g = GetGroupementTemps(score, m);
  float len = static_cast<float>(GetDureeMesure(score, m));
  // Reverse of GetTempsBattue: 90720 ticks into a 6/8 give 90720 x 2 / 120960 = 1.5, so beat 1 and
  // 50 hundredths. A time one tick before the barline belongs to the next measure and gives a tiny
  // negative x, which truncates to beat 0.
  float x = static_cast<float>((t - debut) * g) / len;
  int32_t b = static_cast<int32_t>(x);
  int32_t h = static_cast<int32_t>((x - static_cast<float>(b)) * 100.0f);
  if (mesure) *mesure = static_cast<int16_t>(m);
  if (battue) *battue = static_cast<int16_t>(b);
  if (centiemes) *centiemes = static_cast<int16_t>(h);
}

void GetSignatureMesure(PartitionHandle score, int32_t n, SignatureMesure* out) {
  if (out == nullptr) return;
  const MesureRecord* e = EntreeBornee(score, n);
  // Without an entry the caller's block keeps its previous contents, so it should be filled
  // beforehand.
  if (e != nullptr) *out = e->signature;
}

uint8_t EstSignatureAfficheeMesure(PartitionHandle score, int32_t n) {
  const MesureRecord* e = EntreeBornee(score, n);
  return e ? e->IsDisplayedTimeSignature : 0;
}

// Gives 4 or 0, not 1 or 0.
int32_t TesteFlagSignaturePortee(PorteeHandle staff, int32_t n) {
  return (GetFlagsPortee(staff, n) & 4) ? 4 : 0;
}

bool EstMesureDansGroupeSilence(PartitionHandle score, int32_t n) {
  if (score == nullptr || n < 0) return false;
  Handle table = GetMiseEnPageVue(score);
  if (table == nullptr) return false;
  // Both limits are needed because entry n + 1 is read below; the score's last measure therefore
  // never joins a following one.
  if (n >= (*score)->measureCount - 1) return false;
  if (n + 1 >= EntreesTable(score, table)) return false;
  const MesureRecord* m = Entree(table, n);
  return m->DontBreakLine == 1 && m->notesNonCoupees == 1 &&
         Entree(table, n + 1)->IsIgnoredForNumbering == 1;
}

// Counts from n onwards only, so a measure in the middle of a group gives the rest of that group,
// and one outside any group gives its own length.
int32_t GetDureeGroupeSilence(PartitionHandle score, int32_t n) {
  int64_t total = GetDureeMesure(score, n);
  int32_t m = n;
  while (EstMesureDansGroupeSilence(score, m)) {
    m++;
    total += GetDureeMesure(score, m);
  }
  return Sature(total);
}

void GetMesuresSelection(PartitionHandle score, int16_t* premiere, int16_t* derniere,
                         int32_t flag) {
  if (score == nullptr) return;
  RecalculePartition(score, RecalculTemps);
  int32_t c = NbEntreesTableMesures(score);
  int32_t a = 0;
  int32_t b = 0;
  if (c > 0) {
    // The offsets absorb small inaccuracies at barlines. With a barline at 161280, a selection
    // starting at 161276 begins in the measure after it, while one ending at 161280 or 161281
    // still ends in the measure before it.
    a = ChercheMesure(score, c, static_cast<int64_t>((*score)->selectionStart) + 4);
    b = ChercheMesure(score, c, static_cast<int64_t>((*score)->selectionEnd) - 2);
  }
  if (premiere) {
    *premiere = static_cast<int16_t>(a);
    // An insertion point on a barline yields an end one measure before its start, and at time 0
    // even -1; flag 0 raises the end to the start, any other value keeps it.
    if (flag == 0 && b < a) b = a;
  }
  if (derniere) *derniere = static_cast<int16_t>(b);
}

int32_t MsVersTemps(PartitionHandle score, int32_t ms) {
  int64_t tempo = score ? (*score)->tempo : 0;
  float x = static_cast<float>(static_cast<int64_t>(ms) * tempo);
  // The factor is the ticks of a quarter note, 161280 / 4 = 40320, over the 60000 ms of a minute.
  // At tempo 120, 500 ms give 60000 x 0.672 = 40320 ticks.
  return ArrondiReel(static_cast<double>(x) * 0.672);
}

int32_t TempsVersMs(PartitionHandle score, int32_t t) {
  int64_t d = (score ? (*score)->tempo : 0) * static_cast<int64_t>(kTicksNoire);
  // Tempo 0, or no score, would divide by zero: time 0 stays 0 and any other time becomes the
  // maximum, whatever its sign.
  if (d == 0) return t != 0 ? std::numeric_limits<int32_t>::max() : 0;
  float x = static_cast<float>(t) * 60000.0f / static_cast<float>(d);
  return ArrondiReel(x);
}

int32_t RechercheTableTriee(const void* base, int32_t count, int32_t taille, int32_t position,
                            int32_t valeur) {
  return Recherche<int32_t>(base, count, taille, position, valeur);
}

// Compares 16-bit keys and cuts valeur to 16 bits first, so it must fit: 40000 would be searched
// as -25536.
int32_t RechercheDichotomique(const void* base, int32_t count, int32_t taille, int32_t position,
                              int32_t valeur) {
  return Recherche<int16_t>(base, count, taille, position, static_cast<int16_t>(valeur));
}

int32_t RechercheDichotomiqueReel(const void* base, int32_t count, int32_t taille,
                                  int32_t position, float valeur) {
  return Recherche<float>(base, count, taille, position, valeur);
}

// Single precision holds 24 significant bits, so products above 16777216 may already be rounded
// before the division. A zero divisor gives the maximum, or 0 if a or b is 0.
int32_t MulDivRound(int32_t a, int32_t b, int32_t c) {
  if (c == 0) return (a != 0 && b != 0) ? std::numeric_limits<int32_t>::max() : 0;
  float x = static_cast<float>(a) * static_cast<float>(b) / static_cast<float>(c);
  // The constant is the float just below one half. Adding 0.5 itself would lift an x of 0.49999997
  // to 1, while an exact 0.5 or 2.5 still rounds up to 1 or 3 this way.
  float r = x >= 0 ? x + 0.49999997f : x - 0.49999997f;
  // Beyond the 32-bit range the conversion would be undefined: saturate.
  if (!(r < 2147483648.0f)) return std::numeric_limits<int32_t>::max();
  if (!(r > -2147483648.0f)) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(r);
}

// Numbers from 128 on wrap round: 130 lands on bit 2 of word 0. The set must have all eight words.
void SetBit128(int32_t n, int32_t v, uint16_t* set) {
  if (set == nullptr || n < 0) return;
  uint16_t bit = static_cast<uint16_t>(1u << (n % 16));
  uint16_t& mot = set[(n / 16) % 8];
  mot = static_cast<uint16_t>(v ? (mot | bit) : (mot & ~bit));
}

int32_t TestBit128(int32_t n, const uint16_t* set) {
  if (set == nullptr || n < 0) return 0;
  return (set[(n / 16) % 8] >> (n % 16)) & 1;
}

void CalculeMasqueGroupement(int32_t numerateur, uint16_t* masque) {
  if (masque == nullptr) return;
  int32_t g = GroupementDeNumerateur(numerateur);
  if (g == 0) {
    masque[0] = 0;
    return;
  }
  int32_t c = numerateur / g;
  // Without the cap, units beyond 128 would wrap and overwrite the first bits.
  int32_t n = std::min(numerateur, 128);
  // For 12 the grouping is 4 and c is 3, so bits 2, 5 and 8 are set and the others up to 10
  // cleared. For 5 c is 1, so bits 0 to 3 are all set and each unit stands alone.
  for (int32_t i = 0; i <= n - 2; i++) SetBit128(i, (i + 1) % c == 0, masque);
}

int32_t TexteChiffrage(const SignatureMesure* s, char* numerateur, char* denominateur, int32_t size) {
  if (size <= 0 || numerateur == nullptr || denominateur == nullptr) return 0;
  // Emptied before the signature is tested, so a null one leaves two valid empty strings.
  numerateur[0] = 0;
  denominateur[0] = 0;
  if (s == nullptr) return 0;
  const size_t n = static_cast<size_t>(size);
  const int16_t haut = s->DisplayedTimeSignatureNumerator;
  const int16_t ajout = s->DisplayedTimeSignatureNumerator2;
  const int16_t bas = s->DisplayedTimeSignatureDenominator;
  if (bas > 0) std::snprintf(denominateur, n, "%hd", bas);
  // An added part rules the sign out, and an abbreviated signature other than 4/4, 2/2 or 4/2
  // falls through to digits.
  if (s->IsAbbreviatedTimeSignature && ajout <= 0) {
    const char* signe = haut == 4 && bas == 4 ? "c" : haut == 2 && bas == 2 ? "C" : haut == 4 && bas == 2 ? "C C" : nullptr;
    if (signe != nullptr) {
      std::snprintf(numerateur, n, "%s", signe);
      // The denominator was already written above and has to be removed, since the sign stands for
      // the whole signature.
      denominateur[0] = 0;
      return 1;
    }
  }
  if (haut > 0) {
    // 3 and 2 over 8 give "3+2" here and "8" below; snprintf cuts a text that is too long and
    // still terminates it.
    if (ajout > 0) std::snprintf(numerateur, n, "%hd+%hd", haut, ajout);
    else std::snprintf(numerateur, n, "%hd", haut);
  }
  return 0;
}
