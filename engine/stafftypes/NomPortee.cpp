/*
 * Measures and draws a staff's name in the header, taking text, style and alignment from the head
 * of its group, or from the staff itself when it has none. Position, band height and room for
 * group signs come from the staff. The measured width and the long name's placement use the same
 * style and group-sign width, so a change to one must be made in the other.
 */
#include "engine/stafftypes/StaffTypes.h"

#include "engine/stafftypes/SymbolesPortee.h"
#include "engine/layout/GroupesPortees.h"
#include "engine/layout/Zoom.h"
#include "engine/score/Groupes.h"
#include "engine/score/PrefixeTexteStyle.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/text/IxelTextEdit.h"

#include <cstring>

namespace {

// Holds values at the 16-bit limits instead of letting them wrap: 40000 becomes 32767.
int16_t S16(int32_t v) { return static_cast<int16_t>(v < -32768 ? -32768 : v > 32767 ? 32767 : v); }

}  // namespace

int32_t LargeurNomLongPortee(PorteeHandle staff) {
  if (staff == nullptr || *staff == nullptr) return 0;
  PorteeHandle tete = GetTeteGroupePortee(staff);
  if (tete == nullptr) tete = staff;
  PartitionHandle score = (*staff)->score;
  const char* texte = StyledTextPlainPart((*tete)->name);
  const int16_t n = static_cast<int16_t>(std::strlen(texte));
  if (n == 0) return 0;
  const TextStyleRecord& ts = (*tete)->fichier.titleStyle;
  const StyleTexte style{ts.font, ts.face, ts.size, ts.red, ts.green, ts.blue, ts.spacing};
  // The style must be current before TextWidth, which measures with the font in force.
  SetTextStyleScaled(score, &style);
  const int16_t index = (*staff)->index;
  const int32_t w = score != nullptr ? DocToScreen(LargeurSignesGroupes(score, nullptr, 0, index, index)) : 0;
  // Nine points of margin; DessineNomPortee uses six of them right of the name and three left of
  // it.
  return TextWidth(texte, 0, n) + w + DocToScreen(6) + DocToScreen(3);
}

void DessineNomPortee(PorteeHandle staff, const Rect* clip, bool longForm, int16_t left, int16_t right) {
  if (staff == nullptr || *staff == nullptr) return;
  PorteeHandle tete = GetTeteGroupePortee(staff);
  if (tete == nullptr) tete = staff;
  PartitionHandle score = (*staff)->score;
  const PorteeRecord* s = *staff;
  const TextStyleRecord& ts = (*tete)->fichier.titleStyle;
  const StyleTexte style{ts.font, ts.face, ts.size, ts.red, ts.green, ts.blue, ts.spacing};
  SetTextStyleScaled(score, &style);
  const char* nom = longForm ? (*tete)->name : (*tete)->shortName;
  Rect r{};
  if (longForm) {
    // Every group over the staff stands left of it in the score view (no system to leave one out).
    const int16_t index = (*staff)->index;
    const int32_t w = score != nullptr ? DocToScreen(LargeurSignesGroupes(score, nullptr, 0, index, index)) : 0;
    const int32_t droite = right - w;
    const char* texte = StyledTextPlainPart(nom);
    const int32_t largeur = TextWidth(texte, 0, static_cast<int16_t>(std::strlen(texte)));
    // The long name ends six points before the group signs. If it would then start left of the
    // header, it starts three points inside instead and may be cut on the right.
    int32_t x = droite - largeur - DocToScreen(6);
    if (x < left) x = left + DocToScreen(3);
    if (x > droite) x = droite - DocToScreen(64);
    FontInfo fi{};
    GetFontInfo(&fi);
    // Halfway between the base line and the staff's top line, so the text box is centred on the
    // staff.
    const int32_t milieu = static_cast<int32_t>(static_cast<float>(YBasePortee(staff)) -
                                                LigneHautPortee(staff) * InterligneEcranPortee(staff) / 2);
    r = Rect{S16(milieu - fi.ascent), S16(x), S16(milieu + fi.descent), S16(droite)};
  } else {
    const int32_t decalage = score != nullptr ? (*score)->widestHeader : 0;
    r = Rect{s->frame.top, S16(left + DocToScreen(2)), S16(s->frame.top + s->formesBande.hauteurEcran),
             S16(s->frame.left + decalage)};
  }
  Rect vu{};
  // A null clip means draw regardless. This return comes before the clip region is saved, so
  // nothing needs restoring.
  if (clip != nullptr && !SectRect(&r, clip, &vu)) return;
  RgnHandle avant = NewRgn();
  GetClip(avant);
  Rect coupe = r;
  coupe.bottom = S16(s->frame.top + s->formesBande.hauteurEcran);
  ClipRect(&coupe);
  // The name at the view's zoom, as it was measured.
  const int16_t taille0 = ts.size > 0 ? ts.size : int16_t{12};
  const int16_t taille = S16(score != nullptr ? PointsToViewUnits(score, taille0) : DocToScreen(taille0));
  const TextStyle brut{ts.font, static_cast<uint8_t>(ts.face & 0x7F), taille, RGBColor{ts.red, ts.green, ts.blue},
                       0};
  const int16_t alignement = static_cast<int8_t>((*tete)->fichier.TitleAlignment);
  TexteStylePortee(nom, static_cast<int32_t>(std::strlen(nom)), &r, alignement, &brut);
  // Puts back the clip narrowed above; later drawing would otherwise be confined to the name.
  SetClip(avant);
  DisposeRgn(avant);
}
