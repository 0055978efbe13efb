// The keyword dictionary built through every type's keyword collection.
#include "script/objects/KeywordFactory.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include <lua5.1/lua.hpp>

#include "script/objects/ScriptTypes.h"
#include "script/tools/KeywordDictionary.h"
#include "tests/script/objects/ApplicationFixture.h"

namespace {

// Builds the keyword dictionary, which runs the keyword collection of each script type, and checks
// it from several sides: the sorted array, the collection order, and lookups by name and type. The
// dictionary and the collection flags are shared state outside any single script state. The tests
// therefore also check that a build leaves the running state, its stack and the flags as they
// were. Asking for an entry builds the dictionary on demand, and a failed build can be tried
// again.
class KeywordFactory : public testsupport::ApplicationScripts {};

// The entry pointers are borrowed from the dictionary and are meant for use before anything
// rebuilds it.
struct Entries {
  std::map<std::string, const KeywordEntry*> byName;  // of the Application type
  int methods = 0;
  // Counted over all types, although the other two fields cover Application alone.
  int duplicates = 0;
};

Entries ApplicationEntries() {
  Entries out;
  std::set<std::pair<int32_t, std::string>> seen;
  for (int32_t i = 0; i < CountSortedKeywords(); ++i) {
    const KeywordEntry* e = SortedKeywordEntry(i);
    // This comes before the type filter so that a repeated name in any type is caught. The same
    // name under two types is not a duplicate, since the pair is the key.
    if (!seen.insert({e->type, e->name}).second) ++out.duplicates;
    if (e->type != ScriptTagApplication()) continue;
    out.byName[e->name] = e;
    if (e->kind == kKeywordKindMethod) ++out.methods;
  }
  return out;
}

}  // namespace

TEST_F(KeywordFactory, ApplicationKeywords) {
  ScriptState* running = NewScriptState(false, false);
  ASSERT_NE(running, nullptr);
  // Another state is made current before the build, so the checks below can tell whether the build
  // puts it back.
  SetRunningScriptState(running);
  const int top = lua_gettop(running);
  BuildKeywordDictionary();
  EXPECT_EQ(RunningScriptState(), running);
  EXPECT_EQ(lua_gettop(running), top);
  EXPECT_FALSE(KeywordCollectionMode());
  EXPECT_FALSE(IsScriptKeywordCollection());
  // Cleared before the state is closed, so the shared pointer does not refer to a closed state.
  SetRunningScriptState(nullptr);
  CloseScriptState(running);

  const Entries entries = ApplicationEntries();
  EXPECT_EQ(entries.duplicates, 0);
  EXPECT_EQ(entries.methods, 90);
  // Every member must be readable. Six are writable, and the six names tested next are each
  // writable, so together the two checks pin down the exact set.
  int members = 0, writable = 0;
  for (const auto& [name, e] : entries.byName) {
    if (e->kind != kKeywordKindMember) continue;
    ++members;
    EXPECT_TRUE(e->flags & kKeywordAccessRead) << name;
    if (e->flags & kKeywordAccessWrite) ++writable;
  }
  EXPECT_EQ(members, 32);
  EXPECT_EQ(writable, 6);
  for (const char* name : {"LimitEditingToOneBar", "RGBSelectColor", "IsVocalithActive", "RunningTime", "UsageTime",
                           "InterfaceLanguage"})
    EXPECT_TRUE(IsKnownKeyword(ScriptTagApplication(), name, kKeywordKindMember, kKeywordAccessRead | kKeywordAccessWrite)) << name;
  for (const char* name : {"Include", "Use", "Run", "Application"}) {
    // An assertion rather than an expectation, because at() on the next line throws for a missing
    // name.
    ASSERT_TRUE(entries.byName.count(name)) << name;
    EXPECT_EQ(entries.byName.at(name)->kind, kKeywordKindName) << name;
  }
  EXPECT_EQ(entries.byName.at("BinAnd")->kind, kKeywordKindFunction);
  EXPECT_EQ(entries.byName.at("SetErrorMessage")->kind, kKeywordKindFunction);
  EXPECT_EQ(entries.byName.count("ScriptEdit"), 0u);
  EXPECT_EQ(entries.byName.at("Say")->kind, kKeywordKindMethod);
  // "Include" and "Use" once more with no type.
  EXPECT_EQ(KeywordKinds("Include"), kKeywordKindName);
  // Type 0 stands for no type, so the same word is found here without belonging to Application.
  EXPECT_TRUE(IsKnownKeyword(0, "Include", kKeywordKindName, 0));
  // The collection changed no setting it ran the setter over.
  EXPECT_EQ(Run("return Application.VorScriptVersion"), "1.7.1");
}

