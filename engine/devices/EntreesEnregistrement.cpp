/*
 * Shares one input driver object per kind among its users. Opening either counts one more user on
 * the existing object or allocates a zeroed one, lets the kind's installer fill its operation
 * table, and publishes it in a global once its open operation has succeeded. The calls on a driver
 * go through that table and answer false or -1 when the driver is null, closed by force or lacks
 * the operation. The last release runs the close operation and frees the object.
 */
#include "engine/devices/EntreesEnregistrement.h"

#include "engine/devices/Recording.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "toolkit/memory/IxelMemory.h"

namespace {
// Stays across resets: the input drivers, installed by the shell.
PiloteEntree* gEntreeMidi = nullptr;
PiloteEntree* gEntreeAudio = nullptr;

// Returns a reference so that the opening can store the new driver through it.
PiloteEntree*& Emplacement(int16_t kind) { return kind == EntreeMidi ? gEntreeMidi : gEntreeAudio; }

// Compares before clearing: after a forced close a newer driver may stand in the global, and
// releasing the old one must not drop it.
void Oublie(PiloteEntree* pilote) {
  if (gEntreeMidi == pilote) gEntreeMidi = nullptr;
  if (gEntreeAudio == pilote) gEntreeAudio = nullptr;
}

void Ferme(PiloteEntree* pilote) {
  if (pilote->operations[1] != nullptr) pilote->operations[1](pilote);
}
}  // namespace

// Each non-null result is one use and has to be given back once to FermeEntreeEnregistrement.
PiloteEntree* OuvreEntreeEnregistrement(int16_t kind, bool quiet) {
  PiloteEntree*& slot = Emplacement(kind);
  if (slot != nullptr) {
    slot->refCount++;
    return slot;
  }
  // Zero-filled, so the operations an installer leaves out read as null and ferme starts at 0.
  PiloteEntree* pilote =
      reinterpret_cast<PiloteEntree*>(IxelNewPtrClear(sizeof(PiloteEntree), FourCC("T315")));
  if (pilote == nullptr) return nullptr;
  bool installe = kind == EntreeMidi ? InstalleEntreeMidi(pilote) : InstalleEntreeAudio(pilote);
  if (!installe) {
    IxelDisposePtr(reinterpret_cast<Ptr>(pilote));
    return nullptr;
  }
  // A driver without an open operation counts as failed, like one whose opening returns false.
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
  // The test sees the count before the decrement: 2 leaves 1 and returns, 1 goes on to the
  // release.
  if (pilote->refCount-- > 1) return;
  // A forced close has already run the close operation; it must not run twice.
  if (!pilote->ferme) Ferme(pilote);
  Oublie(pilote);
  IxelDisposePtr(reinterpret_cast<Ptr>(pilote));
}

// The object leaves the global at once, so the next opening makes a new one. Holders of the old
// one keep a valid pointer whose calls fail, until their last release frees it.
void ForceFermeEntreeMidi() {
  PiloteEntree* pilote = gEntreeMidi;
  if (pilote == nullptr || pilote->refCount == 0 || pilote->ferme) return;
  Ferme(pilote);
  pilote->ferme = 1;
  Oublie(pilote);
}

PiloteEntree* GetPiloteEntree(int16_t kind) { return Emplacement(kind); }

void SetLecturePilote(PiloteEntree* pilote, LecturePilote read) {
  // The table has a single pointer type. A function pointer survives the cast there and back, but
  // must be called through its own type.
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

namespace {
// F has to be the type the slot was filled with; nothing checks it.
template <typename F>
F Operation(PiloteEntree* pilote, int16_t slot) {
  if (pilote == nullptr || pilote->ferme) return nullptr;
  return reinterpret_cast<F>(reinterpret_cast<void (*)()>(pilote->operations[slot]));
}
template <typename F>
void Range(PiloteEntree* pilote, int16_t slot, F op) {
  pilote->operations[slot] = reinterpret_cast<OperationPilote>(reinterpret_cast<void (*)()>(op));
}
}  // namespace

void SetOperationsHorlogePilote(PiloteEntree* pilote, SondePilote probe, SetHorlogePilote set, GetHorlogePilote get) {
  if (pilote == nullptr) return;
  Range(pilote, kOperationSonde, probe);
  Range(pilote, kOperationSetHorloge, set);
  Range(pilote, kOperationGetHorloge, get);
}

int32_t SondeEntree(PiloteEntree* pilote, int16_t* level, int16_t* note) {
  auto op = Operation<SondePilote>(pilote, kOperationSonde);
  return op != nullptr ? op(pilote, level, note) : -1;
}
bool SetHorlogeEntree(PiloteEntree* pilote, int32_t ms) {
  auto op = Operation<SetHorlogePilote>(pilote, kOperationSetHorloge);
  return op != nullptr && op(pilote, ms);
}
int32_t GetHorlogeEntree(PiloteEntree* pilote) {
  auto op = Operation<GetHorlogePilote>(pilote, kOperationGetHorloge);
  return op != nullptr ? op(pilote) : -1;
}
bool PauseHorlogeEntree(PiloteEntree* pilote) {
  // Pause and resume have the table's own type, so no cast is needed.
  OperationPilote op = pilote != nullptr && !pilote->ferme ? pilote->operations[kOperationPauseHorloge] : nullptr;
  return op != nullptr && op(pilote);
}
bool ReprendHorlogeEntree(PiloteEntree* pilote) {
  OperationPilote op = pilote != nullptr && !pilote->ferme ? pilote->operations[kOperationReprendHorloge] : nullptr;
  return op != nullptr && op(pilote);
}
