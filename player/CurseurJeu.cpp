// The page view's play cursor: the page of the system that sounds, a zoomed page scrolled to the
// playing point, and a bar inverted across the system at the played time.
#include <algorithm>
#include <cstdint>

#include "engine/playback/Playback.h"
#include "engine/layout/CurseurLecture.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/layout/Miroir.h"
#include "engine/layout/Zoom.h"
#include "engine/playback/FluxAudio.h"
#include "engine/playback/Lecteur.h"
#include "engine/score/OrdreJeu.h"
#include "engine/score/TimeModel.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "player/EmbeddedPlayer.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

// Stands for "no bar on the screen": InverseDansZone ignores it, so a playCursorRect set to it can
// be inverted without touching a pixel.
constexpr Rect kVide{0, 0, 0, 0};

// Saturates instead of wrapping: at a large zoom 40000 becomes 32767, where a plain cast would
// give a negative coordinate.
int16_t C16(int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX)); }
int32_t Largeur(const Rect& r) { return r.right - r.left; }
int32_t Hauteur(const Rect& r) { return r.bottom - r.top; }
bool Vide(const Rect& r) { return r.right <= r.left || r.bottom <= r.top; }

bool Joue(const PlayerInstance* p) { return p != nullptr && p == GetPlayerJouant(); }

// The instance's port made current for the drawing; false when it is gone.
class PortPlayer {
 public:
  // The current port is saved before any test, so the destructor can restore it even when ok_
  // stays false. A window's port is looked up in the window list first, because the instance may
  // still hold the pointer of a window that has closed.
  explicit PortPlayer(const PlayerInstance* p) {
    GetPort(&avant_);
    ok_ = p->port != nullptr && (!p->portIsWindow || IsWindowInList(reinterpret_cast<WindowPtr>(p->port)));
    if (ok_) SetPort(p->port);
  }
  ~PortPlayer() { SetPort(avant_); }
  PortPlayer(const PortPlayer&) = delete;
  PortPlayer& operator=(const PortPlayer&) = delete;
  bool ok() const { return ok_; }

 private:
  GrafPtr avant_ = nullptr;
  bool ok_ = false;
};

// Inverts r within the visible page area (the clip narrowed, then put back).
void InverseDansZone(const PlayerInstance* p, const Rect& r) {
  if (Vide(r)) return;
  const PortPlayer port(p);
  if (!port.ok()) return;
  // Within the paper: the page's redraw covers every pixel the cursor may leave behind.
  Rect zone = RectZonePageVisible(p);
  if (!Vide(p->screenPageRect)) SectRect(&zone, &p->screenPageRect, &zone);
  RgnHandle avant = NewRgn();
  GetClip(avant);
  ClipRect(&zone);
  InvertRect(&r);
  SetClip(avant);
  DisposeRgn(avant);
}

// The system of written time t: its page (0-based), its box on the page and its measures.
struct SystemeTrouve {
  int32_t page;
  Rect frame;
  int32_t premiere, fin;
};

// Walks the pages in order and stops at the first system whose measures contain t. The item count
// is asked again on each turn, since the lookups inside the loop may rebuild the layout.
bool TrouveSysteme(PartitionHandle score, int32_t t, SystemeTrouve* out) {
  const int32_t pages = NbEntreesMiseEnPage(score);
  for (int32_t p = 0; p < pages; ++p) {
    for (int32_t i = 0; i < NbItemsPage(score, p); ++i) {
      const ItemMiseEnPage* ici = GetItemPage(score, p, i);
      if (ici == nullptr || ici->kind != ItemSysteme) continue;
      // Copied: the measure lookups may lay the pages out again, which frees the items.
      const SystemeTrouve s{p, ici->frame, ici->firstMeasure, ici->endMeasure};
      // The span is half-open: with first measures starting at 0 and 7680, time 7680 belongs to
      // the second system, so a boundary never matches both.
      if (GetTempsDebutMesure(score, s.premiere) <= t && GetTempsDebutMesure(score, s.fin) > t) {
        *out = s;
        return true;
      }
    }
  }
  return false;
}

}  // namespace