TEST_F(KeywordFactory, EachCollectionLeavesTheStackAsItWas) {
  ScriptState* state = NewScriptState(false, false);
  ASSERT_NE(state, nullptr);
  // The collector is called directly here, so the test must switch the collection flag on itself
  // and off again afterwards.
  SetScriptKeywordCollection(true);
  // A value already on the stack makes the check stricter: a collector that cleared the stack or
  // popped too much would change the top.
  lua_pushnumber(state, 1);
  const int top = lua_gettop(state);
  CollectKeywordsApplication(state);
  EXPECT_EQ(lua_gettop(state), top);
  SetScriptKeywordCollection(false);
  CloseScriptState(state);
}

// The refusal must read the same before and after the build call. In a local copy of Application,
// reading the same member gives nil.
TEST_F(KeywordFactory, CannotSetOnlyOnceTheDictionaryIsBuilt) {
  EXPECT_NE(Run("Application.Computer = 1").find("SetValue : Field 'Computer' unknown in Application"), std::string::npos);
  BuildKeywordDictionary();
  EXPECT_NE(Run("Application.Computer = 1").find("SetValue : Field 'Computer' unknown in Application"), std::string::npos);
  EXPECT_EQ(Run("local t = GetLocalCopy(Application, 1) return t.Computer"), "nil");
}

