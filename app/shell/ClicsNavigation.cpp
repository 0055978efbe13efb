/*
 * Turns mouse clicks in a score window into scrolling, menu commands, or jumps to a page or
 * measure. ClicControlesDocument tries the scroll bars first, then the navigation strip of each
 * pane in the group, and hands a strip hit to CliqueBarreNavigation, which acts on the piece under
 * the point. Buttons open popups built from copies of real menu items, labels open popups of
 * numbers, and fields take a typed number. Page and measure numbers are 1-based on screen and
 * 0-based in the functions that go to them.
 */
#include "app/shell/ClicsNavigation.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "app/shell/MenuCibles.h"
#include "app/shell/Menus.h"
#include "app/shell/TableCommandes.h"
#include "engine/dialogs/common/DemandeTexte.h"
#include "engine/editing/Editing.h"
#include "engine/utils/EngineUtils.h"
#include "engine/drawing/MenusTemporaires.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/editing/BarreNavigation.h"
#include "engine/editing/Defilement.h"
#include "engine/score/FenetreDocument.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/StylesTexte.h"
#include "engine/utils/BaseItemsDialogue.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/menus/IxelMenus.h"
#include "workspace/Workspace.h"

namespace {

constexpr int16_t kLargeurPopup = 80;

// Item 6 of menu 153, which has no resource yet: left out while the menu is missing.
constexpr ItemMenu kCmdCodes153Item6{kMenuCodes153, 6};
// Zoom item 13 is the separator between the scales and the page fits.
constexpr ItemMenu kCmdZoomSeparator13{kMenuZoom, 13};
// Ends each table: PopupCommandesMenu stops at the first menu number that is not positive.
constexpr ItemMenu kFinTable{0, 0};

constexpr ItemMenu kBouton1Defile[] = {kCmdZoom800, kCmdZoom500, kCmdZoom300, kCmdZoom200, kCmdZoom150,
                                       kCmdZoom115, kCmdZoom100, kCmdZoom88,  kCmdZoom65,  kCmdZoom50,
                                       kCmdZoom33,  kCmdZoom20,  kFinTable};
// Page view adds the separator and the two page fits to the twelve scales of the other view.
constexpr ItemMenu kBouton1Page[] = {kCmdZoom800,        kCmdZoom500,       kCmdZoom300,         kCmdZoom200,
                                     kCmdZoom150,        kCmdZoom115,       kCmdZoom100,         kCmdZoom88,
                                     kCmdZoom65,         kCmdZoom50,        kCmdZoom33,          kCmdZoom20,
                                     kCmdZoomSeparator13, kCmdZoomPageWidth, kCmdZoomWholePage,   kFinTable};
constexpr ItemMenu kBouton2Defile[] = {kCmdScorePageView, kCmdFileTitles, kCmdFileWholeScoreLayout, kCmdFilePageSetup,
                                       kFinTable};
constexpr ItemMenu kBouton2Page[] = {kCmdScorePageView,     kCmdFileTitles,           kCmdFileWholeScoreLayout,
                                     kCmdFilePageSetup,     kCmdDisplayPageFormat,    kCmdDisplayPageDimensions,
                                     kCmdDisplayFitToPages, kCmdDisplayFitTheSystems, kCmdDisplayMeasuresPerSystem,
                                     kCmdCodes153Item6,     kFinTable};

// LocalToGlobal works in the current port, so the document's window port is set for the conversion
// and the caller's port is put back afterwards.
Point EnGlobal(DocumentPartition* doc, Point local) {
  PortRecord* saved = CurrentPort();
  SetPort(&GetDocumentOfWindow(doc)->window->window.port);
  LocalToGlobal(&local);
  SetPort(saved);
  return local;
}

MenuRef NouveauPopup(Point global) {
  const Rect ancre{global.v, global.h, global.v, static_cast<int16_t>(global.h + kLargeurPopup)};
  return NewPopupTemp(&ancre, 0);
}

// A popup of numbers; the number chosen, 0 for none.
int32_t PopupNombres(Point global, const int32_t* nombres, int16_t n, int16_t coche) {
  MetAJourMenus();
  MenuRef menu = NouveauPopup(global);
  if (menu == nullptr) return 0;
  for (int16_t i = 0; i < n; ++i) {
    char texte[16];
    std::snprintf(texte, sizeof texte, "%d", static_cast<int>(nombres[i]));
    AppendMenuItemTextUTF8(menu, texte);
  }
  const int16_t choix = TrackPopupTemp(menu, coche);
  DisposePopupTemp(menu);
  // Item k stands for nombres[k - 1]; a popup closed without a choice, or a result outside 1 to n,
  // gives 0.
  return choix >= 1 && choix <= n ? nombres[choix - 1] : 0;
}

// The field framed again, then the number typed over it, within 1 .. total; a number other than
// the current one is gone to (index from 0).
void SaisieChamp(DocumentPartition* doc, int16_t piece, int32_t courant, int32_t total,
                 void (*aller)(DocumentPartition*, int32_t)) {
  Rect strip{};
  RectBarreNavigation(doc, &strip);
  Rect r = RectPieceNavigation(strip, piece);
  InsetRect(&r, 2, 2);
  PortRecord* saved = CurrentPort();
  SetPortDocument(doc);
  const RGBColor gris{0x8000, 0x8000, 0x8000};
  RGBForeColor(&gris);
  FrameRect(&r);
  ForeColor(33);
  const int32_t tape = SaisieNombreEnPlace(&r, courant, 0, 9999);
  SetPort(saved);
  // The strip is redrawn to remove the grey frame and the typed text.
  InvalideBarreNavigation(doc);
  // With 12 pages, typing 40 gives 12 and calls aller with 11; typing 0 gives page 1. The inner
  // max keeps the upper bound at 1 when total is 0, since clamp needs ordered bounds.
  const int32_t n = std::clamp<int32_t>(tape, 1, std::max<int32_t>(1, total));
  if (n != courant) aller(doc, n - 1);
}

// The item's icon goes with its text: the icon number (a small one keeps its marker) and the
// picture the item shows.
void CopieIconeItem(MenuRef source, int16_t item, MenuRef menu, int16_t vers) {
  int16_t icone = 0;
  GetItemIcon(source, item, &icone);
  if (icone != 0) {
    SetItemIcon(menu, vers, static_cast<uint8_t>(icone));
    int16_t touche = 0;
    GetItemCmd(source, item, &touche);
    if (touche == 29 || touche == 30) SetItemCmd(menu, vers, static_cast<uint8_t>(touche));
  }
  if (PortRecord* image = GetItemOffscreen(source, item)) SetItemOffscreen(menu, vers, image);
}

void AvecBouton(DocumentPartition* doc, int16_t piece, Point global, const ItemMenu* table) {
  // The button stays drawn pressed while the popup tracks the mouse, and is released once the
  // popup and its command are done.
  DessineBoutonNavigation(doc, piece, true);
  if (table != nullptr) {
    PopupCommandesMenu(global, table);
  } else {
    MetAJourMenus();
    // Packs h in the high word and v in the low one. The unsigned cast stops a negative v from
    // spilling into h: h 100 and v -1 give 0x0064FFFF.
    PopupCibles(doc, (static_cast<int32_t>(global.h) << 16) | static_cast<uint16_t>(global.v));
  }
  DessineBoutonNavigation(doc, piece, false);
}

}  // namespace

