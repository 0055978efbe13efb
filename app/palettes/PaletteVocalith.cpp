/*
 * Shows the singing staves of the front document as figures on a stage, or an install page when
 * the singing module's file is not found or is disabled. A figure's place stands for the staff's
 * pan and its size and height for the volume, so dragging it writes both values and passes them to
 * the mixers. RectChanteur turns the two values into a rectangle and PlaceChanteurSouris turns a
 * mouse point back into them, so their constants must change together. The state in gVocalith
 * chooses the page, and the on/off switch and the slider live in the general settings, which are
 * written out after a click changes them.
 */
#include "app/palettes/PaletteVocalith.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/palettes/ConsoleMixeur.h"
#include "app/palettes/FenetresPalettes.h"
#include "app/palettes/ListePalettes.h"
#include "app/shell/CommandesReglages.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/score/Document.h"
#include "engine/score/PorteeQueries.h"
#include "engine/drawing/JeuPictures.h"
#include "engine/language/Messages.h"
#include "engine/paths/Dossiers.h"
#include "engine/prefs/PrefsGenerales.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/score/Partition.h"
#include "toolkit/carbon/IxelAppWindowCalls.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/events/IxelBackEndServices.h"
#include "toolkit/events/IxelInputState.h"
#include "toolkit/carbon/IxelAppAccessors.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/text/IxelTextMeasure.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

constexpr char kFichierDesactivation[] = "VCDisable.txt";
constexpr char kRessourcesModule[] = "Vocalith.rsr";
constexpr int16_t kMessageInstallation = 423;

struct EtatVocalith {
  // The document whose staves are shown, borrowed and not owned: it is compared with the front
  // document by address and dropped when the palette closes.
  DocumentPartition* doc = nullptr;
  // True when the disabling file holds 1; read at installation and again by ReactiveVocalith.
  bool desactive = false;
  // True while the install page shows. It starts true, and only PageScene clears it.
  bool installation = true;
  bool ressources = false;
};
EtatVocalith gVocalith;
void ResetVocalith() { gVocalith = EtatVocalith{}; }
[[maybe_unused]] const bool kVocalithReset = RegisterStateReset(StateLayer::kUpper, ResetVocalith);

DialogPtr FenetreVocalith() {
  PaletteRecord* p = TrouvePalette(kPalVocalith);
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
  // The scene calls this too, so a hidden or empty button has to be refused here.
  if (r.right <= r.left || !IsItemVisible(d, 2)) return;
  DessineFondBouton(&r, false);
  TextFont(GetInterfaceFontNum());
  TextFace(0);
  TextSize(10);
  ForeColor(kBlackColor);
  const char* t = TexteBoutonInstallation();
  MoveToDrawCString(static_cast<int16_t>((r.left + r.right - CStringWidth(t)) / 2), static_cast<int16_t>(r.bottom - 6), t);
}

// Paints the plain background of item 3 and, on the install page, the message and the button. The
// singers are drawn by DessineSceneChanteurs instead.
void DessineScene(DialogPtr d) {
  const Rect r = ItemRect(d, 3);
  const RGBColor fond = gVocalith.installation ? RGBColor{0xe800, 0xe800, 0xe800} : RGBColor{0x2000, 0x2000, 0x3000};
  RGBForeColor(&fond);
  PaintRect(&r);
  ForeColor(kBlackColor);
  if (!gVocalith.installation) return;
  Rect texte = r;
  InsetRect(&texte, 4, 4);
  // The text stops 4 pixels above the button; the max keeps the box from turning upside down when
  // the button sits near the top.
  texte.bottom = static_cast<int16_t>(std::max<int>(texte.top, ItemRect(d, 2).top - 4));
  TextFont(3);
  TextFace(0);
  TextSize(9);
  const char* message = GetChaineMessage(kMessageInstallation);
  ForeColor(kBlackColor);
  TETextBoxUTF8(message, static_cast<int32_t>(std::strlen(message)), &texte, 0);
  // The button is drawn after the background, which would cover it if the order were reversed.
  DessineBoutonInstallation(d);
}

bool ChantOn() { return ReglagesGeneraux().VocalithActivate != 0; }

