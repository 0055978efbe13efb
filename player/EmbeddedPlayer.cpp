/*
 * Drives an embedded score player: it turns clicks, drags and idle calls into play, pause and
 * stop, and draws title, toolbar and pages into the host's port. The playing instance is shared
 * through gJouant, which may differ from gPlayer; starting one instance stops the other and leaves
 * it in gPrecedent for PlayerIdle to redraw. Page pictures are kept until LiberePagesPlayer drops
 * them, and the next DessineZonePages renders them again. PlayerIdle has to be called regularly,
 * since it notices the end of a piece and moves on in a member list.
 */
#include "player/GluePlayer.h"
#include "player/HotePlayer.h"
#include "player/SortiesPlayer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/files/ScoreFiles.h"
#include "engine/playback/Playback.h"
#include "engine/audio/TempsLecture.h"
#include "engine/files/Chargement.h"
#include "engine/misc/Misc.h"
#include "engine/paths/VersionApplication.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/instruments/Instruments.h"
#include "engine/playback/Lecteur.h"
#include "engine/score/OrdreJeu.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/TimeModel.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/drawing/IxelPictures.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelCopyBits.h"
#include "toolkit/render/IxelOffscreenResize.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/windows/IxelKeyMap.h"
#include "toolkit/windows/IxelMouseKeys.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

PlayerInstance gPlayer = {};
// Null when nothing plays. A paused instance stays here too, with a pausedPosition other than 0,
// so a test for sounding music needs both.
PlayerInstance* gJouant = nullptr;
PlayerInstance* gPrecedent = nullptr;
bool gDessinHote = false;     // the host's draw command runs
bool gRedessinSeul = false;   // the player drew itself since the host last asked

constexpr int16_t kScrollBar = 14;

int32_t Width(const Rect& r) { return r.right - r.left; }
int32_t Height(const Rect& r) { return r.bottom - r.top; }
// Holds the value at the 16-bit limits instead of wrapping: 40000 becomes 32767, not a negative
// edge.
int16_t C16(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX)); }

}  // namespace

PlayerInstance* GetEmbeddedPlayer() { return &gPlayer; }
PlayerInstance* GetPlayerJouant() { return gJouant; }
// Moves the playing flag with the pointer. The old instance loses it before the new one gets it,
// so passing the same instance again leaves its flag at 1.
void SetPlayerJouant(PlayerInstance* instance) {
  if (gJouant != nullptr) gJouant->playing = 0;
  gJouant = instance;
  if (instance != nullptr) instance->playing = 1;
}
PlayerInstance* GetPlayerPrecedent() { return gPrecedent; }

void PlugInDoDraw() {
  GrafPtr port = nullptr;
  GetPort(&port);
  // Taken again at each host draw and kept for the redraws that the player makes without the host.
  gPlayer.port = port;
  gPlayer.portIsWindow = port != nullptr && IsWindowInList(reinterpret_cast<WindowPtr>(port)) ? 1 : 0;
  // Raised around this one redraw, so that DessineZonePages paints the desktop even when the paper
  // has not moved.
  gDessinHote = true;
  RedessinePlayer(&gPlayer);
  gDessinHote = false;
}

// Takes the score away but leaves the instance usable. Play stops first, because PlugInStop still
// reads the document, and the document is closed after the pictures, the mixer and the lyrics.
// Handles such as playOrder and memberList stay; ResetEmbeddedPlayer frees those.
void PlayerUnload() {
  if (gJouant == &gPlayer) PlugInStop(&gPlayer, 0);
  // The toolbar's icons are read again for the next score.
  ResetBarreOutilsPlayer();
  LiberePagesPlayer(&gPlayer);
  LibereMixeur(&gPlayer);
  DisposeLyricsText(&gPlayer);
  gPlayer.trackingCallback = nullptr;
  if (gPlayer.document) FermeDocumentCache(gPlayer.document);
  gPlayer.document = nullptr;
  gPlayer.playing = 0;
  gPlayer.playCursorRect = Rect{0, 0, 0, 0};
  gPlayer.page = 1;
  gPlayer.pageCount = 0;
}

// Three cases: playing stops, paused resumes, and stopped starts afresh. The result is true just
// when play has started, so a stop gives false as a failed start does.
bool PlayerTogglePlay() {
  bool joue = false;
  if (gJouant == &gPlayer && gPlayer.pausedPosition == 0) {
    PlugInStop(&gPlayer, 0);
  } else {
    // A list played at random starts on a member drawn at random.
    if (gPlayer.memberList != nullptr && gPlayer.memberListMode == 4 && gPlayer.pausedPosition == 0)
      SelectionneMembrePlayer(&gPlayer, MembreApresFin(4, 0, NbMembresPlayer(&gPlayer), Random() & 0x7FFF));
    joue = PlugInPlay(&gPlayer);
  }
  // The play button shows it.
  if (gPlayer.toolbarShown) RedessinePlayer(&gPlayer);
  return joue;
}

namespace {

// The time slider's drag in progress.
struct EtatGlisseTemps {
  uint32_t debut = 0;
  bool boucle = false;
  uint8_t occupe = 0;
  int32_t tick = 0;
};
EtatGlisseTemps gGlisseTemps;
[[maybe_unused]] const bool kResetGlisseTemps = RegisterStateReset(StateLayer::kUpper, [] { gGlisseTemps = EtatGlisseTemps{}; });

// A click on the time slider; false when it is not there.
bool EmbClicCurseurTemps(PlayerInstance* p, Point where) {
  const Rect s = RectCurseurTemps(p);
  if (!p->timeSliderShown || !PtInRect(where, &s)) return false;
  if (gJouant != nullptr && gJouant != p) {
    gPrecedent = gJouant;
    PlugInStop(gJouant, 1);
  }
  if (!EnsureDocument(p)) return false;
  if (IsKeyCodeDown(kShiftKeyCode)) {
    ClicMajBoucle(p, where.h);
    return true;
  }
  // With a play order, the top 16 pixels start a loop drag: for a slider at 100, a click at 115
  // does and one at 116 does not.
  const bool boucle = p->playOrder != nullptr && where.v < s.top + 16;
  if (!boucle && p->loopStart >= 0) {
    // A plain click with a loop set removes it.
    p->loopStart = p->loopEnd = -1;
    p->loopOn = 0;
    PlugInStop(p, 0);
    RedessinePlayer(p);
    return true;
  }
  // busy is saved before it is raised, and a first step runs at once, so a click released without
  // moving still has a tick to play from.
  gGlisseTemps = EtatGlisseTemps{TickCount(), boucle, p->busy, 0};
  p->busy = 1;
  TimeSliderTracking(p, true, where);
  p->trackingCallback = TimeSliderTracking;
  return true;
}

}  // namespace

