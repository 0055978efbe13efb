/*
 * Writes grid cells, measure tables and jump targets to memory streams, or lays out their bytes by
 * hand, and reads them back. The stream and the read version are global: a stream opened for
 * writing is closed before one is opened for reading, and a changed read version is put back.
 * Damaged or oversized input has to be handled without a partial result.
 */
#include "engine/files/PartitionFichier.h"

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/stream/FluxMemoire.h"
#include "engine/score/MesureRecord.h"
#include "engine/score/ReglagesMarques.h"
#include "support/FluxBytes.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// The stored count says how many slots follow in the stream, while the cell keeps from 1 to 16 of
// them. With 20 stored, all 20 are read so that the position ends up after the cell, but count
// becomes 16; a stored 0 gives 1.
TEST(LitCaseGrille, SlotCountIsKeptWithinTheCell) {
  struct Cas {
    uint8_t stored;
    int count;
  };
  for (const Cas& c : {Cas{0, 1}, Cas{3, 3}, Cas{16, 16}, Cas{20, 16}, Cas{255, 16}}) {
    SCOPED_TRACE(c.stored);
    Handle h = IxelNewHandle(0, FourCC("test"));
    OuvreFluxMemoire(h);
    WriteCar(c.stored);
    for (int i = 0; i < c.stored; ++i) {
      PartieAccord a{};
      a.RootNote = static_cast<uint8_t>(i + 1);
      WritePartieAccord(&a);
    }
    FermeFluxMemoire();
    const int32_t size = IxelGetHandleSize(h);
    OuvreFluxTampon(*h, size);
    CaseGrille cell{};
    EXPECT_TRUE(LitCaseGrille(&cell));
    EXPECT_EQ(GetPos(), size);  // every stored slot is read past
    RestaureFlux();
    // The unary plus makes a temporary int, which gtest can take by reference and print as a
    // number.
    EXPECT_EQ(+cell.count, c.count);
    if (c.stored >= 16) {
      // Notes are numbered from 1, so a 16 here shows that the first sixteen slots were kept and
      // not the last.
      EXPECT_EQ(+cell.chords[15].RootNote, 16);
    }
    IxelDisposeHandle(h);
  }
}

// Measure starts are summed in 64 bits: a table whose times do not fit is damage.
TEST(LitTableMesures, StartsThatDoNotFitAreRefused) {
  struct Cas {
    // The end of the last measure counts as well: the single measure of 32767 wholes starts at 0
    // and is still refused. The fourteen measures of 1000 wholes are refused for their sum.
    const char* what;
    std::vector<std::pair<int16_t, int16_t>> signatures;
    bool read;
  } cas[] = {
      {"4/4 and 3/8", {{4, 4}, {3, 8}, {4, 4}}, true},
      {"one huge measure", {{32767, 1}}, false},
      {"a sum past the range", std::vector<std::pair<int16_t, int16_t>>(14, {1000, 1}), false},
      {"no denominator counts a whole", {{5, 0}, {1, 1}}, true},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.what);
    const auto n = static_cast<int16_t>(c.signatures.size());
    Handle table = IxelNewHandleClear(n * static_cast<int32_t>(sizeof(MesureRecord)), FourCC("test"));
    for (int16_t i = 0; i < n; ++i) {
      SignatureMesure& s = reinterpret_cast<MesureRecord*>(*table)[i].signature;
      s.ActualTimeSignatureNumerator = s.DisplayedTimeSignatureNumerator = c.signatures[i].first;
      s.ActualTimeSignatureDenominator = s.DisplayedTimeSignatureDenominator = c.signatures[i].second;
    }
    Handle h = IxelNewHandle(0, FourCC("test"));
    OuvreFluxMemoire(h);
    EcritTableMesures(table, n);
    const int32_t size = FermeFluxMemoire();
    // Cleared first, so that the flag tells about this read alone.
    SetLectureEndommagee(false);
    OuvreFluxTampon(*h, size);
    Handle back = LitTableMesures(n, FourCC("test"));
    RestaureFlux();
    // A refused table shows in two ways that must agree: a null handle and the raised damage flag.
    EXPECT_EQ(back != nullptr, c.read);
    EXPECT_EQ(EstLectureEndommagee(), !c.read);
    if (back != nullptr) {
      int64_t debut = 0;
      for (int16_t i = 0; i < n; ++i) {
        const int64_t stored = reinterpret_cast<MesureRecord*>(*back)[i].tempsDebut;  // packed record
        EXPECT_EQ(stored, debut);
        const auto& [num, den] = c.signatures[i];
        // Works out the next start: 4/4 adds one whole, 3/8 adds three eighths, and a denominator
        // of 0 adds one whole whatever the numerator, so the 1/1 after 5/0 starts at one whole.
        debut += den <= 0 ? kTicksRonde : static_cast<int64_t>(num) * (kTicksRonde / den);
      }
    }
    SetLectureEndommagee(false);
    IxelDisposeHandle(back);
    IxelDisposeHandle(h);
    IxelDisposeHandle(table);
  }
}

}  // namespace

