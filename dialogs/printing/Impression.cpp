#include "dialogs/printing/Impression.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "dialogs/printing/ApercuImpression.h"
#include "engine/utils/EngineUtils.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/drawing/Curseurs.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/layout/ApercuPage.h"
#include "engine/layout/MetriquesPages.h"
#include "engine/layout/MiseEnPage.h"
#include "engine/score/FenetreDocument.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "engine/score/Document.h"
#include "toolkit/carbon/IxelAppWindowCalls.h"
#include "toolkit/carbon/IxelAppAccessors.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelPackBits.h"
#include "toolkit/errors/IxelErrors.h"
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
  // The printer and screen copies (their options not owned).
  bool copieImprimante = false;
  bool copieEcran = false;
  EnregistrementImpression imprimante{};
  EnregistrementImpression ecran{};
};
EtatImpression gImpression;

int16_t Borne16(int64_t v) {
  return static_cast<int16_t>(v < INT16_MIN ? INT16_MIN : v > INT16_MAX ? INT16_MAX : v);
}

}  // namespace

void DefautsEnregistrementImpression(EnregistrementImpression* r) {
  DisposePrintRecordOptions(&r->destination);
  *r = EnregistrementImpression{};
  r->paper = kPapierA4;
  r->page = kPageA4;
  r->info.device = 0;
  r->firstPage = 1;
  r->lastPage = 9999;
  r->copies = 1;
  r->info.resolutionV = r->info.resolutionH = kResolutionDefaut;
  r->info.paper = Rect{0, 0, Borne16(int64_t{kPageA4.bottom} * kResolutionDefaut / 72),
                       Borne16(int64_t{kPageA4.right} * kResolutionDefaut / 72)};
  // The destination's page description at the output's resolution.
  PrintRecord& d = r->destination;
  d.mark = kPrintRecordMark;
  d.resolutionV = d.resolutionH = kResolutionDefaut;
  d.page = r->info.paper;
  d.paper = Rect{Borne16(int64_t{kPapierA4.top} * kResolutionDefaut / 72), Borne16(int64_t{kPapierA4.left} * kResolutionDefaut / 72),
                 Borne16(int64_t{kPapierA4.bottom} * kResolutionDefaut / 72), Borne16(int64_t{kPapierA4.right} * kResolutionDefaut / 72)};
  d.firstPage = 1, d.lastPage = 9999, d.copies = 1;
}