// Called with stillDown true for the steps of the drag and with false at the release. A step turns
// the mouse into a tick, and into loop measures in a loop drag; the release closes the loop or
// starts play at that tick.
void TimeSliderTracking(PlayerInstance* p, bool stillDown, Point m) {
  if (p == nullptr) return;
  if (stillDown) {
    if (p->document == nullptr) return;
    const Rect s = RectCurseurTemps(p);
    // The floor of 1 keeps the division below from meeting zero on a very narrow slider.
    const int32_t largeur = std::max(s.right - s.left - 8, 1);
    // With 200 usable pixels and 60000 ms, 50 pixels from the left give 15000 ms. The product is
    // made in 64 bits, as a long score can pass 32; left of the slider counts as 0.
    const int32_t ms = std::max<int32_t>(static_cast<int32_t>(static_cast<int64_t>(m.h - s.left) * p->durationMs / largeur), 0);
    gGlisseTemps.tick = TempsDeMs(p, ms, true, nullptr);
    if (gGlisseTemps.boucle) {
      const int16_t mesure = static_cast<int16_t>(std::max(IndexJoueAuTemps(p, gGlisseTemps.tick, nullptr), 0));
      // The first step fixes the loop's start when none is set; later steps leave it and move the
      // end alone.
      if (p->loopStart < 0) p->loopStart = mesure;
      p->loopEnd = static_cast<int16_t>(SauteMesuresSuite(p, mesure));
    }
    DessineBullePosition(p, false);
    return;
  }
  p->busy = gGlisseTemps.occupe;
  if (gGlisseTemps.boucle) {
    FinGlisseBoucle(p, TickCount() - gGlisseTemps.debut);
  } else {
    // Without this a paused player would resume near its pause. Once it is cleared, PlugInPlay
    // makes a fresh start, and the position moves to the tick only if play runs.
    p->pausedPosition = 0;
    if (PlugInPlay(p)) SetPositionSiLecture(std::max(gGlisseTemps.tick, 1));
  }
  RedessinePlayer(p);
}

// A click goes to the first taker: the pending about display, the open mixer, then the toolbar,
// and for no button the chain of page, lyrics, scroll, slider and keyboard handlers. Cases that
// end in break share the popup close and the redraw at the end; cases that return skip both, as
// with PagePlayerRelative, which redraws by itself.
void PlayerClick(Point where) {
  PlayerInstance* p = &gPlayer;
  if (p->aboutPending) {
    p->aboutPending = 0;
    PlugInRedraw(p);
    return;
  }
  if (p->mixerShown && p->documentReady && PlugClickMixer(p, where)) return;
  const int16_t bouton = ToolbarButtonAt(p, where, false, nullptr);
  switch (bouton) {
    case -1:
      // On no enabled button: the time slider, then the page.
      if (ClickPageArea(p, where) || BoutonModeListe(p, where) || ClickLyricsBar(p, where) || ClickLyricsHeader(p, where) ||
          ClickLyricsText(p, where) || ClicDefilement(p, where) || EmbClicCurseurTemps(p, where) || ClicClavierPlayer(p, where))
        return;
      ClicLogo(p, where);
      return;
    case 1:
      PlayerTogglePlay();
      break;
    case 2:
    case 3:
      PlugInAvanceRapide(p, bouton == 3 ? 1 : -1);
      break;
    case 4:
      PlugInPause(p);
      break;
    case 5:
      PlugInStop(p, 0);
      break;
    case 7:
      OuvreMixeur(p);
      return;
    case 8:
      SetTwoPages(!p->twoPages);
      break;
    case 9:
      // The page pictures were rendered with the old setting, so they are dropped and the redraw
      // below renders them again.
      p->measureNumbersShown ^= 1;
      LiberePagesPlayer(p);
      break;
    case 6:
      ReglageVolumePlayer(p);
      return;
    case 11:
      ReglageTempoPlayer(p);
      return;
    case 12:
      AppuiMetronome(p);
      return;
    case 17:
      ReglageZoomPlayer(p);
      return;
    case 20:
      ReglageTranspositionPlayer(p);
      return;
    case 23:
      BasculeChantInactif(p);
      break;
    case 28:
      BasculeVueSeule(p);
      return;
    case 18:
    case 19:
      PlugInTransposePartition(p, bouton == 19 ? 1 : -1);
      return;
    case 15:
    case 16:
      if (p->hasLyrics && p->lyricsMode) {
        // In lyrics mode they choose the lyrics staff.
        PagePlayerRelative(p, static_cast<int16_t>(bouton == 16 ? 1 : -1));
        return;
      }
      p->page = static_cast<int16_t>(p->page + (bouton == 16 ? 1 : -1));
      LiberePagesPlayer(p);
      break;
    case 27:
    case 29:
      PlugInVueSuivante(p, bouton == 29 ? 1 : -1);
      return;
    case 31:
      p->keyboardShown ^= 1;
      RazClavierPlayer(p);
      LiberePagesPlayer(p);
      break;
    case 24:
      ToggleLyricsMode(p);
      return;
    case 10:
      BasculeVueLineaire(p);
      return;
    case 30:
      SetRotation(static_cast<int16_t>(p->rotation >= 3 ? 0 : p->rotation + 1));
      break;
    case 13:
      PlugInMiseEnPage();
      return;
    case 14:
      PlugInPrint(p);
      return;
    case 21:
      PlugInSave(p);
      return;
    case 22:
      PlugInVersionStatus(p);
      PlugInAbout(p);
      return;
    case 25:
      PlugInMailAuteur(p);
      return;
    case 26:
      PlugInFullScreen(p);
      return;
    default:
      PlugInInfo(p);
      return;
  }
  ClosePopupAndBalloon(p);
  RedessinePlayer(p);
}

namespace {

// The host's selection of a member (null: the player opens it itself).
bool (*gRappelMembre)(int32_t index) = nullptr;
[[maybe_unused]] const bool kResetRappelMembre = RegisterStateReset(StateLayer::kUpper, [] { gRappelMembre = nullptr; });

}  // namespace

void SetRappelMembrePlayer(bool (*select)(int32_t index)) { gRappelMembre = select; }

// index counts from 0, while memberNumber counts from 1: index 2 opens member 3. With a host
// callback the host does the opening and its answer is returned as it is.
bool SelectionneMembrePlayer(PlayerInstance* p, int32_t index) {
  if (p == nullptr || index < 0 || index >= NbMembresPlayer(p)) return false;
  if (gRappelMembre != nullptr) return gRappelMembre(index);
  EntreeJukeboxPlayer entry{};
  std::snprintf(entry.folder, sizeof entry.folder, "%s", p->baseLocation);
  std::snprintf(entry.fileName, sizeof entry.fileName, "%s", p->localFileName);
  entry.memberNumber = static_cast<int16_t>(index + 1);
  if (const EntreeMembrePlayer* m = MembrePlayer(p, index)) std::snprintf(entry.title, sizeof entry.title, "%s", m->title);
  return OpenPlayerEntry(&entry, false, true);
}

// Runs when a piece of a member list has ended. What belongs to the old piece is dropped first,
// tempo and transposition included, but mode 1 keeps the mixer. Mode 5 goes to the following
// member and calls no play; the other modes let MembreApresFin choose, then play.
void SuitListeMembres(PlayerInstance* p, bool loaded) {
  if (p == nullptr || p->memberList == nullptr) return;
  const int16_t mode = p->memberListMode;
  p->tempo = 0;
  p->transposeRequest = p->instrumentTransposeRequest = 0;
  if (mode != 1) LibereMixeur(p);
  LiberePagesPlayer(p);
  DisposeLyricsText(p);
  if (!loaded) return;
  const int32_t n = NbMembresPlayer(p), courant = std::max<int32_t>(p->memberNumber, 1) - 1;
  if (mode == 5) {
    if (courant + 1 < n) SelectionneMembrePlayer(p, courant + 1);
    gPrecedent = p;
    return;
  }
  const int32_t suivant = MembreApresFin(mode, courant, n, Random() & 0x7FFF);
  if (suivant < 0) return;
  if (suivant != courant && !SelectionneMembrePlayer(p, suivant)) return;
  // The old document goes and the pause is cleared, so PlugInPlay gets its document through
  // EnsureDocument and makes a fresh start.
  PlugInDisposeDoc(p);
  p->pausedPosition = 0;
  if (PlugInPlay(p)) gPrecedent = p;
}

