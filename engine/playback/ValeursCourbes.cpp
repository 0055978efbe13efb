/*
 * Works out what the effect curves of each played staff give at a tick, and converts between those
 * values and a 0 to 1000 control. CalculeEffets clears the records of the score and its staves,
 * reads each curve through ValeurCourbe, and stores a value or appends MIDI bytes. ValeurEffet and
 * ValeurControleParametre then look in the staff's record first and the score's second, with
 * kSansValeurCourbe standing for no value. PoseValeurControleParametre goes the other way and pins
 * a live value, which overrides the curve until OublieValeursCourbes.
 */
#include "engine/playback/ValeursCourbes.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "engine/playback/CourbesEffets.h"
#include "engine/devices/SortiePcm.h"
#include "engine/playback/SortiesSon.h"
#include "engine/score/InstrumentRecord.h"
#include "engine/paths/FichiersApplication.h"
#include "engine/stream/Courbes.h"
#include "engine/score/Partition.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// Packs four characters with the first in the highest byte, so "Volu" is 0x566F6C75. The casts to
// uint8_t keep a negative char from spreading its sign over the other bytes.
constexpr OSType Code(const char (&c)[5]) {
  return (static_cast<OSType>(static_cast<uint8_t>(c[0])) << 24) | (static_cast<OSType>(static_cast<uint8_t>(c[1])) << 16) |
         (static_cast<OSType>(static_cast<uint8_t>(c[2])) << 8) | static_cast<OSType>(static_cast<uint8_t>(c[3]));
}

// A code's position here is its index in the record's audio array, so reordering the list moves
// the values.
constexpr OSType kAudio[NbValeursAudioEffets] = {Code("Resr"), Code("Resf"), Code("Ovep"), Code("Ovet"),
                                                 Code("Flap"), Code("Equa"), Code("Equg"), Code("Ster"),
                                                 Code("Revp"), Code("Volu"), Code("Freq")};
// Position counts here too, not the number in the code: VI05 comes before VI04, at indices 3 and
// 4.
constexpr OSType kVoix[NbValeursVoixEffets] = {
    Code("VI01"), Code("VI02"), Code("VI03"), Code("VI05"), Code("VI04"), Code("VI06"), Code("VI07"), Code("VI08"),
    Code("VI09"), Code("VI0A"), Code("VI0B"), Code("VI0C"), Code("VI0D"), Code("VI0E"), Code("VI0F"), Code("VI10"),
    Code("VI11"), Code("VI12"), Code("VI13"), Code("VI14"), Code("VI15"), Code("VI16"), Code("VI17")};

// The field of a code, null when it has none.
int16_t* Champ(ValeursEffets* r, OSType code) {
  for (int i = 0; i < NbValeursAudioEffets; ++i)
    if (kAudio[i] == code) return &r->audio[i];
  for (int i = 0; i < NbValeursVoixEffets; ++i)
    if (kVoix[i] == code) return &r->voix[i];
  return nullptr;
}

// Matches Mid1 to Mid5; Mid0 only supplies the three leading characters and is not itself
// accepted.
bool EstCourbeMidi(OSType code) { return (code & 0xFFFFFF00u) == (Code("Mid0") & 0xFFFFFF00u) && (code & 0xFF) >= '1' && (code & 0xFF) <= '5'; }

int32_t NbPoints(const ParamEffetRecord& c) {
  if (c.points == nullptr) return 0;
  const int32_t place = IxelGetHandleSize(c.points) / static_cast<int32_t>(sizeof(PointCourbe));
  // The stored count is held to what the handle has room for: 100 announced points in a block of
  // 40 count as 40.
  return std::clamp<int32_t>(c.NumberOfValues, 0, place);
}

int32_t NbCourbes(Handle h) { return h != nullptr ? IxelGetHandleSize(h) / static_cast<int32_t>(sizeof(ParamEffetRecord)) : 0; }

// Data bytes a channel status takes.
int DonneesStatut(uint8_t statut) { return statut >= 0xC0 && statut <= 0xDF ? 1 : 2; }

// Each message needs its own channel status, 0x80 to 0xEF, followed by its full number of data
// bytes below 0x80. C0 05 passes, B0 07 lacks a byte. An empty run passes, so the caller tests for
// it separately.
bool MessagesComplets(const uint8_t* b, int n) {
  for (int i = 0; i < n;) {
    if (b[i] < 0x80 || b[i] > 0xEF) return false;
    const int d = DonneesStatut(b[i]);
    if (i + d >= n) return false;
    for (int k = 1; k <= d; ++k)
      if (b[i + k] >= 0x80) return false;
    i += d + 1;
  }
  return true;
}

