// The sample editor's load and save of a whole instrument sound file (".mui"), with the
// sound's description and compression kept for the run of the program, and the naming
// dialog of a saved sound; the dialog of the digital sound encoding preferences.
#pragma once

#include <cstdint>

#include "engine/score/InstrumentRecord.h"
#include "toolkit/dialogs/IxelDialogs.h"

constexpr int16_t kDialogueSauveSon = 1165;
constexpr int32_t kTailleDescriptionSon = 501;  // 500 bytes and a zero
constexpr int16_t kDialogueEncodageNumerique = 1154;

// Dialog 1165: name (kTailleDescriptionSon bytes) in item 3; check box 4 on when *option is
// not 0, with pop-up 5 on entry *option + 1 of list 6200 (its first five entries). On OK the
// name is stored and *option becomes the chosen entry's index with the box on, else 0; true
// for OK.
bool DialogueSauveSon(char* name, int16_t* option);

// The description and compression setting of the edited sound (at start: empty and 3).
const char* GetDescriptionSon();
int16_t GetCompressionSon();
void SetDescriptionSon(const char* description, int16_t compression);

// Reads a sound file into the instrument with its description; the instrument keeps its sound
// when the file cannot be read whole. True when read.
bool ChargeFichierSonChemin(InstrumentRecord* instrument, const char* path);
// The instrument's sound with the kept description and compression, at path with the
// extension "mui" forced. True when written.
bool SauveFichierSonChemin(InstrumentRecord* instrument, const char* path);

// The edit menu's load and save of the sound file: the edit is ended (the set written back),
// a file asked in the folder of the user's sounds, and the edit started again whatever the
// result. True on success.
bool ChargeFichierSon(DialogPtr dialog);
bool SauveFichierSon(DialogPtr dialog);

// Dialog 1154: the encoding quality (pop-up 3, entries 1 to 4 of list 6200), the user's
// instrument sounds encoded (box 4) and sampled sounds saved as Ogg Vorbis (box 5). OK stores
// the three preferences and writes the preferences file; Cancel changes nothing. True for OK.
bool DialogueEncodageNumerique();
