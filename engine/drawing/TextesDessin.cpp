#include "engine/drawing/TextesDessin.h"

#include <cstring>
#include <string>

#include "engine/drawing/Fonds.h"
#include "engine/drawing/JeuPictures.h"
#include "engine/drawing/Offscreens.h"
#include "engine/drawing/PoliceMusicale.h"
#include "engine/utils/EngineUtils.h"
#include "engine/language/Messages.h"
#include "engine/layout/Miroir.h"
#include "engine/layout/Zoom.h"
#include "toolkit/carbon/IxelAppAccessors.h"
#include "toolkit/core/IxelSaturate.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelDrawLog.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/text/IxelTEStyle.h"
#include "toolkit/text/IxelTextEdit.h"
#include "toolkit/text/IxelTextMeasure.h"
#include "toolkit/themes/IxelAppearance.h"
#include "toolkit/themes/IxelThemeFrames.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

struct EtatLissage {
  bool sauve = false;
  bool actif = true;
  int16_t tailleMin = 4;
};

struct ReglagesLissage {
  EtatLissage etatLissage;
  bool lissageActif = true;
  int16_t lissageMin = 4;
};
ReglagesLissage gReglagesLissage;
void ResetReglagesLissage() { gReglagesLissage = ReglagesLissage{}; }
[[maybe_unused]] const bool kReglagesLissageReset =
    RegisterStateReset(StateLayer::kEngine, ResetReglagesLissage);

// A styled record on r holding the text in style (the current port's when null).
TEHandle RecordStyle(const char* text, int32_t length, const Rect& r, const TextStyle* style, bool utf8, bool wrap) {
  TEHandle te = TEStyleNew(&r, &r);
  if (te == nullptr) return nullptr;
  // Built without drawing: the caller draws it once, placed and aligned.
  TEInhibitRedraw(te);
  TESetUTF8Mode(te, utf8);
  TESetText(text, length, te);
  TextStyle s{};
  if (style != nullptr) {
    s = *style;
  } else {
    PortRecord* p = CurrentPort();
    s.font = p ? p->txFont : 0;
    s.face = p ? p->txFace : 0;
    s.size = SaturateInt16(p ? p->txSize : 12);
    if (p) s.color = p->foreColor;
  }
  TESetSelect(0, length, te);
  TESetStyle(0x0F, &s, false, te);
  TESetSelect(0, 0, te);
  TESetWordWrap(wrap ? 1 : 0, te);
  TESetDrawUnclipped(1, te);
  TEAllowRedraw(te);
  return te;
}

int32_t BasDernierLigne(TEHandle te) {
  int32_t n = (*te)->nLines;
  return n > 0 ? static_cast<int32_t>(TEGetHeight(n - 1, 0, te)) : 0;
}

// The width of the record's widest line, its final return left out.
float LigneLaPlusLarge(TEHandle te, const char* text, bool utf8) {
  float widest = 0;
  int32_t* starts = TELineStarts(*te);
  for (int32_t line = 0; line < (*te)->nLines; ++line) {
    int32_t a = starts[line], b = starts[line + 1];
    if (b > a && (text[b - 1] == '\r' || text[b - 1] == '\n')) --b;
    float w = utf8 ? MeasureUTF8TextWidth(text, a, b - a)
                   : TextWidth(text, static_cast<int16_t>(a), static_cast<int16_t>(b - a));
    if (w > widest) widest = w;
  }
  return widest;
}

}  // namespace

// Least form: styled texts take one `TextStyle` run (null: the port's), not the styled-text data;
//   `DessineTextePalette` is not written (the palettes' own brushes are missing); `DessineTexteStyle` erases with
//   the dialog's brush whatever its theme flag (no theme background hook); `SetLissageTexte` keeps
//   the state without switching the back end's anti-aliasing.
void SetTextStyle(int32_t font, int16_t face, float size) {
  IxelDrawLogAppend("SetTextStyle %d %d %d", font, face, static_cast<int>(size));
  SetTextFontSize(static_cast<int16_t>(font), size);
  TextFace(face);
}

void MetStyleTexte(const StyleTexte* style) {
  if (style == nullptr) return;
  SetTextFontSize(style->font, style->size);
  TextFace(style->face);
  RGBColor c{style->red, style->green, style->blue};
  RGBForeColor(&c);
}

void SetPoliceInterfaceNoire() {
  TextFont(GetInterfaceFontNum());
  TextSize(0);
  TextFace(0);
  ForeColor(kBlackColor);
}

