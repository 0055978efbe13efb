/*
 * Creates, copies and removes the frames of a tutorial movie and the overlays laid over each
 * frame. Both tables are handles of packed records without a stored count: the count is the
 * handle's size divided by the record's size, and an emptied table goes back to a null handle. A
 * frame owns its picture, cursor image and overlay list, and an overlay owns its data, so these
 * are disposed before a record is dropped and duplicated when it is copied. A record pointer must
 * be fetched again after its table is resized.
 */
#include "player/FilmTutoriel.h"

#include <cstring>

#include "toolkit/errors/IxelErrors.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr int32_t kTailleImage = static_cast<int32_t>(sizeof(MovieFrame));
constexpr int32_t kTailleObjet = static_cast<int32_t>(sizeof(MovieOverlay));

// A copy of size bytes in a new handle of that tag; null when size is 0 or memory is short.
Handle CopieOctets(const void* bytes, int32_t size, OSType tag) {
  // Null also stands for an empty input, so callers that report success test the size beside the
  // result.
  if (bytes == nullptr || size <= 0) return nullptr;
  ClearMemError();
  Handle h = IxelNewHandle(size, tag);
  if (h == nullptr || MemError() != 0) {
    if (h != nullptr) IxelDisposeHandle(h);
    return nullptr;
  }
  std::memcpy(*h, bytes, static_cast<size_t>(size));
  return h;
}

// Takes the field's address so that the field is null afterwards, which makes a second call
// harmless.
void Libere(Handle* h) {
  if (*h != nullptr) IxelDisposeHandle(*h);
  *h = nullptr;
}

int16_t NbObjets(Handle list) { return list != nullptr ? static_cast<int16_t>(IxelGetHandleSize(list) / kTailleObjet) : 0; }
MovieOverlay* Objets(Handle list) { return reinterpret_cast<MovieOverlay*>(*list); }

// A null movie counts 0 frames, so every index fails for it and callers need no separate test.
bool IndexValide(const TutorialMovie* movie, int16_t index) { return index >= 0 && index < CountMovieFrames(movie); }

void RetireObjetsDeGenre(MovieFrame* frame, int32_t kind) {
  // Goes from last to first because DeleteOverlay moves the later records down: going up with
  // matches at 1 and 2, the second would slide to 1 and be skipped.
  for (int16_t i = static_cast<int16_t>(CountOverlays(frame) - 1); i >= 0; --i)
    if (OverlayAt(frame, i)->kind == kind) DeleteOverlay(frame, i);
}

int16_t TrouveGenre(MovieFrame* frame, int32_t kind) {
  for (int16_t i = 0; i < CountOverlays(frame); ++i)
    if (OverlayAt(frame, i)->kind == kind) return i;
  return -1;
}

}  // namespace

int16_t CountMovieFrames(const TutorialMovie* movie) {
  return movie != nullptr && movie->frames != nullptr ? static_cast<int16_t>(IxelGetHandleSize(movie->frames) / kTailleImage) : 0;
}

// The pointer leads into the table's block, so it must not be kept across an insertion or removal.
MovieFrame* MovieFrameAt(TutorialMovie* movie, int16_t index) {
  return IndexValide(movie, index) ? reinterpret_cast<MovieFrame*>(*movie->frames) + index : nullptr;
}

int16_t InsertMovieFrame(TutorialMovie* movie, int16_t index) {
  if (movie == nullptr || index < 0) return -1;
  const int16_t n = CountMovieFrames(movie);
  // Frame counts and indexes are 16-bit, so 32767 frames is the most the table can hold.
  if (n >= 32767) return -1;
  ClearMemError();
  if (movie->frames == nullptr) {
    movie->frames = IxelNewHandleClear(kTailleImage, FourCC("H007"));
    if (movie->frames == nullptr || MemError() != 0) {
      Libere(&movie->frames);
      return -1;
    }
  } else {
    IxelSetHandleSize(movie->frames, (n + 1) * kTailleImage);
    if (MemError() != 0 || IxelGetHandleSize(movie->frames) != (n + 1) * kTailleImage) {
      // The old size is put back because the size is the count: a half-made growth would otherwise
      // show up as an extra frame.
      IxelSetHandleSize(movie->frames, n * kTailleImage);
      return -1;
    }
  }
  // With 3 frames, index 9999 gives 3 and appends; index 1 gives 1, and the old frames 1 and 2
  // become 2 and 3.
  const int16_t at = index >= n ? n : index;
  MovieFrame* f = reinterpret_cast<MovieFrame*>(*movie->frames);
  if (at < n) std::memmove(f + at + 1, f + at, static_cast<size_t>(n - at) * sizeof(MovieFrame));
  // After the move this slot still has the handles of the record now at at + 1, so it is
  // overwritten without disposing them.
  f[at] = MovieFrame{};
  f[at].duration = 1000;
  f[at].coding = 1;
  return at;
}

