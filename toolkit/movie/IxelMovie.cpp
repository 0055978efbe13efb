/*
 * Builds a movie from tracks of timed image, sound and transition clips and turns it into a file
 * with an external encoder program. Images and sounds are copied into a private temporary folder
 * as clips are added, under names rebuilt later from track, clip and image numbers.
 * IxelMovieGenerate shares the frames out among workers that compose each one and write it as a
 * numbered PNG, mixes the sound tracks into one WAV, then runs the encoder on both and removes the
 * frames. The encoder name, the log settings, the running process id and the stop request are
 * process-wide. LibereFilm removes the copies and the folder at the end.
 */
#include "toolkit/movie/IxelMovie.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "toolkit/clock/IxelClock.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/files/IxelPrograms.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/images/IxelImageCodec.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/render/IxelAlpha.h"
#include "toolkit/render/IxelOffscreenStore.h"
#include "toolkit/sound/IxelAiff.h"
#include "toolkit/sound/IxelWav.h"

namespace {

namespace fs = std::filesystem;

// Becomes argv[0] of each encoder run; SetEncodeurFilm puts "ffmpeg" back rather than storing an
// empty name.
std::string gEncodeur = "ffmpeg";
// An empty path means that logging is off.
std::string gCheminLog;
// Messages with a lower level are dropped; the calls here use levels 5 and 9, so a threshold of 6
// keeps just the start and end marks.
int16_t gSeuilLog = 0;
// The encoder this program is running (0 none) and a stop asked from another thread.
// Stays across resets: non-zero only while the encoder runs.
std::atomic<int32_t> gPidEncodeur{0};
// Attend takes the request with an exchange, so one request stops one run.
std::atomic<bool> gArretEncodeur{false};

void ResetMovieState() {
  gEncodeur = "ffmpeg";
  gCheminLog.clear();
  gSeuilLog = 0;
  gArretEncodeur = false;
}
// The variable exists for its initialiser, which registers the reset before main uses the module.
[[maybe_unused]] const bool kMovieReset = RegisterStateReset(StateLayer::kToolkit, ResetMovieState);

// The count is derived from the byte size of the handle, so the tables keep no separate counter
// that could drift from their contents.
int32_t NbEntrees(Handle h, size_t size) { return h != nullptr ? static_cast<int32_t>(IxelGetHandleSize(h) / size) : 0; }

// The pointer goes into the handle's block. Appending a track may move that block, so fetch the
// pointer again after one.
PisteFilm* Piste(const MovieRecord* m, int32_t track) {
  if (m == nullptr || track < 0 || track >= NbEntrees(m->tracks, sizeof(PisteFilm))) return nullptr;
  return reinterpret_cast<PisteFilm*>(*m->tracks) + track;
}

ClipFilm* Clips(const PisteFilm* p) { return p->clips != nullptr ? reinterpret_cast<ClipFilm*>(*p->clips) : nullptr; }
int32_t NbClips(const PisteFilm* p) { return NbEntrees(p->clips, sizeof(ClipFilm)); }

// Appends an entry to a handle of records; its index, -1 when memory is short.
int32_t Ajoute(Handle* h, const void* entry, size_t size, OSType tag) {
  if (*h == nullptr) *h = IxelNewHandleClear(0, tag);
  if (*h == nullptr) return -1;
  const int32_t n = NbEntrees(*h, size);
  IxelSetHandleSize(*h, static_cast<int32_t>((n + 1) * size));
  // The size is read back because that is how a failed resize shows.
  if (IxelGetHandleSize(*h) != static_cast<int32_t>((n + 1) * size)) return -1;
  // This is a shallow copy: handles inside the record belong to the table from here on. When -1 is
  // returned the caller still owns them and has to free them.
  std::memcpy(*(*h) + n * size, entry, size);
  return n;
}

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
  // Longer results are cut to 1199 bytes and the terminator.
  char buffer[1200];
  va_list ap;
  va_start(ap, format);
  std::vsnprintf(buffer, sizeof buffer, format, ap);
  va_end(ap);
  return buffer;
}

// Track 0, clip 2, image 5 gives a name ending in "-T0-C2-O5.tmp". The indexes are the only link
// between a clip and its files, so clips must keep their places once images are stored; that is
// why the tables are only appended to.
std::string FichierImage(const MovieRecord* m, int32_t t, int32_t c, int32_t n) {
  return Format("%s%s-T%d-C%d-O%d.tmp", m->folder, m->name, t, c, n);
}

// The six-digit padding has to match the %06d pattern handed to the encoder in IxelMovieGenerate;
// frame 42 ends in "-000042.png".
std::string FichierTrame(const MovieRecord* m, int32_t i) { return Format("%s%s-%06d.png", m->folder, m->name, i); }

std::string CheminClip(const ClipFilm& c) {
  return c.path != nullptr && *c.path != nullptr ? std::string(*c.path) : std::string();
}

// An empty file still gives true with an empty vector; callers that need bytes test for that
// themselves.
bool LitFichier(const std::string& path, std::vector<uint8_t>* out) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return false;
  out->clear();
  uint8_t buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out->insert(out->end(), buffer, buffer + n);
  std::fclose(f);
  return true;
}

bool EcritFichier(const std::string& path, const void* data, size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const bool ok = std::fwrite(data, 1, size, f) == size;
  // fclose counts in the result because buffered bytes may reach the disk only then. It stands
  // first in the expression so that the file is closed even after a short write.
  return std::fclose(f) == 0 && ok;
}

// An image of a clip: straight RGBA rows and its size.
struct Image {
  int32_t w = 0, h = 0;
  // Four bytes per pixel, rows of w pixels without padding.
  std::vector<uint8_t> rgba;
};

