/*
 * Manages a score's instrument table as an owned block: it is allocated, duplicated, handed over
 * or freed together with the sound and sample handles its records hold. Release works from the
 * table down to one record, whose cached filter goes first, then its sample banks, then its zone
 * count. The rest keeps the source indexes of generated staves right when a staff moves, names
 * instruments after their sounds, and forwards dialog requests to installed hooks, which act as
 * cancelled until the shell supplies them.
 */
#include "engine/instruments/Instruments.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/hooks/DialogHooks.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/samples/BaseSons.h"
#include "engine/samples/CacheFiltres.h"
#include "engine/score/PorteeKinds.h"
#include "engine/score/PorteeList.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

struct DialogueInstruments {
  PorteeHandle porteeDialogue = nullptr;
};
// Installed at start-up, kept across resets.
// Unwired, the dialogs are cancelled.
const RappelsDialogueInstrument kDefautsDialogue = {
    [](DocumentPartition*, PorteeHandle, int32_t, bool, int16_t*) { return false; },
    [](PartitionHandle, char*) { return false; },
    [] {},
};
// Stays across resets: installed once by the shell.
RappelsDialogueInstrument gRappelsDialogue = kDefautsDialogue;
DialogueInstruments gDialogueInstruments;
// Only the dialog's staff is put back to null; the hook table is left out on purpose, since it is
// installed once and must outlive a reset.
void ResetDialogueInstruments() { gDialogueInstruments = DialogueInstruments{}; }
// The constant exists for its initializer, which registers the reset during static initialization.
[[maybe_unused]] const bool kDialogueInstrumentsReset =
    RegisterStateReset(StateLayer::kEngine, ResetDialogueInstruments);
}  // namespace

bool InstrumentUtiliseParPortee(PartitionHandle score, int16_t n) {
  if (score == nullptr || (*score)->staves == nullptr) return false;
  for (int16_t i = 0; i < (*score)->staffCount; ++i)
    if ((*score)->staves[i] != nullptr && (*(*score)->staves[i])->instrumentIndex == n) return true;
  return false;
}

// The sample data of every slot, then the table.
void LibereInstrumentsSon(PartitionHandle score) {
  if (score == nullptr) return;
  InstrumentRecord* slots = (*score)->instruments;
  // A null table skips the loop. Free slots are visited too, unlike in LibereSonsTableInstruments.
  for (int16_t i = 0; slots && i < (*score)->instrumentCount; ++i) {
    // The records hold these handles, so they must be released before the block itself is disposed
    // of.
    slots[i].son = IxelDisposeHandle(slots[i].son);
    LibereEchantillonsInstrument(&slots[i]);
  }
  IxelDisposePtr(reinterpret_cast<Ptr>(slots));
  (*score)->instruments = nullptr;
  (*score)->instrumentCount = 0;
}

int16_t AlloueInstruments(PartitionHandle score, int16_t n) {
  if (score == nullptr || n < 0) return 0;
  LibereInstrumentsSon(score);
  // The release above already left a null table and a count of 0, so an empty table is a success
  // with nothing more to do.
  if (n == 0) return 1;
  auto* slots = reinterpret_cast<InstrumentRecord*>(
      IxelNewPtrClear(static_cast<int32_t>(sizeof(InstrumentRecord)) * n, FourCC("T152")));
  if (slots == nullptr) return 0;
  for (int16_t i = 0; i < n; ++i) {
    slots[i].indexSlot = i;
    InitInstrument(&slots[i]);
  }
  (*score)->instruments = slots;
  (*score)->instrumentCount = n;
  return 1;
}

// For a change of owner: neither the block nor its handles are released, so the new holder must
// free them.
void OublieInstruments(PartitionHandle score) {
  if (score == nullptr) return;
  (*score)->instruments = nullptr;
  (*score)->instrumentCount = 0;
}

// The block itself is not freed here; it stays with the caller.
void LibereSonsTableInstruments(InstrumentRecord* slots, int16_t count) {
  for (int16_t i = 0; slots != nullptr && i < count; ++i) {
    if (!slots[i].enService) continue;
    slots[i].son = IxelDisposeHandle(slots[i].son);
    LibereEchantillonsInstrument(&slots[i]);
  }
}

