// The mixing console ("MixageComplete", 6022): one strip per mixer staff of the front score
// plus the master strip, each with its volume and pan knobs. The mix values stay in the
// score's instrument and staff records; the console is their one writer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/palettes/TranchesMixeur.h"
#include "engine/score/PorteeOps.h"
#include "engine/score/InstrumentRecord.h"
#include "toolkit/core/IxelTypes.h"
#include "toolkit/dialogs/IxelDialogs.h"

struct DocumentPartition;

void InstallePaletteMixageComplete();

// A knob's value 0..127 under the pointer, its dial starting at the angle start; quarter holds
// the dial's quarter between calls (-1 at first) and keeps the value at an end stop.
int16_t ValeurKnobSouris(const Rect* knob, Point where, int16_t start, int16_t* quarter);

// The instrument slot the staff plays; null without one.
InstrumentRecord* InstrumentMixePortee(PorteeHandle staff);
// The staff's instrument family 0..9: 8 drums, 9 audio, else from its sound's category
// (0 bass, 1 guitar, 2 keyboards, 3 brass, 4 winds, 5 strings, 6 sound effects, 7 tuned
// percussion); its icon is picture 3000 + family.
int16_t FamillePortee(PorteeHandle staff);
// The family's name: its categories' names joined by " / ".
void NomFamille(int16_t family, char* out, size_t size);
// Selects every mixer staff (family -1) or those of one family; without keep every staff of
// the score is deselected first.
void ChoisitFamilleMixeur(DocumentPartition* doc, int16_t family, bool keep);

// Mix value kinds: 0 volume ('Volu'), 1 pan ('Ster'), 2 fader ('Fadr').
constexpr int16_t kMixageVolume = 0, kMixagePan = 1, kMixageFader = 2;
// The value in force, 0..127: an audio-track staff's own copy, else its instrument's when
// that is fixed, else the default (127, 64, 0); the default without an instrument.
int16_t GetVolumeMixage(PorteeHandle staff);
int16_t GetPanMixage(PorteeHandle staff);
int16_t GetFaderMixage(PorteeHandle staff);
// Writes a mix value (held to 0..127): the staff's instrument and those of the staves
// generated from it (an audio-track staff's own copy too); without a staff the general
// volume of the document the console shows (the front document when none).
void SetValeurMixage(WindowPtr window, int16_t kind, PorteeHandle staff, int16_t value, bool redraw);
// After a mix value or the general volume changed elsewhere: the open console showing the
// score redraws.
void UpdateMixerStrips(PartitionHandle score, PorteeHandle staff, int16_t kind, int16_t value);
// The same without the test that the console is open.
void RedessineValeurStrip(PartitionHandle score, PorteeHandle staff, int16_t kind, int16_t value);
// The on/off and instrument buttons of every strip drawn again (not in the kiosk mode, the
// stage view or with the console closed).
void RedessineBoutonsMixeur();
// The first mixer staff played by the instrument slot; null when none.
PorteeHandle TrouvePorteeMixeurInstrument(PartitionHandle score, int16_t instrument);
// DisposeMixeur for a window that exists.
void RetailleMixeurRect(WindowPtr window, const Rect* rect);
// The console window's strip rectangle (0 the master; empty outside), the strip under a local
// point (-1 none or in the stage view; *staff null for the master), one strip drawn, and a
// strip's two meters at the left and right levels (strips scrolled away are left).
void RectStrip(WindowPtr window, int16_t strip, Rect* out);
int16_t StripSousPoint(WindowPtr window, Point point, PorteeHandle* staff);
void DessineStrip(WindowPtr window, PorteeHandle staff, int16_t strip);
void MetAJourVumetresStrip(WindowPtr window, int16_t strip, int32_t left, int32_t right);
// The open console showing the document is built again at its next refresh.
void ForceReconstructionMixeur(DocumentPartition* doc);
// The console is open and a score plays (the main loop then waits one tick a turn).
bool IsMixeurActif();
// The view switches: 1 the stage view, fixed-size circles, live mode.
uint8_t GetModeScene();
void SetModeScene(uint8_t on);
uint8_t GetModeAireFixe();
void SetModeAireFixe(uint8_t on);
uint8_t GetModeLive();
// A click in strip n (0 the first staff's) outside its knobs: the strip's selection flips;
// without Shift every other strip is deselected first.
void SelectionneTranche(DialogPtr d, int16_t n, bool shift);
// The mixer menu (143): 1 the compact mixer, 2 the console, 4 choose a background, 5 remove it.
void CommandeMenuMixage(int16_t item);

