/*
 * Checks the script type registry and the common getter and setter frame used by script types. The
 * registry tests compare tags and names across script states and read the messages of refused
 * accesses. The frame tests add two probe types: a script access enters a thin function such as
 * ClefGet, goes to ScriptFrameGet or ScriptFrameSet with that type's frame, and comes back to
 * small callbacks that work on gTypes. The fixture must reset gTypes and set the registration hook
 * before a script runs, because registration stores the tags there.
 */
#include <lua5.1/lua.hpp>

#include "script/objects/ScriptFrame.h"
#include "script/objects/ScriptRegistry.h"
#include "script/objects/ScriptTypes.h"
#include "support/ScriptRun.h"
#include "toolkit/core/IxelHooks.h"
#include "script/tools/KeywordDictionary.h"

namespace {

// Registry orders start at 1, so the type at order n lands at index n - 1. The three tags added at
// the end lie beyond the ordered part, and the increasing-order check does not reach them.
std::vector<int32_t> KeptTags() {
  std::vector<int32_t> tags;
  for (int order = 1; order <= ScriptTypeCount(); ++order) tags.push_back(ScriptTypeTag(ScriptTypeNameAt(order)));
  tags.push_back(ScriptTagCommentReadOnly());
  tags.push_back(ScriptTagPageSetupReadOnly());
  tags.push_back(ScriptTagDialogItemHandler());
  return tags;
}

TEST(ScriptRegistryTest, EveryStateGivesEveryTypeTheSameTag) {
  ScriptState* first = NewScriptState(true, false);
  ASSERT_NE(first, nullptr);
  const std::vector<int32_t> tags = KeptTags();
  // The first state stays open while the second is made, so the comparison covers two states
  // living side by side.
  ScriptState* second = NewScriptState(true, false);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(KeptTags(), tags);
  // The count is fixed here and again as the loop's bound below; both must change when a type is
  // added to the registry.
  EXPECT_EQ(ScriptTypeCount(), 54);
  // Tags are distinct and follow the registry's order.
  for (int order = 2; order <= 54; ++order) EXPECT_GT(tags[order - 1], tags[order - 2]) << ScriptTypeNameAt(order);
  const ScriptRunResult a = RunTestScript("return type(Application), type(Midi), type(NeuralNetwork)", first);
  const ScriptRunResult b = RunTestScript("return type(Application), type(Midi), type(NeuralNetwork)", second);
  EXPECT_EQ(a.values, b.values);
  CloseScriptState(second);
  CloseScriptState(first);
}

TEST(ScriptRegistryTest, TypeAndTheNamesOfTags) {
  const ScriptRunResult r = RunTestScript(
      "return type(Application), type({}), type(EngraverSetupReadOnly), type(CommentReadOnly),"
      " type(PageSetupReadOnly), type(Storage_Area), type(rawget(_G, 'Storage Area')), type(1), type(nil),"
      " pcall(type)");
  ASSERT_EQ(r.code, 0) << r.error;
  // Ten expressions give eleven values, because pcall returns both false and the message.
  // Storage_Area is nil since the global's name has a space, which is why the script fetches it
  // with rawget.
  const std::vector<std::string> expected = {"Application", "table", "userdata", "Comment Read Only",
                                             "PageSetup Read Only", "nil", "StorageArea", "number", "nil",
                                             "false", "type() failed. Value expected"};
  EXPECT_EQ(r.values, expected);

  ScriptState* s = NewScriptState(true, false);
  ASSERT_NE(s, nullptr);
  EXPECT_STREQ(ScriptTypeName(0), "???");
  EXPECT_STREQ(ScriptTypeName(ScriptTagDialogItemHandler()), "???");
  EXPECT_STREQ(ScriptTypeName(ScriptTagTarget()), "Target");
  struct Case {
    const char* name;
    int32_t tag;
  } const cases[] = {{"Target", ScriptTagTarget()},
                     {"StorageArea", ScriptTagStorageArea()},
                     {"Storage Area", 0},
                     {"comment", 0},
                     {"Comment", ScriptTagComment()},
                     {"PageSetup", ScriptTagPageSetup()},
                     {"PageSetup Read Only", ScriptTagPageSetupReadOnly()},
                     {"Comment Read Only", ScriptTagCommentReadOnly()}};
  for (const Case& c : cases) EXPECT_EQ(ScriptTypeTag(c.name), c.tag) << c.name;
  EXPECT_NE(ScriptTagPageSetupReadOnly(), ScriptTagPageSetup());
  CloseScriptState(s);
}

TEST(ScriptRegistryTest, LeastFormTypesAnswerTheirMessages) {
  struct Case {
    const char* script;
    const char* error;
  } const cases[] = {
      {"return Application.Nothing", "Method 'Nothing' is not part of object Application"},
      {"Graph.Pen = 1", "SetValue : Field 'Pen' unknown in Graph"},
      {"PageSetupReadOnly.Anything = 1",
       "You can't write to the field 'Anything' because this score is protected by its author."},
      {"EngraverSetupReadOnly.Anything = 1",
       "You can't write to the field 'Anything' because this score is protected by its author."},
      {"return rawget(_G, 'Storage Area').Size", "Method 'Size' is not part of StorageArea object"},
  };
  for (const Case& c : cases) {
    const ScriptRunResult r = RunTestScript(c.script);
    // The "test:1: " prefix is the chunk's name and line as Lua puts them before an error, so each
    // script has to stay on one line.
    EXPECT_EQ(r.error, std::string("test:1: ") + c.error) << c.script;
  }
}

// The tests' own types: "ProbeClef" (element objects: slots list, index; a list of
// gClefCount clefs, members Line (writable) and Index; 99 in slot 0 is a wrong embedding) and
// "ProbeGraph" (handle objects: member Width, writable Pen).
struct ProbeTypes {
  int32_t clef = 0;
  int32_t graph = 0;
  // Scripts lower this through SetClefCount to make an object they still hold out of date.
  int32_t clefCount = 3;
  int32_t line = 0;
  int32_t pen = 0;
  // The last message given to the collapse hook, for errors that do not come back as Lua errors.
  std::string collapsed;
};
ProbeTypes gTypes;
// The constant frames exist before any type is registered, so they hold a function that reads the
// tag at the time of use.
int32_t ProbeClefTag() { return gTypes.clef; }
int32_t ProbeGraphTag() { return gTypes.graph; }
const char* const kClefReadable[] = {"Line", "Index", nullptr};
// Index is left out, so writing it is refused even though it can be read.
const char* const kClefWritable[] = {"Line", nullptr};
const char* const kGraphReadable[] = {"Width", nullptr};
const char* const kGraphWritable[] = {"Pen", nullptr};
// Slot 1 holds a zero-based index, or -1 for the list itself, which never goes stale. With three
// clefs index 2 is good; once the count drops to 2, the same object is stale.
ScriptResolve ResolveClef(ScriptState* L) {
  if (GetSelfSlot(L, 0) == 99) return ScriptResolve::kWrongEmbedding;
  const intptr_t index = GetSelfSlot(L, 1);
  return index == -1 || index < gTypes.clefCount ? ScriptResolve::kOk : ScriptResolve::kStale;
}
int32_t CountClefs(ScriptState*) { return gTypes.clefCount; }
// The member number is the position in kClefReadable: 0 is Line, and otherwise it is Index, turned
// from zero-based to Lua's counting, so slot value 2 reads as 3.
int ReadClef(ScriptState* L, int member) {
  lua_pushnumber(L, member == 0 ? gTypes.line : static_cast<double>(GetSelfSlot(L, 1) + 1));
  return 1;
}
// A value out of range is brought to the nearest bound, not refused: writing 9 stores 5.
void WriteClef(ScriptState* L, int) { gTypes.line = GetIntArgInRange(L, -5, 5); }
int ReadGraph(ScriptState* L, int) {
  lua_pushnumber(L, 12);
  return 1;
}
void WriteGraph(ScriptState* L, int) { gTypes.pen = GetIntArg(L, 3); }
// Scripts call Up with a dot and no argument, and the self slots still answer for the object it
// was read from. It returns the raw index, 0 for the first clef. The entry with an empty name ends
// the table.
ScriptMethodRecord gClefMethods[] = {{"Up", [](lua_State* L) {
                                        lua_pushnumber(L, static_cast<double>(GetSelfSlot(L, 1)));
                                        return 1;
                                      }, 0},
                                     {"", nullptr, 0}};
const ScriptTypeFrame kClefFrame = {"ProbeClef", true, kClefReadable, kClefWritable, gClefMethods,
                                    ProbeClefTag, ResolveClef, CountClefs, 1, ReadClef, WriteClef, false, false};
// ProbeGraph is one object and not a list, so it has no resolve or count callback.
const ScriptTypeFrame kGraphFrame = {"ProbeGraph", false, kGraphReadable, kGraphWritable, nullptr,
                                     ProbeGraphTag, nullptr, nullptr, 0, ReadGraph, WriteGraph, false, false};
// Lua passes a handler nothing but the state, so each type needs its own function to supply its
// frame.
int ClefGet(lua_State* L) { return ScriptFrameGet(L, kClefFrame); }
int ClefSet(lua_State* L) { return ScriptFrameSet(L, kClefFrame); }
int GraphGet(lua_State* L) { return ScriptFrameGet(L, kGraphFrame); }
int GraphSet(lua_State* L) { return ScriptFrameSet(L, kGraphFrame); }
// Gives the ProbeGraph object an address to carry; no probe callback reads its value.
int gGraphRecord = 0;

// The types come first, because pushing an object needs its tag. The lambdas must be captureless
// to serve as Lua C functions, so they read the tags from gTypes.
void RegisterProbeTypes(ScriptState* L) {
  gTypes.clef = NewScriptType(L, ClefGet, ClefSet);
  RegisterMethodTable(L, gClefMethods);
  gTypes.graph = NewScriptType(L, GraphGet, GraphSet);
  PushTaggedObject(L, gTypes.graph, &gGraphRecord);
  lua_setglobal(L, "ProbeGraph");
  lua_register(L, "Clefs", [](lua_State* S) {
    // The script's argument becomes slot 0 and -1 marks the list, so Clefs(99) builds the wrong
    // embedding that ResolveClef reports.
    PushObjectTable(S, gTypes.clef, GetIntArg(S, 1), -1, kScriptEndMark);
    return 1;
  });
  lua_register(L, "SetClefCount", [](lua_State* S) {
    gTypes.clefCount = GetIntArg(S, 1);
    return 0;
  });
}

class ScriptFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gTypes = ProbeTypes{};
    SetScriptTestRegistration(RegisterProbeTypes);
    IxelAppHooks hooks{};
    hooks.collapse = [](const char* message) { gTypes.collapsed = message; };
    InstallIxelHooks(hooks);
  }
  // The registration and the hooks are global, so they are removed to keep the probe types out of
  // later tests.
  void TearDown() override {
    SetScriptTestRegistration(nullptr);
    InstallIxelHooks(IxelAppHooks{});
  }
  // The error of calling a type's getter or setter with the arguments of `pushArgs`.
  static std::string CallDirect(lua_CFunction function, void (*pushArgs)(lua_State*)) {
    ScriptState* s = NewScriptState(false, false);
    lua_pushcfunction(s, function);
    pushArgs(s);
    // The function lies below its arguments: with one number pushed the top is 2, so n is 1.
    const int n = lua_gettop(s) - 1;
    SetRunningScriptState(s);
    const int status = lua_pcall(s, n, 0, 0);
    SetRunningScriptState(nullptr);
    // The message is copied into a string before the state that owns it is closed. A call that
    // succeeds gives an empty string.
    std::string error = status != 0 && lua_isstring(s, -1) ? lua_tostring(s, -1) : "";
    CloseScriptState(s);
    return error;
  }
};