// Least form: no singing pace (no singing engine); the drags other than the mixer's, the page's
//   and the time slider's run to their release in the click.
void PlayerIdle() {
  // The instance a start of another stopped, or a list left on another member, shows it whole.
  if (gPrecedent != nullptr) {
    // The pointer is emptied before the redraw, so an instance set there meanwhile is kept for the
    // next call.
    PlayerInstance* q = gPrecedent;
    gPrecedent = nullptr;
    PlugInRedraw(q);
  }
  if (gPlayer.trackingCallback != nullptr) {
    // A drag (mixer, page, time slider): a step while the button is held, a last one at the release.
    Point m{};
    GrafPtr avant = nullptr;
    GetPort(&avant);
    // GetMouse answers in the current port's coordinates, so the player's port is set for the
    // reading and the earlier one put back.
    if (gPlayer.port != nullptr) SetPort(gPlayer.port);
    GetMouse(&m);
    SetPort(avant);
    SuitSourisMixeur(&gPlayer, Button(), m);
  }
  if (gJouant != nullptr) {
    // The playback task: the modal hosts (the file selector) run no loop of the shell's.
    IdleLecture();
    PlayerInstance* p = gJouant;
    // Paused: nothing plays, nothing ends.
    if (p->pausedPosition != 0) return;
    // The end is found by polling: the score is no longer being played, or the document has gone.
    if (p->document == nullptr || !EstPartitionJouee(p->document->currentScore)) {
      // The end of play: stopped, back on page 1 without a cursor.
      const bool charge = p->document != nullptr;
      PlugInStop(p, 0);
      if (charge) {
        p->page = 1;
        LiberePagesPlayer(p);
        RedessinePlayer(p);
      }
      if (p->memberList != nullptr) SuitListeMembres(p, charge);
      return;
    }
  }
  if (gJouant == &gPlayer && gPlayer.document != nullptr) SuitLecturePage(&gPlayer);
  if (!gPlayer.aboutPending) {
    if (!gPlayer.noTooltips && gPlayer.documentReady) UpdateHelpBalloon(&gPlayer);
    if (gPlayer.documentReady) DessineBullePosition(&gPlayer, true);
  }
  if (gPlayer.keyboardShown && gPlayer.document != nullptr) AnimeClavierPlayer(&gPlayer);
  if (gJouant == &gPlayer) DessineVumetresMixeur(&gPlayer);
  ExpireJaugeValeur(&gPlayer, TickCount());
}

int32_t PlayerEndTimeMs() {
  if (gPlayer.document == nullptr || gPlayer.document->currentScore == nullptr) return 0;
  PartitionHandle score = gPlayer.document->currentScore;
  return TicksEnMillisecondes(score, GetTempsFinPartition(score), 1);
}

namespace {

// The loop the next fresh play takes: by measures (times -1) or by times, both ends included.
struct BoucleKitPlayer {
  // Waits for a fresh play; PlugInPlay clears it once the loop is written into the score.
  bool on = false;
  int16_t mesureDebut = -1, mesureFin = -1;
  int32_t tempsDebut = -1, tempsFin = -1;
};
BoucleKitPlayer gBoucleKit;
[[maybe_unused]] const bool kResetBoucleKit = RegisterStateReset(StateLayer::kUpper, [] { gBoucleKit = BoucleKitPlayer{}; });

// The play range of a loop written into the score as the range play reads it.
void EcritBoucleKitPartition(PartitionHandle score, const BoucleKitPlayer& b) {
  // The end is exclusive: times 100 to 199 give 100 and 200, and measures 2 to 4 run from the
  // start of measure 2 to the start of measure 5. The clamp goes up to n, one past the last
  // measure, so a loop can take in the last one.
  int32_t debut = b.tempsDebut, fin = b.tempsFin + 1;
  if (b.mesureDebut >= 0) {
    const int32_t n = (*score)->measureCount;
    debut = GetTempsDebutMesure(score, std::clamp<int32_t>(b.mesureDebut, 0, n));
    fin = GetTempsDebutMesure(score, std::clamp<int32_t>(b.mesureFin + 1, 0, n));
  }
  (*score)->selectionStart = debut;
  (*score)->selectionEnd = fin;
}

}  // namespace

void SetBoucleTemps(int32_t debut, int32_t fin) {
  gBoucleKit = BoucleKitPlayer{true, -1, -1, debut, fin};
}

void SetBoucleMesures(int16_t debut, int16_t fin) {
  gBoucleKit = BoucleKitPlayer{true, debut, fin, -1, -1};
}

bool GetBouclePlayer() { return gBoucleKit.on; }

// Least form: no singing engine, so the singing flag is not set.
bool PlugInPlay(PlayerInstance* instance) {
  // The order matters here: another player is stopped before this one loads its document, and the
  // instruments, mixer and loop go into the score before the music starts. pausedPosition is
  // cleared once a start has been tried, whether or not it worked.
  if (instance == nullptr) return false;
  RazClavierPlayer(instance);
  if (!instance->playAllowed) return false;
  SetPlayerCourant(instance);
  if (gJouant != nullptr && gJouant != instance) {
    gPrecedent = gJouant;
    OublieCurseurJeu(gJouant);
    StoppeLecture(1, 0);
    SetPlayerJouant(nullptr);
  }
  if (!EnsureDocument(instance) || instance->document->currentScore == nullptr) return false;
  DocumentPartition* doc = instance->document;
  PartitionHandle score = doc->currentScore;
  const int32_t pause = instance->pausedPosition;
  // Erased while its rectangle is still known; that is emptied two lines below.
  if (pause != 0 && gJouant == instance) EffaceCurseurJeu(instance);
  SetPlayerJouant(instance);
  instance->playCursorRect = Rect{0, 0, 0, 0};
  GrafPtr saved = nullptr;
  GetPort(&saved);
  AppliqueInstruments(doc, true);
  PrepareMetronomePlayer(instance);
  (*score)->playbackOptions[OptionBoucleLecture] = instance->loopOn;
  (*score)->jeuPorteesVisibles = instance->viewFilter;
  AppliqueMixeur(instance);
  ApplyLyricsBalance(instance);
  // A valid measure range wins over a time range: loopStart 3 with loopEnd 5 takes measures, while
  // -1 and -1 go on to the times. With neither, a loop already asked for through SetBoucleTemps or
  // SetBoucleMesures stays.
  if (instance->loopEnd < 0 || instance->loopEnd < instance->loopStart) {
    if (instance->loopTimeStart < instance->loopTimeEnd) SetBoucleTemps(instance->loopTimeStart, instance->loopTimeEnd);
  } else {
    SetBoucleMesures(instance->loopStart, instance->loopEnd);
  }
  bool ok = false;
  if (pause != 0) {
    // A resume: the music restarts 35000 ticks before the pause.
    doc->positionLectureTenue = std::max(pause - 35000, 0);
    SetOptionLecture(score, 0);
    PrepareMetronomePlayer(instance);
    ok = DemarreLectureDocument(doc);
  } else {
    const bool boucle = GetBouclePlayer();
    if (boucle) {
      EcritBoucleKitPartition(score, gBoucleKit);
      // Serves once: a later fresh play loops only if a loop is set again.
      gBoucleKit.on = false;
      doc->positionLectureTenue = 0;
    }
    SetOptionLecture(score, boucle ? 1 : 0);
    (*score)->playbackOptions[OptionBoucleLecture] = boucle ? 1 : 0;
    ok = DemarreLecture(doc);
  }
  instance->pausedPosition = 0;
  SetPort(saved);
  // gJouant was set before the start was tried, so a failure has to take it back, or PlayerIdle
  // would treat the piece as ended.
  if (!ok) SetPlayerJouant(nullptr);
  return ok;
}

