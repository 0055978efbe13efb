#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/markdrawing/DessinMarques.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/drawing/CourbesEpaisses.h"
#include "engine/drawing/Offscreens.h"
#include "engine/drawing/TextesDessin.h"
#include "engine/layout/Miroir.h"
#include "engine/layout/NumeroPoliceMusicale.h"
#include "engine/layout/Zoom.h"
#include "engine/stafftypes/SymbolesPortee.h"
#include "engine/stream/CodecTexteStyle.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelFloatPen.h"
#include "toolkit/drawing/IxelFloatShapes.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/text/IxelTEStyle.h"
#include "toolkit/text/IxelTextEdit.h"

namespace {

constexpr int16_t kStyleTextesMarques = 6;
constexpr size_t kLongueurTexteMarque = 512;  // a mark's Text

bool PorteeValideTexte(PorteeHandle staff) { return staff != nullptr && *staff != nullptr; }

float PtTexte(float n) { return DocToScreenF(n); }

struct MetriquesTexteMarque {
  float ascent, descent, leading;
};

// The font rule of the text marks: the mark's font, size and face with the staff's default
// size and the mark text style's font; the whole text style when no size results.
MetriquesTexteMarque AppliqueTexteMarque(PorteeHandle staff, int16_t font, int16_t face, int16_t size) {
  const int16_t taille = TailleTexteMarque(staff, size);
  if (font == 0) font = GetFontStylePref(kStyleTextesMarques);
  if (taille != 0) {
    TextFont(font);
    SetTextSizeScaled(nullptr, taille);
    TextFace(face);
  } else {
    StyleTexte s{};
    GetStylePref(kStyleTextesMarques, &s);
    font = s.font;
    TextFont(s.font);
    SetTextSizeScaled(nullptr, s.size != 0 ? s.size : 12);
    TextFace(s.face);
    const RGBColor c{s.red, s.green, s.blue};
    RGBForeColor(&c);
  }
  TEFontMetrics fm{};
  FontInfoOfPort(&fm);
  MetriquesTexteMarque m{fm.ascent, fm.descent, fm.leading};
  if (font == kNumeroPoliceMusicale) {
    m.ascent /= 4;
    m.descent /= 4;
    m.leading /= 4;
  }
  return m;
}

int16_t LongueurTexteMarque(const char* text) { return static_cast<int16_t>(text != nullptr ? strnlen(text, 511) : 0); }

// The port's font, size, face and colour as the base style of a text mark.
TextStyle StylePortTexteMarque() {
  TextStyle s{};
  if (const PortRecord* p = CurrentPort()) {
    s.font = p->txFont;
    s.face = p->txFace;
    s.size = static_cast<int16_t>(std::clamp<float>(p->txSize, 1.0f, 32767.0f));
    s.color = p->foreColor;
  }
  return s;
}

// A record of the mark's text laid out unwrapped in r: its plain part in `base`, its style runs
// (sizes at `resolution` per 72 points) over it; the largest ascent among the runs out, 0 for a
// plain text (or a block that could not be read, which stays plain).
TEHandle RecordTexteMarque(const char* text, const TextStyle& base, const Rect& r, int16_t resolution,
                           float* ascentRuns) {
  *ascentRuns = 0.0f;
  char copie[kLongueurTexteMarque + 1] = {};
  std::memcpy(copie, text, strnlen(text, kLongueurTexteMarque));
  TEStyleRecordHandle runs = IsStyledText(copie) ? LitBlocStyleTexte(copie, resolution) : nullptr;
  int32_t plain = 0;
  const char* t = StyledTextPlainPartLength(copie, static_cast<int32_t>(std::strlen(copie)), &plain);
  TEHandle te = TEStyleNew(&r, &r);
  if (te == nullptr) {
    if (runs != nullptr) TEDisposeStyle(runs);
    return nullptr;
  }
  TESetUTF8Mode(te, true);
  TESetText(t, plain, te);
  if (runs != nullptr) {
    TESetStyleHandle(reinterpret_cast<Handle>(runs), te);
  } else {
    TextStyle s = base;
    TESetSelect(0, plain, te);
    TESetStyle(0x0F, &s, false, te);
    TESetSelect(0, 0, te);
  }
  TESetWordWrap(0, te);
  TESetDrawUnclipped(1, te);
  TECalText(te);
  if (runs != nullptr) {
    auto st = reinterpret_cast<TEStyleRecordHandle>(TEGetStyleHandle(te));
    const TEStyleEntry* e = st != nullptr ? TEStyleEntries(st) : nullptr;
    for (int16_t i = 0; e != nullptr && i < (*st)->nStyles; ++i)
      if (e[i].refCount > 0) *ascentRuns = std::max(*ascentRuns, e[i].ascent * (*st)->scale);
  }
  return te;
}

// The widest line's width and the total height of the laid-out record.
void MesureRecordTexteMarque(TEHandle te, int32_t* width, int32_t* height) {
  *width = 0;
  *height = 0;
  const int32_t n = (*te)->nLines;
  if (n <= 0) return;
  const int32_t* starts = TELineStarts(*te);
  for (int32_t line = 0; line < n; ++line)
    *width = std::max(*width, TEMeasureRange(te, line, starts[line], starts[line + 1] - starts[line], true));
  *height = static_cast<int32_t>(TEGetHeight(n - 1, 0, te));
}

}  // namespace

