// The Files page's menu commands, rows dragged and comments, and the rows' texts, against the
// loopback peer's real space.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/dialoghelpers/DoubleProgression.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/hooks/ServicesDialogues.h"
#include "online/userspace/ArbreDrel.h"
#include "online/userspace/Drel.h"
#include "online/userspace/DrelActions.h"
#include "online/userspace/FenetreDrel.h"
#include "online/userspace/LignesDrel.h"
#include "online/userspace/MenuDrel.h"
#include "online/userspace/PagesDrel.h"
#include "support/PairDrel.h"
#include "support/TempFolder.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelResources.h"

namespace menu_drel_test {

// Works on the browser and the menu commands directly, without the window. Each test starts from
// the same small tree, built through real requests and then loaded into b.
struct MenuDrel : ::testing::Test {
  RessourcesApplication res;
  testsupport::PairDrel peer;
  NavigateurFichiers b{};
  DrelUserDescription user{};
  void SetUp() override {
    peer.Comptes(R"({"alice": {"password": "pw"}})");
    ASSERT_EQ(DrelLoginAs("alice", "pw"), kDrelOui);
    ResetServicesDialogues();
    OublieAvertissementArbreDrel();
    // Songs holding Sub, Old, and the score a at the root.
    for (const char* f : {"/Songs", "/Songs/Sub", "/Old"}) ASSERT_TRUE(DrelCreateFolder(0, f, true));
    int16_t status = 0;
    Ptr r = DrelRequest(&status, 0, "uploadfile", "path", "/a", "ext", "vor", "data", "eA==", "time", "5", nullptr);
    if (r) DisposePtr(r);
    ASSERT_EQ(status, 1);
    Charge();
  }
  void TearDown() override {
    LibereNavigateur(&b);
    DrelDisposeUserDescription(&user);
  }
  // Loads the tree from the service and opens the folders, so that dropping onto a folder row
  // means dropping into it.
  void Charge() {
    ASSERT_TRUE(ChargeArbreDrel(&b, nullptr, 0, false, 0));
    for (const char* f : {"/Songs", "/Songs/Sub", "/Old"}) SetOuvertDossierNavigateur(&b, Id(f), true);
  }
  int16_t Id(const char* path) const { return DossierParCheminNavigateur(&b, path); }
  // Folder rows are numbered from kIdLigneDossier upwards, while the row of a file is simply its
  // index among the entries.
  int16_t Ligne(const char* path) const { return static_cast<int16_t>(kIdLigneDossier + Id(path)); }
  // Returns -1 when no entry has the name, the same value the commands take for no row. Indexes
  // can change after a command, so the tests look the name up again each time.
  int16_t Fichier(const char* name) const {
    for (int16_t i = 0; i < NombreEntreesNavigateur(&b); i++) {
      EntreeNavigateur e{};
      GetEntreeNavigateur(&b, i, &e);
      if (std::string(e.nomFichier) == name) return i;
    }
    return -1;
  }
  std::string Espace() const { return peer.Espace("alice"); }
};

TEST_F(MenuDrel, AFileDraggedOntoAFolderIsMovedThere) {
  const int16_t a = Fichier("a");
  ASSERT_GE(a, 0);
  DeposeLigneDrel(&b, 0, a, Ligne("/Songs"), false);
  EXPECT_EQ(peer.Demandes("movefile"), 1);
  EXPECT_NE(Espace().find("\"/Songs/a\""), std::string::npos) << Espace();
  // The browser's own copy must follow the move too: both the folder's path and its number are
  // checked, not just the space of the peer.
  EntreeNavigateur e{};
  GetEntreeNavigateur(&b, Fichier("a"), &e);
  EXPECT_STREQ(e.cheminDossier, "/Songs");
  EXPECT_EQ(e.dossier, Id("/Songs"));
  EXPECT_GE(peer.Demandes("setfilepriority"), 1);
}

TEST_F(MenuDrel, AFolderNeverGoesInsideItself) {
  // Sub lies inside Songs, so the drop must be turned down before any request is sent.
  DeposeLigneDrel(&b, 0, Ligne("/Songs"), Ligne("/Songs/Sub"), false);
  EXPECT_EQ(peer.Demandes("movefolder"), 0);
  EXPECT_GE(Id("/Songs"), 0);

  // An open folder row takes the dragged folder inside it; the rows below follow.
  DeposeLigneDrel(&b, 0, Ligne("/Old"), Ligne("/Songs/Sub"), false);
  EXPECT_EQ(peer.Demandes("movefolder"), 1);
  EXPECT_GE(Id("/Songs/Sub/Old"), 0);
  EXPECT_NE(Espace().find("\"/Songs/Sub/Old\""), std::string::npos) << Espace();
}

TEST_F(MenuDrel, TheMenuDimsWhatTheRowCannotDo) {
  // The items are numbered from 1 to 13, so the array has 14 places and the first is not used.
  bool actifs[14];
  ItemsMenuFichiersDrel(&b, -1, actifs);
  // Without a row, the items from kMenuDrelRenomme to kMenuDrelConvertit are dimmed, and those
  // before and after stay active.
  for (int16_t i = 1; i <= 13; i++) EXPECT_EQ(actifs[i], i < kMenuDrelRenomme || i > kMenuDrelConvertit) << i;
  ItemsMenuFichiersDrel(&b, Ligne("/Songs"), actifs);
  EXPECT_TRUE(actifs[kMenuDrelRenomme]);
  EXPECT_FALSE(actifs[kMenuDrelTelecharge]);
  ItemsMenuFichiersDrel(&b, Fichier("a"), actifs);
  EXPECT_TRUE(actifs[kMenuDrelTelecharge]);
  // With no tree loaded, the items after the conversion are dimmed as well, except kMenuDrelRien.
  NavigateurFichiers vide{};
  ItemsMenuFichiersDrel(&vide, -1, actifs);
  for (int16_t i = 1; i <= 13; i++)
    EXPECT_EQ(actifs[i], i < kMenuDrelRenomme || i == kMenuDrelRien) << i;
}

TEST_F(MenuDrel, TheMenuNamesTheRowAndNoneWithoutOne) {
  std::string t[14];
  TextesMenuFichiersDrel(&b, Fichier("a"), t);
  EXPECT_EQ(t[kMenuDrelConvertit], "Convert a to VorWeb");
  EXPECT_EQ(t[kMenuDrelRenomme], "Rename a");
  TextesMenuFichiersDrel(&b, Ligne("/Songs/Sub"), t);
  EXPECT_EQ(t[kMenuDrelNouveauDossier], "New folder in /Songs/Sub");
  EXPECT_EQ(t[kMenuDrelTelecharge], "-");
  // The root's row names nothing, so it must give the same texts as no row at all.
  for (const int16_t row : {static_cast<int16_t>(-1), Ligne("")}) {
    TextesMenuFichiersDrel(&b, row, t);
    EXPECT_EQ(t[kMenuDrelConvertit], "Convert to VorWeb") << row;
    EXPECT_EQ(t[kMenuDrelRenomme], "Rename") << row;
    // Two spaces in a row would show the gap of a name that was left out.
    for (int16_t i = 1; i <= 13; i++) EXPECT_EQ(t[i].find("  "), std::string::npos) << row << " " << t[i];
  }
}

TEST(MenuDrelNoms, RenamedFilesKeepTheOldExtension) {
  struct Cas {
    const char* ancien;
    const char* tape;
    const char* nouveau;
  };
  // A dot typed for a name without extension becomes a space, and a typed extension gives way to
  // the old one. In the last case the colon and the space after it become one space, and the
  // question mark becomes the one at the end.
  const Cas cases[] = {{"x", "y.z", "y z"}, {"a.b", "c.d", "c.b"}, {"a", "new: tune?", "new tune "}};
  for (const Cas& c : cases) EXPECT_EQ(NouveauNomFichierDrel(c.ancien, c.tape), c.nouveau) << c.ancien;
}

TEST_F(MenuDrel, RenameDeleteAndCommentReachTheSpace) {
  user.tilde = 0;
  CommandeFichiersDrel(&b, &user, Fichier("a"), -1, kMenuDrelRenomme, "b");
  EXPECT_EQ(peer.Demandes("renamefile"), 1);
  EXPECT_GE(Fichier("b"), 0);
  EXPECT_NE(Espace().find("\"/b\""), std::string::npos) << Espace();

  ASSERT_TRUE(EnvoieCommentaireDrel(&b, 0, Fichier("b"), "[b]Nice[/b] tune"));
  EXPECT_EQ(peer.Demandes("setfilecomment"), 1);
  EntreeNavigateur e{};
  GetEntreeNavigateur(&b, Fichier("b"), &e);
  // The comment is stored with its tags, and the row shows it without them.
  EXPECT_EQ(CommentaireLigneDrel(e.bloc), "Nice tune");
  EXPECT_NE(TexteLigneEntreeDrel(&e, false, 0).find("Nice tune"), std::string::npos);

  // An empty folder and a file go without a question.
  const int32_t questions = GetNbAvertissements();
  CommandeFichiersDrel(&b, &user, Ligne("/Old"), -1, kMenuDrelSupprime, nullptr);
  // The row is looked up only now, after the folder is gone, because the deletion may have
  // renumbered the entries.
  CommandeFichiersDrel(&b, &user, Fichier("b"), -1, kMenuDrelSupprime, nullptr);
  EXPECT_EQ(GetNbAvertissements(), questions);
  EXPECT_EQ(peer.Demandes("deletefolder"), 1);
  EXPECT_EQ(peer.Demandes("deletefile"), 1);
  EXPECT_LT(Id("/Old"), 0);
  EXPECT_LT(Fichier("b"), 0);
}

TEST_F(MenuDrel, FolderRowsShowTheirScoresAndSize) {
  // Moves the only score into Songs first, so that the folder has a count and a size to show.
  DeposeLigneDrel(&b, 0, Fichier("a"), Ligne("/Songs"), false);
  const std::string ligne = TexteLigneDossierDrel(&b, DossierIdDrel(&b, Id("/Songs")), false);
  EXPECT_EQ(ligne.rfind("(1 score ", 0), 0u) << ligne;
  EXPECT_NE(ligne.find("1.00 bytes)"), std::string::npos) << ligne;
}

// What the page shows at the moment warning 617 (nothing new to send) comes up.
struct PendantEnvoiDrel {
  DialogPtr dialog = nullptr;
  // The values start as the opposite of what is expected, so a warning that never comes up cannot
  // pass the first case.
  bool exportOuvert = false, boite = true, enCours = false;
};
PendantEnvoiDrel gPendant;

// Leaves the stack below the caller full of letters, as earlier calls may.
[[gnu::noinline]] void SalitPile() {
  // volatile keeps the writes from being dropped as useless, and noinline gives the array a stack
  // frame of its own, which later calls then reuse.
  volatile char octets[16384];
  for (size_t i = 0; i < sizeof octets; i++) octets[i] = 'x';
}

TEST_F(MenuDrel, ASentFolderLandsBesideTheTargetsFoldersWithTheProgressOpen) {
  testsupport::TempFolder local;
  ASSERT_TRUE(std::filesystem::create_directories(local.File("New")));
  // Static so that the service lambdas, which capture nothing, can still use them.
  static std::string choisi, depart;
  choisi = local.path;
  ServicesFenetreDrel services{};
  services.demandeDossier = [](char* path, size_t size) {
    // The chooser starts in the current folder: it is given no path.
    depart.assign(path, strnlen(path, size));
    std::snprintf(path, size, "%s", choisi.c_str());
    return true;
  };
  InstalleServicesFenetreDrel(services);
  ServicesDialogues dialogues{};
  // The warning comes up in the middle of the command, which makes it the moment to note what the
  // page shows; afterwards everything has been put back.
  dialogues.avertissement = [](void*, int16_t, const char*) {
    gPendant.exportOuvert = IsDoubleProgressionOuverte();
    gPendant.boite = IsItemVisible(gPendant.dialog, 9);
    gPendant.enCours = IsItemVisible(gPendant.dialog, 10);
  };
  InstalleServicesDialogues(dialogues);
  // A page with the comment box (9) and the sending line (10).
  gPendant = PendantEnvoiDrel{OuvreDialog(1113)};
  ASSERT_NE(gPendant.dialog, nullptr);
  b.dialog = gPendant.dialog;
  // With a row selected, the comment box has to return when the sending is over.
  b.selection = Fichier("a");
  struct Cas {
    int16_t row;
    // Without a row the folder goes to the root, beside Old; with the row of Songs it goes inside,
    // beside Sub. Comparing depths with that neighbour shows that it was placed at the right
    // level.
    const char *made, *sibling;
  } cas[] = {{-1, "/New", "/Old"}, {Ligne("/Songs"), "/Songs/New", "/Songs/Sub"}};
  for (const Cas& c : cas) {
    gPendant.exportOuvert = gPendant.enCours = false;
    // Replaced as soon as the chooser is called, so the empty text expected below also proves that
    // the call took place.
    depart = "?";
    // Runs right before the command, so a path buffer that was not cleared would hand the letters
    // left here to the chooser.
    SalitPile();
    CommandeFichiersDrel(&b, &user, c.row, -1, kMenuDrelEnvoieDossier, nullptr);
    EXPECT_EQ(depart, "") << c.made;
    ASSERT_GE(Id(c.made), 0) << c.made;
    EXPECT_EQ(DossierIdDrel(&b, Id(c.made))->profondeur, DossierIdDrel(&b, Id(c.sibling))->profondeur) << c.made;
    EXPECT_TRUE(gPendant.exportOuvert) << c.made;
    EXPECT_TRUE(gPendant.enCours) << c.made;
    EXPECT_FALSE(gPendant.boite) << c.made;
    EXPECT_FALSE(IsDoubleProgressionOuverte());
    EXPECT_FALSE(IsItemVisible(gPendant.dialog, 10));
    EXPECT_TRUE(IsItemVisible(gPendant.dialog, 9)) << "a row is still selected";
  }
  // Released while the dialog it refers to is still open. TearDown releases the browser once more,
  // so releasing must accept one that is already empty.
  LibereNavigateur(&b);
  FermeDialog(gPendant.dialog);
  // The installed services outlive this test and would act on a closed dialog, so empty ones take
  // their place.
  InstalleServicesDialogues(ServicesDialogues{});
  InstalleServicesFenetreDrel(ServicesFenetreDrel{});
}

}  // namespace menu_drel_test
