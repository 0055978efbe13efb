/*
 * Writes and reads one instrument as head fields followed by tagged blocks, closed by a zero tag.
 * The stream's version decides which head fields exist and how wide they are, so WriteInstrument
 * and ReadInstrument must test the same thresholds in the same order. The 'DGIT' block carries the
 * zone settings and then the samples, which pass through CvtBuffDugit when written, and when read
 * if they are encoded. Loaded samples are handles owned by the instrument, and a read frees the
 * earlier ones first. Damage is reported through CompteAccepte with a false result, while a lack
 * of memory gives a message.
 */
#include "engine/files/InstrumentFichier.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "engine/instruments/Instruments.h"
#include "engine/playback/Playback.h"
#include "engine/devices/CartesMidi.h"
#include "engine/hooks/RappelsFichiers.h"
#include "engine/playback/ReglagesFx.h"
#include "engine/samples/Echantillons.h"
#include "engine/stream/EnregistrementsCommuns.h"
#include "engine/score/Partition.h"
#include "engine/stream/FluxMemoire.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/memory/IxelMemory.h"

using enregistrements::CompteAccepte;
using enregistrements::Octet;
using enregistrements::OctetSigne;
using enregistrements::OctetsRestants;

namespace {

constexpr OSType kMidi = FourCC("midi");
constexpr OSType kObsn = FourCC("obsn");
constexpr OSType kVors = FourCC("vors");
constexpr OSType kExmo = FourCC("exmo");
constexpr OSType kQuic = FourCC("quic");
constexpr int32_t kPortsMidi = 12;
constexpr int32_t kSonAncienDecale = 2483;  // the one synthesizer sound stored an octave up
constexpr int32_t kVersionRecord = 512;
constexpr int32_t kVersionSortie = 38448;
constexpr int32_t kVersionDecalage = 38656;
constexpr int32_t kVersionFondu = 38944;
constexpr int32_t kVersionVibrato = 1280;
constexpr int32_t kVersionProcesseur = 1808;
constexpr int32_t kVersionBanque = 2064;
constexpr int32_t kVersionEchantillonBrut = 2048;
constexpr int32_t kTailleNomPilote = 2047;
constexpr int32_t kTailleSautExmo = 780;
// The layer type and the 14 layer bytes: the extension of a version-1024 block.
constexpr int32_t kOctetsCouches = 15;
constexpr int32_t kTailleEntete = static_cast<int32_t>(sizeof(EnteteEchantillon));
constexpr int32_t kBlocLecture = 1 << 16;
const char* const kLecteur = "ReadInstrument";

void EcritOctet(int32_t v) { enregistrements::EcritOctet(v); }

void Avertit() { Rappels().avertissement("Version de fichier non reconnue"); }

// The writer adds 12 for this sound and the reader takes 12 off, so a transposition of 0 is stored
// as 12 and comes back as 0. Both must use this same test, which includes version 38656 itself.
bool DecalageAncien(int32_t version, const InstrumentRecord* ins) {
  return version <= kVersionDecalage && ins->source == kObsn && ins->numero == kSonAncienDecale;
}

bool AEchantillons(const InstrumentRecord* ins) {
  // The zone count is bounded here too, as it may exceed the handle array.
  for (int32_t i = 0; i < ins->sons.modele.NumberOfDigitalSounds && i < kZonesSonsMax; ++i)
    if (ins->sons.echantillons[i] != nullptr) return true;
  return false;
}

// Output code of files between 512 and 38448.
void CodeSortieAncien(int16_t code, InstrumentRecord* ins) {
  // Codes 2 to 4 give MIDI ports 0 to 2 and codes 9 to 21 give ports 0 to 12: code 13 is port 4.
  // Port 12 from code 21 is then wrapped to 0 by ReadInstrument. A code outside the known ones is
  // kept as the source value itself.
  ins->port = 0;
  if (code >= 2 && code <= 4) {
    ins->source = kMidi;
    ins->port = code - 2;
  } else if (code == 6) {
    ins->source = kObsn;
  } else if (code == 7) {
    ins->source = kQuic;
  } else if (code >= 9 && code <= 21) {
    ins->source = kMidi;
    ins->port = code - 9;
  } else {
    ins->source = static_cast<OSType>(code);
  }
}

// The block that a driver flag of 1 announces: skipped, the driver's name kept.
bool LitPilote(InstrumentRecord* ins) {
  // This form holds a long, a path, two longs, a length and that many bytes; the other form holds
  // a length, its bytes and then the driver's name. Every field must be consumed even though it is
  // dropped, because the transposition follows directly.
  if (ins->source == kExmo) {
    ReadLong();
    char chemin[kTailleSautExmo];
    ReadString(chemin, sizeof chemin);
    ReadLong();
    ReadLong();
    int32_t n = ReadLong();
    // A negative or oversized length is refused before the skip.
    if (!CompteAccepte(n, INT32_MAX, 1, kLecteur)) return false;
    SkipBytes(n);
    // The instrument falls back to the 'obsn' output, and no driver name is kept in this case.
    ins->source = kObsn;
    ins->port = 0;
    return true;
  }
  int32_t n = ReadLong();
  if (!CompteAccepte(n, INT32_MAX, 1, kLecteur)) return false;
  SkipBytes(n);
  ReadString(ins->nomPilote, kTailleNomPilote);
  return true;
}

// Any non-zero byte counts as on. The pair takes 3 bytes, in the order that EcritReglage writes
// them.
void LitReglage(uint8_t* on, int16_t* value) {
  *on = Octet() != 0;
  *value = ReadShort();
}

void EcritReglage(uint8_t on, int16_t value) {
  EcritOctet(on);
  WriteShort(value);
}

// Reads n bytes into a new sample handle after the header; null at the end of the data
// or, with *memory set, for want of memory. The handle grows as bytes arrive, so a
// damaged length allocates no more than what is there.
Handle LitDonneesEchantillon(const EnteteEchantillon& entete, int32_t n, bool* memory) {
  *memory = true;
  Handle h = IxelNewHandle(kTailleEntete, FourCC("T020"));
  if (h == nullptr) return nullptr;
  std::memcpy(*h, &entete, sizeof entete);
  for (int32_t lu = 0; lu < n;) {
    // 100000 bytes arrive as one piece of 65536 and one of 34464.
    int32_t morceau = std::min(n - lu, kBlocLecture);
    IxelSetHandleSize(h, kTailleEntete + lu + morceau);
    // The size is read back to learn whether the handle could grow.
    if (IxelGetHandleSize(h) != kTailleEntete + lu + morceau) {
      IxelDisposeHandle(h);
      return nullptr;
    }
    // The address is taken from the handle at each turn, since growing may move the block.
    if (!ReadBlock(*h + kTailleEntete + lu, morceau)) {
      *memory = false;
      IxelDisposeHandle(h);
      return nullptr;
    }
    lu += morceau;
  }
  return h;
}

void ManqueMemoire() { IxelCollapse("Pas assez de place memoire pour charger l'echantillon numerique"); }

// One zone's sample; false when the record must fail.
bool LitEchantillon(Handle* out) {
  *out = nullptr;
  int32_t n = ReadLong();
  // A zero length is the whole entry: no header follows and the zone stays without a sample.
  if (n == 0) return true;
  EnteteEchantillon e{};
  e.flags = static_cast<uint16_t>(ReadShort());
  e.bits = static_cast<uint16_t>(ReadShort());
  e.rate = static_cast<uint32_t>(ReadLong());
  e.octetA = static_cast<int8_t>(ReadShort());
  e.octetB = static_cast<int8_t>(ReadShort());
  for (int i = 0; i < 3; ++i) e.valeurs[i] = ReadLong();
  SkipBytes(16);
  // At most one of these three flags survives: Code1 wins over the two others, and Code2 over
  // Code3.
  if (e.flags & kEchantillonCode1) e.flags &= static_cast<uint16_t>(~(kEchantillonCode2 | kEchantillonCode3));
  else if (e.flags & kEchantillonCode2) e.flags &= static_cast<uint16_t>(~kEchantillonCode3);
  const bool brut = GetReadVersion() >= kVersionEchantillonBrut;
  // From version 2048 the sample bytes stand outside the stream's LZW coding, so it is switched
  // off for this block alone.
  const bool lzw = brut ? SetLZW(false) : GetLZW();
  Handle h = nullptr;
  bool memoire = false;
  // The upper bound keeps header plus data within 32 bits.
  if (CompteAccepte(n, INT32_MAX - kTailleEntete, 1, kLecteur)) {
    h = LitDonneesEchantillon(e, n, &memoire);
    // The two causes are told apart: a lack of memory gives a message, while data that ends early
    // marks the load as damaged.
    if (h == nullptr && memoire) ManqueMemoire();
    else if (h == nullptr) CompteAccepte(-1, 0, 0, kLecteur);
  }
  // Restored before the failure return, or the rest of the stream would be read with the wrong
  // coding.
  if (brut) SetLZW(lzw);
  if (h == nullptr) return false;
  if (e.flags & kEchantillonCode0) {
    // Decoded to the plain form that flags 0x4000 name: most significant byte first.
    Handle plain = CvtBuffDugit(h, 0, 0, kEchantillonPlain);
    // The encoded copy is released whether or not the decoding worked.
    IxelDisposeHandle(h);
    if (plain == nullptr) {
      ManqueMemoire();
      return false;
    }
    h = plain;
  }
  // Taken only now, because h may have become the decoded handle.
  auto* entete = reinterpret_cast<EnteteEchantillon*>(*h);
  if (entete->flags == 0) entete->flags = kEchantillonPlain;
  // A sample of no frames is no sample, as it is written; its loop lies within its frames.
  const int32_t trames = entete->valeurs[2];
  if (trames <= 0) {
    // This is still a success: the zone just stays empty.
    IxelDisposeHandle(h);
    return true;
  }
  // The header is packed: its fields are read by value.
  const int32_t finLue = entete->valeurs[1], debutLu = entete->valeurs[0];
  // With 1000 frames, a loop 800..1200 becomes 800..1000 and a loop 1500..1200 becomes 1000..1000.
  // The end is bounded first because it is the limit for the start.
  const int32_t fin = std::clamp<int32_t>(finLue, 0, trames);
  entete->valeurs[1] = fin;
  entete->valeurs[0] = std::clamp<int32_t>(debutLu, 0, fin);
  *out = h;
  return true;
}

// The zone's sample converted by the audio coding, then written; false on want of memory.
bool EcritEchantillon(Handle sample, int32_t coding) {
  if (sample == nullptr || IxelGetHandleSize(sample) < kTailleEntete) {
    // A lone zero length is what LitEchantillon takes for an empty zone.
    WriteLong(0);
    return true;
  }
  EnteteEchantillon e;
  std::memcpy(&e, *sample, sizeof e);
  int16_t bits = static_cast<int16_t>(e.bits);
  uint32_t rate = e.rate;
  uint16_t flags = e.flags;
  // The first coding keeps the sample's own bits and rate; the two 44k codings force 16 bits and
  // 44100 Hz, and the default forces 16 bits at the sample's own rate. Rates hold the whole hertz
  // in the upper 16 bits: 44100 << 16 is 2890137600, which fits only an unsigned 32-bit value.
  switch (coding) {
    case kCodageEchantillonPropre: flags = flags ? (flags | kEchantillonCode0) : 0x4008; break;
    case kCodageEchantillon44k: bits = 16, rate = 44100u << 16, flags |= kEchantillonCode1; break;
    case kCodageEchantillon44kB: bits = 16, rate = 44100u << 16, flags |= kEchantillonCode2; break;
    default: bits = 16, flags |= kEchantillonCode3; break;
  }
  Handle c = CvtBuffDugit(sample, bits, rate, flags);
  if (c == nullptr) {
    // The zero length keeps the following zones readable although the result is false.
    WriteLong(0);
    return false;
  }
  // The header is taken again from the converted sample, as its flags, rate and lengths may differ
  // from the request.
  std::memcpy(&e, *c, sizeof e);
  int32_t n = TailleDonneesEchantillon(c);
  WriteLong(n);
  WriteShort(static_cast<int16_t>(e.flags));
  WriteShort(static_cast<int16_t>(e.bits));
  WriteLong(static_cast<int32_t>(e.rate));
  WriteShort(e.octetA);
  WriteShort(e.octetB);
  for (int i = 0; i < 3; ++i) WriteLong(e.valeurs[i]);
  WriteZeros(16);
  // The version threshold must match the one in LitEchantillon, or the block would be read with
  // the other coding.
  bool lzw = GetWriteVersion() >= kVersionEchantillonBrut ? SetLZW(false) : GetLZW();
  WriteBlock(*c + kTailleEntete, n);
  if (GetWriteVersion() >= kVersionEchantillonBrut) SetLZW(lzw);
  IxelDisposeHandle(c);
  return true;
}

// The record's handles must be valid or null on entry.
void LibereContenu(InstrumentRecord* ins) {
  ins->son = IxelDisposeHandle(ins->son);
  LibereEchantillonsInstrument(ins);
}

}  // namespace