// The sung staves of the shown document, the farthest (smallest depth) first.
std::vector<PorteeHandle> Chanteurs() {
  std::vector<PorteeHandle> out;
  DocumentPartition* doc = gVocalith.doc;
  PartitionHandle score = doc != nullptr ? doc->currentScore : nullptr;
  if (score == nullptr) return out;
  for (int16_t i = 0; i < (*score)->staffCount; ++i) {
    PorteeHandle staff = (*score)->staves[i];
    // A staff must be able to sing and also have its playbackSwitch2 on to stand on the stage.
    if (staff != nullptr && EstPorteeChantanteVocalith(staff) && (*staff)->playbackSwitch2 != 0) out.push_back(staff);
  }
  // The volume serves as depth. Drawing in this order lets near figures cover far ones, and
  // ChanteurSous walks the list backwards to match. The sort is stable, so staves of equal volume
  // keep their order in the score and do not swap places between two redraws.
  std::stable_sort(out.begin(), out.end(), [](PorteeHandle a, PorteeHandle b) { return (*a)->volume < (*b)->volume; });
  return out;
}

// Draws one figure in its rectangle with its name below. For a rectangle 32 wide and 64 high, the
// head is a 16 by 16 disc centred at the top and the body takes the 48 pixels under it. It leaves
// the clip set to the label, so the caller must set its own clip again before drawing anything
// else.
void DessineChanteur(const Rect& r, PorteeHandle staff) {
  const int16_t w = static_cast<int16_t>(r.right - r.left), h = static_cast<int16_t>(r.bottom - r.top);
  const RGBColor corps{0x3000, 0x6000, 0xD000}, tete{0xF000, 0xC800, 0xA000};
  Rect t{r.top, static_cast<int16_t>(r.left + w / 4), static_cast<int16_t>(r.top + w / 2), static_cast<int16_t>(r.right - w / 4)};
  Rect c{static_cast<int16_t>(t.bottom), r.left, r.bottom, r.right};
  RGBForeColor(&corps);
  PaintRoundRect(&c, static_cast<int16_t>(w / 2), static_cast<int16_t>(w / 2));
  RGBForeColor(&tete);
  PaintOval(&t);
  ForeColor(kBlackColor);
  // The name label under the figure, at most 64 pixels wide.
  const char* nom = GetNomPortee(staff);
  const char* texte = nom != nullptr && nom[0] != 0 ? nom : "[...]";
  TextFont(3);
  TextFace(0);
  TextSize(10);
  // A text 40 pixels wide gets a 42-pixel label; one of 80 is held to 64 and the clip below cuts
  // the rest.
  const int16_t large = static_cast<int16_t>(std::min<int>(64, CStringWidth(texte) + 2));
  const int16_t cx = static_cast<int16_t>((r.left + r.right) / 2);
  Rect l{static_cast<int16_t>(r.bottom + 4), static_cast<int16_t>(cx - large / 2), static_cast<int16_t>(r.bottom + 16),
         static_cast<int16_t>(cx + large / 2 + 1)};
  const RGBColor fond{0xC000, 0xC000, 0xC000};
  RGBForeColor(&fond);
  PaintRect(&l);
  ForeColor(kBlackColor);
  ClipRect(&l);
  MoveToDrawCString(static_cast<int16_t>(l.left + 1), static_cast<int16_t>(l.bottom - 2), texte);
  (void)h;
}

void DessineInterrupteur(DialogPtr d) {
  // The same function gives the rectangle that ClicScene tests, so the drawn switch and its active
  // area agree.
  const Rect s = RectInterrupteurVocalith(ItemRect(d, 3));
  const RGBColor boitier{0x4000, 0x4000, 0x4000};
  RGBForeColor(&boitier);
  PaintRoundRect(&s, 8, 8);
  const Rect lampe{static_cast<int16_t>(s.top + 4), static_cast<int16_t>(s.left + 4), static_cast<int16_t>(s.top + 10),
                   static_cast<int16_t>(s.left + 10)};
  const RGBColor vert{0, 0xFFFF, 0}, rouge{0xFFFF, 0, 0};
  RGBForeColor(ChantOn() ? &vert : &rouge);
  PaintOval(&lampe);
  ForeColor(kWhiteColor);
  MoveTo(static_cast<int16_t>(lampe.left + 1), static_cast<int16_t>(lampe.top + 1));
  LineTo(static_cast<int16_t>(lampe.left + 2), static_cast<int16_t>(lampe.top + 1));
  ForeColor(kBlackColor);
}

