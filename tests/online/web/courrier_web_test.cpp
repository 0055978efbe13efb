// The support mail's body and its post to the loopback mailer.
#include <gtest/gtest.h>

#include <string>

#include "engine/hooks/ServicesDialogues.h"
#include "online/web/CourrierWeb.h"
#include "support/ServeurHttps.h"
#include "support/TestEnvironment.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelResources.h"

namespace courrier_web_test {

// The support mail is checked first as text, then as a post to a loopback server that answers with
// a verdict line. Corps copies the built body by its handle size and releases the handle, so the
// tests can compare whole strings. The posting test replaces the form callback to count how often
// the form is opened in place of a post.
std::string Corps(const char* sender, const char* subject, const char* text, bool copy) {
  Handle h = ConstruitCorpsCourrier(sender, subject, text, copy);
  std::string s(*h, static_cast<size_t>(GetHandleSize(h)));
  DisposeHandle(h);
  return s;
}

TEST(CourrierWeb, BodyLines) {
  // Without a sender there is no From line, and the copy mark is dropped even though a copy was
  // asked for. Null arguments also lose the Subject line, leaving only the two line breaks before
  // the text.
  EXPECT_EQ(Corps("", "Hi", "text", true), "Subject: Hi\n\ntext");
  EXPECT_EQ(Corps("me@x.org", "Hi", "text", true), "From: <me@x.org>\nSubject: Hi\n\ntext\n!!COPY_TO_SELF");
  EXPECT_EQ(Corps(nullptr, nullptr, nullptr, false), "\n\n");
}

int gFormulaires = 0;
std::string gForced;

TEST(CourrierWeb, PostsToTheMailerOrOpensTheForm) {
  const int16_t ref = OpenResFile((testsupport::BinaryDir() + "/resources/Tessaro.rsr").c_str());
  testsupport::ServeurHttps serveur;
  gFormulaires = 0;
  RappelsCourrierWeb r{};
  // The lambda captures nothing, so it leaves its results in the two globals.
  r.formulaire = [](const char* forced, const char*, const char*, const uint8_t*, char*) {
    gFormulaires++;
    gForced = forced;
  };
  InstalleRappelsCourrierWeb(r);
  const uint8_t options[5] = {};
  // No FORCED value: nothing at all; an empty text or the form flag: the form, no post.
  EXPECT_FALSE(EnvoieCourrier(0, "", "s", "me@x.org", "t", 0, options, nullptr));
  EXPECT_FALSE(EnvoieCourrier(0, "support", "s", "me@x.org", "", 0, options, nullptr));
  EXPECT_FALSE(EnvoieCourrier(1, "support", "s", "me@x.org", "t", 0, options, nullptr));
  // Three calls, two forms: the one with an empty FORCED value opens none.
  EXPECT_EQ(gFormulaires, 2);
  EXPECT_EQ(gForced, "support");
  // Nothing has reached the server yet, so the post below is its request number 1.
  EXPECT_FALSE(serveur.Recue(1));
  // Sent: accepted, confirmed to the user.
  ResetServicesDialogues();
  serveur.Reponse("#00 OK");
  char ligne[256];
  EXPECT_TRUE(EnvoieCourrier(0, "support&x=1", "Sub", "me@x.org", "Hello", 0, options, ligne));
  // & and = are escaped in the value, or x=1 would arrive as a second parameter.
  EXPECT_EQ(serveur.Chemin(1), "/cgi-bin/mailer.pl?FORCED=support%26x%3D1");
  EXPECT_EQ(serveur.Corps(1), "From: <me@x.org>\nSubject: Sub\n\nHello");
  EXPECT_STREQ(ligne, "#00 OK");
  EXPECT_EQ(GetNbAvertissements(), 1);
  serveur.Reponse("#03 Refused");
  // A verdict other than #00 makes the call fail although the server did answer.
  EXPECT_FALSE(EnvoieCourrier(0, "support", "Sub", "me@x.org", "Hello", 0, options, ligne));
  InstalleRappelsCourrierWeb(RappelsCourrierWeb{});
  CloseResFile(ref);
}

}  // namespace courrier_web_test
