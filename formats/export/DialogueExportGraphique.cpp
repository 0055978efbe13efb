// The export dialog (1075) with its page preview, and the size dialog (1076).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "dialogs/printing/Impression.h"
#include "engine/files/ScoreFiles.h"
#include "engine/score/Document.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/utils/BaseItemsDialogue.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/files/DocumentFichier.h"
#include "engine/files/ProtectionDocument.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/layout/ApercuPage.h"
#include "engine/layout/Impression.h"
#include "engine/layout/MiseEnPage.h"
#include "engine/layout/VuePage.h"
#include "formats/export/ExportGraphique.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/windows/IxelWindows.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPictures.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"

namespace {

// The numbers are those of the dialog resources, and the item numbers below must match the items
// there.
constexpr int16_t kDialogueExport = 1075, kDialogueTaille = 1076;
enum : int16_t {
  kItemExporter = 1,
  kItemCettePage = 2,
  kItemPrecedente = 3,
  kItemSuivante = 4,
  kItemAnnuler = 5,
  kItemNumeroPage = 6,
  kItemNbPages = 8,
  kItemApercuPage = 9,
  kItemTaille = 10,
  kItemFormat = 11,
  kItemPixels = 16,
};
// Width, height and resolution must stay consecutive and in this order: DialogueTailleExport
// subtracts kTailleLargeur from a refused item to get its message number.
enum : int16_t { kTailleOK = 1, kTailleAnnuler = 2, kTailleLargeur = 3, kTailleHauteur = 4, kTailleDpi = 5 };

// State of the one open export dialog, kept global because the item-drawing callback receives just
// the dialog and the item number. The picture belongs to the page preview, so it must not be
// disposed of here and is stale once FreePagePreview has run.
struct EtatDialogue {
  DocumentPartition* doc = nullptr;
  Handle image = nullptr;  // the preview picture of the current page (the preview's own)
  int16_t page = 1, pages = 1;
  uint32_t tapeNbPages = 0;  // tick of the last change typed into item 8, 0 when none waits
};
EtatDialogue gDialogue;
// In ticks, sixty to the second.
constexpr uint32_t kDelaiSaisie = 60;

[[maybe_unused]] const bool kDialogueExportReset =
    RegisterStateReset(StateLayer::kUpper, [] { gDialogue = EtatDialogue{}; });

// Built anew from the export settings at each call, so a size or resolution just changed counts at
// the next preview.
InfoPapier InfoExport() {
  const ReglagesExportGraphique& r = GetReglagesExportGraphique();
  return InfoPapier{0, r.dpi, r.dpi, ZoneExport(r.largeur, r.hauteur, r.dpi)};
}

// Goes in with the page wanted and the known count, and comes back with both corrected. compte
// asks for a recount; without it the count given is trusted.
struct Apercu {
  int16_t page, pages;
  bool compte;
};

// Under the export record: the page count, then the current page's picture.
bool PrepareApercu(DocumentPartition* doc, void* contexte) {
  auto* a = static_cast<Apercu*>(contexte);
  const InfoPapier info = InfoExport();
  // The pages must be laid out for the export's paper, not taken from a layout made for another
  // one.
  InvalideMiseEnPage(doc);
  if (a->compte) {
    // Asks for a page beyond any real one: a negative result is read as minus the page count, so
    // -12 gives 12 pages, and anything else counts as one. The cap at 9998 keeps the count below
    // the page asked for and within int16_t.
    const int32_t n = CreatePagePreview(doc, nullptr, &info, DessinePageVueImprimee, ReglagesPrincipaux, 9999, 9999);
    a->pages = static_cast<int16_t>(n < 0 ? std::min<int32_t>(-n, 9998) : 1);
  }
  // A recount may leave fewer pages than the current number: page 7 of what is now 5 becomes 5.
  // The count is at least 1 here, as clamp needs.
  a->page = std::clamp<int16_t>(a->page, 1, a->pages);
  CreatePagePreview(doc, nullptr, &info, DessinePageVueImprimee, ReglagesPrincipaux, a->page, a->pages);
  return true;
}

// Rebuilds the preview of the current page and refreshes the texts and buttons that depend on it.
// Pass true for compte after any change that can move page breaks; turning a page needs no
// recount.
void MontrePage(DialogPtr d, bool compte) {
  EtatDialogue& e = gDialogue;
  const ReglagesExportGraphique& r = GetReglagesExportGraphique();
  const InfoPapier info = InfoExport();
  // The export's paper stands in for the print record just while the preview is made; each push
  // needs its restore.
  EnregistrementSauve* sauve = PousseEnregistrementImpression(&info);
  Apercu a{e.page, e.pages, compte};
  RenduPagesGarde(e.doc, PrepareApercu, &a);
  RestaureEnregistrementImpression(sauve);
  e.page = a.page;
  e.pages = a.pages;
  e.image = GetPagePreviewPicture();
  char texte[128];
  std::snprintf(texte, sizeof texte, "%d", e.page);
  SetTexteItem(d, kItemNumeroPage, texte);
  std::snprintf(texte, sizeof texte, "%d", e.pages);
  SetTexteItem(d, kItemNbPages, texte);
  // Sizes are held in tenths of a millimetre: 2100 shows as 210.0 mm.
  std::snprintf(texte, sizeof texte, "%.1f mm x %.1f mm x %d dpi", r.largeur / 10.0, r.hauteur / 10.0, r.dpi);
  SetTexteItem(d, kItemTaille, texte);
  const Rect z = ZoneExport(r.largeur, r.hauteur, r.dpi);
  std::snprintf(texte, sizeof texte, "%d x %d pixels", z.right - z.left, z.bottom - z.top);
  SetTexteItem(d, kItemPixels, texte);
  // Dimming at both ends keeps the one-page steps of the main loop within 1 to the page count.
  ActiveItem(d, kItemPrecedente, e.page > 1 ? 1 : 0);
  ActiveItem(d, kItemSuivante, e.page < e.pages ? 1 : 0);
  InvalItem(d, kItemApercuPage);
}

// The page fitted into the item, on a grey ground, framed.
void DessineApercuPage(DialogPtr d, int16_t item) {
  Rect r;
  GetItemRect(d, item, &r);
  RGBColor gris{0xC000, 0xC000, 0xC000}, blanc{0xFFFF, 0xFFFF, 0xFFFF};
  RGBForeColor(&gris);
  PaintRect(&r);
  const ReglagesExportGraphique& reglages = GetReglagesExportGraphique();
  // At least 1, since both serve as divisors below.
  const int32_t lp = std::max<int16_t>(reglages.largeur, 1), hp = std::max<int16_t>(reglages.hauteur, 1);
  const int32_t li = r.right - r.left - 8, hi = r.bottom - r.top - 8;
  // Tries the full width first, then falls back to the full height. With 200 by 200 available and
  // a 2100 by 2970 page, h would be 282, too tall, so h becomes 200 and w 141. The products are
  // taken in 64 bits.
  int32_t w = li, h = static_cast<int32_t>(int64_t{li} * hp / lp);
  if (h > hi) {
    h = hi;
    w = static_cast<int32_t>(int64_t{hi} * lp / hp);
  }
  Rect page{static_cast<int16_t>(r.top + (r.bottom - r.top - h) / 2), static_cast<int16_t>(r.left + (r.right - r.left - w) / 2),
            0, 0};
  page.bottom = static_cast<int16_t>(page.top + h);
  page.right = static_cast<int16_t>(page.left + w);
  RGBForeColor(&blanc);
  PaintRect(&page);
  ForeColor(33);
  // Without a picture the page stays a blank framed sheet.
  if (gDialogue.image != nullptr) DrawPicture(gDialogue.image, &page);
  FrameRect(&page);
}

// The page count wanted goes in, the one reached comes out.
struct AjustementExport {
  int32_t voulues, obtenues;
};

// The export's page count at the page scale s (the preview's count, which the export writes).
int32_t PagesAEchelle(DocumentPartition* doc, ReglagesPageDocument* pages, float s) {
  // Both copies of the scale are set before the layout is dropped, so the count is made at s. The
  // document is left at that scale, and the preview picture is freed.
  pages[0].Scale = s;
  doc->metriquesPages.echellePage = s;
  InvalideMiseEnPage(doc);
  const InfoPapier info = InfoExport();
  const int32_t n = CreatePagePreview(doc, nullptr, &info, DessinePageVueImprimee, ReglagesPrincipaux, 9999, 9999);
  FreePagePreview();
  return n < 0 ? -n : 1;
}

// The largest scale of 0.3..1.0 whose export holds at most the wanted pages, else the smallest.
bool AjusteSousExport(DocumentPartition* doc, void* contexte) {
  auto* a = static_cast<AjustementExport*>(contexte);
  ReglagesPageDocument* pages = GetReglagesPageDocument(doc);
  if (pages == nullptr) return false;
  // Bisection that takes the page count to grow with the scale: haut is known to give too many
  // pages, while bas fits or is still the untested floor. The first try is 0.65, and nine halvings
  // bring the 0.7 span under 0.002. An abort by the user just ends the search early, with bas
  // still usable.
  float bas = 0.3f, haut = 1.0f;
  if (PagesAEchelle(doc, pages, haut) <= a->voulues) {
    bas = haut;
  } else {
    while (haut - bas > 0.002f && !UserAbortRequested()) {
      const float milieu = (bas + haut) / 2;
      if (PagesAEchelle(doc, pages, milieu) <= a->voulues) bas = milieu;
      else haut = milieu;
    }
  }
  // The last scale tried may have been a rejected one, so the document is set to bas again and its
  // real count taken.
  a->obtenues = PagesAEchelle(doc, pages, bas);
  return true;
}

// A page count typed into item 8, taken once it has stood for a second.
void PrendNbPagesTape(DialogPtr d) {
  EtatDialogue& e = gDialogue;
  // The unsigned difference stays right when the tick counter wraps.
  if (e.tapeNbPages == 0 || TickCount() - e.tapeNbPages < kDelaiSaisie) return;
  e.tapeNbPages = 0;
  char t[256] = "";
  GetTexteItem(d, kItemNbPages, t);
  const int32_t n = std::atoi(t);
  // Unusable or unchanged counts are ignored, and the text is left as typed.
  if (n < 1 || n > 9998 || n == e.pages) return;
  AjustePagesExport(e.doc, n);
  e.page = 1;
  // Recounts because the count reached can differ from the one typed: if 5 pages are wanted and
  // the smallest scale still gives 7, item 8 then shows 7. It also replaces the picture freed by
  // the search.
  MontrePage(d, true);
  // The layout may have drawn the document's window over the dialog: all of it is drawn again.
  GrafPtr avant = nullptr;
  GetPort(&avant);
  // InvalRect works on the current port, so the dialog's is made current and the previous one put
  // back.
  SetPort(&d->window.port);
  const Rect tout = d->window.port.portRect;
  InvalRect(&tout);
  SetPort(avant);
}

}  // namespace

