/*
 * Starts a recording by writing a fixed MIDI header to a temporary file, then drains pending
 * events into it from a periodic service call. The file slot, document, running flag and event
 * count sit in one shared state, so the file must be created before events are appended; the
 * service call acts only while the flag is set.
 */
#include "engine/editing/EnregistrementMidi.h"

#include "engine/files/ScoreFiles.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/devices/Recording.h"
#include "engine/utils/FichiersTemporaires.h"

namespace {

// Four groups of 7 bits: a longer delta would not be a valid track length.
constexpr uint32_t kDeltaMax = 0x0FFFFFFF;
}  // namespace

bool CommenceFichierEnregistrementMidi(DocumentPartition* doc) {
  // Format 0 with one track and 192 ticks per quarter note (0x00C0); the last four bytes are the
  // track length, still 0.
  static const uint8_t kEntete[kTailleEnteteEnregistrementMidi] = {
      'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 0xC0, 'M', 'T', 'r', 'k', 0, 0, 0, 0};
  EtatEnregistrementMidi* e = GetEtatEnregistrementMidi();
  if (e->fichier != 0) TempDispose(e->fichier);
  *e = EtatEnregistrementMidi{};
  // Created exclusively in the user's private temporary folder.
  const int16_t slot = CreeFichierTemporaire("MidiRec", 0);
  if (slot == 0) return false;
  if (EcritFichierTemporaire(kEntete, 1, kTailleEnteteEnregistrementMidi, slot) !=
      kTailleEnteteEnregistrementMidi) {
    TempDispose(slot);
    return false;
  }
  // The state is filled only once the header is written whole, so a failed start leaves recording
  // off.
  e->fichier = slot;
  e->document = doc;
  e->enregistre = 1;
  return true;
}

int32_t CodeLongueurVariable(uint32_t value, uint8_t out[5]) {
  // Capped so the number never takes a fifth byte.
  if (value > kDeltaMax) value = kDeltaMax;
  int32_t n = 0;
  bool commence = false;
  for (int shift = 28; shift >= 0; shift -= 7) {
    const uint8_t groupe = static_cast<uint8_t>((value >> shift) & 0x7F);
    // Leading zero groups are skipped, but the last group always goes out: 0 gives the single byte
    // 00, and 200 gives 81 48.
    if (groupe == 0 && !commence && shift != 0) continue;
    commence = true;
    out[n++] = static_cast<uint8_t>(shift != 0 ? groupe | 0x80 : groupe);
  }
  return n;
}

void EcritEvenementsEnregistres() {
  EtatEnregistrementMidi* e = GetEtatEnregistrementMidi();
  int32_t longueur = 0;
  uint8_t octets[3] = {0, 0, 0};
  uint32_t delta = 0;
  while (ReadMidiRecordEvent(e->document, &longueur, octets, &delta)) {
    uint8_t code[5];
    const int32_t n = CodeLongueurVariable(delta, code);
    EcritFichierTemporaire(code, 1, n, e->fichier);
    EcritFichierTemporaire(octets, 1, longueur, e->fichier);
    e->nbEvenements++;
    ClignoteVoyantEnregistrement(static_cast<int16_t>((e->nbEvenements >> 1) & 1));
  }
}

void ServiceEnregistrementMidi() {
  if (GetEtatEnregistrementMidi()->enregistre) EcritEvenementsEnregistres();
}

// Lit in state 1, dark otherwise; drawn by the shell's recording palette.
void ClignoteVoyantEnregistrement(int16_t state) {
  const uint8_t allume = state == 1 ? 1 : 0;
  EngineVoyantEnregistrement(allume);
}
