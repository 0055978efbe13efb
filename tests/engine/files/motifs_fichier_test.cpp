// The pattern block of the native score file under old and current versions, its failures,
// and the library file names of patterns.
#include "engine/files/MotifsFichier.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "engine/stream/ChampsFlux.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/files/PartitionFichier.h"
#include "engine/score/EvenementRecord.h"
#include "engine/score/Evenements.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeKinds.h"
#include "support/FluxBytes.h"

namespace blocmotif {

using Octets = std::vector<unsigned char>;

void Court(Octets& o, int v) {
  o.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
  o.push_back(static_cast<unsigned char>(v & 0xFF));
}
void Long(Octets& o, int32_t v) {
  Court(o, (v >> 16) & 0xFFFF);
  Court(o, v & 0xFFFF);
}

PorteeHandle PorteeLibre(int notes) {
  PorteeHandle s = NouvelEnregistrementPortee();
  InitPorteeDefauts(nullptr, s, TypePorteeNotation, 1);
  SetTypePortee(s, TypePorteeNotation);
  for (int i = 0; i < notes; ++i) {
    InsereEvenement(s, i);
    InitSymbole(reinterpret_cast<EvenementRecord*>(*(*s)->events) + i, 60 + i, 40320);
  }
  return s;
}

bool Lit(const Octets& bytes, int32_t version, MotifAccompagnement* m) {
  const int32_t avant = SetReadVersion(version);
  SetLectureEndommagee(false);
  bool ok = false;
  testsupport::LitOctets(bytes, [&] { ok = ReadMotif(m); });
  SetLectureEndommagee(false);
  SetReadVersion(avant);
  return ok;
}

TEST(BlocMotif, WrittenPatternReadsBackEqual) {
  MotifAccompagnement m{};
  std::strcpy(m.name, "Bass");
  m.length = 322560;
  m.measureDuration = 161280;
  m.clefKind = 2;
  m.numerator = 4;
  m.denominator = 4;
  m.keyNumber = 9;
  m.staff = PorteeLibre(5);
  bool ecrit = false;
  const Octets bytes = testsupport::BytesEcrits([&] { ecrit = WriteMotif(&m); });
  ASSERT_TRUE(ecrit);
  MotifAccompagnement lu{};
  ASSERT_TRUE(Lit(bytes, 0, &lu));
  EXPECT_TRUE(MotifsEgaux(&m, &lu));
  EXPECT_STREQ(lu.name, "Bass");
  EXPECT_EQ(lu.clefKind, 2);
  EXPECT_EQ(lu.keyNumber, 9);
  EXPECT_EQ((*lu.staff)->eventCount, 5);
  // Every cut of the block fails and leaves the pattern as it was.
  for (size_t n : {size_t{0}, size_t{3}, size_t{10}, size_t{21}, bytes.size() / 2, bytes.size() - 1}) {
    MotifAccompagnement garde = lu;
    EXPECT_FALSE(Lit(Octets(bytes.begin(), bytes.begin() + static_cast<long>(n)), 0, &lu)) << n;
    EXPECT_EQ(std::memcmp(&garde, &lu, sizeof lu), 0) << n;
  }
  LiberePortee(lu.staff);
  LiberePortee(m.staff);
}

// Blocks of old versions: a name, the lengths, clef, time signature and key, then the staff.
TEST(BlocMotif, OldVersionsRead) {
  struct Cas {
    int32_t version;
    int32_t length, measure, clef;
    const char* name;
  } cas[] = {
      {700, 161280, 161280, 2, "Walk"},      // 16-bit lengths x 420, a stored 1 is clef 2
      {800, 322560, 161280, 1, "Walk"},      // 32-bit lengths, a stored 3 is clef 1
      {1552, 120960, 120960, 3, "Walk"},     // the clef as stored
      {2128, 161280, 161280, 1, "Caf\xC3\xA9"},  // a whole staff block; the name converted
      {2336, 161280, 161280, 1, "Caf\x8E"},  // the name kept as stored
  };
  for (const Cas& c : cas) {
    Octets o;
    o.push_back(4);
    for (const char* p = c.version >= 2128 ? "Caf\x8E" : "Walk"; *p; ++p) o.push_back(static_cast<unsigned char>(*p));
    if (c.version < 800) {
      Court(o, 384);
      Court(o, 0);
    } else {
      Long(o, c.length);
      Long(o, c.measure);
    }
    Court(o, c.version < 1552 ? (c.version == 700 ? 1 : 3) : c.clef);
    Court(o, 4);
    Court(o, 4);
    Court(o, -1 & 0xFFFF);
    if (c.version < 2128) {
      Court(o, 0);  // no events
    } else {
      Court(o, 0);                  // kind 0
      o.insert(o.end(), 6000, 0);   // every other field of the staff zero or empty
    }
    MotifAccompagnement m{};
    if (c.version == 700) {
      // 384 stored as the length and 0 as the measure: the length stays, x 420.
      ASSERT_TRUE(Lit(o, c.version, &m)) << c.version;
      EXPECT_EQ(m.length, 161280);
      EXPECT_EQ(m.measureDuration, 0);
    } else {
      ASSERT_TRUE(Lit(o, c.version, &m)) << c.version;
      EXPECT_EQ(m.length, c.length) << c.version;
      EXPECT_EQ(m.measureDuration, c.measure) << c.version;
    }
    EXPECT_EQ(m.clefKind, c.clef) << c.version;
    EXPECT_EQ(m.keyNumber, -1);
    EXPECT_STREQ(m.name, c.name) << c.version;
    ASSERT_NE(m.staff, nullptr);
    EXPECT_EQ((*m.staff)->score, nullptr);
    LiberePortee(m.staff);
  }
}

// The start times of an old block's staff are summed past 32 bits and held to the last one.
TEST(BlocMotif, OldStaffStartTimesSaturate) {
  // Version 768: 16-bit lengths, then 200 notes of 8 bytes, each 32767 x 420 ticks long.
  constexpr int kNotes = 200;
  constexpr int32_t kDuree = 32767 * 420;
  Octets o;
  o.push_back(4);
  for (const char* p = "Walk"; *p; ++p) o.push_back(static_cast<unsigned char>(*p));
  Court(o, 384);
  Court(o, 384);
  Court(o, 1);
  Court(o, 4);
  Court(o, 4);
  Court(o, -1 & 0xFFFF);
  Court(o, kNotes);
  for (int i = 0; i < kNotes; ++i) {
    o.insert(o.end(), {60, 100, 0, 0});
    Court(o, 32767);
    Court(o, 0);
  }
  o.insert(o.end(), 4, 0);  // what follows the block in a file
  MotifAccompagnement m{};
  ASSERT_TRUE(Lit(o, 768, &m));
  ASSERT_NE(m.staff, nullptr);
  ASSERT_EQ((*m.staff)->eventCount, kNotes);
  const auto* ev = reinterpret_cast<const EvenementRecord*>(*(*m.staff)->events);
  EXPECT_EQ(ev[0].duration, kDuree);
  EXPECT_EQ(ev[1].cachedStart, kDuree);
  EXPECT_EQ(ev[156].cachedStart, 156 * kDuree);
  EXPECT_EQ(ev[157].cachedStart, INT32_MAX);
  EXPECT_EQ(ev[kNotes - 1].cachedStart, INT32_MAX);
  LiberePortee(m.staff);
}

TEST(BlocMotif, ZeroLengthBecomesTheMeasure) {
  Octets o = {0};
  Long(o, 0);
  Long(o, 120960);
  for (int v : {1, 6, 8, 0}) Court(o, v);
  Court(o, 0);
  MotifAccompagnement m{};
  ASSERT_TRUE(Lit(o, 1552, &m));
  EXPECT_EQ(m.length, 120960);
  LiberePortee(m.staff);
}

TEST(BlocMotif, FileNames) {
  struct Cas {
    const char* name;
    const char* file;
  } cas[] = {
      {"Bass: 1/2", "Bass 1 2.vor"},
      {"a*b?c\\d.e", "a b c d e.vor"},
      {"tab\there\x01", "tabhere.vor"},
      {"../..", nullptr},
      {"", nullptr},
      {" \x7F ", nullptr},
  };
  for (const Cas& c : cas) {
    char out[256];
    const bool ok = NomFichierMotif(c.name, out, sizeof out);
    EXPECT_EQ(ok, c.file != nullptr) << c.name;
    if (c.file != nullptr) {
      EXPECT_STREQ(out, c.file);
    }
  }
}

}  // namespace blocmotif