// One step of a fast move, with direction 1 or -1. From position 10000 at speed 2048, forward
// gives 12048 and backward 7952, and the next step moves 2058. The position does not go below 1.
void AvanceRapideEtape(int32_t* position, int32_t* vitesse, int16_t direction) {
  if (position == nullptr || vitesse == nullptr) return;
  *position = std::max<int32_t>(*position + direction * *vitesse, 1);
  // The last rise starts from 8191 or less, so a speed that began at 2048 climbs by tens and stays
  // at 8198.
  if (*vitesse <= 8191) *vitesse += 10;
}

// Moves the place while the button is held, with the music stopped, then starts it again there.
// The instance's document must be the current one and its score playing; otherwise the call
// returns false and changes nothing.
bool PlugInAvanceRapide(PlayerInstance* instance, int16_t direction) {
  if (instance == nullptr || instance->document == nullptr || !EstPartitionCourante(instance->document) ||
      !EstPartitionJouee(instance->document->currentScore))
    return false;
  int32_t position = std::max(GetPositionLecture(), 1), vitesse = 2048;
  StoppeLecture(1, 0);
  // The cursor shows the place while the button is held.
  SetPlayerJouant(instance);
  while (Button()) {
    AvanceRapideEtape(&position, &vitesse, direction);
    MontreCurseurJeu(instance, position);
    uint32_t fin = 0;
    Delay(1, &fin);
  }
  EffaceCurseurJeu(instance);
  instance->playCursorRect = Rect{0, 0, 0, 0};
  const bool ok = DemarreLecture(instance->document);
  if (ok) SetPositionSiLecture(position);
  else SetPlayerJouant(nullptr);
  return ok;
}

void PlugInPause(PlayerInstance* instance) {
  if (instance == nullptr) return;
  if (instance->pausedPosition != 0) {
    PlugInPlay(instance);
    return;
  }
  if (instance->document == nullptr || !EstPartitionJouee(instance->document->currentScore)) return;
  // Paused: the instance stays the playing one, its cursor where the music stopped.
  instance->pausedPosition = std::max(GetPositionLecture(), 1);
  // The position had to be read before this stop. It is at least 1 because 0 stands for not
  // paused.
  StoppeLecture(1, 0);
  // Keeps gJouant here, so PlayerIdle sees the pause and does not take the silence for the end of
  // the piece.
  SetPlayerJouant(instance);
}

// Returns true just when music was being played. The rest of the state is reset in either case, so
// the call also ends a pause and tidies an instance whose piece ran out.
bool PlugInStop(PlayerInstance* instance, int16_t stopKind) {
  if (instance == nullptr) return false;
  bool stopped = false;
  if (instance->document != nullptr && EstPartitionJouee(instance->document->currentScore)) {
    StoppeLecture(stopKind, 0);
    EffaceCurseurJeu(instance);
    stopped = true;
  }
  // A paused play's cursor is still on the page; a play that ended by itself left the
  // cursor's pixels to the next redraw.
  if (!stopped && instance->pausedPosition != 0 && gJouant == instance) EffaceCurseurJeu(instance);
  OublieCurseurJeu(instance);
  instance->pausedPosition = 0;
  // The time slider's thumb back at the start.
  instance->sliderPosition = 0;
  if (gJouant == instance) SetPlayerJouant(nullptr);
  instance->playing = 0;
  return stopped;
}

Rect RectZonePageVisible(const PlayerInstance* instance) {
  Rect r = RectZonePage(instance);
  if (instance == nullptr) return r;
  if (instance->scrollVMax >= 0) r.bottom = C16(r.bottom - kScrollBar);
  if (instance->scrollHMax >= 0) r.right = C16(r.right - kScrollBar);
  return r;
}

namespace {

// A quarter-turned copy of a 32-bit offscreen (turns clockwise, 1..3); null when it cannot be made.
PortRecord* TourneOffscreen(PortRecord* src, int16_t turns) {
  Rect b{};
  GetPortBoundsRect(src, &b);
  const int32_t w = Width(b), h = Height(b);
  const bool impair = turns % 2 != 0;
  PortRecord* dst = NewOffscreenPort(C16(impair ? h : w), C16(impair ? w : h), 32, 1);
  if (dst == nullptr) return nullptr;
  for (int32_t y = 0; y < h; ++y) {
    const uint32_t* s = reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(src->drawBase) + static_cast<int64_t>(y) * src->rowBytes);
    for (int32_t x = 0; x < w; ++x) {
      // For a source 4 wide and 3 high, one turn takes the top left pixel to x 2, y 0, the top
      // right corner; three turns take it to x 0, y 3, the bottom left.
      const int32_t dx = turns == 1 ? h - 1 - y : turns == 2 ? w - 1 - x : y;
      const int32_t dy = turns == 1 ? x : turns == 2 ? h - 1 - y : w - 1 - x;
      reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(dst->drawBase) + static_cast<int64_t>(dy) * dst->rowBytes)[dx] = s[x];
    }
  }
  return dst;
}

}  // namespace

