/*
 * Runs the page format dialog and keeps a document's paper and page rectangles in step with its
 * choices. The rectangles are in points, with the page's top left corner at 0, 0 and the paper
 * reaching into negative coordinates by the margins. The dialog loop edits working copies, shown
 * as lengths in the user's unit, and the document is written only on OK or Apply, from the items
 * themselves. A separate check, made without the dialog, compares the stored page with the print
 * record's and may replace it after a question.
 */
#include "dialogs/printing/FormatPage.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "dialogs/printing/Impression.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/dialoghelpers/ResolutionEcran.h"
#include "engine/drawing/FormesTournees.h"
#include "engine/drawing/MenusTemporaires.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "engine/layout/ModesVue.h"
#include "engine/prefs/PrefsGenerales.h"
#include "engine/prefs/UnitesLongueur.h"
#include "engine/score/ChampsFichier.h"
#include "engine/score/Document.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/events/IxelEvents.h"

namespace {

// The order matters: the two paper radios (4 and 5) are set as a group, and items 7 to 13 are
// enabled as one series, so the numbers in between must stay in these ranges.
enum : int16_t {
  kItemOK = 1,
  kItemAnnuler = 2,
  kItemResolution = 3,
  kItemPapierImprimante = 4,
  kItemPapierDocument = 5,
  kItemPopup = 6,
  kItemLargeur = 7,
  kItemHauteur = 8,
  kItemGauche = 9,
  kItemHaut = 10,
  kItemDroite = 11,
  kItemBas = 12,
  kItemUnite = 13,
  kItemDeuxParDeux = 14,
  kItemPremiereAPart = 15,
  kItemAjuste = 16,
  kItemProportions = 17,
  kItemCadre = 18,
  kItemAppliquer = 19,
};

constexpr int16_t kMessageCm = 262;
constexpr int16_t kMessagePouces = 263;
constexpr int16_t kMessageTitrePopup = 428;
constexpr int16_t kMessagePapierChange = 669;
constexpr int32_t kLongueurMax = 10000;  // one metre, in tenths of a millimetre

// Paper and page rectangles (top, left, bottom, right) in points, upright.
constexpr Rect kFormats[kNbFormatsPapier][2] = {
    {{-14, -14, 828, 581}, {0, 0, 816, 568}},    {{-14, -14, 778, 598}, {0, 0, 766, 584}},
    {{-14, -14, 994, 598}, {0, 0, 982, 584}},    {{-14, -12, 715, 504}, {0, 0, 703, 492}},
    {{-14, -15, 581, 405}, {0, 0, 569, 392}},    {{-14, -14, 1049, 746}, {0, 0, 1035, 732}},
    {{-14, -14, 858, 611}, {0, 0, 844, 597}},    {{-14, -14, 1242, 809}, {0, 0, 1228, 795}},
    {{-14, -14, 628, 411}, {0, 0, 614, 397}},    {{-14, -14, 610, 429}, {0, 0, 596, 415}},
    {{-14, -14, 773, 502}, {0, 0, 759, 488}},    {{-14, -14, 736, 556}, {0, 0, 722, 542}},
    {{-14, -14, 794, 628}, {0, 0, 780, 614}},    {{-14, -14, 953, 628}, {0, 0, 939, 614}},
    {{-14, -14, 881, 664}, {0, 0, 867, 650}},
};

// Rect is ordered top, left, bottom, right, so swapping the axes turns {-14, -14, 828, 581} into
// {-14, -14, 581, 828}. The top margin becomes the left one and the bottom margin the right one.
Rect Transpose(const Rect& r) { return Rect{r.left, r.top, r.right, r.bottom}; }

int16_t Borne16(int64_t v) {
  return static_cast<int16_t>(v < INT16_MIN ? INT16_MIN : v > INT16_MAX ? INT16_MAX : v);
}

// The field in tenths of a millimetre, read wide: a huge typed length must not wrap round
// into an accepted one.
int32_t LongueurLue(DialogPtr d, int16_t item) {
  // One unit is 100 tenths of a millimetre in centimetres and 254 in inches: 21 cm gives 2100, 8.5
  // inches gives 2159. The half added before floor rounds to nearest.
  const double v = std::floor(static_cast<double>(GetFloatTexteItem(d, item)) * (IsCm() ? 100.0 : 254.0) + 0.5);
  // True only for NaN, which would pass through both comparisons below and reach the integer cast
  // undefined.
  if (!(v == v)) return 0;
  return static_cast<int32_t>(v < -2e9 ? -2e9 : v > 2e9 ? 2e9 : v);
}

// Tenths of a millimetre to points, as DixiemesMmVersPoints, on the wide value.
int16_t PointsLus(DialogPtr d, int16_t item) {
  // The product needs 64 bits, since a length near the 2e9 limit times 72 overflows 32. 2100 gives
  // (151200 + 127) / 254 = 595 points.
  return Borne16((int64_t{LongueurLue(d, item)} * 72 + 127) / 254);
}

bool Coche(DialogPtr d, int16_t item) { return GetValItem(d, item) != 0; }

// Takes 32 bits so that callers can subtract two int16_t coordinates before the result is clamped.
void MetLongueur(DialogPtr d, int16_t item, int32_t points) { SetLongueurItem(d, item, PointsVersDixiemesMm(Borne16(points))); }

// Reverse of ChampsVersRects. Paper {-14, -14, 828, 581} with page {0, 0, 816, 568} shows width
// 595, height 842 and margins left 14, top 14, right 13, bottom 12, each converted from points.
void RectsVersChamps(DialogPtr d, const Rect& paper, const Rect& page) {
  MetLongueur(d, kItemLargeur, int32_t{paper.right} - paper.left);
  MetLongueur(d, kItemHauteur, int32_t{paper.bottom} - paper.top);
  MetLongueur(d, kItemGauche, -int32_t{paper.left});
  MetLongueur(d, kItemHaut, -int32_t{paper.top});
  MetLongueur(d, kItemDroite, int32_t{paper.right} - page.right);
  MetLongueur(d, kItemBas, int32_t{paper.bottom} - page.bottom);
}

// Left and top come first because right and bottom are built from them: left margin 14 and width
// 595 give left -14 and right 581, then a right margin of 13 puts the page's right edge at 568.
void ChampsVersRects(DialogPtr d, Rect* paper, Rect* page) {
  paper->left = Borne16(-int32_t{PointsLus(d, kItemGauche)});
  paper->top = Borne16(-int32_t{PointsLus(d, kItemHaut)});
  paper->right = Borne16(int32_t{paper->left} + PointsLus(d, kItemLargeur));
  paper->bottom = Borne16(int32_t{paper->top} + PointsLus(d, kItemHauteur));
  page->top = page->left = 0;
  page->right = Borne16(int32_t{paper->right} - PointsLus(d, kItemDroite));
  page->bottom = Borne16(int32_t{paper->bottom} - PointsLus(d, kItemBas));
}

bool TailleLegale(DialogPtr d) {
  // Compared in tenths of a millimetre, before any rounding to points: 100 cm reads as 10000 and
  // passes, 100.01 cm as 10001 and is refused.
  if (LongueurLue(d, kItemLargeur) <= kLongueurMax && LongueurLue(d, kItemHauteur) <= kLongueurMax) return true;
  Avertissement(d, 0, "Illegal paper size");
  return false;
}

void DessinePopup(DialogPtr d, int16_t item) { DessineItemTheme(d, item, GetChaineMessage(kMessageTitrePopup)); }

void DessineCadre(DialogPtr d, int16_t item) {
  if (Coche(d, kItemPapierImprimante)) DessineCadreGrisItem(d, item);
  else DessineCadreReliefItem(d, item);
}

// The part after the last slash, the whole path when it has none, or the title when the path is
// empty. The result points into the document and is not a copy.
const char* NomFichier(const DocumentPartition* doc) {
  const char* slash = std::strrchr(doc->path, '/');
  if (slash != nullptr) return slash + 1;
  return doc->path[0] != 0 ? doc->path : doc->title;
}

void PrendPapierImprimante(DocumentPartition* doc) {
  const EnregistrementImpression* r = GetEnregistrementImpression();
  doc->fichier.paper[0] = r->paper;
  doc->fichier.paper[1] = r->page;
}

}  // namespace