TEST_F(ScriptFrameTest, TheCommonMessages) {
  struct Case {
    const char* script;
    const char* error;
  } const cases[] = {
      {"local c = Clefs(1)[3]; SetClefCount(2); return c.Line", "Deprecated 'ProbeClef' object"},
      {"local c = Clefs(1)[3]; SetClefCount(2); c.Line = 1", "Field 'Line' : deprecated 'ProbeClef' object."},
      {"return Clefs(99)[1].Line", "ProbeClef : unknown type of embedding object"},
      {"Clefs(99)[1].Line = 2", "ProbeClef : unknown type of embedding object"},
      {"return Clefs(1)[1].Nope", "Member 'Nope' is not part of 'ProbeClef' object type"},
      {"Clefs(1)[1].Nope = 1", "Field 'Nope' of 'ProbeClef' object type does not exist."},
      {"Clefs(1)[1].Index = 1", "Field 'Index' of 'ProbeClef' object type does not exist."},
      {"return ProbeGraph.Nope", "Method 'Nope' is not part of object ProbeGraph"},
      {"ProbeGraph.Width = 3", "SetValue : Field 'Width' unknown in ProbeGraph"},
  };
  for (const Case& c : cases) {
    // The count lives in gTypes and not in the script state, so a script that lowered it would
    // spoil the next case.
    gTypes.clefCount = 3;
    const ScriptRunResult r = RunTestScript(c.script);
    EXPECT_EQ(r.error, std::string("test:1: ") + c.error) << c.script;
  }
  EXPECT_EQ(CallDirect(ClefGet, [](lua_State* L) { lua_pushnumber(L, 1); }), "VXGetValueProbeClef bad param number");
  EXPECT_EQ(CallDirect(GraphGet, [](lua_State* L) { lua_pushnumber(L, 1); }), "VXGetValueProbeGraph");
  // This setter raises no Lua error on bad arguments; its message arrives through the collapse
  // hook instead.
  EXPECT_EQ(CallDirect(GraphSet, [](lua_State* L) { lua_pushnumber(L, 1); }), "");
  EXPECT_EQ(gTypes.collapsed, "VXSetValueProbeGraph");
}

