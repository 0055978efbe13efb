/*
 * Drives the program's one embedded player: opens files in it, turns its pages, starts, stops and
 * winds playback, and sets its volume, tempo, metronome and display options. The functions share
 * the instance that GetEmbeddedPlayer returns. Opening goes from PlayerLoadFile to
 * OpenPlayerEntry, which closes the last document, fills in the names and lets EnsureDocument load
 * the new one. A preview may borrow the instance: SavePlayerForPreview sets the record aside in a
 * handle, and RestorePlayerAfterPreview puts it back.
 */
#include "player/GluePlayer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/audio/TempsLecture.h"
#include "engine/language/Messages.h"
#include "engine/playback/KitLecture.h"
#include "engine/playback/Lecteur.h"
#include "engine/playback/Playback.h"
#include "engine/score/Document.h"
#include "engine/score/OrdreJeu.h"
#include "engine/score/Partition.h"
#include "engine/stafftypes/TempoPortee.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/windows/IxelMouseKeys.h"

namespace {

// Kept apart from the player's record, which is zeroed and refilled around a preview; the volume
// therefore carries on through it.
struct EtatGlue {
  int16_t volumeJukebox = 64;  // the jukebox's volume, which loads give the documents
  Handle savedInstance = nullptr;  // 'pnst': the jukebox's instance while the preview borrows it
  Rect savedArea{};
};
EtatGlue gGlue;

[[maybe_unused]] const bool kResetGlue = RegisterStateReset(StateLayer::kUpper, [] {
  // Disposed before the assignment below, which would otherwise lose the only reference to the
  // handle.
  if (gGlue.savedInstance != nullptr) IxelDisposeHandle(gGlue.savedInstance);
  gGlue = EtatGlue{};
});

PlayerInstance* P() { return GetEmbeddedPlayer(); }

// Keypad 5 or 6 held.
bool ToucheVentHeld() {
  KeyMap keys{};
  GetKeysNow(keys);
  // The key map has one bit a key: code 87 is byte 10, bit 7, and code 88 is byte 11, bit 0.
  auto held = [&](int code) { return (keys[code >> 3] >> (code & 7)) & 1; };
  return held(87) || held(88);
}

// Both flags are needed, as lyricsMode alone may be set for a document that has no lyrics.
bool EnLyrics(const PlayerInstance* p) { return p->hasLyrics && p->lyricsMode; }

// The pictures dropped and the whole player drawn again where it was last drawn.
void Redessine(PlayerInstance* p) {
  LiberePagesPlayer(p);
  RedessinePlayer(p);
}

void OuvreCommeFermeture(PlayerInstance* p) {
  ClosePlayerDocument();
  p->loopStart = p->loopEnd = -1;
  p->loopTimeStart = p->loopTimeEnd = -1;
}

}  // namespace

