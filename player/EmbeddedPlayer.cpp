#include "player/EmbeddedPlayer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/files/ScoreFiles.h"
#include "engine/playback/Playback.h"
#include "engine/audio/TempsLecture.h"
#include "engine/files/Chargement.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/playback/Lecteur.h"
#include "engine/score/OrdreJeu.h"
#include "engine/score/Document.h"
#include "toolkit/clock/IxelClock.h"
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
#include "toolkit/windows/IxelMouseKeys.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

PlayerInstance gPlayer = {};
PlayerInstance* gJouant = nullptr;
PlayerInstance* gPrecedent = nullptr;

constexpr int16_t kScrollBar = 14;

int32_t Width(const Rect& r) { return r.right - r.left; }
int32_t Height(const Rect& r) { return r.bottom - r.top; }
int16_t C16(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX)); }

void Defaults(PlayerInstance* p, IxelWindowRecord* window) {
  std::memset(p, 0, sizeof *p);
  p->window = window;
  p->page = 1;
  p->zoom = 1.0f;
  p->scrollHMax = -1;
  p->scrollVMax = -1;
  p->pageShown = 1;
  p->paperMargin = 16;
  p->noTooltips = p->noMailButton = 1;
  p->playAllowed = p->pauseButton = p->stopButton = p->volumeButton = p->forwardButton = p->backwardButton = 1;
  p->titleShown = p->toolbarShown = p->timeSliderShown = 1;
  p->docInfoButton = p->viewsAllowed = p->metronomeShown = p->twoPagesAllowed = 1;
  p->panelStyle = p->buttonStyle = 3;
  p->titleHeight2 = 20;
  p->titleFontSize2 = 12;
  p->showDuration = 1;
  p->documentAvailable = 1;
  p->magic = kMagicPlayer;
  p->loopStart = p->loopEnd = -1;
  SetDefaultColorScheme(p);
}

}  // namespace

PlayerInstance* GetEmbeddedPlayer() { return &gPlayer; }
PlayerInstance* GetPlayerJouant() { return gJouant; }
void SetPlayerJouant(PlayerInstance* instance) {
  if (gJouant != nullptr) gJouant->playing = 0;
  gJouant = instance;
  if (instance != nullptr) instance->playing = 1;
}
PlayerInstance* GetPlayerPrecedent() { return gPrecedent; }

void PlugInDoDraw() {
  GrafPtr port = nullptr;
  GetPort(&port);
  gPlayer.port = port;
  gPlayer.portIsWindow = port != nullptr && IsWindowInList(reinterpret_cast<WindowPtr>(port)) ? 1 : 0;
  RedessinePlayer(&gPlayer);
}

void PlayerUnload() {
  if (gJouant == &gPlayer) PlugInStop(&gPlayer, 0);
  // The toolbar's icons are read again for the next score.
  ResetBarreOutilsPlayer();
  LiberePagesPlayer(&gPlayer);
  if (gPlayer.document) FermeDocumentCache(gPlayer.document);
  gPlayer.document = nullptr;
  gPlayer.playing = 0;
  gPlayer.playCursorRect = Rect{0, 0, 0, 0};
  gPlayer.page = 1;
  gPlayer.pageCount = 0;
}

bool PlayerTogglePlay() {
  bool joue = false;
  if (gJouant == &gPlayer && gPlayer.pausedPosition == 0)
    PlugInStop(&gPlayer, 0);
  else
    joue = PlugInPlay(&gPlayer);
  // The play button shows it.
  if (gPlayer.toolbarShown) RedessinePlayer(&gPlayer);
  return joue;
}

// Least form: of the toolbar's buttons, play, the fast moves, pause, stop and the page turns act
//   (the others, a click in the page and position changes do nothing).
void PlayerClick(Point where) {
  const int16_t bouton = ToolbarButtonAt(&gPlayer, where, false, nullptr);
  switch (bouton) {
    case 1:
      PlayerTogglePlay();
      break;
    case 2:
    case 3:
      PlugInAvanceRapide(&gPlayer, bouton == 3 ? 1 : -1);
      break;
    case 4:
      PlugInPause(&gPlayer);
      break;
    case 5:
      PlugInStop(&gPlayer, 0);
      break;
    case 15:
    case 16:
      gPlayer.page = static_cast<int16_t>(gPlayer.page + (bouton == 16 ? 1 : -1));
      LiberePagesPlayer(&gPlayer);
      break;
    default:
      return;
  }
  RedessinePlayer(&gPlayer);
}

