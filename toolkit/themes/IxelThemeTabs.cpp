/*
 * Draws theme tabs, the tab pane and the window corner with or without a grow box. Where a theme
 * item exists it decides the look, and otherwise greys, lines or a stock picture are used. The tab
 * drawer holds one snapshot of the port across both frame and label, and the two corner drawers
 * share one bounds calculation so that they cover the same area. The functions at the end only
 * report that they are not implemented.
 */
#include "toolkit/themes/IxelThemeTabs.h"

#include <cstdio>

#include "toolkit/controls/IxelIconResources.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPictures.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/text/IxelTextMeasure.h"
#include "toolkit/themes/IxelThemeDraw.h"
#include "toolkit/themes/IxelThemeFonts.h"
#include "toolkit/themes/IxelThemeFrames.h"
#include "toolkit/themes/IxelThemeSlices.h"
#include "toolkit/windows/IxelWindowDef.h"

using namespace themedraw;

// Draws the frame, then lets the caller's label proc fill the inside. For a rect from 10 to 60
// across, a front tab is framed 10-61 and its label gets 12-58, while a back tab is framed 11-60
// and its label gets 13-58.
void IxelDrawThemeTab(const Rect* rect, int16_t style, int16_t direction, ThemeTabTitleProc label, void* user) {
  if (!rect) return;
  ThemeDrawingState saved = nullptr;
  IxelGetThemeDrawingState(&saved);
  IxelNormalizeThemeDrawingState();
  Rect r = *rect;
  r.top = static_cast<int16_t>(r.top + 1);
  if (style == 3) {
    r.right = static_cast<int16_t>(r.right + 1);
    DrawThemeControlFrame(&r, kThemeFrameFrontTab, 1, 0, 1);
    // Runs along the bottom edge between the frame's sides in the same grey as a pane that has a
    // theme item, so the front tab looks open towards it.
    ForeGrey(0xE000);
    Line(r.left + 1, r.bottom, r.right - 1, r.bottom);
    // Undoes the extra column, so that the label rect is measured from the caller's right edge.
    r.right = static_cast<int16_t>(r.right - 1);
  } else {
    r.left = static_cast<int16_t>(r.left + 1);
    DrawThemeControlFrame(&r, kThemeFrameBackTab, 1, 0, 1);
  }
  // Restores but keeps the snapshot: the label starts from the port's own state, not the frame's,
  // and the second restore below can still undo what the label changes.
  if (saved) IxelSetThemeDrawingState(saved, 0);
  InsetRect(&r, 2, 2);
  if (label) {
    BeginThemeTextRendering();
    IxelApplyThemeFont(150, 0);
    uint8_t effect[kEffectMax];
    // The effect id is built from 1000 and the style, so style 3 looks up 256003. With an effect
    // the label proc is called through the effect drawer; without one it is called once, directly,
    // with depth 24 and colour on.
    if (ThemeEffect(1000 * 256 + style, effect))
      IxelDrawEffectText(effect, 1000, reinterpret_cast<EffectDrawProc>(label), &r, static_cast<int>(style),
                         static_cast<int>(direction), user);
    else
      label(&r, style, direction, 24, 1, user);
    EndThemeTextRendering();
  }
  if (saved) IxelSetThemeDrawingState(saved, 1);
}

