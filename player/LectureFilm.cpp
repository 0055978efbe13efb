/*
 * Loads a tutorial movie from a file of tagged chunks, reads single frames on demand and writes a
 * frame back with the same tags. ReadChunksUntil does the walking: it gets an end tag, a reader
 * and the record to fill, and the readers nest from the movie to its header or a frame, then to an
 * overlay. No reader receives a file, since they all read the chunk layer's current one, so a
 * change of source is a swap of that file. Handles read on the way belong to the record that holds
 * them.
 */
#include <cstdio>
#include <cstring>

#include "engine/files/CompressionBlocs.h"
#include "player/ChunkStream.h"
#include "player/FenetreTutoriels.h"
#include "player/FilmTutoriel.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr uint32_t Tag(const char (&s)[5]) { return FourCC(s); }

// Takes over `nouveau` and frees what the slot held, so a tag that comes twice keeps its last
// value and leaks nothing. Passing null just empties the slot.
void Remplace(Handle* h, Handle nouveau) {
  if (*h != nullptr) IxelDisposeHandle(*h);
  *h = nouveau;
}

// A compressed section: its chunks read from the unpacked bytes as top-level chunks.
void LitSection(TutorialMovie* movie, int32_t length) {
  if (length <= 0) return;
  Ptr tampon = IxelNewPtr(length, FourCC("dzip"));
  // Without a buffer the payload still has to be passed over, or the next header would be read
  // from the middle of it.
  if (tampon == nullptr) {
    VotSkip(length);
    return;
  }
  const bool lu = GetChunkBytes(tampon, length);
  Handle bloc = lu ? DecodeAR(tampon, length) : nullptr;
  IxelDisposePtr(tampon);
  // No skip here: the packed bytes were already taken from the outer stream, so a section that
  // cannot be decoded is simply dropped.
  if (bloc == nullptr) return;
  const int32_t n = IxelGetHandleSize(bloc);
  // The stream reads straight from the handle's block, so the block must outlive it: the close
  // comes first, the disposal after.
  FILE* section = n > 0 ? fmemopen(*bloc, static_cast<size_t>(n), "rb") : nullptr;
  if (section != nullptr) {
    // ReadTopChunk now takes its chunks from memory. A section nested in this one would swap again
    // and restore this stream when done.
    FILE* avant = SwapChunkFile(section);
    ReadChunksUntil(Tag("zipe"), ReadTopChunk, movie);
    SwapChunkFile(avant);
    std::fclose(section);
  }
  IxelDisposeHandle(bloc);
}

}  // namespace

// The result tells whether the file could be opened, not how the reading went. A file that does
// not open leaves the frames already in the movie.
bool LoadTutorialMovie(TutorialMovie* movie, const char* path) {
  if (movie == nullptr) return false;
  FILE* f = path != nullptr ? OpenFileByPathAlt(path, "rb") : nullptr;
  if (f != nullptr) {
    ResetMoviePlayer(movie);
    // The tutorials window shows the reading's progress.
    SetMaxProgressionTutoriel("", GetFileSizeByPath(path));
    FILE* avant = SwapChunkFile(f);
    ReadChunksUntil(Tag("end "), ReadTopChunk, movie);
    // This call names no file, so it has to run while `f` is still current, before the earlier
    // file is put back.
    CloseChunkFile();
    SwapChunkFile(avant);
    FinProgressionTutoriel();
  }
  // Lifts the ceiling that FetchMovieFrame tests, up to 9999 frames; the real frame count is then
  // the limit.
  movie->loadable = 9999;
  return f != nullptr;
}

bool ReadTopChunk(uint32_t tag, int32_t length, void* record) {
  TutorialMovie* movie = static_cast<TutorialMovie*>(record);
  if (tag == Tag("entd")) return ReadChunksUntil(Tag("entf"), ReadHeaderChunk, movie);
  if (tag == Tag("xize")) {
    movie->width = static_cast<int16_t>(GetChunkWord());
  } else if (tag == Tag("yize")) {
    movie->height = static_cast<int16_t>(GetChunkWord());
  } else if (tag == Tag("begf")) {
    // Zeroed so that absent tags leave null handles. The coding starts at 1 for a frame that has
    // no "cptt" chunk.
    MovieFrame f{};
    f.coding = 1;
    ReadChunksUntil(Tag("endf"), ReadFrameChunk, &f);
    f.loaded = 1;
    DessineProgressionTutoriel(ChunkTell());
    const int16_t i = InsertMovieFrame(movie, 9999);
    // The struct copy hands the frame's handles to the movie's slot, so the local must not free
    // them in this case.
    if (i >= 0) {
      *MovieFrameAt(movie, i) = f;
    } else {
      // No room for the frame: what it read goes.
      MovieFrame perdu = f;
      Remplace(&perdu.picture, nullptr);
      Remplace(&perdu.cursorImage, nullptr);
      DisposeOverlayList(perdu.overlays);
    }
  } else if (tag == Tag("zipb")) {
    LitSection(movie, length);
  } else {
    VotSkip(length);
  }
  return true;
}

