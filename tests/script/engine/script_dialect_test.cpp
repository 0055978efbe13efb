/*
 * Runs scripts in the Lua 4.0 dialect and compares the values, as text, or the error message they
 * end with. Each test gives RunTestScript one whole script, so a change in how old syntax is read
 * shows up in its result.
 */
#include "script/engine/ScriptEngine.h"
#include "support/ScriptRun.h"

namespace {

TEST(ScriptDialectTest, AFourZeroScriptRuns) {
  const ScriptRunResult r = RunTestScript(
      "function adder(x) return function(y) return y + %x end end\n"
      "--[[ a line comment in 4.0, not a block\n"
      "local t = {a = 1, b = 2}\n"
      "local n = 0\n"
      "for k, v in t do n = n + v end\n"
      "local s = [[outer [[inner]] end]]\n"
      "local yes, no = true, false\n"
      "local list = {}\n"
      "tinsert(list, 5); tinsert(list, 7)\n"
      "local a, b = strfind('hello world', 'wor')\n"
      "local m = 0; for i, v in pairs(list) do m = m + v end\n"
      "return adder(1)(2), n, s, yes, no, getn(list), a, format('%d', 2.7), sin(90), m, 7 % 3, tostring(6/2)");
  ASSERT_EQ(r.code, 0) << r.error;
  // Here true and false come back as 1 and 0, sin takes degrees, and %d cuts 2.7 to 2.
  const std::vector<std::string> expected = {"3", "3", "outer [[inner]] end", "1", "0", "2", "7", "2", "1", "12", "1", "3"};
  EXPECT_EQ(r.values, expected);
}

TEST(ScriptDialectTest, LinesAndTextsAreKept) {
  const ScriptRunResult r = RunTestScript(
      "local s = [[one\n"
      "two [[three]]\n"
      "four]]\n"
      "--[[ comment\n"
      "local q = '%name true for k, v in t do --[['\n"
      "local u = \"false\"\n"
      "\n"
      "\n"
      "\n"
      "\n"
      "x = 1\n"
      "boom()\n");
  EXPECT_NE(r.code, 0);
  EXPECT_EQ(r.error, "test:12: attempt to call global 'boom' (a nil value)");
  const ScriptRunResult texts = RunTestScript(
      "local q = '%name true for k, v in t do --[['\n"
      "return q, \"false\", [=[ [[ ]=], [[x [[y]]]], [[a]=] [[b]] ]]");
  ASSERT_EQ(texts.code, 0) << texts.error;
  // Plain double brackets nest and keep the inner pair; the [=[ form ends at the first ]=].
  const std::vector<std::string> expected = {"%name true for k, v in t do --[[", "false", " [[ ", "x [[y]]",
                                             "a]=] [[b]] "};
  EXPECT_EQ(texts.values, expected);
}

TEST(ScriptDialectTest, ForInLoopsAfterNestedBlocks) {
  const ScriptRunResult r = RunTestScript(
      "function f(t, k)\n"
      "  if k == 1 then k = 2 elseif k == 2 then k = 3 else k = 4 end\n"
      "  while k < 5 do k = k + 1 end\n"
      "  do local z = 1 end\n"
      "  local n = 0\n"
      "  for a, b in t do n = n + b end\n"
      "  for i = 1, 2 do n = n + i end\n"
      "  repeat k = k + 1 until k > 6\n"
      "  return n + k\n"
      "end\n"
      "local sum = 0\n"
      "for k, v in {f = function(x) return x end} do sum = sum + v(2) end\n"
      "return f({3, 4}, 1), sum");
  ASSERT_EQ(r.code, 0) << r.error;
  // In f, k goes 1, 2, 5 and ends the repeat at 7; n is 3 + 4 + 1 + 2 = 10, hence 17.
  EXPECT_EQ(r.values, (std::vector<std::string>{"17", "2"}));
}

TEST(ScriptDialectTest, SyntaxErrorsNameTheWholeChunk) {
  // Stock Lua 5.1 shortens chunk names of about sixty characters or more in messages, so a cut
  // would show here.
  const std::string path = "@/a/folder/with/a/rather/long/name/that/goes/past/sixty/characters/Broken.vos";
  const ScriptRunResult r = RunTestScript("x = 1\ny = = 2\n", nullptr, path.c_str());
  EXPECT_NE(r.code, 0);
  EXPECT_EQ(r.error, path.substr(1) + ":2: unexpected symbol near '='");
}

}  // namespace