// A template that made no whole message is reported from the main thread (no I/O on the
// timer thread).
std::atomic<bool> gASignaler{false};
[[maybe_unused]] const bool kValeursCourbesASignalerReset =
    RegisterStateReset(StateLayer::kEngine, [] { gASignaler = false; });

}  // namespace

// The digital output settings' "FX" switch (Digit.cfg).
bool IsEffetsDigitActifs() {
  const ReglagesDigit* r = GetReglagesDigit();
  return r != nullptr && r->FX != 0;
}
void SetEffetsDigitActifs(bool on) { GetReglagesDigit()->FX = on ? 1 : 0; }

bool ValeurCourbe(PorteeHandle staff, int32_t n, int32_t tick, int16_t* value) {
  if (staff == nullptr || n < 0 || n >= NbCourbes((*staff)->effectCurves)) return false;
  const ParamEffetRecord& c = reinterpret_cast<const ParamEffetRecord*>(*(*staff)->effectCurves)[n];
  // A pinned value comes before everything else, even on a curve that is disabled or has no
  // points.
  if (c.valeurFixe != kSansValeurCourbe) {
    if (value != nullptr) *value = c.valeurFixe;
    return true;
  }
  const int32_t nb = NbPoints(c);
  if (c.desactive || nb == 0) return false;
  const auto* p = reinterpret_cast<const PointCourbe*>(*c.points);
  // Finds the first point at or after the tick, so the point before it is strictly earlier. A tick
  // on the very first point therefore has no value yet, and the division below cannot be by zero.
  const PointCourbe* premier = std::lower_bound(p, p + nb, tick, [](const PointCourbe& a, int32_t t) { return a.temps < t; });
  const int32_t i = static_cast<int32_t>(premier - p);
  if (i == 0) return false;
  const PointCourbe& a = p[i - 1];
  int16_t v = a.valeur;
  // A discrete curve holds its last value, even past the final point. A continuous one has no
  // value after a break or past the end; between 0 at tick 0 and 50 at tick 100, tick 30 gives 15.
  if (!c.IsDiscrete) {
    if (a.rupture || i == nb) return false;
    const PointCourbe& b = p[i];
    const float f = static_cast<float>(tick - a.temps) / static_cast<float>(b.temps - a.temps);
    v = static_cast<int16_t>(static_cast<float>(a.valeur) + f * static_cast<float>(b.valeur - a.valeur));
  }
  if (value != nullptr) *value = v;
  return true;
}

void InitValeursEffets(ValeursEffets* r) {
  if (r == nullptr) return;
  r->present = 0;
  std::fill(std::begin(r->audio), std::end(r->audio), kSansValeurCourbe);
  for (int i = 0; i + 1 < TailleMessageEffets; i += 2) std::memcpy(r->midi + i, &kSansValeurCourbe, 2);
  std::fill(std::begin(r->voix), std::end(r->voix), kSansValeurCourbe);
  r->longueurMidi = 0;
}

void SetValeurEffet(ValeursEffets* r, OSType code, int16_t value) {
  if (r == nullptr) return;
  // The record counts as present even when the code has no field in it and the value is dropped.
  r->present = 1;
  if (EstCourbeMidi(code)) return;
  if (int16_t* f = Champ(r, code)) *f = value;
}

int16_t GetValeurEffet(const ValeursEffets* r, OSType code) {
  if (r == nullptr || !r->present) return kSansValeurCourbe;
  // The cast only lets Champ serve both uses; the field is read, not written.
  const int16_t* f = Champ(const_cast<ValeursEffets*>(r), code);
  return f != nullptr ? *f : kSansValeurCourbe;
}

