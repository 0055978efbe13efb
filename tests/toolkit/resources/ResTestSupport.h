// Helpers of the resource tests: a temporary folder and byte-level files.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "support/FilesAndPrograms.h"
#include "support/TempFolder.h"
#include "support/TestEnvironment.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelResources.h"

using testsupport::Bytes;
using testsupport::PutBE;
using testsupport::ReadFile;
using testsupport::WriteFile;



using testsupport::TempFolder;

inline bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

inline ino_t Inode(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

inline Bytes HandleBytes(Handle h) {
  if (!h || !*h) return {};
  int32_t n = IxelGetHandleSize(h);
  return Bytes(reinterpret_cast<unsigned char*>(*h), reinterpret_cast<unsigned char*>(*h) + n);
}

#include "toolkit/drawing/ScrambleBytes.h"
#include "toolkit/resources/ResourceInternal.h"

// A file laid out byte by byte: data area at 272 (not 256), two types,
// 'TEXT' with a named and an unnamed resource, 'DRVR' with ".Sync".
inline Bytes HandMadeFile(bool tagged) {
  Bytes f(272, 0);
  const size_t data = 272;
  // Data records: "abc", 01 02, "DRVR".
  PutBE(&f, data + 0, 3, 4);
  f.insert(f.end(), {'a', 'b', 'c'});
  PutBE(&f, data + 7, 2, 4);
  f.insert(f.end(), {0x01, 0x02});
  PutBE(&f, data + 13, 4, 4);
  f.insert(f.end(), {'D', 'R', 'V', 'R'});
  const uint32_t dataLength = 21;
  const size_t map = data + dataLength;
  Bytes m(24, 0x5A);           // text tag, never read
  PutBE(&m, 24, 28, 2);        // type list offset
  PutBE(&m, 26, 82, 2);        // name list offset: 28 + 2 + 16 + 36
  PutBE(&m, 28, 1, 2);         // two types
  PutBE(&m, 30, FourCC("TEXT"), 4);
  PutBE(&m, 34, 1, 2);         // two resources
  PutBE(&m, 36, 18, 2);        // references at 28 + 18
  PutBE(&m, 38, FourCC("DRVR"), 4);
  PutBE(&m, 42, 0, 2);         // one resource
  PutBE(&m, 44, 42, 2);        // references at 28 + 42
  // 'TEXT' 128 "Hello", attributes 0x20, data offset 0.
  PutBE(&m, 46, 128, 2);
  PutBE(&m, 48, 0, 2);
  PutBE(&m, 50, 0x20, 1);
  PutBE(&m, 51, 0, 3);
  PutBE(&m, 54, 0, 4);
  // 'TEXT' -5, no name, data offset 7.
  PutBE(&m, 58, static_cast<uint16_t>(-5), 2);
  PutBE(&m, 60, 0xFFFF, 2);
  PutBE(&m, 62, 0, 1);
  PutBE(&m, 63, 7, 3);
  PutBE(&m, 66, 0, 4);
  // 'DRVR' 1 ".Sync", data offset 13, reserved bytes not zero.
  PutBE(&m, 70, 1, 2);
  PutBE(&m, 72, 6, 2);
  PutBE(&m, 74, 0, 1);
  PutBE(&m, 75, 13, 3);
  PutBE(&m, 78, 0xDEADBEEF, 4);
  const char names[] = "\5Hello\5.Sync";
  m.insert(m.end(), names, names + 12);
  if (!tagged) {
    SeedScrambleBytes(kResScrambleSeed[0], kResScrambleSeed[1], kResScrambleSeed[2]);
    for (unsigned char& b : m) b ^= NextScrambleByte();
  }
  f.insert(f.end(), m.begin(), m.end());
  PutBE(&f, 0, data, 4);
  PutBE(&f, 4, static_cast<uint32_t>(map), 4);
  PutBE(&f, 8, dataLength, 4);
  PutBE(&f, 12, static_cast<uint32_t>(m.size()), 4);
  if (tagged) PutBE(&f, 16, FourCC("Ixel"), 4);
  return f;
}

// Closes every open resource file, so that each test starts from none.
inline void CloseAllResFiles() {
  while (TopResFile() != -1) CloseResFile(TopResFile());
}