// Least form: the end of play and the page follow only (no member list, singing pace, drag
//   tracking, help balloons, keyboard strip or value gauges).
void PlayerIdle() {
  if (gJouant != nullptr) {
    // The playback task: the modal hosts (the file selector) run no loop of the shell's.
    IdleLecture();
    PlayerInstance* p = gJouant;
    // Paused: nothing plays, nothing ends.
    if (p->pausedPosition != 0) return;
    if (p->document == nullptr || !EstPartitionJouee(p->document->currentScore)) {
      // The end of play: stopped, back on page 1 without a cursor.
      PlugInStop(p, 0);
      if (p->document != nullptr) {
        p->page = 1;
        LiberePagesPlayer(p);
        RedessinePlayer(p);
      }
      return;
    }
  }
  if (gJouant == &gPlayer && gPlayer.document != nullptr) SuitLecturePage(&gPlayer);
}

int32_t PlayerEndTimeMs() {
  if (gPlayer.document == nullptr || gPlayer.document->currentScore == nullptr) return 0;
  PartitionHandle score = gPlayer.document->currentScore;
  return TicksEnMillisecondes(score, GetTempsFinPartition(score), 1);
}

// Least form: another playing instance is stopped and the document plays from its start, or
//   resumes before its pause; the keyboard strip, singing, instruments, metronome, loop and the
//   mixer settings are not applied.
bool PlugInPlay(PlayerInstance* instance) {
  if (instance == nullptr) return false;
  if (gJouant != nullptr && gJouant != instance) {
    gPrecedent = gJouant;
    OublieCurseurJeu(gJouant);
    StoppeLecture(1, 0);
    SetPlayerJouant(nullptr);
  }
  if (instance->document == nullptr || instance->document->currentScore == nullptr) return false;
  GrafPtr saved = nullptr;
  GetPort(&saved);
  // A resume: the paused cursor goes, and the music restarts 35000 ticks before the pause.
  const int32_t pause = instance->pausedPosition;
  if (pause != 0 && gJouant == instance) EffaceCurseurJeu(instance);
  SetPlayerJouant(instance);
  instance->playCursorRect = Rect{0, 0, 0, 0};
  const bool ok = DemarreLecture(instance->document);
  if (ok && pause != 0) SetPositionSiLecture(std::max(pause - 35000, 0));
  instance->pausedPosition = 0;
  SetPort(saved);
  if (!ok) SetPlayerJouant(nullptr);
  return ok;
}

void AvanceRapideEtape(int32_t* position, int32_t* vitesse, int16_t direction) {
  if (position == nullptr || vitesse == nullptr) return;
  *position = std::max<int32_t>(*position + direction * *vitesse, 1);
  if (*vitesse <= 8191) *vitesse += 10;
}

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
  StoppeLecture(1, 0);
  SetPlayerJouant(instance);
}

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
  if (gJouant == instance) SetPlayerJouant(nullptr);
  instance->playing = 0;
  return stopped;
}

Rect RectZonePage(const PlayerInstance* instance) {
  if (instance == nullptr) return Rect{0, 0, 0, 0};
  Rect r = instance->frame, barre{};
  // Below the toolbar.
  if (GetToolbarRect(instance, &barre) && barre.bottom > r.top) r.top = std::min(barre.bottom, r.bottom);
  return r;
}

Rect RectZonePageVisible(const PlayerInstance* instance) {
  Rect r = RectZonePage(instance);
  if (instance == nullptr) return r;
  if (instance->scrollVMax >= 0) r.bottom = C16(r.bottom - kScrollBar);
  if (instance->scrollHMax >= 0) r.right = C16(r.right - kScrollBar);
  return r;
}

