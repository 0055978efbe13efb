/*
 * Checks the handle-to-handle base64 encoder against literal strings, then has the system's base64
 * program decode 64 KiB of pseudo-random bytes. Both tests go through one helper that copies a
 * string into a handle and reads the result back.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "support/FilesAndPrograms.h"
#include "support/TempFolder.h"
#include "toolkit/compress/IxelDataCodecs.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// The result's length comes from GetHandleSize and not from a terminator, so a stray extra byte at
// the end would fail the comparison.
std::string Encode(const std::string& bytes, int16_t line) {
  Handle in = IxelNewHandle(static_cast<int32_t>(bytes.size()), FourCC("test"));
  if (!bytes.empty()) std::memcpy(*in, bytes.data(), bytes.size());
  Handle out = EncodeBase64Handle(in, line);
  EXPECT_NE(out, nullptr);
  std::string s(*out, static_cast<size_t>(GetHandleSize(out)));
  DisposeHandle(out);
  return s;
}

TEST(EncodeBase64Handle, GroupsPaddingAndLines) {
  // A positive line length is rounded up to whole groups of four: 5 breaks after 8 characters. A
  // full last line still gets its CR LF, a padded last group gets none, and 0 or less means no
  // breaks.
  struct Cas {
    const char* bytes;
    int16_t line;
    const char* attendu;
  } const cas[] = {{"abc", 0, "YWJj"},
                   {"a", 0, "YQ=="},
                   {"ab", 0, "YWI="},
                   {"", 0, ""},
                   {"abcdef", 4, "YWJj\r\nZGVm\r\n"},
                   {"abcdefabcdef", 5, "YWJjZGVm\r\nYWJjZGVm\r\n"},
                   {"abcd", 4, "YWJj\r\nZA=="},
                   {"abcdef", -3, "YWJjZGVm"}};
  for (const Cas& c : cas) EXPECT_EQ(Encode(c.bytes, c.line), c.attendu) << c.bytes << " " << c.line;
}

// coreutils base64 decodes what was encoded (told to pass over the line ends' CR).
TEST(EncodeBase64Handle, RandomBytesDecodeWithCoreutils) {
  testsupport::TempFolder dossier;
  std::mt19937 gen(7);
  std::string bytes(65536, 0);
  for (char& b : bytes) b = static_cast<char>(gen());
  testsupport::WriteFileText(dossier.File("b64"), Encode(bytes, 76));
  ASSERT_EQ(testsupport::RunProgram({"base64", "-d", "-i", dossier.File("b64")}, dossier.File("out"), dossier.File("err")),
            0);
  EXPECT_TRUE(testsupport::ReadFileText(dossier.File("out")) == bytes);
}

}  // namespace