bool GetFormatPapier(int16_t k, Rect* paper, Rect* page) {
  if (k < 0 || k >= kNbFormatsPapier) return false;
  if (paper != nullptr) *paper = kFormats[k][0];
  if (page != nullptr) *page = kFormats[k][1];
  return true;
}

bool GetFormatPapierItem(int16_t item, Rect* paper, Rect* page) {
  Rect a, b;
  // Two items share a size: 3 and 4 both give index 1, 30 gives 14, and 31 gives 15, which is
  // refused. The test for item < 1 is needed because (0 - 1) / 2 truncates to 0, a valid index.
  if (item < 1 || !GetFormatPapier(static_cast<int16_t>((item - 1) / 2), &a, &b)) return false;
  if (item % 2 == 0) a = Transpose(a), b = Transpose(b);
  if (paper != nullptr) *paper = a;
  if (page != nullptr) *page = b;
  return true;
}

bool DialogueFormatPage(DocumentPartition* doc, uint8_t apply) {
  if (doc == nullptr) return false;
  DialogPtr d = OuvreDialog(kDialogueFormatPage);
  if (d == nullptr) return false;
  SetDialogCancelItem(d, kItemAnnuler);
  const ChampsFichierDocument& f = doc->fichier;
  SetValItem(d, kItemPremiereAPart, f.IsKeepFirstPageAside ? 1 : 0);
  SetValItem(d, kItemDeuxParDeux, f.IsRelatePageTwoByTwo ? 1 : 0);
  SetTexteItem(d, kItemUnite, GetChaineMessage(IsCm() ? kMessageCm : kMessagePouces));
  SetRadioGroupe(d, kItemPapierImprimante, kItemPapierDocument,
                 f.PaperMode == 0 ? kItemPapierImprimante : kItemPapierDocument);
  // PaperMode 0 is the printer's paper, 1 a fit that keeps proportions, 2 a fit that doesn't, and
  // 3 the document's paper without a fit.
  SetValItem(d, kItemAjuste, f.PaperMode == 1 || f.PaperMode == 2 ? 1 : 0);
  SetValItem(d, kItemProportions, f.PaperMode == 1 ? 1 : 0);
  DefAfficheItem(d, kItemPopup, DessinePopup);
  DefAfficheItem(d, kItemCadre, DessineCadre);
  MontreItem(d, kItemAppliquer, apply != 0);
  // Working copies: Cancel drops them, but values already stored by Apply stay in the document.
  Rect paper = f.paper[0], page = f.paper[1];
  bool rafraichit = true, resolutionChangee = false, ok = false;
  for (;;) {
    // Taken before the dialog waits, so after a click it still tells whether the length fields
    // were editable while the user typed.
    const bool propre = !Coche(d, kItemPapierImprimante);
    if (rafraichit) {
      rafraichit = false;
      ActiveItemsSerie(d, propre ? 1 : 0, kItemLargeur, kItemUnite);
      if (!propre) {
        const EnregistrementImpression* r = GetEnregistrementImpression();
        paper = r->paper;
        page = r->page;
      }
      RectsVersChamps(d, paper, page);
      ActiveItem(d, kItemPremiereAPart, Coche(d, kItemDeuxParDeux) ? 1 : 0);
      InvalItem(d, kItemCadre);
    }
    // Set on every pass, not only on a refresh, because toggling the fit box doesn't ask for one
    // and the proportions box depends on it.
    ActiveItem(d, kItemAjuste, propre ? 1 : 0);
    ActiveItem(d, kItemProportions, propre && Coche(d, kItemAjuste) ? 1 : 0);
    const int16_t item = DialogueModal(d);
    // Nothing can answer the dialog: as Cancel.
    if (item <= 0 || item == kItemAnnuler) break;
    // A refresh sets the fields from the working rectangles: what was typed is taken first,
    // not thrown away by a click on a check box.
    if (propre && (item == kItemPapierDocument || item == kItemPopup || item == kItemDeuxParDeux ||
                   item == kItemPremiereAPart))
      ChampsVersRects(d, &paper, &page);
    switch (item) {
      case kItemOK:
        // A refused size leaves only the switch, so the dialog stays open with the typed values.
        if (TailleLegale(d)) ok = true;
        break;
      case kItemResolution:
        // The resolution dialog saves the preferences itself when it is confirmed.
        if (DialogueResolutionEcran()) resolutionChangee = true;
        break;
      case kItemPapierImprimante:
      case kItemPapierDocument:
        SetRadioGroupe(d, kItemPapierImprimante, kItemPapierDocument, item);
        rafraichit = true;
        break;
      case kItemPopup: {
        // Must select the document's paper before the next pass, which would otherwise overwrite
        // the chosen rectangles with the printer's.
        SetRadioGroupe(d, kItemPapierImprimante, kItemPapierDocument, kItemPapierDocument);
        // A release of the opening click already queued would close the popup at once.
        FlushEvents(EventKindMask(mouseUp), 0);
        const int16_t choix = PopupListeChaines(kListeFormatsPapier, static_cast<int16_t>(0x8000));
        // Without a choice the working rectangles stay as they were; coming from the printer's
        // paper, the fields then start from the printer's values.
        if (choix > 0) GetFormatPapierItem(choix, &paper, &page);
        rafraichit = true;
        break;
      }
      case kItemDeuxParDeux:
      case kItemPremiereAPart:
        InverseValItem(d, item);
        rafraichit = true;
        break;
      case kItemAjuste:
      case kItemProportions:
        InverseValItem(d, item);
        break;
      case kItemAppliquer:
        // Applied values pass the same size check as OK: Apply must not store what OK refuses.
        if (!TailleLegale(d)) break;
        LitDialogueFormatPage(d, doc);
        RedessineDocument(doc);
        ResetDocFlag(doc);
        RafraichitPalettesModePage(doc);
        if (resolutionChangee) EngineRafraichitToutesFenetres();
        break;
      default:
        break;
    }
    if (ok) break;
  }
  // Reads the dialog's items, so it has to come before FermeDialog.
  if (ok) LitDialogueFormatPage(d, doc);
  if (resolutionChangee) EngineRafraichitToutesFenetres();
  FermeDialog(d);
  return ok;
}

