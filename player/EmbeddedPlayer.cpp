#include "player/EmbeddedPlayer.h"

#include <algorithm>
#include <cstring>

#include "engine/files/ScoreFiles.h"
#include "engine/hooks/Hooks.h"
#include "engine/audio/Audio.h"
#include "engine/score/Score.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPictures.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"

namespace {
EmbeddedPlayer gPlayer = {};

int32_t Width(const Rect& r) { return r.right - r.left; }
int32_t Height(const Rect& r) { return r.bottom - r.top; }
}  // namespace

EmbeddedPlayer* GetEmbeddedPlayer() { return &gPlayer; }

// Least form: the embedded player without its engine: its state is cleared, the score is read
//   silently into a hidden document (no player options) and its first page drawn fitted to the
//   frame through `RendPageDocumentCache`, the frame is kept, nothing plays (`PlayerTogglePlay`
//   answers false), clicks, idle steps and position changes do nothing.
void PlayerInit(IxelWindowRecord* window) {
  std::memset(&gPlayer, 0, sizeof gPlayer);
  gPlayer.window = window;
}

// Least form: the embedded player without its engine: its state is cleared, the score is read
//   silently into a hidden document (no player options) and its first page drawn fitted to the
//   frame through `RendPageDocumentCache`, the frame is kept, nothing plays (`PlayerTogglePlay`
//   answers false), clicks, idle steps and position changes do nothing.
bool PlayerLoadFile(const char* path, bool previewOptions) {
  PlayerUnload();
  if (path == nullptr || *path == 0) return false;
  DocumentPartition* doc = CreeDocumentCache();
  if (doc == nullptr) return false;
  if (!OnLoadSimple(doc, path, false, kFichierInconnu, nullptr, false) || doc->currentScore == nullptr) {
    FermeDocumentCache(doc);
    return false;
  }
  gPlayer.document = doc;
  gPlayer.previewOptions = previewOptions ? 1 : 0;
  return true;
}

// Least form: the embedded player without its engine: its state is cleared, the score is read
//   silently into a hidden document (no player options) and its first page drawn fitted to the
//   frame through `RendPageDocumentCache`, the frame is kept, nothing plays (`PlayerTogglePlay`
//   answers false), clicks, idle steps and position changes do nothing.
void PlugInDoDraw() {
  if (gPlayer.document == nullptr || EmptyRect(&gPlayer.frame)) return;
  Rect page;
  GetRectPageDocumentCache(gPlayer.document, &page, nullptr);
  PicHandle picture = RendPageDocumentCache(gPlayer.document, 1, 0);
  if (picture == nullptr) return;
  // The page keeps its proportions, centred in the frame.
  const Rect& f = gPlayer.frame;
  const double pw = Width(page) > 0 ? Width(page) : 1, ph = Height(page) > 0 ? Height(page) : 1;
  const double scale = std::min(Width(f) / pw, Height(f) / ph);
  const int32_t w = static_cast<int32_t>(pw * scale), h = static_cast<int32_t>(ph * scale);
  Rect fitted;
  fitted.left = static_cast<int16_t>(f.left + (Width(f) - w) / 2);
  fitted.top = static_cast<int16_t>(f.top + (Height(f) - h) / 2);
  fitted.right = static_cast<int16_t>(fitted.left + w);
  fitted.bottom = static_cast<int16_t>(fitted.top + h);
  // White paper framed in dark grey, as the player shows a page.
  RGBForeColor24(0xFFFFFF);
  PaintRect(&fitted);
  DrawPicture(picture, &fitted);
  KillPicture(picture);
  RGBForeColor24(0x404040);
  FrameRect(&fitted);
  ForeColor(kBlackColor);
}

// Least form: the embedded player without its engine: its state is cleared, the score is read
//   silently into a hidden document (no player options) and its first page drawn fitted to the
//   frame through `RendPageDocumentCache`, the frame is kept, nothing plays (`PlayerTogglePlay`
//   answers false), clicks, idle steps and position changes do nothing.
void PlayerSetFrame(const Rect* frame) {
  if (frame) gPlayer.frame = *frame;
}

// Least form: the embedded player without its engine: its state is cleared, the score is read
//   silently into a hidden document (no player options) and its first page drawn fitted to the
//   frame through `RendPageDocumentCache`, the frame is kept, nothing plays (`PlayerTogglePlay`
//   answers false), clicks, idle steps and position changes do nothing.
void PlayerGetFrame(Rect* frame) {
  if (frame) *frame = gPlayer.frame;
}

// Least form: the embedded player without its engine: its state is cleared, the score is read
//   silently into a hidden document (no player options) and its first page drawn fitted to the
//   frame through `RendPageDocumentCache`, the frame is kept, nothing plays (`PlayerTogglePlay`
//   answers false), clicks, idle steps and position changes do nothing.
void PlayerUnload() {
  if (gPlayer.document) FermeDocumentCache(gPlayer.document);
  gPlayer.document = nullptr;
  gPlayer.playing = 0;
}

// Least form: the embedded player without its engine: its state is cleared, the score is read
//   silently into a hidden document (no player options) and its first page drawn fitted to the
//   frame through `RendPageDocumentCache`, the frame is kept, nothing plays (`PlayerTogglePlay`
//   answers false), clicks, idle steps and position changes do nothing.
bool PlayerTogglePlay() {
  gPlayer.playing = 0;
  return false;
}

// Least form: the embedded player without its engine: its state is cleared, the score is read
//   silently into a hidden document (no player options) and its first page drawn fitted to the
//   frame through `RendPageDocumentCache`, the frame is kept, nothing plays (`PlayerTogglePlay`
//   answers false), clicks, idle steps and position changes do nothing.
void PlayerClick(Point) {}

// Least form: the embedded player without its engine: its state is cleared, the score is read
//   silently into a hidden document (no player options) and its first page drawn fitted to the
//   frame through `RendPageDocumentCache`, the frame is kept, nothing plays (`PlayerTogglePlay`
//   answers false), clicks, idle steps and position changes do nothing.
void PlayerIdle() {}

// Least form: the embedded player without its engine: its state is cleared, the score is read
//   silently into a hidden document (no player options) and its first page drawn fitted to the
//   frame through `RendPageDocumentCache`, the frame is kept, nothing plays (`PlayerTogglePlay`
//   answers false), clicks, idle steps and position changes do nothing.
void ChangePositionLecteur(DocumentPartition*) {}

int32_t PlayerEndTimeMs() {
  if (gPlayer.document == nullptr || gPlayer.document->currentScore == nullptr) return 0;
  PartitionHandle score = gPlayer.document->currentScore;
  return TicksEnMillisecondes(score, GetTempsFinPartition(score), 1);
}

int32_t ResetEmbeddedPlayer() {
  PlayerUnload();
  std::memset(&gPlayer, 0, sizeof gPlayer);
  return 0;
}
