/*
 * Converts between milliseconds, ticks, played positions and measures, and draws the bubble that
 * shows the position over the time slider. The mouse's place becomes milliseconds, a tempo map
 * turns these into ticks, a walk over the measure lengths gives the played position, and the play
 * order gives the measure whose number is shown. The tables sit in handles as flat arrays and are
 * only read here. Without a play order, positions and measures are the same thing. Drawing changes
 * the player's bubble rectangle and one bubble record shared by all players.
 */
#include "player/GluePlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/audio/TempsLecture.h"
#include "engine/score/MesureRecord.h"
#include "engine/score/OrdreJeu.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/windows/IxelWindows.h"
#include "toolkit/core/StateResets.h"

namespace {

// Length in ticks given to a measure when the table holds fewer than two entries and no length can
// be worked out.
constexpr int32_t kMesPlDureeDefaut = 161280;
// More steps than any table holds: a walk stops there whatever the data.
constexpr int32_t kMesPlBornePas = 1 << 20;

// The bubble on screen: the mouse's h and the text it shows.
struct {
  int16_t h;
  char texte[64];
} gMesPlBulle{};
[[maybe_unused]] const bool kMesPlBulleReset = RegisterStateReset(StateLayer::kUpper, [] { gMesPlBulle = {}; });

// The count includes the closing entry, so a table of n entries describes n - 1 measures. A null
// player or table counts as 0.
int32_t MesPlNbEntrees(const PlayerInstance* p) {
  if (p == nullptr || p->measureTable == nullptr) return 0;
  return static_cast<int32_t>(IxelGetHandleSize(p->measureTable) / static_cast<int32_t>(sizeof(MesureRecord)));
}

// Does not check `k` or the table: callers stay below MesPlNbEntrees. The pointer goes into the
// handle's block, so it must not be kept across a resize.
const MesureRecord* MesPlEntree(const PlayerInstance* p, int32_t k) {
  return reinterpret_cast<const MesureRecord*>(*p->measureTable) + k;
}

// The smaller of the declared count and what the handle really holds, so a count that is too large
// cannot lead past the block.
int32_t MesPlNbJouees(const PlayerInstance* p) {
  if (p->playOrder == nullptr) return 0;
  const int32_t n = IxelGetHandleSize(p->playOrder) / static_cast<int32_t>(sizeof(EntreeOrdreJeu));
  return std::min<int32_t>(n, p->playOrderCount);
}

const SegmentTempo* MesPlCarte(Handle h, int32_t* n) {
  *n = h != nullptr ? IxelGetHandleSize(h) / static_cast<int32_t>(sizeof(SegmentTempo)) : 0;
  return *n > 0 ? reinterpret_cast<const SegmentTempo*>(*h) : nullptr;
}

// The played walk shared by the two time lookups: the position and the time left in it.
int32_t MesPlMarche(const PlayerInstance* p, int32_t t, int32_t* reste) {
  // Takes measure lengths off `t` until the rest fits in one. With starts 0, 100, 200 and t = 450,
  // two steps leave 250 at position 2; the fixed length 100 then gives 2 jumps, so position 4 with
  // 50 left.
  int32_t k = 0;
  if (p != nullptr && t > 0) {
    const int32_t n = MesPlNbEntrees(p);
    const int32_t jouees = MesPlNbJouees(p);
    // Past this position every measure has the same length: the rest is a division.
    const int32_t fixe = p->playOrder != nullptr ? jouees : std::max(n - 1, 0);
    for (int32_t pas = 0; pas < kMesPlBornePas; ++pas) {
      const int32_t l = DureeMesurePlayer(p, MesureDeJouee(p, k));
      // A length of zero or less would never use up the time, so the walk ends there too.
      if (l <= 0 || t < l) break;
      // Past the play order MesureDeJouee answers -1, which DureeMesurePlayer takes as measure 0;
      // past the table it repeats the last measure's length.
      if (k >= fixe) {
        const int32_t sauts = t / l;
        k = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(k) + sauts, INT32_MAX));
        t -= sauts * l;
        break;
      }
      t -= l;
      ++k;
    }
  }
  if (reste != nullptr) *reste = std::max(t, 0);
  return k;
}

// An entry whose number is 0 has none of its own, so the nearest earlier number is used, and 1
// when there is none. An index past the table starts from its last entry.
int32_t MesPlNumero(const PlayerInstance* p, int32_t i) {
  const int32_t n = MesPlNbEntrees(p);
  if (n == 0) return 1;
  i = std::min(i, n - 1);
  for (; i >= 0; --i) {
    const uint16_t v = static_cast<uint16_t>(MesPlEntree(p, i)->DisplayedBarNumber);
    if (v != 0) return v;
  }
  return 1;
}

}  // namespace

