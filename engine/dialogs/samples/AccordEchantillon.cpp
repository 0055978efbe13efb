/*
 * Estimates the pitch of a sound sample and stretches or shrinks it so that this pitch lands on
 * the sample's recorded note. Detection runs on a 16-bit 44100 Hz copy, which gives a period in
 * frames and from it a frequency; the sample itself stays untouched until the dialog closes with
 * OK. The dialog shows the detected and the recorded pitch as period, frequency and note name, and
 * keeps the three views of each in step. The ratio of the two frequency fields then drives the
 * resampling, which rewrites the handle in place along with the header's length and positions.
 */
#include "engine/dialogs/samples/AccordEchantillon.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/chords/Chords.h"
#include "engine/utils/EngineUtils.h"
#include "engine/chords/NotesAccords.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/samples/Echantillons.h"
#include "engine/samples/FichiersEchantillons.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr double kF0 = 8.175798915643707, kDemiTon = 1.0594630943592953;

EnteteEchantillon* EnteteAc(Handle h) { return reinterpret_cast<EnteteEchantillon*>(*h); }

// The size is tested before the header is read. The other helpers rely on this check: it makes
// bits / 8 equal 1 or 2, never a zero divisor.
bool ValideAc(Handle h) {
  return h != nullptr && IxelGetHandleSize(h) >= kTailleEnteteEchantillon && (EnteteAc(h)->bits == 8 || EnteteAc(h)->bits == 16);
}

// The header's frame count, cut to what the handle really holds, so that a wrong count cannot lead
// to reads past the block.
int32_t TramesAc(Handle h) {
  const int32_t n = EnteteAc(h)->valeurs[2];
  return std::clamp(n, 0, (IxelGetHandleSize(h) - kTailleEnteteEchantillon) / (EnteteAc(h)->bits / 8));
}

// The period by the average magnitude difference over 1348 samples, lags 11 to 1347; a whole
// fraction of it is taken when each of its multiples matches nearly as well.
double DetectePeriode(const int16_t* x) {
  // x must hold 2695 samples, as the last read is x[1347 + 1347]. At 44100 Hz the lags span about
  // 4009 Hz down to 32.7 Hz.
  constexpr int32_t kFenetre = 1348, kMin = 11, kMax = 1347;
  std::vector<int64_t> d(kMax + 1, 0);
  int64_t dmin = -1, dmax = 0;
  int32_t lag = kMin;
  for (int32_t l = kMin; l <= kMax; ++l) {
    int64_t s = 0;
    for (int32_t j = 0; j < kFenetre; ++j) s += std::abs(x[j] - x[j + l]);
    d[l] = s;
    if (dmin < 0 || s < dmin) {
      dmin = s;
      lag = l;
    }
    dmax = std::max(dmax, s);
  }
  int32_t e = lag;
  for (int32_t i = 1; lag / i > kMin && i < 100; ++i) {
    const int32_t f = lag / i;
    bool ok = true;
    // The tolerance is a fifth of the spread: with dmin 1000 and dmax 11000, each multiple must
    // stay at or below 3000. Later passes overwrite e, so the shortest fraction that qualifies
    // wins.
    for (int32_t m = f; m <= kMax && ok; m += f) ok = d[m] <= dmin + (dmax - dmin) / 5;
    if (ok) e = f;
  }
  // Refines e below one sample by measuring several periods at once: for e = 100, k is 12, and a
  // dip found at lag 1204 near 1200 gives 1204 / 12 = 100.33.
  const int32_t k = (kFenetre - e) / e;
  if (k >= 1 && e < k * e && k * e < kFenetre - e) {
    // The strict bounds keep d[g - 1] and d[g + 1] within the lags that were computed.
    auto creux = [&d](int32_t g) { return g > kMin && g < kMax && d[g] <= d[g - 1] && d[g] <= d[g + 1]; };
    const int32_t g = k * e;
    int32_t bas = -1, haut = -1;
    for (int32_t t = 0; t <= e && bas < 0; ++t)
      if (creux(g - t)) bas = g - t;
    for (int32_t t = 0; t <= e && haut < 0; ++t)
      if (creux(g + t)) haut = g + t;
    int32_t choix = g;
    if (bas >= 0 && haut >= 0) choix = (g - bas) < (haut - g) ? bas : haut;
    else if (bas >= 0) choix = bas;
    else if (haut >= 0) choix = haut;
    return static_cast<double>(choix) / k;
  }
  return e;
}

}  // namespace