void InitPlugInInstance(PlayerInstance* p, void* host) {
  if (p == nullptr) return;
  // Zeroes the record without releasing anything, so whatever it owns must be unloaded or saved
  // first. Fields not named below start at 0.
  std::memset(p, 0, sizeof *p);
  p->magic = kMagicPlayer;
  p->hostInstance = host;
  p->noTooltips = p->noMailButton = 0;
  p->playAllowed = p->pauseButton = p->stopButton = p->volumeButton = p->forwardButton = p->backwardButton = 1;
  p->infoButton = 1;
  p->titleShown = p->toolbarShown = p->timeSliderShown = p->pageShown = 1;
  p->titleRequested = p->toolbarRequested = p->timeSliderRequested = p->pageRequested = 1;
  p->titleHeightRequested = 20;
  p->titleFontSizeRequested = 12;
  p->showDuration = p->showTime = p->docInfoButton = p->showSize = 1;
  p->titleHeight2 = 20;
  p->titleFontSize2 = 12;
  p->lyricsScale = 1.2f;
  p->panelStyle = p->buttonStyle = 3;
  p->antialias = 1;
  p->quality = 2;
  std::snprintf(p->documentName, sizeof p->documentName, "%s", "src=");
  p->page = 1;
  p->keepRatio = 1;
  p->fullScreenAllowed = 1;
  p->zoom = 1.0f;
  p->scrollHMax = p->scrollVMax = -1;
  p->scrollDragBar = -1;
  p->paperMargin = 16;
  p->viewsAllowed = 1;
  p->requestedView = p->currentView = -1;
  p->metronomeShown = 1;
  p->metronomeBars = 2;
  p->memberListMode = 2;
  p->memberListWidth = 200;
  p->twoPagesAllowed = 1;
  p->rotateHidden = 1;
  // ClosePlayerDocument puts the same -1 here, since 0 could be a real position.
  p->loopStart = p->loopEnd = -1;
  p->loopTimeStart = p->loopTimeEnd = -1;
  p->keyboardOctaves = 4;
  p->keyboardFirstOctave = 3;
  p->keyboardChannel = -1;
  for (ToucheClavierPlayer& t : p->keyboardKeys) t.key = -1;
  SetDefaultColorScheme(p);
  // Set after the scheme so that this desktop colour is the one that stays; InitEmbeddedPlayer
  // then puts its own in its place.
  HexTextToColor("808080", &p->colours.desktop);
}

void InitEmbeddedPlayer(IxelWindowRecord* window) {
  PlayerInstance* p = P();
  // Must come before InitPlugInInstance, which zeroes the record and with it the pointers to what
  // was loaded.
  PlayerUnload();
  InitPlugInInstance(p, nullptr);
  p->window = window;
  // From here on the general defaults are changed for a player inside the program's own window, so
  // these lines must follow the initialisation.
  p->fitMode = 0;
  p->infoButton = 0;
  p->documentAvailable = 1;
  p->noTooltips = p->noMailButton = 1;
  p->showDuration = p->showSize = 0;
  p->fullScreenAllowed = 0;
  p->rotateHidden = 0;
  p->language = LangueProgramme;
  HexTextToColor("505050", &p->colours.desktop);
}

void ClosePlayerDocument() {
  PlayerInstance* p = P();
  PlayerUnload();
  DeleteCachedCopy(p);
  // The member list is kept while a member of a file is open, so that another member can be opened
  // from it. OpenPlayerEntry removes it when the file changes.
  if (p->memberList != nullptr && p->memberNumber <= 0) p->memberList = IxelDisposeHandle(p->memberList);
  p->displayTitle[0] = 0;
  // All three bars come back on here, which is why OpenPlayerEntry saves their state before
  // closing.
  p->titleShown = p->toolbarShown = p->timeSliderShown = 1;
  p->documentReady = 0;
  p->linearViewReady = 0;
  p->durationMs = 0;
  p->loopStart = p->loopEnd = -1;
  p->loopTimeStart = p->loopTimeEnd = -1;
  // Showing two pages goes with fit mode 2, so the next document starts with it.
  if (p->twoPages) p->fitMode = 2;
  if (p->playOrder != nullptr) p->playOrder = IxelDisposeHandle(p->playOrder);
  p->playOrderCount = 0;
  if (p->measureTable != nullptr) p->measureTable = IxelDisposeHandle(p->measureTable);
  if (p->tempoMapPlayed != nullptr) p->tempoMapPlayed = IxelDisposeHandle(p->tempoMapPlayed);
  if (p->tempoMap != nullptr) p->tempoMap = IxelDisposeHandle(p->tempoMap);
  p->documentName[0] = 0;
}

