// Install and user folders: resolved once at start-up, each made current by its getter
// (0 on success); the folders file dialogs last used per kind of file (chemins.cfg) and
// the documents folder's place (PathUser.cfg).
#pragma once

#include <cstddef>
#include <cstdint>

#include "toolkit/core/IxelTypes.h"

// A folder of the File Manager; id 0 when it was not found.
struct PaireDossier {
  int16_t volume;
  int32_t id;
};

// chemins.cfg: the magic, a 16-bit count, then records of a kind and a 1024-byte path.
constexpr uint32_t kMagicCheminsCfg = 0x15620003;
constexpr int32_t kTailleCheminCfg = 1024;
constexpr int32_t kTailleEnregistrementCfg = 4 + kTailleCheminCfg;
// PathUser.cfg: the 512 bytes of the documents path.
constexpr int32_t kTaillePathUser = 512;

struct EnregistrementCheminCfg {
  uint32_t kind;
  char path[kTailleCheminCfg];  // always zero-terminated once read
};
static_assert(sizeof(EnregistrementCheminCfg) == kTailleEnregistrementCfg);

// Status of InitDossiersInstallation; the start-up ends with it when it is not 0.
enum : int16_t {
  kDossiersOK = 0,
  kDossierInstallationManquant = 2,  // a required install folder is missing
  kDossierUtilisateurImpossible = 3,
  kIdentifiantInstallationVide = 4,
  kBaseInstallationIntrouvable = 5,
};

// Resolves every folder; a message for the user goes to message (size bytes) when given.
int16_t InitDossiersInstallation(char* message, int32_t size);
// Reads PathUser.cfg and builds the documents tree.
void InitDossiersUtilisateur();
// Writes the documents path to PathUser.cfg, or deletes the file when it is empty.
void EcritPathUser();
// The folder "Vorlane Documents" lives in; "" for the system documents folder.
char* CheminDocumentsUtilisateur();

OSErr VaDossierDepart();
OSErr VaDossierData();
OSErr VaDossierFonts();
OSErr VaDossierRsrc();
OSErr VaDossierRsrcVersion();
OSErr VaDossierZOVurev();
OSErr VaDossierModeles();
// The user's models folder (Settings/Models), made when missing.
OSErr VaDossierModelesUtilisateur();
// The install folder's "Staves/" (kBadFolderIdErr when it is missing).
OSErr VaDossierPortees();
OSErr VaDossierScripts();
OSErr VaDossierIcones();
OSErr VaDossierCurseurs();
OSErr VaDossierGraph();
OSErr VaDossierBatteries();
OSErr VaDossierAccordeons();
OSErr VaDossierAccords();
OSErr VaDossierMidiMap();
OSErr VaDossierFXs();
OSErr VaDossierPalettes();
OSErr VaDossierClaviers();
OSErr VaDossierManches();
// The install folder's "Modes/" (stored keys; kBadFolderIdErr when it is missing).
OSErr VaDossierModes();
// The install folder's "Engraver/" (kBadFolderIdErr when it is missing).
OSErr VaDossierGraveur();
OSErr VaDossierDocs();
OSErr VaDossierVoixVocalith();
OSErr VaDossierLanguesVocalith();
OSErr VaDossierDataVocalith();
// The user data folder ("Vorlane/" in $XDG_CONFIG_HOME, else ~/.config, kept 0700);
// before start-up resolves it, found (and made) on each call.
OSErr VaDossierUtilisateur();
OSErr VaDossierPreferences();
OSErr VaDossierTemporaire();
OSErr VaDossierVideo();
OSErr VaDossierDemos();
OSErr VaDossierIconesUtilisateur();
OSErr VaDossierSons();
OSErr VaDossierHistorique();
OSErr VaDossierFontsUtilisateur();
OSErr VaDossierMotifsUtilisateur();
// The user's rhythm patterns, "Rhythm Bank/" of the settings folder.
OSErr VaDossierRythmesUtilisateur();
// The user's "Staves/" of the settings folder, made when missing.
OSErr VaDossierPorteesUtilisateur();
OSErr VaDossierManchesUtilisateur();
// The user's "Modes/" of the settings folder, made when missing.
OSErr VaDossierModesUtilisateur();
// The user's "Engraver/" of the settings folder, made when missing.
OSErr VaDossierGraveurUtilisateur();
OSErr VaDossierDigitUtilisateur();
void SetDossierDigitUtilisateur(PaireDossier dossier);
// Vorlane Documents itself; an error before start-up has located it.
OSErr VaDossierDocuments();
// Vorlane Documents/Settings.
OSErr VaDossierReglagesUtilisateur();

void GetDossierPreferences(int16_t* volume, int32_t* id);
// The program's own folder's path; the current folder is unchanged.
char* GetCheminDepart(char* buffer);
// The edition's short code and the short version ("TS1.0.0"); false for a pre-release,
// an empty code or an empty version.
bool GetNomDossierRsrcVersion(char* buffer, int32_t size);

// Makes sure the subfolder of the current folder exists; its id and whether it was made.
// 0, or the creation error (reported). The current folder is kept.
OSErr CreeDossier(const char* name, int32_t* id, bool* created);
// The subfolder name, and inside it the model's tree of folders (no files); -1 when the
// model's id is 0.
OSErr CreeArborescenceDossier(PaireDossier model, const char* name, int32_t* id);
// Every missing folder of the path; 0, or -37.
OSErr CreeCheminDossier(const char* path);

// The folder of a kind of file made current and the file dialogs' starting folder.
OSErr VaDossierTypeFichier(OSType kind);
void MemoriseDossierTypeFichier(OSType kind);
// The default folders of the kinds.
void InitDossiersTypesFichier();
void LitCheminsCfg();
void EcritCheminsCfg();
// Decodes the records of chemins.cfg bytes into out (at most max); the record count, -1
// for another magic or a file shorter than its header. Records past the bytes are left out.
int32_t DecodeCheminsCfg(const uint8_t* data, size_t size, EnregistrementCheminCfg* out, int32_t max);
// The path held by PathUser.cfg bytes (out holds kTaillePathUser bytes, zero-terminated).
void DecodePathUser(const uint8_t* data, size_t size, char* out);
bool IsDossierModelesCourant();
// A menu at the mouse: the title, then each folder of the path from its root. The title
// opens the path with the desktop's opener, a folder opens in the file manager. The item
// chosen, 0 for none.
int16_t MenuCheminFichier(const char* path, const char* title);

// The program's folder name: its product name in lower case, blanks as hyphens ("tessaro").
void NomDossierProgramme(char* out, int32_t size);

// Removable devices: never on Linux, so paths stay unchanged.
bool IsLanceDepuisUSB();
const char* GetNomVolumeUSB();
void AnonymisePathForUSBDevice(char* path);
void ConvertPathToCurrentUSBDevice(char* path, int32_t size);

// Forgets what start-up resolved (tests of the start-up on other trees).
void OublieDossiersInstallation();
