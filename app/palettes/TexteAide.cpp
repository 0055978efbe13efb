/*
 * Keeps the current help text and shows it in the help palette and in a timed balloon near the
 * mouse. The item setters build a string from a list, a resource or the current view and hand it
 * to AfficheAideTexte, which stores it, refreshes the palette and arms the balloon.
 * AfficheBulleAide has to be called repeatedly: it opens, redraws or closes the balloon once the
 * deadline has passed. AideMenu runs the whole chain for a menu item and places the balloon beside
 * the open menus. The shared state is in gAide.
 */
#include "app/palettes/TexteAide.h"

#include <cstdio>
#include <cstring>
#include <algorithm>
#include <string>
#include <vector>

#include "app/palettes/PalettesNotes.h"
#include "app/palettes/ServicesDock.h"
#include "app/palettes/Dock.h"
#include "app/palettes/InstallationPalettes.h"
#include "app/palettes/ListePalettes.h"
#include "engine/drawing/Ecrans.h"
#include "engine/language/Messages.h"
#include "engine/layout/Vues.h"
#include "engine/score/PrefixeTexteStyle.h"
#include "engine/score/ReglagesGeneraux.h"
#include "toolkit/carbon/IxelAppWindowCalls.h"
#include "jukebox/AlbumDat.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/events/IxelInputState.h"
#include "toolkit/menus/IxelMenuTracking.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/windows/IxelMouseKeys.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

constexpr int16_t kListeAide = 1026;
constexpr int16_t kItemIndice = 278;
constexpr int16_t kMessageVue = 590;
// Both limits count bytes: this one for the stored text, the next for the text AfficheAideVue
// builds.
constexpr size_t kTailleTexte = 4499;
constexpr size_t kTailleVue = 1023;

struct EtatTexteAide {
  std::string texte;
  int16_t dernierListe = 0, dernierItem = -1;  // the list and item last set by an item setter
  int16_t etatBulle = 0;                       // 0 none, 1 to be shown, 2 shown
  // Tick that must be passed before AfficheBulleAide acts; 0 means without waiting.
  uint32_t echeance = 0;
  // Owned here: created by AfficheBulleAide, disposed by FermeBulleAide or the reset.
  WindowPtr bulle = nullptr;
  int16_t dv = 16, dh = 2;
  bool gauche = false, dessus = false;
  Rect rectMenus{0, 0, 0, 0};  // the open menus at the last menu help
  uint32_t (*horloge)() = nullptr;
  HookAideMenu hookMenu = nullptr;
  HookAideMenu renvoiMenu = nullptr;
};
EtatTexteAide gAide;
// The window goes first, since overwriting the state loses its pointer. The clock and both menu
// hooks are cleared too.
void ResetTexteAide() {
  if (gAide.bulle != nullptr) DisposeWindow(gAide.bulle);
  gAide = EtatTexteAide{};
}

uint32_t Maintenant() { return gAide.horloge != nullptr ? gAide.horloge() : TickCount(); }

// The item setters run while someone shows the text.
bool AideMontree() {
  return IsPaletteOuverte(6007) || ReglagesGeneraux().BulleAideActive != 0 || IsDockActive();
}
[[maybe_unused]] const bool kTexteAideReset = RegisterStateReset(StateLayer::kUpper, ResetTexteAide);

std::string Item(int16_t n) { return GetChaineListe(kListeAide, n); }

// Whether the current view keeps its own settings of that category.
bool OptionVue(DocumentPartition* doc, int16_t option) {
  // A number outside the categories counts as true, so AfficheAideVue then adds the view's name
  // without looking at a flag.
  if (option < 0 || option >= NbCategoriesVue) return true;
  const VueRecord* v = doc != nullptr ? GetVueCourante(doc) : nullptr;
  if (v == nullptr) return false;
  // Indexed by category number, so the order here must follow that numbering.
  const uint8_t flags[NbCategoriesVue] = {v->SpecificPageSetup,      v->SpecificEngraver,
                                          v->SpecificScoreAppearance, v->SpecificFinePosition,
                                          v->SpecificStaffAppearance, v->SpecificConcertMode,
                                          v->SpecificPartGroup,       v->ownTitles};
  return flags[option] != 0;
}

}  // namespace

