/*
 * Carries out the player's transport gestures: metronome, tempo and volume, view changes, the mode
 * button of the member list, the loop on the time slider and the value gauge's expiry. The
 * settings live in PlayerInstance; the functions change them there, then pass them to the score or
 * the playback engine. Metronome changes run through SetMetronomePlayer and
 * PrepareMetronomePlayer, so button, count-in, score and staves follow one flag. View changes
 * unload and reload the document, so the play position is read before the stop and handed back
 * through pausedPosition. The popup sliders hold control until the mouse button is released.
 */
#include "player/GluePlayer.h"

#include <algorithm>

#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/instruments/Instruments.h"
#include "engine/playback/EtatLecture.h"
#include "engine/playback/KitLecture.h"
#include "engine/playback/Lecteur.h"
#include "engine/score/Portee.h"
#include "engine/utils/MetronomeDecompte.h"
#include "engine/stafftypes/TempoPortee.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/controls/IxelIconResources.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/windows/IxelMouseKeys.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

constexpr uint32_t kTrpClicCourt = 30;
constexpr uint32_t kTrpClicGlisse = 10;

bool TrpAPorteeMetronome(PartitionHandle score) {
  for (int32_t i = 0; i < (*score)->staffCount && (*score)->staves != nullptr; ++i) {
    PorteeHandle staff = (*score)->staves[i];
    if (staff != nullptr && (*staff)->kind == -1) return true;
  }
  return false;
}

void TrpRedessinePages(PlayerInstance* p) {
  if (!p->documentReady) return;
  LiberePagesPlayer(p);
  RedessinePlayer(p);
}

}  // namespace

// Called on each pass while the button is down, then once at release. With the limit at 30 ticks,
// a release at 12 gives 1 (toggle), a hold reaching 31 gives 2 (count-in slider) without waiting
// for the release, and a release at exactly 30 gives 0, which changes nothing.
int16_t IssueAppuiMetronome(uint32_t ticks, bool released) {
  if (released) return ticks < kTrpClicCourt ? 1 : 0;
  return ticks > kTrpClicCourt ? 2 : 0;
}

void PrepareMetronomePlayer(PlayerInstance* p) {
  if (p == nullptr || p->document == nullptr || p->document->currentScore == nullptr) return;
  PartitionHandle score = p->document->currentScore;
  const uint8_t on = p->metronomeOn != 0 ? 1 : 0;
  p->buttons[12].state = on;
  // The count-in only at a fresh start, not on a resume or while the play runs.
  const bool depart = GetTempsJeuMappe() == 0 && p->pausedPosition == 0;
  // With metronomeBars at 2, a start from the beginning counts in 2 bars, while a resume with
  // pausedPosition at 480 sets 0.
  SetReglageDecompte(on != 0 && p->metronomeBars > 0 && depart ? p->metronomeBars : 0);
  const bool joue = GetPartitionJouee() == score;
  if (TrpAPorteeMetronome(score)) {
    (*score)->metronomeActif = on;
    UpdateMetronomeStaves(score);
  } else {
    if (joue) {
      PauseSortiesSon();
      SilencePartition(score);
    }
    (*score)->metronomeActif = 1;
    // The score's flag is raised for this call even when the metronome is off, and takes its real
    // value just after. A running play has its outputs paused and its notes silenced first.
    PrepareMetronome(score);
    (*score)->metronomeActif = on;
  }
  // The staves are read again from the score here, after either branch, so the switches are set on
  // the list as it now stands.
  for (int32_t i = 0; i < (*score)->staffCount && (*score)->staves != nullptr; ++i) {
    PorteeHandle staff = (*score)->staves[i];
    if (staff == nullptr || (*staff)->kind != -1) continue;
    (*staff)->playbackSwitch1 = on;
    (*staff)->playbackSwitch2 = on;
  }
  SetMetronomeActive(score, on != 0);
  if (joue) ReprendSortiesSon();
}

void SetMetronomePlayer(PlayerInstance* p, bool on) {
  // An unchanged state returns early, so the score is not prepared again and a running play is not
  // disturbed.
  if (p == nullptr || (p->metronomeOn != 0) == on) return;
  p->metronomeOn = on ? 1 : 0;
  PrepareMetronomePlayer(p);
}

void BasculeMetronomePlayer(PlayerInstance* p) {
  if (p == nullptr) return;
  SetMetronomePlayer(p, !p->metronomeOn);
}

namespace {

// The popup slider at the mouse, followed while the button is held; the last value.
template <typename Suivi>
int16_t SuitCurseurPopupPlayer(int16_t value, int16_t min, int16_t max, const char* label, Suivi suivi) {
  Point souris{};
  GetMouse(&souris);
  OuvreCurseurPopup(souris.h, souris.v, value, min, max, label);
  // If the button is already up, the loop never runs: suivi is not called and the starting value
  // is returned.
  int16_t v = value;
  while (Button()) {
    v = ValeurCurseurPopup();
    suivi(v);
    uint32_t fin = 0;
    Delay(1, &fin);
  }
  return v;
}

}  // namespace

