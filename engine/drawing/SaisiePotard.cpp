/*
 * Runs a modal loop that edits a control's value in a TextEdit field laid over its value text.
 * SaisieValeurPotard holds the busy flag and goes from control to control, while SaisitControle
 * owns one field from creation to disposal and reports why it ended. After each key the field's
 * text is parsed, clamped and compared with the control's value, and only a difference reaches the
 * control, the callback and the screen. The callbacks therefore run inside the loop, with the flag
 * still set.
 */
#include "engine/drawing/SaisiePotard.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/drawing/Fonds.h"
#include "engine/utils/EngineUtils.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "toolkit/carbon/IxelAppAccessors.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/text/IxelTextEdit.h"
#include "toolkit/windows/IxelWindowDef.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

constexpr uint16_t kMasqueEvenements = everyEvent & ~(1u << updateEvt);  // updates wait
constexpr uint32_t kAttente = 5;                                  // ticks

struct EtatSaisiePotard {
  bool enCours = false;
};
EtatSaisiePotard gSaisie;
void ResetSaisiePotard() { gSaisie = EtatSaisiePotard{}; }
[[maybe_unused]] const bool kSaisiePotardReset = RegisterStateReset(StateLayer::kEngine, ResetSaisiePotard);

ControlRecord* Rec(ControlHandle c) { return reinterpret_cast<ControlRecord*>(*c); }

// The length comes from the edit record, so the text needs no terminating zero; an empty field
// gives an empty string.
std::string TexteEdition(TEHandle te) {
  Handle h = TEGetText(te);
  const TERec* r = *te;
  return h != nullptr && r->length > 0 ? std::string(*h, static_cast<size_t>(r->length)) : std::string();
}

// The next control of the same kind in the window's order, wrapping; the control itself
// when it is alone.
ControlHandle SuivantMemeGenre(ControlHandle control) {
  WindowPtr w = Rec(control)->ownerWindow;
  if (w == nullptr) return control;
  const int16_t genre = Rec(control)->procId;
  for (ControlHandle c = Rec(control)->nextControl; c != nullptr; c = Rec(c)->nextControl)
    if (Rec(c)->procId == genre) return c;
  // Wraps to the head of the window's list and stops at the control itself, so its successors
  // aren't searched twice. The result is never null, which lets the caller use it unchecked after
  // a Tab.
  for (ControlHandle c = w->controlList; c != nullptr && c != control; c = Rec(c)->nextControl)
    if (Rec(c)->procId == genre) return c;
  return control;
}

enum class Fin { kSaisie, kAutre, kSuivant };

