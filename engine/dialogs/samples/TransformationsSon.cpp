/*
 * Carries out the transform menu on the sound being edited: level, reversal, echo, fades, offset,
 * normalising, loop finding, decay analysis, tuning and key spreading. The working sounds are
 * handles holding a header followed directly by 8- or 16-bit samples, and the sample routines
 * change them in place. ExecuteMenuTransformation is the entry: it takes the undo copy, turns the
 * selection into a region, asks for a value where one is needed, runs the command and then has the
 * processed copies made again. The analysis, ramp and loop fade commands work on a temporary
 * 16-bit 44100 Hz copy, so positions are converted on the way in, and found loop points on the way
 * back. The edit state from GetEtatEditionSon is shared by the menu commands, while the plain
 * sample routines depend only on their arguments.
 */
#include "engine/dialogs/samples/TransformationsSon.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/dialogs/samples/AccordEchantillon.h"
#include "engine/dialogs/samples/EditionSon.h"
#include "engine/playback/Playback.h"
#include "engine/dialogs/samples/VueOnde.h"
#include "engine/utils/EngineUtils.h"
#include "engine/audio/SignalEchantillons.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/drawing/Curseurs.h"
#include "engine/drawing/Potards.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/playback/SyntheBackEnd.h"
#include "engine/samples/Echantillons.h"
#include "engine/samples/FichiersEchantillons.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// Knob numbers handed to DialoguePotard, one for each command that asks for a percentage.
constexpr int16_t kPotardAmplifie = 136, kPotardNormalise = 176, kPotardFondu = 174, kPotardEtale = 175, kPotardRampe = 177;
constexpr int16_t kMessageNiveauEcho = 35;

// The last confirmed amplification and echo level, offered again the next time the command is
// chosen. A cancelled dialog leaves them alone, and the registered reset puts the defaults back.
ReglagesTransformationsSon gReglagesTransfo;
void ResetReglagesTransformationsSon() { gReglagesTransfo = ReglagesTransformationsSon{}; }
[[maybe_unused]] const bool kReglagesTransformationsReset =
    RegisterStateReset(StateLayer::kEngine, ResetReglagesTransformationsSon);

// These accessors dereference the handle again at each call, so callers need not keep a pointer
// across IxelSetHandleSize. A pointer obtained here must not be kept over a resize.
EnteteEchantillon* EnteteTr(Handle h) { return reinterpret_cast<EnteteEchantillon*>(*h); }
uint8_t* Donnees8Tr(Handle h) { return reinterpret_cast<uint8_t*>(*h) + kTailleEnteteEchantillon; }
int16_t* Donnees16Tr(Handle h) { return reinterpret_cast<int16_t*>(reinterpret_cast<uint8_t*>(*h) + kTailleEnteteEchantillon); }

bool SeizeTr(Handle h) { return EnteteTr(h)->bits == 16; }

// Drops the fraction toward zero, then saturates: 40000.7 gives 32767. Casting without the clamp
// would not be defined for values outside the target type.
int16_t Borne16Tr(double v) { return static_cast<int16_t>(std::clamp(std::trunc(v), -32768.0, 32767.0)); }
uint8_t Borne8Tr(double v) { return static_cast<uint8_t>(std::clamp(std::trunc(v), 0.0, 255.0)); }

// Every sample of the handle (16 bits read unaligned-safe through memcpy).
template <typename F>
void PourChaqueTr(Handle h, int32_t debut, int32_t fin, F f) {
  // The callback receives the frame index, the raw value and whether the sound is 16-bit, and its
  // result is narrowed without a clamp, so it must already be in range. Raw 8-bit values run from
  // 0 to 255 with silence at 128. The bounds are not checked here either: debut and fin must lie
  // within NombreTramesSon.
  if (SeizeTr(h)) {
    int16_t* d = Donnees16Tr(h);
    for (int32_t i = debut; i < fin; ++i) {
      int16_t s;
      std::memcpy(&s, d + i, 2);
      s = static_cast<int16_t>(f(i, static_cast<double>(s), true));
      std::memcpy(d + i, &s, 2);
    }
  } else {
    uint8_t* d = Donnees8Tr(h);
    for (int32_t i = debut; i < fin; ++i) d[i] = static_cast<uint8_t>(f(i, static_cast<double>(d[i]), false));
  }
}