// Eight bytes with no presence mark of their own: WriteInstrument puts the IsCustomVibrato byte
// before them and leaves them out when it is 0.
void WriteVibrato(const InstrumentRecord* ins) {
  WriteShort(ins->VibratoDelay);
  WriteShort(ins->VibratoRaiseDuration);
  WriteShort(ins->VibratoPeriod);
  WriteShort(ins->VibratoDepth);
}

void ReadVibrato(InstrumentRecord* ins) {
  ins->VibratoDelay = ReadShort();
  ins->VibratoRaiseDuration = ReadShort();
  ins->VibratoPeriod = ReadShort();
  ins->VibratoDepth = ReadShort();
}

void WriteTremolo(const InstrumentRecord* ins) {
  WriteShort(ins->TremoloDelay);
  WriteShort(ins->TremoloRaiseDuration);
  WriteShort(ins->TremoloPeriod);
  WriteShort(ins->TremoloDepth);
}

void ReadTremolo(InstrumentRecord* ins) {
  ins->TremoloDelay = ReadShort();
  ins->TremoloRaiseDuration = ReadShort();
  ins->TremoloPeriod = ReadShort();
  ins->TremoloDepth = ReadShort();
}

void WriteReglagesSonInstrument(const InstrumentRecord* ins) {
  // The bank number is split into two 7-bit halves: 1025 gives a high half of 8 and a low half of
  // 1. With the bank flag on, the bytes written are 17 (8 << 1 | 1) and 1. Below version 2064 the
  // halves change places.
  int32_t haut = (ins->MidiBankChange >> 7) & 0x7F, bas = ins->MidiBankChange & 0x7F;
  if (GetWriteVersion() < kVersionBanque) std::swap(haut, bas);
  WriteShort(258);
  WriteShort(ins->programme);
  EcritOctet((ins->IsMidiBankChange ? 1 : 0) | (haut << 1));
  EcritOctet(bas);
  EcritOctet(ins->noteBatterie);
}