// Gives a page number counted from 1, leaving 0 to mean that no system contains the time or that
// there is no score.
int16_t PageDuTemps(DocumentPartition* doc, int32_t time) {
  if (doc == nullptr || doc->currentScore == nullptr) return 0;
  SystemeTrouve s{};
  return TrouveSysteme(doc->currentScore, time, &s) ? static_cast<int16_t>(std::min<int32_t>(s.page + 1, INT16_MAX)) : 0;
}

namespace {

// Step 2 of the follow: page, placement, scrolling and the cursor for written time t.
void SuitPage(PlayerInstance* p, int32_t t) {
  PartitionHandle score = p->document != nullptr ? p->document->currentScore : nullptr;
  if (score == nullptr || t < 0) return;
  SetZoomFromView(score);
  SystemeTrouve s{};
  if (!TrouveSysteme(score, t, &s)) return;
  bool redessine = false;
  // p->page counts from 1 and s.page from 0, hence the added 1 on both lines.
  if (p->page != s.page + 1) {
    p->page = static_cast<int16_t>(s.page + 1);
    LiberePagesPlayer(p);
    redessine = true;
  }
  const int32_t derniere = std::max<int32_t>(0, (*score)->measureCount - 1);
  const int32_t m = std::min(GetMesureAtTemps(score, t), derniere);
  // A measure inside a grouped multi-measure rest: the same place in the rest's first measure.
  const int32_t u = TempsDansPremiereMesureSilence(score, t, s.premiere);
  const int32_t x = u != t ? GetXOfTemps(score, u) : GetXPositionMusicale(score, t, m == s.premiere);
  // Only the distance from the start of the system's first measure is used, so the bar can be
  // placed from the system's box. With a box from 50 to 550 and d = 120, xp is 170, or 430 when
  // mirrored.
  const int32_t d = x - GetXDebutMesure(score, s.premiere);
  const int32_t xp = IsMiroirActif(score) ? s.frame.right - d : s.frame.left + d;
  // A page not drawn yet has no place on the screen: it is drawn first.
  if (redessine || Vide(p->screenPageRect)) {
    // The redraw paints over the old bar. Its rectangle is forgotten first, otherwise the
    // inversion further down would "erase" a bar that is no longer there and so leave one behind.
    OublieCurseurJeu(p);
    DessinePagesSiVisibles(p);
    if (p->mixerShown) RedessineMixeur(p);
    redessine = false;
  }
  Rect q = RectCurseurJeu(p->pageRect, p->screenPageRect, p->rotation, s.frame.top, s.frame.bottom, xp);
  const Rect zone = RectZonePageVisible(p);
  Rect vu;
  SectRect(&q, &zone, &vu);
  // Scrolling is tried only when part of the bar falls outside the visible area of a zoomed page.
  // DefileVersCurseurJeu returns false when the scroll values stay the same, which avoids a full
  // redraw at every step. After a redraw the page has moved, so q is computed again.
  if (!EqualRect(&vu, &q) && p->zoom > 1.0f && DefileVersCurseurJeu(p, q)) {
    OublieCurseurJeu(p);
    DessinePagesSiVisibles(p);
    if (p->mixerShown) RedessineMixeur(p);
    q = RectCurseurJeu(p->pageRect, p->screenPageRect, p->rotation, s.frame.top, s.frame.bottom, xp);
  }
  if (!Joue(p)) return;
  // An unmoved bar is left alone; inverting it off and on again would make it blink. Otherwise the
  // old bar goes before the new one is recorded and drawn.
  if (EqualRect(&q, &p->playCursorRect)) return;
  InverseDansZone(p, p->playCursorRect);
  p->playCursorRect = q;
  InverseDansZone(p, q);
}

}  // namespace

// Rect is ordered top, left, bottom, right, so this initialiser exchanges the two axes: an area
// 300 high and 500 wide becomes 500 high and 300 wide.
Rect EchangeCoinsRect(Rect r) { return Rect{r.left, r.top, r.right, r.bottom}; }

// Turns r inside a frame f whose top left is at 0, 0. For one quarter turn in a frame 100 high,
// top 10, left 20, bottom 30, right 50 becomes top 20, left 70, bottom 50, right 90. The mask
// brings any turn count, negative ones included, into 0 to 3.
Rect TourneRect(Rect r, Rect f, int16_t quarterTurns) {
  switch (quarterTurns & 3) {
    case 1: return Rect{r.left, C16(f.bottom - r.bottom), r.right, C16(f.bottom - r.top)};
    case 2: return Rect{C16(f.bottom - r.bottom), C16(f.right - r.right), C16(f.bottom - r.top), C16(f.right - r.left)};
    case 3: return Rect{C16(f.right - r.right), r.top, C16(f.right - r.left), r.bottom};
    default: return r;
  }
}

