// The player's bands from the top of its area down (title line, toolbar, time slider, page
// area, keyboard strip), their fitting to the player's size, the background and the time slider.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/audio/TempsLecture.h"
#include "engine/playback/Lecteur.h"
#include "engine/playback/Playback.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/score/Document.h"
#include "player/EmbeddedPlayer.h"
#include "player/GluePlayer.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPictures.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/files/IxelOpenURL.h"
#include "toolkit/strings/StringLists.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

constexpr const char* kSiteLogo = "https://www.tessaro.app";

// Holds the result inside the int16_t range: 40000 gives 32767, where a bare cast would wrap to a
// negative coordinate. The callers' sums are made in int32_t, so they are still exact when they
// get here.
int16_t V16(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX)); }

// The area's top inside the host's frame line.
int16_t HautZone(const PlayerInstance* p) { return V16(p->frame.top + 1); }

bool JoueVue(const PlayerInstance* p) {
  return p->document != nullptr && p->document->currentScore != nullptr && EstPartitionJouee(p->document->currentScore);
}

}  // namespace

// A hidden toolbar or a null player gives 0, so the callers add this height without testing. The
// margin counts once above and once below the rows: 2 rows of 20 with a margin of 3 give 46.
int16_t HauteurBarreOutils(const PlayerInstance* p) {
  if (p == nullptr || !p->toolbarShown) return 0;
  return V16(p->buttonRows * p->buttonHeight + 2 * p->toolbarMargin);
}

// One row is 16 high, and a player with a play order has a second one. AjusteBandeaux repeats the
// 16 and 32 in its own sums, so these values must change together.
int16_t HauteurCurseurTemps(const PlayerInstance* p) {
  if (p == nullptr || !p->timeSliderShown) return 0;
  return p->playOrder != nullptr ? 32 : 16;
}

int16_t HauteurEntete(const PlayerInstance* p) {
  return V16(HauteurTitre(p) + HauteurBarreOutils(p) + HauteurCurseurTemps(p));
}

int16_t HauteurClavier(const PlayerInstance* p) { return p != nullptr && p->keyboardShown ? GetHauteurClavierPlayer() : 0; }

Rect RectBouton(const PlayerInstance* p, int16_t n) { return RectBoutonBarre(p, n); }

// The top comes from adding up the bands above, so it is right only once AjusteBandeaux has
// settled which are shown. With frame.top 0, a title of 20 and a toolbar of 30, the slider starts
// at 51 and a single row ends at 67.
Rect RectCurseurTemps(const PlayerInstance* p) {
  if (p == nullptr || HauteurCurseurTemps(p) == 0) return Rect{0, 0, 0, 0};
  const int16_t top = V16(HautZone(p) + HauteurTitre(p) + HauteurBarreOutils(p));
  return Rect{top, V16(p->frame.left + 1), V16(top + HauteurCurseurTemps(p)), V16(p->frame.right - 1)};
}

// Both limits are held so that the area can become empty but never inverted: in a frame from 0 to
// 100 with 120 of header, top stops at 100 and bottom is raised to 100 as well.
Rect RectZonePage(const PlayerInstance* p) {
  if (p == nullptr) return Rect{0, 0, 0, 0};
  Rect r = p->frame;
  r.top = V16(std::min<int32_t>(HautZone(p) + HauteurEntete(p), r.bottom));
  r.bottom = V16(std::max<int32_t>(r.bottom - HauteurClavier(p), r.top));
  return r;
}

Rect RectClavier(const PlayerInstance* p) {
  if (p == nullptr || HauteurClavier(p) == 0) return Rect{0, 0, 0, 0};
  return Rect{V16(p->frame.bottom - HauteurClavier(p)), p->frame.left, p->frame.bottom, p->frame.right};
}

// The keys start 32 below the strip's top. In a strip lower than that the top stops at the bottom,
// which leaves an empty rectangle.
Rect RectTouches(const PlayerInstance* p) {
  Rect r = RectClavier(p);
  if (!EmptyRect(&r)) r.top = V16(std::min<int32_t>(r.top + 32, r.bottom));
  return r;
}

Rect RectPoigneeClavier(const PlayerInstance* p) {
  const Rect r = RectClavier(p);
  if (EmptyRect(&r)) return Rect{0, 0, 0, 0};
  return Rect{r.top, r.left, V16(r.top + 6), V16(r.left + 6)};
}

void MajTitrePlayer(PlayerInstance* p) {
  if (p != nullptr && p->titleShown) DessineTitrePlayer(p);
}

void DessineTitreSiBarre(PlayerInstance* p, const char* text) {
  if (p != nullptr && p->toolbarShown) DessineBandeauTitre(p, text);
}

