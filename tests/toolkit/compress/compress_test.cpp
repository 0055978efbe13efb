/*
 * Exercises zlib and gzip compression through handles, callbacks, files and stdio streams. Most
 * tests make a round trip on generated data, and zlib itself or the gzip program checks the format
 * from outside so that two matching mistakes can't hide each other. The rest feed damaged,
 * truncated or unreachable input and fix the exact return code, and for handles also the message
 * printed on standard output. Files live in a temporary folder made by the test that uses them.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "support/FilesAndPrograms.h"
#include "support/TempFolder.h"
#include "toolkit/compress/IxelCompress.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

using testsupport::ReadFile;
using testsupport::RunProgram;
using testsupport::TempFolder;
using testsupport::WriteFile;

Handle HandleOf(const std::vector<unsigned char>& v) {
  Handle h = IxelNewHandle(static_cast<long>(v.size()), FourCC("test"));
  if (!v.empty()) memcpy(*h, v.data(), v.size());
  return h;
}

std::vector<unsigned char> HandleBytes(Handle h) {
  // A size of zero or less gives an empty vector, so the handle isn't read then.
  long n = IxelGetHandleSize(h);
  return n > 0 ? std::vector<unsigned char>(*h, *h + n) : std::vector<unsigned char>();
}

std::vector<unsigned char> Text(size_t n) {
  std::vector<unsigned char> v(n);
  // The 14-character phrase repeats, and its letters shift by 0, 1 or 2 from one block of 997
  // bytes to the next. The data compresses well, yet a block put in the wrong place would usually
  // show.
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<unsigned char>("tessaro score "[i % 14] + (i / 997) % 3);
  return v;
}

// Keeps the length of each delivery and drops the bytes; user points to the vector that receives
// the lengths.
void Collect(void* user, const void* bytes, size_t n) {
  auto* calls = static_cast<std::vector<size_t>*>(user);
  calls->push_back(n);
  (void)bytes;
}

TEST(ZipHandle, RoundTripAndEmpty) {
  for (size_t n : {size_t(0), size_t(1), size_t(5000), size_t(300000)}) {
    auto data = Text(n);
    Handle zipped = IxelZipHandleAndFree(HandleOf(data));
    ASSERT_NE(zipped, nullptr);
    // The zlib stream decodes with zlib itself.
    std::vector<unsigned char> plain(n + 1);
    uLongf plainLength = n + 1;
    ASSERT_EQ(uncompress(plain.data(), &plainLength, reinterpret_cast<Bytef*>(*zipped),
                         IxelGetHandleSize(zipped)),
              Z_OK);
    EXPECT_EQ(plainLength, n);
    Handle back = ZipDecodeHandle(zipped);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(HandleBytes(back), data);
    IxelDisposeHandle(back);
  }
}

// Random bytes grow under compression by more than a fixed margin.
TEST(ZipHandle, IncompressibleDataStillCompresses) {
  std::vector<unsigned char> noise(8 << 20);
  uint32_t x = 12345;
  // The top byte is taken because the low bits of such a generator repeat after short periods,
  // which would let the data compress.
  for (auto& b : noise) b = static_cast<unsigned char>((x = x * 1103515245u + 12345u) >> 24);
  Handle zipped = IxelZipHandleAndFree(HandleOf(noise));
  ASSERT_NE(zipped, nullptr);
  // Proves that the output outgrew its input by over 2000 bytes, so a buffer of input size plus a
  // small constant could not have held it.
  EXPECT_GT(IxelGetHandleSize(zipped), static_cast<long>(noise.size()) + 2000);
  Handle back = ZipDecodeHandle(zipped);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(HandleBytes(back), noise);
  IxelDisposeHandle(back);
}

TEST(ZipHandle, LargeRatioNeedsSeveralCallbacks) {
  std::vector<unsigned char> zeros(1 << 20, 0);
  Handle zipped = IxelZipHandleAndFree(HandleOf(zeros));
  ASSERT_NE(zipped, nullptr);
  long zsize = IxelGetHandleSize(zipped);
  // Pieces are at most 20 times the compressed size. That limit has to be below 1 MiB here, or a
  // single call could deliver everything and the count below would prove nothing.
  ASSERT_LT(zsize * 20, 1 << 20);
  std::vector<size_t> calls;
  EXPECT_EQ(InflateToCallback(Collect, &calls, *zipped, zsize), 0);
  EXPECT_GT(calls.size(), 1u);
  size_t total = 0;
  for (size_t c : calls) {
    EXPECT_LE(c, static_cast<size_t>(20 * zsize));
    total += c;
  }
  EXPECT_EQ(total, zeros.size());
  Handle back = ZipDecodeHandle(zipped);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(HandleBytes(back), zeros);
  IxelDisposeHandle(back);
}

TEST(ZipHandle, TruncatedDataFails) {
  auto data = Text(20000);
  Handle zipped = IxelZipHandleAndFree(HandleOf(data));
  // Half of the stream is missing, so inflate runs out of input before the end marker; the -5 in
  // the message is zlib's Z_BUF_ERROR.
  IxelSetHandleSize(zipped, IxelGetHandleSize(zipped) / 2);
  testing::internal::CaptureStdout();
  EXPECT_EQ(ZipDecodeHandle(zipped), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "ZipDecodeHandle err -5");
}

// A stream that asks for a preset dictionary is refused like any damaged stream.
TEST(ZipHandle, PresetDictionaryIsAnError) {
  const std::vector<unsigned char> z = {0x78, 0xBB, 0x00, 0x00, 0x00, 0x01, 0x4B, 0x04, 0x00};
  TempFolder dir;
  WriteFile(dir.File("d"), z);
  // zlib reports a needed dictionary with the positive code Z_NEED_DICT, which a test for negative
  // results alone would let through. All three entry points must turn it into Z_DATA_ERROR, -3.
  EXPECT_EQ(InflateFileToFile(dir.File("d").c_str(), dir.File("out").c_str(), 0), Z_DATA_ERROR);
  // The null callback is not reached, since the stream is refused before it yields any output.
  EXPECT_EQ(InflateToCallback(nullptr, nullptr, z.data(), z.size()), Z_DATA_ERROR);
  testing::internal::CaptureStdout();
  EXPECT_EQ(ZipDecodeHandle(HandleOf(z)), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "ZipDecodeHandle err -3");
}

TEST(ZipFiles, CompressAndInflateFiles) {
  TempFolder dir;
  auto data = Text(250000);
  WriteFile(dir.File("src"), data);
  EXPECT_EQ(CompressFileToFile(dir.File("src").c_str(), dir.File("z").c_str()), 0);
  EXPECT_EQ(InflateFileToFile(dir.File("z").c_str(), dir.File("out").c_str(), 0), 0);
  EXPECT_EQ(ReadFile(dir.File("out")), data);

  // A stream behind a prefix, read from its offset.
  auto z = ReadFile(dir.File("z"));
  // The 7 filler bytes are no part of the stream, so inflating succeeds only if reading really
  // starts at the offset given.
  std::vector<unsigned char> prefixed(7, 'x');
  prefixed.insert(prefixed.end(), z.begin(), z.end());
  WriteFile(dir.File("pz"), prefixed);
  EXPECT_EQ(InflateFileToFile(dir.File("pz").c_str(), dir.File("out2").c_str(), 7), 0);
  EXPECT_EQ(ReadFile(dir.File("out2")), data);

  // Offset at the end: a zlib error and an empty target.
  EXPECT_LT(InflateFileToFile(dir.File("z").c_str(), dir.File("empty").c_str(), static_cast<long>(z.size())), 0);
  EXPECT_EQ(access(dir.File("empty").c_str(), F_OK), 0);
  EXPECT_TRUE(ReadFile(dir.File("empty")).empty());

  // A tiny file still compresses.
  WriteFile(dir.File("tiny"), {'a'});
  EXPECT_EQ(CompressFileToFile(dir.File("tiny").c_str(), dir.File("tz").c_str()), 0);
  EXPECT_EQ(InflateFileToFile(dir.File("tz").c_str(), dir.File("tout").c_str(), 0), 0);
  EXPECT_EQ(ReadFile(dir.File("tout")), std::vector<unsigned char>{'a'});

  // -10 stands for a source that can't be opened and -11 for a target that can't, the same in both
  // directions.
  EXPECT_EQ(CompressFileToFile(dir.File("missing").c_str(), dir.File("x").c_str()), -10);
  EXPECT_EQ(InflateFileToFile(dir.File("missing").c_str(), dir.File("x").c_str(), 0), -10);
  EXPECT_EQ(CompressFileToFile(dir.File("src").c_str(), dir.File("no/such/dir").c_str()), -11);
  EXPECT_EQ(InflateFileToFile(dir.File("z").c_str(), dir.File("no/such/dir").c_str(), 0), -11);
}

TEST(Gzip, SystemGunzipReadsOurFileAndWeReadTheirs) {
  TempFolder dir;
  auto data = Text(100000);
  WriteFile(dir.File("a"), data);
  ASSERT_EQ(GzipFile(dir.File("a").c_str(), dir.File("a.gz").c_str()), 0);
  ASSERT_EQ(RunProgram({"gzip", "-d", "-c", dir.File("a.gz")}, dir.File("a.out")), 0);
  EXPECT_EQ(ReadFile(dir.File("a.out")), data);

  WriteFile(dir.File("b"), data);
  // -k keeps the uncompressed b, which is read again further down as the plain file.
  ASSERT_EQ(RunProgram({"gzip", "-k", "-9", dir.File("b")}), 0);
  FILE* out = fopen(dir.File("b.back").c_str(), "wb");
  // The file is read back at once, with no flush or close in the test, so the stream's buffer must
  // have been written out by the time the call returns.
  EXPECT_EQ(GunzipToStream(dir.File("b.gz").c_str(), out), 0);
  EXPECT_EQ(ReadFile(dir.File("b.back")), data);

  // A plain file is copied as it is.
  out = fopen(dir.File("c.back").c_str(), "wb");
  EXPECT_EQ(GunzipToStream(dir.File("b").c_str(), out), 0);
  EXPECT_EQ(ReadFile(dir.File("c.back")), data);
}

TEST(Gzip, ErrorsAreReported) {
  TempFolder dir;
  WriteFile(dir.File("a"), Text(50000));
  EXPECT_EQ(GzipFile(dir.File("missing").c_str(), dir.File("x.gz").c_str()), -1);
  EXPECT_EQ(GzipFile(dir.File("a").c_str(), dir.File("no/dir/x.gz").c_str()), -1);
  // A source that cannot be read (a folder) is a failure, not an empty archive.
  EXPECT_EQ(GzipFile(dir.path.c_str(), dir.File("d.gz").c_str()), -1);
  // A target that cannot take the data.
  if (access("/dev/full", W_OK) == 0) {
    EXPECT_EQ(GzipFile(dir.File("a").c_str(), "/dev/full"), -1);
  }

  EXPECT_EQ(GunzipToStream(dir.File("a").c_str(), nullptr), -1);
  FILE* out = fopen(dir.File("o").c_str(), "wb");
  EXPECT_EQ(GunzipToStream(dir.File("missing").c_str(), out), 255);
  // A truncated gzip file fails the read.
  ASSERT_EQ(GzipFile(dir.File("a").c_str(), dir.File("a.gz").c_str()), 0);
  auto gz = ReadFile(dir.File("a.gz"));
  // The header is intact and the data stops halfway, so the failure comes while reading and not on
  // opening. Either 255 or 253 is accepted.
  gz.resize(gz.size() / 2);
  WriteFile(dir.File("t.gz"), gz);
  out = fopen(dir.File("o2").c_str(), "wb");
  int r = GunzipToStream(dir.File("t.gz").c_str(), out);
  EXPECT_TRUE(r == 255 || r == 253) << r;
  // Past the cap on the bytes really produced; at the cap exactly it is whole.
  out = fopen(dir.File("o3").c_str(), "wb");
  // The source holds 50000 bytes: a cap of 49999 is one short and gives 252, while 50000 must
  // still succeed.
  EXPECT_EQ(GunzipToStreamCapped(dir.File("a.gz").c_str(), out, 49999), 252);
  out = fopen(dir.File("o4").c_str(), "wb");
  EXPECT_EQ(GunzipToStreamCapped(dir.File("a.gz").c_str(), out, 50000), 0);
  EXPECT_EQ(ReadFile(dir.File("o4")).size(), 50000u);
  // A stream that refuses the data.
  FILE* full = fopen("/dev/full", "wb");
  if (full != nullptr) {
    // stdio may hold data back, so a refused write can surface as late as the flush; the result
    // has to reflect that too.
    EXPECT_EQ(GunzipToStream(dir.File("a.gz").c_str(), full), 254);
  }
}

}  // namespace