TEST_F(ScriptFrameTest, ReadableMembersAreRefusedOnceTheDictionaryKnowsThem) {
  // Until a lookup is set, writing Index gives the "does not exist" message. Once the dictionary
  // knows it as a readable member, the refusal says it cannot be set, while an unknown name keeps
  // the old message.
  SetScriptKeywordLookup([](int32_t tag, const char* name, int kind, int access) {
    return tag == gTypes.clef && kind == kKeywordKindMember && access == kKeywordAccessRead &&
           (std::strcmp(name, "Index") == 0 || std::strcmp(name, "Line") == 0);
  });
  ScriptRunResult r = RunTestScript("Clefs(1)[1].Index = 1");
  EXPECT_EQ(r.error, "test:1: You cannot set the 'Index' member of a 'ProbeClef' object");
  r = RunTestScript("Clefs(1)[1].Nope = 1");
  EXPECT_EQ(r.error, "test:1: Field 'Nope' of 'ProbeClef' object type does not exist.");
  // TearDown does not clear the lookup, so it is removed here.
  SetScriptKeywordLookup(nullptr);
}

TEST_F(ScriptFrameTest, CollectionsMembersAndLongKeys) {
  const std::string longKey(300, 'L');
  const ScriptRunResult r = RunTestScript(
      "local c = Clefs(1)\n"
      "local first = c[1]\n"
      "first.Line = 9\n"
      "ProbeGraph.Pen = 4\n"
      "return c[0], c[-1], c[4], c[3].Index, first.Line, first == c[1], first.Up(), ProbeGraph.Width,"
      " pcall(function() return first['" + longKey + "'] end)");
  ASSERT_EQ(r.code, 0) << r.error;
  ASSERT_EQ(r.values.size(), 10u);
  // The last value is the long-key message and is checked apart. Among the others, indexes 0, -1
  // and 4 fall outside the three clefs and give nil, and two fetches of the same clef compare
  // equal.
  const std::vector<std::string> head(r.values.begin(), r.values.begin() + 9);
  const std::vector<std::string> expected = {"nil", "nil", "nil", "3", "5", "true", "0", "12", "false"};
  EXPECT_EQ(head, expected);
  // The key is cut to 255 characters in the message, nothing overflows.
  EXPECT_NE(r.values[9].find("Member '" + std::string(255, 'L') + "' is not"), std::string::npos) << r.values[9];
  EXPECT_EQ(gTypes.pen, 4);
}

}  // namespace