// Scales page coordinates to the screen rectangle and gives the bar a thickness of 2 pixels along
// the playing direction. For a 600 by 800 page shown at 1200 by 1600 from left 10, top 20, with xp
// 150, top 100 and bottom 300, the result is left 310, right 312, top 220, bottom 620. On odd
// turns the page's width runs along the screen's height.
Rect RectCurseurJeu(const Rect& pageRect, const Rect& ecran, int16_t rotation, int32_t top, int32_t bottom,
                    int32_t xp) {
  const int64_t PW = Largeur(pageRect), PH = Hauteur(pageRect);
  if (PW <= 0 || PH <= 0) return kVide;
  const int64_t W = Largeur(ecran), H = Hauteur(ecran);
  int64_t l = 0, t = 0, r = 0, b = 0;
  switch (rotation & 3) {
    case 0:
      l = xp * W / PW;
      t = top * H / PH;
      r = l + 2;
      b = bottom * H / PH;
      break;
    case 1:
      l = top * W / PH;
      t = H - xp * H / PW;
      r = bottom * W / PH;
      b = t - 2;
      break;
    case 2:
      l = W - xp * W / PW;
      t = H - top * H / PH;
      r = l + 2;
      b = H - bottom * H / PH;
      break;
    default:
      l = W - top * W / PH;
      t = xp * H / PW;
      r = W - bottom * W / PH;
      b = t - 2;
      break;
  }
  l += ecran.left;
  r += ecran.left;
  t += ecran.top;
  b += ecran.top;
  // The turned cases can produce edges in reverse order, so they are sorted here; an unsorted
  // rectangle would count as empty and never be drawn.
  return Rect{C16(std::min(t, b)), C16(std::min(l, r)), C16(std::max(t, b)), C16(std::max(l, r))};
}