// Least form: one page at a time, fitted and centred in the page area on white paper with its
//   margin (no two facing pages, turned drawing, lyrics or linear view, desktop colour,
//   oversampling or inverted display).
void DessineZonePages(PlayerInstance* instance) {
  if (instance == nullptr || instance->document == nullptr || instance->document->currentScore == nullptr) return;
  const Rect f = RectZonePage(instance);
  if (EmptyRect(&f)) return;
  DocumentPartition* doc = instance->document;
  Rect page;
  GetRectPageDocumentCache(doc, &page, nullptr);
  if (instance->pagePicture == nullptr) {
    instance->pagePicture = RendPageDocumentCache(doc, instance->page, 0);
    instance->pageCount = static_cast<int16_t>(std::clamp<int32_t>(NbEntreesMiseEnPage(doc->currentScore), 0, 9999));
  }
  if (instance->pagePicture == nullptr) return;
  // The systems are placed in the picture's frame (the page divided by its setup's scale).
  Rect cadre{};
  GetPictureFrame(instance->pagePicture, &cadre);
  if (!EmptyRect(&cadre)) page = cadre;
  instance->pageRect = page;
  // The paper grows around the page by the margin, so that what the page holds up to its edges
  // (the staff names of a widened indent) is seen whole: 1/60 inch (1.2 points) a unit, in the
  // picture's units (the paper in points divided by the page setup's scale).
  Rect paper;
  GetRectPageDocumentCache(doc, &paper, nullptr);
  const double unites = Width(paper) > 0 ? static_cast<double>(Width(page)) / Width(paper) : 1.0;
  const double marge = std::max<int16_t>(instance->paperMargin, 0) * 1.2 * unites;
  // The page with its paper keeps its proportions, centred in the frame, then zoomed and scrolled.
  // Within the frame, whose edge stays the host's.
  Rect v = RectZonePageVisible(instance);
  InsetRect(&v, 1, 1);
  const double pw = Width(page) > 0 ? Width(page) : 1, ph = Height(page) > 0 ? Height(page) : 1;
  const double zoom = instance->zoom > 1.0f ? instance->zoom : 1.0;
  const double scale = std::min(Width(v) / (pw + 2 * marge), Height(v) / (ph + 2 * marge)) * zoom;
  const int32_t m = static_cast<int32_t>(marge * scale + 0.5);
  const int32_t w = static_cast<int32_t>(pw * scale), h = static_cast<int32_t>(ph * scale);
  const int32_t W = w + 2 * m, H = h + 2 * m;
  int32_t left = v.left + (Width(v) - W) / 2, top = v.top + (Height(v) - H) / 2;
  if (W > Width(v))
    left = v.left - (instance->scrollHMax > 0 ? static_cast<int32_t>(static_cast<int64_t>(W - Width(v)) *
                                                                      instance->scrollH / instance->scrollHMax)
                                              : 0);
  if (H > Height(v))
    top = v.top - (instance->scrollVMax > 0 ? static_cast<int32_t>(static_cast<int64_t>(H - Height(v)) *
                                                                    instance->scrollV / instance->scrollVMax)
                                            : 0);
  const Rect feuille{C16(top), C16(left), C16(top + H), C16(left + W)};
  const Rect fitted{C16(top + m), C16(left + m), C16(top + m + h), C16(left + m + w)};
  // A page moved on the screen (the frame moved, zoomed or scrolled): the cursor goes with the
  // old pixels; the next follow step draws it at its new place.
  if (!EqualRect(&fitted, &instance->screenPageRect)) OublieCurseurJeu(instance);
  instance->screenPageRect = fitted;
  RgnHandle clip = NewRgn();
  GetClip(clip);
  ClipRect(&v);
  // The page on its paper and within it: the host's drawings around it stay.
  RGBForeColor24(0xFFFFFF);
  PaintRect(&feuille);
  Rect papier;
  SectRect(&feuille, &v, &papier);
  ClipRect(&papier);
  DrawPicture(instance->pagePicture, &fitted);
  ClipRect(&v);
  RGBForeColor24(0x404040);
  FrameRect(&feuille);
  ForeColor(kBlackColor);
  instance->paperRect = feuille;
  SetClip(clip);
  DisposeRgn(clip);
  InverseCurseurJeu(instance);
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
  DessineTitrePlayer(instance);
  DrawToolbar(instance);
  if (instance->pageShown) DessineZonePages(instance);
  if (instance->pageCount != pages && instance->toolbarShown) {
    DessineTitrePlayer(instance);
    DrawToolbar(instance);
    if (instance->pageShown) DessineZonePages(instance);
  }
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

void LiberePagesPlayer(PlayerInstance* instance) {
  if (instance == nullptr) return;
  if (instance->pagePicture != nullptr) KillPicture(instance->pagePicture);
  if (instance->rightPicture != nullptr) KillPicture(instance->rightPicture);
  instance->pagePicture = instance->rightPicture = nullptr;
  instance->singlePage = 0;
}

int16_t PagePlayerRelative(PlayerInstance* p, int16_t n) {
  if (p == nullptr) return 0;
  if (p->hasLyrics && p->lyricsMode) {
    p->lyricsStaff = static_cast<int16_t>(std::clamp<int32_t>(p->lyricsStaff + n, 0, std::max(p->lyricsStaffCount - 1, 0)));
  } else {
    const int32_t page = p->page + n;
    if (page < 1 || page > p->pageCount) return 0;
    p->page = static_cast<int16_t>(page);
    LiberePagesPlayer(p);
  }
  RedessinePlayer(p);
  return 1;
}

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

int32_t ResetEmbeddedPlayer() {
  PlayerUnload();
  if (gPlayer.measureTable != nullptr) IxelDisposeHandle(gPlayer.measureTable);
  if (gPlayer.playOrder != nullptr) IxelDisposeHandle(gPlayer.playOrder);
  if (gPlayer.memberList != nullptr) IxelDisposeHandle(gPlayer.memberList);
  Defaults(&gPlayer, nullptr);
  gJouant = nullptr;
  gPrecedent = nullptr;
  return 0;
}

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
    if (p->showTime && p->document != nullptr && joue && p->document->currentScore != nullptr) {
      const int32_t ms = TicksEnMillisecondes(p->document->currentScore, GetPositionLecture(), 1);
      const long s = (static_cast<long>(ms) + 500) / 1000;
      if (s >= 0) std::snprintf(piece, sizeof piece, " %02ld:%02ld |", (s / 60) % 60, s % 60), ajoute();
    }
    if (p->showDuration) {
      const long ms = p->durationMs;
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

// Least form: the band is painted in the title background (no shaded box, logo or version of
//   the shaded style).
void DessineTitrePlayer(PlayerInstance* p) {
  if (p == nullptr || p->document == nullptr || HauteurTitre(p) <= 0) return;
  char texte[600];
  RGBColor avant{};
  TexteTitrePlayer(p, texte, sizeof texte, &avant);
  for (char* c = texte; *c != 0; ++c)
    if (static_cast<unsigned char>(*c) < 32) *c = ' ';
  RGBColor fore{}, back{};
  GetForeColor(&fore);
  GetBackColor(&back);
  const Rect bande{static_cast<int16_t>(p->frame.top + 1), static_cast<int16_t>(p->frame.left + 1),
                   static_cast<int16_t>(p->frame.top + 1 + p->titleHeight2), static_cast<int16_t>(p->frame.right - 1)};
  const RGBColor fond = p == GetPlayerJouant() ? p->colours.titleBkPlay : p->colours.titleBk;
  RGBForeColor(&fond);
  PaintRect(&bande);
  TextFont(3);
  TextFace(1);
  TextSize(p->titleFontSize2);
  FontInfo fi{};
  GetFontInfo(&fi);
  const int16_t base = static_cast<int16_t>((bande.top + bande.bottom) / 2 + (fi.ascent - fi.descent) / 2 + 1);
  // A lighter copy one pixel right and lower, then the text.
  auto eclaircit = [](uint16_t c) { return static_cast<uint16_t>(c + (0xFFFF - c) * 0.7); };
  const RGBColor clair{eclaircit(fond.red), eclaircit(fond.green), eclaircit(fond.blue)};
  RGBForeColor(&clair);
  MoveToDrawCString(static_cast<int16_t>(bande.left + 5), base, texte);
  RGBForeColor(&avant);
  MoveToDrawCString(static_cast<int16_t>(bande.left + 4), static_cast<int16_t>(base - 1), texte);
  RGBForeColor(&fore);
  RGBBackColor(&back);
}
