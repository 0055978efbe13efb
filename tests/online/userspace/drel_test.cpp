// The user-space exchange: the body format, the status codes, the "timeout" loop, the
// session, the user description and the redacted log, against the loopback peer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "online/userspace/BrouilleurDrel.h"
#include "online/userspace/Drel.h"
#include "support/PairDrel.h"
#include "toolkit/memory/IxelMemory.h"

namespace drel_test {

// Both directions are checked against fixed texts, so a change made to sealing and opening
// together would still be noticed. A round trip alone would not show it.
TEST(BrouilleurDrel, KnownAnswersAndRoundTrip) {
  // The service's contract: these bytes must never change.
  EXPECT_EQ(ScelleDrel("id=AB12C&action=exist&user=a+b%26c", SensDrel::kRequete),
            "W%|d]*BIe-rN1/P6#d=^XuKDZ%wh*Ahe#t68");
  EXPECT_EQ(ScelleDrel("result{yes}\n", SensDrel::kReponse), "F^h:<|yDgYx\n05");
  EXPECT_EQ(ScelleDrel("", SensDrel::kRequete), "00");
  // The sum is what the sealed text ends with, written as two digits: 5 gives the "05" seen above,
  // and the empty text seals to "00".
  EXPECT_EQ(SommeControleDrel("result{yes}\n"), 5);
  std::string plain;
  const std::string sealed = ScelleDrel("result{yes}\nparam{a%20b}\n", SensDrel::kReponse);
  // The three characters put in front, a line end and a space, must be skipped when opening, and
  // the length passed counts them. The temporary string lives until the call has returned, so its
  // data pointer stays valid.
  ASSERT_TRUE(OuvreDrel(("\r\n " + sealed).data(), sealed.size() + 3, SensDrel::kReponse, &plain));
  EXPECT_EQ(plain, "result{yes}\nparam{a%20b}\n");
  // The other direction's generator does not open it.
  EXPECT_FALSE(OuvreDrel(sealed.data(), sealed.size(), SensDrel::kRequete, &plain));
  // "00" is the shortest text that opens, since it is the two digits with nothing before them. One
  // character, or none, has no room for the digits.
  EXPECT_TRUE(OuvreDrel("00", 2, SensDrel::kReponse, &plain));
  EXPECT_FALSE(OuvreDrel("0", 1, SensDrel::kReponse, &plain));
  EXPECT_FALSE(OuvreDrel("", 0, SensDrel::kReponse, &plain));
}

TEST(BrouilleurDrel, EverySingleChangedCharacterFailsTheCheck) {
  const std::string sealed = ScelleDrel("result{yes}\nparam{Songs%2Fa.vor}\n", SensDrel::kReponse);
  std::string plain;
  // The loop covers the closing check digits as well as the sealed text, so damage to the sum
  // itself must also be caught.
  for (size_t i = 0; i < sealed.size(); i++) {
    for (const char c : {'0', 'M', 'D', '~', '%'}) {
      // Putting the same character back would leave the text undamaged, and it would rightly open.
      if (sealed[i] == c) continue;
      std::string damaged = sealed;
      damaged[i] = c;
      EXPECT_FALSE(OuvreDrel(damaged.data(), damaged.size(), SensDrel::kReponse, &plain)) << i << " " << c;
    }
  }
}

TEST(Drel, ActionStringEncodesValuesInOrder) {
  // The last argument counts pairs, not strings: these four strings are 2 pairs. A space becomes
  // +, & becomes %26 and ~ becomes %7E, while _ and - stay as they are.
  const char* pairs[] = {"path", "a b&c", "x", "~_-9"};
  EXPECT_EQ(DrelBuildAction("movefile", pairs, 2), "movefile&path=a+b%26c&x=%7E_-9");
  // The form for the log keeps the names and their order but puts * in place of each value.
  EXPECT_EQ(DrelRedactedAction("movefile", pairs, 2), "movefile&path=*&x=*");
}

struct DrelPeer : ::testing::Test {
  testsupport::PairDrel peer;
  void SetUp() override { peer.Comptes(R"({"alice": {"password": "opensesame", "spaceMaxSize": 10}})"); }
  // The log sink and the logging switch outlive the fixture, so they are reset here or the next
  // test would still write to this one's sink.
  void TearDown() override {
    SetDrelLogSink(nullptr);
    SetDrelLogging(false);
  }
  // A failed ASSERT_EQ leaves only this function. The failure is recorded, but the calling test
  // carries on.
  void Login() { ASSERT_EQ(DrelLoginAs("alice", "opensesame"), kDrelOui); }
};

TEST_F(DrelPeer, StatusOfEachResult) {
  struct Cas {
    const char* reply;
    int16_t status;
    bool param;
  };
  // The result word ignores case. An "err" depends on its reason: 2 reads as a refusal, while 17
  // or a word such as busy reads as a plain error. A parameter comes back only when the reply
  // holds one. The line ends are doubled because the text is placed inside the JSON script.
  const Cas cases[] = {
      {"result{yes}\\n", kDrelOui, false},          {"result{YES}\\nparam{x}\\n", kDrelOui, true},
      {"result{no}\\n", kDrelNon, false},           {"result{err}\\nreason{2}\\n", kDrelRefus, false},
      {"result{err}\\nreason{17}\\n", kDrelErreur, false}, {"result{err}\\nreason{busy}\\n", kDrelErreur, false},
      {"result{maintenance}\\n", kDrelMaintenance, false}, {"result{blacklist}\\n", kDrelRefus, false},
  };
  std::string script = "[";
  // The script starts as "[", of length 1, so the first entry gets no comma and each later one
  // does.
  for (const Cas& c : cases) script += std::string(script.size() > 1 ? "," : "") + R"({"action": "probe", "reply": ")" + c.reply + "\"}";
  peer.Script(script + "]");
  // The replies share one action and are used up in order, so this loop must follow the same order
  // as the one that built the script.
  for (const Cas& c : cases) {
    // A fresh value for each case, so a status left over from the previous request cannot satisfy
    // the check.
    int16_t status = 99;
    // A null pointer closes the list of names and values, which is empty here.
    Ptr param = DrelRequest(&status, 0, "probe", static_cast<const char*>(nullptr));
    EXPECT_EQ(status, c.status) << c.reply;
    EXPECT_EQ(param != nullptr, c.param) << c.reply;
    // The returned parameter belongs to the caller.
    if (param) DisposePtr(param);
  }
}

