/*
 * Carries the hit tests, clicks and menu commands of a range band to the routines that work on its
 * range list, knowing the band only through the callbacks of a BandeDocument. The handle test, the
 * cursor, the resizing, the clicks and the menu go through PlaceBandeDocument first, so that the
 * rectangle kept in the list matches the band's present place. The hit tests refuse a band that is
 * not shown, then ask the page view's callbacks or compare with the scroll view's rectangles.
 * Resizing, cleaning, fitting and emptying record their undo step before the list changes.
 */
#include "engine/editing/BandesDocument.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/editing/Defilement.h"
#include "engine/editing/DialoguesPortee.h"
#include "engine/links/ScoreLinks.h"
#include "engine/drawing/MenusTemporaires.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "engine/layout/BandesPage.h"
#include "engine/layout/BarGeometry.h"
#include "engine/score/Document.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/themes/IxelAppearance.h"

Handle PlaceBandeDocument(DocumentPartition* doc, const BandeDocument& bande) {
  Handle list = bande.liste(doc);
  if (list == nullptr) return nullptr;
  // The callback fills a local rectangle and the list is dereferenced only afterwards, so no
  // pointer into the list is held across the call.
  Rect r{};
  bande.rect(doc, &r);
  reinterpret_cast<ListePlages*>(*list)->bandRect = r;
  return list;
}

namespace {

constexpr int16_t kMessageViderBande = 292;
constexpr int16_t kMessagePrecedenteBande = 725;

bool DansRect(DocumentPartition* doc, void (*rect)(DocumentPartition*, Rect*), int32_t point) {
  // The rectangle starts empty, so a callback that leaves it untouched gives false.
  Rect r{};
  rect(doc, &r);
  return PtInRect(UnpackPoint(point), &r);
}

}  // namespace

bool EstSurLignesBandeDocument(DocumentPartition* doc, const BandeDocument& bande, int32_t point) {
  if (!bande.affichee(doc)) return false;
  if (IsDocVueMode1(doc)) {
    // Page view asks for a measure of band `matrice` under the point; the measure and the two
    // rectangles are outputs the call requires and are dropped.
    int32_t measure = 0;
    Rect band{}, bar{};
    return TrouveMesureBandeMatrice(doc, point, bande.matrice, &measure, &band, &bar);
  }
  return DansRect(doc, bande.rect, point);
}

bool EstSurEtiquetteBandeDocument(DocumentPartition* doc, const BandeDocument& bande, int32_t point) {
  if (!bande.affichee(doc)) return false;
  if (IsDocVueMode1(doc)) return bande.iconeVuePage(doc, point);
  return DansRect(doc, bande.rectEtiquette, point);
}

bool EstSurPoigneeBandeDocument(DocumentPartition* doc, const BandeDocument& bande, int32_t point) {
  if (!bande.affichee(doc)) return false;
  if (IsDocVueMode1(doc)) return bande.poigneeVuePage(doc, point);
  Handle list = PlaceBandeDocument(doc, bande);
  Rect r{};
  GetRectPoigneePlages(doc, list, &r);
  return PtInRect(UnpackPoint(point), &r);
}

int16_t GetCurseurBandeDocument(DocumentPartition* doc, const BandeDocument& bande, int32_t point) {
  Handle list = PlaceBandeDocument(doc, bande);
  // A score without a list gets cursor 11. Unlike the hit tests, this does not ask `affichee`.
  return list == nullptr ? 11 : GetCurseurBandePlages(doc, list, point, nullptr);
}

void RedimensionneBandeDocument(DocumentPartition* doc, const BandeDocument& bande, int32_t point) {
  if (bande.liste(doc) == nullptr) return;
  // Recorded ahead of the resize, and after the test above, so a score without a list leaves no
  // undo step.
  EngineRememberUndoStep(doc, static_cast<uint32_t>(-0x40001), 90, 0);
  RedimensionneBandePlages(doc, PlaceBandeDocument(doc, bande), point);
  AjusteDefilementVertical(doc->currentScore);
  EngineActiveDocument(doc, nullptr);
}

void ClicBandeDocument(DocumentPartition* doc, const BandeDocument& bande, int32_t point, RappelCellulePlage cell,
                       RappelEditionPlage edit, RappelPopupPlage popup, RappelAnnulationPlages undo,
                       void (*relance)(PartitionHandle score)) {
  Handle list = PlaceBandeDocument(doc, bande);
  if (list == nullptr) return;
  // Only a click reported as a change replays the score and reactivates the document.
  if (ClicBandePlages(doc, list, point, cell, edit, popup, undo)) {
    relance(doc->currentScore);
    EngineActiveDocument(doc, nullptr);
  }
}

