// Edited sound written into the score's audio-track staves: into a given track or a new one,
// a stereo sound into a pair of adjacent tracks panned left and right; the last write told to
// the scripting layer.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

struct DocumentPartition;

// The sample editor's streams for a write, prepared before EcritSonDansPistes.
struct EtatEditeurEchantillon {
  int16_t mode = 1;        // 1 the main stream (with the right one: a stereo pair), 0 and 2 their own stream
  int16_t principal = 0;   // the main (left) stream
  int16_t droite = 0;      // the right channel, 0 none
  int16_t fluxMode0 = 0;   // written in mode 0 when set, else the main one
  int16_t fluxMode2 = 0;   // written in mode 2
  int32_t rate = 44100;
  int16_t bits = 16;
  int32_t debut = 0, fin = 0;  // the frames written; fin 0: to the stream's end
  int32_t troisieme = 0;
};
EtatEditeurEchantillon& GetEtatEditeurEchantillon();

// Frames [start, end) of the source (end 0: its end) into the track at the position: kind 0
// over what is there, 1 inserted, 2 mixed in; the track grows as needed. False when nothing
// was written (no audio track, no source, an insertion refused).
bool EcritFluxDansPiste(PorteeHandle staff, int16_t source, int32_t position, int16_t kind, int16_t option,
                        int32_t start, int32_t end);
// Writes the editor's sound into the document's current score (see EtatEditeurEchantillon):
// into `staff`, or a new track written with kind 0; in mode 1 a right channel goes into
// `second`, or a new track placed just after the first, panned 0 and 127, and is left out
// when the first write failed. The measures follow, the document is redrawn and made current.
// True when the sound was written.
bool EcritSonDansPistes(DocumentPartition* doc, PorteeHandle staff, PorteeHandle second, int32_t position,
                        int16_t kind, int16_t option);
// The same into a score whose document may be missing.
bool EcritSonDansPartition(PartitionHandle score, PorteeHandle staff, PorteeHandle second, int32_t position,
                           int16_t kind, int16_t option);

// The last audio write as the scripting layer reads it.
struct EcritureScript {
  DocumentPartition* doc = nullptr;
  int32_t millisecondes = -1;
  PorteeHandle premiere = nullptr, seconde = nullptr;
  int32_t nombre = 0;  // writes remembered since the flag was set
};
// The marker that leaves a staff of the record unchanged.
PorteeHandle PorteeEcritureInchangee();
// Remembered while the flag is on; setting the flag either way forgets the last write.
void SignaleEcritureScript(DocumentPartition* doc, int32_t ms, PorteeHandle first, PorteeHandle second);
void SetSignaleEcritureScript(bool on);
const EcritureScript& GetEcritureScript();
