// The search window (dialog 1181): the words, the Search button, the date range, the melody
// area, the status line, the result list with its column header, the preview of the selected
// result and the buttons that open, report, visit and play it.
#pragma once

#include <cstdint>

#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/events/IxelEvents.h"

struct ResultatRecherche;
struct ReglagesRecherche;
struct ColonneRecherche;

constexpr int16_t kDialogueRecherche = 1181;
// The options dialog (1182 is the sound values dialog here).
constexpr int16_t kDialogueOptionsRecherche = 1197;

// Opens or shows the window; a melody text (hex form) replaces the melody and, when not
// empty, starts a search.
void OuvreFenetreRecherche(WindowPtr front, const char* melody);
// Opens the window with the melody of the front score's selection (the notes of its first
// selected staff, tied notes joined, chords by their highest note), or without a melody.
void RechercheMelodieSelection(WindowPtr front);
// Brings the open window to the front.
void AvantPlanRecherche();
// Saves the settings (TessaroQuintle.cfg) and closes the window.
void FermeFenetreRecherche();
// (The dock's services call it EstFenetreRecherche.)
bool EstFenetreRechercheEnLigne(WindowPtr window);
bool EstFenetreRechercheOuverte();
DialogPtr FenetreRecherche();
void ClicFenetreRecherche(int16_t item, Point where);
// A mouse-down in the window's content: the item hit is handled.
void ClicContenuRecherche(const EventRecord* event);
// 1 when the key was handled.
int16_t ToucheFenetreRecherche(const EventRecord* event);
void IdleFenetreRecherche();
void RetailleFenetreRecherche(Point where);
void DessineFenetreRecherche();
// Sends the search of the window's words, options and melody.
void LanceRecherche();
// A processing-mode record (mark 5474) at the top of the list, 25 kept.
void AjouteResultatTraite(const ResultatRecherche& r);
void StatutRecherche(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The options dialog; true when closed with OK.
bool DialogueOptionsRecherche();

// The row icons: the picture of a file type code (0 none), and the stars of a rating value
// (at most 4): whole stars, then the partial star's picture (0 none).
int16_t IconeTypeRecherche(int32_t type);
void EtoilesRecherche(double value, int16_t* whole, int16_t* partial);

// For inspection: the list's rows, its selection and the status text.
int32_t NbLignesRecherche();
int16_t SelectionRecherche();
void SelectionneResultatRecherche(int16_t row);
const char* StatutRechercheTexte();
// The melody area's notes and its entry rectangle parts.
int32_t NbNotesMelodie();
const ReglagesRecherche& ReglagesFenetreRecherche();
// The nine columns in display order.
const ColonneRecherche* ColonnesFenetreRecherche();
bool RectsMelodie(Rect* toolbar, Rect* staff, Rect* keyboard);
// The note a staff click at the point would enter: its column and pitch; false outside the
// staff's note band or, with pitch used, beyond the range.
bool CandidatMelodie(Point where, int* column, int16_t* pitch);
