// A script chosen by name in the Scripts menu splits an opened melody's staff at a pitch, writes
// a syllable under every note and chord names over the bars, gives the staff a chord diagram,
// duplicates it and makes bar 2 a 3/4 bar carried on to bar 3: the new staves show on the
// screen, and the saved file holds every change.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "acceptance/Seance.h"
#include "engine/files/DocumentFichier.h"
#include "engine/score/Document.h"
#include "engine/score/MesureRecord.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/text/OSTTEXT.h"
#include "toolkit/memory/IxelMemory.h"

namespace acceptance {
namespace {

// Four 4/4 bars of quarter notes on one treble staff, on both sides of middle C.
bool EcritMelodieQuatreMesures(const std::string& chemin) {
  PorteeHandle haut = nullptr;
  DocumentPartition* d = testsupport::NouveauDocumentUnePortee(4, &haut);
  return d != nullptr && haut != nullptr &&
         testsupport::AjouteEvenementsPortee(haut, {55, 62, 64, 65, 57, 67, 59, 69, 64, 62, 55, 72, 62, 60, 59, 64},
                                             40320) &&
         testsupport::EcritEtLibereDocument(chemin, d);
}

// The texts of the staff's blocks of that kind in their order, each followed by "|".
std::string BlocsDeType(PorteeHandle staff, int32_t kind) {
  std::string out;
  for (int16_t k = 0; k < (*staff)->textBlockCount; ++k)
    if (const BlocTexte* b = GetBlocTexte(staff, k); b != nullptr && b->type == kind)
      out += std::string(GetTextBlockDataIndex(staff, k, nullptr)) + "|";
  return out;
}

int64_t DateParoles(const std::string& chemin) {
  struct stat st {};
  return stat(chemin.c_str(), &st) == 0 ? static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec : 0;
}

TEST_F(Acceptance, AScriptFromTheScriptsMenuWritesLyricsChordsStavesAndBarsThatAreSaved) {
  Seance s;
  const std::string chemin = s.travail.path + "/Melody.vor";
  ASSERT_TRUE(EcritMelodieQuatreMesures(chemin));
  const std::string dossier = s.p.home.path + "/Vorlane Documents/Settings/Scripts";
  fs::create_directories(dossier);
  std::ofstream(dossier + "/vo4.vos") << "local s = FrontScore()\n"
                                          "s.FirstStaff.Title = 'Melody'\n"
                                          "s.FirstStaff.Split(60)\n"
                                          "local st = s.FirstStaff\n"
                                          "st.IsLyrics = 1\n"
                                          "for i = 1, 16 do st.SetLyricAtTime((i - 1) * 40320, 'la' .. i) end\n"
                                          "st.IsChord = 1\n"
                                          "st.SetChordName(1, 'C') st.SetChordName(5, 'G7')\n"
                                          "st.AddChordDiagram('C')\n"
                                          "st.Duplicate()\n"
                                          "local b = s.GetGlobalBarSetting(2)\n"
                                          "b.ActualTimeSignatureNumerator = 3\n"
                                          "s.PropagateGlobalBarSetting(2, 3)\n";
  const Image avant = OuvreEtAgrandit(s, chemin);
  ASSERT_GT(avant.width, 0) << s.p.TexteErreurs();
  const int64_t ecrit = DateParoles(chemin);

  Point titre{}, point{};
  ASSERT_TRUE(PointPremierScript(static_cast<int16_t>(s.a.width), "vo4", &titre, &point));
  ASSERT_TRUE(s.OuvreMenuBarre(titre)) << "the Scripts menu did not open";
  ASSERT_TRUE(s.Change([&] { testsupport::CliqueEtAttendLeProgramme(s.w, point); })) << "the script changed nothing on the screen";
  const Image ecran = s.AttendStable();
  EXPECT_EQ(Portees(avant).size(), 1u) << "the one staff before the script";
  EXPECT_EQ(Portees(ecran).size(), 3u) << "the upper staff, its copy and the lower staff";
  if (::testing::Test::HasFailure()) s.Garde(ecran, "script-paroles");

  s.Touche("ctrl+s");
  EXPECT_TRUE(testsupport::AttendQue([&] { return DateParoles(chemin) != ecrit; }, 20000)) << "Ctrl+S wrote nothing";
  s.AttendStable();
  s.Quitte();

  bool lu = testsupport::AvecDocumentDuFichier(chemin, [&](DocumentPartition* d) {
    PartitionHandle score = d->currentScore;
    ASSERT_EQ((*score)->staffCount, 3);
    PorteeHandle copie = (*score)->staves[0];
    PorteeHandle haut = (*score)->staves[1];
    EXPECT_STREQ((*copie)->name, "Melody");
    EXPECT_STREQ((*haut)->name, "Melody");
    EXPECT_STREQ((*(*score)->staves[2])->name, "Melody-2");
    for (PorteeHandle staff : {copie, haut}) {
      EXPECT_EQ(BlocsDeType(staff, BlocTexteParoles), "la2 la3 la4 |la6 |la8 la9 la10 |la12 la13 la14 |la16 |")
          << "a syllable on every note of the upper staff, bar by bar";
      EXPECT_EQ(BlocsDeType(staff, BlocTexteAccords), "C | |G7 |") << "the chord names";
      ASSERT_NE((*staff)->staffChords, nullptr);
      EXPECT_EQ(IxelGetHandleSize((*staff)->staffChords), 96) << "one chord diagram";
    }
    const auto* bars = reinterpret_cast<const MesureRecord*>(*(*score)->measureTables[0]);
    EXPECT_EQ(bars[1].signature.ActualTimeSignatureNumerator, 3);
    EXPECT_EQ(bars[2].signature.ActualTimeSignatureNumerator, 3);
    EXPECT_EQ(bars[2].IsDisplayedTimeSignature, 0);
    EXPECT_EQ(bars[3].signature.ActualTimeSignatureNumerator, 4);
  });
  EXPECT_TRUE(lu) << "the saved file does not read";
}

}  // namespace
}  // namespace acceptance