void SetCouleurTexteTheme(bool active) {
  // The theme's text colour of an active or inactive window, else the mode's ink.
  if (AppearanceSetThemeTextColor(static_cast<int16_t>(127 * 256 + (active ? 1 : 0)), 32, true) == noErr) return;
  ForeColor(IsDarkMode() ? kWhiteColor : kBlackColor);
}

void SetLissageTexte(int16_t mode) {
  if (!gReglagesLissage.etatLissage.sauve) {
    gReglagesLissage.etatLissage.sauve = true;
    gReglagesLissage.etatLissage.actif = gReglagesLissage.lissageActif;
    gReglagesLissage.etatLissage.tailleMin = gReglagesLissage.lissageMin;
  }
  if (mode == 1) {
    gReglagesLissage.lissageActif = true;
    gReglagesLissage.lissageMin = 4;
  } else if (mode == 0) {
    gReglagesLissage.lissageActif = false;
    gReglagesLissage.lissageMin = 0;
  } else {
    gReglagesLissage.lissageActif = gReglagesLissage.etatLissage.actif;
    gReglagesLissage.lissageMin = gReglagesLissage.etatLissage.tailleMin;
  }
}

bool GetLissageTexte(int16_t* minimumSize) {
  if (minimumSize) *minimumSize = gReglagesLissage.lissageMin;
  return gReglagesLissage.lissageActif;
}

void DessineTexteRect(const char* text, int16_t length, const Rect* r, int16_t justification, int16_t gap) {
  if (text == nullptr || r == nullptr || length <= 0) return;
  IxelDrawLogAppend("DrawTextRect \"%s\" in %d %d %d %d align %d", std::string(text, static_cast<size_t>(length)).c_str(),
                    r->left, r->top, r->right, r->bottom, justification);
  TEHandle te = TENew(r, r);
  if (te == nullptr) return;
  TESetText(text, length, te);
  TEFontMetrics m{};
  FontInfoOfPort(&m);
  float y = r->top + m.ascent;
  int32_t* starts = TELineStarts(*te);
  for (int32_t line = 0; line < (*te)->nLines; ++line) {
    int32_t a = starts[line], b = starts[line + 1];
    if (b > a && (text[b - 1] == '\r' || text[b - 1] == '\n')) --b;
    int16_t n = static_cast<int16_t>(b - a);
    const char* p = text + a;
    int32_t x = r->left;
    if (justification == -1) {
      x = r->right - TextWidth(p, 0, n);
    } else if (justification == 1) {
      while (n > 0 && *p == ' ') {
        ++p;
        --n;
      }
      x = (r->left + r->right - TextWidth(p, 0, n)) / 2;
    }
    MoveTo(static_cast<int16_t>(x), static_cast<int16_t>(y));
    IxelDrawText(p, 0, n);
    y = static_cast<float>(static_cast<int32_t>(y + gap + TEGetHeight(line, line, te)));
  }
  TEDispose(te);
}

void DessineTexteRectMiroir(const char* text, int16_t length, const Rect* r, int16_t alignment,
                            int16_t style) {
  if (r == nullptr) return;
  Rect m = *r;
  RectMiroir(&m);
  DessineTexteRect(text, length, &m, alignment, style);
}

void DessineTexteStyleBrut(const char* text, int32_t length, const Rect* r, int16_t justification,
                           const TextStyle* style, int16_t rotation, bool noWrap) {
  if (text == nullptr || r == nullptr || length < 0) return;
  TEHandle te = RecordStyle(text, length, *r, style, true, !noWrap);
  if (te == nullptr) return;
  // Drawn over what lies there: names, titles and headers leave no box behind them.
  TESetEraseLines(0, te);
  TESetRotation(te, rotation);
  TESetAlignment(justification, te);
  TECalText(te);
  TEActivate(te);
  TERedrawRange(te, 0, length, 0);
  TEDispose(te);
}

// Least form: styled texts take one `TextStyle` run (null: the port's), not the styled-text data;
//   `DessineTextePalette` is not written (the palettes' own brushes are missing); `DessineTexteStyle` erases with
//   the dialog's brush whatever its theme flag (no theme background hook); `SetLissageTexte` keeps
//   the state without switching the back end's anti-aliasing.
void DessineTexteBoite(const char* text, int32_t length, const Rect* r, int16_t justification,
                       const TextStyle* style, int16_t rotation, bool noWrap) {
  int32_t zoom = GetZoomResolution();
  SetZoomResolution(72);
  DessineTexteStyleBrut(text, length, r, justification, style, rotation, noWrap);
  SetZoomResolution(zoom);
}