void DessineSceneChanteurs(DialogPtr d) {
  const Rect r = ItemRect(d, 3);
  RgnHandle clip = NewRgn();
  // The caller's clip is kept and put back at the end, since the drawing changes it several times.
  // If no region could be made, the clip stays on the stage.
  if (clip != nullptr) GetClip(clip);
  ClipRect(&r);
  // The stage when singing is on, the curtain when it is off.
  const RGBColor scene{0x2000, 0x2000, 0x3000}, rideau{0x8000, 0x0800, 0x1000};
  RGBForeColor(ChantOn() ? &scene : &rideau);
  PaintRect(&r);
  ForeColor(kBlackColor);
  const std::vector<PorteeHandle> chanteurs = Chanteurs();
  if (ChantOn() && !chanteurs.empty()) {
    for (PorteeHandle staff : chanteurs) {
      // The previous figure left the clip on its own label; without this reset the next one would
      // be cut off.
      ClipRect(&r);
      DessineChanteur(RectChanteur(r, (*staff)->pan, (*staff)->volume), staff);
    }
    ClipRect(&r);
  } else if (ChantOn()) {
    ForeColor(kWhiteColor);
    TextFont(20);
    // An empty stage shows a plus sign at a quarter of its height, with at least size 1 so that a
    // tiny stage does not ask for size 0.
    TextSize(static_cast<float>(std::max(1, (r.bottom - r.top) / 4)));
    MoveToDrawCString(static_cast<int16_t>((r.left + r.right - CStringWidth("+")) / 2),
                      static_cast<int16_t>((r.top + r.bottom) / 2 + (r.bottom - r.top) / 10), "+");
    ForeColor(kBlackColor);
  }
  // The switch comes last, over any figure, and is drawn with singing off too, since it can turn
  // it on again.
  DessineInterrupteur(d);
  if (clip != nullptr) {
    SetClip(clip);
    DisposeRgn(clip);
  }
}

// The slider of "VocalithDeffered": its track and the value's mark.
Rect PisteCurseur(const Rect& r) {
  // A bar 4 pixels high, 16 in from each side: 184 pixels long in an item 216 wide. Drawing and
  // clicks share it, so the mark stays under the mouse.
  return Rect{static_cast<int16_t>(r.bottom - 12), static_cast<int16_t>(r.left + 16), static_cast<int16_t>(r.bottom - 8),
              static_cast<int16_t>(r.right - 16)};
}

void DessineCurseurDiffere(DialogPtr d) {
  const Rect r = ItemRect(d, 4);
  ForeColor(kBlackColor);
  PaintRect(&r);
  const Rect piste = PisteCurseur(r);
  const RGBColor bleu{0, 0x2000, 0x8000};
  RGBForeColor(&bleu);
  PaintRect(&piste);
  // The stored setting is clamped for display only and is not corrected here.
  const int16_t v = static_cast<int16_t>(std::clamp<int>(ReglagesGeneraux().VocalithDeffered, 0, 100));
  // On a track from 16 to 200, a value of 50 puts the mark at 16 + 50 * 184 / 100 = 108.
  const int16_t x = static_cast<int16_t>(piste.left + v * (piste.right - piste.left) / 100);
  const Rect marque{static_cast<int16_t>(piste.top - 4), static_cast<int16_t>(x - 3), static_cast<int16_t>(piste.bottom + 4),
                    static_cast<int16_t>(x + 3)};
  ForeColor(kWhiteColor);
  PaintRect(&marque);
  TextFont(3);
  TextFace(0);
  TextSize(9);
  char texte[16];
  std::snprintf(texte, sizeof texte, "%d%%", v);
  MoveToDrawCString(static_cast<int16_t>((r.left + r.right - CStringWidth(texte)) / 2), static_cast<int16_t>(r.top + 12), texte);
  ForeColor(kBlackColor);
}

void DessineItemsVocalith(DialogPtr d, int16_t item) {
  if (item == 3) gVocalith.installation ? DessineScene(d) : DessineSceneChanteurs(d);
  if (item == 2) DessineBoutonInstallation(d);
  if (item == 4 && !gVocalith.installation) DessineCurseurDiffere(d);
}

// Redraws the stage at once, without waiting for an update event, so that a drag shows as it goes.
// The port is set and restored because drawing goes to the current one.
void RedessineScene(DialogPtr d) {
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPort(&d->window.port);
  DessineSceneChanteurs(d);
  SetPort(saved);
}

