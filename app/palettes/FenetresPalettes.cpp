#include "app/palettes/FenetresPalettes.h"

#include "toolkit/dialogs/IxelDialogs.h"

namespace {
uint8_t gModePalettes = 1;
bool gPalettesMasquees = false;
}  // namespace

void ResetFenetresPalettes() {
  gModePalettes = 1;
  gPalettesMasquees = false;
}

// Least form: no help balloon is shown, so there is none to close.
void FermeBulleAide() {}

// Least form: a stored mode (1 at start); no palette follows it.
uint8_t GetModePalettes() { return gModePalettes; }
// Least form: a stored mode (1 at start); no palette follows it.
void SetModePalettes(uint8_t mode) { gModePalettes = mode; }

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
