#include "app/shell/APropos.h"

#include <cstdio>
#include <cstring>

#include "app/shell/Alertes.h"
#include "app/shell/DialoguesApplication.h"
#include "app/shell/RapportDiagnostic.h"
#include "engine/files/ScoreFiles.h"
#include "engine/playback/Playback.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/files/DocumentFichier.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "engine/paths/VersionApplication.h"
#include "engine/playback/Lecteur.h"
#include "engine/samples/BaseSons.h"
#include "toolkit/carbon/IxelAppDialogCalls.h"
#include "toolkit/carbon/IxelAppWindowCalls.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/controls/IxelControlDefs.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelCopyBits.h"
#include "toolkit/drawing/IxelDisplayScale.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/text/IxelTextMeasure.h"
#include "toolkit/text/IxelTEStyle.h"
#include "toolkit/text/IxelTextEdit.h"
#include "toolkit/themes/IxelAppearance.h"
#include "toolkit/themes/IxelThemeFolder.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

constexpr int16_t kDialogueAPropos = 3001;
constexpr int16_t kAlerteMerci = 139;
constexpr int16_t kMessageDevise = 242;
constexpr int16_t kTexteCredits = 128;
constexpr int16_t kLangueJaponaise = 5;

struct TexteDefilant {
  Rect item{};
  PortRecord* image = nullptr;
  Rect rectImage{};
  int32_t decalage = 0;
  uint32_t prochain = 0;
  bool enTraitement = false;  // the step is polling events
};
TexteDefilant gDefilant;
// The image belongs to the ports a reset takes down: the record is only forgotten.
void OublieTexteDefilant() { gDefilant = TexteDefilant{}; }
const bool kTexteDefilantReset = RegisterStateReset(StateLayer::kUpper, OublieTexteDefilant);

void DessineItemVersion(DialogPtr dialog, int16_t item) {
  Rect r;
  if (!GetDialogItemRect(dialog, item, &r)) return;
  char version[64] = "";
  GetVersionApplication(version, sizeof version);
  TextFace(1);
  const int16_t n = static_cast<int16_t>(std::strlen(version));
  MoveTo(static_cast<int16_t>((r.left + r.right - TextWidth(version, 0, n)) / 2), static_cast<int16_t>(r.bottom - 4));
  IxelDrawText(version, 0, n);
  TextFace(0);
}

void DessineCadreGroupe(DialogPtr dialog, int16_t item) {
  Rect r;
  if (GetDialogItemRect(dialog, item, &r)) DrawThemePrimaryGroup(&r, 1);
}

// The item drawn where the text stands now: the scroll and its event polling belong to the
// dialog's loop, so that drawing the item while events are polled does not poll again.
void DessineTexteDefilant(DialogPtr dialog, int16_t) { DessineEtapeDefilant(dialog); }

// The credits text, centred, in a record of the current port from top.
TEHandle TexteCredits(Handle texte, Handle styles, int16_t top, int16_t largeur) {
  const Rect cadre{top, 0, static_cast<int16_t>(top + 32000), largeur};
  TEHandle te = TENewFromTextResources(texte, styles, &cadre, &cadre);
  if (te == nullptr) return nullptr;
  TESetAlignment(1, te);
  (*te)->eraseLines = 0;  // the image's background stays as erased
  TECalText(te);
  return te;
}

int16_t HauteurTexte(TEHandle te) {
  const int32_t n = (*te)->nLines;
  return static_cast<int16_t>(n > 0 ? TEGetHeight(n - 1, 0, te) : 0);
}