// pageRect is written only when a picture was obtained, so the result must be tested before the
// rectangle is read.
Handle PlugInCreatePictPage(PlayerInstance* p, DocumentPartition* doc, int16_t page, Rect* pageRect) {
  if (p == nullptr || doc == nullptr || doc->currentScore == nullptr) return nullptr;
  PicHandle picture = RendPageDocumentCache(doc, page, 0);
  if (picture != nullptr && pageRect != nullptr) GetPictureFrame(picture, pageRect);
  return picture;
}

// The band is measured with titleHeight2, the fitted height, so the answer follows the last call
// of AjusteBandeaux.
bool ClicDansTitre(const PlayerInstance* p, Point where) {
  if (p == nullptr) return false;
  const Rect r{HautZone(p), p->frame.left, V16(HautZone(p) + p->titleHeight2), p->frame.right};
  return PtInRect(where, &r);
}

bool ClicLogo(const PlayerInstance* p, Point where) {
  if (p == nullptr || p->buttonStyle != 3) return false;
  const Rect r{V16(HautZone(p)), V16(p->frame.right - 25), V16(HautZone(p) + 17), V16(p->frame.right - 5)};
  if (!PtInRect(where, &r)) return false;
  OpenURL(kSiteLogo);
  return true;
}

// Shares the height out in a fixed order: toolbar, title, then time slider and page area. Each
// call starts again from the requested values, which it never changes, so bands dropped at a small
// size come back when the player grows.
void AjusteBandeaux(PlayerInstance* p, int32_t width, int32_t height) {
  if (p == nullptr) return;
  p->titleShown = p->titleRequested;
  p->toolbarShown = p->toolbarRequested;
  p->timeSliderShown = p->timeSliderRequested;
  p->buttonStyle = p->panelStyle;
  p->titleHeight2 = p->titleHeightRequested;
  p->titleFontSize2 = p->titleFontSizeRequested;
  p->pageShown = p->pageRequested && !p->pageHidden ? 1 : 0;
  RecomputeToolbar(p);
  int32_t h = height;
  // Style 3 needs a height of at least 50. Below that the plain style and a small title take over,
  // and the toolbar is computed again because its style has just changed.
  if (p->buttonStyle == 3 && h < 50) {
    p->buttonStyle = 0;
    p->titleFontSize2 = 9;
    p->titleHeight2 = 14;
    RecomputeToolbar(p);
  }
  if (p->toolbarShown) h -= HauteurBarreOutils(p);
  if (p->titleShown) {
    // A title that does not fit shrinks before it disappears. For a requested height of 20, h = 16
    // gives a title of 14, h = 13 gives 12, and h = 11 hides it and leaves h as it was.
    if (h < p->titleHeight2) {
      if (h > 13) {
        p->titleFontSize2 = 10;
        p->titleHeight2 = 14;
        h -= 14;
      } else {
        p->titleFontSize2 = 8;
        p->titleHeight2 = 12;
        if (h < 12) p->titleShown = 0;
        else h -= 12;
      }
    } else {
      h -= p->titleHeight2;
    }
  }
  if (!p->titleShown && h < 0) {
    p->titleFontSize2 = 8;
    p->titleHeight2 = 12;
  }
  // Stays true while the height left for the page still has to be checked at the end. Branches
  // that have already decided for or against the page set it to false.
  bool pageTest = true;
  if (width < 100) {
    p->timeSliderShown = 0;
  } else {
    const int32_t s = p->timeSliderShown ? (p->playOrder != nullptr ? 32 : 16) : 0;
    // Here h is below 32 at most, so the last test hides the page too. A negative h without a
    // slider also ends here.
    if (h < s) {
      p->timeSliderShown = 0;
    } else if (h >= 60) {
      // From a height of 60 the page goes before the slider. With a slider of 16, h = 75 drops the
      // slider and keeps the page, while h = 76 keeps both and leaves exactly 60. With 32 the
      // limit is 92.
      if (s == 0) {
        pageTest = false;
      } else if (s == 32) {
        if (h <= 91) p->timeSliderShown = 0, pageTest = false;
        else h -= 32;
      } else {
        if (h < 76) p->timeSliderShown = 0, pageTest = false;
        else h -= 16;
      }
    } else if (s == 32) {
      // Under 60 the slider goes before the page: it takes its 32, and what remains is always too
      // low for the page in the last test.
      h -= 32;
    } else {
      p->pageShown = 0;
      pageTest = false;
    }
  }
  if (pageTest && h < 60) p->pageShown = 0;
}

