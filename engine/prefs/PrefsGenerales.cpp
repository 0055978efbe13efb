#include "engine/prefs/PrefsGenerales.h"

#include <cstdio>

#include <cstdint>
#include <string>

#include "toolkit/drawing/IxelPalette.h"


namespace {
uint8_t gMemoireVirtuelle = 0;
bool gRaccourcisEtendus = false;
bool gPartitionMultiple = true;
}

// Least form: the setting byte, off at start; it is not read from or saved to "GENERAL.CFG".
bool MemoireVirtuelle() { return gMemoireVirtuelle != 0; }

// Least form: the setting byte, off at start; it is not read from or saved to "GENERAL.CFG".
bool SetMemoireVirtuelle(bool on) {
  bool previous = gMemoireVirtuelle != 0;
  gMemoireVirtuelle = on ? 1 : 0;
  return previous;
}

namespace {
uint8_t gCharsetSauveTexte = 4;  // UTF-8
}
uint8_t GetCharsetSauveTexte() { return gCharsetSauveTexte; }
void SetCharsetSauveTexte(uint8_t charset) { gCharsetSauveTexte = charset; }

namespace {
bool gFondJeuIcone = true;
std::string gPathJeuIcones, gPathJeuIconesFond;
}  // namespace

// Least form: held in memory with their defaults; not read from or written to the settings files.
bool UtiliseFondJeuIcone() { return gFondJeuIcone; }
void SetUtiliseFondJeuIcone(bool on) { gFondJeuIcone = on; }
// Least form: held in memory with their defaults; not read from or written to the settings files.
const char* PathJeuIcones() { return gPathJeuIcones.c_str(); }
// Least form: held in memory with their defaults; not read from or written to the settings files.
const char* PathJeuIconesFond() { return gPathJeuIconesFond.c_str(); }
void SetPathJeuIcones(const char* path) { gPathJeuIcones = path != nullptr ? path : ""; }
void SetPathJeuIconesFond(const char* path) { gPathJeuIconesFond = path != nullptr ? path : ""; }

namespace {
int16_t gIdPictFondDocument = 0;
RGBColor gCouleurPage = {65535, 65535, 65535};
RGBColor gCouleurSurlignage = {65535, 65535, 39321};
}  // namespace

// Least form: held in memory with their defaults; not read from or written to the settings files.
int16_t IdPictFondDocument() { return gIdPictFondDocument; }
void SetIdPictFondDocument(int16_t id) { gIdPictFondDocument = id; }
// Least form: held in memory with their defaults; not read from or written to the settings files.
void GetCouleurPage(RGBColor* out) {
  if (out != nullptr) *out = gCouleurPage;
}
void SetCouleurPage(const RGBColor* colour) {
  if (colour != nullptr) gCouleurPage = *colour;
}
// Least form: held in memory with their defaults; not read from or written to the settings files.
void GetCouleurSurlignage(RGBColor* out) {
  if (out != nullptr) *out = gCouleurSurlignage;
}
void SetCouleurSurlignage(const RGBColor* colour) {
  if (colour != nullptr) gCouleurSurlignage = *colour;
}

// Least form: stored switches, off and on at start; not read from or saved to "GENERAL.CFG".
bool RaccourcisEtendus() { return gRaccourcisEtendus; }
void SetRaccourcisEtendus(bool on) { gRaccourcisEtendus = on; }
bool PartitionMultiple() { return gPartitionMultiple; }
void SetPartitionMultiple(bool on) { gPartitionMultiple = on; }
namespace {
struct PrefsVue {
  bool modePageAdapteDocument = true;
  bool iconeZoomPortee = false;
  int16_t idPictBureau = 2018;
  bool couleurBureauPosee = false;  // else palette entry 252
  RGBColor couleurBureau{};
  bool materialiserNotesFigees = true;
  int32_t sauvegardes = 0;  // saves asked of WriteSetupTheme
  char nomProprietaire[256] = "";  // MacRoman
  int16_t largeurCurseur = 2;
  bool montrePosMusique = true;
  int16_t centrePosMusique = 1;
  bool defileNote = true;
  int16_t couleurNoteJouee = 35;
  int16_t couleurSelectionDiscontinue = 205;  // red
  bool positionnementAuto = false;
  bool accrocheAuto = false;
  uint32_t modeCopierColler = 0xffff;
  uint32_t modeCopierCollerBak = 0xffff;
  bool collerAvecLois = false;
  bool previentPapierChange = false;
};
PrefsVue gPrefsVue;
}  // namespace