int32_t DureeMesurePlayer(const PlayerInstance* p, int32_t m) {
  const int32_t n = MesPlNbEntrees(p);
  if (n < 2) return kMesPlDureeDefaut;
  // Held to the last real measure, since the next entry is needed for the difference: with 3
  // entries, any m above 1 gives entry 2 minus entry 1.
  const int32_t a = m < 0 ? 0 : std::min(m, n - 2);
  return MesPlEntree(p, a + 1)->tempsDebut - MesPlEntree(p, a)->tempsDebut;
}

// Answers -1 outside the play order. Without a play order `k` comes back as it is, even past the
// last measure.
int32_t MesureDeJouee(const PlayerInstance* p, int32_t k) {
  if (p == nullptr) return -1;
  if (p->playOrder == nullptr) return k;
  if (k < 0 || k >= MesPlNbJouees(p)) return -1;
  return static_cast<int16_t>(reinterpret_cast<const EntreeOrdreJeu*>(*p->playOrder)[k].mesure);
}

int32_t IndexJoueAuTemps(const PlayerInstance* p, int32_t t, int32_t* reste) { return MesPlMarche(p, t, reste); }

int32_t MesureAuTemps(const PlayerInstance* p, int32_t t, int32_t* reste) {
  return MesureDeJouee(p, MesPlMarche(p, t, reste));
}

// Length of the first `count` played positions, summed in 64 bits and held at INT32_MAX. Without a
// table it is a plain product, so a large count costs no loop.
int32_t DureeMesuresJouees(const PlayerInstance* p, int32_t count) {
  if (p == nullptr || count < 1) return 0;
  if (p->measureTable == nullptr) return static_cast<int32_t>(std::min<int64_t>(int64_t{count} * kMesPlDureeDefaut, INT32_MAX));
  int64_t somme = 0;
  for (int32_t k = 0; k < count && somme < INT32_MAX; ++k) somme += DureeMesurePlayer(p, MesureDeJouee(p, k));
  return static_cast<int32_t>(std::min<int64_t>(somme, INT32_MAX));
}

// The length of the `count` positions before it is where position `count`, counted from 0, begins.
int32_t MsDebutMesureJouee(const PlayerInstance* p, int32_t count) {
  return MsDeTemps(p, DureeMesuresJouees(p, count), true);
}

// The map must be sorted by start for the binary search. With a segment at tick 1000 and 500 ms,
// 0.5 ms per tick, 600 ms gives 1200. `exact` keeps the fraction that the result drops; times
// before the first segment give 0.
int32_t TempsDeMs(const PlayerInstance* p, int32_t ms, bool ordreJeu, double* exact) {
  if (exact != nullptr) *exact = 0;
  if (p == nullptr) return 0;
  int32_t n = 0;
  const SegmentTempo* s = MesPlCarte(ordreJeu ? p->tempoMapPlayed : p->tempoMap, &n);
  if (s == nullptr) return 0;
  // The last segment that starts at or before the time.
  const SegmentTempo* fin = std::upper_bound(s, s + n, static_cast<double>(ms),
                                             [](double v, const SegmentTempo& g) { return v < g.debutMs; });
  if (fin == s) return 0;
  const SegmentTempo& g = fin[-1];
  const double v = g.msParTick > 0 ? g.debutTick + (ms - static_cast<double>(g.debutMs)) / g.msParTick : g.debutTick;
  if (exact != nullptr) *exact = v;
  return static_cast<int32_t>(std::clamp(v, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX)));
}

// The inverse of TempsDeMs: in the same segment tick 1200 gives 500 + 200 * 0.5 = 600 ms. Ticks
// before the first segment are extended from it, and the result is rounded.
int32_t MsDeTemps(const PlayerInstance* p, int32_t ticks, bool ordreJeu) {
  if (p == nullptr) return 0;
  int32_t n = 0;
  const SegmentTempo* s = MesPlCarte(ordreJeu ? p->tempoMapPlayed : p->tempoMap, &n);
  if (s == nullptr) return 0;
  const SegmentTempo* fin =
      std::upper_bound(s, s + n, ticks, [](int32_t v, const SegmentTempo& g) { return v < g.debutTick; });
  const SegmentTempo& g = fin == s ? s[0] : fin[-1];
  const double v = g.debutMs + (static_cast<double>(ticks) - g.debutTick) * g.msParTick;
  return static_cast<int32_t>(std::clamp(std::round(v), static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX)));
}

int32_t NumeroAffiche(const PlayerInstance* p, int32_t m) { return MesPlNumero(p, m); }

int32_t NbMesuresComptees(const PlayerInstance* p) {
  const int32_t n = MesPlNbEntrees(p);
  int32_t c = 0;
  // The last entry only closes the measure before it.
  for (int32_t k = 0; k < n - 1; ++k) c += MesPlEntree(p, k)->IsIgnoredForNumbering ? 0 : 1;
  return c;
}

// Moves forward while the measure after `m` is left out of the numbering, so on return the next
// one is counted or the table has ended. An `m` of -1 lets measure 0 be tested.
int32_t SauteMesuresSuite(const PlayerInstance* p, int32_t m) {
  const int32_t n = MesPlNbEntrees(p);
  if (n == 0) return m;
  while (m >= -1 && m < n - 1 && MesPlEntree(p, m + 1)->IsIgnoredForNumbering) ++m;
  return m;
}

