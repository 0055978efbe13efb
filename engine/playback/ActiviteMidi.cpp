/*
 * Holds a level and a program per MIDI channel in atomics that sender and display share without a
 * lock. Raw messages are split by SignaleMessageVuMetre and go to the program and note entries,
 * which drop them when the meter is closed, the channel is out of range or the port is filtered
 * out. Relaxed order is enough because each value stands alone and announces no other data.
 */
#include "engine/playback/ActiviteMidi.h"

#include <atomic>

#include "toolkit/core/StateResets.h"

namespace {

struct EtatVuMetre {
  std::atomic<int16_t> niveaux[kCanauxVuMetre];
  std::atomic<int16_t> programmes[kCanauxVuMetre];
  std::atomic<int16_t> filtre{-1};
  std::atomic<bool> ouvert{false};
};
EtatVuMetre gVuMetre;

constexpr auto kOrdreVuMetre = std::memory_order_relaxed;

void OublieProgrammes() {
  for (auto& p : gVuMetre.programmes) p.store(-1, kOrdreVuMetre);
}

void ResetVuMetre() {
  for (auto& n : gVuMetre.niveaux) n.store(0, kOrdreVuMetre);
  OublieProgrammes();
  gVuMetre.filtre.store(-1, kOrdreVuMetre);
  gVuMetre.ouvert.store(false, kOrdreVuMetre);
}
[[maybe_unused]] const bool kVuMetreReset = RegisterStateReset(StateLayer::kEngine, [] { ResetVuMetre(); });

bool CanalValide(int16_t channel) { return channel >= 0 && channel < kCanauxVuMetre; }

// The note and erase entries take a negative port or filter as a match.
bool PortSuivi(int16_t port) {
  const int16_t f = gVuMetre.filtre.load(kOrdreVuMetre);
  return port < 0 || f < 0 || port == f;
}

}  // namespace

void SetVuMetreOuvert(bool open) { gVuMetre.ouvert.store(open, kOrdreVuMetre); }
bool IsVuMetreOuvert() { return gVuMetre.ouvert.load(kOrdreVuMetre); }

void SetFiltrePortVuMetre(int16_t port) {
  // Setting the same port again keeps the programs. Levels are left to sink in either case.
  if (gVuMetre.filtre.exchange(port, kOrdreVuMetre) != port) OublieProgrammes();
}
int16_t GetFiltrePortVuMetre() { return gVuMetre.filtre.load(kOrdreVuMetre); }

void SignaleProgrammeVuMetre(int16_t port, int16_t channel, int16_t program) {
  if (!IsVuMetreOuvert() || !CanalValide(channel)) return;
  const int16_t f = gVuMetre.filtre.load(kOrdreVuMetre);
  // A negative port is no wildcard here, unlike in PortSuivi: with filter 2, a program on port -1
  // is dropped while a note on port -1 passes.
  if (f != -1 && f != port) return;
  gVuMetre.programmes[channel].store(static_cast<int16_t>(program + 1), kOrdreVuMetre);
}

void SignaleNoteVuMetre(int16_t port, int16_t channel, int16_t, int16_t velocity) {
  if (!IsVuMetreOuvert() || !CanalValide(channel) || !PortSuivi(port)) return;
  const int16_t v = velocity < 0 ? int16_t{0} : velocity > 127 ? int16_t{127} : velocity;
  std::atomic<int16_t>& n = gVuMetre.niveaux[channel];
  int16_t avant = n.load(kOrdreVuMetre);
  // A failed exchange reloads avant, so the loop ends once the level is at least v: velocity 100
  // lifts 80 to 100, velocity 60 leaves it.
  while (avant < v && !n.compare_exchange_weak(avant, v, kOrdreVuMetre)) {
  }
}

void EffaceCanalVuMetre(int16_t port, int16_t channel) {
  if (!IsVuMetreOuvert() || !CanalValide(channel) || !PortSuivi(port)) return;
  gVuMetre.programmes[channel].store(-1, kOrdreVuMetre);
}

void SignaleMessageVuMetre(int16_t port, int32_t count, const uint8_t* bytes) {
  if (bytes == nullptr || count < 2 || !IsVuMetreOuvert()) return;
  const uint8_t statut = bytes[0] & 0xF0;
  const int16_t canal = static_cast<int16_t>(bytes[0] & 0x0F);
  if (statut == 0xC0) SignaleProgrammeVuMetre(port, canal, bytes[1]);
  // A note-on with velocity 0 is a note-off in MIDI and must not count as a note.
  if (statut == 0x90 && count >= 3 && bytes[2] > 0) SignaleNoteVuMetre(port, canal, bytes[1], bytes[2]);
}

int16_t GetNiveauVuMetre(int16_t channel) { return CanalValide(channel) ? gVuMetre.niveaux[channel].load(kOrdreVuMetre) : 0; }
int16_t GetProgrammeVuMetre(int16_t channel) {
  return CanalValide(channel) ? gVuMetre.programmes[channel].load(kOrdreVuMetre) : -1;
}

int16_t BaisseNiveauVuMetre(int16_t channel) {
  if (!CanalValide(channel)) return 0;
  std::atomic<int16_t>& n = gVuMetre.niveaux[channel];
  int16_t avant = n.load(kOrdreVuMetre);
  // If a note raises the level meanwhile, the exchange fails and the step is taken from the new
  // height: 80 raised to 100 ends at 99, so the note is not lost.
  while (avant > 0 && !n.compare_exchange_weak(avant, static_cast<int16_t>(avant - 1), kOrdreVuMetre)) {
  }
  return avant > 0 ? static_cast<int16_t>(avant - 1) : int16_t{0};
}
