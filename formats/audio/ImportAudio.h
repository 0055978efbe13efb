// Audio files into a score: each importer turns a file of its kind (WAV, AIFF and AIFF-C,
// MPEG audio, Ogg Vorbis) into plain samples in a temporary file (interleaved frames, host
// order, 8-bit samples unsigned), and the import places them as audio-track staves.
#pragma once

#include <cstdint>
#include <cstdio>

#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

struct DocumentPartition;
struct FormatBrut;
struct TagsLus;

// What an importer gives back besides its temporary-file slot (> 0: the samples; 0: not a file
// of its kind or not readable; -1: the import failed or was stopped, nothing left behind).
struct FormatImporte {
  int32_t rate = 0;
  bool stereo = false;
  int16_t bits = 0;
  bool sign = true;
};

int16_t ImporteWAV(const char* path, FormatImporte* out);
int16_t ImporteAIFF(const char* path, FormatImporte* out);
// Only files named as MPEG audio (mp3, mpga, mpg, mp2, any case).
int16_t ImporteMP3(const char* path, FormatImporte* out);
int16_t ImporteOggAudio(const char* path, FormatImporte* out);
// Raw data: the file's byte range [debut, fin) (bounded by the file) in the format given; the
// choices become the next dialog's starting values. The slot, 0 for a bad range.
int16_t ImporteBrutFormatAudio(const char* path, const FormatBrut& format, FormatImporte* out);
// The same after dialog 1070 (0 when cancelled).
int16_t ImporteBrutAudio(const char* path, FormatImporte* out);
// The importers in turn (WAV, AIFF, MPEG, Ogg Vorbis), then a file of another kind through the
// outside converter when it runs, then the raw dialog when rawAllowed; the first answer that
// is not 0.
int16_t ImporteFichierAudio(const char* path, FormatImporte* out, bool rawAllowed);
// Copies the whole frames of byteCount bytes of samples from the file's position into a new
// temporary file, wider samples brought to host order unless native, 8-bit ones made unsigned
// when signed8. The slot; -1 when stopped through the progress display (the file removed).
int16_t CopieEchantillonsImport(FILE* file, int64_t byteCount, int16_t bits, bool stereo, bool native, bool signed8);

// One syllable of synchronised lyrics into the lyric staff's text of the measure at that time,
// at the first of the measure's 32 even places not before it (blank syllables for the places
// before it that have none; one already there is replaced).
void PlaceSyllabeSynchro(PorteeHandle staff, const char* syllable, int32_t ms);
// The lyrics frames of a tag: each synchronised one (in milliseconds) a new lyric staff at the
// end of the current score, each unsynchronised one a free text object; the count placed.
int16_t PlaceParolesId3(DocumentPartition* doc, const TagsLus& tags);

// Places the file's sound in the document: into the first selected audio track, else as new
// audio-track staves. 1 when placed, 0 when the file is not audio, -1 on failure (the document
// unchanged).
int16_t ImporteAudioDocument(DocumentPartition* doc, const char* path, bool rawAllowed, int16_t flag);
// The import command: a file asked for, then as ImporteAudioDocument.
int16_t CommandeImporteAudio(DocumentPartition* doc);
// The file's samples in a handle ('rauf'); null when it is not audio.
Handle ChargeSonEnMemoire(const char* path, FormatImporte* out);

// The staff is an audio track without an effect curve and its score has a selected audio
// range that starts inside the track.
bool PeutExporterSelectionAudio(PorteeHandle staff);
// The selected range of the first selected audio track (with the next track as the other
// channel when both are selected and of one format) into a file of the kind its extension
// names (WAV by default); true when written.
bool ExporteSelectionAudio(DocumentPartition* doc, const char* path);

// The readers of the audio kinds in the load dispatcher.
void InstalleImportAudio();
