#include "engine/prefs/PrefsGenerales.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "engine/hooks/RappelsModules.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/score/StylesTexte.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/text/IxelFontNames.h"
#include "toolkit/text/IxelTextMeasure.h"


namespace {

void RGBPalette(int16_t entry, RGBColor* out) { GetPaletteColor(entry, out); }

int16_t FontePar(const char* name) { return FontNameToID(name); }

}  // namespace

void InitTablePredefNuances() {
  static constexpr int16_t kNiveaux[kNbNuancesPredefinies] = {20, 40, 60, 80, 100, 120, 140, 160,
                                                               100, 100, 100, 100, 100, 100, 100};
  for (int16_t i = 0; i < kNbNuancesPredefinies; ++i) ReglagesGeneraux().TablePredefNuances[i] = kNiveaux[i];
}

// Least form: every mark at origin 64 with the stem flag, offsets 0; the per-mark table and the
//   placement of subsystem 24 are missing.
void InitMarquesDefaut() {
  for (PlacementMarque& m : ReglagesGeneraux().Marques) m = PlacementMarque{64, 1, 0, 0};
}

void InitReglagesGeneraux(int16_t langueInterface) {
  ReglagesGenerauxRecord& r = ReglagesGeneraux();
  if (r.fond.donnees != nullptr) DisposeHandle(r.fond.donnees);
  std::memset(&r, 0, sizeof r);
#define TESSARO_PREF_DEFAUT(kind, type, key, value) r.key = static_cast<type>(value);
#define TESSARO_PREF_SANS(...)
  TESSARO_PREFS_GENERALES(TESSARO_PREF_DEFAUT, TESSARO_PREF_SANS, TESSARO_PREF_SANS, TESSARO_PREF_SANS)
#undef TESSARO_PREF_DEFAUT
#undef TESSARO_PREF_SANS
  const int16_t l = langueInterface;
  r.NoteAmericaine = (l == 0 || l == 2 || l == 4 || l == 6) ? 0 : 1;
  r.MidiExportCodePage = 13;
  r.MidiImportCodePage = -1;
  RGBPalette(6, &r.CouleurMaterialiseLimitePortee);
  RGBPalette(35, &r.CouleurNotesFigees);
  r.couleurSilenceFantome = RGBColor{50176, 36608, 36608};
  RGBPalette(5, &r.CouleurFinPageRGB);
  r.CouleurSelectionRGB = RGBColor{13824, 65535, 15616};
  RGBPalette(255, &r.CouleurFondRGB);
  RGBPalette(252, &r.CouleurBureauRGB);
  r.ScriptcouleurFondDocumentScript = RGBColor{65535, 65535, 58000};
  r.ScriptcouleurFondCurLigneScrip = RGBColor{57344, 57344, 57344};
  r.ScriptcouleurFondScriptIC = RGBColor{65535, 62535, 59535};
  r.ScriptfonteStdScript = FontePar("Geneva");
  r.ScriptfonteStdScriptIC = FontePar("Courier");
  r.ScriptFonteVariableWindow = FontePar("Courier");
  r.TextStyleMailFont = FontePar("Courier");
  r.TextStyleMailSize = 14;
  r.FontsPreciseDisplay = GetPreciseWidthsDefault() ? 1 : 0;
  r.piedDePageDefaut.kind = 1;
  r.enTeteDePageDefaut.kind = 0;
  InitStylesPref();
  InitMarquesDefaut();
  r.ModeSaveUnitsPreserve = 2;
  r.ModeDeleteUnits = 1;
  InitTablePredefNuances();
  r.FB_premierMot = 0;
}

void ResetWarningPrefs() {
  ReglagesGenerauxRecord& r = ReglagesGeneraux();
  r.AfficheSonsInconnus = 0;
  r.previentPapierChange = 0;
  r.previentFonteInconnue = 0;
  r.previentFonteSubstitues = 0;
  r.previentModulesExternesInconnus = 0;
  r.AfficheErreursAbc = 0;
}

