// The output devices of the instruments: their display names, the change of one instrument's
// device, and the saved assignment of a score's slots.
#include <cstdio>
#include <cstring>

#include "engine/hooks/ServicesLecture.h"
#include "engine/instruments/Instruments.h"
#include "engine/utils/EngineUtils.h"
#include "engine/devices/CartesMidi.h"
#include "engine/devices/PiloteMidi.h"
#include "engine/language/Messages.h"
#include "engine/utils/BlocageMaj.h"
#include "engine/score/Partition.h"
#include "toolkit/memory/IxelMemory.h"

namespace {
constexpr int16_t kListeNomsSorties = 1007;

bool SlotSortieUtilise(PartitionHandle score, int16_t slot) {
  return score != nullptr && (*score)->instruments != nullptr && slot >= 0 && slot < (*score)->instrumentCount &&
         (*score)->instruments[slot].enService;
}

// The hook may be absent, in which case no score counts as being played.
bool PartitionSortieJouee(PartitionHandle score) {
  const ServicesLecture& l = GetServicesLecture();
  return score != nullptr && l.partitionJouee != nullptr && l.partitionJouee() == score;
}

// One record per slot, in slot order. The block stores no count: RestaureSortiesInstruments
// divides its size by these 8 bytes, so 96 bytes mean 12 slots.
struct SortieSauvee {
  uint32_t device;
  uint32_t port;
};
}  // namespace

// Ports count from zero but are shown from one: port 0 gives "MIDI 1", and a negative port gives a
// name from the list instead. A name too long for the buffer is cut.
void NomPortSortie(char* out, int32_t size, OSType source, int32_t port) {
  if (out == nullptr || size <= 0) return;
  const size_t n = static_cast<size_t>(size);
  if (source == FourCC("obsn")) std::snprintf(out, n, "%s", GetChaineListe(kListeNomsSorties, 1));
  else if (source == FourCC("midi") && port >= 0) std::snprintf(out, n, "MIDI %d", port + 1);
  else if (source == FourCC("midi")) std::snprintf(out, n, "%s", GetChaineListe(kListeNomsSorties, 2));
  else if (source == FourCC("vors")) std::snprintf(out, n, "%s", GetChaineListe(kListeNomsSorties, 3));
  else if (source == FourCC("exmo")) std::snprintf(out, n, "%s", GetChaineListe(kListeNomsSorties, 4));
  else if (source == FourCC("quic")) std::snprintf(out, n, "SoftSynth");
  else std::snprintf(out, n, "<unknown>");
}

void NomSortieInstrument(char* out, int32_t size, const InstrumentRecord* instrument) {
  if (out == nullptr || size <= 0 || instrument == nullptr) return;
  NomPortSortie(out, size, instrument->source, instrument->port);
  if (instrument->source != FourCC("quic") || instrument->nomPilote[0] == 0) return;
  // Only the last part of the path is shown: "a/b/synth" gives "synth", and a path without a slash
  // is used whole.
  const char* fichier = std::strrchr(instrument->nomPilote, '/');
  fichier = fichier != nullptr ? fichier + 1 : instrument->nomPilote;
  // The first name was written with its zero inside the buffer, so l is below size and the room
  // left is at least one byte.
  const size_t l = std::strlen(out);
  std::snprintf(out + l, static_cast<size_t>(size) - l, " %s", fichier);
}

void AssigneSortieInstrument(PartitionHandle score, int16_t slot, OSType device, int32_t port) {
  if (!SlotSortieUtilise(score, slot)) return;
  // Read once, so that the start and the end of the update block stay paired.
  const bool jouee = PartitionSortieJouee(score);
  if (jouee) {
    DebutBlocageMaj(score);
    PauseQueuesMidi();
  }
  InstrumentRecord* r = &(*score)->instruments[slot];
  // With an unchanged device the sound settings survive and only the port is replaced.
  if (device != r->source) {
    // A custom sound never survives a change of device.
    r->IsCustomInstrument = 0;
    r->sons.IsCustomDigitalSounds = 0;
    ResetInstrumentSon(r);
    r->IsCustomFXProcessor = 0;
    r->source = device;
  }
  r->port = port;
  // Must follow the new source and port, since both decide whether there is a MIDI port. A custom
  // instrument keeps its program.
  if (MidiPortFromTag(r->source, r->port) >= 0 && !r->IsCustomInstrument) CalculeProgrammeMidi(r);
  if (jouee) FinBlocageMaj(score);
}

// Instruments on "vors", "obsn" or "exmo" stay where they are; those on another device go to
// "obsn", port 0.
void ForceSynthetiseurInterne(PartitionHandle score) {
  for (int16_t i = 0; score != nullptr && i < (*score)->instrumentCount; ++i) {
    if (!SlotSortieUtilise(score, i)) continue;
    const OSType s = (*score)->instruments[i].source;
    if (s != FourCC("vors") && s != FourCC("obsn") && s != FourCC("exmo")) AssigneSortieInstrument(score, i, FourCC("obsn"), 0);
  }
}

// Slots out of service are saved too, so that a record's index equals its slot number. The handle
// is given back through RestaureSortiesInstruments, which disposes of it.
Handle SauveSortiesInstruments(PartitionHandle score) {
  if (score == nullptr || (*score)->instruments == nullptr) return nullptr;
  const int16_t n = (*score)->instrumentCount;
  Handle h = IxelNewHandle(static_cast<int32_t>(n * sizeof(SortieSauvee)), FourCC("torg"));
  if (h == nullptr) return nullptr;
  SortieSauvee* s = reinterpret_cast<SortieSauvee*>(*h);
  for (int16_t i = 0; i < n; ++i)
    s[i] = {static_cast<uint32_t>((*score)->instruments[i].source), static_cast<uint32_t>((*score)->instruments[i].port)};
  return h;
}

// Uses up the handle, even when the score is null.
void RestaureSortiesInstruments(PartitionHandle score, Handle saved) {
  if (saved == nullptr) return;
  const int32_t n = IxelGetHandleSize(saved) / static_cast<int32_t>(sizeof(SortieSauvee));
  // Stops at the smaller of the two counts, as the score may have gained or lost slots since the
  // save.
  for (int32_t i = 0; score != nullptr && i < n && i < (*score)->instrumentCount; ++i) {
    const SortieSauvee s = reinterpret_cast<const SortieSauvee*>(*saved)[i];
    AssigneSortieInstrument(score, static_cast<int16_t>(i), static_cast<OSType>(s.device), static_cast<int32_t>(s.port));
  }
  IxelDisposeHandle(saved);
}