namespace {

// Takes a sample of names from many types and checks that each was recorded once, with the right
// kind and access. The state opened here is not made the running one, and its stack must still be
// untouched by the build.
TEST_F(KeywordFactory, ScoreStaffSymbolAndTheirPartsRecordTheirNames) {
  ScriptState* running = NewScriptState(false, false);
  ASSERT_NE(running, nullptr);
  const int top = lua_gettop(running);
  BuildKeywordDictionary();
  EXPECT_EQ(lua_gettop(running), top);
  CloseScriptState(running);
  // Methods and functions in the table carry read access alone; writing applies to members.
  constexpr int32_t kRead = kKeywordAccessRead, kBoth = kKeywordAccessRead | kKeywordAccessWrite;
  // The tag is kept as a function and called during the search. A lambda without captures converts
  // to the same pointer type, which lets ScriptTagPageSetup be wrapped to fit.
  struct Case {
    int32_t (*tag)();
    const char* name;
    int32_t kind, flags;
  } const cases[] = {
      {ScriptTagScore, "NumberOfStaves", kKeywordKindMember, kRead},
      {ScriptTagScore, "GeneralVolume", kKeywordKindMember, kBoth},
      {ScriptTagScore, "AmbitusHorizontalOffset", kKeywordKindMember, kBoth},
      {ScriptTagScore, "TimeToBar", kKeywordKindMethod, kRead},
      {ScriptTagScore, "NewScore", kKeywordKindFunction, kRead},
      {ScriptTagStaff, "Index", kKeywordKindMember, kRead},
      {ScriptTagStaff, "Title", kKeywordKindMember, kBoth},
      {ScriptTagStaff, "TitleRotation", kKeywordKindMember, kBoth},
      {ScriptTagStaff, "LineSpacing", kKeywordKindMember, kRead},
      {ScriptTagStaff, "InsertNote", kKeywordKindMethod, kRead},
      {ScriptTagSymbol, "Pitch", kKeywordKindMember, kBoth},
      {ScriptTagSymbol, "Time", kKeywordKindMember, kRead},
      {ScriptTagSymbol, "AddGraceNote", kKeywordKindMethod, kRead},
      {ScriptTagSymbol, "StringToPitch", kKeywordKindFunction, kRead},
      {ScriptTagStavesGroup, "Index", kKeywordKindMember, kRead},
      {ScriptTagStavesGroup, "Symbol", kKeywordKindMember, kBoth},
      {ScriptTagOrnament, "Type", kKeywordKindMember, kBoth},
      {ScriptTagOrnament, "Symbol", kKeywordKindMember, kRead},
      {ScriptTagPicture, "Layer", kKeywordKindMember, kBoth},
      {ScriptTagPicture, "Type", kKeywordKindMember, kRead},
      {ScriptTagPageHeader, "NotOnFirstPage", kKeywordKindMember, kBoth},
      {ScriptTagPageHeader, "EditPageHeader", kKeywordKindFunction, kRead},
      {[] { return ScriptTagPageSetup(); }, "Scale", kKeywordKindMember, kBoth},
      {[] { return ScriptTagPageSetup(); }, "NewPageSetup", kKeywordKindFunction, kRead},
      {ScriptTagTextStyle, "Face", kKeywordKindMember, kBoth},
      {ScriptTagTextStyle, "EditTextStyle", kKeywordKindFunction, kRead},
      {ScriptTagView, "Index", kKeywordKindMember, kRead},
      {ScriptTagView, "Name", kKeywordKindMember, kBoth},
      {ScriptTagView, "CopyTo", kKeywordKindMethod, kRead},
      {ScriptTagTarget, "Next", kKeywordKindMember, kRead},
      {ScriptTagTarget, "Bar", kKeywordKindMember, kBoth},
      {ScriptTagTarget, "PlayMusic", kKeywordKindMethod, kRead},
      {ScriptTagStorageArea, "StoreItem", kKeywordKindMethod, kRead},
      {ScriptTagFile, "OpenFile", kKeywordKindFunction, kRead},
      {ScriptTagFile, "BrowseFolder", kKeywordKindFunction, kRead},
      {ScriptTagFile, "Position", kKeywordKindMember, kBoth},
      {ScriptTagFile, "EndOfFile", kKeywordKindMember, kRead},
      {ScriptTagFile, "XMLParse", kKeywordKindMethod, kRead},
      {ScriptTagInternet, "DownloadFile", kKeywordKindMethod, kRead},
      {ScriptTagHarmonicaTab, "Type", kKeywordKindMember, kRead},
      {ScriptTagHarmonicaTab, "BaseNote", kKeywordKindMember, kBoth},
      {ScriptTagAccordionTab, "PushPullChange", kKeywordKindMember, kBoth},
      {ScriptTagAccordionTab, "GetPitchLeftHand", kKeywordKindMethod, kRead},
  };
  for (const Case& c : cases) {
    const KeywordEntry* found = nullptr;
    int count = 0;
    // The scan goes on after a match so that a second entry with the same type and name raises the
    // count to 2.
    for (int32_t i = 0; i < CountSortedKeywords(); ++i) {
      const KeywordEntry* e = SortedKeywordEntry(i);
      // The null test must come first, because building a std::string from a null pointer is
      // undefined. The comma keeps both updates under the one condition.
      if (e->type == c.tag() && e->name != nullptr && std::string(e->name) == c.name) found = e, ++count;
    }
    ASSERT_NE(found, nullptr) << c.name;
    EXPECT_EQ(count, 1) << c.name;
    EXPECT_EQ(found->kind, c.kind) << c.name;
    // Masked to the two access bits, so other flags on an entry do not matter here.
    EXPECT_EQ(found->flags & kBoth, c.flags) << c.name;
  }
  EXPECT_FALSE(IsKnownKeyword(ScriptTagSymbol(), "PitchToStringAlongKeySignature", kKeywordKindFunction, kRead));
  // The File type leaves four of its functions out of the dictionary.
  for (const char* hidden : {"SystemCall", "GetUserPathName", "GetVorlaneDocumentsPathName", "FileCreationTime"})
    EXPECT_FALSE(IsKnownKeyword(ScriptTagFile(), hidden, kKeywordKindFunction, kRead)) << hidden;
}

}  // namespace

