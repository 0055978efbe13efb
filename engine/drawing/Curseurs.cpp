#include "engine/drawing/Curseurs.h"

#include <cstdio>

#include "engine/drawing/ApercuInsertion.h"
#include "engine/drawing/CadreSelection.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/RappelsOutilsSouris.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/paths/Dossiers.h"
#include "engine/score/Evenements.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/score/SaisieCourante.h"
#include "engine/score/Portee.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/events/IxelInputState.h"
#include "toolkit/windows/IxelWindows.h"
#include "toolkit/folders/IxelFolders.h"

namespace {
// Stays across resets: the cursors, loaded once.
EntreeCurseur gTableCurseurs[kNombreCurseurs];

struct CurseurCourant {
  int16_t curseurCourant = -1;
  int32_t nbActualisations = 0;
};
CurseurCourant gCurseur;
void ResetCurseurCourant() { gCurseur = CurseurCourant{}; }
[[maybe_unused]] const bool kCurseurCourantReset =
    RegisterStateReset(StateLayer::kEngine, ResetCurseurCourant);

bool gAppActive = true;
}  // namespace

void ChargeCurseurs() {
  PushPath("ChargeCurseurs");
  const bool dossier = VaDossierCurseurs() == 0;
  for (int16_t n = 0; n < kNombreCurseurs; n++) {
    EntreeCurseur& e = gTableCurseurs[n];
    e.aCurs = ReadCursorResource(static_cast<int16_t>(200 + n), &e.curs);
    if (e.image != nullptr) {
      DisposePort(e.image);
      e.image = nullptr;
    }
    if (!dossier) continue;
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

namespace {

// The preview of a note of the current duration at the target (kinds 16, 17 and 156).
// A dynamic chosen in the palettes is previewed instead.
void ApercuNote(DocumentPartition* doc, PorteeHandle staff, Point local, int32_t x) {
  EvenementRecord note{};
  InitSymboleNote(staff, &note, 60, GetDureeBrute());
  const int16_t nuance = static_cast<int16_t>(RappelsSouris().choixNuance());
  ApercuInsertion(doc, staff, local, GetTempsOfX((*staff)->score, x), nullptr, nuance, &note, nullptr, false);
}

}  // namespace

// Least form: over the front score document's window and the script floating windows only (floating
//   palettes, the jukebox, album, tutorial, help search, online search and script editor windows
//   are not looked at; playback following is not tested); the note preview takes a plain note of
//   the current duration, or the dynamic chosen, the staff pitching the note with the palettes'
//   accidental (no tuplet or symbol group, no drum-staff cursor 9); the time markers and the note
//   heard under the mouse are left out (the target hook gives no symbol index for
//   `EcouteNoteSurvolee`, engine/playback/). No 'CURS' 200 to 296 resources are authored: cursors
//   come from the images.
void UpdateCurseurSouris(uint8_t followMouse) {
  GrafPtr garde = nullptr;
  GetPort(&garde);
  GardeCadreSelection(0);
  {
    Point sous{};
    GetMousePosition(&sous);
    WindowPtr fenetre = nullptr;
    FindWindow(sous, &fenetre);
    if (fenetre != nullptr && RappelsSouris().curseurFenetreScript(fenetre)) {
      SetPort(garde);
      return;
    }
  }
  DocumentPartition* d = RappelsSouris().documentDevant();
  if (d == nullptr) {
    if (IsAppActive()) SetCurseurNumInterne(40);
    EngineAideItem(1);
    SetPort(garde);
    return;
  }
  Point global{};
  GetMousePosition(&global);
  WindowPtr fenetre = nullptr;
  FindWindow(global, &fenetre);
  DocumentPartition* tete = d->groupHead != nullptr ? d->groupHead : d;
  if (fenetre == nullptr || tete->window == nullptr || fenetre != &tete->window->window) {
    // Over a palette or another window the score shows no preview.
    if (ApercuInsertionVisible()) UpdateEditCursor(d);
    SetPort(garde);
    return;
  }
  SetPortDocument(d);
  Point local = global;
  GlobalToLocal(&local);
  if (followMouse == 0) {
    const Point p = GetPointApercu();
    if (p.h < 0 || p.v < 0) {
      SetPort(garde);
      return;
    }
    local = p;
  }
  const ReglagesGenerauxRecord& prefs = ReglagesGeneraux();
  int32_t kind = 0, x = 0, y = 0;
  PorteeHandle staff = nullptr;
  int16_t n = RappelsSouris().curseurCible(d, PackPoint(local), prefs.IsLigneAide != 0 || prefs.BulleAideActive != 0,
                                           &kind, &staff, &x, &y);
  // The help of an insertion names the note the preview has just placed.
  const bool aide = prefs.IsLigneAide != 0 && (kind == 81 || kind == 156);
  switch (kind) {
    case 16: case 17: case 156:
      if (staff != nullptr) ApercuNote(d, staff, local, x);
      if (staff != nullptr && aide) AfficheAideNote(staff, GetTempsOfX((*staff)->score, x), nullptr, 1);
      break;
    case 63: case 77: case 81: case 97: case 139:
      if (staff != nullptr) ApercuNote(d, staff, local, x);
      if (staff != nullptr && aide) AfficheAideNote(staff, GetTempsOfX((*staff)->score, x), nullptr, 1);
      n = kind == 77 ? 95 : GetDureeBrute() > 0 ? 2 : 20;
      break;
    case 82:
      break;
    default:
      UpdateEditCursor(d);
      break;
  }
  if (n >= 0 && IsAppActive()) SetCurseurNumInterne(n);
  SetPort(garde);
}

bool IsAppActive() { return gAppActive; }
void SetAppActive(bool active) { gAppActive = active; }

void ActualiseCurseurVue() {
  gCurseur.nbActualisations++;
  OublieCurseurCourant();
  UpdateCurseurSouris(0);
}
int32_t GetNbActualisationsCurseurVue() { return gCurseur.nbActualisations; }