void AfficheAideTexte(const char* text, bool raw, bool fitPalette) {
  std::string t = text != nullptr ? text : "";
  if (!raw && !t.empty()) {
    // The zero fill terminates the copied text, and the spare length leaves the conversion room to
    // grow: 4 bytes get a buffer of 13.
    std::string tampon(t.size() * 3 + 1, '\0');
    std::memcpy(tampon.data(), t.data(), t.size());
    t = ConvertitChaineInterface(tampon.data());
  }
  // Cut before the comparison, so an overlong text set twice still matches its stored form.
  if (t.size() > kTailleTexte) t.resize(kTailleTexte);
  // An unchanged text leaves the deadline alone; otherwise repeated calls would keep putting the
  // balloon off.
  if (t == gAide.texte) return;
  gAide.texte = t;
  if (fitPalette) AjustePaletteAideAuTexte();
  RafraichitPaletteAide();
  if (ReglagesGeneraux().BulleAideActive != 0) {
    gAide.dv = 16;
    gAide.dh = 2;
    gAide.gauche = gAide.dessus = false;
    if (!t.empty()) {
      // An open balloon takes the new text at the next AfficheBulleAide; a new one waits 60 ticks,
      // about a second.
      gAide.echeance = gAide.bulle != nullptr ? 0 : Maintenant() + 60;
      gAide.etatBulle = 1;
    } else if (gAide.bulle != nullptr) {
      // With the text gone, state 2 makes AfficheBulleAide close the balloon once 30 ticks have
      // passed.
      gAide.etatBulle = 2;
      gAide.echeance = Maintenant() + 30;
    } else {
      gAide.etatBulle = 0;
    }
  }
  gAide.dernierItem = -1;
}

void AfficheAideListe(int16_t list, int16_t n) {
  if (!AideMontree() || (list == gAide.dernierListe && n == gAide.dernierItem)) return;
  AfficheAideTexte(GetChaineListe(list, n), true, false);
  // Stored after the call, because AfficheAideTexte sets dernierItem back to -1 when the text
  // changes.
  gAide.dernierListe = list;
  gAide.dernierItem = n;
}

void AfficheAideItem(int16_t n) { AfficheAideListe(kListeAide, n); }

void AfficheAideRessource(int16_t n) {
  if (!AideMontree()) return;
  std::string t;
  if (Handle h = GetResource(FourCC("Aids"), n); h != nullptr) {
    const char* texte = reinterpret_cast<const char*>(*h);
    const size_t taille = static_cast<size_t>(std::max<int32_t>(IxelGetHandleSize(h), 0));
    // The length stops at the first zero or at the handle's size, so a resource without a
    // terminator is not read past its end.
    t.assign(texte, strnlen(texte, taille));
    ReleaseResource(h);
  }
  AfficheAideTexte(t.c_str(), false, false);
  // List -1 keeps a list item of the same number from being taken for the one already shown.
  gAide.dernierListe = -1;
  gAide.dernierItem = n;
}

void AfficheAideItemEtendue(int16_t n) {
  if (!IsPaletteOuverte(6007) && ReglagesGeneraux().BulleAideActive == 0) return;
  // Appended piece by piece: the release build's overlap warning rejects the chained form.
  std::string t = Item(n);
  t += '\r';
  t += Item(kItemIndice);
  if (t.size() > 519) t.resize(519);
  AfficheAideTexte(t.c_str(), true, false);
}

void AfficheAideVue(DocumentPartition* doc, int16_t option, int16_t n, bool withHint) {
  if (!AideMontree()) return;
  std::string t = Item(n);
  if (OptionVue(doc, option)) {
    char nom[256];
    GetNomVue(doc, GetIdVueCourante(doc), nom, sizeof nom);
    char suite[600];
    std::snprintf(suite, sizeof suite, FormatMessage(kMessageVue, "s", " (%s)"), nom);
    t += suite;
  }
  if (withHint) {
    t += '\r';
    t += Item(kItemIndice);
  }
  if (t.size() > kTailleVue) t.resize(kTailleVue);
  AfficheAideTexte(t.c_str(), true, false);
}