// Frees what the frame owns but leaves the record in the table, with its duration, coding and
// cursor rect unchanged.
void ClearFrameData(TutorialMovie* movie, int16_t index) {
  MovieFrame* f = MovieFrameAt(movie, index);
  if (f == nullptr) return;
  Libere(&f->picture);
  Libere(&f->cursorImage);
  DisposeFrameOverlays(f);
}

bool SetDataImageFrame(TutorialMovie* movie, int16_t index, const void* bytes, int32_t size) {
  MovieFrame* f = MovieFrameAt(movie, index);
  if (f == nullptr) {
    IxelCollapse("SetDataImageFrame: index %d err", index);
    return false;
  }
  // The old picture goes before the copy is made, so bytes must not point into it, and a failed
  // copy leaves the frame without a picture.
  Libere(&f->picture);
  f->picture = CopieOctets(bytes, size, FourCC("H009"));
  // An empty picture is a success; only a copy that was asked for and not made is a failure.
  return f->picture != nullptr || size <= 0;
}

bool SetDataCursorFrame(TutorialMovie* movie, int16_t index, const void* bytes, const Rect& cursor, int32_t size,
                        uint8_t button) {
  MovieFrame* f = MovieFrameAt(movie, index);
  if (f == nullptr) {
    IxelCollapse("SetDataCursorFrame: index %d err", index);
    return false;
  }
  // The rect and button are stored first, so they hold even when there is no cursor image or its
  // copy fails.
  f->cursor = cursor;
  f->button = button;
  Libere(&f->cursorImage);
  f->cursorImage = CopieOctets(bytes, size, FourCC("H00A"));
  return f->cursorImage != nullptr || size <= 0;
}

bool SetDataFrame(TutorialMovie* movie, int16_t index, const void* picture, int32_t pictureSize, const void* cursor,
                  const Rect& cursorRect, int32_t cursorSize, uint8_t button) {
  if (!IndexValide(movie, index)) {
    IxelCollapse("SetDataFrame: index %d err", index);
    return false;
  }
  // This drops the overlays too, so they have to be added after the frame's data is set.
  ClearFrameData(movie, index);
  // Both results are kept before they are combined, so the cursor is still stored when the picture
  // fails.
  const bool image = SetDataImageFrame(movie, index, picture, pictureSize);
  const bool curseur = SetDataCursorFrame(movie, index, cursor, cursorRect, cursorSize, button);
  return image && curseur;
}

int16_t DuplicateMovieFrame(TutorialMovie* movie, int16_t index) {
  if (!IndexValide(movie, index)) return -1;
  const int16_t copie = InsertMovieFrame(movie, static_cast<int16_t>(index + 1));
  if (copie < 0) return copie;
  // The table may have moved: the source is read again after the insertion.
  const MovieFrame source = *MovieFrameAt(movie, index);
  // source is a plain copy of the record: its handles still belong to the original frame and are
  // only read here.
  const int32_t tailleImage = source.picture != nullptr ? IxelGetHandleSize(source.picture) : 0;
  const int32_t tailleCurseur = source.cursorImage != nullptr ? IxelGetHandleSize(source.cursorImage) : 0;
  SetDataImageFrame(movie, copie, source.picture != nullptr ? *source.picture : nullptr, tailleImage);
  SetDataCursorFrame(movie, copie, source.cursorImage != nullptr ? *source.cursorImage : nullptr, source.cursor,
                     tailleCurseur, source.button);
  MovieFrame* f = MovieFrameAt(movie, copie);
  f->overlays = DuplicateOverlayList(source.overlays);
  f->duration = source.duration;
  return copie;
}

