#include "engine/devices/EntreeMidiScriptee.h"

#include <cstdio>
#include <cstring>

#include "engine/devices/Peripheriques.h"
#include "engine/devices/PiloteMidi.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/sound/IxelSeqFake.h"
#include "toolkit/sound/IxelSequencer.h"

namespace {

constexpr int kTailleLecture = 64;  // bytes read at a time: at most as many messages

struct EtatEntreeScriptee {
  char chemin[1024] = "";
  int64_t lus = 0;  // bytes of the file already taken
  AnalyseurMidi analyseur{};
  uint8_t messages[kTailleLecture][3] = {};
  int premier = 0, nombre = 0;
};
EtatEntreeScriptee gScriptee;
void ResetEntreeScriptee() { gScriptee = EtatEntreeScriptee{}; }
[[maybe_unused]] const bool kEntreeScripteeReset = RegisterStateReset(StateLayer::kEngine, ResetEntreeScriptee);

uint8_t DonneesDuStatut(uint8_t statut) {
  const uint8_t genre = statut & 0xF0;
  return genre == 0xC0 || genre == 0xD0 ? 1 : 2;
}

// Reads the bytes appended since the last call into the queue of messages.
void LitSuite() {
  EtatEntreeScriptee& s = gScriptee;
  if (s.chemin[0] == 0 || GetFileSizeByPath(s.chemin) <= s.lus) return;
  FILE* f = OpenFileExact(s.chemin, "rb");
  if (f == nullptr) return;
  uint8_t octets[kTailleLecture];
  size_t n = 0;
  if (std::fseek(f, static_cast<long>(s.lus), SEEK_SET) == 0) n = std::fread(octets, 1, sizeof octets, f);
  std::fclose(f);
  s.lus += static_cast<int64_t>(n);
  s.premier = 0;
  s.nombre = 0;
  for (size_t i = 0; i < n; ++i)
    if (AjouteOctetMidi(&s.analyseur, octets[i], s.messages[s.nombre])) s.nombre++;
}

// Stay across resets: installed by the shell or a test.
SourceEntreeMidi gSource = nullptr;
bool gSequenceurTest = false;  // the source put the test sequencer in the ALSA one's place

// The fake's input source: the next message as an event from the test port 128:1.
bool EvenementSource(SeqEvenement* out) {
  uint8_t bytes[3] = {0, 0, 0};
  if (gSource == nullptr || !gSource(bytes)) return false;
  SeqEvenement ev{};
  if (!MessageEnEvenementMidi(3, bytes, &ev)) return false;
  ev.source = {128, 1};
  *out = ev;
  return true;
}

}  // namespace

void SetSourceEntreeMidi(SourceEntreeMidi source) {
  gSource = source;
  if (source == nullptr) {
    SeqFakeSetSourceEntree(nullptr);
    // The ALSA sequencer comes back once no input uses the test one.
    if (gSequenceurTest && !IsEntreeMidiOuverte()) {
      if (GetSeqApi() != AlsaSeqApi()) {
        ReinitPiloteMidi();
        RetireSeqFake();
      }
      gSequenceurTest = false;
    }
    return;
  }
  if (GetSeqApi() == AlsaSeqApi()) {
    ReinitPiloteMidi();
    InstalleSeqFakeTest();
    gSequenceurTest = true;
  }
  SeqFakeSetSourceEntree(EvenementSource);
  SlotPeripherique entree{};
  PeripheriquesConfiguration(3, &entree);
  if (entree.internalName[0] == 0) SetPeripheriqueConfiguration(3, "Tessaro Test:Port 1", "128:1");
}

bool AjouteOctetMidi(AnalyseurMidi* a, uint8_t octet, uint8_t message[3]) {
  if (a == nullptr || message == nullptr) return false;
  if (octet >= 0xF8) return false;  // real time: may come anywhere, changes nothing
  if (octet >= 0x80) {
    a->exclusif = octet == 0xF0;
    // System common messages and the end of an exclusive cancel the running status.
    a->statut = octet < 0xF0 ? octet : 0;
    a->attendus = octet < 0xF0 ? DonneesDuStatut(octet) : 0;
    a->recus = 0;
    return false;
  }
  if (a->exclusif || a->statut == 0) return false;
  a->donnees[a->recus++] = octet;
  if (a->recus < a->attendus) return false;
  message[0] = a->statut;
  message[1] = a->donnees[0];
  message[2] = a->attendus == 2 ? a->donnees[1] : 0;
  a->recus = 0;
  return true;
}

bool OuvreEntreeMidiScriptee(const char* path) {
  FermeEntreeMidiScriptee();
  if (path == nullptr || path[0] == 0 || std::strlen(path) >= sizeof gScriptee.chemin) return false;
  std::snprintf(gScriptee.chemin, sizeof gScriptee.chemin, "%s", path);
  SetSourceEntreeMidi(LitMessageMidiScripte);
  return true;
}

void FermeEntreeMidiScriptee() {
  if (IsEntreeMidiScripteeOuverte()) SetSourceEntreeMidi(nullptr);
  gScriptee = EtatEntreeScriptee{};
}

bool IsEntreeMidiScripteeOuverte() { return gScriptee.chemin[0] != 0; }

bool LitMessageMidiScripte(uint8_t bytes[3]) {
  EtatEntreeScriptee& s = gScriptee;
  if (s.nombre == 0) LitSuite();
  if (s.nombre == 0) return false;
  std::memcpy(bytes, s.messages[s.premier], 3);
  s.premier++;
  s.nombre--;
  return true;
}