// The console's background file ("fondmixer.img", user data folder): a present byte, a
// 32-bit length in the machine's order, then that many bytes of picture data.
struct FondMixeur {
  int8_t present = 0;
  std::vector<uint8_t> donnees;
};
// False (out left empty) for bytes that end early or whose length passes the bytes left.
bool LitFondMixeur(const uint8_t* bytes, int64_t size, FondMixeur* out);
std::vector<uint8_t> OctetsFondMixeur(const FondMixeur& fond);
// From / into the user data folder through the crash-safe writer; a failed write is told
// once. Removing deletes the file.
bool ChargeFondMixeur(FondMixeur* out);
bool EcritFondMixeur(const FondMixeur& fond);
void SupprimeFondMixeur();
// The write failures told so far (tests).
int32_t GetNbEchecsFondMixeur();

// A strip's name on at most two lines of a width in the current font, broken between words (a
// word wider than a line is cut there); the count of lines.
int16_t LignesNomTranche(const char* name, int16_t width, std::string lines[2]);

// The strip area's layout for n strips 44 wide in a width and an available height: strips per
// row, rows (1 to 3), the scroll maximum (0 when everything shows) and the visible columns.
struct DispositionTranches {
  int16_t parRangee, rangees, defilementMax, visibles;
};
DispositionTranches DisposeTranches(int16_t n, int16_t width, int16_t height);

// The LED colours of n LEDs (1 to 63) from the bottom: a green ramp, a yellow ramp, orange,
// then red; the count written.
int16_t CouleursLedsMixeur(int16_t n, RGBColor* out);
// One update of a meter of n LEDs at level v (0..241 and more) at tick now; a negative level
// resets it. The lit count rises at once and falls one LED an update; a new top is held as the
// peak for 120 ticks. dessin gets each LED to draw (1 dark, 2 lit, 0 unchanged); their count.
int16_t MetAJourVumetre(VumetreMixeur* m, int32_t v, int16_t n, int32_t now, uint8_t dessin[64]);

// The console window's layout for a size (at least 130 x 160) with the title strip's height
// and the view buttons' width: the items (1 title, 2 grow box, 3 area, 4 scroll bar, 5 view
// buttons), the strips' rows and scroll range, the LED count.
struct DispositionMixeur {
  int16_t largeur, hauteur;
  Rect titre, poignee, zone, barre, modes;
  DispositionTranches d;
  int16_t nbLeds;
};
DispositionMixeur CalculeDispositionMixeur(int16_t strips, int16_t width, int16_t height, int16_t titre, int16_t modes,
                                           bool scene);
// Lays the open console of the window out at a global content rectangle.
void DisposeMixeur(WindowPtr window, const Rect* rect);
// Builds the stage background of the window's console into a port of its own (the previous
// one replaced), drawn once per layout and copied under the stage at each drawing.
void DisposeScene(WindowPtr window);
// A knob of a strip turned to value, delta from its previous value: with Shift every mixer
// staff's own value moves by delta, a selected staff moves every selected one, else the staff
// (or, without one, the general volume) takes the value. Each result is held to 0..127.
void AppliqueKnobMixeur(WindowPtr window, PorteeHandle staff, int16_t kind, int16_t value, int16_t delta, bool shift);
// The wheel at a local point of the console: a volume or pan knob moves by delta (with Shift
// every staff's); false when no knob is under the point.
bool MoletteMixeurPoint(WindowPtr window, Point local, int32_t delta, bool shift);

// The stage: centred in the area, 80 % of its width and height.
Rect SceneMixeur(const Rect* zone);
// The stage's general-volume slider, midway left of the stage, at most 128 high; empty with no
// document or no room (32 pixels each way). The volume at a height of the slider (0..127).
Rect CurseurVolumeScene(const Rect* zone, const Rect* scene, bool document);
int16_t VolumeCurseurScene(const Rect* curseur, int16_t v);
// The slider followed while the button is held: the shown document's general volume.
void SuitCurseurVolumeScene(WindowPtr window, const Rect* curseur);
// A rubber band from a point of the stage while the button is held: every circle or label it
// meets is selected (and stays so); without Shift the others are deselected first. With
// Command, the selected staves then take the opposite of the first one's play switch.
void BandeSelectionScene(WindowPtr window, Point depart, bool shift, bool command);
// A press at a local point of the stage view (the toggles, the slider, the family button, a
// circle: selected and dragged, or its instrument dialog on a double click; else a band).
void ClicSceneMixeur(WindowPtr window, Point souris);
// The circle of radius r at the values h (left to right) and l (back to front), 0..1000.
Rect CercleScene(const Rect* scene, int32_t h, int32_t l, int16_t rayon);
// The values of a point of the stage, each held to 0..1000.
void ValeursPointScene(const Rect* scene, Point centre, int32_t* h, int32_t* l);
// A circle's radius from its shown level (a decaying peak of e, kept in *niveau): 2 to 32;
// fixed-size circles have radius 10.
int16_t RayonScene(int16_t* niveau, int16_t e, bool fixe);
// A circle's name label moved off the labels placed before it (each inset by 2): rings of
// offsets 10 pixels across and 5 up, widening; unmoved when still overlapping at the tenth.
Rect PlaceEtiquetteScene(const Rect* label, const Rect* earlier, int32_t count);

