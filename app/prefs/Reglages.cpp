#include "app/prefs/Reglages.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/files/ReglagesGraveurCfg.h"
#include "engine/paths/Dossiers.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/events/IxelStartup.h"

namespace {

constexpr const char* kNoms[kNbFichiersReglages] = {
    "Hardware.cfg",  "GraphicSetup.cfg", "GENERAL.CFG", "Digit.cfg",  "InputDigit.cfg",
    "PostProcess.cfg", "AdvanMidi.cfg", "accguit.dat", "default.kbd", "SetupTheme.cfg",
};
constexpr const char* kReglagesImpression = "TPRINT64.PRM";

struct EtatReglages {
  std::vector<std::pair<std::string, std::string>> cles[kNbFichiersReglages];
  bool creeDocumentVide = true;
  bool creeDocumentDepuisModele = false;
  bool montrePosMusique = true;
  int16_t centrePosMusique = 0;
  bool checkUpdate2 = false;
  bool impressionLue = false;
  std::string impression;  // the print settings' bytes
};

EtatReglages& Etat() {
  static EtatReglages etat;
  return etat;
}

bool Valide(int16_t fichier) { return fichier >= 0 && fichier < kNbFichiersReglages; }

bool Blanc(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// A value read as a number: "1", "0", "true" and "false" are understood.
int32_t Nombre(const std::string& value) {
  if (value == "true" || value == "TRUE") return 1;
  if (value == "false" || value == "FALSE") return 0;
  return static_cast<int32_t>(std::strtol(value.c_str(), nullptr, 10));
}

void PrendValeursGenerales() {
  EtatReglages& e = Etat();
  for (const auto& [key, value] : e.cles[kReglagesGeneral]) {
    if (key == "CreeDocumentVide") e.creeDocumentVide = Nombre(value) != 0;
    else if (key == "CreeDocumentDepuisModele") e.creeDocumentDepuisModele = Nombre(value) != 0;
    else if (key == "MontrePosMusique") e.montrePosMusique = Nombre(value) != 0;
    else if (key == "CentrePosMusique") e.centrePosMusique = static_cast<int16_t>(Nombre(value));
    else if (key == "CheckUpdate2") e.checkUpdate2 = Nombre(value) != 0;
  }
}

// The whole file of the user's preferences folder; false when it cannot be read.
bool LitFichierPreferences(const char* nom, std::string* text) {
  if (VaDossierPreferences() != 0) return false;
  FILE* f = OpenFileExact(nom, "rb");
  if (f == nullptr) return false;
  text->clear();
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text->append(buffer, n);
  std::fclose(f);
  return true;
}

}  // namespace

const char* NomFichierReglages(int16_t fichier) { return Valide(fichier) ? kNoms[fichier] : ""; }

// Least form: the preferences the start reads ("CreeDocumentVide", "CreeDocumentDepuisModele",
//   "MontrePosMusique", "CentrePosMusique", "CheckUpdate2") take their defaults, and the engraver's
//   global default; the other subsystems' preference blocks are not set.
void InitPreferencesDefaut() {
  EtatReglages& e = Etat();
  auto theme = std::move(e.cles[kReglagesTheme]);
  bool impressionLue = e.impressionLue;
  std::string impression = std::move(e.impression);
  e = EtatReglages{};
  e.cles[kReglagesTheme] = std::move(theme);
  e.impressionLue = impressionLue;
  e.impression = std::move(impression);
  ResetReglagesGraveurDefaut();
}

// Least form: the settings files are read as key lines and kept as read; only the start's own
//   GENERAL.CFG keys and its engraver block are taken, no other subsystem reads its settings from
//   them.
bool LitFichierReglages(int16_t fichier) {
  std::string text;
  if (!Valide(fichier) || !LitFichierPreferences(kNoms[fichier], &text)) return false;
  LitTexteReglages(fichier, text.data(), static_cast<int32_t>(text.size()));
  return true;
}

// Least form: the print settings are kept as read; no print record takes them.
bool LitReglagesImpression() {
  EtatReglages& e = Etat();
  e.impressionLue = LitFichierPreferences(kReglagesImpression, &e.impression);
  if (!e.impressionLue) e.impression.clear();
  return e.impressionLue;
}

// Least form: the print settings are kept as read; no print record takes them.
bool SauveReglagesImpression() {
  const EtatReglages& e = Etat();
  if (!e.impressionLue || VaDossierPreferences() != 0) return false;
  FILE* f = OpenFileExact(kReglagesImpression, "wb");
  if (f == nullptr) return false;
  const bool ok = std::fwrite(e.impression.data(), 1, e.impression.size(), f) == e.impression.size();
  return std::fclose(f) == 0 && ok;
}

void LitTexteReglages(int16_t fichier, const char* text, int32_t size) {
  if (!Valide(fichier) || text == nullptr || size < 0) return;
  auto& cles = Etat().cles[fichier];
  cles.clear();
  int32_t i = 0;
  while (i < size) {
    int32_t fin = i;
    while (fin < size && text[fin] != '\n') ++fin;
    int32_t a = i;
    while (a < fin && Blanc(text[a])) ++a;
    int32_t b = a;
    while (b < fin && !Blanc(text[b])) ++b;
    int32_t c = b;
    while (c < fin && Blanc(text[c])) ++c;
    int32_t d = fin;
    while (d > c && Blanc(text[d - 1])) --d;
    if (b > a) cles.emplace_back(std::string(text + a, static_cast<size_t>(b - a)),
                                 std::string(text + c, static_cast<size_t>(d - c)));
    i = fin + 1;
  }
  if (fichier == kReglagesGeneral) {
    PrendValeursGenerales();
    LitPreferencesGraveur(text, size);
  }
}

int32_t NbClesReglages(int16_t fichier) {
  return Valide(fichier) ? static_cast<int32_t>(Etat().cles[fichier].size()) : 0;
}

const char* ValeurReglage(int16_t fichier, const char* key) {
  if (!Valide(fichier) || key == nullptr) return nullptr;
  for (const auto& [k, v] : Etat().cles[fichier])
    if (k == key) return v.c_str();
  return nullptr;
}

bool IsCreeDocumentVide() { return Etat().creeDocumentVide; }
bool IsCreeDocumentDepuisModele() { return Etat().creeDocumentDepuisModele; }
bool IsMontrePosMusique() { return Etat().montrePosMusique; }
int16_t GetCentrePosMusique() { return Etat().centrePosMusique; }
bool IsCheckUpdate2() { return Etat().checkUpdate2; }
void SetMontrePosMusique(bool on) { Etat().montrePosMusique = on; }
void SetCentrePosMusique(int16_t value) { Etat().centrePosMusique = value; }

bool IsShiftDown() { return IsShiftHeldOnDisplay(); }