// The template is read as hex digits, two to a byte, with n for the channel, m for the high seven
// bits of the value and l for the low seven; other characters are skipped. "Bn 07 mm" with channel
// 2 and value 12800 gives B2 07 64. Bytes are added after the length already in the buffer, so
// several curves can share it.
bool ConstruitMessageCourbe(const char* modele, int16_t canal, int32_t value, uint8_t* buffer, uint8_t* length) {
  if (modele == nullptr || buffer == nullptr || length == nullptr) return false;
  const int32_t v = std::clamp<int32_t>(value, 0, 16383);
  const int bas = v & 127, haut = v >> 7;
  uint8_t octets[TailleMessageEffets];
  int n = 0;
  int demi = -1;  // the high nibble waiting for its low one
  auto nibble = [&](int x) {
    if (demi < 0) {
      demi = x & 15;
    } else {
      if (n < TailleMessageEffets) octets[n++] = static_cast<uint8_t>((demi << 4) | (x & 15));
      demi = -1;
    }
  };
  // Room left after the bytes already there, less one. When none is left the loop does not run and
  // the call returns false.
  const int place = TailleMessageEffets - 1 - *length;
  for (int i = 0; modele[i] != 0 && i < kTailleMaxModeleMidi && n < place; ++i) {
    const char c = modele[i];
    if (c >= '0' && c <= '9') nibble(c - '0');
    else if (c >= 'A' && c <= 'F') nibble(c - 'A' + 10);
    else if (c == 'n') {
      if (canal >= 0) nibble(canal & 15);
    } else if (c == 'm') {
      if (modele[i + 1] == 'm') {
        // A doubled letter gives a whole data byte: the first nibble is cut to three bits, which
        // keeps the byte below 0x80, and the second letter is skipped. A single letter gives the
        // low nibble alone.
        nibble((v >> 11) & 7);
        nibble(haut & 15);
        ++i;
      } else {
        nibble(haut & 15);
      }
    } else if (c == 'l') {
      if (modele[i + 1] == 'l') {
        nibble((v >> 4) & 7);
        nibble(bas & 15);
        ++i;
      } else {
        nibble(bas & 15);
      }
    }
  }
  if (demi >= 0 && n < place) octets[n++] = 0;
  // The bytes are checked in a local array first, so a template that fails leaves the buffer and
  // its length as they were.
  if (n == 0 || !MessagesComplets(octets, n)) return false;
  std::copy(octets, octets + n, buffer + *length);
  *length = static_cast<uint8_t>(*length + n);
  return true;
}

void CalculeEffets(PartitionHandle score, int32_t tick) {
  if (score == nullptr) return;
  // Global curves of any staff write into this record, so it is cleared once, before the staves.
  // When two of them set the same code, the later one stays.
  InitValeursEffets(&(*score)->valeursEffets);
  const bool midi = GetCrochetsSortieMidi().message != nullptr;
  const bool audio = IsEffetsDigitActifs();
  for (int16_t s = 0; (*score)->staves != nullptr && s < (*score)->staffCount; ++s) {
    PorteeHandle staff = (*score)->staves[s];
    if (staff == nullptr) continue;
    (*staff)->valeursEffets.present = 0;
    // The record was marked absent just above, so a staff that is not played leaves no values from
    // an earlier tick.
    if (!(*staff)->fichier.IsPlayed || (*staff)->effectCurves == nullptr) continue;
    InitValeursEffets(&(*staff)->valeursEffets);
    const int32_t nb = NbCourbes((*staff)->effectCurves);
    for (int32_t i = 0; i < nb; ++i) {
      ParamEffetRecord* c = reinterpret_cast<ParamEffetRecord*>(*(*staff)->effectCurves) + i;
      if (c->desactive || NbPoints(*c) == 0) continue;
      int16_t v = 0;
      if (!ValeurCourbe(staff, i, tick, &v)) continue;
      c = reinterpret_cast<ParamEffetRecord*>(*(*staff)->effectCurves) + i;
      if (EstCourbeMidi(c->Type)) {
        // A message goes out only when the value has changed. Without a MIDI output the last value
        // is not updated, so the current one is still sent once an output exists.
        if (!midi || v == c->derniereValeurMidi) continue;
        ValeursEffets& r = (*staff)->valeursEffets;
        const InstrumentRecord* ins = (*staff)->instrument;
        const int16_t canal = ins != nullptr ? ins->canal : -1;
        // Stored before the message is built, so a failing template is not tried again until the
        // value changes.
        c->derniereValeurMidi = v;
        if (ConstruitMessageCourbe(c->MidiCommand, canal, v, r.midi, &r.longueurMidi)) {
          r.present = 1;
        } else if (c->modeleSignale == 0) {
          c->modeleSignale = 1;
          gASignaler = true;
        }
        continue;
      }
      if (!audio) continue;
      SetValeurEffet(c->IsGlobal ? &(*score)->valeursEffets : &(*staff)->valeursEffets, c->Type, v);
    }
  }
}

