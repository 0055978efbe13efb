/*
 * Draws the two-measure and four-measure repeat signs, recording each as a picture the first time
 * it is asked for. The picture stays in gPictures and is scaled into a square sized from the
 * graphic setup, then the digit is written as live text. ResetPicturesRepetition drops both
 * pictures, and the next draw records them again.
 */
#include "engine/stafftypes/RepetitionsMesures.h"

#include "engine/stafftypes/SymbolesPortee.h"
#include "engine/layout/Miroir.h"
#include "engine/layout/Zoom.h"
#include "engine/prefs/GraphicSetup.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPictures.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"

namespace {

struct PicturesRepetition {
  PicHandle deux = nullptr;
  PicHandle quatre = nullptr;
};
PicturesRepetition gPictures;

constexpr RGBColor kNoir = {0, 0, 0};
constexpr RGBColor kBlanc = {0xFFFF, 0xFFFF, 0xFFFF};

// Needs a port to record in; without one it returns null, nothing is cached and the next draw
// tries again. The caller's port and clip are put back at the end, since recording changes both.
PicHandle FaitPicture(const int16_t* decalages, int nb, const Rect& point1, const Rect& point2) {
  PortRecord* avant = OffscreenSymboles();
  if (avant == nullptr && CurrentPort() == nullptr) return nullptr;
  RgnHandle clip = NewRgn();
  if (clip != nullptr) GetClip(clip);
  const Rect cadre{0, 0, 1000, 1000};
  ClipRect(&cadre);
  PicHandle pic = OpenPicture(&cadre);
  PenPat(gPatBlack);
  RGBForeColor(&kNoir);
  RGBBackColor(&kBlanc);
  PolyHandle barre = OpenPoly();
  MoveTo(150, 632);
  LineTo(278, 632);
  LineTo(680, 214);
  LineTo(552, 214);
  LineTo(150, 632);
  ClosePoly();
  // OffsetPolygon moves the polygon itself, so each turn passes only the difference from the last
  // place: offsets -180, 0, 180, 360 become moves of -180, 180, 180, 180.
  int16_t place = 0;
  for (int i = 0; barre != nullptr && i < nb; ++i) {
    OffsetPolygon(barre, static_cast<int16_t>(decalages[i] - place), 0);
    place = decalages[i];
    PaintPolygon(barre);
  }
  if (barre != nullptr) KillPoly(barre);
  PaintOval(&point1);
  PaintOval(&point2);
  ClosePicture();
  if (clip != nullptr) {
    SetClip(clip);
    DisposeRgn(clip);
  }
  if (avant != nullptr) SetPort(avant);
  return pic;
}

PicHandle Picture(bool quatre) {
  if (quatre) {
    if (gPictures.quatre == nullptr) {
      // The bar spans 150 to 680, so these offsets put the first at -30 to 500 and the last at 510
      // to 1040; the outer tips pass the 1000-unit frame that the clip is set to.
      const int16_t d[] = {-180, 0, 180, 360};
      gPictures.quatre = FaitPicture(d, 4, Rect{246, 62, 366, 182}, Rect{496, 870, 616, 990});
    }
    return gPictures.quatre;
  }
  if (gPictures.deux == nullptr) {
    const int16_t d[] = {0, 200};
    gPictures.deux = FaitPicture(d, 2, Rect{246, 242, 366, 362}, Rect{496, 700, 616, 820});
  }
  return gPictures.deux;
}

void DessineRepetition(PorteeHandle staff, int16_t x, int16_t y, bool quatre) {
  PicHandle pic = Picture(quatre);
  if (staff == nullptr || *staff == nullptr) return;
  const GraphicSetup* g = GetGraphicSetupCourant();
  // With a scale of 100 and DocToScreen(30) giving 30, h is 15 and the square is 30 wide. Only the
  // centre x goes through the mirror, so the sign itself is not flipped.
  const int32_t s = DocToScreen(30) * g->MultiBarSymbolScale / 100;
  const int32_t h = s / 2;
  const int32_t cx = XMiroir(x);
  const int32_t dy = DocToScreen(g->VerticalOffsetMultiBar);
  const Rect carre{static_cast<int16_t>(y - h + dy), static_cast<int16_t>(cx - h), static_cast<int16_t>(y + h + dy),
                   static_cast<int16_t>(cx + h)};
  if (pic != nullptr) DrawPicture(pic, &carre);
  RGBForeColor(&kNoir);
  RGBBackColor(&kBlanc);
  const TextStyleRecord& style = g->MultiBarTextStyle;
  // Font 0 in the setup counts as no style chosen, and font 20 with face 1 replaces both fields.
  TextFont(style.font == 0 ? int16_t{20} : style.font);
  TextFace(style.font == 0 ? int16_t{1} : style.face);
  // The text size is in sixteenths of the staff's line spacing: 32 with a spacing of 8 gives 16.
  IxelTextSizeF(g->MultiBarTextSize * 0.0625f * InterligneEcranPortee(staff));
  const char* chiffre = quatre ? "4" : "2";
  const int32_t largeur = CStringWidth(chiffre);
  MoveTo(static_cast<int16_t>((carre.left + carre.right - largeur) / 2),
         static_cast<int16_t>(carre.top + DocToScreen(g->VerticalOffsetMultiBarNumber) - DocToScreen(4)));
  DrawCString(chiffre);
}

}  // namespace

void DessineRepetition2Mesures(PorteeHandle staff, int16_t x, int16_t y) { DessineRepetition(staff, x, y, false); }
void DessineRepetition4Mesures(PorteeHandle staff, int16_t x, int16_t y) { DessineRepetition(staff, x, y, true); }

void ResetPicturesRepetition() {
  if (gPictures.deux != nullptr) KillPicture(gPictures.deux);
  if (gPictures.quatre != nullptr) KillPicture(gPictures.quatre);
  // Clearing the handles keeps Picture from handing out a killed picture.
  gPictures = {};
}