bool OpenPlayerEntry(EntreeJukeboxPlayer* entry, bool draw, bool stopFirst) {
  PlayerInstance* p = P();
  if (entry == nullptr) return false;
  // Read before the close, which turns the three bars on, and put back after it.
  const uint8_t title = p->titleShown, toolbar = p->toolbarShown, slider = p->timeSliderShown;
  if (stopFirst) StoppeLecture(0, 0);
  // Another file: the member list of the last one goes.
  const bool memeFichier = std::strcmp(p->localFileName, entry->fileName) == 0 &&
                           std::strcmp(p->baseLocation, entry->folder) == 0;
  OuvreCommeFermeture(p);
  if (!memeFichier && p->memberList != nullptr) p->memberList = IxelDisposeHandle(p->memberList);
  // Set only after the close, which tests the old number to decide about the member list. Going
  // from member 3 to member 4 of one file keeps the list.
  p->memberNumber = entry->memberNumber;
  p->titleShown = title;
  p->toolbarShown = toolbar;
  p->timeSliderShown = slider;
  p->printDisabled = 0;
  p->page = 1;
  p->instrumentTransposeRequest = p->transposeRequest = 0;
  p->sliderPosition = 0;
  p->documentSize = 0;
  p->tempo = 0;
  p->lyricsStaff = 0;
  p->saveDisabled = p->transposeDisabled = p->tempoDisabled = p->singDisabled = 0;
  p->metronomeForced = p->metronomeForcedValue = p->metronomeOn;
  // Stays set during the load and the first drawing, and is cleared on failure too, before
  // ReleaseDocumentIfIdle is called.
  p->busy = 1;
  std::snprintf(p->playOrderText, sizeof p->playOrderText, "%s", entry->playOrderText);
  p->scrollDragBar = -1;
  p->scrollH = 0;
  std::snprintf(p->documentName, sizeof p->documentName, "%s", entry->fileName);
  std::snprintf(p->localFileName, sizeof p->localFileName, "%s", entry->fileName);
  std::snprintf(p->baseLocation, sizeof p->baseLocation, "%s", entry->folder);
  p->cacheCopy = 0;
  p->cacheName[0] = 0;
  // A member of a larger file shows its own title; a plain file shows its name.
  std::snprintf(p->displayTitle, sizeof p->displayTitle, "%s", entry->memberNumber > 0 ? entry->title : entry->fileName);
  const bool ok = EnsureDocument(p);
  if (ok) {
    if (draw) Redessine(p);
    // Tested again, as the load can succeed and still leave no document here. Whole seconds are
    // kept: 61999 ms gives 61.
    if (p->document != nullptr) entry->durationSeconds = p->durationMs / 1000;
  }
  p->busy = 0;
  ReleaseDocumentIfIdle(p);
  return ok;
}

bool PlayerLoadFile(const char* path, bool previewOptions) {
  // An empty path is the way to close the document without opening another.
  if (path == nullptr || *path == 0) {
    ClosePlayerDocument();
    return false;
  }
  // Zeroed, so the member number is 0 and the file itself is opened with its name as title.
  EntreeJukeboxPlayer entry{};
  const char* barre = std::strrchr(path, '/');
  if (barre != nullptr) {
    // Cuts at the last slash: "/a/b/c" gives the folder "/a/b" and the name "c". Without a slash
    // the folder stays empty.
    std::snprintf(entry.folder, sizeof entry.folder, "%.*s", static_cast<int>(barre - path), path);
    std::snprintf(entry.fileName, sizeof entry.fileName, "%s", barre + 1);
  } else {
    std::snprintf(entry.fileName, sizeof entry.fileName, "%s", path);
  }
  // Nothing is drawn here, so the caller has to draw the player afterwards.
  const bool ok = OpenPlayerEntry(&entry, false, false);
  P()->previewOptions = previewOptions ? 1 : 0;
  return ok;
}

void SetPlayerArea(const Rect* rect) {
  if (rect == nullptr) return;
  PlayerInstance* p = P();
  // Only stores the frame; the player appears there at its next drawing.
  p->frame = *rect;
}

void GetPlayerArea(Rect* rect) {
  if (rect != nullptr) *rect = P()->frame;
}

int16_t StepPlayerPage(int16_t delta) {
  PlayerInstance* p = P();
  if (!p->documentReady) return 1;
  return PagePlayerRelative(p, delta);
}