// The page's picture into its screen rectangle `page` (already turned), on its paper colour:
// through an offscreen drawn larger (oversampling) and turned when asked; the visible part
// alone when the page is upright. In the offscreen, fleches 1 (a pair's left page) or 2 (its
// right page) draws the page-turn mark in its outer lower corner under the picture, a cross with
// fin (no page further that way).
void DessinePagePlayer(PlayerInstance* p, PicHandle picture, const Rect& page, const Rect& visible, const RGBColor& paper,
                       int16_t fleches, bool fin) {
  const int16_t tours = static_cast<int16_t>(p->rotation & 3);
  // The plain case draws straight into the port, on the paper the caller has painted, and leaves
  // out the page-turn mark.
  if (p->antialias == 0 && tours == 0) {
    DrawPicture(picture, &page);
    return;
  }
  int32_t k = p->antialias == 2 ? 3 : p->antialias == 0 ? 1 : 2;
  // The upright page, and the part of it to draw.
  const bool impair = tours % 2 != 0;
  // page is already turned, so its sides are swapped back: a rectangle 800 wide and 600 high after
  // one turn comes from a page 600 wide and 800 high.
  const int32_t w = impair ? Height(page) : Width(page), h = impair ? Width(page) : Height(page);
  Rect part{0, 0, C16(h), C16(w)};
  if (tours == 0) {
    Rect vu{};
    if (!SectRect(&page, &visible, &vu)) return;
    part = Rect{C16(vu.top - page.top), C16(vu.left - page.left), C16(vu.bottom - page.top), C16(vu.right - page.left)};
  }
  // Counted for the limit of 24 million pixels on the offscreen: a part of 2000 by 1500 is 3
  // million, 27 million at factor 3, so the factor falls to 2, with 12 million.
  const int64_t pixels = static_cast<int64_t>(Width(part)) * Height(part);
  if (pixels <= 0) return;
  while (k > 1 && pixels * k * k > 24'000'000) --k;
  PortRecord* grand = NewOffscreenPort(C16(Width(part) * k), C16(Height(part) * k), 32, 1);
  if (grand == nullptr) {
    DrawPicture(picture, &page);
    return;
  }
  GrafPtr ecran = nullptr;
  GetPort(&ecran);
  SetPort(grand);
  RGBForeColor(&paper);
  Rect tout{};
  GetPortBoundsRect(grand, &tout);
  PaintRect(&tout);
  ForeColor(kBlackColor);
  // The whole page at the enlarged scale, shifted so that the part starts at 0: with part.top 100,
  // h 800 and k 2 it runs from -200 to 1400, and the port cuts off the rest.
  const Rect cible{C16(-part.top * k), C16(-part.left * k), C16((h - part.top) * k), C16((w - part.left) * k)};
  if (fleches != 0) {
    DessineMarquePage(&cible, fleches == 2 ? 1 : 0, fin);
    ForeColor(kBlackColor);
  }
  DrawPicture(picture, &cible);
  SetPort(ecran);
  // net is either a new, reduced port or grand itself, so grand is released only when the two
  // differ.
  PortRecord* net = k > 1 ? ResizeOffscreen(grand, 0, static_cast<float>(Width(part)), static_cast<float>(Height(part))) : grand;
  if (net != grand) DisposePort(grand);
  if (net == nullptr) return;
  PortRecord* tourne = tours != 0 ? TourneOffscreen(net, tours) : net;
  if (tourne != nullptr) {
    Rect source{};
    GetPortBoundsRect(tourne, &source);
    const Rect dest = tours == 0 ? Rect{C16(page.top + part.top), C16(page.left + part.left), C16(page.top + part.bottom),
                                        C16(page.left + part.right)}
                                 : page;
    CopyBits(GetPortBitMapForCopyBits(tourne), GetPortBitMapForCopyBits(ecran), &source, &dest, 0, nullptr);
  }
  // Without a turn, tourne and net are one port, which must be released once.
  if (tourne != net && tourne != nullptr) DisposePort(tourne);
  DisposePort(net);
}


// Finds the first page other than the present one that the music will reach, or 0 when this
// instance does not play or no such page is left. It follows the order of play, so with a repeat
// the answer can be an earlier page.
int16_t PageSuivanteJeu(PlayerInstance* p) {
  DocumentPartition* doc = p != nullptr ? p->document : nullptr;
  PartitionHandle s = doc != nullptr ? doc->currentScore : nullptr;
  if (s == nullptr || GetPlayerJouant() != p || (*s)->measureCount <= 0) return 0;
  const int32_t position = std::max(doc->positionLectureTenue > 0 ? doc->positionLectureTenue : GetPositionLecture(), 0);
  int32_t decalage = 0;
  const int32_t k = MapTempsIndex(s, position, &decalage);
  const int32_t mesure = GetMesureOrdreJeu(s, k);
  if (mesure < 0) return 0;
  // The page now sounding: the start of the measure plus the offset in it. k is a place in the
  // play order, and mesure is the score's measure at that place.
  const int16_t g = PageDuTemps(doc, GetTempsDebutMesure(s, mesure) + std::max(decalage, 0));
  // The measures as the music plays them after this one: the first on another page.
  for (int32_t i = k + 1;; ++i) {
    const int32_t m = GetMesureOrdreJeu(s, i);
    if (m < 0 || m >= (*s)->measureCount) return 0;
    const int16_t page = PageDuTemps(doc, GetTempsDebutMesure(s, m));
    if (page > 0 && page != g) return page;
  }
}

namespace {

// The pair of pages shown: the current page and its neighbour, odd pages on the left; while
// this instance plays, the neighbour is the page the music reaches next.
void ChoisitPaire(PlayerInstance* p, int16_t* gauche, int16_t* droite) {
  *gauche = p->page;
  *droite = 0;
  if (!p->twoPages || p->pageCount <= 1) return;
  const int16_t suivante = PageSuivanteJeu(p);
  if (suivante <= 0 && p->page >= p->pageCount) return;
  // Without a jump in the music, page 3 is paired as 3 and 4, while page 4 goes to the right with
  // page 5 on the left, so going on from 3 changes one side alone.
  const int16_t e = p->page, d = suivante > 0 ? suivante : static_cast<int16_t>(p->page + 1);
  if (e % 2 != 0) {
    *gauche = e;
    *droite = d;
  } else {
    *gauche = d;
    *droite = e;
  }
}

}  // namespace

