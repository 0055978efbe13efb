// The chunk stream of the tutorial movies: the bytes each writer puts down, the growth of an
// output handle, the readers' limits and the chunk loop.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "player/ChunkStream.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// A scratch file as the current one; the bytes written so far.
struct Fichier {
  FILE* f = std::tmpfile();
  FILE* avant = SwapChunkFile(f);
  // The previous file is put back before this one is closed, so the chunk functions are not left
  // with a closed file.
  ~Fichier() {
    SwapChunkFile(avant);
    if (f != nullptr) std::fclose(f);
  }
  // Returns the bytes from the start up to the current position, not to the end of the file, then
  // seeks back there so that writing can go on.
  std::vector<uint8_t> Octets() const {
    std::fflush(f);
    const long ici = std::ftell(f);
    std::vector<uint8_t> b(static_cast<size_t>(ici));
    std::rewind(f);
    if (!b.empty()) {
      EXPECT_EQ(std::fread(b.data(), 1, b.size(), f), b.size());
    }
    std::fseek(f, ici, SEEK_SET);
    return b;
  }
  void Relit(const std::vector<uint8_t>& bytes) {
    std::fflush(f);
    // Cuts off what an earlier call left: in the loop test 10 bytes follow 19, and the old end tag
    // at bytes 10 to 17 would otherwise still be found.
    EXPECT_EQ(ftruncate(fileno(f), 0), 0);
    std::rewind(f);
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fflush(f);
    std::rewind(f);
  }
};

std::vector<uint8_t> Hex(const char* s) {
  std::vector<uint8_t> b;
  for (unsigned v; std::sscanf(s, "%2x", &v) == 1; s += 2) {
    b.push_back(static_cast<uint8_t>(v));
    while (*(s + 2) == ' ') ++s;
  }
  return b;
}

// A chunk is a four-byte tag, a four-byte length, then the data, high byte first. Rectangles go
// out left, top, right, bottom and points h before v, unlike the structures; colour components
// take four bytes each, a string has a two-byte count (2 + 3 = 5), and the word 0x123E8 keeps its
// low 16 bits.
TEST(ChunkStream, EachWriterPutsDownItsBytes) {
  struct Cas {
    const char* nom;
    bool (*ecrit)();
    const char* octets;
  } const cas[] = {
      {"rect", [] { return WriteRectChunk(FourCC("objr"), Rect{2, 1, 4, 3}); }, "6F626A72 00000008 0001 0002 0003 0004"},
      {"colour", [] { return WriteColorChunk(FourCC("colr"), RGBColor{0xFFFF, 0x8000, 0x0001}); },
       "636F6C72 0000000C 0000FFFF 00008000 00000001"},
      {"string", [] { return WriteStringChunk(FourCC("crea"), "abc"); }, "63726561 00000005 0003 616263"},
      {"word", [] { return WriteWordChunk(FourCC("nbms"), 0x123E8); }, "6E626D73 00000002 23E8"},
      {"point", [] { return WritePointChunk(FourCC("curs"), Point{7, 5}); }, "63757273 00000004 0005 0007"},
      {"end", [] { return PutChunkHeader(FourCC("endf"), 0); }, "656E6466 00000000"},
  };
  for (const Cas& c : cas) {
    Fichier f;
    ASSERT_TRUE(c.ecrit()) << c.nom;
    EXPECT_EQ(f.Octets(), Hex(c.octets)) << c.nom;
  }
}