// The port's two colours are saved and put back, but the pen is set to its normal state, not to
// the one it had.
void DessineFondPlayer(PlayerInstance* p) {
  if (p == nullptr) return;
  const Rect r = p->frame;
  if (EmptyRect(&r)) return;
  RGBColor fore{}, back{};
  GetForeColor(&fore);
  GetBackColor(&back);
  if (p->buttonStyle == 3) {
    DessineDegrade(r, p->colours.imgBk);
  } else {
    RGBForeColor(&p->colours.imgBk);
    PaintRect(&r);
  }
  RGBForeColor(&fore);
  RGBBackColor(&back);
  PenNormal();
}

void PlugInRedraw(PlayerInstance* p) {
  if (p == nullptr || p->document == nullptr) return;
  DessineFondPlayer(p);
  RedessinePlayer(p);
  // The background covered the host's desktop around the paper: the host draws its pane again.
  SetPlayerNeedsRedraw();
}

// A negative result means that there is no time to give, which keeps it apart from 0, the start of
// the score.
int32_t TickToMs(const PlayerInstance* p, int32_t tick) {
  if (p == nullptr || p->document == nullptr || p->document->currentScore == nullptr || tick < 0) return -1;
  return TicksEnMillisecondes(p->document->currentScore, tick, 1);
}

int32_t GetPlayTimeMs(const PlayerInstance* p) {
  if (p == nullptr || GetPlayerJouant() != p || !JoueVue(p)) return -1;
  // A held position other than 0 goes before the running one. 0 stands for none held.
  const int32_t tenue = p->document->positionLectureTenue;
  const int32_t position = tenue != 0 ? tenue : GetPositionLecture();
  return position < 0 ? -1 : TickToMs(p, position);
}

void DrawTimeSliderThumb(PlayerInstance* p, bool onlyIfMoved) {
  if (p == nullptr || !p->timeSliderShown || !p->documentReady) return;
  const Rect r = RectCurseurTemps(p);
  const int32_t largeur = r.right - r.left;
  // The thumb is 8 wide, so its left edge can travel over the width less 8. A narrower band has no
  // travel.
  if (largeur <= 8) return;
  const int32_t d = GetPlayTimeMs(p);
  // The product is made in 64 bits: a travel of 992 over one hour in milliseconds already passes
  // the 32-bit range. With a travel of 392, 30000 ms out of 60000 puts the thumb at 196. A time
  // past the end stops at the end, and without a time the thumb keeps its last position.
  const int32_t x = d >= 0 && p->durationMs > 0
                        ? static_cast<int32_t>(static_cast<int64_t>(largeur - 8) * std::min(d, p->durationMs) / p->durationMs) + r.left
                        : r.left + p->sliderPosition;
  if (onlyIfMoved && x == r.left + p->sliderPosition) return;
  // Kept relative to the band's left edge, and stored before the port is checked, so the position
  // stays current even when nothing can be drawn.
  p->sliderPosition = V16(x - r.left);
  // Drawn in the port the player was drawn in, while it is there.
  if (p->port == nullptr || (p->portIsWindow && !IsWindowInList(reinterpret_cast<WindowPtr>(p->port)))) return;
  GrafPtr avant = nullptr;
  GetPort(&avant);
  SetPort(p->port);
  const Rect rang{r.top, r.left, V16(r.top + 16), r.right};
  // The whole band is painted again, which wipes the thumb from its former place.
  DessineBandeau(p, rang, p->colours.timeSliderBk1, p->colours.timeSliderBk2);
  if (p->playOrder != nullptr) {
    const Rect second{V16(r.top + 16), r.left, r.bottom, r.right};
    DessineBandeau(p, second, p->colours.timeSliderBk1, p->colours.timeSliderBk2);
  }
  const int16_t rangPouce = p->playOrder != nullptr ? V16(r.top + 16) : r.top;
  const Rect pouce{rangPouce, V16(x), V16(rangPouce + 16), V16(x + 8)};
  DessineIconePlayer(1860, pouce);
  RGBBackColor24(0xFFFFFF);
  SetPort(avant);
}

bool GetButtonHelpText(PlayerInstance* p, Point where, char* text, size_t size) {
  if (p == nullptr || text == nullptr || size == 0) return false;
  text[0] = 0;
  char s[766] = "";
  int16_t item = -1;
  if (!p->toolbarShown) {
    // 11 and 3 are the numbers the formula below gives for buttons 5 and 1 with a zero state.
    if (GetPlayerJouant() == p) item = 11;
    else if (p->playAllowed) item = 3;
  } else {
    uint8_t etat = 0;
    const int16_t bouton = ToolbarButtonAt(p, where, true, &etat);
    // Each button has two consecutive strings, counted from 1: button 2 gives item 5 in its zero
    // state and item 6 otherwise.
    if (bouton >= 0) item = static_cast<int16_t>(2 * bouton + (etat ? 2 : 1));
  }
  if (item < 0) return false;
  // The list of the player's language comes first and list 341 is the fallback. If neither fills
  // s, the text is empty and the result is still true, which is why UpdateHelpBalloon also tests
  // the first character.
  if (!ChaineRessourcePlayer(ListeAideLangue(p->language), item, s)) ChaineRessourcePlayer(341, item, s);
  std::snprintf(text, size, "%s", s);
  return true;
}