void ReadReglagesSonInstrument(InstrumentRecord* ins) {
  int16_t version = ReadShort();
  if (version == 258) {
    ins->programme = ReadShort();
    uint8_t a = Octet(), b = Octet();
    ins->IsMidiBankChange = a & 1;
    int32_t haut = a >> 1, bas = b & 0x7F;
    // The same swap as in the writer, so a bank number comes back unchanged through a file of
    // either age.
    if (GetReadVersion() < kVersionBanque) std::swap(haut, bas);
    ins->MidiBankChange = static_cast<int16_t>((haut << 7) | bas);
    ins->noteBatterie = Octet();
  } else if (version == 257) {
    ins->transposition = ReadShort();
    ins->VelocityOffset = ReadShort();
    ins->VelocityDepth = ReadShort();
    ins->source = kMidi;
    ins->port = ReadShort();
    ins->canal = ReadShort();
    Octet();
    ins->programme = ReadShort();
    ins->IsMidiBankChange = Octet() != 0;
    ins->batterie = Octet() != 0;
    ins->MidiBankChange = static_cast<int16_t>((Octet() & 0x7F) << 7);
    uint8_t f = Octet();
    // A set bit means off here: a value of 5 turns volume and reverberation off and leaves panning
    // and chorus on.
    ins->IsVolume = (f & 1) == 0;
    ins->IsPanning = (f & 2) == 0;
    ins->IsReverberation = (f & 4) == 0;
    ins->IsChorus = (f & 16) == 0;
    ins->Volume = ReadShort();
    ReadShort();
    ins->Panning = ReadShort();
    ReadShort();
    ins->Reverberation = ReadShort();
    ReadShort();
    ins->Chorus = ReadShort();
    // The sound number isn't part of this form, so it is derived from the drum note or from the
    // program and bank.
    ins->numero = ins->batterie ? NumeroInstrumentPercussion(0, ins->noteBatterie)
                                : NumeroInstrumentProgramme(ins->programme, ins->MidiBankChange);
  } else {
    // An unknown version changes no field of the instrument.
    Avertit();
  }
}

