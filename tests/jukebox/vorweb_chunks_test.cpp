// The VorWeb chunk layer: header and tagged-value bytes, the list rule and its zipping, the
// bounded search and the dump.
#include "jukebox/VorWebChunks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/files/CompressionBlocs.h"
#include "jukebox/ExportVorWeb.h"
#include "support/FluxBytes.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

using Octets = std::vector<unsigned char>;

// Builds the expected 13-byte header by hand: 8 bytes of type padded with zeros, 1 of kind, then
// the payload length in big-endian order. For "Data", 0, 3 the last byte is 3. A type longer than
// 8 characters would be cut.
Octets Entete(const char* type, unsigned char kind, uint32_t n) {
  Octets o(type, type + std::strlen(type));
  o.resize(8, 0);
  o.push_back(kind);
  for (int s = 24; s >= 0; s -= 8) o.push_back(static_cast<unsigned char>(n >> s));
  return o;
}

// The left side is taken by value and extended, so chained sums build the expected bytes without
// changing their operands.
Octets operator+(Octets a, const Octets& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
Octets Txt(const std::string& s) { return Octets(s.begin(), s.end()); }

// Reads the payload length back from a header starting at the given position. At least 13 bytes
// must follow that position, which is why callers check the size first.
uint32_t Longueur(const Octets& o, size_t at = 0) {
  return (uint32_t{o[at + 9]} << 24) | (uint32_t{o[at + 10]} << 16) | (uint32_t{o[at + 11]} << 8) | o[at + 12];
}

bool Vide(void*) { return true; }
bool UnLong(void*) { return WriteLongChunk(7); }
// A list's content callback receives a single untyped pointer, so this carries the settings down
// to a nested list.
struct Imbrique {
  ReglagesVorWeb* r;
};
// The inner list is written with the same settings as the outer one, so both share the depth
// counter that decides whether to zip.
bool PictureDedans(void* p) {
  return WriteListVorWeb("Picture", 0, UnLong, nullptr, static_cast<Imbrique*>(p)->r);
}

TEST(VorWebChunks, TaggedValuesAndHeadersHaveTheirExactBytes) {
  // Length 15 is 2 bytes of name length, 8 for "platform" and 5 for "linux"; neither string has an
  // ending zero.
  EXPECT_EQ(testsupport::BytesEcrits([] { EXPECT_TRUE(WriteTagStr("platform", "linux")); }),
            (Entete("TagStr", 0, 15) + Octets{0, 8} + Txt("platform") + Txt("linux")));
  // An empty value writes no chunk at all, not a chunk with an empty text.
  EXPECT_TRUE(testsupport::BytesEcrits([] { EXPECT_TRUE(WriteTagStr("title", "")); }).empty());
  const Octets l = testsupport::BytesEcrits([] { EXPECT_TRUE(WriteTagLong("uniqueId", -5)); });
  // The 13-byte header is followed by 14 bytes: 2 of name length, 8 for "uniqueId" and 4 for the
  // number. In big-endian two's complement, -5 ends in 0xfb.
  EXPECT_EQ(l.size(), 27u);
  EXPECT_EQ(Longueur(l), 14u);
  EXPECT_EQ(Octets(l.end() - 4, l.end()), (Octets{0xff, 0xff, 0xff, 0xfb}));
  // An 8-character name fills the field; a short one is padded with zeros.
  ReglagesVorWeb r{};
  EXPECT_EQ((testsupport::BytesEcrits([&] { WriteListVorWeb("AreaTime", 0, Vide, nullptr, &r); })),
            Entete("AreaTime", 1, 0));
  EXPECT_EQ((testsupport::BytesEcrits([&] { WriteListVorWeb("Anno", 0, Vide, nullptr, &r); })), Entete("Anno", 1, 0));
  EXPECT_EQ((testsupport::BytesEcrits([] { WriteFrameChunk(1, 2, 3, -1); })),
            (Entete("Frame", 0, 16) + Octets{0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0xff, 0xff, 0xff, 0xff}));
  Handle h = IxelNewHandle(3, FourCC("test"));
  std::memcpy(*h, "abc", 3);
  EXPECT_EQ(testsupport::BytesEcrits([&] { WriteChunkType("Data", h); }), Entete("Data", 0, 3) + Txt("abc"));
  // A null handle still gives a chunk, with length 0, unlike the empty text above.
  EXPECT_EQ(testsupport::BytesEcrits([] { WriteChunkType("Data", nullptr); }), Entete("Data", 0, 0));
  // WriteChunkType leaves the handle with its caller, so it is released here.
  // WriteChunkTypeTaking, used further down, takes it over.
  IxelDisposeHandle(h);
}

TEST(VorWebChunks, ListsZipOnlyAtTheOutermostAcceptedLevel) {
  ReglagesVorWeb r{};
  r.compressData = 1;
  // Kind 2 marks a zipped list, and its payload after the 13-byte header is what DecodeAR unpacks.
  // Even an empty list is zipped, and unpacks to zero bytes.
  const Octets zippe = testsupport::BytesEcrits([&] { EXPECT_TRUE(WriteListVorWeb("Lyrics", 0, Vide, nullptr, &r)); });
  ASSERT_GE(zippe.size(), 13u);
  EXPECT_EQ(zippe[8], 2);
  Handle plat = DecodeAR(zippe.data() + 13, static_cast<int32_t>(Longueur(zippe)));
  ASSERT_NE(plat, nullptr);
  EXPECT_EQ(IxelGetHandleSize(plat), 0);
  IxelDisposeHandle(plat);

  // A Picture inside a zipped AreaList is plain: the unpacked bytes hold its kind 1.
  Imbrique ctx{&r};
  const Octets o = testsupport::BytesEcrits([&] { EXPECT_TRUE(WriteListVorWeb("AreaList", 0, PictureDedans, &ctx, &r)); });
  ASSERT_GE(o.size(), 13u);
  EXPECT_EQ(o[8], 2);
  // The depth counter must be back at 0 after the list, or the next one written with these
  // settings would be taken for a nested one and left plain.
  EXPECT_EQ(r.zipDepth, 0);
  Handle dedans = DecodeAR(o.data() + 13, static_cast<int32_t>(Longueur(o)));
  ASSERT_NE(dedans, nullptr);
  const Octets d(reinterpret_cast<unsigned char*>(*dedans),
                 reinterpret_cast<unsigned char*>(*dedans) + IxelGetHandleSize(dedans));
  IxelDisposeHandle(dedans);
  // The inner Picture has length 17: the 13-byte header of its Long and the 4 bytes of the value.
  EXPECT_EQ(d, (Entete("Picture", 1, 17) + Entete("Long", 0, 4) + Octets{0, 0, 0, 7}));

  // Without compressData the same list is plain.
  r.compressData = 0;
  EXPECT_EQ((testsupport::BytesEcrits([&] { WriteListVorWeb("Lyrics", 0, UnLong, nullptr, &r); })[8]), 1);

  // For most types the name settles the answer; for "File" the second argument does, with Fmid
  // zipped but Fmxl and Fvor not.
  struct Cas {
    const char* type;
    OSType kind;
    bool zipped;
  } cas[] = {{"Picture", 0, true},          {"AreaList", 0, true},           {"Header", 0, false},
             {"File", FourCC("Fmxl"), false}, {"File", FourCC("Fvor"), false}, {"File", FourCC("Fmid"), true},
             {"Score", 0, false}};
  for (const Cas& c : cas) EXPECT_EQ(IsChunkZipped(c.type, c.kind), c.zipped) << c.type;
}

// The counter has to come down on the failure path too, since the same settings serve for the
// lists that follow.
TEST(VorWebChunks, AFailedContentFailsTheListAndLowersTheCounter) {
  ReglagesVorWeb r{};
  r.compressData = 1;
  testsupport::BytesEcrits([&] {
    EXPECT_FALSE(WriteListVorWeb("NoteList", 0, [](void*) { return false; }, nullptr, &r));
  });
  EXPECT_EQ(r.zipDepth, 0);
}

// Writes Long 7, an "SvgFile" of a handle it hands over, Long 9; fails at the end when asked.
struct Remise {
  ReglagesVorWeb* r;
  bool echoue;
};
// The payload has chunks on both sides, so its position can be checked. The failure is tested last
// in the chain, after the handle has been handed over.
bool RemetCharge(void* p) {
  auto* c = static_cast<Remise*>(p);
  // Eleven bytes are the ten characters of the text and its ending zero, which the expected
  // payload also contains.
  Handle h = IxelNewHandle(11, FourCC("test"));
  std::memcpy(*h, "<svg>pages", 11);
  return WriteLongChunk(7) && WriteChunkTypeTaking("SvgFile", h, c->r) && WriteLongChunk(9) && !c->echoue;
}
bool RemetDansPicture(void* p) {
  return WriteListVorWeb("Picture", 0, RemetCharge, p, static_cast<Remise*>(p)->r);
}

// Unpacks the payload of a zipped chunk, skipping its 13-byte header. A failed unpacking gives an
// empty vector, which cannot match the non-empty contents the test expects.
Octets Deballe(const Octets& o) {
  Handle h = DecodeAR(o.data() + 13, static_cast<int32_t>(Longueur(o)));
  if (h == nullptr) return {};
  const Octets d(reinterpret_cast<unsigned char*>(*h), reinterpret_cast<unsigned char*>(*h) + IxelGetHandleSize(h));
  IxelDisposeHandle(h);
  return d;
}

TEST(VorWebChunks, APayloadHandedOverLandsAtItsPlace) {
  const Octets contenu = Entete("Long", 0, 4) + Octets{0, 0, 0, 7} + Entete("SvgFile", 0, 11) +
                         Octets{'<', 's', 'v', 'g', '>', 'p', 'a', 'g', 'e', 's', 0} + Entete("Long", 0, 4) +
                         Octets{0, 0, 0, 9};
  ReglagesVorWeb r{};
  Remise c{&r, false};
  // Zipped: the payload is put back between the chunks written before and after it.
  r.compressData = 1;
  const Octets zippe = testsupport::BytesEcrits([&] { EXPECT_TRUE(WriteListVorWeb("Picture", 0, RemetCharge, &c, &r)); });
  ASSERT_GE(zippe.size(), 13u);
  EXPECT_EQ(zippe[8], 2);
  EXPECT_EQ(Deballe(zippe), contenu);
  // Inside a plain list inside the zipped one, and in a plain list, it is written in place.
  const Octets imbrique =
      testsupport::BytesEcrits([&] { EXPECT_TRUE(WriteListVorWeb("AreaList", 0, RemetDansPicture, &c, &r)); });
  ASSERT_GE(imbrique.size(), 13u);
  // The outer list is zipped and the inner Picture is plain, so unpacking once must give the
  // Picture's header followed by the same contents as before.
  EXPECT_EQ(Deballe(imbrique), Entete("Picture", 1, static_cast<uint32_t>(contenu.size())) + contenu);
  r.compressData = 0;
  EXPECT_EQ(testsupport::BytesEcrits([&] { EXPECT_TRUE(WriteListVorWeb("Picture", 0, RemetCharge, &c, &r)); }),
            Entete("Picture", 1, static_cast<uint32_t>(contenu.size())) + contenu);
  // A content failing after the hand-over fails the list and leaves nothing behind.
  r.compressData = 1;
  c.echoue = true;
  testsupport::BytesEcrits([&] { EXPECT_FALSE(WriteListVorWeb("Picture", 0, RemetCharge, &c, &r)); });
  // The settings must hold no handed-over payload once the list has failed, or the next list
  // written with them would inherit it.
  EXPECT_EQ(r.zipTail, nullptr);
  EXPECT_EQ(r.zipTailOpen, 0);
  EXPECT_EQ(r.zipDepth, 0);
}

// A list holding three TagStr (name "a", "name", "name") and a Long.
Octets Arbre() {
  const Octets enfants = Entete("TagStr", 0, 4) + Octets{0, 1} + Txt("a") + Txt("x") + Entete("TagStr", 0, 9) +
                         Octets{0, 4} + Txt("name") + Txt("one") + Entete("TagStr", 0, 9) + Octets{0, 4} +
                         Txt("name") + Txt("two") + Entete("Long", 0, 4) + Octets{0, 0, 0, 9};
  return Entete("Vorweb", 1, static_cast<uint32_t>(enfants.size())) + enfants;
}

TEST(VorWebChunks, FindChunkEntersTheNthChunkOfTheTypeAndName) {
  ChunkCursor racine = CursorOverBytes(Arbre());
  ASSERT_TRUE(FindChunk(&racine, "Vorweb", nullptr, 0));
  // A successful search moves the cursor inside the chunk it found. Each new search therefore
  // starts from a copy of the root cursor.
  ChunkCursor c = racine;
  ASSERT_TRUE(FindChunk(&c, "TagStr", "name", 0));
  EXPECT_EQ(ChunkText(c), "one");
  c = racine;
  // The index counts only chunks matching both type and name: index 1 gives "two", the third
  // TagStr of the list.
  ASSERT_TRUE(FindChunk(&c, "TagStr", "name", 1));
  EXPECT_EQ(ChunkText(c), "two");
  EXPECT_FALSE(FindChunk(&c, "Long", nullptr, 0));  // inside a data element
  c = racine;
  EXPECT_FALSE(FindChunk(&c, "TagStr", "name", 2));
  c = racine;
  ASSERT_TRUE(FindChunk(&c, "Long", nullptr, 0));
  EXPECT_EQ(ChunkLong(c, 0), 9);
  // The payload holds a single 4-byte number, so asking for a second one gives 0 instead of
  // reading beyond it.
  EXPECT_EQ(ChunkLong(c, 1), 0);
}

TEST(VorWebChunks, FindChunkNeverReadsPastTheBytes) {
  const Octets bon = Arbre();
  // Each case breaks one length or kind. Twelve bytes is one short of a header, and the third case
  // announces a 200-byte name in a payload of two bytes.
  struct Cas {
    const char* what;
    Octets bytes;
  } cas[] = {
      {"header cut at 12 bytes", Octets(bon.begin(), bon.begin() + 12)},
      {"payload longer than the bytes", Entete("Vorweb", 1, 1000) + Octets(20, 0)},
      {"name longer than the payload", Entete("Vorweb", 1, 15) + Entete("TagStr", 0, 2) + Octets{0, 200}},
      {"unknown kind", Entete("Vorweb", 7, 0)},
      {"zipped list that does not unpack", Entete("Vorweb", 2, 8) + Octets{0, 0, 1, 0, 0, 0, 0, 0}},
  };
  for (const Cas& k : cas) {
    ChunkCursor c = CursorOverBytes(k.bytes);
    // A damaged root may be refused at once or still be entered; both are accepted. Once inside,
    // the search for a child must fail.
    if (FindChunk(&c, "Vorweb", nullptr, 0)) {
      EXPECT_FALSE(FindChunk(&c, "TagStr", "a", 0)) << k.what;
    }
  }
  // A cut inside the last child still lets the first ones be found.
  Octets coupe(bon.begin(), bon.end() - 2);
  ChunkCursor c = CursorOverBytes(coupe);
  // The root's header now announces two bytes more than remain, so the search refuses the root
  // itself and never reaches its children.
  EXPECT_FALSE(FindChunk(&c, "Vorweb", nullptr, 0));
}

TEST(VorWebChunks, ACopyKeptBeforeEnteringAZippedListStaysValid) {
  ReglagesVorWeb r{};
  r.compressData = 1;
  const Octets o = testsupport::BytesEcrits([&] {
    WriteListVorWeb("Vorweb", 0, [](void*) { return WriteTagStr("version", "0.0.3"); }, nullptr, &r);
    WriteListVorWeb("Lyrics", 0, [](void*) { return WriteTagStr("name", "la"); }, nullptr, &r);
  });
  ChunkCursor racine = CursorOverBytes(o);
  // This copy still stands before both lists, so it can later find the first one although another
  // copy has meanwhile gone into the second.
  ChunkCursor garde = racine;
  ChunkCursor c = racine;
  ASSERT_TRUE(FindChunk(&c, "Lyrics", nullptr, 0));
  ChunkCursor dedans = c;
  racine = ChunkCursor{};  // the cursor the search came from is gone
  // The search still works after the original cursor was cleared, so a copy must itself keep the
  // unpacked bytes of the zipped list alive.
  ASSERT_TRUE(FindChunk(&dedans, "TagStr", "name", 0));
  EXPECT_EQ(ChunkText(dedans), "la");
  ASSERT_TRUE(FindChunk(&garde, "Vorweb", nullptr, 0));
  ASSERT_TRUE(FindChunk(&garde, "TagStr", "version", 0));
  EXPECT_EQ(ChunkText(garde), "0.0.3");
}

TEST(VorWebChunks, TheDumpMarksZippedListsAndIndentsTheirChildren) {
  ReglagesVorWeb r{};
  r.compressData = 1;
  const Octets o = testsupport::BytesEcrits([&] {
    WriteListVorWeb("Lyrics", 0, [](void*) { return WriteTagLong("n", 3) && WritePairChunk("Time", 1, 500); },
                    nullptr, &r);
  });
  std::string dump;
  EXPECT_TRUE(DumpChunks(0, o.data(), static_cast<int32_t>(o.size()), false, &dump));
  const size_t ligne = dump.find('\n');
  EXPECT_NE(dump.find("{Zipped}"), std::string::npos);
  // The mark has to stand before the first line break, that is on the line of the list itself and
  // not on a child's.
  EXPECT_LT(dump.find("{Zipped}"), ligne);
  // Length 7 is 2 bytes of name length, 1 for "n" and 4 for the number; the Time pair takes two
  // 4-byte numbers, 8 in all.
  EXPECT_NE(dump.find("\n      TagLong  7 [Tag 'n' val=3]"), std::string::npos) << dump;
  EXPECT_NE(dump.find("\n      Time  8 [1,500]"), std::string::npos) << dump;
  // Twelve bytes cannot hold the 13-byte header, so the dump has to report failure.
  EXPECT_FALSE(DumpChunks(0, o.data(), 12, false, &dump));
}

}  // namespace