// Returns the raw value: signed for 16 bits, 0 to 255 for 8 bits. Callers that scale an 8-bit
// sample must subtract 128 first.
int32_t LitTr(Handle h, int32_t i) {
  if (SeizeTr(h)) {
    int16_t s;
    std::memcpy(&s, Donnees16Tr(h) + i, 2);
    return s;
  }
  return Donnees8Tr(h)[i];
}

// Narrows v without saturating, so computed values go through Borne16Tr or Borne8Tr before they
// get here.
void EcritTr(Handle h, int32_t i, int32_t v) {
  if (SeizeTr(h)) {
    const int16_t s = static_cast<int16_t>(v);
    std::memcpy(Donnees16Tr(h) + i, &s, 2);
  } else {
    Donnees8Tr(h)[i] = static_cast<uint8_t>(v);
  }
}

// The size is tested before the header is read, and any depth other than 8 or 16 is refused, which
// keeps the division by bytes per frame in NombreTramesSon from dividing by zero.
bool ValideTr(Handle h) {
  return h != nullptr && IxelGetHandleSize(h) >= kTailleEnteteEchantillon &&
         (EnteteTr(h)->bits == 8 || EnteteTr(h)->bits == 16);
}

// Clamps the caller's region in place to the frames present, with fin exclusive. False for an
// invalid sound or an empty region, so the routines that divide by the region's length never see
// zero.
bool RegionValideTr(Handle h, RegionSon* r) {
  if (!ValideTr(h)) return false;
  const int32_t n = NombreTramesSon(h);
  r->debut = std::clamp(r->debut, 0, n);
  r->fin = std::clamp(r->fin, r->debut, n);
  return r->fin > r->debut;
}

}  // namespace

// The header's count, valeurs[2], is held to what the block can really contain. With 1000 data
// bytes at 16 bits and a stored count of 600, the result is 500; a negative count gives 0. Loops
// bounded by this value therefore stay inside the handle.
int32_t NombreTramesSon(Handle h) {
  if (!ValideTr(h)) return 0;
  const int32_t octets = EnteteTr(h)->bits / 8;
  const int32_t place = (IxelGetHandleSize(h) - kTailleEnteteEchantillon) / octets;
  const int32_t n = EnteteTr(h)->valeurs[2];
  return std::clamp(n, 0, place);
}

// Accepts the two ends in either order: 800 and 200 give frames 200 to 799. When both ends are
// equal after clamping, the region becomes the whole sound, so a bare insertion point applies a
// command to everything.
RegionSon RegionCommandeSon(Handle h, int32_t a, int32_t b) {
  const int32_t n = NombreTramesSon(h);
  RegionSon r;
  r.debut = std::clamp(std::min(a, b), 0, n);
  r.fin = std::clamp(std::max(a, b), 0, n);
  if (r.debut == r.fin) {
    r.debut = 0;
    r.fin = n;
  }
  return r;
}

// v is a plain factor, 1.0 leaving the sound as it is. The 8-bit branch scales around 128: with v
// = 2, 100 becomes (100 - 128) * 2 + 128 = 72. Results beyond the range saturate, so a 16-bit
// 20000 doubled stops at 32767.
void AmplifieSon(Handle h, float v) {
  if (!ValideTr(h)) return;
  PourChaqueTr(h, 0, NombreTramesSon(h), [v](int32_t, double s, bool seize) -> int32_t {
    if (seize) return Borne16Tr(static_cast<float>(s) * v);
    return Borne8Tr((s - 128.0) * static_cast<double>(v) + 128.0);
  });
}

void InverseSon(Handle h, RegionSon r) {
  if (!RegionValideTr(h, &r)) return;
  const int32_t n = r.fin - r.debut;
  // Swaps from both ends toward the middle. For frames 10 to 14, 10 trades with 14 and 11 with 13,
  // while 12 stays where it is because n / 2 rounds down.
  for (int32_t k = 0; k < n / 2; ++k) {
    const int32_t a = r.debut + k, b = r.fin - 1 - k;
    const int32_t x = LitTr(h, a);
    EcritTr(h, a, LitTr(h, b));
    EcritTr(h, b, x);
  }
}