bool WriteEchantillonInstrument(const InstrumentRecord* ins, bool exportVariant, int32_t coding) {
  const SonsNumeriques& s = ins->sons;
  const int32_t zones = std::clamp<int32_t>(s.modele.NumberOfDigitalSounds, 0, kZonesSonsMax);
  // The larger form 1024 is chosen only when something needs it: a layer type, 64 zones or more,
  // or a zone with a layer, decay or ratio option. Otherwise the block is written as 768.
  bool options = s.LayerType != 0 || zones >= 64;
  for (int32_t i = 0; i < zones && !options; ++i)
    options = s.modele.zones[i].Layer || s.modele.zones[i].IsDecayWaitForLoop || s.modele.zones[i].LogDecayRatio;
  const int16_t version = options ? 1024 : 768;
  const bool present = exportVariant || s.present;
  // A block marked as carrying samples while none is loaded is written with no zones, whereas an
  // export keeps them all. A block without samples still writes its zone settings.
  const int32_t n = (present && !exportVariant && !AEchantillons(ins)) ? 0 : zones;
  WriteShort(version);
  EcritOctet(0);
  EcritOctet(present ? 1 : 0);
  for (int16_t v : s.reglages) WriteShort(v);
  WriteShort(s.InputVelocityFiltering);
  WriteShort(s.MinVelocityFiltering);
  WriteShort(s.MaxVelocityFiltering);
  EcritOctet(s.IsVelocityFiltering);
  for (const FiltreVelocite& f : s.filtres) {
    EcritOctet(f.IsHighPass);
    for (float v : {f.Power, f.coupure, f.Resonance}) WriteLong(std::bit_cast<int32_t>(v));
  }
  // These 15 bytes run from LayerType on, so the fields behind it must keep their order and stay
  // contiguous.
  if (version == 1024) WriteBlock(&s.LayerType, kOctetsCouches);
  WriteShort(static_cast<int16_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    const ZoneTemplate& z = s.modele.zones[i];
    // A zone takes 10 bytes here, and 14 in version 1024 with the three options and the length
    // byte; the reader checks its zone count against the same sizes.
    for (int16_t v : {z.AttackSpeed, z.DecaySpeed, z.ReleaseSpeed, z.IsInfiniteLoop}) WriteShort(v);
    WriteShort(static_cast<int16_t>(z.AttackSize));
    if (version == 1024) {
      const uint8_t options[3] = {z.Layer, z.IsDecayWaitForLoop, static_cast<uint8_t>(z.LogDecayRatio)};
      WriteBlock(options, sizeof options);
      // Length of a further extension of the zone, none here; the reader skips as many bytes as it
      // says.
      EcritOctet(0);
    }
  }
  bool ok = true;
  // Each sample is written before ok is tested, so a failed one doesn't stop the others and the
  // reader finds its n entries.
  if (present)
    for (int32_t i = 0; i < n; ++i) ok = EcritEchantillon(s.echantillons[i], coding) && ok;
  return ok;
}

