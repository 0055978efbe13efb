// The play engine's services that the engine folders below it call (instruments, the PCM
// feed, utilities, audio; the MIDI driver has its own table): the play engine fills the table at start-up. Until then
// nothing plays and the defaults answer so.
#pragma once

#include <cstdint>

#include "engine/hooks/HookTables.h"
#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

struct ServicesLecture {
  // The played score or null.
  PartitionHandle (*partitionJouee)();
  // The digital output failed for good (set by the PCM feed); it is open or closed.
  void (*setErreurSortie)(bool echec);
  void (*setSortieDigitOuverte)(bool ouverte);
  // The installers of a staff's output back end (the staff's record is the block).
  bool (*installeSortieSynthe)(PorteeRecord* bloc);
  bool (*installeSortieMidi)(PorteeRecord* bloc);
  bool (*installeSortieSilence)(PorteeRecord* bloc);
  // The play idle task (waits and modal loops call it); the stop.
  void (*idleLecture)();
  void (*stoppeLecture)(int16_t fermeSortie, int16_t enregistrement);
  // The tempo in quarter notes per minute at a tick of the score.
  float (*tempoAtTemps)(PartitionHandle score, int32_t tick);
  // The play tempo now, in quarter notes per minute.
  double (*tempoLecture)();
  // The hardware setting that resets the controllers after playing.
  bool (*resetControleursFinLecture)();
  void (*setResetControleursFinLecture)(bool on);
  // The velocity a note plays with under the staff's written dynamics at a played time (the
  // velocity as it is by default; the offline MIDI export installs the dynamics).
  int32_t (*velociteNuancee)(PorteeHandle staff, int32_t velocity, int32_t playedTime);
};

void InstalleServicesLecture(const ServicesLecture& table);
void ResetServicesLecture();
const ServicesLecture& GetServicesLecture();
TableHooks TableServicesLecture();

// The port when the tag is 'midi', else -1.
inline int32_t MidiPortFromTag(OSType tag, int32_t port) { return tag == FourCC("midi") ? port : -1; }