// Equal temperament counted from note 0: note 69 gives 440 Hz. NoteDeFrequence is the inverse, its
// factors being 1 / kF0 and 1 / ln(kDemiTon), and needs hz above 0.
double FrequenceDeNote(double note) { return std::pow(kDemiTon, note) * kF0; }
double NoteDeFrequence(double hz) { return std::log(hz * 0.12231220585512147) * 17.31234049066623; }

std::string TexteNoteCentiemes(double g) {
  if (g < 0) return std::string();
  // Rounds to the nearest note, so the hundredths can be negative: 60.75 becomes note 61 with
  // "-25%".
  const int16_t n = static_cast<int16_t>(std::trunc(g + 0.49999997));
  char nom[64] = {};
  NomDeNote(std::clamp<int16_t>(n, 0, 127), 2, -1, nom);
  std::string t(nom);
  const int16_t c = static_cast<int16_t>(std::trunc((g - n) * 100));
  if (c != 0) {
    char suite[16];
    std::snprintf(suite, sizeof suite, c > 0 ? "+%hd%%" : "%hd%%", c);
    t += suite;
  }
  return t;
}

float ParseNoteCentiemes(const char* text) {
  if (text == nullptr) return -1.0f;
  char nom[256] = {};
  size_t i = 0;
  while (text[i] != 0 && text[i] != '+' && text[i] != '-' && i < 255) {
    nom[i] = text[i];
    ++i;
  }
  const int16_t lu = ParseNomDeNote(nom);
  const float k = lu < 0 ? -1.0f : static_cast<float>(lu);
  if (text[i] != '+' && text[i] != '-') return k;
  const bool plus = text[i] == '+';
  int16_t c = 0;
  char chiffres[256] = {};
  size_t n = 0;
  for (size_t j = i + 1; text[j] >= '0' && text[j] <= '9' && n < 254; ++j) chiffres[n++] = text[j];
  if (n > 0) std::sscanf(chiffres, "%hd", &c);
  // The half hundredth offsets the truncation in TexteNoteCentiemes: "+25" is read as 0.255 and is
  // written back as 25, where a bare 0.25 might fall to 24 through rounding.
  const float delta = static_cast<float>((c + 0.5) * 0.01);
  return plus ? k + delta : k - delta;
}

// The first multiple of f that reaches three quarters of e, for a detection that fell on a
// subharmonic: 146 Hz against 440 gives 292, below 330, then 438. Without a detection e itself
// comes back, so both pitches agree.
double FrequenceProposee(double f, double e) {
  if (f <= 0) return e;
  double m = f;
  for (int32_t k = 2; m < 0.75 * e && k < 100000; ++k) m = f * k;
  return m;
}

// Returns 0 when the copy cannot be made or has fewer than 2697 frames, about 61 ms. The bounds
// may come in either order.
double FrequenceEchantillon(Handle sample, int32_t start, int32_t end) {
  if (!ValideAc(sample)) return 0;
  Handle copie = CvtBuffDugit(sample, 16, CodeFrequenceEchantillon(44100), 0);
  if (copie == nullptr) return 0;
  const int32_t n = TramesAc(copie);
  const float r = static_cast<float>(HertzFrequenceEchantillon(EnteteAc(sample)->rate));
  // The bounds count frames at the sample's own rate, while the copy runs at 44100 Hz.
  auto conv = [r](int32_t p) { return r > 0 ? static_cast<int32_t>(static_cast<float>(p) * 44100.0f / r) : p; };
  const int32_t a = conv(std::min(start, end)), b = conv(std::max(start, end));
  double f = 0;
  if (n >= 2697) {
    int32_t debut = (a + b) / 2;
    // Without a selection, or when the window would run past the end, the middle of the sample is
    // analysed instead.
    if (b <= 0 || debut + 2695 >= n) debut = n / 2 - 1348;
    debut = std::clamp(debut, 0, n - 2696);
    const int16_t* x = reinterpret_cast<const int16_t*>(*copie + kTailleEnteteEchantillon) + debut;
    const double p = DetectePeriode(x);
    f = p > 0 ? 44100.0 / p : 0;
  }
  IxelDisposeHandle(copie);
  return f;
}