void PopupCommandesMenu(Point where, const ItemMenu* table) {
  if (table == nullptr) return;
  // The source menus are brought up to date first, because their texts and enabled states are
  // copied below.
  MetAJourMenus();
  MenuRef menu = NouveauPopup(where);
  if (menu == nullptr) return;
  ItemMenu commandes[64];
  int16_t n = 0;
  for (int16_t i = 0; table[i].menu > 0 && n < 64; ++i) {
    MenuRef source = GetMenuHandle(table[i].menu);
    // A row whose menu is missing or too short is skipped without advancing n. If the second of
    // three rows is skipped, the third becomes popup item 2 and is stored in commandes[1].
    if (source == nullptr || table[i].item > CountMenuItems(source)) continue;
    char texte[256];
    TexteItemMenu(table[i].menu, table[i].item, texte);
    AppendMenuItemTextUTF8(menu, texte);
    CopieIconeItem(source, table[i].item, menu, static_cast<int16_t>(n + 1));
    if (!IsMenuItemEnabled(source, static_cast<uint16_t>(table[i].item)))
      DisableMenuItem(menu, static_cast<uint16_t>(n + 1));
    commandes[n] = table[i];
    ++n;
  }
  const int16_t choix = TrackPopupTemp(menu, 0);
  // The popup is disposed of before the command runs; the choice is looked up in the local copy of
  // the pairs.
  DisposePopupTemp(menu);
  if (choix >= 1 && choix <= n) ExecuteItemMenu(commandes[choix - 1]);
}