// The install page: item 4 hidden, item 2 the install button.
void PageInstallation(DialogPtr d) {
  gVocalith.installation = true;
  if (d == nullptr) return;
  if (CountDialogItems(d) >= 4) HideDialogItem(d, 4);
  ShowDialogItem(d, 2);
}

// The scene: the stage and the slider, the install button hidden; laid out at the stored size.
void PageScene(DialogPtr d) {
  gVocalith.installation = false;
  if (d == nullptr) return;
  HideDialogItem(d, 2);
  if (CountDialogItems(d) >= 4) ShowDialogItem(d, 4);
  // Only the size is used from here on: the stored one when it is not empty, else the window's
  // own.
  Rect r = d->window.port.portRect;
  if (PaletteRecord* p = TrouvePalette(kPalVocalith); p != nullptr && p->Position.right > p->Position.left)
    r = p->Position;
  PlaceFenetreVocalith(d, static_cast<int16_t>(r.right - r.left), static_cast<int16_t>(r.bottom - r.top));
}

// Scene mode when the module's resources open (they stay open until the palette closes);
// the install page otherwise.
void OuvrePaletteVocalith(DialogPtr d) {
  if (d == nullptr) return;
  // The drawing procedure covers items 2 to 4 and looks at the page itself, so it is installed
  // once, before the page is chosen.
  InstalleDessinItemsPalette(d, 2, 4, DessineItemsVocalith);
  if (OpenVocalithResources(true))
    PageScene(d);
  else
    PageInstallation(d);
}

void FermePaletteVocalith(DialogPtr) {
  // Forgetting the document makes the next opening take the front one as new, even if it is the
  // same.
  gVocalith.doc = nullptr;
  CloseVocalithResources();
}

void SuitDocumentDevant(DialogPtr d) {
  DocumentPartition* doc = GetDocumentDevant();
  // With no front document, or one still loading, the palette keeps what it shows. The address
  // test stops the idle call from redrawing each time.
  if (doc == nullptr || doc->loading != 0 || doc == gVocalith.doc) return;
  gVocalith.doc = doc;
  if (d != nullptr) RafraichitPaletteVocalith();
}

void IdlePaletteVocalith(DialogPtr d) { SuitDocumentDevant(d); }
void MetAJourPaletteVocalith(DialogPtr d) { SuitDocumentDevant(d); }

// The singer under the mouse, the nearest first; null when none.
PorteeHandle ChanteurSous(const Rect& scene, Point souris) {
  const std::vector<PorteeHandle> chanteurs = Chanteurs();
  // From the end of the list, so from the figure drawn last: where two overlap, the click goes to
  // the one seen on top.
  for (auto it = chanteurs.rbegin(); it != chanteurs.rend(); ++it) {
    const Rect r = RectChanteur(scene, (**it)->pan, (**it)->volume);
    if (PtInRect(souris, &r)) return *it;
  }
  return nullptr;
}

// Least form: the stage takes a click on a singer (singing turned on, the drag of pan and depth)
//   and the switch; the singer's pop-up menu (list 10002), the language markers, the info, settings
//   and shape-note buttons and the voice editor on an empty stage wait for the singing module,
//   whose resources are never installed.
void ClicScene(DialogPtr d, Point souris) {
  const Rect scene = ItemRect(d, 3);
  // Figures are tested before the switch, so one standing over it takes the click. The test does
  // not look at whether singing is on: a click on the closed curtain where a singer stands opens
  // the stage.
  if (PorteeHandle staff = ChanteurSous(scene, souris)) {
    if (!ChantOn()) {
      ReglagesGeneraux().VocalithActivate = 1;
      WriteSetupTheme();
      RedessineScene(d);
    }
    // Held: the singer follows the mouse, its pan and depth going to the mixers at each move.
    const Rect depart = RectChanteur(scene, (*staff)->pan, (*staff)->volume);
    // The distance from the mouse to the figure's feet and centre, added back at each move so that
    // the figure does not jump under the pointer when the drag starts.
    const Point prise{static_cast<int16_t>(depart.bottom - souris.v), static_cast<int16_t>((depart.left + depart.right) / 2 - souris.h)};
    Point avant = souris;
    while (Button()) {
      Point ici{};
      GetMouse(&ici);
      // No value is written until the mouse moves, so a simple click leaves pan and volume as they
      // were. The short sleep keeps the wait from using the processor fully.
      if (ici.h == avant.h && ici.v == avant.v) {
        MicroSleep(5);
        continue;
      }
      avant = ici;
      int16_t pan = 0, profondeur = 0;
      // The present volume goes in because the width of the pan range depends on depth; the new
      // depth takes effect on it at the next move.
      PlaceChanteurSouris(scene, ici, prise, (*staff)->volume, &pan, &profondeur);
      (*staff)->pan = pan;
      (*staff)->volume = profondeur;
      PartitionHandle score = (*staff)->score;
      RedessineKnobMixageSiOuvert(score, staff, kMixagePan, pan);
      RedessineKnobMixageSiOuvert(score, staff, kMixageVolume, profondeur);
      UpdateMixerStrips(score, staff, kMixagePan, pan);
      UpdateMixerStrips(score, staff, kMixageVolume, profondeur);
      // Singers are sorted again at each redraw, so a figure dragged forward passes in front of
      // the others during the drag.
      RedessineScene(d);
    }
    return;
  }
  const Rect interrupteur = RectInterrupteurVocalith(scene);
  if (PtInRect(souris, &interrupteur)) {
    ReglagesGeneraux().VocalithActivate = ChantOn() ? 0 : 1;
    WriteSetupTheme();
    RedessineScene(d);
  }
}

