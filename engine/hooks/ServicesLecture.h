// The play engine's services that the engine folders below it call (sound devices,
// instruments, utilities, audio): the play engine fills the table at start-up. Until then
// nothing plays and the defaults answer so.
#pragma once

#include <cstdint>

#include "engine/hooks/HookTables.h"
#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

// The MIDI-out sender: (context, port, byte count, bytes) of one whole message.
typedef void (*EnvoiMidiProc)(void* contexte, int16_t port, int32_t nbOctets, const uint8_t* octets);

struct ServicesLecture {
  // The play state: a score is playing (`enLecture`); the played score or null.
  bool (*enLecture)();
  PartitionHandle (*partitionJouee)();
  // The play clock by one 5 ms step, or by a step of the given length in ms; the new clock.
  double (*avanceHorloge)();
  double (*avanceHorlogeDe)(double dureeMs);
  // One sequencer step; the heard-position rings stamped with a TickCount.
  void (*pasSequenceur)();
  void (*enregistrePositionJeu)(uint32_t heure);
  // The digital output failed for good (set by the PCM feed).
  void (*setErreurSortie)(bool echec);
  // The digital output is open; its 5 ms blocks since play started.
  bool (*sortieDigitInitialisee)();
  void (*setSortieDigitOuverte)(bool ouverte);
  int32_t (*getPasSynthe)();
  void (*setPasSynthe)(int32_t n);
  // The installers of a staff's output back end (the staff's record is the block).
  bool (*installeSortieSynthe)(PorteeRecord* bloc);
  bool (*installeSortieMidi)(PorteeRecord* bloc);
  bool (*installeSortieSilence)(PorteeRecord* bloc);
  // The MIDI-out sender and the two other senders the device's install clears.
  void (*setEnvoiMidiSortie)(EnvoiMidiProc envoi, void* contexte);
  void (*setEnvoisMidiAnnexes)(EnvoiMidiProc premier, EnvoiMidiProc second);
  // The play idle task (waits and modal loops call it); the stop.
  void (*idleLecture)();
  void (*stoppeLecture)(int16_t fermeSortie, int16_t enregistrement);
  // The tempo in quarter notes per minute at a tick of the score.
  float (*tempoAtTemps)(PartitionHandle score, int32_t tick);
  // The hardware setting that resets the controllers after playing.
  bool (*resetControleursFinLecture)();
  void (*setResetControleursFinLecture)(bool on);
};

void InstalleServicesLecture(const ServicesLecture& table);
void ResetServicesLecture();
const ServicesLecture& GetServicesLecture();
TableHooks TableServicesLecture();

// The port when the tag is 'midi', else -1.
inline int32_t MidiPortFromTag(OSType tag, int32_t port) { return tag == FourCC("midi") ? port : -1; }