// Draws the lyrics view, the linear view, a pattern when there is no score, or one or two pages.
// For pages it renders missing pictures, works out scale and place, paints the sheets, then the
// desktop and the frames, and stores the resulting rectangles in the instance.
void DessineZonePages(PlayerInstance* instance) {
  if (instance == nullptr) return;
  const Rect zone = RectZonePage(instance);
  if (EmptyRect(&zone)) return;
  PlayerInstance* p = instance;
  if (DessineVueParoles(p)) return;
  if (p->linearView) {
    DessineVueLineaireSiActive(p);
    DessineBarresDefil(p);
    return;
  }
  DocumentPartition* doc = p->document;
  if (doc == nullptr || doc->currentScore == nullptr) {
    PeintMotif(zone, 300);
    return;
  }
  int16_t gauche = 0, droite = 0;
  ChoisitPaire(p, &gauche, &droite);
  // Pictures are made just when missing, so a change of page or of the picture's content must go
  // through LiberePagesPlayer to be seen.
  if (p->pagePicture == nullptr) {
    p->pagePicture = RendPageDocumentCache(doc, gauche, 0);
    p->pageCount = static_cast<int16_t>(std::clamp<int32_t>(NbEntreesMiseEnPage(doc->currentScore), 0, 9999));
    // Chosen a second time, since the count of pages may just have become known: with pageCount
    // still 0 the first choice is a single page.
    ChoisitPaire(p, &gauche, &droite);
    if (p->rightPicture != nullptr) KillPicture(p->rightPicture);
    p->rightPicture = droite > 0 ? RendPageDocumentCache(doc, droite, 0) : nullptr;
    p->singlePage = p->rightPicture == nullptr ? 1 : 0;
  }
  if (p->pagePicture == nullptr) return;
  const bool paire = p->rightPicture != nullptr;
  // The systems are placed in the picture's frame (the page divided by its setup's scale).
  Rect page{};
  GetRectPageDocumentCache(doc, &page, nullptr);
  Rect paper = page;
  Rect cadre{};
  GetPictureFrame(p->pagePicture, &cadre);
  if (!EmptyRect(&cadre)) page = cadre;
  p->pageRect = page;
  // The margin in the picture's units: 1/60 inch (1.2 points) a unit of the paper in points.
  const double unites = Width(paper) > 0 ? static_cast<double>(Width(page)) / Width(paper) : 1.0;
  const double marge = std::max<int16_t>(p->paperMargin, 0) * 1.2 * unites;
  RgnHandle clip = NewRgn();
  GetClip(clip);
  // The area's edge is the host's (it frames its pane).
  Rect v = RectZonePageVisible(p);
  InsetRect(&v, 1, 1);
  // From here on, each way out must put the saved clip back and dispose of its region.
  if (EmptyRect(&v)) {
    SetClip(clip);
    DisposeRgn(clip);
    return;
  }
  ClipRect(&v);
  // The pages never paint over the mixer's panel.
  if (RgnHandle avant = ExclutMixeurDuClip(p)) DisposeRgn(avant);
  // The page turned: its width and height swap for odd turns; a pair side by side (upright or
  // upside down) or one above the other (turned).
  const bool impair = (p->rotation & 1) != 0;
  const double pw = std::max(1, impair ? Height(page) : Width(page)), ph = std::max(1, impair ? Width(page) : Height(page));
  // Each sheet carries a margin on both sides, so a pair counts four margins across, or down when
  // turned.
  const double larg = paire && !impair ? 2 * pw + 4 * marge : pw + 2 * marge;
  const double haut = paire && impair ? 2 * ph + 4 * marge : ph + 2 * marge;
  double echelle = 1.0;
  // The smaller ratio fits the whole content: an area of 1000 by 700 pixels for 500 by 700 units
  // gives 2 and 1, so 1. Without keepRatio the page is stretched to the area and this scale serves
  // the margin.
  if (p->keepRatio) echelle = std::min(Width(v) / larg, Height(v) / haut);
  const double zoom = p->zoom > 1.0f ? p->zoom : 1.0;
  echelle *= zoom;
  const int32_t m = static_cast<int32_t>(marge * echelle + 0.5);
  const int32_t w = static_cast<int32_t>((p->keepRatio ? pw * echelle : Width(v) - 2 * m));
  const int32_t h = static_cast<int32_t>((p->keepRatio ? ph * echelle : Height(v) - 2 * m));
  const int32_t W = static_cast<int32_t>(paire && !impair ? 2 * w + 4 * m : w + 2 * m);
  const int32_t H = static_cast<int32_t>(paire && impair ? 2 * h + 4 * m : h + 2 * m);
  int32_t left = v.left + (Width(v) - W) / 2, top = v.top + (Height(v) - H) / 2;
  p->contentRect = Rect{0, 0, C16(H), C16(W)};
  // Content wider than the view is placed by the scroll: for W 1500 in a view of 1000, scrollH 50
  // of 100 moves the left edge 250 pixels out.
  if (W > Width(v))
    left = v.left - (p->scrollHMax > 0 ? static_cast<int32_t>(static_cast<int64_t>(W - Width(v)) * p->scrollH / p->scrollHMax) : 0);
  if (H > Height(v))
    top = v.top - (p->scrollVMax > 0 ? static_cast<int32_t>(static_cast<int64_t>(H - Height(v)) * p->scrollV / p->scrollVMax) : 0);
  // Each page's paper and page: the second of a pair beside the first (below when turned).
  const int32_t pasX = paire && !impair ? w + 2 * m : 0, pasY = paire && impair ? h + 2 * m : 0;
  // The first drawn is the left (or upper) page; upside down or turned a quarter back the order swaps.
  const bool inverse = (p->rotation & 3) == 2 || (p->rotation & 3) == 1;
  PicHandle pictures[2] = {p->pagePicture, p->rightPicture};
  int16_t numeros[2] = {gauche, droite};
  if (paire && inverse) {
    std::swap(pictures[0], pictures[1]);
    std::swap(numeros[0], numeros[1]);
  }
  Rect union_{0, 0, 0, 0};
  for (int i = 0; i < (paire ? 2 : 1); ++i) {
    const int32_t x = left + i * pasX, y = top + i * pasY;
    const Rect feuille{C16(y), C16(x), C16(y + h + 2 * m), C16(x + w + 2 * m)};
    const Rect fitted{C16(y + m), C16(x + m), C16(y + m + h), C16(x + m + w)};
    const bool courante = numeros[i] == p->page;
    RGBColor couleur = p->colours.imgBk;
    if (p->invertedDisplay) couleur = !paire || courante ? RGBColor{0xFFFF, 0xFFFF, 0xFFFF} : RGBColor{0xE000, 0xE000, 0xE000};
    else if (paire && !courante) couleur = RGBColor{0xEE00, 0xEE00, 0xDD00};
    RGBForeColor(&couleur);
    PaintRect(&feuille);
    Rect papier{};
    if (SectRect(&feuille, &v, &papier)) {
      ClipRect(&papier);
      // A pair's current page shows the way on: to the previous page on the left, the next on the right.
      const int16_t cote = paire && courante ? static_cast<int16_t>(i == 0 ? 1 : 2) : 0;
      const bool bout = cote == 1 ? numeros[i] <= 1 : numeros[i] >= p->pageCount;
      DessinePagePlayer(p, pictures[i], fitted, papier, couleur, cote, bout);
      ClipRect(&v);
    }
    if (courante) {
      // A page moved on the screen: the cursor goes with the old pixels.
      if (!EqualRect(&fitted, &p->screenPageRect)) OublieCurseurJeu(p);
      p->screenPageRect = fitted;
    }
    if (i == 0) union_ = feuille;
    else UnionRect(&union_, &feuille, &union_);
  }
  if (p->invertedDisplay) InvertRect(&v);
  // The desktop around the paper: below and right always, above and left when centred. Drawn
  // again by the player itself only when the paper moved: the host is then told, since it may
  // have drawn over it.
  const bool papierDeplace = !EqualRect(&union_, &p->paperRect);
  if (!gDessinHote && papierDeplace) gRedessinSeul = true;
  if (gDessinHote || papierDeplace) {
    RGBForeColor(&p->colours.desktop);
    const Rect bas{union_.bottom, v.left, v.bottom, v.right}, droiteR{v.top, union_.right, v.bottom, v.right};
    if (!EmptyRect(&bas)) PaintRect(&bas);
    if (!EmptyRect(&droiteR)) PaintRect(&droiteR);
    if (union_.top > v.top) {
      const Rect dessus{v.top, v.left, union_.top, v.right};
      PaintRect(&dessus);
    }
    if (union_.left > v.left) {
      const Rect gaucheR{v.top, v.left, v.bottom, union_.left};
      PaintRect(&gaucheR);
    }
  }
  RGBForeColor24(0x404040);
  FrameRect(&union_);
  if (paire) {
    // A pair: framed in the desktop's colour, its fold shaded over two thirds of the gap.
    Rect cadre = union_;
    InsetRect(&cadre, -1, -1);
    RGBForeColor(&p->colours.desktop);
    FrameRect(&cadre);
    const Rect premiere{C16(top), C16(left), C16(top + h + 2 * m), C16(left + w + 2 * m)};
    // The gap between the pages is two margins: for m 6 it is 12, and the shade is 2 * 12 / 3 = 8
    // pixels, never under 1.
    DessineOmbrePli(&premiere, static_cast<int16_t>(std::max<int32_t>(1, 2 * (2 * m) / 3)), 1, p->rotation);
    const Rect seconde{C16(top + pasY), C16(left + pasX), C16(top + pasY + h + 2 * m), C16(left + pasX + w + 2 * m)};
    DessineOmbrePli(&seconde, static_cast<int16_t>(std::max<int32_t>(1, 2 * (2 * m) / 3)), 2, p->rotation);
  }
  ForeColor(kBlackColor);
  p->paperRect = union_;
  // The clip held to the pages goes back before the scroll bars are drawn, and the play cursor
  // comes last, over the finished page.
  SetClip(clip);
  DisposeRgn(clip);
  DessineBarresDefil(p);
  InverseCurseurJeu(p);
}

