// The player commands text of the VorWeb settings: pairs "name=value;" in any order.
#pragma once

#include <cstdint>
#include <string>

enum class ResultatCommandeVorWeb { kPose, kRetire, kTropDeDonnees, kRefuse };

// The value of the command (its pair found at the start of the text or after a ";"); false
// when it has no pair.
bool GetCommandValue(const char* text, const char* name, std::string* value);
// Sets the command's pair (an empty value removes it). A pair that does not fit in limit
// bytes warns "Too much data" and keeps the old value; a name or value holding ";" or "=", or
// an empty name, is refused and changes nothing.
ResultatCommandeVorWeb SetCommandValue(char* text, int32_t limit, const char* name, const char* value);