TEST(ChunkStream, AnOutputHandleGrowsBy64KBForBytesAndExactlyForBlocks) {
  Handle h = IxelNewHandle(0, FourCC("test"));
  SetChunkOutputHandle(h);
  for (int i = 0; i < 70000; ++i) ASSERT_TRUE(PutChunkByte(static_cast<uint8_t>(i)));
  // Two steps of 65536 cover 70000 bytes. The handle is then larger than its contents, so the true
  // length is what detaching returns.
  EXPECT_EQ(IxelGetHandleSize(h), 131072);
  EXPECT_EQ(SetChunkOutputHandle(nullptr), 70000);
  EXPECT_EQ(static_cast<uint8_t>((*h)[69999]), static_cast<uint8_t>(69999));
  SetChunkOutputHandle(h);
  const std::vector<uint8_t> bloc(100, 7);
  ASSERT_TRUE(PutChunkBytes(bloc.data(), 100));
  EXPECT_EQ(IxelGetHandleSize(h), 100);
  EXPECT_EQ(SetChunkOutputHandle(nullptr), 100);
  IxelDisposeHandle(h);
}

TEST(ChunkStream, StringsStopAtTheirLimitAndSkipsOfNothingStay) {
  Fichier f;
  std::vector<uint8_t> octets = {0x01, 0x2C};  // 300 characters
  for (int i = 0; i < 300; ++i) octets.push_back(static_cast<uint8_t>('a' + i % 26));
  octets.insert(octets.end(), {0x00, 0x03, 'x', 'y', 'z', 0x12, 0x34});
  f.Relit(octets);
  char texte[255];
  GetChunkString(texte, 255);
  // 254 characters and the terminator fill the buffer; the other 46 are skipped, so the position
  // is 2 + 300 = 302 and the next count is read from the right place.
  EXPECT_EQ(std::string(texte).size(), 254u);
  EXPECT_EQ(ChunkTell(), 302);
  GetChunkString(texte, 1);
  EXPECT_STREQ(texte, "");
  EXPECT_EQ(ChunkTell(), 307);
  VotSkip(-3);
  VotSkip(0);
  EXPECT_EQ(ChunkTell(), 307);
  EXPECT_EQ(GetChunkWord(), 0x1234);
  EXPECT_EQ(GetChunkByte(), -1);
  EXPECT_TRUE(ChunkEOF());
}

// A handler that counts its chunks and reads each chunk's data whole.
bool Compte(uint32_t, int32_t length, void* record) {
  ++*static_cast<int*>(record);
  // The handler must use up exactly the chunk's length, or the loop would take the next header
  // from the middle of the data.
  VotSkip(length);
  return true;
}

TEST(ChunkStream, TheLoopHandsEachChunkOverUntilTheEndTag) {
  Fichier f;
  f.Relit(Hex("6E626D73 00000002 03E8 656E6466 00000000 FF"));
  int vus = 0;
  EXPECT_TRUE(ReadChunksUntil(FourCC("endf"), Compte, &vus));
  EXPECT_EQ(vus, 1);
  // The first chunk takes 10 bytes and the end tag 8: the tag is consumed but not handed to the
  // handler, and the FF after it stays unread.
  EXPECT_EQ(ChunkTell(), 18);
  // Without the end tag the file's end stops the loop.
  f.Relit(Hex("6E626D73 00000002 03E8"));
  vus = 0;
  EXPECT_FALSE(ReadChunksUntil(FourCC("endf"), Compte, &vus));
  EXPECT_EQ(vus, 1);
  // A round trip through the writers.
  Fichier g;
  ASSERT_TRUE(WriteLongChunk(FourCC("time"), -5) && WriteFontChunk(FourCC("font"), 0) && PutChunkHeader(FourCC("endf"), 0));
  std::rewind(g.f);
  struct Lu {
    // Both start values differ from those written, -5 and 0, so a chunk that was not read would
    // show.
    int32_t temps = 0;
    int16_t police = -1;
  } lu;
  ASSERT_TRUE(ReadChunksUntil(
      FourCC("endf"),
      [](uint32_t tag, int32_t length, void* r) {
        Lu& l = *static_cast<Lu*>(r);
        if (tag == FourCC("time")) l.temps = GetChunkLong();
        else if (tag == FourCC("font")) l.police = GetChunkFont();
        else VotSkip(length);
        return true;
      },
      &lu));
  EXPECT_EQ(lu.temps, -5);
  EXPECT_EQ(lu.police, 0);
}

}  // namespace