void PopupBandeDocument(DocumentPartition* doc, const BandeDocument& bande, int32_t point,
                        const MenuBandeDocument& menu) {
  Handle list = PlaceBandeDocument(doc, bande);
  if (list == nullptr) return;
  PartitionHandle score = doc->currentScore;
  if (ClicColonneRangeesPlages(doc, list, point)) {
    AjusteDefilementVertical(score);
    menu.relance(score);
    EngineActiveDocument(doc, nullptr);
    return;
  }
  constexpr uint32_t kEtapeBande = static_cast<uint32_t>(-0x40009);
  // Commands that return have done their own refreshing; those that break share the redraw and
  // reactivation at the end.
  switch (PopupListeChaines(menu.liste, 0)) {
    case 1:
      DialogueReglagesPlages(doc, list);
      AjusteDefilementVertical(score);
      if (menu.redessineApresReglages) RedessineDocument(doc);
      return;
    case 2:
      menu.genere(doc, score);
      break;
    case 3:
      EngineRememberUndoStep(doc, kEtapeBande, 90, 0);
      NettoieListePlages(list);
      AjusteDefilementVertical(score);
      break;
    case 4:
      EngineRememberUndoStep(doc, kEtapeBande, 90, 0);
      if (RecalculeHauteurPlages(list) == 0) return;
      AjusteDefilementVertical(score);
      break;
    case 5:
      // An empty band asks nothing.
      if (NbPlages(list) == 0 || !ConfirmeMessage(kMessageViderBande)) return;
      // Recorded after the confirmation, so a refusal leaves no undo step.
      EngineRememberUndoStep(doc, kEtapeBande, 93, 0);
      VidePlages(list);
      InvalideZonePartition(doc, 15);
      menu.relance(score);
      EngineActiveDocument(doc, nullptr);
      return;
    case 6: {
      ListePlages* l = reinterpret_cast<ListePlages*>(*list);
      // A row height of 0 counts as 1, so the band can still grow. With rows of 12 a height of 40
      // becomes 52, unless 12 * kNbLignesPlages is lower and caps it.
      const int16_t rangee = std::max<int16_t>(l->rowHeight, 1);
      l->bandHeight = static_cast<int16_t>(std::min<int32_t>(l->bandHeight + rangee, rangee * kNbLignesPlages));
      break;
    }
    default:
      return;
  }
  RedessineDocument(doc);
  EngineActiveDocument(doc, nullptr);
}

int16_t PopupCaseVideBande(DocumentPartition* doc, int32_t point, const char* nouveau, const char* precedente,
                           const std::vector<std::string>& noms) {
  const Rect ancre = AncrePopupPlage(doc, point);
  MenuRef menu = NewPopupTemp(&ancre, 0);
  if (menu == nullptr) return 0;
  // Items are appended, so the result depends on `precedente`: with it the names start at item 4,
  // without it at item 3, as the separator counts too.
  InsertMenuItem(menu, nouveau, CountMenuItems(menu));
  if (precedente != nullptr) {
    char texte[256];
    std::snprintf(texte, sizeof texte, FormatMessage(kMessagePrecedenteBande, "s", "%s"), precedente);
    InsertMenuItem(menu, texte, CountMenuItems(menu));
  }
  InsertMenuItem(menu, "-", CountMenuItems(menu));
  DesactiveDernierItemMenu(menu);
  // An empty name becomes a space, so its item stays in place and the numbers of the following
  // ones still match `noms`.
  for (const std::string& nom : noms) InsertMenuItem(menu, nom.empty() ? " " : nom.c_str(), CountMenuItems(menu));
  const int16_t choix = TrackPopupTemp(menu, 0);
  DisposePopupTemp(menu);
  return choix;
}

void EtendPlagePrecedente(Handle list, int32_t precedente, int32_t range) {
  // The end is copied before the next line overwrites it. Ranges 0..3 and 4..9 become 0..9 and
  // 4..3; the second, now ending before it starts, is what SupprimePlagesVides takes out.
  PlagesDe(list)[precedente].last = PlagesDe(list)[range].last;
  PlagesDe(list)[range].last = static_cast<int16_t>(PlagesDe(list)[range].first - 1);
  SupprimePlagesVides(list);
}

int16_t MargeBandeDocument() { return IsIconeZoomAffichee() ? 24 : 12; }

void DessineLibelleBande(int16_t x, int16_t baseline, const char* texte) {
  TextFont(GetInterfaceFontNum());
  TextSize(9);
  TextFace(1);
  MoveTo(x, baseline);
  IxelDrawText(texte, 0, static_cast<int16_t>(std::strlen(texte)));
  // Only the face is put back; the font and the size of 9 stay set in the port.
  TextFace(0);
}

void ActualiseBandeDocument(DocumentPartition* doc) {
  InvalideZonePartition(doc, 4);
  EngineActiveDocument(doc, nullptr);
}