// Breaks at each return or line feed, and after a full stop followed by a space and more text:
// "Un. Deux" gives "Un." and "Deux", while "1.5" stays whole. There is at least one line, even for
// null.
std::vector<std::string> LignesBulleAide(const char* text) {
  std::vector<std::string> lignes(1);
  if (text == nullptr) return lignes;
  for (const char* c = text; *c != 0; ++c) {
    if (*c == '\r' || *c == '\n') {
      lignes.emplace_back();
    } else if (*c == '.' && c[1] == ' ' && c[2] != 0) {
      lignes.back() += '.';
      lignes.emplace_back();
      ++c;
    } else {
      lignes.back() += *c;
    }
  }
  return lignes;
}

Rect PlaceBulleAide(int16_t width, int16_t height, Point mouse, const ParamsBulleAide& p, const Rect& screen) {
  const Point ref{static_cast<int16_t>(mouse.v + p.dv), static_cast<int16_t>(mouse.h + p.dh)};
  Rect r{ref.v, ref.h, static_cast<int16_t>(ref.v + height), static_cast<int16_t>(ref.h + width)};
  if (p.left) OffsetRect(&r, static_cast<int16_t>(-width), 0);
  if (p.above) OffsetRect(&r, 0, static_cast<int16_t>(-(height + 8)));
  // On a screen from 0 to 1000, a balloon from 952 to 1052 moves to 896 to 996. The left and top
  // tests come after the right and bottom ones, so they win when the balloon is too large.
  if (r.right >= screen.right - 3) OffsetRect(&r, static_cast<int16_t>(screen.right - 4 - r.right), 0);
  if (r.left <= screen.left + 3) OffsetRect(&r, static_cast<int16_t>(screen.left + 4 - r.left), 0);
  if (r.bottom >= screen.bottom - 3) OffsetRect(&r, 0, static_cast<int16_t>(screen.bottom - 4 - r.bottom));
  if (r.top <= screen.top + 18) OffsetRect(&r, 0, static_cast<int16_t>(screen.top + 19 - r.top));
  // The shifts above can push the balloon under the mouse; it then moves 4 pixels clear, towards
  // the side with more room.
  if (PtInRect(mouse, &r)) {
    if (mouse.h - screen.left < screen.right - mouse.h)
      OffsetRect(&r, static_cast<int16_t>(mouse.h + 4 - r.left), 0);
    else
      OffsetRect(&r, static_cast<int16_t>(mouse.h - 4 - r.right), 0);
  }
  return r;
}