int16_t GoToPlayerPage(int16_t n) {
  PlayerInstance* p = P();
  if (!p->documentReady) return 1;
  if (EnLyrics(p)) {
    // In lyrics mode n chooses a staff counted from 0, not a page: with 3 staves, 5 becomes 2. The
    // inner max keeps the upper bound at 0 when there are none.
    p->lyricsStaff = static_cast<int16_t>(std::clamp<int32_t>(n, 0, std::max(p->lyricsStaffCount - 1, 0)));
    BuildLyricsText(p);
    RedessinePlayer(p);
    return 1;
  }
  // Pages count from 1. The upper bound is at least 1, because std::clamp needs its bounds in
  // order even when pageCount is 0.
  return PagePlayerAbsolue(p, static_cast<int16_t>(std::clamp<int32_t>(n, 1, std::max<int32_t>(p->pageCount, 1))));
}

void ToggleInvertedDisplay() {
  P()->invertedDisplay ^= 1;
  RedrawPagesIfReady(P());
}

void ZoomPlayer(bool in) { PasZoomPlayer(P(), in); }

bool GetTwoPages() { return P()->documentReady && P()->twoPages; }

void SetTwoPages(bool on) {
  PlayerInstance* p = P();
  // Stored even without a document, so that the next one opens in this layout. Turning it off
  // leaves fitMode unchanged.
  p->twoPages = on ? 1 : 0;
  if (!p->documentReady) return;
  if (on) p->fitMode = 2;
  Redessine(p);
}

bool GetPlayerBars() { return P()->toolbarShown != 0; }

void SetPlayerBars(bool on) {
  PlayerInstance* p = P();
  p->titleShown = p->toolbarShown = p->timeSliderShown = on ? 1 : 0;
  p->titleRequested = p->toolbarRequested = p->timeSliderRequested = p->titleShown;
  if (!p->documentReady) return;
  if (p->twoPages) p->fitMode = 2;
  Redessine(p);
}

int16_t GetRotation() { return P()->rotation; }

void SetRotation(int16_t n) {
  PlayerInstance* p = P();
  // Steps past either end wrap round, so callers can pass the current rotation plus or minus 1: 4
  // becomes 0 and -1 becomes 3. It is not a modulo, as 6 also becomes 0.
  p->rotation = n < 0 ? 3 : n >= 4 ? 0 : n;
  if (p->documentReady) Redessine(p);
}

int16_t SelectPlayerSkin(int16_t index) {
  if (index < 0) return 1;
  AppliqueSchemaCouleurs(P(), static_cast<uint16_t>(index));
  return 0;
}

void SetDefaultPlayerColors() { SetDefaultColorScheme(P()); }

void StartPlayer() {
  PlayerInstance* p = P();
  PlugInPlay(p);
  RedessinePlayer(p);
}

// With stop true, the instance that is playing is stopped, whichever it is, and the player
// redrawn. With false, the paused position is forgotten and playback stopped without a redraw.
void StopPlayer(bool stop) {
  PlayerInstance* p = P();
  if (stop) {
    if (GetPlayerJouant() != nullptr) PlugInStop(GetPlayerJouant(), 0);
    RedessinePlayer(p);
    return;
  }
  p->pausedPosition = 0;
  StoppeLecture(0, 0);
}

void PausePlayer() {
  if (P()->documentReady) PlugInPause(P());
}

void PauseOrResumePlayer(bool toggle) {
  PlayerInstance* p = P();
  if (toggle) {
    PausePlayer();
    RedessinePlayer(p);
    return;
  }
  if (p->pausedPosition == 0) {
    // pausedPosition is also the paused flag, with 0 for not paused, so a pause at position 0 is
    // stored as 1.
    p->pausedPosition = std::max(GetPositionLecture(), 1);
    SilencePartitionJouee();
  } else {
    RecaleCurseurJeu();
    p->pausedPosition = 0;
  }
}

bool IsPlayerPlaying() { return GetPlayerJouant() != nullptr; }

int16_t GetVolumeJukebox() { return gGlue.volumeJukebox; }
void SetVolumeJukebox(int16_t v) { gGlue.volumeJukebox = v; }