TEST_F(DrelPeer, TimeoutIsFollowedByContinueAndBounded) {
  // The timeout reply is not given back to the caller: DrelRequest sends "continue" by itself and
  // returns the status of that second reply.
  peer.Script(R"([{"action": "probe", "reply": "result{timeout}\n"}, {"action": "continue", "reply": "result{yes}\n"}])");
  int16_t status = 0;
  EXPECT_EQ(DrelRequest(&status, 0, "probe", static_cast<const char*>(nullptr)), nullptr);
  EXPECT_EQ(status, kDrelOui);
  std::vector<std::string> r = peer.Requetes();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_NE(r[1].find(R"("action": "continue")"), std::string::npos);
  // A service that never stops answering "timeout": ten "continue" requests, then a time-out.
  std::string script = R"([{"action": "probe", "reply": "result{timeout}\n"})";
  // Twelve replies are prepared, more than the ten that may be asked for, so it is the limit that
  // ends the loop and not the end of the script.
  for (int i = 0; i < 12; i++) script += R"(, {"action": "continue", "reply": "result{timeout}\n"})";
  peer.Script(script + "]");
  EXPECT_EQ(DrelRequest(&status, 0, "probe", static_cast<const char*>(nullptr)), nullptr);
  EXPECT_EQ(status, kDrelErreur);
  // The log keeps growing across both parts: 2 requests from the first, then one "probe" and
  // kDrelMaxContinue "continue" requests.
  EXPECT_EQ(peer.Requetes().size(), 2u + 1u + kDrelMaxContinue);
}

