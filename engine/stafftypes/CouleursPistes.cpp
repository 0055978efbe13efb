/*
 * Gives the staves of a group their piano-roll track colours from a fixed table of background and
 * text pairs, and draws a staff's colour as a menu item's image. Automatic colours apply only when
 * the head staff of the group asks for them. A staff first drops its own colour, then takes the
 * first pair whose background no staff of the group holds.
 */
#include "engine/stafftypes/CouleursPistes.h"

#include "engine/score/Groupes.h"
#include "engine/score/Portee.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/menus/IxelMenus.h"

// The order counts, since the search takes the lowest free index. Only backgrounds are compared,
// so each must be unique.
const CouleurPiste TableCouleursPistes[NbCouleursPistes] = {
    {0x1AEADE, 0x000000}, {0xF0AFD2, 0x000000}, {0x7DE084, 0x000000}, {0xD58CED, 0x000000},
    {0xD6DC35, 0x000000}, {0x65D4F0, 0x7B2C2C}, {0xAC1857, 0xF4E600}, {0x0F6815, 0xF4E600},
    {0x8923A6, 0xF4E600}, {0xA64823, 0xF4E600}, {0x0A15EA, 0xF1CEC3}, {0xF10D3D, 0xF9F2F1},
    {0x00C63D, 0x005500}, {0xB3B12E, 0x005500}, {0xE113D0, 0xF1CEC3}, {0x3BB4AD, 0x7B2C2C},
    {0x876A42, 0xB0EFEB}, {0x48399F, 0xB0EFEB}, {0xAE323E, 0xB0EFEB}, {0x208544, 0xB0EFEB},
    {0x189890, 0xB0EFEB}, {0xE74F13, 0xB0EFEB}, {0xE3E12C, 0x005500}, {0x3FA64B, 0x005500},
};

namespace {

// Multiplying by 0x101 repeats the byte, so 0xAE becomes 0xAEAE and 0xFF becomes 0xFFFF. Compacte
// then recovers the exact table value.
RGBColor Etend(uint32_t packed) {
  auto c = [](uint32_t b) { return static_cast<uint16_t>((b & 0xFF) * 0x101); };
  return RGBColor{c(packed >> 16), c(packed >> 8), c(packed)};
}

// Keeps the high bytes only; the placeholder colour {1, 1, 1} packs to 0, which matches no
// background in the table.
uint32_t Compacte(const RGBColor& c) {
  return (static_cast<uint32_t>(c.red >> 8) << 16) | (static_cast<uint32_t>(c.green >> 8) << 8) |
         static_cast<uint32_t>(c.blue >> 8);
}

bool FondPris(PorteeHandle staff, uint32_t fond) {
  for (PorteeHandle s = GetTeteGroupePortee(staff); s != nullptr; s = GetPorteeSuivanteGroupe(s))
    if (Compacte((*s)->pianoRoll.trackColour.color) == fond) return true;
  return false;
}

void DonnePaire(PorteeHandle staff, int32_t k) {
  ReglagesPianoRoll& r = (*staff)->pianoRoll;
  r.trackColour.color = Etend(TableCouleursPistes[k].fond);
  r.trackTextColour.color = Etend(TableCouleursPistes[k].texte);
}

bool CouleursAuto(PorteeHandle staff) {
  PorteeHandle tete = GetTeteGroupePortee(staff);
  return tete != nullptr && (*tete)->pianoRoll.rollAutoColours != 0;
}

}  // namespace

// The search had no bound: with every pair in use it now wraps modulo the table.
int32_t CherchePaireCouleurLibre(PorteeHandle staff) {
  for (int32_t k = 0; k < NbCouleursPistes; ++k)
    if (!FondPris(staff, TableCouleursPistes[k].fond)) return k;
  // With no pair free, the staff's place in the group decides: in a table of 24, place 26 gives
  // pair 2.
  int32_t place = 0;
  for (PorteeHandle s = GetTeteGroupePortee(staff); s != nullptr && s != staff; s = GetPorteeSuivanteGroupe(s)) place++;
  return place % NbCouleursPistes;
}

void AttribueCouleurPiste(PorteeHandle staff) {
  if (staff == nullptr || *staff == nullptr || !CouleursAuto(staff)) return;
  // The staff's own colour does not keep its pair from it.
  (*staff)->pianoRoll.trackColour.color = RGBColor{1, 1, 1};
  DonnePaire(staff, CherchePaireCouleurLibre(staff));
}

void AttribueCouleursGroupe(PorteeHandle staff) {
  if (staff == nullptr || *staff == nullptr || !CouleursAuto(staff)) return;
  PorteeHandle tete = GetTeteGroupePortee(staff);
  // All colours are dropped before the first is assigned, so old ones block nothing and pairs
  // follow the group's order from index 0.
  for (PorteeHandle s = tete; s != nullptr; s = GetPorteeSuivanteGroupe(s))
    (*s)->pianoRoll.trackColour.color = RGBColor{1, 1, 1};
  for (PorteeHandle s = tete; s != nullptr; s = GetPorteeSuivanteGroupe(s))
    DonnePaire(s, CherchePaireCouleurLibre(s));
}

void SetItemMenuCouleurPortee(void* menu, int16_t item, PorteeHandle staff) {
  if (menu == nullptr || staff == nullptr || *staff == nullptr) return;
  PortRecord* image = NewOffscreenPortDisplayScale(16, 16, 32);
  if (image == nullptr) return;
  GrafPtr avant = nullptr;
  // Drawing goes to the current port, so the caller's port is saved here and restored before the
  // image is disposed of.
  GetPort(&avant);
  SetPort(image);
  const Rect r{0, 0, 16, 16};
  RGBForeColor(&(*staff)->pianoRoll.trackColour.color);
  PaintRect(&r);
  ForeColor(kBlackColor);
  FrameRect(&r);
  SetPort(avant);
  SetItemOffscreen(static_cast<MenuRef>(menu), item, image);
  DisposeOffscreenPort(image);
}
