// The picture dialog of a staff's graphic object (1072) driven by a script: Cancel after every
// change leaves the object and the scales as they were; OK writes each change back; a picture
// converted by the picture reader is saved after its 512-byte file header.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/dialogs/instruments/DialogueInstrument.h"
#include "engine/utils/EngineUtils.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/drawing/DessinGraphiques.h"
#include "engine/drawing/Potards.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/dialogs/instruments/DialogueImageObjet.h"
#include "support/DialogScript.h"
#include "support/ReglagesFixture.h"
#include "support/ScoreHelpers.h"
#include "support/TempFolder.h"
#include "toolkit/images/IxelImageCodec.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/resources/IxelResources.h"

#include <cstdlib>

namespace {

// Answers given by the replaced file choosers. An empty ouvre or enregistre acts as a cancelled
// chooser; propose keeps the name the dialog offered for saving.
struct Fichiers {
  std::string ouvre, enregistre;
  std::string propose;
} gFichiers;

// A popup result carries the menu's ID in its high 16 bits and the item in its low 16 bits, so
// this picks item 3 of whichever menu is opened.
int32_t ChoixAncrage(MenuRef menu, int16_t, int16_t, int16_t, void*) {
  return (static_cast<int32_t>(GetMenuID(menu)) << 16) | 3;  // "Fixed place"
}

// Each test edits one graphic object on the first staff. The fixture replaces the services and the
// file choosers, so the dialog runs without a user, and TearDown puts the services back.
class DialogueImage1072 : public ReglagesFixture {
 protected:
  RessourcesApplication res;
  testsupport::ScriptDialogue script;
  testsupport::TempFolder dir;
  ServicesDialogues services{};
  PorteeHandle s = nullptr;
  int16_t n = -1;
  // Passed by address to the dialog, which makes them part of what Cancel must leave alone and OK
  // must change.
  float largeur = 80, hauteur = 60;
  void SetUp() override {
    ReglagesFixture::SetUp();
    MakeScore(2);
    s = Portee(0);
    // A copy of the current services is taken before the empty set is installed, since TearDown
    // needs the old members again.
    services = *static_cast<const ServicesDialogues*>(TableServicesDialogues().courante);
    InstalleServicesDialogues(ServicesDialogues{});
    gFichiers = Fichiers{};
    // Starts from the installed members and changes two of them, so the other callbacks keep
    // working when the structure is installed as a whole.
    RappelsDialoguesPartie r = MembresInstalles<RappelsDialoguesPartie>(TableRappelsDialoguesPartie());
    r.demandeFichierOuvrir = [](char* name, int32_t size, const char*, OSType) {
      if (gFichiers.ouvre.empty()) return false;
      std::snprintf(name, static_cast<size_t>(size), "%s", gFichiers.ouvre.c_str());
      return true;
    };
    // The buffer serves both ways: it arrives with the proposed name, which must be read before
    // the chosen path is written over it.
    r.demandeFichierEnregistrer = [](char* name, int32_t size, OSType) {
      gFichiers.propose = name;
      if (gFichiers.enregistre.empty()) return false;
      std::snprintf(name, static_cast<size_t>(size), "%s", gFichiers.enregistre.c_str());
      return true;
    };
    InstalleRappelsDialoguesPartie(r);
    n = AjouteGraphiquePortee(s);
    ObjetGraphique* o = GetGraphiquePortee(s, n);
    // The starting values differ from what the steps produce: fixedScale goes from 1 to 0 and
    // anchor from -1 to 1. The colour and the tag have no step and must survive.
    o->fixedScale = 1;
    o->left = 0;
    o->right = 32 * 80;
    o->top = 0;
    o->bottom = 30;
    o->colour = 5;
    o->anchor = -1;
    std::strcpy(o->tag, "kept");
  }
  void TearDown() override {
    SetPopupScript(nullptr, nullptr);
    SetDialogScript(nullptr, nullptr);
    InstalleRappelsDialoguesPartie(RappelsDialoguesPartie{});
    InstalleServicesDialogues(services);
    LibereGraphiquesPortee(s);
    ReglagesFixture::TearDown();
  }
  // Plays the current script on the object and returns true for OK, false for Cancel. The hook is
  // removed straight after, so a dialog opened outside this call is not driven by the script.
  bool Lance() {
    SetDialogScript(testsupport::JoueScriptDialogue, &script);
    const bool ok = DialogueImageObjet(score, s, n, &largeur, &hauteur);
    SetDialogScript(nullptr, nullptr);
    return ok;
  }
  // Looks the object up at each call instead of keeping a pointer across a dialog.
  ObjetGraphique& Objet() { return *GetGraphiquePortee(s, n); }
  // Writes a real 16 x 8 PNG to the temporary folder, four bytes per pixel, and returns its path.
  // The encoded buffer belongs to the caller and is released with free.
  std::string Png() {
    std::vector<uint8_t> rgba(16 * 8 * 4, 128);
    size_t taille = 0;
    uint8_t* octets = EncodeImageFile(rgba.data(), 16, 8, "png", 90, &taille);
    const std::string path = dir.Sub("vitrail.png");
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(octets, 1, taille, f);
    std::fclose(f);
    std::free(octets);
    return path;
  }
};

TEST_F(DialogueImage1072, CancelAfterEveryChangeLeavesTheObjectAndOkWritesThemBack) {
  gFichiers.ouvre = Png();
  SetPopupScript(ChoixAncrage, nullptr);
  // Builds the same changes for both runs; fin is the closing item, 2 for Cancel and 1 for OK. A
  // step's function runs before its item is hit, so the two sizes are typed before the dialog
  // closes.
  auto etapes = [&](int16_t fin) {
    return std::vector<testsupport::PasDialogue>{
        {5, nullptr},   // the PNG chosen
        {8, nullptr},   // follows the music
        {12, nullptr},  // erase the background
        {14, nullptr},  // anchoring: "Fixed place"
        {13, [](DialogPtr d) { TournePotard(d, 13, 90); }},
        {fin, [](DialogPtr d) {
           SetFloatTexteItem(d, 9, 50);
           SetFloatTexteItem(d, 10, 25);
         }}};
  };
  const ObjetGraphique avant = Objet();
  script.pas = etapes(2);
  EXPECT_FALSE(Lance());
  // The whole record is compared byte by byte, so a change to a field that has no check of its
  // own, the picture handle included, is caught too.
  EXPECT_EQ(std::memcmp(&Objet(), &avant, sizeof avant), 0);
  EXPECT_EQ(largeur, 80);
  EXPECT_EQ(hauteur, 60);

  // A fresh script also starts again at its first step; the steps of the run before are used up.
  script = {};
  script.pas = etapes(1);
  ASSERT_TRUE(Lance());
  EXPECT_EQ(Objet().kind, 3);
  ASSERT_NE(Objet().donnees, nullptr);
  // The box was on at the start, so one hit turns it off, while eraseBackground goes on.
  EXPECT_EQ(Objet().fixedScale, 0);
  EXPECT_EQ(Objet().eraseBackground, 1);
  // Popup item 3 is stored as anchor 1: the field does not hold the item's number.
  EXPECT_EQ(Objet().anchor, 1);
  EXPECT_EQ(Objet().rotation, 90);
  EXPECT_EQ(Objet().colour, 5);
  EXPECT_STREQ(Objet().tag, "kept");
  EXPECT_EQ(largeur, 50);
  EXPECT_EQ(hauteur, 25);

  // Removing the file leaves no picture data.
  script = {};
  script.pas = {{6, nullptr}, {1, nullptr}};
  ASSERT_TRUE(Lance());
  EXPECT_EQ(Objet().kind, 0);
  EXPECT_EQ(Objet().donnees, nullptr);
}

TEST_F(DialogueImage1072, AConvertedPictureIsSavedAfterItsFileHeader) {
  const uint8_t octets[] = {0, 10, 0, 0, 0, 0, 0, 20, 0, 30, 0x11, 0x01, 0xFF};
  Objet().kind = 1;
  Objet().donnees = IxelNewHandle(sizeof octets, FourCC("test"));
  std::memcpy(*Objet().donnees, octets, sizeof octets);
  gFichiers.enregistre = dir.Sub("copie.pct");
  // Item 11 saves while the dialog is open, so the file exists even though the dialog then ends
  // with Cancel.
  script.pas = {{11, nullptr}, {2, nullptr}};
  EXPECT_FALSE(Lance());
  EXPECT_EQ(gFichiers.propose.substr(0, 5), "Image");
  EXPECT_EQ(gFichiers.propose.substr(gFichiers.propose.size() - 4), ".pct");
  FILE* f = std::fopen(gFichiers.enregistre.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  // The buffer is larger than the 512 + 13 = 525 bytes expected, so extra bytes at the end of the
  // file would show in the size read.
  std::vector<uint8_t> lu(600);
  lu.resize(std::fread(lu.data(), 1, lu.size(), f));
  std::fclose(f);
  ASSERT_EQ(lu.size(), 512 + sizeof octets);
  for (size_t i = 0; i < 512; ++i) ASSERT_EQ(lu[i], 0) << i;
  EXPECT_EQ(std::memcmp(lu.data() + 512, octets, sizeof octets), 0);
  EXPECT_EQ(Objet().kind, 1) << "Cancel keeps the picture";
}

// The stepper goes through the application file's built-in pictures, whichever file is current
// when the dialog opens; a file picture leaves it still.
TEST_F(DialogueImage1072, TheStepperTurnsThroughTheApplicationsBuiltInPictures) {
  // The language file becomes the current one and holds no picture, as the count below confirms. A
  // stepper that searched just the current file would find nothing.
  const int16_t langue = OpenResFile((testsupport::BinaryDir() + "/resources/English.rsr").c_str());
  ASSERT_GT(langue, 0);
  UseResFile(langue);
  ASSERT_EQ(Count1Resources(FourCC("PICT")), 0);
  Objet().resource = 2018;
  // Hits the stepper 3 pixels from its right edge at mid-height, which asks for the next picture.
  auto droite = [](DialogPtr d) {
    int16_t kind = 0;
    Handle h = nullptr;
    Rect r{};
    GetDialogItem(d, 4, &kind, &h, &r);
    testsupport::SourisSurDialogue(d, Point{static_cast<int16_t>((r.top + r.bottom) / 2), static_cast<int16_t>(r.right - 3)});
  };
  script.pas = {{4, droite}, {1, nullptr}};
  ASSERT_TRUE(Lance());
  EXPECT_EQ(Objet().resource, 140);
  EXPECT_EQ(Objet().kind, 0);
  // The dialog must give back the current resource file it found, whatever it used to reach the
  // pictures.
  EXPECT_EQ(CurResFile(), langue);
  // The built-in picture shows, though it is not in the current file.
  Rect nature{};
  EXPECT_NE(GetImageObjetGraphique(&Objet(), &nature), 0);
  EXPECT_GT(nature.right - nature.left, 0);

  gFichiers.ouvre = Png();
  script = {};
  script.pas = {{5, nullptr}, {4, droite}, {1, nullptr}};
  ASSERT_TRUE(Lance());
  EXPECT_EQ(Objet().kind, 3);
  // The same hit that went from 2018 to 140 now changes nothing, because a file picture was chosen
  // first.
  EXPECT_EQ(Objet().resource, 140);
  CloseResFile(langue);
}

}  // namespace