TEST_F(DrelPeer, DamagedReplyReadsAsTransmissionError) {
  std::string sealed = ScelleDrel("result{yes}\n", SensDrel::kReponse);
  // Picks a letter that differs from the one in place, so the text is sure to change. For this
  // reply the fourth character is a colon, which becomes M.
  sealed[3] = sealed[3] == 'M' ? 'D' : 'M';
  // The sealed reply contains a real line end, which cannot stand inside a JSON string, so it is
  // replaced by its two-character escape.
  const size_t ligne = sealed.find('\n');
  ASSERT_NE(ligne, std::string::npos);
  sealed.replace(ligne, 1, "\\n");
  // The "raw" entry takes text that is already sealed, where the "reply" entries of the other
  // tests hold plain text.
  peer.Script(R"([{"action": "probe", "raw": ")" + sealed + "\"}]");
  // Even a reply that does not open yields a table, with an error result and its reason, and the
  // caller must dispose of it.
  MDTable* t = DrelExchange("probe", 0);
  ASSERT_NE(t, nullptr);
  EXPECT_STREQ(MDTableGet(t, "result"), "err");
  EXPECT_STREQ(MDTableGet(t, "reason"), "DATA TRANSMISSION ERROR");
  MDTableDispose(t);
}

TEST_F(DrelPeer, ActionsNeedTheSessionOfTheirUser) {
  int16_t status = 0;
  // Naming a user is not enough: without a login there is no session, and the request ends in an
  // error.
  DrelSetCurrentUser("alice");
  EXPECT_EQ(DrelRequest(&status, 0, "getusertree", static_cast<const char*>(nullptr)), nullptr);
  EXPECT_EQ(status, kDrelErreur);
  // A wrong password: refused, nobody logged in, no session.
  DrelSetCurrentUser("");
  EXPECT_EQ(DrelLoginAs("alice", "guess"), kDrelNon);
  EXPECT_FALSE(DrelIsLoggedIn());
  // Without a session the text is empty, not null.
  EXPECT_STREQ(DrelSession(), "");
  Login();
  EXPECT_STREQ(DrelCurrentUser(), "alice");
  // The second argument is 1 here, and the id sent then carries a trailing ~, as the check on the
  // last request shows.
  Ptr tree = DrelRequest(&status, 1, "getusertree", static_cast<const char*>(nullptr));
  EXPECT_EQ(status, kDrelOui);
  if (tree) DisposePtr(tree);
  const std::vector<std::string> r = peer.Requetes();
  // Guards the use of back() below, which needs at least one logged request.
  ASSERT_GE(r.size(), 4u);
  EXPECT_NE(r.back().find(R"("id": "alice~")"), std::string::npos) << r.back();
  EXPECT_NE(r.back().find(std::string(R"("session": ")") + DrelSession() + "\""), std::string::npos);
  // Another account's session does not serve alice.
  DrelSetCurrentUser("bob");
  EXPECT_EQ(DrelRequest(&status, 0, "getusertree", static_cast<const char*>(nullptr)), nullptr);
  EXPECT_EQ(status, kDrelErreur);
}

