#include "dialogs/printing/Impression.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "dialogs/printing/ApercuImpression.h"
#include "engine/dialoghelpers/DialogHelpers.h"
#include "engine/hooks/Hooks.h"
#include "engine/layout/Layout.h"
#include "engine/score/Score.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/drawing/IxelPictures.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/events/IxelCarbonEvents.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// A4 upright at 72 dpi with the usual quarter-inch margins; pages drawn at 144 dpi.
constexpr Rect kPapierA4{-18, -18, 824, 577};
constexpr Rect kPageA4{0, 0, 806, 559};
constexpr int16_t kResolutionDefaut = 144;

struct EtatImpression {
  bool fait = false;
  EnregistrementImpression record{};
};
EtatImpression gImpression;

int16_t Borne16(int64_t v) {
  return static_cast<int16_t>(v < INT16_MIN ? INT16_MIN : v > INT16_MAX ? INT16_MAX : v);
}

void Defauts(EnregistrementImpression* r) {
  *r = EnregistrementImpression{};
  r->paper = kPapierA4;
  r->page = kPageA4;
  r->info.device = 0;
  r->info.resolutionV = r->info.resolutionH = kResolutionDefaut;
  r->info.paper = Rect{0, 0, Borne16(int64_t{kPageA4.bottom} * kResolutionDefaut / 72),
                       Borne16(int64_t{kPageA4.right} * kResolutionDefaut / 72)};
}

// The printer of the record, or the system's default one when the record names none.
void ChoisitImprimante(PrintRecord* r) {
  if (r->printToFile || r->printerName[0] != 0) return;
  EnsurePrinterList();
  for (int32_t i = 0; i < GetPrinterCount(); i++) {
    const PrinterRecord* p = GetPrinterRecord(i);
    if (p == nullptr) continue;
    if (p->isDefault || r->printerName[0] == 0) {
      std::snprintf(r->printerName, sizeof r->printerName, "%s", p->name);
      if (p->isDefault) return;
    }
  }
}

void Ajoute(std::string& out, const char* text) { out += text; }

// One page as a PostScript image of its RGB pixels, scaled onto the page in points.
void AjoutePage(std::string& out, PortRecord* port, int32_t number, int32_t w, int32_t h,
                double largeurPoints, double hauteurPoints) {
  Rect bounds;
  int32_t rowBytes = 0;
  int16_t depth = 0;
  const uint8_t* base = reinterpret_cast<const uint8_t*>(GetPortPixels(port, &bounds, &rowBytes, &depth));
  char ligne[256];
  std::snprintf(ligne, sizeof ligne, "%%%%Page: %d %d\ngsave\n%.2f %.2f scale\n/ligne %d string def\n",
                number, number, largeurPoints, hauteurPoints, w * 3);
  Ajoute(out, ligne);
  std::snprintf(ligne, sizeof ligne,
                "%d %d 8 [%d 0 0 -%d 0 %d] {currentfile ligne readhexstring pop} false 3 colorimage\n",
                w, h, w, h, h);
  Ajoute(out, ligne);
  static const char kHex[] = "0123456789abcdef";
  std::string rang;
  for (int32_t y = 0; y < h; y++) {
    rang.clear();
    const uint8_t* p = base != nullptr && depth == 32 ? base + static_cast<int64_t>(y) * rowBytes : nullptr;
    for (int32_t x = 0; x < w; x++) {
      // Stores are B, G, R, A; a page without pixels prints white.
      const uint8_t rgb[3] = {p ? p[4 * x + 2] : uint8_t{255}, p ? p[4 * x + 1] : uint8_t{255},
                              p ? p[4 * x] : uint8_t{255}};
      for (uint8_t c : rgb) {
        rang += kHex[c >> 4];
        rang += kHex[c & 15];
      }
      if (x % 40 == 39) rang += '\n';
    }
    rang += '\n';
    out += rang;
  }
  Ajoute(out, "grestore\nshowpage\n");
}

// The preview dialog's further items.
enum : int16_t {
  kItemImprimerApercu = 1,
  kItemAnnulerApercu = 2,
  kItemPagePrecedente = 3,
  kItemPageSuivante = 4,
  kItemNumeroPage = 5,
  kItemIconeApercu = 6,
  kItemPremierePage = 11,
  kItemDernierePage = 12,
  kItemDestination = 13,
};

