// The mixing console ("MixageComplete", 6022): one strip per mixer staff of the front score
// plus the master strip, each with its volume and pan knobs. The mix values stay in the
// score's instrument and staff records; the console is their one writer.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/score/Score.h"
#include "toolkit/core/IxelTypes.h"
#include "toolkit/dialogs/IxelDialogs.h"

struct DocumentPartition;

void InstallePaletteMixageComplete();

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
// The open console showing the document is built again at its next refresh.
void ForceReconstructionMixeur(DocumentPartition* doc);
// The console is open and a score plays (the main loop then waits one tick a turn).
bool IsMixeurActif();
// The view switches: 1 the stage view, fixed-size circles, live mode.
uint8_t GetModeScene();
void SetModeScene(uint8_t on);
uint8_t GetModeAireFixe();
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

// The strip area's layout for n strips 44 wide in a width and an available height: strips per
// row, rows (1 to 3), the scroll maximum (0 when everything shows) and the visible columns.
struct DispositionTranches {
  int16_t parRangee, rangees, defilementMax, visibles;
};
DispositionTranches DisposeTranches(int16_t n, int16_t width, int16_t height);