// Offscreen ports are made and released under lock 5: the workers share the store.
bool ChargeImage(const std::string& path, Image* out) {
  std::vector<uint8_t> bytes;
  if (!LitFichier(path, &bytes) || bytes.empty() || bytes.size() > INT32_MAX) return false;
  // The file was read before taking the lock, so workers wait for each other only while they use
  // ports.
  LockSharedMutex();
  bool ok = false;
  Handle h = IxelNewHandle(static_cast<int32_t>(bytes.size()), FourCC("poff"));
  if (h != nullptr) {
    std::memcpy(*h, bytes.data(), bytes.size());
    PortRecord* port = LoadOffscreenFromHandle(h);
    IxelDisposeHandle(h);
    if (port != nullptr) {
      out->w = GetPortLogicalWidth(port);
      out->h = GetPortLogicalHeight(port);
      int32_t dw = 0, dh = 0;
      // The size kept in the end is the extent of the store, since the pixel buffer is laid out by
      // it.
      GetPortStoreExtent(port, &dw, &dh);
      std::vector<uint8_t> bgra(static_cast<size_t>(std::max(0, dw)) * std::max(0, dh) * 4);
      if (!bgra.empty()) ReadPortBGRA(port, bgra.data());
      DisposeOffscreenPort(port);
      out->w = dw;
      out->h = dh;
      out->rgba.resize(bgra.size());
      // The port gives blue first; bytes 0 and 2 change places to make RGBA.
      for (size_t i = 0; i < bgra.size(); i += 4) {
        out->rgba[i] = bgra[i + 2];
        out->rgba[i + 1] = bgra[i + 1];
        out->rgba[i + 2] = bgra[i];
        out->rgba[i + 3] = bgra[i + 3];
      }
      ok = true;
    }
  }
  UnlockSharedMutex();
  return ok;
}

void EchelleAlpha(Image* im, int32_t percent) {
  percent = std::clamp(percent, 0, 100);
  // Starts at byte 3, the alpha of the first pixel, and truncates: alpha 201 at 50 percent becomes
  // 100.
  for (size_t i = 3; i < im->rgba.size(); i += 4) im->rgba[i] = static_cast<uint8_t>(im->rgba[i] * percent / 100);
}

// The colour over the image at the percentage (alpha kept).
void RemplitCouleur(Image* im, const RGBColor& c, int32_t percent) {
  percent = std::clamp(percent, 0, 100);
  // Colour components have 16 bits; the high byte is the 8-bit value. A channel of 200 mixed with
  // 0 at 25 percent then gives 200 * 75 / 100 = 150.
  const int32_t rgb[3] = {c.red >> 8, c.green >> 8, c.blue >> 8};
  for (size_t i = 0; i < im->rgba.size(); i += 4)
    for (int k = 0; k < 3; ++k) im->rgba[i + k] = static_cast<uint8_t>((im->rgba[i + k] * (100 - percent) + rgb[k] * percent) / 100);
}

// Straight-alpha "over" of src at (x, y) onto dst (both w x h of their own).
void Compose(Image* dst, const Image& src, int32_t x, int32_t y) {
  for (int32_t sy = 0; sy < src.h; ++sy) {
    const int32_t dy = y + sy;
    // Clipping is done row by row and pixel by pixel, so src may stick out of dst on any side.
    if (dy < 0 || dy >= dst->h) continue;
    for (int32_t sx = 0; sx < src.w; ++sx) {
      const int32_t dx = x + sx;
      if (dx < 0 || dx >= dst->w) continue;
      const uint8_t* s = &src.rgba[(static_cast<size_t>(sy) * src.w + sx) * 4];
      uint8_t* d = &dst->rgba[(static_cast<size_t>(dy) * dst->w + dx) * 4];
      const int32_t sa = s[3], da = d[3];
      // With sa 128 over an opaque pixel, oa = 128 + 255 * 127 / 255 = 255.
      const int32_t oa = sa + da * (255 - sa) / 255;
      // Both pixels are fully transparent here; leaving now avoids the division by zero below.
      if (oa == 0) {
        d[0] = d[1] = d[2] = d[3] = 0;
        continue;
      }
      // Colours are weighted by their alpha and divided by the resulting one, because the rows are
      // not premultiplied. With sa 128, s 200 over an opaque 100: (25600 + 12700) / 255 = 150.
      for (int k = 0; k < 3; ++k) d[k] = static_cast<uint8_t>((s[k] * sa + d[k] * da * (255 - sa) / 255) / oa);
      d[3] = static_cast<uint8_t>(oa);
    }
  }
}

void Position(const ClipFilm& c, int32_t n, int32_t* x, int32_t* y) {
  *x = *y = 0;
  // Positions are pairs of int32, 8 bytes each; an image without an entry sits at (0, 0).
  if (c.positions == nullptr || n < 0 || n >= NbEntrees(c.positions, 8)) return;
  const int32_t* p = reinterpret_cast<const int32_t*>(*c.positions) + 2 * n;
  *x = p[0];
  *y = p[1];
}