// Least form: held in memory with their defaults; not read from or written to the settings files.
bool ModePageAdapteDocument() { return gPrefsVue.modePageAdapteDocument; }
void SetModePageAdapteDocument(bool on) { gPrefsVue.modePageAdapteDocument = on; }
// Least form: held in memory with their defaults; not read from or written to the settings files.
bool IsIconeZoomPortee() { return gPrefsVue.iconeZoomPortee; }
void SetIconeZoomPortee(bool on) { gPrefsVue.iconeZoomPortee = on; }
// Least form: held in memory with their defaults; not read from or written to the settings files.
bool PrevientPapierChange() { return gPrefsVue.previentPapierChange; }
void SetPrevientPapierChange(bool on) { gPrefsVue.previentPapierChange = on; }
// Least form: held in memory with their defaults; not read from or written to the settings files.
int16_t IdPictBureau() { return gPrefsVue.idPictBureau; }
void SetIdPictBureau(int16_t id) { gPrefsVue.idPictBureau = id; }
// Least form: held in memory with their defaults; not read from or written to the settings files.
void GetCouleurBureau(RGBColor* out) {
  if (out == nullptr) return;
  if (gPrefsVue.couleurBureauPosee) *out = gPrefsVue.couleurBureau;
  else GetPaletteColor(252, out);
}
void SetCouleurBureau(const RGBColor* colour) {
  if (colour == nullptr) return;
  gPrefsVue.couleurBureau = *colour;
  gPrefsVue.couleurBureauPosee = true;
}
// Least form: held in memory with their defaults; not read from or written to the settings files.
bool MaterialiserNotesFigees() { return gPrefsVue.materialiserNotesFigees; }
bool SetMaterialiserNotesFigees(bool on) {
  const bool avant = gPrefsVue.materialiserNotesFigees;
  gPrefsVue.materialiserNotesFigees = on;
  return avant;
}
// Least form: held in memory, "" at start; not read from or written to "GENERAL.CFG".
const char* GetNomProprietaire() { return gPrefsVue.nomProprietaire; }
void SetNomProprietaire(const char* name) {
  std::snprintf(gPrefsVue.nomProprietaire, sizeof gPrefsVue.nomProprietaire, "%s", name ? name : "");
}
// Least form: held in memory with their defaults; not read from or written to the settings files.
int16_t CouleurSelectionDiscontinue() { return gPrefsVue.couleurSelectionDiscontinue; }
void SetCouleurSelectionDiscontinue(int16_t index) { gPrefsVue.couleurSelectionDiscontinue = index; }
// Least form: held in memory with their defaults; not read from or written to the settings files.
bool EditePositionnementAuto() { return gPrefsVue.positionnementAuto; }
void SetEditePositionnementAuto(bool on) { gPrefsVue.positionnementAuto = on; }
// Least form: held in memory with their defaults; not read from or written to the settings files.
bool AccrocheAuto() { return gPrefsVue.accrocheAuto; }
void SetAccrocheAuto(bool on) { gPrefsVue.accrocheAuto = on; }
// Least form: held in memory with their defaults; not read from or written to the settings files.
uint32_t GetModeCopierColler() { return gPrefsVue.modeCopierColler; }
void SetModeCopierColler(uint32_t mode) { gPrefsVue.modeCopierColler = mode; }
uint32_t GetModeCopierCollerBak() { return gPrefsVue.modeCopierCollerBak; }
void SetModeCopierCollerBak(uint32_t mode) { gPrefsVue.modeCopierCollerBak = mode; }
// Least form: held in memory with their defaults; not read from or written to the settings files.
bool CollerTientCompteDesLois() { return gPrefsVue.collerAvecLois; }
void SetCollerTientCompteDesLois(bool on) { gPrefsVue.collerAvecLois = on; }

void ResetPrefsVue() { gPrefsVue = PrefsVue{}; }

// Least form: counts the saves asked; nothing is written to "GENERAL.CFG" (its writer is missing).
void WriteSetupTheme() { ++gPrefsVue.sauvegardes; }
int32_t NbSauvegardesSetupTheme() { return gPrefsVue.sauvegardes; }

// Least form: held in memory with their defaults; not read from "GENERAL.CFG".
int16_t LargeurCurseur() { return gPrefsVue.largeurCurseur; }
void SetLargeurCurseur(int16_t width) { gPrefsVue.largeurCurseur = width; }
// Least form: held in memory with their defaults; not read from "GENERAL.CFG".
bool MontrePositionLecture() { return gPrefsVue.montrePosMusique; }
void SetMontrePositionLecture(bool on) { gPrefsVue.montrePosMusique = on; }
// Least form: held in memory with their defaults; not read from "GENERAL.CFG".
int16_t ModeSuiviLecture() { return gPrefsVue.centrePosMusique; }
void SetModeSuiviLecture(int16_t mode) { gPrefsVue.centrePosMusique = mode; }
// Least form: held in memory with their defaults; not read from "GENERAL.CFG".
bool DefileNote() { return gPrefsVue.defileNote; }
void SetDefileNote(bool on) { gPrefsVue.defileNote = on; }
// Least form: held in memory with their defaults; not read from "GENERAL.CFG".
int16_t CouleurNoteJouee() { return gPrefsVue.couleurNoteJouee; }
void SetCouleurNoteJouee(int16_t colour) { gPrefsVue.couleurNoteJouee = colour; }
