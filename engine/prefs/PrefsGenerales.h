// The general preferences: their defaults, the saving of the settings files and the
// accessors of the fields that callers reach by name (the record is ReglagesGeneraux()).
#pragma once

#include <cstdint>
#include <vector>

#include "toolkit/core/IxelTypes.h"

// Every field at its default; the note names follow the interface language (0 French, 1
// English ...). The installation's paths (icon sets) and the page header and footer are left
// to the application start, which knows the folders and the header layout.
void InitReglagesGeneraux(int16_t langueInterface);
// Every script editor colour, font and switch of the preferences back at its default.
void InitCouleursScript();
// The 15 predefined dynamic levels.
void InitTablePredefNuances();
// The 113 mark placements at their defaults.
void InitMarquesDefaut();
// The default offsets of the kind at its placement's origin (stem up) go into its placement;
// nothing for a kind outside the table.
void CalculeDecalageMarque(int16_t kind);
// Clears the six warning switches (unknown sounds, paper, fonts, substituted fonts, external
// modules, ABC errors) and nothing else.
void ResetWarningPrefs();

// "memoireVirtuelle": virtual memory for digital data (off by default).
bool MemoireVirtuelle();
// Sets it; returns the previous setting.
bool SetMemoireVirtuelle(bool on);

// "SaveTexteCharSet": the encoding of exported text files (4, UTF-8, by default).
uint8_t GetCharsetSauveTexte();
void SetCharsetSauveTexte(uint8_t charset);

// "UtiliseFondJeuIcone": buttons use the background pictures of the picture set (off).
bool UtiliseFondJeuIcone();
void SetUtiliseFondJeuIcone(bool on);
// "PathJeuIcones", "PathJeuIconesFond": full paths of the chosen icon and background sets.
const char* PathJeuIcones();
const char* PathJeuIconesFond();
void SetPathJeuIcones(const char* path);
void SetPathJeuIconesFond(const char* path);

// "idPictFondDocument": background pattern (below 2000) or picture id of documents (2006); 0 none.
int16_t IdPictFondDocument();
void SetIdPictFondDocument(int16_t id);
// The page colour (white) and the highlight colour `CouleurSurlignage` (light yellow).
void GetCouleurPage(RGBColor* out);
void SetCouleurPage(const RGBColor* colour);
void GetCouleurSurlignage(RGBColor* out);
void SetCouleurSurlignage(const RGBColor* colour);

// "RaccourcisEtendus": the Shift and Alt keyboard equivalents are installed (on).
bool RaccourcisEtendus();
void SetRaccourcisEtendus(bool on);
// "PartitionMultiple": the commands on the several scores of one document are offered (off).
bool PartitionMultiple();
void SetPartitionMultiple(bool on);
// "ModePageAdapteDocument": entering or leaving the page view fits the window to its
// content (on). "IsIconeZoomPortee": the staff headers of the score view leave a 24-unit
// icon strip instead of 12 (off).
bool ModePageAdapteDocument();
void SetModePageAdapteDocument(bool on);
bool IsIconeZoomPortee();
void SetIconeZoomPortee(bool on);
// The page view's desk: "idPictBureau", the picture tiled under the pages when above 0
// (2018), "CouleurBureauRGB", its colour otherwise and the shadows' (palette entry 252);
// "MaterialiserNotesFigees", frozen notes are marked (on).
int16_t IdPictBureau();
void SetIdPictBureau(int16_t id);
void GetCouleurBureau(RGBColor* out);
void SetCouleurBureau(const RGBColor* colour);
bool MaterialiserNotesFigees();
// Returns the previous setting.
bool SetMaterialiserNotesFigees(bool on);
// Playback follow: "LargeurCurseur", width of the playback cursor line in pixels (2, 0 hides
// it); "MontrePosMusique", the cursor and the played notes are shown (on); "CentrePosMusique",
// the score view's follow mode (1: 0 bar-wise jumps, 1 continuous at the middle, 2 at one
// third, 3 at the left edge without cursor); "DefileNote", the follow state given to the
// played document (on); "CouleurNoteJouee", palette index of played notes (35, 0 or less none).
int16_t LargeurCurseur();
void SetLargeurCurseur(int16_t width);
bool MontrePositionLecture();
void SetMontrePositionLecture(bool on);
int16_t ModeSuiviLecture();
void SetModeSuiviLecture(int16_t mode);
bool DefileNote();
void SetDefileNote(bool on);
int16_t CouleurNoteJouee();
void SetCouleurNoteJouee(int16_t colour);
// The owner name of the program that page footers print for "<name>" (MacRoman, at most
// 255 bytes; "" when none).
const char* GetNomProprietaire();
void SetNomProprietaire(const char* name);
// "CouleurSelectionDiscontinue": palette entry of the symbols of a discontinuous selection (227).
int16_t CouleurSelectionDiscontinue();
void SetCouleurSelectionDiscontinue(int16_t index);
// Editing options: "EditePositionnementAuto", "AccrocheAuto" (on);
// "ModeCopierColler", what copy takes (1 notes only, 0xffff everything, else bits by kind;
// 0x70FF), the value before the last change "ModeCopierCollerBak", and
// "CollerTientCompteDesLois", pasting follows the score's rules (on).
bool EditePositionnementAuto();
void SetEditePositionnementAuto(bool on);
bool AccrocheAuto();
void SetAccrocheAuto(bool on);
uint32_t GetModeCopierColler();
void SetModeCopierColler(uint32_t mode);
uint32_t GetModeCopierCollerBak();
void SetModeCopierCollerBak(uint32_t mode);
bool CollerTientCompteDesLois();
void SetCollerTientCompteDesLois(bool on);
// "previentPapierChange": opening a document on the printer's paper checks that the
// printer's page still matches it (off).
bool PrevientPapierChange();
void SetPrevientPapierChange(bool on);
// Saves SetupTheme.cfg, GENERAL.CFG and desktopbackground.dat through the writer the
// application installs (RappelsPreferences); 0, or -1 when a file could not be written.
// The saves asked since the last reset.
int32_t WriteSetupTheme();
int32_t NbSauvegardesSetupTheme();
// The settings blocks of the twelve MIDI output ports the application keeps (through
// RappelsPreferences; none by default): a copy, its restore, and the export defaults (no time
// code, every filter byte 1).
std::vector<uint8_t> CopieReglagesPortsSortie();
void RetablitReglagesPortsSortie(const std::vector<uint8_t>& copie);
void ReinitialiseFiltresPorts();
// The settings above back at their defaults.
void ResetPrefsVue();
