// Addresses opened in the desktop's browser.
#pragma once

// Starts the desktop's opener with the address as its one argument (no shell); false
// when it could not be started.
bool OpenURL(const char* url);
// A routine that receives the addresses in place of the opener (tests); null restores it.
void SetOpenURLHandler(bool (*handler)(const char* url));
// Reaps the openers and other background programs that have ended, so that none stays a
// zombie (the event loop calls it at each turn); the number still running.
int ReapEndedPrograms();
