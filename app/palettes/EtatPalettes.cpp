/*
 * Saves the palettes' state to a configuration file, reads it back, and carries out the Palettes
 * menu commands. Reading takes two passes: the parser callbacks first store positions, zoom and
 * open requests in the palette records, then ChargeEtatPalettes opens the windows, with the Dock
 * last. The callbacks share gLecture, which tells LitLignePalette whose keys it is reading. Writer
 * and reader must agree on key names, section order and the zoom default.
 */
#include "app/palettes/EtatPalettes.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "app/filedialogs/FileDialogs.h"
#include "app/palettes/FenetresPalettes.h"
#include "app/palettes/InstallationPalettes.h"
#include "app/palettes/ListePalettes.h"
#include "app/palettes/PlacementPalettes.h"
#include "engine/paths/Dossiers.h"
#include "engine/paths/FichiersApplication.h"
#include "engine/paths/FichiersCfg.h"
#include "engine/score/ReglagesGeneraux.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/files/IxelSafeFiles.h"
#include "workspace/Workspace.h"

namespace {

constexpr const char* kFichierDefaut = "Palettes.cfg";

struct EtatLecture {
  // The record whose "Dock" section the latest load met, or null.
  PaletteRecord* dock = nullptr;
  PaletteRecord* courante = nullptr;
};
EtatLecture gLecture;
void ResetLecture() { gLecture = EtatLecture{}; }
[[maybe_unused]] const bool kLectureReset = RegisterStateReset(StateLayer::kUpper, ResetLecture);

// Goes on after a failed write and returns the combined result. The key names, "Poxy" included,
// must match those in LitLignePalette.
bool EcritSection(PaletteRecord* p) {
  bool ok = CfgDebutSection(p->Nom);
  ok &= CfgEcritEntier("Open", p->Ouverte);
  ok &= CfgEcritEntier("Sens", p->Sens);
  ok &= CfgEcritEntier("Evite", p->Evite);
  ok &= CfgEcritEntier("Posx", p->Position.left);
  ok &= CfgEcritEntier("Poxy", p->Position.top);
  // Taillex and Tailley hold the rectangle's right and bottom as they stand, not differences.
  ok &= CfgEcritEntier("Taillex", p->Position.right);
  ok &= CfgEcritEntier("Tailley", p->Position.bottom);
  // Left out at 100, which LitSectionPalette sets before it reads a section.
  if (p->Zoom != 100) ok &= CfgEcritEntier("Zoom", p->Zoom);
  // The palette's own lines must come before "FinPalette", so that reading hands their keys to
  // ProcLitEtat.
  if (p->ProcSauveEtat != nullptr) p->ProcSauveEtat();
  ok &= CfgFinSection("FinPalette");
  return ok;
}

bool EcritEtat() {
  bool ok = CfgDebutSection("DebugPalette");
  for (PaletteRecord* p = GetListePalettes(); p != nullptr; p = p->Suivante) ok &= EcritSection(p);
  // Closes the outer section with the same word as each palette's section; the reader tells them
  // apart by nesting its searches.
  ok &= CfgFinSection("FinPalette");
  ok &= EcritPalettesUtilisateur(-1);
  ok &= CfgEcritCar('\n');
  return ok;
}

bool LitLignePalette(const char* key) {
  PaletteRecord* p = gLecture.courante;
  if (p == nullptr) return true;
  // Only a request: Ouverte stays as it is until ChargeEtatPalettes opens the window.
  if (std::strcmp(key, "Open") == 0) p->OuvrirAuChargement = CfgLitShort();
  else if (std::strcmp(key, "Sens") == 0) p->Sens = static_cast<uint8_t>(CfgLitShort() & 0xFF);
  else if (std::strcmp(key, "Posx") == 0) p->Position.left = CfgLitShort();
  else if (std::strcmp(key, "Poxy") == 0) p->Position.top = CfgLitShort();
  else if (std::strcmp(key, "Taillex") == 0) p->Position.right = CfgLitShort();
  else if (std::strcmp(key, "Tailley") == 0) p->Position.bottom = CfgLitShort();
  else if (std::strcmp(key, "Evite") == 0) p->Evite = static_cast<uint8_t>(CfgLitShort() & 0xFF);
  else if (std::strcmp(key, "Zoom") == 0) p->Zoom = CfgLitShort();
  else if (p->ProcLitEtat != nullptr) p->ProcLitEtat(key);
  return true;
}

bool SauteMot(const char*) { return true; }

// "custom" stands for the first user palette.
bool LitCleUtilisateurSansContexte(const char* word) { return LitClePaletteUtilisateur(word, 0); }

// One word between "DebugPalette" and the closing "FinPalette".
bool LitSectionPalette(const char* word) {
  if (strcasecmp(word, "custom") == 0) {
    CfgChercheCle("FinPalette", LitCleUtilisateurSansContexte);
    return true;
  }
  PaletteRecord* trouve = nullptr;
  for (PaletteRecord* p = GetListePalettes(); p != nullptr; p = p->Suivante)
    if (std::strcmp(p->Nom, word) == 0) {
      trouve = p;
      break;
    }
  // An unknown palette's section is still read to its end, or its "FinPalette" would close the
  // outer section early.
  if (trouve == nullptr) {
    CfgChercheCle("FinPalette", SauteMot);
    return true;
  }
  trouve->Zoom = 100;
  if (strcasecmp(word, "Dock") == 0) gLecture.dock = trouve;
  gLecture.courante = trouve;
  CfgChercheCle("FinPalette", LitLignePalette);
  gLecture.courante = nullptr;
  return true;
}

bool LitPaletteUtilisateurContexte(const char* word, void* context) {
  // The pointer carries the palette number itself, not an address.
  return LitClePaletteUtilisateur(word, static_cast<int16_t>(reinterpret_cast<intptr_t>(context)));
}

}  // namespace

