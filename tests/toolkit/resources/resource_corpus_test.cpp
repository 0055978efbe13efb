// Damaged resource files: every file of a corpus of damaged files is opened
// and every resource read; nothing may crash or read out of bounds (the
// sanitizers of ./test.sh watch). What the writer writes must read back.
#include <gtest/gtest.h>

#include <cstring>
#include <dirent.h>

#include "ResTestSupport.h"
#include "toolkit/strings/StringLists.h"

namespace {

struct Rng {
  uint64_t s;
  uint32_t Next() {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return static_cast<uint32_t>(s >> 11);
  }
  uint32_t Below(uint32_t n) { return n ? Next() % n : 0; }
};

// A writer-made file with several types, names and an empty resource.
Bytes WrittenSeed(const TempFolder& dir) {
  std::string path = dir.Sub("seed.rsr");
  CreateResFile(path.c_str());
  int16_t ref = OpenResFile(path.c_str());
  auto add = [](const Bytes& b, ResType type, int16_t id, const char* name) {
    Handle h = IxelNewHandle(static_cast<int32_t>(b.size()), FourCC("test"));
    if (!b.empty()) memcpy(*h, b.data(), b.size());
    AddResource(h, type, id, name);
  };
  add({0, 3, 1, 'a', 0, 2, 'b', 'c'}, FourCC("STR#"), 1000, "Messages");
  add({0, 1, 0}, FourCC("STR#"), 1001, "");
  add({}, FourCC("TEXT"), 1, "empty");
  add(Bytes(300, 0x41), FourCC("TEXT"), 2, "");
  add({1, 2, 3}, FourCC("DRVR"), -7, ".Drv");
  add({9}, FourCC("PICT"), 128, "pict");
  CloseResFile(ref);
  return ReadFile(path);
}

// Opens path and reads everything through every lookup; false when the
// file was refused.
bool ReadEverything(const std::string& path, bool rewrite) {
  int16_t ref = OpenResFile(path.c_str());
  if (ref <= 0) return false;
  int16_t types = Count1Types();
  for (int16_t t = 1; t <= types; ++t) {
    ResType type = 0;
    Get1IndType(&type, t);
    int16_t count = Count1Resources(type);
    for (int16_t i = 0; i <= count + 1; ++i) {
      Handle h = Get1IndResource(type, i);
      int16_t id = 0;
      char name[256];
      GetIndResInfo(type, i, &id, name);
      if (!h) continue;
      GetResInfo(h, &id, nullptr, name);
      GetResourceSizeOnDisk(h);
      if (name[0]) GetNamedResource(type, name);
      GetResource(type, id);
      if (type == FourCC("STR#")) {
        char s[766];
        for (int16_t n = 0; n < 8; ++n) GetIndStringUTF8(s, id, n);
        GetIndString(s, id, 32767);
      }
    }
  }
  SetResLoad(0);
  Get1IndResource(FourCC("TEXT"), 1);
  SetResLoad(1);
  if (rewrite) {
    Handle first = nullptr;
    ResType type = 0;
    Get1IndType(&type, 1);
    if (type) first = Get1IndResource(type, 1);
    if (first && *first) ChangedResource(first);
    else if (ResourceMap* map = GetResFileMap(ref)) map->changed = 1;
    OSErr written = CloseResFile(ref);
    if (written == noErr) {
      int16_t again = OpenResFile(path.c_str());
      EXPECT_GT(again, 0) << "a rewritten file must open";
      if (again > 0) CloseResFile(again);
    }
    return true;
  }
  CloseResFile(ref);
  return true;
}

Bytes Mutate(const Bytes& seed, Rng* rng) {
  Bytes b = seed;
  switch (rng->Below(6)) {
    case 0:  // truncated
      b.resize(rng->Below(static_cast<uint32_t>(b.size()) + 1));
      break;
    case 1:  // a few bytes changed anywhere
      for (uint32_t n = 1 + rng->Below(8); n > 0 && !b.empty(); --n)
        b[rng->Below(static_cast<uint32_t>(b.size()))] = static_cast<unsigned char>(rng->Next());
      break;
    case 2: {  // bytes changed inside the map
      uint32_t mapStart = b.size() > 20 ? (uint32_t(b[4]) << 24 | b[5] << 16 | b[6] << 8 | b[7]) : 0;
      if (mapStart >= b.size()) mapStart = 0;
      for (uint32_t n = 1 + rng->Below(4); n > 0 && b.size() > mapStart; --n)
        b[mapStart + rng->Below(static_cast<uint32_t>(b.size() - mapStart))] =
            static_cast<unsigned char>(rng->Next());
      break;
    }
    case 3: {  // a header field set to an extreme value
      static const uint32_t extremes[] = {0, 1, 0x7FFFFFFF, 0x80000000u, 0xFFFFFFFFu, 255, 256, 30, 29};
      if (b.size() >= 16) PutBE(&b, 4 * rng->Below(4), extremes[rng->Below(9)], 4);
      break;
    }
    case 4:  // the tag removed: the map goes through the descrambler
      if (b.size() >= 20) PutBE(&b, 16, rng->Next(), 4);
      break;
    default: {  // random bytes behind a plausible header
      b.assign(rng->Below(600), 0);
      for (unsigned char& c : b) c = static_cast<unsigned char>(rng->Next());
      if (b.size() >= 20 && rng->Below(2)) {
        PutBE(&b, 0, 256, 4);
        PutBE(&b, 16, FourCC("Ixel"), 4);
      }
    }
  }
  return b;
}

TEST(ResourceCorpus, DamagedFilesReadSafely) {
  TempFolder dir;
  std::vector<Bytes> seeds = {HandMadeFile(true), HandMadeFile(false), WrittenSeed(dir)};
  Bytes program = ReadFile(testsupport::BinaryDir() + "/resources/Tessaro.rsr");
  if (!program.empty()) seeds.push_back(program);

  // Checked-in damaged files.
  std::string corpus = testsupport::SourceDir() + "/tests/toolkit/resources/corpus";
  if (DIR* d = opendir(corpus.c_str())) {
    while (struct dirent* e = readdir(d)) {
      if (e->d_name[0] == '.') continue;
      std::string p = corpus + "/" + e->d_name;
      SCOPED_TRACE(p);
      std::string copy = dir.Sub("corpus.rsr");
      WriteFile(copy, ReadFile(p));
      ReadEverything(copy, true);
    }
    closedir(d);
  }

  Rng rng{0x9E3779B97F4A7C15ull};
  std::string path = dir.Sub("damaged.rsr");
  const int rounds = 6000;
  int opened = 0;
  for (int round = 0; round < rounds; ++round) {
    const Bytes& seed = seeds[rng.Below(static_cast<uint32_t>(seeds.size()))];
    Bytes b = Mutate(seed, &rng);
    if (rng.Below(3) == 0) b = Mutate(b, &rng);
    WriteFile(path, b);
    if (ReadEverything(path, round % 5 == 0)) ++opened;
    ASSERT_EQ(TopResFile(), -1);
  }
  // Enough of the damaged files open for their resources to be read.
  EXPECT_GT(opened, rounds / 5);
}

}  // namespace
