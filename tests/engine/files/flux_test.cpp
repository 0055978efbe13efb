#include <gtest/gtest.h>

#include <cstring>

#include "engine/files/FluxMemoire.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

TEST(FluxMemoire, WritesBigEndianAndReadsBack) {
  Handle h = IxelNewHandle(0, FourCC("test"));
  OuvreFluxMemoire(h);
  WriteLong(0x01020304);
  WriteShort(-2);
  WriteCar(0x1FF);
  for (int i = 0; i < 2000; ++i) WriteCar(i);
  EXPECT_EQ(FermeFluxMemoire(), 2007);
  ASSERT_EQ(IxelGetHandleSize(h), 2007);
  const unsigned char expected[] = {1, 2, 3, 4, 0xFF, 0xFE, 0xFF};
  EXPECT_EQ(std::memcmp(*h, expected, sizeof expected), 0);

  OuvreFluxTampon(*h, 7);
  EXPECT_EQ(ReadLong(), 0x01020304);
  EXPECT_EQ(ReadShort(), -2);
  EXPECT_EQ(ReadCar(), 0xFF);
  EXPECT_EQ(ReadCar(), -1);
  RestaureFlux();
  IxelDisposeHandle(h);
}

TEST(FluxMemoire, StreamsNestAndBuffersDoNotOverflow) {
  unsigned char outer[4] = {9, 8, 7, 6};
  unsigned char small[3] = {0, 0, 0};
  OuvreFluxTampon(outer, 4);
  EXPECT_EQ(ReadCar(), 9);
  OuvreFluxTamponEcriture(small, 3);
  WriteLong(0x0A0B0C0D);
  EXPECT_TRUE(ErreurFlux());
  EXPECT_EQ(small[0], 0x0A);
  EXPECT_EQ(small[2], 0x0C);
  RestaureFlux2();
  EXPECT_EQ(ReadCar(), 8);  // the outer stream goes on where it was
  EXPECT_FALSE(ErreurFlux());
  RestaureFlux();
  EXPECT_EQ(ReadCar(), -1);
  SetReadVersion(0);
  EXPECT_EQ(GetReadVersion(), 0x9960);
  SetReadVersion(1936);
  EXPECT_EQ(GetReadVersion(), 1936);
}

}  // namespace
