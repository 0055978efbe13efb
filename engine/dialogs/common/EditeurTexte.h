// The styled text editor (dialog 1036) with its find and replace (dialog 1084), and the angle
// dials that it and other dialogs show.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/events/IxelCarbonEvents.h"
#include "toolkit/text/IxelTextEdit.h"

// ---- Angle dials ----
// Brings an angle into 0..359 by one step of 360 and clamps it to range r (within r/2 of 0).
void NormaliseAngleCadran(int16_t* angle, int16_t range);
// The angle (0 right, 90 up) from the centre to the point, in 0..359.
int16_t AngleVersPoint(Point centre, Point p);
// The rectangle of the dial's number, which a click edits in place.
Rect ZoneNombreCadran(const Rect& item);
void DessineCadranAngle(DialogPtr dialog, int16_t item, int16_t angle, bool pressed);
// The dial in Unicode text mode, else nothing.
void DessineApercuPoliceItem(DialogPtr dialog, int16_t item, int16_t angle, bool pressed);
// A click at point (local) in the dial: the number edited, or the angle dragged around it.
void SuitCadranAngle(DialogPtr dialog, int16_t item, Point point, int16_t* angle, int16_t range);
// A typed angle: modulo 360, a negative result plus 360, clamped to the range.
int16_t AngleTape(int32_t value, int16_t range);

// ---- The dialog wheel handler ----
// The dialog's wheel callback: (dialog, item under the mouse, wheel delta) -> handled.
using RappelMoletteDialogue = bool (*)(DialogPtr dialog, int16_t item, int32_t delta);
// Installs the wheel handler on the dialog's window (one dialog at a time); the remove takes it off.
void InstalleMoletteDialogue(DialogPtr dialog, RappelMoletteDialogue rappel);
// The handler gives the item under the mouse and the delta to the callback; not handled when
// the delta is zero, no item is under the mouse or the callback declines.
void RetireMoletteDialogue();

// ---- Find and replace ----
// Dialog 1084: true on OK with a search text that is not empty.
bool DialogueRechercheTexte(bool replace, bool utf8);
void ChercheRemplaceTexte(DialogPtr dialog, TEHandle te, bool replace, bool ignoreCase, bool all);
// 24 find, 25 replace, 26 find again.
void CommandeRechercheTexte(DialogPtr dialog, int16_t command, TEHandle te, bool utf8);
// 0 nothing searched yet, 1 the last command was find, 2 replace.
int16_t EtatRechercheTexte();

// ---- The editor ----
typedef bool (*VerifieTexteProc)(TEHandle te, int32_t used, int32_t limit);
struct ParamsEditeurTexte {
  const char* titre = nullptr;      // null: the resource's
  const char* nomExport = nullptr;  // null or empty: made from the text
  bool modePalette = false;         // tool buttons in place of the style popups
  int32_t limite = -1;              // negative: none
  bool stylesSelection = true;      // else style changes go to the whole text
  bool police = false, taille = false, style = false, couleur = false;
  int16_t* alignement = nullptr;  // -1 right, 0 left, 1 centre
  int16_t* angle = nullptr;
  uint8_t* bascule = nullptr;
  int32_t* vue = nullptr;
  PartitionHandle proprietaire = nullptr;  // the view chooser's document
  bool utf8 = true;
  int16_t variables = -1;  // -1 none, 0 list 1122, 1 list 1119
  VerifieTexteProc verifie = nullptr;  // null: LimiteTexte
  int16_t listeAlignement = 0;         // 0: 1041
  int16_t segmentInitial = -1;
  // Item 8, the line of the caret's "/"-separated segment and the owner's measure it falls on:
  // 0 hidden, 1 lyrics (the segments go to the measures in play order), 2 one segment a measure.
  int16_t ligneSegments = 0;
  const char* fond = nullptr;  // "RRGGBB"
  // Item 35, the caller's: (data, 0, null) its label's message number, (data, 1, record) a
  // click on it, (data, 2, null) the pointer over it. Null: the item is hidden.
  int32_t (*rappelItem)(void* data, int16_t request, TEHandle te) = nullptr;
  void* donneesRappel = nullptr;
};
// Runs dialog 1036 on a copy of the record: true on OK, the record then holds the edited text
// and styles and the in/out values are written.
bool DialogueEditeurTexte(TEHandle te, const ParamsEditeurTexte& params);

// A user item: the text of the selected row of the dialog's list (nothing without one) in the
// theme's text style.
void DessineNomLangue(DialogPtr dialog, int16_t item);
// The segment line: the number of the segment holding the caret, with message 563 the owner's
// measure it falls on (kind 1 in play order, 2 one a measure) and " (%s)" the measure's target
// name when it has one; the number alone past the owner's measures or without owner.
void TexteLigneSegments(TEHandle te, PartitionHandle owner, int16_t kind, char* out, int32_t size);

bool VerifieLongueurTexte(TEHandle te, int32_t used, int32_t limit);
bool LimiteTexte(TEHandle te, int32_t used, int32_t limit);
// Removes every "[...]" (nested pairs from the end first).
void RetireTextesCrochets(TEHandle te);
// The default name of an exported text: the export name, else up to 27 characters of the
// selection (of the text when nothing is selected) keeping characters from "0" up and spaces,
// else "text"; ".txt" appended.
void NomExportTexte(TEHandle te, const char* exportName, char* out, int32_t size);
// The zoom of the slider at x over the item.
float ZoomCurseurTexte(int16_t x, const Rect& item);
// "RRGGBB" as a colour; false (white) when it does not read.
bool CouleurFondTexte(const char* text, RGBColor* out);
// The text file read whole with its encoding detected into the record (UTF-8 or MacRoman as
// the record holds); false when it cannot be read or converted.
bool ImporteFichierTexte(const char* path, TEHandle te);
bool ExporteFichierTexte(const char* path, TEHandle te);
// Pops up a text-variable list (0: 1122, 1: 1119): the code, empty when nothing is chosen.
bool ChoisitVariableTexte(int16_t kind, char* code);
const char* CodeVariableTexte(int16_t kind, int16_t item);
float GetZoomEditeurTexte();
bool EstFenetreEditionTexte(WindowPtr window);
