// The value rules of the preferences pages: how typed numbers are bounded when a page is left,
// the save-format versions and their descriptions, the calendar names, the import allowances,
// the dynamics levels and the mark origins.
#pragma once

#include <cstdint>

struct ReglagesGenerauxRecord;

// Numbers typed on the pages, bounded as they are stored.
int16_t BorneNombreFichiersMenu(int32_t n);   // 0 .. 31
int16_t BorneNbAnnulations(int32_t n);        // 1 .. 64
int16_t BorneCreateBak(int32_t n);            // 0 when negative
int16_t BorneCanalBatterie(int32_t n);        // 0 .. 16
int16_t BorneMesuresMetronomeMidi(int32_t n); // 0 .. 4
// The save page's delay in minutes: TempsPreviensModif in ticks; below 1 minute the
// modification warning and automatic saving are both switched off.
void StockeDelaiSauvegarde(ReglagesGenerauxRecord& r, int32_t minutes);
// The MIDI import tempo scale: a minimum of 19 or less becomes 20, a maximum above 8000
// becomes 8000, otherwise a maximum below the minimum is exchanged with it.
void BorneEchellesMidi(int16_t* minimum, int16_t* maximum);
// The digital-track buffer in bytes from its size in KiB (16384 for 15 KiB or less).
int32_t TailleBufferNumerique(int32_t kio);
// The figured-bass settings back at play mode 1, no hole 1, arpeggio speed 20, start delay 0.
void ReglagesBasseChiffreeDefaut();
// A path that may become PathToFfmpeg: an existing regular file that can be executed.
bool IsCheminFfmpegValide(const char* path);

// Save-format versions, newest first.
struct VersionFormat {
  int16_t mois;
  int16_t annee;
  int32_t code;
  const char* texte;
};
constexpr int16_t kNbVersionsFormat = 9;
const VersionFormat& GetVersionFormat(int16_t index);  // index 0 .. 8
// The entry of a VersionOstinelSave value (0 is the newest); -1 when none has that code.
int16_t IndexVersionFormat(int32_t code);
// "Tessaro v9.8.0e (January 2018 - April 2018)": the version, its month and the month before
// the next one (today for the newest). False for an index out of the table.
bool TexteVersionFormat(int16_t index, char* out, int32_t size);
// The same with today given (month 1 .. 12).
bool TexteVersionFormatAu(int16_t index, int16_t moisCourant, int16_t anneeCourante, char* out, int32_t size);

// Calendar names: entry n of the string list 300, 320 or 340 plus the language ("" when none).
void NomJourSemaine(int16_t n, int16_t langue, char* out, int32_t size);
void NomMois(int16_t n, int16_t langue, char* out, int32_t size);
void NomCalendrier340(int16_t n, int16_t langue, char* out, int32_t size);

// Import allowances, entries 1 .. 28 of menu 1146: entry k is bit k-1 of the mask; entries 25
// to 28 are the staff-following levels 0 to 3 (exactly one of them is marked).
constexpr int16_t kNbEntreesAutorisationsImport = 28;
uint32_t MasqueAutorisationsImport();
// Toggles entry 1 .. 24, or sets the level of entry 25 .. 28.
void ChoisitAutorisationImport(int16_t entree);
// Every allowance at its reset value (level 2).
void ResetAutorisationsImport();
// Entry 9: the allowance kept in no file.
bool AutorisationImportLibre();

// Dynamics levels: level row as the mouse asks it, held within its bounds (rows 0..7 strictly
// increasing, 7..14 at most 500, 0 and 8..14 at least 0). held gets the neighbouring row that
// makes the bound, -1 when none does.
int16_t BorneNiveauNuance(const int16_t* niveaux, int16_t ligne, int32_t voulu, int16_t* held);

// Mark origins: the next code of the cycle 128, 192, 0, 64, 32, 96 (16 and unknown codes go
// to 128); the icon that draws an origin and the one of the stem flag.
uint8_t OrigineMarqueSuivante(uint8_t origine);
int16_t IconeOrigineMarque(uint8_t origine);
int16_t IconeHampeMarque(bool hampe);
// The 103 marks of the marks page in column order.
constexpr int16_t kNbColonnesMarques = 103;
int16_t MarqueDeColonne(int16_t colonne);  // -1 outside the columns
int16_t ColonneDeMarque(int16_t marque);   // -1 when the mark is not shown
