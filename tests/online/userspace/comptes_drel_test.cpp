// Account names and passwords: the name's normal form, what a password field keeps, the new
// password's OK, and the three dialogs against the loopback peer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/utils/BaseItemsDialogue.h"
#include "online/userspace/ComptesDrel.h"
#include "online/userspace/Drel.h"
#include "support/DialogScript.h"
#include "support/PairDrel.h"
#include "support/ScoreHelpers.h"
#include "toolkit/resources/IxelResources.h"

namespace comptes_drel_test {

// Checks the rules for account names and passwords first as plain functions, then as the dialogs
// apply them. The key filter writes typed characters into buffers registered beforehand, so each
// use depends on which buffers are set and which is active. The dialog tests run from a script
// whose steps act on the open dialog and then answer with an item, while the loopback peer decides
// whether a password or a name is accepted.
TEST(ComptesDrel, AccountNamesTakeTheirNormalForm) {
  struct Cas {
    const char* name;
    bool trailing;
    const char* expected;
    bool changed;
  };
  // In "--Top Tune!" the leading hyphens go, capitals become small, and the space and "!" turn
  // into hyphens, giving "top-tune-". The flag also removes the last hyphen, which can leave
  // nothing at all, as "-" shows.
  const Cas cases[] = {
      {"--Top Tune!", false, "top-tune-", true}, {"--Top Tune!", true, "top-tune", true},
      {"abc-d", true, "abc-d", false},           {"a---b", false, "a-b", true},
      {"-", true, "", true},                      {"x-", true, "x", true},
  };
  for (const Cas& c : cases) {
    char name[128];
    std::snprintf(name, sizeof name, "%s", c.name);
    EXPECT_EQ(NormaliseNomCompte(name, c.trailing), c.changed) << c.name;
    EXPECT_STREQ(name, c.expected) << c.name;
  }
  char longue[128];
  // 70 letters are cut to 63, and the cut alone counts as a change.
  std::memset(longue, 'a', 70);
  longue[70] = 0;
  EXPECT_TRUE(NormaliseNomCompte(longue, false));
  EXPECT_EQ(std::strlen(longue), 63u);
}

TEST(ComptesDrel, PasswordFieldsKeepTwentyLettersOrDigits) {
  // 21 characters: the final X is one too many and is cut.
  char texte[64] = "abcdefghij0123456789X";
  EXPECT_TRUE(NettoieMotDePasse(texte));
  EXPECT_STREQ(texte, "abcdefghij0123456789");
  std::snprintf(texte, sizeof texte, "%s", "a b-c!D");
  EXPECT_TRUE(NettoieMotDePasse(texte));
  EXPECT_STREQ(texte, "abcD");
  std::snprintf(texte, sizeof texte, "%s", "Zz09");
  EXPECT_FALSE(NettoieMotDePasse(texte));
  // A new password needs 4 to 19 characters and a confirmation that matches without regard to
  // case. Twenty are refused even when both texts agree.
  EXPECT_FALSE(NouveauMotDePasseAcceptable("abc", "abc"));
  EXPECT_TRUE(NouveauMotDePasseAcceptable("abcd", "ABCD"));
  EXPECT_TRUE(NouveauMotDePasseAcceptable(std::string(19, 'q').c_str(), std::string(19, 'Q').c_str()));
  EXPECT_FALSE(NouveauMotDePasseAcceptable(std::string(20, 'q').c_str(), std::string(20, 'q').c_str()));
  EXPECT_FALSE(NouveauMotDePasseAcceptable("abcd", "abce"));
}

using testsupport::TapeMotDePasse;

TEST(ComptesDrel, TheKeyFilterFillsTheActiveBuffer) {
  char a[kMaxMotDePasseDrel + 1] = "", b[kMaxMotDePasseDrel + 1] = "";
  SetTamponsMotDePasse(a, nullptr);
  // The returned keys have A lowered to a, while the buffer keeps the capital. Space, "!" and "-"
  // pass through without entering the buffer, and a backspace on an empty buffer does nothing.
  EXPECT_EQ(TapeMotDePasse("\bAb1 !-\t"), "\bab1 !-\t");
  EXPECT_STREQ(a, "Ab1");
  // Four backspaces for three characters: the extra one must not move before the start of the
  // buffer.
  TapeMotDePasse("\b\b\b\b");
  EXPECT_STREQ(a, "");
  TapeMotDePasse(std::string(20, 'x') + "yz");
  EXPECT_STREQ(a, std::string(20, 'x').c_str());

  a[0] = 0;
  SetTamponsMotDePasse(a, b);
  // Each Tab changes the active buffer: "pq" goes to the first, "RS" to the second, and "t" to the
  // first again.
  TapeMotDePasse("pq\tRS\tt");
  EXPECT_STREQ(a, "pqt");
  EXPECT_STREQ(b, "RS");
  // The buffers are local arrays, so the filter must let go of them before the test returns.
  // Without a buffer it leaves key presses alone.
  SetTamponsMotDePasse(nullptr, nullptr);
  EventRecord e{};
  e.what = keyDown;
  e.message = 'a';
  EXPECT_FALSE(FiltreTouchesMotDePasse(nullptr, &e));
}

struct DialoguesComptes : ::testing::Test {
  RessourcesApplication res;
  testsupport::PairDrel peer;
  testsupport::ScriptDialogue script;
  void SetUp() override {
    peer.Comptes(R"({"alice": {"password": "secret1"}})");
    ResetServicesDialogues();
    // The dialog code holds a pointer to this fixture's script, so TearDown must remove it before
    // the fixture is destroyed.
    SetDialogScript(testsupport::JoueScriptDialogue, &script);
  }
  void TearDown() override { SetDialogScript(nullptr, nullptr); }
};

TEST_F(DialoguesComptes, NewPasswordIsConfirmedWithoutRegardToCase) {
  bool actifAvant = true, actifApres = false;
  script.pas = {{4,
                 [&](DialogPtr) {
                   TapeMotDePasse("AbC\tabc");
                 }},
                {4,
                 [&](DialogPtr d) {
                   // Read before typing, this shows the state left by the first step: the texts
                   // match but have 3 characters, so OK is off. The Tab then returns to the first
                   // field, and the second Tab to the confirmation, making "AbCd7" and "abcD7".
                   actifAvant = IsItemActif(d, 1);
                   TapeMotDePasse("\td7\tD7");
                 }},
                {1, [&](DialogPtr d) { actifApres = IsItemActif(d, 1); }}};
  char out[32] = "";
  EXPECT_TRUE(DemandeNouveauMotDePasse(out));
  EXPECT_FALSE(actifAvant);
  EXPECT_TRUE(actifApres);
  // The password comes back in small letters, whatever was typed.
  EXPECT_STREQ(out, "abcd7");
}

TEST_F(DialoguesComptes, TheSpacePasswordIsCheckedByThePeer) {
  ASSERT_EQ(DrelLoginAs("alice", "secret1"), kDrelOui);
  script.pas = {{1, [](DialogPtr) { TapeMotDePasse("guess"); }},
                {1, [](DialogPtr) { TapeMotDePasse("\b\b\b\b\bSECRET1"); }}};
  EXPECT_TRUE(DemandeMotDePasseEspace());
  EXPECT_EQ(GetNbAvertissements(), 1);
  EXPECT_EQ(script.pos, 2u);
  // A new script also returns the step position to the start.
  script = testsupport::ScriptDialogue{};
  // Item 2 cancels, so the answer is false although the right password was typed.
  script.pas = {{2, [](DialogPtr) { TapeMotDePasse("secret1"); }}};
  EXPECT_FALSE(DemandeMotDePasseEspace());
}

TEST_F(DialoguesComptes, ANewAccountNeedsFourCharactersAndAFreeName) {
  bool troisActif = true, quatreActif = false;
  std::string adresse;
  script.pas = {{3, [](DialogPtr d) { SetTexteItem(d, 3, "Bob"); }},
                {3,
                 [&](DialogPtr d) {
                   // Each step sees the result of the one before it: here OK is still off because
                   // of the three letters of "Bob".
                   troisActif = IsItemActif(d, 1);
                   SetTexteItem(d, 3, "Alice");
                 }},
                {1, nullptr},  // taken: warning 604, the dialog goes on
                {3, [](DialogPtr d) { SetTexteItem(d, 3, "--Bob Two!"); }},
                {1,
                 [&](DialogPtr d) {
                   quatreActif = IsItemActif(d, 1);
                   char texte[256];
                   GetTexteItem(d, 4, texte, sizeof texte);
                   adresse = texte;
                 }}};
  EXPECT_TRUE(CreeCompte());
  EXPECT_FALSE(troisActif);
  EXPECT_TRUE(quatreActif);
  EXPECT_EQ(GetNbAvertissements(), 1);
  // The address shows the normal form of "--Bob Two!", the same name that is then stored in the
  // account file.
  EXPECT_EQ(adresse, "http://bob-two.espace.test");
  EXPECT_NE(testsupport::ReadFileText(peer.Fichier("accounts.json")).find("\"bob-two\""), std::string::npos);
}

}  // namespace comptes_drel_test
