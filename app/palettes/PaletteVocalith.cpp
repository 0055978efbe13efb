#include "app/palettes/PaletteVocalith.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/palettes/ConsoleMixeur.h"
#include "app/palettes/FenetresPalettes.h"
#include "app/palettes/ListePalettes.h"
#include "app/shell/CommandesReglages.h"
#include "engine/dialoghelpers/DialogHelpers.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/drawing/Drawing.h"
#include "engine/language/Language.h"
#include "engine/paths/Paths.h"
#include "engine/prefs/Prefs.h"
#include "engine/score/Document.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/carbon/IxelAppAccessors.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/text/IxelTextMeasure.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

constexpr int16_t kIdVocalith = 6025;
constexpr char kFichierDesactivation[] = "VCDisable.txt";
constexpr char kRessourcesModule[] = "Vocalith.rsr";
constexpr int16_t kMessageInstallation = 423;

struct EtatVocalith {
  DocumentPartition* doc = nullptr;
  bool desactive = false;
  bool installation = true;
  bool ressources = false;
};
EtatVocalith gVocalith;
void ResetVocalith() { gVocalith = EtatVocalith{}; }
[[maybe_unused]] const bool kVocalithReset = RegisterStateReset(StateLayer::kUpper, ResetVocalith);

DialogPtr FenetreVocalith() {
  PaletteRecord* p = TrouvePalette(kIdVocalith);
  return p != nullptr && p->Ouverte != 0 ? p->Fenetre : nullptr;
}

Rect ItemRect(DialogPtr d, int16_t item) {
  Rect r{};
  GetDialogItemRect(d, item, &r);
  return r;
}

const char* TexteBoutonInstallation() { return LangueProgramme == 0 ? "Installer" : "Install"; }

void DessineBoutonInstallation(DialogPtr d) {
  const Rect r = ItemRect(d, 2);
  if (r.right <= r.left || !IsItemVisible(d, 2)) return;
  DessineFondBouton(&r, false);
  TextFont(GetInterfaceFontNum());
  TextFace(0);
  TextSize(10);
  ForeColor(kBlackColor);
  const char* t = TexteBoutonInstallation();
  MoveToDrawCString(static_cast<int16_t>((r.left + r.right - CStringWidth(t)) / 2), static_cast<int16_t>(r.bottom - 6), t);
}

void DessineScene(DialogPtr d) {
  const Rect r = ItemRect(d, 3);
  const RGBColor fond = gVocalith.installation ? RGBColor{0xe800, 0xe800, 0xe800} : RGBColor{0x2000, 0x2000, 0x3000};
  RGBForeColor(&fond);
  PaintRect(&r);
  ForeColor(kBlackColor);
  if (!gVocalith.installation) return;
  Rect texte = r;
  InsetRect(&texte, 4, 4);
  texte.bottom = static_cast<int16_t>(std::max<int>(texte.top, ItemRect(d, 2).top - 4));
  TextFont(3);
  TextFace(0);
  TextSize(9);
  const char* message = GetChaineMessage(kMessageInstallation);
  ForeColor(kBlackColor);
  TETextBoxUTF8(message, static_cast<int32_t>(std::strlen(message)), &texte, 0);
  DessineBoutonInstallation(d);
}

void DessineItemsVocalith(DialogPtr d, int16_t item) {
  if (item == 3) DessineScene(d);
  if (item == 2) DessineBoutonInstallation(d);
}

// The install page: item 4 hidden, item 2 the install button.
void PageInstallation(DialogPtr d) {
  gVocalith.installation = true;
  if (d == nullptr) return;
  if (CountDialogItems(d) >= 4) HideDialogItem(d, 4);
  ShowDialogItem(d, 2);
}

// Least form: the singing module's resources are never installed, so the stage of singers is
//   not built: the palette shows its install page.
void OuvrePaletteVocalith(DialogPtr d) {
  if (d == nullptr) return;
  InstalleDessinItemsPalette(d, 2, 3, DessineItemsVocalith);
  if (OpenVocalithResources(true)) CloseVocalithResources();
  PageInstallation(d);
}

void FermePaletteVocalith(DialogPtr) {
  gVocalith.doc = nullptr;
  CloseVocalithResources();
}

void SuitDocumentDevant(DialogPtr d) {
  DocumentPartition* doc = GetDocumentDevant();
  if (doc == nullptr || doc->loading != 0 || doc == gVocalith.doc) return;
  gVocalith.doc = doc;
  if (d != nullptr) RafraichitPaletteVocalith();
}

void IdlePaletteVocalith(DialogPtr d) { SuitDocumentDevant(d); }
void MetAJourPaletteVocalith(DialogPtr d) { SuitDocumentDevant(d); }

