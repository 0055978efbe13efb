/*
 * Draws a rest that covers several measures, either as a thick bar with a vertical stroke at each
 * end or as a single music-font glyph, together with its measure count. Both forms read sizes and
 * offsets from the current GraphicSetup, scale them by the staff's screen line spacing and set the
 * staff colour before drawing. They then pass the centre of the sign to DessineNombre, which sets
 * its own text font.
 */
#include "engine/stafftypes/StaffTypes.h"

#include <cstdio>
#include <string>

#include "engine/stafftypes/SymbolesPortee.h"
#include "engine/layout/Miroir.h"
#include "engine/layout/Zoom.h"
#include "engine/prefs/GraphicSetup.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"

namespace {

int16_t S16(float v) { return static_cast<int16_t>(v); }

// The number of measures in its style and size (sixteenths of a line spacing), its base at the
// staff's top line less 4 points plus the offset.
void DessineNombre(PorteeHandle staff, int32_t count, float centre, bool miroir, const TextStyleRecord& style,
                   int16_t size, int16_t offset) {
  // With font 0 the style's own face is ignored too: font 20 and face 1 are used together.
  TextFont(style.font == 0 ? int16_t{20} : style.font);
  TextFace(style.font == 0 ? int16_t{1} : style.face);
  const float s = InterligneEcranPortee(staff);
  IxelTextSizeF(size * s / 16.0f);
  char texte[16];
  std::snprintf(texte, sizeof texte, "%d", static_cast<int>(count + 1));
  // Measured after font, face and size are set, because the width centres the text on the sign.
  const int16_t largeur = CStringWidth(texte);
  const float y = static_cast<float>(YBasePortee(staff)) - LigneHautPortee(staff) * s - DocToScreen(4) +
                  DocToScreen(offset);
  if (miroir) {
    MoveToMiroir(S16(centre - largeur / 2.0f), S16(y));
    DrawTextMiroir(texte, 0, static_cast<int16_t>(std::char_traits<char>::length(texte)));
  } else {
    MoveToDrawCString(S16(centre - largeur / 2.0f), S16(y), texte);
  }
}

}  // namespace

void DessineSilenceMultiMesures(PorteeHandle staff, int32_t count, int16_t x1, int16_t x2) {
  if (staff == nullptr || *staff == nullptr) return;
  const GraphicSetup* g = GetGraphicSetupCourant();
  SetCouleurPortee(staff);
  const float s = InterligneEcranPortee(staff);
  // Top edge of the bar. With MultiRestLineWidth 16 and no offset, the bar runs from 2.5 to 1.5
  // spacings above the bottom line, so it is centred on the third line.
  const float y = static_cast<float>(YBasePortee(staff)) - 2 * s - s / 2 + DocToScreen(g->VerticalOffsetMultiRest);
  const int16_t marge = static_cast<int16_t>(DocToScreen(g->SpaceBeforeMultiRest));
  const Rect barre{S16(y), static_cast<int16_t>(x1 + marge), S16(y + g->MultiRestLineWidth * s / 16.0f),
                   static_cast<int16_t>(x2 - marge)};
  PaintRect(&barre);
  PenNormal();
  SetPenSizeScaled(72, 1.0f, 1.0f);
  const int16_t debord = S16(g->MultiRestEdgeLineHeight * s / 16.0f);
  // A Rect's right edge lies just outside the painted area, so the right stroke goes one unit
  // back, onto the bar's last column.
  for (int16_t x : {barre.left, static_cast<int16_t>(barre.right - 1)}) {
    MoveTo(x, static_cast<int16_t>(barre.top - debord));
    LineTo(x, static_cast<int16_t>(barre.bottom + debord));
  }
  PenNormal();
  DessineNombre(staff, count, (barre.left + barre.right) / 2.0f, false, g->MultiRestTextStyle, g->MultiRestTextSize,
                g->VerticalOffsetMultiRestNumber);
}

void DessineSilenceMultiMesuresSymbole(PorteeHandle staff, int32_t count, int16_t x1, int16_t x2) {
  if (staff == nullptr || *staff == nullptr) return;
  const GraphicSetup* g = GetGraphicSetupCourant();
  SetCouleurPortee(staff);
  const float s = InterligneEcranPortee(staff);
  PoliceSymboles(staff, static_cast<int16_t>(TailleMusiquePortee(staff) * g->MultiBarSymbolScale / 100));
  const float dx = static_cast<float>(DocToScreen(g->SpaceBeforeMultiBar));
  // The space shifts the centre instead of narrowing the room: x1 100, x2 200 and dx 10 give 160.
  const float centre = (x1 + x2) / 2.0f + dx;
  const float y = static_cast<float>(YBasePortee(staff)) - s + DocToScreen(g->VerticalOffsetMultiBar);
  // LargeurSymbole is given no size, so PoliceSymboles must come first.
  MoveToMiroirF(centre - LargeurSymbole(212) / 2.0f, y);
  CaractereSymbole(212);
  DessineNombre(staff, count, centre, true, g->MultiBarTextStyle, g->MultiBarTextSize, g->VerticalOffsetMultiBarNumber);
}
