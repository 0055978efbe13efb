// Engine dialogs (text style, text editing, drum kits) and mouse tracking.
#pragma once

#include <cstdint>
#include "toolkit/core/IxelTypes.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "engine/score/Armure.h"
#include "engine/score/Clef.h"
#include "engine/score/MesureRecord.h"
#include "engine/score/StylesTexte.h"
#include "engine/score/TextStyleRecord.h"
#include "engine/score/PorteeOps.h"

// The text-style dialog: edits the style in place; true when confirmed.
bool ImportTextFileDialog(const char* text, StyleTexte* style, int16_t a, int16_t b, int16_t c,
                          int16_t d, int16_t e, int16_t f, void* g, int16_t h, int16_t i,
                          const char* colours);
// Until the dialogs of this header are shown, DialogHooks (engine/hooks/DialogHooks.h)
// stands for the user.

// Sleeps 1 ms, then true while the mouse button is down, with the mouse in the current
// port's coordinates.
bool StillDownWait(Point* mouse);
// Where the button went up: the moves and the release may have come in one batch after the
// last turn of a drag loop, which then never saw the pointer there. The waiting mouse-up's
// point, else the mouse's, in the current port; false for scripted drags.
bool PositionRelachement(Point* mouse);
// StillDownWait for a drag loop, then one turn more at the point where the button went up;
// *done starts false.
bool StillDownOuRelachement(Point* mouse, bool* done);
// Lets the user type a 16-bit integer in a box drawn in the rectangle (text size from its
// height), the callback run at every pass: Return, Enter, Tab or a click outside the box end
// the entry with the typed number, Escape with the given value (an empty entry too). *key gets
// the key that ended it (0 for a click).
int16_t SaisitEntierRect(const Rect* rect, int16_t unused, int16_t value, char* key, void (*callback)());
// Waits while the button is down, the mouse stays at *point and Shift keeps its state (each
// turn lets playback go on and sleeps 1 ms), then puts the mouse there; with no point, waits
// for the release or a change of Shift.
void TrackUntilRelease(Point* point = nullptr);
// Sleeps 1 ms at a time while the button is down.
void WaitMouseRelease();
// Returns at the first button held or once n ticks (1/60 s) have passed.
void WaitTicksOrClick(int16_t ticks);
// For tests: the positions StillDownWait and TrackUntilRelease report in place of the
// mouse, then the release; none goes back to the mouse.
void SetSuiviSouris(const Point* positions, int32_t count);
// True while SetSuiviSouris stands in for the mouse: the waits on the real mouse return at once.
bool IsSuiviSourisScripte();

// What the clef, key and time-signature dialog of a measure is given; null members are not
// offered. It opens on the clef tab when a clef is given, else on the key tab, else on the
// time tab, and edits the members in place.
struct ParamsReglageMesure {
  int16_t tabFlags = 3;
  PartitionHandle score = nullptr;
  PorteeHandle staff = nullptr;
  int16_t measure = 0;
  int16_t title = 0;                       // message number
  const ArmureRecord* previousKey = nullptr;
  ArmureRecord* key = nullptr;
  ClefRecord* clef = nullptr;
  int16_t* noteMode = nullptr;             // popup of list 1053, item mode + 1
  SignatureMesure* signature = nullptr;
  int32_t* flags = nullptr;
  int32_t* parameter = nullptr;
  int16_t* allStaves = nullptr;            // set to 1 on opening
  int16_t* scope = nullptr;                // list 1054, item (scope & 0x7F) + 1; bit 0x80 to the end
  uint16_t* option = nullptr;
  int16_t* colour = nullptr;               // index in the 128-colour palette (item 11)
};
// The dialog on the measure's settings; true when confirmed. Without staff it edits the first
// staff of standard notes, else of tablature or plainchant, else without key, else of drums;
// a score with none of them is refused at once (false).
bool DialogueReglageMesure(ParamsReglageMesure* params);

// The drum-kit chooser from kit `kit` (a negative one: kit 0); `apply` (may be null) gets each
// kit applied: the chosen kit, negative when cancelled.
int16_t ChoisitKitPercussion(PartitionHandle score, int16_t kit, void (*apply)(PartitionHandle, int16_t));

// What the text dialog edits besides the text.
struct TERec;
// The caller's item of the text dialog: request 0 the message number of its label, 1 a click
// (with the dialog's edit record), 2 the pointer over it, 3 its help page; data the caller's.
typedef int32_t (*RappelItemTexte)(void* data, int16_t request, TERec** te);
struct OptionsTexteDialogue {
  TextStyleRecord style;
  int16_t angle;
  uint8_t transparent;
  int32_t vue;
  uint8_t montre;  // the values the dialog shows beside the style: kTexteMontre... bits
  RappelItemTexte rappelItem;  // null: no item of the caller's
  void* donneesRappel;
  // The segment line of a "/"-separated text: 0 none, 1 lyrics (the segments go to the measures
  // in play order), 2 one segment a measure; 1 + the segment selected at opening, 0 none.
  int16_t segments;
  int16_t segmentOuvert;
};
// kTexteModePalette: the styles come from the floating text-style palette in place of the popups.
enum : uint8_t { kTexteMontreAngle = 1, kTexteMontreBascule = 2, kTexteMontreVue = 4, kTexteModePalette = 8 };
// The text-editing dialog on a text: the edited text (a pointer the caller frees with
// IxelDisposePtr) or null when cancelled; the options are edited in place.
char* EditeTexteDialogue(const char* title, PartitionHandle score, const char* text,
                         OptionsTexteDialogue* options);