// Each used slot copied with its own stored samples (the working and derived banks left empty:
// the synthesizer makes them again); on failure the copies made so far are released and the
// destination keeps its table.
bool DupliqueInstruments(PartitionHandle src, PartitionHandle dst) {
  if (src == nullptr || dst == nullptr) return false;
  int16_t count = (*src)->instrumentCount;
  // A source without a table counts as success and leaves the destination untouched.
  if ((*src)->instruments == nullptr || count <= 0) return true;
  auto* slots = reinterpret_cast<InstrumentRecord*>(IxelNewPtrClear(
      static_cast<int32_t>(sizeof(InstrumentRecord) * count), FourCC("dpin")));
  if (slots == nullptr) return false;
  const InstrumentRecord* source = (*src)->instruments;
  for (int16_t i = 0; i < count; ++i) {
    if (!source[i].enService) {
      // A free slot holds nothing of its own.
      slots[i] = source[i];
      // The plain assignment also copied handle values. Clearing them keeps two tables from ever
      // releasing the same handle.
      slots[i].son = nullptr;
      slots[i].sons = SonsNumeriques{};
      continue;
    }
    if (!CopieInstrument(&source[i], &slots[i], false)) {
      // Only slots before i are undone: the failed copy leaves its own target without samples.
      for (int16_t j = 0; j < i; ++j) ResetInstrumentSon(&slots[j]);
      IxelDisposePtr(reinterpret_cast<Ptr>(slots));
      return false;
    }
  }
  (*dst)->instruments = slots;
  (*dst)->instrumentCount = count;
  return true;
}

// The staff the instrument dialog shows: set while it is open, cleared when that staff goes.
PorteeHandle GetPorteeDialogueInstrument() { return gDialogueInstruments.porteeDialogue; }
void SetPorteeDialogueInstrument(PorteeHandle staff) {
  gDialogueInstruments.porteeDialogue = staff;
}

// A staff moved: each generated staff's origin index follows it, the others as if it were
// taken out and put back.
void RenumeroteOriginesGenerees(PartitionHandle score, int16_t oldIndex, int16_t newIndex) {
  if (score == nullptr || (*score)->staves == nullptr) return;
  for (int16_t i = 0; i < (*score)->staffCount; ++i) {
    PorteeRecord* s = *(*score)->staves[i];
    // Other origins keep their sourceIndex untouched.
    if (s->origin != 4 && s->origin != 5 && s->origin != 6 && s->origin != 8) continue;
    int16_t src = s->sourceIndex;
    if (src < 0) continue;
    // Moving staff 1 to 3 turns source 1 into 3, 2 into 1 and 3 into 2; moving 3 to 1 turns 3 into
    // 1, 1 into 2 and 2 into 3. Indexes outside the moved span stay.
    if (src == oldIndex)
      s->sourceIndex = newIndex;
    else if (oldIndex < newIndex && src > oldIndex && src <= newIndex)
      --s->sourceIndex;
    else if (newIndex < oldIndex && src >= newIndex && src < oldIndex)
      ++s->sourceIndex;
  }
}

// The staves split by rules (origin 4).
void SupprimePorteesInstrumentStandard(PartitionHandle score) {
  SupprimePorteesParOrigine(score, 4);
}

void InstalleRappelsDialogueInstrument(const RappelsDialogueInstrument& rappels) {
  InstalleTableHooks(gRappelsDialogue, rappels, kDefautsDialogue);
}
TableHooks TableRappelsDialogueInstrument() {
  return {"RappelsDialogueInstrument", &gRappelsDialogue, &kDefautsDialogue, sizeof(RappelsDialogueInstrument)};
}

bool InstrumentDialog(DocumentPartition* doc, PorteeHandle staff, int32_t mode, bool warnShared, int16_t* slot) {
  const RappelsDialogueInstrument& r = gRappelsDialogue;
  // A null hook gives the same answer as a cancelled dialog, and slot is then not written.
  return r.dialogue != nullptr && r.dialogue(doc, staff, mode, warnShared, slot);
}