int16_t ValeurEffet(PartitionHandle score, PorteeHandle staff, OSType code, int16_t given) {
  int16_t f = kSansValeurCourbe;
  if (staff != nullptr && (*staff)->valeursEffets.present) f = GetValeurEffet(&(*staff)->valeursEffets, code);
  if (f == kSansValeurCourbe && score != nullptr && (*score)->valeursEffets.present)
    f = GetValeurEffet(&(*score)->valeursEffets, code);
  // With no curve value in either record, the caller's own value passes through unchanged.
  if (f == kSansValeurCourbe) return given;
  if (code == Code("Volu")) {
    if (given == kSansValeurCourbe) return f;
    // The curve is a percentage of the given volume: 80 with a curve at 150 gives 120.
    return static_cast<int16_t>(std::max(0, f * given / 100));
  }
  if (code == Code("Ster")) {
    if (given == kSansValeurCourbe) return f;
    // The curve shifts the given position, 100 being worth 64 steps: 64 with a curve at -50 gives
    // 32.
    return static_cast<int16_t>(std::clamp(given + f * 64 / 100, 0, 127));
  }
  if (code == Code("Freq")) return static_cast<int16_t>(f * 256 / 100);
  return f;
}

// Forgetting the last value sent makes the next CalculeEffets send each control curve again, even
// if its value has not moved.
void ReinitMessagesCourbes(PartitionHandle score) {
  if (score == nullptr || (*score)->staves == nullptr) return;
  for (int16_t s = 0; s < (*score)->staffCount; ++s) {
    PorteeHandle staff = (*score)->staves[s];
    for (int32_t i = 0; staff != nullptr && i < NbCourbes((*staff)->effectCurves); ++i)
      reinterpret_cast<ParamEffetRecord*>(*(*staff)->effectCurves)[i].derniereValeurMidi = kSansValeurCourbe;
  }
}

void SignaleModelesCourbes(PartitionHandle score) {
  // The exchange clears the request as it reads it, so a template that fails during the loop
  // raises it again for the next call.
  if (!gASignaler.exchange(false) || score == nullptr || (*score)->staves == nullptr) return;
  for (int16_t s = 0; s < (*score)->staffCount; ++s) {
    PorteeHandle staff = (*score)->staves[s];
    for (int32_t i = 0; staff != nullptr && i < NbCourbes((*staff)->effectCurves); ++i) {
      ParamEffetRecord& c = reinterpret_cast<ParamEffetRecord*>(*(*staff)->effectCurves)[i];
      if (c.modeleSignale != 1) continue;
      c.modeleSignale = 2;
      const char code[5] = {static_cast<char>(c.Type >> 24), static_cast<char>(c.Type >> 16),
                            static_cast<char>(c.Type >> 8), static_cast<char>(c.Type), 0};
      EcritJournal("Curve %s of staff %d: its template \"%s\" makes no whole MIDI message; nothing is sent", code,
                   s + 1, c.MidiCommand);
    }
  }
}

namespace {

// Looks the instrument up by index in the score, and gives null when the staff has no score or the
// index is out of range; both callers then use defaults.
const InstrumentRecord* InstrumentDe(PorteeHandle staff) {
  PartitionHandle score = (*staff)->score;
  const int16_t k = (*staff)->instrumentIndex;
  if (score == nullptr || (*score)->instruments == nullptr || k < 0 || k >= (*score)->instrumentCount) return nullptr;
  return &(*score)->instruments[k];
}

}  // namespace

