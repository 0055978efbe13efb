// The score information dialog driven through the event queue.
#include "app/shell/DialogueTitres.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "workspace/Workspace.h"
#include "app/shell/ObservateursShell.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "support/DialogScript.h"
#include "support/ScoreHelpers.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/text/IxelTextEdit.h"

namespace {

// Gives each test a new document with one empty score and runs the information dialog on it from a
// script. Warnings go to the engine's default services, which count them and keep the last text.
class DialogueTitres : public ::testing::Test {
 protected:
  RessourcesApplication res;
  DocumentPartition* doc = nullptr;
  ServicesDialogues services{};
  void SetUp() override {
    // Copied before the default services replace them; TearDown installs this copy again.
    services = *static_cast<const ServicesDialogues*>(TableServicesDialogues().courante);
    InstalleObservateursModele();
    InstalleHistoriqueAnnulation();
    // the engine's default warnings: kept, not shown
    InstalleServicesDialogues(ServicesDialogues{});
    ResetServicesDialogues();
    doc = NouvelEnregistrementDocument();
    doc->currentScore = NouvellePartition(doc);
  }
  void TearDown() override {
    SetDialogScript(nullptr, nullptr);
    InstalleServicesDialogues(services);
    // The undo history goes first, while its document and score still exist, then the score, and
    // the document record last.
    ClearUndoHistory(doc);
    SupprimePartitionDuDocument(doc, doc->currentScore);
    IxelDisposePtr(reinterpret_cast<Ptr>(doc));
  }
  // The result is true only when the form was editable and its OK was accepted.
  bool Lance(testsupport::ScriptDialogue& s, bool edit = true) {
    SetDialogScript(testsupport::JoueScriptDialogue, &s);
    return DialogueTitresDocument(doc, edit);
  }
  static std::vector<int16_t> Visibles(DialogPtr d) {
    std::vector<int16_t> v;
    for (int16_t i = 1; i <= 28; ++i)
      if (IsItemVisible(d, i)) v.push_back(i);
    return v;
  }
};

TEST_F(DialogueTitres, AnEmailOf64BytesIsTooLongAndSelected) {
  // 52 letters and the 11 bytes of "@exemple.fr" make 63, the longest address accepted; one more
  // letter makes the 64 that is refused.
  const std::string adresse63 = std::string(52, 'a') + "@exemple.fr", adresse64 = "b" + adresse63;
  ASSERT_EQ(adresse63.size(), 63u);
  int16_t focus = 0;
  int32_t debut = -1, fin = -1;
  testsupport::ScriptDialogue s;
  s.pas = {{1, [&](DialogPtr d) { SetTexteItemUTF(d, 21, adresse64.c_str()); }},
           {2, [&](DialogPtr d) {
              // This step is reached only because OK was refused and the dialog stayed open. It
              // reads the focus and the selection, 0 to 64 being the whole address, then cancels.
              focus = d->focusItem;
              debut = (*d->editRecord)->selStart;
              fin = (*d->editRecord)->selEnd;
            }}};
  EXPECT_FALSE(Lance(s));
  EXPECT_EQ(GetNbAvertissements(), 1);
  EXPECT_STREQ(GetDernierAvertissement(), "String too long");
  EXPECT_EQ(focus, 21);
  EXPECT_EQ(debut, 0);
  EXPECT_EQ(fin, 64);
  EXPECT_STREQ(doc->fichier.AuthorEmail, "");

  testsupport::ScriptDialogue t;
  t.pas = {{1, [&](DialogPtr d) { SetTexteItemUTF(d, 21, adresse63.c_str()); }}};
  EXPECT_TRUE(Lance(t));
  // Still the one warning from the first dialog: the count carries over, and the accepted address
  // adds none.
  EXPECT_EQ(GetNbAvertissements(), 1);
  EXPECT_EQ(std::string(doc->fichier.AuthorEmail), adresse63);
}

TEST_F(DialogueTitres, EntriesAreStoredWithoutRepeatsAndPackedToTheFront) {
  // An entry of -1 is empty, and 0xFF000000 is dropped in the same way. In the last case that
  // value and the second 2 both go, leaving 2, -1, -1.
  struct Cas {
    std::vector<int32_t> avant, apres;
  } cas[] = {{{5, 5, 7}, {5, 7, -1}},
             {{-1, -1, 9}, {9, -1, -1}},
             {{3, -1, 3}, {3, -1, -1}},
             {{static_cast<int32_t>(0xFF000000u), 2, 2}, {2, -1, -1}}};
  for (const Cas& c : cas) {
    // Copies the size of the document's array, three entries, so each starting list must hold at
    // least three.
    std::memcpy(doc->fichier.values, c.avant.data(), sizeof doc->fichier.values);
    testsupport::ScriptDialogue s;
    // OK is answered without touching a field, so the packing comes from the closing of the
    // dialog, not from an edit.
    s.pas = {{1, nullptr}};
    ASSERT_TRUE(Lance(s));
    EXPECT_EQ(std::vector<int32_t>(doc->fichier.values, doc->fichier.values + 3), c.apres);
  }
}

TEST_F(DialogueTitres, ReadOnlyFormShowsOnlyTheFilledBoxes) {
  std::strcpy(doc->fichier.titles[0].text, "Chanson");
  for (int32_t& v : doc->fichier.values) v = -1;
  struct Cas {
    const char* what;
    bool edit, protege;
    std::vector<int16_t> visibles;
  } cas[] = {{"asked", false, false, {1, 3, 4}}, {"protected", true, true, {1, 3, 4}}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.what);
    // With both marks set the form is read-only even though editing was asked for, and it shows
    // the same boxes as the first case.
    doc->fichier.protection[0] = doc->fichier.protection[2] = c.protege ? 1 : 0;
    std::vector<int16_t> vus;
    testsupport::ScriptDialogue s;
    s.pas = {{1, [&](DialogPtr d) { vus = Visibles(d); }}};
    // Item 1 only closes a read-only form, so the answer is false although OK was clicked.
    EXPECT_FALSE(Lance(s, c.edit));
    EXPECT_EQ(vus, c.visibles);
  }
  // an album and an address add their rows, below the title
  std::strcpy(doc->fichier.AlbumName, "Recueil");
  std::strcpy(doc->fichier.AuthorEmail, "a@b.fr");
  Rect titre{}, album{};
  std::vector<int16_t> vus;
  testsupport::ScriptDialogue s;
  s.pas = {{1, [&](DialogPtr d) {
              vus = Visibles(d);
              GetItemRect(d, 4, &titre);
              GetItemRect(d, 26, &album);
            }}};
  EXPECT_FALSE(Lance(s, false));
  // The album and the address bring in items 20, 23, 24 and 26; the boxes still empty stay hidden.
  EXPECT_EQ(vus, (std::vector<int16_t>{1, 3, 4, 20, 23, 24, 26}));
  EXPECT_GT(album.top, titre.bottom);
}

TEST(AdressesAuteur, OnlyWebAndMailAddressesOpen) {
  struct Cas {
    const char* texte;
    bool web, courriel;
  } cas[] = {
      {"https://exemple.fr/page", true, false}, {"HTTP://exemple.fr", true, false}, {"exemple.fr", true, false},
      {"file:///etc/passwd", false, false},      {"mailto:a@b.fr", false, false},   {"a@b.fr", true, true},
      {"a@b.fr?attach=/etc/passwd", true, false}, {"a b@c.fr", false, false},      {"", false, false},
  };
  for (const Cas& c : cas) {
    EXPECT_EQ(AdresseWebPermise(c.texte), c.web) << c.texte;
    EXPECT_EQ(AdresseCourrielPermise(c.texte), c.courriel) << c.texte;
  }
}

}  // namespace
