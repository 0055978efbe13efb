// The graphic setup dialog (5200, tabs of 'Tong' 1006 in a list): the front score's graphic
// setup edited in place with knobs and check boxes, the staves' music font set and display
// mode, a tab or the whole setup reset, and the setup made the user's default.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/dialoghelpers/Onglets.h"
#include "engine/score/GraphicSetupPartition.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/controls/IxelControls.h"

enum : int16_t {
  kChampCoche = 1,   // byte flag, a check box
  kChampMot = 2,     // word, a knob
  kChampStyle = 14,  // text style, a button
};

// One field of a tab: the tab, its dialog item, the field's place in GraphicSetup and kind.
struct ChampGraphicSetup {
  int16_t tab;
  int16_t item;
  uint16_t offset;
  int16_t kind;
};

// The 102 fields in tab order, then an entry of item 0.
const ChampGraphicSetup* TableReglagesGraphiques();
// The entry of that tab and item, null when none.
const ChampGraphicSetup* ChampGraphicSetupItem(int16_t tab, int16_t item);

// Word field of an entry in a setup; for tab 8 the tie shape of direction (0 downward, 1 upward).
int16_t* MotChamp(GraphicSetup* g, const ChampGraphicSetup& c, int16_t direction = 0);

// A knob's text: the value, with " (%+d)" after it when it differs from the default.
void FormateValeurChamp(int16_t value, int16_t defaut, char* text, size_t size);
// True when a field of the tab differs from the built-in defaults (flags, words, and a style's
// font and face; tab 8 both tie shapes, tab 21 the voice colours).
bool OngletGraphicSetupDiffere(const GraphicSetup& g, int16_t tab);
// The fields the tab shows back to the built-in defaults.
void RestaureOngletGraphicSetup(GraphicSetup* g, int16_t tab);
// A slur bend knob (tab 9 item 10 or 11) set to value: the other bend follows to keep the
// minimum below the maximum; the item of the knob that followed, 0 when none.
int16_t ReglePotardCoule(GraphicSetup* g, int16_t item, int16_t value);
// The setup made the user's default and written to GraphicSetup.cfg; false when not written.
bool RendGraphicSetupDefaut(const GraphicSetup& g);

// The dialog. DialogueGraphicSetupDocument redraws and recomputes the document after it and
// answers 1.
int16_t DialogueGraphicSetupDocument(DocumentPartition* doc);
bool DialogueGraphicSetup(DocumentPartition* doc);
void PrepareOngletGraphicSetup(ContexteOnglets* ctx, int16_t tab, OngletRecord* tabs);
void ClicOngletGraphicSetup(ContexteOnglets* ctx, int16_t tab, int16_t item, Point where);
bool OngletGraphicSetupModifie(ContexteOnglets* ctx, int16_t tab);
// The value text of the dialog's knobs (256 bytes).
void TexteValeurPotardGraphicSetup(ControlHandle knob, char* text);
void ActionPotardGraphicSetup(ControlHandle knob, int16_t part);
// The knob under the point (dialog coordinates) of the shown tab turned by delta; false when
// the delta is 0 or no knob is there.
bool MoletteGraphicSetup(DialogPtr dialog, Point where, int32_t delta);
// The knob of a table entry while its tab is shown, for tests.
ControlHandle GetPotardGraphicSetup(int16_t item);
