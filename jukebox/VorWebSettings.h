// The VorWeb export settings: defaults, the settings file of each user of the export (one
// "Debut" ... "Fin" section of tagged keys in the user data folder), and comparisons.
#pragma once

#include <string>

#include "jukebox/ExportVorWeb.h"

// The defaults of a fresh record (the whole record zeroed first).
void InitReglagesVorWeb(ReglagesVorWeb* r);
// Defaults, then the file of that name (the user data folder's, else the installed one); false
// when neither can be read.
bool LitReglagesVorWeb(const char* fileName, ReglagesVorWeb* r);
// The record's sections as the settings file's text, and the file written whole into the user
// data folder; false (with a warning) when it cannot be written.
std::string TexteReglagesVorWeb(const ReglagesVorWeb& r);
bool EcritReglagesVorWeb(const char* fileName, const ReglagesVorWeb& r);
// Defaults, then every section of the text.
bool LitTexteReglagesVorWeb(const std::string& text, ReglagesVorWeb* r);
// One key's value (read from the current settings file) into its field; false at "Fin".
bool LitCleReglagesVorWeb(const char* key, ReglagesVorWeb* r);
bool CompareReglagesVorWeb(const ReglagesVorWeb& a, const ReglagesVorWeb& b);
bool WantsAudioVorWeb(const ReglagesVorWeb& r);
bool WantsEmbeddingVorWeb(const ReglagesVorWeb& r);