void ChoisitTexteMarque(PorteeHandle staff, int16_t font, int16_t face, int16_t size, float* ascent, float* descent) {
  const MetriquesTexteMarque m = AppliqueTexteMarque(staff, font, face, size);
  if (ascent != nullptr) *ascent = m.ascent;
  if (descent != nullptr) *descent = m.descent;
}

int16_t TailleTexteMarque(PorteeHandle staff, int16_t size) {
  if (size != 0 || !PorteeValideTexte(staff)) return size;
  return static_cast<int16_t>(std::max(4, TailleMusiquePortee(staff) / 8));
}

// The thickness values 5, 10 and 5 are read as tenths of a point: whole points give an arch
// thicker than the circle it closes.
void DessineArcMarque(float x1, float y, float x2, float scale) {
  const float bout = std::max(1.0f, PtTexte(0.5f * scale));
  const float milieu = std::max(1.0f, PtTexte(1.0f * scale));
  DessineCourbeTroisPoints(static_cast<int32_t>(x1), static_cast<int32_t>(y + PtTexte(5 * scale)), static_cast<int32_t>((x1 + x2) / 2),
                static_cast<int32_t>(y + PtTexte(3 * scale)), static_cast<int32_t>(x2), static_cast<int32_t>(y + PtTexte(5 * scale)),
                static_cast<int32_t>(bout), static_cast<int32_t>(milieu));
}

float DessineTexteMarque(PorteeHandle staff, const char* text, int16_t font, int16_t face, float x, float y,
                         int16_t size) {
  if (text == nullptr) return 0.0f;
  const MetriquesTexteMarque m = AppliqueTexteMarque(staff, font, face, size);
  const int16_t n = LongueurTexteMarque(text);
  const int16_t w = TextWidth(text, 0, n);
  const int32_t h = static_cast<int32_t>(m.ascent + m.descent);
  IxelMoveToF(std::trunc(x + PtTexte(2) * SigneDessinMiroir() - w / 2), std::trunc(y + h / 2));
  IxelDrawText(text, 0, n);
  return w;
}

float DessineTexteArcMarque(PorteeHandle staff, const char* text, int16_t font, int16_t face, bool withArch,
                            float x, float y, int16_t size) {
  if (text == nullptr) return 0.0f;
  AppliqueTexteMarque(staff, font, face, size);
  const int16_t n = LongueurTexteMarque(text);
  const float w = TextWidth(text, 0, n);
  IxelMoveToF(x + PtTexte(2), y);
  IxelDrawText(text, 0, n);
  // A Size of 0 arches at the text's default size.
  if (withArch) DessineArcMarque(x, y - PtTexte(2), x + w + PtTexte(4), TailleTexteMarque(staff, size) / 10.0f);
  return w;
}

float DessineTexteCercleMarque(PorteeHandle staff, const char* text, int16_t font, int16_t face, float x, float y,
                               int16_t size) {
  if (text == nullptr) return 0.0f;
  const MetriquesTexteMarque m = AppliqueTexteMarque(staff, font, face, size);
  const int16_t n = LongueurTexteMarque(text);
  const float h = std::trunc(m.ascent + m.descent);
  const float w = MeasureUTF8TextWidth(text, 0, n);
  float r = std::max(h, w) / 2;
  if (!PorteeValideTexte(staff)) r += 0.15f * size;
  const float plume = static_cast<float>(GetZoomResolution()) / 72.0f;
  IxelPenSizeF(plume, plume);
  RGBColor avant{};
  GetForeColor(&avant);
  ForeColor(kWhiteColor);
  const RectF disque{x - r, y - r, x + r, y + r};
  IxelPaintOvalF(&disque);
  RGBForeColor(&avant);
  const bool descend = std::strpbrk(text, "gjpqy") != nullptr;
  const float yRef = descend ? y - m.descent : y;
  const float d = descend ? m.descent : 0.0f;
  IxelMoveToF(x - w / 2, yRef + (0.7f * m.ascent + d) / 2);
  IxelDrawText(text, 0, n);
  IxelFrameOvalF(&disque);
  return w;
}

