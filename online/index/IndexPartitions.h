// Index records of scores for the online search: a 'drel' record with the file's name and
// texts, the length, a thumbnail of the first page, each pitched staff as pitch and duration
// byte pairs (with its lyrics and chord lines) and a quality rating.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

struct DocumentPartition;

// The first page as grey pixels (one byte each) and the rating penalty it gives.
struct PageIndex {
  std::vector<uint8_t> pixels;
  int32_t largeur = 0, hauteur = 0;
  int32_t penalite = 0;
};
// Renders the document's first page into *page; false when there is no picture.
using RappelPageIndex = bool (*)(DocumentPartition* doc, void* data, PageIndex* page);
// The page callback of the indexing: the first page of music at 300 dpi, its grey pixels.
bool ApercuPremierePage(DocumentPartition* doc, void* data, PageIndex* page);

// Writes the index record of the document's current score to the current stream and adds the
// score to the search's results: 1, or 0 (nothing written) without a document or score. The
// staves are left as they were.
int16_t IndexePartition(DocumentPartition* doc, const char* name, int16_t kind, int16_t tuneIndex,
                        RappelPageIndex page, void* data);

// Adds event n's duration and those of the notes tied after it to *duree, clearing the tied
// notes' entries of durees (the staff's durations, copied by the caller); *code gets the
// event's pitch code (1 a rest, pitch + 2 a note) when given. Whether *duree is positive.
bool DureeNoteLiee(PorteeHandle staff, std::vector<int32_t>* durees, int32_t n, int16_t* code, int32_t* duree);
// The chord step at *n (the events that do not advance time, up to the first that does): the
// highest pitch code and the shortest duration; *n moves past it. 0 at the end or at an
// event whose duration is 0.
int16_t LitPasAccord(PorteeHandle staff, std::vector<int32_t>* durees, int32_t* n, int16_t* code, int32_t* duree);
// The next note or chord of a walk over a staff from *n, ties joined: its pitch code (the
// highest pitch plus 2, 1 a rest) and shortest duration; *n moves past it. `durees` is the
// walk's copy of the staff's durations (a tie clears its later notes' entries there); symbols
// and the notes a tie took are passed over. False at the end.
bool NoteSuivanteSelection(PorteeHandle staff, std::vector<int32_t>* durees, int32_t* n, int16_t* pitch,
                           int32_t* duration);
// One byte appended to the handle; false (the handle unchanged) when it cannot grow.
bool AjouteOctet(Handle h, uint8_t value);
// Ticks in 630ths (a 256th of a whole note), at most 255.
uint8_t OctetDuree(int32_t ticks);
// The 'Symb' pairs of a staff, measure marks (0, 0) included.
std::vector<uint8_t> PairesPortee(PorteeHandle staff);
// The rating of the score for a source file of that kind, before the thumbnail's penalty.
int32_t QualitePartition(PartitionHandle score, int16_t kind);
// The image reduced to `cote` pixels on its longer side, the other in proportion (box means).
std::vector<uint8_t> ReduitImage(const PageIndex& page, int32_t cote, int32_t* largeur, int32_t* hauteur);

// Installs the writer of kind 1006 (one record, empty name, kind 1) in the save dispatcher.
void InstalleIndexPartitions();