void RenommeInstrumentsSons(PartitionHandle score) {
  if (score == nullptr || (*score)->instruments == nullptr) return;
  for (int16_t i = 0; i < (*score)->instrumentCount; ++i) {
    if (!(*score)->instruments[i].enService) continue;
    char son[255];
    // A slot whose number finds no entry in the sound base keeps its present name, which later
    // slots must still avoid.
    if (!FindNearestSoundBaseEntry((*score)->instruments[i].numero, son)) continue;
    std::string nom = son;
    auto pris = [&](const std::string& t) {
      // Only earlier slots are compared, as they already have their final names. Three slots with
      // the sound "Piano" become "Piano", "Piano 2" and "Piano 3".
      for (int16_t j = 0; j < i; ++j) {
        const InstrumentRecord& r = (*score)->instruments[j];
        if (r.enService && std::strncmp(r.nom, t.c_str(), sizeof r.nom - 1) == 0) return true;
      }
      return false;
    };
    // Each try starts again from the bare sound name, so suffixes do not pile up; the bound on k
    // makes the search end.
    for (int k = 2; pris(nom) && k < 10000; ++k) nom = std::string(son) + " " + std::to_string(k);
    SetNomInstrument(score, i, nom.c_str());
  }
}

int16_t ChoisitNouvelInstrument(PartitionHandle score, PorteeHandle staff, int16_t slot) {
  if (score == nullptr) return slot;
  PorteeHandle p = staff;
  // Without a staff from the caller a temporary one carries the slot through the dialog; if it
  // cannot be made, the given slot is returned unchanged.
  if (p == nullptr && (p = CreePorteeAvecClef(score, 0, 1, false)) == nullptr) return slot;
  (*p)->shown = 0;
  (*p)->instrumentIndex = slot;
  // The result is ignored because the choice is read from the staff's instrumentIndex, which was
  // set to slot beforehand and so still holds it if the dialog changes nothing.
  InstrumentDialog((*score)->document, p, 0, false, nullptr);
  // Read before the temporary staff is deleted, since p must not be used after that.
  const int16_t choisi = (*p)->instrumentIndex;
  if (staff == nullptr) SupprimePortee(score, (*p)->index, 0);
  return choisi;
}

void RafraichitDialogueInstrument() {
  if (gRappelsDialogue.rafraichit != nullptr) gRappelsDialogue.rafraichit();
}

bool DemandeNomInstrument(PartitionHandle score, char* name) {
  const RappelsDialogueInstrument& r = gRappelsDialogue;
  return r.demandeNom != nullptr && r.demandeNom(score, name);
}

// A scale of 0.5 goes to the hook as 50 and 10 as 1000, while 25 is taken as a percentage already.
// Zero and negative scales pass unchanged.
bool DialogueImage(PartitionHandle score, PorteeHandle staff, int16_t n, float scaleH, float scaleV) {
  if (score == nullptr || staff == nullptr) return false;
  // Factors of at most 10 are shown in percent.
  float h = scaleH > 0 && scaleH <= 10 ? scaleH * 100 : scaleH, v = scaleV > 0 && scaleV <= 10 ? scaleV * 100 : scaleV;
  // The hook receives the addresses of local copies, so anything it writes there does not reach
  // the caller.
  return GetDialogHooks().imageObjet(score, staff, n, &h, &v);
}

void LibereBanquesEchantillons(InstrumentRecord* instrument) {
  if (instrument == nullptr) return;
  SonsNumeriques& s = instrument->sons;
  // The loops cover the full capacity of each bank, not the zone count, so handles stored beyond
  // the count are released as well. The loaded sound in son is not touched.
  for (Handle& h : s.echantillons) h = IxelDisposeHandle(h);
  for (Handle& h : s.travail) h = IxelDisposeHandle(h);
  for (Handle* bank : s.derives)
    for (int32_t i = 0; i < kZonesSonsMax; ++i) bank[i] = IxelDisposeHandle(bank[i]);
}

void LibereEchantillonsInstrument(InstrumentRecord* instrument) {
  if (instrument == nullptr) return;
  SupprimeCacheFiltre(instrument);
  LibereBanquesEchantillons(instrument);
  // With the count at 0, CompteCouchesSon reports no layers for this record, in line with its
  // emptied banks.
  instrument->sons.modele.NumberOfDigitalSounds = 0;
}
