// A harmonica player's score: a staff with its harmonica tablature (holes on the blow and draw
// lines) and a four-bar rhythm cell. The band's menu turns the cell into drum staves, the
// shortcut editor binds F6 to the note C4, and F6 then enters a middle C at the staff's end.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "acceptance/BandeRythmes.h"
#include "acceptance/Seance.h"
#include "app/prefs/RaccourcisClavier.h"
#include "engine/chords/Chords.h"
#include "engine/files/DocumentFichier.h"
#include "engine/links/ScoreLinks.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/tablature/TablatureFrettee.h"
#include "engine/paths/Dossiers.h"
#include "engine/score/PrefixeTexteStyle.h"
#include "engine/score/Recalcul.h"
#include "engine/stafftypes/BandesPortees.h"
#include "engine/tablature/MotifsRythme.h"
#include "engine/tablature/TablatureHarmonica.h"
#include "support/PartitionPiano.h"
#include "support/TestEnvironment.h"

namespace acceptance {
namespace {
namespace harmonica {

constexpr int kToucheF6 = 97;

int Trou(const EvenementRecord& e) { return static_cast<uint16_t>(e.secondLink) & 0xFF; }
int Rangee(const EvenementRecord& e) { return static_cast<uint16_t>(e.secondLink) >> 8; }

struct Position {
  int pitch, hole, row;
  bool operator==(const Position&) const = default;
};

std::vector<Position> Positions(PorteeHandle staff) {
  std::vector<Position> v;
  const auto* ev = reinterpret_cast<const EvenementRecord*>(*(*staff)->events);
  for (int32_t i = 0; i < (*staff)->eventCount; ++i)
    if (ev[i].pitch > 0) v.push_back({ev[i].pitch, Trou(ev[i]), Rangee(ev[i])});
  return v;
}

PorteeHandle PorteeHarmonica(PartitionHandle score) {
  for (int16_t i = 0; i < (*score)->staffCount; ++i) {
    TablatureRecord** r = GetPartStaffRecord((*score)->staves[i]);
    if (r != nullptr && *r != nullptr && (*r)->partKind == PartieHarmonica) return (*score)->staves[i];
  }
  return nullptr;
}

// A treble staff with the harmonica tablature (major model in C, blow and draw lines) holding
// a melody and a chord over two of four bars, and one rhythm cell over the four bars naming the
// shipped groove; the holes as the file keeps them.
bool EcritPartitionHarmonica(const std::string& path, std::vector<Position>* holes) {
  if (InitDossiersInstallation(nullptr, 0) != kDossiersOK) return false;
  char motif[1024];
  if (!CheminMotifRythmeDefaut(motif, sizeof motif)) return false;
  PorteeHandle staff = nullptr;
  DocumentPartition* doc = testsupport::NouveauDocumentUnePortee(4, &staff);
  if (doc == nullptr || staff == nullptr) return false;
  PartitionHandle score = doc->currentScore;
  InitReglagesPageDocument(doc);
  SetSignaturePartition(score, 4, 4);
  TablatureRecord** r = GetStaffTable(staff, PartieHarmonica);
  if (r == nullptr || DonneesHarmonicaPartie(*r) == nullptr) return false;
  DonneesHarmonica* d = DonneesHarmonicaPartie(*r);
  d->modelId = 0;
  d->baseNote = 60;
  d->layout = 2;
  InstalleRappelsHarmonica(staff);
  // C D E F, then the C major chord held two beats, G and E.
  if (!testsupport::AjouteEvenementsPortee(staff, {60, 62, 64, 65}, 40320) ||
      !testsupport::AjouteEvenementsPortee(staff, {60, 64, 67}, 2 * 40320) ||
      !testsupport::AjouteEvenementsPortee(staff, {67, 64}, 40320))
    return false;
  auto* ev = reinterpret_cast<EvenementRecord*>(*(*staff)->events);
  ev[4].flags |= EvtChaine;
  ev[5].flags |= EvtChaine;
  AjusteHauteurPortee(staff);
  ReprendCalculs(score);
  InvalideCalculsPartition(score, RecalculHorizontal | RecalculTemps);
  RecalculePartition(score, RecalculHorizontal | RecalculTemps);
  CalculeDoigtesHarmonica(staff);
  *holes = Positions(staff);
  return EcritAvecCelluleRythme(path, doc, motif);
}

// The bindings of a shortcut file read with the program's reader: command, key, modifiers and
// MIDI note of each entry.
std::multimap<int32_t, std::vector<int>> Liaisons(const std::string& chemin) {
  std::multimap<int32_t, std::vector<int>> m;
  VideRaccourcis();
  if (!ImporteRaccourcis(chemin.c_str())) return m;
  for (int16_t i = 0; i < NbRaccourcis(); ++i)
    if (const ToucheClavier* t = GetRaccourci(i)) m.insert({t->commande, {t->clavier, t->modifiers, t->midi}});
  VideRaccourcis();
  return m;
}

// The first file of that name under the folder, searched down; empty when none.
std::string Cherche(const std::string& dossier, const std::string& nom) {
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(dossier, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
    if (it->path().filename() == nom) return it->path().string();
  return "";
}

TEST_F(Acceptance, AHarmonicaStaffTakesANoteFromAShortcutBoundToC4BesideTheDrumStavesOfItsRhythmCell) {
  Seance s;
  const std::string chemin = s.travail.path + "/Harmonica.vor";
  std::vector<Position> trous;
  ASSERT_TRUE(EcritPartitionHarmonica(chemin, &trous));
  ASSERT_EQ(trous.size(), 9u);
  const auto avantClavier = Liaisons(testsupport::BinaryDir() + "/resources/Keyboards/default.kbd");
  ASSERT_FALSE(avantClavier.empty());
  const Image vue = OuvreEtAgrandit(s, chemin);
  ASSERT_GT(vue.width, 0) << s.p.TexteErreurs();
  const std::vector<PixelStaff> portees = Portees(vue);
  if (portees.empty()) s.Garde(vue, "harmonica-opened");
  ASSERT_FALSE(portees.empty()) << "no staff in view";
  // The staff with its tab: hole numbers under the blow and draw lines, their breath marks on
  // them, the chord's holes stacked under its first.
  const PixelStaff& h = portees[0];
  const int x0 = h.left - 8, y0 = static_cast<int>(h.Top() - 4 * h.space);
  EXPECT_TRUE(testsupport::MatchesGolden("acceptance/harmonica_staff_blow_draw",
                                         testsupport::Decoupe(vue, x0, y0, 560, static_cast<int>(h.Bottom() + 20 * h.space) - y0), 40, 200));

  // The rhythm band's menu: its second item makes the drum staves.
  int y = 0, gauche = 0;
  ASSERT_TRUE(BandeVerte(vue, &y, &gauche)) << "no rhythm band in view";
  ASSERT_TRUE(s.Clic(Point{static_cast<int16_t>(y), static_cast<int16_t>(gauche - 40)})) << "the band's menu did not open";
  Image batterie;
  EXPECT_TRUE(s.Change([&] { testsupport::CliqueEtAttendLeProgramme(s.w, Point{static_cast<int16_t>(y + 19), static_cast<int16_t>(gauche - 20)}); },
                       &batterie))
      << "the menu's choice showed nothing";
  if (HasFailure()) s.Garde(batterie, "harmonica-drums");

  // Settings > Keyboard layout...: the list scrolled to its end, then up to the row of C4.
  ASSERT_TRUE(s.Menu(kMenuSettings, 4)) << "the shortcut editor did not open";
  const Image editeur = s.AttendStable();
  const Point ok = CentreBoutonParDefaut(editeur);
  ASSERT_GT(ok.h, 0) << "no OK button";
  const int ox = ok.h - 345, oy = ok.v - 414;  // the dialog's origin: OK spans 310..380, 404..424
  const std::string fenetre = std::to_string(s.w);
  auto va = [&](int dx, int dy) {
    return std::vector<std::string>{"mousemove", "--window", fenetre, std::to_string(ox + dx), std::to_string(oy + dy)};
  };
  std::vector<std::string> tire = va(379, 36);
  for (const char* a : {"mousedown", "1"}) tire.push_back(a);
  testsupport::Xdotool(tire);
  s.AttendStable(1000);
  testsupport::Xdotool(va(379, 420));
  s.AttendStable(1000);
  testsupport::Xdotool({"mouseup", "1"});
  s.AttendStable(2000);
  std::vector<std::string> monte = va(379, 20);
  for (const char* a : {"click", "--repeat", "39", "--delay", "120", "1"}) monte.push_back(a);
  testsupport::Xdotool(monte);
  s.AttendStable();
  testsupport::Clique(s.w, Point{static_cast<int16_t>(oy + 13 + 8), static_cast<int16_t>(ox + 100)});
  s.AttendStable(2000);
  s.Touche("F6");
  const Image lie = s.AttendStable(2000);
  EXPECT_TRUE(s.Clic(ok)) << "OK changed nothing";

  // The cursor to the staff's end, F6 enters the note there.
  s.Touche("End");
  s.AttendStable(2000);
  Image saisi;
  EXPECT_TRUE(s.Change([&] { s.Touche("F6"); }, &saisi)) << "F6 entered nothing";
  const auto avant = fs::last_write_time(chemin);
  s.Touche("ctrl+s");
  EXPECT_TRUE(testsupport::AttendQue([&] { return fs::last_write_time(chemin) != avant; })) << "Ctrl+S wrote nothing";
  s.AttendStable();
  s.Quitte();

  std::map<std::string, int> coups;
  std::vector<Position> lues;
  ASSERT_TRUE(testsupport::AvecDocumentDuFichier(chemin, [&](DocumentPartition* d) {
    PartitionHandle score = d->currentScore;
    for (int16_t i = 0; i < (*score)->staffCount; ++i) {
      PorteeHandle staff = (*score)->staves[i];
      if ((*staff)->kind != TypePorteeBatterie) continue;
      const auto* ev = reinterpret_cast<const EvenementRecord*>(*(*staff)->events);
      int n = 0;
      for (int32_t k = 0; k < (*staff)->eventCount; ++k) n += ev[k].pitch >= 0;
      coups[StyledTextPlainPart((*staff)->name)] = n;
    }
    if (PorteeHandle staff = PorteeHarmonica(score)) lues = Positions(staff);
  }));
  EXPECT_EQ(coups, (std::map<std::string, int>{{"Bass drum", 8}, {"Snare", 8}, {"Closed hi-hat", 32}}));
  std::vector<Position> attendues = trous;
  attendues.push_back({60, 0, 0x01});
  EXPECT_EQ(lues, attendues);
  // The user's default.kbd: F6 on C4, every other binding as shipped.
  const std::string kbd = Cherche(s.p.home.path, "default.kbd");
  ASSERT_FALSE(kbd.empty()) << "OK wrote no default.kbd";
  auto apres = Liaisons(kbd);
  auto attendu = avantClavier;
  for (auto it = attendu.begin(); it != attendu.end();)
    it = it->first == 60 ? attendu.erase(it) : std::next(it);
  attendu.insert({60, {kToucheF6, 0, 0}});
  EXPECT_EQ(apres, attendu);
  if (HasFailure()) {
    s.Garde(lie, "harmonica-editor-bound");
    s.Garde(saisi, "harmonica-entered");
  }
}

}  // namespace harmonica
}  // namespace
}  // namespace acceptance