void EchoSon(Handle h, RegionSon r, int16_t level) {
  if (!RegionValideTr(h, &r)) return;
  // The delay is a tenth of the region, and level is a percentage.
  const int32_t n = r.fin - r.debut, d = n / 10;
  const bool seize = SeizeTr(h);
  // Going upward matters: the source read at i may already hold an echo added earlier, so the echo
  // repeats and fades. In a silent 1000-frame region with a single 1000 at frame 0 and level 50,
  // frame 100 gets 500, frame 200 gets 250, and so on. Going downward would give one repeat only.
  for (int32_t i = 0; i + d < n; ++i) {
    const double source = LitTr(h, r.debut + i), cible = LitTr(h, r.debut + i + d);
    if (seize) EcritTr(h, r.debut + i + d, Borne16Tr(cible + level * source * 0.01));
    else EcritTr(h, r.debut + i + d, Borne8Tr(cible + (source - 128.0) * (level * 0.01)));
  }
}

namespace {

void FonduTr(Handle h, RegionSon r, bool entrant) {
  if (!RegionValideTr(h, &r)) return;
  const int32_t n = r.fin - r.debut;
  const float x = 1.0f / static_cast<float>(n);
  PourChaqueTr(h, r.debut, r.fin, [&](int32_t i, double s, bool seize) -> int32_t {
    const int32_t k = i - r.debut;
    // Over four frames a fade in uses 0, 0.25, 0.5 and 0.75, and a fade out uses the same factors
    // reversed. The factor stays below 1, so no saturation is needed.
    const float f = static_cast<float>(entrant ? k : n - 1 - k) * x;
    if (seize) return static_cast<int32_t>(std::trunc(s * f));
    return static_cast<int32_t>(std::trunc((s - 128.0) * f + 128.0));
  });
}

}  // namespace

void FonduEntrantSon(Handle h, RegionSon r) { FonduTr(h, r, true); }
void FonduSortantSon(Handle h, RegionSon r) { FonduTr(h, r, false); }

void SupprimeOffsetSon(Handle h, RegionSon r) {
  if (!RegionValideTr(h, &r)) return;
  double somme = 0;
  for (int32_t i = r.debut; i < r.fin; ++i) somme += LitTr(h, i);
  // The mean is cut to a whole number before it is subtracted. For 8 bits, 128 is added back to
  // keep silence in its place: with a mean of 131, a sample of 131 becomes 128.
  const double m = std::trunc(somme / (r.fin - r.debut));
  PourChaqueTr(h, r.debut, r.fin, [m](int32_t, double s, bool seize) -> int32_t {
    return seize ? Borne16Tr(s - m) : Borne8Tr(s - m + 128.0);
  });
}

// The largest distance from silence as a fraction of full scale, from 0 to 1; 0 also stands for an
// invalid or empty sound. A 16-bit -32768 gives exactly 1, since the absolute value is taken on 32
// bits.
float PicSon(Handle h) {
  if (!ValideTr(h)) return 0.0f;
  const int32_t n = NombreTramesSon(h);
  const bool seize = SeizeTr(h);
  float w = 0.0f;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t s = LitTr(h, i);
    const float p = seize ? static_cast<float>(std::abs(s)) / 32768.0f : static_cast<float>(std::abs(s - 128)) / 128.0f;
    w = std::max(w, p);
  }
  return w;
}

ReglagesTransformationsSon& GetReglagesTransformationsSon() { return gReglagesTransfo; }

namespace {

constexpr int16_t kDialoguePotard = 1034, kItemPotard = 3, kItemChampPotard = 4;

// What the knob's action procedure needs besides its dialog and item, kept in one global because
// its signature has no room for it. It serves a single knob dialog at a time, so DialoguePotard
// must not be opened from the moved callback.
struct EtatDialoguePotard {
  bool champ = false;
  void (*bouge)(int16_t) = nullptr;
};
EtatDialoguePotard gPotard;
void ResetDialoguePotard() { gPotard = EtatDialoguePotard{}; }
[[maybe_unused]] const bool kDialoguePotardReset = RegisterStateReset(StateLayer::kEngine, ResetDialoguePotard);

// The knob moved: the field follows.
void ActionPotardDialogue(DialogPtr d, int16_t item) {
  const int16_t v = GetShortPotardItem(d, item);
  if (gPotard.champ) {
    SetValTexteItem(d, kItemChampPotard, v);
    SelectDialogItemText(d, kItemChampPotard, 0, 32767);
  }
  if (gPotard.bouge != nullptr) gPotard.bouge(v);
}

}  // namespace

