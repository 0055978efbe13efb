/*
 * Holds the rules behind the preference pages' values: bounds for typed numbers, the table of file
 * format versions, the import allowances and the lookup tables for marks. Most functions compute
 * from their arguments and constant tables. The allowance functions instead read and change the
 * general settings record directly, except for one entry that lives in a local state put back by
 * the registered reset. Nothing here saves the settings.
 */
#include "app/prefs/ValeursPagesPreferences.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/language/Messages.h"
#include "engine/score/ReglagesGeneraux.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/files/IxelFiles.h"

namespace {

struct EtatValeursPages {
  bool autorisationLibre = false;  // entry 9 of the import allowances
};
EtatValeursPages gValeurs;

void ResetValeursPages() { gValeurs = EtatValeursPages{}; }
// The constant exists so that its initializer registers the reset at program start; its value is
// not read here.
const bool kValeursPagesReset = RegisterStateReset(StateLayer::kUpper, ResetValeursPages);

// Clamps in 32 bits before narrowing. Cast first, 70000 would wrap to 4464 and pass for a typed
// value. Both bounds must themselves fit in 16 bits.
int16_t Borne(int32_t n, int32_t lo, int32_t hi) { return static_cast<int16_t>(std::clamp(n, lo, hi)); }

// Newest first. The order matters: TexteVersionFormatAu takes the end of a version's period from
// the entry just before it, and index 0 stands for the current format.
constexpr VersionFormat kVersions[kNbVersionsFormat] = {
    {5, 2022, 0x9960, "9.9.6"}, {3, 2021, 0x9940, "9.9.4"}, {12, 2020, 0x9930, "9.9.3"},
    {1, 2020, 0x9910, "9.9.1"}, {5, 2018, 0x9810, "9.8.1"}, {1, 2018, 0x9805, "9.8.0e"},
    {6, 2017, 0x9701, "9.8.0"}, {10, 2016, 0x9700, "9.7.0"}, {6, 2014, 0x960, "9.6.0"},
};

void CopieNom(int16_t base, int16_t n, int16_t langue, char* out, int32_t size) {
  if (out == nullptr || size <= 0) return;
  // The language is added to the list number, so months in language 2 come from list 322. A
  // negative language counts as 0, and a missing string gives an empty name.
  const char* nom = GetChaineListe(static_cast<int16_t>(base + std::max<int16_t>(langue, 0)), n);
  std::snprintf(out, static_cast<size_t>(size), "%s", nom != nullptr ? nom : "");
}

// The allowance flags of entries 1 to 24, in entry order (entry 9 is the unstored one).
uint8_t* Autorisation(ReglagesGenerauxRecord& r, int16_t entree) {
  // The position is the entry number minus 1, the order shared by kResetAutorisations and the bits
  // of MasqueAutorisationsImport, so a field moved here must move there too. The entry must be 1
  // to 24, and callers must handle the null of entry 9.
  uint8_t* const champs[24] = {
      &r.AllowMultiVoices, &r.AllowStrangeChords, &r.AutoriserTuplets, &r.AutoriserDoigtes,
      &r.AutoriserChangementTonalite, &r.AutoriserLyrics, &r.AutoriserModeSharedLyrics,
      &r.AutoriserDecalageVerticalClef, nullptr, &r.AllowChords, &r.autoriserLignesArrondies,
      &r.autoriserLigaturesFines, &r.autoriserAjustementRuptures, &r.autoriserMultiSilence,
      &r.autoriserBarreMesureCourte, &r.autoriserAppogiatures, &r.autoriserLignesAdditionnelles,
      &r.autoriserTempi, &r.autoriserNuances, &r.autoriserNomsGroupes, &r.autoriserNotationModerne,
      &r.autoriserNotationAncienne, &r.autoriserBasseChiffree, &r.HauteDefinition,
  };
  return champs[entree - 1];
}

constexpr uint8_t kResetAutorisations[24] = {1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0,
                                             1, 1, 0, 1, 1, 1, 1, 1, 0, 0, 1, 0};

// Indexed by column, giving the mark number shown there. MarqueDeColonne reads it directly and
// ColonneDeMarque searches it, so each mark should appear once: the search stops at the first
// match.
constexpr int16_t kColonnesMarques[kNbColonnesMarques] = {
    99, 100, 43, 57, 58, 31, 32, 33, 34, 36, 37, 38, 39, 29, 30, 98, 51, 52, 53, 54, 35,
    21, 49, 50, 59, 60, 94, 40, 41, 3, 4, 5, 1, 2, 8, 9, 10, 11, 107, 108, 109, 13, 28,
    6, 7, 12, 14, 15, 16, 17, 18, 19, 20, 44, 105, 45, 46, 22, 23, 24, 25, 26, 27, 83, 84,
    85, 86, 111, 87, 88, 89, 90, 91, 92, 93, 55, 56, 61, 62, 101, 102, 63, 64, 65, 66, 67,
    68, 69, 70, 71, 72, 73, 74, 75, 76, 42, 95, 96, 97, 103, 104, 106, 110};

}  // namespace

