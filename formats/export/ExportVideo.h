// Video export: frames of the score view following the music, title screens, the score
// rendered as the sound track and the "Created by Tessaro" label, put together by the movie
// compositor and its external encoder; the command, its encoder check and dialog 1185.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/audio/ExportVideo.h"
#include "toolkit/core/IxelTypes.h"

struct DocumentPartition;
struct MovieRecord;
struct PortRecord;

// The shell's file dialogs and viewers.
struct RappelsExportVideo {
  // The save dialog on the proposed name (kind 'DIGI'); the chosen folder current.
  bool (*nomFichier)(char* name, size_t size);
  // Locating a program: the chosen full path in path.
  bool (*localiseFichier)(char* path, size_t size);
  // Opens a file or an address with the desktop's application.
  bool (*ouvre)(const char* pathOrUrl);
  // A text window with its title (the encoder's output).
  void (*montreTexte)(const char* title, const char* text);
  // A settings file to read (extension "export_video_cfg"): its full path.
  bool (*fichierReglages)(char* path, size_t size);
  // The name of a settings file to write (proposed "MySetup"); the chosen folder current.
  bool (*nomReglages)(char* name, size_t size);
  // A background picture (bmp, png, jpg, gif, tif, tiff): its full path.
  bool (*fichierImage)(char* path, size_t size);
  // Shows a file in the desktop's file manager.
  bool (*montreDansDossier)(const char* path);
  // Resizes the document's window to a content of width by height and lays it out, the
  // previous content size in the outs when given; false when the document has no window.
  bool (*retailleFenetre)(DocumentPartition* doc, int16_t width, int16_t height, int16_t* oldWidth,
                          int16_t* oldHeight);
  // Gives the window back its content size and the view its zoom, shown where the zoom is shown.
  void (*restaureFenetre)(DocumentPartition* doc, int16_t width, int16_t height, float zoom);
};
void InstalleRappelsExportVideo(const RappelsExportVideo& rappels);

// The command: encoder check, dialog, file choice and export; true when a movie was written.
bool ExporteVideo(DocumentPartition* doc);
// 1 when the encoder is present and recent enough (silent: no question asked).
int16_t VerifieEncodeurVideo(bool silent);
// The export core into destination; preview seconds limit the music (-1: all). True on success.
bool ExporteVideoDocument(DocumentPartition* doc, ReglagesExportVideo* settings, const char* destination,
                          float preview);
// Renders the score into a WAV of the movie's folder and adds it as a sound clip at start.
bool AjoutePisteSonVideo(DocumentPartition* doc, MovieRecord* movie, int32_t track, float preview, float start);
// The title screens before (position 0) or after (-1) the music; the position after them.
float CreeGenerique(const ReglagesExportVideo* settings, DocumentPartition* doc, MovieRecord* movie, int32_t track,
                    PortRecord* frame, float position);
// A text clip at (x1, y1), moving to (x2, y2) when it differs; true when its images were saved.
bool AjouteTexteFilm(MovieRecord* movie, int32_t track, int16_t x1, int16_t y1, int16_t x2, int16_t y2, float start,
                     float duration, const char* text, int16_t face, int16_t size, int16_t colourIndex,
                     int16_t opacity);
// Dialog 1185 on the settings; the item that closed it (1 OK).
int16_t DialogueExportVideo(DocumentPartition* doc, ReglagesExportVideo* settings, bool hasTitles);
// The progress handed to the compositor: false once the user asked to stop.
Boolean ProgressionVideo(int32_t count);

// The score area a movie shows: the view's, or in page view the window's view.
void ZoneFilmDocument(DocumentPartition* doc, Rect* zone);
// The movie's size for a score area: its right and bottom, each rounded up to even.
void TailleFilmZone(const Rect* zone, int16_t* width, int16_t* height);
// The texts of the title screens before (position 0) or after (-1) the music, as shown.
int32_t TextesGenerique(const ReglagesExportVideo* settings, DocumentPartition* doc, float position, char out[6][1100]);

void ResetExportVideo();