void ClicCurseur(DialogPtr d, Point souris) {
  const Rect r = ItemRect(d, 4);
  const Rect coin{static_cast<int16_t>(r.bottom - 8), static_cast<int16_t>(r.right - 8), r.bottom, r.right};
  // The bottom-right 8 by 8 corner of the slider resizes the window. It is tested first, so it
  // never changes the value.
  if (PtInRect(souris, &coin)) {
    SuitTaillePalette(
        TrouvePalette(kPalVocalith),
        [](Rect n, void* user) {
          PlaceFenetreVocalith(static_cast<DialogPtr>(user), static_cast<int16_t>(n.right - n.left),
                               static_cast<int16_t>(n.bottom - n.top));
        },
        d);
    return;
  }
  const Rect piste = PisteCurseur(r);
  // At least 1, since it divides below.
  const int32_t largeur = std::max(1, piste.right - piste.left);
  Point ici = souris;
  do {
    // The reverse of the drawing: on a track from 16 to 200, the mouse at 108 gives 92 * 100 / 184
    // = 50. Beyond the ends the value stays at 0 or 100.
    ReglagesGeneraux().VocalithDeffered = static_cast<int16_t>(std::clamp<int32_t>((ici.h - piste.left) * 100 / largeur, 0, 100));
    GrafPtr saved = nullptr;
    GetPort(&saved);
    SetPort(&d->window.port);
    DessineCurseurDiffere(d);
    SetPort(saved);
    // The value is set and drawn before the button is tested, so a quick click counts even if the
    // button is already up.
    if (!Button()) break;
    GetMouse(&ici);
  } while (true);
  // The settings are written once, after release, and not at each step of the drag.
  WriteSetupTheme();
}

// Sends the click to the scene or the slider, with the window's port set so that GetMouse gives
// local coordinates. On the install page, item 2 lifts the disabling if there is one, else opens
// the product page. What remains moves the palette, the install page's background included.
void ClicPaletteVocalith(DialogPtr d, int16_t item) {
  if (d == nullptr) return;
  if (!gVocalith.installation && (item == 3 || item == 4)) {
    GrafPtr saved = nullptr;
    GetPort(&saved);
    SetPort(&d->window.port);
    Point souris{};
    GetMouse(&souris);
    if (item == 3) ClicScene(d, souris);
    if (item == 4) ClicCurseur(d, souris);
    SetPort(saved);
    return;
  }
  if (item == 2 && gVocalith.installation) {
    if (gVocalith.desactive) {
      ReactiveVocalith();
      // Lifting the disabling is not enough for the scene: the module's file must open as well,
      // else the install page stays.
      if (OpenVocalithResources(true))
        PageScene(d);
      else
        PageInstallation(d);
      InvalidePaletteChant();
      return;
    }
    OuvrePageSiteLangue(PageProduitVocalith());
    return;
  }
  if (PaletteRecord* p = GetPaletteDeFenetre(&d->window)) DeplacePalette(p);
}