PaletteRecord* GetPaletteDockLue() { return gLecture.dock; }

bool SauveEtatPalettes(const char* path) {
  SafeReplace r{};
  if (path == nullptr || !BeginSafeReplace(&r, path)) return false;
  FILE* avant = CfgOuvreFichier(r.file);
  const bool ok = EcritEtat();
  // Puts the previous configuration file back before FinishSafeReplace takes over this one.
  CfgOuvreFichier(avant);
  return FinishSafeReplace(&r, ok);
}

void SauveEtatPalettesDefaut() {
  if (!PalettesInstallees()) return;
  PushPath("SauveEtatPalettesDefaut");
  if (VaDossierUtilisateur() == noErr) SauveEtatPalettes(kFichierDefaut);
  PopPath("SauveEtatPalettesDefaut");
}

// Returns true once the file opens, even if it holds no palette section. PaletteMagnetique is off
// while windows are placed and gets its old value back on both ways out.
bool ChargeEtatPalettes(const char* path) {
  gLecture.dock = nullptr;
  uint8_t& magnetique = ReglagesGeneraux().PaletteMagnetique;
  const uint8_t aimant = magnetique;
  magnetique = 0;
  FILE* f = path != nullptr ? OpenFileByPath(path, "rb") : nullptr;
  if (f == nullptr) {
    magnetique = aimant;
    return false;
  }
  VideToutesPalettesUtilisateur();
  // Without this, a palette missing from the file could open on a request from an earlier load.
  for (PaletteRecord* p = GetListePalettes(); p != nullptr; p = p->Suivante) p->OuvrirAuChargement = 0;
  FILE* avant = CfgOuvreFichier(f);
  if (CfgChercheCle("DebugPalette", SauteMot)) CfgChercheCle("FinPalette", LitSectionPalette);
  while (CfgChercheCle("DebutPaletteUser", SauteMot)) {
    const int16_t n = CfgLitShort();
    VidePaletteUtilisateur(n);
    CfgChercheCleContexte("FinPaletteUser", LitPaletteUtilisateurContexte, reinterpret_cast<void*>(intptr_t{n}));
  }
  CfgOuvreFichier(avant);
  std::fclose(f);
  // Runs after all positions are read and before the first window opens.
  RemonteBasDisposition();
  for (PaletteRecord* p = GetListePalettes(); p != nullptr; p = p->Suivante) {
    if (p->OuvrirAuChargement == 0 || p->Ouverte != 0 || p->Id == 6030) continue;
    const int16_t zoom = p->Zoom;
    const bool utilisateur = IsPaletteUtilisateur(p->Id);
    // A user palette is opened at zoom 100, and the zoom read from the file is put back
    // afterwards.
    if (utilisateur) p->Zoom = 100;
    if (EstPaletteHorsDock(p->Id)) OuvrePalette(p, false, true, p->Id == 6022 || p->Id == 6025 || p->Id == 6029);
    if (utilisateur) p->Zoom = zoom;
  }
  magnetique = aimant;
  if (gLecture.dock != nullptr && gLecture.dock->OuvrirAuChargement != 0 && GetFenetresPalettesPermises()) ActiveDock(false);
  return true;
}

void CommandeMenuPalettes(int16_t item) {
  switch (item) {
    case kCmdPalettesHideThePalettes.item: CachePalettes(); break;
    case kCmdPalettesShowThePalettes.item: RetablitPalettes(); break;
    case kCmdPalettesOpenAllPalettes.item: OuvreFermeToutesPalettes(1); break;
    case kCmdPalettesCloseAllPalettes.item: OuvreFermeToutesPalettes(0); break;
    case kCmdPalettesLoadPalettes.item: {
      PushPath("CommandeMenuPalettes");
      char nom[1024] = "";
      if (VaDossierPalettes() == noErr && AskOpenFileName(nom, sizeof nom, "pal", nullptr, FourCC("PalU"))) {
        // Loading skips palettes that are already open, so they are closed first to reopen at the
        // positions read.
        OuvreFermeToutesPalettes(0);
        FermePaletteId(kPaletteAide, false);
        ChargeEtatPalettes(nom);
      }
      PopPath("CommandeMenuPalettes");
      break;
    }
    case kCmdPalettesSavePalettes.item: {
      PushPath("CommandeMenuPalettes");
      char nom[1024] = "";
      NomFichierNumerote("palettes", nom, sizeof nom - 8);
      ChangeExtension(nom, "pal");
      if (VaDossierPalettes() == noErr && AskSaveFileName(nom, sizeof nom, FourCC("PalU"))) {
        // The extension is set again because the dialog may have changed the name. Its four
        // characters and the final zero need 5 bytes, so a name of up to 1018 characters is
        // changed and a longer one is used as it is.
        if (std::strlen(nom) + 5 < sizeof nom) ChangeExtension(nom, "pal");
        SauveEtatPalettes(nom);
      }
      PopPath("CommandeMenuPalettes");
      break;
    }
    case kCmdPalettesResetThePalettes.item: ReinitialisePalettes(); break;
    default: break;
  }
  // Reached after every item, a cancelled dialog included.
  SauveEtatPalettesDefaut();
}
