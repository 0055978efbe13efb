#include "engine/drawing/Curseurs.h"

#include <cstdio>

#include "engine/paths/Dossiers.h"
#include "engine/drawing/CadreSelection.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/folders/IxelFolders.h"

namespace {
// Stays across resets: the cursors, loaded once.
EntreeCurseur gTableCurseurs[kNombreCurseurs];

struct CurseurCourant {
  int16_t curseurCourant = -1;
};
CurseurCourant gCurseur;
void ResetCurseurCourant() { gCurseur = CurseurCourant{}; }
[[maybe_unused]] const bool kCurseurCourantReset =
    RegisterStateReset(StateLayer::kEngine, ResetCurseurCourant);

bool gAppActive = true;
}  // namespace

void ChargeCurseurs() {
  for (int16_t n = 0; n < kNombreCurseurs; n++) {
    EntreeCurseur& e = gTableCurseurs[n];
    e.aCurs = ReadCursorResource(static_cast<int16_t>(200 + n), &e.curs);
    if (e.image != nullptr) {
      DisposePort(e.image);
      e.image = nullptr;
    }
    PushPath("ChargeCurseurs");
    if (VaDossierCurseurs() == 0) {
      char nom[32];
      std::snprintf(nom, sizeof nom, "crsr%d.png", 200 + n);
      PortRecord* image = nullptr;
      Point hot{0, 0};
      if (LoadImageCursorFile(nom, &image, &hot)) {
        e.image = image;
        e.hotSpot = hot;
      }
    }
    PopPath("ChargeCurseurs");
  }
}

const EntreeCurseur* GetEntreeCurseur(int16_t n) {
  return n >= 0 && n < kNombreCurseurs ? &gTableCurseurs[n] : nullptr;
}

int16_t SetCurseurNumInterne(int16_t n) {
  if (n < 0 || n >= kNombreCurseurs) n = 0;
  if (n == gCurseur.curseurCourant) return 0;
  const EntreeCurseur& e = gTableCurseurs[n];
  if (e.image != nullptr)
    SetCursorFromPort(e.image, &e.hotSpot);
  else if (e.aCurs)
    SetCursor(&e.curs);
  else
    InitCursor();
  gCurseur.curseurCourant = n;
  return 0;
}

int16_t SetCurseurNum(int16_t n) {
  if (!gAppActive) return 0;
  return SetCurseurNumInterne(n);
}

int16_t GetCurseurNum() { return gCurseur.curseurCourant; }

void OublieCurseurCourant() { gCurseur.curseurCourant = -1; }

int16_t CurseurPoignee(int16_t code) {
  static const int16_t kCurseurs[12] = {15, 42, 13, 27, 12, 47, 12, 48, 45, 12, 12, 46};
  int16_t v = static_cast<int16_t>(code & ~0x80);
  return v >= 1 && v <= 12 ? kCurseurs[v - 1] : 12;
}

// Only the selection frame's renewal: the targets, palettes and preview of the front
// document are not reached yet.
// Least form: only the selection frame's renewal (`GardeCadreSelection` 0); the front document,
//   palettes, targets, help and insertion preview are not reached; `EcouteNoteSurvolee` is missing.
//   No 'CURS' 200 to 296 resources are authored: cursors come from the images. Nothing calls
//   `ChargeCurseurs` or `RechargePictures` at start-up yet (no start-up sequence).
void UpdateCurseurSouris(uint8_t) {
  GrafPtr garde = nullptr;
  GetPort(&garde);
  GardeCadreSelection(0);
  SetPort(garde);
}

bool IsAppActive() { return gAppActive; }
void SetAppActive(bool active) { gAppActive = active; }
