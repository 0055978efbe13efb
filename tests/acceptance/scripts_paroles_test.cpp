// A script chosen by name in the Scripts menu splits an opened melody's staff at a pitch, writes
// a syllable under every note and chord names over the bars, gives the staff a chord diagram,
// duplicates it, makes bar 2 a 3/4 bar carried on to bar 3 and previews a chord: the new staves
// show on the screen and the chord is heard. A second script asks which staves to take; two
// rows ticked in its list are stored in the score. The saved file holds every change.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "acceptance/Seance.h"
#include "engine/files/DocumentFichier.h"
#include "engine/score/Document.h"
#include "engine/score/InstrumentRecord.h"
#include "engine/score/MesureRecord.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/text/OSTTEXT.h"
#include "toolkit/collections/IxelCollections.h"
#include "toolkit/memory/IxelMemory.h"

namespace acceptance {
namespace {

// Four 4/4 bars of quarter notes on one treble staff, on both sides of middle C, played on MIDI
// output 1.
bool EcritMelodieQuatreMesures(const std::string& chemin) {
  PorteeHandle haut = nullptr;
  DocumentPartition* d = testsupport::NouveauDocumentUnePortee(4, &haut);
  if (d == nullptr || haut == nullptr) return false;
  PartitionHandle score = d->currentScore;
  const int16_t instrument = (*haut)->instrumentIndex;
  if ((*score)->instruments == nullptr || instrument < 0 || instrument >= (*score)->instrumentCount) return false;
  (*score)->instruments[instrument].source = FourCC("midi");
  (*score)->instruments[instrument].port = 0;
  return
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

// The list of a dialog that came over the screen: the dialog's title bar is the first row where
// the screen turned much darker over 150 pixels or more; below it, the first white or
// selection-coloured pixel of the dialog's middle column is the list's top, and that row's
// extent its width.
struct ZoneListe {
  int gauche = 0, haut = 0, largeur = 0;
};
bool FondListe(uint32_t c) {
  const int r = c >> 16 & 0xFF, g = c >> 8 & 0xFF, b = c & 0xFF;
  return (r == 255 && g == 255 && b == 255) || std::max({r, g, b}) - std::min({r, g, b}) > 60;
}
ZoneListe TrouveListe(const Image& avant, const Image& apres) {
  auto lum = [](uint32_t p) { return ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF); };
  for (int y = 0; y < apres.height; ++y) {
    int x0 = -1, x1 = -1, n = 0;
    for (int x = 0; x < apres.width; ++x)
      if (lum(apres.At(x, y)) + 120 < lum(avant.At(x, y))) {
        if (x0 < 0) x0 = x;
        x1 = x;
        ++n;
      }
    if (n < 150) continue;
    const int milieu = (x0 + x1) / 2;
    for (int h = y + 24; h < apres.height; ++h) {
      if (!FondListe(apres.At(milieu, h))) continue;
      int gauche = milieu, droite = milieu;
      while (gauche > x0 && FondListe(apres.At(gauche - 1, h + 2))) --gauche;
      while (droite < x1 && FondListe(apres.At(droite + 1, h + 2))) ++droite;
      return ZoneListe{gauche, h, droite - gauche + 1};
    }
    return ZoneListe{};
  }
  return ZoneListe{};
}

// Whether row k of the list shows the selection's colour (a coloured, not white or grey, pixel
// near its left edge).
bool LigneSurlignee(const Image& image, const ZoneListe& zone, int k) {
  const uint32_t c = image.At(zone.gauche + 4, zone.haut + 8 + 16 * k);
  const int r = c >> 16 & 0xFF, g = c >> 8 & 0xFF, b = c & 0xFF;
  return std::max({r, g, b}) - std::min({r, g, b}) > 60;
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
                                          "s.PropagateGlobalBarSetting(2, 3)\n"
                                          "st.PlayNotes(0, 480, 100, 60, 64, 67)\n";
  std::ofstream(dossier + "/vo4choix.vos") << "local s = FrontScore()\n"
                                               "if s.UserChooseStaves(1) == 1 then\n"
                                               "  local t, st = '', s.FirstStaff\n"
                                               "  while st do\n"
                                               "    if st.InUserChoice == 1 then t = t .. st.Index .. ',' end\n"
                                               "    st = st.Next\n"
                                               "  end\n"
                                               "  s.StorageArea.StoreItem('chos', 1, t)\n"
                                               "end\n";
  const std::string capture = s.travail.path + "/preview.midi";
  const Image avant = OuvreEtAgrandit(s, chemin, {"-sortiemidi", capture});
  ASSERT_GT(avant.width, 0) << s.p.TexteErreurs();
  const int64_t ecrit = DateParoles(chemin);

  Point titre{}, point{};
  ASSERT_TRUE(PointScriptMenu(static_cast<int16_t>(s.a.width), {"vo4", "vo4choix"}, 0, &titre, &point));
  ASSERT_TRUE(s.OuvreMenuBarre(titre)) << "the Scripts menu did not open";
  ASSERT_TRUE(s.Change([&] { testsupport::CliqueEtAttendLeProgramme(s.w, point); })) << "the script changed nothing on the screen";
  const Image ecran = s.AttendStable();
  EXPECT_EQ(Portees(avant).size(), 1u) << "the one staff before the script";
  if (::testing::Test::HasFailure()) s.Garde(avant, "script-paroles-avant");
  EXPECT_EQ(Portees(ecran).size(), 3u) << "the upper staff, its copy and the lower staff";
  if (::testing::Test::HasFailure()) s.Garde(ecran, "script-paroles");
  std::vector<int> entendues;
  testsupport::AttendQue([&] {
    entendues.clear();
    for (const NoteJouee& n : NotesJoueesMidi(capture)) entendues.push_back(n.cle);
    return entendues.size() >= 3;
  });
  EXPECT_EQ(entendues, (std::vector<int>{60, 64, 67})) << "the previewed chord in the MIDI capture";

  // The staff choice: rows 1 and 3 ticked (the copy and the lower staff), whatever was preselected.
  ASSERT_TRUE(PointScriptMenu(static_cast<int16_t>(s.a.width), {"vo4", "vo4choix"}, 1, &titre, &point));
  const Image sansListe = s.AttendStable();
  ASSERT_TRUE(s.OuvreMenuBarre(titre)) << "the Scripts menu did not open";
  ASSERT_TRUE(s.Change([&] { testsupport::CliqueEtAttendLeProgramme(s.w, point); })) << "no staff list";
  const Image liste = s.AttendStable();
  const ZoneListe zone = TrouveListe(sansListe, liste);
  ASSERT_GT(zone.largeur, 100) << "the list of staves is not on the screen";
  const bool voulues[] = {true, false, true};
  for (int k = 0; k < 3; ++k) {
    const Point ligne{static_cast<int16_t>(zone.haut + 8 + 16 * k), static_cast<int16_t>(zone.gauche + 40)};
    if (LigneSurlignee(s.Ecran(), zone, k) == voulues[k]) continue;
    ASSERT_TRUE(s.Change([&] { testsupport::CliqueEtAttendLeProgramme(s.w, ligne); })) << "row " << k << " did not change";
  }
  const Image cochees = s.AttendStable();
  for (int k = 0; k < 3; ++k) EXPECT_EQ(LigneSurlignee(cochees, zone, k), voulues[k]) << "row " << k;
  ASSERT_TRUE(s.Change([&] { s.Touche("Return"); })) << "OK closed nothing";
  s.AttendStable();

  s.Touche("ctrl+s");
  EXPECT_TRUE(testsupport::AttendQue([&] { return DateParoles(chemin) != ecrit; })) << "Ctrl+S wrote nothing";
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
    char choisies[64] = {};
    int32_t taille = sizeof choisies - 1;
    EXPECT_EQ(GetCollectionItem((*score)->fichier.StorageArea, FourCC("chos"), 1, &taille, choisies), noErr);
    EXPECT_STREQ(choisies, "1,3,") << "the staves ticked in the list, kept in the score's store";
  });
  EXPECT_TRUE(lu) << "the saved file does not read";
}

}  // namespace
}  // namespace acceptance