// Returns the count reached, or 0 when there is nothing to adjust. The scale found stays in the
// document, so a caller that wants the former one back must save it first.
int32_t AjustePagesExport(DocumentPartition* doc, int32_t wanted) {
  if (doc == nullptr || doc->currentScore == nullptr || wanted < 1) return 0;
  const InfoPapier info = InfoExport();
  EnregistrementSauve* sauve = PousseEnregistrementImpression(&info);
  AjustementExport a{wanted, 0};
  RenduPagesGarde(doc, AjusteSousExport, &a);
  RestaureEnregistrementImpression(sauve);
  InvalideMiseEnPage(doc);
  return a.obtenues;
}

void TailleExportPageSetup(DocumentPartition* doc, int16_t* width, int16_t* height, int16_t* dpi) {
  if (width == nullptr || height == nullptr || dpi == nullptr) return;
  // The document's own paper serves in modes 1 and 2 if its rectangle is not empty, at 300 dpi;
  // otherwise the print record does. Paper is in points, 72 to the inch: a width of 612 is 8.5
  // inches, or 2159 tenths of a millimetre.
  const Rect* p = doc != nullptr && (doc->fichier.PaperMode == 1 || doc->fichier.PaperMode == 2) ? &doc->fichier.paper[0] : nullptr;
  if (p != nullptr && p->right > p->left && p->bottom > p->top) {
    *width = PointsVersDixiemesMm(static_cast<int16_t>(p->right - p->left), 72);
    *height = PointsVersDixiemesMm(static_cast<int16_t>(p->bottom - p->top), 72);
    *dpi = 300;
  } else {
    const EnregistrementImpression* r = GetEnregistrementImpression();
    const int16_t res = r->info.resolutionH > 0 ? r->info.resolutionH : 72;
    // The whole sheet (the record keeps it in points), not the printable page.
    *width = PointsVersDixiemesMm(static_cast<int16_t>(r->paper.right - r->paper.left), 72);
    *height = PointsVersDixiemesMm(static_cast<int16_t>(r->paper.bottom - r->paper.top), 72);
    *dpi = res;
  }
  *width = std::max<int16_t>(*width, 50);
  *height = std::max<int16_t>(*height, 50);
}

