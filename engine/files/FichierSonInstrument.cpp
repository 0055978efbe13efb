/*
 * Stores an instrument's sound in a file of its own and reads it back, with an MD5 digest in the
 * header to tell whether two sounds are the same. EcritContenu produces the field sequence both
 * for the file and for the memory stream that EmpreinteSon digests, and LitFichierSon reads it in
 * the same order. Reads and writes go through one current stream with global version and damage
 * states, so the functions save those states, change them and put them back. Sample handles are
 * swapped for converted copies during a write or a digest, then restored.
 */
#include "engine/files/FichierSonInstrument.h"

#include <cstdio>
#include <cstring>

#include "engine/files/InstrumentFichier.h"
#include "engine/files/ScoreFiles.h"
#include "engine/instruments/Instruments.h"
#include "engine/playback/Playback.h"
#include "engine/playback/ReglagesFx.h"
#include "engine/samples/Echantillons.h"
#include "engine/stream/EnregistrementsCommuns.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/stream/FluxMemoire.h"
#include "toolkit/digest/IxelDigest.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr int32_t kSignatureMui = static_cast<int32_t>(FourCC("Mui0"));
constexpr int16_t kVersionMui = 3;
// Files of versions 1 and 2 carry no stream version, so LitEntete sets this one for them.
constexpr int32_t kVersionAncienneMui = 2400;
// The digest follows the signature (4 bytes) and the file version (2 bytes), hence offset 6.
constexpr int32_t kPositionEmpreinte = 6;

// The sound settings of the instrument: its levels and velocity response.
void EcritReglagesSon(const InstrumentRecord* ins) {
  // The two arrays run in parallel: each flag is written just before its value. LitReglagesSon
  // lists the same five in the same order, and swapping entries in one alone would mix up the
  // levels.
  const uint8_t on[] = {ins->IsVolume, ins->IsPanning, ins->IsReverberation, ins->IsChorus, ins->IsFading};
  const int16_t v[] = {ins->Volume, ins->Panning, ins->Reverberation, ins->Chorus, ins->Fading};
  for (int i = 0; i < 5; ++i) {
    enregistrements::EcritOctet(on[i]);
    WriteShort(v[i]);
  }
  WriteShort(ins->VelocityOffset);
  WriteShort(ins->VelocityDepth);
}

void LitReglagesSon(InstrumentRecord* ins) {
  uint8_t* on[] = {&ins->IsVolume, &ins->IsPanning, &ins->IsReverberation, &ins->IsChorus, &ins->IsFading};
  int16_t* v[] = {&ins->Volume, &ins->Panning, &ins->Reverberation, &ins->Chorus, &ins->Fading};
  for (int i = 0; i < 5; ++i) {
    *on[i] = enregistrements::Octet() != 0;
    *v[i] = ReadShort();
  }
  ins->VelocityOffset = ReadShort();
  ins->VelocityDepth = ReadShort();
}

// The fields after the digest; the description empty for the digest's sequence.
bool EcritContenu(InstrumentRecord* ins, const char* description, int32_t coding) {
  WriteShort(static_cast<int16_t>(GetWriteVersion()));
  WriteShort(NbCouchesInstrument(ins));
  WriteString(description != nullptr ? description : "");
  // Each optional block is preceded by its flag byte, which is how the reader knows whether the
  // block is there.
  enregistrements::EcritOctet(ins->IsCustomVibrato);
  if (ins->IsCustomVibrato) WriteVibrato(ins);
  enregistrements::EcritOctet(ins->IsCustomTremolo);
  if (ins->IsCustomTremolo) WriteTremolo(ins);
  enregistrements::EcritOctet(ins->IsCustomFXProcessor);
  if (ins->IsCustomFXProcessor) WriteParamFx(&ins->FXProcessor);
  EcritReglagesSon(ins);
  const bool zones = ins->sons.modele.NumberOfDigitalSounds > 0;
  enregistrements::EcritOctet(zones ? 1 : 0);
  if (!zones) return true;
  const uint8_t present = ins->sons.present;
  // Forced to 1 for the call and put back afterwards, so the instrument's own flag value cannot
  // alter what is written.
  ins->sons.present = 1;
  const bool ok = WriteEchantillonInstrument(ins, false, coding);
  ins->sons.present = present;
  return ok;
}