namespace {

// A plain text: line by line from the first baseline at y in the port's style.
float DessineTexteSimpleMarque(const MetriquesTexteMarque& m, const char* text, int16_t alignment, int16_t rotation,
                               float x, float y, bool draw) {
  const char* plain = StyledTextPlainPart(text);
  const float pas = std::max(1.0f, std::trunc(m.ascent + m.descent + m.leading));
  const bool tourne = draw && rotation % 360 != 0;
  float large = 0.0f, ligne = y;
  int32_t lignes = 0;
  // Each line's length, then the widest; a line ends at a return or a line feed.
  auto parcourt = [&](auto&& fait) {
    for (const char* debut = plain; *debut != 0;) {
      const char* fin = std::strchr(debut, '\r');
      if (fin == nullptr) fin = std::strchr(debut, '\n');
      fait(debut, fin != nullptr ? static_cast<int32_t>(fin - debut) : static_cast<int32_t>(strnlen(debut, 511)));
      if (fin == nullptr) break;
      debut = fin + 1;
    }
  };
  parcourt([&](const char* debut, int32_t n) {
    large = std::max(large, MeasureUTF8TextWidth(debut, 0, n));
    ++lignes;
  });
  // Line by line from the first baseline at y, without erasing what lies behind: centred in the
  // widest with alignment 1, to its right with -1.
  if (draw && !tourne)
    parcourt([&](const char* debut, int32_t n) {
      const float reste = large - MeasureUTF8TextWidth(debut, 0, n);
      const float decale = alignment == 1 ? std::trunc(reste / 2) : alignment == -1 ? reste : 0.0f;
      IxelMoveToF(x + PtTexte(2) + decale, ligne);
      IxelDrawUTF8Text(debut, 0, static_cast<uint32_t>(n));
      ligne += pas;
    });
  if (tourne) {
    // Turned about the centre of the text's box, as its selection frame is.
    const float gauche = x + PtTexte(2), haut = y - m.ascent;
    const Rect boite{static_cast<int16_t>(std::lround(haut)), static_cast<int16_t>(std::lround(gauche)),
                     static_cast<int16_t>(std::lround(haut + lignes * pas)),
                     static_cast<int16_t>(std::lround(gauche + large))};
    DessineTexteStyleBrut(plain, static_cast<int32_t>(strnlen(plain, 511)), &boite, alignment, nullptr, rotation,
                          true);
  }
  return large;
}

}  // namespace

float DessineTexteStyleMarque(PorteeHandle staff, const char* text, int16_t alignment, int16_t font, int16_t face,
                              int16_t rotation, float x, float y, int16_t size, bool draw) {
  if (text == nullptr) return 0.0f;
  const MetriquesTexteMarque m = AppliqueTexteMarque(staff, font, face, size);
  if (!IsStyledText(text)) return DessineTexteSimpleMarque(m, text, alignment, rotation, x, y, draw);
  const TextStyle base = StylePortTexteMarque();
  const Rect vide{0, 0, 32767, 32767};
  float ascentRuns = 0.0f;
  int32_t W = 0, H = 0;
  {
    // Measured in the scratch port: a record that lays itself out may draw.
    GrafPtr avant = GetOffscreenPartage();
    TEHandle mesure = RecordTexteMarque(text, base, vide, GetZoomResolution(), &ascentRuns);
    if (mesure != nullptr) {
      MesureRecordTexteMarque(mesure, &W, &H);
      TEDispose(mesure);
    }
    if (avant != nullptr) SetPort(avant);
  }
  const float haut = std::max(0.0f, std::trunc(ascentRuns > 0.0f ? ascentRuns : m.ascent));
  if (draw) {
    // The first line's baseline at y, the box from 2 points right of x.
    const float gauche = x + PtTexte(2);
    const Rect boite{static_cast<int16_t>(std::lround(y - haut)), static_cast<int16_t>(std::lround(gauche)),
                     static_cast<int16_t>(std::lround(y - haut + H)), static_cast<int16_t>(std::lround(gauche + W))};
    float ignore = 0.0f;
    TEHandle te = RecordTexteMarque(text, base, boite, GetZoomResolution(), &ignore);
    if (te == nullptr) return static_cast<float>(W);
    TESetEraseLines(0, te);  // drawn over the staff lines, nothing erased behind
    TESetRotation(te, rotation);
    TESetAlignment(alignment, te);
    TECalText(te);
    TEActivate(te);
    TERedrawRange(te, 0, (*te)->length, 0);
    TEDispose(te);
  }
  return static_cast<float>(W);
}

