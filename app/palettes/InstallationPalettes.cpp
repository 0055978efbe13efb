/*
 * Brings the palettes up at start, takes them down at exit and ties them to menu 1006.
 * InstallePalettes registers the records, restores the saved layout, then sets the palette mode
 * and marks the palettes installed; QuittePalettes does nothing without that mark, and otherwise
 * writes the layout before closing what is open. The signal frame runs beside this: SignalePalette
 * draws it and sets a deadline, and FinSignalPalette must be called repeatedly for the frame to go
 * away. The installed mark, the signal and the ids already reported sit in one state that a state
 * reset clears.
 */
#include "app/palettes/InstallationPalettes.h"

#include <cstdio>
#include <set>

#include "app/palettes/Dock.h"
#include "app/palettes/EtatPalettes.h"
#include "app/palettes/FenetresPalettes.h"
#include "app/palettes/ConsoleMixeur.h"
#include "app/palettes/ListePalettes.h"
#include "app/palettes/PaletteJoue.h"
#include "app/palettes/PaletteClavier.h"
#include "app/palettes/PaletteDurees.h"
#include "app/palettes/PalettesNotes.h"
#include "app/palettes/PaletteGregorien.h"
#include "app/palettes/PalettesMarques.h"
#include "app/palettes/PalettesSaisie.h"
#include "app/palettes/PaletteMenu.h"
#include "app/palettes/PaletteModePage.h"
#include "app/palettes/PaletteStyles.h"
#include "app/palettes/PaletteTablature.h"
#include "app/palettes/PaletteTexteStyle.h"
#include "app/palettes/PalettesUtilisateur.h"
#include "app/palettes/PaletteEnregistre.h"
#include "app/palettes/PaletteVocalith.h"
#include "app/palettes/PlacementPalettes.h"
#include "app/palettes/TexteAide.h"
#include "engine/paths/Dossiers.h"
#include "engine/paths/FichiersApplication.h"
#include "engine/score/ReglagesGeneraux.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelShapes.h"
#include "workspace/Workspace.h"

namespace {

constexpr const char* kFichier = "Palettes.cfg";

// signal is the id of the framed palette, 0 for none, and finSignal the tick from which its frame
// may be erased; manquants holds the ids whose missing template is already in the journal.
struct EtatInstallation {
  bool installees = false;
  int16_t signal = 0;
  uint32_t finSignal = 0;
  std::set<int16_t> manquants;
};
EtatInstallation gInstallation;
void ResetInstallation() { gInstallation = EtatInstallation{}; }
[[maybe_unused]] const bool kInstallationReset = RegisterStateReset(StateLayer::kUpper, ResetInstallation);

struct LigneMenu {
  int16_t item;
  int16_t id;
};
// Searched in both directions, so each item and each id may appear once only: a duplicate would be
// hidden behind the first match.
constexpr LigneMenu kMenu1006[] = {
    {9, 6024},  {10, 6000}, {11, 6001}, {12, 6023}, {13, 6009}, {14, 6028}, {16, 6004}, {17, 6002},
    {18, 6003}, {19, 6012}, {20, 6013}, {21, 6014}, {22, 6015}, {23, 6019}, {24, 6032}, {25, 6029},
    {26, 6034}, {28, 6017}, {29, 6020}, {30, 6006}, {31, 6027}, {33, 6018}, {34, 6005}, {35, 6026},
    {39, 6010}, {40, 6011}, {41, 6025}, {42, 6033},
};

// Invalidates the whole content and updates the dialog at once, which paints over the frame. A
// closed or unknown palette is skipped, and the caller's port is put back.
void RedessineCadre(int16_t id) {
  PaletteRecord* p = TrouvePalette(id);
  if (p == nullptr || p->Fenetre == nullptr) return;
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPort(&p->Fenetre->window.port);
  InvalRect(&p->Fenetre->window.port.portRect);
  UpdateDialog(p->Fenetre, nullptr);
  SetPort(saved);
}

}  // namespace

void EnregistrePalettes() {
  InstallePaletteEdite();
  InstallePaletteJoue();
  InstallePaletteDuree();
  InstallePaletteAlteration();
  InstallePaletteSilence();
  InstallePaletteBarLine();
  InstallePaletteCibleSaut();
  InstallePaletteObjets();
  InstallePaletteClef();
  InstallePaletteAide();
  InstallePaletteMixage();
  InstallePaletteMixageComplete();
  InstallePaletteMenu();
  InstallePaletteAspect();
  InstallePalettesMarques();
  InstallePalettesUtilisateur();
  InstallePalettesNuances();
  InstallePaletteGregorien();
  InstallePaletteEnregistre();
  InstallePaletteTimeSlider();
  InstallePaletteTablature();
  CreePaletteDock();
  InstallePaletteMicrotonal();
  InstallePaletteStyles();
  InstallePaletteVuMetre();
  InstallePaletteClavier();
  InstallePaletteVocalith();
  InstallePaletteModePage();
  InstallePaletteLanceur();
  InstallePaletteTexteStyle();
}