void RedessinePlayer(PlayerInstance* instance) {
  if (instance == nullptr || instance->port == nullptr ||
      (instance->portIsWindow && !IsWindowInList(reinterpret_cast<WindowPtr>(instance->port))))
    return;
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPort(instance->port);
  // The first page picture counts the pages, which the toolbar shows: drawn again then.
  const int16_t pages = instance->pageCount;
  // At most two passes: when the count goes from 0 to 5, the first toolbar was drawn with 0 and
  // the second with 5. An unchanged count ends after one.
  for (int passe = 0; passe < 2; ++passe) {
    DessineTitrePlayer(instance);
    DrawToolbar(instance);
    if (instance->documentReady) DrawTimeSliderThumb(instance, false);
    if (instance->pageShown) DessineZonePages(instance);
    if (instance->pageCount == pages || !instance->toolbarShown) break;
  }
  if (instance->keyboardShown) {
    DessineClavierPlayer(instance);
    DessineCommandesClavier(instance);
  }
  // The mixer over the page area, laid out again.
  if (instance->mixerShown) {
    // Built before it is placed, and after the pages, which it covers.
    ConstruitMixeur(instance);
    PlaceMixeur(instance);
  }
  if (instance->aboutPending && !instance->aboutDialog) DessineAProposPlayer(instance);
  SetPort(saved);
}

void DessinePagesSiVisibles(PlayerInstance* instance) {
  if (instance == nullptr || !instance->pageShown) return;
  // The port drawn in before, while it is still there.
  if (instance->port == nullptr ||
      (instance->portIsWindow && !IsWindowInList(reinterpret_cast<WindowPtr>(instance->port))))
    return;
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPort(instance->port);
  DessineZonePages(instance);
  SetPort(saved);
}

// Call it after a change that the page pictures must show. The pointers are set to null, which
// tells DessineZonePages to render again, and a second call finds nothing to free.
void LiberePagesPlayer(PlayerInstance* instance) {
  if (instance == nullptr) return;
  if (instance->pagePicture != nullptr) KillPicture(instance->pagePicture);
  if (instance->rightPicture != nullptr) KillPicture(instance->rightPicture);
  instance->pagePicture = instance->rightPicture = nullptr;
  instance->singlePage = 0;
}

// Moves by n pages, or by n staves in lyrics mode. A staff is held between 0 and the last one and
// the result is still 1; a page outside 1 to pageCount is refused with 0 and no redraw.
int16_t PagePlayerRelative(PlayerInstance* p, int16_t n) {
  if (p == nullptr) return 0;
  if (p->hasLyrics && p->lyricsMode) {
    p->lyricsStaff = static_cast<int16_t>(std::clamp<int32_t>(p->lyricsStaff + n, 0, std::max(p->lyricsStaffCount - 1, 0)));
    BuildLyricsText(p);
  } else {
    const int32_t page = p->page + n;
    if (page < 1 || page > p->pageCount) return 0;
    p->page = static_cast<int16_t>(page);
    LiberePagesPlayer(p);
  }
  RedessinePlayer(p);
  return 1;
}

// Turned into a relative move: page 5 asked from page 3 is a move of 2. In lyrics mode n is a
// staff index counted from 0.
int16_t PagePlayerAbsolue(PlayerInstance* p, int16_t n) {
  if (p == nullptr) return 0;
  if (p->hasLyrics && p->lyricsMode) return PagePlayerRelative(p, static_cast<int16_t>(n - p->lyricsStaff));
  return PagePlayerRelative(p, static_cast<int16_t>(n - p->page));
}

void PasZoomPlayer(PlayerInstance* p, bool up) {
  if (p == nullptr) return;
  float& z = p->hasLyrics && p->lyricsMode ? p->lyricsScale : p->zoom;
  z = std::clamp(z + (up ? 0.02f : -0.02f), 0.5f, 4.0f);
  RedessinePlayer(p);
}

void ReglageZoomPlayer(PlayerInstance* p) {
  if (p == nullptr) return;
  if (gJouant != nullptr) gJouant->playCursorRect = Rect{0, 0, 0, 0};
  EtatCurseurPopup& c = *GetCurseurPopup();
  const bool paroles = p->hasLyrics && p->lyricsMode;
  c.savedZoom = paroles ? p->lyricsScale : p->zoom;
  c.savedScrollH = p->scrollH;
  c.savedScrollV = p->scrollV;
  // The drag redraws at double oversampling at most.
  const uint8_t lissage = p->antialias;
  // The reduced value holds for the drag alone; the saved one returns before the last
  // SuitZoomPopup, which is called with false for the release.
  p->antialias = std::min<uint8_t>(lissage, 1);
  Point souris{};
  GetMouse(&souris);
  OuvreCurseurPopup(souris.h, souris.v, static_cast<int16_t>(c.savedZoom * 100 + 0.5f), 50, 400, "Zoom");
  // Set before the loop, so a button already released still ends with the starting zoom: 1.25
  // gives 125.
  int16_t v = static_cast<int16_t>(c.savedZoom * 100 + 0.5f);
  while (Button()) {
    v = ValeurCurseurPopup();
    SuitZoomPopup(p, true, v);
    uint32_t fin = 0;
    Delay(1, &fin);
  }
  p->antialias = lissage;
  SuitZoomPopup(p, false, v);
}

// The score and the handles are released first, since clearing the memory loses their pointers.
// PlayerInstance has to stay a plain record for this memset, and InitEmbeddedPlayer then sets the
// starting values.
int32_t ResetEmbeddedPlayer() {
  PlayerUnload();
  if (gPlayer.measureTable != nullptr) IxelDisposeHandle(gPlayer.measureTable);
  if (gPlayer.tempoMapPlayed != nullptr) IxelDisposeHandle(gPlayer.tempoMapPlayed);
  if (gPlayer.tempoMap != nullptr) IxelDisposeHandle(gPlayer.tempoMap);
  if (gPlayer.playOrder != nullptr) IxelDisposeHandle(gPlayer.playOrder);
  if (gPlayer.memberList != nullptr) IxelDisposeHandle(gPlayer.memberList);
  // The state of a player initialised for no window.
  std::memset(&gPlayer, 0, sizeof gPlayer);
  InitEmbeddedPlayer(nullptr);
  gJouant = nullptr;
  gPrecedent = nullptr;
  gDessinHote = gRedessinSeul = false;
  return 0;
}

void SetPlayerNeedsRedraw() { gRedessinSeul = true; }

bool PlayerRedrewItself() {
  const bool r = gRedessinSeul;
  gRedessinSeul = false;
  return r;
}