void AfficheBulleAide() {
  if (ReglagesGeneraux().BulleAideActive == 0 || gAide.etatBulle == 0) return;
  const uint32_t maintenant = Maintenant();
  // The deadline tick itself still waits. Zero is set apart so that it passes even when the clock
  // reads 0.
  if (maintenant < gAide.echeance || (gAide.echeance != 0 && maintenant == gAide.echeance)) return;
  if (gAide.etatBulle == 2) {
    FermeBulleAide();
    return;
  }
  if (gAide.bulle == nullptr) {
    // A placeholder size, replaced after measuring. If creation fails the state is kept, so the
    // next call tries again.
    const Rect r{0, 0, 200, 200};
    gAide.bulle = NewCWindow(nullptr, &r, "", false, 2, kInFront, false, nullptr);
    if (gAide.bulle == nullptr) return;
    // Over the palettes without taking the front document's activation.
    IxelSetWindowClass(gAide.bulle, kFloatingClass);
    gAide.bulle->transitionsOff = 1;
  }
  GrafPtr saved = nullptr;
  GetPort(&saved);
  // Widths and font metrics come from the current port, so it is set before measuring and restored
  // at the end.
  SetPort(&gAide.bulle->port);
  TextFont(GetInterfaceFontNum());
  TextFace(0);
  IxelTextSizeF(10);
  const std::vector<std::string> lignes = LignesBulleAide(StyledTextPlainPart(gAide.texte.c_str()));
  int16_t largeur = 40, nbLignes = 0;
  for (const std::string& l : lignes) {
    const int16_t w = static_cast<int16_t>(CStringWidth(l.c_str()) + 4);
    // A width of 650 counts as three lines, 1 + 650 / 300, and 300 as one.
    nbLignes = static_cast<int16_t>(nbLignes + 1 + (w > 300 ? w / 300 : 0));
    largeur = std::max<int16_t>(largeur, std::min<int16_t>(w, 300));
  }
  // These 9 pixels are margin, taken off again in the wrapping test below.
  largeur = static_cast<int16_t>(largeur + 9);
  FontInfo fi{};
  GetFontInfo(&fi);
  const int16_t pas = static_cast<int16_t>(fi.ascent + fi.descent + fi.leading);
  const int16_t hauteur = static_cast<int16_t>(nbLignes * pas + 8);
  Point souris{};
  GetMousePosition(&souris);
  Rect ecran{};
  const Rect ici{souris.v, souris.h, static_cast<int16_t>(souris.v + 1), static_cast<int16_t>(souris.h + 1)};
  EcranDuPoint(&ici, &ecran);
  const Rect place = PlaceBulleAide(largeur, hauteur, souris, ParamsBulleAide{gAide.dv, gAide.dh, gAide.gauche, gAide.dessus}, ecran);
  SizeWindow(gAide.bulle, largeur, hauteur, false);
  MoveWindow(gAide.bulle, place.left, place.top, false);
  IxelShowWindow(gAide.bulle);
  SetPort(&gAide.bulle->port);
  const Rect fond = gAide.bulle->port.portRect;
  const RGBColor jaune{65535, 65535, 55000};
  RGBForeColor(&jaune);
  PaintRect(&fond);
  ForeColor(kBlackColor);
  FrameRect(&fond);
  // Each measured line, wrapped at 300 pixels by words.
  int16_t y = static_cast<int16_t>(4 + fi.ascent);
  for (const std::string& l : lignes) {
    std::string reste = l;
    while (!reste.empty()) {
      size_t n = reste.size();
      // Steps back to the previous blank, or by one byte when there is none to use. Stopping at 1
      // means each pass draws something and the outer loop ends.
      while (n > 1 && CStringWidth(reste.substr(0, n).c_str()) > largeur - 9) {
        const size_t blanc = reste.rfind(' ', n - 1);
        n = blanc != std::string::npos && blanc > 0 ? blanc : n - 1;
      }
      MoveToDrawCString(4, y, reste.substr(0, n).c_str());
      y = static_cast<int16_t>(y + pas);
      reste.erase(0, n);
      if (!reste.empty() && reste[0] == ' ') reste.erase(0, 1);
    }
    // An empty line never enters the loop, yet it was counted in the height, so it moves down
    // here.
    if (l.empty()) y = static_cast<int16_t>(y + pas);
  }
  // The content is already drawn, so the area is taken out of the pending update.
  ValidRect(&fond);
  SetPort(saved);
  gAide.etatBulle = 2;
  // Longer texts stay longer: 100 bytes give 260 ticks, a little over four seconds.
  gAide.echeance = maintenant + 60 + 2 * static_cast<uint32_t>(gAide.texte.size());
}

// The text stays stored, so setting the same one again does not bring the balloon back.
void FermeBulleAide() {
  if (gAide.bulle != nullptr) DisposeWindow(gAide.bulle);
  gAide.bulle = nullptr;
  gAide.etatBulle = 0;
}

bool EstFenetreBulleAide(WindowPtr window) { return window != nullptr && window == gAide.bulle; }

EtatBulleAide GetEtatBulleAide() { return EtatBulleAide{gAide.etatBulle, gAide.echeance, gAide.bulle}; }
void SetHorlogeAide(uint32_t (*clock)()) { gAide.horloge = clock; }

// Must follow the setting of the text: with balloons on, a changed text puts the default offsets
// back.
void PlaceBulleAideMenus(int16_t dv, int16_t dh, bool left, bool above) {
  gAide.dv = dv;
  gAide.dh = dh;
  gAide.gauche = left;
  gAide.dessus = above;
}

void OublieDernierItemAide() { gAide.dernierItem = -1; }

void SetHookAideMenu(HookAideMenu hook) { gAide.hookMenu = hook; }

void SetRenvoiAideMenu(HookAideMenu renvoi) { gAide.renvoiMenu = renvoi; }

