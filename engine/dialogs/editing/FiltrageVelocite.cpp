/*
 * Edits the velocity range and the four filters of an instrument's digital sounds, with two
 * buttons that play a test note. The record's values fill the knobs and radio buttons, and one
 * reader carries them back, into the instrument on OK or into a temporary copy for a test. The
 * settings block is saved before the dialog opens and copied back on any other exit. Filter items
 * are numbered in groups of five, which the filling, the reading and the click handling all rely
 * on.
 */
#include "engine/dialogs/editing/FiltrageVelocite.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <memory>

#include "engine/instruments/Instruments.h"
#include "engine/playback/Playback.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/drawing/Rotatifs.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/playback/EcouteNotes.h"
#include "toolkit/controls/IxelControls.h"

namespace {

constexpr int16_t kItemOKFiltre = 1, kItemAnnulerFiltre = 2, kItemFort = 3, kItemDoux = 4;
constexpr int16_t kItemMinimum = 5, kItemMaximum = 6, kItemEntree = 7, kItemFiltres = 8, kPasFiltre = 5;
constexpr int16_t kNoteTest = 48;
constexpr int32_t kDureeTest = 40320;

// The digital-sound settings block: from the velocity-filtering fields to the record's end.
constexpr size_t kDebutBloc = offsetof(InstrumentRecord, sons) + offsetof(SonsNumeriques, InputVelocityFiltering);
// The block runs up to the end of the record, so whatever follows the start offset is saved and
// restored too. A field placed before that offset would escape the restore.
constexpr size_t kTailleBloc = sizeof(InstrumentRecord) - kDebutBloc;

// Item of control k in filter i: 0 and 1 are the radio pair, 2 to 4 the knobs. Filter 2, control 3
// gives 8 + 5 * 2 + 3 = 21.
int16_t ItemFiltre(int16_t i, int16_t k) { return static_cast<int16_t>(kItemFiltres + kPasFiltre * i + k); }

// A float shown in a 16-bit knob: rounded, NaN as 0, kept within 16 bits.
int16_t Entier(float v) {
  // The test is negated so that NaN, which fails every comparison, enters this branch too and is
  // told apart by v != v.
  if (!(v > -32768.0f)) return v != v ? 0 : -32768;
  if (v > 32767.0f) return 32767;
  return static_cast<int16_t>(std::lround(v));
}

void Remplit(DialogPtr d, const SonsNumeriques& s) {
  CreeRotatifItem(d, kItemMinimum, s.MinVelocityFiltering);
  CreeRotatifItem(d, kItemMaximum, s.MaxVelocityFiltering);
  CreeRotatifItem(d, kItemEntree, s.InputVelocityFiltering);
  for (int16_t i = 0; i < 4; ++i) {
    const FiltreVelocite& f = s.filtres[i];
    SetRadioGroupe(d, ItemFiltre(i, 0), ItemFiltre(i, 1), ItemFiltre(i, f.IsHighPass ? 1 : 0));
    CreeRotatifItem(d, ItemFiltre(i, 2), Entier(f.Power));
    // The knob holds tenths: a cutoff of 12.5 is shown as 125, and the reader multiplies by 0.1.
    CreeRotatifItem(d, ItemFiltre(i, 3), Entier(f.coupure * 10.0f));
    CreeRotatifItem(d, ItemFiltre(i, 4), Entier(f.Resonance));
  }
}

// The test button shown pressed or released.
void Enfonce(DialogPtr d, int16_t item, bool pressed) {
  ControlHandle c = nullptr;
  GetDialogItemAsControl(d, item, &c);
  if (c != nullptr) HiliteControl(c, pressed ? kControlButtonPart : 0);
}

// Sounds the test note through a copy of the instrument with the dialog's values and the
// velocity range forced.
void NoteTest(DialogPtr d, const InstrumentRecord* instrument, int16_t item) {
  Enfonce(d, item, true);
  auto copie = std::make_unique<InstrumentRecord>();
  if (CopieInstrument(instrument, copie.get(), false)) {
    // The knobs are read first because this call writes the same three range fields that are
    // forced just below.
    LitDialogueFiltrageVelocite(d, copie.get());
    SonsNumeriques& s = copie->sons;
    const bool fort = item == kItemFort;
    s.InputVelocityFiltering = fort ? 127 : 0;
    s.MinVelocityFiltering = fort ? 126 : 0;
    s.MaxVelocityFiltering = fort ? 127 : 1;
    s.IsVelocityFiltering = 1;
    EcouteNote(copie.get(), kNoteTest, kDureeTest, true);
    // The copy's sound is reset while the record still exists; it is freed at the end of this
    // block.
    ResetInstrumentSon(copie.get());
  }
  Enfonce(d, item, false);
}

}  // namespace

void LitDialogueFiltrageVelocite(DialogPtr d, InstrumentRecord* instrument) {
  if (d == nullptr || instrument == nullptr) return;
  SonsNumeriques& s = instrument->sons;
  s.MinVelocityFiltering = GetShortRotatif(d, kItemMinimum);
  s.MaxVelocityFiltering = GetShortRotatif(d, kItemMaximum);
  s.InputVelocityFiltering = GetShortRotatif(d, kItemEntree);
  for (int16_t i = 0; i < 4; ++i) {
    FiltreVelocite& f = s.filtres[i];
    f.IsHighPass = GetValItem(d, ItemFiltre(i, 1)) > 0 ? 1 : 0;
    f.Power = GetShortRotatif(d, ItemFiltre(i, 2));
    f.coupure = static_cast<float>(GetShortRotatif(d, ItemFiltre(i, 3))) * 0.1f;
    f.Resonance = GetShortRotatif(d, ItemFiltre(i, 4));
  }
}

bool DialogueFiltrageVelocite(InstrumentRecord* instrument) {
  if (instrument == nullptr) return false;
  auto* octets = reinterpret_cast<uint8_t*>(instrument) + kDebutBloc;
  auto sauve = std::make_unique<uint8_t[]>(kTailleBloc);
  // Taken before anything can change the record, so a cancelled dialog has the earlier bytes to
  // put back.
  std::memcpy(sauve.get(), octets, kTailleBloc);
  DialogPtr d = OuvreDialog(kDialogueFiltrageVelocite);
  if (d == nullptr) return false;
  SetDialogCancelItem(d, kItemAnnulerFiltre);
  Remplit(d, instrument->sons);
  int16_t item = 0;
  do {
    item = DialogueModal(d);
    if (item == kItemFort || item == kItemDoux) {
      NoteTest(d, instrument, item);
    } else if (item >= kItemFiltres && item < ItemFiltre(4, 0)) {
      // Finds the filter's first item from the one clicked: item 14 gives k = 1 and first item 13,
      // so the pair 13 and 14 is switched. Knobs have k of 2 or more and need nothing here.
      const int16_t k = static_cast<int16_t>((item - kItemFiltres) % kPasFiltre);
      const int16_t premier = static_cast<int16_t>(item - k);
      if (k < 2) SetRadioGroupe(d, premier, static_cast<int16_t>(premier + 1), item);
    }
  } while (item != kItemOKFiltre && item != kItemAnnulerFiltre && item > 0);
  const bool ok = item == kItemOKFiltre;
  // The values are read while the dialog is still open, since its items are their source.
  if (ok) LitDialogueFiltrageVelocite(d, instrument);
  else std::memcpy(octets, sauve.get(), kTailleBloc);
  FermeDialog(d);
  return ok;
}