// Moves everything to the area's origin, turns it back to an upright page, decides the scrolling
// there, then converts the result to the screen's two scroll values. It changes only those values;
// the caller redraws when it returns true.
bool DefileVersCurseurJeu(PlayerInstance* p, const Rect& curseur) {
  if (p == nullptr) return false;
  const Rect zone = RectZonePageVisible(p);
  const int16_t rot = static_cast<int16_t>(p->rotation & 3);
  Rect A{0, 0, C16(Hauteur(zone)), C16(Largeur(zone))};
  Rect P = p->screenPageRect, Q = curseur;
  OffsetRect(&P, C16(-zone.left), C16(-zone.top));
  OffsetRect(&Q, C16(-zone.left), C16(-zone.top));
  P = TourneRect(P, A, rot);
  Q = TourneRect(Q, A, rot);
  // The scroll values in the page's own axes.
  int32_t x = 0, xMax = 0, y = 0, yMax = 0;
  switch (rot) {
    case 0: x = p->scrollH, xMax = p->scrollHMax, y = p->scrollV, yMax = p->scrollVMax; break;
    case 1: x = p->scrollVMax - p->scrollV, xMax = p->scrollVMax, y = p->scrollH, yMax = p->scrollHMax; break;
    case 2:
      x = p->scrollHMax - p->scrollH, xMax = p->scrollHMax, y = p->scrollVMax - p->scrollV, yMax = p->scrollVMax;
      break;
    default: x = p->scrollV, xMax = p->scrollVMax, y = p->scrollHMax - p->scrollH, yMax = p->scrollHMax; break;
  }
  // The area exchanges its sides only after P and Q are turned, because TourneRect needs the frame
  // as it is on the screen.
  if (rot & 1) A = EchangeCoinsRect(A);
  // With two pages side by side the scroll range covers both, so P is widened to the pair: an odd
  // page from 100 to 400 extends right to 700, an even one left to -200.
  if (p->twoPages) {
    if (p->page & 1) P.right = C16(2 * P.right - P.left);
    else P.left = C16(2 * P.left - P.right);
  }
  int32_t nx = x, ny = y;
  // An axis on which the page is no larger than the area does not scroll.
  if (xMax > 0 && Largeur(P) > Largeur(A)) {
    // sx converts hidden pixels to scroll units. With a 3000 pixel page, a 1000 pixel area and
    // xMax 400 it is 0.2. A bar past the right edge is brought to the left edge, giving the
    // longest view ahead: Q.right 1002 and P.left -100 give 220. A bar off to the left is brought
    // to the middle.
    const float sx = static_cast<float>(xMax) / static_cast<float>(Largeur(P) - Largeur(A));
    if (Q.right > A.right) nx = static_cast<int32_t>(sx * static_cast<float>(Q.right - P.left));
    else if (Q.left < A.left) nx = static_cast<int32_t>(sx * static_cast<float>(Q.left - A.right / 2 - P.left));
  }
  if (yMax > 0 && Hauteur(P) > Hauteur(A)) {
    const float sy = static_cast<float>(yMax) / static_cast<float>(Hauteur(P) - Hauteur(A));
    // A bar at least as tall as the area cannot fit, so its top is aligned with the area's top.
    if (Hauteur(Q) >= Hauteur(A)) {
      ny = static_cast<int32_t>(sy * static_cast<float>(Q.top - P.top));
    } else if (Q.top < A.top || Q.top > A.bottom) {
      ny = static_cast<int32_t>(sy * static_cast<float>(Q.top - P.top));
      if (Q.bottom > A.bottom) ny = static_cast<int32_t>(sy * static_cast<float>(Q.bottom - A.bottom - P.top));
    }
  }
  nx = std::clamp(nx, 0, std::max(0, xMax));
  ny = std::clamp(ny, 0, std::max(0, yMax));
  int32_t h = p->scrollH, v = p->scrollV;
  // Undoes the mapping made before the scrolling. With one quarter turn and scrollVMax 300,
  // scrollV 100 was read as x = 200, and an unchanged 200 gives 100 back.
  switch (rot) {
    case 0: h = nx, v = ny; break;
    case 1: h = ny, v = p->scrollVMax - nx; break;
    case 2: h = p->scrollHMax - nx, v = p->scrollVMax - ny; break;
    default: h = p->scrollHMax - ny, v = nx; break;
  }
  const bool change = h != p->scrollH || v != p->scrollV;
  p->scrollH = h;
  p->scrollV = v;
  return change;
}

// Toggles the recorded bar without changing the record, so calls must come in pairs to leave the
// screen and playCursorRect in agreement.
void InverseCurseurJeu(PlayerInstance* instance) {
  if (!Joue(instance)) return;
  InverseDansZone(instance, instance->playCursorRect);
}

// For use when the bar's pixels are already gone or about to be painted over; EffaceCurseurJeu is
// the one that also removes them from the screen.
void OublieCurseurJeu(PlayerInstance* instance) {
  if (!Joue(instance)) return;
  instance->playCursorRect = kVide;
}

void EffaceCurseurJeu(PlayerInstance* instance) {
  if (!Joue(instance) || Vide(instance->playCursorRect)) return;
  InverseDansZone(instance, instance->playCursorRect);
  instance->playCursorRect = kVide;
}

// One step of following the playback. The lyrics are offered the time first, then the linear view,
// and the page is followed only if neither takes it. The audio service, the button and the slider
// run whether or not this instance is playing.
void SuitLecturePage(PlayerInstance* instance) {
  if (instance == nullptr || instance->document == nullptr) return;
  ServiceFluxAudio(false);
  if (Joue(instance)) {
    PartitionHandle score = instance->document->currentScore;
    const int32_t tenue = instance->document->positionLectureTenue;
    // A held position is a play-order time: its written time through the play order.
    const int32_t t = tenue != 0 && score != nullptr ? MapTemps(score, tenue) : GetTempsJeuMappe();
    bool pris = false;
    if (instance->pageShown) pris = FollowLyrics(instance, t) || SuitLectureLineaire(instance, t);
    if (!pris && !instance->pageHidden) SuitPage(instance, t);
  }
  BlinkPlayButton(instance);
  DrawTimeSliderThumb(instance);
}

void MontreCurseurJeu(PlayerInstance* instance, int32_t t) {
  if (instance == nullptr || instance->document == nullptr || !instance->pageShown || instance->pageHidden) return;
  if (instance->hasLyrics && instance->lyricsMode) return;
  SuitPage(instance, t);
}