void InstallePalettes() {
  EnregistrePalettes();
  // The folder changes below sit between PushPath and PopPath; an early return added here would
  // leave the pair unbalanced.
  PushPath("InstallePalettes");
  // The state file is read only when the user folder was reached. If either step fails, the copy
  // in the data folder is tried and the help palette is opened as well.
  bool lu = VaDossierUtilisateur() == noErr && ChargeEtatPalettes(kFichier);
  if (!lu) {
    if (VaDossierData() == noErr) ChargeEtatPalettes(kFichier);
    PaletteRecord* aide = TrouvePalette(kPaletteAide);
    // The file just read may already have opened the help palette, hence the test on Ouverte.
    if (aide != nullptr && aide->Ouverte == 0 && EstPaletteHorsDock(kPaletteAide)) OuvrePalette(aide, false, true, false);
    PlaceAideEnBasAGauche(aide);
  }
  PopPath("InstallePalettes");
  // Applies after either way of loading: with the help line set in the general settings, a layout
  // saved without the help palette still gets it.
  if (ReglagesGeneraux().IsLigneAide != 0) {
    PaletteRecord* aide = TrouvePalette(kPaletteAide);
    if (aide != nullptr && aide->Ouverte == 0 && EstPaletteHorsDock(kPaletteAide)) OuvrePalette(aide, false, true, false);
  }
  SetModePalettes(1);
  gInstallation.installees = true;
}

bool PalettesInstallees() { return gInstallation.installees; }

void QuittePalettes() {
  if (!gInstallation.installees) return;
  PushPath("QuittePalettes");
  // Palettes that were open before a hide are opened again before the state is written, so that it
  // is saved with them open. The flag is cleared even for one that may not float now.
  for (PaletteRecord* p = GetListePalettes(); p != nullptr; p = p->Suivante) {
    if (p->OuverteAvantMasquage == 0) continue;
    if (!EstFenetreDock(p->Fenetre != nullptr ? &p->Fenetre->window : nullptr) && p->Ouverte == 0 && EstPaletteHorsDock(p->Id))
      OuvrePalette(p, false, true, p->Id == 6022 || p->Id == 6025 || p->Id == 6029);
    p->OuverteAvantMasquage = 0;
  }
  // Must come before the Dock is deactivated and the palettes are closed, or the layout would be
  // saved with them shut.
  if (VaDossierUtilisateur() == noErr) SauveEtatPalettes(kFichier);
  PopPath("QuittePalettes");
  if (IsDockActive()) DesactiveDock(false);
  // Suivante is read after FermePalette, so closing a palette must leave its record in the list.
  for (PaletteRecord* p = GetListePalettes(); p != nullptr; p = p->Suivante)
    if (p->Ouverte != 0) FermePalette(p, true);
  gInstallation.installees = false;
}

int16_t PaletteDuMenu(int16_t item) {
  for (const LigneMenu& l : kMenu1006)
    if (l.item == item) return l.id;
  return -1;
}

int16_t MenuDePalette(int16_t id) {
  for (const LigneMenu& l : kMenu1006)
    if (l.id == id) return l.item;
  return 0;
}

// Asking again for the palette already framed returns at once and doesn't extend its deadline. The
// -1 that PaletteDuMenu gives for an unlisted item, such as 15, stops here too.
void SignalePalette(int16_t id) {
  if (id <= 0 || id == gInstallation.signal) return;
  // The old frame goes first, so one palette at most is framed; with no signal the id is 0 and
  // nothing is redrawn.
  EffaceSignalPalette(gInstallation.signal);
  PaletteRecord* p = TrouvePalette(id);
  if (p == nullptr || p->Fenetre == nullptr) {
    gInstallation.signal = 0;
    return;
  }
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPort(&p->Fenetre->window.port);
  PenSize(4, 4);
  const RGBColor vert{0, 65535, 20480};
  RGBForeColor(&vert);
  FrameRect(&p->Fenetre->window.port.portRect);
  // Colour and pen are set back before the port is left, since they belong to the palette's port
  // and would affect its next drawing.
  ForeColor(kBlackColor);
  PenNormal();
  SetPort(saved);
  gInstallation.signal = id;
  gInstallation.finSignal = TickCount() + 60;
}

void SignalePaletteMenu(int16_t item) { SignalePalette(PaletteDuMenu(item)); }

// Does nothing before the deadline, so it can be called at each idle pass.
void FinSignalPalette() {
  if (gInstallation.signal == 0 || TickCount() < gInstallation.finSignal) return;
  RedessineCadre(gInstallation.signal);
  gInstallation.signal = 0;
}

// Touches the screen only: signal and finSignal stay as they were, and callers that end a signal
// set them themselves.
void EffaceSignalPalette(int16_t id) {
  if (id > 0) RedessineCadre(id);
}

int16_t GetSignalPalette() { return gInstallation.signal; }

void SignaleModeleManquant(int16_t id) {
  // insert reports true only for an id not yet in the set, which limits the journal to one line
  // per palette until a state reset.
  if (gInstallation.manquants.insert(id).second) EcritJournal("Palette %d : modele DLOG/DITL absent", id);
}

void ReinitialiseChoixPalettes() {
  ResetPaletteAlteration();
  ResetPaletteBarLine();
  EffaceSelectionCibleSaut();
  ResetPaletteClef();
  ResetPaletteAspect();
  ResetChoixDuree();
  ResetSelectionSilence();
  ResetPaletteDivers();
  ResetChoixDynamiques();
  ResetChoixOttava();
  ResetMarqueDoigte();
  ResetMarqueMark2();
  ResetMarqueMark3();
  ResetPaletteMicrotonal();
  ResetTablature();
  SetModeEditionCourant(-1);
}