// The image of clip c (index ci of track ti) at time t, with its transitions and opacity.
bool ImageClip(const MovieRecord* m, const PisteFilm* piste, int32_t ti, int32_t ci, double t, Image* out, int32_t* x,
               int32_t* y) {
  const ClipFilm* clips = Clips(piste);
  const ClipFilm& c = clips[ci];
  const int32_t n = c.imageCount;
  // An empty clip draws nothing, and the duration is a divisor below.
  if (n <= 0 || c.duration <= 0) return false;
  // Seconds since the start of the clip; ComposePiste calls this only while t lies inside the
  // clip.
  const double rel = t - c.start;
  if (c.interpolation & kFilmFonduImages) {
    // The images are spread from the start to the end of the clip, the last one falling on the
    // end. With 5 images over 4 seconds, rel 1.5 gives v = 1.5, halfway between images 1 and 2.
    const double v = (n - 1) * rel / c.duration;
    const double proche = std::round(v);
    // Close enough to one image, a single file is loaded and no blend is done. A clip with one
    // image has to take this branch, as the other needs an image k + 1.
    if (std::fabs(v - proche) <= 0.01 || n == 1) {
      const int32_t k = std::clamp(static_cast<int32_t>(proche), 0, n - 1);
      if (!ChargeImage(FichierImage(m, ti, ci, k), out)) return false;
      Position(c, k, x, y);
    } else {
      const int32_t k = std::clamp(static_cast<int32_t>(std::floor(v)), 0, n - 2);
      const double frac = v - k;
      Image second;
      if (!ChargeImage(FichierImage(m, ti, ci, k), out) || !ChargeImage(FichierImage(m, ti, ci, k + 1), &second))
        return false;
      int32_t x0, y0, x1, y1;
      Position(c, k, &x0, &y0);
      Position(c, k + 1, &x1, &y1);
      // The first image stays at full alpha and the second goes over it at the fraction, so two
      // opaque images mix linearly.
      EchelleAlpha(&second, static_cast<int32_t>(frac * 100));
      // Images of different sizes are not blended; the first one is shown until the next comes
      // near.
      if (second.w == out->w && second.h == out->h) Compose(out, second, 0, 0);
      *x = x0;
      *y = y0;
      // Without this flag the blend stays at the place of the first image. With it, x0 10, x1 20
      // and frac 0.5 give 15.
      if (c.interpolation & kFilmInterpolePositions) {
        *x = static_cast<int32_t>(std::lround(x0 + (x1 - x0) * frac));
        *y = static_cast<int32_t>(std::lround(y0 + (y1 - y0) * frac));
      }
    }
  } else {
    // Without the fade each image holds for an equal share: 4 images over 2 seconds at rel 1.2
    // give 2.4, so image 2. The minimum guards against rounding up to n near the end.
    const int32_t k = std::min(n - 1, static_cast<int32_t>(n * rel / c.duration));
    if (!ChargeImage(FichierImage(m, ti, ci, std::max(0, k)), out)) return false;
    Position(c, std::max(0, k), x, y);
  }
  const int32_t total = NbClips(piste);
  // Transitions are found by their place in the table: the entry just before this clip shapes its
  // beginning, the one just after shapes its end. They must therefore be added right next to the
  // clip they act on.
  if (ci > 0 && clips[ci - 1].type == kClipFilmTransition && rel < clips[ci - 1].duration) {
    const ClipFilm& tr = clips[ci - 1];
    // Rises from 0 to 100 over the transition; a quarter of the way in, the colour still covers 75
    // percent, or the image has 25 percent of its alpha.
    const int32_t p = static_cast<int32_t>(rel / tr.duration * 100);
    if (tr.subKind == kTransitionDepuisCouleur) RemplitCouleur(out, tr.colour, 100 - p);
    else if (tr.subKind == kTransitionApparition || tr.subKind == kTransitionEnchainement) EchelleAlpha(out, p);
  }
  // A kTransitionEnchainement has no effect on this side: the outgoing clip stays as it is while
  // the next one fades in over it.
  if (ci + 1 < total && clips[ci + 1].type == kClipFilmTransition && c.end - t < clips[ci + 1].duration) {
    const ClipFilm& tr = clips[ci + 1];
    // Falls from 100 to 0 as the end comes near; with 0.25 of 1 second left it is 25, so a colour
    // covers 75 percent.
    const int32_t q = static_cast<int32_t>((c.end - t) / tr.duration * 100);
    if (tr.subKind == kTransitionVersCouleur) RemplitCouleur(out, tr.colour, 100 - q);
    else if (tr.subKind == kTransitionDisparition) EchelleAlpha(out, q);
  }
  // Applied after the transitions, so the two multiply: half opacity halfway through a fade leaves
  // a quarter of the alpha.
  if (c.opacity < 100) EchelleAlpha(out, c.opacity);
  return true;
}

// One track at t into layer; false when nothing drew.
bool ComposePiste(const MovieRecord* m, int32_t ti, double t, Image* layer) {
  const PisteFilm* piste = Piste(m, ti);
  if (piste == nullptr || piste->kind != kPisteFilmImage) return false;
  bool dessine = false;
  // Clips are drawn in table order, so where two overlap the later one lies on top; cross-fades
  // depend on this.
  for (int32_t ci = 0; ci < NbClips(piste); ++ci) {
    const ClipFilm c = Clips(piste)[ci];
    // The end is excluded: at the instant where one clip ends and the next starts, only the next
    // one draws.
    if (c.type != kClipFilmImage || c.opacity == 0 || !(c.start <= t && t < c.end)) continue;
    Image im;
    int32_t x = 0, y = 0;
    // A clip whose image cannot be loaded is skipped and the rest of the track still draws.
    if (!ImageClip(m, piste, ti, ci, t, &im, &x, &y)) continue;
    if (!dessine) {
      // A first image that fills the layer exactly replaces its buffer, which saves blending it
      // over an empty layer.
      if (x == 0 && y == 0 && im.w == layer->w && im.h == layer->h) {
        layer->rgba.swap(im.rgba);
        dessine = true;
        continue;
      }
      std::fill(layer->rgba.begin(), layer->rgba.end(), 0);
    }
    Compose(layer, im, x, y);
    dessine = true;
  }
  return dessine;
}

// Stacks the tracks at time t, index 0 at the bottom. The caller sets the frame's size to the
// movie's beforehand. On false no track drew and the frame's pixels are left as they were.
bool Compose(const MovieRecord* m, double t, Image* frame) {
  Image layer;
  layer.w = m->width;
  layer.h = m->height;
  layer.rgba.assign(static_cast<size_t>(layer.w) * layer.h * 4, 0);
  bool premier = true;
  for (int32_t ti = 0; ti < NbPistesFilm(m); ++ti) {
    if (!ComposePiste(m, ti, t, &layer)) continue;
    if (premier) {
      frame->rgba = layer.rgba;
      // The lowest layer that drew becomes the opaque base of the frame; pixels it left empty come
      // out black.
      for (size_t i = 3; i < frame->rgba.size(); i += 4) frame->rgba[i] = 255;
      premier = false;
    } else {
      Compose(frame, layer, 0, 0);
    }
    // The next track must start from a transparent layer. Tracks that drew nothing skip this, as
    // they did not touch it.
    layer.rgba.assign(layer.rgba.size(), 0);
  }
  return !premier;
}

// One record per worker. The counter and the stop flag are shared by all of them and live on the
// stack of IxelMovieGenerate, which must outlast the workers.
struct TacheFilm {
  MovieRecord* movie;
  int32_t index;
  int32_t workers;
  int32_t tracks;
  // Frames of the whole movie; the worker derives its own share with TrancheFilm.
  int32_t frames;
  Rect rect;
  IxelMTProgressProc progress;  // called by a worker only when it runs on the calling thread
  std::atomic<int32_t>* counter;
  std::atomic<bool>* stop;
};

