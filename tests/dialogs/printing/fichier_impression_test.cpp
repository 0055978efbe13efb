// The print record's settings file: a record written is read back whole, options included, and
// bytes that are not a whole record of that form leave the defaults.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "dialogs/printing/Impression.h"
#include "toolkit/printing/IxelPrinting.h"

namespace {

// Turns a filled print record into its settings bytes, checks them at fixed offsets, loads them
// back, then damages copies of them and expects each load to be refused. The bytes are an 'X', a
// 32-bit length that counts the record and its options, a 2176-byte record and 512 bytes for each
// option, with the low byte of a number first. Both tests work on the one record that
// GetEnregistrementImpression gives, so it has to be reset before a load can prove anything. The
// 16-bit helpers take offsets inside the record and add the 5 leading bytes themselves.
void Pose16(std::string& f, size_t at, int32_t v) {
  f[5 + at] = static_cast<char>(v & 0xFF);
  f[5 + at + 1] = static_cast<char>((v >> 8) & 0xFF);
}
// Here the offset counts from the first byte of the file, since the length at 1 lies before the
// record; callers add 5 to reach a field inside it.
void Pose32(std::string& f, size_t at, uint32_t v) {
  for (size_t i = 0; i < 4; i++) f[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
// Each byte passes through uint8_t first: where char is signed, 200, stored as C8 00, would
// otherwise come back as -56.
int16_t Lit16(const std::string& f, size_t at) {
  return static_cast<int16_t>(static_cast<uint8_t>(f[5 + at]) | (static_cast<uint8_t>(f[5 + at + 1]) << 8));
}

// A record at 300 dpi on a printer, with two options.
std::string FichierEnregistre() {
  EnregistrementImpression* r = GetEnregistrementImpression();
  DefautsEnregistrementImpression(r);
  // The two resolutions differ so that a swap of their fields would show.
  r->info.resolutionH = 300;
  r->info.resolutionV = 600;
  r->info.paper = Rect{0, 0, 3390, 2362};
  r->paper = Rect{-14, -14, 828, 581};
  r->page = Rect{0, 0, 814, 567};
  r->copies = 3;
  r->firstPage = 2;
  r->lastPage = 7;
  std::strcpy(r->destination.printerName, "Test_Printer");
  r->destination.printToFile = 1;
  AddPrintJobOption(&r->destination, "~landscape", "1");
  AddPrintJobOption(&r->destination, "page-range", "2-4, 7");
  return OctetsEnregistrementImpression();
}

TEST(FichierImpression, ARecordWrittenReadsBackWithItsOptions) {
  const std::string f = FichierEnregistre();
  ASSERT_EQ(f.size(), 5u + 2176u + 2u * 512u);
  EXPECT_EQ(f[0], 'X');
  EXPECT_EQ(Lit16(f, 4), 600) << "vertical at 4";
  EXPECT_EQ(Lit16(f, 6), 300) << "horizontal at 6";
  // -14 points at 300 dots per inch is -58.3, cut to -58; at 600 it would be -116.
  EXPECT_EQ(Lit16(f, 16), -58) << "the paper in dots";
  EXPECT_EQ(f.compare(5 + 98, 4, "\x30\x10\x67\x28"), 0) << "the mark, unaligned";
  // The explicit length takes in the closing zero. The name keeps its '~' in the file, though
  // GetPrintOption finds it without.
  EXPECT_EQ(f.compare(5 + 2174, 11, std::string("~landscape\0", 11)), 0);

  DefautsEnregistrementImpression(GetEnregistrementImpression());
  ASSERT_TRUE(ChargeEnregistrementImpression(f.data(), f.size()));
  const EnregistrementImpression* r = GetEnregistrementImpression();
  EXPECT_EQ(r->info.resolutionH, 300);
  EXPECT_EQ(r->info.resolutionV, 600);
  EXPECT_EQ(r->info.paper.bottom, 3390);
  EXPECT_EQ(r->paper.top, -14);
  EXPECT_EQ(r->paper.right, 581);
  EXPECT_EQ(r->page.right, 567);
  EXPECT_EQ(r->copies, 3);
  EXPECT_EQ(r->firstPage, 2);
  EXPECT_EQ(r->lastPage, 7);
  EXPECT_STREQ(r->destination.printerName, "Test_Printer");
  EXPECT_EQ(r->destination.printToFile, 1);
  char v[kPrintTextSize];
  ASSERT_TRUE(GetPrintOption(&r->destination, "landscape", v));
  EXPECT_STREQ(v, "1");
  ASSERT_TRUE(GetPrintOption(&r->destination, "page-range", v));
  EXPECT_STREQ(v, "2-4, 7");
  // Comparing all the bytes also covers the fields not checked by name above.
  EXPECT_EQ(OctetsEnregistrementImpression(), f) << "written again the same";

  // Without a printer the names read "---", and read back as none.
  DefautsEnregistrementImpression(GetEnregistrementImpression());
  const std::string sans = OctetsEnregistrementImpression();
  EXPECT_EQ(sans.compare(5 + 102, 4, std::string("---\0", 4)), 0);
  EXPECT_EQ(sans.compare(5 + 1126, 4, std::string("---\0", 4)), 0);
  ASSERT_TRUE(ChargeEnregistrementImpression(sans.data(), sans.size()));
  EXPECT_STREQ(GetEnregistrementImpression()->destination.printerName, "");
  DefautsEnregistrementImpression(GetEnregistrementImpression());
}

TEST(FichierImpression, BytesThatAreNoWholeRecordLeaveTheDefaults) {
  const std::string bon = FichierEnregistre();
  // FichierEnregistre has just filled the shared record, so this reset must come before the
  // reference bytes are taken.
  DefautsEnregistrementImpression(GetEnregistrementImpression());
  const std::string defauts = OctetsEnregistrementImpression();
  // For the empty paper, the right edge, 6 bytes into the rectangle, becomes -59, just left of the
  // left edge at -58.
  const struct {
    const char* what;
    void (*change)(std::string&);
  } cas[] = {
      {"not 'X'", [](std::string& f) { f[0] = 'Y'; }},
      {"length 2175", [](std::string& f) { Pose32(f, 1, 2175); }},
      {"length past the file", [](std::string& f) { Pose32(f, 1, 2176 + 3 * 512); }},
      {"length beyond 64 KiB of options", [](std::string& f) { Pose32(f, 1, 2176 + 65 * 1024); }},
      {"options' length not the rest", [](std::string& f) { Pose32(f, 5 + 2170, 512); }},
      {"options' length not of 512", [](std::string& f) {
         // Both lengths agree and stay within the 1024 option bytes present, which leaves the
         // multiple of 512 as the rule broken.
         Pose32(f, 1, 2176 + 1000);
         Pose32(f, 5 + 2170, 1000);
       }},
      {"no mark", [](std::string& f) { f[5 + 98] = 0; }},
      {"a name without its zero", [](std::string& f) { f.replace(5 + 102, 1024, 1024, 'a'); }},
      {"an option without its zero", [](std::string& f) { f.replace(5 + 2174 + 256, 256, 256, 'v'); }},
      {"a control character in the printer's name", [](std::string& f) { f[5 + 102 + 2] = '\n'; }},
      {"resolution 0", [](std::string& f) { Pose16(f, 6, 0); }},
      {"an empty paper", [](std::string& f) { Pose16(f, 16 + 6, -59); }},
      {"cut short", [](std::string& f) { f.resize(f.size() - 1); }},
  };
  for (const auto& c : cas) {
    // A fresh copy for each row keeps the damage from adding up.
    std::string f = bon;
    c.change(f);
    EXPECT_FALSE(ChargeEnregistrementImpression(f.data(), f.size())) << c.what;
    EXPECT_EQ(OctetsEnregistrementImpression(), defauts) << c.what;
  }
  EXPECT_FALSE(ChargeEnregistrementImpression(nullptr, 0));
}

}  // namespace
