// The player commands text of the VorWeb settings: pairs "name=value;" in any order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class ResultatCommandeVorWeb { kPose, kRetire, kTropDeDonnees, kRefuse };

// The value of the command (its pair found at the start of the text or after a ";"); false
// when it has no pair.
bool GetCommandValue(const char* text, const char* name, std::string* value);
// Sets the command's pair (an empty value removes it). A pair that does not fit in limit
// bytes warns "Too much data" and keeps the old value; a name or value holding ";" or "=", or
// an empty name, is refused and changes nothing.
ResultatCommandeVorWeb SetCommandValue(char* text, int32_t limit, const char* name, const char* value);

// The rows of the description file vorweb_commands.txt: one per line that is neither empty nor
// begins with "#", control characters dropped, and before the first "|" every character
// above "z"; a line is cut at 263 bytes.
std::vector<std::string> LitDescriptionCommandesVorWeb(const std::string& text);
// Field n of a row: the part before the first "|" split at "=" and ";" (0 the name, 1 the
// type, 2 on its parameters); false past the row's fields or the rows.
bool GetCommandChoice(const std::vector<std::string>& lines, int32_t row, int32_t n, std::string* out);
bool GetCommandName(const std::vector<std::string>& lines, int32_t row, std::string* out);
bool GetCommandType(const std::vector<std::string>& lines, int32_t row, std::string* out);
// The row's label in interface language k, else in language 1.
std::string LibelleCommandeVorWeb(const std::string& line, int32_t language);
// A number entered for a "$NUMBER" row: commas read as points, held to [minimum, maximum] when
// the row gives a range; the default removes the pair, another value is set.
ResultatCommandeVorWeb EntreNombreCommandeVorWeb(const std::vector<std::string>& lines, int32_t row, const char* entered,
                                                  char* text, int32_t limit);
// The grey text of a "$NUMBER" row: "<word>: 100 [50,200] " and its label.
std::string TexteNombreCommandeVorWeb(const std::vector<std::string>& lines, int32_t row, const char* defaultWord,
                                      int32_t language);
