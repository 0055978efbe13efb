/*
 * Keeps the theme choice and its adjustments in one global record, moves that record to and from
 * tagged text lines, and lays it over a theme's collection. ChargeSetupTheme resets the record,
 * fills it from the file or from the default theme, then registers AppliqueThemeSetup with the
 * theme engine. When that callback runs with a theme, EcritPreferencesTheme writes the items the
 * record has a setting for and leaves the rest as the theme has them. The help line and balloon
 * switches work on the general settings record instead and finish by saving through
 * WriteSetupTheme.
 */
#include "app/prefs/SetupTheme.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "app/palettes/FenetresPalettes.h"
#include "app/prefs/FichiersPreferences.h"
#include "app/shell/Shell.h"
#include "engine/prefs/PrefsGenerales.h"
#include "engine/score/ReglagesGeneraux.h"
#include "toolkit/core/IxelTypes.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/themes/IxelThemeFolder.h"
#include "toolkit/themes/IxelThemeSetup.h"
#include "toolkit/windows/IxelWindowDef.h"

namespace {

constexpr const char* kFichierTheme = "SetupTheme.cfg";
constexpr const char* kThemeParDefaut = "Ubuntu 9.1";
constexpr size_t kLigneMax = 254;
constexpr int16_t kPaletteLigneAide = 6007;

// Zeroing gives empty font names, no picture and a zero tint, all of which EcritPreferencesTheme
// skips. fscr needs -1 because 0 is a value it would write.
ThemeSetupRecord Defauts() {
  ThemeSetupRecord t;
  std::memset(&t, 0, sizeof t);
  t.trpp = t.trpm = t.trpa = 10;
  t.trsp = 50;
  t.fscr = -1;
  t.afnt = 1;
  return t;
}

ThemeSetupRecord gTheme = Defauts();

// Cuts to size - 1 characters and ends the copy with a zero byte. The size must be at least 1:
// size - 1 is unsigned and would wrap at 0.
void Copie(char* out, size_t size, const char* text, size_t length) {
  const size_t n = length < size - 1 ? length : size - 1;
  std::memcpy(out, text, n);
  out[n] = 0;
}

// The value starting at character `debut` of the line (empty when the line is shorter).
const char* Valeur(const std::string& ligne, size_t debut) { return ligne.size() > debut ? ligne.c_str() + debut : ""; }

// A line is a four-letter tag, one separator and the value from character 5, as in "TRSP 50". An
// unknown tag is ignored, and a number that does not parse leaves its field as it was, so the
// value from the last reset stays.
void LitLigne(const std::string& ligne) {
  if (ligne.size() < 4) return;
  const std::string cle = ligne.substr(0, 4);
  const char* v = Valeur(ligne, 5);
  ThemeSetupRecord& t = gTheme;
  if (cle == "NAME") Copie(t.nom, sizeof t.nom, v, std::strlen(v));
  else if (cle == "DSFI") Copie(t.dsfi, sizeof t.dsfi, v, std::strlen(v));
  else if (cle == "TRPP") std::sscanf(v, "%hd", &t.trpp);
  else if (cle == "TRPM") std::sscanf(v, "%hd", &t.trpm);
  else if (cle == "TRPA") std::sscanf(v, "%hd", &t.trpa);
  else if (cle == "TRSP") std::sscanf(v, "%hd", &t.trsp);
  else if (cle == "AFNT") std::sscanf(v, "%hd", &t.afnt);
  else if (cle == "FSCR") std::sscanf(v, "%hd", &t.fscr);
  else if (cle == "MICR") std::sscanf(v, "%hd", &t.micr);
  else if (cle == "CLRT") std::sscanf(v, "%hx %hx %hx", &t.clrt[0], &t.clrt[1], &t.clrt[2]);
  else if (cle == "POLI" || cle == "JAPF") {
    int16_t n = -1;
    // The cast turns a negative index into a large one, so a single comparison refuses both -1 and
    // 7.
    if (std::sscanf(v, "%hd", &n) != 1 || static_cast<uint16_t>(n) > 6) return;
    char* nom = cle == "POLI" ? t.poli[n] : t.japf[n];
    // In "POLI 03 Name" the tag fills characters 0 to 3, the index 5 and 6, and the name starts at
    // 8. The index must therefore have two digits, which TexteSetupTheme ensures with %02d.
    const char* texte = Valeur(ligne, 8);
    Copie(nom, sizeof t.poli[0], texte, std::strlen(texte));
  }
}

// A text as one line's value: cut before a line end, so that no value can add lines.
std::string SurUneLigne(const char* text) { return std::string(text, std::strcspn(text, "\r\n")); }

// Gives `absent` for a null theme, a missing item or an empty one. An item may be one or two bytes
// long; a single byte is read from the start of v, where it was put, whatever the byte order.
int16_t ValeurTheme(Collection theme, int32_t id, int16_t absent) {
  int16_t v = 0;
  int32_t size = sizeof v;
  if (theme == nullptr || GetCollectionItem(theme, FourCC("tval"), id, &size, &v) != noErr || size < 1) return absent;
  return size == 1 ? static_cast<int16_t>(*reinterpret_cast<uint8_t*>(&v)) : v;
}

void PoseValeurTheme(Collection theme, int32_t id, int16_t value) {
  AddCollectionItem(theme, FourCC("tval"), id, sizeof value, &value);
}

void Sauve() { WriteSetupTheme(); }

}  // namespace

