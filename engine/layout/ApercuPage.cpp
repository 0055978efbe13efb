/*
 * Records one page of a score into a picture and keeps that picture, the preview and print flags
 * and the saved staff settings in one shared state, gApercu. CreatePagePreview opens a port of its
 * own, starts the picture, switches the document's score to view mode 2, lets the caller's
 * callback draw, then puts the view and the port back. ForceReglagePortees and
 * RestaureReglagePortees are a pair around some other work and share one saved list. The rectangle
 * helpers clamp to 16 bits, since a Rect holds nothing wider.
 */
#include "engine/layout/ApercuPage.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/layout/Impression.h"
#include "engine/layout/ModesVue.h"
#include "engine/layout/Zoom.h"
#include "engine/score/PorteeList.h"
#include "engine/score/Recalcul.h"
#include "engine/score/Partition.h"
#include "engine/score/Document.h"
#include "engine/score/Portee.h"
#include "toolkit/carbon/IxelAppAccessors.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelPictures.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/errors/IxelErrors.h"

namespace {

struct EtatApercuPage {
  PicHandle image = nullptr;
  bool apercuEnCours = false;
  bool impressionEnCours = false;
  std::vector<int32_t> reglagesPortees;  // kept by ForceReglagePortees
};
EtatApercuPage gApercu;
// The picture is released before the state is replaced, because the assignment alone would drop
// the only handle to it kept here.
void ResetApercuPage() {
  if (gApercu.image != nullptr) KillPicture(gApercu.image);
  gApercu = EtatApercuPage{};
}
[[maybe_unused]] const bool kApercuPageReset = RegisterStateReset(StateLayer::kEngine, ResetApercuPage);

// The negated test lets NaN into the first branch, where it gives 0; a plain v <= -32768.0 would
// let it reach the cast, which is undefined for NaN. So -7.9 gives -7 and 40000 gives 32767.
int16_t Tronque16(double v) {
  if (!(v > -32768.0)) return v != v ? 0 : INT16_MIN;
  if (v > 32767.0) return INT16_MAX;
  return static_cast<int16_t>(v);
}

// A missing setup, a scale under 0.1 and a NaN scale all end up as 0.1, so the division by this
// value cannot meet zero.
float Echelle(const PageSetup* setup) { return setup != nullptr && setup->Scale >= 0.1f ? setup->Scale : 0.1f; }

}  // namespace

Handle GetPagePreviewPicture() { return gApercu.image; }

// Clearing the field makes a second call do nothing and lets GetPagePreviewPicture answer null.
void FreePagePreview() {
  if (gApercu.image != nullptr) KillPicture(gApercu.image);
  gApercu.image = nullptr;
}

bool EstApercuEnCours() { return gApercu.apercuEnCours; }
void SetApercuEnCours(bool on) { gApercu.apercuEnCours = on; }
bool IsImpressionEnCours() { return gApercu.impressionEnCours; }
void SetImpressionEnCours(bool on) { gApercu.impressionEnCours = on; }

void ScaleRect16Inverse(Rect* r, float factor) {
  if (r == nullptr) return;
  const double f = factor >= 0.1f ? factor : 0.1;
  r->top = Tronque16(r->top / f);
  r->left = Tronque16(r->left / f);
  r->bottom = Tronque16(r->bottom / f);
  r->right = Tronque16(r->right / f);
}

void ScaleRectForPrint(const PageSetup* setup, int16_t flags, const InfoPapier* printer, InfoPapier* out) {
  if (printer == nullptr || out == nullptr) return;
  *out = *printer;
  // Without a setup the result is the printer's record unchanged, its full paper included.
  if (setup == nullptr) return;
  int32_t gauche = setup->LeftMargin, droite = setup->RightMargin;
  if (setup->PaperOrientation > 1 && (flags & 1) != 0) std::swap(gauche, droite);
  const double s = 1.0 / Echelle(setup);
  // The margin is divided by the scale and truncated before the resolution comes in. A margin of
  // 254 at scale 0.5 and resolution 300 becomes 508, then 508 * 300 / 254 = 600 pixels.
  auto pixels = [s](int32_t m, int16_t resolution) {
    return static_cast<int64_t>(std::trunc(m * s)) * resolution / 254;
  };
  const Rect& p = printer->paper;
  Rect& r = out->paper;
  r.top = Tronque16(p.top + static_cast<double>(pixels(setup->TopMargin, printer->resolutionV)));
  r.left = Tronque16(p.left + static_cast<double>(pixels(gauche, printer->resolutionH)));
  r.bottom = Tronque16(p.bottom - static_cast<double>(pixels(setup->BottomMargin, printer->resolutionV)));
  r.right = Tronque16(p.right - static_cast<double>(pixels(droite, printer->resolutionH)));
  // Margins larger than the paper would turn the rectangle inside out, so the far side moves to
  // one pixel past the near one: top 500 with bottom 480 gives bottom 501.
  if (r.bottom <= r.top) r.bottom = Tronque16(r.top + 1.0);
  if (r.right <= r.left) r.right = Tronque16(r.left + 1.0);
}