void DessineTexteFondDocument(DocumentPartition* pane, const char* text, int16_t length, const Rect* r,
                              int16_t justification) {
  if (text == nullptr || r == nullptr) return;
  PeintFondDocument(pane, 0, 0, r);
  DessineTexteRect(text, length, r, justification, 0);
}

void DessineTexteFondDialogue(const char* text, int16_t length, const Rect* r, int16_t justification) {
  if (text == nullptr || r == nullptr) return;
  RGBColor fond{};
  GetBackColor(&fond);
  IxelSetThemeBackground(1, 32, true);
  EraseRect(r);
  TETextBoxUTF8(text, length, r, justification);
  RGBBackColor(&fond);
}

void DessineTextePalette(WindowPtr palette, const char* text, int16_t length, const Rect* r, int16_t justification) {
  if (text == nullptr || r == nullptr) return;
  RGBColor fond{};
  GetBackColor(&fond);
  ApplyWindowBackground(palette);
  EraseRect(r);
  TETextBox(text, length, r, justification);
  RGBBackColor(&fond);
}

void DessineTexteStyle(const char* text, const Rect* r, int16_t justification, bool erase, bool noWrap,
                       bool theme) {
  if (text == nullptr || r == nullptr) return;
  if (erase) {
    RGBColor fond{};
    GetBackColor(&fond);
    // No theme background hook is installed: both erase with the dialog's brush (1).
    static_cast<void>(theme);
    IxelSetThemeBackground(1, 32, true);
    EraseRect(r);
    RGBBackColor(&fond);
  }
  DessineTexteBoite(text, static_cast<int32_t>(std::strlen(text)), r, justification, nullptr, 0, noWrap);
}

void DessineTexteBlanc(const char* text, int16_t length, const Rect* r, int16_t justification) {
  if (text == nullptr || r == nullptr) return;
  const RGBColor blanc{0xFFFF, 0xFFFF, 0xFFFF};
  TETextBoxRGB(text, length, r, justification, &blanc, 0, kTEEncodingMacRoman);
}

int32_t AscentTexteStyle(const char* text, int32_t length, int32_t width, const TextStyle* style, bool noWrap) {
  if (text == nullptr || length < 0 || width <= 0) return 0;
  int32_t zoom = GetZoomResolution();
  SetZoomResolution(72);
  Rect r{0, 0, 30000, static_cast<int16_t>(width > 32767 ? 32767 : width)};
  TEHandle te = RecordStyle(text, length, r, style, true, !noWrap);
  int32_t ascent = 0;
  if (te != nullptr) {
    TEActivate(te);
    auto st = reinterpret_cast<TEStyleRecordHandle>(TEGetStyleHandle(te));
    if (st != nullptr && (*st)->lineHeights != nullptr && IxelGetHandleSize((*st)->lineHeights) >= 6) {
      const auto* lines = reinterpret_cast<const TELineHeight*>(*(*st)->lineHeights);
      ascent = static_cast<int32_t>(lines[0].ascent * (*st)->scale);
    }
    TEDispose(te);
  }
  SetZoomResolution(zoom);
  return ascent;
}

void MesureBoiteTexteStyle(const char* text, int32_t length, const TextStyle* style, Rect* r, bool utf8) {
  if (text == nullptr || r == nullptr || length < 0) return;
  GrafPtr avant = GetOffscreenPartage();
  TEHandle te = RecordStyle(text, length, *r, style, utf8, true);
  if (te != nullptr) {
    r->bottom = static_cast<int16_t>(r->top + BasDernierLigne(te));
    r->right = static_cast<int16_t>(r->left + static_cast<int32_t>(LigneLaPlusLarge(te, text, utf8)) + 1);
    TEDispose(te);
  }
  SetPort(avant);
}

void DessineTexteCentre(const char* text, const Rect* r) {
  if (text == nullptr || r == nullptr) return;
  int32_t length = static_cast<int32_t>(std::strlen(text));
  RgnHandle clip = NewRgn();
  GetClip(clip);
  ClipRect(r);
  int32_t h = HauteurTexteStyle(text, length, r->right - r->left, nullptr, true);
  Rect box = *r;
  box.top = static_cast<int16_t>(r->top + (r->bottom - r->top - h) / 2);
  DessineTexteBoite(text, length, &box, 1, nullptr, 0, false);
  SetClip(clip);
  DisposeRgn(clip);
}