int16_t BorneNombreFichiersMenu(int32_t n) { return Borne(n, 0, 31); }
int16_t BorneNbAnnulations(int32_t n) { return Borne(n, 1, 64); }
int16_t BorneCreateBak(int32_t n) { return Borne(n, 0, INT16_MAX); }
int16_t BorneCanalBatterie(int32_t n) { return Borne(n, 0, 16); }
int16_t BorneMesuresMetronomeMidi(int32_t n) { return Borne(n, 0, 4); }

// Stores minutes as ticks, 60 a second: 5 minutes become 18000. Less than one minute also turns
// both switches off, but a positive delay does not turn them on.
void StockeDelaiSauvegarde(ReglagesGenerauxRecord& r, int32_t minutes) {
  // Bounded so that the product stays a 32-bit number of ticks.
  r.TempsPreviensModif = std::clamp(minutes, 0, INT32_MAX / 3600) * 3600;
  if (minutes < 1) {
    r.AutoSave = 0;
    r.IsPreviensModif = 0;
  }
}

void BorneEchellesMidi(int16_t* minimum, int16_t* maximum) {
  if (*minimum <= 19) *minimum = 20;
  if (*maximum > 8000) {
    *maximum = 8000;
  } else if (*maximum < *minimum) {
    std::swap(*minimum, *maximum);
  }
}

int32_t TailleBufferNumerique(int32_t kio) {
  const int64_t octets = static_cast<int64_t>(kio) * 1024;
  // Up to 15 KiB, zero and negative sizes included, gives the 16384-byte minimum; 64 gives 65536.
  if (octets <= 15360) return 16384;
  // Bounded so that a huge size typed in KiB does not overflow the 32-bit field.
  return static_cast<int32_t>(std::min<int64_t>(octets, INT32_MAX / 1024 * 1024));
}

void ReglagesBasseChiffreeDefaut() {
  ReglagesGenerauxRecord& r = ReglagesGeneraux();
  r.FB_playMode = 1;
  r.FB_noHole = 1;
  r.FB_arpeggioSpeed = 20;
  r.FB_startDelay = 0;
}

bool IsCheminFfmpegValide(const char* path) {
  return path != nullptr && path[0] != 0 && IsExecutableFile(path);
}

const VersionFormat& GetVersionFormat(int16_t index) {
  return kVersions[std::clamp<int16_t>(index, 0, kNbVersionsFormat - 1)];
}

// Code 0 means the newest format, and an unknown code gives -1. TexteVersionFormatAu refuses that
// -1, whereas GetVersionFormat would clamp it to entry 0.
int16_t IndexVersionFormat(int32_t code) {
  if (code == 0) return 0;
  for (int16_t i = 0; i < kNbVersionsFormat; ++i)
    if (kVersions[i].code == code) return i;
  return -1;
}

bool TexteVersionFormatAu(int16_t index, int16_t moisCourant, int16_t anneeCourante, char* out, int32_t size) {
  if (out == nullptr || size <= 0) return false;
  out[0] = 0;
  if (index < 0 || index >= kNbVersionsFormat) return false;
  const VersionFormat& v = kVersions[index];
  char nom[256];
  NomMois(v.mois, LangueProgramme, nom, sizeof nom);
  char debut[300];
  std::snprintf(debut, sizeof debut, "%s %d", nom, v.annee);
  char fin[300] = "";
  int16_t mois = moisCourant, annee = anneeCourante;
  if (index > 0) {
    // A past version ends the month before the next one came out. For index 4 the newer entry is
    // January 2020, so the month falls to 0 and becomes December 2019.
    mois = static_cast<int16_t>(kVersions[index - 1].mois - 1);
    annee = kVersions[index - 1].annee;
    if (mois < 1) {
      mois = 12;
      --annee;
    }
  }
  // The newest version shows no end while the current month is still its release month; older
  // versions show one in every case.
  if (index > 0 || mois != v.mois || annee != v.annee) {
    NomMois(mois, LangueProgramme, nom, sizeof nom);
    std::snprintf(fin, sizeof fin, " - %s %d", nom, annee);
  }
  std::snprintf(out, static_cast<size_t>(size), "Tessaro v%s (%s%s)", v.texte, debut, fin);
  return true;
}

bool TexteVersionFormat(int16_t index, char* out, int32_t size) {
  DateTimeRec d{};
  GetTime(&d);
  return TexteVersionFormatAu(index, d.month, d.year, out, size);
}

void NomJourSemaine(int16_t n, int16_t langue, char* out, int32_t size) { CopieNom(300, n, langue, out, size); }
void NomMois(int16_t n, int16_t langue, char* out, int32_t size) { CopieNom(320, n, langue, out, size); }
void NomCalendrier340(int16_t n, int16_t langue, char* out, int32_t size) { CopieNom(340, n, langue, out, size); }

