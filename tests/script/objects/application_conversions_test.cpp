// The Application's Base64 conversions through real script text, checked against coreutils'
// base64 in both directions, and the permission rule on the decoded file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/hooks/ServicesDialogues.h"
#include "engine/score/ReglagesGeneraux.h"
#include "support/ScriptRun.h"

namespace {

class ApplicationBase64 : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/tessaro-base64-test-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    dir = name;
    saved = ReglagesGeneraux().ScriptaccesControleAuxFichiers;
    ResetServicesDialogues();
  }
  void TearDown() override {
    ReglagesGeneraux().ScriptaccesControleAuxFichiers = saved;
    ResetServicesDialogues();
    ASSERT_EQ(std::system(("rm -rf '" + dir + "'").c_str()), 0);
  }
  std::vector<std::string> Run(const std::string& text) const {
    ScriptRunResult r = RunTestScript("local p = '" + dir + "/' " + text);
    if (r.code != 0) return {"error: " + r.error};
    return r.values;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(dir + "/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string dir;
  uint8_t saved = 1;
};

TEST_F(ApplicationBase64, TextsBothAlphabetsAndLines) {
  EXPECT_EQ(Run("return Application.ConvertStringToBase64('abc'), Application.ConvertBase64ToString('YWJj\\r\\nAA=='), "
                "Application.ConvertBase64ToString('-_8'), Application.ConvertBase64ToString('+/8'), "
                "Application.ConvertStringToBase64('abcdefgh', 5), Application.ConvertStringToBase64() == nil, "
                "Application.ConvertFileToBase64(p .. 'missing') == nil"),
            (std::vector<std::string>{"YWJjAA==", "abc", "\xFB\xFF", "\xFB\xFF", "YWJjZGVm\r\nZ2gA", "true", "true"}));
}

TEST_F(ApplicationBase64, FilesAgainstCoreutils) {
  ReglagesGeneraux().ScriptaccesControleAuxFichiers = 0;
  ASSERT_EQ(std::system(("head -c 1048576 /dev/urandom > '" + dir + "/big.bin'").c_str()), 0);
  EXPECT_EQ(Run("local f = OpenFile(p .. 'big.b64', 'wb') f.WriteString(Application.ConvertFileToBase64(p .. 'big.bin')) f.Close() "
                "return 1"),
            (std::vector<std::string>{"1"}));
  ASSERT_EQ(std::system(("base64 -d '" + dir + "/big.b64' > '" + dir + "/decoded.bin'").c_str()), 0);
  EXPECT_TRUE(Read("decoded.bin") == Read("big.bin")) << "base64 -d does not give the file back";
  ASSERT_EQ(std::system(("base64 -w0 '" + dir + "/big.bin' > '" + dir + "/theirs.b64'").c_str()), 0);
  EXPECT_EQ(Run("local f = OpenFile(p .. 'theirs.b64', 'rb') local t = f.Read('a') f.Close() "
                "return Application.ConvertBase64ToFile(p .. 'mine.bin', t)"),
            (std::vector<std::string>{"1"}));
  EXPECT_TRUE(Read("mine.bin") == Read("big.bin")) << "the file decoded from base64 -w0 differs";
  // Outside the allowed folders the decoded file waits for the user's yes.
  ReglagesGeneraux().ScriptaccesControleAuxFichiers = 1;
  SetReponseConfirmeTexte(0);
  const int asked = GetNbQuestionsConfirmees();
  EXPECT_EQ(Run("return Application.ConvertBase64ToFile(p .. 'refused.bin', 'YWJj'), FileExist(p .. 'refused.bin')"),
            (std::vector<std::string>{"0", "0"}));
  EXPECT_EQ(GetNbQuestionsConfirmees(), asked + 1);
}

}  // namespace
