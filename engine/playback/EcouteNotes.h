// Note audition: one short preview of at most 19 symbols, played through the sound
// output of an instrument while the user edits, stopped by itself. Nothing is auditioned
// while a score plays. Main thread, except TickEcouteNotes (digital output task, lock 256).
#pragma once

#include <cstdint>

#include "engine/instruments/Instruments.h"
#include "engine/score/EvenementRecord.h"
#include "engine/score/ObjetsPortee.h"
#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

struct AccordRecord;
struct PartieAccord;

constexpr int16_t kSymbolesEcouteMax = 19;

// The operations of the preview player's sound output.
struct SortieEcoute {
  void (*ouvre)(PorteeHandle staff, const EvenementRecord* symbols, int16_t count);
  // a, b and c: the bytes the scheduling gives each note, passed through.
  void (*noteOn)(PorteeHandle staff, const EvenementRecord* symbol, int16_t pitch, uint8_t b,
                 uint8_t c, float lengthMs, int32_t ticksPerMinute, uint8_t a);
  // flag 0 cuts, 1 releases.
  void (*noteOff)(PorteeHandle staff, const EvenementRecord* symbol, int16_t pitch, int16_t flag);
  void (*avance)(PorteeHandle staff, int32_t synthTime);
  void (*libere)(PorteeHandle staff, OSType source);
};

// Installed by the sound layer: fills the output of an instrument's source and port;
// false when it has none (the preview does not start). Default: none.
typedef bool (*AttacheSortieEcoute)(const InstrumentRecord* instrument, SortieEcoute* out);
void SetAttacheSortieEcoute(AttacheSortieEcoute attach);
// The clock in ticks of 1/60 s and the wait of the calls that wait. Default: TickCount, WaitTicks.
void SetHorlogeEcoute(uint32_t (*now)(), void (*wait)(uint32_t ticks));

// Plays note index of the staff under the mouse (a copy with its ornaments brought up to date)
// unless it is the note last heard with the same pitch; rests and missing events are not
// heard. OublieEchoSurvol forgets the note last heard.
void EcouteNoteSurvolee(DocumentPartition* pane, PorteeHandle staff, int32_t index);
void OublieEchoSurvol();
void EcouteSymbole(PorteeHandle staff, int32_t index, const EvenementRecord* symbol,
                   const ObjetPortee* object);
void EcouteAccord(PorteeHandle staff, int32_t index);
void EcouteSymbolesInstrument(PartitionHandle score, PorteeHandle staff,
                              const InstrumentRecord* instrument, const EvenementRecord* symbols,
                              int16_t count, int32_t startTime);
// Pitches ended by a negative value: quarter notes spread upwards; waits until the end.
void EcouteHauteurs(PartitionHandle score, int16_t instrumentIndex, const int16_t* pitches);
void EcouteHauteursSiLibre(PartitionHandle score, int16_t instrumentIndex, const int16_t* pitches);
// Up to five pitches, ended by the first negative one.
void EcouteCinqHauteurs(PartitionHandle score, int16_t instrumentIndex, const int16_t pitches[5]);
// The sounding strings of a chord diagram, as EcouteHauteurs; nothing when none sounds.
void EcouteDiagrammeAccord(PartitionHandle score, int16_t instrumentIndex, const AccordRecord* diagram);
// The pitches of a chord value, as EcouteHauteurs; nothing without a chord.
void EcouteAccordNom(PartitionHandle score, int16_t instrumentIndex, const PartieAccord* chord);
// With `wait`, 30 ticks of the note and 1; else the note follows the mouse until release.
int16_t EcouteNote(const InstrumentRecord* instrument, int16_t pitch, int32_t duration, bool wait);
int16_t EcouteNoteInstrument(PartitionHandle score, int16_t instrumentIndex, int16_t pitch, bool wait);
void EcouteNotePortee(PorteeHandle staff, int16_t pitch);

void IdleEcouteNotes();
bool PasEcoute();
void TickEcouteNotes(uint32_t now);
void StoppeEcouteNotes(bool now);
void ArreteEcouteSiDemande(bool quiet, int16_t flag);
bool EcouteNotesActive();
void GetPanEcoute(int16_t* pan, int16_t* value);

PorteeHandle GetPremierePorteeJouable(PartitionHandle score);
// The score of the front-most document window that has a playable staff; null when none.
PartitionHandle GetPartitionJouableDevant();