bool ReechantillonneAccord(Handle h, double detected, double recorded) {
  if (!ValideAc(h) || detected == 0 || recorded == 0) return false;
  // At an unchanged rate, more frames mean a lower pitch: 880 Hz detected for 440 recorded gives q
  // = 2, twice the frames and half the pitch.
  const float q = static_cast<float>(detected / recorded);
  const int32_t n = TramesAc(h), b = EnteteAc(h)->bits / 8;
  const double m64 = std::trunc(static_cast<double>(q) * n);
  // Written as !(q > 0) to refuse NaN too. The limit leaves 255 bytes under the int32 maximum for
  // the header and the two extra bytes.
  if (!(q > 0) || m64 < 0 || m64 * b > 0x7FFFFF00) return false;
  const int32_t m = static_cast<int32_t>(m64);
  // The result is built apart because the old frames are still being read. Until the resize below,
  // a failure leaves h unchanged.
  Handle bloc = IxelNewHandle(m * b + 2, FourCC("accr"));
  if (bloc == nullptr) return false;
  uint8_t* nouveau = reinterpret_cast<uint8_t*>(*bloc);
  const uint8_t* d = reinterpret_cast<const uint8_t*>(*h) + kTailleEnteteEchantillon;
  auto lit = [d, b](int32_t i) -> double {
    if (b == 1) return d[i];
    int16_t v;
    std::memcpy(&v, d + 2 * i, 2);
    return v;
  };
  const float pas = 1.0f / q;
  for (int32_t i = 0; i < m; ++i) {
    const double x = static_cast<double>(i) * pas;
    const int32_t j = static_cast<int32_t>(std::floor(x));
    double v = 0;
    // Linear interpolation: with q = 2, output frame 3 reads position 1.5, halfway between frames
    // 1 and 2. The last frame has no successor and is taken as it is.
    if (j + 1 < n) v = lit(j) + (lit(j + 1) - lit(j)) * (x - j);
    else if (j < n) v = lit(j);
    if (b == 1) {
      nouveau[i] = static_cast<uint8_t>(std::clamp(std::trunc(v), 0.0, 255.0));
    } else {
      const int16_t w = static_cast<int16_t>(std::clamp(std::trunc(v), -32768.0, 32767.0));
      std::memcpy(nouveau + 2 * static_cast<size_t>(i), &w, 2);
    }
  }
  const int32_t taille = kTailleEnteteEchantillon + m * b + 2;
  IxelSetHandleSize(h, taille);
  if (IxelGetHandleSize(h) != taille) {
    // The old size and data stay when the new size cannot be had.
    IxelDisposeHandle(bloc);
    return false;
  }
  // *h is read again, since d was taken before the resize, which may move the block.
  if (m > 0) std::memcpy(*h + kTailleEnteteEchantillon, *bloc, static_cast<size_t>(m) * b);
  IxelDisposeHandle(bloc);
  EnteteAc(h)->valeurs[2] = m;
  const uint32_t fin = static_cast<uint32_t>(EnteteAc(h)->valeurs[1]);
  EnteteAc(h)->valeurs[0] = static_cast<int32_t>(static_cast<float>(EnteteAc(h)->valeurs[0]) * q);
  // Only the low 24 bits are scaled; the high byte is carried over: 0x3C0003E8 with q = 2 becomes
  // 0x3C0007D0.
  const uint32_t entier = static_cast<uint32_t>(static_cast<float>(fin & 0x00FFFFFFu) * q) & 0x00FFFFFFu;
  EnteteAc(h)->valeurs[1] = static_cast<int32_t>((fin & 0xFF000000u) | entier);
  return true;
}

