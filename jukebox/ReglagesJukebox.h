// "Jukebox.cfg" of the user's settings folder: the jukebox window's area and its last list
// (folder and file name), one "DebutJukeBox" ... "FinJukeBox" section.
#pragma once

#include <cstdint>
#include <string>

#include "toolkit/core/IxelTypes.h"

struct ReglagesJukebox {
  Rect aire;  // the window's content rectangle, empty for none
  int16_t refNum;
  int32_t idPath;
  char libPath[780];
  char nomFile[780];
};

// One key of a section ("Aire", "RefNum", "IdPath", "LibPath", "NomFile") read into r; false
// at "FinJukeBox" (the section's end). Unknown keys are passed over.
bool LitCleJukeboxCfg(const char* key, ReglagesJukebox* r);
// Every section of the text; false when none was found.
bool LitTexteJukeboxCfg(const std::string& text, ReglagesJukebox* r);
std::string TexteJukeboxCfg(const ReglagesJukebox& r);
// AlbumData.cfg's text: the album window's area between "DebutAlbum" and "FinAlbum"; false
// when no section holds one.
bool LitTexteAlbumDataCfg(const std::string& text, Rect* area);
std::string TexteAlbumDataCfg(const Rect& area);
// A settings text of the user's settings folder (at most 1 MB read), and one written beside
// the file then renamed over it.
bool LitFichierReglagesJukebox(const char* name, std::string* text);
bool EcritFichierReglagesJukebox(const char* name, const std::string& text);
// The user's file, read / written whole beside itself then renamed.
bool LitJukeboxCfg(ReglagesJukebox* r);
bool EcritJukeboxCfg(const ReglagesJukebox& r);