// Types into one control until the typing ends (kSaisie), moves on (kSuivant, into *next).
Fin SaisitControle(ControlHandle control, RectTextePotardProc textRect, DessinPotardProc draw,
                   ChangementPotardProc changed, uint8_t decimal, ControlHandle* next) {
  Rect zone{};
  textRect(control, &zone);
  TEHandle te = TENew(&zone, &zone);
  // Without a field the typing simply ends, and the control keeps its value.
  if (te == nullptr) return Fin::kSaisie;
  char texte[64];
  TexteSaisiePotard(control, decimal, texte, sizeof texte);
  TESetText(texte, static_cast<int32_t>(std::strlen(texte)), te);
  TEActivate(te);
  Rect cadre = zone;
  InsetRect(&cadre, -1, -1);
  Fin fin = Fin::kAutre;
  // The order matters: the control is painted first, then the frame and the text go over it. Any
  // later redraw of the control must repeat all three steps or the field is covered.
  auto dessine = [&] {
    draw(control, 3);
    FrameRect(&cadre);
    TEUpdateThemed(&zone, te);
  };
  dessine();
  while (fin == Fin::kAutre) {
    EngineIdleLecture();
    EventRecord e{};
    // A timeout still calls TEIdle, so the caret keeps blinking while nothing is typed.
    if (IxelWaitEventOrTimeout(kMasqueEvenements, &e, kAttente, nullptr) == 0) {
      TEIdle(te);
      continue;
    }
    if (e.what == mouseDown) {
      EngineFermeBulleAide();
      Point local = e.where;
      // The event's point is global while zone is in the port's coordinates. For TEClick, h goes
      // in the high 16 bits and v in the low; the uint16_t casts stop a negative v from spreading
      // its sign over h.
      GlobalToLocal(&local);
      if (PtInRect(local, &zone))
        TEClick(static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint16_t>(local.h)) << 16) |
                                     static_cast<uint16_t>(local.v)),
                (e.modifiers & shiftKey) != 0, te);
      else
        fin = Fin::kSaisie;
      Point p{};
      while (StillDownWait(&p)) EngineIdleLecture();
      FlushEvents(1u << mouseUp, 0);  // the pending releases
    } else if (e.what == keyDown || e.what == autoKey) {
      const uint8_t c = static_cast<uint8_t>(e.message & 0xFF);
      // Enter (3) and Return (13) end the typing, Tab (9) moves on. None of them reaches the
      // field.
      if (c == 3 || c == 13) {
        fin = Fin::kSaisie;
      } else if (c == 9) {
        *next = SuivantMemeGenre(control);
        fin = Fin::kSuivant;
      } else {
        TEKeyThemed(static_cast<int16_t>(c), te, Rec(control)->ownerWindow);
        int32_t v = 0;
        // The field keeps what was typed even when the value is clamped: with a range of 0 to 100,
        // the text 250 sets 100 and still reads 250.
        if (ValeurSaisiePotard(control, TexteEdition(te).c_str(), decimal, &v)) {
          SetControlValue(control, v);
          if (changed != nullptr) changed(control, 0);
          dessine();
        }
      }
    }
    TEIdle(te);
  }
  // cadre is one pixel larger than the field on each side, so the frame is erased too before the
  // control is drawn again.
  EffaceRectFondDialogue(&cadre);
  InvalRect(&cadre);
  TEDispose(te);
  Draw1Control(control);
  return fin;
}

}  // namespace

void TexteSaisiePotard(ControlHandle control, uint8_t decimal, char* out, int32_t size) {
  if (out == nullptr || size <= 0) return;
  const int32_t v = control != nullptr ? GetControlValue(control) : 0;
  // A decimal 1234 shows as 1.23. Opening the field doesn't round the value, because the text is
  // parsed only after a key.
  if (decimal)
    std::snprintf(out, static_cast<size_t>(size), "%.2f", static_cast<double>(v) / 1000.0);
  else
    std::snprintf(out, static_cast<size_t>(size), "%d", static_cast<int>(v));
}

bool ValeurSaisiePotard(ControlHandle control, const char* text, uint8_t decimal, int32_t* out) {
  if (control == nullptr || text == nullptr) return false;
  double lu = 0;
  if (decimal) {
    lu = std::strtod(text, nullptr) * 1000.0;
  } else {
    int n = 0;
    // Text with no leading number, such as an empty field or a lone minus sign, counts as 0 and is
    // then clamped to the range.
    if (std::sscanf(text, "%d", &n) != 1) n = 0;
    lu = n;
  }
  const int32_t minimum = GetControl32BitMinimum(control), maximum = GetControl32BitMaximum(control);
  const int32_t v = static_cast<int32_t>(std::clamp(std::lround(lu), static_cast<long>(minimum), static_cast<long>(maximum)));
  // The clamped value is stored even when the result is false.
  if (out != nullptr) *out = v;
  return v != GetControlValue(control);
}

void SaisieValeurPotard(ControlHandle control, RectTextePotardProc textRect, DessinPotardProc draw,
                        ChangementPotardProc changed, uint8_t decimal) {
  if (control == nullptr || textRect == nullptr || draw == nullptr) return;
  gSaisie.enCours = true;
  TextFont(GetInterfaceFontNum());
  TextFace(0);
  TextSize(9);
  SetHoverHighlighting(false);
  ControlHandle courant = control;
  for (;;) {
    ControlHandle suivant = nullptr;
    // Tab on a control that is alone of its kind comes back with the same control, and a new field
    // opens on it.
    if (SaisitControle(courant, textRect, draw, changed, decimal, &suivant) != Fin::kSuivant) break;
    courant = suivant;
  }
  SetHoverHighlighting(true);
  gSaisie.enCours = false;
}

bool EstSaisieValeurPotard() { return gSaisie.enCours; }