bool ReadHeaderChunk(uint32_t tag, int32_t length, void* record) {
  TutorialMovie* movie = static_cast<TutorialMovie*>(record);
  if (tag == Tag("vers")) {
    // Versions up to 2 are read; 3 shows the message and returns false, which ReadTopChunk passes
    // on.
    if (static_cast<int16_t>(GetChunkWord()) > 2) {
      IxelCollapse("%s", "This tutorial file is too recent. Please update your plug-in");
      return false;
    }
  } else if (tag == Tag("xize")) {
    movie->width = static_cast<int16_t>(GetChunkWord());
  } else if (tag == Tag("yize")) {
    movie->height = static_cast<int16_t>(GetChunkWord());
  } else if (tag == Tag("zips")) {
    movie->zips = static_cast<int16_t>(GetChunkWord());
  } else if (tag == Tag("nbsa")) {
    movie->nbsa = GetChunkLong();
  } else if (tag == Tag("lang")) {
    movie->language = static_cast<int16_t>(GetChunkWord());
  } else if (tag == Tag("crea")) {
    GetChunkString(movie->creator, 255);
  } else {
    VotSkip(length);
  }
  return true;
}

namespace {

// The members of a frame group but its picture, cursor image and overlays; false for those.
bool LitEnteteImage(uint32_t tag, MovieFrame* f) {
  // True means the payload was consumed and must not be skipped again. Both "nbms" and "nblo" set
  // the duration and the later one wins: 40000 is written as 32000, then as 40000, and reads back
  // as 40000.
  if (tag == Tag("nbms")) f->duration = static_cast<int16_t>(GetChunkWord());
  else if (tag == Tag("nblo")) f->duration = GetChunkLong();
  else if (tag == Tag("nbml")) f->extra = static_cast<uint8_t>(GetChunkByte());
  else if (tag == Tag("cptt")) f->coding = static_cast<int16_t>(GetChunkWord());
  else if (tag == Tag("frrf")) f->reference = static_cast<int16_t>(GetChunkWord());
  else if (tag == Tag("rfrc")) GetChunkRect(&f->cursor);
  else if (tag == Tag("rfrd")) GetChunkRect(&f->cursorTarget);
  else if (tag == Tag("rfrb")) f->button = static_cast<uint8_t>(GetChunkByte());
  else if (tag == Tag("zipb")) {
  }  // a marker without effect inside a frame
  else return false;
  return true;
}

}  // namespace

bool ReadFrameChunk(uint32_t tag, int32_t length, void* record) {
  MovieFrame* f = static_cast<MovieFrame*>(record);
  if (LitEnteteImage(tag, f)) return true;
  if (tag == Tag("rwdt")) {
    Remplace(&f->picture, GetChunkHandle(length));
  } else if (tag == Tag("frcd")) {
    Remplace(&f->cursorImage, GetChunkHandle(length));
  } else if (tag == Tag("bego")) {
    // The overlay is read into a local and gets its slot afterwards. If no slot can be added, its
    // data handle has no owner and is freed here.
    MovieOverlay o;
    InitOverlay(&o);
    ReadChunksUntil(Tag("endo"), ReadOverlayChunk, &o);
    const int16_t i = AddOverlay(f);
    if (i >= 0) *OverlayAt(f, i) = o;
    else if (o.data != nullptr) IxelDisposeHandle(o.data);
  } else {
    VotSkip(length);
  }
  return true;
}

// Leaves the handles alone. An overlay's "bego" is written with length 0, so skipping it passes
// nothing and its inner chunks arrive here one by one, each skipped by its own length.
bool ReadFrameHeaderChunk(uint32_t tag, int32_t length, void* record) {
  MovieFrame* f = static_cast<MovieFrame*>(record);
  if (!LitEnteteImage(tag, f)) VotSkip(length);
  return true;
}