int16_t ValeurControleParametre(PorteeHandle staff, OSType code) {
  if (staff == nullptr) return kSansValeurCourbe;
  const InstrumentRecord* ins = InstrumentDe(staff);
  const bool ster = code == Code("Ster"), volu = code == Code("Volu"), freq = code == Code("Freq");
  int32_t base = kSansValeurCourbe;
  // Without a setting from the instrument, the position is the centre, 64, and the volume is full,
  // 127.
  if (ster) base = ins != nullptr && ins->IsPanning ? ins->Panning : 64;
  if (volu) base = ins != nullptr && ins->IsVolume ? ins->Volume : 127;
  if (freq) base = 0;
  PartitionHandle score = (*staff)->score;
  int16_t reglage = kSansValeurCourbe;
  if ((*staff)->valeursEffets.present) reglage = GetValeurEffet(&(*staff)->valeursEffets, code);
  if (reglage == kSansValeurCourbe && score != nullptr && (*score)->valeursEffets.present)
    reglage = GetValeurEffet(&(*score)->valeursEffets, code);
  int32_t v = 0;
  if (reglage == kSansValeurCourbe) {
    // With no curve value the control shows the instrument's setting: 64 gives 64 * 1000 / 127, or
    // 503.
    if (ster || volu) return static_cast<int16_t>(std::clamp(base, 0, 127) * 1000 / 127);
    if (!freq) return kSansValeurCourbe;
    v = base;
  } else if (ster) {
    // Same shift as in ValeurEffet: 64 with a curve at 50 gives 96, shown as 755.
    v = base + reglage * 64 / 100;
    return static_cast<int16_t>(v < 0 ? 0 : v > 127 ? 1000 : v * 1000 / 127);
  } else if (volu) {
    v = base * reglage / 100;
    return static_cast<int16_t>(v < 0 ? 0 : std::min(v, 127) * 1000 / 127);
  } else {
    v = freq ? reglage * 256 / 100 : reglage;
  }
  // Other codes are placed within their curve's range: 50 in a range of 0 to 200 gives 250.
  // Without such a curve the value itself is returned.
  const int32_t n = FindParamEffet(staff, code);
  if (n < 0) return static_cast<int16_t>(std::clamp(v, -32767, 32767));
  const ParamEffetRecord& c = reinterpret_cast<const ParamEffetRecord*>(*(*staff)->effectCurves)[n];
  // An empty range gives 0 here instead of dividing by zero below.
  if (v < c.MinValue || c.MaxValue <= c.MinValue) return 0;
  return static_cast<int16_t>((std::min<int32_t>(v, c.MaxValue) - c.MinValue) * 1000 / (c.MaxValue - c.MinValue));
}

void PoseValeurControleParametre(PorteeHandle staff, OSType code, int32_t tick, int16_t control) {
  const int32_t n = GetOuCreeCourbe(staff, code);
  if (n < 0) return;
  const InstrumentRecord* ins = InstrumentDe(staff);
  const int32_t u = std::clamp<int32_t>(control, 0, 1000);
  ParamEffetRecord* c = &reinterpret_cast<ParamEffetRecord*>(*(*staff)->effectCurves)[n];
  int32_t v = 0;
  if (code == Code("Ster")) {
    // Takes out the share the instrument's own position already gives. With Panning at 96, p is
    // 50, so a control of 1000 becomes a curve value of 50, which ValeurControleParametre shows as
    // 1000 again.
    const int32_t p = ins != nullptr && ins->IsPanning ? (ins->Panning * 5 - 320) * 20 / 64 : 0;
    v = u / 5 - 100 - p;
  } else if (code == Code("Volu") && ins != nullptr && ins->IsVolume && ins->Volume != 0) {
    v = u * 12700 / (ins->Volume * 1000);
  } else if (code == Code("Volu")) {
    v = u * 12700 / 127000;
  } else {
    v = c->MinValue + u * (c->MaxValue - c->MinValue) / 1000;
  }
  // A value past the range widens it as far as the code's defaults allow.
  const EntreeParamEffet& defaut = EntreeParamEffetDe(code);
  // The limit moves all the way to the default, not just to the value. With a range of 0 to 100
  // and a default top of 200, 150 widens the range to 200 and stays, while 250 ends at 200.
  if (v < c->MinValue) {
    if (defaut.min < c->MinValue) c->MinValue = defaut.min;
    v = std::max<int32_t>(v, c->MinValue);
  }
  if (v > c->MaxValue) {
    if (defaut.max > c->MaxValue) c->MaxValue = defaut.max;
    v = std::min<int32_t>(v, c->MaxValue);
  }
  // The play step reads the live value under the sound lock.
  const VerrouSonTenu verrou;
  AjoutePointCourbe(staff, n, tick, static_cast<int16_t>(v), 0);
  // The curve is reached through the handle again, as c was taken before the point was added. From
  // here ValeurCourbe returns this value at every tick, whatever the points say.
  reinterpret_cast<ParamEffetRecord*>(*(*staff)->effectCurves)[n].valeurFixe = static_cast<int16_t>(v);
}

// Hands the curves back to their points by removing the values pinned by
// PoseValeurControleParametre; the points added with them stay.
void OublieValeursCourbes(PartitionHandle score) {
  if (score == nullptr || (*score)->staves == nullptr) return;
  for (int16_t s = 0; s < (*score)->staffCount; ++s) {
    PorteeHandle staff = (*score)->staves[s];
    for (int32_t i = 0; staff != nullptr && i < NbCourbes((*staff)->effectCurves); ++i)
      reinterpret_cast<ParamEffetRecord*>(*(*staff)->effectCurves)[i].valeurFixe = kSansValeurCourbe;
  }
}