// Message 242 pushed to the right of the item with blanks, measured in the font the item's
// text is drawn in (a few pixels to spare, so that the line never wraps).
void AligneADroite(DialogPtr dialog, int16_t item, const char* texte) {
  Rect r;
  int16_t genre = 0;
  Handle controle = nullptr;
  GetDialogItem(dialog, item, &genre, &controle, &r);
  if (controle == nullptr) return;
  PortRecord* avant = CurrentPort();
  SetPort(&dialog->window.port);
  ApplyControlFont(reinterpret_cast<ControlHandle>(controle));
  char ligne[256];
  size_t n = std::strlen(texte);
  if (n > 200) n = 200;
  std::memcpy(ligne, texte, n);
  ligne[n] = 0;
  const int16_t largeur = static_cast<int16_t>(r.right - r.left - 8);
  // One more blank in front while the text still fits, up to 200 characters.
  while (n < 200) {
    std::memmove(ligne + 1, ligne, n + 1);
    ligne[0] = ' ';
    if (MeasureUTF8TextWidth(ligne, 0, static_cast<int32_t>(n + 1)) > largeur) {
      std::memmove(ligne, ligne + 1, n + 1);
      break;
    }
    ++n;
  }
  SetPort(avant);
  SetTexteItem(dialog, item, ligne);
}

void TexteTemps(char* out, size_t size) {
  uint32_t execution = 0, utilisation = 0;
  GetTempsCumules(&execution, &utilisation);
  std::snprintf(out, size, "%ldh %ldmin %ldsec / Util: %ldh %ldmin %ldsec", static_cast<long>(execution / 3600),
                static_cast<long>(execution / 60 % 60), static_cast<long>(execution % 60),
                static_cast<long>(utilisation / 3600), static_cast<long>(utilisation / 60 % 60),
                static_cast<long>(utilisation % 60));
}

// Least form: the background music is not started: the installation's Data folder ships no
//   "generic.mus" to play, so no score window is made for it.
DocumentPartition* DemarreMusiqueFond() { return nullptr; }

}  // namespace

bool PrepareTexteDefilant(DialogPtr dialog, int16_t item, int16_t resourceId) {
  LibereTexteDefilant();
  if (dialog == nullptr || !GetDialogItemRect(dialog, item, &gDefilant.item)) return false;
  Handle texte = GetResource(FourCC("TEXT"), resourceId);
  if (texte == nullptr) return false;
  Handle styles = GetResource(FourCC("styl"), resourceId);
  const int16_t largeur = static_cast<int16_t>(gDefilant.item.right - gDefilant.item.left);
  const int16_t hauteurItem = static_cast<int16_t>(gDefilant.item.bottom - gDefilant.item.top);
  // Measured in the dialog, then drawn into the image one item height down: the text comes in
  // from the bottom and leaves at the top.
  SetPort(&dialog->window.port);
  TEHandle mesure = TexteCredits(texte, styles, 0, largeur);
  if (mesure == nullptr) return false;
  const int16_t hauteurTexte = HauteurTexte(mesure);
  TEDispose(mesure);
  const int16_t hauteur = static_cast<int16_t>(hauteurTexte + 2 * hauteurItem);
  gDefilant.image = NewOffscreenPort(largeur, hauteur, 32, GetDefaultWindowScale());
  if (gDefilant.image != nullptr) {
    const RGBColor fond = dialog->window.port.backColor;
    SetPort(gDefilant.image);
    gDefilant.rectImage = Rect{0, 0, hauteur, largeur};
    // Erased after the record is made (making it may draw), then drawn once.
    TEHandle te = TexteCredits(texte, styles, hauteurItem, largeur);
    RGBBackColor(&fond);
    EraseRect(&gDefilant.rectImage);
    if (te != nullptr) {
      TEUpdate(&gDefilant.rectImage, te);
      TEDispose(te);
    }
  }
  gDefilant.decalage = 0;
  gDefilant.prochain = 0;
  SetPort(&dialog->window.port);
  SelectWindow(&dialog->window);
  return gDefilant.image != nullptr;
}

