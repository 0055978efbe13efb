/*
 * Plays a TutorialMovie in small steps: StepMovie, called repeatedly, compares TickCount with the
 * movie's deadline and does at most one stage of work per call. A frame is drawn with its overlays
 * and sound, loses the overlays when its time is over, then has its cursor moved to the target,
 * after which the next frame is due. Drawing goes into the movie's offscreen port, and
 * ShowMovieDisplay copies it, scaled down if needed, to the port that is current. The state is
 * carried by current, nextDue, deadline and lastStep, which the restart, jump, pause and resume
 * functions set for the next step.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/drawing/ImagesBMP.h"
#include "engine/files/JeuAuxiliaire.h"
#include "engine/paths/Dossiers.h"
#include "engine/playback/FluxAudio.h"
#include "player/FilmTutoriel.h"
#include "toolkit/carbon/IxelAppAccessors.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelCopyBits.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/sound/IxelSound.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

// The resource file of the button sounds, -1 the current one.
int16_t gRessourcesFilm = -1;
[[maybe_unused]] const bool kResetLecteurFilm = RegisterStateReset(StateLayer::kUpper, [] { gRessourcesFilm = -1; });

constexpr const char* kNomPartitionFilm = "tutoscore.tmp";

void LibereCache(TutorialMovie* m) {
  if (m->cached != nullptr) DisposeOffscreenPort(m->cached);
  // The pointer and the index are cleared together, so that cachedIndex never names a freed port.
  m->cached = nullptr;
  m->cachedIndex = -1;
}

void LiberePort(TutorialMovie* m) {
  if (m->port != nullptr) DisposeOffscreenPort(m->port);
  m->port = nullptr;
}

void NouveauPort(TutorialMovie* m) {
  // Does nothing when the port exists, so it can be called before any drawing. Without a positive
  // size the port stays null, and Copie and ShowMovieDisplay then return at once.
  if (m->port == nullptr && m->width > 0 && m->height > 0) m->port = NewOffscreenPort(m->width, m->height, 32, 1);
}

// Clears loop and paused too, so a caller that wants either must set it afterwards; current and
// the ports are left alone.
void EtatZero(TutorialMovie* m) {
  m->paused = 0;
  m->ended = 0;
  m->cursorRect = Rect{};
  m->nextDue = 0;
  m->lastStep = 0;
  m->deadline = 0;
  m->loop = 0;
}

// Rect is top, left, bottom, right, so the height comes before the width.
Rect Entier(const TutorialMovie* m) { return Rect{0, 0, m->height, m->width}; }

// A part of one port copied into another, plain.
void Copie(PortRecord* source, PortRecord* destination, const Rect& de, const Rect& vers) {
  if (source == nullptr || destination == nullptr) return;
  GrafPtr avant = nullptr;
  GetPort(&avant);
  SetPort(destination);
  // Black on white: CopyBits tints the copy with the port's colours when they are anything else.
  ForeColor(33);
  BackColor(30);
  CopyBits(GetPortBitMapForCopyBits(source), GetPortBitMapForCopyBits(destination), &de, &vers, kCopyMode, nullptr);
  SetPort(avant);
}

void Montre(TutorialMovie* m, const Rect* change) {
  GrafPtr courant = nullptr;
  // The destination is whatever port is current, so the caller of StepMovie must have set the
  // window's port first.
  GetPort(&courant);
  ShowMovieDisplay(m->port, change, courant, m->area);
}

void DessineObjets(TutorialMovie* m, MovieFrame* f) {
  GrafPtr avant = nullptr;
  GetPort(&avant);
  SetPort(m->port);
  const Rect tout = Entier(m);
  // Overlays are drawn in index order, a later one covering an earlier one. Kinds other than 0, 1
  // and 3 draw nothing here.
  for (int16_t i = 0; i < CountOverlays(f); ++i) {
    const MovieOverlay o = *OverlayAt(f, i);
    char erreur[256] = {};
    if (o.kind == 1 && o.data != nullptr) DessineBMPHandle(o.data, &o.rect, 33, erreur, false);
    else if (o.kind == 0) DrawBubbleOverlay(tout, o);
    else if (o.kind == 3) DrawMagnifierOverlay(o);
  }
  SetPort(avant);
}

// The frame's picture decoded into the display port, with its cursor; false when it cannot be.
bool PoseImage(TutorialMovie* m, int16_t index, bool curseur) {
  PortRecord* image = DecodeMovieFrame(m, index);
  if (image == nullptr) return false;
  const Rect tout = Entier(m);
  Copie(image, m->port, tout, tout);
  // The decoded port belongs to this function and is freed once copied.
  DisposeOffscreenPort(image);
  MovieFrame* f = MovieFrameAt(m, index);
  // Uses the movie's cursorRect, not the frame's starting place, so a redraw keeps the cursor
  // where it is now.
  if (curseur && f != nullptr && f->cursorImage != nullptr) DrawMovieCursor(m->port, f->cursorImage, m->cursorRect);
  return true;
}

uint32_t Echeance(uint32_t maintenant, int32_t duree) {
  // Milliseconds to ticks of 1/60 second, rounded down: 1500 ms gives 90 ticks and 10 ms gives 0.
  // A negative duration counts as 0.
  return maintenant + static_cast<uint32_t>(std::max(duree, 0) * 60 / 1000);
}

}  // namespace

void SetMovieResourceFile(int16_t refNum) { gRessourcesFilm = refNum; }

void RestartMovie(TutorialMovie* movie) {
  if (movie == nullptr) return;
  LibereCache(movie);
  LiberePort(movie);
  NouveauPort(movie);
  EtatZero(movie);
  // current -1 with nextDue set makes the next StepMovie bring frame 0.
  movie->current = -1;
  movie->nextDue = 1;
}

void ResetMoviePlayer(TutorialMovie* movie) {
  if (movie == nullptr) return;
  LibereCache(movie);
  LiberePort(movie);
  EtatZero(movie);
  movie->current = -1;
  // With ended set, StepMovie does nothing more than service the audio until the movie is
  // restarted or a frame is chosen.
  movie->ended = 1;
}

void PauseMovie(TutorialMovie* movie) {
  if (movie == nullptr) return;
  PrepareSonAuxiliaire();
  movie->paused = 1;
}

void ResumeMovie(TutorialMovie* movie) {
  if (movie == nullptr) return;
  NouveauPort(movie);
  movie->paused = 0;
  // Time spent in the pause must not count as cursor travel. A lastStep of 0 is kept, because it
  // means that the chosen frame has not been drawn yet.
  if (movie->lastStep != 0) movie->lastStep = TickCount();
  // The score of the current frame is played again from its start; before the first frame current
  // is -1 and there is none.
  if (movie->current >= 0) PlayFrameScore(movie, movie->current);
}

bool IsMoviePaused(const TutorialMovie* movie) { return movie != nullptr && movie->paused != 0; }
bool IsMovieEnded(const TutorialMovie* movie) { return movie != nullptr && movie->ended != 0; }

void GoToMovieFrame(TutorialMovie* movie, int16_t index) {
  if (movie == nullptr) return;
  const int16_t n = CountMovieFrames(movie);
  // With 5 frames an index of 9 becomes 4 and -3 becomes 0. A movie without frames gives 0.
  index = static_cast<int16_t>(n > 0 ? std::clamp<int32_t>(index, 0, n - 1) : 0);
  LibereCache(movie);
  LiberePort(movie);
  EtatZero(movie);
  NouveauPort(movie);
  movie->nextDue = 1;
  PrepareSonAuxiliaire();
  // One less than the frame wanted, since StepMovie advances before it draws. paused is set after
  // EtatZero, which clears it; the lastStep of 0 left by EtatZero still lets one step through to
  // draw the frame.
  movie->current = static_cast<int16_t>(index - 1);
  movie->paused = 1;
}

int16_t GetShownFrameIndex(const TutorialMovie* movie) {
  if (movie == nullptr) return -1;
  // A lastStep of 0 means that frame current + 1 is still waiting. After a jump to 3, current is 2
  // and the result is 3; once drawn, current is 3 and the result is still 3.
  return static_cast<int16_t>(movie->current + (movie->lastStep == 0 ? 1 : 0));
}

void StepMovie(TutorialMovie* movie) {
  if (movie != nullptr && !movie->ended) {
    const int16_t n = CountMovieFrames(movie);
    if (n == 0 || movie->current >= n) {
      movie->ended = 1;
    } else if (!(movie->paused && movie->lastStep != 0)) {
      // A paused movie gets here only while lastStep is 0, that is, to draw a frame just jumped
      // to; lastStep is set below and closes the way for later calls.
      const uint32_t maintenant = TickCount();
      MovieFrame lu{};
      if (movie->nextDue) {
        // When the frame cannot be fetched yet nextDue stays set, so a later call tries again.
        if (movie->deadline <= maintenant && FetchMovieFrame(movie, static_cast<int16_t>(movie->current + 1), &lu, true) &&
            movie->current + 1 < n) {
          ++movie->current;
          if (!movie->paused) PlayFrameScore(movie, movie->current);
          NouveauPort(movie);
          MovieFrame* f = MovieFrameAt(movie, movie->current);
          // The cursor starts at the frame's own place and is moved from there in the later steps.
          movie->cursorRect = f->cursor;
          if (PoseImage(movie, movie->current, true)) DessineObjets(movie, MovieFrameAt(movie, movie->current));
          f = MovieFrameAt(movie, movie->current);
          movie->nextDue = 0;
          movie->deadline = Echeance(maintenant, f->duration);
          Montre(movie, nullptr);
          if (f->button != 0 && !movie->paused) PlayCursorSound(f->button);
        }
      } else if (movie->deadline <= maintenant) {
        FetchMovieFrame(movie, movie->current, &lu, true);
        // A deadline of 0 records that the overlays are already gone, so this redraw happens once
        // per frame.
        if (movie->deadline != 0) {
          // The frame's time is over: its overlays go.
          PoseImage(movie, movie->current, true);
          movie->deadline = 0;
          Montre(movie, nullptr);
        }
        if (movie->current == n - 1) {
          if (movie->loop) {
            // GoToMovieFrame pauses the movie and clears loop; ResumeMovie lifts the pause, and
            // loop is set again for the next round.
            GoToMovieFrame(movie, 0);
            ResumeMovie(movie);
            movie->loop = 1;
          } else {
            LibereCache(movie);
            LiberePort(movie);
            EtatZero(movie);
            // Same position as after a restart, but with ended set, so nothing plays until
            // RestartMovie or GoToMovieFrame clears it.
            movie->current = -1;
            movie->ended = 1;
            movie->nextDue = 1;
          }
        } else {
          // 4 pixels per tick elapsed, 30 at most: 3 ticks give 12, 10 ticks give 30. A second
          // call within the same tick gives 0 and moves nothing.
          const int32_t pas = std::min<int32_t>(4 * static_cast<int32_t>(maintenant - movie->lastStep), 30);
          const MovieFrame* f = MovieFrameAt(movie, movie->current);
          const int32_t dh = f->cursorTarget.left - movie->cursorRect.left, dv = f->cursorTarget.top - movie->cursorRect.top;
          if (pas > 0 && dh == 0 && dv == 0) {
            // The cursor is at its target and the deadline is already 0, so the next call brings
            // the following frame.
            movie->nextDue = 1;
            Montre(movie, nullptr);
          } else if (pas > 0) {
            // A clean copy of the picture is needed to wipe the old cursor from the port; just the
            // part under it, clipped to the picture, is copied back.
            PortRecord* image = DecodeMovieFrame(movie, movie->current);
            const Rect tout = Entier(movie);
            Rect ancien{};
            SectRect(&movie->cursorRect, &tout, &ancien);
            if (image != nullptr) {
              Copie(image, movie->port, ancien, ancien);
              DisposeOffscreenPort(image);
            }
            int32_t mh = 0, mv = 0;
            // The longer axis takes the full step and the other follows in proportion: dh 40, dv
            // 10 and a step of 12 give 12 and 3. The last step is cut to the distance left, so the
            // cursor lands exactly on its target.
            if (std::abs(dh) > std::abs(dv)) {
              const int32_t s = std::min(pas, std::abs(dh));
              mh = dh > 0 ? s : -s;
              mv = s * dv / std::abs(dh);
            } else {
              // dv cannot be 0 here: it is at least as large as dh in size, and both being 0 was
              // handled above. The division is therefore defined.
              const int32_t s = std::min(pas, std::abs(dv));
              mv = dv > 0 ? s : -s;
              mh = s * dh / std::abs(dv);
            }
            OffsetRect(&movie->cursorRect, static_cast<int16_t>(mh), static_cast<int16_t>(mv));
            const MovieFrame* g = MovieFrameAt(movie, movie->current);
            if (g->cursorImage != nullptr) DrawMovieCursor(movie->port, g->cursorImage, movie->cursorRect);
            Rect nouveau{}, change{};
            SectRect(&movie->cursorRect, &tout, &nouveau);
            // One rectangle covers the old and new places, so wiping and drawing reach the screen
            // in a single copy.
            UnionRect(&ancien, &nouveau, &change);
            SectRect(&change, &tout, &change);
            Montre(movie, &change);
          }
        }
      }
      // A value other than 0 marks the frame as handled, for the pause test above and for
      // GetShownFrameIndex.
      movie->lastStep = TickCount();
    }
  }
  // Reached on every call, also for a null, paused or ended movie, so that sound already started
  // keeps being served.
  ServiceFluxAudio(false);
}

void DrawMovieInRect(TutorialMovie* movie, const Rect& r) {
  if (movie == nullptr || movie->port == nullptr) return;
  GrafPtr courant = nullptr;
  GetPort(&courant);
  ShowMovieDisplay(movie->port, nullptr, courant, r);
}

void PlayFrameScore(TutorialMovie* movie, int16_t index) {
  MovieFrame* f = MovieFrameAt(movie, index);
  if (f == nullptr) return;
  const int16_t o = FindScoreOverlay(f);
  // A frame without a score returns before the auxiliary sound is touched, so whatever is playing
  // goes on.
  if (o < 0) return;
  const MovieOverlay& partition = *OverlayAt(f, o);
  if (partition.data == nullptr) return;
  PrepareSonAuxiliaire();
  PreservePath();
  if (VaDossierTemporaire() == 0) {
    char dossier[1024] = {};
    GetCurrentFolderPath(dossier);
    const size_t lg = std::strlen(dossier);
    const std::string chemin = std::string(dossier) + (lg > 0 && dossier[lg - 1] != '/' ? "/" : "") + kNomPartitionFilm;
    FILE* out = OpenFileByPath(chemin.c_str(), "wb");
    if (out != nullptr) {
      const size_t n = static_cast<size_t>(IxelGetHandleSize(partition.data));
      const bool ecrit = std::fwrite(*partition.data, 1, n, out) == n;
      const bool ferme = std::fclose(out) == 0;
      // The score is played only if it was written completely; fclose counts as well, because
      // buffered data may fail to reach the disk there. The temporary file is deleted in either
      // case.
      if (ecrit && ferme) JoueFichierAuxiliaire(chemin.c_str());
      DeleteFileByPath(chemin.c_str());
    }
  }
  RestorePath();
}

void PlaySoundResource(int16_t id) {
  const int16_t avant = CurResFile();
  if (gRessourcesFilm >= 0) UseResFile(gRessourcesFilm);
  Handle son = GetResource(FourCC("snd "), id);
  if (son != nullptr) {
    // Detached, the Handle no longer belongs to the resource file and may be disposed below.
    DetachResource(son);
    SndChannel* canal = nullptr;
    if (SndNewChannel(&canal, 5, 160, nullptr) == 0 && canal != nullptr) {
      // Played synchronously: the call returns when the sound is over, so the channel and the
      // Handle can be freed straight after.
      SndPlay(canal, son, false);
      SndDisposeChannel(canal, true);
    }
    IxelDisposeHandle(son);
  }
  // The resource file that was current is put back, also when the sound was not found.
  UseResFile(avant);
}

void PlayCursorSound(int16_t value) {
  // Value 3 is 128 then 129 with a pause between them, and 4 is the whole of 3 twice. Values
  // outside 1..7 are silent.
  switch (value) {
    case 1: PlaySoundResource(128); break;
    case 2: PlaySoundResource(129); break;
    case 3:
      PlaySoundResource(128);
      PollEventsAndDelay(10);
      PlaySoundResource(129);
      break;
    case 4:
      PlayCursorSound(3);
      PollEventsAndDelay(20);
      PlayCursorSound(3);
      break;
    case 5: PlaySoundResource(131); break;
    case 6: PlaySoundResource(132); break;
    case 7: PlaySoundResource(133); break;
    default: break;
  }
}

void ShowMovieDisplay(PortRecord* source, const Rect* changed, PortRecord* destination, const Rect& area) {
  if (source == nullptr || destination == nullptr) return;
  Rect bornes{};
  GetPortBoundsRect(source, &bornes);
  const int32_t bw = bornes.right - bornes.left, bh = bornes.bottom - bornes.top;
  if (bw <= 0 || bh <= 0) return;
  // The smaller ratio keeps the proportions: 800 by 600 in an area of 400 by 400 gives min(0.5,
  // 0.67) = 0.5, so 400 by 300. Above 1 it is cut to 1, and the picture is never enlarged.
  double echelle = std::min(static_cast<double>(area.right - area.left) / bw, static_cast<double>(area.bottom - area.top) / bh);
  Rect de = bornes;
  if (echelle > 1) echelle = 1;
  // Only at full size is the copy limited to the changed part. When scaled, the whole picture is
  // copied, which avoids seams from rounding a part's edges.
  if (changed != nullptr && std::fabs(echelle - 1) < 0.001) SectRect(&bornes, changed, &de);
  Rect vers{static_cast<int16_t>(de.top * echelle + area.top), static_cast<int16_t>(de.left * echelle + area.left),
            static_cast<int16_t>(de.bottom * echelle + area.top), static_cast<int16_t>(de.right * echelle + area.left)};
  GrafPtr avant = nullptr;
  GetPort(&avant);
  SetPort(destination);
  // Centred in the area, also when it is shown at its own size in a larger area.
  const int16_t ph = static_cast<int16_t>(((area.right - area.left) - static_cast<int32_t>(bw * echelle)) / 2);
  // In the example above, (400 - 300) / 2 = 50 pixels are left above and below.
  const int16_t pv = static_cast<int16_t>(((area.bottom - area.top) - static_cast<int32_t>(bh * echelle)) / 2);
  if (ph != 0 || pv != 0) {
    OffsetRect(&vers, ph, pv);
    // The grey margins are painted on a full redraw only; a partial update leaves them as they
    // are.
    if (changed == nullptr) {
      const RGBColor gris{0xA000, 0xA000, 0xA000};
      RGBForeColor(&gris);
      if (ph != 0) {
        const Rect gauche{area.top, area.left, area.bottom, static_cast<int16_t>(area.left + ph)};
        const Rect droite{area.top, static_cast<int16_t>(area.right - ph), area.bottom, area.right};
        PaintRect(&gauche);
        PaintRect(&droite);
      }
      if (pv != 0) {
        const Rect haut{area.top, area.left, static_cast<int16_t>(area.top + pv), area.right};
        const Rect bas{static_cast<int16_t>(area.bottom - pv), area.left, area.bottom, area.right};
        PaintRect(&haut);
        PaintRect(&bas);
      }
    }
  }
  // Back to black on white after the grey, which would otherwise tint the copy.
  ForeColor(33);
  BackColor(30);
  CopyBits(GetPortBitMapForCopyBits(source), GetPortBitMapForCopyBits(destination), &de, &vers, kCopyMode, nullptr);
  SetPort(avant);
}

void ShowPortInWindow(PortRecord* source, IxelWindowRecord* window, const Rect& area) {
  if (window == nullptr) return;
  ShowMovieDisplay(source, nullptr, GetWindowPort(window), area);
}

PortRecord* DecodeFrameWithCursor(TutorialMovie* movie, int16_t index) {
  PortRecord* p = DecodeMovieFrame(movie, index);
  MovieFrame* f = MovieFrameAt(movie, index);
  // Drawn at the frame's starting place, independent of how far playback has moved the cursor. The
  // port returned is the caller's to dispose, and is null when the frame cannot be decoded.
  if (p != nullptr && f != nullptr && f->cursorImage != nullptr) DrawMovieCursor(p, f->cursorImage, f->cursor);
  return p;
}
