/*
 * Drives the document protection calls through a fake shell, whose callbacks take their answers
 * from one global record and log there what they were asked. A test locks a document with a
 * password or fills its lock fields by hand, queues the answers, makes the call, then checks the
 * result and often the number of dialogs too. The record and the callbacks are set anew before
 * each fixture test. The switches for remembering a password and for accepting an unlocked
 * document are not tied to a document, so they are turned off after each one.
 */
#include "engine/hooks/RappelsModules.h"
#include "engine/files/ProtectionDocument.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/score/Document.h"

namespace {

// What the shell's dialogs answer, and what they were shown.
struct ShellProtection {
  std::vector<std::string> typed;   // one answer per password dialog, popped in order
  int passwordDialogs = 0;
  std::vector<int16_t> alerts;
  // The settings test uses 1 to apply the password and guards, and 2 to remove the lock.
  int32_t settingsAnswer = 0;
  std::string settingsPassword;
  std::string shownInSettings;
  bool yes = false;
  int tooLong = 0;
};
ShellProtection gShellProtection;

class Protection : public ::testing::Test {
 protected:
  void SetUp() override {
    gShellProtection = ShellProtection{};
    RappelsProtection r{};
    // The dialog is counted before the queue is looked at, so a cancelled one counts as well. An
    // empty queue stands for the user cancelling.
    r.motDePasse = [](const char*, char out[32]) {
      ++gShellProtection.passwordDialogs;
      if (gShellProtection.typed.empty()) return false;
      std::strncpy(out, gShellProtection.typed.front().c_str(), 31);
      gShellProtection.typed.erase(gShellProtection.typed.begin());
      return true;
    };
    r.reglages = [](DocumentPartition*, uint8_t guards[6], char* password, int32_t size) {
      // Must be read before the strncpy below, which writes the answer into the same buffer.
      gShellProtection.shownInSettings = password;
      guards[1] = 1;  // editing
      // After the too-long warning the user types a shorter one.
      if (gShellProtection.tooLong) gShellProtection.settingsPassword = "short";
      std::strncpy(password, gShellProtection.settingsPassword.c_str(), size - 1);
      return gShellProtection.settingsAnswer;
    };
    r.alerte = [](int16_t m) { gShellProtection.alerts.push_back(m); };
    r.question = [](int16_t) { return gShellProtection.yes; };
    // The count doubles as a switch: once it is above zero, the settings callback answers with the
    // short password.
    r.tropLong = [] { ++gShellProtection.tooLong; };
    InstalleRappelsProtection(r);
  }
  void TearDown() override {
    SetMemoriseMotDePasse(false);
    SetAcceptUnlockedDocument(false);
    InstalleRappelsProtection(RappelsProtection{});
  }
  // A null password gives an unlocked document and ignores the guard. Otherwise the key is set
  // first, then the two flags: index 0 turns the protection on, the other names the guarded
  // operation. EXPECT is used because a gtest ASSERT cannot stand in a function that returns a
  // value.
  static std::unique_ptr<DocumentPartition> Doc(const char* password, int guard) {
    auto d = std::make_unique<DocumentPartition>();
    std::strcpy(d->path, "/scores/piece.mus");
    if (password) {
      EXPECT_TRUE(PoseVerrouDocument(d.get(), password));
      d->fichier.protection[0] = 1;
      d->fichier.protection[guard] = 1;
    }
    return d;
  }
};

TEST(CodeMotDePasse, ShiftsBeforeEveryOddCharacterAndIgnoresCase) {
  EXPECT_EQ(CodeMotDePasse(""), 0);
  // With 'A' = 65 and 'B' = 66 this is 65 * 256 + 66 = 16706. 'C' only adds 67, giving 16773, and
  // 'D' shifts again: 16773 * 256 + 68 = 4293956.
  EXPECT_EQ(CodeMotDePasse("AB"), ('A' << 8) + 'B');
  EXPECT_EQ(CodeMotDePasse("ABC"), ('A' << 8) + 'B' + 'C');
  EXPECT_EQ(CodeMotDePasse("ABCD"), ((('A' << 8) + 'B' + 'C') << 8) + 'D');
  EXPECT_EQ(CodeMotDePasse("abcd"), CodeMotDePasse("ABCD"));
  // 0xE9 is 233 unsigned, and 233 - 256 = -23.
  EXPECT_EQ(CodeMotDePasse("\xE9"), -23);  // bytes count signed
}

TEST_F(Protection, LockKeepsOnlyASaltedKey) {
  // Two locks from one password, so that equal salts or keys would show.
  auto a = Doc("Secret", GardeImpression);
  auto b = Doc("Secret", GardeImpression);
  const ChampsFichierDocument& f = a->fichier;
  EXPECT_GT(f.protectionIterations, 10000);
  EXPECT_EQ(f.protectionCode, 0);
  EXPECT_NE(std::memcmp(f.protectionSalt, b->fichier.protectionSalt, 16), 0);
  EXPECT_NE(std::memcmp(f.protectionKey, b->fichier.protectionKey, 32), 0);
  // Scans the bytes of the whole document object for the clear password; std::search returns the
  // end of the range when there is no match.
  const auto* bytes = reinterpret_cast<const uint8_t*>(a.get());
  EXPECT_EQ(std::search(bytes, bytes + sizeof *a, "Secret", "Secret" + 6), bytes + sizeof *a);
  EXPECT_TRUE(VerifieMotDePasseDocument(a.get(), "Secret"));
  EXPECT_TRUE(VerifieMotDePasseDocument(a.get(), "SECRET"));
  EXPECT_FALSE(VerifieMotDePasseDocument(a.get(), "Secre"));
  // A stored count beyond reason is refused, not run.
  a->fichier.protectionIterations = 2000000000;
  EXPECT_FALSE(VerifieMotDePasseDocument(a.get(), "Secret"));
}

TEST_F(Protection, GuardsAskOnlyWhenTold) {
  auto libre = Doc(nullptr, 0);
  EXPECT_FALSE(IsEditionProtegee(libre.get(), true));
  EXPECT_TRUE(DemandeMotDePasseDocument(libre.get()));
  EXPECT_FALSE(IsOuvertureProtegee(nullptr, true));
  EXPECT_EQ(gShellProtection.passwordDialogs, 0);

  auto d = Doc("pw", GardeImpression);
  // Only printing was guarded, so editing stays free even though the document is locked. With
  // false as second argument the state is reported without a dialog.
  EXPECT_FALSE(IsEditionProtegee(d.get(), false));
  EXPECT_TRUE(IsImpressionProtegee(d.get(), false));
  EXPECT_EQ(gShellProtection.passwordDialogs, 0);
  gShellProtection.typed = {"wrong"};
  // A wrong answer leaves the guard in force and raises one alert.
  EXPECT_TRUE(IsImpressionProtegee(d.get(), true));
  EXPECT_EQ(gShellProtection.alerts, std::vector<int16_t>{290});
  gShellProtection.typed = {"PW"};
  EXPECT_FALSE(IsImpressionProtegee(d.get(), true));
  EXPECT_FALSE(IsImpressionProtegee(d.get(), false));  // unlocked until closed
  EXPECT_EQ(gShellProtection.passwordDialogs, 2);
}

TEST_F(Protection, OldCodeOpensOldFilesAndGivesWayToAKey) {
  auto d = Doc(nullptr, 0);
  // A lock of the old kind: flags and a code, with no salted key. Opening it with the right
  // password, in either case, sets a key in its place and clears the code.
  d->fichier.protection[0] = d->fichier.protection[GardeOuverture] = 1;
  d->fichier.protectionCode = CodeMotDePasse("OLD");
  gShellProtection.typed = {"old"};
  EXPECT_TRUE(DemandeMotDePasseDocument(d.get()));
  EXPECT_GT(d->fichier.protectionIterations, 0);
  EXPECT_EQ(d->fichier.protectionCode, 0);
  EXPECT_TRUE(VerifieMotDePasseDocument(d.get(), "OLD"));
}

TEST_F(Protection, RememberedPasswordOpensTheNextDocument) {
  SetMemoriseMotDePasse(true);
  auto a = Doc("batch", GardeEdition);
  auto b = Doc("batch", GardeEdition);
  auto c = Doc("other", GardeEdition);
  // One answer serves two documents: the first takes it from the queue, the second opens with the
  // remembered password. The third has another password, so a dialog appears after all and finds
  // the queue empty.
  gShellProtection.typed = {"batch"};
  EXPECT_TRUE(DemandeMotDePasseDocument(a.get()));
  EXPECT_TRUE(DemandeMotDePasseDocument(b.get()));
  EXPECT_EQ(gShellProtection.passwordDialogs, 1);
  EXPECT_FALSE(DemandeMotDePasseDocument(c.get()));
  EXPECT_EQ(gShellProtection.passwordDialogs, 2);
  SetMemoriseMotDePasse(false);
  auto e = Doc("batch", GardeEdition);
  // Same password as before, but with the switch off it is no longer supplied, and the dialog is
  // cancelled.
  EXPECT_FALSE(DemandeMotDePasseDocument(e.get()));
}

TEST_F(Protection, SettingsDialog) {
  auto d = Doc(nullptr, 0);
  gShellProtection.settingsAnswer = 1;
  gShellProtection.settingsPassword = std::string(32, 'x');  // too long: warned, asked again
  EXPECT_TRUE(DialogueProtectionDocument(d.get()));
  EXPECT_EQ(gShellProtection.tooLong, 1);
  EXPECT_EQ(gShellProtection.shownInSettings, "");  // the old password is never filled in
  EXPECT_EQ(d->fichier.protection[0], 1);
  EXPECT_EQ(d->fichier.protection[GardeEdition], 1);
  EXPECT_TRUE(VerifieMotDePasseDocument(d.get(), "short"));
  // Removing keeps the guards.
  gShellProtection.settingsAnswer = 2;
  gShellProtection.yes = true;
  EXPECT_TRUE(DialogueProtectionDocument(d.get()));
  EXPECT_EQ(d->fichier.protection[0], 0);
  EXPECT_EQ(d->fichier.protection[GardeEdition], 1);
  // A locked document must be opened first.
  d->fichier.protection[0] = 1;
  // Puts the document back in the state of one not yet opened. No password is queued, so the
  // unlock is cancelled and the settings are refused.
  d->protectionUnlocked = 0;
  gShellProtection.settingsAnswer = 1;
  EXPECT_FALSE(DialogueProtectionDocument(d.get()));
}

}  // namespace