void ForceReglagePortees(PartitionHandle score, int32_t value) {
  // The list holds a single level: forcing again before the restore would save the forced values
  // in place of the real ones. It is emptied even for a null score, so that a later restore has
  // nothing old to apply.
  gApercu.reglagesPortees.clear();
  if (score == nullptr || *score == nullptr) return;
  for (int16_t i = 0; i < (*score)->staffCount; ++i) {
    PorteeHandle staff = (*score)->staves[i];
    // A missing staff still takes a slot, which keeps list positions equal to staff numbers for
    // the restore.
    gApercu.reglagesPortees.push_back(staff != nullptr ? (*staff)->displayC : 0);
    if (staff != nullptr) (*staff)->displayC = value;
  }
}

void RestaureReglagePortees(PartitionHandle score) {
  if (score == nullptr || *score == nullptr) return;
  // The staff count may have changed since the save, so only the numbers found on both sides are
  // written back.
  const size_t n = std::min(gApercu.reglagesPortees.size(), static_cast<size_t>(std::max<int16_t>((*score)->staffCount, 0)));
  for (size_t i = 0; i < n; ++i)
    if (PorteeHandle staff = (*score)->staves[i]) (*staff)->displayC = gApercu.reglagesPortees[i];
  gApercu.reglagesPortees.clear();
}

// Least form: the character-set drawing flag is not set around the drawing (there is none yet),
//   and the view used for drawing is the document's current view.
int32_t CreatePagePreview(DocumentPartition* doc, void* data, const InfoPapier* pageRecord,
                          DessinePageImpression drawPage, ReglagesPageImpression getPageSetup, int16_t page,
                          int16_t value) {
  if (pageRecord == nullptr || drawPage == nullptr) return page;
  PageSetup* setup = getPageSetup != nullptr ? getPageSetup(doc, page) : nullptr;
  GrafPtr garde = nullptr;
  GetPort(&garde);
  PortRecord* port = CreateNewPort();
  if (port == nullptr) return page;
  SetPort(port);
  // The former preview is given up only once a new port exists; on the earlier returns it stays
  // available.
  FreePagePreview();
  int32_t resultat = page;
  Rect cadre = pageRecord->paper;
  ScaleRect16Inverse(&cadre, setup != nullptr ? setup->Scale : 1.0f);
  gApercu.image = StartPicture(&cadre);
  if (gApercu.image == nullptr) {
    IxelCollapse("Can't create preview");
  } else {
    SetApercuEnCours(true);
    InfoPapier dessin = *pageRecord;
    // The callback gets the same enlarged frame as the picture: a paper side of 600 at scale 0.5
    // is 1200 here.
    dessin.paper = cadre;
    const int16_t resolution = pageRecord->resolutionH > 0 ? pageRecord->resolutionH : 72;
    if (doc != nullptr && doc->currentScore != nullptr && *doc->currentScore != nullptr) {
      PartitionHandle score = doc->currentScore;
      const uint8_t fond = doc->peindreFondBureau;
      // Off only while the view is being switched; it has its value back before the page is drawn.
      doc->peindreFondBureau = 0;
      // The view is put back field by field: RestaureEtatVue goes through the user's page-view
      // toggle, which marks the document changed, and a preview changes nothing.
      const PartitionRecord& v = **score;
      // Copied by value now, because the calls below change these fields.
      const int32_t mode = v.viewKind;
      const int16_t zoomH = v.resolutionH, resolutionPage = v.resolutionV, defile = v.scrollZoom;
      const float zoomPage = v.resolution, echelle = v.viewScale;
      (*score)->resolutionV = resolution;
      SetViewZoom(score, 72.0f);
      SetVueMode(score, 2);
      doc->peindreFondBureau = fond;
      // Page rendering (view mode 2) sets the display resolution from the page resolution, as
      // printing draws it: it is kept, not set again.
      const int16_t zoomAvant = GetZoomResolution();
      RecalculePortees(score);
      resultat = drawPage(doc, setup, data, page, page, value, &dessin);
      SetZoomResolution(zoomAvant);
      // The mode goes back first, so that whatever the switch does to the resolutions is
      // overwritten by the saved values just below.
      SetVueMode(score, mode);
      PartitionRecord* p = *score;
      p->resolutionH = zoomH;
      p->resolutionV = resolutionPage;
      p->resolution = zoomPage;
      p->scrollZoom = defile;
      if (p->viewScale != echelle) SetViewScale(score, echelle);
      // The staves were last calculated for the preview's resolution and need the restored one.
      RecalculePortees(score);
      InvalideCalculsPartition(score, RecalculHorizontal);
    } else {
      // As printing draws a page without a document: at the display resolution as it is.
      resultat = drawPage(nullptr, setup, data, page, page, value, &dessin);
    }
    SetApercuEnCours(false);
    // Recording ends while the port it was started in is still the current one.
    EndPictureRecording();
  }
  // The caller's port is made current before the other is disposed of, so the current port is not
  // left pointing at a dead one.
  SetPort(garde);
  DisposeCreatedPort(port);
  return resultat;
}
