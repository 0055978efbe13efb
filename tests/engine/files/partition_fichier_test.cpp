#include "engine/files/PartitionFichier.h"

#include "engine/files/FluxMemoire.h"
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

}  // namespace
