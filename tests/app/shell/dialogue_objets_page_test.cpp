#include <gtest/gtest.h>

#include "app/shell/DialogueObjetsPage.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/files/ObjetsGraphiquesPage.h"
#include "engine/hooks/DialogHooks.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/score/Document.h"
#include "engine/utils/EngineUtils.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/language/Messages.h"
#include "support/CouchesHooks.h"
#include "support/DialogScript.h"
#include "support/ScoreFixture.h"
#include "support/ScriptPopup.h"
#include "engine/layout/Vues.h"
#include "engine/score/VueRecord.h"
#include "support/TempFolder.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/drawing/IxelPictures.h"

namespace {

void Ecrit(const std::string& path, const std::string& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}
const std::string kPng("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);

class ObjetsPage : public ScoreFixture {
 protected:
  RessourcesApplication res;
  DocumentPartition doc{};
  testsupport::TempFolder dossier;
  ServicesDialogues services{};
  DialogHooks hooksDialogues{};
  testsupport::ScriptDialogue script;
  void SetUp() override {
    MakeScore(2);
    (*score)->document = &doc;
    doc.currentScore = score;
    std::snprintf(doc.path, sizeof doc.path, "%s/score.mus", dossier.path.c_str());
    services = *static_cast<const ServicesDialogues*>(TableServicesDialogues().courante);
    hooksDialogues = GetDialogHooks();
    InstalleServicesDialogues(ServicesDialogues{});
    ResetServicesDialogues();
  }
  void TearDown() override {
    SetDialogScript(nullptr, nullptr);
    LibereObjetsGraphiques(score);
    ResetServicesDialogues();
    InstalleServicesDialogues(services);
    InstallDialogHooks(hooksDialogues);
  }
  int32_t Objet(int32_t kind, int16_t page, int32_t mode = 0) {
    const int32_t n = AjouteObjetGraphique(&doc, kind);
    GetObjetGraphique(score, n)->pageNumber = page;
    GetObjetGraphique(score, n)->pageMode = mode;
    return n;
  }
  std::vector<int> Pages() {
    std::vector<int> v;
    for (int32_t i = 0; i < NbObjetsGraphiques(score); ++i) v.push_back(GetObjetGraphique(score, i)->pageNumber * 10 + GetObjetGraphique(score, i)->pageMode);
    return v;
  }
};

// The answer 2 to "Delete by pages..." deletes the objects of page 2 only, the others keep their
// order; an object on every page stays.
TEST_F(ObjetsPage, DeletingByPagesTakesExactlyTheObjectsOfThosePages) {
  Objet(ObjetTexte, 0);
  Objet(ObjetForme, 1);
  Objet(ObjetForme, 2);
  Objet(ObjetTexte, 1);
  Objet(ObjetForme, 0, 2);  // every page
  Objet(ObjetForme, 1, 1);  // second page from the end of three: page 2
  std::string invite, initial;
  script.pas = {{9, nullptr},
                {1, [&](DialogPtr d) {
                   invite = testsupport::DialogItemText(d, 4);
                   initial = testsupport::DialogItemText(d, 3);
                   SetTexteItem(d, 3, "2");
                 }},
                {1, nullptr}};
  SetDialogScript(testsupport::JoueScriptDialogue, &script);
  ASSERT_TRUE(DialogueObjetsPage(&doc, 0, true));
  EXPECT_EQ(invite, GetChaineMessage(743));
  EXPECT_EQ(initial, "1-3");
  EXPECT_EQ(Pages(), (std::vector<int>{0, 20, 2}));

  const int16_t pages[] = {1, 3};
  EXPECT_EQ(SupprimeObjetsDesPages(score, pages, 2, 3), 2);
  EXPECT_EQ(Pages(), (std::vector<int>{2}));
}

TEST(TailleCadre, SizesAreHeldAndProportionsFollow) {
  const struct {
    Rect avant;
    bool hauteur;
    int32_t valeur;
    bool garde;
    Rect apres;
  } cas[] = {
      {{0, 0, 20, 40}, false, 20, true, {0, 0, 10, 20}},      // 40 x 20 halved in width
      {{0, 0, 20, 40}, true, 40, true, {0, 0, 40, 80}},       // doubled in height
      {{5, 5, 25, 45}, false, 5, false, {5, 5, 25, 15}},      // at least 10
      {{0, 0, 20, 40}, false, 9000, false, {0, 0, 20, 3368}},  // at most four times 842
      {{0, 0, 20, 40}, false, 80, false, {0, 0, 20, 80}},     // the height kept
  };
  for (const auto& c : cas) {
    Rect f = c.avant;
    ChangeTailleCadre(&f, c.hauteur, c.valeur, 4 * 842, c.garde, 2.0f);
    EXPECT_EQ(f.top, c.apres.top);
    EXPECT_EQ(f.left, c.apres.left);
    EXPECT_EQ(f.bottom, c.apres.bottom) << c.valeur;
    EXPECT_EQ(f.right, c.apres.right) << c.valeur;
  }
}

TEST(FormatImage, TheExtensionGivesTheFormatAndTheBytesMustAgree) {
  const struct {
    const char* nom;
    int32_t format;
  } cas[] = {{"a.BMP", 2}, {"b.png", 3}, {"c.Jpeg", 4}, {"d.gif", 5}, {"e.tif", 6}, {"f.svg", 8},
             {"g.pct", 1}, {"h.xyz", 7}, {"sans", 7}, {"dossier.png/nom", 7}};
  for (const auto& c : cas) EXPECT_EQ(FormatSelonExtension(c.nom), c.format) << c.nom;
  const auto* png = reinterpret_cast<const uint8_t*>(kPng.data());
  EXPECT_TRUE(SignatureImageValide(3, png, kPng.size()));
  EXPECT_FALSE(SignatureImageValide(3, png, 7));
  EXPECT_FALSE(SignatureImageValide(4, png, kPng.size()));
  EXPECT_FALSE(SignatureImageValide(7, reinterpret_cast<const uint8_t*>("hello"), 5));
  EXPECT_TRUE(SignatureImageValide(8, reinterpret_cast<const uint8_t*>("<?xml?><svg>"), 12));
}

// The list marks a newer file with picture 328 and a missing one with 329.
TEST_F(ObjetsPage, ANewerFileAndAMissingOneShowTheirPictures) {
  const std::string chemin = dossier.Sub("pic.png");
  Ecrit(chemin, kPng);
  const int32_t n = Objet(ObjetImage, 0);
  SetFichierObjet(score, chemin.c_str(), n);
  EXPECT_FALSE(EtatFichierObjet(score, n));
  EXPECT_EQ(PictureEtatFichier(GetObjetGraphique(score, n)->linkState), 327);
  GetObjetGraphique(score, n)->linkedFileDate -= 100;  // the file changed since
  EXPECT_TRUE(EtatFichierObjet(score, n));
  EXPECT_EQ(PictureEtatFichier(GetObjetGraphique(score, n)->linkState), 328);
  std::remove(chemin.c_str());
  EXPECT_FALSE(EtatFichierObjet(score, n));
  EXPECT_FALSE(FichierObjetExiste(score, n));
  EXPECT_EQ(PictureEtatFichier(GetObjetGraphique(score, n)->linkState), 329);
  EXPECT_EQ(PictureEtatFichier(0), 0);
}

// A score moved with its pictures finds them beside it by name: not missing.
TEST_F(ObjetsPage, AFileMovedWithItsScoreIsFoundBesideIt) {
  testsupport::TempFolder avant;
  const std::string ancien = avant.Sub("pic.png");
  Ecrit(ancien, kPng);
  const int32_t n = Objet(ObjetImage, 0);
  SetFichierObjet(score, ancien.c_str(), n);
  EXPECT_TRUE(FichierObjetExiste(score, n));
  std::remove(ancien.c_str());
  EXPECT_FALSE(FichierObjetExiste(score, n));
  EXPECT_FALSE(EtatFichierObjet(score, n));
  EXPECT_EQ(GetObjetGraphique(score, n)->linkState, 3);
  Ecrit(dossier.Sub("pic.png"), kPng);
  GetObjetGraphique(score, n)->linkedFileDate = static_cast<uint32_t>(GetFileModDate(dossier.Sub("pic.png").c_str()));
  EXPECT_TRUE(FichierObjetExiste(score, n));
  EXPECT_FALSE(EtatFichierObjet(score, n));
  EXPECT_EQ(GetObjetGraphique(score, n)->linkState, 1);
  GetObjetGraphique(score, n)->linkedFileDate -= 100;
  EXPECT_TRUE(EtatFichierObjet(score, n));
  EXPECT_EQ(GetObjetGraphique(score, n)->linkState, 2);
  std::snprintf(GetObjetGraphique(score, n)->filePath, kTailleCheminObjet, "%s", "");
  EXPECT_FALSE(FichierObjetExiste(score, n)) << "no file name";
  EXPECT_FALSE(FichierObjetExiste(score, n + 1));
}

// A picture beside the score is read; bytes of no known format are refused; a file outside the
// score's folder is read only once the user agreed, asked once for the score.
TEST_F(ObjetsPage, PicturesAreReadBesideTheScoreAndElsewhereOnlyWhenAgreed) {
  const std::string ici = dossier.Sub("pic.png"), faux = dossier.Sub("faux.png");
  Ecrit(ici, kPng);
  Ecrit(faux, "hello, not a picture");
  const int32_t a = Objet(ObjetImage, 0), b = Objet(ObjetImage, 0);
  SetFichierObjet(score, ici.c_str(), a);
  SetFichierObjet(score, faux.c_str(), b);
  ASSERT_TRUE(ChargeImageObjet(score, a));
  EXPECT_EQ(GetObjetGraphique(score, a)->pictureFormat, 3);
  EXPECT_EQ(IxelGetHandleSize(GetObjetGraphique(score, a)->data), static_cast<int32_t>(kPng.size()));
  EXPECT_FALSE(ChargeImageObjet(score, b));
  EXPECT_EQ(IxelGetHandleSize(GetObjetGraphique(score, b)->data), 1);  // the new object's empty text

  testsupport::TempFolder ailleurs;
  const std::string dehors = ailleurs.Sub("loin.png");
  Ecrit(dehors, kPng);
  SetFichierObjet(score, dehors.c_str(), b);
  SetReponseConfirmation(false);
  EXPECT_FALSE(ChargeImageObjet(score, b));
  EXPECT_EQ(GetDernierMessageConfirme(), 788);
  SetReponseConfirmation(true);
  EXPECT_TRUE(ChargeImageObjet(score, b));
  ResetServicesDialogues();
  EXPECT_TRUE(ChargeImageObjet(score, b));
  EXPECT_EQ(GetDernierMessageConfirme(), 0);  // not asked again for this score
  // The same name beside the score is preferred to the far one.
  Ecrit(dossier.Sub("loin.png"), kPng + "x");
  EXPECT_TRUE(ChargeImageObjet(score, b));
  EXPECT_EQ(IxelGetHandleSize(GetObjetGraphique(score, b)->data), static_cast<int32_t>(kPng.size() + 1));
}

// The arrow keys move the list's selection: the dialog then shows the object selected (its
// page in item 16), and an arrow past the last row keeps it.
TEST_F(ObjetsPage, TheArrowKeysSelectTheNextAndPreviousObjects) {
  Objet(ObjetForme, 0);
  Objet(ObjetForme, 1);
  Objet(ObjetForme, 2);
  auto fleche = [](uint32_t message) { PostEventFull(keyDown, message, 0, TickCount(), nullptr); };
  std::vector<std::string> pages;
  auto lit = [&](DialogPtr d) { pages.push_back(testsupport::DialogItemText(d, 16)); };
  script.pas = {{16, [&](DialogPtr) { fleche(0x7D1F); }},
                {16, [&](DialogPtr d) { lit(d); fleche(0x7D1F); fleche(0x7D1F); }},
                {16, [&](DialogPtr d) { lit(d); fleche(0x7E1E); }},
                {1, lit}};
  SetDialogScript(testsupport::JoueScriptDialogue, &script);
  ASSERT_TRUE(DialogueObjetsPage(&doc, 0, true));
  EXPECT_EQ(pages, (std::vector<std::string>{"2", "3", "2"}));
}

// The view popup offers the document's own views after the four standard ones; the one chosen
// becomes the object's view.
TEST_F(ObjetsPage, TheViewPopupOffersTheDocumentsViews) {
  const int32_t n = Objet(ObjetForme, 0);
  const int16_t vue = NouvelleVue(&doc);
  ASSERT_GE(vue, 0);
  VueRecord* v = GetViewRecord(&doc, vue);
  std::snprintf(v->name, sizeof v->name, "%s", "Parts");
  const int32_t id = v->id;
  testsupport::ScriptPopup popup;
  popup.answer = 5;
  SetPopUpMenuScript(testsupport::RepondPopup, &popup);
  script.pas = {{29, nullptr}, {1, nullptr}};
  SetDialogScript(testsupport::JoueScriptDialogue, &script);
  ASSERT_TRUE(DialogueObjetsPage(&doc, n, true));
  SetPopUpMenuScript(nullptr, nullptr);
  ASSERT_EQ(popup.items.size(), 5u);
  EXPECT_EQ(popup.items[4], "Parts+");
  EXPECT_EQ(GetObjetGraphique(score, n)->viewId, id);
  LibereVuesDocument(&doc);
}

// A PICT file is read as a picture, its 512-byte header left out; one that holds no picture
// leaves a plain shape and says so.
TEST_F(ObjetsPage, APictFileIsReadAsAPictureAndABadOneLeavesAShape) {
  const std::string bon = dossier.Sub("bon.pct"), mauvais = dossier.Sub("mauvais.pct");
  const std::string image = std::string("\x00\x0D\x00\x00\x00\x00\x00\x20\x00\x40\x11\x01\xFF", 13);
  Ecrit(bon, std::string(512, '\0') + image);
  Ecrit(mauvais, std::string(600, '\0'));
  const int32_t a = Objet(ObjetImage, 0), b = Objet(ObjetImage, 0);
  SetFichierObjet(score, bon.c_str(), a);
  SetFichierObjet(score, mauvais.c_str(), b);
  ASSERT_TRUE(ChargeImageObjet(score, a));
  const ObjetGraphiquePage* o = GetObjetGraphique(score, a);
  EXPECT_EQ(o->pictureFormat, 1);
  EXPECT_EQ(o->kind, ObjetImage);
  ASSERT_EQ(IxelGetHandleSize(o->data), static_cast<int32_t>(image.size()));
  Rect cadre{};
  GetPictureFrame(reinterpret_cast<PicHandle>(o->data), &cadre);
  EXPECT_EQ(cadre.bottom, 32);
  EXPECT_EQ(cadre.right, 64);
  EXPECT_FALSE(ChargeImageObjet(score, b));
  o = GetObjetGraphique(score, b);
  EXPECT_EQ(o->kind, ObjetForme);
  EXPECT_EQ(o->pictureFormat, 0);
  EXPECT_EQ(o->data, nullptr);
  EXPECT_STREQ(GetDernierAvertissement(), "Illegal file format, select a .bmp or .pct file !");
}

// Typed sizes are held, the proportions follow the chain, and the row tells what the object is.
// The engine's reload of an object (as a script's new file name asks it) reads the picture.
TEST_F(ObjetsPage, TheEnginesReloadReadsThePicture) {
  testsupport::TablesHooksSauvees kept;
  const std::string ici = dossier.Sub("pic.png");
  Ecrit(ici, kPng);
  const int32_t a = Objet(ObjetImage, 0);
  SetFichierObjet(score, ici.c_str(), a);
  ResetServicesDocuments();
  EXPECT_FALSE(RechargeObjetGraphique(score, a));
  InstalleDialogueObjetsPage();
  ASSERT_TRUE(RechargeObjetGraphique(score, a));
  EXPECT_EQ(GetObjetGraphique(score, a)->pictureFormat, 3);
  EXPECT_EQ(IxelGetHandleSize(GetObjetGraphique(score, a)->data), static_cast<int32_t>(kPng.size()));
}

TEST_F(ObjetsPage, TheDialogHoldsTypedSizesAndKeepsProportionsWithTheChain) {
  const int32_t n = Objet(ObjetForme, 0);
  GetObjetGraphique(score, n)->frame = Rect{0, 0, 20, 40};
  std::string ligne;
  script.pas = {{21, [](DialogPtr d) { SetTexteItem(d, 21, "5"); }},
                {27, nullptr},
                {21, [](DialogPtr d) { SetTexteItem(d, 21, "40"); }},
                {22, [](DialogPtr d) { SetTexteItem(d, 22, "8"); }},
                {27, nullptr},
                {1, [&](DialogPtr) {
                   char t[256];
                   TexteLigneObjet(score, n, t, sizeof t);
                   ligne = t;
                 }}};
  SetDialogScript(testsupport::JoueScriptDialogue, &script);
  ASSERT_TRUE(DialogueObjetsPage(&doc, n, true));
  const Rect f = GetObjetGraphique(score, n)->frame;
  // 5 became 10; with the chain on (ratio 2 as selected) 40 wide gave 20 high, then 8 high,
  // held to 10, gave 20 wide.
  EXPECT_EQ(f.bottom - f.top, 10);
  EXPECT_EQ(f.right - f.left, 20);
  EXPECT_EQ(ligne, "Frame p 1 In front of the music");
  EXPECT_EQ(GetObjetGraphique(score, n)->selected, 0);
}

}  // namespace