ThemeSetupRecord& ThemeSetup() { return gTheme; }

void ResetThemeSetup() { gTheme = Defauts(); }

bool LitTexteSetupTheme(const char* text, size_t size) {
  if (text == nullptr) return true;
  const size_t lisible = LongueurTexte(text, size);
  size_t i = 0;
  while (i < lisible) {
    // The last line may lack its line end: fin then stops at lisible, the line is still read, and
    // i = fin + 1 ends the loop.
    size_t fin = i;
    while (fin < lisible && text[fin] != '\n') ++fin;
    // A line too long for the reader is skipped whole: read in pieces, its tail would be
    // taken for lines of its own.
    if (fin - i <= kLigneMax) LitLigne(std::string(text + i, fin - i));
    i = fin + 1;
  }
  return lisible == size;
}

std::string TexteSetupTheme() {
  const ThemeSetupRecord& t = gTheme;
  std::string texte;
  // Wide enough for the longest line, DSFI: 5 characters, up to 1023 of path, the line end and the
  // zero byte make 1030.
  char ligne[1200];
  auto ajoute = [&](const char* format, auto... values) {
    std::snprintf(ligne, sizeof ligne, format, values...);
    texte += ligne;
  };
  ajoute("NAME %s\n", SurUneLigne(t.nom).c_str());
  ajoute("TRPP %d\n", t.trpp);
  ajoute("TRPM %d\n", t.trpm);
  ajoute("TRPA %d\n", t.trpa);
  ajoute("TRSP %d\n", t.trsp);
  ajoute("AFNT %d\n", t.afnt);
  ajoute("DSFI %s\n", SurUneLigne(t.dsfi).c_str());
  ajoute("FSCR %d\n", t.fscr);
  ajoute("CLRT %08x %08x %08x\n", t.clrt[0], t.clrt[1], t.clrt[2]);
  ajoute("MICR %d\n", t.micr);
  for (int n = 0; n < kNbPolicesTheme; ++n) ajoute("POLI %02d %s\n", n, SurUneLigne(t.poli[n]).c_str());
  for (int n = 0; n < kNbPolicesTheme; ++n) ajoute("JAPF %02d %s\n", n, SurUneLigne(t.japf[n]).c_str());
  return texte;
}

void ChargeSetupTheme() {
  char dossier[1024] = "";
  // The steps below may change the current folder, so it is noted here and restored at the end,
  // unless it could not be obtained.
  const bool garde = GetCurrentFolderPath(dossier) != 0;
  ResetThemeSetup();
  if (!IsKioskModeOn()) {
    std::string octets;
    if (LitFichierPreferences(kFichierTheme, &octets)) {
      if (!LitTexteSetupTheme(octets.data(), octets.size())) SignaleFichierEndommage(kFichierTheme, octets);
    } else {
      std::snprintf(gTheme.nom, sizeof gTheme.nom, "%s", kThemeParDefaut);
      // A first start reads the theme before the start copies the shipped themes into the
      // user's Themes folder: copy them now, so that the default theme is there to read.
      InstallThemes();
      Collection theme = LoadTheme(gTheme.nom, 0);
      // Only a theme value of 1 is taken over. Otherwise fscr keeps the -1 of the reset, and the
      // theme's own item is left alone later.
      if (ValeurTheme(theme, 0, 0) == 1) gTheme.fscr = 1;
      gTheme.afnt = ValeurTheme(theme, 4, 1);
      DisposeCollection(theme);
    }
  }
  // Reached on every path, kiosk mode included. The callback reads gTheme when it runs, so it
  // applies the values the record holds at that moment.
  SetThemeStartup(gTheme.nom, AppliqueThemeSetup);
  if (garde) ChangeToFolderPath(dossier);
}

void GetNomTheme(char* buffer, size_t size) {
  if (buffer != nullptr && size > 0) Copie(buffer, size, gTheme.nom, std::strlen(gTheme.nom));
}

