// Fuzz entry point of the palette state file (Palettes.cfg, saved layouts and
// PalettesAfterDock.cfg), every palette registered and no window opened: the list keeps its
// records, each palette's zoom, accidental, edit mode, note value and dot stay what the reader may store, and the state
// written back reads again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/palettes/ConsoleMixeur.h"
#include "app/palettes/EtatPalettes.h"
#include "app/palettes/FenetresPalettes.h"
#include "app/palettes/InstallationPalettes.h"
#include "app/palettes/ListePalettes.h"
#include "app/palettes/PaletteDock.h"
#include "app/palettes/PalettesNotes.h"
#include "app/palettes/PalettesSaisie.h"
#include "engine/score/SaisieCourante.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::Home();
  SetFenetresPalettesPermises(false);
  if (GetListePalettes() == nullptr) EnregistrePalettes();
  int32_t avant = 0;
  for (PaletteRecord* p = GetListePalettes(); p != nullptr; p = p->Suivante) ++avant;
  const std::string chemin = fuzzsupport::HomeFile("Palettes.cfg");
  FUZZ_CHECK(fuzzsupport::WriteFile(chemin, data, size));
  FUZZ_CHECK(ChargeEtatPalettes(chemin.c_str()));
  int32_t apres = 0;
  for (PaletteRecord* p = GetListePalettes(); p != nullptr; p = p->Suivante) {
    ++apres;
    FUZZ_CHECK(p->Fenetre == nullptr);
  }
  FUZZ_CHECK(apres == avant);
  // Without windows no dock is made, whatever the Dock section asks.
  FUZZ_CHECK(!IsDockActive() && GetDockWindow() == nullptr);
  FUZZ_CHECK((GetAlterationPaletteBrute() & 0x07) <= 5);
  FUZZ_CHECK(GetModeEditionBrut() >= 0 && GetModeEditionBrut() <= 11);
  // The duration palette's value and dot.
  const int32_t duree = GetDureeBrute();
  FUZZ_CHECK(duree == 0 || (duree >= 2520 && duree <= 645120));
  FUZZ_CHECK(GetCodePointeCourant() >= 0 && GetCodePointeCourant() <= 2);
  FUZZ_CHECK(GetModeNoteGrace() >= 0 && GetModeNoteGrace() <= 2);
  FUZZ_CHECK(GetModeScene() <= 1 && GetModeAireFixe() <= 1 && GetModeLive() <= 1);
  const std::string copie = fuzzsupport::HomeFile("Palettes-copie.cfg");
  FUZZ_CHECK(SauveEtatPalettes(copie.c_str()));
  FUZZ_CHECK(ChargeEtatPalettes(copie.c_str()));
  return 0;
}