namespace {

// The gauge drawn into the instance's port; the rectangle to erase after 120 ticks takes the
// toolbar and the gauge (whose value box hangs below the button).
// Moved sideways to stay within the toolbar where it can.
Rect DansBarrePlayer(const PlayerInstance* p, Rect r) {
  Rect barre{};
  if (!GetToolbarRect(p, &barre)) return r;
  // The right edge is corrected first and the left last, so a rectangle wider than the bar lines
  // up at the left. In a bar from 0 to 100, 90 to 130 becomes 60 to 100.
  if (r.right > barre.right) OffsetRect(&r, static_cast<int16_t>(barre.right - r.right), 0);
  if (r.left < barre.left) OffsetRect(&r, static_cast<int16_t>(barre.left - r.left), 0);
  return r;
}

template <typename Dessin>
void MontreJaugePlayer(PlayerInstance* p, const Rect& jauge, Dessin dessine) {
  Rect barre{};
  if (!p->toolbarShown || !GetToolbarRect(p, &barre) || EmptyRect(&jauge)) return;
  // When the port is a window, it must still be in the window list before it is drawn into: a
  // closed window would leave a dangling pointer.
  if (p->port != nullptr && !(p->portIsWindow && !IsWindowInList(reinterpret_cast<WindowPtr>(p->port)))) {
    GrafPtr avant = nullptr;
    GetPort(&avant);
    SetPort(p->port);
    dessine();
    SetPort(avant);
  }
  UnionRect(&barre, &jauge, &p->valuePopupRect);
  // Set again at each call, so repeated changes keep the gauge up until 2 seconds after the last
  // one.
  p->valuePopupDeadline = TickCount() + 120;
}

}  // namespace

// The volume is a percentage of the document's own, from 0 to 200. With a document volume of 80,
// 150 gives 120, and 200 gives 160, which is cut to 127.
void SetPlayerVolume(int16_t v) {
  PlayerInstance* p = P();
  v = std::min<int16_t>(v, 200);
  DocumentPartition* doc = p->document;
  if (v < 0) {
    if (doc != nullptr) doc->fichier.postTraitement.Volume = 0;
    gGlue.volumeJukebox = 0;
  } else {
    if (doc != nullptr)
      doc->fichier.postTraitement.Volume = static_cast<int16_t>(std::clamp(p->documentVolume * v / 100, 0, 127));
    gGlue.volumeJukebox = v;
  }
  // Redrawn before the gauge, which lies over the toolbar and would be painted out by a later
  // redraw.
  RedessinePlayer(p);
  // The volume gauge in the volume button's place, its value box below.
  const Rect bouton = RectBouton(p, 6);
  const int16_t milieu = static_cast<int16_t>((bouton.left + bouton.right) / 2);
  // At least 40 pixels wide around the button's middle: a button from 100 to 120 gives a gauge
  // from 90 to 130. The extra 14 pixels below are for the value box.
  const Rect jauge{bouton.top, std::min<int16_t>(bouton.left, static_cast<int16_t>(milieu - 20)),
                   static_cast<int16_t>(bouton.bottom + 14), std::max<int16_t>(bouton.right, static_cast<int16_t>(milieu + 20))};
  const int16_t valeur = static_cast<int16_t>(std::max<int16_t>(v, 0));
  MontreJaugePlayer(p, jauge, [&] { DessineCurseurPopup(valeur, bouton, 0, 200); });
}

