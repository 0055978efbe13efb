// The program's bookkeeping around a run: the start-up guard, the usage times, the exit
// handler and the closing of every window for quitting.
#pragma once

// The start-up guard: the markers of an unfinished start and of an unclean end.
void GardeDemarrage();
// Deletes the start-up marker: the start has finished.
void FinDemarrage();
// Reads the usage-time file at start.
void LitInfoGeneralesApplication();
// Registered with atexit at start: saves the application-wide settings.
void ExitApplication();
// Closes every window for quitting; false when the user cancelled.
bool FermeToutesFenetres();
