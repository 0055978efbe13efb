// The web layer against the loopback HTTPS server: the transfer window's delay and Stop, the
// servers' one-line verdicts, downloads.
#include <gtest/gtest.h>

#include <string>

#include "engine/hooks/ServicesDialogues.h"
#include "online/web/TransfertWeb.h"
#include "support/FilesAndPrograms.h"
#include "support/ServeurHttps.h"
#include "support/TempFolder.h"
#include "support/TestEnvironment.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/files/IxelHttps.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelResources.h"

namespace transfert_web_test {

using testsupport::ServeurHttps;

// Each test gets its own loopback HTTPS server, the application's resource file and the transfer
// hooks, which SetUp installs afresh. The tests prepare a reply, make one call of the web layer,
// and check the returned bytes or code together with the warnings and transfer windows counted.
// Replies and received requests are numbered from 1 within a test, so the order of calls decides
// which one is looked at.
class TransfertWeb : public ::testing::Test {
 protected:
  void SetUp() override {
    ref = OpenResFile((testsupport::BinaryDir() + "/resources/Tessaro.rsr").c_str());
    ASSERT_GT(ref, 0);
    InstalleHooksTransfert();
  }
  void TearDown() override { CloseResFile(ref); }
  Handle Corps(const char* text) {
    // The handle is exactly as long as the text, with no final zero, so its size alone gives the
    // length of the post.
    Handle h = IxelNewHandle(static_cast<int32_t>(std::strlen(text)), FourCC("test"));
    std::memcpy(*h, text, std::strlen(text));
    return h;
  }
  ServeurHttps serveur;
  int16_t ref = 0;
};

TEST_F(TransfertWeb, QuickRequestsNeverShowTheWindow) {
  serveur.Fichier("f", "abc");
  Handle h = WebGet(serveur.Hote().c_str(), "f", 1, nullptr, nullptr);
  EXPECT_STREQ(h ? *h : "", "abc");
  DisposeHandle(h);
  EXPECT_EQ(GetNbFenetresTransfert(), 0);
  EXPECT_FALSE(IsTransfertActif());
}

// The test's progress hook clicks Stop once the window is drawn.
bool gClique = false;
uint8_t CliqueStop(int64_t bytes) {
  // The window opens only after a delay, so this runs without effect until it exists; gClique then
  // keeps the click to a single one.
  if (GetFenetreTransfert() && !gClique) {
    PostDialogItemClick(GetFenetreTransfert(), 1);
    gClique = true;
  }
  // The real hook still runs on each call and its answer is passed on, as it is the one that
  // handles the window and the Stop click.
  return TransferProgressHook(bytes);
}

TEST_F(TransfertWeb, ASlowTransferShowsTheWindowAndStopKeepsTheBytesSoFar) {
  // The server pauses after the first 1000 bytes, all a, which leaves time for the window and the
  // click. The b half must therefore be missing from the result.
  serveur.Script(R"([{"path": "/lent", "body": ")" + std::string(1000, 'a') + std::string(1000, 'b') +
                 R"(", "pause": [1000, 8]}])");
  gClique = false;
  // Only the progress hook is replaced; the other three keep their current values.
  HttpSetHooks(CliqueStop, kHttpKeepText, kHttpKeepStatus, kHttpKeepSize);
  Handle h = WebGet(serveur.Hote().c_str(), "lent", 0, nullptr, nullptr);
  EXPECT_TRUE(gClique);
  EXPECT_EQ(GetNbFenetresTransfert(), 1);
  EXPECT_EQ(GetFenetreTransfert(), nullptr);  // closed at the end
  // Stop is not treated as a failure: the caller still gets a handle and has to dispose of it.
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(std::string(*h, static_cast<size_t>(GetHandleSize(h))), std::string(1000, 'a'));
  DisposeHandle(h);
}

TEST_F(TransfertWeb, VerdictsOfPostChecked) {
  // The verdict line starts at the #, so "xyz" is cut from the first reply. Both #12 and a reply
  // with no verdict return 11 and give two warnings, even when not interactive. A #00 reply
  // returns 0 and warns "sent" only when interactive, and not when the line says "FORCED :
  // checked".
  struct Cas {
    const char* reponse;
    uint8_t interactif;
    int16_t code;
    const char* ligne;
    int32_t avertissements;
    const char* dernier;  // contained in the last warning
  } const cas[] = {
      {"xyz#12 Bad login\n", 0, 11, "#12 Bad login\n", 2, nullptr},
      {"no verdict", 0, 11, "", 2, nullptr},
      {"#00 OK FORCED : checked", 1, 0, "#00 OK FORCED : checked", 0, nullptr},
      {"#00 OK", 1, 0, "#00 OK", 1, "sent"},
      {"#00 OK", 0, 0, "#00 OK", 0, nullptr},
  };
  int n = 0;
  for (const Cas& c : cas) {
    // All cases share one server, so reply n is set for request n.
    serveur.Reponse(c.reponse, ++n);
    ResetServicesDialogues();
    char ligne[256];
    Handle corps = Corps("m=1");
    EXPECT_EQ(WebPostChecked(serveur.Hote().c_str(), "cgi-bin/x.pl", corps, c.interactif, 0, ligne), c.code)
        << c.reponse;
    // The post does not take over the body; the caller releases it.
    DisposeHandle(corps);
    EXPECT_STREQ(ligne, c.ligne) << c.reponse;
    EXPECT_EQ(GetNbAvertissements(), c.avertissements) << c.reponse;
    if (c.dernier) {
      EXPECT_NE(std::string(GetDernierAvertissement()).find(c.dernier), std::string::npos);
    }
  }
  // No reply at all: -1 and no warning.
  serveur.Script(R"([{"path": "/cgi-bin/err", "status": 500, "body": "#00 OK"}])");
  ResetServicesDialogues();
  Handle corps = Corps("m=1");
  EXPECT_EQ(WebPostChecked(serveur.Hote().c_str(), "cgi-bin/err", corps, 1, 0, nullptr), -1);
  DisposeHandle(corps);
  EXPECT_EQ(GetNbAvertissements(), 0);
}

TEST_F(TransfertWeb, DownloadsAndPostsOfText) {
  testsupport::TempFolder dossier;
  serveur.Fichier("s.mid", "MThd....");
  EXPECT_EQ(TelechargeVersFichier(serveur.Hote().c_str(), "s.mid", dossier.File("s.mid").c_str(), nullptr, nullptr), 0);
  EXPECT_EQ(testsupport::ReadFileText(dossier.File("s.mid")), "MThd....");
  EXPECT_EQ(TelechargeVersFichier(serveur.Hote().c_str(), "none.mid", dossier.File("n.mid").c_str(), nullptr, nullptr),
            -3);
  // A failed download leaves no file at the destination, not even an empty one.
  EXPECT_FALSE(FileExists(dossier.File("n.mid").c_str()));
  serveur.Reponse("merci");
  Handle h = WebPost(serveur.Hote().c_str(), "cgi-bin/t.pl", "le texte");
  EXPECT_STREQ(h ? *h : "", "merci");
  DisposeHandle(h);
  // The two downloads, the failed one included, were requests 1 and 2, so the post is number 3.
  EXPECT_EQ(serveur.Corps(1 + 2), "le texte");
}

}  // namespace transfert_web_test
