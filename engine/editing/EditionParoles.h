// Lyrics and chord names of a staff as one text: editing it in the text editor, printing,
// export to and import from text files, and the lyrics section of the staff popup menu.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"
#include "toolkit/text/IxelTextEdit.h"

// Kind 1 lyrics, 2 chord names. True when the text was changed.
bool EditeParolesPortee(PorteeHandle staff, int16_t kind, int32_t position);
// Prints the lyrics of the score's first selected staff as plain text (the print text of the
// lyrics line); false without a selected staff or when the measures cannot be recomputed.
bool ImprimeParolesPortee(DocumentPartition* doc);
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

// The chord-name line's handler in the text editor: request 0 its title (message 726), 1 its
// menu (choose the voicings, remove the slash basses, the settings then the choice, remove the
// tags) over the record's selection or whole text, 2 its help text, 3 its settings dialog
// (1192). Request 1 gives 1 when the text changed.
int32_t MenuLigneAccords(PorteeHandle staff, int16_t request, TEHandle te);
// The menu's parts: the syllables the selection covers and whether it holds a slash bass ("\")
// or a tag ("["); an item (1 to 4) applied to the record.
void EtatMenuLigneAccords(PorteeHandle staff, TEHandle te, int32_t* first, int32_t* last, bool* slashes, bool* tags);
bool AppliqueMenuLigneAccords(PorteeHandle staff, int16_t item, TEHandle te);
// The chord-line syllable (over all measures) at a character of the editor's text ("/" between
// measures), and back: the syllable's first character, or the end of its text.
int32_t SyllabeLigneAccordsAuCaractere(PorteeHandle staff, const char* text, int32_t position);
int32_t CaractereSyllabeLigneAccords(PorteeHandle staff, const char* text, int32_t syllable, bool end);