bool MemoireVirtuelle() { return ReglagesGeneraux().memoireVirtuelle != 0; }

bool SetMemoireVirtuelle(bool on) {
  const bool previous = MemoireVirtuelle();
  ReglagesGeneraux().memoireVirtuelle = on ? 1 : 0;
  return previous;
}

uint8_t GetCharsetSauveTexte() { return static_cast<uint8_t>(ReglagesGeneraux().SaveTexteCharSet); }
void SetCharsetSauveTexte(uint8_t charset) { ReglagesGeneraux().SaveTexteCharSet = charset; }

bool UtiliseFondJeuIcone() { return ReglagesGeneraux().UtiliseFondJeuIcone != 0; }
void SetUtiliseFondJeuIcone(bool on) { ReglagesGeneraux().UtiliseFondJeuIcone = on ? 1 : 0; }
const char* PathJeuIcones() { return ReglagesGeneraux().PathJeuIcones; }
const char* PathJeuIconesFond() { return ReglagesGeneraux().PathJeuIconesFond; }
void SetPathJeuIcones(const char* path) {
  std::snprintf(ReglagesGeneraux().PathJeuIcones, sizeof ReglagesGeneraux().PathJeuIcones, "%s", path ? path : "");
}
void SetPathJeuIconesFond(const char* path) {
  std::snprintf(ReglagesGeneraux().PathJeuIconesFond, sizeof ReglagesGeneraux().PathJeuIconesFond, "%s",
                path ? path : "");
}

int16_t IdPictFondDocument() { return ReglagesGeneraux().idPictFondDocument; }
void SetIdPictFondDocument(int16_t id) { ReglagesGeneraux().idPictFondDocument = id; }

namespace {
RGBColor gCouleurPage = {65535, 65535, 65535};
RGBColor gCouleurSurlignage = {65535, 65535, 39321};
}  // namespace

// Least form: fixed colours, white and light yellow; the preferences hold no page or highlight
//   colour of their own.
void GetCouleurPage(RGBColor* out) {
  if (out != nullptr) *out = gCouleurPage;
}
void SetCouleurPage(const RGBColor* colour) {
  if (colour != nullptr) gCouleurPage = *colour;
}
// Least form: fixed colours, white and light yellow; the preferences hold no page or highlight
//   colour of their own.
void GetCouleurSurlignage(RGBColor* out) {
  if (out != nullptr) *out = gCouleurSurlignage;
}
void SetCouleurSurlignage(const RGBColor* colour) {
  if (colour != nullptr) gCouleurSurlignage = *colour;
}

bool RaccourcisEtendus() { return ReglagesGeneraux().RaccourcisEtendus != 0; }
void SetRaccourcisEtendus(bool on) { ReglagesGeneraux().RaccourcisEtendus = on ? 1 : 0; }
bool PartitionMultiple() { return ReglagesGeneraux().PartitionMultiple != 0; }
void SetPartitionMultiple(bool on) { ReglagesGeneraux().PartitionMultiple = on ? 1 : 0; }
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

namespace {
const RappelsPreferences kRappelsPreferencesDefaut = {[]() -> int32_t { return 0; }};
RappelsPreferences gRappelsPreferences = kRappelsPreferencesDefaut;
}  // namespace

void InstalleRappelsPreferences(const RappelsPreferences& rappels) {
  InstalleTableHooks(gRappelsPreferences, rappels, kRappelsPreferencesDefaut);
}
TableHooks TableRappelsPreferences() {
  return {"RappelsPreferences", &gRappelsPreferences, &kRappelsPreferencesDefaut, sizeof(RappelsPreferences)};
}

int32_t WriteSetupTheme() {
  ++gPrefsVue.sauvegardes;
  return gRappelsPreferences.ecrit();
}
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