// Returns the first visible item under the mouse, in number order, or 0 when there is none.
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

// True only for text made of one number equal to 1, with white space allowed around it. " 1"
// followed by a line end is accepted, as is "01"; "1 2", "1x", "-1" and an empty text are refused.
bool TexteDesactiveVocalith(const char* text, int64_t size) {
  if (text == nullptr || size <= 0 || size > 64) return false;
  const std::string s(text, static_cast<size_t>(size));
  size_t i = 0;
  while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
  size_t j = i;
  while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) ++j;
  // Nine digits at most, so the number fits the int that atoi returns.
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
      // One byte more than the 64 that TexteDesactiveVocalith accepts: a longer file fills all 65
      // and is refused by its size, instead of being judged on its beginning.
      char texte[65];
      const size_t n = std::fread(texte, 1, sizeof texte, f);
      std::fclose(f);
      gVocalith.desactive = TexteDesactiveVocalith(texte, static_cast<int64_t>(n));
    }
  }
  PopPath("VCDisable");
  // Singing is turned off in memory along with the module. Nothing turns it on again here, so
  // after ReactiveVocalith it stays off until a click on the scene.
  if (gVocalith.desactive) ReglagesGeneraux().VocalithActivate = 0;
  return gVocalith.desactive;
}

bool EstVocalithDesactive() { return gVocalith.desactive; }

void ReactiveVocalith() {
  PushPath("VCDisable");
  if (VaDossierUtilisateur() == noErr) DeleteFileByPath(kFichierDesactivation);
  PopPath("VCDisable");
  // The file is read again instead of the flag being cleared, so if the deletion failed the module
  // stays disabled.
  LitDesactivationVocalith();
}

// Least form: nothing is offered and false returned: the figures (icons 20000-20400, list 10008)
//   and the colour dialog 10007 are the singing module's resources, which wait for the singing
//   synthesis.
bool ChoisitSilhouette(PorteeHandle staff) {
  if (!EstPorteeChantanteVocalith(staff) || !OpenVocalithResources(true)) return false;
  CloseVocalithResources();
  return false;
}

// Least form: nothing is offered and false returned: the figures (icons 20000-20400, list 10008)
//   and the colour dialog 10007 are the singing module's resources, which wait for the singing
//   synthesis.
bool ChoisitCouleursSilhouette(PorteeHandle staff) {
  if (!EstPorteeChantanteVocalith(staff) || !OpenVocalithResources(true)) return false;
  CloseVocalithResources();
  return false;
}

// Tells whether the module can be used: not disabled, and its file opens for reading. The file is
// closed at once and only the result is kept. The flag is cleared first, so each early exit
// reports false.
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
  // Read before the palette exists, so the first opening already knows whether the module is
  // disabled.
  LitDesactivationVocalith();
  PaletteRecord* p = CreePalette(kPalVocalith, "Vocalith", 0, 0, 0, 0, 0, OuvrePaletteVocalith, IdlePaletteVocalith,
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
  // Only marks the slider for redrawing, which is enough when the setting changed elsewhere.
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
  // A changed mixer value can move or resize a figure, so the whole stage is redrawn, not just one
  // singer.
  if (staff != nullptr && (*staff)->sung != 0 && FenetreVocalith() != nullptr) RedessineItemPalette(kPalVocalith, 3);
}

bool EstPorteeChantanteVocalith(PorteeHandle staff) {
  if (staff == nullptr) return false;
  const PorteeRecord& p = **staff;
  const bool premier = p.sung != 0, second = p.singingState.bloc.tete.chante != 0;
  switch (p.kind) {
    // Plain chant sings whatever its flags. The next three kinds sing with either flag, type 3
    // only with the first, and other kinds do not sing.
    case TypePorteePlainChant: return true;
    case TypePorteeNotation:
    case TypePorteeTablature:
    case TypePorteePianoRoll: return premier || second;
    case TypePorteeType3: return premier;
    default: return false;
  }
}