TEST_F(KeywordFactory, TheBuildEntriesAndItsEnumerations) {
  BuildKeywordDictionary();
  int reserved = 0;
  // The comparison adds 1 for a reserved word and 0 for anything else.
  for (int32_t i = 0; i < CountSortedKeywords(); ++i) reserved += SortedKeywordEntry(i)->kind == kKeywordKindReserved;
  EXPECT_EQ(reserved, 110);  // 111 names, "settagmethod" twice
  EXPECT_EQ(KeywordKinds("Include"), kKeywordKindName);
  EXPECT_TRUE(IsKnownKeyword(ScriptTagApplication(), "Include", kKeywordKindName, 0));
  // None of these begins with a letter, and each must give no kind at all.
  for (const char* never : {"_x", "9x", "", "[x"}) EXPECT_EQ(KeywordKinds(never), 0) << never;
  // The sorted array ends with the empty sentinel; the collection order has none.
  const int32_t sorted = CountSortedKeywords();
  char name[64];
  int32_t type = -1;
  // With 5 sorted entries, indexes 0 to 4 would be valid and 4 would be the empty sentinel, while
  // the collection order would stop at 3. That is why the limits below are one apart. Output
  // pointers that are not wanted are passed as null.
  ASSERT_TRUE(GetSortedKeyword(sorted - 1, &type, name, sizeof name, nullptr, nullptr, nullptr, nullptr));
  EXPECT_STREQ(name, "");
  EXPECT_FALSE(GetSortedKeyword(sorted, nullptr, name, sizeof name, nullptr, nullptr, nullptr, nullptr));
  EXPECT_TRUE(GetKeywordInOrder(sorted - 2, nullptr, name, sizeof name, nullptr, nullptr, nullptr, nullptr));
  EXPECT_FALSE(GetKeywordInOrder(sorted - 1, nullptr, name, sizeof name, nullptr, nullptr, nullptr, nullptr));
  // callable and global start as true, so reading false afterwards proves the call wrote them.
  bool readable = false, writable = true, callable = true, global = true;
  ASSERT_TRUE(GetKeywordInOrder(0, &type, name, sizeof name, &readable, &writable, &callable, &global));
  // The reserved words come first in collection order, with no type.
  EXPECT_STREQ(name, "and");
  EXPECT_EQ(type, 0);
  EXPECT_FALSE(callable);
  EXPECT_FALSE(global);
}

// Needs to start without a built dictionary, since otherwise the first request would simply
// succeed. The limit is small enough to make the build fail.
TEST_F(KeywordFactory, AFailedBuildLeavesNothingAndTheNextRequestTriesAgain) {
  SetScriptMemoryLimit(64);
  char name[64];
  // Both readers try to build on demand, and both must report failure instead of handing out a
  // partial result.
  EXPECT_FALSE(GetSortedKeyword(0, nullptr, name, sizeof name, nullptr, nullptr, nullptr, nullptr));
  EXPECT_FALSE(GetKeywordInOrder(0, nullptr, name, sizeof name, nullptr, nullptr, nullptr, nullptr));
  EXPECT_FALSE(IsKeywordDictionaryBuilt());
  // "and" is first in collection order, so it is the likeliest entry to survive a build that was
  // cut short.
  EXPECT_FALSE(IsKnownKeyword(0, "and", kKeywordKindReserved, 0));
  // Setting 0 lifts the limit, and the next request builds the dictionary without an explicit
  // call.
  SetScriptMemoryLimit(0);
  EXPECT_TRUE(GetKeywordInOrder(0, nullptr, name, sizeof name, nullptr, nullptr, nullptr, nullptr));
  EXPECT_TRUE(IsKeywordDictionaryBuilt());
}
