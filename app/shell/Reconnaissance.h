// The link to the external recognition program: the link file that tells it where this
// program is installed, the file in which it says where it is installed, and its command
// file listing the scores it produced, all in the user data folder.
#pragma once

#include <cstdint>

constexpr const char* kFichierLienReconnaissance = "TesAriLinkGlimmetv2.cfg";
constexpr const char* kFichierCheminReconnaissance = "GlimmetPathv2.cfg";
constexpr const char* kFichierCommandeReconnaissance = "ArioScanv2.cmd";
constexpr const char* kProgrammeReconnaissance = "Glimmet.exe";

// Writes the link file: the executable's name, the volume of its folder and the program's
// own folder, each line ended by a carriage return. The program's folder is current after.
void EcritFichierLienReconnaissance();
// Turns the link on: the command file is looked at from now on.
void ActiveLienReconnaissance();
// True when the recognition program is installed; looked for on the first call only.
bool LienReconnaissancePret();
// The platform's media and launcher answers on this system: "Yes" for the capability
// "MediaCanManageImages" (any case), null for any other; no other program is ever started by
// name, so the launcher answers -1.
const char* MediaPeut(const char* capability);
int16_t LanceApplication(const char* program, const char* argument);
// Starts the recognition program; false (after the warning "Can't locate %s") when it
// cannot be started.
bool LanceReconnaissance();
// With the link on, opens the scores of the command file.
void VerifieCommandeReconnaissance();
// Opens the scores listed in the command file, each in a window of its own, and deletes it.
void OuvreFichiersReconnus();
// The command file's text: pairs of a file name and its folder; for each pair whose file
// exists, open is called with its path. Names holding a '/' are passed over.
void LitCommandeReconnaissance(const char* texte, int32_t taille, bool (*ouvre)(const char* chemin));
// Deletes the command file.
void EffaceCommandeReconnaissance();