TEST_F(DrelPeer, UserDescriptionFieldsAndLongUserName) {
  Login();
  // Longer than the field: the 300 letters must be cut to 254, followed by the closing zero.
  const std::string longName(300, 'u');
  peer.Script(R"([{"action": "exist", "reply": "result{yes}\nparam{)" + longName + R"(}\n"}])");
  DrelUserDescription* d = new DrelUserDescription{};
  ASSERT_EQ(DrelGetUserDescription(d, 0), 1);
  EXPECT_EQ(std::strlen(d->user), 254u);
  EXPECT_STREQ(d->name, "alice");
  // The 10 comes from the account made in SetUp. That account says nothing about the password
  // switch, thumbnail size, template or messages, so the values checked next are the ones a new
  // account starts with.
  EXPECT_EQ(d->spaceMaxSize, 10);
  EXPECT_EQ(d->adminPasswordEnabled, 1);
  EXPECT_EQ(d->thumbnailSize, 64);
  EXPECT_STREQ(d->templateName, "default");
  EXPECT_EQ(d->allowMessages, 1);
  // Written back and read again.
  std::snprintf(d->country, sizeof d->country, "%s", "Ireland & Wales");
  d->sendCopy = 1;
  // The country contains spaces and an ampersand, which would split the request if the values were
  // not encoded on the way out.
  EXPECT_TRUE(DrelSetUserDescription(d));
  DrelUserDescription* e = new DrelUserDescription{};
  ASSERT_EQ(DrelGetUserDescription(e, 0), 1);
  EXPECT_STREQ(e->country, "Ireland & Wales");
  EXPECT_EQ(e->sendCopy, 1);
  // Disposing releases what the description holds but not the structure itself, which was
  // allocated here and still has to be deleted.
  DrelDisposeUserDescription(d);
  DrelDisposeUserDescription(e);
  delete d;
  delete e;
}

// Global because the log sink is a lambda without captures.
std::vector<std::string> gLignes;

TEST_F(DrelPeer, LogCutsLongActionsAndNeverWritesValues) {
  gLignes.clear();
  // The sink is in place before Login, so the login request with its password goes through the log
  // too.
  SetDrelLogSink([](const char* line) { gLignes.push_back(line); });
  SetDrelLogging(true);
  Login();
  int16_t status = 0;
  // Ten characters over the 50 that a log line shows of an action, so the line must end in three
  // dots.
  const std::string action(60, 'z');
  peer.Script(R"([{"action": ")" + action + R"(", "reply": "result{no}\nreason{why}\n"}])");
  EXPECT_EQ(DrelRequest(&status, 0, action.c_str(), static_cast<const char*>(nullptr)), nullptr);
  EXPECT_EQ(status, kDrelNon);
  // Sends the real password as a value, which must not turn up in any line of the log.
  Ptr p = DrelRequest(&status, 0, "checkpassword", "value", "opensesame", static_cast<const char*>(nullptr));
  if (p) DisposePtr(p);
  DrelUserDescription* d = new DrelUserDescription{};
  std::snprintf(d->email, sizeof d->email, "%s", "alice@example.org");
  EXPECT_TRUE(DrelSetUserDescription(d));
  delete d;
  bool cut = false, reason = false;
  // Each line is searched for both values, and the two flags remember whether the cut action and
  // the reason were seen on the way.
  for (const std::string& l : gLignes) {
    EXPECT_EQ(l.find("opensesame"), std::string::npos) << l;
    EXPECT_EQ(l.find("alice@example"), std::string::npos) << l;
    cut = cut || l == "=>" + std::string(50, 'z') + "...";
    reason = reason || l == ":why";
  }
  EXPECT_TRUE(cut);
  EXPECT_TRUE(reason);
  EXPECT_NE(std::find(gLignes.begin(), gLignes.end(), "=>login&user=*&value=*"), gLignes.end());
}

TEST(Drel, UserIdAndAddresses) {
  char id[256];
  DrelSetCurrentUser("carol");
  // A second argument of 1 adds the ~ to the user's name.
  DrelUserId(id, 1);
  EXPECT_STREQ(id, "carol~");
  DrelSetCurrentUser("");
  // With no current user the id is made up of at most five capital letters and digits, so no name
  // appears in it.
  DrelUserId(id, 0);
  EXPECT_LE(std::strlen(id), 5u);
  for (const char* c = id; *c; c++) EXPECT_TRUE((*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9')) << id;
  char adresse[512];
  DrelUserSpaceAddress("carol", true, adresse);
  // Searching backwards from position 0 can only match at the very start, so this tests a prefix.
  // The next check compares the last eight characters, the length of "/private".
  EXPECT_EQ(std::string(adresse).rfind("http://carol.", 0), 0u);
  EXPECT_EQ(std::string(adresse).substr(std::strlen(adresse) - 8), "/private");
}

}  // namespace drel_test