struct ContexteApercu {
  DocumentPartition* doc;
  DessinePageImpression drawPage;
  ReglagesPageImpression pageSetup;
  const InfoPapier* info;
  int16_t pages;
};
ContexteApercu gContexteApercu{};

// The recorded picture of the preview's page and its set-up in the dialog.
void PreparePageApercu(DialogPtr d) {
  EtatApercuImpression& e = EtatApercu();
  const ContexteApercu& c = gContexteApercu;
  e.image = nullptr;
  CreatePagePreview(c.doc, nullptr, c.info, c.drawPage, c.pageSetup, e.page, c.pages);
  e.image = GetPagePreviewPicture();
  PageSetup* setup = c.pageSetup != nullptr ? c.pageSetup(c.doc, e.page) : nullptr;
  InitApercuPage(d, kItemApercu, 0, c.doc, setup, &c.info->paper, &c.info->paper, c.info->resolutionH,
                 c.info->resolutionV, e.page);
  char texte[64];
  std::snprintf(texte, sizeof texte, "%d / %d", e.page, c.pages);
  SetTexteItem(d, kItemNumeroPage, texte);
  e.nouvellePage = false;
}

Boolean FiltreApercu(DialogPtr d, EventRecord* event, int16_t* item) {
  EtatApercuImpression& e = EtatApercu();
  if (event->what == keyDown || event->what == autoKey) {
    const char c = static_cast<char>(event->message & 0xFF);
    if (c == '\r' || c == 3) {
      *item = kItemImprimerApercu;
      return true;
    }
    if (c == 27) {
      *item = kItemAnnulerApercu;
      return true;
    }
    if (!FiltreClavierApercu(d, event)) return false;
    if (e.nouvellePage) {
      PreparePageApercu(d);
      InvalItem(d, kItemApercu);
    }
    *item = 0;
    return true;
  }
  if (event->what == mouseDown) {
    Point p = event->where;
    GrafPtr garde = nullptr;
    GetPort(&garde);
    SetPort(&d->window.port);
    GlobalToLocal(&p);
    SetPort(garde);
    ControlHandle c = nullptr;
    IxelFindControl(p, &d->window, &c);
    if (c != nullptr && (c == e.barreH || c == e.barreV)) {
      if (c == e.barreH) ClicDefilementApercuH(p);
      else ClicDefilementApercuV(p);
      *item = 0;
      return true;
    }
  }
  return false;
}

// Shows the pages in the preview window; true to print them, false when cancelled. A preview
// that cannot be shown or answered prints at once.
bool MontreApercu(DocumentPartition* doc, DessinePageImpression drawPage, ReglagesPageImpression pageSetup,
                  const InfoPapier* info, const char* destination) {
  DialogPtr d = OuvreDialog(kDialogueApercuImpression);
  if (d == nullptr) return true;
  if (ModalDialogCannotBeAnswered(d, FiltreApercu)) {
    FermeDialog(d);
    return true;
  }
  gContexteApercu = ContexteApercu{doc, drawPage, pageSetup, info, 1};
  const int32_t n = CreatePagePreview(doc, nullptr, info, drawPage, pageSetup, 9999, 9999);
  FreePagePreview();
  gContexteApercu.pages = static_cast<int16_t>(n < 0 ? (n < -9998 ? 9998 : -n) : 1);
  EtatApercuImpression& e = EtatApercu();
  ResetApercuImpression();
  e.dialog = d;
  e.item = kItemApercu;
  e.zoom = 1.0f;
  e.page = 1;
  e.brouillon = false;
  SetDialogDefaultItem(d, kItemImprimerApercu);
  SetDialogCancelItem(d, kItemAnnulerApercu);
  SetTexteItem(d, kItemDestination, destination);
  DefAfficheItem(d, kItemApercu, DessineItemApercu);
  DefAfficheItem(d, kItemIconeApercu, DessineIconeApercu);
  CreeControlesApercu(d, kItemZoomApercu, kItemDefilementH, kItemDefilementV);
  PlaceFenetreApercu(d);
  PreparePageApercu(d);
  static const EventTypeSpec kMoletteApercu{kEventClassMouse, kEventMouseWheelMoved};
  EventTargetRef cible = GetWindowEventTarget(&d->window);
  InstallEventHandler(cible, MoletteApercu, 1, &kMoletteApercu, d, nullptr);
  bool imprime = false;
  for (;;) {
    int16_t item = 0;
    ModalDialog(FiltreApercu, &item);
    if (item < 0 || item == kItemAnnulerApercu) break;
    if (item == kItemImprimerApercu) {
      imprime = true;
      break;
    }
    int16_t page = e.page;
    switch (item) {
      case kItemPagePrecedente: page = static_cast<int16_t>(page > 1 ? page - 1 : 1); break;
      case kItemPageSuivante: page = static_cast<int16_t>(page < gContexteApercu.pages ? page + 1 : page); break;
      case kItemPremierePage: page = 1; break;
      case kItemDernierePage: page = gContexteApercu.pages; break;
      case kItemOptionApercu:
        e.option = !e.option;
        SetValItem(d, item, e.option ? 1 : 0);
        InvalItem(d, kItemApercu);
        break;
      case kItemBrouillon:
        e.brouillon = !e.brouillon;
        SetValItem(d, item, e.brouillon ? 1 : 0);
        InvalItem(d, kItemApercu);
        break;
      case kItemApercu:
        if (e.format != nullptr && !DeplaceMargeApercu(d, e.format, false, e.page) &&
            ClicApercuImpression(e.format, false) != 0) {
          PreparePageApercu(d);
          InvalItem(d, kItemApercu);
        }
        break;
      default: break;
    }
    if (page != e.page) {
      e.page = page;
      PreparePageApercu(d);
      InvalItem(d, kItemApercu);
    }
  }
  RemoveEventTypesFromHandler(cible, 1, &kMoletteApercu);
  e.image = nullptr;
  FreePagePreview();
  ResetApercuImpression();
  FermeDialog(d);
  return imprime;
}

}  // namespace