// Changes the port's background and leaves it changed, since that is the purpose of the call; a
// caller that wants it undone must save the state itself.
void IxelSetThemeTabPaneBackground(int16_t state) {
  const uint8_t plain[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  BackPat(plain);
  BackGrey(HasThemeItem(FourCC("tico"), 0x2700 + state) ? 0xE000 : 0xC000);
}

void IxelDrawThemeTabPane(const Rect* rect, int16_t state) {
  if (!rect) return;
  Rect r = *rect;
  // Keeps two rows and columns free for the shadow lines: in a rect from 0 to 10 the pane ends at
  // 8 and the shadows fall on 8 and 9.
  r.bottom = static_cast<int16_t>(r.bottom - 2);
  r.right = static_cast<int16_t>(r.right - 2);
  // After the cut of 2 the pane must still be more than 4 in each direction, so a rect under 7
  // wide or high draws nothing.
  if (!(r.top + 4 < r.bottom && r.left + 4 < r.right)) return;
  SavedState saved;
  IxelSetThemeTabPaneBackground(state);
  EraseRect(&r);
  ForeGrey(0x9000);
  FrameRect(&r);
  ForeGrey(0xB000);
  Line(r.right, r.top + 1, r.right, r.bottom);
  // Continues from the end of the line before, so the pair forms the shadow's corner and must stay
  // in this order.
  LineOn(r.left + 1, r.bottom);
  ForeGrey(0xC000);
  Line(r.right + 1, r.top + 1, r.right + 1, r.bottom + 1);
  LineOn(r.left + 1, r.bottom + 1);
}

void IxelGetThemeStandaloneGrowBoxBounds(int32_t origin, int16_t, Boolean small, Rect* out) {
  if (!out) return;
  // Both halves are sign-extended, so a corner above or left of the origin works: 0x0064FFF6 is h
  // = 100, v = -10.
  const int32_t h = static_cast<int16_t>(origin >> 16), v = static_cast<int16_t>(origin & 0xFFFF);
  int16_t w = 15, ht = 15;
  if (small) w = ht = 12;
  else IconSize(0x1A01, &w, &ht);
  *out = R(v, h, v + ht, h + w);
}

void IxelDrawThemeStandaloneGrowBox(int32_t origin, int16_t direction, Boolean small, int16_t state) {
  if (state == 0) {
    // Through the API call, so that another look keeps its own corner.
    IxelDrawThemeStandaloneNoGrowBox(origin, direction, small);
    return;
  }
  Rect r;
  IxelGetThemeStandaloneGrowBoxBounds(origin, direction, small, &r);
  SavedState saved;
  // The icon id is 0x1A00 plus the state, while the layered drawer gets the base 0x1A00. Without
  // such an icon a stock picture is scaled into the box.
  if (auto cell = Icon(0x1A00 + state)) {
    DrawLayeredCell(cell.get(), 0x1A00, r);
  } else {
    ForeColor(33);
    BackColor(30);
    DrawPicture(GetPicture(-9004), &r);
  }
}

void IxelDrawThemeStandaloneNoGrowBox(int32_t origin, int16_t direction, Boolean small) {
  Rect r;
  IxelGetThemeStandaloneGrowBoxBounds(origin, direction, small, &r);
  SavedState saved;
  // There is one cell for this corner, whatever the window's state. Without it the box is erased
  // and two black lines are drawn.
  if (auto cell = Icon(0x1B01)) {
    DrawLayeredCell(cell.get(), 0x1B00, r);
    return;
  }
  EraseRect(&r);
  ForeColor(33);
  Line(r.right - 16, r.top, r.right - 16, r.bottom - 16);
  Line(r.left, r.bottom - 16, r.right - 16, r.bottom - 16);
}

// This call and those after it take no arguments and return nothing, so a caller gets no region,
// colour or position back and sees the outcome in the message alone.
void IxelDrawThemeWindowHeader() { IxelErreur("IxelDrawThemeWindowHeader : non implemente"); }
void IxelDrawThemeWindowListViewHeader() { IxelErreur("IxelDrawThemeWindowListViewHeader : non implemente"); }
void IxelDrawThemeSecondaryGroup() { IxelErreur("IxelDrawThemeSecondaryGroup non implemente"); }
void IxelDrawThemeModelessDialogFrame() { IxelErreur("IxelDrawThemeModelessDialogFrame non implemente"); }
void IxelDrawThemeGenericWell() { IxelErreur("IxelDrawThemeGenericWell non implemente"); }
void IxelDrawThemeFocusRgn() { IxelErreur("IxelDrawThemeFocusRgn non implemente"); }
void IxelGetThemeTabRegion() { IxelErreur("IxelGetThemeTabRegion : non implemente"); }
void IxelSetThemeCursor() { IxelErreur("IxelSetThemeCursor : non implemente"); }
void SetAnimatedThemeCursor() { IxelErreur("SetAnimatedThemeCursor : non implemente"); }
void IxelDrawThemeTrackTickMarks() { IxelErreur("IxelDrawThemeTrackTickMarks : non implemente"); }
void IxelGetThemeTrackThumbPositionFromRegion() {
  IxelErreur("IxelGetThemeTrackThumbPositionFromRegion : non implemente");
}
void IxelDrawThemeScrollBarDelimiters() { IxelErreur("Fonction IxelDrawThemeScrollBarDelimiters non implementee"); }
void IxelGetThemeButtonRegion() {
  std::printf("Fonction IxelGetThemeButtonRegion non implementee\n");
  std::fflush(stdout);
}
void IxelPlayThemeSound() { IxelErreur("IxelPlayThemeSound : non implemente"); }
void IxelBeginThemeDragSound() { IxelErreur("IxelBeginThemeDragSound : non implemente"); }
void IxelEndThemeDragSound() { IxelErreur("IxelEndThemeDragSound : non implemente"); }
void IxelDrawThemeTickMark() { IxelErreur("IxelDrawThemeTickMark : non implemente"); }
void IxelDrawThemeChasingArrows() { IxelErreur("IxelDrawThemeChasingArrows : non implemente"); }
void IxelApplyThemeBackground() { IxelErreur("Fonction IxelApplyThemeBackground non implementee"); }
void IxelSetThemeTextColorForWindow() { IxelErreur("Fonction IxelSetThemeTextColorForWindow non implementee"); }
void IxelGetThemeTextColor() { IxelErreur("Fonction non implementee"); }
