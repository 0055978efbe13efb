// Undo steps: a slot of the document's undo ring filled with copies of the parts of the
// document that a command is about to change, and put back.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"
#include "engine/score/PorteeOps.h"

// Parts read here besides the score copier's content bits.
enum : uint32_t {
  AnnulationChant = 0x200,      // the step may change sung staves
  AnnulationReglagesA = 0x2000,
  AnnulationReglagesB = 0x20000,
  AnnulationVues = 0x40000,
};

enum : int32_t {
  EtapeVide = 0,
  EtapeAnnuler = 1,
  EtapeRefaire = 2,
};

#pragma pack(push, 1)
struct EtapeAnnulation {
  int32_t state;
  uint32_t flags;
  int16_t nameNumber;
  char name[64];
  uint32_t date;           // seconds since 1 January 1904
  uint8_t modified;
  int16_t viewIndex;       // -3 in an empty slot
  PartitionHandle scoreCopy;
  PorteeHandle staffCopy;
  Handle viewsCopy;
  uint8_t defaultView[7014];
  Handle settingsA;        // 'tume'
  Handle settingsB;        // 'prco'
  uint8_t played;
  uint8_t sung;
  uint8_t reserve;
  uint32_t saveGeneration; // the document's save generation when the step was recorded
  // The score's layout was up to date when the step was recorded, and the ticks from which its
  // command changed the score (0: anywhere): undoing lays the score out again from there.
  uint8_t laidOut;
  int32_t changedFrom;
};
#pragma pack(pop)
static_assert(sizeof(EtapeAnnulation) == 7147);

// Preferences of the undo history.
struct ReglagesAnnulation {
  bool multiples;        // a ring of slots
  int16_t nombre;        // its size
  bool refaire;          // a restore first keeps the present state as a redo step
};
void SetReglagesAnnulation(const ReglagesAnnulation& r);

// What the scripts hold of the score's staves (their symbols and positions) goes stale: an undo
// step taken with its forget flag.
void OublieSurfacesPartition(PartitionHandle score);
// Fills slot from the document's present state; false (alert 403) when the score cannot
// be copied.
bool CaptureEtapeAnnulation(DocumentPartition* doc, uint32_t flags, int16_t nameNumber, bool forget,
                            EtapeAnnulation* slot);
// Puts slot n of the document's ring back; the slot then holds the redo step.
void RestaureEtapeAnnulation(DocumentPartition* doc, int16_t n);
// A command that recorded `slot` changed nothing of the score before tick `time`.
void LimiteEtapeAnnulation(EtapeAnnulation* slot, int32_t time);
// Frees every copy the slot holds and clears it.
void VideEtapeAnnulation(EtapeAnnulation* slot);