// Gives the item to correct, 0 when all three are acceptable. Callers pass whole millimetres, so
// 9.9 typed arrives as 9 and is refused.
int16_t ItemTailleRefuse(int32_t widthMm, int32_t heightMm, int32_t dpi) {
  if (widthMm < 10) return kTailleLargeur;
  if (heightMm < 10) return kTailleHauteur;
  if (dpi < 10) return kTailleDpi;
  return 0;
}

// The three values are written on an accepted OK alone, in tenths of a millimetre for the sizes;
// any other way out leaves them as they were and returns false.
bool DialogueTailleExport(int16_t* width, int16_t* height, int16_t* dpi) {
  if (width == nullptr || height == nullptr || dpi == nullptr) return false;
  DialogPtr d = OuvreDialog(kDialogueTaille);
  if (d == nullptr) return false;
  SetDialogDefaultItem(d, kTailleOK);
  SetDialogCancelItem(d, kTailleAnnuler);
  char texte[32];
  std::snprintf(texte, sizeof texte, "%.1f", *width / 10.0);
  SetTexteItem(d, kTailleLargeur, texte);
  std::snprintf(texte, sizeof texte, "%.1f", *height / 10.0);
  SetTexteItem(d, kTailleHauteur, texte);
  SetValTexteItem(d, kTailleDpi, *dpi);
  SelectTexteItem(d, kTailleLargeur);
  bool ok = false;
  for (;;) {
    const int16_t item = DialogueModal(d);
    if (item <= 0 || item == kTailleAnnuler) break;
    if (item != kTailleOK) continue;
    char l[256] = "", h[256] = "", r[256] = "";
    GetTexteItem(d, kTailleLargeur, l);
    GetTexteItem(d, kTailleHauteur, h);
    GetTexteItem(d, kTailleDpi, r);
    // Text that is not a number reads as 0 and so falls under the minimum of 10.
    const double lm = std::atof(l), hm = std::atof(h);
    const int32_t res = std::atoi(r);
    const int16_t refuse = ItemTailleRefuse(static_cast<int32_t>(lm), static_cast<int32_t>(hm), res);
    if (refuse != 0) {
      // Items 3, 4 and 5 become messages 1, 2 and 3; the faulty field is then selected and the
      // dialog stays open.
      const int16_t n = static_cast<int16_t>(refuse - kTailleLargeur + 1);
      Avertissement(nullptr, 0, MessageExportGraphique(n, n == 1 ? "Illegal X data" : n == 2 ? "Illegal Y data" : "Illegal DPI "));
      SelectTexteItem(d, refuse);
      continue;
    }
    *width = static_cast<int16_t>(std::min(lm * 10, 32767.0));
    *height = static_cast<int16_t>(std::min(hm * 10, 32767.0));
    *dpi = static_cast<int16_t>(std::min(res, 32767));
    ok = true;
    break;
  }
  FermeDialog(d);
  return ok;
}

