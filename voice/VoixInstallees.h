// The voices the speech services offer to singing: their names, genders, languages and sample
// texts, the look-up of a staff's voice and a voice speaking its sample text.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "engine/hooks/RappelsModules.h"

// Voice n (from 1): 0, or -1 past the last voice.
int16_t GetInfoVoix(int16_t n, InfoVoix* out);
// The voice of that name, language and gender (mode 3 only), else of that language and
// gender, else of that language, else any voice; 1 when none matches.
int16_t ChercheVoix(int16_t mode, const char* name, const char* language, int16_t gender);
// Sets the staff's lyrics language once from its lyrics.
void DetecteLangueParoles(PorteeHandle staff);
// The voice speaks the text with the two knob values.
void PrononceTexteVoix(int16_t voice, int16_t value12, int16_t value14, const char* text);
