#include "engine/files/PartitionFichier.h"

#include <climits>
#include <vector>

#include "engine/files/EnregistrementsNatifs.h"
#include "engine/files/FluxMemoire.h"
#include "engine/score/MesureRecord.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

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
    EXPECT_EQ(+cell.count, c.count);
    if (c.stored >= 16) {
      EXPECT_EQ(+cell.chords[15].RootNote, 16);
    }
    IxelDisposeHandle(h);
  }
}

// Measure starts are summed in 64 bits: a table whose times do not fit is damage.
TEST(LitTableMesures, StartsThatDoNotFitAreRefused) {
  struct Cas {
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
    SetLectureEndommagee(false);
    OuvreFluxTampon(*h, size);
    Handle back = LitTableMesures(n, FourCC("test"));
    RestaureFlux();
    EXPECT_EQ(back != nullptr, c.read);
    EXPECT_EQ(EstLectureEndommagee(), !c.read);
    if (back != nullptr) {
      int64_t debut = 0;
      for (int16_t i = 0; i < n; ++i) {
        const int64_t stored = reinterpret_cast<MesureRecord*>(*back)[i].tempsDebut;  // packed record
        EXPECT_EQ(stored, debut);
        const auto& [num, den] = c.signatures[i];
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
