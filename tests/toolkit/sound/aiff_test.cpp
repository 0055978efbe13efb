/*
 * Writes AIFF and AIFC files, some with sox and the others byte by byte, and checks the format and
 * samples that IxelDoImportAiff gives back. MakeAiff turns an AiffSpec and sample bytes into a
 * file image, and Import reads the stored file into an Imported, which owns the resulting handle.
 * The importer returns samples little-endian, while plain AIFF stores them big-endian, so SwapEach
 * converts between the two. A null handle means the file was refused; a handle of size 0 means it
 * was accepted but gave no samples.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "support/FilesAndPrograms.h"
#include "support/TempFolder.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/sound/IxelAiff.h"

namespace {

using testsupport::RunProgram;
using testsupport::TempFolder;
using testsupport::WriteFile;

using testsupport::Bytes;
using testsupport::Put16;
using testsupport::Put32;
using testsupport::PutTag;

// 80-bit extended form of an integer rate.
void PutRate(Bytes& v, uint32_t rate) {
  // Shifts the rate until its top bit is set, counting the exponent down from 31. For 44100
  // (0xAC44) that takes 16 shifts, giving exponent 16383 + 15 and upper mantissa 0xAC440000. The
  // rate must not be 0, as the loop waits for a set bit.
  int e = 31;
  while (!(rate & 0x80000000u)) {
    rate <<= 1;
    --e;
  }
  Put16(v, static_cast<uint16_t>(16383 + e));
  Put32(v, rate);
  Put32(v, 0);
}

// The defaults describe a valid 16-bit stereo AIFF file, so a test sets only the fields it is
// about.
struct AiffSpec {
  const char* form = "AIFF";
  uint16_t channels = 2;
  uint16_t bits = 16;
  uint32_t rate = 44100;
  const char* compression = nullptr;  // AIFC only
  // Both the value of the offset field and the number of filler bytes written before the samples.
  uint32_t ssndOffset = 0;
  // Changes only the size the chunk declares, not the bytes written, so the two can be made to
  // disagree.
  long ssndSizeDelta = 0;
  bool extraChunk = true;
};

// A file built by hand: optional comment chunk, COMM, SSND with the samples.
Bytes MakeAiff(const AiffSpec& s, const Bytes& samples) {
  Bytes body;
  PutTag(body, s.form);
  if (s.extraChunk) {
    PutTag(body, "ANNO");
    Put32(body, 3);
    body.insert(body.end(), {'a', 'b', 'c', 0});  // odd size plus its pad byte
  }
  PutTag(body, "COMM");
  // The fixed fields take 2 + 4 + 2 + 10 = 18 bytes. AIFC adds the 4-byte compression type and an
  // empty name padded to 2 bytes.
  Put32(body, s.compression ? 24 : 18);
  Put16(body, s.channels);
  // Bits are rounded up to whole bytes. The result is 0 for zero channels or zero bits, which the
  // next line must not divide by.
  const size_t frameBytes = static_cast<size_t>(s.channels) * ((s.bits + 7) / 8);
  Put32(body, frameBytes ? static_cast<uint32_t>(samples.size() / frameBytes) : 0);
  Put16(body, s.bits);
  PutRate(body, s.rate);
  if (s.compression) {
    PutTag(body, s.compression);
    body.push_back(0);
    body.push_back(0);
  }
  PutTag(body, "SSND");
  // The 8 covers the offset and block size fields, which belong to the chunk's data.
  Put32(body, static_cast<uint32_t>(samples.size() + 8 + s.ssndOffset + s.ssndSizeDelta));
  Put32(body, s.ssndOffset);
  Put32(body, 0);
  // The filler is not silence, so an importer that ignored the offset would return visibly wrong
  // samples.
  body.insert(body.end(), s.ssndOffset, 0xEE);
  body.insert(body.end(), samples.begin(), samples.end());
  Bytes file;
  PutTag(file, "FORM");
  Put32(file, static_cast<uint32_t>(body.size()));
  file.insert(file.end(), body.begin(), body.end());
  return file;
}

struct Imported {
  Handle h = nullptr;
  int32_t rate = 0;
  Boolean stereo = 0;
  int16_t bits = 0;
  int16_t found = 0;
  Bytes data() const {
    long n = IxelGetHandleSize(h);
    return n > 0 ? Bytes(*h, *h + n) : Bytes();
  }
  // Runs for refused files too, where h is still null. A copy of this struct would dispose of the
  // same handle twice, so Import fills it through a pointer.
  ~Imported() { IxelDisposeHandle(h); }
};

void Import(const std::string& path, Imported* out) {
  out->h = IxelDoImportAiff(path.c_str(), &out->rate, &out->stereo, &out->bits, &out->found);
}

Bytes Ramp(size_t n) {
  Bytes v(n);
  // Without the second term the pattern would repeat every 256 bytes. With it, byte 0 is 0 and
  // byte 256 is 1, so data shifted by a whole 256 bytes do not compare equal.
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<unsigned char>(i * 29 + i / 256);
  return v;
}

// Reverses each group of width bytes; with width 3 the middle byte stays. Applying it twice
// restores the input, and an incomplete last group is left alone.
Bytes SwapEach(const Bytes& v, int width) {
  Bytes out = v;
  for (size_t i = 0; i + width <= out.size(); i += width)
    for (int k = 0; k < width / 2; ++k) std::swap(out[i + k], out[i + width - 1 - k]);
  return out;
}

TEST(AiffImport, SoxFileGivesFormatAndSamples) {
  TempFolder dir;
  Bytes raw = Ramp(44100 * 4 / 10);  // 0.1 s of 16-bit stereo, little-endian
  WriteFile(dir.File("in.raw"), raw);
  ASSERT_EQ(RunProgram({"sox", "-q", "-t", "raw", "-r", "44100", "-e", "signed-integer", "-b", "16", "-c", "2",
                        "-L", dir.File("in.raw"), dir.File("out.aiff")}),
            0);
  Imported im;
  Import(dir.File("out.aiff"), &im);
  ASSERT_NE(im.h, nullptr);
  EXPECT_EQ(im.rate, 44100);
  EXPECT_TRUE(im.stereo);
  EXPECT_EQ(im.bits, 16);
  EXPECT_EQ(im.found, 1);
  EXPECT_EQ(im.data(), raw);

  // 24-bit mono at 22050 Hz: bits reported as 16, samples kept 3 bytes wide.
  Bytes raw24 = Ramp(3 * 1000);
  WriteFile(dir.File("in24.raw"), raw24);
  ASSERT_EQ(RunProgram({"sox", "-q", "-t", "raw", "-r", "22050", "-e", "signed-integer", "-b", "24", "-c", "1",
                        "-L", dir.File("in24.raw"), dir.File("out24.aiff")}),
            0);
  Imported im24;
  Import(dir.File("out24.aiff"), &im24);
  ASSERT_NE(im24.h, nullptr);
  EXPECT_EQ(im24.rate, 22050);
  EXPECT_FALSE(im24.stereo);
  EXPECT_EQ(im24.bits, 16);
  EXPECT_EQ(im24.data(), raw24);
}

TEST(AiffImport, HandMadeFilesOfEachKind) {
  TempFolder dir;
  // 4800 bytes make whole stereo frames at all four widths, of 2, 4, 6 and 8 bytes.
  Bytes le = Ramp(4800);
  const struct {
    int bits;
    int width;
  } widths[] = {{8, 1}, {16, 2}, {24, 3}, {32, 4}};
  for (const auto& w : widths) {
    AiffSpec s;
    s.bits = static_cast<uint16_t>(w.bits);
    // This rate does not fit in 16 bits, so a result cut to that size would fail.
    s.rate = 96000;
    s.ssndOffset = 4;
    WriteFile(dir.File("a.aiff"), MakeAiff(s, w.width == 1 ? le : SwapEach(le, w.width)));
    Imported im;
    Import(dir.File("a.aiff"), &im);
    ASSERT_NE(im.h, nullptr) << w.bits;
    EXPECT_EQ(im.rate, 96000);
    EXPECT_EQ(im.bits, w.bits > 16 ? 16 : w.bits);
    EXPECT_EQ(im.data(), le) << w.bits;
  }
  // "sowt" data are already little-endian; "NONE" is big-endian like AIFF.
  AiffSpec sowt;
  sowt.form = "AIFC";
  sowt.compression = "sowt";
  // The samples go in unswapped and must come out unchanged; the NONE file below needs the swap.
  WriteFile(dir.File("s.aifc"), MakeAiff(sowt, le));
  Imported ims;
  Import(dir.File("s.aifc"), &ims);
  ASSERT_NE(ims.h, nullptr);
  EXPECT_EQ(ims.rate, 44100);
  EXPECT_TRUE(ims.stereo);
  EXPECT_EQ(ims.data(), le);
  AiffSpec none = sowt;
  none.compression = "NONE";
  WriteFile(dir.File("n.aifc"), MakeAiff(none, SwapEach(le, 2)));
  Imported imn;
  Import(dir.File("n.aifc"), &imn);
  EXPECT_EQ(imn.data(), le);
}

TEST(AiffImport, RefusedAndOddFiles) {
  TempFolder dir;
  Bytes le = Ramp(4000);

  AiffSpec ima;
  ima.form = "AIFC";
  ima.compression = "ima4";
  WriteFile(dir.File("c.aifc"), MakeAiff(ima, le));
  Imported imc;
  Import(dir.File("c.aifc"), &imc);
  EXPECT_EQ(imc.h, nullptr);

  // A FORM of another type is not an error: the handle exists but is empty. A file that does not
  // start with FORM, as below, gives null.
  AiffSpec wave;
  wave.form = "WAVE";
  WriteFile(dir.File("w.aiff"), MakeAiff(wave, le));
  Imported imw;
  Import(dir.File("w.aiff"), &imw);
  ASSERT_NE(imw.h, nullptr);
  EXPECT_EQ(IxelGetHandleSize(imw.h), 0);

  // Both failures below report on stdout, so the capture has to start before the first of them.
  // The expected text is matched exactly, spelling included.
  testing::internal::CaptureStdout();
  WriteFile(dir.File("x.aiff"), {'R', 'I', 'F', 'F', 0, 0, 0, 0});
  Imported imx;
  Import(dir.File("x.aiff"), &imx);
  EXPECT_EQ(imx.h, nullptr);
  Imported imm;
  Import(dir.File("missing.aiff"), &imm);
  EXPECT_EQ(imm.h, nullptr);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find(" : chunck FORM not foundFORM\n"), std::string::npos);
  EXPECT_NE(out.find("IxelDoImportAiff can't open "), std::string::npos);

  // A truncated SSND chunk gives the whole samples that could be read.
  Bytes file = MakeAiff(AiffSpec(), SwapEach(le, 2));
  file.erase(file.end() - 1001, file.end());
  WriteFile(dir.File("t.aiff"), file);
  Imported imt;
  Import(dir.File("t.aiff"), &imt);
  ASSERT_NE(imt.h, nullptr);
  // Cutting 1001 of the 4000 bytes leaves 2999, and the odd byte is half a sample. The 2998 kept
  // are whole 2-byte samples but not whole 4-byte frames.
  EXPECT_EQ(imt.data(), Bytes(le.begin(), le.begin() + 2998));
}

TEST(AiffImport, MalformedChunksAreErrors) {
  TempFolder dir;
  Bytes be = SwapEach(Ramp(400), 2);
  AiffSpec zeroChannels;
  zeroChannels.channels = 0;
  AiffSpec zeroBits;
  zeroBits.bits = 0;
  AiffSpec wideBits;
  wideBits.bits = 48;
  AiffSpec offsetPastChunk;
  offsetPastChunk.ssndOffset = 8;
  // The declared size becomes 400 + 8 + 8 - 404 = 12. After the two 4-byte fields only 4 bytes
  // remain, fewer than the offset of 8.
  offsetPastChunk.ssndSizeDelta = -404;  // the chunk ends before the data offset
  AiffSpec hugeChunk;
  // The declared size comes to 0x80000188, which is also negative when taken as a signed 32-bit
  // number.
  hugeChunk.ssndSizeDelta = 0x7FFFFFF0;  // larger than the file: read what is there
  const struct {
    const char* name;
    AiffSpec format;
    bool ok;
  } cases[] = {{"zero channels", zeroChannels, false},
               {"zero bits", zeroBits, false},
               {"48 bits", wideBits, false},
               {"offset past chunk", offsetPastChunk, false},
               {"huge SSND", hugeChunk, true}};
  for (const auto& c : cases) {
    WriteFile(dir.File("m.aiff"), MakeAiff(c.format, be));
    Imported im;
    Import(dir.File("m.aiff"), &im);
    EXPECT_EQ(im.h != nullptr, c.ok) << c.name;
    if (c.ok && im.h != nullptr) {
      EXPECT_EQ(im.data(), SwapEach(be, 2)) << c.name;
    }
  }
  // SSND before COMM, and a chunk size running past the end of the file.
  Bytes noComm;
  PutTag(noComm, "FORM");
  // Counts the form type, the 8-byte SSND header and its 12 bytes of data. With no COMM the sample
  // format is unknown, so the import has to fail.
  Put32(noComm, 24);
  PutTag(noComm, "AIFF");
  PutTag(noComm, "SSND");
  Put32(noComm, 12);
  Put32(noComm, 0);
  Put32(noComm, 0);
  Put32(noComm, 0x01020304);
  WriteFile(dir.File("n.aiff"), noComm);
  Imported imn;
  Import(dir.File("n.aiff"), &imn);
  EXPECT_EQ(imn.h, nullptr);

  Bytes runaway;
  PutTag(runaway, "FORM");
  Put32(runaway, 100);
  PutTag(runaway, "AIFF");
  PutTag(runaway, "JUNK");
  // Taken as signed this is -16, which would move a reader backwards. The import must end with an
  // empty handle and found still 0, not with null.
  Put32(runaway, 0xFFFFFFF0u);
  WriteFile(dir.File("r.aiff"), runaway);
  Imported imr;
  Import(dir.File("r.aiff"), &imr);
  ASSERT_NE(imr.h, nullptr);
  EXPECT_EQ(IxelGetHandleSize(imr.h), 0);
  EXPECT_EQ(imr.found, 0);
}

}  // namespace