bool ReadEchantillonInstrument(InstrumentRecord* ins) {
  SonsNumeriques& s = ins->sons;
  // Must come before the reset below, which would otherwise drop the sample handles without
  // freeing them.
  LibereEchantillonsInstrument(ins);
  s = SonsNumeriques{};
  s.modele.reference = -1;
  for (ZoneTemplate& z : s.modele.zones) z = ZoneTemplateVide();
  // Versions 768 and 1024 state their zone count, while 257 and 512 have a fixed one. An unknown
  // version fails with the sample settings already reset.
  int16_t version = ReadShort();
  if (version != 257 && version != 512 && version != 768 && version != 1024) {
    IxelCollapse("ReadEchantillonInstrument : unknown sample block version %d", version);
    return false;
  }
  s.reserve = Octet();
  s.present = Octet();
  s.reglages[0] = ReadShort();
  if (version >= 768) {
    for (int i = 1; i < 3; ++i) s.reglages[i] = ReadShort();
    s.InputVelocityFiltering = ReadShort();
    s.MinVelocityFiltering = ReadShort();
    s.MaxVelocityFiltering = ReadShort();
    s.IsVelocityFiltering = Octet();
    for (FiltreVelocite& f : s.filtres) {
      f.IsHighPass = Octet();
      for (float* v : {&f.Power, &f.coupure, &f.Resonance}) *v = std::bit_cast<float>(ReadLong());
    }
    if (version == 1024) ReadBlock(&s.LayerType, kOctetsCouches);
    int16_t n = ReadShort();
    // Bounds the count by the zone array and the least bytes per zone before the loop indexes by
    // it.
    if (!CompteAccepte(n, kZonesSonsMax, version == 1024 ? 14 : 10, kLecteur)) return false;
    s.modele.NumberOfDigitalSounds = n;
    for (int32_t i = 0; i < n; ++i) {
      ZoneTemplate& z = s.modele.zones[i];
      // The zone is packed: its fields are set one by one, never through pointers.
      z.AttackSpeed = ReadShort();
      z.DecaySpeed = ReadShort();
      z.ReleaseSpeed = ReadShort();
      z.IsInfiniteLoop = ReadShort();
      z.AttackSize = ReadShort();
      if (version == 1024) {
        uint8_t options[3] = {};
        ReadBlock(options, sizeof options);
        z.Layer = options[0];
        z.IsDecayWaitForLoop = options[1];
        z.LogDecayRatio = static_cast<int8_t>(options[2]);
        SkipBytes(Octet());
      }
    }
  } else {
    // Version 257 has 6 zones that share one set of three values; version 512 has 12 zones with
    // three values each.
    const int32_t n = version == 257 ? 6 : 12;
    s.modele.NumberOfDigitalSounds = static_cast<int16_t>(n);
    int16_t commun[3] = {};
    if (version == 257) {
      for (int16_t& v : commun) v = ReadShort();
      SkipBytes(32);
    }
    for (int32_t i = 0; i < n; ++i) {
      ZoneTemplate& z = s.modele.zones[i];
      // These versions hold no attack speed, so each zone gets this fixed one.
      z.AttackSpeed = 9999;
      int16_t v[3];
      for (int k = 0; k < 3; ++k) v[k] = version == 257 ? commun[k] : ReadShort();
      z.DecaySpeed = v[0];
      z.ReleaseSpeed = v[1];
      z.IsInfiniteLoop = v[2];
    }
  }
  // Without samples the zone settings alone are kept, and IsCustomDigitalSounds stays as the reset
  // left it.
  if (!s.present) return true;
  for (int32_t i = 0; i < s.modele.NumberOfDigitalSounds; ++i)
    if (!LitEchantillon(&s.echantillons[i])) return false;
  // Samples carried by the record are the instrument's own: it plays them, not the sound base's.
  if (s.modele.NumberOfDigitalSounds > 0) s.IsCustomDigitalSounds = 1;
  return true;
}