void DessineEtapeDefilant(DialogPtr dialog) {
  if (gDefilant.image == nullptr || dialog == nullptr) return;
  PortRecord* avant = CurrentPort();
  SetPort(&dialog->window.port);
  EraseRect(&gDefilant.item);
  const int16_t hauteurItem = static_cast<int16_t>(gDefilant.item.bottom - gDefilant.item.top);
  Rect source{static_cast<int16_t>(gDefilant.decalage), 0, static_cast<int16_t>(gDefilant.decalage + hauteurItem),
              static_cast<int16_t>(gDefilant.item.right - gDefilant.item.left)};
  // The image's background pixels leave the dialog's own background in place.
  CopyBits(GetPortBitMapForCopyBits(gDefilant.image), GetPortBitMapForCopyBits(&dialog->window.port), &source,
           &gDefilant.item, kCopyModeTransparent, nullptr);
  SetPort(avant);
}

void DefileTexte(DialogPtr dialog) { DefileTexteA(dialog, TickCount()); }

void DefileTexteA(DialogPtr dialog, uint32_t maintenant) {
  if (gDefilant.image == nullptr || dialog == nullptr || gDefilant.enTraitement) return;
  if (maintenant < gDefilant.prochain) return;
  DessineEtapeDefilant(dialog);
  const int16_t hauteurItem = static_cast<int16_t>(gDefilant.item.bottom - gDefilant.item.top);
  ++gDefilant.decalage;
  if (gDefilant.decalage > gDefilant.rectImage.bottom - hauteurItem) gDefilant.decalage = 0;
  gDefilant.prochain = maintenant + 2;
  // Events polled meanwhile may draw the dialog again: no step nests in this one.
  gDefilant.enTraitement = true;
  TraiteEvenementsDialogues();
  gDefilant.enTraitement = false;
}

void LibereTexteDefilant() {
  if (gDefilant.image != nullptr) DisposePort(gDefilant.image);
  gDefilant = TexteDefilant{};
}

int32_t GetDecalageTexteDefilant() { return gDefilant.decalage; }
int32_t GetHauteurTexteDefilant() { return gDefilant.rectImage.bottom; }

// Least form: the debug counters of the score window (Shift and a click) are missing.
int16_t DialogueAPropos() {
  ContexteDialogue ctx;
  DialogPtr d = OuvreDialog(kDialogueAPropos, 1, 0, 0, 1, &ctx);
  if (d == nullptr) return 0;
  // The Japanese interface's texts in its small font, unless the dialog has a font table.
  if (LangueProgramme == kLangueJaponaise) CarboniseAdapteStaticText(d, kDialogueAPropos, -2, 8);
  SetDialogCancelItem(d, 1);
  DefAfficheItem(d, 4, DessineItemVersion);
  char texte[1024];
  GetTexteBaseDeSon(texte);
  SetTexteItem(d, 5, texte);
  GetDescriptionMachine(texte);
  SetTexteItem(d, 7, texte);
  const char* devise = GetChaineMessage(kMessageDevise);
  if (LangueProgramme == kLangueJaponaise) SetTexteItem(d, 8, devise ? devise : "");
  else AligneADroite(d, 8, devise ? devise : "");
  TexteTemps(texte, sizeof texte);
  SetTexteItem(d, 6, texte);
  PrepareTexteDefilant(d, 9, kTexteCredits);
  DefAfficheItem(d, 9, DessineTexteDefilant);
  DocumentPartition* musique = GetPartitionCourante() == nullptr ? DemarreMusiqueFond() : nullptr;
  DefAfficheItem(d, 10, DessineCadreGroupe);
  const int32_t attente = SetAttenteDialogue(0);
  SelectWindow(&d->window);
  int16_t item = kDialogueRien;
  do {
    DialogueModal(&ctx, &item, nullptr, nullptr);
    if (item == 3) {
      AlerteRessource(kAlerteMerci);
    } else if (item == 4) {
      char date[64];
      std::snprintf(date, sizeof date, "Compilation date : %s,%s", __DATE__, __TIME__);
      Avertissement(nullptr, 0, date);
    }
    DefileTexte(d);
    if (item == kDialogueRien && ModalDialogCannotBeAnswered(d, nullptr)) break;
  } while (item != 1);
  SetAttenteDialogue(attente);
  LibereTexteDefilant();
  if (musique != nullptr && EstPartitionCourante(musique)) StoppeLecture(1, 0);
  FermeDialog(&ctx);
  return 1;
}