// Least form: styled texts take one `TextStyle` run (null: the port's), not the styled-text data;
//   `DessineTextePalette` is not written (the palettes' own brushes are missing); `DessineTexteStyle` erases with
//   the dialog's brush whatever its theme flag (no theme background hook); `SetLissageTexte` keeps
//   the state without switching the back end's anti-aliasing.
void MesureTexteStyle(const char* text, int32_t length, const TextStyle* style, int32_t* width, int32_t* height,
                      bool utf8) {
  if (text == nullptr || length < 0) return;
  GrafPtr avant = GetOffscreenPartage();
  if (style == nullptr && avant != nullptr) {
    // The style of the caller's port, not the scratch port's.
    TextFont(avant->txFont);
    TextFace(avant->txFace);
    IxelTextSizeF(avant->txSize);
  } else if (style != nullptr) {
    // The widths are measured in the port: in the text's style, not the last one used there.
    TextFont(style->font);
    TextFace(style->face);
    IxelTextSizeF(style->size);
  }
  Rect r{0, 0, 32767, 32767};
  TEHandle te = RecordStyle(text, length, r, style, utf8, false);
  if (te != nullptr) {
    if (height) *height = BasDernierLigne(te);
    if (width) *width = static_cast<int32_t>(LigneLaPlusLarge(te, text, utf8)) + 1;
    TEDispose(te);
  }
  SetPort(avant);
}

// Least form: styled texts take one `TextStyle` run (null: the port's), not the styled-text data;
//   `DessineTextePalette` is not written (the palettes' own brushes are missing); `DessineTexteStyle` erases with
//   the dialog's brush whatever its theme flag (no theme background hook); `SetLissageTexte` keeps
//   the state without switching the back end's anti-aliasing.
int32_t HauteurTexteStyle(const char* text, int32_t length, int32_t width, const TextStyle* style, bool utf8) {
  if (text == nullptr || length < 0 || width <= 0) return 0;
  int32_t zoom = GetZoomResolution();
  SetZoomResolution(72);
  Rect r{0, 0, 32767, static_cast<int16_t>(width > 32767 ? 32767 : width)};
  TEHandle te = RecordStyle(text, length, r, style, utf8, true);
  int32_t h = 0;
  if (te != nullptr) {
    h = BasDernierLigne(te);
    TEDispose(te);
  }
  SetZoomResolution(zoom);
  return h;
}

void RectTexteEncadreNote(Rect* r, Rect* icon) {
  if (r == nullptr) return;
  TextFont(GetInterfaceFontNum());
  TextSize(8);
  TextFace(1);
  int16_t w = CStringWidth(GetChaineListe(1082, 5));
  if (r->bottom - r->top < 30) {
    r->left = static_cast<int16_t>(r->left + w + 8);
  } else {
    r->top = static_cast<int16_t>(r->top + 14);
  }
  if (icon != nullptr) *icon = Rect{r->top, static_cast<int16_t>(r->right - 18), r->bottom, r->right};
  r->right = static_cast<int16_t>(r->right - 18);
  r->left = static_cast<int16_t>(r->left + 2);
  InsetRect(r, 4, 2);
}

void DessineEncadreNote(const Rect* r, const char* text, bool highlighted) {
  if (r == nullptr) return;
  Rect box = *r;
  TextFont(GetInterfaceFontNum());
  TextSize(8);
  TextFace(1);
  PaletteForeColor(highlighted ? 254 : 255);
  char caption[kTailleTamponChaine];
  std::strncpy(caption, GetChaineListe(1082, 5), sizeof caption - 1);
  caption[sizeof caption - 1] = 0;
  int16_t w = CStringWidth(caption);
  if (box.bottom - box.top < 30) {
    MoveToDrawCString(box.left, static_cast<int16_t>(box.top + 10), caption);
    box.left = static_cast<int16_t>(box.left + w + 8);
  } else {
    MoveToDrawCString(static_cast<int16_t>((box.left + box.right - w) / 2), static_cast<int16_t>(box.top + 10), caption);
    box.top = static_cast<int16_t>(box.top + 14);
  }
  BackColor(kWhiteColor);
  DessineBoiteArrondie(&box, 12, 12);
  DessineIcone32(912, static_cast<int16_t>(box.right - 20), box.top);
  box.right = static_cast<int16_t>(box.right - 18);
  box.left = static_cast<int16_t>(box.left + 2);
  TextSize(10);
  TextFace(0);
  PaletteForeColor(254);
  InsetRect(&box, 4, 2);
  RgnHandle clip = NewRgn();
  GetClip(clip);
  ClipRect(&box);
  if (text != nullptr) MoveToDrawCString(box.left, static_cast<int16_t>(box.bottom - 2), text);
  ForeColor(kBlackColor);
  SetClip(clip);
  DisposeRgn(clip);
  TextSize(9);
}
