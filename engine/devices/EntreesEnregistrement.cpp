#include "engine/devices/EntreesEnregistrement.h"

#include "engine/hooks/Hooks.h"
#include "engine/devices/Recording.h"
#include "engine/language/Language.h"
#include "toolkit/memory/IxelMemory.h"

namespace {
// Stays across resets: the input drivers, installed by the shell.
PiloteEntree* gEntreeMidi = nullptr;
PiloteEntree* gEntreeAudio = nullptr;

PiloteEntree*& Emplacement(int16_t kind) { return kind == EntreeMidi ? gEntreeMidi : gEntreeAudio; }

void Oublie(PiloteEntree* pilote) {
  if (gEntreeMidi == pilote) gEntreeMidi = nullptr;
  if (gEntreeAudio == pilote) gEntreeAudio = nullptr;
}

void Ferme(PiloteEntree* pilote) {
  if (pilote->operations[1] != nullptr) pilote->operations[1](pilote);
}
}  // namespace

PiloteEntree* OuvreEntreeEnregistrement(int16_t kind, bool quiet) {
  PiloteEntree*& slot = Emplacement(kind);
  if (slot != nullptr) {
    slot->refCount++;
    return slot;
  }
  PiloteEntree* pilote =
      reinterpret_cast<PiloteEntree*>(IxelNewPtrClear(sizeof(PiloteEntree), FourCC("T315")));
  if (pilote == nullptr) return nullptr;
  bool installe = kind == EntreeMidi ? InstalleEntreeMidi(pilote) : InstalleEntreeAudio(pilote);
  if (!installe) {
    IxelDisposePtr(reinterpret_cast<Ptr>(pilote));
    return nullptr;
  }
  if (pilote->operations[0] != nullptr && pilote->operations[0](pilote)) {
    slot = pilote;
    pilote->refCount = 1;
    return pilote;
  }
  if (!quiet) Avertissement(nullptr, 1, GetChaineListe(1000, 203));
  IxelDisposePtr(reinterpret_cast<Ptr>(pilote));
  return nullptr;
}

void FermeEntreeEnregistrement(PiloteEntree* pilote) {
  if (pilote == nullptr) return;
  if (pilote->refCount-- > 1) return;
  if (!pilote->ferme) Ferme(pilote);
  Oublie(pilote);
  IxelDisposePtr(reinterpret_cast<Ptr>(pilote));
}

void ForceFermeEntreeMidi() {
  PiloteEntree* pilote = gEntreeMidi;
  if (pilote == nullptr || pilote->refCount == 0 || pilote->ferme) return;
  Ferme(pilote);
  pilote->ferme = 1;
  Oublie(pilote);
}

PiloteEntree* GetPiloteEntree(int16_t kind) { return Emplacement(kind); }

void SetLecturePilote(PiloteEntree* pilote, LecturePilote read) {
  if (pilote != nullptr) pilote->operations[kOperationLecture] = reinterpret_cast<OperationPilote>(reinterpret_cast<void (*)()>(read));
}

bool LitEvenementEntree(PiloteEntree* pilote, EvenementEntree* event) {
  if (pilote == nullptr || pilote->ferme || event == nullptr) return false;
  // The slot holds a read operation: cast back through the generic function type.
  auto read = reinterpret_cast<LecturePilote>(reinterpret_cast<void (*)()>(pilote->operations[kOperationLecture]));
  return read != nullptr && read(pilote, event);
}

bool DemarreEntree(PiloteEntree* pilote) {
  if (pilote == nullptr || pilote->ferme) return false;
  OperationPilote start = pilote->operations[kOperationDemarre];
  return start != nullptr && start(pilote);
}
