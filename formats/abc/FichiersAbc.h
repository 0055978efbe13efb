// ABC music text: the line reader, the tune list, the music parser that builds a tune into a
// score, the key, meter and tempo readers, and the writer of a score as one tune.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct DocumentPartition;
struct ArmureRecord;
struct ClefRecord;
struct SignatureMesure;

// One line of the current stream into `out` (escapes, comments and "%%" handled; a line ending
// on a carriage return keeps it; a comment line is the single byte 0xFF). True while the
// stream has data left after the line.
bool LitLigneAbc(std::string* out);

// The file name has the extension abc.
bool EstFichierAbc(const char* name);

// Builds the file open as the current stream into the document's current score: a negative
// tune index reads the whole file (every tune of a file of ours, else the tune dialog when
// there are several), n >= 0 only the (n+1)-th tune. `number` (may be null) gets the index or
// the chosen tune's X: number. False when nothing was built or the duration warning was shown.
bool LibereDataPartie(DocumentPartition* doc, int16_t tuneIndex, int16_t* number);

// The 0-based index of the first tune whose T: line equals the title (blanks and control
// characters trimmed at both ends), -1 when none or the file cannot be opened.
int32_t ChercheMorceauAbc(const char* path, const char* title);

// The presentation an imported file gives the document's header texts: the title 24 points,
// bold and centred; the composer 12 points, italic, on the right; the comments 12 points,
// italic, on the left.
void PresenteTitresImportes(DocumentPartition* doc);

// The key text: the key and mode (no match: C major); true when it also named a clef, then
// `clef` is filled and `plainchant` tells whether it was a plainchant clef.
bool LitCleAbc(const char* text, ArmureRecord* key, ClefRecord* clef, bool* plainchant);
// The meter text into `meter`; the default unit length of that meter in ticks.
int32_t LitSignatureAbc(const char* text, SignatureMesure* meter);
// The tempo text against the unit; quarter notes per minute.
int32_t LitTempoAbc(int32_t unit, int32_t previousTempo, const char* text);

// The length text of `ticks` against the unit `unit` ("", "2", "/", "//", "3/2", "/8" ...).
std::string DureeAbc(int32_t ticks, int32_t unit);
// Writes the document's current score as one tune into the current output stream.
bool ExporteAbc(DocumentPartition* doc);

// The tune dialog's rows (1-based position and title) and its choice. Tests replace the
// dialog: the hook gets the titles and answers the chosen 0-based row, -1 for Cancel.
typedef int32_t (*ChoixMorceauAbc)(const std::vector<std::string>& titles);
void SetChoixMorceauAbc(ChoixMorceauAbc choose);
// While the choice is asked: builds the 0-based tune of the file being read into the
// document's score (a fresh one when it has none), for a preview; false outside the choice.
bool ConstruitMorceauApercu(DocumentPartition* doc, int32_t index);

// A title reduced to one file-name component (letters, digits and ".-()_~" kept, others "_";
// never "." or "..").
std::string NomFichierDeTitre(const char* title);

// Installs the reader in the load dispatcher and the writer in the save dispatcher.
void InstalleFichiersAbc();