bool ReadOverlayChunk(uint32_t tag, int32_t length, void* record) {
  MovieOverlay* o = static_cast<MovieOverlay*>(record);
  if (tag == Tag("objt")) o->kind = static_cast<int16_t>(GetChunkWord());
  else if (tag == Tag("objr")) GetChunkRect(&o->rect);
  else if (tag == Tag("objd")) Remplace(&o->data, GetChunkHandle(length));
  else if (tag == Tag("obpp")) GetChunkPoint(&o->first);
  else if (tag == Tag("obpr")) GetChunkPoint(&o->second);
  else if (tag == Tag("ofnt")) o->font = GetChunkFont();
  else if (tag == Tag("ofac")) o->style = static_cast<int16_t>(GetChunkWord());
  else if (tag == Tag("osze")) o->size = static_cast<int16_t>(GetChunkWord());
  else if (tag == Tag("ofrc")) GetChunkColor(&o->textColour);
  else if (tag == Tag("obkc")) GetChunkColor(&o->backColour);
  else VotSkip(length);
  return true;
}

// The handles in `out` are the same ones as in the movie's slot, not copies. The movie's file
// stays the current chunk file on return.
bool FetchMovieFrame(TutorialMovie* movie, int16_t index, MovieFrame* out, bool headerOnly) {
  if (movie == nullptr || out == nullptr || index < 0 || index >= movie->loadable || index >= CountMovieFrames(movie))
    return false;
  MovieFrame* f = MovieFrameAt(movie, index);
  // A picture in the slot means the frame was read in full. A header-only read leaves it null, so
  // a later call goes to the file again.
  if (f->picture != nullptr) {
    *out = *f;
    return true;
  }
  if (movie->file == nullptr) return false;
  SwapChunkFile(movie->file);
  std::fseek(movie->file, f->fileOffset, SEEK_SET);
  f->coding = 1;
  ReadChunksUntil(Tag("endf"), headerOnly ? ReadFrameHeaderChunk : ReadFrameChunk, f);
  f = MovieFrameAt(movie, index);
  f->loaded = 1;
  *out = *f;
  return true;
}

bool WriteMovieFrame(TutorialMovie* movie, int16_t index) {
  MovieFrame* f = MovieFrameAt(movie, index);
  if (f == nullptr) return true;
  // Group marks carry length 0: a group ends at its closing tag, not at a byte count.
  PutChunkHeader(Tag("begf"), 0);
  WriteByteChunk(Tag("nbml"), f->extra);
  WriteWordChunk(Tag("nbms"), f->duration > 32000 ? 32000 : f->duration);
  WriteLongChunk(Tag("nblo"), f->duration);
  WriteWordChunk(Tag("cptt"), f->coding & 0xFFFF);
  WriteWordChunk(Tag("frrf"), f->reference);
  if (f->picture != nullptr) WriteHandleChunk(Tag("rwdt"), f->picture);
  WriteRectChunk(Tag("rfrc"), f->cursor);
  WriteRectChunk(Tag("rfrd"), f->cursorTarget);
  WriteByteChunk(Tag("rfrb"), f->button);
  if (f->cursorImage != nullptr) WriteHandleChunk(Tag("frcd"), f->cursorImage);
  for (int16_t i = 0; i < CountOverlays(f); ++i) {
    const MovieOverlay& o = *OverlayAt(f, i);
    PutChunkHeader(Tag("bego"), 0);
    WriteWordChunk(Tag("objt"), o.kind);
    WriteRectChunk(Tag("objr"), o.rect);
    WritePointChunk(Tag("obpp"), o.first);
    WritePointChunk(Tag("obpr"), o.second);
    if (o.data != nullptr) WriteHandleChunk(Tag("objd"), o.data);
    // Other kinds get no font, style or size chunk and so read back with InitOverlay's values.
    if (o.kind == 0) {
      WriteFontChunk(Tag("ofnt"), o.font);
      WriteWordChunk(Tag("ofac"), o.style);
      WriteWordChunk(Tag("osze"), o.size);
    }
    WriteColorChunk(Tag("ofrc"), o.textColour);
    WriteColorChunk(Tag("obkc"), o.backColour);
    PutChunkHeader(Tag("endo"), 0);
  }
  PutChunkHeader(Tag("endf"), 0);
  return true;
}