TEST_F(Protection, AcceptUnlockedOpensTheSameLockAgainOnlyWhenOn) {
  auto a = Doc("pw", GardeOuverture);
  // Copies the file fields but not protectionUnlocked, which lies outside them, so each copy is
  // like the same file read once more: same salt and key, still locked.
  auto again = [&a] {
    auto d = Doc(nullptr, 0);
    d->fichier = a->fichier;
    return d;
  };
  auto first = again();  // the file as read, before the unlock
  gShellProtection.typed = {"pw"};
  EXPECT_TRUE(DemandeMotDePasseDocument(first.get()));
  EXPECT_EQ(gShellProtection.passwordDialogs, 1);
  auto off = again();
  EXPECT_FALSE(DemandeMotDePasseDocument(off.get()));
  EXPECT_EQ(gShellProtection.passwordDialogs, 2);

  // The unlock above was made while the switch was off, and it still counts once the switch is on.
  SetAcceptUnlockedDocument(true);
  auto on = again();
  EXPECT_TRUE(DemandeMotDePasseDocument(on.get()));
  EXPECT_FALSE(IsOuvertureProtegee(on.get(), false));
  // Another lock of the same password is not the document unlocked last.
  auto other = Doc("pw", GardeOuverture);
  EXPECT_FALSE(DemandeMotDePasseDocument(other.get()));
  EXPECT_EQ(gShellProtection.passwordDialogs, 3);
}

TEST_F(Protection, AcceptUnlockedKnowsAnOldFileByItsCode) {
  auto old = [] {
    auto d = Doc(nullptr, 0);
    d->fichier.protection[0] = d->fichier.protection[GardeOuverture] = 1;
    d->fichier.protectionCode = CodeMotDePasse("OLD");
    return d;
  };
  auto first = old();
  gShellProtection.typed = {"old"};
  EXPECT_TRUE(DemandeMotDePasseDocument(first.get()));
  SetAcceptUnlockedDocument(true);
  // Has no salt or key to compare, only the old code. The dialog count stays at 1, so this one
  // opened without asking.
  auto again = old();
  EXPECT_TRUE(DemandeMotDePasseDocument(again.get()));
  EXPECT_EQ(gShellProtection.passwordDialogs, 1);
}