namespace {

// A single state serves all the players, so one balloon at most is open. A null instance means
// none is shown, souris is the last mouse position seen, and depuis is the tick count when the
// mouse reached it.
struct EtatBulle {
  Rect rect{0, 0, 0, 0};
  PlayerInstance* instance = nullptr;
  Point souris{-1, -1};
  uint32_t depuis = 0;
};
EtatBulle gBulle;
[[maybe_unused]] const bool kBulleReset = RegisterStateReset(StateLayer::kUpper, [] { gBulle = EtatBulle{}; });

}  // namespace

void ClosePopupAndBalloon(PlayerInstance* p) {
  // The open balloon may belong to another player than p, so its owner is the one redrawn. The
  // state is cleared first, so that the drawing calls find no balloon open.
  if (gBulle.instance != nullptr && !EmptyRect(&gBulle.rect)) {
    PlayerInstance* proprietaire = gBulle.instance;
    gBulle.instance = nullptr;
    gBulle.rect = Rect{0, 0, 0, 0};
    LiberePagesPlayer(proprietaire);
    RedessinePlayer(proprietaire);
  }
  gBulle.souris = Point{-1, -1};
  gBulle.depuis = 0;
  if (p != nullptr && !p->noTooltips) UpdateHelpBalloon(p);
}

void RedrawPagesIfReady(PlayerInstance* p) {
  if (p == nullptr || !p->documentReady) return;
  LiberePagesPlayer(p);
  DessinePagesSiVisibles(p);
}

// Needs to be called repeatedly: one call notes the mouse's position and a later one, with the
// mouse still there, shows the balloon. Any move starts the wait again and removes this player's
// balloon by redrawing the player.
void UpdateHelpBalloon(PlayerInstance* p) {
  if (p == nullptr || p->port == nullptr) return;
  GrafPtr avant = nullptr;
  GetPort(&avant);
  SetPort(p->port);
  Point m{};
  GetMouse(&m);
  if (m.h != gBulle.souris.h || m.v != gBulle.souris.v) {
    gBulle.souris = m;
    gBulle.depuis = TickCount();
    if (gBulle.instance == p) {
      gBulle.instance = nullptr;
      gBulle.rect = Rect{0, 0, 0, 0};
      RedessinePlayer(p);
    }
  }
  char texte[766] = "";
  // The null instance keeps an open balloon from being drawn again at each call.
  if (TickCount() - gBulle.depuis > 30 && gBulle.instance == nullptr && p->document != nullptr &&
      GetButtonHelpText(p, m, texte, sizeof texte) && texte[0] != 0) {
    TextFont(0);
    TextFace(0);
    TextSize(9);
    const int16_t n = static_cast<int16_t>(std::strlen(texte));
    const int16_t largeur = V16(static_cast<int32_t>(MeasureUTF8TextWidth(texte, 0, n)) + 8);
    Rect b{V16(m.v + 16 + (p->timeSliderShown ? 16 : 0)), V16(m.h - largeur / 2), 0, 0};
    b.bottom = V16(b.top + 16);
    b.right = V16(b.left + largeur);
    // A balloon that would pass the bottom goes above the mouse, from 20 to 4 over it. The left
    // edge is corrected last, so it wins when the text is too wide for both sides.
    if (b.bottom > p->frame.bottom) OffsetRect(&b, 0, V16(m.v - 20 - b.top));
    if (b.right > p->frame.right) OffsetRect(&b, V16(p->frame.right - b.right), 0);
    if (b.left < 0) OffsetRect(&b, V16(-b.left), 0);
    // Without enough height nothing is drawn and gBulle stays unset, so a later call tries again.
    if (b.top >= p->frame.top && b.bottom <= p->frame.bottom) {
      Rect ombre = b;
      OffsetRect(&ombre, 4, 4);
      RGBForeColor24(0x808080);
      PaintRect(&ombre);
      const RGBColor jaune{0xFFFF, 0xFFFF, 0xC000};
      RGBForeColor(&jaune);
      PaintRect(&b);
      ForeColor(kBlackColor);
      FrameRect(&b);
      MoveTo(V16(b.left + 4), V16(b.top + 12));
      IxelDrawUTF8Text(texte, 0, static_cast<uint32_t>(n));
      gBulle.rect = b;
      gBulle.instance = p;
    }
  }
  SetPort(avant);
}