// Waits for the encoder by polling. Gives its exit code, -1 when the wait fails, -2 after a stop
// asked through gArretEncodeur or by the progress routine returning false.
int16_t Attend(int32_t pid, IxelMTProgressProc progress, int32_t* step) {
  for (;;) {
    int code = 0;
    const int r = WaitWatchedProgram(pid, false, &code);
    if (r == 1) return static_cast<int16_t>(code);
    if (r < 0) return -1;
    // The step lives with the caller, so the progress value goes on from run to run; it cycles
    // through 0 to 99.
    if (gArretEncodeur.exchange(false) || (progress != nullptr && !progress((*step)++ % 100))) {
      StopWatchedProgram(pid);
      return -2;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// Runs the encoder with argv after its name; its status (-1 when it cannot start).
int16_t LanceEncodeur(const std::vector<std::string>& args, const std::string& errorPath, IxelMTProgressProc progress,
                      int32_t* step) {
  std::vector<const char*> argv;
  argv.push_back(gEncodeur.c_str());
  // The array borrows the text of the strings, which have to stay unchanged until the program is
  // started.
  for (const std::string& a : args) argv.push_back(a.c_str());
  argv.push_back(nullptr);
  const int32_t pid = StartWatchedProgram(argv.data(), errorPath.c_str());
  if (pid < 0) return -1;
  // Set only for the time of the wait; EncodeurFilmEnCours and ArreteEncodeurFilm depend on it
  // going back to 0 afterwards.
  gPidEncodeur = pid;
  const int16_t r = Attend(pid, progress, step);
  gPidEncodeur = 0;
  return r;
}

void AjouteAuLog(Handle log, const std::string& text) {
  if (log == nullptr) return;
  int32_t n = IxelGetHandleSize(log);
  // The old terminator is overwritten so that the texts join: "abc" in 4 bytes plus "de" gives 6
  // bytes.
  if (n > 0 && (*log)[n - 1] == 0) --n;
  IxelSetHandleSize(log, n + static_cast<int32_t>(text.size()) + 1);
  // When the handle could not grow, the text is dropped.
  if (IxelGetHandleSize(log) != n + static_cast<int32_t>(text.size()) + 1) return;
  std::memcpy(*log + n, text.c_str(), text.size() + 1);
}

}  // namespace

MovieRecord* NouveauFilm(int16_t width, int16_t height, float fps) {
  // Written as a negation so that a NaN rate is refused too.
  if (width <= 0 || height <= 0 || !(fps > 0)) return nullptr;
  char dossier[779];
  if (!MakePrivateTemporaryFolder("movie", dossier, sizeof dossier)) return nullptr;
  auto* m = reinterpret_cast<MovieRecord*>(IxelNewPtrClear(sizeof(MovieRecord), FourCC("mov0")));
  if (m == nullptr) {
    std::error_code e;
    // The new folder is still empty, so a plain remove takes it away; the error code form does not
    // throw.
    fs::remove(dossier, e);
    return nullptr;
  }
  std::snprintf(m->name, sizeof m->name, "%08lx", static_cast<unsigned long>(TickCount()) & 0xFFFFFFFFul);
  // The trailing slash matters: file names are made by appending straight to this text.
  std::snprintf(m->folder, sizeof m->folder, "%s/", dossier);
  m->width = width;
  m->height = height;
  m->fps = fps;
  m->threads = 1;
  return m;
}

int32_t AjoutePisteFilm(MovieRecord* movie, int32_t kind) {
  if (movie == nullptr || (kind != kPisteFilmImage && kind != kPisteFilmSon)) return -1;
  PisteFilm p{};
  p.index = NbPistesFilm(movie);
  p.kind = kind;
  // Each track owns its clip table from the start, empty until the first clip.
  p.clips = IxelNewHandleClear(0, FourCC("mtel"));
  if (p.clips == nullptr) return -1;
  const int32_t i = Ajoute(&movie->tracks, &p, sizeof p, FourCC("mvtk"));
  // The track did not enter the table, so its clip handle is still owned here.
  if (i < 0) IxelDisposeHandle(p.clips);
  return i;
}

int32_t AjouteClipImage(MovieRecord* movie, int32_t track, int16_t opacity, int32_t interpolation, float start,
                        float duration) {
  PisteFilm* p = Piste(movie, track);
  if (p == nullptr || p->kind != kPisteFilmImage || !(duration > 0)) return -1;
  ClipFilm c{};
  c.type = kClipFilmImage;
  c.subKind = 1;
  // A negative start means after what the track already holds. After a clip ending at 5 and a
  // cross-fade of 1 second, the new clip starts at 4 and overlaps the old one.
  c.start = start < 0 ? FinPisteFilm(movie, track) : start;
  c.duration = duration;
  c.end = c.start + duration;
  c.one = 1;
  c.opacity = std::clamp<int16_t>(opacity, 0, 100);
  c.interpolation = interpolation;
  c.positions = IxelNewHandleClear(0, FourCC("opos"));
  if (c.positions == nullptr) return -1;
  const int32_t i = Ajoute(&Piste(movie, track)->clips, &c, sizeof c, FourCC("mtel"));
  if (i < 0) IxelDisposeHandle(c.positions);
  return i;
}

// Stores the port as the next image of the clip and gives the bytes written, 0 on failure.
int32_t AjouteImageClip(MovieRecord* movie, int32_t track, int32_t clip, const PortRecord* port, int32_t x, int32_t y) {
  PisteFilm* p = Piste(movie, track);
  if (p == nullptr || port == nullptr || clip < 0 || clip >= NbClips(p) || Clips(p)[clip].type != kClipFilmImage)
    return 0;
  Handle h = SaveOffscreenToHandle(port, 0);
  if (h == nullptr) return 0;
  const int32_t n = Clips(p)[clip].imageCount;
  const int32_t taille = IxelGetHandleSize(h);
  // The file takes the number n before the count is raised. After a failure the clip still has n
  // images, and the next attempt writes over the same name.
  const bool ok = EcritFichier(FichierImage(movie, track, clip, n), *h, static_cast<size_t>(taille));
  IxelDisposeHandle(h);
  if (!ok) return 0;
  const int32_t pos[2] = {x, y};
  // Ajoute may create the handle, so it works on a local copy that is stored back into the clip on
  // success.
  Handle positions = Clips(p)[clip].positions;
  if (Ajoute(&positions, pos, sizeof pos, FourCC("opos")) < 0) return 0;
  ClipFilm& c = Clips(Piste(movie, track))[clip];
  c.positions = positions;
  c.imageCount = n + 1;
  return taille;
}

int32_t AjouteClipSon(MovieRecord* movie, int32_t track, const char* path, float start, float duration, float volume) {
  PisteFilm* p = Piste(movie, track);
  if (p == nullptr || p->kind != kPisteFilmSon || path == nullptr) return -1;
  std::vector<uint8_t> bytes;
  if (!LitFichier(path, &bytes)) return -1;
  const char* point = std::strrchr(path, '.');
  const char* barre = std::strrchr(path, '/');
  // A dot counts only after the last slash: "/a.b/son" has no extension. MixeSonFilm picks the
  // decoder from this ending, so the copy has to keep it.
  const std::string ext = point != nullptr && (barre == nullptr || point > barre) ? point + 1 : "";
  const int32_t s = NbClips(p);
  const std::string copie = Format("%s%s-T%d-S%d.%s", movie->folder, movie->name, track, s, ext.c_str());
  if (!EcritFichier(copie, bytes.data(), bytes.size())) {
    std::remove(copie.c_str());
    return -1;
  }
  ClipFilm c{};
  c.type = kClipFilmSon;
  c.start = start < 0 ? DureePisteFilm(movie, track) : start;
  c.duration = duration;
  // A negative duration ends the clip where it starts instead of before it.
  c.end = c.start + std::max(0.0f, duration);
  // Marks the copy as the movie's own: the mix reads it and LibereFilm deletes it.
  c.ownsCopy = 1;
  c.volume = volume;
  c.path = IxelNewHandleClear(static_cast<int32_t>(copie.size() + 1), FourCC("sfnm"));
  if (c.path == nullptr) {
    std::remove(copie.c_str());
    return -1;
  }
  std::memcpy(*c.path, copie.c_str(), copie.size() + 1);
  const int32_t i = Ajoute(&p->clips, &c, sizeof c, FourCC("mtel"));
  if (i < 0) {
    // The clip did not enter the table, so both its path handle and its copied file are undone
    // here.
    IxelDisposeHandle(c.path);
    std::remove(copie.c_str());
  }
  return i;
}

int32_t AjouteTransition(MovieRecord* movie, int32_t track, int32_t kind, const RGBColor* colour, float duration) {
  PisteFilm* p = Piste(movie, track);
  // The range test relies on the transition kinds being numbered in one run between these two.
  if (p == nullptr || p->kind != kPisteFilmImage || kind < kTransitionDepuisCouleur || kind > kTransitionEnchainement)
    return -1;
  ClipFilm c{};
  c.type = kClipFilmTransition;
  c.subKind = kind;
  const float fin = DureePisteFilm(movie, track);
  c.start = fin;
  // These two kinds lie over the end of the material: with the track ending at 5 and a duration of
  // 1 they cover 4 to 5, while the others start at 5. ImageClip goes by the neighbouring place and
  // the duration, not by these times.
  if (kind == kTransitionVersCouleur || kind == kTransitionEnchainement) c.start = std::max(0.0f, fin - duration);
  c.duration = duration;
  c.end = c.start + duration;
  if (colour != nullptr) c.colour = *colour;
  return Ajoute(&p->clips, &c, sizeof c, FourCC("mtel"));
}

float DureePisteFilm(const MovieRecord* movie, int32_t track) {
  const PisteFilm* p = Piste(movie, track);
  if (p == nullptr) return 0;
  float fin = 0;
  for (int32_t i = 0; i < NbClips(p); ++i) {
    const ClipFilm& c = Clips(p)[i];
    // Transitions are left out, so they do not lengthen a track; taking the maximum lets clips
    // overlap or come in any order.
    if (c.type == kClipFilmImage || c.type == kClipFilmSon) fin = std::max(fin, c.end);
  }
  return fin;
}

// Where the next image clip would begin: the end of the track, moved back by a cross-fade when
// that is the last entry.
float FinPisteFilm(const MovieRecord* movie, int32_t track) {
  const PisteFilm* p = Piste(movie, track);
  if (p == nullptr) return 0;
  float fin = DureePisteFilm(movie, track);
  const int32_t n = NbClips(p);
  if (n > 0 && Clips(p)[n - 1].type == kClipFilmTransition && Clips(p)[n - 1].subKind == kTransitionEnchainement)
    fin -= Clips(p)[n - 1].duration;
  return std::max(0.0f, fin);
}

float DureeFilm(const MovieRecord* movie) {
  float d = 0;
  for (int32_t t = 0; t < NbPistesFilm(movie); ++t)
    if (Piste(movie, t)->kind == kPisteFilmImage) d = std::max(d, DureePisteFilm(movie, t));
  return d;
}

int32_t NbPistesFilm(const MovieRecord* movie) {
  // A null movie counts as having no tracks, so loops over the tracks do not run.
  return movie != nullptr ? NbEntrees(movie->tracks, sizeof(PisteFilm)) : 0;
}

void LibereFilm(MovieRecord* movie) {
  if (movie == nullptr) return;
  for (int32_t t = 0; t < NbPistesFilm(movie); ++t) {
    PisteFilm* p = Piste(movie, t);
    for (int32_t c = 0; c < NbClips(p); ++c) {
      ClipFilm& clip = Clips(p)[c];
      // The names are rebuilt from the indexes, so this has to happen while the tables still
      // exist.
      for (int32_t n = 0; n < clip.imageCount; ++n) std::remove(FichierImage(movie, t, c, n).c_str());
      if (clip.type == kClipFilmSon && clip.ownsCopy) std::remove(CheminClip(clip).c_str());
      IxelDisposeHandle(clip.positions);
      IxelDisposeHandle(clip.path);
    }
    IxelDisposeHandle(p->clips);
  }
  movie->tracks = IxelDisposeHandle(movie->tracks);
  // The folder goes only when empty: nothing of anyone else's is removed.
  std::error_code e;
  if (movie->folder[0] != 0) fs::remove(fs::path(movie->folder).parent_path(), e);
  // An empty folder name keeps a later call from removing the folder again.
  movie->folder[0] = 0;
}

int16_t NbTachesFilm(int16_t requested) {
  // No request, or a negative one, means 8 workers; larger requests are capped at 256.
  if (requested <= 0) return 8;
  return std::min<int16_t>(requested, 256);
}

// Cuts the frames into adjoining slices, end excluded. Ten frames for 3 workers give 0 to 3, 3 to
// 6 and 6 to 10: each end equals the next start, so no frame is lost or done twice. The product is
// made in 64 bits so that it cannot overflow.
void TrancheFilm(int32_t k, int32_t workers, int32_t frames, int32_t* first, int32_t* end) {
  if (workers <= 0) workers = 1;
  *first = static_cast<int32_t>(int64_t{k} * frames / workers);
  *end = static_cast<int32_t>(int64_t{k + 1} * frames / workers);
}

// The buffer must hold width * height * 4 bytes; it is not written when the result is false.
bool ComposeImageFilm(const MovieRecord* movie, double t, uint8_t* rgba) {
  if (movie == nullptr || rgba == nullptr) return false;
  Image frame;
  frame.w = movie->width;
  frame.h = movie->height;
  if (!Compose(movie, t, &frame)) return false;
  std::memcpy(rgba, frame.rgba.data(), frame.rgba.size());
  return true;
}

// Worker routine: composes and writes the PNG files of one slice. The movie is only read, which
// lets several workers share it.
void IxelAddOffscreenToMovie(IxelMTContext* context) {
  auto* job = static_cast<TacheFilm*>(context->item);
  const MovieRecord* m = job->movie;
  int32_t first = 0, end = 0;
  TrancheFilm(job->index, job->workers, job->frames, &first, &end);
  Image frame;
  frame.w = m->width;
  frame.h = m->height;
  frame.rgba.assign(static_cast<size_t>(frame.w) * frame.h * 4, 0);
  // The slice starts from opaque black. From then on this buffer holds the last composed frame and
  // is written again at times when no track draws.
  for (size_t i = 3; i < frame.rgba.size(); i += 4) frame.rgba[i] = 255;
  bool arrete = false;
  for (int32_t i = first; i < end && !arrete; ++i) {
    // The counter is common to all workers, so the progress speaks for the whole movie and not for
    // one slice.
    const int32_t count = job->counter->fetch_add(1) + 1;
    if (job->stop->load() || context->state.load() == kMTStopAsked) arrete = true;
    // Reports on every 16th frame overall, under the shared lock; frame 32 passes (32 + 1) / 16 =
    // 2. A false answer asks for a stop.
    if (context->reserved != nullptr && count % 16 == 0) {
      LockSharedMutex();
      if (!context->reserved(((count + 1) / 16) % 100)) arrete = true;
      UnlockSharedMutex();
    }
    // Passes the stop on to the other workers. The current frame is still finished before the loop
    // ends.
    if (arrete) job->stop->store(true);
    Image image;
    image.w = frame.w;
    image.h = frame.h;
    if (Compose(m, i / static_cast<double>(m->fps), &image)) frame.rgba.swap(image.rgba);
    size_t longueur = 0;
    uint8_t* png = EncodeImageFile(frame.rgba.data(), frame.w, frame.h, "png", 0, &longueur);
    const std::string chemin = FichierTrame(m, i);
    if (png == nullptr || !EcritFichier(chemin, png, longueur)) {
      // A failed write is reported and the slice goes on with its next frame.
      std::printf("IxelAddOffscreenToMovie : Write error on '%s'\n", chemin.c_str());
      std::fflush(stdout);
    }
    std::free(png);
  }
  context->state = arrete ? kMTFailedOther : kMTFinished;
}

// Mixes the sound clips into a 16-bit stereo WAV at 44100 Hz in the movie's folder and gives its
// path. False, with an empty path, when there is nothing to mix or the file cannot be made.
bool MixeSonFilm(const MovieRecord* movie, char* path, int32_t size) {
  if (path != nullptr && size > 0) path[0] = 0;
  if (movie == nullptr) return false;
  const int64_t total = static_cast<int64_t>(DureeFilm(movie) * 44100.0);
  // Refuses a movie without images, which has no length, and one longer than six hours.
  if (total <= 0 || total > int64_t{44100} * 3600 * 6) return false;
  // Left and right samples alternate, so frame f lies at 2f and 2f + 1.
  std::vector<int32_t> mix(static_cast<size_t>(total) * 2, 0);
  bool mixe = false;
  for (int32_t t = 0; t < NbPistesFilm(movie); ++t) {
    const PisteFilm* p = Piste(movie, t);
    if (p->kind != kPisteFilmSon) continue;
    for (int32_t ci = 0; ci < NbClips(p); ++ci) {
      const ClipFilm c = Clips(p)[ci];
      if (c.type != kClipFilmSon || !c.ownsCopy) continue;
      const std::string chemin = CheminClip(c);
      std::string bas = chemin;
      // Lower case for the comparison only, so that a copy ending in "WAV" is recognised; the file
      // is opened by its real name.
      for (char& ch : bas) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      std::vector<uint8_t> octets;
      const uint8_t* data = nullptr;
      int32_t bytes = 0, rate = 0;
      int16_t bits = 0, channels = 0;
      Handle aiff = nullptr;
      bool nonSigne8 = false;
      if (bas.size() >= 4 && bas.compare(bas.size() - 4, 4, "aiff") == 0) {
        Boolean stereo = false;
        int16_t trouve = 0;
        aiff = IxelDoImportAiff(chemin.c_str(), &rate, &stereo, &bits, &trouve);
        if (aiff == nullptr) continue;
        // The samples are read straight from the handle, so it must not be disposed of before the
        // mixing loop ends.
        data = reinterpret_cast<const uint8_t*>(*aiff);
        bytes = IxelGetHandleSize(aiff);
        channels = stereo ? 2 : 1;
      } else if (bas.size() >= 3 && bas.compare(bas.size() - 3, 3, "wav") == 0) {
        if (!LitFichier(chemin, &octets) || octets.size() > INT32_MAX) continue;
        data = octets.data();
        if (!ParseWavHeader(&data, static_cast<int32_t>(octets.size()), &bytes, &rate, &bits, &channels)) continue;
        // 8-bit samples are unsigned in WAV files and signed in AIFF ones.
        nonSigne8 = true;
      } else {
        continue;
      }
      const int32_t largeur = bits / 8;
      if (largeur < 1 || largeur > 4 || channels < 1 || rate <= 0) {
        IxelDisposeHandle(aiff);
        continue;
      }
      // Counts whole frames; bytes of an incomplete last frame are not read.
      const int64_t sources = bytes / (int64_t{largeur} * channels);
      const int64_t debut = static_cast<int64_t>(44100.0 * c.start);
      // Reads one sample of any width from 1 to 4 bytes and brings it to the 16-bit range.
      auto echantillon = [&](int64_t frame, int32_t ch) -> int32_t {
        const uint8_t* s = data + (frame * channels + ch) * largeur;
        switch (largeur) {
          // For unsigned samples 128 is silence: 128 gives 0 and 255 gives 127 * 256 = 32512.
          case 1: return nonSigne8 ? (static_cast<int32_t>(s[0]) - 128) << 8 : static_cast<int8_t>(s[0]) << 8;
          case 2: {
            int16_t v;
            // Copied byte by byte because the data may not be aligned for an int16.
            std::memcpy(&v, s, 2);
            return v;
          }
          // Keeps the two upper bytes of the three, with the sign taken from the last one.
          case 3: return static_cast<int8_t>(s[2]) << 8 | s[1];
          default: {
            int32_t v;
            std::memcpy(&v, s, 4);
            return v >> 16;
          }
        }
      };
      for (int64_t n = 0;; ++n) {
        // Resamples by taking the nearest earlier source frame. At a rate of 22050, n = 2 and n =
        // 3 both read frame 1.
        const int64_t source = n * rate / 44100;
        if (source >= sources) break;
        const int64_t dest = debut + n;
        if (dest < 0) continue;
        // Sound past the end of the images is cut off.
        if (dest >= total) break;
        const int32_t g = echantillon(source, 0);
        // A mono sound goes equally to both sides.
        const int32_t d = channels > 1 ? echantillon(source, 1) : g;
        // The volume is a percentage: 20000 at 50 adds 10000. The sum is clamped after each clip,
        // so that loud overlaps stay within 16 bits instead of wrapping round.
        mix[dest * 2] = std::clamp(mix[dest * 2] + static_cast<int32_t>(g * c.volume / 100), -32768, 32767);
        mix[dest * 2 + 1] = std::clamp(mix[dest * 2 + 1] + static_cast<int32_t>(d * c.volume / 100), -32768, 32767);
      }
      IxelDisposeHandle(aiff);
      mixe = true;
    }
  }
  if (!mixe) return false;
  int32_t longueur = 0;
  Handle entete = MakeWavHeader(44100, 16, 2, 3, static_cast<int32_t>(total), -1, -1, 0, &longueur);
  if (entete == nullptr) return false;
  std::vector<uint8_t> fichier(reinterpret_cast<uint8_t*>(*entete), reinterpret_cast<uint8_t*>(*entete) + IxelGetHandleSize(entete));
  IxelDisposeHandle(entete);
  for (int32_t v : mix) {
    // WAV samples are stored low byte first.
    fichier.push_back(static_cast<uint8_t>(v & 0xFF));
    fichier.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
  }
  const std::string chemin = Format("%s%s.wav", movie->folder, movie->name);
  if (!EcritFichier(chemin, fichier.data(), fichier.size())) {
    std::remove(chemin.c_str());
    return false;
  }
  if (path != nullptr && size > 0) std::snprintf(path, static_cast<size_t>(size), "%s", chemin.c_str());
  return true;
}

// Runs the whole production: frames, sound, encoder, cleaning. Gives 0 on success, -1 for bad
// arguments or an encoder that cannot start, -2 when encoding was stopped, -43 when the frames
// were not completed, else the encoder's status.
int16_t IxelMovieGenerate(MovieRecord* movie, const char* destination, Handle log, int16_t threads,
                          IxelMTProgressProc progress) {
  if (movie == nullptr || destination == nullptr || destination[0] == 0) return -1;
  const uint32_t debut = TickCount();
  movie->threads = NbTachesFilm(threads);
  LogFilm(5, "IxelMovieGenerate start on %hd CPUs", movie->threads);
  // Matched by the PopPath near the end, so nothing in between may return early.
  PushPath("IxelMovieGenerate");
  SetCurrentFolderPathOrID(movie->folder, 0);
  // The fraction is dropped: 2.5 seconds at 25 frames a second give 62 frames.
  const int32_t frames = static_cast<int32_t>(DureeFilm(movie) * movie->fps);
  LogFilm(5, "IxelMovieGenerate nbFrames=%d", frames);
  std::atomic<int32_t> compteur{0};
  std::atomic<bool> stop{false};
  // Full size from the start, because the workers receive pointers to its elements and a later
  // growth would move them.
  std::vector<TacheFilm> taches(static_cast<size_t>(movie->threads));
  std::vector<void*> items;
  for (int32_t k = 0; k < movie->threads; ++k) {
    taches[k] = TacheFilm{movie, k, movie->threads, NbPistesFilm(movie), frames, Rect{0, 0, movie->height, movie->width},
                          progress, &compteur, &stop};
    items.push_back(&taches[k]);
  }
  // A stop asked before the first frame is seen at once, whatever the number of workers.
  if (progress != nullptr && !progress(0)) stop = true;
  // The flag is tested again after the run because a worker may have stopped before its slice was
  // done.
  const bool fini =
      !stop.load() && IxelMTExec(IxelAddOffscreenToMovie, progress, movie->threads, items.data()) && !stop.load();
  LogFilm(5, "MovieMTProcess done : %hd", static_cast<int16_t>(fini));
  // Stays the result when the frames were not completed and the encoder is not started.
  int16_t resultat = -43;
  char son[1024] = "";
  std::string erreurs;
  if (fini) {
    const bool avecSon = MixeSonFilm(movie, son, sizeof son);
    LogFilm(5, "IxelMovieGenerate IxelMovieCreateSoundFile %s", son);
    std::vector<std::string> args = {"-y", Format("%g", static_cast<double>(movie->fps)), "-i",
                                     Format("%s%s-%%06d.png", movie->folder, movie->name)};
    // Goes in front of the rate, giving -y -r 25 -i pattern. Options placed before -i apply to the
    // input, so this sets the speed at which the images are read.
    args.insert(args.begin() + 1, "-r");
    if (avecSon) {
      args.push_back("-i");
      args.push_back(son);
    }
    for (const char* a : {"-c:a", "aac", "-b:a", "128K", "-pix_fmt", "yuv420p"}) args.push_back(a);
    args.push_back(destination);
    // With a log the encoder's messages go beside the destination, otherwise into the movie's
    // folder.
    erreurs = log != nullptr ? std::string(destination) + ".txt" : std::string(movie->folder) + movie->name + "-err.txt";
    LogFilm(5, "Running ffmpeg");
    int32_t etape = 0;
    resultat = LanceEncodeur(args, erreurs, progress, &etape);
    LogFilm(5, "ffmpeg returned %hd", resultat);
    // Up to two more tries, each after 3 seconds; a run that was stopped on request is not
    // repeated.
    for (int16_t essai = 2; resultat != 0 && resultat != -2 && essai <= 3; ++essai) {
      std::this_thread::sleep_for(std::chrono::seconds(3));
      resultat = LanceEncodeur(args, erreurs, progress, &etape);
      LogFilm(5, "Wait & retry #%hd : ffmpeg returned %hd", essai, resultat);
    }
    if (resultat != 0 && resultat != -2) {
      // Tells in the log whether the program starts at all; the result of the failed encoding is
      // kept.
      const int16_t version = LanceEncodeur({"-version"}, std::string(movie->folder) + "version.txt", nullptr, &etape);
      std::remove((std::string(movie->folder) + "version.txt").c_str());
      LogFilm(5, "ffmpeg -version returned %hd", version);
      std::string commande = gEncodeur;
      for (const std::string& a : args) commande += " " + a;
      std::printf("[%s]\n", commande.c_str());
      std::fflush(stdout);
      if (log != nullptr) {
        std::vector<uint8_t> texte;
        AjouteAuLog(log, "Command send : [" + commande + "]\n");
        if (LitFichier(erreurs, &texte)) AjouteAuLog(log, "Log received :  [" + std::string(texte.begin(), texte.end()) + "]\n");
        else AjouteAuLog(log, "ffmpeg unknown error.");
      }
    }
    if (avecSon) std::remove(son);
    // After these two lines the message file remains only if the caller gave a log and either the
    // encoding failed or movie logging is on.
    if (resultat == 0 && !EstLogFilmActif()) std::remove(erreurs.c_str());
    if (log == nullptr) std::remove(erreurs.c_str());
  }
  // Runs after a stop as well; removing a frame that was not written does no harm.
  for (int32_t i = 0; i < frames; ++i) std::remove(FichierTrame(movie, i).c_str());
  PopPath("IxelMovieGenerate");
  // Ticks count sixtieths of a second.
  const double secondes = (TickCount() - debut) / 60.0;
  if (resultat == 0) LogFilm(5, "IxelMovieGenerate : %.2f secs", secondes);
  else LogFilm(5, "IxelMovieGenerate aborted after %.2f secs", secondes);
  return resultat;
}

void SetEncodeurFilm(const char* program) { gEncodeur = program != nullptr && program[0] != 0 ? program : "ffmpeg"; }
// The pointer holds until the encoder name is next set or reset.
const char* GetEncodeurFilm() { return gEncodeur.c_str(); }

bool EncodeurFilmEnCours() { return gPidEncodeur.load() > 0; }

// Asks the running encoder to stop and waits up to waitMs for it, in steps of 10 ms. True when
// none runs any more; with 0 it asks without waiting.
bool ArreteEncodeurFilm(int32_t waitMs) {
  if (!EncodeurFilmEnCours()) return true;
  gArretEncodeur = true;
  for (int32_t t = 0; EncodeurFilmEnCours() && t < waitMs; t += 10) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // The run may have ended by itself before Attend saw the request; left set, it would stop the
  // next run at once.
  if (!EncodeurFilmEnCours()) gArretEncodeur = false;
  return !EncodeurFilmEnCours();
}

// The buffer must hold 256 bytes. It gets the word that follows "ffmpeg version", or the empty
// text with -1 when the program does not run or prints no such line.
int16_t GetVersionFFmpeg(char* out) {
  if (out == nullptr) return -1;
  out[0] = 0;
  const char* const argv[] = {gEncodeur.c_str(), "-version", nullptr};
  int status = -1;
  Ptr texte = RunCommandOutput(5000, argv, &status);
  if (texte == nullptr) return -1;
  const char* p = std::strstr(texte, "ffmpeg version");
  char version[256] = "";
  const bool lu = p != nullptr && std::sscanf(p + std::strlen("ffmpeg version"), "%255s", version) == 1;
  // p points into this text, so the word has to be copied out before the text is released.
  IxelDisposePtr(texte);
  if (!lu) return -1;
  std::snprintf(out, 256, "%s", version);
  return 0;
}

void DebutLogFilm(const char* path, int16_t threshold, bool erase) {
  // A negative threshold keeps the one in force.
  if (threshold >= 0) gSeuilLog = threshold;
  // A path starts a log; a null or empty one ends the log in progress.
  if (path != nullptr && path[0] != 0) {
    gCheminLog = path;
    if (erase) std::remove(path);
    LogFilm(9, "------- Movie Log Start -------");
    LogFilm(9, "Movie Log Start");
    return;
  }
  if (!gCheminLog.empty()) {
    // Ending with erase deletes the file instead of closing it with an end mark. The path is
    // cleared after this, since LogFilm still needs it for that mark.
    if (erase) std::remove(gCheminLog.c_str());
    else LogFilm(9, "------- Movie Log End -------");
  }
  gCheminLog.clear();
}

void LogFilm(int16_t level, const char* format, ...) {
  if (gCheminLog.empty() || level < gSeuilLog) return;
  char message[2048];
  va_list ap;
  va_start(ap, format);
  std::vsnprintf(message, sizeof message, format, ap);
  va_end(ap);
  const std::time_t maintenant = std::time(nullptr);
  // The _r form fills a local structure instead of the shared one of localtime, so calls from
  // several threads do not overwrite each other's time.
  std::tm tm{};
  localtime_r(&maintenant, &tm);
  char date[64] = "";
  std::strftime(date, sizeof date, "%x", &tm);
  char heure[32];
  std::snprintf(heure, sizeof heure, " %2d:%02d:%02d", tm.tm_hour, tm.tm_min, tm.tm_sec);
  // Opened and closed for each message, so lines already logged do not wait in a buffer if the
  // program ends abruptly.
  FILE* f = std::fopen(gCheminLog.c_str(), "ab");
  if (f == nullptr) f = std::fopen(gCheminLog.c_str(), "wb");
  if (f == nullptr) return;
  // One line per message: date, time, level and text, separated by tabs.
  std::fprintf(f, "%s\t%s\t%hd\t%s\r\n", date, heure, level, message);
  std::fclose(f);
}

bool EstLogFilmActif() { return !gCheminLog.empty(); }

void ResetMovie() { ResetMovieState(); }