uint32_t MasqueAutorisationsImport() {
  ReglagesGenerauxRecord& r = ReglagesGeneraux();
  uint32_t masque = 0;
  for (int16_t e = 1; e <= 24; ++e) {
    const uint8_t* champ = Autorisation(r, e);
    const bool on = champ != nullptr ? *champ != 0 : gValeurs.autorisationLibre;
    if (on) masque |= 1u << (e - 1);
  }
  // Entries 1 to 24 use bits 0 to 23, and the staff level sets one of bits 24 to 27: level 2 sets
  // bit 26. A level outside 0 to 3 sets none.
  if (r.niveauSuiviPortee >= 0 && r.niveauSuiviPortee <= 3) masque |= 1u << (24 + r.niveauSuiviPortee);
  return masque;
}

// Entries from 25 up are exclusive choices that replace the level, so 26 selects level 1. Entries
// 1 to 24 toggle on their own, and another number does nothing.
void ChoisitAutorisationImport(int16_t entree) {
  ReglagesGenerauxRecord& r = ReglagesGeneraux();
  if (entree >= 25 && entree <= kNbEntreesAutorisationsImport) {
    r.niveauSuiviPortee = static_cast<int16_t>(entree - 25);
  } else if (entree >= 1 && entree <= 24) {
    uint8_t* champ = Autorisation(r, entree);
    if (champ != nullptr) {
      *champ = *champ != 0 ? 0 : 1;
    } else {
      gValeurs.autorisationLibre = !gValeurs.autorisationLibre;
    }
  }
}

// Also resets entry 9, which is held outside the settings record, and sets the level to 2, the
// choice of entry 27.
void ResetAutorisationsImport() {
  ReglagesGenerauxRecord& r = ReglagesGeneraux();
  for (int16_t e = 1; e <= 24; ++e) {
    uint8_t* champ = Autorisation(r, e);
    if (champ != nullptr) {
      *champ = kResetAutorisations[e - 1];
    } else {
      gValeurs.autorisationLibre = kResetAutorisations[e - 1] != 0;
    }
  }
  r.niveauSuiviPortee = 2;
}

bool AutorisationImportLibre() { return gValeurs.autorisationLibre; }

// Rows 0 to 7 form a rising scale in which each level stays at least 1 from its neighbours; rows 8
// to 14 are free between 0 and 500. `held` receives the neighbour that stopped the value, or -1.
// With row 2 at 40 and row 4 at 60, asking 75 for row 3 gives 59 and held 4.
int16_t BorneNiveauNuance(const int16_t* niveaux, int16_t ligne, int32_t voulu, int16_t* held) {
  if (held != nullptr) *held = -1;
  if (niveaux == nullptr || ligne < 0 || ligne >= 15) return 0;
  int32_t bas = 0, haut = 500;
  int16_t ligneBas = -1, ligneHaut = -1;
  if (ligne >= 1 && ligne <= 7) {
    bas = niveaux[ligne - 1] + 1;
    ligneBas = static_cast<int16_t>(ligne - 1);
  }
  if (ligne <= 6) {
    haut = niveaux[ligne + 1] - 1;
    ligneHaut = static_cast<int16_t>(ligne + 1);
  }
  int32_t v = voulu;
  if (v >= haut) {
    v = haut;
    if (held != nullptr) *held = ligneHaut;
  }
  // Tested after the upper bound, so the lower one wins when the neighbours leave no room between
  // them.
  if (v <= bas) {
    v = bas;
    if (held != nullptr) *held = ligneBas;
  }
  return static_cast<int16_t>(v);
}

// The cycle is 128, 192, 0, 64, 32, 96 and back to 128. A value outside it, such as 16, which has
// its own icon below, also goes to 128.
uint8_t OrigineMarqueSuivante(uint8_t origine) {
  switch (origine) {
    case 128: return 192;
    case 192: return 0;
    case 0: return 64;
    case 64: return 32;
    case 32: return 96;
    default: return 128;
  }
}

int16_t IconeOrigineMarque(uint8_t origine) {
  switch (origine) {
    case 0: return 262;
    case 16: return 272;
    case 32: return 258;
    case 64: return 263;
    case 96: return 259;
    case 192: return 261;
    default: return 260;
  }
}

int16_t IconeHampeMarque(bool hampe) { return hampe ? 269 : 270; }

int16_t MarqueDeColonne(int16_t colonne) {
  return colonne >= 0 && colonne < kNbColonnesMarques ? kColonnesMarques[colonne] : -1;
}

int16_t ColonneDeMarque(int16_t marque) {
  for (int16_t c = 0; c < kNbColonnesMarques; ++c)
    if (kColonnesMarques[c] == marque) return c;
  return -1;
}
