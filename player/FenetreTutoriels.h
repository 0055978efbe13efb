// The video-tutorials window (dialog 184): the tutorial index as an expandable list of
// languages, sections and videos, the downloads, and a chosen movie played in the same window
// with its transport buttons and time slider.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/events/IxelEvents.h"

struct TutorialMovie;

constexpr int16_t kDialogueTutoriels = 184;

enum : int16_t {
  kItemTutoZone = 1,
  kItemTutoCurseur = 2,
  kItemTutoDebut = 3,
  kItemTutoPrecedente = 4,
  kItemTutoJouer = 5,
  kItemTutoPause = 6,
  kItemTutoSuivante = 7,
  kItemTutoPartition = 8,
  kItemTutoListe = 9,
  kItemTutoIndex = 10,
  kItemTutoTout = 11,
  kItemTutoLangues = 12,
  kItemTutoNonVus = 13,
  kItemTutoRecherche = 14,
  kItemTutoFond = 15,
};

void OuvreFenetreTutoriels();
void SelectionneFenetreTutoriel();
bool FenetreTutorielsOuverte();
bool EstFenetreTutoriel(WindowPtr window);
// A click on an item of the window at the point (window coordinates).
void ClicTutoriels(int16_t item, Point where);
// A mouse-down in the window's content: the item hit is handled.
void ClicContenuTutoriels(const EventRecord* event);
// True when the key was used.
bool ToucheTutoriels(const EventRecord* event);
void IdleTutoriels();
void RedessineBoutonsTutoriels();
bool FermeFenetreTutoriels();
// Opens the window and plays the first video of that exact file name.
void OuvreTutorielParNom(const char* name);
// The movie loader's progress bar at the bottom of the movie area.
void SetMaxProgressionTutoriel(const char* text, int32_t maximum);
void DessineProgressionTutoriel(int32_t value);
void FinProgressionTutoriel();

// Every missing video of the listed languages downloaded, one by one, after message 513;
// false when a download failed.
bool TelechargeToutesVideos(WindowPtr window);

// For inspection.
DialogPtr DialogueTutoriels();
bool ModeLecteurTutoriels();
// The rows' record indexes, the selected row (-1 none).
int16_t NbLignesTutoriels();
int32_t RecordLigneTutoriels(int16_t row);
int16_t LigneSelectionneeTutoriels();
void SelectionneLigneTutoriels(int16_t row);
const char* RechercheTutoriels();
TutorialMovie* FilmTutoriels();
// The window title of a playing video: cut to 80 characters, "..." when it had 80 or more.
void TitreVideoTutoriel(const char* title, char* out, int32_t size);
// The frame under a slider click at h in the slider's rect, of count frames.
int16_t ImageSousCurseurTutoriel(int16_t h, const Rect& slider, int16_t count);
