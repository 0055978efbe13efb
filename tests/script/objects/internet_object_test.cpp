// The Internet object through real script text: web pages handed to the browser (http and
// https only), downloads from a loopback HTTPS server under the permission rule and the size
// limit, and the members it refuses.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/hooks/ServicesDialogues.h"
#include "engine/score/ReglagesGeneraux.h"
#include "script/objects/ScriptFiles.h"
#include "support/ScriptRun.h"
#include "support/ServeurHttps.h"
#include "support/TempFolder.h"
#include "toolkit/files/IxelOpenURL.h"
#include "toolkit/prefs/IxelPrefs.h"

namespace {

std::vector<std::string> gOpened;
bool RecordOpened(const char* url) {
  // Stores a copy of the text, so the list does not depend on how long the caller keeps the URL.
  gOpened.push_back(url);
  return true;
}

// A failed script comes back as one "error: ..." string, so refusals can be searched for in
// element 0 and an unexpected error shows up in the comparison.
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
  // The settings are reached through a reference to shared state, so the old value is kept to be
  // put back below.
  const uint8_t saved = ReglagesGeneraux().ScriptaccesControleAuxFichiers;
  ReglagesGeneraux().ScriptaccesControleAuxFichiers = 1;
  ResetServicesDialogues();
  SetReponseConfirmeTexte(1);
  // With no destination the call returns nil; otherwise 0 is success and -3 a failed download,
  // here a missing file and a plain http host.
  EXPECT_EQ(Values(p + "return Internet.DownloadFile(h, 'data/tune.txt') == nil, Internet.DownloadFile(h, 'data/tune.txt', p .. 'tune.txt'), "
                       "Internet.DownloadFile(h, 'data/none.txt', p .. 'none.txt'), "
                       "Internet.DownloadFile('http://127.0.0.1:" + std::to_string(serveur.port) + "', 'data/tune.txt', p .. 'plain.txt')"),
            (std::vector<std::string>{"true", "0", "-3", "-3"}));
  EXPECT_EQ(testsupport::ReadFileText(dossier.File("tune.txt")), "a tune");
  // Three calls name a destination but two questions are counted: the http host is turned away
  // before the user is asked.
  EXPECT_EQ(GetNbQuestionsConfirmees(), 2) << "the destinations outside the allowed folders are asked about";
  // A refusal writes nothing; a file over the limit is dropped whole.
  SetReponseConfirmeTexte(0);
  // A refusal by the user has its own code, 213, distinct from the -3 of a failed transfer.
  EXPECT_EQ(Values(p + "return Internet.DownloadFile(h, 'data/tune.txt', p .. 'refused.txt')"), (std::vector<std::string>{"213"}));
  SetReponseConfirmeTexte(1);
  // The limit is in bytes: the 5000-byte file exceeds 1000, so the download fails and leaves no
  // file behind.
  SetPrefString("Support", "ScriptDownloadLimit", "1000");
  EXPECT_EQ(Values(p + "return Internet.DownloadFile(h, 'data/big.bin', p .. 'big.bin'), FileExist(p .. 'big.bin')"),
            (std::vector<std::string>{"-3", "0"}));
  SetPrefString("Support", "ScriptDownloadLimit", "");
  ReglagesGeneraux().ScriptaccesControleAuxFichiers = saved;
  ResetServicesDialogues();
}

}  // namespace

namespace internet_mail {

// Holds its own copies of the arguments. `copy` is declared last, so the initialiser in RecordMail
// lists it after `information`, unlike the parameter order.
struct SentMail {
  std::string recipient, subject, text, folder, name, information;
  bool copy;
};
std::vector<SentMail> gSent;

int16_t RecordMail(const char* recipient, const char* subject, const char* text, const char* folder, const char* name,
                   bool copy, const char* information) {
  gSent.push_back({recipient, subject, text, folder, name, information, copy});
  // 0 tells the caller the mail went out; the script then sees 1.
  return 0;
}

}  // namespace internet_mail

// Each mail is confirmed with its recipient and attachment shown; the day is only an argument
// check; attachments pass the permission rule.
TEST(InternetObject, SendMailAsksTheUserForEachMail) {
  using internet_mail::gSent;
  gSent.clear();
  ScriptMailServices services;
  services.send = internet_mail::RecordMail;
  // This address is shown to the user when the script leaves the recipient empty; the send
  // function still receives the empty string.
  services.defaultRecipient = [](char* out, int32_t size) { std::snprintf(out, static_cast<size_t>(size), "support"); };
  InstallScriptMailServices(services);
  ResetServicesDialogues();
  const std::string day = "local d = Application.GetJulianDay() ";
  // The doubled backslash leaves \n for Lua to turn into a line break. With no flag argument, the
  // copy defaults to on.
  EXPECT_EQ(Values(day + "return Internet.SendMail(d, 'a@b.c', 'd@e.f', 'subject', 'line one\\nline two')"),
            (std::vector<std::string>{"1"}));
  ASSERT_EQ(gSent.size(), 1u);
  EXPECT_EQ(gSent[0].recipient, "d@e.f");
  EXPECT_EQ(gSent[0].text, "line one\nline two");
  EXPECT_TRUE(gSent[0].copy);
  EXPECT_NE(std::string(GetDerniereQuestionConfirmee()).find("d@e.f"), std::string::npos);

  testsupport::TempFolder folder;
  // 256 has a low byte of 0, so the copy is off although the number is not zero. The attachment
  // path reaches the service split into folder and file name.
  EXPECT_EQ(Values(day + "return Internet.SendMail(d, 'a@b.c', '', 's', 't', 256, '" + folder.path + "/log.txt', 'info')"),
            (std::vector<std::string>{"1"}));
  ASSERT_EQ(gSent.size(), 2u);
  EXPECT_EQ(gSent[1].recipient, "");
  EXPECT_FALSE(gSent[1].copy) << "the copy flag is the low byte";
  EXPECT_EQ(gSent[1].folder, folder.path);
  EXPECT_EQ(gSent[1].name, "log.txt");
  EXPECT_EQ(gSent[1].information, "info");
  const std::string question = GetDerniereQuestionConfirmee();
  EXPECT_NE(question.find("support"), std::string::npos) << question;
  EXPECT_NE(question.find("log.txt"), std::string::npos) << question;

  // Refused, missing text, wrong day: nothing is sent.
  SetReponseConfirmeTexte(0);
  EXPECT_EQ(Values(day + "return Internet.SendMail(d, 'a@b.c', 'd@e.f', 's', 't')"), (std::vector<std::string>{"0"}));
  // The user agrees again from here, so the two 0 results below come from the arguments: a missing
  // text, then tomorrow's day.
  SetReponseConfirmeTexte(1);
  EXPECT_EQ(Values(day + "return Internet.SendMail(d, 'a@b.c', 'd@e.f', 's')"), (std::vector<std::string>{"0"}));
  EXPECT_EQ(Values(day + "return Internet.SendMail(d + 1, 'a@b.c', 'd@e.f', 's', 't')"), (std::vector<std::string>{"0"}));
  EXPECT_EQ(gSent.size(), 2u);
  // Empty services replace the recorder, so later tests cannot add to gSent.
  InstallScriptMailServices(ScriptMailServices{});
  ResetServicesDialogues();
}
