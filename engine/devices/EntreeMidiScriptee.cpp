#include "engine/devices/EntreeMidiScriptee.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

#include "engine/devices/Peripheriques.h"
#include "engine/devices/PiloteMidi.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/events/IxelBackEndServices.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/sound/IxelSeqFake.h"
#include "toolkit/sound/IxelSequencer.h"
#include "toolkit/sound/IxelMidiBytes.h"

namespace {

constexpr int kTailleLecture = 64;          // bytes read at a time
constexpr size_t kMessagesMax = 4096;       // messages waiting; the file keeps the rest
constexpr auto kIntervalleLecture = std::chrono::milliseconds(2);

struct MessageScripte {
  uint8_t octets[3];
  uint64_t arrivee;  // GetMilliseconds when it was read
};

// The reader thread reads the file as it grows, so that each message is stamped when it came,
// however late the program takes it (as the sequencer's input queue stamps a device's events).
struct EtatEntreeScriptee {
  char chemin[1024] = "";
  int64_t lus = 0;  // bytes of the file already taken
  AnalyseurMidi analyseur{};
  std::deque<MessageScripte> messages;
  uint64_t arriveeDernier = 0;  // of the message last given
};
EtatEntreeScriptee gScriptee;
std::mutex gVerrou;  // gScriptee, between the reader thread and the program

struct Lecteur {
  std::thread fil;
  std::atomic<bool> arret{false};
  ~Lecteur() { Arrete(); }
  void Arrete() {
    arret = true;
    if (fil.joinable()) fil.join();
    arret = false;
  }
};
Lecteur gLecteur;

// Reads the bytes appended since the last call into the queue of messages (under gVerrou).
void LitSuite() {
  EtatEntreeScriptee& s = gScriptee;
  if (s.chemin[0] == 0 || GetFileSizeByPath(s.chemin) <= s.lus) return;
  FILE* f = OpenFileExact(s.chemin, "rb");
  if (f == nullptr) return;
  if (std::fseek(f, static_cast<long>(s.lus), SEEK_SET) == 0) {
    const uint64_t maintenant = GetMilliseconds();
    uint8_t octets[kTailleLecture];
    while (s.messages.size() + kTailleLecture <= kMessagesMax) {
      const size_t n = std::fread(octets, 1, sizeof octets, f);
      s.lus += static_cast<int64_t>(n);
      for (size_t i = 0; i < n; ++i) {
        MessageScripte m{{0, 0, 0}, maintenant};
        if (AjouteOctetMidi(&s.analyseur, octets[i], m.octets)) s.messages.push_back(m);
      }
      if (n < sizeof octets) break;
    }
  }
  std::fclose(f);
}

void BoucleLecteur() {
  while (!gLecteur.arret) {
    {
      std::lock_guard<std::mutex> garde(gVerrou);
      LitSuite();
    }
    std::this_thread::sleep_for(kIntervalleLecture);
  }
}

void ResetEntreeScriptee() {
  gLecteur.Arrete();
  std::lock_guard<std::mutex> garde(gVerrou);
  gScriptee = EtatEntreeScriptee{};
}
[[maybe_unused]] const bool kEntreeScripteeReset = RegisterStateReset(StateLayer::kEngine, ResetEntreeScriptee);

// Stay across resets: installed by the shell or a test.
SourceEntreeMidi gSource = nullptr;
bool gSequenceurTest = false;  // the source put the test sequencer in the ALSA one's place

// The fake's input source: the next message as an event from the test port 128:1, with how
// long ago it came when it is the file's.
bool EvenementSource(SeqEvenement* out, uint32_t* retardMs) {
  uint8_t bytes[3] = {0, 0, 0};
  if (gSource == nullptr || !gSource(bytes)) return false;
  SeqEvenement ev{};
  if (!MessageEnEvenementMidi(3, bytes, &ev)) return false;
  ev.source = {128, 1};
  *out = ev;
  if (retardMs != nullptr && gSource == LitMessageMidiScripte) {
    uint64_t arrivee = 0;
    {
      std::lock_guard<std::mutex> garde(gVerrou);
      arrivee = gScriptee.arriveeDernier;
    }
    const uint64_t maintenant = GetMilliseconds();
    *retardMs = maintenant > arrivee ? static_cast<uint32_t>(std::min<uint64_t>(maintenant - arrivee, 0x7FFFFFFF)) : 0;
  }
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
    a->attendus = octet < 0xF0 ? static_cast<uint8_t>(MidiDataBytes(octet)) : 0;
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
  {
    std::lock_guard<std::mutex> garde(gVerrou);
    std::snprintf(gScriptee.chemin, sizeof gScriptee.chemin, "%s", path);
  }
  SetSourceEntreeMidi(LitMessageMidiScripte);
  gLecteur.fil = std::thread(BoucleLecteur);
  return true;
}

void FermeEntreeMidiScriptee() {
  gLecteur.Arrete();
  if (IsEntreeMidiScripteeOuverte()) SetSourceEntreeMidi(nullptr);
  std::lock_guard<std::mutex> garde(gVerrou);
  gScriptee = EtatEntreeScriptee{};
}

bool IsEntreeMidiScripteeOuverte() {
  std::lock_guard<std::mutex> garde(gVerrou);
  return gScriptee.chemin[0] != 0;
}

int32_t NbMessagesMidiScriptesEnAttente() {
  std::lock_guard<std::mutex> garde(gVerrou);
  return static_cast<int32_t>(gScriptee.messages.size());
}

bool LitMessageMidiScripte(uint8_t bytes[3]) {
  std::lock_guard<std::mutex> garde(gVerrou);
  EtatEntreeScriptee& s = gScriptee;
  if (s.messages.empty()) LitSuite();
  if (s.messages.empty()) return false;
  std::memcpy(bytes, s.messages.front().octets, 3);
  s.arriveeDernier = s.messages.front().arrivee;
  s.messages.pop_front();
  return true;
}