void ReglageTempoPlayer(PlayerInstance* p) {
  if (p == nullptr || !EnsureDocument(p)) return;
  // A tempo of 0 means none has been chosen yet, so the slider starts from the score's own.
  if (p->tempo == 0 && p->document->currentScore != nullptr)
    p->tempo = static_cast<int16_t>(GetTempoPartition(p->document->currentScore));
  const int16_t v = SuitCurseurPopupPlayer(std::clamp<int16_t>(p->tempo, 10, 300), 10, 300, "Tempo",
                                           [&](int16_t x) { SuitTempoPopup(p, true, x); });
  // The value is sent once more as a tracking step, which covers a button released before the
  // first pass, then as the final one.
  SuitTempoPopup(p, true, v);
  SuitTempoPopup(p, false, v);
}

void ReglageVolumePlayer(PlayerInstance* p) {
  if (p == nullptr) return;
  const int16_t v = SuitCurseurPopupPlayer(GetVolumeJukebox(), 0, 200, "Volume", [&](int16_t x) { SuitVolumePopup(p, true, x); });
  SuitVolumePopup(p, false, v);
}

bool DocumentPlayerCharge(PlayerInstance* p, void* /*scratch*/) { return p != nullptr && p->document != nullptr; }

void FinAccesDocument(PlayerInstance* /*instance*/, void* /*scratch*/) {}

void BasculeVueSeule(PlayerInstance* p) {
  if (p == nullptr) return;
  p->viewFilter ^= 1;
  if (p->document != nullptr) {
    const bool joue = GetPlayerJouant() == p;
    // The position has to be read before PlugInStop and the unloading. It stays at -1 when this
    // player is not the one playing, and then nothing is restarted after the load.
    const int32_t position = joue ? GetPositionLecture() : -1;
    if (joue) PlugInStop(p, 0);
    PlugInDisposeDoc(p);
    if (PlugInLoadDoc(p) && position > 0) {
      p->pausedPosition = position;
      PlugInPlay(p);
    }
  }
  ActualisePresenceMixeur(p);
  if (p->mixerShown) RouvreMixeur(p);
  LiberePagesPlayer(p);
  RedessinePlayer(p);
}

void BasculeChantInactif(PlayerInstance* p) {
  if (p != nullptr) p->singingOff ^= 1;
}

void NonImplemente() { IxelCollapse("%s", "Not implemented yet"); }

namespace {

Rect RectBoutonModeListe(const PlayerInstance* p) {
  // The button is 32 by 22, at the bottom of the frame and centred in its width less 14: a right
  // edge of 314 gives 134 to 166.
  const int16_t gauche = static_cast<int16_t>((p->frame.right - 14) / 2 - 16), haut = static_cast<int16_t>(p->frame.bottom - 22);
  return Rect{haut, gauche, static_cast<int16_t>(haut + 22), static_cast<int16_t>(gauche + 32)};
}

}  // namespace

void DessineBoutonModeListe(PlayerInstance* p) {
  if (p == nullptr || p->memberList == nullptr) return;
  const Rect r = RectBoutonModeListe(p);
  EraseRect(&r);
  const int16_t mode = p->memberListMode;
  // Modes 0 to 4 use icons 147 to 151; the sixth mode, 5, falls back to 146.
  PlotCIconID(&r, static_cast<int16_t>(mode >= 0 && mode <= 4 ? 147 + mode : 146), 0);
}

bool BoutonModeListe(PlayerInstance* p, Point where) {
  if (p == nullptr || p->memberList == nullptr) return false;
  const Rect r = RectBoutonModeListe(p);
  if (!PtInRect(where, &r)) return false;
  AvanceModeListe(p);
  DessineBoutonModeListe(p);
  return true;
}

void AppuiMetronome(PlayerInstance* p) {
  if (p == nullptr) return;
  const uint32_t debut = TickCount();
  int16_t issue = 0;
  while (Button() && issue == 0) {
    issue = IssueAppuiMetronome(TickCount() - debut, false);
    uint32_t fin = 0;
    if (issue == 0) Delay(1, &fin);
  }
  // The button came up before the hold limit, so the same elapsed time is now judged as a release.
  if (issue == 0) issue = IssueAppuiMetronome(TickCount() - debut, true);
  if (issue == 1) {
    BasculeMetronomePlayer(p);
  } else if (issue == 2) {
    // The count-in slider; the metronome is on after it.
    Point souris{};
    GetMouse(&souris);
    OuvreCurseurPopup(souris.h, souris.v, p->metronomeBars, 0, 6, "Nb bars");
    while (Button()) {
      GetMouse(&souris);
      const int16_t v = ValeurCurseurPopupA(souris.h, GetCurseurPopup()->rect, 0, 6);
      DessineCurseurPopup(v, GetCurseurPopup()->rect, 0, 6);
      p->metronomeBars = static_cast<uint8_t>(v);
      uint32_t fin = 0;
      Delay(1, &fin);
    }
    if (!p->metronomeOn) BasculeMetronomePlayer(p);
  }
  RedessinePlayer(p);
}