bool TexteBullePosition(const PlayerInstance* p, Point souris, const Rect& s, char* texte, size_t taille) {
  if (p == nullptr || texte == nullptr || taille == 0) return false;
  const int32_t c = NbMesuresComptees(p);
  const int32_t largeur = s.right - s.left;
  const float f = largeur > 0 ? static_cast<float>(souris.h - s.left) / static_cast<float>(largeur) : 0.0f;
  // The slider's top 15 pixels count in measures, without time: a quarter of the way along 80
  // counted measures gives index 20. Below them the place is a time.
  if (p->playOrder != nullptr && souris.v <= s.top + 15) {
    const int32_t i = static_cast<int32_t>(static_cast<float>(c) * f);
    std::snprintf(texte, taille, "%d/%d", static_cast<int>(NumeroAffiche(p, i)), static_cast<int>(c));
    return true;
  }
  const int32_t ms = std::max(static_cast<int32_t>(static_cast<float>(p->durationMs) * f), 0);
  const int32_t m = MesureAuTemps(p, TempsDeMs(p, ms, true, nullptr), nullptr);
  // A time past the play order gives measure -1, brought back to 0 here.
  const int32_t i = std::max(std::min(m, c), 0);
  std::snprintf(texte, taille, "%2ld:%02ld (%d/%d)", static_cast<long>(ms / 60000), static_cast<long>((ms / 1000) % 60),
                static_cast<int>(NumeroAffiche(p, i)), static_cast<int>(c));
  return true;
}

void DessineBullePosition(PlayerInstance* p, bool seulementSurCurseur) {
  if (p == nullptr || !p->timeSliderShown) return;
  if (p->port == nullptr || (p->portIsWindow && !IsWindowInList(reinterpret_cast<WindowPtr>(p->port)))) return;
  GrafPtr avant = nullptr;
  GetPort(&avant);
  SetPort(p->port);
  Point souris{};
  GetMouse(&souris);
  const Rect s = RectCurseurTemps(p);
  char texte[64];
  // The text is filled only if the mouse test passes, so `texte` must not be read unless `montre`
  // is true.
  const bool montre = !(seulementSurCurseur && !PtInRect(souris, &s)) &&
                      TexteBullePosition(p, souris, s, texte, sizeof texte) && p->document != nullptr;
  // The same bubble at the same place stays as it is.
  if (montre && !EmptyRect(&p->bubbleRect) && souris.h == gMesPlBulle.h && std::strcmp(texte, gMesPlBulle.texte) == 0) {
    SetPort(avant);
    return;
  }
  // The old bubble is wiped by redrawing the toolbar and the thumb under it. Its rectangle is
  // emptied first, so no bubble is on record meanwhile.
  if (!EmptyRect(&p->bubbleRect)) {
    p->bubbleRect = Rect{0, 0, 0, 0};
    if (p->document != nullptr) {
      DrawToolbar(p);
      DrawTimeSliderThumb(p, false);
    }
  }
  if (!montre) {
    SetPort(avant);
    return;
  }
  gMesPlBulle.h = souris.h;
  std::snprintf(gMesPlBulle.texte, sizeof gMesPlBulle.texte, "%s", texte);
  TextFont(3);
  TextFace(1);
  TextSize(12);
  const int16_t n = static_cast<int16_t>(std::strlen(texte));
  const int32_t w = TextWidth(texte, 0, n);
  // Centred on the mouse with 4 pixels each side: a text 60 wide at h = 200 spans 166 to 234. The
  // shifts below then bring it inside the slider, the right edge having the last word.
  Rect b{static_cast<int16_t>(s.top - 19), static_cast<int16_t>(souris.h - w / 2 - 4), static_cast<int16_t>(s.top - 2),
         static_cast<int16_t>(souris.h + w / 2 + 4)};
  if (b.left < s.left) OffsetRect(&b, static_cast<int16_t>(s.left - b.left), 0);
  if (b.right > s.right) OffsetRect(&b, static_cast<int16_t>(s.right - b.right), 0);
  p->bubbleRect = b;
  RGBForeColor24(0x000000);
  PaintRect(&b);
  PenSize(2, 2);
  // The tip follows the mouse but does not start left of the bubble.
  const int16_t x = std::max(souris.h, b.left);
  MoveTo(x, b.bottom);
  LineTo(static_cast<int16_t>(x + 1), static_cast<int16_t>(b.bottom + 2));
  LineTo(static_cast<int16_t>(x + 2), b.bottom);
  PenNormal();
  RGBForeColor24(0xFFFFFF);
  MoveTo(static_cast<int16_t>(b.left + 2), static_cast<int16_t>(b.bottom - 4));
  IxelDrawText(texte, 0, n);
  TextFace(0);
  RGBForeColor24(0x000000);
  SetPort(avant);
}