// Each zone's sample replaced by its form of the given format word (the originals in saved).
void RemplaceEchantillons(InstrumentRecord* ins, Handle* saved, int16_t bits, uint16_t format) {
  for (int i = 0; i < kZonesSonsMax; ++i) {
    saved[i] = ins->sons.echantillons[i];
    if (saved[i] != nullptr) ins->sons.echantillons[i] = CvtBuffDugit(saved[i], bits, 0, format);
  }
}
void RendEchantillons(InstrumentRecord* ins, Handle* saved) {
  for (int i = 0; i < kZonesSonsMax; ++i) {
    // The conversion may hand back the handle it was given; disposing of it then would free the
    // original sample.
    if (ins->sons.echantillons[i] != saved[i]) IxelDisposeHandle(ins->sons.echantillons[i]);
    ins->sons.echantillons[i] = saved[i];
  }
}

// Reads the header up to the description; the file stays the current stream. 0 when the
// file is not a sound file, else its version.
int16_t LitEntete(const char* path, uint32_t digest[4]) {
  // After a non-zero result the caller must close the file; on 0 it is already closed or was never
  // opened. The read version is changed on success, so callers save it first and restore it.
  if (path == nullptr || !OuvreFichier(path, "rb")) return 0;
  // Clears any short read left by an earlier file, so the test below speaks for this header alone.
  EffaceLectureCourte();
  const int32_t signature = ReadLong();
  const int16_t version = ReadShort();
  for (int i = 0; i < 4; ++i) digest[i] = static_cast<uint32_t>(ReadLong());
  if (signature != kSignatureMui || version < 1 || version > kVersionMui || EstLectureCourte()) {
    CloseFile();
    return 0;
  }
  if (version == 3) {
    SetReadVersion(static_cast<uint16_t>(ReadShort()));
  } else {
    SetReadVersion(kVersionAncienneMui);
  }
  if (version >= 2) ReadShort();  // the layer count
  return version;
}

// A sound file is read afresh: no damage a read before it left stops it (the stored counts
// are refused once a read is damaged); the caller's state comes back after it.
bool DebuteLectureFichier() {
  const bool avant = EstLectureEndommagee();
  SetLectureEndommagee(false);
  return avant;
}

void VideSon(InstrumentRecord* ins) {
  // The samples are freed before the record is overwritten, since their handles would be lost
  // otherwise. Levels and velocity settings are not touched.
  LibereEchantillonsInstrument(ins);
  ins->sons = SonsNumeriques{};
  ins->IsCustomVibrato = ins->IsCustomTremolo = ins->IsCustomFXProcessor = 0;
}

}  // namespace

void EmpreinteSon(InstrumentRecord* ins, uint32_t digest[4]) {
  char nom[sizeof ins->nom];
  std::memcpy(nom, ins->nom, sizeof nom);
  // The name is blanked, the description left empty and the samples brought to one format, so two
  // instruments that differ only in name get the same digest. All of it is undone before
  // returning.
  ins->nom[0] = 0;
  Handle saved[kZonesSonsMax];
  RemplaceEchantillons(ins, saved, 0, kDugitMsbFirst);
  PreservePath();
  Handle buffer = IxelNewHandle(0, FourCC("mui5"));
  OuvreFluxMemoire(buffer);
  // Fixes the stream version whatever the caller had set, because EcritContenu writes it and it
  // therefore enters the digest.
  const int32_t version = SetWriteVersion(static_cast<uint16_t>(VersionEcriture));
  WriteLong(kSignatureMui);
  WriteShort(kVersionMui);
  EcritContenu(ins, "", 0);
  SetWriteVersion(version);
  const int32_t n = FermeFluxMemoire();
  RestorePath();
  // Leaves an all-zero digest when no buffer could be allocated.
  std::memset(digest, 0, 16);
  if (buffer != nullptr) Md5Digest(*buffer, static_cast<size_t>(n), digest, 4);
  IxelDisposeHandle(buffer);
  RendEchantillons(ins, saved);
  std::memcpy(ins->nom, nom, sizeof nom);
}

bool EcritFichierSon(const char* path, InstrumentRecord* ins, const char* description, int32_t compression) {
  if (path == nullptr || ins == nullptr) return false;
  const int32_t version = SetWriteVersion(static_cast<uint16_t>(VersionEcriture));
  uint32_t digest[4];
  Handle saved[kZonesSonsMax];
  // Conversion comes before EmpreinteSon so that the digest describes the 16-bit samples that go
  // into the file. EmpreinteSon swaps samples too, but puts these converted ones back before it
  // returns.
  if (compression != 0) RemplaceEchantillons(ins, saved, 16, 0);
  EmpreinteSon(ins, digest);
  PreservePath();
  bool ok = OuvreFichier(path, "wb");
  if (ok) {
    WriteLong(kSignatureMui);
    WriteShort(kVersionMui);
    for (uint32_t w : digest) WriteLong(static_cast<int32_t>(w));
    ok = EcritContenu(ins, description, compression != 0 ? kCodageEchantillon44kB : kCodageEchantillonPropre);
    // The stream error is read before the file is closed, and CloseFile stands first in the next
    // condition so that it runs even after a failure.
    ok = !GetErreurFlux() && ok;
    ok = CloseFile() == 0 && ok;
  }
  RestorePath();
  if (compression != 0) RendEchantillons(ins, saved);
  SetWriteVersion(version);
  return ok;
}