// On a stage 216 by 200 at the origin, volume 127 gives the factor 1, a figure 32 by 64 with its
// feet at 150; volume 0 gives 0.75, 24 by 48 with its feet at 137, so farther away. At volume 127,
// pan 0 centres it at 20 and pan 127 at 196. A larger stage spreads the places but does not
// enlarge the figures.
Rect RectChanteur(const Rect& scene, int16_t pan, int16_t profondeur) {
  const double W = scene.right - scene.left, H = scene.bottom - scene.top;
  const double sx = W / 216.0, sy = H / 200.0;
  const double f = 0.75 + profondeur / 508.0;
  const double largeur = 32 * f, hauteur = 64 * f;
  const double bas = scene.top + 150 * sy - 13 * sy * (127 - profondeur) / 127.0;
  const double centre = (scene.left + scene.right) / 2.0 + f * (W - 40 * sx) * (pan - 63.5) / 127.0;
  return Rect{static_cast<int16_t>(std::lround(bas - hauteur)), static_cast<int16_t>(std::lround(centre - largeur / 2)),
              static_cast<int16_t>(std::lround(bas)), static_cast<int16_t>(std::lround(centre + largeur / 2))};
}

double FacteurChanteur(int16_t profondeur) { return 0.75 + profondeur / 508.0; }

// The reverse of RectChanteur. On the 216 by 200 stage, feet at 150 give depth 127 and feet at 137
// give 0; a centre at 196 with depth 127 gives (0.5 + 88 / 176) * 127 = 127. Both results are held
// between 0 and 127, and either pointer may be null.
void PlaceChanteurSouris(const Rect& scene, Point souris, Point prise, int16_t profondeur, int16_t* pan, int16_t* prof) {
  const double W = scene.right - scene.left, H = scene.bottom - scene.top;
  const double sx = W / 216.0, sy = H / 200.0;
  // The step is at least 1 because it divides on the next line; a very low stage would make it 0.
  const int32_t base = static_cast<int32_t>(150 * sy) + scene.top, pas = std::max(1, static_cast<int32_t>(13 * sy));
  const int32_t p = (souris.v + prise.v - base) * 127 / pas + 127;
  const double centre = (scene.left + scene.right) / 2.0;
  const double largeur = std::max(1.0, (W - 40 * sx) * FacteurChanteur(profondeur));
  const double q = (0.5 + ((souris.h + prise.h) - centre) / largeur) * 127;
  if (prof != nullptr) *prof = static_cast<int16_t>(std::clamp<int32_t>(p, 0, 127));
  if (pan != nullptr) *pan = static_cast<int16_t>(std::clamp<int32_t>(static_cast<int32_t>(std::lround(q)), 0, 127));
}

Rect RectInterrupteurVocalith(const Rect& scene) {
  const double sx = (scene.right - scene.left) / 216.0, sy = (scene.bottom - scene.top) / 200.0;
  const int16_t l = static_cast<int16_t>(scene.left + 4), t = static_cast<int16_t>(scene.top + 4);
  // On a 216 by 200 stage at the origin this is the square from 2 to 50; it grows with the stage,
  // unlike the figures.
  return Rect{static_cast<int16_t>(t - 2 * sy), static_cast<int16_t>(l - 2 * sx), static_cast<int16_t>(t + 46 * sy),
              static_cast<int16_t>(l + 46 * sx)};
}

void PlaceFenetreVocalith(DialogPtr d, int16_t largeur, int16_t hauteur) {
  if (d == nullptr) return;
  // Smaller sizes are raised to 216 by 244. Less the 33 pixels of the slider, this leaves the
  // stage 211 high, or 201 under a visible title strip.
  const int16_t w = std::max<int16_t>(largeur, 216), h = std::max<int16_t>(hauteur, 244);
  SizeWindow(&d->window, w, h, true);
  if (CountDialogItems(d) >= 1) PoseRectItemPalette(d, 1, Rect{0, 0, 10, w});
  const int16_t haut = CountDialogItems(d) >= 1 && IsItemVisible(d, 1) ? int16_t{10} : int16_t{0};
  PoseRectItemPalette(d, 3, Rect{haut, 0, static_cast<int16_t>(h - 33), w});
  if (CountDialogItems(d) >= 4) PoseRectItemPalette(d, 4, Rect{static_cast<int16_t>(h - 33), 0, h, w});
  if (PaletteRecord* p = TrouvePalette(kPalVocalith)) {
    Rect b{};
    GetWindowContentRect(&d->window, &b);
    // The real content rectangle is stored for the next opening; an empty one is not, so the last
    // good place is kept.
    if (b.right > b.left && b.bottom > b.top) p->Position = b;
  }
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPort(&d->window.port);
  InvalRect(&d->window.port.portRect);
  SetPort(saved);
}
