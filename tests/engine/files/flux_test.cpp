/*
 * Checks the engine's byte streams, where one set of read and write calls works on whichever
 * stream is current: a file, a fixed buffer or a growing handle. Opening a memory stream keeps the
 * earlier one aside, and closing or restoring brings it back, so opens and closes must be paired.
 * The tests compare exact bytes, sizes and positions, and check the error mark after writes that
 * don't fit and after allocations made to fail on purpose. Since the current stream is shared
 * state, each test puts it back before it ends.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>
#include <string>

#include "engine/stream/FluxMemoire.h"
#include "engine/hooks/RappelsFichiers.h"
#include "support/TempFolder.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

TEST(FluxMemoire, WritesBigEndianAndReadsBack) {
  Handle h = IxelNewHandle(0, FourCC("test"));
  OuvreFluxMemoire(h);
  WriteLong(0x01020304);
  WriteShort(-2);
  // Only the low byte is kept, so 0x1FF is stored as 0xFF.
  WriteCar(0x1FF);
  for (int i = 0; i < 2000; ++i) WriteCar(i);
  // Four bytes, two, one and then 2000 make 2007.
  EXPECT_EQ(FermeFluxMemoire(), 2007);
  ASSERT_EQ(IxelGetHandleSize(h), 2007);
  const unsigned char expected[] = {1, 2, 3, 4, 0xFF, 0xFE, 0xFF};
  EXPECT_EQ(std::memcmp(*h, expected, sizeof expected), 0);

  // Limits the reading to the first seven bytes although the handle holds more, so the end comes
  // right after 0xFF. That byte reads as 255, which keeps it apart from the -1 that marks the end.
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
  // Four bytes into a buffer of three: the first three are stored, the fourth is dropped and the
  // error mark is set.
  WriteLong(0x0A0B0C0D);
  EXPECT_TRUE(GetErreurFlux());
  EXPECT_EQ(small[0], 0x0A);
  EXPECT_EQ(small[2], 0x0C);
  SetPos(0);
  EXPECT_FALSE(WriteCar(1));  // once a write failed, later ones report it too
  EXPECT_EQ(small[0], 1);
  RestaureFlux2();
  EXPECT_EQ(ReadCar(), 8);  // the outer stream goes on where it was
  // The failed write marked the inner stream only; the outer one comes back with no error.
  EXPECT_FALSE(GetErreurFlux());
  DepileEtatFlux();
  // The outer buffer still had two unread bytes, so -1 shows that it is no longer the current
  // stream.
  EXPECT_EQ(ReadCar(), -1);
}

TEST(FluxMemoire, HandlesGrowInStepsAndAreCutToTheBytesWritten) {
  Handle h = IxelNewHandle(10, FourCC("test"));
  OuvreFluxMemoire(h);
  // Closing without writing cuts the handle to nothing, whatever size it had when it was opened.
  EXPECT_EQ(FermeFluxMemoire(), 0);
  EXPECT_EQ(IxelGetHandleSize(h), 0);

  OuvreFluxMemoire(h);
  WriteCar(1);
  // The first byte already reserves a whole step of 32768, so the following 32767 writes need no
  // allocation. Byte 32769 takes the second step, and closing trims the spare space.
  EXPECT_EQ(IxelGetHandleSize(h), 32768);
  for (int i = 1; i < 32768; ++i) WriteCar(static_cast<int16_t>(i));
  EXPECT_EQ(IxelGetHandleSize(h), 32768);
  EXPECT_TRUE(WriteCar(7));
  EXPECT_EQ(IxelGetHandleSize(h), 65536);
  EXPECT_EQ(FermeFluxMemoire(), 32769);
  EXPECT_EQ(IxelGetHandleSize(h), 32769);
  EXPECT_EQ((*h)[32768], 7);

  // Growth that fails sets the error and stores nothing past the block.
  OuvreFluxMemoire(h);
  SetAllocationFailure(1, 100);
  EXPECT_FALSE(WriteCar(1));
  SetAllocationFailure(0);
  EXPECT_TRUE(GetErreurFlux());
  // The refused byte did not move the position, so a later write could not leave a gap.
  EXPECT_EQ(GetPos(), 0);
  FermeFluxMemoire();

  OuvreFluxMemoire(h);
  ReserveFlux(100000);
  // The reserve is the amount asked for plus one step, 132768 in all, and the 100000 writes that
  // follow cause no growth.
  EXPECT_EQ(IxelGetHandleSize(h), 100000 + 32768);
  for (int i = 0; i < 100000; ++i) WriteCar(0);
  EXPECT_EQ(IxelGetHandleSize(h), 100000 + 32768);
  SetAllocationFailure(1, 100);
  ReserveFlux(1 << 20);
  SetAllocationFailure(0);
  EXPECT_TRUE(GetErreurFlux());
  // A reserve that fails sets the error but keeps what was already written.
  EXPECT_EQ(FermeFluxMemoire(), 100000);
  IxelDisposeHandle(h);
}

TEST(FluxMemoire, ReadsAHandleToItsEnd) {
  Handle h = IxelNewHandle(3, FourCC("test"));
  memcpy(*h, "abc", 3);
  OuvreFluxHandle(h);
  EXPECT_TRUE(EstFluxMemoire());
  EXPECT_EQ(TessaroFileSize(), 3);
  EXPECT_EQ(ReadCar(), 'a');
  EXPECT_EQ(ReadCar(), 'b');
  EXPECT_EQ(ReadCar(), 'c');
  EXPECT_EQ(ReadCar(), -1);
  EXPECT_TRUE(EstFinFlux());
  SetPos(1);
  SkipBlock(10);
  // From 1, skipping 10 would lead to 11; the position stops at the end of the block, 3.
  EXPECT_EQ(GetPos(), 3);
  SetPos(-5);
  EXPECT_EQ(ReadCar(), -1);  // a position before the block reads nothing
  RestaureFlux();
  IxelDisposeHandle(h);

  unsigned char buffer[4] = {1, 2, 3, 4};
  OuvreFluxTampon(buffer, 4);
  ReadCar();
  EXPECT_EQ(GetPtrPosFlux(), buffer + 1);
  // A caller may read straight from memory and then tell the stream where it stopped: setting the
  // pointer to index 3 makes 4 the next byte.
  SetPtrPosFlux(buffer + 3);
  EXPECT_EQ(ReadCar(), 4);
  RestaureFlux();
}

TEST(FluxMemoire, ABadModeIsReported) {
  EtatFlux saved;
  CopieEtatFlux(&saved);
  // A zeroed state has no open mode, so each call has to report that and still return its failure
  // value. The real state is saved first and put back at the end, because other tests share it.
  EtatFlux none{};
  RetablitEtatFlux(&none);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(WriteCar(1));
  EXPECT_EQ(ReadCar(), -1);
  EXPECT_EQ(GetPos(), 0);
  EXPECT_EQ(TessaroFileSize(), -1);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("WriteCar : bad  openMode\n"), std::string::npos) << err;
  EXPECT_NE(err.find("ReadCar : bad open mode\n"), std::string::npos);
  EXPECT_NE(err.find("GetPos : bad  openMode\n"), std::string::npos);
  EXPECT_NE(err.find("TessaroFileSize : bad  openMode\n"), std::string::npos);
  RetablitEtatFlux(&saved);
}

// Warnings and the single-document mode as the shell would give them.
struct Warnings {
  // Static, so that the lambdas installed as callbacks can use them without capturing anything.
  // The count is never reset, which is why the test compares it with an earlier value.
  static inline int count = 0;
  static inline std::string last;
  static inline bool kiosk = false;
  Warnings() {
    RappelsFichiers r{};
    r.avertissement = [](const char* text) {
      ++count;
      last = text;
    };
    r.modeKiosque = [] { return kiosk; };
    InstalleRappelsFichiers(r);
  }
  // Empty callbacks replace these ones, so nothing warns through them once the object is gone.
  ~Warnings() { InstalleRappelsFichiers(RappelsFichiers{}); }
};

TEST(FluxMemoire, FilesOpenCloseAndReport) {
  testsupport::TempFolder dir;
  Warnings warnings;
  std::string a = dir.Sub("a.bin"), b = dir.Sub("b.bin");
  ASSERT_TRUE(OuvreFichier(a.c_str(), "wb"));
  WriteShort(0x1234);
  EXPECT_EQ(GetPosWrite(), 2);
  testing::internal::CaptureStderr();
  ASSERT_TRUE(OuvreFichier(b.c_str(), "wb"));  // a still open: closed and reported
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("OstFiles"), std::string::npos) << err;
  EXPECT_TRUE(WriteCar('x'));
  EXPECT_EQ(CloseFile(), 0);

  ASSERT_TRUE(OuvreFichier(a.c_str(), "rb"));
  EXPECT_EQ(TessaroFileSize(), 2);
  EXPECT_EQ(ReadShort(), 0x1234);
  EXPECT_EQ(ReadCar(), -1);
  EXPECT_TRUE(EstFinFlux());
  CloseFile();

  int before = Warnings::count;
  std::string missing = dir.Sub("no/such/folder/c.bin");
  EXPECT_FALSE(OuvreFichier(missing.c_str(), "wb"));
  EXPECT_EQ(Warnings::count, before + 1);
  EXPECT_EQ(Warnings::last, "Can't open the file '" + missing + "' for writing.");
  // After the failed opening there is no usable stream: writes are refused and reads give -1.
  EXPECT_FALSE(WriteCar(1));
  EXPECT_EQ(ReadCar(), -1);
  // In this mode the opening fails just the same but without a warning, so the count stays where
  // it was.
  Warnings::kiosk = true;
  EXPECT_FALSE(OuvreFichier(missing.c_str(), "wb"));
  Warnings::kiosk = false;
  EXPECT_EQ(Warnings::count, before + 1);
}

// A block read gives what ReadCar would, byte for byte, in every mode, and a short one
// ends in 0xFF; a block write lands as WriteCar would and stops at a buffer's end.
TEST(FluxMemoire, BlocksReadAndWriteAsBytesWould) {
  testsupport::TempFolder dir;
  const std::string chemin = dir.Sub("bloc.bin");
  const uint8_t octets[5] = {1, 2, 0xFE, 4, 5};
  ASSERT_TRUE(OuvreFichier(chemin.c_str(), "wb"));
  EXPECT_TRUE(EcritBlocFlux(octets, 5));
  EXPECT_EQ(CloseFile(), 0);
  Handle h = IxelNewHandle(0, FourCC("test"));
  OuvreFluxMemoire(h);
  EXPECT_TRUE(WriteBlock(octets, 5));
  EXPECT_EQ(FermeFluxMemoire(), 5);

  struct Cas {
    const char* nom;
    std::function<void()> ouvre;
    std::function<void()> ferme;
  };
  // The same five bytes come from a file, a buffer and a handle, each opened and closed its own
  // way, so that one sequence of checks serves all three.
  const Cas cas[] = {
      {"file", [&] { ASSERT_TRUE(OuvreFichier(chemin.c_str(), "rb")); }, [] { CloseFile(); }},
      {"buffer", [&] { OuvreFluxTampon(octets, 5); }, [] { RestaureFlux(); }},
      {"handle", [&] { OuvreFluxHandle(h); }, [] { RestaureFlux(); }},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    c.ouvre();
    EXPECT_EQ(ReadCar(), 1);
    uint8_t lu[6];
    // One byte has been read, so a request for six finds four. The return value is the number
    // really read, and the rest of the destination is filled.
    EXPECT_EQ(LitBlocFlux(lu, 6), 4);
    const uint8_t attendu[6] = {2, 0xFE, 4, 5, 0xFF, 0xFF};
    EXPECT_EQ(std::memcmp(lu, attendu, 6), 0);
    EXPECT_EQ(ReadCar(), -1);
    EXPECT_TRUE(EstFinFlux());
    c.ferme();
  }
  IxelDisposeHandle(h);

  // A block across a memory handle's growth step: the handle grows by its step, the bytes
  // land in order, and a growth that fails stores nothing past the block.
  std::vector<uint8_t> grand(40000);
  // The bytes follow a changing pattern, so one stored at a neighbouring place would be noticed.
  for (size_t i = 0; i < grand.size(); ++i) grand[i] = static_cast<uint8_t>(i * 7);
  Handle g = IxelNewHandle(0, FourCC("test"));
  OuvreFluxMemoire(g);
  EXPECT_TRUE(WriteCar(9));
  EXPECT_TRUE(EcritBlocFlux(grand.data(), static_cast<int32_t>(grand.size())));
  EXPECT_EQ(IxelGetHandleSize(g), 2 * 32768);
  EXPECT_EQ(GetPos(), 40001);
  SetAllocationFailure(1, 100);
  // The handle has 25535 bytes free after position 40001, fewer than the 40000 asked for. Growth
  // is needed and refused, and then not even the part that would fit is stored.
  EXPECT_FALSE(EcritBlocFlux(grand.data(), static_cast<int32_t>(grand.size())));
  SetAllocationFailure(0);
  EXPECT_TRUE(GetErreurFlux());
  EXPECT_EQ(GetPos(), 40001);
  EXPECT_EQ(FermeFluxMemoire(), 40001);
  EXPECT_EQ((*g)[0], 9);
  EXPECT_EQ(std::memcmp(*g + 1, grand.data(), grand.size()), 0);
  IxelDisposeHandle(g);

  uint8_t petit[3] = {0, 0, 0};
  OuvreFluxTamponEcriture(petit, 3);
  EXPECT_FALSE(EcritBlocFlux(octets, 5));
  // A fixed buffer differs from a handle here: the three bytes that fit are kept, and only then is
  // the error raised.
  EXPECT_EQ(std::memcmp(petit, octets, 3), 0);
  EXPECT_TRUE(GetErreurFlux());
  RestaureFlux();
}

// The size of a file opened for reading is learnt once; the bytes left follow the reads, and a
// file reopened, written or swapped in reports its own size.
TEST(FluxMemoire, AFileReportsItsSizeAndBytesLeftAsItIsRead) {
  testsupport::TempFolder dir;
  const std::string a = dir.Sub("a.bin"), b = dir.Sub("b.bin");
  ASSERT_TRUE(OuvreFichier(a.c_str(), "wb"));
  for (int i = 0; i < 10; ++i) WriteCar(static_cast<int16_t>(i));
  EXPECT_EQ(TessaroFileSize(), 10);
  WriteCar(10);
  // While a file is being written its size has to be asked again each time, as one more byte makes
  // 10 into 11.
  EXPECT_EQ(TessaroFileSize(), 11);  // a file being written grows
  EXPECT_EQ(CloseFile(), 0);
  ASSERT_TRUE(OuvreFichier(b.c_str(), "wb"));
  WriteShort(7);
  EXPECT_EQ(CloseFile(), 0);

  ASSERT_TRUE(OuvreFichier(a.c_str(), "rb"));
  EXPECT_EQ(TessaroFileSize(), 11);
  EXPECT_EQ(OctetsRestantsFlux(), 11);
  EXPECT_EQ(ReadCar(), 0);
  EXPECT_EQ(ReadShort(), 0x0102);
  // One byte and one short have been read: 11 - 3 leaves 8.
  EXPECT_EQ(OctetsRestantsFlux(), 8);
  EXPECT_EQ(ReadCar(), 3);  // learning the size left the reading in place
  FILE* autre = std::fopen(b.c_str(), "rb");
  ASSERT_NE(autre, nullptr);
  FILE* premier = GetFichierCourant();
  SetFichierCourant(autre);
  // The size learnt for the first file must not be reported for the one swapped in. When the first
  // returns, its size and its reading place are both intact, so the next byte is 4.
  EXPECT_EQ(TessaroFileSize(), 2);
  SetFichierCourant(premier);
  EXPECT_EQ(TessaroFileSize(), 11);
  EXPECT_EQ(ReadCar(), 4);
  std::fclose(autre);
  EXPECT_EQ(CloseFile(), 0);

  ASSERT_TRUE(OuvreFichier(a.c_str(), "r+b"));
  SetPosEnd();
  // The file was opened for update and the position moved to the end, so this byte is added after
  // the eleven and nothing is overwritten.
  WriteCar(11);
  EXPECT_EQ(TessaroFileSize(), 12);
  EXPECT_EQ(CloseFile(), 0);
  ASSERT_TRUE(OuvreFichier(a.c_str(), "rb"));
  EXPECT_EQ(OctetsRestantsFlux(), 12);
  EXPECT_EQ(CloseFile(), 0);
}

}  // namespace

TEST(FluxMemoire, ABytePutBackIsReadAgainFromAMemoryStream) {
  const unsigned char octets[3] = {'a', 'b', 'c'};
  OuvreFluxTampon(octets, 3);
  EXPECT_EQ(ReadCar(), 'a');
  EXPECT_EQ(ReadCar(), 'b');
  // The byte matches the one just read, so the position moves back by one and it is read a second
  // time.
  UnGetCar('b');
  EXPECT_EQ(ReadCar(), 'b');
  // Another byte than the one read, or nothing read yet, leaves the stream where it is.
  UnGetCar('z');
  EXPECT_EQ(ReadCar(), 'c');
  UnGetCar('c');
  // Putting the last byte back also takes the stream out of its end state until that byte is read
  // again.
  EXPECT_FALSE(EstFinFlux());
  EXPECT_EQ(ReadCar(), 'c');
  EXPECT_TRUE(EstFinFlux());
  RestaureFlux();
  OuvreFluxTampon(octets, 3);
  // The position is 0, so there is nothing to step back to, and the first byte is still the next
  // one read.
  UnGetCar('a');
  EXPECT_EQ(ReadCar(), 'a');
  RestaureFlux();
}
