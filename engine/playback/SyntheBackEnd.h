// The synthesizer as a staff's sound output: the instrument's samples loaded before play,
// voices started for each note with the instrument's velocity curve, layers and zones,
// released at the note-off, the sustain pedal, and the output format the machine sustains.
#pragma once

#include <cstdint>

#include "engine/score/InstrumentRecord.h"
#include "engine/score/PorteeOps.h"

struct ReglagesEnveloppeNote;

// The velocity gain of a note: v the velocity, V the volume (127 without the flag), with or
// without the curve of value w, then scaled by s per thousand when s is 1 to 999.
int32_t GainVelocite(int32_t v, int32_t V, bool courbe, int32_t w, int32_t echelle);
// The crossfade weight (0..256, 256 the main sample) and the second sample's bank (0 none,
// 1 the soft copy, 2 the loud copy) for split H, lower start L1 and upper end L2.
int32_t PoidsFonduVelocite(int32_t v, int32_t H, int32_t L1, int32_t L2, int32_t* banque);
// The velocity of layer i (0..3) from the fourteen layer bytes, -1 when the layer is skipped.
int32_t VelociteCouche(const int8_t octets[14], int32_t couche, int32_t v);
// The note velocity after the instrument's offset and depth: 0 for a note of 128 or more.
int32_t VelociteInstrument(const InstrumentRecord* ins, int32_t note, int32_t v);

// Starts the voices of a note of the instrument (the staff's index, -1 none; the event and
// key the note-off gives back); the voices started.
// objet: the envelope settings of the note's attached staff object, null none; attente: the
// output frames of the next block before the note sounds.
int32_t DemarreNoteSynthe(InstrumentRecord* ins, int16_t indexPortee, const void* evenement, int32_t cle,
                          int32_t note, int32_t velocite, int32_t dureeMs, const ReglagesEnveloppeNote* objet = nullptr,
                          int32_t attente = 0);
// A tie's continuation: every playing voice of the first event takes the new event, key and note
// (its step again), the play clock as start, envelopes and loop countdown for the new length; the
// voices carried.
int32_t ContinueNoteSynthe(const void* premier, const void* evenement, int32_t cle, int32_t note, int32_t dureeMs,
                           const ReglagesEnveloppeNote* objet = nullptr);
// The first event of the tie that ends at ev (a tie, not a slur), null none.
const EvenementRecord* PremierEvenementLiaison(PorteeHandle staff, const EvenementRecord* ev);
// The envelope settings of the staff object attached to the note; false when it has none.
bool ReglagesEnveloppeObjet(PorteeHandle staff, const EvenementRecord* ev, ReglagesEnveloppeNote* out);
// Releases the voices of the event (and of the key unless bit 15 of it is set).
void RelacheNoteSynthe(const void* evenement, int32_t cle);
// Loads and converts the instrument's samples for play; false when none load (after message 420
// when the sound base is missing and avertit is set).
bool ChargeSonInstrument(PartitionHandle score, InstrumentRecord* ins, bool avertit);
// Clears the loaded flag and the zone table.
void ReinitEchantillonsInstrument(InstrumentRecord* ins);
// The target takes the source's sample settings and zones with copies of its samples (the
// working bank, and the velocity banks too when allBanks); its own are released and its loaded
// flag cleared. False, the target untouched and nothing copied kept, when memory is short.
bool CopieEchantillonsInstrument(const InstrumentRecord* source, InstrumentRecord* target, bool allBanks);

// The velocity-filtered copies of the instrument's samples (both banks), from the cache file
// or made; false when the cache cannot be written.
bool PrepareEchantillonsFiltres(InstrumentRecord* ins, bool reconstruit);
// After an edit of the instrument's samples: its sounding voices end, its processed copies are
// freed and, with velocity filtering, made again (with force, never from the cache file).
void ActualiseEchantillonsTraites(InstrumentRecord* ins, bool force);
// The stored sample of a zone replaced by `fresh` (made and filled before; null when the stored
// one changed in place), the zone's working copy and the instrument's processed copies dropped
// and its voices ended, all under lock 256; the next play prepares the copies again. The block
// the zone held before, for the caller to free after the lock (null when none was replaced).
Handle RemplaceEchantillonStocke(InstrumentRecord* ins, int32_t zone, Handle fresh);
// Zone `zone` of the instrument's own sounds removed: its stored sample and copies freed, the
// later zones moved down with their samples and copies and the zone count lowered, under lock
// 256 (its voices ended).
void SupprimeZoneInstrument(InstrumentRecord* ins, int32_t zone);
// A zone put in at `zone` (0 to the zone count) with its stored sample (made and filled
// before), the later zones moved up with their samples and copies, under lock 256; false when
// the instrument already has 255 zones or the place is past the count.
bool InsereZoneInstrument(InstrumentRecord* ins, int32_t zone, Handle sample, const ZoneTemplate& settings);
// The zones sorted as TrieEchantillonsInstrument sorts them, every working copy dropped, under
// lock 256 (the instrument's voices ended).
void TrieZonesInstrument(InstrumentRecord* ins);

// The output formats: how many of the twelve are available; whether the given one is (else the
// first available replaces it, false when none is); the format and voices for a wanted count.
int32_t FormatsDigitDisponibles();
bool VerifieFormatDigit(int32_t* rate, int32_t* bits, int32_t* stereo);
bool ChoisitReglagesDigit(int32_t rate, int32_t bits, int32_t voix);

// The digital output opened for a score's play (its audio tracks get their channels); an output
// the preview opened for itself is closed first.
bool OuvreSortieDigitPartition(PartitionHandle score);
// The synthesizer's output installed in a staff's slots (null: the preview's open alone).
bool OuvreSortieSynthe(PorteeRecord* bloc);
// The note preview of the internal sources plays on the synthesizer (SetAttacheSortieEcoute).
void InstalleEcouteSynthe();
// After the output failed to open for a preview, previews stay silent until the output's
// settings change; a play that opens the output (and this) lets the next preview try again.
void OublieEchecSortieEcoute();
// Whether a failure of the output to open is told now: once for the same device and settings
// (recorded as told); an open that works forgets it (OublieEchecSortieSignale).
bool EchecSortieASignaler();
void OublieEchecSortieSignale();
