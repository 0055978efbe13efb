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
// The movie operations of the scripting layer's Movie object: no movie is ever opened on this
// system, so each changes nothing and answers nothing or 0 (the scripting layer then reports no
// movie and no track). The record is the scripting layer's, beginning with the file name; any
// record, null too, in any order.
struct FilmScript {
  char fichier[256];
};
void InitialiseFilm(FilmScript* film);
void CreeFichierFilm(const char* name, FilmScript* film);
void FermeFilm(FilmScript* film);
void PrepareFilm(FilmScript* film);
void ArreteFilm(FilmScript* film);
void DemarreFilm(FilmScript* film);
void IdleFilm(FilmScript* film);
void SetVolumeFilm(FilmScript* film, int16_t volume);
void GetVolumeFilm(FilmScript* film);
void SetTempsFilm(FilmScript* film, double time);
void GetTempsFilm(FilmScript* film);
double GetDureeFilm(FilmScript* film);
void GetCadreFilm(FilmScript* film);
void SetCadreFilm(FilmScript* film, const void* area);
void EstTexteFilm(FilmScript* film);
int16_t EstSonFilm(FilmScript* film);
int16_t EstVideoFilm(FilmScript* film);
int16_t ChoisitCompressionSon(FilmScript* film);
int16_t GetCompressionSon(FilmScript* film);
int16_t ImportePisteFilm(FilmScript* film);
void ExportePisteFilm(FilmScript* film);
void AjouteTexteFilm(FilmScript* film);
int16_t EnleveTextesFilm(FilmScript* film);
int16_t EnleveSonsFilm(FilmScript* film);
void EnleveVideoFilm(FilmScript* film, double from, double to);
void AjouteImageFilm(FilmScript* film);
int16_t ValideFilm(FilmScript* film);
void ChoisitEffetFilm(FilmScript* film);
int16_t AjouteEffetFilm(FilmScript* film);
int16_t EnleveEffetsFilm(FilmScript* film);
int16_t AttacheFilmDialogue(FilmScript* film);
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