int16_t ChangePlayerTempo(bool faster) {
  PlayerInstance* p = P();
  // The player's own tempo comes first, then the score's, then 120. One call moves it by 10 within
  // 10 to 300, so 295 going faster stops at 300.
  int32_t tempo = p->tempo;
  if (tempo == 0 && p->document != nullptr && p->document->currentScore != nullptr)
    tempo = static_cast<int32_t>(GetTempoPartition(p->document->currentScore));
  if (tempo == 0) tempo = 120;
  tempo = std::clamp(tempo + (faster ? 10 : -10), 10, 300);
  SuitTempoPopup(p, true, static_cast<int16_t>(tempo));
  SuitTempoPopup(p, false, static_cast<int16_t>(tempo));
  // A bar 160 x 12 centred on the tempo button, 2 pixels below its top, its thumb at the tempo;
  // the value in a box under the button.
  const Rect bouton = RectBouton(p, 11);
  const int16_t milieu = static_cast<int16_t>((bouton.left + bouton.right) / 2);
  const Rect barre = DansBarrePlayer(p, Rect{static_cast<int16_t>(bouton.top + 2), static_cast<int16_t>(milieu - 80),
                                              static_cast<int16_t>(bouton.top + 14), static_cast<int16_t>(milieu + 80)});
  const Rect boite = DansBarrePlayer(p, Rect{bouton.bottom, static_cast<int16_t>(milieu - 20), static_cast<int16_t>(bouton.bottom + 14),
                                             static_cast<int16_t>(milieu + 20)});
  Rect jauge{};
  // The union covers both the bar and the value box, so both lie in the rectangle erased later.
  UnionRect(&barre, &boite, &jauge);
  MontreJaugePlayer(p, jauge, [&] {
    DessineCadre3D(barre, false);
    // One pixel for two units of tempo: 10 puts the thumb at 4, and 300 puts it at 149, where its
    // 8 pixels end at 157 of the bar's 160.
    const int16_t x = static_cast<int16_t>(barre.left + (tempo - 10) / 2 + 4);
    DessineIconePlayer(1858, Rect{static_cast<int16_t>(barre.top + 2), x, static_cast<int16_t>(barre.top + 10),
                                  static_cast<int16_t>(x + 8)});
    DessineValeurPopup(static_cast<int16_t>(tempo), boite);
  });
  return 0;
}

void WindPlayer(int16_t direction) {
  PlayerInstance* p = P();
  if (GetPlayerJouant() != p || p->document == nullptr) return;
  // Both values live outside the loop and are passed by address, so each step goes on from what
  // the last one left.
  int32_t position = std::max(GetPositionLecture(), 1), vitesse = 2048;
  // Runs at least once, then for as long as one of the keys is held. The page and title are
  // refreshed inside because control does not return to the caller meanwhile. Direction 0 makes a
  // single refresh without moving.
  do {
    if (direction != 0) {
      AvanceRapideEtape(&position, &vitesse, direction);
      SetPositionSiLecture(position);
    }
    SuitLecturePage(p);
    if (p->titleShown) DessineTitrePlayer(p);
  } while (direction != 0 && ToucheVentHeld());
}

// Reports off while no document is ready, even if the flag is set.
bool GetMetronome() { return P()->documentReady && P()->metronomeOn; }
// Stores the flag without redrawing; SetMetronome is the call that also updates the display.
void SetMetronomeFlag(bool on) { P()->metronomeOn = on ? 1 : 0; }
int16_t GetMetronomeBars() { return P()->documentReady ? P()->metronomeBars : 0; }
// The field is one byte: without the limit, 300 would be stored as 44.
void SetMetronomeBars(int16_t n) { P()->metronomeBars = static_cast<uint8_t>(std::clamp<int16_t>(n, 0, 255)); }

void IdlePlayer() { PlayerIdle(); }

// Disposes nothing: the instance just forgets the port, after which the gauges are no longer
// drawn.
void DisposePlayerPort() {
  P()->port = nullptr;
  P()->portIsWindow = 0;
}

void SetPlayerAreaFromItem(DialogPtr dialog, int16_t item) {
  if (dialog == nullptr) return;
  int16_t kind = 0;
  Handle h = nullptr;
  Rect r{};
  GetDialogItem(dialog, item, &kind, &h, &r);
  SetPlayerArea(&r);
}

void DrawPlayer(DialogPtr /*dialog*/, int16_t /*item*/) {
  // Resets the pen so that the player's drawing does not depend on what was drawn before it.
  PenNormal();
  PlugInDoDraw();
}

