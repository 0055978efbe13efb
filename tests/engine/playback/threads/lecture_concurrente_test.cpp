// A score plays on the timer thread into the clock-paced null device while the main thread
// edits it as the program's commands do, inside their update brackets (notes typed, a bar
// inserted, an effect object changed), and as the mixer's knobs do, outside any. Built with ThreadSanitizer (TESSARO_TSAN), a race found
// fails the run; the ordinary build checks that the play goes on through the edits, and that
// the steps strike only events the main thread prepared (its idle pass moving the window on).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/CablageMoteur.h"
#include "engine/editing/EffetsPortees.h"
#include "engine/editing/InsertionMesuresPartition.h"
#include "engine/hooks/ServicesLecture.h"
#include "engine/instruments/Instruments.h"
#include "engine/paths/FolderFixture.h"
#include "engine/playback/EffetsFX.h"
#include "engine/playback/JeuPrepare.h"
#include "engine/playback/KitLecture.h"
#include "engine/playback/Playback.h"
#include "engine/playback/ValeursCourbes.h"
#include "engine/score/Document.h"
#include "engine/score/InstrumentRecord.h"
#include "engine/score/ObjetFXRecord.h"
#include "engine/score/Observateurs.h"
#include "engine/score/PorteeKinds.h"
#include "engine/score/Recalcul.h"
#include "engine/stafftypes/TempoPortee.h"
#include "engine/utils/BlocageMaj.h"
#include "engine/devices/Peripheriques.h"
#include "engine/devices/PiloteMidi.h"
#include "engine/devices/SortiePcm.h"
#include "engine/paths/Dossiers.h"
#include "engine/playback/EtatLecture.h"
#include "engine/playback/Lecteur.h"
#include "engine/playback/TouchesJouees.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/samples/BaseSons.h"
#include "engine/samples/Echantillons.h"
#include "support/BanqueMinuscule.h"
#include "support/PartitionGravee.h"
#include "support/PartitionsGenerees.h"
#include "support/SortiesLecture.h"
#include "toolkit/clock/IxelClock.h"

namespace {

// More measures than the prepared window holds at the start.
constexpr int16_t kMesuresJeu = kMesuresJeuPrepare + 4;

// Every recomputation of the score notes its thread: the play's threads never run one.
std::thread::id gFilPrincipal;
std::atomic<bool> gRecalculAilleurs{false};
void (*gAvantRecalcul)(PartitionHandle) = nullptr;
void NoteRecalcul(PartitionHandle s) {
  if (std::this_thread::get_id() != gFilPrincipal) gRecalculAilleurs = true;
  if (gAvantRecalcul != nullptr) gAvantRecalcul(s);
}

class LectureConcurrente : public dialogtest::FakeInstall {
 protected:
  DocumentPartition* doc = nullptr;
  PartitionHandle score = nullptr;
  PorteeHandle staff = nullptr;
  bool base = false;

  void SetUp() override {
    FakeInstall::SetUp();
    ASSERT_TRUE(testsupport::OuvreBanqueMinuscule(app, [&] { return Start(); }));
    base = true;
    testsupport::InstalleServicesLectureSynthe();
    doc = testsupport::NouveauDocumentMesures(kMesuresJeu, &score);
    ASSERT_NE(score, nullptr);
    staff = CreePorteeAvecClef(score, TypePorteeNotation, 1, false);
    ASSERT_NE(staff, nullptr);
    ASSERT_GE(NouvelInstrument(staff), 0);
    InstrumentRecord& ins = (*score)->instruments[(*staff)->instrumentIndex];
    ins.source = FourCC("exmo");
    ins.numero = 0;
    for (int k = 0; k < kMesuresJeu * 4; ++k) testsupport::AjouteEvenement(staff, 60 + k % 12, kTicksNoire);
    const int16_t fx = AjouteFX(staff);
    ASSERT_GE(fx, 0);
    InitFX(GetFX(staff, fx));
    GetFX(staff, fx)->AreaLeft = kTicksRonde;
    PorteeHandle tempo = CreePorteeTempo(score);
    testsupport::AjouteEvenement(tempo, 60, kMesuresJeu * kTicksRonde);
    // Fast enough for the edits to meet every part of the play in a short run.
    SetTempoEvenement(reinterpret_cast<EvenementRecord*>(*(*tempo)->events), 480.0f);
    ReprendCalculs(score);
    RecalculePartition(score, RecalculHorizontal | RecalculTemps);
    SetPeripheriqueConfiguration(0, "null", "null");
  }
  void TearDown() override {
    if (base) {
      StoppeLecture(0, 0);
      // The MIDI task stays after a play: taken off before the state resets.
      PauseQueuesMidi();
      StopTimer1000();
      ResetServicesLecture();
      LibereInstrumentsSon(score);
      testsupport::LiberePartitionGravee(doc);
      FermeBaseDeSon();
      DefinitDossiersSystemeBase(nullptr, nullptr);
      OubliePositionsEchantillons();
    }
    FakeInstall::TearDown();
  }

