// The program's bookkeeping around a run: the start-up guard, the usage times, the exit
// handler and the closing of every window for quitting.
#pragma once

struct ScriptWindowRecord;

#include <cstdint>
#include <string>

// The start-up guard: the markers of an unfinished start and of an unclean end.
void GardeDemarrage();
// Deletes the start-up marker: the start has finished.
void FinDemarrage();
// Deletes the marker of an unclean end.
void EffaceMarqueurCrash();
// Reads the usage-time file at start; writes it.
void LitInfoGeneralesApplication();
void SauveInfoGeneralesApplication();
// The current usage values (seconds, counts); each output optional. Returns 1.
int16_t InfoUtilisation(uint32_t* total, uint32_t* active, uint16_t* launches, uint16_t* crashes);
// Registered with atexit at start: saves the application-wide settings.
void ExitApplication();
// Closes every window for quitting; false when the user cancelled.
bool FermeToutesFenetres();
// The download page of a newer version: "DownloadPage" of the "Support" settings (else its
// "Server") with the edition's product and the interface language; empty without a server.
std::string AdressePageTelechargement();
// After a confirmed quit for a newer version: opens the download page, deletes both markers
// and ends the process with status 0.
[[noreturn]] void QuitterPourMiseAJour();
// Closes a script window, asking first whether to save a changed script; false when the user
// cancelled or the save failed (the window stays).
bool FermeFenetreScript(ScriptWindowRecord* script);

// The usage times forgotten, as before a start.
int32_t ResetSortie();
