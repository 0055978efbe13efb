// A tutorial movie in memory: its header values, picture size and table of frames, each frame
// with its coded picture, cursor and overlays (bubbles, pictures, scores, magnifiers); and the
// operations that create, change, copy and remove frames and overlays.
#pragma once

#include <cstdint>
#include <cstdio>

#include "toolkit/core/IxelTypes.h"

struct PortRecord;
struct Polygon;

struct MovieOverlay {
  int32_t kind;  // 0 bubble, 1 picture, 2 score, 3 magnifier, 4 stored but never drawn
  Rect rect;
  int16_t font, size, style;
  RGBColor textColour, backColour;
  int16_t justification;
  Handle data;  // bubble text, BMP file or native score file; null when none
  Point first, second;
};

struct MovieFrame {
  uint8_t loaded;
  uint8_t extra;
  int32_t duration;  // ms
  int32_t coding;    // 1 run coding, 2 difference to the previous frame, 4 to the reference frame
  int16_t reference;
  Handle picture;
  Rect cursor;
  Rect cursorTarget;
  uint8_t button;  // 0 to 7
  Handle cursorImage;
  Handle overlays;  // MovieOverlay records
  int32_t fileOffset;
};

struct TutorialMovie {
  int16_t zips;
  int32_t nbsa;
  int16_t language;
  char creator[256];
  int16_t width, height;
  Rect area;
  Handle frames;  // MovieFrame records
  int16_t reserved;
  // The player's state.
  int16_t current;
  int16_t cachedIndex;
  PortRecord* cached;
  PortRecord* port;
  uint8_t paused;
  uint8_t ended;
  Rect cursorRect;
  uint8_t nextDue;
  uint32_t lastStep;
  uint32_t deadline;
  uint8_t loop;
  int16_t barIndex;
  // Deferred reading.
  FILE* file;
  int16_t loadable;
};

int16_t CountMovieFrames(const TutorialMovie* movie);
MovieFrame* MovieFrameAt(TutorialMovie* movie, int16_t index);
// The new default frame's index: appended at or past the end (9999), inserted inside; -1 for a
// negative index or when memory is short.
int16_t InsertMovieFrame(TutorialMovie* movie, int16_t index);
void ClearFrameData(TutorialMovie* movie, int16_t index);
bool SetDataImageFrame(TutorialMovie* movie, int16_t index, const void* bytes, int32_t size);
bool SetDataCursorFrame(TutorialMovie* movie, int16_t index, const void* bytes, const Rect& cursor, int32_t size,
                        uint8_t button);
bool SetDataFrame(TutorialMovie* movie, int16_t index, const void* picture, int32_t pictureSize, const void* cursor,
                  const Rect& cursorRect, int32_t cursorSize, uint8_t button);
int16_t DuplicateMovieFrame(TutorialMovie* movie, int16_t index);
void DeleteMovieFrame(TutorialMovie* movie, int16_t index);
void DisposeMovieFrames(TutorialMovie* movie);
// Each frame's cursor target becomes the next frame's cursor rect (the last its own).
void LinkCursorTargets(TutorialMovie* movie);
int16_t GetMovieReserved(const TutorialMovie* movie);

int16_t CountOverlays(const MovieFrame* frame);
MovieOverlay* OverlayAt(MovieFrame* frame, int16_t index);
void InitOverlay(MovieOverlay* overlay);
int16_t AddOverlay(MovieFrame* frame);
void ClearOverlayData(MovieFrame* frame, int16_t index);
bool SetOverlayData(MovieFrame* frame, int16_t index, const void* bytes, int32_t size);
bool SetOverlayText(MovieFrame* frame, int16_t index, const char* text);
void DeleteOverlay(MovieFrame* frame, int16_t index);
Handle DuplicateOverlayList(Handle list);
void DisposeOverlayList(Handle list);
bool AppendOverlayCopies(Handle source, Handle destination);
void DisposeFrameOverlays(MovieFrame* frame);
int16_t FindScoreOverlay(MovieFrame* frame);
bool HasScoreOverlay(MovieFrame* frame);
void RemoveScoreOverlays(MovieFrame* frame);
int16_t FindKind4Overlay(MovieFrame* frame);
void RemoveKind4Overlays(MovieFrame* frame);

// ---- The frame codec: pictures as RGB555 words (high byte first), run coded.

// The port's pixels as 555 words, row by row (2 x width x height bytes in *size); null when
// memory is short. The caller frees the block (IxelDisposePtr).
Ptr PortToPixels555(PortRecord* port, int32_t* size);
PortRecord* NewPortFromPixels555(const Rect& r, const uint8_t* pixels, int32_t size);
void Pixels555ToPort(PortRecord* port, const Rect& r, const uint8_t* pixels, int32_t size);
// Codes n bytes of words; false when the code would be no shorter than the plain pixels.
bool EncodePixelRuns(const uint8_t* pixels, int32_t n, Ptr* coded, int32_t* codedSize);
// The decoded words (declared length + 1 bytes) and the declared length.
bool DecodePixelRuns(const uint8_t* data, int32_t size, Ptr* pixels, int32_t* length);
PortRecord* NewPortFromPixelRuns(const Rect& r, const uint8_t* data, int32_t size);
// The frame's whole picture in a new port of the movie's size (the caller frees it); null
// for an index outside the movie or on failure.
PortRecord* DecodeMovieFrame(TutorialMovie* movie, int16_t index);
// One byte a whole 8 x 8 block, after a 32-bit count of them.
Ptr BlockDigest(const uint8_t* pixels, int32_t rowBytes, int32_t width, int32_t height);
// Recodes frames 1 on: mode 1 whole pictures, 3 differences to the previous frame, 5 to the
// most similar earlier frame.
void CompactMovieFrames(TutorialMovie* movie, int16_t mode);