  // Waits for the play clock to pass the tick (or the play to end), running the idle pass's
  // preparation as the main loop does; whether it did in time.
  static bool AttendHorloge(double tick) {
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (;;) {
      AvanceJeuPrepare();
      if (GetEtatLecture().horloge.load() >= tick || GetEtatLecture().finAtteinte.load()) return true;
      if (std::chrono::steady_clock::now() > limite) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
};

TEST_F(LectureConcurrente, EditsWhileTheScorePlaysLeaveThePlayGoingOn) {
  gFilPrincipal = std::this_thread::get_id();
  gRecalculAilleurs = false;
  ObservateursModele observateurs = Observateurs();
  gAvantRecalcul = observateurs.avantRecalcul;
  observateurs.avantRecalcul = NoteRecalcul;
  InstalleObservateurs(observateurs);
  CableServicesMidi();
  StartTimer1000();
  ResetLecturesPartitionPendantPas();
  ASSERT_TRUE(DemarreLecture(doc));
  const int16_t signature[2] = {4, 4};
  int32_t edits = 0;
  std::vector<PorteeHandle> copies;
  for (int k = 1; k <= 12 && !GetEtatLecture().finAtteinte.load(); ++k) {
    ASSERT_TRUE(AttendHorloge(k * kTicksNoire)) << "the play stopped moving at edit " << k;
    // Typing keeps the staff's copy for its undo step first.
    if (k % 3 == 0) copies.push_back(DupliquePortee(score, staff, 0));
    DebutBlocageMaj(score);
    switch (k % 3) {
      case 0: {  // a note typed over the next beat
        EvenementRecord note{};
        InitSymboleNote(staff, &note, 67, kTicksNoire / 2);
        // Its recomputation left pending, as typing leaves it until the bracket ends.
        InsereSymboleAuTempsNormal(staff, &note, (k + 1) * kTicksNoire, true, true);
        break;
      }
      case 1:  // a bar inserted ahead of the play
        InsereMesures(score, static_cast<int16_t>(k / 4 + 2), 1, true, signature, false, false, 0, true);
        break;
      default:  // the effect object's flanger switched
        GetFX(staff, 0)->paramFx.FlangerType = GetFX(staff, 0)->paramFx.FlangerType == 0 ? 2 : 0;
        TrieEffetsPortees(score);
        break;
    }
    FinBlocageMaj(score);
    ++edits;
  }
  for (PorteeHandle copie : copies) {
    EXPECT_NE(copie, nullptr);
    if (copie != nullptr) LiberePortee(copie);
  }
  EXPECT_GE(edits, 6);
  // On past the window the last edit prepared (the bars inserted come before it), the idle
  // pass preparing what comes; meanwhile the mixer's knobs turn as they do, outside any
  // bracket: the staff's instrument volume and pan written an eighth apart, and the staff
  // muted and heard again as the accompaniment's mute does (the step reads the flag the idle
  // pass hands over), and the volume curve's point and live value written as the console's
  // live mode writes them.
  const double fin = (kMesuresJeu + 1) * kTicksRonde;
  int16_t tours = 0;
  for (double h = GetEtatLecture().horloge.load(); h < fin && !GetEtatLecture().finAtteinte.load(); h += kTicksNoire / 2) {
    ASSERT_TRUE(AttendHorloge(h)) << "the play stopped moving at turn " << tours;
    InstrumentRecord* ins = &(*score)->instruments[(*staff)->instrumentIndex];
    EcritMixageInstrument(ins, 0, static_cast<int16_t>(40 + tours % 80));
    EcritMixageInstrument(ins, 1, static_cast<int16_t>(tours * 7 % 128));
    if (tours % 4 == 3) (*staff)->playbackSwitch2 = (*staff)->playbackSwitch2 != 0 ? 0 : 1;
    // The console in live mode writes the volume curve's point at the play's place.
    SetParamEffet(staff, FourCC("Volu"), static_cast<int32_t>(h), static_cast<int16_t>(300 + tours * 37 % 700));
    ++tours;
  }
  EXPECT_TRUE(AttendHorloge(fin));
  EXPECT_GT(tours, 8);
  EXPECT_FALSE(GetEtatLecture().finAtteinte.load());
  EXPECT_FALSE(gRecalculAilleurs.load()) << "the score was recomputed on a play thread";
  EXPECT_EQ(GetLecturesPartitionPendantPas(), 0) << "a play step read the score's events";
  EXPECT_TRUE(EstPartitionJouee(score));
  EXPECT_GT(GetTramesRendues(), 0);
  StoppeLecture(0, 0);
  EXPECT_FALSE(EstPartitionJouee(score));
  observateurs.avantRecalcul = gAvantRecalcul;
  InstalleObservateurs(observateurs);
}

// The notes the play strikes reach the windows' keyboards through the hand-over: the note hooks
// queue them on the play's thread, as the shell's do, and the main thread takes them into a
// keyboard record that it alone owns and makes anew between turns, as a window is changed.
struct ClavierFenetre {
  int32_t allumees[128] = {};
  int32_t enfoncees = 0;
  std::thread::id fil;
  bool ailleurs = false;
};
void Enfile(GenreToucheJouee genre, int16_t instrument, int16_t canal, int16_t pitch, int16_t velocite) {
  ToucheJouee t;
  t.genre = genre;
  t.instrument = instrument;
  t.canal = canal;
  t.pitch = pitch;
  t.velocite = velocite;
  EnfileToucheJouee(t);
}
void AllumeFenetre(const ToucheJouee& t, void* context) {
  auto* c = static_cast<ClavierFenetre*>(context);
  if (std::this_thread::get_id() != c->fil) c->ailleurs = true;
  if (t.pitch < 0 || t.pitch > 127) return;
  if (t.genre == GenreToucheJouee::kEnfoncee) {
    ++c->allumees[t.pitch];
    ++c->enfoncees;
  } else if (t.genre == GenreToucheJouee::kRelachee) {
    --c->allumees[t.pitch];
  } else {
    for (int32_t& k : c->allumees) k = 0;
  }
}

TEST_F(LectureConcurrente, ThePlayedNotesLightTheKeyboardsOnTheMainThread) {
  EngineHooks h{};
  h.noteOnClavierVirtuel = [](int16_t instrument, int16_t canal, int16_t pitch, int16_t velocite) {
    Enfile(GenreToucheJouee::kEnfoncee, instrument, canal, pitch, velocite);
  };
  h.noteOffClavierVirtuel = [](int16_t instrument, int16_t canal, int16_t pitch) {
    Enfile(GenreToucheJouee::kRelachee, instrument, canal, pitch, 0);
  };
  InstallEngineHooks(h);
  CableServicesMidi();
  StartTimer1000();
  ASSERT_TRUE(DemarreLecture(doc));
  auto clavier = std::make_unique<ClavierFenetre>();
  clavier->fil = std::this_thread::get_id();
  for (int k = 1; k <= 12 && !GetEtatLecture().finAtteinte.load(); ++k) {
    ASSERT_TRUE(AttendHorloge(k * kTicksNoire)) << "the play stopped moving at turn " << k;
    PrendTouchesJouees(AllumeFenetre, clavier.get());
    clavier = std::make_unique<ClavierFenetre>(*clavier);
  }
  StoppeLecture(0, 0);
  PrendTouchesJouees(AllumeFenetre, clavier.get());
  InstallEngineHooks(EngineHooks{});
  EXPECT_FALSE(clavier->ailleurs) << "a note was applied off the main thread";
  EXPECT_GE(clavier->enfoncees, 8);
  for (int32_t p = 0; p < 128; ++p) EXPECT_EQ(clavier->allumees[p], 0) << "key " << p << " stayed lit";
}

}  // namespace