void LitDialogueFormatPage(DialogPtr dialog, DocumentPartition* doc) {
  if (dialog == nullptr || doc == nullptr) return;
  ChampsFichierDocument& f = doc->fichier;
  // The printer radio wins over the two boxes, and a ticked proportions box counts only when the
  // fit box is ticked too.
  if (Coche(dialog, kItemPapierImprimante)) f.PaperMode = 0;
  else if (!Coche(dialog, kItemAjuste)) f.PaperMode = 3;
  else f.PaperMode = Coche(dialog, kItemProportions) ? 1 : 2;
  // On the printer's paper the disabled fields hold the printer's lengths, so those are what is
  // stored.
  ChampsVersRects(dialog, &f.paper[0], &f.paper[1]);
  f.IsKeepFirstPageAside = Coche(dialog, kItemPremiereAPart) ? 1 : 0;
  f.IsRelatePageTwoByTwo = Coche(dialog, kItemDeuxParDeux) ? 1 : 0;
}

void VerifiePapierImprimante(DocumentPartition* doc) {
  if (doc == nullptr || !PrevientPapierChange() || doc->fichier.PaperMode != 0) return;
  const EnregistrementImpression* r = GetEnregistrementImpression();
  Rect& page = doc->fichier.paper[1];
  // An empty page rectangle means there is no layout to compare, so the printer's paper is taken
  // without a question.
  if (EmptyRect(&page)) {
    PrendPapierImprimante(doc);
    return;
  }
  // One point of difference either way is ignored: a stored 568 by 816 page matches 569 by 815,
  // but not 570 by 816.
  if (std::abs(page.right - r->page.right) <= 1 && std::abs(page.bottom - r->page.bottom) <= 1) return;
  // The file name goes in through a checked "%s" only, whatever the translation holds.
  char question[1024];
  std::snprintf(question, sizeof question,
                FormatMessage(kMessagePapierChange, "s",
                              "The printer's page changed since \"%s\" was laid out. Use the printer's paper?"),
                NomFichier(doc));
  // Only the low byte of the answer counts; zero there leaves the document untouched.
  if ((ConfirmeTexte(doc->window != nullptr ? &doc->window->window : nullptr, 0, question) & 0xFF) == 0) return;
  PrendPapierImprimante(doc);
  doc->fichier.PaperMode = 1;
  EngineActiveDocument(doc, nullptr);
}