void ClicPaletteVocalith(DialogPtr d, int16_t item) {
  if (d == nullptr) return;
  if (item == 2 && gVocalith.installation) {
    if (gVocalith.desactive) {
      ReactiveVocalith();
      if (OpenVocalithResources(true)) CloseVocalithResources();
      PageInstallation(d);
      InvalidePaletteChant();
      return;
    }
    OuvrePageSiteLangue(PageProduitVocalith());
    return;
  }
  if (PaletteRecord* p = GetPaletteDeFenetre(&d->window)) DeplacePalette(p);
}

int16_t SurvolItemVocalith(DialogPtr d, int16_t, Point souris) {
  if (d == nullptr) return 0;
  for (int16_t i = 1; i <= CountDialogItems(d); ++i) {
    if (!IsItemVisible(d, i)) continue;
    const Rect r = ItemRect(d, i);
    if (PtInRect(souris, &r)) return i;
  }
  return 0;
}

void AideItemVocalith(DialogPtr, int16_t) {}

}  // namespace

bool TexteDesactiveVocalith(const char* text, int64_t size) {
  if (text == nullptr || size <= 0 || size > 64) return false;
  const std::string s(text, static_cast<size_t>(size));
  size_t i = 0;
  while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
  size_t j = i;
  while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) ++j;
  if (j == i || j - i > 9) return false;
  size_t k = j;
  while (k < s.size() && std::isspace(static_cast<unsigned char>(s[k]))) ++k;
  if (k != s.size()) return false;
  return std::atoi(s.substr(i, j - i).c_str()) == 1;
}

bool LitDesactivationVocalith() {
  gVocalith.desactive = false;
  PushPath("VCDisable");
  if (VaDossierUtilisateur() == noErr) {
    if (FILE* f = OpenFileByPath(kFichierDesactivation, "rb")) {
      char texte[65];
      const size_t n = std::fread(texte, 1, sizeof texte, f);
      std::fclose(f);
      gVocalith.desactive = TexteDesactiveVocalith(texte, static_cast<int64_t>(n));
    }
  }
  PopPath("VCDisable");
  if (gVocalith.desactive) ReglagesGeneraux().VocalithActivate = 0;
  return gVocalith.desactive;
}

bool EstVocalithDesactive() { return gVocalith.desactive; }

void ReactiveVocalith() {
  PushPath("VCDisable");
  if (VaDossierUtilisateur() == noErr) DeleteFileByPath(kFichierDesactivation);
  PopPath("VCDisable");
  LitDesactivationVocalith();
}

bool OpenVocalithResources(bool) {
  gVocalith.ressources = false;
  if (gVocalith.desactive) return false;
  PushPath("Vocalith");
  if (VaDossierDataVocalith() == noErr) {
    if (FILE* f = OpenFileByPath(kRessourcesModule, "rb")) {
      std::fclose(f);
      gVocalith.ressources = true;
    }
  }
  PopPath("Vocalith");
  return gVocalith.ressources;
}

void CloseVocalithResources() { gVocalith.ressources = false; }

bool EstPageInstallationVocalith() { return gVocalith.installation; }

const char* PageProduitVocalith() { return "vocalith.html"; }

void InstallePaletteVocalith() {
  LitDesactivationVocalith();
  PaletteRecord* p = CreePalette(kIdVocalith, "Vocalith", 0, 0, 0, 0, 0, OuvrePaletteVocalith, IdlePaletteVocalith,
                                 FermePaletteVocalith, MetAJourPaletteVocalith, ClicPaletteVocalith, AideItemVocalith,
                                 nullptr, nullptr, nullptr, nullptr);
  if (p != nullptr) p->ProcSurvol = SurvolItemVocalith;
}

void RafraichitPaletteVocalith() {
  DialogPtr d = FenetreVocalith();
  if (d == nullptr) return;
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPort(&d->window.port);
  DessineScene(d);
  SetPort(saved);
}

void InvalCurseurVocalith() {
  DialogPtr d = FenetreVocalith();
  if (d != nullptr && CountDialogItems(d) >= 4) InvalDialogItemRect(d, 4);
}

void InvalidePaletteChant() {
  DialogPtr d = FenetreVocalith();
  if (d == nullptr) return;
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPort(&d->window.port);
  InvalRect(&d->window.port.portRect);
  SetPort(saved);
}

void SignaleValeurMixageVocalith(PartitionHandle, PorteeHandle staff) {
  if (staff != nullptr && (*staff)->sung != 0 && FenetreVocalith() != nullptr) RedessineItemPalette(kIdVocalith, 3);
}
