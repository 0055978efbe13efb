// Addresses opened in the desktop's browser.
#pragma once

// Starts the desktop's opener with the address as its one argument (no shell); false
// when it could not be started.
bool OpenURL(const char* url);
// A routine that receives the addresses in place of the opener (tests); null restores it.
void SetOpenURLHandler(bool (*handler)(const char* url));