// Least form: no print dialog; the preview's rough-print and option boxes change the preview only,
//   and the printer draws no additions over it: every page is drawn into a 32-bit offscreen at the
//   record's resolution and the pages go as one PostScript document to the record's destination
//   (the system's default printer, or an EPS file); the record holds A4 paper at 144 dpi, not the
//   printer's own paper or page.
EnregistrementImpression* GetEnregistrementImpression() {
  if (!gImpression.fait) {
    Defauts(&gImpression.record);
    gImpression.fait = true;
  }
  return &gImpression.record;
}

// Least form: no print dialog; the preview's rough-print and option boxes change the preview only,
//   and the printer draws no additions over it: every page is drawn into a 32-bit offscreen at the
//   record's resolution and the pages go as one PostScript document to the record's destination
//   (the system's default printer, or an EPS file); the record holds A4 paper at 144 dpi, not the
//   printer's own paper or page.
int16_t ValideEnregistrementImpression() {
  GetEnregistrementImpression();
  return 0;
}

Handle PagesEnPostScript(DocumentPartition* doc, DessinePageImpression drawPage,
                         ReglagesPageImpression pageSetup, const InfoPapier* info) {
  if (drawPage == nullptr || info == nullptr) return nullptr;
  const int32_t w = info->paper.right - info->paper.left, h = info->paper.bottom - info->paper.top;
  const int16_t res = info->resolutionH > 0 ? info->resolutionH : 72;
  if (w <= 0 || h <= 0 || !OutsideOffscreenSizeAllowed(w, h)) return nullptr;
  const double largeur = w * 72.0 / res, hauteur = h * 72.0 / res;
  std::string pages;
  int32_t count = 0;
  char ligne[160];
  // One offscreen of the page, made current at the paper's origin; null when none.
  auto ouvre = [&](GrafPtr* garde) -> PortRecord* {
    PortRecord* port = NewOffscreenPort(static_cast<int16_t>(w), static_cast<int16_t>(h), 32, 1);
    if (port == nullptr) return nullptr;
    GetPort(garde);
    SetPort(port);
    SetOrigin(info->paper.left, info->paper.top);
    Rect tout = info->paper;
    BackColor(30);  // paper white
    EraseRect(&tout);
    ForeColor(33);
    return port;
  };
  auto ferme = [](PortRecord* port, GrafPtr garde) {
    SetOrigin(0, 0);
    SetPort(garde);
    DisposeOffscreenPort(port);
  };
  // Page 9999 draws nothing and answers minus the page count.
  GrafPtr garde = nullptr;
  PortRecord* port = ouvre(&garde);
  if (port == nullptr) return nullptr;
  const int32_t reponse = drawPage(doc, pageSetup != nullptr ? pageSetup(doc, 1) : nullptr, nullptr, 9999, 9999, 0, info);
  ferme(port, garde);
  const int32_t total = reponse < 0 ? (reponse < -9998 ? 9998 : -reponse) : 0;
  for (int32_t n = 1; n <= total; n++) {
    port = ouvre(&garde);
    if (port == nullptr) break;
    PageSetup* setup = pageSetup != nullptr ? pageSetup(doc, static_cast<int16_t>(n)) : nullptr;
    const int32_t suite = drawPage(doc, setup, nullptr, static_cast<int16_t>(n), static_cast<int16_t>(n),
                                   static_cast<int16_t>(total), info);
    if (suite == 0) {
      ferme(port, garde);
      break;
    }
    count++;
    AjoutePage(pages, port, count, w, h, largeur, hauteur);
    ferme(port, garde);
  }
  if (count == 0) return nullptr;
  std::string out = "%!PS-Adobe-3.0 EPSF-3.0\n";
  std::snprintf(ligne, sizeof ligne, "%%%%BoundingBox: 0 0 %d %d\n%%%%Pages: %d\n%%%%EndComments\n",
                static_cast<int>(largeur + 0.5), static_cast<int>(hauteur + 0.5), count);
  out += ligne;
  out += pages;
  out += "%%EOF\n";
  if (out.size() > static_cast<size_t>(INT32_MAX)) return nullptr;
  Handle result = IxelNewHandle(static_cast<int32_t>(out.size()), FourCC("post"));
  if (result == nullptr) return nullptr;
  std::memcpy(*result, out.data(), out.size());
  return result;
}

