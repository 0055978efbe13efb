// The effects editor (dialog 10000): one effect object's six units edited in a chain, their
// variants, parameter rows and a graph with handles; its tables and drawing exposed for tests.
#pragma once

#include <cstdint>

#include "engine/score/ObjetFXRecord.h"
#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"
#include "toolkit/dialogs/IxelDialogs.h"

// A caller's routine that gets the edited settings.
using AppelParamFx = void (*)(ParamFx* settings);

// The editor on one record (edited in place); true when closed with OK. With a score, its
// selection, play and loop options are put back on leaving; Cancel puts the record back as it
// was at entry, and while the score plays the staff hears it again at once.
bool DialogueEffets(PartitionHandle score, PorteeHandle staff, ObjetFX* fx, AppelParamFx live, AppelParamFx apply);
// The editor on bare settings (no name, icon, clipboard or preview); the block is changed only
// on OK, the live routine (when given) hears each change while a score plays.
bool DialogueParamFx(ParamFx* settings, AppelParamFx live, AppelParamFx apply);

// A value of lo..hi on an axis span pixels long: its offset, with the division's remainder
// (may be null); and an offset back to its value. An empty range or span gives 0 / lo.
int32_t ValeurVersPixel(int32_t value, int32_t lo, int32_t hi, int32_t span, int32_t* remainder);
int32_t PixelVersValeur(int32_t offset, int32_t lo, int32_t hi, int32_t span);

// The graphs and handles of the rows.
enum GrapheFx : uint8_t {
  kGrapheAucun, kGrapheCurseurGauche, kGrapheCurseurDroite, kGrapheCurseurExtreme, kGrapheStereoHaut,
  kGrapheStereoBas, kGrapheTimbre, kGrapheGravesAigus, kGrapheEcho, kGrapheEchos, kGrapheReverb,
  kGrapheLfoPanoramique, kGrapheFlanger, kGrapheLfoResonateur, kGrapheWah, kGrapheMultibande,
};
enum SuiviFx : uint8_t {
  kSuiviAucun, kSuiviVertical, kSuiviHorizontal, kSuiviDeuxAxes, kSuiviLfoMin, kSuiviLfoMax, kSuiviLfoCentre,
  kSuiviLfoPeriode, kSuiviReverb, kSuiviWah, kSuiviBandes,
};
// One row of a parameter table. A closing row has a label of -1 (plain end), -2 (direction
// flag) or -3 (ping-pong flag).
struct LigneParametreFx {
  int16_t label;
  int16_t unite;     // index of the unit's text in list 10000, -1 none
  int16_t min, max;
  int16_t champ;     // byte offset of the 16-bit value in ParamFx, -1 none
  int16_t drapeau;   // byte offset of the flag byte, -1 none
  GrapheFx graphe;
  SuiviFx suivi;
  uint8_t cache;     // edited in the graph only
};
constexpr int16_t kNbUnitesFx = 6;
constexpr int16_t kLignesFxMax = 6;

// The table of a unit at an activity (null: variants 0 and 1, and unknown ones); its rows
// before the closing row.
const LigneParametreFx* TableParametresFx(int16_t unite, int32_t activite);
int16_t NbLignesTableFx(const LigneParametreFx* table);
int16_t NbVariantesFx(int16_t unite);
int32_t* ActiviteUniteFx(ParamFx* settings, int16_t unite);

// The open editor's view (tests): the unit shown, the graph's rectangle, a row's handle
// rectangle and a row's dialog item; false / empty while no editor is open.
int16_t GetUniteCouranteFx();
bool GetRectGrapheFx(Rect* out);
bool GetPoigneeLigneFx(int16_t row, Rect* out);
// The box of unit j in the chain / of variant i, in dialog coordinates.
Rect RectUniteChaineFx(const Rect& chaine, int16_t unite);
Rect RectVarianteFx(const Rect& variantes, int16_t variante);
// The eleven bands' area in a graph rectangle.
Rect ZoneMultibandeFx(const Rect& graphe);
// The band and level a point gives in the multiband area.
void BandeAuPointFx(const Rect& zone, Point p, int16_t* bande, int16_t* niveau);
