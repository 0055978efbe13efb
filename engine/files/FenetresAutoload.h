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

// The shell's side: the window list and the openers. Null members do nothing
// (no windows; nothing opens).
struct RappelsAutoload {
  // Fills up to max windows, back-most first; returns how many.
  int32_t (*fenetres)(FenetreAutoload* out, int32_t max);
  // Creates a document window and opens the file into it; false leaves no window.
  bool (*ouvreDocument)(const char* path);
  void (*ouvreFenetre)(int16_t genre);  // jukebox, album, documentation or online search
  void (*ouvreScript)(const char* path, int16_t etat);
  void (*ouvreScriptFlottant)(const char* path, int16_t h, int16_t v);
  void (*transfertReconnaissance)();   // pending hand-off of the recognition program
  void (*actualiseMenus)();
};
void InstalleRappelsAutoload(const RappelsAutoload& rappels);

// Writes the file in the user data folder; nothing is reported when it cannot be made.
void SaveAutoloadWindows();
// True when at least one score document was opened from the file.
bool ReopenAutoloadWindows();
// Reads an AUTOLOAD.CFG image and opens its windows; the count of documents opened.
int32_t OuvreFenetresAutoload(const uint8_t* data, int64_t size);