// Least form: no print dialog; the preview's rough-print and option boxes change the preview only,
//   and the printer draws no additions over it: every page is drawn into a 32-bit offscreen at the
//   record's resolution and the pages go as one PostScript document to the record's destination
//   (the system's default printer, or an EPS file); the record holds A4 paper at 144 dpi, not the
//   printer's own paper or page.
bool DoPrint(DocumentPartition* doc, Handle, DessinePageImpression drawPage, ReglagesPageImpression pageSetup,
             void*, void*, void*, int32_t) {
  EnregistrementImpression* r = GetEnregistrementImpression();
  ChoisitImprimante(&r->destination);
  const char* destination = r->destination.printToFile ? "EPS" : r->destination.printerName;
  SetImpressionEnCours(true);
  if (ReglagesGeneraux().ModeAppercu && drawPage != nullptr &&
      !MontreApercu(doc, drawPage, pageSetup, &r->info, destination)) {
    SetImpressionEnCours(false);
    return false;
  }
  Handle ps = PagesEnPostScript(doc, drawPage, pageSetup, &r->info);
  bool ok = false;
  if (ps != nullptr) {
    ok = PrintPostScriptJob(ps, &r->destination, doc != nullptr && doc->title[0] != 0 ? doc->title : "Tessaro");
    IxelDisposeHandle(ps);
  }
  SetImpressionEnCours(false);
  return ok;
}

void ResetImpression() {
  if (gImpression.fait) DisposePrintRecordOptions(&gImpression.record.destination);
  gImpression = EtatImpression{};
}

// Least form: the document's paper against the print record's, axis by axis.
bool FacteursPapier(DocumentPartition* doc, float* x, float* y) {
  if (doc == nullptr || (doc->fichier.PaperMode != 1 && doc->fichier.PaperMode != 2)) return false;
  const Rect& propre = doc->fichier.paper[0];
  const Rect& imprimante = GetEnregistrementImpression()->paper;
  const int32_t lp = propre.right - propre.left, hp = propre.bottom - propre.top;
  const int32_t li = imprimante.right - imprimante.left, hi = imprimante.bottom - imprimante.top;
  if (lp <= 0 || hp <= 0 || li <= 0 || hi <= 0) return false;
  if (x != nullptr) *x = static_cast<float>(lp) / static_cast<float>(li);
  if (y != nullptr) *y = static_cast<float>(hp) / static_cast<float>(hi);
  return true;
}

void ApercuVersFenetre(Rect* r) { RectPageVersApercu(r); }

void ApercuVersFenetrePoint(Point* p) { PageVersApercu(p); }

void FenetreVersApercu(Point* p) { ApercuVersPage(p); }