// The compact mixer ("Mixage", 6008): one 13-pixel row per mixer staff of the front score
// (name, volume and pan knobs, two 16-LED meters), a header with the measure being played and
// the general-volume bar at the bottom. It follows the front document.
void InstallePaletteMixage();
// Redraws the knob of a kind (0 volume, 1 pan) in every row showing the staff's value: a sung
// staff's own row while singing is on, else every row of the same instrument.
void RedessineKnobMixage(PartitionHandle score, PorteeHandle staff, int16_t kind, int16_t value);
void RedessineKnobMixageSiOuvert(PartitionHandle score, PorteeHandle staff, int16_t kind, int16_t value);
// The window for n rows under a header of that height: 178 wide; items 1 (title strip, when
// shown), 2 (rows and general-volume bar) and 3 (header).
struct DispositionMixage {
  int16_t largeur, hauteur;
  Rect titre, lignes, entete;
};
DispositionMixage CalculeDispositionMixage(int16_t rows, int16_t header, bool title);
// Row r of item 2: name, knobs and each meter's first LED (the others 3 pixels further out).
struct LigneMixage {
  Rect nom, volume, pan, gauche, droite;
};
LigneMixage RectsLigneMixage(const Rect* item, int16_t row);
Rect BarreVolumeMixage(const Rect* item);
// LED i of a meter (0 nearest the centre) when lit.
RGBColor CouleurLedMixage(int16_t i);
// The LEDs of 16 a level lights (241 all).
int16_t LedsAllumeesMixage(int32_t level);
// A row's four levels as last drawn and the tick of that drawing.
struct VumetresMixage {
  int32_t tick = 0;
  int16_t niveaux[4] = {0, 0, 0, 0};
};
// New levels at tick now: a lower level falls at most 4 a tick, a higher one is taken at
// once. False (only the tick stored) when all four are unchanged; else the lit LEDs of both
// meters.
bool MetAJourVumetresMixage(VumetresMixage* m, const int32_t niveaux[4], int32_t now, int16_t allumees[2]);
// A row's meters of the open compact mixer at new levels (the left meter shows level 1, the
// right level 2): only the LEDs whose state changed are drawn again.
void DessineVumetresMixage(WindowPtr window, int16_t row, int32_t level1, int32_t level2, int32_t level3, int32_t level4);
// The knob value shown: the staff's own copy (audio track, or sung while singing is on), else
// the instrument's fixed value, else 127 (volume) or 64 (pan); 64 without instruments.
int16_t ValeurKnobMixage(PorteeHandle staff, int16_t kind);
// A knob's value: into the staff's instrument (fixed) when it has one and the staff's own copy.
void EcritKnobMixage(PorteeHandle staff, int16_t kind, int16_t value);
// The row under a local point of the open compact mixer, -1 none.
int16_t LigneMixageSousPoint(WindowPtr window, Point p, PorteeHandle* staff);
// The wheel at a local point: over no row the general volume, over a knob the instrument's
// and the staff's own value each move by delta (held to 0..127); false when nothing changed.
bool MoletteMixagePoint(WindowPtr window, Point local, int32_t delta);
// The measure counter's text "m/N".
void TexteCompteurMixage(int32_t mesure, int32_t total, char* out, int32_t size);
DocumentPartition* GetDocumentMixage();
int16_t GetLignesMixage();
// The singing palette, when open, redraws its stage after a sung staff's mix value changed.
void SignaleValeurMixageVocalith(PartitionHandle score, PorteeHandle staff);
// The measure the counter shows: 0 none.
int16_t GetMesureMontreeMixage();
