// Conversions between ticks, milliseconds, hundred-thousandths of a second and
// sample positions of audio-track staves; window positions of audio times.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"
#include "engine/drawing/PrimitivesPortee.h"
#include "engine/score/PorteeOps.h"

// Plain conversions; the forms with a `exact` out value also give the untruncated value.
int32_t EchantillonsEnCentMillieme(int32_t rate, int32_t samples, double* exact);
int32_t DureeEchantillons(PorteeHandle staff, int32_t samples, double* exact);
int32_t CentMilliemeEnEchantillons(int32_t value, int32_t rate, double* exact);
int32_t MulCoef1e5(PorteeHandle staff, int32_t value, double* exact);
int32_t DureePisteAudio(PorteeHandle staff);
int32_t TauxParSeconde(int32_t ms, int32_t count, double* exact);
int32_t MillisecondesVersEchantillons(int32_t rate, int32_t ms);
int32_t EchantillonsVersMillisecondes(int32_t rate, int32_t samples, double* exact);
int32_t CentMilliemeVersTicks(PartitionHandle score, int32_t value);
int32_t CentMilliemeVersTempsMappe(PartitionHandle score, int32_t value);
int32_t TicksEnCentMillieme(PartitionHandle score, int32_t ticks);
int32_t MillisecondesDebutMesure(PartitionHandle score, int32_t n);
int32_t TempsDebutMesureCentMillieme(PartitionHandle score, int32_t n);
void TempsMesureCentMillieme(PartitionHandle score, int32_t n, int32_t* start, int32_t* end);
int32_t TempsToEchantillons(PartitionHandle score, int32_t rate, int32_t ticks);
int32_t EchantillonDebutMesure(PartitionHandle score, int32_t rate, int32_t n);
void EchantillonsMesure(PartitionHandle score, int32_t rate, int32_t n, int32_t* start,
                        int32_t* end);
int32_t EchantillonsVersTicks(PartitionHandle score, int32_t rate, int32_t samples);
int32_t EchantillonsToTemps(PartitionHandle score, int32_t rate, int32_t samples);

// Play order, window positions and samples (on the document's current score).
void GetMesurePassageJoue(DocumentPartition* doc, int32_t i, int32_t* measure, int32_t* pass);
void GetMesurePassageEchantillon(DocumentPartition* doc, int32_t rate, int32_t samples,
                                 int32_t* measure, int32_t* pass, int32_t* position);
int16_t XFenetreDeTempsAudio(DocumentPartition* doc, PorteeHandle staff, int32_t value, Rect* r,
                             int32_t* position);
int16_t XFenetreDEchantillon(DocumentPartition* doc, PorteeHandle staff, int32_t samples,
                             Rect* r, int32_t* position);
int32_t XVueDEchantillon(DocumentPartition* doc, PorteeHandle staff, int32_t samples,
                         BoiteMesure* box, int32_t* position);
// The window rectangle of a measure's pass on the staff; false when it is not shown.
bool GetBarRectForPass(DocumentPartition* doc, PorteeHandle staff, int32_t measure, int32_t pass, Rect* r);
int32_t GetEchantillonAtPoint(DocumentPartition* doc, PorteeHandle staff, Point p);
int32_t TempsAudioAtPoint(DocumentPartition* doc, PorteeHandle staff, Point p, double* exact);
// New pointer block ('gdpm') of the 32-bit sample frames of play-order position n.
int32_t* LitEchantillonsMesure(PartitionHandle score, PorteeHandle staff, int32_t n,
                               int32_t* count);
