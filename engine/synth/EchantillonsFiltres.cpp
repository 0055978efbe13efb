/*
 * Runs a 16-bit sample through two second-order filters in series, then scales the result back to
 * the source's peak-to-peak span. CalculeFiltreEchantillon designs both stages in gEtages and
 * clears their memories; FiltreEchantillon then works on those same globals, so the design must
 * come first and be repeated before an unrelated sample. Because the stages are shared, two
 * samples cannot be filtered at the same time.
 */
#include "engine/synth/Synthe.h"
#include "toolkit/core/StateResets.h"

#include <cmath>

namespace {

struct EtageFiltre {
  double b0 = 0, b1 = 0, a1 = 0, a2 = 0;
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  double part = 0;  // wet share 0..1
  double Pas(double x) {
    const double y = b0 * (x + x2) + b1 * x1 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
  }
};

EtageFiltre gEtages[2];
[[maybe_unused]] const bool kEchantillonsFiltresEtagesReset = RegisterStateReset(StateLayer::kEngine, [] {
  gEtages[0] = EtageFiltre{};
  gEtages[1] = EtageFiltre{};
});

void Concoit(EtageFiltre* e, bool passeHaut, double F, double R, double coupure, double resonance, double dosage) {
  e->part = (dosage > 100 ? 100 : dosage) * 0.01;
  // The cutoff is a multiple of the note frequency: 2 with a 440 Hz note gives 880 Hz.
  const double fc = coupure * F;
  double theta;
  // Above half the rate the stage becomes fully dry, and theta only serves to keep the
  // coefficients finite.
  if (fc > R / 2) {
    e->part = 0;
    theta = M_PI * R / 2;
  } else if (fc <= 0) {
    theta = M_PI * 50;
  } else {
    theta = M_PI * fc;
  }
  const double K = std::tan(theta / R);
  const double d = 1.3 - resonance * 0.013;
  const double k = passeHaut ? K : 1 / K;
  const double A = d * k, W = k * k, n = 1 / (A + W + 1);
  e->b0 = n;
  e->b1 = passeHaut ? -2 * n : 2 * n;
  e->a1 = passeHaut ? 2 * (W - 1) * n : 2 * (1 - W) * n;
  e->a2 = (W + 1 - A) * n;
  e->x1 = e->x2 = e->y1 = e->y2 = 0;
}

}  // namespace

void CalculeFiltreEchantillon(bool passeHaut1, bool passeHaut2, float frequenceNote, float taux, float coupure1,
                              float resonance1, float dosage1, float coupure2, float resonance2, float dosage2) {
  Concoit(&gEtages[0], passeHaut1, frequenceNote, taux, coupure1, resonance1, dosage1);
  Concoit(&gEtages[1], passeHaut2, frequenceNote, taux, coupure2, resonance2, dosage2);
}

float PartEtageFiltre(int32_t etage) { return etage >= 0 && etage < 2 ? static_cast<float>(gEtages[etage].part) : 0; }

bool FiltreEchantillon(const int16_t* source, int32_t n, int16_t* destination, double* travail) {
  // Zero frames succeed even with null pointers; a negative count fails.
  if (source == nullptr || destination == nullptr || n <= 0) return n == 0;
  if (travail == nullptr) return false;
  int32_t smin = source[0], smax = source[0];
  for (int32_t i = 1; i < n; ++i) {
    smin = source[i] < smin ? source[i] : smin;
    smax = source[i] > smax ? source[i] : smax;
  }
  EtageFiltre& e1 = gEtages[0];
  EtageFiltre& e2 = gEtages[1];
  const double w1 = e1.part, w2 = e2.part;
  double vmin = 0, vmax = 0;
  for (int32_t i = 0; i < n; ++i) {
    const double x = source[i] / 32768.0;
    const double m = (1 - w1) * x + w1 * e1.Pas(x);
    double v = m;
    if (w2 != 0) v = (1 - w2) * m + w2 * w2 * e2.Pas(m);
    // Residue this small must count as zero, or the scaling below would raise it to the source's
    // full span.
    if (std::fabs(v) < 1e-10) v = 0;
    if (i == 0 || v < vmin) vmin = v;
    if (i == 0 || v > vmax) vmax = v;
    travail[i] = v;
  }
  if (vmax == vmin) {
    for (int32_t i = 0; i < n; ++i) destination[i] = 0;
    return true;
  }
  // The source has been fully read by now, so destination may be the same buffer. A source span of
  // 2000 over a result span of 0.05 gives a factor of 40000.
  const double facteur = static_cast<double>(smax - smin) / (vmax - vmin);
  for (int32_t i = 0; i < n; ++i) {
    double y = std::round(travail[i] * facteur);
    if (y > 32767) y = 32767;
    if (y < -32768) y = -32768;
    destination[i] = static_cast<int16_t>(y);
  }
  return true;
}
