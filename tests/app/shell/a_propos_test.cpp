// The about box and the build number: the number of a build date, the box opened and closed
// over a playing score, and the credits' scrolling image.
#include "app/shell/APropos.h"

#include <gtest/gtest.h>

#include <string>

#include "app/shell/FenetresDocuments.h"
#include "engine/editing/BarreNavigation.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/language/Messages.h"
#include "engine/playback/Lecteur.h"
#include "support/DialogScript.h"
#include "support/ShellInstall.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

// Counts the turns of the about box, keeps the texts of its items 6 and 8 and closes it with OK.
int32_t gToursAPropos = 0;
std::string gTempsAPropos, gDeviseAPropos;
int16_t gPoliceAPropos = 0;
int16_t FermeAPropos(DialogPtr d, void*) {
  ++gToursAPropos;
  gTempsAPropos = testsupport::DialogItemText(d, 6);
  gDeviseAPropos = testsupport::DialogItemText(d, 8);
  int16_t genre = 0;
  Handle item = nullptr;
  Rect r;
  GetDialogItem(d, 7, &genre, &item, &r);
  gPoliceAPropos = item ? (*reinterpret_cast<ControlHandle>(item))->ctlFont : 0;
  return 1;
}

// The score window's pending update taken away while the box is up, as if it had been drawn
// then (behind the box, inactive), and the box closed.
WindowPtr gFenetreDerriere = nullptr;
bool gDerriereInactive = false;
int16_t DessineDerriereEtFerme(DialogPtr, void*) {
  gDerriereInactive = !gFenetreDerriere->hilited;
  PortRecord* avant = CurrentPort();
  SetPort(&gFenetreDerriere->port);
  ValidRect(&gFenetreDerriere->port.portRect);
  SetPort(avant);
  return 1;
}

class APropos : public testsupport::ShellInstall {};

}  // namespace

// A score that plays when the box opens plays on after it closes, and no music is added.
TEST_F(APropos, AScoreAlreadyPlayingKeepsPlaying) {
  DocumentPartition* doc = CreeFenetreDocument(0);
  ASSERT_NE(doc, nullptr);
  SetPartitionJouee(doc->currentScore, doc);
  VideJournalLecteur();
  gToursAPropos = 0;
  SetDialogScript(FermeAPropos, nullptr);
  EXPECT_EQ(DialogueAPropos(), 1);
  EXPECT_GE(gToursAPropos, 1);
  EXPECT_EQ(GetPartitionCourante(), doc);
  EXPECT_EQ(std::string(GetJournalLecteur()), "");
  EXPECT_EQ(testsupport::ScoreWindows().size(), 1u);
  SetPartitionJouee(nullptr, nullptr);
  // The times in hours, minutes and seconds; the motto pushed right with blanks.
  EXPECT_NE(gTempsAPropos.find("sec / Util: 0h "), std::string::npos) << gTempsAPropos;
  EXPECT_EQ(gDeviseAPropos.rfind("   ", 0), 0u) << gDeviseAPropos;
  EXPECT_NE(gDeviseAPropos.find("Music, written down."), std::string::npos) << gDeviseAPropos;
  EXPECT_NE(gPoliceAPropos, -2);
}

// The score window drawn inactive behind the box is drawn active again when the box closes:
// its status strip is pending an update (the toolkit posts no activate event).
TEST_F(APropos, TheScoreWindowBehindTheBoxIsDrawnActiveAgainWhenItCloses) {
  DocumentPartition* doc = CreeFenetreDocument(0);
  ASSERT_NE(doc, nullptr);
  AfficheNouveauDocument(doc);
  gFenetreDerriere = &doc->window->window;
  gDerriereInactive = false;
  SetDialogScript(DessineDerriereEtFerme, nullptr);
  EXPECT_EQ(DialogueAPropos(), 1);
  EXPECT_TRUE(gDerriereInactive);
  EXPECT_TRUE(gFenetreDerriere->hilited);
  Rect strip{};
  RectBarreNavigation(doc, &strip);
  ASSERT_FALSE(EmptyRect(&strip));
  EXPECT_TRUE(RectInRgn(&strip, gFenetreDerriere->updateRegion));
}

// In Japanese the texts take the small interface font and the motto is not pushed right.
TEST_F(APropos, JapaneseTextsTakeTheSmallFont) {
  const int16_t avant = LangueProgramme;
  LangueProgramme = 5;
  SetDialogScript(FermeAPropos, nullptr);
  DialogueAPropos();
  LangueProgramme = avant;
  EXPECT_EQ(gPoliceAPropos, -2);
  EXPECT_NE(gDeviseAPropos.rfind(" ", 0), 0u) << gDeviseAPropos;
}

// The credits are drawn once into an image the height of the text plus twice the item's;
// each step two ticks apart moves them up one pixel, and past the image they start again.
TEST_F(APropos, TheCreditsScrollOnePixelEveryTwoTicks) {
  DialogPtr d = testsupport::DialogOfUserItems(2);
  ASSERT_NE(d, nullptr);
  testsupport::SetItemRect(d, 1, Rect{10, 10, 30, 310});
  EXPECT_FALSE(PrepareTexteDefilant(d, 1, 4242));
  ASSERT_TRUE(PrepareTexteDefilant(d, 1, 128));
  const int32_t hauteur = GetHauteurTexteDefilant();
  EXPECT_GT(hauteur, 2 * 20 + 100);  // fifteen lines of credits between two item heights
  EXPECT_EQ(GetDecalageTexteDefilant(), 0);
  uint32_t t = 1000;
  DefileTexteA(d, t);
  EXPECT_EQ(GetDecalageTexteDefilant(), 1);
  DefileTexteA(d, t + 1);  // too early for the next step
  EXPECT_EQ(GetDecalageTexteDefilant(), 1);
  DefileTexteA(d, t += 2);
  EXPECT_EQ(GetDecalageTexteDefilant(), 2);
  // Drawing the item (an update while events are polled) shows the text where it stands.
  DessineEtapeDefilant(d);
  EXPECT_EQ(GetDecalageTexteDefilant(), 2);
  for (int32_t pas = 2; pas <= hauteur - 20; ++pas) DefileTexteA(d, t += 2);
  EXPECT_EQ(GetDecalageTexteDefilant(), 0);
  LibereTexteDefilant();
  EXPECT_EQ(GetDecalageTexteDefilant(), 0);
  DisposeDialog(d);
}
