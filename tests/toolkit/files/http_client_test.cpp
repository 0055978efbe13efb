/*
 * Runs the toolkit's HTTP client against a test HTTPS server held by the fixture, and checks
 * replies that come back as memory handles. A test first registers files or scripted replies, then
 * makes requests, then reads what the server recorded by request number, counted from 1. A null
 * handle means there is no usable reply; the other handles are disposed by the test. Hooks stay
 * installed after a call returns, so the hook test ends by putting the defaults back. The size
 * formatter is checked without a server.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/FilesAndPrograms.h"
#include "support/ServeurHttps.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/files/IxelHttps.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

using testsupport::ReadFileText;
using testsupport::ServeurHttps;

// The whole handle is copied by its size, so an added terminating zero becomes part of the string
// and must appear in the expected value. A null handle gives readable text, so a failed request
// shows as a mismatch instead of a null dereference.
std::string Texte(Handle h) { return h ? std::string(*h, static_cast<size_t>(GetHandleSize(h))) : "<null>"; }

struct ClientHttp : ::testing::Test {
  ServeurHttps serveur;
};

TEST_F(ClientHttp, GetEscapesSpacesTerminatesAndDropsEmptyReplies) {
  serveur.Fichier("a b", "0123456789");
  serveur.Fichier("vide", "");
  // The fifth argument asks for a terminating zero: the ten bytes of the body then give a handle
  // of 11, and with 0 the same request gives 10.
  Handle h = HttpGet(serveur.Hote().c_str(), "a b", 0, 0, 1, nullptr, nullptr);
  EXPECT_EQ(serveur.Chemin(1), "/a%20b");
  ASSERT_NE(h, nullptr);
  ASSERT_EQ(GetHandleSize(h), 11);
  EXPECT_EQ((*h)[10], 0);
  EXPECT_EQ(std::string(*h, 10), "0123456789");
  DisposeHandle(h);
  h = HttpGet(serveur.Hote().c_str(), "a b", 0, 0, 0, nullptr, nullptr);
  EXPECT_EQ(GetHandleSize(h), 10);
  DisposeHandle(h);
  // An empty body gives null even when the zero is asked for, not a handle holding just that zero.
  EXPECT_EQ(HttpGet(serveur.Hote().c_str(), "vide", 0, 0, 1, nullptr, nullptr), nullptr);
  // A host without a scheme is reached over https.
  const std::string sansSchema = serveur.Hote().substr(8);
  // substr(8) has cut the eight characters of the https scheme, leaving the host and port.
  h = HttpGet(sansSchema.c_str(), "a b", 0, 0, 0, nullptr, nullptr);
  EXPECT_EQ(Texte(h), "0123456789");
  DisposeHandle(h);
}

TEST_F(ClientHttp, PostSendsTheBodyWithoutTheAddedZero) {
  // The body has exactly five bytes and no terminator. The call grows this same handle to six and
  // sets byte 5 to zero, yet sends a length of 5. The caller still owns the handle afterwards.
  Handle corps = IxelNewHandle(5, FourCC("test"));
  std::memcpy(*corps, "hello", 5);
  serveur.Reponse("#00 OK");
  Handle h = HttpPost(serveur.Hote().c_str(), "cgi-bin/x.pl?a=1", corps, 0, 0, 1, nullptr, nullptr);
  EXPECT_EQ(Texte(h), std::string("#00 OK") + '\0');
  EXPECT_EQ(GetHandleSize(corps), 6);
  EXPECT_EQ((*corps)[5], 0);
  EXPECT_EQ(serveur.Methode(1), "POST");
  EXPECT_EQ(serveur.Corps(1), "hello");
  EXPECT_NE(serveur.Entetes(1).find("Content-Length: 5"), std::string::npos) << serveur.Entetes(1);
  DisposeHandle(h);
  DisposeHandle(corps);
}

TEST_F(ClientHttp, CookiesGoToTheSinkAndTheCookieStringIsSent) {
  // The two cookies reach the sink each followed by a semicolon, then one zero ends the text: 6 +
  // 6 + 1 = 13 bytes. The sink must exist before the call; it starts empty and is grown.
  serveur.Script(R"([{"path": "/c", "body": "x", "cookies": ["n1=v1", "n2=v2"]}])");
  Handle puits = IxelNewHandle(0, FourCC("test"));
  Handle h = HttpGet(serveur.Hote().c_str(), "c", 0, 0, 0, "k=1", puits);
  EXPECT_EQ(Texte(puits), std::string("n1=v1;n2=v2;") + '\0');
  EXPECT_NE(serveur.Entetes(1).find("Cookie: k=1"), std::string::npos);
  DisposeHandle(h);
  DisposeHandle(puits);
}

// Replies that are failures, never bodies.
TEST_F(ClientHttp, ErrorStatusesShortBodiesAndRefusedSchemesGiveNoReply) {
  serveur.Script(R"([{"path": "/court", "body": "0123456789", "truncate": 4},
                     {"path": "/erreur", "status": 500, "body": "oops"}])");
  serveur.Fichier("gros", std::string(1000, 'x'));
  EXPECT_EQ(HttpGet(serveur.Hote().c_str(), "absent.mid", 0, 0, 0, nullptr, nullptr), nullptr);
  // The status is read straight after its own request because the next one replaces it, here 404
  // and then 500.
  EXPECT_EQ(HttpLastStatus(), 404);
  EXPECT_EQ(HttpGet(serveur.Hote().c_str(), "erreur", 0, 0, 0, nullptr, nullptr), nullptr);
  EXPECT_EQ(HttpLastStatus(), 500);
  EXPECT_EQ(HttpGet(serveur.Hote().c_str(), "court", 0, 0, 0, nullptr, nullptr), nullptr);
  EXPECT_STRNE(HttpLastError(), "");
  // The last argument is the largest body accepted, in bytes and inclusive: 1000 bytes are refused
  // at 999 and accepted at 1000.
  EXPECT_EQ(HttpGet(serveur.Hote().c_str(), "gros", 0, 0, 0, nullptr, nullptr, 999), nullptr);
  Handle h = HttpGet(serveur.Hote().c_str(), "gros", 0, 0, 0, nullptr, nullptr, 1000);
  EXPECT_EQ(GetHandleSize(h), 1000);
  DisposeHandle(h);
  // Plain http is refused without the loopback setting: nothing is sent.
  const std::string plain = "http://127.0.0.1:" + std::to_string(serveur.port);
  const std::string journal = serveur.Journal();
  EXPECT_EQ(HttpGet(plain.c_str(), "gros", 0, 0, 0, nullptr, nullptr), nullptr);
  EXPECT_EQ(serveur.Journal(), journal);
  // Without the made certificate the server's is not trusted.
  SetPrefString("Support", "CAFile", "");
  // This comes last in the test because the successful requests above need the certificate setting
  // that has just been cleared.
  EXPECT_EQ(HttpGet(serveur.Hote().c_str(), "gros", 0, 0, 0, nullptr, nullptr), nullptr);
}

uint8_t gStopAfter = 0;
int gStatusCalls = 0;
// Each call is counted, and 1, meaning stop, is returned from call number gStopAfter onwards. With
// 2 the first call gives 0 and the second gives 1; with 0 it never stops the transfer.
uint8_t StopStatus(const char*, ...) { return ++gStatusCalls >= gStopAfter && gStopAfter ? 1 : 0; }
int64_t gProgressSeen = 0;
// Keeps the latest byte count and stops as soon as it is above zero, so a report of 0 bytes lets
// the transfer go on.
uint8_t StopProgress(int64_t bytes) {
  gProgressSeen = bytes;
  return bytes > 0 ? 1 : 0;
}

TEST_F(ClientHttp, HooksFollowAndStopTheTransfer) {
  // A big body comes in several blocks; stopping on the first keeps that block.
  serveur.Fichier("gros", std::string(4 << 20, 'y'));
  // The counter is global, so it goes back to zero before the request whose calls are counted.
  gStatusCalls = 0;
  gStopAfter = 2;  // the first call reports the connection, the second the first block
  HttpSetHooks(kHttpKeepProgress, kHttpKeepText, StopStatus, kHttpKeepSize);
  Handle h = HttpGet(serveur.Hote().c_str(), "gros", 0, 0, 0, nullptr, nullptr);
  ASSERT_NE(h, nullptr);
  // A transfer stopped by a hook returns the part already received, unlike a body the server cuts
  // short, which gives null. The size must therefore be compared with the full 4 << 20 = 4194304
  // bytes.
  EXPECT_GT(GetHandleSize(h), 0);
  EXPECT_LT(GetHandleSize(h), 4 << 20);
  EXPECT_EQ(gStatusCalls, 2);
  DisposeHandle(h);
  // A progress hook only runs with the progress flag.
  HttpSetHooks(StopProgress, kHttpDefaultText, kHttpDefaultStatus, kHttpKeepSize);
  gProgressSeen = 0;
  h = HttpGet(serveur.Hote().c_str(), "gros", 0, 0, 0, nullptr, nullptr);
  EXPECT_EQ(GetHandleSize(h), 4 << 20);
  EXPECT_EQ(gProgressSeen, 0);
  DisposeHandle(h);
  // The third argument is the progress flag; with it set, the hook that was idle in the request
  // before now runs and stops the transfer.
  h = HttpGet(serveur.Hote().c_str(), "gros", 1, 0, 0, nullptr, nullptr);
  EXPECT_GT(gProgressSeen, 0);
  EXPECT_LT(GetHandleSize(h), 4 << 20);
  DisposeHandle(h);
  // 1 keeps every hook, 2 restores the defaults.
  HttpProgressHook p;
  HttpStatusTextHook t;
  HttpStatusHook s;
  HttpSizeFormatter z;
  // Keeping all four leaves what the previous HttpSetHooks call installed: StopProgress and the
  // default status hook.
  HttpSetHooks(kHttpKeepProgress, kHttpKeepText, kHttpKeepStatus, kHttpKeepSize);
  HttpGetHooks(&p, &t, &s, &z);
  EXPECT_EQ(p, StopProgress);
  EXPECT_EQ(s, HttpNoStatus);
  HttpSetHooks(kHttpDefaultProgress, kHttpDefaultText, kHttpDefaultStatus, kHttpDefaultSize);
  HttpGetHooks(&p, &t, &s, &z);
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(t, HttpStatusText);
  EXPECT_EQ(s, HttpNoStatus);
  EXPECT_EQ(z, HttpFormatSize);
}

TEST_F(ClientHttp, DownloadsReplaceTheFileOnlyWhenComplete) {
  testsupport::TempFolder cible;
  const std::string fichier = cible.File("score.mid");
  serveur.Fichier("ok.mid", "MThd");
  serveur.Script(R"([{"path": "/court", "body": "0123456789", "truncate": 3}])");
  testsupport::WriteFileText(fichier, "old");
  // A 404 and a body cut short both give -3, and neither touches the existing file.
  EXPECT_EQ(HttpGetToFile(serveur.Hote().c_str(), "absent.mid", 0, fichier.c_str(), nullptr, nullptr), -3);
  EXPECT_EQ(HttpGetToFile(serveur.Hote().c_str(), "court", 0, fichier.c_str(), nullptr, nullptr), -3);
  EXPECT_EQ(ReadFileText(fichier), "old");
  EXPECT_EQ(HttpGetToFile(serveur.Hote().c_str(), "ok.mid", 0, fichier.c_str(), nullptr, nullptr), 0);
  EXPECT_EQ(ReadFileText(fichier), "MThd");
  EXPECT_EQ(HttpGetToFile(serveur.Hote().c_str(), "ok.mid", 0, cible.File("no/such/x").c_str(), nullptr, nullptr),
            -43);
  // No temp file stays behind.
  int entrees = 0;
  // Two failed downloads, one good one and one to a folder that does not exist have run by now;
  // score.mid is the only file expected.
  for (const auto& e : std::filesystem::directory_iterator(cible.path)) entrees += e.is_regular_file() ? 1 : 0;
  EXPECT_EQ(entrees, 1);
}

TEST(HttpFormatSize, NumbersAndUnits) {
  // Zero and negative sizes give dashes and no unit. The unit changes at each factor of 1024: 1023
  // is still shown in bytes, while 1024 / 1024 gives 1.00 kB and 1048576 / 1024 / 1024 gives 1.00
  // mB.
  struct Cas {
    float octets;
    const char* nombre;
    const char* unite;
  } const cas[] = {{0, "---", ""},          {-5, "---", ""},        {512, "512.00", "B"},
                   {1023, "1023.00", "B"},  {1024, "1.00", "kB"},   {1048576, "1.00", "mB"},
                   {1073741824.0f, "1.00", "gB"}, {1099511627776.0f, "1.00", "tB"}};
  for (const Cas& c : cas) {
    char nombre[32], unite[8];
    HttpFormatSize(nombre, unite, c.octets);
    EXPECT_STREQ(nombre, c.nombre) << c.octets;
    EXPECT_STREQ(unite, c.unite) << c.octets;
  }
}

}  // namespace
