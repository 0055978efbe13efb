// Dialogs, alerts and document windows of the application shell.
#pragma once

#include <cstdint>
#include "toolkit/core/IxelTypes.h"
#include "toolkit/dialogs/IxelDialogs.h"

struct DocumentPartition;

DialogPtr OuvreDialog(int16_t id);
int16_t DialogueModal(DialogPtr dialog);
void FermeDialog(DialogPtr dialog);
// Appends ": " and the text to the dialog's title.
void AjouteTexteAuTitre(DialogPtr dialog, const char* text);

void Avertissement(void* window, int16_t option, const char* text);
void AvertissementStr(int16_t message);
// The warnings shown so far (count and last text); nothing is displayed yet.
int32_t GetNbAvertissements();
const char* GetDernierAvertissement();

struct PorteeRecord;
// Marks the staff's held syllables for recomputation.
void MarqueVocalisesPortee(PorteeRecord** staff);

struct MenuRecord;
// Appends an item ("-" a separator, disabled); checked when asked.
void AjouteItemMenu(MenuRecord* menu, const char* text, bool checked);
// The application is the active one.
bool EstApplicationActive();
void SetApplicationActive(bool active);
