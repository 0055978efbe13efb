// The two-level progress dialog (6301) of long multi-step jobs: an upper bar for the job's
// steps and a lower bar for the current step, with a Stop button polled at each advance.
// Opens nest; while it is open the program's progress indicator writes into its lower half.
#pragma once

#include <cstdint>

#include "toolkit/dialogs/IxelDialogs.h"

constexpr int16_t kDialogueDoubleProgression = 6301;
constexpr int16_t kListeDoubleProgression = 6201;

// Called at each lower-bar advance; 1 asks to stop.
typedef int16_t (*RappelEtapeProgression)();

// Opens the dialog with message n of list 6201 (none for 0) and the upper maximum; a nested
// or suppressed open only counts.
void OuvreDoubleProgression(int16_t message, RappelEtapeProgression step, int32_t maximum);
// True when the user asks to stop (and confirms).
bool AvanceDoubleProgression(int32_t value);
void SetMaxSousProgression(int32_t maximum);
// True when the step callback or the user asks to stop.
bool AvanceSousProgression(int32_t value);
void FermeDoubleProgression();
void SetTexteDoubleProgression(const char* text);
void SetTexteSousProgression(const char* text);
void SetTexteSousProgressionListe(int16_t message);
const char* GetTexteDoubleProgression(int16_t message);
bool IsDoubleProgressionOuverte();
void SetProgressionMasquee(bool suppressed);
bool IsProgressionMasquee();

// The dialog (null while closed) and the count of opens not yet closed.
DialogPtr GetDialogueDoubleProgression();
uint16_t GetNiveauDoubleProgression();
void ResetDoubleProgression();
