// The play engine's services that the engine folders below it call (instruments, the PCM
// feed, utilities, audio; the MIDI driver has its own table): the play engine fills the table at start-up. Until then
// nothing plays and the defaults answer so.
#pragma once

#include <cstdint>

#include "engine/hooks/HookTables.h"
#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

// One level of a staff's written dynamics in played ticks: the level (percent) goes from
// niveauDebut at debut to niveauFin at fin, then stays.
struct NiveauNuanceJoue {
  int32_t debut, fin;
  int16_t niveauDebut, niveauFin;
};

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
  // The staff's dynamics levels in played order, made when missing (main thread, before play):
  // their number, at most `capacite` copied (none by default: notes keep their velocity).
  int32_t (*niveauxNuances)(PorteeHandle staff, NiveauNuanceJoue* sortie, int32_t capacite);
  // The staves' dynamics made again and their played pitches set as the score now stands, the
  // octave lines' shifts applied (main thread, as a play starts or resumes after edits). Default:
  // the played pitches are the written ones.
  void (*rebatitNuances)(PartitionHandle score);
  // The digital output settings dialog, offered after a play that ran out of voices. Default:
  // none.
  bool (*dialogueReglagesDigit)();
  // The document's score rendered silently to measure its peak: the volume that brings it to
  // full scale (1 to 255), 0 for a silent score, -1 when it cannot be measured. Default: -1.
  int32_t (*volumeNormalise)(DocumentPartition* doc);
};

void InstalleServicesLecture(const ServicesLecture& table);
void ResetServicesLecture();
const ServicesLecture& GetServicesLecture();
TableHooks TableServicesLecture();

// The port when the tag is 'midi', else -1.
inline int32_t MidiPortFromTag(OSType tag, int32_t port) { return tag == FourCC("midi") ? port : -1; }