namespace {

// A record naming no printer takes the system's default one (else the first listed).
void PrendImprimanteParDefaut(PrintRecord* r) {
  if (r->printerName[0] != 0) return;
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

// The printer of the record, or the system's default one when the record names none; the
// job goes to an EPS file the user chooses when the system has no printer at all.
void ChoisitImprimante(PrintRecord* r) {
  if (r->printToFile || r->printerName[0] != 0) return;
  PrendImprimanteParDefaut(r);
  if (r->printerName[0] == 0) r->printToFile = 1;
}

// The PostScript of a print run as it is made, handed on in chunks of about kMorceau bytes so
// that a run holds one page's pixels and a small buffer whatever the number of pages.
constexpr size_t kMorceau = 1 << 16;

struct SortiePostScript {
  EcritPostScript ecrit;
  void* contexte;
  std::string tampon;
  bool echec = false;
};

void Vide(SortiePostScript& s) {
  if (!s.echec && !s.tampon.empty() &&
      !s.ecrit(s.contexte, s.tampon.data(), static_cast<int32_t>(s.tampon.size())))
    s.echec = true;
  s.tampon.clear();
}

void Ajoute(SortiePostScript& s, const char* text) {
  s.tampon += text;
  if (s.tampon.size() >= kMorceau) Vide(s);
}

// ASCII85 text of a byte stream, four bytes to five characters, lines of 80 characters.
struct Ascii85 {
  SortiePostScript* sortie;
  uint8_t groupe[4];
  int32_t n = 0;
  int32_t colonne = 0;
};

void Caractere85(Ascii85& a, char c) {
  a.sortie->tampon += c;
  if (++a.colonne == 80) {
    a.sortie->tampon += '\n';
    a.colonne = 0;
  }
}

void Groupe85(Ascii85& a, int32_t octets) {
  const uint32_t v = (uint32_t{a.groupe[0]} << 24) | (uint32_t{a.groupe[1]} << 16) | (uint32_t{a.groupe[2]} << 8) |
                     uint32_t{a.groupe[3]};
  if (v == 0 && octets == 4) {
    Caractere85(a, 'z');
    return;
  }
  char c[5];
  uint32_t r = v;
  for (int i = 4; i >= 0; i--) {
    c[i] = static_cast<char>('!' + r % 85);
    r /= 85;
  }
  for (int i = 0; i <= octets; i++) Caractere85(a, c[i]);
}

void Octets85(Ascii85& a, const uint8_t* p, size_t count) {
  for (size_t i = 0; i < count; i++) {
    a.groupe[a.n++] = p[i];
    if (a.n == 4) {
      Groupe85(a, 4);
      a.n = 0;
    }
  }
  if (a.sortie->tampon.size() >= kMorceau) Vide(*a.sortie);
}

void Fin85(Ascii85& a) {
  if (a.n > 0) {
    for (int32_t i = a.n; i < 4; i++) a.groupe[i] = 0;
    Groupe85(a, a.n);
  }
  a.sortie->tampon += "~>\n";
}

// One page as a PostScript image of its pixels scaled onto the page in points: grey when
// every pixel is grey, else RGB; the samples run-length coded (PackBits rows, which the
// RunLengthDecode filter reads) and written as ASCII85.
void AjoutePage(SortiePostScript& out, PortRecord* port, int32_t number, int32_t w, int32_t h,
                double largeurPoints, double hauteurPoints) {
  Rect bounds;
  int32_t rowBytes = 0;
  int16_t depth = 0;
  const uint8_t* base = reinterpret_cast<const uint8_t*>(GetPortPixels(port, &bounds, &rowBytes, &depth));
  if (base == nullptr || depth != 32) base = nullptr;
  // Stores are B, G, R, A; a page without pixels prints white.
  bool gris = true;
  for (int32_t y = 0; base != nullptr && gris && y < h; y++) {
    const uint8_t* p = base + static_cast<int64_t>(y) * rowBytes;
    for (int32_t x = 0; x < w; x++, p += 4)
      if (p[0] != p[1] || p[1] != p[2]) {
        gris = false;
        break;
      }
  }
  const int32_t composantes = gris ? 1 : 3;
  char ligne[320];
  std::snprintf(ligne, sizeof ligne, "%%%%Page: %d %d\ngsave\n%.2f %.2f scale\n", number, number, largeurPoints,
                hauteurPoints);
  Ajoute(out, ligne);
  std::snprintf(ligne, sizeof ligne,
                "%d %d 8 [%d 0 0 -%d 0 %d] currentfile /ASCII85Decode filter /RunLengthDecode filter %s\n", w, h,
                w, h, h, gris ? "image" : "false 3 colorimage");
  Ajoute(out, ligne);
  std::vector<uint8_t> rang(static_cast<size_t>(w) * composantes);
  std::vector<uint8_t> paquets(static_cast<size_t>(PackBitsBound(static_cast<int32_t>(rang.size()))));
  Ascii85 a{&out, {0, 0, 0, 0}};
  for (int32_t y = 0; y < h; y++) {
    const uint8_t* p = base != nullptr ? base + static_cast<int64_t>(y) * rowBytes : nullptr;
    uint8_t* r = rang.data();
    for (int32_t x = 0; x < w; x++) {
      if (p == nullptr) {
        for (int32_t c = 0; c < composantes; c++) *r++ = 255;
      } else if (gris) {
        *r++ = p[4 * x];
      } else {
        *r++ = p[4 * x + 2];
        *r++ = p[4 * x + 1];
        *r++ = p[4 * x];
      }
    }
    const uint8_t* source = rang.data();
    uint8_t* fin = paquets.data();
    PackBits(&source, &fin, static_cast<int32_t>(rang.size()));
    Octets85(a, paquets.data(), static_cast<size_t>(fin - paquets.data()));
  }
  const uint8_t eod = 128;
  Octets85(a, &eod, 1);
  Fin85(a);
  Ajoute(out, "grestore\nshowpage\n");
}

// The job's name: the document's file name without its extension, else its title, else the
// program's name.
void NomTravail(const DocumentPartition* doc, char* out, size_t size) {
  std::snprintf(out, size, "%s", "Tessaro");
  if (doc == nullptr) return;
  if (doc->path[0] != 0) {
    const char* nom = std::strrchr(doc->path, '/');
    nom = nom != nullptr ? nom + 1 : doc->path;
    const char* point = std::strrchr(nom, '.');
    const size_t n = point != nullptr && point != nom ? static_cast<size_t>(point - nom) : std::strlen(nom);
    if (n > 0) {
      std::snprintf(out, size, "%.*s", static_cast<int>(n), nom);
      return;
    }
  }
  if (doc->title[0] != 0) std::snprintf(out, size, "%s", doc->title);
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
// The preview's rough-print box: the printout is lightened as the preview shows it. Kept from
// one preview to the next.
bool gImpressionEclaircie = false;
[[maybe_unused]] const bool kImpressionEclaircieReset =
    RegisterStateReset(StateLayer::kUpper, [] { gImpressionEclaircie = false; });
[[maybe_unused]] const bool kImpressionContexteApercuReset =
    RegisterStateReset(StateLayer::kUpper, [] { gContexteApercu = ContexteApercu{}; });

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

Point VersPapier(Point p);
void SuitCurseurApercu(DialogPtr d);

Boolean FiltreApercu(DialogPtr d, EventRecord* event, int16_t* item) {
  EtatApercuImpression& e = EtatApercu();
  if (event->what != keyDown && event->what != autoKey && event->what != mouseDown) SuitCurseurApercu(d);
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

struct EditionApercu {
  SourisApercuPage souris;
  ToucheApercuPage touche;
  DocumentPartition* doc;
  CurseurApercuPage curseur;
  int16_t dernierCurseur;  // the number last set over the page, -1 none
};
EditionApercu gEdition{};

// Stays across resets: installed once by the shell.
ExportePagesApercu gExportApercu = nullptr;

int16_t ToucheEdition(DialogPtr, EventRecord* event) {
  if (gEdition.touche == nullptr || event == nullptr) return -1;
  const int32_t page = gEdition.touche(gEdition.doc, static_cast<int16_t>(event->message & 0xFF),
                                       (event->modifiers & cmdKey) != 0);
  return static_cast<int16_t>(page < 0 || page > 9998 ? -1 : page);
}

// A point of the preview's window to the paper's dots.
Point VersPapier(Point p) {
  const EtatApercuImpression& e = EtatApercu();
  FenetreVersApercu(&p);
  const Rect& papier = gContexteApercu.info != nullptr ? gContexteApercu.info->paper : Rect{};
  return Point{Borne16(std::lround((p.v - e.papier.top) * static_cast<double>(e.echelleV)) + int64_t{papier.top}),
               Borne16(std::lround((p.h - e.papier.left) * static_cast<double>(e.echelleH)) + int64_t{papier.left})};
}

// The editing's cursor while the mouse is over the page shown; the arrow again once it leaves.
void SuitCurseurApercu(DialogPtr d) {
  if (gEdition.curseur == nullptr || d == nullptr) return;
  Point p;
  GrafPtr garde = nullptr;
  GetPort(&garde);
  SetPort(&d->window.port);
  GetMouse(&p);
  SetPort(garde);
  Rect zone{};
  GetDialogItemRect(d, kItemApercu, &zone);
  int16_t n = 0;
  if (PtInRect(p, &zone))
    n = gEdition.curseur(gEdition.doc, gContexteApercu.info, VersPapier(p), EtatApercu().page);
  if (n == gEdition.dernierCurseur) return;
  gEdition.dernierCurseur = n;
  SetCurseurNum(n);
}

bool SuiviSouris(Point* page) {
  Point p;
  if (!StillDownWait(&p)) return false;
  *page = VersPapier(p);
  TrackUntilRelease(&p);
  return true;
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
  e.brouillon = gImpressionEclaircie;
  SetValItem(d, kItemBrouillon, e.brouillon ? 1 : 0);
  gEdition.doc = doc;
  if (gEdition.touche != nullptr) e.rappels.touche = ToucheEdition;
  SetDialogDefaultItem(d, kItemImprimerApercu);
  SetDialogCancelItem(d, kItemAnnulerApercu);
  SetTexteItem(d, kItemDestination, destination);
  if (gExportApercu == nullptr || doc == nullptr)
    for (int16_t i : {kItemExportePage, kItemExporteTout}) ActiveItem(d, i, 0);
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
        e.brouillon = gImpressionEclaircie = !e.brouillon;
        SetValItem(d, item, e.brouillon ? 1 : 0);
        InvalItem(d, kItemApercu);
        break;
      case kItemExportePage:
      case kItemExporteTout:
        // The export lays the document out for itself: the page shown is recorded again after.
        if (gExportApercu != nullptr && doc != nullptr) {
          const bool tout = item == kItemExporteTout;
          gExportApercu(doc, tout ? 1 : e.page, tout ? gContexteApercu.pages : e.page);
          PreparePageApercu(d);
          // The document's windows redrawn under the export may have painted over the dialog.
          InvalWindowPortBounds(&d->window);
        }
        break;
      case kItemApercu:
        if (gEdition.souris != nullptr) {
          Point p;
          GetMouse(&p);
          if (gEdition.souris(doc, info, VersPapier(p), e.page, SuiviSouris)) {
            PreparePageApercu(d);
            InvalItem(d, kItemApercu);
          }
        } else if (e.format != nullptr && !DeplaceMargeApercu(d, e.format, false, e.page) &&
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

EnregistrementImpression* GetEnregistrementImpression() {
  if (!gImpression.fait) {
    gImpression.record = EnregistrementImpression{};
    DefautsEnregistrementImpression(&gImpression.record);
    gImpression.fait = true;
  }
  return &gImpression.record;
}

int16_t ValideEnregistrementImpression() {
  EnregistrementImpression* r = GetEnregistrementImpression();
  if (r->destination.printToFile || r->destination.printerName[0] == 0) return 0;
  // A printer the system no longer lists gives way to the default one with the defaults; while
  // the system lists none, the record is kept.
  EnsurePrinterList();
  if (GetPrinterCount() == 0) return 0;
  for (int32_t i = 0; i < GetPrinterCount(); i++)
    if (const PrinterRecord* p = GetPrinterRecord(i); p != nullptr && std::strcmp(p->name, r->destination.printerName) == 0)
      return 0;
  DefautsEnregistrementImpression(r);
  ChoisitImprimante(&r->destination);
  return 1;
}

namespace {

// One offscreen of the page, made current at the paper's origin and painted white; null when
// none can be made.
PortRecord* OuvrePage(const InfoPapier* info, GrafPtr* garde) {
  const int32_t w = info->paper.right - info->paper.left, h = info->paper.bottom - info->paper.top;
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
}

void FermePage(PortRecord* port, GrafPtr garde) {
  SetOrigin(0, 0);
  SetPort(garde);
  DisposeOffscreenPort(port);
}

bool PapierImprimable(const InfoPapier* info) {
  if (info == nullptr) return false;
  const int32_t w = info->paper.right - info->paper.left, h = info->paper.bottom - info->paper.top;
  return w > 0 && h > 0 && OutsideOffscreenSizeAllowed(w, h);
}

bool AjouteAuHandle(void* contexte, const char* bytes, int32_t count) {
  Handle h = static_cast<Handle>(contexte);
  return IxelPtrAndHand(bytes, h, count) == noErr;
}

}  // namespace

int32_t ComptePagesImpression(DocumentPartition* doc, DessinePageImpression drawPage,
                              ReglagesPageImpression pageSetup, const InfoPapier* info) {
  if (drawPage == nullptr || info == nullptr || info->paper.right <= info->paper.left ||
      info->paper.bottom <= info->paper.top)
    return 0;
  // Page 9999 draws nothing and answers minus the page count from the layout: a port without
  // pixels serves, whatever the resolution.
  GrafPtr garde = nullptr;
  GetPort(&garde);
  PortRecord* port = CreateNewPort();
  if (port == nullptr) return 0;
  SetPort(port);
  const int32_t reponse = drawPage(doc, pageSetup != nullptr ? pageSetup(doc, 1) : nullptr, nullptr, 9999, 9999, 0, info);
  SetPort(garde);
  DisposeCreatedPort(port);
  return reponse < 0 ? (reponse < -9998 ? 9998 : -reponse) : 0;
}

int32_t EcritPagesPostScript(DocumentPartition* doc, DessinePageImpression drawPage,
                             ReglagesPageImpression pageSetup, const InfoPapier* info, int32_t total,
                             EcritPostScript ecrit, void* contexte) {
  if (drawPage == nullptr || ecrit == nullptr || total <= 0 || !PapierImprimable(info)) return 0;
  const int32_t w = info->paper.right - info->paper.left, h = info->paper.bottom - info->paper.top;
  const int16_t res = info->resolutionH > 0 ? info->resolutionH : 72;
  const double largeur = w * 72.0 / res, hauteur = h * 72.0 / res;
  SortiePostScript out{ecrit, contexte, std::string(), false};
  out.tampon.reserve(kMorceau + 4096);
  char ligne[200];
  std::snprintf(ligne, sizeof ligne,
                "%%!PS-Adobe-3.0 EPSF-3.0\n%%%%BoundingBox: 0 0 %d %d\n%%%%LanguageLevel: 2\n%%%%Pages: (atend)\n"
                "%%%%EndComments\n",
                static_cast<int>(largeur + 0.5), static_cast<int>(hauteur + 0.5));
  Ajoute(out, ligne);
  int32_t count = 0;
  for (int32_t n = 1; n <= total && !out.echec; n++) {
    GrafPtr garde = nullptr;
    PortRecord* port = OuvrePage(info, &garde);
    if (port == nullptr) break;
    PageSetup* setup = pageSetup != nullptr ? pageSetup(doc, static_cast<int16_t>(n)) : nullptr;
    const int32_t suite = drawPage(doc, setup, nullptr, static_cast<int16_t>(n), static_cast<int16_t>(n),
                                   static_cast<int16_t>(total), info);
    if (suite == 0) {
      FermePage(port, garde);
      break;
    }
    count++;
    AjoutePage(out, port, count, w, h, largeur, hauteur);
    FermePage(port, garde);
    Vide(out);
  }
  std::snprintf(ligne, sizeof ligne, "%%%%Trailer\n%%%%Pages: %d\n%%%%EOF\n", count);
  Ajoute(out, ligne);
  Vide(out);
  if (out.echec) return -1;
  return count;
}

Handle PagesEnPostScript(DocumentPartition* doc, DessinePageImpression drawPage,
                         ReglagesPageImpression pageSetup, const InfoPapier* info) {
  const int32_t total = ComptePagesImpression(doc, drawPage, pageSetup, info);
  if (total == 0) return nullptr;
  Handle result = IxelNewHandle(0, FourCC("post"));
  if (result == nullptr) return nullptr;
  if (EcritPagesPostScript(doc, drawPage, pageSetup, info, total, AjouteAuHandle, result) <= 0)
    result = IxelDisposeHandle(result);
  return result;
}

// Least form: the preview's rough-print and option boxes change the preview only, and the printer
//   draws no additions over it; the record holds A4 paper at 144 dpi, not the printer's own paper
//   or page.
void PoseEditionApercu(SourisApercuPage souris, ToucheApercuPage touche) {
  gEdition = EditionApercu{souris, touche, nullptr, gEdition.curseur, -1};
}

void InstalleExportApercu(ExportePagesApercu exporte) { gExportApercu = exporte; }

void PoseCurseurApercu(CurseurApercuPage curseur) {
  gEdition.curseur = curseur;
  gEdition.dernierCurseur = -1;
}

namespace {

// The open print job, null between jobs.
IxelPrintJob* gTravail = nullptr;
[[maybe_unused]] const bool kImpressionTravailReset = RegisterStateReset(StateLayer::kUpper, [] {
  IxelPrAbortDoc(gTravail);
  gTravail = nullptr;
});

Rect EnPoints(const Rect& r, int32_t res) {
  return Rect{Borne16(int64_t{r.top} * res / 72), Borne16(int64_t{r.left} * res / 72),
              Borne16(int64_t{r.bottom} * res / 72), Borne16(int64_t{r.right} * res / 72)};
}

Rect Tourne(const Rect& r) { return Rect{r.left, r.top, r.right, r.bottom}; }

bool PlusLarge(const Rect& r) { return r.right - r.left > r.bottom - r.top; }

// The page geometry the options give, as text, to see whether a dialog changed it.
std::string GeometrieOptions(const PrintRecord* r) {
  std::string texte;
  char v[kPrintTextSize];
  for (const char* nom : {"media", "landscape", "page-margins", "scale", "page-width", "page-height"})
    texte += std::string(nom) + "=" + (GetPrintOption(r, nom, v) ? v : "") + ";";
  return texte;
}

void ReformateDocuments();
void PrendDescription(EnregistrementImpression* to, const EnregistrementImpression& from);

// The job dialog; a page setup made in it lays the record's page out again.
bool DialogueTravail(EnregistrementImpression* r) {
  const std::string avant = GeometrieOptions(&r->destination);
  if (!IxelPrJobDialog(&r->destination)) return false;
  if (GeometrieOptions(&r->destination) != avant) {
    OublieCopiesImpression();
    ApplyPrintOptions(r);
    ReformateDocuments();
  }
  return true;
}

// Page n recorded as a picture of the page, drawn as printing draws it; null when nothing was
// drawn.
Handle EnregistrePage(DocumentPartition* doc, DessinePageImpression drawPage, PageSetup* setup, const InfoPapier* info,
                      int32_t n, int32_t total) {
  IxelPrPageRecording e{};
  int32_t suite = 0;
  if (IxelPrBeginPageRecording(&e, &info->paper))
    suite = drawPage(doc, setup, nullptr, static_cast<int16_t>(n), static_cast<int16_t>(n), static_cast<int16_t>(total),
                     info);
  PicHandle image = IxelPrEndPageRecording(&e);
  if (image != nullptr && suite == 0) {
    KillPicture(image);
    image = nullptr;
  }
  return reinterpret_cast<Handle>(image);
}

// The job's orientation when it opened (1 portrait, 2 landscape) and whether a page opened by
// OuvrePageImprimante is being drawn.
struct PageOuverte {
  int16_t sens = 1;
  bool ouverte = false;
};
PageOuverte gPageOuverte;
[[maybe_unused]] const bool kPageOuverteReset = RegisterStateReset(StateLayer::kUpper, [] { gPageOuverte = PageOuverte{}; });
// Page n of total recorded and added to the job its copies' times; 0, -1 when nothing was
// drawn, or the layer's error.
int16_t ImprimeUnePage(DocumentPartition* doc, DessinePageImpression drawPage, ReglagesPageImpression pageSetup,
                       const EnregistrementImpression* r, int32_t n, int32_t total) {
  PageSetup* setup = pageSetup != nullptr ? pageSetup(doc, static_cast<int16_t>(n)) : nullptr;
  const int32_t orientation = setup != nullptr ? setup->PaperOrientation : 0;
  const InfoPapier info = InfoPageOrientee(&r->info, orientation);
  Handle image = EnregistrePage(doc, drawPage, setup, &info, n, total);
  if (image == nullptr) return -1;
  const int16_t sens = PlusLarge(info.paper) != PlusLarge(r->info.paper) ? 2 : 1;
  const int16_t erreur = ImprimeImagePage(image, &info, sens, r->copies);
  KillPicture(reinterpret_cast<PicHandle>(image));
  return erreur;
}

// The pages selected by the record, each recorded then printed its copies' times before the next
// is drawn; 0, or the error of the page that failed.
int16_t ImprimePages(DocumentPartition* doc, DessinePageImpression drawPage, ReglagesPageImpression pageSetup,
                     EnregistrementImpression* r) {
  const int32_t total = ComptePagesImpression(doc, drawPage, pageSetup, &r->info);
  const int32_t fin = std::min<int32_t>(total, r->lastPage > 0 ? r->lastPage : 9999);
  for (int32_t n = std::max<int32_t>(1, r->firstPage); n <= fin; n++) {
    if (!IsPageSelected(&r->destination, n)) continue;
    const int16_t erreur = ImprimeUnePage(doc, drawPage, pageSetup, r, n, total);
    if (erreur == -1) break;
    if (erreur != 0) return erreur;
  }
  return 0;
}

}  // namespace

namespace {

// Images of printed pages hold at most this many dots per inch, scaled onto the page.
constexpr int16_t kResolutionImageMax = 150;

// The page's picture as a picture of one image of it (lightened when asked), framed by the
// image's own pixels: the job scales its frame onto the page. Null when no image could be made.
Handle ImageDePage(Handle picture, const Rect& page, int16_t res, bool lighter) {
  const double k = res > kResolutionImageMax ? static_cast<double>(kResolutionImageMax) / res : 1.0;
  const int32_t w = std::max<int32_t>(1, static_cast<int32_t>(std::lround((page.right - page.left) * k)));
  const int32_t h = std::max<int32_t>(1, static_cast<int32_t>(std::lround((page.bottom - page.top) * k)));
  PortRecord* off = ImagePageApercu(picture, w, h, lighter);
  if (off == nullptr) return nullptr;
  // Recorded on a port of its own drawing classic pictures, which hold pixel records.
  Handle image = nullptr;
  const Rect source{0, 0, static_cast<int16_t>(h), static_cast<int16_t>(w)};
  if (PortRecord* port = CreateNewPort(); port != nullptr) {
    GrafPtr garde = nullptr;
    GetPort(&garde);
    SetPort(port);
    SetPortClassicDrawing(1);
    if (PicHandle p = OpenPicture(&source); p != nullptr) {
      CopyBits(GetPortBitMapForCopyBits(off), GetPortBitMapForCopyBits(port), &source, &source, 0, nullptr);
      ClosePicture();
      image = reinterpret_cast<Handle>(p);
    }
    SetPort(garde);
    DisposeCreatedPort(port);
  }
  DisposePort(off);
  return image;
}

}  // namespace

int16_t ImprimePageApercu(Handle picture, int16_t, const Rect* rect) {
  if (picture == nullptr || rect == nullptr || rect->right <= rect->left || rect->bottom <= rect->top) return -1;
  EnregistrementImpression* r = GetEnregistrementImpression();
  InfoPapier info = r->info;
  info.paper = *rect;
  // A document on a paper of its own is scaled onto the printer's.
  if (DocumentPartition* doc = EtatApercu().doc; doc != nullptr) AjusteRectPapier(doc, &info.paper);
  return ImprimeImagePage(picture, &info, PlusLarge(info.paper) != PlusLarge(r->info.paper) ? 2 : 1, 1);
}

InfoPapier InfoPageOrientee(const InfoPapier* info, int32_t orientation) {
  InfoPapier out = *info;
  const bool large = PlusLarge(info->paper);
  if ((orientation == 2 && !large) || (orientation == 1 && large)) out.paper = Tourne(info->paper);
  return out;
}

int16_t ImprimeImagePage(Handle picture, const InfoPapier* info, int16_t orientation, int16_t copies) {
  EnregistrementImpression* r = GetEnregistrementImpression();
  if (gTravail == nullptr && (gTravail = IxelPrOpenDoc(&r->destination)) == nullptr) {
    IxelCollapse("Can't create printing port");
    return IxelPrError() != 0 ? IxelPrError() : kIxelPrNoMemory;
  }
  // The sheet in dots: the page with the record's margins around it (the left and top margins
  // turned with a landscape page).
  const int16_t res = info->resolutionH > 0 ? info->resolutionH : 72;
  const Rect marges = EnPoints(Rect{static_cast<int16_t>(-r->paper.top), static_cast<int16_t>(-r->paper.left),
                                    static_cast<int16_t>(r->paper.bottom - r->page.bottom),
                                    static_cast<int16_t>(r->paper.right - r->page.right)},
                               res);
  const Rect m = orientation == 2 ? Tourne(marges) : marges;
  Rect papier{static_cast<int16_t>(info->paper.top - m.top), static_cast<int16_t>(info->paper.left - m.left),
              static_cast<int16_t>(info->paper.bottom + m.bottom), static_cast<int16_t>(info->paper.right + m.right)};
  Rect page = info->paper;
  // A page laid out at another scale goes onto the sheet at that scale.
  char v[kPrintTextSize];
  const double echelle = GetPrintOption(&r->destination, "scale", v) ? std::atof(v) : 100;
  if (echelle > 0 && std::fabs(echelle - 100) > 0.001) {
    const double k = echelle / 100;
    auto e = [k](int16_t x) { return Borne16(static_cast<int64_t>(x * k + 0.5)); };
    papier = Rect{e(papier.top), e(papier.left), e(papier.bottom), e(papier.right)};
    page = Rect{e(page.top), e(page.left), e(page.bottom), e(page.right)};
  }
  // Printed through an image (the preference, or the preview's rough print lightened).
  Handle image = nullptr;
  if (ReglagesGeneraux().ImprimerViaImage || gImpressionEclaircie)
    image = ImageDePage(picture, page, res, gImpressionEclaircie);
  struct Libere {
    Handle h;
    ~Libere() {
      if (h != nullptr) KillPicture(reinterpret_cast<PicHandle>(h));
    }
  } libere{image};
  for (int16_t c = 0; c < std::max<int16_t>(copies, 1); c++) {
    // A page wider than tall is turned for the printer.
    if (!IxelPrAddPage(gTravail, image != nullptr ? image : picture, &papier, &page, res, !PlusLarge(page))) {
      const int16_t erreur = IxelPrError();
      // A job file that was not made was cancelled or reported already.
      if (erreur != kIxelPrNotStarted) IxelCollapse("PrClosePage:Printer error : %d", erreur);
      IxelPrAbortDoc(gTravail);
      gTravail = nullptr;
      return erreur != 0 ? erreur : kIxelPrNoEPSWriter;
    }
  }
  return 0;
}

bool OuvrePageImprimante(EnregistrementImpression* record, int16_t orientation) {
  EnregistrementImpression* r = record != nullptr ? record : GetEnregistrementImpression();
  if (gTravail == nullptr) {
    IxelPrSetError(0);
    IxelPrOpen();
    if (IxelPrError() != 0 || (gTravail = IxelPrOpenDoc(&r->destination)) == nullptr) {
      IxelPrClose();
      IxelCollapse("Can't create printing port");
      return false;
    }
    IxelPrSetOrientation(gTravail, nullptr, 0, &gPageOuverte.sens);
  }
  IxelPrSetOrientation(gTravail, nullptr, orientation != 0 ? orientation : gPageOuverte.sens, nullptr);
  IxelPrOpenPage(gTravail, nullptr);
  gPageOuverte.ouverte = IxelPrError() == 0;
  return gPageOuverte.ouverte;
}

int16_t ImprimePageImprimante() {
  if (gTravail == nullptr || !gPageOuverte.ouverte) {
    IxelCollapse("ImprimePageImprimante: Printer not open");
    return 0;
  }
  gPageOuverte.ouverte = false;
  IxelPrClosePage(gTravail);
  const int16_t erreur = IxelPrError();
  if (erreur != 0) {
    if (erreur != kIxelPrNotStarted) IxelCollapse("PrClosePage:Printer error : %d", erreur);
    IxelPrAbortDoc(gTravail);
    gTravail = nullptr;
    IxelPrClose();
  }
  return erreur;
}

bool PrCloseDoc() {
  gPageOuverte.ouverte = false;
  if (gTravail == nullptr) {
    IxelPrClose();
    return false;
  }
  IxelPrintJob* job = gTravail;
  gTravail = nullptr;
  const bool ok = IxelPrCloseDoc(job);
  const int16_t erreur = IxelPrError();
  if (!ok && erreur != 0 && erreur != 128 && erreur != kIxelPrNotStarted && erreur != kIxelPrSpoolFailed)
    IxelCollapse("PrCloseDoc : error %d", erreur);
  IxelPrClose();
  return ok;
}

namespace {

// The record's page description before a job (its options not owned), and the record given the
// printer copy's resolution with its output page at it (the copy made when missing).
EnregistrementImpression VersResolutionImprimante(EnregistrementImpression* r) {
  EnregistrementImpression avant = *r;
  avant.destination.options = nullptr;
  if (!PrendCopieImpression(true)) PrepareCopieImprimante();
  const int16_t res = r->info.resolutionH > 0 ? r->info.resolutionH : 72;
  r->info.paper = Rect{0, 0, Borne16(int64_t{r->page.bottom} * res / 72), Borne16(int64_t{r->page.right} * res / 72)};
  return avant;
}

}  // namespace

int16_t ImprimePageTravail(DocumentPartition* doc, DessinePageImpression drawPage, ReglagesPageImpression pageSetup,
                           int32_t page) {
  if (drawPage == nullptr) return -1;
  EnregistrementImpression* r = GetEnregistrementImpression();
  ValideEnregistrementImpression();
  ChoisitImprimante(&r->destination);
  // Drawn at the printer's resolution as DoPrint draws; the record's description comes back.
  const EnregistrementImpression avant = VersResolutionImprimante(r);
  const int32_t total = ComptePagesImpression(doc, drawPage, pageSetup, &r->info);
  const int16_t erreur = page < 1 || page > total ? int16_t{-1} : ImprimeUnePage(doc, drawPage, pageSetup, r, page, total);
  PrendDescription(r, avant);
  return erreur;
}

bool DialogueTravailImpression(int16_t* first, int16_t* last) {
  EnregistrementImpression* r = GetEnregistrementImpression();
  ValideEnregistrementImpression();
  ChoisitImprimante(&r->destination);
  const bool ok = DialogueTravail(r);
  if (ok) LitPlageEtCopies(r);
  if (first != nullptr) *first = r->firstPage;
  if (last != nullptr) *last = r->lastPage;
  return ok;
}

bool DoPrint(DocumentPartition* doc, Handle, DessinePageImpression drawPage, ReglagesPageImpression pageSetup,
             void*, void*, void*, int32_t job) {
  struct Oubli {
    ~Oubli() { gEdition = EditionApercu{}; }
  } oubli;
  EnregistrementImpression* r = GetEnregistrementImpression();
  ValideEnregistrementImpression();
  ChoisitImprimante(&r->destination);
  const char* destination = r->destination.printToFile ? "EPS" : r->destination.printerName;
  SetImpressionEnCours(true);
  // The preview draws at the layout's resolution (it records vectors); the job at the printer's.
  if (ReglagesGeneraux().ModeAppercu && drawPage != nullptr &&
      !MontreApercu(doc, drawPage, pageSetup, &r->info, destination)) {
    SetImpressionEnCours(false);
    return false;
  }
  char nom[sizeof doc->title];
  NomTravail(doc, nom, sizeof nom);
  IxelPrSetJobName(nom);
  // The job dialogs (a first job asks for the page setup first). The job is drawn at the
  // printer copy's resolution; the record gets its own page description back at the end.
  EnregistrementImpression avant{};
  if (job != 0) {
    avant = *r;
    avant.destination.options = nullptr;
    if (DialogueImpression(true, 0, true) == nullptr) {
      SetImpressionEnCours(false);
      return false;
    }
    ApplyPrintOptions(r);
  } else {
    avant = VersResolutionImprimante(r);
    LitPlageEtCopies(r);
  }
  // A page that fails ends the job; the job is closed all the same.
  const int16_t erreur = ImprimePages(doc, drawPage, pageSetup, r);
  const bool ferme = PrCloseDoc();
  const bool ok = erreur == 0 && ferme;
  if (job != 0) {
    // The copies and range chosen in the job dialog serve this job only; a page setup made in
    // it stays.
    SetPrintOption(&r->destination, "copies", "1");
    SetPrintOption(&r->destination, "page-range", "");
    r->info.resolutionV = avant.info.resolutionV;
    r->info.resolutionH = avant.info.resolutionH;
    ApplyPrintOptions(r);
  } else {
    PrendDescription(r, avant);
  }
  SetImpressionEnCours(false);
  return ok;
}

void ResetImpression() {
  if (gImpression.fait) DisposePrintRecordOptions(&gImpression.record.destination);
  OublieCopiesImpression();
  gImpression = EtatImpression{};
  gEdition = EditionApercu{};
}

struct EnregistrementSauve {
  EnregistrementImpression record;
};

EnregistrementSauve* PousseEnregistrementImpression(const InfoPapier* info) {
  if (info == nullptr) return nullptr;
  EnregistrementImpression* r = GetEnregistrementImpression();
  auto* sauve = new (std::nothrow) EnregistrementSauve{*r};
  if (sauve == nullptr) return nullptr;
  // The destination's options stay shared: the temporary record never frees them.
  const int16_t res = info->resolutionH > 0 ? info->resolutionH : 72;
  const int32_t w = info->paper.right - info->paper.left, h = info->paper.bottom - info->paper.top;
  r->info = *info;
  r->paper = r->page = Rect{0, 0, Borne16(int64_t{h} * 72 / res), Borne16(int64_t{w} * 72 / res)};
  return sauve;
}

void RestaureEnregistrementImpression(EnregistrementSauve* saved) {
  if (saved == nullptr) return;
  *GetEnregistrementImpression() = saved->record;
  delete saved;
}

PortRecord* DessinePageOffscreen(DocumentPartition* doc, DessinePageImpression drawPage,
                                 ReglagesPageImpression pageSetup, const InfoPapier* info, int32_t number,
                                 int32_t total, int32_t* answer) {
  if (answer != nullptr) *answer = 0;
  if (drawPage == nullptr || !PapierImprimable(info)) return nullptr;
  GrafPtr garde = nullptr;
  PortRecord* port = OuvrePage(info, &garde);
  if (port == nullptr) return nullptr;
  PageSetup* setup = pageSetup != nullptr ? pageSetup(doc, static_cast<int16_t>(number)) : nullptr;
  const int32_t suite = drawPage(doc, setup, nullptr, static_cast<int16_t>(number), static_cast<int16_t>(number),
                                 static_cast<int16_t>(total), info);
  SetOrigin(0, 0);
  SetPort(garde);
  if (answer != nullptr) *answer = suite;
  if (suite == 0) {
    DisposeOffscreenPort(port);
    return nullptr;
  }
  return port;
}

bool EcritPortPostScript(PortRecord* port, int32_t number, double widthPoints, double heightPoints,
                         EcritPostScript ecrit, void* contexte) {
  if (port == nullptr || ecrit == nullptr) return false;
  Rect bounds;
  GetPortPixels(port, &bounds);
  SortiePostScript out{ecrit, contexte, std::string(), false};
  AjoutePage(out, port, number, bounds.right - bounds.left, bounds.bottom - bounds.top, widthPoints, heightPoints);
  Vide(out);
  return !out.echec;
}

bool EcritDebutPostScript(int32_t widthPoints, int32_t heightPoints, const char* prologue, EcritPostScript ecrit,
                          void* contexte) {
  if (ecrit == nullptr) return false;
  SortiePostScript out{ecrit, contexte, std::string(), false};
  char ligne[200];
  std::snprintf(ligne, sizeof ligne,
                "%%!PS-Adobe-3.0 EPSF-3.0\n%%%%BoundingBox: 0 0 %d %d\n%%%%LanguageLevel: 2\n%%%%Pages: (atend)\n"
                "%%%%EndComments\n",
                widthPoints, heightPoints);
  Ajoute(out, ligne);
  if (prologue != nullptr && prologue[0] != 0) {
    Ajoute(out, "%%BeginProlog\n");
    Ajoute(out, prologue);
    if (out.tampon.back() != '\n') Ajoute(out, "\n");
    Ajoute(out, "%%EndProlog\n");
  }
  Vide(out);
  return !out.echec;
}

bool EcritFinPostScript(int32_t pages, EcritPostScript ecrit, void* contexte) {
  if (ecrit == nullptr) return false;
  char ligne[80];
  std::snprintf(ligne, sizeof ligne, "%%%%Trailer\n%%%%Pages: %d\n%%%%EOF\n", pages);
  return ecrit(contexte, ligne, static_cast<int32_t>(std::strlen(ligne)));
}

bool GetEchellePageVue(DocumentPartition* doc, float* x, float* y) {
  if (x != nullptr) *x = 1.0f;
  if (y != nullptr) *y = 1.0f;
  if (doc == nullptr || (doc->fichier.PaperMode != 1 && doc->fichier.PaperMode != 2)) return false;
  InfoPapier page{};
  GetRectPageImprimable(doc, &page);
  const InfoPapier& papier = GetEnregistrementImpression()->info;
  const double lp = page.paper.right - page.paper.left, hp = page.paper.bottom - page.paper.top;
  const double li = papier.paper.right - papier.paper.left, hi = papier.paper.bottom - papier.paper.top;
  if (lp <= 0 || hp <= 0 || li <= 0 || hi <= 0 || page.resolutionH <= 0 || page.resolutionV <= 0) return false;
  float fx = static_cast<float>(lp * papier.resolutionH / page.resolutionH / li);
  float fy = static_cast<float>(hp * papier.resolutionV / page.resolutionV / hi);
  // Kind 1 keeps the page's proportions: the larger factor both ways.
  if (doc->fichier.PaperMode == 1) fx = fy = std::max(fx, fy);
  if (x != nullptr) *x = fx;
  if (y != nullptr) *y = fy;
  return true;
}

void ApercuVersFenetre(Rect* r) { RectPageVersApercu(r); }

void ApercuVersFenetrePoint(Point* p) { PageVersApercu(p); }

void FenetreVersApercu(Point* p) { ApercuVersPage(p); }

namespace {

// An option's value ignoring one leading '~'; false when the record has none or it is empty.
bool Option(const EnregistrementImpression* r, const char* name, char* out) {
  return GetPrintOption(&r->destination, name, out) && out[0] != 0;
}

}  // namespace

void LitPlageEtCopies(EnregistrementImpression* r) {
  int32_t first = 1, last = 9999;
  GetPageRangeBounds(&r->destination, &first, &last);
  r->firstPage = Borne16(first);
  r->lastPage = Borne16(last);
  char v[kPrintTextSize];
  const int copies = Option(r, "copies", v) ? std::atoi(v) : 1;
  r->copies = static_cast<int16_t>(copies < 1 ? 1 : copies > 999 ? 999 : copies);
}

namespace {

// Every document window from the front one on: the score is recomputed, and a document that
// follows the printer's page is laid out again on it in the page view, its panes placed again.
// The scrolled view shows no page breaks: nothing there depends on the printer's page.
void ReformateDocuments() {
  for (WindowPtr w = FrontNonFloatingWindow(); w != nullptr; w = w->nextWindow) {
    DocumentPartition* doc = GetDocumentOfWindow(w);
    if (doc == nullptr || doc->currentScore == nullptr) continue;
    InvalideCalculsPartition(doc->currentScore, 7);
    if (GetVueMode(doc->currentScore) != 1 || doc->fichier.PaperMode != 0) continue;
    InvalideMiseEnPage(doc);
    RedessineDocument(doc);
    ReplacePanneauxDocument(doc);
  }
}

}  // namespace

void ApplyPrintOptions(EnregistrementImpression* r) {
  if (r == nullptr) return;
  // The page in points for the layout, then in the output's dots for the destination.
  PrintRecord& d = r->destination;
  const int16_t res = r->info.resolutionH > 0 ? r->info.resolutionH : kResolutionDefaut;
  d.resolutionV = d.resolutionH = 72;
  ApplyPrintOptions(&d);
  r->paper = d.paper;
  r->page = d.page;
  d.device = r->info.device;
  d.resolutionV = d.resolutionH = res;
  ApplyPrintOptions(&d);
  r->info.paper = Rect{0, 0, Borne16(int64_t{r->page.bottom} * res / 72), Borne16(int64_t{r->page.right} * res / 72)};
  LitPlageEtCopies(r);
}

bool DialogueFormatImpression() {
  EnregistrementImpression* r = GetEnregistrementImpression();
  IxelPrSetError(0);
  IxelPrOpen();
  if (IxelPrError() != 0) {
    char texte[128];
    std::snprintf(texte, sizeof texte, "Can't open 'Printer Setup'.: Error # %d", IxelPrError());
    Avertissement(FrontNonFloatingWindow(), 0, texte);
    return false;
  }
  SetCurseurNum(40);
  // The page setup shows the printer a job would go to.
  ValideEnregistrementImpression();
  PrendImprimanteParDefaut(&r->destination);
  const bool accepte = IxelPrStlDialog(&r->destination);
  IxelPrClose();
  if (!accepte) return false;
  r->setUp = true;
  OublieCopiesImpression();
  ApplyPrintOptions(r);
  ReformateDocuments();
  return true;
}

namespace {

// The record's output page from its destination's page description.
void InfoDepuisDestination(EnregistrementImpression* r) {
  r->info.device = r->destination.device;
  r->info.resolutionV = r->destination.resolutionV;
  r->info.resolutionH = r->destination.resolutionH;
  r->info.paper = r->destination.page;
}

// The page description of `from` given to `to`; the pages, copies, printer and options stay.
void PrendDescription(EnregistrementImpression* to, const EnregistrementImpression& from) {
  PrintRecord& d = to->destination;
  d.device = from.destination.device;
  d.resolutionV = from.destination.resolutionV;
  d.resolutionH = from.destination.resolutionH;
  d.page = from.destination.page;
  d.paper = from.destination.paper;
  to->paper = from.paper;
  to->page = from.page;
  to->info = from.info;
}

bool OuvreCoucheImpression() {
  IxelPrSetError(0);
  IxelPrOpen();
  return IxelPrError() == 0;
}

// The layer's validation of the record's destination; while the system lists no printer the
// record is kept as it is. True when the record was reset.
bool ValideDestination(EnregistrementImpression* r) {
  EnsurePrinterList();
  if (GetPrinterCount() == 0) return false;
  const bool reset = IxelPrValidate(&r->destination);
  if (reset) {
    r->firstPage = 1, r->lastPage = 9999, r->copies = 1;
    r->info.resolutionH = r->destination.resolutionH;
    ApplyPrintOptions(r);
  }
  return reset;
}

// The record set to res x res dpi through the layer's request; false when refused.
bool PoseResolution(EnregistrementImpression* r, int16_t res) {
  if (r->destination.resolutionH <= 0 || r->destination.resolutionV <= 0) {
    // A record without a page description takes it from its layout page.
    r->destination.resolutionV = r->destination.resolutionH = 72;
    r->destination.page = r->page;
    r->destination.paper = r->paper;
  }
  PrSetResolutionBlock b{kPrSetResolution, 0, 0, &r->destination, res, res};
  IxelPrGeneral(&b);
  if (b.error != 0) return false;
  InfoDepuisDestination(r);
  return true;
}

// The layer's listed resolutions: the largest horizontal one (ties keep the first) or the one
// nearest to 72; 0 without any.
int16_t ResolutionListee(bool proche72) {
  PrGetResolutionsBlock b{};
  b.code = kPrGetResolutions;
  IxelPrGeneral(&b);
  if (b.error != 0) return 0;
  int16_t choisie = 0;
  int32_t ecart = 9999;
  for (int16_t i = 0; i < std::min<int16_t>(b.count, 4); i++) {
    const int16_t h = b.records[i].h;
    if (proche72 ? std::abs(h - 72) < ecart : h > choisie) {
      choisie = h;
      ecart = std::abs(h - 72);
    }
  }
  return choisie;
}

EnregistrementImpression CopieSansOptions(const EnregistrementImpression& r) {
  EnregistrementImpression c = r;
  c.destination.options = nullptr;
  return c;
}

}  // namespace

bool PrepareCopieImprimante() {
  EnregistrementImpression* r = GetEnregistrementImpression();
  const int16_t res = ResolutionListee(false);
  if (res == 0 || !OuvreCoucheImpression()) return true;
  ValideDestination(r);
  const bool ok = PoseResolution(r, res);
  IxelPrClose();
  if (ok) {
    gImpression.imprimante = CopieSansOptions(*r);
    gImpression.copieImprimante = true;
  }
  return true;
}

bool RegleResolutionImpression(int16_t resolution) {
  EnregistrementImpression* r = GetEnregistrementImpression();
  if (!OuvreCoucheImpression()) return false;
  ValideDestination(r);
  const bool ok = PoseResolution(r, resolution);
  IxelPrClose();
  return ok;
}

bool PrepareCopieEcran() {
  EnregistrementImpression* r = GetEnregistrementImpression();
  bool ok = false;
  if (OuvreCoucheImpression()) {
    ValideDestination(r);
    ok = PoseResolution(r, 72);
    IxelPrClose();
  }
  if (!ok) {
    const int16_t res = ResolutionListee(true);
    ok = res != 0 && RegleResolutionImpression(res);
  }
  if (ok) {
    gImpression.ecran = CopieSansOptions(*r);
    gImpression.copieEcran = true;
  }
  return ok;
}

void OublieCopiesImpression() {
  gImpression.copieImprimante = gImpression.copieEcran = false;
  gImpression.imprimante = gImpression.ecran = EnregistrementImpression{};
}

bool CopieImpressionPresente(bool printer) { return printer ? gImpression.copieImprimante : gImpression.copieEcran; }

bool PrendCopieImpression(bool printer) {
  if (!CopieImpressionPresente(printer)) return false;
  PrendDescription(GetEnregistrementImpression(), printer ? gImpression.imprimante : gImpression.ecran);
  return true;
}

void VerifieEnregistrementImpression() {
  // A record naming no printer takes the default one when it prints: nothing is gone.
  const PrintRecord& d = GetEnregistrementImpression()->destination;
  if (d.printToFile || d.printerName[0] == 0) return;
  // The record keeps its page description: only what validation changes counts.
  const std::string avant = OctetsEnregistrementImpression();
  if (!OuvreCoucheImpression()) return;
  ValideDestination(GetEnregistrementImpression());
  IxelPrClose();
  if (OctetsEnregistrementImpression() == avant) return;
  OublieCopiesImpression();
  ReformateDocuments();
}

EnregistrementImpression* DialogueImpression(bool printer, int16_t, bool dialog) {
  SetCurseurNum(40);
  EnregistrementImpression* r = GetEnregistrementImpression();
  if (!r->setUp && !DialogueFormatImpression()) return nullptr;
  if (!OuvreCoucheImpression()) return nullptr;
  const bool accepte = !dialog || DialogueTravail(r);
  IxelPrClose();
  if (!accepte) return nullptr;
  if (dialog) LitPlageEtCopies(r);
  if (!PrendCopieImpression(printer)) {
    if (printer)
      PrepareCopieImprimante();
    else
      PrepareCopieEcran();
  }
  return r;
}
