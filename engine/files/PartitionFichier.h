// The score record of the native score file: a score's own settings, its staves, bar
// actions, accompaniments, range lists, instrument slots, chord grid, measure table,
// graphic objects and the other per-score blocks.
#pragma once

#include <cstdint>

#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/score/ChampsFichier.h"
#include "engine/score/ReglagesGraveurPartition.h"
#include "engine/score/ValeursAccords.h"
#include "engine/score/PorteeOps.h"

constexpr int16_t kMaxPorteesPartition = 2000;   // staves a score record may hold

// Writes the staff at the stream's position with the write version; the audio mode goes
// to the audio-track writer of a kind-10 staff. False only when that writer failed.
bool WritePortee(PorteeHandle staff, int32_t audioMode);
// Reads one staff with the read version: inside the score when given, else a free staff
// owned by the caller. readGraphics: the staff's graphic objects are present. The
// reference duration (ticks) converts the chord frequency of old files. Null on failure.
PorteeHandle ReadPortee(PartitionHandle score, bool readGraphics, int32_t referenceDuration);

// Writes one score record; false when a staff record could not be written.
bool WritePartition(PartitionHandle score, bool exportVariant, int16_t audioCoding);
// Takes the microtonal copies (origin 8) and the figured-bass realisations (origin 9) out of the
// score inside an update block, so that a file keeps their sources only; true when some were
// taken: the caller's FinBlocageMaj makes them again.
bool RetirePorteesGenereesEcriture(PartitionHandle score);
// Reads one score record into the score (a fresh one; doc null outside a document).
// A staff that fails ends the record early with true and raises the damaged-load flag.
bool ReadPartition(DocumentPartition* doc, PartitionHandle score, bool staffGraphics);
// The jump-target block of a score record: a 16-bit count, then per target its name, 16-bit
// measure, mark byte and 15 zero bytes. Reading replaces *h (null for none); false when the
// block is damaged. Names of files up to 2367 are MacRoman and come back as UTF-8.
void EcritCibles(Handle h);
bool LitCibles(Handle* h);

// An accompaniment list ('T087' block of count AccompagnementRecord entries, each owning its
// pattern); null for none (freed with LibereListeAccompagnements). With a score, files before
// 768 give their old ranges to its accompaniments matrix.
Handle LitListeAccompagnements(PartitionHandle score, int16_t* count);
// Writes a 16-bit count, then the entries of the score's list / of a list block.
void EcritAccompagnements(PartitionHandle score);
void EcritListeAccompagnements(Handle list);

// The measure-table entries (no count), and a table of count entries read back with
// the start ticks summed; null when memory runs out or the table is damaged.
void EcritTableMesures(Handle table, int16_t count);
Handle LitTableMesures(int16_t count, OSType tag);
// The 42-byte engraver setup block.
void EcritReglagesGraveur(const ReglagesGraveur* g);
// Versions below 2048 read a lyrics value of 0 as 35; below 2368 a thirty-second value of 0
// makes the thirty-second and sixty-fourth values the sixteenth's.
void LitReglagesGraveur(ReglagesGraveur* g);
// A block stored as a 32-bit length and its bytes.
void EcritBlocLong(Handle block);
bool LitBlocLong(Handle* block, OSType tag);

// The staff file ("Staf") of the document's current score, written into the current
// stream from a copy of the score: the open document is left as it is.
bool EcritFichierPortees(DocumentPartition* doc);

// A range list as the score record stores it (header, ranges, effect objects); reading
// replaces the ranges of *slot, made of the kind when null.
bool EcritListePlages(Handle list);
bool LitListePlages(Handle* slot, int32_t kind);
// One chord-grid cell: the slot count (kept within 1..16) and the slots.
bool LitCaseGrille(CaseGrille* cell);
// Writes one cell as the score file does (its count kept within 1..16).
void EcritCaseGrille(const CaseGrille* cell);