int32_t SaisieNombreEnPlace(const Rect* rect, int32_t initial, int32_t minimum, int32_t maximum) {
  if (rect == nullptr) return initial;
  if (maximum < minimum) std::swap(minimum, maximum);
  char texte[16];
  std::snprintf(texte, sizeof texte, "%d", static_cast<int>(initial));
  // Room for the largest bound's digits (and a sign when negatives are allowed).
  int32_t chiffres = 1;
  // Counted in 64 bits, so that the absolute value of the lowest 32-bit integer does not overflow.
  // Bounds 0 and 9999 give 4 digits and a taille of 5; bounds -500 and 100 give 3 digits and also
  // 5, the sign taking a place.
  for (int64_t m = std::max<int64_t>(std::abs(static_cast<int64_t>(minimum)), std::abs(static_cast<int64_t>(maximum)));
       m >= 10; m /= 10)
    ++chiffres;
  const int32_t taille = chiffres + (minimum < 0 ? 2 : 1);
  TextFont(GetInterfaceFontNum(0));
  TextFace(0);
  // The text follows the field's height within 8 to 12 points: a field 13 high gets 11, one 30
  // high gets 12.
  TextSize(static_cast<int16_t>(std::clamp(rect->bottom - rect->top - 2, 8, 12)));
  if (RunEditFieldDialog(rect, false, texte, nullptr, taille, true, minimum < 0 ? kFiltreEntiers : kFiltreNaturels) ==
      27)
    return initial;
  char* fin = nullptr;
  const long lu = std::strtol(texte, &fin, 10);
  // No digits were read, so the starting value stands; it is returned as given, without being
  // limited to the bounds.
  if (fin == texte) return initial;
  return static_cast<int32_t>(std::clamp<long>(lu, minimum, maximum));
}

void CliqueBarreNavigation(DocumentPartition* doc, Point point) {
  if (doc == nullptr || doc->window == nullptr || doc->currentScore == nullptr) return;
  const int16_t piece = PieceNavigationAuPoint(doc, point);
  const Point global = EnGlobal(doc, point);
  // The view decides which table a button opens, since the page fits and page layout commands are
  // offered in page view only.
  const bool page = IsVueMode1(doc->currentScore);
  switch (piece) {
    case kNavBouton1:
      AvecBouton(doc, piece, global, page ? kBouton1Page : kBouton1Defile);
      break;
    case kNavBouton2:
      AvecBouton(doc, piece, global, page ? kBouton2Page : kBouton2Defile);
      break;
    case kNavBouton3:
      AvecBouton(doc, piece, global, nullptr);
      break;
    case kNavLibellePage: {
      int32_t pages[20];
      const int32_t courante = PageNavigation(doc);
      const int16_t n = ListePagesNavigation(courante, NbPagesNavigation(doc), pages);
      int16_t coche = 0;
      for (int16_t i = 0; i < n; ++i)
        if (pages[i] == courante) coche = static_cast<int16_t>(i + 1);
      // The popup holds 1-based page numbers, while AllerPage counts from 0; 0 from the popup
      // means nothing was chosen.
      if (const int32_t p = PopupNombres(global, pages, n, coche); p > 0) AllerPage(doc, p - 1);
      break;
    }
    case kNavChampPage:
      SaisieChamp(doc, piece, PageNavigation(doc), NbPagesNavigation(doc), AllerPage);
      break;
    case kNavLibelleMesure: {
      int32_t mesures[20];
      int16_t preselection = 0;
      const int32_t courante = MesureNavigation(doc);
      const int16_t n = ListeMesuresNavigation(courante, NbMesuresNavigation(doc), mesures, &preselection);
      // The entry of the current bar is checked; without one nothing is.
      const int16_t coche = preselection >= 1 && preselection <= n && mesures[preselection - 1] == courante
                                ? preselection
                                : 0;
      if (const int32_t b = PopupNombres(global, mesures, n, coche); b > 0) AllerMesure(doc, b - 1);
      break;
    }
    case kNavChampMesure:
      SaisieChamp(doc, piece, MesureNavigation(doc), NbMesuresNavigation(doc), AllerMesure);
      break;
    default:
      break;
  }
}

bool ClicControlesDocument(WindowPtr window, const EventRecord* event) {
  DocumentPartition* tete = GetDocumentOfWindow(window);
  if (tete == nullptr || event == nullptr || tete->window == nullptr) return false;
  PortRecord* saved = CurrentPort();
  // GlobalToLocal uses the current port, so this window's port is set; it stays set while a scroll
  // bar is tracked.
  SetPort(&window->port);
  Point p = event->where;
  GlobalToLocal(&p);
  ControlHandle c = nullptr;
  IxelFindControl(p, window, &c);
  DocumentPartition* barre = DocumentDeBarre(c);
  const bool suivi = barre != nullptr && SuitControleDocument(barre, p);
  SetPort(saved);
  // A click on a document's scroll bar ends here with the tracking's own result, without looking
  // at the strips.
  if (barre != nullptr) return suivi;
  for (DocumentPartition* d = tete; d != nullptr; d = d->nextInGroup) {
    Rect r{};
    // The panes of a group share the head's window, so each strip is looked up there as item
    // itemBase + 5 of its own pane.
    GetItemRect(tete->window, static_cast<int16_t>(d->itemBase + 5), &r);
    if (d->kind != 0 || EmptyRect(&r) || !PtInRect(p, &r)) continue;
    CliqueBarreNavigation(d, p);
    return true;
  }
  return false;
}
