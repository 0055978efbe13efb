// "AUTOLOAD.CFG": the windows open at quit, reopened at the next start. Binary records
// after the word "3.02", numbers little-endian (the machine's order on the platform).
#pragma once

#include <cstdint>

enum : int16_t {
  kAutoloadAutre = 0,
  kAutoloadDocument,        // "PART"
  kAutoloadJukebox,         // "JUKE"
  kAutoloadAlbum,           // "ALBU"
  kAutoloadRecherche,       // "RECH"
  kAutoloadQuintle,         // "QUIN"
  kAutoloadScript,          // "SCRI"
  kAutoloadScriptFlottant,  // "SCRF"
};

constexpr int32_t kAutoloadChemin = 780;

// One window as the shell describes it, back-most first.
struct FenetreAutoload {
  int16_t genre;
  bool visible;
  char chemin[kAutoloadChemin];        // file path, zero-terminated
  int16_t volume;
  int32_t dossier;                     // folder id
  char cheminDossier[kAutoloadChemin];
  int16_t etat;                        // script editor state
  int16_t h, v;                        // floating script window position
};

// Writes the file in the user data folder; nothing is reported when it cannot be made.
void SaveAutoloadWindows();
// True when at least one score document was opened from the file.
bool ReopenAutoloadWindows();
// Reads an AUTOLOAD.CFG image and opens its windows; the count of documents opened.
int32_t OuvreFenetresAutoload(const uint8_t* data, int64_t size);
