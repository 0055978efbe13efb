// The online library window against the loopback peer: the session's password, cancelling
// with and without changes, the picture's limit, the template publication and the languages.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/hooks/ServicesDialogues.h"
#include "online/userspace/DrelActions.h"
#include "online/userspace/FenetreDrel.h"
#include "online/userspace/MenuDrel.h"
#include "engine/dialoghelpers/ListesDialogue.h"
#include "support/DialogScript.h"
#include "support/PairDrel.h"
#include "support/PicturesInstallees.h"
#include "support/ScoreHelpers.h"
#include "support/TempFolder.h"
#include "engine/utils/BaseItemsDialogue.h"
#include "support/DrawingPort.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/images/IxelImageCodec.h"
#include "toolkit/render/IxelAlpha.h"
#include "toolkit/resources/IxelResources.h"

namespace fenetre_drel_test {

// Runs the real window with a list of prepared steps in place of a person. A step names the dialog
// item to press and may hold an action, which runs before that item takes effect, so it sees the
// state the previous steps left.
struct FenetreDrel : ::testing::Test {
  RessourcesApplication res;
  testsupport::PairDrel peer;
  testsupport::ScriptDialogue script;
  void SetUp() override {
    peer.Comptes(R"({"alice": {"password": "pw"}})");
    ASSERT_EQ(DrelLoginAs("alice", "pw"), kDrelOui);
    ResetServicesDialogues();
    // The address of the member is registered, so TearDown has to withdraw it before the fixture
    // is destroyed.
    SetDialogScript(testsupport::JoueScriptDialogue, &script);
  }
  void TearDown() override { SetDialogScript(nullptr, nullptr); }
  int Demandes(const std::string& action) const { return peer.Demandes(action); }
  std::string Derniere(const std::string& action) const { return peer.Derniere(action); }
  static testsupport::PasDialogue MotDePasse(const char* texte) {
    // Only the pointer to the text is captured, so it must stay valid until the step runs. The
    // tests pass literals.
    return {1, [texte](DialogPtr) { testsupport::TapeMotDePasse(texte); }};
  }
};

TEST_F(FenetreDrel, CancelWithoutChangesAsksNothing) {
  bool ouverte = false;
  // The flag is read inside the step because the window exists only while OuvreFenetreDrel runs.
  // It must be closed again once that call returns.
  script.pas = {MotDePasse("pw"), {2, [&](DialogPtr) { ouverte = EstFenetreDrelOuverte(); }}};
  EXPECT_FALSE(OuvreFenetreDrel(nullptr, false));
  EXPECT_TRUE(ouverte);
  EXPECT_FALSE(EstFenetreDrelOuverte());
  // 609 is the question that the next test gets when it cancels after a change.
  EXPECT_NE(GetDernierMessageConfirme(), 609);
  EXPECT_EQ(Demandes("getusertree"), 1) << "the Files page was shown";
  EXPECT_EQ(Demandes("endsession"), 1);
  // The session is ended either way; only the "undo" pair tells the service to drop what was done.
  EXPECT_EQ(Derniere("endsession").find(R"(["undo", "1"])"), std::string::npos) << Derniere("endsession");
}

TEST_F(FenetreDrel, CancelAfterATemplateChangeUndoesTheSession) {
  std::string vu;
  // Files -> Identity -> Messages -> Look, the next template, its publication, then Cancel.
  script.pas = {MotDePasse("pw"), {4, nullptr}, {4, nullptr}, {4, nullptr}, {14, nullptr},
                {2, [&](DialogPtr) { vu = DescriptionFenetreDrel()->templateName; }}};
  // Prepares a yes to the question that Cancel asks after a change.
  SetReponseConfirmation(true);
  EXPECT_FALSE(OuvreFenetreDrel(nullptr, false));
  // The step's action reads the template just before Cancel is handled, so it sees the published
  // change and not the restored state.
  EXPECT_EQ(vu, "blue");
  EXPECT_EQ(GetDernierMessageConfirme(), 609);
  EXPECT_NE(Derniere("endsession").find(R"(["undo", "1"])"), std::string::npos) << Derniere("endsession");
  // The space must hold the old template again, not merely have received the undo request.
  EXPECT_NE(peer.Espace("alice").find(R"("template": "default")"), std::string::npos);
}

TEST_F(FenetreDrel, TheLookPageStepsThroughTheTemplatesWithinTheList) {
  std::vector<std::string> vus;
  bool publieCache = false;
  // Each call overwrites publieCache, so the final check on item 19 concerns the last step, when
  // the template is back to "default".
  const auto note = [&](DialogPtr d) {
    vus.push_back(DescriptionFenetreDrel()->templateName);
    publieCache = !IsItemVisible(d, 19);
  };
  // Files -> Identity -> Messages -> Look; next, next again (the last), back; OK.
  script.pas = {MotDePasse("pw"), {4, nullptr}, {4, nullptr}, {4, nullptr}, {14, note}, {14, note}, {12, note},
                {1, note}};
  EXPECT_TRUE(OuvreFenetreDrel(nullptr, false));
  // Each value is noted before its button acts: "default" before the first next, "blue" before the
  // second, "blue" again because the list ends there, then "default" after going back.
  EXPECT_EQ(vus, (std::vector<std::string>{"default", "blue", "blue", "default"}));
  EXPECT_TRUE(publieCache);
}

TEST_F(FenetreDrel, AWrongPasswordIsAskedAgainAndCancelShowsNoPage) {
  // The second step presses Cancel in the password request that comes back after the refusal, so
  // no page is reached.
  script.pas = {MotDePasse("guess"), {2, nullptr}};
  EXPECT_FALSE(OuvreFenetreDrel(nullptr, false));
  EXPECT_EQ(GetNbAvertissements(), 1) << "602 after the refused password";
  EXPECT_EQ(Demandes("getusertree"), 0);
  // Both steps were used, which shows that the password really was asked for a second time.
  EXPECT_EQ(script.pos, 2u);
}

TEST_F(FenetreDrel, PicturesTemplatesAndLanguages) {
  testsupport::TempFolder dossier;
  const std::string juste = dossier.File("juste.png"), trop = dossier.File("trop.png");
  // The two files lie on either side of the limit: 512000 bytes are accepted and one more is
  // refused. Only the size matters here, as the content is no real picture.
  testsupport::WriteFileText(juste, std::string(512000, 'p'));
  testsupport::WriteFileText(trop, std::string(512001, 'p'));
  // Each flag starts at the opposite of the expected result, so the checks also fail if the step
  // never runs.
  bool accepte = false, refuse = true, custom = true, publie = false;
  int32_t avertissements = 0;
  std::string langue, noms[4];
  int32_t indexFr = -2;
  script.pas = {MotDePasse("pw"), {2, [&](DialogPtr) {
                  refuse = ChoisitImageDrel(trop.c_str());
                  // Noted at once, so that a later call in this step cannot add to the count.
                  avertissements = GetNbAvertissements();
                  accepte = ChoisitImageDrel(juste.c_str());
                  custom = PublieModeleDrel("Custom");
                  publie = PublieModeleDrel("mine");
                  DrelUserDescription* u = DescriptionFenetreDrel();
                  // The literal is split after \xe7 because the following "a" is a hexadecimal
                  // digit and would be read as part of the escape. The list has the form
                  // name/code, with commas between entries.
                  std::snprintf(u->languageList, sizeof u->languageList, "%s", "Fran\xe7" "ais/fr,English/en");
                  std::snprintf(u->language, sizeof u->language, "%s", "FR");
                  // The code is compared without regard to case: "FR" finds "fr" in the first
                  // entry and gives index 0. The names are written to noms, which has room for 4.
                  indexFr = LanguesDrel(u->languageList, u->language, noms, 4);
                  // Choosing entry 1 stores its code, "en", and not its name.
                  ChoisitLangueDrel(1);
                  langue = u->language;
                }}};
  OuvreFenetreDrel(nullptr, false);
  EXPECT_FALSE(refuse);
  EXPECT_EQ(avertissements, 1) << "615 for 512001 bytes";
  EXPECT_TRUE(accepte);
  EXPECT_FALSE(custom);
  EXPECT_TRUE(publie);
  EXPECT_EQ(Demandes("publish"), 1);
  EXPECT_EQ(indexFr, 0);
  EXPECT_EQ(noms[1], "English");
  EXPECT_EQ(langue, "en");
  EXPECT_EQ(Demandes("convertimage"), 1);
  EXPECT_NE(Derniere("convertimage").find("juste.png"), std::string::npos);
  EXPECT_EQ(Derniere("convertimage").find(dossier.path), std::string::npos) << "the base name only";
}

// The colour at a point of the dialog's item 7 (the picture), given from the item's top left,
// when the item draws itself into a port of the dialog's size.
uint32_t PixelImage(DialogPtr d, int16_t dh, int16_t dv) {
  testsupport::CurrentDrawingPort port(640, 480);
  // A dialog's grey background colour, which a picture's colours never take.
  const RGBColor gris{0xC000, 0xC000, 0xC000};
  RGBBackColor(&gris);
  DessineItemDialogue(d, 7);
  Rect r{};
  GetItemRect(d, 7, &r);
  uint8_t rouge = 0, vert = 0, bleu = 0, alpha = 0;
  // The item draws itself at its place in the dialog, so the offsets are added to the top left
  // corner of its rectangle.
  GetPortPixel(port.get(), static_cast<int16_t>(r.left + dh), static_cast<int16_t>(r.top + dv), &rouge, &vert, &bleu, &alpha);
  // Packed as 0xRRGGBB; the alpha value is left out.
  return static_cast<uint32_t>(rouge) << 16 | static_cast<uint32_t>(vert) << 8 | bleu;
}

TEST_F(FenetreDrel, TheIdentityPictureKeepsItsProportionsAndComesBackFromTheSpace) {
  testsupport::PicturesInstallees pictures;
  ASSERT_TRUE(pictures.pret());
  testsupport::TempFolder dossier;
  // A red picture twice as wide as high with a white square in its middle: in the 128-pixel
  // square item it is a band across the middle, the item's ground above and below.
  std::vector<uint8_t> rouge(200 * 100 * 4);
  for (int y = 0; y < 100; y++)
    for (int x = 0; x < 200; x++) {
      uint8_t* p = &rouge[static_cast<size_t>(y * 200 + x) * 4];
      // A 40 by 40 square. Fitted to 128 pixels the picture is 128 by 64 and covers rows 32 to 95,
      // so the point (64, 64) falls on white, (10, 40) on red, and (64, 20) lies above the band.
      const bool blanc = x >= 80 && x < 120 && y >= 30 && y < 70;
      p[0] = p[3] = 255;
      p[1] = p[2] = blanc ? 255 : 0;
    }
  size_t n = 0;
  uint8_t* png = EncodeImageFile(rouge.data(), 200, 100, "png", 0, &n);
  ASSERT_NE(png, nullptr);
  const std::string chemin = dossier.File("face.png");
  testsupport::WriteFileText(chemin, std::string(reinterpret_cast<const char*>(png), n));
  // The encoder's buffer belongs to the caller, and its bytes have already been copied to the
  // file.
  std::free(png);
  struct Vu {
    uint32_t centre = 0, haut = 0, bande = 0, fond = 0;
  } sans, avec, relu;
  // Builds the action of a step that reads the four points into v. The pointer is kept until the
  // step runs, so the target must still exist then.
  const auto lit = [](Vu* v) {
    return [v](DialogPtr d) {
      v->centre = PixelImage(d, 64, 64);
      v->haut = PixelImage(d, 64, 20);
      v->bande = PixelImage(d, 10, 40);
      v->fond = PixelImage(d, 3, 3);
    };
  };
  // Files -> Identity, then OK.
  script.pas = {MotDePasse("pw"), {4, nullptr}, {1, [&](DialogPtr d) {
                  // Reads the item before and after the picture is chosen within the same step, so
                  // no page change comes between the two readings.
                  lit(&sans)(d);
                  ASSERT_TRUE(ChoisitImageDrel(chemin.c_str()));
                  lit(&avec)(d);
                }}};
  EXPECT_TRUE(OuvreFenetreDrel(nullptr, false));
  // Without a picture the placeholder's grey head sits in the middle.
  EXPECT_EQ(sans.centre, 0x969CA8u) << std::hex << sans.centre;
  // The point above the centre has the same colour as the corner, so the placeholder is not
  // stretched over the whole item.
  EXPECT_EQ(sans.haut, sans.fond) << std::hex << sans.haut << " the icon at its own size";
  EXPECT_EQ(avec.centre, 0xFFFFFFu) << std::hex << avec.centre;
  EXPECT_EQ(avec.bande, 0xFF0000u) << std::hex << avec.bande;
  EXPECT_EQ(avec.haut, avec.fond) << std::hex << avec.haut;
  EXPECT_NE(Derniere("setuserdescription").find("pictureIcon"), std::string::npos);
  // The next session shows the picture the space kept.
  script = testsupport::ScriptDialogue{};
  // The script object was assigned afresh, not replaced by another, so its registered address
  // still holds and the steps start again from the first.
  script.pas = {MotDePasse("pw"), {4, nullptr}, {1, lit(&relu)}};
  EXPECT_TRUE(OuvreFenetreDrel(nullptr, false));
  EXPECT_EQ(relu.centre, 0xFFFFFFu) << std::hex << relu.centre;
  EXPECT_EQ(relu.bande, 0xFF0000u) << std::hex << relu.bande;
  EXPECT_EQ(relu.haut, relu.fond) << std::hex << relu.haut;
}

TEST_F(FenetreDrel, ReloadingAPageKeepsItsRows) {
  // One folder in the space, so the Files page has exactly one row to keep.
  ASSERT_TRUE(DrelCreateFolder(0, "/Songs", true));
  int32_t lignes[2] = {-1, -1};
  const auto recharge = [&](int i, bool messages) {
    // The index and the flag are copied, since they are parameters of the outer lambda and are
    // gone when the step runs.
    return [&lignes, i, messages](DialogPtr) {
      NavigateurFichiers* b = NavigateurFenetreDrel();
      if (messages) CommandeMessagesDrel(b, 0, -1, 4);
      else CommandeFichiersDrel(b, DescriptionFenetreDrel(), -1, -1, kMenuDrelRecharge, nullptr);
      // Zero stands for a page without a list, while the initial -1 would mean that the step never
      // ran.
      lignes[i] = b->liste ? NbLignesListe(b->liste) : 0;
    };
  };
  // Files, reloaded; Identity; Messages, reloaded; Cancel.
  script.pas = {MotDePasse("pw"), {4, recharge(0, false)}, {4, nullptr}, {4, recharge(1, true)}, {2, nullptr}};
  EXPECT_FALSE(OuvreFenetreDrel(nullptr, false));
  // Still 1 after the reload: the old rows are neither lost nor doubled.
  EXPECT_EQ(lignes[0], 1);
  EXPECT_EQ(lignes[1], 1);
}

}  // namespace fenetre_drel_test
