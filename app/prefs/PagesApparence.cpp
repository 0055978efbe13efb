// Pages 6 (appearance), 7 (screen) and 20 (dock) of the preferences dialog.
#include <cstdio>
#include <cstring>
#include <string>

#include "app/filedialogs/FileDialogs.h"
#include "app/palettes/Dock.h"
#include "app/palettes/DockLayout.h"
#include "app/palettes/ListePalettes.h"
#include "app/prefs/DialoguePreferences.h"
#include "app/prefs/PagesPreferences.h"
#include "app/shell/Alertes.h"
#include "engine/editing/Editing.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/dialoghelpers/ResolutionEcran.h"
#include "engine/drawing/Curseurs.h"
#include "engine/editing/ChoixCouleurs.h"
#include "engine/score/ReglagesGeneraux.h"
#include "toolkit/colorpicker/IxelColorPicker.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/cursors/IxelCursors.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/themes/IxelThemeSetup.h"

namespace {

// Item numbers of page 6. Two layouts are relied on: each colour swatch comes right after its
// check box (9 and 10, 11 and 12), so a click on the swatch can tick item - 1, and the three
// component buttons are consecutive, 14 to 16, with 15 left unnamed.
enum : int16_t {
  kAmericaine = 6, kGaucher = 7, kRenversements = 8, kLimite = 9, kCouleurLimite = 10, kFigees = 11,
  kCouleurFigees = 12, kTransparence = 13, kComposantes0 = 14, kComposantes2 = 16, kSilenceFantome = 18,
};
// Item numbers of page 7. A picture item must stay right after its check box (8 and 9, 16 and 17),
// because ClicEcran redraws item + 1 when the box is toggled.
enum : int16_t {
  kRetina = 6, kEchelle = 7, kFondDocument = 8, kImageDocument = 9, kCouleurSelection = 10, kCouleurDocument = 11,
  kCouleurBureau = 12, kResolution = 13, kTailleDouble = 14, kSelectionDiscontinue = 15, kFondBureau = 16,
  kImageBureau = 17, kFichierBureau = 18, kZoomLargeur = 19, kTailleCurseur = 21,
};
// Item numbers of page 20. The four dials, 8 to 11, must stay consecutive, since InitDock creates
// them in one loop.
enum : int16_t {
  kDefautsDock = 6, kApercuDock = 7, kSaturation = 8, kClarte = 9, kVitesse = 10, kOpacite = 11, kBoutonDock = 12,
  kPositionDock = 13,
};

// Number of the first background picture. PasImageFond compares with 1999, one less than this, so
// the two values have to change together.
constexpr int16_t kPremiereImageFond = 2000;
// Width kept free at each end of a stepping item for its "-" and "+". The click handlers test an
// offset of at most 11, which is these same 12 pixels counted from 0.
constexpr int16_t kMargeFleches = 12;

// Working copies for the open pages. The init methods fill them from the record, clicks and
// drawing use them, and the validation methods write them back only when committing, so leaving
// without committing drops these choices.
struct EtatPagesApparence {
  RGBColor limite{}, figees{}, fantome{};               // page 6
  RGBColor selection{}, document{}, bureau{};           // page 7
  int16_t imageDocument = 0, imageBureau = 0;
  int16_t derniereImage = 0;                            // 0 until looked up
};
EtatPagesApparence gEtat;
void ResetEtatPagesApparence() { gEtat = EtatPagesApparence{}; }
// Registers the reset during static initialisation; the constant exists only to make that call
// happen.
[[maybe_unused]] const bool kEtatPagesApparenceReset =
    RegisterStateReset(StateLayer::kUpper, ResetEtatPagesApparence);

void Coche(DialogPtr d, int16_t item, uint8_t on) { SetValItem(d, item, on != 0); }
uint8_t Lit(DialogPtr d, int16_t item) { return GetValItem(d, item) != 0 ? 1 : 0; }

// ---- Page 6 ------------------------------------------------------------------------------

RGBColor* CouleurItem6(int16_t item) {
  // Returns a pointer into gEtat, so the colour picker edits the working copy in place and the
  // drawing method sees the result. An item that is neither of the two named ones gets the third
  // colour.
  return item == kCouleurLimite ? &gEtat.limite : item == kCouleurFigees ? &gEtat.figees : &gEtat.fantome;
}
void DessineCouleur6(DialogPtr d, int16_t item) { DessineCaseChoix(d, item, CouleurItem6(item)); }

void InitApparence(DialogPtr d, int16_t) {
  const ReglagesGenerauxRecord& r = ReglagesGeneraux();
  Coche(d, kAmericaine, r.NoteAmericaine);
  Coche(d, kGaucher, r.NotationGaucher);
  Coche(d, kRenversements, r.AfficheRenversements);
  Coche(d, kLimite, r.IsMaterialiseLimitePortee);
  Coche(d, kFigees, r.MaterialiserNotesFigees);
  // The record holds a number here, but the box shows only whether it is zero.
  Coche(d, kTransparence, r.Transparence != 0);
  // The stored mode is an offset from the first button: 0 selects item 14, 1 selects 15 and 2
  // selects 16. ValideApparence does the reverse subtraction.
  SetRadioGroupe(d, kComposantes0, kComposantes2, static_cast<int16_t>(kComposantes0 + r.ComposantesEnCouleur));
  gEtat.limite = r.CouleurMaterialiseLimitePortee;
  gEtat.figees = r.CouleurNotesFigees;
  gEtat.fantome = r.couleurSilenceFantome;
  for (int16_t i : {kCouleurLimite, kCouleurFigees, kSilenceFantome}) DefAfficheItem(d, i, DessineCouleur6);
  MontreItem(d, 19, false);
  MontreItem(d, 20, false);
}

void ClicApparence(DialogPtr d, int16_t, int16_t item, Point) {
  if (item == kCouleurLimite || item == kCouleurFigees || item == kSilenceFantome) {
    // With any result but OK the page stays as it was, including the check box beside the swatch.
    if (ChoisitCouleurRGB(CouleurItem6(item)) != kColorPickerOK) return;
    // Choosing a colour also turns its option on: swatch 10 ticks box 9 and swatch 12 ticks box
    // 11. Item 18 has no such box, hence the exception.
    if (item != kSilenceFantome) SetValItem(d, static_cast<int16_t>(item - 1), 1);
    InvalItem(d, item);
  } else if (item >= kComposantes0 && item <= kComposantes2) {
    SetRadioGroupe(d, kComposantes0, kComposantes2, item);
  } else if (item <= kTransparence) {
    // Reached by the plain check boxes, because the swatches 10 and 12, which also lie below the
    // limit, were taken by the first branch.
    InverseValItem(d, item);
  }
}

void ValideApparence(DialogPtr d, int16_t, bool committing) {
  if (!committing) return;
  ReglagesGenerauxRecord& r = ReglagesGeneraux();
  r.NoteAmericaine = Lit(d, kAmericaine);
  r.NotationGaucher = Lit(d, kGaucher);
  r.AfficheRenversements = Lit(d, kRenversements);
  r.IsMaterialiseLimitePortee = Lit(d, kLimite);
  r.MaterialiserNotesFigees = Lit(d, kFigees);
  // The box carries only on or off, so on is stored as the fixed value 0x3000.
  r.Transparence = Lit(d, kTransparence) ? 0x3000 : 0;
  const int16_t radio = GetRadioGroupe(d, kComposantes0, kComposantes2);
  // A result below the first button means that no mode was read; the stored one is then kept
  // instead of becoming a negative number.
  if (radio >= kComposantes0) r.ComposantesEnCouleur = static_cast<int16_t>(radio - kComposantes0);
  r.CouleurMaterialiseLimitePortee = gEtat.limite;
  r.CouleurNotesFigees = gEtat.figees;
  r.couleurSilenceFantome = gEtat.fantome;
}

// ---- Page 7 ------------------------------------------------------------------------------

bool ImageExiste(int16_t id) {
  // Tests for the picture by loading it, and releases it at once because only its presence
  // matters.
  Handle h = GetResource(FourCC("PICT"), id);
  if (h == nullptr) return false;
  ReleaseResource(h);
  return true;
}

int16_t DerniereImageFond() {
  // The search runs once and is then remembered in gEtat until the state is reset. Zero can mark
  // "not searched" because a result is never below 2000.
  if (gEtat.derniereImage == 0) {
    // Walks up from 2000 and stops before the first gap: with pictures 2000 to 2012 present the
    // result is 2012, even if 2014 exists. The bound of 32767 keeps id + 1 within 16 bits.
    int16_t id = kPremiereImageFond;
    while (id < 32767 && ImageExiste(static_cast<int16_t>(id + 1))) id++;
    gEtat.derniereImage = id;
  }
  return gEtat.derniereImage;
}

}  // namespace

