// The user space's accounts: a new account's name (dialog 1177), the space's password (1178)
// and a new password with its confirmation (1179). Passwords are letters and digits, at most
// 20 typed, compared and sent in lower case.
#pragma once

#include <cstdint>

#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/events/IxelEvents.h"

constexpr int32_t kMaxMotDePasseDrel = 20;
constexpr int32_t kMaxNomCompteDrel = 63;

// A-Z lowered, other bytes than a-z, 0-9 and "-" made "-", cut after 63 bytes, leading
// hyphens removed, "--" shrunk; with trailing, a final hyphen of a name of two bytes or more
// removed. The buffer holds at least 64 bytes; true when anything changed.
bool NormaliseNomCompte(char* name, bool trailing);
// The typed text kept to digits and the bytes "A" to "z", at most 20; true when changed.
bool NettoieMotDePasse(char* text);
// OK of the new password: 4 to 19 characters, both equal without regard to case.
bool NouveauMotDePasseAcceptable(const char* first, const char* second);

// The buffers (kMaxMotDePasseDrel + 1 bytes each) that FiltreTouchesMotDePasse types into:
// typing goes to the first; second is null in a one-field dialog.
void SetTamponsMotDePasse(char* first, char* second);
// Key filter of the password dialogs: a digit or a byte "A" to "z" appended to the active
// buffer while it holds fewer than 20 (a capital lowered in the event, not in the buffer),
// backspace removes the last one, Tab switches buffers when there are two; other keys reach
// no buffer. True when a buffer took the key.
bool FiltreTouchesMotDePasse(DialogPtr dialog, EventRecord* event);

// Runs dialog 1177; true when the service created the account.
bool CreeCompte();
// Dialog 1178: true when the service accepted the password; warning 602 otherwise, and the
// dialog goes on.
bool DemandeMotDePasseEspace();
// Dialog 1178 for a login: the lower-cased password (out: size bytes); false on Cancel.
bool DemandeMotDePasseConnexion(const char* user, char* out, int32_t size);
// Dialog 1179: true and the new lower-cased password (out: 21 bytes) on OK.
bool DemandeNouveauMotDePasse(char* out);
// The account creation and the login's password for the exchange (the shell at start-up).
void InstalleComptesDrel();
