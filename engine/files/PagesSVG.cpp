#include "engine/files/PagesSVG.h"

#include "engine/layout/DessinPages.h"
#include "engine/layout/Impression.h"
#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/layout/MiseEnPage.h"
#include "engine/prefs/Interruption.h"
#include "engine/score/Recalcul.h"
#include "engine/score/Document.h"
#include "engine/score/Observateurs.h"
#include "engine/score/Partition.h"
#include "toolkit/drawing/IxelPictures.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// Stays across resets: the writer, installed once by the shell, and whether it loaded its fonts.
EcrivainSVG gEcrivain{};
bool gPolicesChargees = false;

// Page p drawn at 72 dpi into a float picture of the page (its frame), or null.
PicHandle PicturePage(DocumentPartition* doc, int32_t p, int32_t pages, int32_t largeur, int32_t hauteur) {
  PortRecord* port = NewOffscreenPort(static_cast<int16_t>(largeur), static_cast<int16_t>(hauteur), 32, 1);
  if (port == nullptr) return nullptr;
  GrafPtr garde = nullptr;
  GetPort(&garde);
  SetPort(port);
  const uint8_t classique = SetPortClassicDrawing(0);
  const Rect cadre{0, 0, static_cast<int16_t>(hauteur), static_cast<int16_t>(largeur)};
  PicHandle image = OpenPicture(&cadre);
  if (image != nullptr) {
    const InfoPapier papierPage{0, 72, 72, cadre};
    DessinePageRendu(doc, nullptr, nullptr, static_cast<int16_t>(p), static_cast<int16_t>(p),
                     static_cast<int16_t>(pages), &papierPage);
    ClosePicture();
  }
  SetPortClassicDrawing(classique);
  SetPort(garde);
  DisposeOffscreenPort(port);
  return image;
}

// The page the layout placed a page's items on, in their units: the paper at 72 dpi enlarged
// by the page scale (A4 without a printer).
void TaillePageSVG(DocumentPartition* doc, int32_t* largeur, int32_t* hauteur) {
  // A picture of the unscaled page cut the laid-out page and moved its middle.
  PageSetup principal{};
  if (!Observateurs().reglagesPageDocument(doc, 0, &principal)) InitReglagesPage(&principal, 0);
  InfoPapier pagination{};
  GetPapierPagination(doc, &principal, &pagination);
  int32_t w = pagination.paper.right - pagination.paper.left, h = pagination.paper.bottom - pagination.paper.top;
  if (w <= 0 || h <= 0) w = 595, h = 842;
  *largeur = w;
  *hauteur = h;
}

}  // namespace

void InstalleEcrivainSVG(const EcrivainSVG& writer) {
  gEcrivain = writer;
  gPolicesChargees = false;
}

// Least form: no page-format dialog, no staff display byte saved, no page-size hook, no progress
//   display.
Handle ExportePagesSVG(DocumentPartition* doc, int16_t first, int16_t last, Rect* rect) {
  PartitionHandle score = doc ? doc->currentScore : nullptr;
  if (score == nullptr || gEcrivain.commence == nullptr || gEcrivain.termine == nullptr) return nullptr;
  EtatVue etat;
  if (!EntreRenduPages(doc, &etat)) return nullptr;
  Handle result = IxelNewHandle(0, FourCC("hand"));
  if (result == nullptr) {
    QuitteRenduPages(doc, &etat);
    return nullptr;
  }

  int32_t largeur = 0, hauteur = 0;
  TaillePageSVG(doc, &largeur, &hauteur);

  if (!gPolicesChargees && gEcrivain.chargePolices) {
    gEcrivain.chargePolices();
    gPolicesChargees = true;
  }
  gEcrivain.commence(result);
  int32_t aspect = static_cast<int32_t>(static_cast<int64_t>(hauteur) * 1000 / largeur);
  int32_t pages = NbEntreesMiseEnPage(score);
  int32_t debut = first <= 0 ? 1 : first;
  int32_t fin = last <= 0 || last > pages ? pages : last;
  int32_t n = fin - debut + 1;
  auto etendue = [&](int32_t k) {
    int64_t w = 1000LL * k;
    return Rect{0, 0, static_cast<int16_t>(aspect > INT16_MAX ? INT16_MAX : aspect),
                static_cast<int16_t>(w > INT16_MAX ? INT16_MAX : w < INT16_MIN ? INT16_MIN : w)};
  };
  bool annule = false;
  if (n > 0) {
    for (int32_t p = debut; p <= fin; ++p) {
      PicHandle image = PicturePage(doc, p, pages, largeur, hauteur);
      // The writer sets each page to the right of the one before.
      const Rect place{0, 0, static_cast<int16_t>(aspect > INT16_MAX ? INT16_MAX : aspect), 1000};
      if (gEcrivain.place) gEcrivain.place(result, image, &place);
      if (image) KillPicture(image);
      if (UserAbortRequested()) {
        annule = true;
        break;
      }
    }
  }
  InvalideCalculsPartition(score, 1);
  QuitteRenduPages(doc, &etat);
  if (annule) {
    gEcrivain.termine(result, nullptr);
    IxelDisposeHandle(result);
    return nullptr;
  }
  Rect total = etendue(n);
  if (rect) *rect = total;
  gEcrivain.termine(result, &total);
  return result;
}
