// The support mail dialog and the Internet settings it keeps in "Internet.cfg".
#pragma once

#include <cstdint>

// Sends a report with the subject and the files of the archive folder; true when sent.
bool DialogueCourrierSupport(const char* subject, const char* archiveFolder);

// Clears the sender address, then reads "Internet.cfg" of the user data folder.
void LitReglagesInternet();
// Writes "Internet.cfg" whole ("DebutInternet", "EMail", "CopyToSelf", "FinInternet").
bool EcritReglagesInternet();
// The stored sender address (up to 255 characters) and the copy-to-self flag.
const char* GetAdresseCourrier();
void SetAdresseCourrier(const char* address);
bool GetCopieAMoi();
void SetCopieAMoi(bool on);
