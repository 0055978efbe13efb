/*
 * Checks the byte form of an instrument by building records by hand, reading them at a chosen
 * version, and by writing records and looking at single bytes. Ancien and Recent lay out the fixed
 * part for old and newer versions; a test then adds tagged chunks and a zero tag that ends them.
 * Lire and Written set the version for one call, as the same bytes mean different things from one
 * version to another. The tests cover output codes, the sample block, velocity filters and layers,
 * sample codings and damaged data.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/stream/FluxMemoire.h"
#include "engine/files/InstrumentFichier.h"
#include "engine/files/PackedStream.h"
#include "engine/hooks/RappelsFichiers.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/instruments/Instruments.h"
#include "engine/playback/Playback.h"
#include "engine/samples/Echantillons.h"
#include "support/Bytes.h"
#include "support/FluxBytes.h"
#include "toolkit/memory/IxelMemory.h"

using testsupport::Bytes;
using testsupport::Put16;
using testsupport::Put32;
using testsupport::PutTag;

namespace {

Bytes Written(int32_t version, const std::function<void()>& write) { return testsupport::BytesEcrits(write, version); }

// Reads an instrument from the bytes at a version; the result and the bytes left.
struct Lu {
  // False when the record was refused. `left` counts the bytes not read, so 0 means that the
  // record was used up exactly.
  bool ok;
  int32_t left;
};
// The read version and the damage flag are shared state. The flag is cleared before and after the
// read, so a damaged record cannot make a later read fail. The instrument itself is not cleared:
// the caller decides what it holds beforehand.
Lu Lire(const Bytes& bytes, int32_t version, InstrumentRecord* ins) {
  int32_t avant = SetReadVersion(version);
  SetLectureEndommagee(false);
  bool ok = false;
  int32_t left = testsupport::LitOctets(bytes, [&] { ok = ReadInstrument(ins); });
  SetReadVersion(avant);
  SetLectureEndommagee(false);
  return {ok, left};
}

// One length byte and then the letters, with no terminator, so a name here may have at most 255
// characters. "Flute" takes 6 bytes.
void PutName(Bytes& b, const char* name) {
  b.push_back(static_cast<unsigned char>(std::strlen(name)));
  b.insert(b.end(), name, name + std::strlen(name));
}

// The fixed part of a record of version 512 .. 38447 (old output code), up to the chunks.
Bytes Ancien(int16_t code, int32_t sound, int8_t keyShift) {
  Bytes b;
  Put16(b, 1);
  PutName(b, "Flute");
  b.push_back(0);  // custom
  b.push_back(0);  // drum
  Put32(b, static_cast<uint32_t>(sound));
  // A single 16-bit code stands for both device and port here; the newer layout has a four-letter
  // tag and a 32-bit port in its place.
  Put16(b, static_cast<uint16_t>(code));
  b.push_back(0);  // driver flag
  b.push_back(static_cast<unsigned char>(keyShift));
  Put16(b, 0), Put16(b, 0), Put16(b, 3);
  for (int i = 0; i < 4; ++i) b.push_back(1), Put16(b, 100);
  b.push_back(0), b.push_back(0);  // vibrato, tremolo
  b.push_back(0);                   // effect processor
  return b;
}

// The fixed part at version 38448 or later.
Bytes Recent(const char* device, int32_t port, int32_t version = kVersionCourante, int32_t sound = 1,
             int8_t keyShift = 0) {
  Bytes b;
  Put16(b, 1);
  PutName(b, "Piano");
  b.push_back(0), b.push_back(0);
  Put32(b, static_cast<uint32_t>(sound));
  PutTag(b, device);
  Put32(b, static_cast<uint32_t>(port));
  b.push_back(0), b.push_back(static_cast<unsigned char>(keyShift));
  Put16(b, 0), Put16(b, 0), Put16(b, 0);
  // The group of three bytes occurs five times from 38944 and four times before, so 15 bytes at
  // 39000 and 12 at 38448.
  for (int i = 0; i < (version >= 38944 ? 5 : 4); ++i) b.push_back(0), Put16(b, 0);
  b.push_back(0), b.push_back(0), b.push_back(0);
  return b;
}

// An 8-bit sample of n equal bytes.
Handle EchantillonUni(uint16_t flags, int32_t n) {
  // One block holds the header and, right behind it, the n data bytes. The third of `valeurs` is
  // the length, and the rate has its whole part in the upper 16 bits, hence the shift.
  Handle h = IxelNewHandle(static_cast<int32_t>(sizeof(EnteteEchantillon)) + n, FourCC("T020"));
  EnteteEchantillon e{};
  e.flags = flags;
  e.bits = 8;
  e.rate = 22050u << 16;
  e.valeurs[2] = n;
  std::memcpy(*h, &e, sizeof e);
  std::memset(*h + sizeof e, 100, static_cast<size_t>(n));
  return h;
}

// Gives each test one cleared instrument record, with no samples to begin with, and a warning
// callback that does nothing.
class InstrumentFichier : public ::testing::Test {
 protected:
  InstrumentRecord* ins = nullptr;
  void SetUp() override {
    ins = reinterpret_cast<InstrumentRecord*>(IxelNewPtrClear(sizeof(InstrumentRecord), FourCC("test")));
    RappelsFichiers r{};
    r.avertissement = [](const char*) {};
    InstalleRappelsFichiers(r);
  }
  void TearDown() override {
    // The samples and the sound are reached through the record, so they must be released before
    // it.
    LibereEchantillonsInstrument(ins);
    IxelDisposeHandle(ins->son);
    IxelDisposePtr(reinterpret_cast<Ptr>(ins));
    InstalleRappelsFichiers(RappelsFichiers{});
  }
};

}  // namespace

TEST_F(InstrumentFichier, FreeSlotIsTwoZeroBytes) {
  EXPECT_EQ(Written(kVersionCourante, [&] { WriteInstrumentOptionnel(nullptr, 0, false, 0); }), (Bytes{0, 0}));
  EXPECT_EQ(Written(kVersionCourante, [&] { WriteInstrument(ins, false, 0); }), (Bytes{0, 0}));
  // The extra byte shows where the read stops: a free slot takes its two zero bytes and leaves the
  // 'x'.
  Bytes b{0, 0, 'x'};
  Lu r = Lire(b, kVersionCourante, ins);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.left, 1);
  EXPECT_EQ(ins->enService, 0);
}

TEST_F(InstrumentFichier, OutputPortsAndOldCodes) {
  // Each row is a fixed part with the device, port and key shift expected after the read. Port 14
  // becomes 2 for 'midi' at 38448 but stays 14 for 'obsn'. Sound 2483 at 38000 has its key shift
  // lowered by 12, from 5 to -7.
  struct Cas {
    const char* what;
    Bytes fixed;
    int32_t version;
    const char* device;
    int32_t port;
    int16_t keyShift;
  } cas[] = {
      {"midi port 14", Recent("midi", 14, 38448), 38448, "midi", 2, 0},
      {"synthesizer port kept", Recent("obsn", 14, 38448), 38448, "obsn", 14, 0},
      {"vors without a driver", Recent("vors", 0), 39264, "obsn", 0, 0},
      {"code 21", Ancien(21, 5, 0), 2400, "midi", 0, 0},
      {"code 9", Ancien(9, 5, 0), 2400, "midi", 0, 0},
      {"code 3", Ancien(3, 5, 0), 2400, "midi", 1, 0},
      {"code 6", Ancien(6, 5, 0), 2400, "obsn", 0, 0},
      {"code 7", Ancien(7, 5, 0), 2400, "quic", 0, 0},
      {"sound 2483 an octave down", Ancien(6, 2483, 5), 38000, "obsn", 0, -7},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.what);
    Bytes b = c.fixed;
    // A zero tag ends the chunks. Without it the record would be refused, as the damaged cases
    // show.
    Put32(b, 0);
    Lu r = Lire(b, c.version, ins);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.left, 0);
    // FourCC is given an array of five characters, so the pointer is cast back to one. This holds
    // only for device names of exactly four letters and a terminator.
    EXPECT_EQ(ins->source, FourCC(*reinterpret_cast<const char(*)[5]>(c.device)));
    EXPECT_EQ(ins->port, c.port);
    EXPECT_EQ(ins->transposition, c.keyShift);
  }
  // The same record in a file of 39000 keeps its key shift.
  Bytes b = Recent("obsn", 0, 39000, 2483, 5);
  Put32(b, 0);
  ASSERT_TRUE(Lire(b, 39000, ins).ok);
  EXPECT_EQ(ins->transposition, 5);

  // Writing an old version: 'midi' as 9 + port, 'quic' 7, others 6, and the octave put back.
  for (auto [device, port, code] : {std::tuple{"midi", 3, 12}, {"quic", 0, 7}, {"exmo", 0, 6}}) {
    // Wiping the record also drops its handles without releasing them, which is fine only because
    // no samples were loaded in this test.
    std::memset(static_cast<void*>(ins), 0, sizeof *ins);
    ins->enService = 1;
    ins->source = FourCC(*reinterpret_cast<const char(*)[5]>(device));
    ins->port = port;
    Bytes w = Written(2400, [&] { WriteInstrument(ins, false, 0); });
    // The code follows the in-service word (2 bytes), the length byte of the empty name (1), the
    // two flags and the sound number (6), so it sits at 9 and 10. 'midi' with port 3 gives 9 + 3 =
    // 12.
    EXPECT_EQ((w[2 + 1 + 6] << 8) | w[2 + 1 + 7], code) << device;
  }
  std::memset(static_cast<void*>(ins), 0, sizeof *ins);
  ins->enService = 1;
  ins->source = FourCC("obsn");
  ins->numero = 2483;
  ins->transposition = -7;
  Bytes w = Written(38000, [&] { WriteInstrument(ins, false, 0); });
  // Two bytes of code and the driver flag come before the key shift, which puts it at 12. The
  // stored value is -7 + 12 = 5, and reading at the same version takes the 12 off again.
  EXPECT_EQ(static_cast<int8_t>(w[2 + 1 + 6 + 2 + 1]), 5);
  ASSERT_TRUE(Lire(w, 38000, ins).ok);
  EXPECT_EQ(ins->transposition, -7);
}

TEST_F(InstrumentFichier, SamplesOfTheDigitalSoundsBlock) {
  // Zone 0 has no sample (length 0), zone 1 one of three bytes; the block is of version
  // 1024 with an option count of 3 on zone 0.
  Bytes b = Recent("obsn", 0);
  PutTag(b, "DGIT");
  Put16(b, 1024);
  // The second of these bytes tells that samples follow the zone table.
  b.push_back(0), b.push_back(1);
  for (int i = 0; i < 6; ++i) Put16(b, static_cast<uint16_t>(i));
  b.push_back(9);
  for (int g = 0; g < 4; ++g) b.push_back(0), Put32(b, 0), Put32(b, 0), Put32(b, 0);
  b.insert(b.end(), 15, 0);
  Put16(b, 2);
  for (int z = 0; z < 2; ++z) {
    // The last of the five words is the attack size; 0xFFFF has to come back as -1, so it is read
    // as signed.
    Put16(b, 1), Put16(b, 2), Put16(b, 3), Put16(b, 4), Put16(b, 0xFFFF);
    b.push_back(0), b.push_back(0), b.push_back(static_cast<unsigned char>(z));
    b.push_back(z == 0 ? 3 : 0);
    // The option count says how many bytes to skip. If these three were not skipped, zone 1 would
    // be read from the wrong place and its values below would not match.
    if (z == 0) b.insert(b.end(), {0xEE, 0xEE, 0xEE});
  }
  // Zone 0 has only this length of 0 and no header after it, and its handle stays null.
  Put32(b, 0);
  // A run-length block of three words.
  Put32(b, 12);
  Put16(b, 0x4008), Put16(b, 16), Put32(b, 44100u << 16), Put16(b, 0xFFFE), Put16(b, 2);
  Put32(b, 1), Put32(b, 2), Put32(b, 3);
  b.insert(b.end(), 16, 0);
  b.insert(b.end(), {0, 0, 0, 0, 0, 6, 0, 7, 0, 8, 0, 9});
  Put32(b, 0);
  Lu r = Lire(b, kVersionCourante, ins);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.left, 0);
  ASSERT_EQ(ins->sons.modele.NumberOfDigitalSounds, 2);
  EXPECT_EQ(ins->sons.modele.zones[1].AttackSize, -1);
  EXPECT_EQ(ins->sons.modele.zones[1].LogDecayRatio, 1);
  EXPECT_EQ(ins->sons.echantillons[0], nullptr);
  Handle h = ins->sons.echantillons[1];
  ASSERT_NE(h, nullptr);
  // The 12 coded bytes become 6 plain ones, that is three 16-bit words, the last of them 9.
  ASSERT_EQ(TailleDonneesEchantillon(h), 6);
  EnteteEchantillon e;
  std::memcpy(&e, *h, sizeof e);
  // Flag 0x0008 is cleared once the data is expanded, while 0x4000 stays.
  EXPECT_EQ(e.flags, 0x4000);  // the coded form turned back into the plain one
  EXPECT_EQ(e.octetA, -2);
  const int32_t third = e.valeurs[2];
  EXPECT_EQ(third, 3);
  EXPECT_EQ((*h)[sizeof e + 4], 0);
  EXPECT_EQ((*h)[sizeof e + 5], 9);
}

TEST_F(InstrumentFichier, VelocityFilteringAndLayersKeepTheirPlaceInTheBlock) {
  // The last three of the six settings, the settings byte, the four groups (a byte and three
  // 32-bit floats) and the 15 extension bytes of a version-1024 block.
  ins->enService = 1;
  ins->source = FourCC("obsn");
  SonsNumeriques& s = ins->sons;
  s.reglages[0] = 11;
  s.InputVelocityFiltering = 64, s.MinVelocityFiltering = 10, s.MaxVelocityFiltering = 120;
  s.IsVelocityFiltering = 1;
  s.filtres[2] = FiltreVelocite{1, 80.0f, 2.5f, 30.0f};
  s.LayerType = 1;
  s.Layer1MaxInputValue = 40;
  s.Layer4MaxOutputPower = 127;
  Bytes w = Written(kVersionCourante, [&] { WriteInstrument(ins, false, 0); });
  // The block is found by its first 17 bytes: version 1024 as 04 00, two flag bytes, six settings
  // of two bytes and the settings byte. The three named settings are the fourth to sixth, so two
  // zero settings stand between 11 and 64.
  const Bytes debut = {0x04, 0x00, 0, 0, 0, 11, 0, 0, 0, 0, 0, 64, 0, 10, 0, 120, 1};
  auto bloc = std::search(w.begin(), w.end(), debut.begin(), debut.end());
  ASSERT_NE(bloc, w.end());
  // Skipping the 17 bytes and two filter groups of 13 each leads to the third filter, the one that
  // was filled in.
  const size_t at = static_cast<size_t>(bloc - w.begin()) + debut.size() + 2 * 13;
  EXPECT_EQ(w[at], 1);  // IsHighPass of the third filter
  // The cut-off comes after the filter's first byte and its 4-byte Power, hence 5 to 8. The floats
  // are stored with the high byte first.
  EXPECT_EQ(Bytes(w.begin() + static_cast<long>(at) + 5, w.begin() + static_cast<long>(at) + 9),
            (Bytes{0x40, 0x20, 0x00, 0x00}));  // its cut-off, 2.5
  // Two groups further, past the third and fourth filters, the 15 extension bytes begin. The layer
  // type is the first and the fourth layer's output power the last, at 14.
  EXPECT_EQ(w[at + 13 * 2], 1);       // LayerType
  EXPECT_EQ(w[at + 13 * 2 + 1], 40);  // Layer1MaxInputValue
  EXPECT_EQ(w[at + 13 * 2 + 14], 127);
  // `s` refers to the instrument's own block, so clearing it here makes sure that the values
  // checked below come from the read.
  s = SonsNumeriques{};
  ASSERT_TRUE(Lire(w, kVersionCourante, ins).ok);
  EXPECT_EQ(s.reglages[0], 11);
  EXPECT_EQ(s.InputVelocityFiltering, 64);
  EXPECT_EQ(s.MinVelocityFiltering, 10);
  EXPECT_EQ(s.MaxVelocityFiltering, 120);
  EXPECT_EQ(s.IsVelocityFiltering, 1);
  EXPECT_EQ(s.filtres[2].IsHighPass, 1);
  EXPECT_FLOAT_EQ(s.filtres[2].Power, 80.0f);
  EXPECT_FLOAT_EQ(s.filtres[2].coupure, 2.5f);
  EXPECT_FLOAT_EQ(s.filtres[2].Resonance, 30.0f);
  EXPECT_EQ(s.LayerType, 1);
  EXPECT_EQ(s.Layer1MaxInputValue, 40);
  EXPECT_EQ(s.Layer4MaxOutputPower, 127);
}

TEST_F(InstrumentFichier, AudioCodingsOfSavedSamples) {
  ins->enService = 1;
  ins->sons.present = 1;
  ins->sons.modele.NumberOfDigitalSounds = 1;
  // Every case starts from the same 2000 bytes of 8 bits at 22050. Coding 0 keeps bits and rate, 1
  // and 2 are saved as 16 bits at 44100, and 3 as 16 bits at 22050.
  struct Cas {
    int32_t coding;
    uint16_t flags, expectedFlags, bits;
    uint32_t rate;
  } cas[] = {
      {0, 0, 0x4008, 8, 22050u << 16},
      {0, 0x4000, 0x4008, 8, 22050u << 16},
      {1, 0x4000, 0x4004, 16, 44100u << 16},
      {2, 0x4000, 0x4010, 16, 44100u << 16},
      {3, 0x4000, 0x4020, 16, 22050u << 16},
  };
  // The packing callbacks are installed for the loop only and taken out again after it.
  InstalleRappelsEchantillonsPackes({CompresseOctetsPackes, DecompresseOctetsPackes});
  for (const Cas& c : cas) {
    // The sample of the previous pass is released before its handle is overwritten, and the zone
    // count is then set again for the new one.
    LibereEchantillonsInstrument(ins);
    ins->sons.modele.NumberOfDigitalSounds = 1;
    ins->sons.echantillons[0] = EchantillonUni(c.flags, 2000);
    Bytes w = Written(kVersionCourante, [&] { WriteInstrument(ins, false, c.coding); });
    // The sample header follows the zone table: length, flags, bits, rate.
    // The sample is the last field: its length reaches the final zero tag.
    size_t at = 0;
    // The place of the sample is searched for, since its packed length is not known beforehand.
    // Length field (4), header (40) and end tag (4) make 48, so the right spot is where the stored
    // length equals the bytes remaining after those.
    while (at + 48 <= w.size() &&
           static_cast<size_t>(w[at] << 24 | w[at + 1] << 16 | w[at + 2] << 8 | w[at + 3]) != w.size() - at - 48)
      ++at;
    ASSERT_LE(at + 48, w.size()) << c.coding;
    EXPECT_EQ((w[at + 4] << 8) | w[at + 5], c.expectedFlags) << c.coding;
    EXPECT_EQ((w[at + 6] << 8) | w[at + 7], c.bits) << c.coding;
    EXPECT_EQ(static_cast<uint32_t>(w[at + 8] << 24 | w[at + 9] << 16 | w[at + 10] << 8 | w[at + 11]), c.rate);
  }
  InstalleRappelsEchantillonsPackes({});
  // Samples marked but none loaded: a zone count of 0.
  LibereEchantillonsInstrument(ins);
  // Three zones are announced with no sample behind them. The count is then written as 0 and is
  // the last thing before the 4-byte end tag, so it lies 6 and 5 bytes from the end.
  ins->sons.modele.NumberOfDigitalSounds = 3;
  Bytes w = Written(kVersionCourante, [&] { WriteInstrument(ins, false, 0); });
  EXPECT_EQ(w[w.size() - 6], 0);
  EXPECT_EQ(w[w.size() - 5], 0);
}

TEST_F(InstrumentFichier, DamagedRecordsFail) {
  // Starts a valid record up to the tag of the sample block; the case then adds the damaged block,
  // so the fault lies there and not in the fixed part.
  auto avecBloc = [](std::function<void(Bytes&)> bloc) {
    Bytes b = Recent("obsn", 0);
    PutTag(b, "DGIT");
    bloc(b);
    return b;
  };
  // A version 768 block goes straight from the four filter groups to the zone count, without the
  // 15 extension bytes of version 1024.
  auto entete768 = [](Bytes& b, bool present) {
    Put16(b, 768);
    b.push_back(0), b.push_back(present ? 1 : 0);
    for (int i = 0; i < 6; ++i) Put16(b, 0);
    b.push_back(0);
    for (int g = 0; g < 4; ++g) b.push_back(0), Put32(b, 0), Put32(b, 0), Put32(b, 0);
  };
  struct Cas {
    const char* what;
    Bytes bytes;
  } cas[] = {
      {"unknown block version", avecBloc([](Bytes& b) { Put16(b, 600); })},
      {"too many zones", avecBloc([&](Bytes& b) { entete768(b, false), Put16(b, 257); })},
      {"zones past the data", avecBloc([&](Bytes& b) { entete768(b, false), Put16(b, 40), b.insert(b.end(), 20, 0); })},
      {"sample past the data", avecBloc([&](Bytes& b) {
         entete768(b, true), Put16(b, 1), b.insert(b.end(), 10, 0);
         // The announced length is close to 2 GB with only 36 bytes behind it, so the read has to
         // compare it with what is left.
         Put32(b, 0x7FFFFF00);
         b.insert(b.end(), 36, 0);
       })},
      {"no end tag", Recent("obsn", 0)},
      {"driver block past the data", [] {
         Bytes b = Recent("midi", 0);
         // The sum leads to the driver flag: in-service word, name length, "Piano", two flags,
         // sound, then tag and port, 22 bytes in all. The record is cut just after the flag, and
         // the block length that follows has no data behind it.
         b[2 + 1 + 5 + 2 + 4 + 8] = 1;
         b.resize(2 + 1 + 5 + 2 + 4 + 8 + 1);
         Put32(b, 0x40000000);
         return b;
       }()},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.what);
    // Only the refusal is checked; how many bytes a failed read has used is left open.
    EXPECT_FALSE(Lire(c.bytes, kVersionCourante, ins).ok);
  }
}
