// Rings of heard positions: the timer thread stamps the play values of each step, the main
// thread reads the entry that was current one output latency ago. Storage is made and freed
// on the main thread only; an entry is published under a sequence count.
#include <algorithm>
#include <atomic>

#include "engine/playback/EtatLecture.h"
#include "engine/playback/Lecteur.h"
#include "toolkit/clock/IxelClock.h"
#include "engine/utils/EngineUtils.h"
#include "engine/score/TimeModel.h"
#include "engine/utils/BlocageMaj.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

struct EntreeAnneau {
  std::atomic<uint32_t> sequence;  // odd while the writer writes
  std::atomic<int32_t> x[4];
  std::atomic<uint32_t> heure;     // 0xFFFFFFFF never written
};

struct AnneauValeurs {
  uint16_t options = 0x11;
  int16_t capacite = 0;
  std::atomic<int16_t> indexEcriture{0};
  EntreeAnneau* entrees = nullptr;
};

constexpr uint32_t kJamais = 0xFFFFFFFFu;

AnneauValeurs gPosition;
AnneauValeurs gNiveauxPartition;
std::atomic<uint32_t> gLatence{0};  // ticks of 1/60 s

void Vide(AnneauValeurs& a) {
  for (int16_t i = 0; i < a.capacite; ++i) {
    EntreeAnneau& e = a.entrees[i];
[[maybe_unused]] const bool kAnneauxPositionsLatenceReset =
    RegisterStateReset(StateLayer::kEngine, [] { gLatence = 0; });
    e.sequence.store(0, std::memory_order_relaxed);
    for (auto& x : e.x) x.store(-1, std::memory_order_relaxed);
    e.heure.store(kJamais, std::memory_order_release);
  }
  a.indexEcriture.store(0, std::memory_order_release);
}

void Libere(AnneauValeurs& a) {
  delete[] a.entrees;
  a.entrees = nullptr;
  a.capacite = 0;
  a.options = 0x11;
  a.indexEcriture = 0;
}

void Reserve(AnneauValeurs& a, uint16_t options, int32_t c) {
  a.options = options;
  if (a.capacite != c) {
    Libere(a);
    a.options = options;
    if (c > 0) {
      a.entrees = new (std::nothrow) EntreeAnneau[static_cast<size_t>(c)];
      a.capacite = a.entrees != nullptr ? static_cast<int16_t>(c) : 0;
    }
  }
  Vide(a);
}

int32_t MulDivArrondi(int32_t a, int32_t b, int32_t c) { return c == 0 ? 0 : MulDivRound(a, b, c); }

void Publie(EntreeAnneau& e, const int32_t x[4], uint32_t heure) {
  const uint32_t s = e.sequence.load(std::memory_order_relaxed);
  e.sequence.store(s + 1, std::memory_order_relaxed);
  // Release stores: a reader that sees a new value sees the odd count before it (no fences,
  // which the thread checker cannot follow).
  for (int k = 0; k < 4; ++k) e.x[k].store(x[k], std::memory_order_release);
  e.heure.store(heure, std::memory_order_release);
  e.sequence.store(s + 2, std::memory_order_release);
}

// A whole entry; false when the writer kept changing it.
bool Lit(const EntreeAnneau& e, int32_t x[4], uint32_t* heure) {
  for (int essai = 0; essai < 8; ++essai) {
    const uint32_t s1 = e.sequence.load(std::memory_order_acquire);
    if (s1 & 1) continue;
    // Acquire loads keep the second reading of the count after them.
    for (int k = 0; k < 4; ++k) x[k] = e.x[k].load(std::memory_order_acquire);
    *heure = e.heure.load(std::memory_order_acquire);
    if (e.sequence.load(std::memory_order_relaxed) == s1) return true;
  }
  return false;
}

void AjouteAnneau(AnneauValeurs& a, uint32_t heure, const int32_t nouv[4]) {
  if (a.capacite < 1 || a.entrees == nullptr) return;
  int16_t i = a.indexEcriture.load(std::memory_order_relaxed);
  EntreeAnneau& q = a.entrees[i];
  int32_t qx[4];
  for (int k = 0; k < 4; ++k) qx[k] = q.x[k].load(std::memory_order_relaxed);
  const uint32_t f = q.heure.load(std::memory_order_relaxed);
  int32_t x[4] = {nouv[0], nouv[1], nouv[2], nouv[3]};
  if (f != kJamais && f < heure) {
    // Each skipped tick gets the carried (or interpolated) values.
    const uint32_t sauts = std::min<uint32_t>(heure - f - 1, static_cast<uint32_t>(a.capacite));
    for (uint32_t s = 0; s < sauts; ++s) {
      i = static_cast<int16_t>((i + 1) % a.capacite);
      EntreeAnneau& r = a.entrees[i];
      int32_t v[4];
      for (int k = 0; k < 4; ++k) {
        const int bits = (a.options >> (4 * k)) & 0xF;
        v[k] = r.x[k].load(std::memory_order_relaxed);
        if (!(bits & 1)) continue;
        v[k] = qx[k];
        if ((bits & 8) && qx[k] >= 0 && x[k] != qx[k])
          v[k] = qx[k] + MulDivArrondi(x[k] - qx[k], static_cast<int32_t>(s), static_cast<int32_t>(heure - f));
      }
      Publie(r, v, f + s + 1);
      a.indexEcriture.store(i, std::memory_order_release);
    }
    i = static_cast<int16_t>((i + 1) % a.capacite);
  } else if (f != kJamais) {
    for (int k = 0; k < 4; ++k) {
      const int bits = (a.options >> (4 * k)) & 0xF;
      if (bits & 2) x[k] = std::max(x[k], qx[k]);
      if (bits & 4) x[k] = std::min(qx[k], x[k]);
    }
  }
  Publie(a.entrees[i], x, heure);
  a.indexEcriture.store(i, std::memory_order_release);
}

