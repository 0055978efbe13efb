// Reading resource files: a hand-made file of the format, the scrambled map,
// the chain of open files and lookups.
#include <gtest/gtest.h>

#include <cstring>

#include "ResTestSupport.h"
#include "toolkit/drawing/IxelByteOrder.h"
#include "toolkit/drawing/IxelPolygonEdges.h"
#include "toolkit/resources/ResourceInternal.h"
#include "toolkit/text/IxelOutlineFonts.h"
#include "toolkit/platform/IxelErrorBox.h"

namespace {

// The terminating zero is left out, since resource data carry none.
Bytes Text(const char* s) { return Bytes(s, s + strlen(s)); }

// The texts of the error reports since the last ClearErrorBoxCapture.
std::string ErrorTexts() {
  char buffer[4096];
  GetErrorBoxCapture(buffer, sizeof buffer);
  return buffer;
}

// The chain of open files is global, so each test empties it at both ends. TearDown runs before
// the members are destroyed, so the files are closed, and written if changed, while the folder
// still exists.
class ResourceRead : public ::testing::Test {
 protected:
  // From an empty chain, whatever files the tests before left open.
  void SetUp() override { CloseAllResFiles(); }
  void TearDown() override { CloseAllResFiles(); }
  TempFolder dir;
};

// Both forms of the file, with a tag and a plain map or without a tag and a scrambled map, must
// give the same results. Each round closes its file, because GetNamedResource searches the whole
// chain and could otherwise be answered by the file of the round before.
TEST_F(ResourceRead, HandMadeFileReadsAsLaidOut) {
  for (bool tagged : {true, false}) {
    SCOPED_TRACE(tagged ? "tagged" : "scrambled");
    std::string path = dir.Sub(tagged ? "hand.rsr" : "scrambled.rsr");
    WriteFile(path, HandMadeFile(tagged));
    int16_t ref = OpenResFile(path.c_str());
    ASSERT_GT(ref, 0);
    EXPECT_EQ(CurResFile(), ref);
    EXPECT_EQ(Count1Types(), 2);
    EXPECT_EQ(Count1Resources(FourCC("TEXT")), 2);

    Handle hello = Get1Resource(FourCC("TEXT"), 128);
    ASSERT_NE(hello, nullptr);
    EXPECT_EQ(HandleBytes(hello), Text("abc"));
    int16_t id = 0;
    ResType type = 0;
    char name[256];
    GetResInfo(hello, &id, &type, name);
    EXPECT_EQ(id, 128);
    EXPECT_EQ(type, FourCC("TEXT"));
    EXPECT_STREQ(name, "Hello");
    // The size on disk is that of the data alone, without the four-byte length word in front.
    EXPECT_EQ(GetResourceSizeOnDisk(hello), 3);

    // Ids are signed, so a negative one must survive the reading of its 16-bit field.
    Handle unnamed = Get1Resource(FourCC("TEXT"), -5);
    ASSERT_NE(unnamed, nullptr);
    EXPECT_EQ(HandleBytes(unnamed), (Bytes{0x01, 0x02}));
    // The type pointer may be null when the caller doesn't need it. The name buffer still holds
    // "Hello", so the empty string shows that an unnamed resource clears it.
    GetResInfo(unnamed, &id, nullptr, name);
    EXPECT_EQ(id, -5);
    EXPECT_STREQ(name, "");

    // The reference read last begins the run.
    EXPECT_EQ(Get1IndResource(FourCC("TEXT"), 1), unnamed);
    EXPECT_EQ(Get1IndResource(FourCC("TEXT"), 2), hello);
    EXPECT_EQ(Get1IndResource(FourCC("TEXT"), 3), nullptr);
    // Indexes count from 1, so 0 is out of range just as 3 is in a run of two.
    EXPECT_EQ(Get1IndResource(FourCC("TEXT"), 0), nullptr);

    // A 'DRVR' name loses its first character.
    Handle drvr = GetNamedResource(FourCC("DRVR"), "Sync");
    ASSERT_NE(drvr, nullptr);
    EXPECT_EQ(HandleBytes(drvr), Text("DRVR"));
    EXPECT_EQ(GetNamedResource(FourCC("DRVR"), ".Sync"), nullptr);
    // Resource names are compared with regard to case: the stored name is "Hello".
    EXPECT_EQ(GetNamedResource(FourCC("TEXT"), "hello"), nullptr);

    // t3 starts at 1 so that the 0 expected for an index past the last type must have been written
    // by the call.
    ResType t1 = 0, t2 = 0, t3 = 1;
    Get1IndType(&t1, 1);
    Get1IndType(&t2, 2);
    Get1IndType(&t3, 3);
    EXPECT_EQ(t1, FourCC("TEXT"));
    EXPECT_EQ(t2, FourCC("DRVR"));
    EXPECT_EQ(t3, 0u);
    EXPECT_EQ(CloseResFile(ref), noErr);
  }
}

TEST_F(ResourceRead, ScrambledBytesWithTagAreReadPlain) {
  // The scrambled map under a tag is taken as plain, and is not a sound map.
  Bytes f = HandMadeFile(false);
  // The tag at offset 16 decides how the map is read, so adding it to a scrambled file makes the
  // reader skip the unscrambling.
  PutBE(&f, 16, FourCC("Ixel"), 4);
  std::string path = dir.Sub("x.rsr");
  WriteFile(path, f);
  EXPECT_EQ(OpenResFile(path.c_str()), kResMapReadFailed);
  EXPECT_EQ(TopResFile(), -1);
}

TEST_F(ResourceRead, ChainSearchAndCurrentFile) {
  std::string a = dir.Sub("a.rsr");
  std::string b = dir.Sub("b.rsr");
  ASSERT_EQ(CreateResFile(a.c_str()), noErr);
  ASSERT_EQ(CreateResFile(b.c_str()), noErr);
  // AddResource puts the resource into the current file, so each file is opened and filled on its
  // own. Closing it writes the additions.
  auto add = [](const char* text, ResType type, int16_t id) {
    Handle h = IxelNewHandle(static_cast<int32_t>(strlen(text)), FourCC("test"));
    memcpy(*h, text, strlen(text));
    AddResource(h, type, id, "");
  };
  int16_t ra = OpenResFile(a.c_str());
  add("in a", FourCC("TEXT"), 1);
  add("shared a", FourCC("TEXT"), 3);
  ASSERT_EQ(CloseResFile(ra), noErr);
  int16_t rb0 = OpenResFile(b.c_str());
  add("in b", FourCC("TEXT"), 2);
  add("shared b", FourCC("TEXT"), 3);
  ASSERT_EQ(CloseResFile(rb0), noErr);

  ra = OpenResFile(a.c_str());
  int16_t rb = OpenResFile(b.c_str());
  // The file opened last gets the next number, becomes current and heads the chain.
  EXPECT_EQ(rb, ra + 1);
  EXPECT_EQ(CurResFile(), rb);
  EXPECT_EQ(TopResFile(), rb);
  EXPECT_EQ(HandleBytes(GetResource(FourCC("TEXT"), 1)), Text("in a"));
  EXPECT_EQ(HandleBytes(GetResource(FourCC("TEXT"), 2)), Text("in b"));
  // Both files hold id 3. The search begins at the current file b, so its copy hides the one in a.
  EXPECT_EQ(HandleBytes(GetResource(FourCC("TEXT"), 3)), Text("shared b"));
  EXPECT_EQ(Get1Resource(FourCC("TEXT"), 1), nullptr);
  // Each file's resources are added up without regard to equal ids, so id 3 counts twice: 2 + 2 =
  // 4. Types are counted once, however many files hold them.
  EXPECT_EQ(CountResources(FourCC("TEXT")), 4);
  EXPECT_EQ(Count1Resources(FourCC("TEXT")), 2);
  EXPECT_EQ(CountTypes(), 1);
  // The file that holds a resource, whichever is current.
  EXPECT_EQ(HomeResFile(GetResource(FourCC("TEXT"), 1)), ra);
  EXPECT_EQ(HomeResFile(GetResource(FourCC("TEXT"), 3)), rb);
  // A handle that belongs to no resource has no home file, and neither has null.
  Handle loose = IxelNewHandle(4, FourCC("test"));
  EXPECT_EQ(HomeResFile(loose), -1);
  IxelDisposeHandle(loose);
  EXPECT_EQ(HomeResFile(nullptr), -1);

  // Reopening under another letter case gives the same file, current unchanged.
  std::string upper = dir.Sub("A.RSR");
  EXPECT_EQ(OpenResFile(upper.c_str()), ra);
  EXPECT_EQ(CurResFile(), rb);
  EXPECT_EQ(FindResFileByName(upper.c_str()), ra);

  // The search runs from the current file towards those opened earlier. With a current, b is out
  // of reach: id 2 isn't found and id 3 comes from a.
  ASSERT_NE(UseResFile(ra), nullptr);
  EXPECT_EQ(GetResource(FourCC("TEXT"), 2), nullptr);
  EXPECT_EQ(HandleBytes(GetResource(FourCC("TEXT"), 3)), Text("shared a"));
  // An unknown number sets the error and leaves the current file as it was.
  EXPECT_EQ(UseResFile(99), nullptr);
  EXPECT_EQ(ResError(), resFNotFound);
  EXPECT_EQ(CurResFile(), ra);

  // Closing the current file makes the chain's first file current.
  CloseResFile(ra);
  EXPECT_EQ(CurResFile(), rb);
}

TEST_F(ResourceRead, UnreadableMatchFallsThroughToEarlierFile) {
  std::string a = dir.Sub("a.rsr");
  std::string b = dir.Sub("b.rsr");
  ASSERT_EQ(CreateResFile(a.c_str()), noErr);
  ASSERT_EQ(CreateResFile(b.c_str()), noErr);
  // Both files get the same type and id with different text, so the bytes returned tell which file
  // answered.
  for (const std::string& p : {a, b}) {
    int16_t r = OpenResFile(p.c_str());
    Handle h = IxelNewHandle(4, FourCC("test"));
    memcpy(*h, p == a ? "AAAA" : "BBBB", 4);
    AddResource(h, FourCC("TEXT"), 7, "");
    ASSERT_EQ(CloseResFile(r), noErr);
  }
  // Damage b's length word so that its data run past the file.
  Bytes bb = ReadFile(b);
  // A new file's data area begins at 256, and this is its only resource, so the length word lies
  // right there. The map stays sound, so the file still opens and the damage shows only when the
  // data are read.
  PutBE(&bb, 256, 1000, 4);
  WriteFile(b, bb);
  OpenResFile(a.c_str());
  OpenResFile(b.c_str());
  EXPECT_EQ(HandleBytes(GetResource(FourCC("TEXT"), 7)), Text("AAAA"));
  // Limited to the current file, the lookup has no earlier file to fall back on.
  EXPECT_EQ(Get1Resource(FourCC("TEXT"), 7), nullptr);
}

// With loading off, a lookup still finds the resource but gives a handle of size 0. Once loading
// is on again, the next lookup reads the data.
TEST_F(ResourceRead, LoadingSwitchGivesEmptyHandleThenData) {
  std::string a = dir.Sub("a.rsr");
  ASSERT_EQ(CreateResFile(a.c_str()), noErr);
  int16_t r = OpenResFile(a.c_str());
  Handle h = IxelNewHandle(3, FourCC("test"));
  memcpy(*h, "xyz", 3);
  AddResource(h, FourCC("TEXT"), 5, "n");
  ASSERT_EQ(CloseResFile(r), noErr);

  OpenResFile(a.c_str());
  SetResLoad(0);
  Handle empty = Get1Resource(FourCC("TEXT"), 5);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(IxelGetHandleSize(empty), 0);
  // The switch is global and must be set back, or later lookups would go on giving empty handles.
  SetResLoad(1);
  Handle full = Get1Resource(FourCC("TEXT"), 5);
  EXPECT_EQ(HandleBytes(full), Text("xyz"));
  char path[2048];
  EXPECT_EQ(GetResourceFilePath(FourCC("TEXT"), 5, path, sizeof(path)), 1);
  EXPECT_EQ(std::string(path), a);

  // Release, detach and ownership.
  EXPECT_EQ(OwnerResFile(full), CurResFile());
  ReleaseResource(full);
  EXPECT_EQ(ResError(), noErr);
  Handle again = Get1Resource(FourCC("TEXT"), 5);
  // From here on the map no longer knows the handle, so asking for its owner or releasing it gives
  // resNotFound, and the caller has to dispose of it.
  DetachResource(again);
  EXPECT_EQ(OwnerResFile(again), -1);
  EXPECT_EQ(ResError(), resNotFound);
  ReleaseResource(again);  // unknown now: not freed
  EXPECT_EQ(ResError(), resNotFound);
  IxelDisposeHandle(again);
}

// A resource added and not yet written has no file to be read back from: released or detached,
// it is found again with its bytes, and a detached handle is the caller's own.
TEST_F(ResourceRead, AnAddedResourceIsFoundAgainAfterAReleaseOrADetach) {
  std::string a = dir.Sub("added.rsr");
  ASSERT_EQ(CreateResFile(a.c_str()), noErr);
  int16_t r = OpenResFile(a.c_str());
  Handle h = IxelNewHandle(3, FourCC("test"));
  memcpy(*h, "abc", 3);
  AddResource(h, FourCC("DITL"), 9, "");
  ReleaseResource(GetResource(FourCC("DITL"), 9));
  Handle kept = GetResource(FourCC("DITL"), 9);
  EXPECT_EQ(HandleBytes(kept), Text("abc"));
  DetachResource(kept);
  EXPECT_EQ(ResError(), noErr);
  Handle again = GetResource(FourCC("DITL"), 9);
  ASSERT_NE(again, nullptr);
  // The detached handle went to the caller, so the map must hold a copy of its own. Disposing of
  // the caller's handle then leaves the resource intact.
  EXPECT_NE(again, kept);
  EXPECT_EQ(HandleBytes(again), Text("abc"));
  IxelDisposeHandle(kept);
  EXPECT_EQ(HandleBytes(GetResource(FourCC("DITL"), 9)), Text("abc"));
  ASSERT_EQ(CloseResFile(r), noErr);
}

TEST_F(ResourceRead, KeepClosedReopensForEachRead) {
  std::string a = dir.Sub("a.rsr");
  ASSERT_EQ(CreateResFile(a.c_str()), noErr);
  int16_t r = OpenResFile(a.c_str());
  Handle h = IxelNewHandle(2, FourCC("test"));
  memcpy(*h, "ok", 2);
  AddResource(h, FourCC("TEXT"), 1, "");
  ASSERT_EQ(CloseResFile(r), noErr);
  r = OpenResFile(a.c_str());
  // The stream is closed at once. Each read opens the file for itself and closes it again, which
  // is why the stream is null both before and after the lookup.
  SetResFileKeepClosed(r, 1);
  EXPECT_EQ(GetResFileMap(r)->stream, nullptr);
  EXPECT_EQ(HandleBytes(Get1Resource(FourCC("TEXT"), 1)), Text("ok"));
  EXPECT_EQ(GetResFileMap(r)->stream, nullptr);
}

TEST_F(ResourceRead, MissingAndShortFiles) {
  EXPECT_EQ(OpenResFile((dir.Sub("none.rsr")).c_str()), -1);
  EXPECT_EQ(ResError(), resFNotFound);
  std::string shortFile = dir.Sub("short.rsr");
  // The header with its tag at 16 to 19 takes 20 bytes, so 19 is one too few.
  WriteFile(shortFile, Bytes(19, 0));
  ClearErrorBoxCapture();
  EXPECT_EQ(OpenResFile(shortFile.c_str()), -1);
  EXPECT_EQ(ErrorTexts(), "Error #1: RSRC file Header read error on '" + shortFile + "'\n");
  EXPECT_EQ(TopResFile(), -1);
}

// Damaged maps are refused whole: every offset and count is checked against
// the map and the file.
TEST_F(ResourceRead, DamagedMapsAreRefused) {
  struct Case {
    const char* what;
    size_t at;       // file offset of the damaged field
    uint32_t value;
    int bytes;
  };
  // The data area starts at 272 and is 21 bytes long: 4 + 3 for "abc", 4 + 2 for the unnamed
  // resource and 4 + 4 for the driver. The map follows with 94 bytes, so the file ends at 387. The
  // last case puts a resource at 272 + 112 = 384, where only 3 bytes remain for a length word of
  // 4.
  const size_t map = 272 + 21;
  const Case cases[] = {
      {"map offset past the file", 4, 100000, 4},
      {"map length past the file", 12, 1000, 4},
      {"map length below its lists", 12, 29, 4},
      {"negative map offset", 4, 0x80000000u, 4},
      {"type list offset past the map", map + 24, 200, 2},
      {"type count past the map", map + 28, 40, 2},
      {"type count below -1", map + 28, 0xFFF0, 2},
      {"reference count past the map", map + 34, 30, 2},
      {"reference list past the map", map + 36, 0x7000, 2},
      {"name offset past the map", map + 48, 500, 2},
      {"name length past the map", map + 82 + 6, 200, 1},
      {"data offset past the file", map + 51, 0xFFFFFF, 3},
      {"data offset at the very end", map + 63, 21 + 94 - 3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh copy for each case, so that just one field is damaged at a time.
    Bytes f = HandMadeFile(true);
    PutBE(&f, c.at, c.value, c.bytes);
    std::string path = dir.Sub("damaged.rsr");
    WriteFile(path, f);
    ClearErrorBoxCapture();
    EXPECT_EQ(OpenResFile(path.c_str()), kResMapReadFailed);
    EXPECT_EQ(ErrorTexts(), "Resource map read error on file : " + path + "\n");
    // A refused file must not stay in the chain.
    EXPECT_EQ(TopResFile(), -1);
  }
}

// Map offsets run to 65535: a type list at 0x8000 of a 32 KiB map reads as any other.
TEST_F(ResourceRead, TypeListBeyond32KiB) {
  std::string path = testsupport::SourceDir() + "/tests/corpus/resource_file/type_list_at_8000.rsr";
  int16_t ref = OpenResFile(path.c_str());
  ASSERT_GT(ref, 0);
  // As a signed 16-bit number this offset would be -32768, so it has to be held and compared as
  // unsigned.
  EXPECT_EQ(GetResFileMap(ref)->typeListOffset, 0x8000);
  EXPECT_EQ(Count1Types(), 2);
  EXPECT_EQ(HandleBytes(Get1Resource(FourCC("TEXT"), 128)), Text("abc"));
  Handle list = GetNamedResource(FourCC("STR#"), "s");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(IxelGetHandleSize(list), 5);
}

TEST_F(ResourceRead, LengthWordPastTheFileLoadsNothing) {
  Bytes f = HandMadeFile(true);
  PutBE(&f, 272, 0x7FFFFFF0, 4);  // "abc" claims 2 GB
  std::string path = dir.Sub("long.rsr");
  WriteFile(path, f);
  ASSERT_GT(OpenResFile(path.c_str()), 0);
  ClearErrorBoxCapture();
  EXPECT_EQ(Get1Resource(FourCC("TEXT"), 128), nullptr);
  EXPECT_EQ(ErrorTexts(), "Erreur lecture datas ressource\n");
  // Only the one resource is affected; the others in the file still load.
  EXPECT_NE(Get1Resource(FourCC("TEXT"), -5), nullptr);
}

TEST_F(ResourceRead, DataThatCannotBeHadAreReported) {
  std::string path = dir.Sub("data.rsr");
  WriteFile(path, HandMadeFile(true));
  ASSERT_GT(OpenResFile(path.c_str()), 0);
  ClearErrorBoxCapture();
  // The failure is set up only after the file is open, so that it strikes the loading of the data
  // and not the map. It is switched off before anything else allocates.
  SetAllocationFailure(1, 2);
  EXPECT_EQ(Get1Resource(FourCC("TEXT"), 128), nullptr);
  SetAllocationFailure(0);
  // The allocator reports first, then the reader.
  EXPECT_EQ(ErrorTexts(), "NewPtr: plus de place memoire\nNo more mem #25446\n");
  // The data come once memory is there again.
  Handle h = Get1Resource(FourCC("TEXT"), 128);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(HandleBytes(h), Text("abc"));
}

// The edge before another is the one that ends where it begins, going round from the first edge to
// the last. Edge 0 begins at 0,0, where edge 3 ends. Edge 2 follows the vertical edge 1, so the
// search goes on to edge 0.
TEST(FindPreviousEdge, SkipsVerticalEdges) {
  // Edges (x1, y1, x2, y2) of a closed outline.
  const int16_t edges[] = {
      0, 0, 10, 0,    // 0
      10, 0, 10, 5,   // 1 vertical
      10, 5, 20, 5,   // 2
      20, 5, 0, 0,    // 3
  };
  EXPECT_EQ(FindPreviousEdge(edges, 4, 0), 3);
  EXPECT_EQ(FindPreviousEdge(edges, 4, 1), 0);
  EXPECT_EQ(FindPreviousEdge(edges, 4, 2), 0);  // the vertical edge 1 is passed over
  // Two separate edges: neither ends at 0,0, so there is no edge before the first and the result
  // is -1.
  const int16_t open[] = {0, 0, 1, 1, 5, 5, 6, 6};
  EXPECT_EQ(FindPreviousEdge(open, 2, 0), -1);
}

}  // namespace

namespace {

class ResourceWrappers : public ::testing::Test {
 protected:
  void TearDown() override { CloseAllResFiles(); }
  TempFolder dir;
};

// A bitmap font is looked for as a FONT resource with the id 128 * font + size. Font 3 in size 12
// has the id 396 and is found; size 10 would need 394, which is absent. The number 0x8005,
// negative as a 16-bit value, is answered with 1 although no resource matches it.
TEST_F(ResourceWrappers, RealFontLooksForFontResources) {
  std::string path = dir.Sub("fonts.rsr");
  ASSERT_EQ(CreateResFile(path.c_str()), noErr);
  OpenResFile(path.c_str());
  Handle h = NouveauHandleTemp(4);
  ASSERT_NE(h, nullptr);
  // A new temporary handle comes filled with zeros.
  EXPECT_EQ(HandleBytes(h), (Bytes{0, 0, 0, 0}));
  AddResource(h, FourCC("FONT"), 3 * 128 + 12, "");
  EXPECT_EQ(RealFont(3, 12), 1);
  EXPECT_EQ(RealFont(3, 10), 0);
  EXPECT_EQ(RealFont(static_cast<int16_t>(0x8005), 10), 1);
  // The wrappers give back the very handle that was added, not a copy.
  EXPECT_EQ(Get1Ressource(FourCC("FONT"), 3 * 128 + 12), h);
  EXPECT_EQ(GetRessource(FourCC("FONT"), 3 * 128 + 12), h);
  EXPECT_EQ(Get1IndRessource(FourCC("FONT"), 1), h);
  char name[256] = "x";
  GetFontName(77, name);
  EXPECT_STREQ(name, "");
}

TEST_F(ResourceWrappers, PngTestAndHandleResize) {
  // Both names end in .png, so it is the content that decides. Four signature bytes are enough; a
  // file of three bytes or a missing one gives 0.
  WriteFile(dir.Sub("a.png"), {0x89, 'P', 'N', 'G', 13, 10});
  WriteFile(dir.Sub("b.png"), {0x89, 'P', 'N'});
  EXPECT_EQ(IsPNGFile((dir.Sub("a.png")).c_str()), 1);
  EXPECT_EQ(IsPNGFile((dir.Sub("b.png")).c_str()), 0);
  EXPECT_EQ(IsPNGFile((dir.Sub("none.png")).c_str()), 0);

  Handle h = NouveauHandleTemp(2);
  EXPECT_EQ(ChangeTailleHandle(h, 10), 1);
  EXPECT_EQ(IxelGetHandleSize(h), 10);
  SetSignaleManqueMemoire(0);
  SetAllocationFailure(1, 4);
  EXPECT_EQ(ChangeTailleHandle(h, 1000000), 0);
  SetAllocationFailure(0);
  // A resize that fails leaves the handle valid and at its old size.
  EXPECT_EQ(IxelGetHandleSize(h), 10);
  EXPECT_EQ(SetSignaleManqueMemoire(1), 1);  // switched on again
  LibereHandle(h);

  // The setter returns the previous state, so the second call gives 0. It also leaves outline
  // fonts on, as the test found them.
  EXPECT_EQ(SetOutlineFontsEnabled(0), 1);
  EXPECT_EQ(UseOutlineFonts(), 0);
  EXPECT_EQ(SetOutlineFontsEnabled(1), 0);
  EXPECT_EQ(UseOutlineFonts(), 1);
}

}  // namespace

namespace {

class ResourceNames : public ::testing::Test {
 protected:
  void TearDown() override { CloseAllResFiles(); }
  TempFolder dir;
};

// Files opened by a relative name, with a folder part or with a four-letter
// extension stay reachable after the current folder changes.
TEST_F(ResourceNames, RelativeNamesAndTheExtensionRule) {
  ASSERT_EQ(mkdir((dir.Sub("sub")).c_str(), 0777), 0);
  for (const char* name : {"rel.rsr", "sub/deep.rsr"}) {
    std::string path = dir.Sub(name);
    ASSERT_EQ(CreateResFile(path.c_str()), noErr);
    int16_t r = OpenResFile(path.c_str());
    Handle h = IxelNewHandle(1, FourCC("test"));
    **h = 'k';
    AddResource(h, FourCC("TEXT"), 1, "");
    ASSERT_EQ(CloseResFile(r), noErr);
  }
  ASSERT_EQ(chdir(dir.path.c_str()), 0);
  int16_t rel = OpenResFile("rel.rsrc");  // opened as rel.rsr
  ASSERT_GT(rel, 0);
  int16_t deep = OpenResFile("sub/deep.rsr");
  ASSERT_GT(deep, 0);
  EXPECT_STREQ(GetResFileMap(deep)->fileName, "deep.rsr");
  // With the root as current folder, the relative names used for opening no longer lead to the
  // files. Only a path made absolute at opening time can still reach them.
  ASSERT_EQ(chdir("/"), 0);
  for (int16_t r : {rel, deep}) {
    // Keeping the file closed forces each read to open it again by its stored path; an open stream
    // would work whatever the folder.
    SetResFileKeepClosed(r, 1);
    UseResFile(r);
    EXPECT_EQ(HandleBytes(Get1Resource(FourCC("TEXT"), 1)), (Bytes{'k'}));
    // A rewrite lands on the file itself, not in the current folder.
    ChangedResource(Get1Resource(FourCC("TEXT"), 1));
    EXPECT_EQ(UpdateResFile(r), noErr);
  }
  EXPECT_TRUE(Exists(dir.Sub("rel.rsr")));
  EXPECT_TRUE(Exists(dir.Sub("sub/deep.rsr")));
  EXPECT_FALSE(Exists("/rel.rsrc.tmp"));
  CloseAllResFiles();
  ASSERT_EQ(chdir(dir.path.c_str()), 0);
  // Opening succeeds again after the rewrite, so the file written from the other folder is whole.
  EXPECT_GT(OpenResFile("sub/deep.rsr"), 0);
}

}  // namespace
