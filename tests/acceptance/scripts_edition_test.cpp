// A script chosen in the Scripts menu edits and plays the open score: it sets the tempo,
// copies two bars over later ones, transposes, inserts bars, adds a rule, a staff text and a
// tablature, and plays. The "-sortiemidi" capture holds the transposed notes in played order
// (the repeated bars twice) at the tempo; the screen shows the transposed heads and the text;
// Edit > Undo takes the script's last step back; the saved file holds what the script made.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "acceptance/CaptureSortieMidi.h"
#include "acceptance/Seance.h"
#include "engine/editing/ActionsMesure.h"
#include "engine/files/OrdreLecture.h"
#include "engine/links/OstLois.h"
#include "engine/score/InstrumentRecord.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeList.h"
#include "engine/score/Tablature.h"
#include "engine/text/OSTTEXT.h"
#include "support/DocumentNatif.h"
#include "toolkit/memory/IxelMemory.h"
#include "workspace/NomsCommandes.h"

namespace acceptance {
namespace {

// The first staff's eight bars of quarter notes; the second staff plays C3 throughout.
const int kHaut[8][4] = {{60, 62, 64, 65}, {67, 65, 64, 62}, {72, 71, 69, 67}, {65, 64, 62, 60},
                         {60, 60, 60, 60}, {62, 62, 62, 62}, {64, 64, 64, 64}, {65, 65, 65, 65}};

// Eight 4/4 bars on two MIDI staves (channels 0 and 1, output 1), bars 1 and 2 repeated.
bool EcritPartition(const std::string& path) {
  PorteeHandle haut = nullptr;
  DocumentPartition* d = testsupport::NouveauDocumentUnePortee(8, &haut);
  if (d == nullptr || haut == nullptr) return false;
  PartitionHandle score = d->currentScore;
  PorteeHandle bas = CreePorteeAvecClef(score, TypePorteeNotation, 1, false);
  if (bas == nullptr) return false;
  for (const auto& bar : kHaut)
    for (int pitch : bar)
      if (!testsupport::AjouteEvenementsPortee(haut, {pitch}, kNoire)) return false;
  for (int i = 0; i < 32; ++i)
    if (!testsupport::AjouteEvenementsPortee(bas, {48}, kNoire)) return false;
  if ((*score)->instruments != nullptr) IxelDisposePtr(reinterpret_cast<Ptr>((*score)->instruments));
  auto* ins = reinterpret_cast<InstrumentRecord*>(IxelNewPtrClear(static_cast<int32_t>(2 * sizeof(InstrumentRecord)), FourCC("inst")));
  if (ins == nullptr) return false;
  (*score)->instruments = ins;
  for (int i = 0; i < 2; ++i) {
    std::snprintf(ins[i].nom, sizeof ins[i].nom, "%s", i == 0 ? "Piano" : "Bass");
    ins[i].enService = 1;
    ins[i].source = FourCC("midi");
    ins[i].canal = static_cast<int16_t>(i);
    ins[i].programme = static_cast<int16_t>(32 * i);
    ins[i].port = 0;
  }
  (*score)->instrumentCount = 2;
  (*haut)->instrumentIndex = 0;
  (*bas)->instrumentIndex = 1;
  if (AjouteActionMesureType(score, 4, 1, false, false) < 0) return false;
  RecalculeMesures(score);
  return testsupport::EcritEtLibereDocument(path, d);
}

struct NoteEntendue {
  long tick;  // 5 ms units
  int pitch;
};
// The note-ons of a channel in the capture, and whether the play's close came.
std::vector<NoteEntendue> NotesCapture(const std::string& path, int canal, bool* fin) {
  std::vector<NoteEntendue> v;
  if (fin != nullptr) *fin = false;
  for (const MessageSortieMidi& m : LitCaptureSortieMidi(path)) {
    const std::vector<int>& o = m.octets;
    if (o.size() == 3 && o[0] == 0xB1 && o[1] == 120 && fin != nullptr) *fin = true;
    if (o.size() == 3 && o[0] == (0x90 | canal) && o[2] > 0 && m.tick >= 0) v.push_back({m.tick, o[1]});
  }
  return v;
}

const char kScript[] =
    "local s = FrontScore()\n"
    "s.SetGeneralTempo(120.5)\n"
    "s.SelectAll()\n"
    "s.TimeBeginSelection = 2 * 161280\n"
    "s.TimeEndSelection = 4 * 161280\n"
    "s.CopySelection()\n"
    "s.TimeBeginSelection = 4 * 161280\n"
    "s.TimeEndSelection = 6 * 161280\n"
    "s.PasteSelection()\n"
    "s.DeselectAll()\n"
    "s.PitchTranspose(2)\n"
    "s.InsertBars(s.NumberOfBars + 1, 2)\n"
    "local st = s.FirstStaff\n"
    "local r = st.AddRule()\n"
    "r.ShapeCriterion = 40\n"
    "st.AddText(0, 'Dolce', 0, 80)\n"
    "local bass = st.Next\n"
    "bass.Type = 7\n"
    "bass.Tablature.Activate(1, 0, 1)\n"
    "s.Preserve('vo3')\n"
    "s.PlayMusic(0, 0)\n";

TEST_F(Acceptance, AScriptFromTheScriptsMenuEditsBarsAndPlaysThem) {
  Seance s;
  const std::string dossier = s.p.home.path + "/Vorlane Documents/Settings/Scripts";
  fs::create_directories(dossier);
  std::ofstream(dossier + "/vo3.vos") << kScript;
  const std::string fichier = s.travail.path + "/Huit.vor";
  const std::string capture = s.travail.path + "/capture.txt";
  ASSERT_TRUE(EcritPartition(fichier));
  ASSERT_TRUE(s.Demarre(true, {"-sortiemidi", capture, fichier})) << s.p.TexteErreurs();
  const Image vide = s.VueDefilee();
  ASSERT_GT(vide.width, 0) << "Score > Page view changed nothing";
  const std::vector<PixelStaff> staves = Portees(vide);
  ASSERT_GE(staves.size(), 2u) << "the two staves are not in view";

  Point titre{}, point{};
  ASSERT_TRUE(PointPremierScript(static_cast<int16_t>(s.a.width), "vo3", &titre, &point));
  ASSERT_TRUE(s.OuvreMenuBarre(titre)) << "the Scripts menu did not open";
  ASSERT_TRUE(s.Change([&] { testsupport::Clique(s.w, point); })) << "the script changed nothing on the screen";
  bool fin = false;
  ASSERT_TRUE(testsupport::AttendQue([&] { NotesCapture(capture, 0, &fin); return fin; }, 90000))
      << "the play never ended\n" << s.p.TexteErreurs();
  // Out of the menu item's place over the staves, where a note preview would show.
  const Image ecran = s.Ecarte();

  // Written order after the script: bars 1 to 4, bars 3 and 4 pasted, bars 5 to 8, all up a
  // tone; played: bars 1 and 2 twice, then the rest.
  std::vector<int> ecrit;
  for (int b : {0, 1, 2, 3, 2, 3, 4, 5, 6, 7})
    for (int p : kHaut[b]) ecrit.push_back(p + 2);
  std::vector<int> joue(ecrit.begin(), ecrit.begin() + 8);
  joue.insert(joue.end(), ecrit.begin(), ecrit.end());
  const std::vector<NoteEntendue> notes = NotesCapture(capture, 0, nullptr);
  std::vector<int> hauteurs;
  for (const NoteEntendue& n : notes) hauteurs.push_back(n.pitch);
  EXPECT_EQ(hauteurs, joue) << "the transposed notes in played order";
  // 120 a minute: a quarter every 500 ms, 100 capture ticks.
  for (size_t i = 1; i < notes.size() && i < 12; ++i) {
    const long ecart = notes[i].tick - notes[i - 1].tick;
    EXPECT_NEAR(ecart, 100, 4) << "between notes " << i - 1 << " and " << i;
  }

  // The heads of the first staff on the steps of the transposed pitches (D major: the sharps
  // keep their letters' steps), from the first bar on.
  static const char kLettres[] = "ccddeffggaab";
  std::vector<int> pas;
  for (int p : ecrit) pas.push_back(PasSolUt(kLettres[p % 12], p / 12 - 1, false));
  const std::vector<PixelStaff> apres = Portees(ecran);
  ASSERT_GE(apres.size(), 2u);
  const std::vector<PixelHead> tetes = TetesDe(NouvellesTetes(vide, ecran, apres), 0);
  size_t debut = 0;
  while (debut + 4 <= tetes.size() && !(tetes[debut].step == pas[0] && tetes[debut + 1].step == pas[1] &&
                                          tetes[debut + 2].step == pas[2] && tetes[debut + 3].step == pas[3]))
    ++debut;
  size_t suivies = 0;
  while (debut + suivies < tetes.size() && suivies < pas.size() && tetes[debut + suivies].step == pas[suivies]) ++suivies;
  if (suivies < 20) s.Garde(ecran, "script-transpose");
  std::string vus;
  for (const PixelHead& h : tetes) vus += std::to_string(h.step) + " ";
  EXPECT_GE(suivies, 20u) << "heads on the transposed steps through the pasted bars; seen: " << vus;
  // "Dolce" below the first staff: dark pixels that were not there.
  const PixelStaff& p0 = apres[0];
  int nouveaux = 0;
  for (int y = static_cast<int>(p0.Bottom() + p0.space); y < static_cast<int>(p0.Bottom() + 8 * p0.space) && y < ecran.height; ++y)
    for (int x = p0.left; x < p0.left + 400 && x < ecran.width; ++x) {
      const auto sombre = [](uint32_t c) { return ((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF) < 300; };
      if (sombre(ecran.At(x, y)) && !sombre(vide.At(x, y))) ++nouveaux;
    }
  EXPECT_GT(nouveaux, 30) << "no text under the first staff";

  // Edit > Undo takes the script's own step back: the score stays as the script left it.
  ASSERT_TRUE(s.Menu(kCmdEditUndo.menu, kCmdEditUndo.item)) << "Edit > Undo changed nothing";
  const auto avant = fs::last_write_time(fichier);
  s.Touche("ctrl+s");
  ASSERT_TRUE(testsupport::AttendQue([&] { return fs::last_write_time(fichier) != avant; }, 60000)) << "Ctrl+S wrote nothing";
  s.Quitte();

  std::vector<int> lues;
  for (const NoteLue& n : testsupport::NotesPortee(fichier, 0))
    if (n.pitch >= 0) lues.push_back(n.pitch);
  EXPECT_EQ(lues, ecrit) << "the copied and transposed bars in the saved file";
  testsupport::AvecDocumentDuFichier(fichier, [&](DocumentPartition* d) {
    PartitionHandle score = d->currentScore;
    EXPECT_EQ((*score)->tempo, 120);
    EXPECT_EQ((*score)->fichier.value8, 32767);
    EXPECT_GE((*score)->measureCount, 12) << "the inserted bars";
    PorteeHandle st = (*score)->staves[0];
    ASSERT_GE((*st)->ruleCount, 1);
    EXPECT_EQ(GetLoiPortee(st, 0)->ShapeCriterion, 27);
    ASSERT_EQ((*st)->textBlockCount, 1);
    EXPECT_STREQ(*GetBlocTexte(st, 0)->texte, "Dolce");
    TablatureRecord** tab = GetPartStaffRecord((*score)->staves[1]);
    ASSERT_NE(tab, nullptr) << "the tablature record";
    EXPECT_GE((*tab)->partKind, PartieHarmonica);
    EXPECT_LT((*tab)->partKind, PartieAccordeon);
  });
}

}  // namespace
}  // namespace acceptance