// ---- Movie files

// Reads the file's frames into the movie (appended); true when the file could be opened.
bool LoadTutorialMovie(TutorialMovie* movie, const char* path);
bool ReadTopChunk(uint32_t tag, int32_t length, void* movie);
bool ReadHeaderChunk(uint32_t tag, int32_t length, void* movie);
bool ReadFrameChunk(uint32_t tag, int32_t length, void* frame);
bool ReadFrameHeaderChunk(uint32_t tag, int32_t length, void* frame);
bool ReadOverlayChunk(uint32_t tag, int32_t length, void* overlay);
// A copy of the frame's record, read again from the deferred-reading file when its picture is
// absent; false when it cannot be had.
bool FetchMovieFrame(TutorialMovie* movie, int16_t index, MovieFrame* out, bool headerOnly);
// One frame group to the chunk writer's current output.
bool WriteMovieFrame(TutorialMovie* movie, int16_t index);

// ---- Cursor and overlays drawn over a frame's picture

// The cursor image (mask, then monochrome bits or RGB555 words) composed into a 32-bit port at
// the rect, whose size is the image's; pixels outside the port are skipped.
void DrawMovieCursor(PortRecord* port, Handle image, const Rect& rect);
void SetMovieTextStyle(int16_t font, int16_t size, int16_t style);
// The anti-aliasing pen (1/256 pixel) and its lines.
void SetMovieAAPen(int32_t h, int32_t v, const RGBColor& colour, int32_t width);
void AALineTo(const Rect& clip, int16_t h, int16_t v);
void BlendPixel(const Rect& clip, int16_t h, int16_t v, int32_t coverage);
// The bubble: its outline (plain pen moves, or anti-aliased lines), sides and bevel.
void TraceBubbleOutline(const Rect& clip, const Rect& r, Point tip, Point base, bool antiAliased);
void BubbleLeftSide(const Rect& clip, const Rect& r, bool antiAliased);
void BubbleBottomSide(const Rect& clip, const Rect& r, bool antiAliased);
void BubbleRightSide(const Rect& clip, const Rect& r, bool antiAliased);
void BubbleTopSide(const Rect& clip, const Rect& r, bool antiAliased);
void BevelBottomRight(const Rect& r);
// Whether a bubble draws a pointer from base to tip.
bool BubbleHasPointer(const Rect& r, Point tip, Point base);
void DrawBubbleOverlay(const Rect& clip, const MovieOverlay& overlay);
void DrawMagnifierOverlay(const MovieOverlay& overlay);
// Soft shadows: n layers of black at about an eighth each, from (n, n) down to (1, 1).
void PaintPolyShadow(Polygon** polygon, int16_t n);
void PaintOvalShadow(const Rect& r, int16_t n);
// A pointer base moved to an allowed place of the rect's edge.
void ConstrainPointerBase(const Rect& r, Point* base, Point tip);

// ---- The movie player: frames shown for their duration with their overlays, score and button
// sound, then the cursor gliding to its next place. Times in ticks of 1/60 second.

void RestartMovie(TutorialMovie* movie);
void ResetMoviePlayer(TutorialMovie* movie);
void PauseMovie(TutorialMovie* movie);
void ResumeMovie(TutorialMovie* movie);
bool IsMoviePaused(const TutorialMovie* movie);
bool IsMovieEnded(const TutorialMovie* movie);
// Shows the frame (clamped to the movie) at the next step and waits there.
void GoToMovieFrame(TutorialMovie* movie, int16_t index);
int16_t GetShownFrameIndex(const TutorialMovie* movie);
void StepMovie(TutorialMovie* movie);
void DrawMovieInRect(TutorialMovie* movie, const Rect& r);
void PlayFrameScore(TutorialMovie* movie, int16_t index);
void PlayCursorSound(int16_t value);
void PlaySoundResource(int16_t id);
// The resource file holding the button sounds (-1: the current one).
void SetMovieResourceFile(int16_t refNum);
// The source port copied into the area of the destination port, scaled down to fit and
// centred (grey bands without a changed rect); with a changed rect at scale 1 only that part.
void ShowMovieDisplay(PortRecord* source, const Rect* changed, PortRecord* destination, const Rect& area);
void ShowPortInWindow(PortRecord* source, struct IxelWindowRecord* window, const Rect& area);
// The frame decoded with its cursor drawn; the caller frees the port.
PortRecord* DecodeFrameWithCursor(TutorialMovie* movie, int16_t index);
