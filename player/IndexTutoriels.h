// The tutorial index: tutorials.htm read into records, the user's marks in Tutorials.cfg, the
// per-language video folders, the title search and the help-search listing.
#pragma once

#include <cstdint>
#include <string>

#include "toolkit/core/IxelTypes.h"

enum : int32_t { kTutorielLangue = 0, kTutorielSection = 1, kTutorielVideo = 2 };

struct TutorielRecord {
  int32_t kind;  // kTutorielLangue, kTutorielSection or kTutorielVideo
  int16_t language;
  uint8_t open;
  uint8_t unused;
  int16_t minutes;
  int16_t level;  // 0..4
  uint8_t downloaded;
  uint8_t seen;
  uint8_t listed;  // passed the list filters at the last fill
  char label[32];
  char server[128];
  char file[64];  // always with the extension "vot"
  char title[512];
};
static_assert(sizeof(TutorielRecord) == 752);

// Global state: the records (null when no index is loaded) and the window's settings.
extern Handle TutorielsIndex;  // TutorielRecord records, tag 'tout'
extern uint8_t MultiLangue;
extern uint8_t SeulementNonVus;
extern Rect AireTutoriels;

int32_t NbTutoriels();
TutorielRecord* Tutoriel(int32_t i);  // null out of range
void LibereIndexTutoriels();

// The folder name of a language index ("" for another index).
const char* NomDossierLangue(int16_t language);
// The host the videos come from unless the index names it again: the host of the web
// service's setting ("" when none is set).
std::string ServeurTutorielsDefaut();

// Replaces the records by those of the index text (markup already removed); false (and no
// records) when the text lacks "$FIN:".
bool LitTexteIndexTutoriels(const char* text);
// Applies the marks of Tutorials.cfg text to the records and the settings.
void LitTexteTutorielsCfg(const std::string& text);
std::string TexteTutorielsCfg();

// Reads the tutorials folder's tutorials.htm, marks the videos present, then Tutorials.cfg.
bool LitIndexTutoriels();
void EcritTutorielsCfg();
// Makes record i's language folder current, creating it when missing.
bool VaDossierLangue(int32_t i);

// The next listed record after selection (-1: none selected) whose title contains the UTF-8
// search text (15 bytes at most), case and accents ignored, going round; the records before
// it are opened. -1 when none matches.
int32_t ChercheTutoriel(const char* search, int32_t selection);

// The help search's entries for the videos of the interface language, piece by piece.
typedef void (*EcritPieceTutoriel)(void* context, const char* piece);
void ListeTutorielsTexte(EcritPieceTutoriel write, void* context, const char* textA, const char* textB);

// Downloads https://host/path into the file at path: 0 when it was written. The online layer
// installs it; until then every download fails.
typedef int16_t (*TelechargeFichierTutoriel)(const char* host, const char* path, const char* file);
void SetTelechargeurTutoriels(TelechargeFichierTutoriel download);
// Fetches tutorials.htm into the tutorials folder and reads it again; a page without "$FIN:"
// is refused (warning TU006) and the old one kept.
bool TelechargeIndexTutoriels(void* window);
// Counts the view, then fetches record i's video into its language folder; a file of 1024
// bytes or less, or one that does not load, is refused (warning TU001) and the old one kept.
bool TelechargeVideo(int32_t i);
