#include "app/palettes/FenetresPalettes.h"

#include <algorithm>
#include <vector>

#include "app/palettes/Dock.h"
#include "toolkit/dialogs/IxelDialogs.h"

namespace {
uint8_t gModePalettes = 1;
bool gPalettesMasquees = false;
std::vector<int16_t> gPalettesOuvertes;
}  // namespace

void ResetFenetresPalettes() {
  gModePalettes = 1;
  gPalettesMasquees = false;
  gPalettesOuvertes.clear();
}

// Least form: no help balloon is shown, so there is none to close.
void FermeBulleAide() {}

// Least form: the ids of the open palettes are kept; no palette window is made or closed.
void OuvrePaletteId(int16_t id) {
  if (std::find(gPalettesOuvertes.begin(), gPalettesOuvertes.end(), id) == gPalettesOuvertes.end())
    gPalettesOuvertes.push_back(id);
}

// Least form: the ids of the open palettes are kept; no palette window is made or closed.
bool GetPaletteOuverte(int16_t id, int16_t flag) {
  auto it = std::find(gPalettesOuvertes.begin(), gPalettesOuvertes.end(), id);
  if (it == gPalettesOuvertes.end()) return false;
  if (flag == 1) gPalettesOuvertes.erase(it);
  return true;
}

// Least form: a stored mode (1 at start); of the palettes only the Dock follows it.
uint8_t GetModePalettes() { return gModePalettes; }
// Least form: a stored mode (1 at start); of the palettes only the Dock follows it.
void SetModePalettes(uint8_t mode) {
  bool changed = mode != gModePalettes;
  gModePalettes = mode;
  if (changed && IsDockActive()) DockSetActive(mode != 0);
}

// Least form: a stored switch (shown at start); no palette window is shown or hidden.
bool PalettesMasquees() { return gPalettesMasquees; }
// Least form: a stored switch (shown at start); no palette window is shown or hidden.
void SetPalettesMasquees(bool hidden) { gPalettesMasquees = hidden; }

// Least form: the highlight of the front non-floating window only; no palette is told.
void DesactiveFenetreDevant() {
  if (WindowPtr w = FrontNonFloatingWindow()) HiliteWindow(w, false);
}

// Least form: the highlight of the front non-floating window only; no palette is told.
void ActiveFenetreDocument() {
  if (WindowPtr w = FrontNonFloatingWindow()) HiliteWindow(w, true);
}

bool EstFenetreFlottante(WindowPtr window) { return window != nullptr && window->windowClass == kFloatingClass; }

// Least form: the window is selected; floating palettes keep their band by class.
void SelectWindowFloating(WindowPtr window) {
  if (window != nullptr) IxelSelectWindow(window);
}