// Backs up over UTF-8 continuation bytes so that no character is split: with max 200 and a
// two-byte character at 199, the text is cut to 199.
void CoupeUTF8(std::string* text, size_t max) {
  if (text->size() <= max) return;
  size_t n = max;
  while (n > 0 && (static_cast<uint8_t>((*text)[n]) & 0xC0) == 0x80) --n;
  text->resize(n);
}

// Chooses the side of the menus with more room. The offset is relative to the mouse, which
// PlaceBulleAide adds back: menus from 700 to 900 on a screen 1000 wide, mouse at 800, give left
// and -100, so the balloon ends at 700.
ParamsBulleAide PlaceAideMenus(const Rect& menus, const Rect& screen, Point mouse, bool submenu) {
  if (EmptyRect(&menus)) return ParamsBulleAide{24, 64, false, false};
  const bool gauche = screen.right - menus.right < menus.left - screen.left;
  const int16_t bord = gauche ? menus.left : menus.right;
  return ParamsBulleAide{0, static_cast<int16_t>(bord - mouse.h), gauche, submenu};
}

void AideMenu(int32_t code) {
  // The high word is the menu and the low word the item: 0x009A0003 is item 3 of menu 154.
  const int16_t menu = static_cast<int16_t>((code >> 16) & 0xFFFF);
  const int16_t item = static_cast<int16_t>(code & 0xFFFF);
  if (IsPaletteOuverte(6007) || ReglagesGeneraux().BulleAideActive != 0) {
    Rect menus{};
    GetMenuPanesBounds(&menus);
    // With no item, a menu numbered up to 999 is handled again only when the bounds of the open
    // menus have changed.
    if (item > 0 || menu > 999 || !EqualRect(&menus, &gAide.rectMenus)) {
      gAide.rectMenus = menus;
      int16_t liste = menu, entree = item;
      // The second hook receives what the first one left in the list and entry.
      if (gAide.renvoiMenu != nullptr) gAide.renvoiMenu(&liste, &entree);
      if (gAide.hookMenu != nullptr) gAide.hookMenu(&liste, &entree);
      if (liste == 154) {
        char nom[1024] = {0}, dossier[1024] = {0};
        MenuRef recents = GetMenuHandle(154);
        // The resource's two items ("-" and the clear item) follow the files.
        const int16_t fichiers = static_cast<int16_t>(recents != nullptr ? CountMenuItems(recents) - 2 : 0);
        if (entree < 1 || entree > fichiers) {
          AfficheAideListe(10154, static_cast<int16_t>(entree < 1 ? 1 : entree - fichiers + 1));
        } else if (GetRecent(kCleRecents, entree - 1, nom, nullptr, nullptr, dossier)) {
          std::string a = nom, b = dossier;
          // At 200 bytes each, name and folder fit the message buffer together.
          CoupeUTF8(&a, 200);
          CoupeUTF8(&b, 200);
          char texte[1024];
          std::snprintf(texte, sizeof texte, FormatMessage(15, "ss", "%s\r%s"), a.c_str(), b.c_str());
          AfficheAideTexte(texte, true, false);
        }
      } else if (entree >= 0) {
        // Entry 1 describes the menu itself, entry n + 1 its item n.
        AfficheAideListe(static_cast<int16_t>(liste + 10000), static_cast<int16_t>(entree + 1));
      }
      if (!gAide.texte.empty()) {
        Point souris{};
        GetMousePosition(&souris);
        Rect ecran{};
        const Rect ici{souris.v, souris.h, static_cast<int16_t>(souris.v + 1), static_cast<int16_t>(souris.h + 1)};
        EcranDuPoint(&ici, &ecran);
        MenuRef m = GetMenuHandle(menu);
        const bool sousMenu = m != nullptr && item > 0 && ItemHasOpenableSubmenu(m, item, nullptr);
        const ParamsBulleAide p = PlaceAideMenus(menus, ecran, souris, sousMenu);
        PlaceBulleAideMenus(p.dv, p.dh, p.left, p.above);
      } else {
        FermeBulleAide();
      }
    }
    // Called even when the item has not changed, so the balloon's delay keeps running while the
    // mouse rests.
    AfficheBulleAide();
  }
  // Sent whether or not help is shown.
  if (menu == 1006) SignalePaletteMenu(item);
}

// The pointer holds only until the text next changes or is reset.
const char* GetTexteAide() { return gAide.texte.c_str(); }
