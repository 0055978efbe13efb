#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

#include "engine/ObservateursMoteur.h"
#include "engine/files/Chargement.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/score/Observateurs.h"
#include "engine/text/OSTTEXT.h"
#include "engine/text/TexteStyle.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/PrefixeTexteStyle.h"
#include "engine/score/TimeModel.h"
#include "formats/midi/FichiersMidi.h"
#include "support/FilesAndPrograms.h"
#include "support/HooksSauves.h"
#include "support/MidiInstruments.h"
#include "support/TempFolder.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// The processor time this thread has used: waiting for a processor on a loaded machine does
// not count.
double SecondesProcesseur() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The staves brought up to date after an edit: the work an open does staff by staff.
int64_t gMisesAJour = 0;
void CompteMiseAJour(PorteeHandle) { ++gMisesAJour; }

class OuvertureMidi : public ::testing::Test {
 protected:
  testsupport::TempFolder dir;
  ObservateursModele observateurs{};
  testsupport::HooksSauves hooks;

  void SetUp() override {
    hooks.Sauve();
    EngineHooks h{};
    h.marqueVocalisesPortee = CompteMiseAJour;
    InstallEngineHooks(h);
    observateurs = Observateurs();
    ObservateursModele t = observateurs;
    RemplitObservateursMoteur(&t);
    InstalleObservateurs(t);
    InstalleFichiersMidi();
  }
  void TearDown() override {
    InstalleObservateurs(observateurs);
    hooks.Restaure();
  }
  static constexpr int kInstruments = 100, kMesures = 200;

  // Opens the file as File > Open does, with the shipped import settings: the processor
  // seconds it took, the score's staves and events.
  struct Ouverture {
    double secondes = 0;
    int64_t misesAJour = 0;
    int32_t portees = 0, evenements = 0;
  };
  Ouverture Ouvre(const std::string& path) {
    Ouverture r;
    DocumentPartition* doc = NouvelEnregistrementDocument();
    NouvellePartition(doc);
    gMisesAJour = 0;
    const double debut = SecondesProcesseur();
    EXPECT_TRUE(OnLoad(doc, path.c_str(), -1, false, kFichierInconnu, nullptr, true, true)) << path;
    r.secondes = SecondesProcesseur() - debut;
    r.misesAJour = gMisesAJour;
    PartitionHandle score = doc->currentScore;
    r.portees = (*score)->staffCount;
    for (int16_t i = 0; i < (*score)->staffCount; ++i) r.evenements += (*(*score)->staves[i])->eventCount;
    while (doc->scoreCount > 0) SupprimePartitionDuDocument(doc, doc->scores[0]);
    LibereChampsFichierDocument(&doc->fichier);
    IxelDisposePtr(reinterpret_cast<Ptr>(doc));
    return r;
  }
  // The best of three opens.
  Ouverture Meilleure(int instruments, int mesures) {
    const std::vector<uint8_t> b = testsupport::MidiInstrumentsEnTour(instruments, mesures);
    const std::string path = dir.Sub(std::to_string(instruments) + "x" + std::to_string(mesures) + ".mid");
    EXPECT_TRUE(testsupport::WriteFile(path, b.data(), b.size()));
    Ouverture m = Ouvre(path);
    for (int i = 0; i < 2; ++i) m.secondes = std::min(m.secondes, Ouvre(path).secondes);
    return m;
  }
};

// A file of many instruments played in turn gives each one its staff; twice the instruments
// or twice the bars cost about twice the work, never the square of it: the staves brought up
// to date after an edit, and the best of three opens in processor time with room for a loaded
// machine.
TEST_F(OuvertureMidi, ManyInstrumentsOpenInAboutLinearTime) {
  struct Cas {
    const char* nom;
    int instruments, mesures;
  } cas[] = {{"twice the instruments", 2 * kInstruments, kMesures}, {"twice the bars", kInstruments, 2 * kMesures}};
  const Ouverture base = Meilleure(kInstruments, kMesures);
  EXPECT_GE(base.portees, kInstruments);
  EXPECT_GT(base.evenements, kInstruments * kMesures / 4);
  for (const Cas& c : cas) {
    const Ouverture o = Meilleure(c.instruments, c.mesures);
    EXPECT_LE(o.misesAJour, 5 * base.misesAJour / 2) << c.nom << ": " << o.misesAJour << " against " << base.misesAJour;
    EXPECT_LT(o.secondes, 4.0 * base.secondes) << c.nom << ": " << o.secondes << " s against " << base.secondes << " s";
  }
}

}  // namespace