// Shows a knob starting at *value and returns true only when item 1 closes the dialog. On cancel
// or failure *value is untouched. moved may be null; otherwise it is called while the knob turns
// and when a number is typed.
bool DialoguePotard(int16_t knob, int16_t* value, bool field, void (*moved)(int16_t)) {
  if (value == nullptr) return false;
  DialogPtr d = OuvreDialog(kDialoguePotard);
  if (d == nullptr) return false;
  SetDialogDefaultItem(d, 1);
  SetDialogCancelItem(d, 2);
  ControlHandle c = CreePotard(d, kItemPotard, *value, knob);
  if (c == nullptr) {
    FermeDialog(d);
    return false;
  }
  // Filled in before the action procedure is attached, so its first call finds the right field
  // flag and callback.
  gPotard = EtatDialoguePotard{field, moved};
  SetActionItem(d, kItemPotard, ActionPotardDialogue);
  if (field) {
    SetValTexteItem(d, kItemChampPotard, GetShortPotardItem(d, kItemPotard));
    SelectDialogItemText(d, kItemChampPotard, 0, 32767);
  } else {
    MontreItem(d, kItemChampPotard, false);
  }
  int16_t item = 0;
  do {
    item = DialogueModal(d);
    if (item == kItemChampPotard && field) {
      // A typed number moves the knob, held to its range; the field keeps what is typed.
      const int32_t v = std::clamp<int32_t>(GetValTexteItemLong(d, kItemChampPotard), GetControl32BitMinimum(c),
                                            GetControl32BitMaximum(c));
      SetControlValue(c, v);
      InvalItem(d, kItemPotard);  // the whole track again, not the thumb over the old one
      if (gPotard.bouge != nullptr) gPotard.bouge(static_cast<int16_t>(v));
    }
  } while (item > 0 && item != 1 && item != 2);
  if (item == 1 && field) {
    // The field as it stands when OK is pressed.
    SetControlValue(c, std::clamp<int32_t>(GetValTexteItemLong(d, kItemChampPotard), GetControl32BitMinimum(c),
                                           GetControl32BitMaximum(c)));
  }
  const bool ok = item == 1;
  // Read back from the knob rather than the field, so the result is within the control's range
  // even when the typed number was not.
  if (ok) *value = GetShortPotardItem(d, kItemPotard);
  FermeDialog(d);
  // Cleared so that the callback of this call does not outlive it.
  gPotard = EtatDialoguePotard{};
  return ok;
}

namespace {

// The zones the normalise commands visit: all, or those of the current zone's layer.
int32_t ZonesANormaliserTr(const SonsNumeriques& s, bool couche, int16_t layer, int16_t out[kZonesSonsMax]) {
  int32_t k = 0;
  for (int32_t i = 0; i < kZonesSonsMax; ++i) {
    const Handle w = s.travail[i];
    if (w == nullptr || NombreTramesSon(w) <= 0) break;
    if (couche && (i >= s.modele.NumberOfDigitalSounds || s.modele.zones[i].Layer != layer)) continue;
    if (EnteteTr(w)->octetB <= 0) continue;
    out[k++] = static_cast<int16_t>(i);
  }
  return k;
}

// Relies on its caller having checked that e.instrument is not null.
void NormaliseZonesTr(DialogPtr dialog, bool couche) {
  EtatEditionSon& e = GetEtatEditionSon();
  if (ValideEditionSon(dialog, e.instrument, false) == 0) return;
  SonsNumeriques& s = e.instrument->sons;
  int16_t zones[kZonesSonsMax];
  const int32_t n = ZonesANormaliserTr(s, couche, s.modele.zones[e.zoneCourante].Layer, zones);
  float w = 0.0f;
  // One gain is taken from the loudest zone and applied to them all, which keeps their relative
  // levels. With peaks 0.5 and 0.25 and the knob at 100, the gain is 100 * (0.01 / 0.5) = 2,
  // giving 1.0 and 0.5. If all are silent, w stays 0 and neither the dialog nor the division is
  // reached.
  for (int32_t k = 0; k < n; ++k) w = std::max(w, PicSon(s.travail[zones[k]]));
  int16_t p = 100;
  if (w > 0.0f && DialoguePotard(kPotardNormalise, &p)) {
    const float g = static_cast<float>(p * (0.01 / w));
    for (int32_t k = 0; k < n; ++k) AmplifieSon(s.travail[zones[k]], g);
  }
  AfficheZoneCourante(dialog);
  EnregistreMarqueursZone(dialog);
}

}  // namespace