// The entry current at now - L - 1; false for the reader's fallback.
bool LitAnneau(const AnneauValeurs& a, uint32_t maintenant, int32_t x[4]) {
  const int16_t c = a.capacite;
  if (c < 1 || a.entrees == nullptr) return false;
  uint32_t heure = 0;
  if (maintenant < static_cast<uint32_t>(c / 16 + 1)) return Lit(a.entrees[0], x, &heure);
  const uint32_t cible = maintenant - static_cast<uint32_t>(c / 16) - 1;
  const int16_t dernier = a.indexEcriture.load(std::memory_order_acquire);
  int16_t i = static_cast<int16_t>((dernier + 1) % c);
  for (int16_t n = 0; n < c; ++n) {
    int32_t v[4];
    if (!Lit(a.entrees[i], v, &heure)) return false;
    if (heure != kJamais && heure >= cible) {
      if (n == 0 || heure == cible) {
        std::copy(v, v + 4, x);
        return true;
      }
      return Lit(a.entrees[(i + c - 1) % c], x, &heure);
    }
    if (i == dernier) break;
    i = static_cast<int16_t>((i + 1) % c);
  }
  return Lit(a.entrees[dernier], x, &heure);
}

// The staves' level rings, one per staff of the played score.
struct AnneauxPortees {
  AnneauValeurs* anneaux = nullptr;
  int32_t nb = 0;
};
AnneauxPortees gPortees;

void LibereAnneauxPortees() {
  for (int32_t i = 0; i < gPortees.nb; ++i) Libere(gPortees.anneaux[i]);
  delete[] gPortees.anneaux;
  gPortees = AnneauxPortees{};
}

void ResetAnneaux() {
  Libere(gPosition);
  Libere(gNiveauxPartition);
  LibereAnneauxPortees();
}
[[maybe_unused]] const bool kAnneauxReset = RegisterStateReset(StateLayer::kEngine, ResetAnneaux);

}  // namespace

uint32_t LatenceAnneaux() {
  const EtatLecture& e = GetEtatLecture();
  if (e.sortieDigitUtilisee.load()) return static_cast<uint32_t>(std::max(0, MulDivArrondi(GetDeltaTimeDigit(), 60, 1000)));
  return static_cast<uint32_t>(std::max(0, MulDivArrondi(GetRetardMidiLecture(), 60, 200)));
}

void InitAnneauxPositions() {
  const uint32_t l = LatenceAnneaux();
  gLatence = l;
  const int32_t c = static_cast<int32_t>(std::min<uint32_t>(16 * l, 16 * 1024));
  Reserve(gPosition, 0x55, c);
  Reserve(gNiveauxPartition, 0x3333, c);
}

void LibereAnneauxPositions() {
  Libere(gPosition);
  Libere(gNiveauxPartition);
  LibereAnneauxPortees();
}

bool ReserveAnneauxPortees(int32_t count, int32_t capacity) {
  count = std::max(count, 0);
  capacity = std::clamp(capacity, 0, 16 * 1024);
  if (count != gPortees.nb) {
    LibereAnneauxPortees();
    if (count > 0) {
      gPortees.anneaux = new (std::nothrow) AnneauValeurs[static_cast<size_t>(count)];
      if (gPortees.anneaux == nullptr) return false;
      gPortees.nb = count;
    }
  }
  bool ok = true;
  // A ring of the right size keeps its entries.
  for (int32_t i = 0; i < gPortees.nb; ++i) {
    AnneauValeurs& a = gPortees.anneaux[i];
    if (a.capacite == capacity) continue;
    Reserve(a, 0x33, capacity);
    ok = ok && a.capacite == capacity;
  }
  return ok;
}

int32_t GetCapaciteAnneauPortee(int32_t index) {
  return index >= 0 && index < gPortees.nb ? gPortees.anneaux[index].capacite : -1;
}

int32_t CapaciteAnneauxPositions() { return gPosition.capacite; }

// Least form: the level rings are not written (the levels are not measured on the timer
//   thread): their readers take the live levels.
void EcritAnneauxPositions(uint32_t heure) {
  const EtatLecture& e = GetEtatLecture();
  if (e.finAtteinte.load() || GetNiveauBlocageMaj() > 0) return;
  const int32_t x[4] = {GetPositionLecture(), GetPositionLectureAbsolue(), e.ticksCumules.load(),
                        e.msCumulees.load()};
  AjouteAnneau(gPosition, heure, x);
}

bool LitAnneauPositions(uint32_t maintenant, int32_t x[4]) { return LitAnneau(gPosition, maintenant, x); }

bool LitAnneauNiveaux(int32_t index, uint32_t maintenant, int32_t x[4]) {
  if (!GetEtatLecture().sortieDigitUtilisee.load()) return false;
  const AnneauValeurs* a = index < 0 ? &gNiveauxPartition : index < gPortees.nb ? &gPortees.anneaux[index] : nullptr;
  if (a == nullptr || a->capacite < 1 || a->entrees == nullptr) return false;
  // A ring never written holds no levels.
  if (a->entrees[a->indexEcriture.load(std::memory_order_acquire)].heure.load(std::memory_order_acquire) == kJamais)
    return false;
  return LitAnneau(*a, maintenant, x);
}

int32_t GetPositionEntendue() {
  int32_t x[4];
  if (!LitAnneau(gPosition, TickCount(), x)) return GetPositionLecture();
  return x[0];
}

int32_t GetCumulJeuCourant(bool ms) {
  int32_t x[4];
  if (!LitAnneau(gPosition, TickCount(), x)) return 0;
  return ms ? x[3] : x[2];
}