// Steps through the pictures as a ring. With derniere at 2012, going on from 2012 gives 2013 and
// wraps to 2000, while going back from 2000 gives 1999 and wraps to 2012. An id of 0 (no picture)
// also falls outside the range and enters the ring at one of its ends.
int16_t PasImageFond(int16_t id, bool precedente, int16_t derniere, bool (*existe)(int16_t)) {
  int16_t suivant = static_cast<int16_t>(precedente ? id - 1 : id + 1);
  if (suivant <= 1999 || suivant > derniere) suivant = precedente ? derniere : kPremiereImageFond;
  // A number without a picture falls back to the first one. Passing a null existe skips this test.
  if (existe != nullptr && !existe(suivant)) suivant = kPremiereImageFond;
  return suivant;
}

int16_t PasBoutonDock(int16_t bouton, bool moins) {
  // The values 0 to 8 form a ring: back from 0 gives -1 and so 8, forward from 8 gives 9 and so 0.
  const int16_t v = static_cast<int16_t>(moins ? bouton - 1 : bouton + 1);
  return v < 0 ? 8 : v > 8 ? 0 : v;
}

int32_t PositionDockClic(const Rect& r, Point p, int32_t position) {
  // The position follows from the edge within 7 pixels of the click: 1 left, 2 right, 3 bottom, 0
  // top. The sides are tested first, so a click in a corner counts as left or right. With r.left
  // at 100, a click at 105 gives 1.
  if (p.h - r.left <= 7) return 1;
  if (r.right - p.h <= 7) return 2;
  if (r.bottom - p.v <= 7) return 3;
  if (p.v - r.top <= 7) return 0;
  // A click away from the edges keeps the current position.
  return position;
}