namespace {

uint32_t kCode44100Tr() { return CodeFrequenceEchantillon(44100); }

// The 16-bit 44100 Hz copy the analyses work on, null (after the report) when memory is short.
Handle CopieAnalyseTr(Handle h, const char* message) {
  // The caller owns the copy and must dispose of it; the original sound is not changed.
  Handle copie = CvtBuffDugit(h, 16, kCode44100Tr(), 0);
  if (copie == nullptr) IxelCollapse("%s", message);
  return copie;
}

// Converts a frame position of h into one of its 44100 Hz copy: frame 1000 of a 22050 Hz sound
// becomes 2000. If the rate code yields no positive frequency, the position is returned as it is.
int32_t VersAnalyseTr(Handle h, int32_t p) {
  const float r = static_cast<float>(HertzFrequenceEchantillon(EnteteTr(h)->rate));
  return r > 0 ? static_cast<int32_t>(static_cast<float>(p) * 44100.0f / r) : p;
}

int16_t* Analyse16Tr(Handle copie) { return Donnees16Tr(copie); }

}  // namespace

// Replaces the samples of destination with those of source, converted to the destination's depth
// and rate. Only the frame count in its header is updated, so keys and loop points stay. When it
// returns false, the destination still has its old samples and length.
bool RecopieEchantillon(Handle source, Handle destination) {
  if (!ValideTr(source) || !ValideTr(destination)) return false;
  Handle converti = nullptr;
  Handle depuis = source;
  if (EnteteTr(source)->bits != EnteteTr(destination)->bits || EnteteTr(source)->rate != EnteteTr(destination)->rate) {
    converti = CvtBuffDugit(source, static_cast<int16_t>(EnteteTr(destination)->bits), EnteteTr(destination)->rate, 0);
    if (converti == nullptr) return false;
    depuis = converti;
  }
  const int32_t n = NombreTramesSon(depuis), b = EnteteTr(destination)->bits / 8;
  if (n != NombreTramesSon(destination)) {
    const int32_t taille = kTailleEnteteEchantillon + n * b;
    IxelSetHandleSize(destination, taille);
    if (IxelGetHandleSize(destination) != taille) {
      // The old size stays when the new one cannot be had: old data, old length.
      IxelDisposeHandle(converti);
      return false;
    }
    EnteteTr(destination)->valeurs[2] = n;
  }
  std::memcpy(Donnees8Tr(destination), Donnees8Tr(depuis), static_cast<size_t>(n) * b);
  IxelDisposeHandle(converti);
  return true;
}

// Sets the top key, octetB, of each zone in the current layer from the recorded keys, octetA, of
// that zone and the next one. Returns the number of zones found in the layer, or 0 when the edit
// is not valid or the dialog is cancelled.
int16_t EtaleTouchesCouche(DialogPtr dialog, int16_t percent, bool demander) {
  EtatEditionSon& e = GetEtatEditionSon();
  if (e.instrument == nullptr || ValideEditionSon(dialog, e.instrument, false) == 0) return 0;
  SonsNumeriques& s = e.instrument->sons;
  const uint8_t couche = s.modele.zones[e.zoneCourante].Layer;
  const int32_t nb = s.modele.NumberOfDigitalSounds;
  int32_t k = 0, haut = 0;
  int16_t zones[kZonesSonsMax];
  for (int32_t i = 0; i < kZonesSonsMax; ++i) {
    const Handle w = s.travail[i];
    if (w == nullptr || NombreTramesSon(w) <= 0) break;
    if (i >= nb || s.modele.zones[i].Layer != couche) continue;
    const int32_t note = EnteteTr(w)->octetA;
    if (note <= haut) IxelCollapse("Inversion range note saisie %ld", static_cast<long>(i));
    haut = note;
    zones[k++] = static_cast<int16_t>(i);
  }
  if (demander && !DialoguePotard(kPotardEtale, &percent)) return 0;
  // The last zone has no upper neighbour and keeps its top key. With recorded keys 60 and 72, 100
  // percent gives 71, just below the neighbour, and 50 percent gives 60 + 11 * 50 / 100 = 65.
  for (int32_t m = 0; m + 1 < k; ++m) {
    Handle w = s.travail[zones[m]];
    const int32_t n1 = EnteteTr(w)->octetA, n2 = EnteteTr(s.travail[zones[m + 1]])->octetA;
    EnteteTr(w)->octetB = static_cast<int8_t>(std::clamp(n1 + ((n2 - 1 - n1) * percent) / 100, 0, 127));
  }
  AfficheZoneCourante(dialog);
  return static_cast<int16_t>(k);
}

