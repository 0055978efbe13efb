// The Internet object through real script text: web pages handed to the browser (http and
// https only), downloads from a loopback HTTPS server under the permission rule and the size
// limit, and the members it refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/hooks/ServicesDialogues.h"
#include "engine/score/ReglagesGeneraux.h"
#include "support/ScriptRun.h"
#include "support/ServeurHttps.h"
#include "toolkit/files/IxelOpenURL.h"
#include "toolkit/prefs/IxelPrefs.h"

namespace {

std::vector<std::string> gOpened;
bool RecordOpened(const char* url) {
  gOpened.push_back(url);
  return true;
}

std::vector<std::string> Values(const std::string& text) {
  ScriptRunResult r = RunTestScript(text);
  if (r.code != 0) return {"error: " + r.error};
  return r.values;
}

TEST(InternetObject, WebPagesOnlyOverHttp) {
  gOpened.clear();
  SetOpenURLHandler(RecordOpened);
  EXPECT_EQ(Values("Internet.OpenWebPage('example.org/a') Internet.OpenWebPage('') Internet.OpenWebPage('file:///etc/passwd') "
                   "Internet.OpenWebPage('HTTPS://example.org/b') Internet.OpenWebPage('javascript://x') return 1"),
            (std::vector<std::string>{"1"}));
  SetOpenURLHandler(nullptr);
  EXPECT_EQ(gOpened, (std::vector<std::string>{"http://example.org/a", "HTTPS://example.org/b"}));
  EXPECT_NE(Values("Internet.Host = 1")[0].find("SetValue : Field 'Host' unknown in Internet"), std::string::npos);
  EXPECT_NE(Values("return Internet.Host")[0].find("Method 'Host' is not part of object Internet"), std::string::npos);
  EXPECT_EQ(Values("return Internet.SendMail(Application.GetJulianDay() - 1, 'a@b.c', 'd@e.f', 'subject', 'text')"),
            (std::vector<std::string>{"0"}));
}

TEST(InternetObject, DownloadsOverHttpsIntoAllowedFiles) {
  testsupport::ServeurHttps serveur;
  ASSERT_NE(serveur.port, 0);
  serveur.Fichier("data/tune.txt", "a tune");
  serveur.Fichier("data/big.bin", std::string(5000, 'x'));
  testsupport::TempFolder dossier;
  const std::string p = "local p = '" + dossier.path + "/' local h = '" + serveur.Hote() + "' ";
  const uint8_t saved = ReglagesGeneraux().ScriptaccesControleAuxFichiers;
  ReglagesGeneraux().ScriptaccesControleAuxFichiers = 1;
  ResetServicesDialogues();
  SetReponseConfirmeTexte(1);
  EXPECT_EQ(Values(p + "return Internet.DownloadFile(h, 'data/tune.txt') == nil, Internet.DownloadFile(h, 'data/tune.txt', p .. 'tune.txt'), "
                       "Internet.DownloadFile(h, 'data/none.txt', p .. 'none.txt'), "
                       "Internet.DownloadFile('http://127.0.0.1:" + std::to_string(serveur.port) + "', 'data/tune.txt', p .. 'plain.txt')"),
            (std::vector<std::string>{"true", "0", "-3", "-3"}));
  EXPECT_EQ(testsupport::ReadFileText(dossier.File("tune.txt")), "a tune");
  EXPECT_EQ(GetNbQuestionsConfirmees(), 2) << "the destinations outside the allowed folders are asked about";
  // A refusal writes nothing; a file over the limit is dropped whole.
  SetReponseConfirmeTexte(0);
  EXPECT_EQ(Values(p + "return Internet.DownloadFile(h, 'data/tune.txt', p .. 'refused.txt')"), (std::vector<std::string>{"213"}));
  SetReponseConfirmeTexte(1);
  SetPrefString("Support", "ScriptDownloadLimit", "1000");
  EXPECT_EQ(Values(p + "return Internet.DownloadFile(h, 'data/big.bin', p .. 'big.bin'), FileExist(p .. 'big.bin')"),
            (std::vector<std::string>{"-3", "0"}));
  SetPrefString("Support", "ScriptDownloadLimit", "");
  ReglagesGeneraux().ScriptaccesControleAuxFichiers = saved;
  ResetServicesDialogues();
}

}  // namespace