// The old sound is dropped before the file is opened, so a false result leaves the instrument
// without samples or custom effects. A non-null description must have room for 501 bytes.
bool LitFichierSon(const char* path, InstrumentRecord* ins, char* description) {
  if (ins == nullptr) return false;
  VideSon(ins);
  if (description != nullptr) description[0] = 0;
  PreservePath();
  const int32_t before = GetReadVersion();
  const bool endommagee = DebuteLectureFichier();
  uint32_t digest[4];
  const int16_t version = LitEntete(path, digest);
  bool ok = version != 0;
  if (ok) {
    char text[501];
    ReadString(text, sizeof text);
    if (description != nullptr) std::snprintf(description, 501, "%s", text);
    ins->IsCustomVibrato = enregistrements::Octet() != 0;
    if (ins->IsCustomVibrato) ReadVibrato(ins);
    ins->IsCustomTremolo = enregistrements::Octet() != 0;
    if (ins->IsCustomTremolo) ReadTremolo(ins);
    ins->IsCustomFXProcessor = enregistrements::Octet() != 0;
    if (ins->IsCustomFXProcessor) ReadParamFx(&ins->FXProcessor);
    LitReglagesSon(ins);
    if (enregistrements::Octet() != 0) {
      ok = ReadEchantillonInstrument(ins);
      ins->sons.IsCustomDigitalSounds = 1;
    }
    // Single reads are not checked on the way; a short or damaged read anywhere shows up here and
    // rejects the whole sound.
    ok = ok && !EstLectureCourte() && !EstLectureEndommagee();
    CloseFile();
  }
  SetLectureEndommagee(endommagee);
  SetReadVersion(before);
  RestorePath();
  if (!ok) VideSon(ins);
  return ok;
}

bool InfosFichierSon(const char* path, bool* hasDescription, int16_t* layers) {
  PreservePath();
  const int32_t before = GetReadVersion();
  uint32_t digest[4];
  bool ok = false;
  if (path != nullptr && OuvreFichier(path, "rb")) {
    EffaceLectureCourte();
    const int32_t signature = ReadLong();
    const int16_t version = ReadShort();
    SkipBytes(16);
    ok = signature == kSignatureMui && version >= 1 && version <= kVersionMui;
    // Version 1 files store no layer count and report 0. The two outputs are written only when the
    // header reads completely.
    int16_t n = 0;
    if (ok && version == 3) ReadShort();
    if (ok && version >= 2) n = ReadShort();
    char text[501];
    if (ok) ReadString(text, sizeof text);
    ok = ok && !EstLectureCourte();
    if (ok && hasDescription != nullptr) *hasDescription = text[0] != 0;
    if (ok && layers != nullptr) *layers = n;
    CloseFile();
  }
  (void)digest;
  SetReadVersion(before);
  RestorePath();
  return ok;
}

// Compares the stored digest only; the samples in the file are not read. An unreadable file counts
// as different.
bool MemeSonQueFichier(const char* path, const uint32_t digest[4]) {
  PreservePath();
  const int32_t before = GetReadVersion();
  uint32_t stored[4];
  const bool ok = LitEntete(path, stored) != 0;
  if (ok) CloseFile();
  SetReadVersion(before);
  RestorePath();
  return ok && std::memcmp(stored, digest, sizeof stored) == 0;
}

void MetAJourEmpreinteFichier(const char* path, InstrumentRecord* ins) {
  if (path == nullptr || ins == nullptr) return;
  uint32_t digest[4];
  EmpreinteSon(ins, digest);
  if (MemeSonQueFichier(path, digest)) return;
  PreservePath();
  const int32_t before = GetReadVersion();
  uint32_t stored[4];
  // MemeSonQueFichier answers false both for another digest and for an invalid file, so the header
  // is read again to keep a foreign file from being written to.
  const bool valid = LitEntete(path, stored) != 0;
  if (valid) CloseFile();
  SetReadVersion(before);
  // Opened for update, so only the 16 digest bytes at offsets 6 to 21 change and the rest of the
  // file stays as it is.
  if (valid && OuvreFichier(path, "r+b")) {
    SetPos(kPositionEmpreinte);
    for (uint32_t w : digest) WriteLong(static_cast<int32_t>(w));
    CloseFile();
  }
  RestorePath();
}
