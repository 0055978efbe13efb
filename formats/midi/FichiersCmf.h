// CMF files: one MIDI track body played on FM instruments, with the register sets of those
// instruments. Read into a score (each FM instrument mapped to the General MIDI program whose
// set it matches in Data/ADLIBGM.DAT) and written from one (the sets from Data/adlibgm.dat).
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

struct DocumentPartition;

// The current stream starts with "CTMF"; the stream is rewound.
bool EstFichierCMF();
// The file at path starts with "CTMF".
bool EstCheminCMF(const char* path);

// Reads the current stream into the document's current score: true when the music was read.
// A wrong version, zero ticks or blocks past the file's end read nothing.
bool LitFichierCMF(DocumentPartition* doc);
// Writes the document's current score to the output stream: true when its track was written.
bool ExporteFichierCMF(DocumentPartition* doc);

// The General MIDI program of CMF program `program`, from the instrument block being read (the
// MIDI reader's instrument hook); the CMF program itself when no set of ADLIBGM.DAT matches.
int16_t TrouveInstrumentAdlib(PartitionHandle score, int16_t slot, int16_t channel, int16_t program, int16_t bank,
                              int16_t rawBank);

// Installs the reader in the load dispatcher (kind 8) and the writer in the save dispatcher.
void InstalleFichiersCmf();