void CoupeApresBoucles(DialogPtr dialog) {
  EtatEditionSon& e = GetEtatEditionSon();
  if (e.instrument == nullptr || ValideEditionSon(dialog, e.instrument, false) == 0) return;
  SonsNumeriques& s = e.instrument->sons;
  for (int32_t i = 0; i < kZonesSonsMax; ++i) {
    Handle w = s.travail[i];
    if (w == nullptr || NombreTramesSon(w) <= 0) break;
    if (!s.modele.zones[i].IsInfiniteLoop || EnteteTr(w)->octetB <= 0) continue;
    // The loop end occupies the low 24 bits of valeurs[1], so the upper byte is masked off. Ten
    // frames are kept after it: a loop ending at 5000 in an 8000-frame sound leaves 5010. A sound
    // already that short is not touched.
    const int32_t fin = static_cast<int32_t>(static_cast<uint32_t>(EnteteTr(w)->valeurs[1]) & 0x00FFFFFFu) + 10;
    if (fin < NombreTramesSon(w)) {
      EnteteTr(w)->valeurs[2] = fin;
      IxelSetHandleSize(w, kTailleEnteteEchantillon + fin * (EnteteTr(w)->bits / 8));
    }
  }
  AfficheZoneCourante(dialog);
}

void ExecuteMenuTransformation(DialogPtr dialog, int16_t item) {
  EtatEditionSon& e = GetEtatEditionSon();
  Handle h = SonCourant();
  if (e.instrument == nullptr || h == nullptr) return;
  EffaceCurseurOnde();
  // Must come before the switch, since the commands overwrite the samples in place.
  SauveAnnulationSon(h);
  SetCurseurNum(39);
  // The widened region serves the sample routines and the decay analysis. The loop, ramp and
  // tuning commands use the raw selection instead, so for them an empty selection stays empty.
  const RegionSon r = RegionCommandeSon(h, e.selectionDebut, e.selectionFin);
  bool change = true;
  switch (item) {
    case kTransformeAmplifie: {
      int16_t p = gReglagesTransfo.amplification;
      change = DialoguePotard(kPotardAmplifie, &p);
      if (change) {
        gReglagesTransfo.amplification = p;
        AmplifieSon(h, static_cast<float>(p) * 0.01f);
      }
      break;
    }
    case kTransformeInverse: InverseSon(h, r); break;
    case kTransformeEcho: {
      int16_t level = gReglagesTransfo.niveauEcho;
      change = AskShortValue(kMessageNiveauEcho, &level);
      if (change) {
        gReglagesTransfo.niveauEcho = level;
        EchoSon(h, r, level);
      }
      break;
    }
    case kTransformeFonduEntrant: FonduEntrantSon(h, r); break;
    case kTransformeFonduSortant: FonduSortantSon(h, r); break;
    case kTransformeOffset: SupprimeOffsetSon(h, r); break;
    case kTransformeNormalise: {
      const float w = PicSon(h);
      int16_t p = 100;
      change = w > 0.0f && DialoguePotard(kPotardNormalise, &p);
      // Knob percentage over measured peak: a peak of 0.5 with p = 80 gives a factor of 1.6, which
      // brings the peak to 0.8. A silent sound opens no dialog.
      if (change) AmplifieSon(h, static_cast<float>(p / (static_cast<double>(w) * 100.0)));
      break;
    }
    case kTransformeBoucleAuto: {
      change = false;
      Handle copie = CopieAnalyseTr(h, "Pas assez de place memoire");
      int32_t debut = 0, fin = 0;
      const int32_t s0 = VersAnalyseTr(h, e.selectionDebut), e0 = VersAnalyseTr(h, e.selectionFin);
      if (copie != nullptr && TrouveBoucle(Analyse16Tr(copie), NombreTramesSon(copie), 44100, EnteteTr(h)->octetA,
                                            std::min(s0, e0), std::max(s0, e0), &debut, &fin)) {
        // Brings the found loop from 44100 Hz frames back to the sound's own: at 22050 Hz the
        // ratio is 0.5 and frame 2000 becomes 1000. This r hides the region of the same name
        // inside the block.
        const float r = static_cast<float>(HertzFrequenceEchantillon(EnteteTr(h)->rate)) / 44100.0f;
        e.instrument->sons.modele.zones[e.zoneCourante].IsInfiniteLoop = 1;
        e.debutBoucle = static_cast<int32_t>(static_cast<float>(debut) * r);
        e.finBoucle = static_cast<int32_t>(static_cast<float>(fin) * r);
        e.fractionPourMille = 0;
      }
      IxelDisposeHandle(copie);
      change = true;
      break;
    }
    case kTransformeDecroissance: {
      Handle copie = CopieAnalyseTr(h, "Not enough memory");
      int16_t a = 0, b = 0;
      if (copie != nullptr && AnalyseDecroissance(Analyse16Tr(copie), NombreTramesSon(copie), 44100, EnteteTr(h)->octetA,
                                                 VersAnalyseTr(h, r.debut), VersAnalyseTr(h, r.fin), &a, &b)) {
        e.instrument->sons.modele.zones[e.zoneCourante].DecaySpeed = a;
        e.instrument->sons.modele.zones[e.zoneCourante].ReleaseSpeed = b;
      }
      IxelDisposeHandle(copie);
      break;
    }
    case kTransformeRampe:
    case kTransformeFonduBoucle: {
      int16_t p = 100;
      change = DialoguePotard(item == kTransformeRampe ? kPotardRampe : kPotardFondu, &p);
      if (!change) break;
      Handle copie = CopieAnalyseTr(h, "Not enough memory");
      if (copie == nullptr) break;
      const int32_t s0 = VersAnalyseTr(h, std::min(e.selectionDebut, e.selectionFin));
      const int32_t e0 = VersAnalyseTr(h, std::max(e.selectionDebut, e.selectionFin));
      if (item == kTransformeRampe) RampeGain(Analyse16Tr(copie), NombreTramesSon(copie), s0, e0, p);
      else FonduBoucle(Analyse16Tr(copie), NombreTramesSon(copie), s0, e0, p);
      // The processed copy goes back at the sound's own depth and rate, so the sound keeps its
      // format.
      RecopieEchantillon(copie, h);
      IxelDisposeHandle(copie);
      break;
    }
    case kTransformeAccord:
      change = DialogueAccordEchantillon(h, std::min(e.selectionDebut, e.selectionFin),
                                         std::max(e.selectionDebut, e.selectionFin));
      if (change) {
        // The tuning dialog works on the handle, so the edit state's loop points are read again
        // from the header before EnregistreMarqueursZone runs.
        e.debutBoucle = EnteteTr(h)->valeurs[0];
        e.finBoucle = static_cast<int32_t>(static_cast<uint32_t>(EnteteTr(h)->valeurs[1]) & 0x00FFFFFFu);
      }
      break;
    case kTransformeEtaleTouches:
      EtaleTouchesCouche(dialog, 100, true);
      change = false;
      break;
    case kTransformeCoupeBoucles:
      CoupeApresBoucles(dialog);
      break;
    case kTransformeNormaliseCouche:
    case kTransformeNormaliseTout:
      NormaliseZonesTr(dialog, item == kTransformeNormaliseCouche);
      // NormaliseZonesTr has already called EnregistreMarqueursZone, so the call after the switch
      // is skipped.
      change = false;
      break;
    default: change = false; break;
  }
  if (change) EnregistreMarqueursZone(dialog);
  // The edited sound is the instrument's own now: its processed copies are made again.
  if (e.instrument != nullptr) {
    e.instrument->sonPrepare = e.instrument->numero;
    ActualiseEchantillonsTraites(e.instrument, true);
  }
  SetCurseurNum(40);
  if (dialog != nullptr) InvalItem(dialog, kItemVueOnde);
}
