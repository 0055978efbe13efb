// The movie compositor: tracks of timed image clips, sound clips and transitions, rendered
// into PNG frames on worker threads, mixed into one WAV file and encoded by the external
// encoder (run by its argument vector, never through a shell).
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"
#include "toolkit/threads/IxelThreads.h"

struct PortRecord;

enum : int32_t { kPisteFilmImage = 0, kPisteFilmSon = 1 };
enum : int32_t { kClipFilmImage = 0, kClipFilmTransition = 1, kClipFilmSon = 2 };
// Transition kinds.
enum : int32_t {
  kTransitionDepuisCouleur = 3,  // fade in from the colour at the start of the next clip
  kTransitionApparition = 4,     // fade in from transparent
  kTransitionVersCouleur = 5,    // fade out to the colour at the end of the clip before
  kTransitionDisparition = 6,    // fade out to transparent
  kTransitionEnchainement = 7,   // cross-fade: the next clip starts before this one ends
};
// Interpolation flags of an image clip.
enum : int32_t { kFilmFonduImages = 1, kFilmInterpolePositions = 2 };

struct MovieRecord {
  char name[9];      // "%08lx" of the tick count at creation
  char folder[781];  // the movie's private temporary folder, separator at its end
  int16_t width;
  int16_t height;
  float fps;
  Handle tracks;     // 'mvtk' of PisteFilm
  int16_t threads;   // workers of the last generation
};

struct PisteFilm {
  int32_t index;
  int32_t reserved;
  int32_t kind;  // kPisteFilmImage or kPisteFilmSon
  Handle clips;  // 'mtel' of ClipFilm
};

struct ClipFilm {
  int32_t type;          // kClipFilmImage, kClipFilmTransition or kClipFilmSon
  int32_t subKind;       // a transition's kind; 1 for an image clip
  float start;           // seconds
  float end;
  float duration;
  int32_t reserved;
  int32_t imageCount;
  int16_t one;
  int16_t opacity;       // percent, 100 opaque
  int32_t interpolation; // kFilmFonduImages, kFilmInterpolePositions
  Handle positions;      // 'opos': horizontal and vertical offset of each image
  RGBColor colour;       // a transition's colour
  uint8_t ownsCopy;      // a sound clip's file is the movie's own copy
  uint8_t spare;
  float volume;          // percent
  Handle path;           // 'sfnm': the sound file's path
};

// A new movie (pointer block 'mov0') with its private temporary folder (mode 0700); null
// when the folder or the memory cannot be had. Release with LibereFilm, then IxelDisposePtr.
MovieRecord* NouveauFilm(int16_t width, int16_t height, float fps);
// The new track's index, -1 on failure.
int32_t AjoutePisteFilm(MovieRecord* movie, int32_t kind);
// A negative start places the clip at the track's end; the clip index, -1 on a bad track.
int32_t AjouteClipImage(MovieRecord* movie, int32_t track, int16_t opacity, int32_t interpolation,
                        float start, float duration);
// Saves the port into the clip's next image file at (x, y): the bytes written, 0 on failure.
int32_t AjouteImageClip(MovieRecord* movie, int32_t track, int32_t clip, const PortRecord* port,
                        int32_t x, int32_t y);
// Copies the sound file into the movie's folder; a negative start means the track's end. The
// clip index, -1 for a bad track or an unreadable file.
int32_t AjouteClipSon(MovieRecord* movie, int32_t track, const char* path, float start, float duration,
                      float volume);
// Appends a transition to an image track (colour may be null: black); -1 on a bad track.
int32_t AjouteTransition(MovieRecord* movie, int32_t track, int32_t kind, const RGBColor* colour, float duration);
float FinPisteFilm(const MovieRecord* movie, int32_t track);
float DureePisteFilm(const MovieRecord* movie, int32_t track);
float DureeFilm(const MovieRecord* movie);
int32_t NbPistesFilm(const MovieRecord* movie);

// Deletes the image files and owned sound copies, the folder, and frees the track handles.
void LibereFilm(MovieRecord* movie);

// Renders, mixes and encodes: 0, -43 when the frames were stopped, -2 when the encoder was
// stopped, else the encoder's exit status (-1 when it cannot start). The log handle (may be
// null) receives the command and the encoder's error output after a failure.
int16_t IxelMovieGenerate(MovieRecord* movie, const char* destination, Handle log, int16_t threads,
                          IxelMTProgressProc progress);
// The worker of IxelMovieGenerate over one slice of frames.
void IxelAddOffscreenToMovie(IxelMTContext* context);

// The workers the generation runs for a requested count (0 or less: 8; at most 256).
int16_t NbTachesFilm(int16_t requested);
// The frames [*first, *end) of worker k of workers over frames.
void TrancheFilm(int32_t k, int32_t workers, int32_t frames, int32_t* first, int32_t* end);
// Composes the image tracks at time t into rgba (width x height x 4, red first); false when
// no track drew (rgba unchanged).
bool ComposeImageFilm(const MovieRecord* movie, double t, uint8_t* rgba);
// Mixes the sound clips into a stereo 16-bit WAV at 44100 Hz in the movie's folder; false,
// path empty, when no clip was mixed or the file could not be written.
bool MixeSonFilm(const MovieRecord* movie, char* path, int32_t size);

// The encoder program: a name found through PATH ("ffmpeg") or a full path.
void SetEncodeurFilm(const char* program);
const char* GetEncodeurFilm();
// Whether an encoder this program started is running (on any thread).
bool EncodeurFilmEnCours();
// Asks the running encoder's generation to stop it (its own pid only) and waits at most
// waitMs for it to end; true when none runs any more.
bool ArreteEncodeurFilm(int32_t waitMs);
// The encoder's version (the word after "ffmpeg version") into out (256 bytes): 0, -1 when
// not found.
int16_t GetVersionFFmpeg(char* out);

// The movie log: a threshold of 0 or more replaces the current one; a path opens the log
// (erased first when asked), null closes it.
void DebutLogFilm(const char* path, int16_t threshold, bool erase);
void LogFilm(int16_t level, const char* format, ...) __attribute__((format(printf, 2, 3)));
bool EstLogFilmActif();

void ResetMovie();