// Least form: the preview has no zoom, scroll bars nor margin handles.
int16_t DialogueExportGraphique(DocumentPartition* doc) {
  if (doc == nullptr || doc->currentScore == nullptr) return 0;
  if (IsExportGraphiqueProtege(doc, true)) return 0;
  // Remembers whether quiet updating was already on, so that each exit ends it just when it was
  // begun here.
  const bool discret = IsQuietUpdate();
  if (!discret) BeginQuietUpdate();
  const RappelsExportGraphique& rappels = GetRappelsExportGraphique();
  if (rappels.montrePalettes != nullptr) rappels.montrePalettes(false);
  DialogPtr d = OuvreDialog(kDialogueExport);
  if (d == nullptr) {
    if (rappels.montrePalettes != nullptr) rappels.montrePalettes(true);
    if (!discret) EndQuietUpdate();
    return 1;
  }
  // A reference to the live settings: sizes changed in the dialog remain after Cancel, unlike the
  // document's page format.
  ReglagesExportGraphique& r = GetReglagesExportGraphique();
  if (ReglagesGeneraux().UsePrintSetupForGraphicalExport != 0) TailleExportPageSetup(doc, &r.largeur, &r.hauteur, &r.dpi);
  // The dialog changes the export's page format: the document's own is put back on leaving.
  ReglagesPageDocument* formats = GetReglagesPageDocument(doc);
  const ReglagesPageDocument formatPropre = formats != nullptr ? formats[0] : ReglagesPageDocument{};
  const float echellePropre = doc->metriquesPages.echellePage;
  const uint8_t papierPropre = doc->fichier.PaperMode;
  // Must follow TailleExportPageSetup, which reads this mode to choose the paper.
  if (papierPropre == 1 || papierPropre == 2) doc->fichier.PaperMode = 0;
  gDialogue = EtatDialogue{};
  gDialogue.doc = doc;
  SetDialogDefaultItem(d, kItemExporter);
  SetDialogCancelItem(d, kItemAnnuler);
  DefAfficheItem(d, kItemApercuPage, DessineApercuPage);
  for (int16_t i : {12, 13, 14, 15}) MontreItem(d, i, false);
  MontrePage(d, true);
  for (;;) {
    const int16_t item = EtapeDialogue(d);
    if (item == 0 || item == kItemAnnuler) break;
    // A negative item means nothing was hit, which is the moment to see whether a typed page count
    // has stood long enough.
    if (item < 0) {
      PrendNbPagesTape(d);
      continue;
    }
    if (item == kItemNbPages) {
      // Each change restarts the delay. A tick of 0 is stored as 1, because 0 means that nothing
      // waits.
      gDialogue.tapeNbPages = std::max<uint32_t>(TickCount(), 1);
    } else if (item == kItemPrecedente || item == kItemSuivante) {
      gDialogue.page = static_cast<int16_t>(gDialogue.page + (item == kItemSuivante ? 1 : -1));
      MontrePage(d, false);
    } else if (item == kItemNumeroPage) {
      char t[256] = "";
      GetTexteItem(d, kItemNumeroPage, t);
      const int32_t n = std::atoi(t);
      if (n >= 1 && n <= gDialogue.pages && n != gDialogue.page) {
        gDialogue.page = static_cast<int16_t>(n);
        MontrePage(d, false);
      }
    } else if (item == kItemTaille) {
      // A new size moves the page breaks, hence the return to page 1 and the recount.
      if (DialogueTailleExport(&r.largeur, &r.hauteur, &r.dpi)) {
        gDialogue.page = 1;
        MontrePage(d, true);
      }
    } else if (item == kItemFormat) {
      if (FormatPageExport(doc)) MontrePage(d, true);
    } else if (item == kItemExporter || item == kItemCettePage) {
      char chemin[kTailleCheminExport] = "";
      int32_t kind = 0;
      int16_t qualite = 90;
      // No file chosen: back to the dialog. Past this point it closes whatever the export gives.
      if (ChoisitFichierExportGraphique(doc, chemin, &kind, &qualite) == 0) continue;
      const bool seule = item == kItemCettePage;
      // SVG pages, PDF and EPS take the general path even for a single page, with the first and
      // last page equal.
      if (seule && kind != kExportSVGPages && kind != kExportPDF && kind != kExportEPS) {
        // The current page alone, its file without a page number.
        ExportePageSansNumero(doc, kind, chemin, gDialogue.page, qualite);
      } else {
        const int16_t premiere = seule ? gDialogue.page : 1, derniere = seule ? gDialogue.page : gDialogue.pages;
        DoExportGraphiqueCustom(doc, kind, r.largeur, r.hauteur, r.dpi, chemin, premiere, derniere, qualite, true);
      }
      break;
    }
  }
  // The preview goes first, then the state that still points to its picture.
  FreePagePreview();
  gDialogue = EtatDialogue{};
  // Fetched again rather than reusing the pointer taken on opening.
  formats = GetReglagesPageDocument(doc);
  if (formats != nullptr) {
    // The format as the dialog left it is kept in the second record before the document's own
    // returns to the first; the other order would lose it.
    formats[1] = formats[0];
    formats[0] = formatPropre;
  }
  doc->metriquesPages.echellePage = echellePropre;
  doc->fichier.PaperMode = papierPropre;
  // Drops the export's layout now that format, scale and paper mode are back; the recalculation at
  // the end then works from the document's own values.
  InvalideMiseEnPage(doc);
  FermeDialog(d);
  if (rappels.montrePalettes != nullptr) rappels.montrePalettes(true);
  if (!discret) EndQuietUpdate();
  RecalculeDocument(doc);
  return 1;
}