void SetPlayerBackColor() { RGBBackColor24(0x0A2E02); }

int16_t ListeAideLangue(int16_t language) {
  static const int16_t kListes[8] = {340, 341, 341, 342, 343, 341, 341, 344};
  // Language 3 gives 342; a number outside 0 to 7 gives 341, which several languages in the table
  // share.
  return language >= 0 && language < 8 ? kListes[language] : 341;
}

bool GetPlayerHelpText(char* text, size_t size) {
  if (text == nullptr || size == 0) return false;
  // Emptied first, so that the caller has a valid string even when no help is found.
  text[0] = 0;
  PlayerInstance* p = P();
  Point m{};
  GetMouse(&m);
  // The mixer, when shown, is asked first; the buttons are tried only if it has no text for this
  // point.
  if (p->mixerShown && AideMixeur(p, m, text, size)) return true;
  return GetButtonHelpText(p, m, text, size);
}

void TogglePlayerMixer() {
  BasculeMixeur(P());
  RedessinePlayer(P());
}

void SetMetronome(bool on) {
  SetMetronomePlayer(P(), on);
  RedessinePlayer(P());
}

// Reads the flag itself, as GetMetronome would say off without a document and the toggle could
// then only turn it on.
void ToggleMetronome() { SetMetronome(!P()->metronomeOn); }

void ChangePlayerView(int16_t next) { PlugInVueSuivante(P(), next < 0 ? -1 : 1); }

void ToggleViewFilter() { BasculeVueSeule(P()); }

void TogglePlayerLyrics() { ToggleLyricsMode(P()); }

// True means a click in the title strip that is left to the caller. False covers both a click
// passed on to the player and one ignored because no document is ready.
bool ClickPlayer(void* /*host*/, bool allowTitleClick) {
  PlayerInstance* p = P();
  if (!p->documentReady) return false;
  Point m{};
  GetMouse(&m);
  const Rect titre{p->frame.top, p->frame.left, static_cast<int16_t>(p->frame.top + HauteurTitre(p)), p->frame.right};
  if (allowTitleClick && p->titleShown && PtInRect(m, &titre)) return true;
  PlayerClick(m);
  return false;
}

// A negative size is refused, and the limit itself is already too large.
bool PreviewablePlayerSize(int64_t bytes) { return bytes >= 0 && bytes < kTaillePreviewPlayer; }

bool SavePlayerForPreview() {
  if (gGlue.savedInstance != nullptr) IxelDisposeHandle(gGlue.savedInstance);
  gGlue.savedInstance = IxelNewHandle(static_cast<int32_t>(sizeof(PlayerInstance)), FourCC("pnst"));
  // On failure the instance has not been touched yet, so the jukebox keeps its document.
  if (gGlue.savedInstance == nullptr) return false;
  std::memcpy(*gGlue.savedInstance, P(), sizeof(PlayerInstance));
  GetPlayerArea(&gGlue.savedArea);
  // The saved copy owns what the jukebox loaded until it is put back.
  std::memset(P(), 0, sizeof(PlayerInstance));
  // This starts with PlayerUnload, so the record has to be zeroed first: otherwise it would
  // release the documents the saved copy refers to.
  InitEmbeddedPlayer(nullptr);
  return true;
}

void RestorePlayerAfterPreview() {
  PlayerInstance* p = P();
  if (GetPlayerJouant() == p) PlugInStop(p, 0);
  // The preview's document must go before the saved record is copied back, as the copy overwrites
  // its pointers without freeing them.
  ClosePlayerDocument();
  // The close keeps this list while a member is open, so it is disposed separately here.
  if (p->memberList != nullptr) p->memberList = IxelDisposeHandle(p->memberList);
  // Without a saved record the player simply stays closed.
  if (gGlue.savedInstance == nullptr) return;
  std::memcpy(p, *gGlue.savedInstance, sizeof(PlayerInstance));
  gGlue.savedInstance = IxelDisposeHandle(gGlue.savedInstance);
  SetPlayerArea(&gGlue.savedArea);
}