void GetRectTexteMarque(PorteeHandle staff, const MarqueRecord* mark, int32_t x, int32_t y, LongRect* rect) {
  if (rect == nullptr) return;
  *rect = LongRect{x, x, y, y};
  if (mark == nullptr) return;
  PartitionHandle score = PorteeValideTexte(staff) ? (*staff)->score : nullptr;
  // Measured in the scratch port (the caller's port back afterwards).
  GrafPtr avant = GetOffscreenPartage();
  const MetriquesTexteMarque m = AppliqueTexteMarque(staff, mark->police, mark->Face, mark->Size);
  char texte[sizeof mark->zone.texte + 1] = {};
  std::memcpy(texte, mark->zone.texte, sizeof mark->zone.texte);
  TextStyle style{};
  style.font = mark->police != 0 ? mark->police : GetFontStylePref(kStyleTextesMarques);
  const int16_t taille = TailleTexteMarque(staff, mark->Size) != 0 ? TailleTexteMarque(staff, mark->Size) : 12;
  style.size = static_cast<int16_t>(std::max<int32_t>(1, score != nullptr ? PointsToViewUnits(score, taille) : taille));
  style.face = static_cast<uint8_t>(mark->Face);
  // In view units: the runs' point sizes at the view's scale, the port's ascent likewise.
  const int32_t resolution = score != nullptr ? PointsToViewUnits(score, 72) : 72;
  const Rect vide{0, 0, 32767, 32767};
  float ascentRuns = 0.0f;
  int32_t W = 0, H = 0;
  TEHandle te = RecordTexteMarque(texte, style, vide, static_cast<int16_t>(std::clamp(resolution, 1, 32767)), &ascentRuns);
  if (te != nullptr) {
    MesureRecordTexteMarque(te, &W, &H);
    TEDispose(te);
  }
  if (avant != nullptr) SetPort(avant);
  const int32_t ascent = static_cast<int32_t>(ascentRuns > 0.0f ? ascentRuns : m.ascent);
  rect->left = x;
  rect->top = y - ascent;
  rect->right = x + W;
  rect->bottom = y - ascent + H;
}

uint8_t GetOptionTexteGroupe(PorteeHandle staff) { return PorteeValideTexte(staff) ? GetBasseChiffreePortee(staff) : 0; }

bool TexteMarqueVisible(PorteeHandle staff, const EvenementRecord* event) {
  if (!PorteeValideTexte(staff) || event == nullptr) return true;
  return !(GetOptionTexteGroupe(staff) != 0 && GetEtatChiffrage(*event) == EtatChiffrageExtension);
}

void DessineLigneProlongementTexte(PorteeHandle staff, int32_t n, const EvenementRecord* event, float x, float y) {
  if (!PorteeValideTexte(staff) || event == nullptr || GetOptionTexteGroupe(staff) == 0) return;
  if (GetEtatChiffrage(*event) != EtatChiffrageTenu || (*staff)->events == nullptr) return;
  const EvenementRecord* evts = reinterpret_cast<const EvenementRecord*>(*(*staff)->events);
  for (int32_t j = n + 1; j < (*staff)->eventCount; ++j) {
    const EvenementRecord& e = evts[j];
    if (e.pitch < 0 || GetEtatChiffrage(e) == EtatChiffrageExtension) continue;
    int16_t v = 0, h = 0;
    GetPositionDessinee(e, &v, &h);
    // The next note's x from its last drawing: none yet, or behind the text, draws nothing.
    if (h > x) {
      IxelMoveToF(x, y - PtTexte(8));
      IxelLineToF(h, y - PtTexte(8));
    }
    return;
  }
}
