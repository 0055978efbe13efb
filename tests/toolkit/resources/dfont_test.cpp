#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "support/Bytes.h"
#include "support/DfontFile.h"
#include "support/TempFolder.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelDfont.h"

namespace {

using testsupport::Bytes;
using testsupport::Put16;
using testsupport::Put32;
using testsupport::PutBE;
using testsupport::MakeDfont;
using Resource = testsupport::DfontResource;

void Set32(Bytes& v, size_t at, uint32_t x) { PutBE(&v, at, x, 4); }

// A small sfnt: a table directory with a 'name' and a 'head' table; the
// marker byte tells faces apart.
Bytes Sfnt(uint16_t macStyle, unsigned char marker) {
  Bytes s;
  Put32(s, 0x00010000);
  Put16(s, 2);
  Put16(s, 32);
  Put16(s, 1);
  Put16(s, 0);
  const uint32_t nameOffset = 12 + 32, headOffset = nameOffset + 4;
  s.insert(s.end(), {'n', 'a', 'm', 'e'});
  Put32(s, 0);
  Put32(s, nameOffset);
  Put32(s, 4);
  s.insert(s.end(), {'h', 'e', 'a', 'd'});
  Put32(s, 0);
  Put32(s, headOffset);
  Put32(s, 54);
  s.insert(s.end(), {marker, marker, marker, marker});
  Bytes head(54, 0);
  head[44] = static_cast<unsigned char>(macStyle >> 8);
  head[45] = static_cast<unsigned char>(macStyle);
  s.insert(s.end(), head.begin(), head.end());
  return s;
}


// A file of the bytes in a temporary folder of its own.
struct TempFile {
  testsupport::TempFolder folder;
  std::string path = folder.File("font.dfont");
  explicit TempFile(const Bytes& v) { folder.MakeFile("font.dfont", std::string(v.begin(), v.end())); }
};

// The marker byte of the face a handle holds, or 0 for none.
int Marker(Handle h) {
  if (h == nullptr) return 0;
  int m = static_cast<unsigned char>((*h)[44]);
  IxelDisposeHandle(h);
  return m;
}

TEST(Dfont, PicksTheFaceOfTheStyleElseTheLast) {
  TempFile f(MakeDfont({{"sfnt", Sfnt(0, 'R')},
                        {"FOND", Bytes(20, 1)},
                        {"sfnt", Sfnt(1, 'B')},
                        {"sfnt", Sfnt(2, 'I')},
                        {"sfnt", Sfnt(1, 'b')}}));
  EXPECT_EQ(Marker(GetDFontSfnt(f.path.c_str(), 0)), 'R');
  EXPECT_EQ(Marker(GetDFontSfnt(f.path.c_str(), 2)), 'I');
  EXPECT_EQ(Marker(GetDFontSfnt(f.path.c_str(), 1)), 'b');  // the last one met
  EXPECT_EQ(Marker(GetDFontSfnt(f.path.c_str(), 7)), 'b');  // no such style: the last sfnt
  EXPECT_EQ(Marker(ProcessDFontRes(f.path.c_str(), 7)), 0);
  Handle h = GetDFontSfnt(f.path.c_str(), 2);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(IxelGetHandleSize(h), static_cast<long>(Sfnt(2, 'I').size()));
  IxelDisposeHandle(h);
  EXPECT_EQ(GetDFontSfnt("/nonexistent/font.dfont", 0), nullptr);
}

TEST(Dfont, BadDirectoriesAndOffsetsAreSkipped) {
  Bytes badCount = Sfnt(0, 'X');
  badCount[4] = 0x7F;  // more table records than the data holds
  Bytes badHead = Sfnt(0, 'Y');
  Set32(badHead, 12 + 16 + 8, 0x00FFFFFF);  // 'head' table offset past the data
  Bytes tiny = {0, 1};
  TempFile onlyBad(MakeDfont({{"sfnt", badCount}, {"sfnt", badHead}, {"sfnt", tiny}}));
  EXPECT_EQ(GetDFontSfnt(onlyBad.path.c_str(), 0), nullptr);

  TempFile mixed(MakeDfont({{"sfnt", Sfnt(0, 'G')}, {"sfnt", badCount}}));
  EXPECT_EQ(Marker(GetDFontSfnt(mixed.path.c_str(), -1)), 'G');

  // A reference whose data offset points past the file, and one whose
  // length word runs past it.
  Bytes file = MakeDfont({{"sfnt", Sfnt(0, 'A')}, {"sfnt", Sfnt(0, 'Z')}});
  const size_t mapOffset = 256 + 2 * (4 + Sfnt(0, 'A').size());
  const size_t secondRef = mapOffset + 28 + 2 + 8 + 12;
  Bytes pastEnd = file;
  pastEnd[secondRef + 5] = 0xFF;
  TempFile p1(pastEnd);
  EXPECT_EQ(Marker(GetDFontSfnt(p1.path.c_str(), 0)), 'A');
  Bytes longLength = file;
  Set32(longLength, 256 + 4 + Sfnt(0, 'A').size(), 0x7FFFFFF0);
  TempFile p2(longLength);
  EXPECT_EQ(Marker(GetDFontSfnt(p2.path.c_str(), 0)), 'A');

  // Header values outside the file, counts at the walk's limit, a short file.
  Bytes badMap = file;
  Set32(badMap, 4, 0xFFFFFF00);
  TempFile p3(badMap);
  EXPECT_EQ(GetDFontSfnt(p3.path.c_str(), 0), nullptr);
  Bytes manyTypes = file;
  manyTypes[mapOffset + 28] = 0x7F;
  manyTypes[mapOffset + 29] = 0xFF;
  TempFile p4(manyTypes);
  EXPECT_EQ(GetDFontSfnt(p4.path.c_str(), 0), nullptr);
  Bytes manyRefs = file;
  manyRefs[mapOffset + 30 + 4] = 0x40;  // 0x4001 references of 12 bytes: past the map
  TempFile p5(manyRefs);
  EXPECT_EQ(Marker(GetDFontSfnt(p5.path.c_str(), 0)), 'Z');
  TempFile p6(Bytes(file.begin(), file.begin() + 10));
  EXPECT_EQ(GetDFontSfnt(p6.path.c_str(), 0), nullptr);
}

}  // namespace
