// The technique labels of a legato slur: "H", "PO" and "Sl" of its first note's marks.
#include <cstring>

#include "engine/links/OstLiaisonCoule.h"
#include "engine/markdrawing/DessinMarques.h"
#include "engine/layout/Zoom.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPenText.h"

namespace {

bool PorteeValideLabels(PorteeHandle staff) { return staff != nullptr && *staff != nullptr; }

}  // namespace

// Labels come one per visible mark of types 1 to 5; marks of any other type are passed over.
void DessineLabelsLiaisonCoulee(PorteeHandle staff, int32_t n, const EvenementRecord* event, float x, float y) {
  if (!PorteeValideLabels(staff) || event == nullptr || event->objectSlot < 0) return;
  const ObjetPortee* o = GetSlotPortee(staff, event->objectSlot);
  if (o == nullptr || o->libre || o->marques == nullptr) return;
  const int32_t nb = NbMarques(o->marques);
  RGBColor avant{};
  GetForeColor(&avant);
  for (int32_t i = 0; i < nb; ++i) {
    // The slot is looked up again on each pass and the mark copied, so the code below does not
    // depend on a pointer kept across the drawing calls.
    o = GetSlotPortee(staff, event->objectSlot);
    const MarqueRecord* mp = o != nullptr ? GetMarqueListe(o->marques, i) : nullptr;
    if (mp == nullptr) break;
    const MarqueRecord m = *mp;
    if (m.IsInvisible) continue;
    const char* label = m.Type == 1 ? "H" : m.Type == 2 ? "PO" : (m.Type >= 3 && m.Type <= 5) ? "Sl" : nullptr;
    if (label == nullptr) continue;
    float ascent = 0.0f, descent = 0.0f;
    ChoisitTexteMarque(staff, m.police, m.Face, m.Size, &ascent, &descent);
    // With y 100, ascent 9, descent 3 and a scaled gap of 3, a height of 0 or less gives 91, above
    // the slur; otherwise 103.
    float ly = GetHauteurLiaisonCoulee(staff, n) <= 0 ? y - (ascent + descent) + DocToScreenF(3) : y + DocToScreenF(3);
    ly += (m.Origin & 0x40) ? -DocToScreenF(m.YOffset) : DocToScreenF(m.YOffset);
    RGBColor c{0, 0, 0};
    // Group role 1 overrides the mark's own colour, which overrides the staff's line colour; black
    // is left when none applies.
    if ((*staff)->groupRole == 1) {
      GetPaletteColor(247, &c);
    } else if (m.Color != 0) {
      GetPaletteColor(m.Color, &c);
    } else if ((*staff)->fichier.LineColor.enabled) {
      c = (*staff)->fichier.LineColor.color;
    }
    RGBForeColor(&c);
    // The width is measured with the font chosen above, and half of it centres the label on x.
    const float w = TextWidth(label, 0, static_cast<int16_t>(std::strlen(label)));
    DessineTexteArcMarque(staff, label, m.police, m.Face, false, x - w / 2, ly, m.Size);
  }
  RGBForeColor(&avant);
}
