// A script chosen by name in the Scripts menu edits an opened score's notes, staves and layout
// through its Score, Staff, Symbol and StavesGroup objects: the renamed and lengthened notes and
// the group's bracket show on the screen, and every change is in the saved file.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "acceptance/Seance.h"
#include "engine/files/DocumentFichier.h"
#include "engine/layout/GroupesPortees.h"
#include "engine/score/Clef.h"
#include "engine/score/Document.h"
#include "engine/score/EvenementRecord.h"
#include "engine/score/ObjetsPortee.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/ReglagesPage.h"
#include "engine/score/SlotsObjets.h"
#include "toolkit/collections/IxelCollections.h"

namespace acceptance {
namespace {

// Two staves over four 4/4 bars: a melody C D E F | G and a ghost rest | C | C on the treble
// staff, whole notes C3 on the bass staff.
bool EcritDuoQuatreMesures(const std::string& chemin) {
  PorteeHandle haut = nullptr;
  // The helper hands back a one-staff document of four bars and sets the treble staff through its
  // second argument, so both are checked before either is used.
  DocumentPartition* d = testsupport::NouveauDocumentUnePortee(4, &haut);
  if (d == nullptr || haut == nullptr) return false;
  // The bass staff is created second and so comes after the treble one, which is why the script
  // reaches it as FirstStaff.Next and the staves group must end at index 1.
  PorteeHandle bas = CreePorteeAvecClef(d->currentScore, TypePorteeNotation, ClefFa, false);
  // The lengths must fill the bars exactly, a 4/4 bar being 161280: four quarters of 40320, then
  // one quarter and a rest of 3 * 40320, then two whole notes. The chain stops at the first
  // failure, so a half-filled score is not written.
  return bas != nullptr && testsupport::AjouteEvenementsPortee(haut, {60, 62, 64, 65, 67}, 40320) &&
         testsupport::AjouteEvenementsPortee(haut, {HauteurSilenceMesure}, 3 * 40320) &&
         testsupport::AjouteEvenementsPortee(haut, {72, 72}, 161280) &&
         testsupport::AjouteEvenementsPortee(bas, {48, 48, 48, 48}, 161280) && testsupport::EcritEtLibereDocument(chemin, d);
}

int64_t DateFichier(const std::string& chemin) {
  struct stat st {};
  // Seconds and nanoseconds are joined in one number so that two writes within the same second
  // still differ. A file that can't be read gives 0.
  return stat(chemin.c_str(), &st) == 0 ? static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec : 0;
}

// Dark pixels in the box left of the head up to two spaces: an accidental drawn beside it.
int EncreAGauche(const Image& image, const PixelHead& h, double space) {
  int n = 0;
  // The box begins one space above the head because a flat's stem rises over it, and stops short
  // of the head so that its own edge isn't counted. With a space of 8 and a head starting at x =
  // 100, columns 84 to 98 are read.
  for (int y = h.top - static_cast<int>(space); y <= h.bottom; ++y)
    for (int x = h.left - static_cast<int>(2 * space); x < h.left - 1; ++x)
      if (x >= 0 && y >= 0 && testsupport::IsDarkPixel(image.pixels[static_cast<size_t>(y) * image.width + x])) ++n;
  return n;
}

// A column at the staves' left edge dark from the first staff's top line to the second's bottom one.
bool CrochetAGauche(const Image& image, const PixelStaff& a, const PixelStaff& b) {
  // Staff a must be the upper one. The ends are drawn in by a pixel so that a slightly short
  // stroke still passes.
  const int top = static_cast<int>(a.Top()) + 1, bottom = static_cast<int>(b.Bottom()) - 1;
  for (int x = std::max(0, a.left - static_cast<int>(4 * a.space)); x <= a.left + 2; ++x) {
    int dark = 0;
    for (int y = top; y <= bottom; ++y) dark += testsupport::IsDarkPixel(image.pixels[static_cast<size_t>(y) * image.width + x]);
    // Nine tenths of the rows are enough, so a few lighter pixels don't hide the bracket: of 200
    // rows, 180 must be dark. Staff lines alone can't reach that, since the column also crosses
    // the gap between the staves.
    if (dark >= (bottom - top + 1) * 9 / 10) return true;
  }
  return false;
}

// The filled heads of the first staff right of its clef and time signature.
std::vector<PixelHead> TetesMelodie(const Image& image, const std::vector<PixelStaff>& staves) {
  std::vector<PixelHead> out;
  // Without two staves the result is empty, which the callers see as a wrong number of heads.
  if (staves.size() < 2) return out;
  for (const PixelHead& h : TetesDe(testsupport::FindPixelHeads(image, staves), 0))
    if (h.left > staves[0].left + static_cast<int>(7 * staves[0].space)) out.push_back(h);
  return out;
}

TEST_F(Acceptance, AScriptFromTheScriptsMenuEditsNotesStavesAndLayoutThatAreSaved) {
  Seance s;
  const std::string chemin = s.travail.path + "/Duo.vor";
  ASSERT_TRUE(EcritDuoQuatreMesures(chemin));
  const std::string dossier = s.p.home.path + "/Vorlane Documents/Settings/Scripts";
  fs::create_directories(dossier);
  // Symbols are numbered from 1 here and from 0 in the saved events, so symbol 2 is the D at ev[1]
  // and symbol 5 the G at ev[4]. Several values are out of range on purpose: rotation 450, volume
  // 200 and bar tick pitch 300 are each checked below in the form they are kept. The composer line
  // reads back the title set just before it, and the two stored items carry results that only the
  // script can see.
  std::ofstream(dossier + "/vo2.vos") << "local s = FrontScore()\n"
                                          "local st = s.FirstStaff\n"
                                          "st.Title = \"Flute\"\n"
                                          "st.TitleRotation = 450\n"
                                          "st.GetIndexedSymbol(2).Name = \"Eb\"\n"
                                          "st.GetIndexedSymbol(5).Duration = 80640\n"
                                          "st.GetIndexedSymbol(1).AddGraceNote()\n"
                                          "st.GetIndexedSymbol(3).AddOrnament()\n"
                                          "s.AddStavesGroup(1, 0, st, st.Next)\n"
                                          "local p, c = FrequencyToPitch(440)\n"
                                          "s.StorageArea.StoreItem(\"vo2t\", 1, s.TimeToBar(161277) .. \" \" .. "
                                          "StringToPitch(\"Bb3\") .. \" \" .. p .. \" \" .. c .. \" \" .. "
                                          "st.GetIndexedSymbol(1).DiatonicDegree)\n"
                                          "s.PrintSetup.ReservedPages = 7\n"
                                          "s.GeneralVolume = 200\n"
                                          "s.Title.String = \"Duo\"\n"
                                          "s.Composer.String = s.Title.String .. \" by \" .. s.NumberOfStaves\n"
                                          "s.MetronomePitchForBarTick = 300\n"
                                          "s.MetronomeInstrumentForBarTick = s.LastInstrument\n"
                                          "s.TargetCaptionsTextStyle.Size = 17\n"
                                          "s.StorageArea.StoreItem(\"vo2m\", 1, s.NumberOfFreeObject .. \" \" .. "
                                          "s.LastView.Index .. \" \" .. s.FirstInstrument.Index .. \" \" .. "
                                          "s.MetronomeInstrumentForBarTick.Index .. \" \" .. s.NumberOfChordDiagrams)\n";
  const Image avant = OuvreEtAgrandit(s, chemin);
  ASSERT_GT(avant.width, 0) << s.p.TexteErreurs();
  // Taken before the script runs, so that the wait after Ctrl+S can tell the new file from the one
  // written above.
  const int64_t ecrit = DateFichier(chemin);

  Point titre{}, point{};
  ASSERT_TRUE(PointPremierScript(static_cast<int16_t>(s.a.width), "vo2", &titre, &point));
  ASSERT_TRUE(s.OuvreMenuBarre(titre)) << "the Scripts menu did not open";
  ASSERT_TRUE(s.Change([&] { testsupport::CliqueEtAttendLeProgramme(s.w, point); })) << "the script changed nothing on the screen";
  // Out of the menu item's place over the staves, where a note preview would show.
  const Image ecran = s.Ecarte();
  const std::vector<PixelStaff> staves = Portees(ecran);
  ASSERT_GE(staves.size(), 2u) << "the two staves";
  ASSERT_GE(Portees(avant).size(), 2u) << "the two staves before the script";
  const std::vector<PixelHead> tetes = TetesMelodie(ecran, staves);
  const std::vector<PixelHead> avantTetes = TetesMelodie(avant, Portees(avant));
  // The picture is kept here because the ASSERT on the count ends the test before the later Garde
  // is reached.
  if (tetes.size() != 4) s.Garde(ecran, "script-symboles");
  // The G quarter made a half note: its head no longer filled.
  EXPECT_EQ(avantTetes.size(), 5u) << "the melody's filled heads before the script";
  // Five filled heads become four, as the G is now a half note. The added grace note must not
  // raise the count, and the whole notes of bars 3 and 4 are not filled.
  ASSERT_EQ(tetes.size(), 4u) << "the filled heads after it";
  // E flat on E's line with its flat beside it.
  EXPECT_EQ(tetes[0].step, PasSolUt('c', 4, false));
  // A step is a place on the staff without its accidental, so E flat is expected where a plain E
  // would stand, one step above the D it replaces.
  EXPECT_EQ(tetes[1].step, PasSolUt('e', 4, false));
  EXPECT_GT(EncreAGauche(ecran, tetes[1], staves[0].space), 10) << "no flat beside the E flat";
  EXPECT_EQ(avantTetes[1].step, PasSolUt('d', 4, false));
  EXPECT_FALSE(CrochetAGauche(avant, Portees(avant)[0], Portees(avant)[1])) << "a bracket before the script";
  EXPECT_TRUE(CrochetAGauche(ecran, staves[0], staves[1])) << "no bracket over both staves";
  if (::testing::Test::HasFailure()) s.Garde(ecran, "script-symboles");

  s.Touche("ctrl+s");
  // EXPECT rather than ASSERT: even if the date never changes, the program is still quit and the
  // file read.
  EXPECT_TRUE(testsupport::AttendQue([&] { return DateFichier(chemin) != ecrit; })) << "Ctrl+S wrote nothing";
  s.AttendStable();
  s.Quitte();

  // An ASSERT inside this lambda leaves only the lambda. The failure is recorded all the same, and
  // the check of lu after it still runs.
  bool lu = testsupport::AvecDocumentDuFichier(chemin, [&](DocumentPartition* d) {
    PartitionHandle score = d->currentScore;
    ASSERT_GE((*score)->staffCount, 2);
    PorteeHandle haut = (*score)->staves[0];
    EXPECT_STREQ((*haut)->name, "Flute");
    // The 450 degrees are kept as 90, one full turn less.
    EXPECT_EQ((*haut)->fichier.TitleRotation, 90);
    const auto* ev = reinterpret_cast<const EvenementRecord*>(*(*haut)->events);
    // At least six events are needed, since the checks below read up to ev[5].
    ASSERT_GE((*haut)->eventCount, 6);
    EXPECT_EQ(ev[1].pitch, 63);
    // Pitch 63 alone would fit D sharp as well, so the low bits of the notation are checked too.
    EXPECT_EQ(ev[1].notation & 7, 3);
    EXPECT_EQ(ev[4].duration, 80640);
    EXPECT_EQ(ev[5].pitch, HauteurSilenceMesure);
    // The G grew from 40320 to 80640 and the rest shrank from 120960 to 80640, so bar 2 still adds
    // up to 161280 and the notes after it keep their times.
    EXPECT_EQ(ev[5].duration, 80640) << "the ghost rest after the half note";
    const ObjetPortee* grace = GetObjetSymbole(haut, 0);
    EXPECT_TRUE(grace != nullptr && AppogiaturesLues(grace)[0].used != 0) << "the grace note";
    const ObjetPortee* orne = GetObjetSymbole(haut, 2);
    EXPECT_TRUE(orne != nullptr && NbMarquesObjet(orne) == 1) << "the ornament";
    const GroupePortees* g = GetGroupePortees(score, 0);
    ASSERT_NE(g, nullptr) << "the staves group";
    // Staves count from 0 and both ends belong to the group.
    EXPECT_EQ(g->StaffBegin, 0);
    EXPECT_EQ(g->StaffEnd, 1);
    EXPECT_EQ(g->Symbol, 1);
    EXPECT_EQ(d->fichier.postTraitement.Volume, 127);
    char texte[32] = "";
    // The size goes in as the room available and comes back as the item's length, which then
    // bounds the string.
    int32_t taille = sizeof texte - 1;
    Collection area = (*score)->fichier.StorageArea;
    ASSERT_NE(area, nullptr);
    ASSERT_EQ(GetCollectionItem(area, FourCC("vo2t"), 1, &taille, texte), 0);
    // In order: time 161277, just 3 units before the barline at 161280, counts as bar 2; Bb3 is
    // pitch 58; 440 Hz is pitch 69 with a remainder of 0; and C is degree 1.
    EXPECT_EQ(std::string(texte, taille), "2 58 69 0 1");
    // The score's own members: titles, metronome and caption style, and the lists read.
    EXPECT_STREQ(d->fichier.titles[0].text, "Duo");
    EXPECT_STREQ(d->fichier.titles[1].text, "Duo by 2");
    EXPECT_EQ((*score)->noteCloche, 255);
    EXPECT_EQ((*score)->fichier.TargetCaptionsTextStyle.size, 17);
    // Finds the first and last instruments in service, skipping the others. If only entries 1 and
    // 3 were in service, premier would be 1 and dernier 3, and the script, counting from 1, would
    // have stored 2 and 4.
    int32_t premier = -1, dernier = -1;
    for (int32_t i = 0; i < (*score)->instrumentCount; ++i)
      if ((*score)->instruments[i].enService != 0) dernier = i, premier = premier < 0 ? i : premier;
    ASSERT_GE(premier, 0);
    EXPECT_EQ((*score)->instrumentCloche, dernier);
    // Set again because the previous read left the length of its own item there, which would limit
    // this one.
    taille = sizeof texte - 1;
    ASSERT_EQ(GetCollectionItem(area, FourCC("vo2m"), 1, &taille, texte), 0);
    EXPECT_EQ(std::string(texte, taille),
              "0 1 " + std::to_string(premier + 1) + " " + std::to_string(dernier + 1) + " 0");
    PageSetup print{};
    ASSERT_TRUE(GetPageSetupDocument(d, 0, &print));
    EXPECT_EQ(print.ReservedPages, 7) << "the print setup's change";
  });
  EXPECT_TRUE(lu) << "the saved file does not read";
}

}  // namespace
}  // namespace acceptance