namespace {

// The numbers must stay consecutive, as the dialog loop recognises an edit by the range from
// kPeriodeDetectee to kNomNote.
constexpr int16_t kPeriodeDetectee = 4, kPeriodeNote = 5, kFreqDetectee = 6, kFreqNote = 7, kNomDetecte = 8,
                  kNomNote = 9;

void MetNom(DialogPtr d, int16_t item, double note) { SetTexteItem(d, item, TexteNoteCentiemes(note).c_str()); }

// After an edit of one view of a pitch, the two others of the same pitch.
void Recalcule(DialogPtr d, int16_t item, float r) {
  // r is the sample's rate, so period and frequency are linked by r: at 44100, 441 Hz is 100
  // frames. The edited field itself is not rewritten.
  const bool detecte = item == kPeriodeDetectee || item == kFreqDetectee || item == kNomDetecte;
  const int16_t periode = detecte ? kPeriodeDetectee : kPeriodeNote, freq = detecte ? kFreqDetectee : kFreqNote,
                nom = detecte ? kNomDetecte : kNomNote;
  if (item == periode) {
    const float p = GetFloatTexteItem(d, periode);
    if (p <= 0.01f) {
      SetFloatTexteItem(d, freq, 0);
      MetNom(d, nom, 0);
      return;
    }
    const double f = r / p;
    SetFloatTexteItem(d, freq, static_cast<float>(f));
    MetNom(d, nom, f <= kFrequenceMinimale ? 0 : NoteDeFrequence(f));
  } else if (item == freq) {
    const float f = GetFloatTexteItem(d, freq);
    if (f <= kFrequenceMinimale) {
      SetFloatTexteItem(d, periode, 0);
      MetNom(d, nom, 0);
      return;
    }
    SetFloatTexteItem(d, periode, r / f);
    MetNom(d, nom, NoteDeFrequence(f));
  } else {
    char texte[256] = {};
    GetTexteItem(d, nom, texte, sizeof texte);
    const float k = ParseNoteCentiemes(texte);
    double f = 0;
    // An unreadable name (-1) and note 0 both end as 0 Hz, which sets the period to 0.
    if (k > 0.01f) f = FrequenceDeNote(k);
    SetFloatTexteItem(d, periode, f <= kFrequenceMinimale ? 0.0f : static_cast<float>(r / f));
    SetFloatTexteItem(d, freq, static_cast<float>(f));
  }
}

}  // namespace

bool DialogueAccordEchantillon(Handle sample, int32_t start, int32_t end) {
  if (!ValideAc(sample)) return false;
  DialogPtr d = OuvreDialog(1158);
  if (d == nullptr) return false;
  SetDialogDefaultItem(d, 1);
  SetDialogCancelItem(d, 2);
  const float r = static_cast<float>(HertzFrequenceEchantillon(EnteteAc(sample)->rate));
  const int16_t k = EnteteAc(sample)->octetA;
  const double e = k <= 0 ? 0.0 : FrequenceDeNote(k);
  SetFloatTexteItem(d, kPeriodeNote, e > 0 ? static_cast<float>(r / e) : 0.0f);
  SetFloatTexteItem(d, kFreqNote, static_cast<float>(e));
  if (k >= 0) MetNom(d, kNomNote, std::trunc(static_cast<double>(k)));
  const double proposee = FrequenceProposee(FrequenceEchantillon(sample, start, end), e);
  double g = 0;
  // Keeps zero out of the division and the logarithm.
  if (proposee <= kFrequenceMinimale) {
    SetFloatTexteItem(d, kPeriodeDetectee, 0);
  } else {
    SetFloatTexteItem(d, kPeriodeDetectee, static_cast<float>(r / proposee));
    g = NoteDeFrequence(proposee);
  }
  SetFloatTexteItem(d, kFreqDetectee, static_cast<float>(proposee));
  MetNom(d, kNomDetecte, g);
  int16_t item = 0;
  do {
    item = DialogueModal(d);
    if (item >= kPeriodeDetectee && item <= kNomNote) Recalcule(d, item, r);
  } while (item > 0 && item != 1 && item != 2);
  // Read before the dialog closes, since the fields go with it.
  const double detected = GetFloatTexteItem(d, kFreqDetectee), recorded = GetFloatTexteItem(d, kFreqNote);
  FermeDialog(d);
  if (item != 1) return false;
  // Zero or equal frequencies leave the sample alone, and the result is still true: it reports OK,
  // not a change.
  if (detected != 0 && recorded != 0 && detected != recorded) ReechantillonneAccord(sample, detected, recorded);
  return true;
}