namespace {

// The block holds nothing but the records, so their number follows from the size of the handle.
Handle BlocCibles(std::vector<CibleSaut> targets) {
  Handle h = IxelNewHandleClear(static_cast<int32_t>(targets.size() * sizeof(CibleSaut)), FourCC("cibl"));
  std::memcpy(*h, targets.data(), targets.size() * sizeof(CibleSaut));
  return h;
}

TEST(BlocCibles, RoundTripsItsRecordsByteForByte) {
  CibleSaut a{}, b{};
  std::strcpy(a.nom, "Coda");
  a.mesure = 12;
  a.nonNumerotee = 1;
  // The literal is split because the b of "but" would otherwise be taken as a further digit of the
  // hex escape.
  std::strcpy(b.nom, "D\xC3\xA9" "but");
  b.mesure = -1;
  Handle h = BlocCibles({a, b});
  const std::vector<unsigned char> bytes = testsupport::BytesEcrits([&] { EcritCibles(h); });
  // A two-byte count, high byte first, then for each target a length byte, the name, a two-byte
  // measure, the flag and 15 zeros. The measure -1 is stored as FF FF.
  std::vector<unsigned char> attendus = {0, 2, 4, 'C', 'o', 'd', 'a', 0, 12, 1};
  attendus.insert(attendus.end(), 15, 0);
  attendus.insert(attendus.end(), {6, 'D', 0xC3, 0xA9, 'b', 'u', 't', 0xFF, 0xFF, 0});
  attendus.insert(attendus.end(), 15, 0);
  EXPECT_EQ(bytes, attendus);

  Handle lu = nullptr;
  const int32_t avant = SetReadVersion(GetWriteVersion());
  EXPECT_EQ(testsupport::LitOctets(bytes, [&] { EXPECT_TRUE(LitCibles(&lu)); }), 0);
  ASSERT_EQ(IxelGetHandleSize(lu), IxelGetHandleSize(h));
  EXPECT_EQ(std::memcmp(*lu, *h, static_cast<size_t>(IxelGetHandleSize(h))), 0);
  // no targets: a zero count and no block
  EXPECT_EQ(testsupport::BytesEcrits([] { EcritCibles(nullptr); }), (std::vector<unsigned char>{0, 0}));
  EXPECT_EQ(testsupport::LitOctets({0, 0}, [&] { EXPECT_TRUE(LitCibles(&lu)); }), 0);
  EXPECT_EQ(lu, nullptr);
  // a name cut short by the end of the data is damage and leaves no block
  std::vector<unsigned char> coupe(bytes.begin(), bytes.begin() + 5);
  testsupport::LitOctets(coupe, [&] { EXPECT_FALSE(LitCibles(&lu)); });
  EXPECT_EQ(lu, nullptr);
  SetReadVersion(avant);
  IxelDisposeHandle(h);
}

TEST(BlocCibles, OldMacRomanNamesComeBackAsUTF8WithinTheirField) {
  // Builds a block of one target in measure 3, with the name's bytes stored as given.
  auto Bloc = [](const std::string& name) {
    std::vector<unsigned char> b = {0, 1, static_cast<unsigned char>(name.size())};
    b.insert(b.end(), name.begin(), name.end());
    b.insert(b.end(), {0, 3, 0});
    b.insert(b.end(), 15, 0);
    return b;
  };
  // Below version 2368 names are Mac Roman, where 8E is é and 88 is à; from 2368 on they are
  // already UTF-8 and stay as they are. A cut never splits a letter: a 128th é would need byte
  // 256.
  struct Cas {
    int32_t version;
    std::string stored, read;
  } cas[] = {
      {2367, "R\x8Eprise \x88 la fin", "R\xC3\xA9prise \xC3\xA0 la fin"},
      {2368, "R\xC3\xA9prise", "R\xC3\xA9prise"},
      // 254 accented letters would need 508 bytes: 127 whole ones fit in 255
      {2367, std::string(254, '\x8E'), [] {
         std::string s;
         for (int i = 0; i < 127; ++i) s += "\xC3\xA9";
         return s;
       }()},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.version);
    const int32_t avant = SetReadVersion(c.version);
    Handle lu = nullptr;
    EXPECT_EQ(testsupport::LitOctets(Bloc(c.stored), [&] { EXPECT_TRUE(LitCibles(&lu)); }), 0);
    SetReadVersion(avant);
    ASSERT_NE(lu, nullptr);
    const CibleSaut* t = reinterpret_cast<const CibleSaut*>(*lu);
    EXPECT_EQ(std::string(t->nom), c.read);
    EXPECT_EQ(t->mesure, 3);
    IxelDisposeHandle(lu);
  }
}

}  // namespace