void AppliqueThemeSetup(Collection theme) { EcritPreferencesTheme(theme); }

void EcritPreferencesTheme(Collection theme) {
  if (theme == nullptr) return;
  const ThemeSetupRecord& t = gTheme;
  // The window classes' transparencies: each class's record with its value set.
  const struct {
    int32_t classe;
    int16_t valeur;
  } transparences[] = {{105, t.trpp}, {10, t.trpm}, {11, t.trpm}, {12, t.trpm}, {13, t.trpm}, {101, t.trpa}, {102, t.trpa}};
  for (const auto& [classe, valeur] : transparences) {
    WindowTransitionRecord r{};
    int32_t size = sizeof r;
    // The record to adjust is looked for in three places: the class's own item, the item with id
    // -1, then GetThemeWindowTransition. An item shorter than the structure counts as missing, and
    // size is set again before the second try because the first may have changed it.
    if (GetCollectionItem(theme, FourCC("ttra"), classe, &size, &r) != noErr || size < static_cast<int32_t>(sizeof r)) {
      size = sizeof r;
      if (GetCollectionItem(theme, FourCC("ttra"), -1, &size, &r) != noErr || size < static_cast<int32_t>(sizeof r))
        GetThemeWindowTransition(classe, &r);
    }
    // Only this field changes; the rest of the transition stays as found. The default level 10
    // becomes 100.
    r.effectValue = static_cast<int16_t>(valeur * 10);
    AddCollectionItem(theme, FourCC("ttra"), classe, sizeof r, &r);
  }
  PoseValeurTheme(theme, 2, t.trsp);
  PoseValeurTheme(theme, 4, t.afnt);
  if (t.dsfi[0] != 0) {
    const size_t n = strnlen(t.dsfi, sizeof t.dsfi - 1);
    std::string chemin(t.dsfi, n);
    AddCollectionItem(theme, FourCC("thst"), 1, static_cast<int32_t>(n + 1), chemin.c_str());
    // If the picture cannot be read, the path item above is still written but 'tpct' is not
    // touched. The handle belongs to this function and is released once its bytes are added.
    if (Handle image = ReadWholeFile(chemin.c_str())) {
      AddCollectionItem(theme, FourCC("tpct"), 0, IxelGetHandleSize(image), *image);
      IxelDisposeHandle(image);
    }
  }
  if (t.fscr >= 0) PoseValeurTheme(theme, 0, t.fscr != 0 ? 1 : 0);
  // POLI k and JAPF k name the fonts of these theme font ids (JAPF's are POLI's plus 152).
  constexpr int32_t kIdsPolices[kNbPolicesTheme] = {5, 100, 101, 104, 105, 150, 106};
  for (int k = 0; k < kNbPolicesTheme; ++k) {
    // Slot 1, for example, gives id 100 for POLI and 252 for JAPF. An empty name is skipped, which
    // leaves the theme's font for that id.
    for (const auto& [nom, id] : {std::pair<const char*, int32_t>{t.poli[k], kIdsPolices[k]}, {t.japf[k], kIdsPolices[k] + 152}}) {
      const size_t n = strnlen(nom, sizeof t.poli[0] - 1);
      if (n == 0) continue;
      const std::string texte(nom, n);
      AddCollectionItem(theme, FourCC("font"), id, static_cast<int32_t>(n + 1), texte.c_str());
    }
  }
  if ((t.clrt[0] | t.clrt[1] | t.clrt[2]) != 0) AddCollectionItem(theme, FourCC("rgbc"), 0, sizeof t.clrt, t.clrt);
}

void AfficheLigneAide() {
  ReglagesGeneraux().IsLigneAide = 1;
  OuvrePaletteId(kPaletteLigneAide);
  Sauve();
}

// Clears the flag and saves, without touching the palette itself.
void MasqueLigneAide() {
  ReglagesGeneraux().IsLigneAide = 0;
  Sauve();
}

void BasculeLigneAide() {
  ReglagesGenerauxRecord& r = ReglagesGeneraux();
  // The stored flag decides the direction, not whether the palette is open.
  if (r.IsLigneAide != 0) {
    GetPaletteOuverte(kPaletteLigneAide, 1);
    r.IsLigneAide = 0;
  } else {
    r.IsLigneAide = 1;
    OuvrePaletteId(kPaletteLigneAide);
  }
  Sauve();
}

void BasculeBullesAide() {
  // Done for both directions, before the switch flips, so that no balloon stays up once they are
  // turned off.
  FermeBulleAide();
  ReglagesGenerauxRecord& r = ReglagesGeneraux();
  r.BulleAideActive = r.BulleAideActive != 0 ? 0 : 1;
  Sauve();
}