void DeleteMovieFrame(TutorialMovie* movie, int16_t index) {
  if (!IndexValide(movie, index)) return;
  ClearFrameData(movie, index);
  const int16_t n = CountMovieFrames(movie);
  // The last frame frees the table instead of shrinking it to nothing, as InsertMovieFrame takes a
  // null handle to mean an empty movie.
  if (n == 1) {
    Libere(&movie->frames);
    return;
  }
  MovieFrame* f = reinterpret_cast<MovieFrame*>(*movie->frames);
  // Removing frame 1 of 4 moves 4 - 1 - 1 = 2 records down; their handles move with them.
  std::memmove(f + index, f + index + 1, static_cast<size_t>(n - index - 1) * sizeof(MovieFrame));
  IxelSetHandleSize(movie->frames, (n - 1) * kTailleImage);
}

// Ends by zeroing the whole movie, so the port, cached and file pointers are forgotten, not closed
// or disposed: the caller deals with them first.
void DisposeMovieFrames(TutorialMovie* movie) {
  if (movie == nullptr) return;
  while (CountMovieFrames(movie) > 0) DeleteMovieFrame(movie, 0);
  *movie = TutorialMovie{};
}

void LinkCursorTargets(TutorialMovie* movie) {
  const int16_t n = CountMovieFrames(movie);
  for (int16_t i = 0; i < n; ++i)
    MovieFrameAt(movie, i)->cursorTarget = MovieFrameAt(movie, static_cast<int16_t>(i + 1 < n ? i + 1 : i))->cursor;
}

int16_t GetMovieReserved(const TutorialMovie* movie) { return movie != nullptr ? movie->reserved : 0; }

int16_t CountOverlays(const MovieFrame* frame) { return frame != nullptr ? NbObjets(frame->overlays) : 0; }

MovieOverlay* OverlayAt(MovieFrame* frame, int16_t index) {
  return index >= 0 && index < CountOverlays(frame) ? Objets(frame->overlays) + index : nullptr;
}

// Fields not set below are zero, which makes a bubble with black text and no data. Old data is not
// freed here.
void InitOverlay(MovieOverlay* overlay) {
  if (overlay == nullptr) return;
  *overlay = MovieOverlay{};
  overlay->font = 20;
  overlay->size = 14;
  overlay->style = 1;
  overlay->backColour = RGBColor{0xFFFF, 0xF96D, 0xC7AC};
  overlay->justification = 1;
}

int16_t AddOverlay(MovieFrame* frame) {
  if (frame == nullptr) return -1;
  const int16_t n = CountOverlays(frame);
  ClearMemError();
  if (frame->overlays == nullptr) {
    frame->overlays = IxelNewHandle(kTailleObjet, FourCC("H005"));
    if (frame->overlays == nullptr || MemError() != 0) {
      Libere(&frame->overlays);
      return -1;
    }
  } else {
    IxelSetHandleSize(frame->overlays, (n + 1) * kTailleObjet);
    if (MemError() != 0 || IxelGetHandleSize(frame->overlays) != (n + 1) * kTailleObjet) {
      IxelSetHandleSize(frame->overlays, n * kTailleObjet);
      return -1;
    }
  }
  // The new record's bytes have no defined content yet; InitOverlay writes all of them, including
  // the null data handle.
  InitOverlay(Objets(frame->overlays) + n);
  return n;
}

void ClearOverlayData(MovieFrame* frame, int16_t index) {
  MovieOverlay* o = OverlayAt(frame, index);
  if (o != nullptr) Libere(&o->data);
}

