// Lyrics and chord names of a staff as one text: editing it in the text editor, printing,
// export to and import from text files, and the lyrics section of the staff popup menu.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

// Kind 1 lyrics, 2 chord names. True when the text was changed.
bool EditeParolesPortee(PorteeHandle staff, int16_t kind, int32_t position);
// The file name the editor offers: the document's name without its last extension, its
// other dots as '_', "-" and the staff's name; the staff's name alone without a document.
void NomFichierParoles(const char* documentName, const char* staffName, char* out, int32_t size);

// Writes the text of that kind to a file in the "SaveTexteCharSet" encoding.
bool EcritParolesFichier(PorteeHandle staff, int16_t kind, const char* path);
// Reads a text file (encoding from its byte-order mark or content) into the staff, with an
// undo step (label 192); false, nothing changed, when it cannot be read.
bool LitParolesFichier(PorteeHandle staff, int16_t kind, const char* path);
// The same with the save and open file dialogs (file type 'PARO').
void ExporteParolesTexte(PorteeHandle staff, int16_t kind);
void ImporteParolesTexte(PorteeHandle staff, int16_t kind);
// Text bytes of any encoding to the staff (the importer's core, no undo step).
bool ImporteParolesOctets(PorteeHandle staff, int16_t kind, const uint8_t* data, int32_t size);

// Chord-name assistant: spaces and underscores among the first n characters; the 1-based
// position just after the n-th one (0 for n = 0 or an empty text, the length when fewer).
int32_t CompteSeparateurs(const char* text, int32_t n);
int32_t PositionApresSeparateur(const char* text, int32_t n);