// The first case that holds decides the text: a download error, no document available (empty text,
// green), a title with its pieces, or a name not found. foreground may be null; otherwise it
// receives the colour that goes with the text.
void TexteTitrePlayer(const PlayerInstance* p, char* text, size_t size, RGBColor* foreground) {
  if (text == nullptr || size == 0) return;
  text[0] = 0;
  if (p == nullptr) return;
  const bool joue = p == GetPlayerJouant();
  if (foreground != nullptr) *foreground = joue ? p->colours.titleFrPlay : p->colours.titleFr;
  const RGBColor rouge{0xF000, 0, 0}, vert{0, 0xA000, 0};
  size_t n = 0;
  char piece[320];
  // Each piece formatted from its own literal, then added while room is left.
  auto ajoute = [&]() {
    const size_t k = std::strlen(piece);
    // One byte is held back for the end mark and n stays at most size - 1, so a long piece is cut
    // and later ones add nothing.
    const size_t m = std::min(k, size - 1 - n);
    std::memcpy(text + n, piece, m);
    n += m;
    text[n] = 0;
  };
  if (p->downloadError) {
    if (foreground != nullptr) *foreground = rouge;
    if (p->downloadErrorDetail) std::snprintf(piece, sizeof piece, "Download error on '%s'.", p->documentName), ajoute();
    else std::snprintf(piece, sizeof piece, "Download error."), ajoute();
    return;
  }
  if (!p->documentAvailable) {
    if (foreground != nullptr) *foreground = vert;
    return;
  }
  if (p->displayTitle[0] != 0) {
    std::snprintf(piece, sizeof piece, "%s |", p->displayTitle), ajoute();
    if (p->viewName[0] != 0) std::snprintf(piece, sizeof piece, " %s |", p->viewName), ajoute();
    const int32_t ms = p->showTime && p->document != nullptr && joue ? GetPlayTimeMs(p) : -1;
    if (ms >= 0) {
      // Rounded to the nearest second: 59500 ms gives 60, written 01:00. Minutes start again after
      // an hour, so 3725 seconds are written 02:05.
      const long s = (static_cast<long>(ms) + 500) / 1000;
      if (s >= 0) std::snprintf(piece, sizeof piece, " %02ld:%02ld |", (s / 60) % 60, s % 60), ajoute();
    }
    if (p->showDuration) {
      const long ms = p->durationMs;
      // The duration is cut, not rounded: 59500 ms gives 00:59. Whole hours are taken off the
      // minutes, so 3725000 ms gives 62 - 60 = 2 minutes and 5 seconds.
      std::snprintf(piece, sizeof piece, " (%02ld:%02ld) |", ms / 60000 - (ms / 3600000) * 60, ms / 1000 - (ms / 60000) * 60);
      ajoute();
    }
    if (p->pageShown && !p->lyricsMode && !p->linearView) std::snprintf(piece, sizeof piece, " page %d/%d |", p->page, p->pageCount), ajoute();
    if (p->showSize) std::snprintf(piece, sizeof piece, " [%ldKb] |", static_cast<long>(p->documentSize / 1024)), ajoute();
    return;
  }
  if (p->documentName[0] != 0) {
    if (foreground != nullptr) *foreground = rouge;
    std::snprintf(piece, sizeof piece, "<%s not found>", p->documentName), ajoute();
  }
}

int16_t HauteurTitre(const PlayerInstance* p) {
  return p != nullptr && p->titleShown && p->toolbarShown ? p->titleHeight2 : 0;
}

void DessineTitrePlayer(PlayerInstance* p) {
  if (p == nullptr || p->document == nullptr || HauteurTitre(p) <= 0) return;
  char texte[600];
  RGBColor avant{};
  TexteTitrePlayer(p, texte, sizeof texte, &avant);
  RGBColor fore{};
  GetForeColor(&fore);
  // DessineBandeauTitre takes the text's colour from the port's fore colour, so it is set before
  // the call.
  RGBForeColor(&avant);
  DessineBandeauTitre(p, texte);
  RGBForeColor(&fore);
  RGBBackColor24(0xFFFFFF);
}

void DessineBandeauTitre(PlayerInstance* p, const char* text) {
  if (p == nullptr || text == nullptr) return;
  char texte[600];
  std::snprintf(texte, sizeof texte, "%s", text);
  // Control characters become spaces; the unsigned cast keeps bytes from 128 up from counting as
  // negative.
  for (char* c = texte; *c != 0; ++c)
    if (static_cast<unsigned char>(*c) < 32) *c = ' ';
  RGBColor fore{}, back{};
  GetForeColor(&fore);
  GetBackColor(&back);
  const Rect bande{C16(p->frame.top + 1), C16(p->frame.left + 1), C16(p->frame.top + 1 + p->titleHeight2),
                   C16(p->frame.right - 1)};
  const RGBColor fond = p == GetPlayerJouant() ? p->colours.titleBkPlay : p->colours.titleBk;
  const bool ombre = p->buttonStyle == 3;
  if (ombre) {
    DessineBandeau(p, bande, fond, fond);
    const Rect logo{C16(bande.top), C16(bande.right - 24), C16(bande.top + 17), C16(bande.right - 4)};
    DessineIconePlayer(2040, logo);
  } else {
    RGBForeColor(&fond);
    PaintRect(&bande);
  }
  TextFont(3);
  TextFace(1);
  TextSize(p->titleFontSize2);
  FontInfo fi{};
  GetFontInfo(&fi);
  // Centres the text: a band from 0 to 20 with ascent 12 and descent 4 gives 10 + 4 + 1 = 15.
  const int16_t base = C16((bande.top + bande.bottom) / 2 + (fi.ascent - fi.descent) / 2 + 1);
  // A lighter copy one pixel right and lower, then the text.
  auto eclaircit = [](uint16_t c) { return static_cast<uint16_t>(c + (0xFFFF - c) * 0.7); };
  // Each part goes seven tenths of the way to white: 0 becomes 45874.
  const RGBColor clair{eclaircit(fond.red), eclaircit(fond.green), eclaircit(fond.blue)};
  RGBForeColor(&clair);
  MoveToDrawCString(C16(bande.left + 5), base, texte);
  RGBForeColor(&fore);
  MoveToDrawCString(C16(bande.left + 4), C16(base - 1), texte);
  Point plume{};
  GetPen(&plume);
  // The shaded style tells the version where the title leaves room.
  if (ombre && plume.h < bande.right - 80) {
    char version[64] = "";
    GetVersionApplication(version, static_cast<int32_t>(sizeof version));
    std::snprintf(texte, sizeof texte, "%s-64b", version);
    TextFace(0);
    TextSize(9);
    const int16_t n = static_cast<int16_t>(std::strlen(texte));
    RGBForeColor24(0xA0A0A0);
    // Placed by its width, so the text ends 28 pixels from the band's right edge, short of the
    // logo, which starts at 24.
    MoveTo(C16(bande.right - 28 - TextWidth(texte, 0, n)), C16(bande.bottom - 6));
    IxelDrawText(texte, 0, n);
  }
  TextFace(0);
  RGBForeColor(&fore);
  RGBBackColor(&back);
}

// Style 3 shades from colour1 and does not use colour2. Other styles fill with colour1 and rule a
// line of colour2 in every third row, so equal colours give a plain band.
void DessineBandeau(PlayerInstance* p, const Rect& rect, const RGBColor& colour1, const RGBColor& colour2) {
  if (p == nullptr || EmptyRect(&rect)) return;
  if (p->buttonStyle == 3) {
    DessineDegrade(rect, colour1);
    return;
  }
  RGBColor fore{};
  GetForeColor(&fore);
  RGBForeColor(&colour1);
  PaintRect(&rect);
  RGBForeColor(&colour2);
  // A band from 0 to 12 gets lines at 1, 4, 7 and 10.
  for (int32_t y = rect.top + 1; y < rect.bottom; y += 3) {
    MoveTo(rect.left, C16(y));
    LineTo(C16(rect.right - 1), C16(y));
  }
  RGBForeColor(&fore);
}