bool SetOverlayData(MovieFrame* frame, int16_t index, const void* bytes, int32_t size) {
  MovieOverlay* o = OverlayAt(frame, index);
  if (o == nullptr) return false;
  Libere(&o->data);
  // Setting no bytes is how data is removed, and it counts as success.
  if (size <= 0) return true;
  Handle h = CopieOctets(bytes, size, FourCC("H006"));
  // The list may not move meanwhile: no allocation happens between the lookup and the store.
  OverlayAt(frame, index)->data = h;
  return h != nullptr;
}

// The final zero is not stored, so "abc" takes 3 bytes and readers must take the length from the
// handle's size. Null text clears the data.
bool SetOverlayText(MovieFrame* frame, int16_t index, const char* text) {
  return SetOverlayData(frame, index, text, text != nullptr ? static_cast<int32_t>(std::strlen(text)) : 0);
}

void DeleteOverlay(MovieFrame* frame, int16_t index) {
  const int16_t n = CountOverlays(frame);
  if (index < 0 || index >= n) return;
  ClearOverlayData(frame, index);
  if (n == 1) {
    Libere(&frame->overlays);
    return;
  }
  MovieOverlay* o = Objets(frame->overlays);
  std::memmove(o + index, o + index + 1, static_cast<size_t>(n - index - 1) * sizeof(MovieOverlay));
  IxelSetHandleSize(frame->overlays, (n - 1) * kTailleObjet);
}

Handle DuplicateOverlayList(Handle list) {
  const int16_t n = NbObjets(list);
  if (n == 0) return nullptr;
  Handle copie = IxelNewHandle(n * kTailleObjet, FourCC("dlo1"));
  if (copie == nullptr) return nullptr;
  std::memcpy(*copie, *list, static_cast<size_t>(n) * sizeof(MovieOverlay));
  for (int16_t i = 0; i < n; ++i) {
    Handle d = Objets(list)[i].data;
    // The block copy above left both lists pointing at the same data; each overlay now gets its
    // own. If a copy fails, the overlay stays with null data.
    Objets(copie)[i].data = d != nullptr ? CopieOctets(*d, IxelGetHandleSize(d), FourCC("dlo2")) : nullptr;
  }
  return copie;
}

// The list is passed by value, so the caller must clear its own field, as DisposeFrameOverlays
// does.
void DisposeOverlayList(Handle list) {
  if (list == nullptr) return;
  for (int16_t i = 0; i < NbObjets(list); ++i) Libere(&Objets(list)[i].data);
  IxelDisposeHandle(list);
}

bool AppendOverlayCopies(Handle source, Handle destination) {
  if (destination == nullptr) return false;
  // Both counts are taken before the resize, so a list appended to itself gets its first n records
  // once. A null source counts 0 and succeeds.
  const int16_t n = NbObjets(source), m = NbObjets(destination);
  if (n == 0) return true;
  ClearMemError();
  IxelSetHandleSize(destination, (m + n) * kTailleObjet);
  if (MemError() != 0 || IxelGetHandleSize(destination) != (m + n) * kTailleObjet) {
    IxelSetHandleSize(destination, m * kTailleObjet);
    return false;
  }
  for (int16_t i = 0; i < n; ++i) {
    MovieOverlay o = Objets(source)[i];
    o.data = o.data != nullptr ? CopieOctets(*o.data, IxelGetHandleSize(o.data), FourCC("clo1")) : nullptr;
    // The destination is looked up after the data was allocated. Appending 2 overlays to 3 fills
    // places 3 and 4.
    Objets(destination)[m + i] = o;
  }
  return true;
}

void DisposeFrameOverlays(MovieFrame* frame) {
  if (frame == nullptr) return;
  DisposeOverlayList(frame->overlays);
  frame->overlays = nullptr;
}

int16_t FindScoreOverlay(MovieFrame* frame) { return TrouveGenre(frame, 2); }
bool HasScoreOverlay(MovieFrame* frame) { return FindScoreOverlay(frame) >= 0; }
void RemoveScoreOverlays(MovieFrame* frame) { RetireObjetsDeGenre(frame, 2); }
int16_t FindKind4Overlay(MovieFrame* frame) { return TrouveGenre(frame, 4); }
void RemoveKind4Overlays(MovieFrame* frame) { RetireObjetsDeGenre(frame, 4); }