// The text-editing dialog on a styled edit record (values 107 and 1125 of the callers,
// the most bytes, a length check, the two-state option): 1 when confirmed. alignment is
// edited in place.
struct TERec;
typedef TERec** TEHandle;
typedef bool (*ControleLongueurTexte)(TEHandle te, int32_t used, int32_t limit);
struct DialogueTexteStyle {
  const char* titre;
  int16_t valeur1, valeur2;
  int32_t longueurMax;              // 0: no limit
  ControleLongueurTexte controle;  // null: none
  uint8_t option;
};
int16_t DialogueEditionTexte(const DialogueTexteStyle* params, TEHandle te, int16_t* alignment);

// The kind of a click on an object: 0 single, 1 double; with the second button held, the
// item chosen in the popup of string list n (the object popup, list 1103, when n is 0), -1 when
// none. Outside the wide-text mode, AskChoiceOrDefault (1).
int16_t AskYesNoPopup(int16_t menu);
// The item chosen in a popup of the string list's texts at the window point (checked: a byte
// per item, or null), -1 when none.
int16_t PopupChaines(int16_t list, Point where, const uint8_t* checked, int16_t count);
// For tests: what the next calls of the click choices answer, before the clicks and popups.
void SetReponsesPopup(const int16_t* kinds, int32_t count);
// Without the second button: 1 for a double click, else 0. With it: the item chosen in popup
// 1029 holding list 1029 then list n (item `checked` checked when not 0), -1 when none.
int16_t AskChoicePopupList(int16_t list, int16_t checked);
// The mouse buttons (1 the first, 2 the second or third); the second one is held.
int16_t GetMouseButtonState();
bool IsSecondButtonDown();
// Does nothing (an empty default callback).
void NoOperation();
// Option placement: the Option key with an edit mode other than insertion, unless automatic
// placement is on.
bool IsOptionPlacementActive();

// The graphic-object dialog on object n of the current score (insertion: a new object);
// false when cancelled. The editing dialog of a text or picture object.
bool ScoreSettingsDialog(DocumentPartition* doc, int32_t n, bool insertion);
bool EditeObjetGraphique(PartitionHandle score, int32_t n, int16_t flag);

// 0 for a single click, 1 for a double click.
int16_t GetExtraClicks();
// The kind of a click on an object: 0 single, 1 double; with the second button (or Shift for a
// non-zero flag) dialog 1029 asks: 1 its first choice, 0 another, -1 cancelled.
int16_t AskChoiceOrDefault(int16_t flag);
// For tests: the answer of GetExtraClicks in place of the click count (negative: the count).
void SetExtraClicks(int16_t extra);

// The one-number dialog with prompt string n of list 1000 on the value; true when confirmed.
bool AskShortValue(int16_t prompt, int16_t* value);

// The staff a command works on among those that pass the filter (hidden staves and tempo
// staves never do): the one pointed at, else the only one, else the user's choice in dialog
// 1184; true with the chosen staff in *chosen.
typedef bool (*FiltrePortee)(PorteeHandle staff);
bool ChooseStavesDialog(DocumentPartition* doc, bool several, FiltrePortee filter, PorteeHandle preselected,
                        PorteeHandle* chosen);

// The staves to take, chosen in dialog 1094 among the offered ones (not hidden, not tempo
// staves, passing the filter, and with viewOnly those of the current view): the selected
// staff range preselected (its first only for a single choice; every row with selectAll),
// one offered staff taken without asking. On OK the chosen flag (value8a) is cleared on
// every staff and set on each chosen one; true when one was. Cancel leaves the flags.
bool ChoisitPorteesDialogue(DocumentPartition* doc, bool multiple, bool selectAll, bool viewOnly, FiltrePortee filter,
                            int16_t title);

// The first staff of the document's current score with its chosen flag set, null when none.
PorteeHandle GetPremierePorteeChoisie(DocumentPartition* doc);
// The first staff of standard notes of the score, null when none.
PorteeHandle PremierePorteeStandard(PartitionHandle score);
// The staves a staff choice offers (not hidden, not tempo staves) of the current score: with a
// function, how many of its calls on them answered true; without, how many they are.
int16_t ParcourtPorteesVisibles(DocumentPartition* doc, bool (*function)(PorteeHandle staff));

// The note staff that takes the lyric staff's text: chosen by the user, or the best one for
// it; only plain staves with notes and without text blocks that pass the filter qualify.
// Null when none does.
PorteeHandle ChoisitPorteeParoles(PartitionHandle score, PorteeHandle lyrics, FiltrePortee filter);
PorteeHandle MeilleurePorteeParoles(PartitionHandle score, PorteeHandle lyrics, FiltrePortee filter);
// The number of sung (selected) staves of the score; the sung staff that passes the filter
// (null: every staff), or among several -1 without asking (doNotAsk), else the one chosen in
// dialog 1082 (-1 for every staff, offered with allowAll); -2 when none or cancelled.
int16_t CountSelectedStaves(PartitionHandle score);
int16_t GetSelectedStaff(PartitionHandle score, FiltrePortee filter, bool doNotAsk, bool allowAll = false);

// Dialog 1169 on shape graphic object n of the staff; true on OK.
bool DialogueForme(PartitionHandle score, PorteeHandle staff, int16_t n);