namespace {

void DessineFlechesCadre(const Rect& r) {
  // Changes the font, size and colour of the current port and does not restore them, so a caller
  // that draws text afterwards must set its own.
  TextFont(GetInterfaceFontNum());
  TextSize(9);
  const RGBColor noir{0, 0, 0};
  RGBForeColor(&noir);
  MoveToDrawCString(static_cast<int16_t>(r.left + 3), static_cast<int16_t>(r.bottom - 4), "-");
  MoveToDrawCString(static_cast<int16_t>(r.right - 9), static_cast<int16_t>(r.bottom - 4), "+");
  DessineCadreCreux(&r);
}

// Least form: the background pictures are shown as their 'PICT' number over white (the tiled
//   picture and the desk picture are not drawn); the colour of the desk is painted when it has
//   no picture.
void DessineImageFond(DialogPtr d, int16_t item) {
  Rect r{};
  GetItemRect(d, item, &r);
  // Leaves the two end strips unpainted for the signs that DessineFlechesCadre adds at the end.
  Rect dedans{r.top, static_cast<int16_t>(r.left + kMargeFleches), r.bottom, static_cast<int16_t>(r.right - kMargeFleches)};
  const int16_t id = item == kImageDocument ? gEtat.imageDocument : gEtat.imageBureau;
  const RGBColor blanc{0xFFFF, 0xFFFF, 0xFFFF};
  // Only the desk shows its colour when it has no picture; in the other cases the ground is white
  // so that the black number can be read.
  RGBForeColor(item == kImageBureau && id == 0 ? &gEtat.bureau : &blanc);
  PaintRect(&dedans);
  if (id != 0) {
    char texte[16];
    std::snprintf(texte, sizeof texte, "%d", id);
    const RGBColor noir{0, 0, 0};
    RGBForeColor(&noir);
    MoveToDrawCString(static_cast<int16_t>(dedans.left + 4), static_cast<int16_t>(dedans.bottom - 4), texte);
  }
  DessineFlechesCadre(r);
}

RGBColor* CouleurItem7(int16_t item) {
  // As on page 6, the pointer leads into the working copy, and an item that is not named here gets
  // the desk colour.
  return item == kCouleurSelection ? &gEtat.selection : item == kCouleurDocument ? &gEtat.document : &gEtat.bureau;
}

void DessineCouleur7(DialogPtr d, int16_t item) { DessineCaseChoix(d, item, CouleurItem7(item)); }

// The colour of the discontinuous selection, a palette index.
void DessineCouleurSelection(DialogPtr d, int16_t item) {
  RGBColor c{};
  // Read from the record rather than from gEtat, because ClicEcran stores this index as soon as it
  // is chosen.
  Index2Color(ReglagesGeneraux().CouleurSelectionDiscontinue, &c);
  DessineCaseChoix(d, item, &c);
}

void MontreImages(DialogPtr d) {
  // Each picture item is visible only while its box is ticked, so this has to be called after
  // every change to one of the two boxes.
  MontreItem(d, kImageDocument, GetValItem(d, kFondDocument) != 0);
  MontreItem(d, kImageBureau, GetValItem(d, kFondBureau) != 0);
}

void AppliqueTailleCurseur(DialogPtr d) {
  ReglagesGenerauxRecord& r = ReglagesGeneraux();
  // The dial counts in percent, so 150 becomes a scale of 1.5. The value goes into the record and
  // takes effect during the turn, without waiting for ValideEcran.
  r.MouseCursorScale = static_cast<float>(ValeurRotatifPreferences(d, kTailleCurseur)) * 0.01f;
  SetCursorScale(r.MouseCursorScale);
  // The cursors are set after SetCursorScale, so that both calls run with the new scale in place.
  SetCurseurNum(39);
  SetCurseurNum(40);
}

void InitEcran(DialogPtr d, int16_t) {
  const ReglagesGenerauxRecord& r = ReglagesGeneraux();
  MontreItem(d, kRetina, false);
  // The hidden box is still loaded, because ValideEcran reads it back; without this line a commit
  // would overwrite the stored setting.
  Coche(d, kRetina, r.inhibitRetina);
  gEtat.selection = r.CouleurSelectionRGB;
  gEtat.document = r.CouleurFondRGB;
  gEtat.bureau = r.CouleurBureauRGB;
  gEtat.imageDocument = r.idPictFondDocument;
  gEtat.imageBureau = r.idPictBureau;
  Coche(d, kFondDocument, r.idPictFondDocument != 0);
  Coche(d, kFondBureau, r.idPictBureau != 0);
  // Needs the two boxes set just above, since it reads them to decide what to show.
  MontreImages(d);
  DefAfficheItem(d, kImageDocument, DessineImageFond);
  DefAfficheItem(d, kImageBureau, DessineImageFond);
  for (int16_t i : {kCouleurSelection, kCouleurDocument, kCouleurBureau}) DefAfficheItem(d, i, DessineCouleur7);
  DefAfficheItem(d, kSelectionDiscontinue, DessineCouleurSelection);
  Coche(d, kZoomLargeur, r.ZoomAutoLargeur);
  // Adds 0.5 before the cast, which truncates: a float product such as 114.99999 still gives 115.
  // The range 50 to 400 stands for scales from 0.5 to 4.
  CreeRotatifPreferences(d, kTailleCurseur, static_cast<int32_t>(r.MouseCursorScale * 100.0f + 0.5f), 50, 400,
                         [](DialogPtr dialog, int16_t) { AppliqueTailleCurseur(dialog); });
  Coche(d, kTailleDouble, r.scale > 100);
  MontreItem(d, kEchelle, false);
}

// The desk picture from a PNG file; false (the picture unchanged) when it cannot be read.
bool LitImageBureau(const char* chemin) {
  Handle h = ReadWholeFile(chemin);
  if (h == nullptr) return false;
  static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  // The size is tested first, so that the comparison does not read beyond the end of a file
  // shorter than 8 bytes.
  if (IxelGetHandleSize(h) < 8 || std::memcmp(*h, kPng, 8) != 0) {
    IxelDisposeHandle(h);
    return false;
  }
  FondBureau& f = ReglagesGeneraux().fond;
  // The previous data is released only once the new file has been accepted. The record then owns
  // h, which must not be disposed of here.
  if (f.donnees != nullptr) IxelDisposeHandle(f.donnees);
  f.kind = 3;
  f.donnees = h;
  f.decode = nullptr;
  return true;
}

// Least form: only PNG files are read for the desk picture; the other formats of the chooser
//   give the warning.
void ChoisitImageBureau(DialogPtr d) {
  char nom[256] = "", dossier[1024] = "";
  PushPath("ChoisitImageBureau");
  if (AskOpenFileName(nom, sizeof nom, "bmp,pct,fpct,png,jpg,gif,tif", nullptr, FourCC("NONE")) &&
      GetCurrentFolderPath(dossier)) {
    std::string chemin = dossier;
    // Adds the separator only if it is missing: "/images" and "a.png" give "/images/a.png", and a
    // folder already ending in '/' is left alone.
    if (!chemin.empty() && chemin.back() != '/') chemin += '/';
    chemin += nom;
    if (!LitImageBureau(chemin.c_str())) AfficheAvertissement(nullptr, false, "Can't read this file format.");
  }
  PopPath("ChoisitImageBureau");
  SetValItem(d, kFondBureau, 1);
  MontreItem(d, kImageBureau, true);
  InvalItem(d, kImageBureau);
}

void ClicEcran(DialogPtr d, int16_t, int16_t item, Point where) {
  // Needed because some items of this page (double size, discontinuous selection) write to the
  // record at the click, while the others wait in gEtat or in their check boxes.
  ReglagesGenerauxRecord& r = ReglagesGeneraux();
  switch (item) {
    case kImageDocument:
    case kImageBureau: {
      Rect rect{};
      GetItemRect(d, item, &rect);
      int16_t& id = item == kImageDocument ? gEtat.imageDocument : gEtat.imageBureau;
      // The first 12 pixels step back; a click anywhere else in the item steps forward.
      id = PasImageFond(id, where.h - rect.left <= 11, DerniereImageFond(), ImageExiste);
      InvalItem(d, item);
      return;
    }
    case kFondDocument:
    case kFondBureau: {
      InverseValItem(d, item);
      int16_t& id = item == kFondDocument ? gEtat.imageDocument : gEtat.imageBureau;
      // Ticking the box for the first time must yield a picture, since 0 stands for none.
      // Unticking keeps the number, so ticking again brings the same picture back.
      if (GetValItem(d, item) != 0 && id == 0) id = kPremiereImageFond;
      MontreImages(d);
      InvalItem(d, static_cast<int16_t>(item + 1));
      return;
    }
    case kCouleurSelection:
    case kCouleurBureau:
      if (ChoisitCouleurRGB(CouleurItem7(item)) == kColorPickerOK) InvalItem(d, item);
      return;
    case kCouleurDocument:
      if (ChoisitCouleurRGB(&gEtat.document) != kColorPickerOK) return;
      // Choosing a plain document colour gives up the background picture: the number is cleared,
      // the box unticked and the picture item hidden. The desk colour, handled above, leaves its
      // picture alone.
      gEtat.imageDocument = 0;
      SetValItem(d, kFondDocument, 0);
      MontreImages(d);
      InvalItem(d, item);
      return;
    case kResolution:
      DialogueResolutionEcran();
      return;
    case kTailleDouble:
      InverseValItem(d, item);
      r.scale = GetValItem(d, item) != 0 ? 200 : 100;
      return;
    case kSelectionDiscontinue: {
      // The popup works on a copy, and the record changes only if a choice was made.
      int16_t v = r.CouleurSelectionDiscontinue;
      if (PopupGrilleChoix(kGrillePalette, &v)) r.CouleurSelectionDiscontinue = v;
      InvalItem(d, item);
      return;
    }
    case kFichierBureau:
      ChoisitImageBureau(d);
      return;
    case kTailleCurseur:
      AppliqueTailleCurseur(d);
      return;
    case kRetina:
    case kZoomLargeur:
      InverseValItem(d, item);
      return;
    default:
      return;
  }
}

void ValideEcran(DialogPtr d, int16_t, bool committing) {
  if (!committing) return;
  ReglagesGenerauxRecord& r = ReglagesGeneraux();
  r.inhibitRetina = Lit(d, kRetina);
  r.CouleurSelectionRGB = gEtat.selection;
  // The box decides: if it is off, 0 is stored even though gEtat still holds a number such as
  // 2004.
  r.idPictFondDocument = Lit(d, kFondDocument) ? gEtat.imageDocument : 0;
  r.idPictBureau = Lit(d, kFondBureau) ? gEtat.imageBureau : 0;
  r.CouleurFondRGB = gEtat.document;
  r.CouleurBureauRGB = gEtat.bureau;
  r.ZoomAutoLargeur = Lit(d, kZoomLargeur);
}

// ---- Page 20 -----------------------------------------------------------------------------

Rect BandeApercu(DialogPtr d) {
  Rect r{};
  GetItemRect(d, kApercuDock, &r);
  // The band is a ninth as high as it is wide, so 360 pixels give 40. Drawing, clicks and hovering
  // all take it from here and therefore agree on the same area.
  r.bottom = static_cast<int16_t>(r.top + (r.right - r.left) / 9);
  return r;
}

void DessineApercuDock(DialogPtr d, int16_t) {
  const Rect r = BandeApercu(d);
  DockPreviewRecolour(&r);
}

void DessineBoutonDock(DialogPtr d, int16_t item) {
  Rect r{};
  GetItemRect(d, item, &r);
  Rect dedans{r.top, static_cast<int16_t>(r.left + kMargeFleches), r.bottom, static_cast<int16_t>(r.right - kMargeFleches)};
  const RGBColor fond{0xFFFF, 0xD000, 0x8000};
  RGBForeColor(&fond);
  PaintRect(&dedans);
  const int16_t w = static_cast<int16_t>(dedans.right - dedans.left), h = static_cast<int16_t>(dedans.bottom - dedans.top);
  // The square's side is two fifths of the shorter dimension: an inside of 60 by 50 gives 20,
  // centred with 20 free on the left and 15 above.
  const int16_t cote = static_cast<int16_t>((w < h ? w : h) * 2 / 5);
  const int16_t x = static_cast<int16_t>(dedans.left + (w - cote) / 2), y = static_cast<int16_t>(dedans.top + (h - cote) / 2);
  const Rect carre{y, x, static_cast<int16_t>(y + cote), static_cast<int16_t>(x + cote)};
  // Button 0 means no face, so only the coloured ground is seen.
  if (ReglagesGeneraux().DockButton != 0) DockPreviewDrawButtonFace(&carre);
  DessineFlechesCadre(r);
}

void DessinePositionDock(DialogPtr d, int16_t item) {
  Rect r{};
  GetItemRect(d, item, &r);
  const RGBColor noir{0, 0, 0}, bleu{0, 0, 0xFFFF}, barre{0xFFFF, 0x8080, 0xFFFF};
  RGBForeColor(&noir);
  FrameRect(&r);
  Rect dedans{static_cast<int16_t>(r.top + 2), static_cast<int16_t>(r.left + 2), static_cast<int16_t>(r.bottom - 2),
              static_cast<int16_t>(r.right - 2)};
  RGBForeColor(&bleu);
  PaintRect(&dedans);
  Rect b = dedans;
  // Uses the same codes as PositionDockClic; 0 and any unknown value show the bar along the top.
  // The bar is 8 pixels thick.
  switch (ReglagesGeneraux().DockPosition) {
    case 1: b.right = static_cast<int16_t>(b.left + 8); break;
    case 2: b.left = static_cast<int16_t>(b.right - 8); break;
    case 3: b.top = static_cast<int16_t>(b.bottom - 8); break;
    default: b.bottom = static_cast<int16_t>(b.top + 8); break;
  }
  RGBForeColor(&barre);
  PaintRect(&b);
  RGBForeColor(&noir);
}

void PoseRotatifsDock(DialogPtr d) {
  const ReglagesGenerauxRecord& r = ReglagesGeneraux();
  // The dials run from 0 to 10000, so 0.5 is shown as 5000. The speed uses 2500 instead, which
  // lets its dial cover 0 to 4. The 0.5 rounds to the nearest step.
  SetValeurRotatifPreferences(d, kSaturation, static_cast<int32_t>(r.DockSaturation * 10000.0f + 0.5f));
  SetValeurRotatifPreferences(d, kClarte, static_cast<int32_t>(r.DockGroupLightness * 10000.0f + 0.5f));
  SetValeurRotatifPreferences(d, kVitesse, static_cast<int32_t>(r.DockAnimSpeed * 2500.0f + 0.5f));
  SetValeurRotatifPreferences(d, kOpacite, static_cast<int32_t>(r.DockAnimOpacity * 10000.0f + 0.5f));
}

void TourneRotatifDock(DialogPtr d, int16_t item) {
  ReglagesGenerauxRecord& r = ReglagesGeneraux();
  const float v = static_cast<float>(ValeurRotatifPreferences(d, item));
  // Exact inverse of the factors in PoseRotatifsDock (0.0004 is 1/2500); change them in pairs. The
  // value goes straight into the record, and the preview is redrawn from it.
  if (item == kSaturation) r.DockSaturation = v * 0.0001f;
  else if (item == kClarte) r.DockGroupLightness = v * 0.0001f;
  else if (item == kVitesse) r.DockAnimSpeed = v * 0.0004f;
  else if (item == kOpacite) r.DockAnimOpacity = v * 0.0001f;
  InvalItem(d, kApercuDock);
}

void InitDock(DialogPtr d, int16_t) {
  SetCurseurNum(39);
  const Rect bande = BandeApercu(d);
  // The preview has to exist before DessineApercuDock can use it. ValideDock disposes of it.
  NewDockPreview(&d->window, &bande);
  SetCurseurNum(40);
  DefAfficheItem(d, kApercuDock, DessineApercuDock);
  DefAfficheItem(d, kBoutonDock, DessineBoutonDock);
  DefAfficheItem(d, kPositionDock, DessinePositionDock);
  // The dials are created at 0, and PoseRotatifsDock then gives them the stored values.
  for (int16_t i = kSaturation; i <= kOpacite; i++) CreeRotatifPreferences(d, i, 0, 0, 10000, TourneRotatifDock);
  PoseRotatifsDock(d);
}

void PlaceDockSiDeplace(int32_t avant) {
  const int32_t apres = ReglagesGeneraux().DockPosition;
  // Leaves the real dock alone unless the position has changed, and does nothing when there is no
  // dock window.
  if (apres == avant) return;
  if (DockBar* bar = GetDockWindow()) DockSetGeometry(bar, apres, 0x8000, 0x8000);
}

void ClicDock(DialogPtr d, int16_t, int16_t item, Point where) {
  ReglagesGenerauxRecord& r = ReglagesGeneraux();
  // Taken before the switch, which may change the record, so that PlaceDockSiDeplace can compare
  // old and new.
  const int32_t avant = r.DockPosition;
  Rect rect{};
  GetItemRect(d, item, &rect);
  switch (item) {
    case kDefautsDock:
      InitDockSettings();
      PoseRotatifsDock(d);
      break;
    case kApercuDock: {
      const Rect bande = BandeApercu(d);
      DockPreviewSelect(&bande, where);
      break;
    }
    case kBoutonDock:
      r.DockButton = PasBoutonDock(r.DockButton, where.h - rect.left <= 11);
      break;
    case kPositionDock:
      r.DockPosition = PositionDockClic(rect, where, r.DockPosition);
      break;
    case kSaturation:
    case kClarte:
    case kVitesse:
    case kOpacite:
      TourneRotatifDock(d, item);
      break;
    default: return;
  }
  // Each handled click redraws all three drawn items, since they depend on shared settings; an
  // unknown item has already returned.
  for (int16_t i : {kApercuDock, kBoutonDock, kPositionDock}) InvalItem(d, i);
  PlaceDockSiDeplace(avant);
}

void SuiviSourisBandeDock(DialogPtr d, int16_t) {
  // Called while the mouse is over the page, with the band worked out afresh so that it matches
  // the drawn one.
  const Rect bande = BandeApercu(d);
  Point p{};
  GetMouse(&p);
  DockPreviewHover(&bande, p);
}

// Ignores whether the dialog commits: the dock settings are already in the record, and the preview
// must be released either way.
void ValideDock(DialogPtr, int16_t, bool) { DisposeDockPreview(); }

}  // namespace

void AjoutePagesApparence(PagePreferences* pages) {
  // The entries are, in order, the init, validation, click and mouse tracking methods. Only the
  // dock page needs the last one.
  pages[kPageApparence] = {InitApparence, ValideApparence, ClicApparence, nullptr};
  pages[kPageEcran] = {InitEcran, ValideEcran, ClicEcran, nullptr};
  pages[kPageDock] = {InitDock, ValideDock, ClicDock, SuiviSourisBandeDock};
}