bool WriteInstrument(InstrumentRecord* ins, bool exportVariant, int32_t coding) {
  const int32_t v = GetWriteVersion();
  // An unused slot is a single 0 from version 512 on, and nothing at all before.
  if (!ins->enService) {
    if (v >= kVersionRecord) WriteShort(0);
    return true;
  }
  // An export needs the samples in the file, so they are loaded for the time of the write and
  // freed at the end. Samples that were already loaded are left alone.
  bool charges = exportVariant && !AEchantillons(ins) && ChargeEchantillonsInstrument(ins);
  if (v >= kVersionRecord) WriteShort(1);
  WriteString(ins->nom);
  if (v >= kVersionRecord) {
    EcritOctet(exportVariant ? 0 : ins->IsCustomInstrument);
    EcritOctet(ins->batterie);
    WriteLong(ins->numero);
    if (v >= kVersionSortie) {
      WriteLong(static_cast<int32_t>(ins->source));
      WriteLong(ins->port);
    } else {
      // Port 3 is written as 12 and read back as 12 - 9 = 3. Any source other than MIDI or 'quic'
      // becomes code 6.
      WriteShort(static_cast<int16_t>(ins->source == kMidi ? 9 + ins->port : ins->source == kQuic ? 7 : 6));
    }
    EcritOctet(0);  // no driver block
    // The octave goes only into the byte written; the record keeps its own transposition.
    EcritOctet(ins->transposition + (DecalageAncien(v, ins) ? 12 : 0));
    WriteShort(ins->VelocityOffset);
    WriteShort(ins->VelocityDepth);
    WriteShort(ins->canal);
    EcritReglage(ins->IsVolume, ins->Volume);
    EcritReglage(ins->IsPanning, ins->Panning);
    EcritReglage(ins->IsReverberation, ins->Reverberation);
    EcritReglage(ins->IsChorus, ins->Chorus);
    // The fading, vibrato and processor fields have thresholds of their own; a field written below
    // its threshold would shift everything read after it.
    if (v >= kVersionFondu) EcritReglage(ins->IsFading, ins->Fading);
    if (v >= kVersionVibrato) {
      EcritOctet(ins->IsCustomVibrato);
      if (ins->IsCustomVibrato) WriteVibrato(ins);
      EcritOctet(ins->IsCustomTremolo);
      if (ins->IsCustomTremolo) WriteTremolo(ins);
    }
    if (v >= kVersionProcesseur) {
      EcritOctet(ins->IsCustomFXProcessor);
      if (ins->IsCustomFXProcessor) WriteParamFx(&ins->FXProcessor);
    }
  }
  WriteLong(static_cast<int32_t>(FourCC("MIDI")));
  WriteReglagesSonInstrument(ins);
  WriteLong(static_cast<int32_t>(FourCC("DGIT")));
  bool ok = WriteEchantillonInstrument(ins, exportVariant, coding);
  // The zero tag is what ends the loop in ReadInstrument.
  WriteLong(0);
  if (charges) LibereEchantillonsInstrument(ins);
  return ok;
}

