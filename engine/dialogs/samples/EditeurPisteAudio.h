// The audio-track editor dialog (1120): a stretch of one sample stream or of a stereo pair,
// shown with a time ruler, selected, zoomed, edited through its edit menu (string list 1062)
// and written into an audio track of the score on OK.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/menus/IxelMenus.h"

constexpr int16_t kDialogueEditeurPiste = 1120;

// The editor's state (one dialog at a time); frames of the selection count from base.
struct EtatEditeurPiste {
  int16_t gauche = 0, droite = 0;  // the streams edited, 0 none
  int16_t mode = 0;                // 1 stereo, 0 mono (the mix), 2 difference (right - left)
  int16_t mix = 0, difference = 0; // derived streams, made on demand
  int32_t base = 0, fin = 0;       // the stretch: frames base .. fin
  int32_t offset = 0;              // where the stretch goes in the target track
  int32_t selDebut = 0, selFin = 0;
  int32_t marqueur = -1;           // the target track's marker inside the stretch, from base
  double echelle = 1.0;            // pixels per frame
  int32_t tramesParUnite = 0;      // frames per scroll unit
  int32_t defilement = 0;          // scroll value, 0 .. 32000
  int16_t outil = 0;               // 0 select, 1 zoom, 2 pencil
  int16_t annulGauche = 0, annulDroite = 0;
  int32_t annulBase = 0, annulFin = 0, annulSelDebut = 0, annulSelFin = 0;
  bool annulation = false;
  Rect vue{};                      // the waveform's rectangle (item 3)
  PorteeHandle cible = nullptr;    // the target track, null for a new one
  PorteeHandle cibleDroite = nullptr;  // the right stream's track, null: the staff after the target
  bool marqueurCoche = false;       // check box 24: the view dims what follows the marker
  bool redessine = false;
};
EtatEditeurPiste& GetEtatEditeurPiste();
void ResetEditeurPiste();

// A right stream of another rate or size than the left one is refused with its message.
bool FormatsEditeurPisteCompatibles(int16_t left, int16_t right);
// Takes the streams for an edit of the stretch from start to their end, placed at
// max(0, endArgument - start) in the track, with the view over rect.
void PrepareEditeurPiste(int16_t left, int16_t right, int32_t start, int32_t endArgument, int16_t mode,
                         const Rect* view);
// Empty selection, scroll 0, at most four minutes of the stretch across the view.
void ReinitialiseVueEditeurPiste();
// Both ends held to the stretch and ordered.
void DefinitSelectionPiste(int32_t a, int32_t b);
// The stream the view shows: left (stereo or mono without right), the mix, or the difference.
int16_t FluxAfficheEditeurPiste();
// The derived streams are freed (after every change).
void LibereFluxDerivesEditeurPiste();
// Entries 1 to 18 of the edit menu enabled (index 0 unused).
void EtatMenuEditeurPiste(bool enabled[19]);
// Runs edit command n (1 to 17) on the streams.
void CommandeEditeurPiste(DialogPtr dialog, int16_t n);
// View x of a frame (from base) and back.
int32_t XDeTrameEditeurPiste(int32_t frame);
int32_t TrameDeXEditeurPiste(int32_t x);
// The pencil from view point a to b: the frames between their columns take the values along
// the straight line joining them, a point's value being the one the view shows at its height.
// With a right stream the view is two bands: the upper writes the left stream, the lower the
// right one (the band of a).
void TraitCrayonEditeurPiste(Point a, Point b);
// Draws the ruler, the wave, the selection and the marker in the view of the current port.
void DessineVueEditeurPiste();
// The target track (null: a new track): its first marker at or after the offset is kept, from
// base, when it lies before the track's end and before the offset plus the stream's length;
// true when there is such a marker (check box 24 is shown then).
bool ChoisitCibleEditeurPiste(PorteeHandle track);
// Writes the stretch into the target track (and its right stream into the next staff when
// that is an audio track) at the offset; way: 0 over the track, 1 and 2 (items 26, 27) as
// the insertion takes them, with the insertion's option. False when nothing was written.
bool EcritEditeurDansPiste(PartitionHandle score, int16_t way, int16_t option);

// The view's play cursor: the frame (from base) the preview plays, -1 none.
void SetCurseurEditeurPiste(int32_t frame);

// The preview: a hidden score with the stretch's selection (the whole stretch without one) on
// one audio track, or two panned left and right for a stereo pair in stereo mode, both at level
// 64, played through the digital output. False when it cannot start.
bool DemarreApercuEditeurPiste();
void StoppeApercuEditeurPiste();
bool ApercuEditeurPisteJoue();
// The frame (from base) the preview plays, -1 when it does not or has passed the stretch's end.
int32_t TrameApercuEditeurPiste();
// The preview's score (null while none plays), for inspection.
PartitionHandle GetPartitionApercuEditeurPiste();

// The stretch into an audio file of the kind its extension names (WAV by default): both
// streams of a stereo pair in stereo mode, else the stream the view shows.
bool ExporteEditeurPiste(const char* path);
// Reads a sound file into a temporary file of interleaved frames: the slot (0 when it is not
// a sound file) and its format. Installed by the audio-file layer.
typedef int16_t (*LectureFichierAudioEditeur)(const char* path, int32_t* rate, bool* stereo, int16_t* bits,
                                             bool* isSigned);
void SetLectureFichierAudioEditeur(LectureFichierAudioEditeur lecture);
// A sound file in place of the stretch (undo copies made): converted to the left stream's rate
// and width, a stereo file giving a pair; base 0, the view reset. False (the streams as they
// were) when the file cannot be read.
bool ImporteFichierEditeurPiste(const char* path);

// Arms the next ImportePisteAudio to write without the dialog: into track (null: a new one),
// the right stream into second (null: the staff after the track), in the channel mode, way and
// the insertion's option.
void PrepareImportPisteAudio(int32_t start, PorteeHandle track, PorteeHandle second, int16_t mode, int16_t way,
                             int16_t option);
// Frames of the last direct insertion.
int32_t LongueurDernierImport();
// A temporary sound file (interleaved frames, taken over) into an audio track: converted to
// the track's rate and width (the given ones without a track), then written directly when
// armed, else through the dialog with the writing choices. The stretch starts at frame start
// of the sound and goes at end - start in the track. True when written.
bool ImportePisteAudio(DocumentPartition* doc, const char* title, PorteeHandle track, int16_t slot, int32_t start,
                       int32_t end, int32_t rate, int16_t bits, bool stereo, bool isSigned);
// A recorded sound (the recorder's import): with a script's options (PrendOptionsEnregistrementAudio)
// written directly into their staves (a staff that is no audio track of the score: a new one),
// else through ImportePisteAudio's dialog into the track found.
bool ImportePisteEnregistree(DocumentPartition* doc, PorteeHandle track, int16_t slot, int32_t position,
                             int32_t frames, int32_t rate, int16_t bits, bool stereo);

// The dialog: true when the stretch was written; *left and *right receive the streams as they
// are at the end (the caller frees them).
bool EditePisteAudio(DocumentPartition* doc, const char* title, PorteeHandle track, int16_t* left, int16_t* right,
                     int32_t start, int32_t end, int16_t mode, int16_t choices);
// The command on the selected audio: the selected range of the first selected audio track
// (the whole track without a range), with the same range of the next staff as the right stream
// when that is an audio track of the same rate and size, edited in the dialog and written back
// at the range's start. True when written.
bool EditeSelectionPisteAudio(DocumentPartition* doc);