namespace {

// A karaoke file opened as a user opens it: the syllables become the lyrics of the note
// staff, each bar's under its own notes, as fast when a syllable stands far out.
TEST_F(OuvertureMidi, KaraokeSyllablesBecomeTheLyricsOfTheirBars) {
  using testsupport::octetsmidi::Evenement;
  auto texte = [](const std::string& t) {
    std::vector<uint8_t> o = {0xFF, 0x01, static_cast<uint8_t>(t.size())};
    o.insert(o.end(), t.begin(), t.end());
    return o;
  };
  const char* syllabes[] = {"Hap", "py ", "birth", "day ", "to ", "you ", "and ", "me"};
  constexpr uint32_t kLoin = 6000 * 1920;  // bar 6001, near the score's time limit
  for (const bool loin : {false, true}) {
    std::vector<Evenement> notes = {{0, {0xC0, 0}}}, paroles = {{0, texte("@KMIDI KARAOKE FILE")}};
    for (uint32_t i = 0; i < 8; ++i) {
      const uint8_t cle = static_cast<uint8_t>(60 + i);
      notes.push_back({i * 480, {0x90, cle, 90}});
      notes.push_back({i * 480 + 470, {0x80, cle, 0}});
      paroles.push_back({i * 480, texte(syllabes[i])});
    }
    if (loin) {
      notes.push_back({kLoin, {0x90, 72, 90}});
      notes.push_back({kLoin + 470, {0x80, 72, 0}});
      paroles.push_back({kLoin, texte("far")});
    }
    const uint32_t fin = loin ? kLoin + 1920 : 3840;
    std::vector<uint8_t> o = testsupport::octetsmidi::Entete(1, 3, 480);
    testsupport::octetsmidi::Piste(&o, {{0, {0xFF, 0x58, 0x04, 4, 2, 24, 8}}}, fin);
    testsupport::octetsmidi::Piste(&o, notes, fin);
    testsupport::octetsmidi::Piste(&o, paroles, fin);
    const std::string path = dir.Sub(loin ? "far.kar" : "song.kar");
    ASSERT_TRUE(testsupport::WriteFile(path, o.data(), o.size()));
    DocumentPartition* doc = NouvelEnregistrementDocument();
    NouvellePartition(doc);
    const double debut = SecondesProcesseur();
    ASSERT_TRUE(OnLoad(doc, path.c_str(), -1, false, kFichierInconnu, nullptr, true, true));
    const double secondes = SecondesProcesseur() - debut;
    PartitionHandle score = doc->currentScore;
    PorteeHandle chante = nullptr;
    for (int16_t i = 0; i < (*score)->staffCount; ++i)
      if ((*(*score)->staves[i])->lyricsFlag) chante = (*score)->staves[i];
    ASSERT_NE(chante, nullptr) << path;
    std::vector<std::pair<int32_t, std::string>> mesures;
    for (int16_t k = 0; k < (*chante)->textBlockCount; ++k) {
      const BlocTexte* b = GetBlocTexte(chante, k);
      if (b->type == BlocTexteParoles)
        mesures.push_back({GetMesureAtTemps(score, b->debut), StyledTextPlainPart(reinterpret_cast<const char*>(*b->texte))});
    }
    std::vector<std::pair<int32_t, std::string>> attendu = {{0, "Hap-py birth-day "}, {1, "to you and me"}};
    if (loin) attendu.push_back({6000, "far"});
    EXPECT_EQ(mesures, attendu) << path;
    EXPECT_LT(secondes, 30.0) << path;
    while (doc->scoreCount > 0) SupprimePartitionDuDocument(doc, doc->scores[0]);
    LibereChampsFichierDocument(&doc->fichier);
    IxelDisposePtr(reinterpret_cast<Ptr>(doc));
  }
}

}  // namespace