void PlugInVueSuivante(PlayerInstance* p, int16_t n) {
  if (p == nullptr) return;
  // The views form a ring from -1 to viewCount - 1. With 3 views, one step on from 2 gives -1, and
  // one step back from -1 gives 2.
  int32_t v = p->currentView + n;
  if (v < -1) v = p->viewCount - 1;
  else if (v >= p->viewCount) v = -1;
  p->currentView = static_cast<int16_t>(v);
  p->page = 1;
  if (p->document != nullptr) {
    // The document is loaded again in the new view; a play goes on from where it was.
    const bool joue = GetPlayerJouant() == p && EstPartitionJouee(p->document->currentScore);
    const int32_t lu = joue ? GetPositionLecture() : 0;
    // At least 1, because PrepareMetronomePlayer takes a pausedPosition of 0 for a fresh start and
    // could count in again.
    const int32_t position = lu > 0 ? lu : 1;
    if (joue) PlugInStop(p, 0);
    PlugInDisposeDoc(p);
    if (PlugInLoadDoc(p) && joue) {
      p->pausedPosition = position;
      if (PlugInPlay(p)) SuitLecturePage(p);
    }
  }
  ActualisePresenceMixeur(p);
  if (p->mixerShown) RouvreMixeur(p);
  LiberePagesPlayer(p);
  RedessinePlayer(p);
}

void AvanceModeListe(PlayerInstance* p) {
  if (p == nullptr) return;
  p->memberListMode = static_cast<int16_t>(p->memberListMode >= 5 || p->memberListMode < 0 ? 0 : p->memberListMode + 1);
}

// Gives the index of the member to play next, or -1 to stop. At index 2 of 3, mode 1 repeats 2,
// mode 2 stops, mode 3 goes back to 0, and mode 4 takes the caller's random number, held within 0
// to 2. Modes 0 and 5 stop.
int32_t MembreApresFin(int16_t mode, int32_t index, int32_t count, int32_t random) {
  if (count <= 0) return -1;
  switch (mode) {
    case 1:
      return index;
    case 2:
      return index + 1 < count ? index + 1 : -1;
    case 3:
      return index + 1 < count ? index + 1 : 0;
    case 4:
      return std::clamp(random, 0, count - 1);
    default:
      return -1;
  }
}

int16_t MesureSousCurseurTemps(const PlayerInstance* p, int16_t h) {
  if (p == nullptr || p->measureCount <= 0) return 0;
  const Rect s = RectCurseurTemps(p);
  const int32_t largeur = s.right - s.left - 8;
  if (largeur <= 0) return 0;
  // With a left edge of 10, a usable width of 200 and 50 measures, a click at 110 gives measure
  // 25, counted from 0. Clicks beyond either end are held to the first or last measure.
  const int32_t m = (h - s.left) * p->measureCount / largeur;
  return static_cast<int16_t>(std::clamp<int32_t>(m, 0, p->measureCount - 1));
}

void ClicMajBoucle(PlayerInstance* p, int16_t h) {
  if (p == nullptr) return;
  const int16_t m = MesureSousCurseurTemps(p, h);
  // On a loop from 4 to 8, a click on 2 makes it 2 to 8, and a click on 6 makes it 4 to 6.
  if (m < p->loopStart) p->loopStart = m;
  else p->loopEnd = m;
  TrpRedessinePages(p);
}

void FinGlisseBoucle(PlayerInstance* p, uint32_t ticksHeld) {
  if (p == nullptr) return;
  // A press of 10 ticks or less counts as a plain click: it clears the loop and stops the play.
  if (ticksHeld <= kTrpClicGlisse) {
    p->loopStart = p->loopEnd = -1;
    p->loopOn = 0;
    PlugInStop(p, 0);
  } else if (p->document != nullptr) {
    // A drag to the left leaves the ends reversed, so they are put in order. The pause position is
    // dropped too, so that the next play does not resume from it.
    if (p->loopStart > p->loopEnd && p->loopEnd >= 0) std::swap(p->loopStart, p->loopEnd);
    p->pausedPosition = 0;
    p->loopOn = 1;
  }
  TrpRedessinePages(p);
}

bool ExpireJaugeValeur(PlayerInstance* p, uint32_t now) {
  if (p == nullptr || p->valuePopupDeadline == 0 || now < p->valuePopupDeadline) return false;
  p->valuePopupDeadline = 0;
  // A window port is used only while its window is still in the list, since the window may have
  // closed before the gauge expired. The deadline is already cleared, so the expiry is reported
  // once either way.
  if (p->port != nullptr && !(p->portIsWindow && !IsWindowInList(reinterpret_cast<WindowPtr>(p->port)))) {
    GrafPtr avant = nullptr;
    GetPort(&avant);
    SetPort(p->port);
    InvalRect(&p->valuePopupRect);
    SetPort(avant);
  }
  return true;
}
