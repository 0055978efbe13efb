#include "engine/drawing/DessinPartition.h"

#include <cstring>
#include <string>

#include "engine/drawing/BoutonsDialogue.h"
#include "toolkit/controls/IxelIconResources.h"
#include "toolkit/drawing/IxelDrawLog.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/render/IxelAlpha.h"
#include "toolkit/drawing/IxelPenText.h"

namespace {
int16_t gCurseur = 40;
}

void DessineTexteRect(const char* text, int16_t length, const Rect* r, int16_t alignment,
                      int16_t) {
  if (text == nullptr || r == nullptr || length <= 0) return;
  std::string s(text, static_cast<size_t>(length));
  IxelDrawLogAppend("DrawTextRect \"%s\" in %d %d %d %d align %d", s.c_str(), r->left, r->top,
                    r->right, r->bottom, alignment);
}

void SetTextStyle(int32_t font, int16_t style, int16_t size) {
  IxelDrawLogAppend("SetTextStyle %d %d %d", font, style, size);
  TextFont(static_cast<int16_t>(font));
  TextFace(style);
  TextSize(size);
}

void DessineCaractereJeu(int16_t glyph) { IxelDrawChar(glyph); }

void SetCurseurNum(int16_t cursor) { gCurseur = cursor; }
int16_t GetCurseurNum() { return gCurseur; }

void InvalideZonePartition(DocumentPartition* doc, int16_t flags) {
  if (doc != nullptr) IxelDrawLogAppend("InvalideZonePartition %d", flags);
}

void DessineBouton(const Rect* r, int16_t icon, int16_t pressed, int16_t enabled) {
  if (r == nullptr) return;
  IxelDrawLogAppend("DessineBouton %d at %d %d %d %d", icon, r->left, r->top, r->right, r->bottom);
  const uint16_t dark = SetDarkModeActive(0);
  DessineBoutonIcone(r, pressed != 0);
  SetDarkModeActive(dark);
  if (icon > 0) {
    if (CIconHandle c = GetCIcon(icon)) {
      PlotCIcon(r, c);
      DisposeCIcon(c);
    }
  }
  if (!enabled) AlphaFillRect(CurrentPort(), r, 240, 240, 240, 70, 0);
}

void AfficheNomsLoisPortee(PorteeRecord**) {}