void WriteInstrumentOptionnel(PartitionHandle score, int16_t slot, bool exportVariant, int32_t coding) {
  InstrumentRecord* ins = nullptr;
  if (score != nullptr && (*score)->instruments != nullptr && slot >= 0 && slot < (*score)->instrumentCount)
    ins = &(*score)->instruments[slot];
  // A missing or unused slot is written as a 0. With a non-zero coding, so is an instrument that
  // no staff plays.
  if (ins == nullptr || !ins->enService || (coding != 0 && !InstrumentUtiliseParPortee(score, slot))) {
    WriteShort(0);
    return;
  }
  WriteInstrument(ins, exportVariant, coding);
}

bool ReadInstrument(InstrumentRecord* ins) {
  // The record must be cleared or hold live handles on entry, since they are freed before the
  // memory is zeroed.
  LibereContenu(ins);
  std::memset(static_cast<void*>(ins), 0, sizeof *ins);
  const int32_t v = GetReadVersion();
  // An unused slot succeeds and leaves the cleared record with enService at 0.
  if (v >= kVersionRecord && ReadShort() == 0) return true;
  ins->enService = 1;
  if (!ReadString(ins->nom, sizeof ins->nom)) return CompteAccepte(-1, 0, 0, kLecteur);
  // Before version 512 the name is followed directly by the tagged blocks, so the output is set to
  // MIDI here.
  if (v < kVersionRecord) {
    ins->IsCustomInstrument = 1;
    ins->source = kMidi;
  } else {
    ins->IsCustomInstrument = Octet();
    ins->batterie = Octet();
    ins->numero = ReadLong();
    if (v >= kVersionSortie) {
      ins->source = static_cast<OSType>(ReadLong());
      ins->port = ReadLong();
    } else {
      CodeSortieAncien(ReadShort(), ins);
    }
    // Ports run from 0 to 11: a stored 14 becomes 2.
    if (ins->source == kMidi && ins->port >= kPortsMidi) ins->port %= kPortsMidi;
    if (Octet() == 1) {
      if (!LitPilote(ins)) return false;
    } else if (ins->source == kVors) {
      // Without a driver block, 'vors' falls back to 'obsn'; with one, it keeps its source and the
      // driver's name.
      ins->source = kObsn;
    }
    ins->transposition = OctetSigne();
    // Tested after the source and number are final, as both decide whether the octave applies.
    if (DecalageAncien(v, ins)) ins->transposition = static_cast<int16_t>(ins->transposition - 12);
    ins->VelocityOffset = ReadShort();
    ins->VelocityDepth = ReadShort();
    ins->canal = ReadShort();
    LitReglage(&ins->IsVolume, &ins->Volume);
    LitReglage(&ins->IsPanning, &ins->Panning);
    LitReglage(&ins->IsReverberation, &ins->Reverberation);
    LitReglage(&ins->IsChorus, &ins->Chorus);
    if (v >= kVersionFondu) LitReglage(&ins->IsFading, &ins->Fading);
    if (v >= kVersionVibrato) {
      ins->IsCustomVibrato = Octet() != 0;
      if (ins->IsCustomVibrato) ReadVibrato(ins);
      ins->IsCustomTremolo = Octet() != 0;
      if (ins->IsCustomTremolo) ReadTremolo(ins);
    }
    if (v >= kVersionProcesseur) {
      ins->IsCustomFXProcessor = Octet() != 0;
      if (ins->IsCustomFXProcessor) ReadParamFx(&ins->FXProcessor);
    }
  }
  for (;;) {
    // The end of the data before the zero tag is damage, not one more unknown tag.
    if (EstFinFlux()) return CompteAccepte(-1, 0, 0, kLecteur);
    // Tags carry no length, so each block below must consume exactly its own bytes, or the next
    // tag would be read from the middle of its data. The blocks may come in any order.
    const auto tag = static_cast<OSType>(ReadLong());
    if (tag == 0) return true;
    if (tag == FourCC("MIDI")) {
      ReadReglagesSonInstrument(ins);
    } else if (tag == FourCC("DGIT")) {
      // A failed sample block ends the read at once, as the position of the next tag is then
      // unknown.
      if (!ReadEchantillonInstrument(ins)) return false;
    } else if (tag == FourCC("ONDE")) {
      int16_t version = ReadShort();
      // Version 0 has no body, so there is nothing to read and nothing to warn about.
      if (version == 257) ReadBlock(ins->tableOnde, sizeof ins->tableOnde);
      else if (version != 0) Avertit();
    } else if (tag == static_cast<OSType>(0x48500000)) {
      if (ReadShort() == 257) ins->valeurHP = ReadShort();
      else Avertit();
    } else if (tag == FourCC("AALI")) {
      int16_t version = ReadShort();
      // Nothing of this block is kept: version 257 skips 22 bytes and version 258 skips 12.
      if (version == 257) SkipBytes(3 * 2 + 4 + 12);
      else if (version == 258) SkipBytes(12);
      else Avertit();
    }
  }
}
