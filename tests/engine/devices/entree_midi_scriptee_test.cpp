// The scripted MIDI input: a byte stream cut into channel messages, and a file appended to
// while the MIDI driver reads it.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/devices/EntreeMidiScriptee.h"
#include "engine/devices/EntreesEnregistrement.h"
#include "engine/devices/PiloteMidi.h"
#include "engine/devices/Recording.h"
#include "support/TempFolder.h"

namespace {

using Message = std::vector<int>;

// Waits (at most 10 s) until the condition holds.
template <typename F>
bool AttendQue(F condition) {
  const auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > fin) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

std::vector<Message> Analyse(const std::vector<int>& octets) {
  AnalyseurMidi a{};
  std::vector<Message> v;
  for (int o : octets) {
    uint8_t m[3] = {0xEE, 0xEE, 0xEE};
    if (AjouteOctetMidi(&a, static_cast<uint8_t>(o), m)) v.push_back({m[0], m[1], m[2]});
  }
  return v;
}

TEST(EntreeMidiScriptee, CutsTheStreamIntoChannelMessages) {
  struct Cas {
    const char* nom;
    std::vector<int> octets;
    std::vector<Message> attendus;
  } const cas[] = {
      {"note on and off", {0x90, 60, 100, 0x80, 60, 64}, {{0x90, 60, 100}, {0x80, 60, 64}}},
      {"running status", {0x91, 60, 100, 62, 0, 64, 90}, {{0x91, 60, 100}, {0x91, 62, 0}, {0x91, 64, 90}}},
      {"real time inside a message", {0x90, 0xF8, 60, 0xFE, 100}, {{0x90, 60, 100}}},
      {"one data byte", {0xC2, 5, 6, 0xD0, 70}, {{0xC2, 5, 0}, {0xC2, 6, 0}, {0xD0, 70, 0}}},
      {"data before any status", {60, 100, 0x90, 61, 1}, {{0x90, 61, 1}}},
      {"system exclusive dropped", {0xF0, 0x43, 60, 100, 0xF7, 62, 0x90, 62, 5}, {{0x90, 62, 5}}},
      {"system common ends the running status", {0x90, 60, 1, 0xF2, 1, 2, 61, 1}, {{0x90, 60, 1}}},
      {"a status cuts a message short", {0x90, 60, 0x80, 60, 0}, {{0x80, 60, 0}}},
  };
  for (const Cas& c : cas) EXPECT_EQ(Analyse(c.octets), c.attendus) << c.nom;
}

class EntreeMidiScripteeFichier : public ::testing::Test {
 protected:
  testsupport::TempFolder dossier;
  std::string chemin = dossier.File("midi.bin");
  PiloteEntree* pilote = nullptr;
  void SetUp() override {
    std::ofstream(chemin, std::ios::binary).flush();
    ASSERT_TRUE(OuvreEntreeMidiScriptee(chemin.c_str()));
    pilote = OuvreEntreeEnregistrement(EntreeMidi, true);
    ASSERT_NE(pilote, nullptr);
  }
  void TearDown() override {
    FermeEntreeEnregistrement(pilote);
    FermeEntreeMidiScriptee();
  }
  void Ajoute(const std::vector<int>& octets) {
    std::ofstream f(chemin, std::ios::binary | std::ios::app);
    for (int o : octets) f.put(static_cast<char>(o));
  }
  std::vector<EvenementEntree> Lit() {
    std::vector<EvenementEntree> v;
    EvenementEntree ev{};
    while (LitEvenementEntree(pilote, &ev)) {
      v.push_back(ev);
      ev = EvenementEntree{};
    }
    return v;
  }
};

// The driver gives the bytes appended after it started reading, note on with velocity 0 as
// a note off, and a long burst whole and in order.
TEST_F(EntreeMidiScripteeFichier, TheDriverReadsWhatIsAppendedAsItComes) {
  EXPECT_TRUE(Lit().empty());
  Ajoute({0x90, 67});
  EXPECT_TRUE(Lit().empty()) << "half a message";
  Ajoute({100, 0x90, 67, 0});
  std::vector<EvenementEntree> v = Lit();
  ASSERT_EQ(v.size(), 2u);
  EXPECT_EQ(v[0].kind, 1);
  EXPECT_EQ(v[0].data1, 67);
  EXPECT_EQ(v[0].data2, 100);
  EXPECT_EQ(v[0].channel, 0);
  EXPECT_EQ(v[1].kind, 2);
  EXPECT_TRUE(Lit().empty());

  std::vector<int> salve = {0x93};
  for (int i = 0; i < 100; ++i) salve.insert(salve.end(), {i, 1 + i});
  Ajoute(salve);
  v = Lit();
  ASSERT_EQ(v.size(), 100u);
  for (int i = 0; i < 100; ++i) {
    EXPECT_EQ(v[i].kind, 1);
    EXPECT_EQ(v[i].channel, 3);
    EXPECT_EQ(v[i].data1, i);
  }
}

// A note held 100 ms keeps its length in the recording when the program takes both of its
// messages only later, at once: each is stamped when it came in, not when it was taken.
TEST_F(EntreeMidiScripteeFichier, MessagesTakenLateKeepTheTimeTheyCameIn) {
  const auto horloge = [] { return std::chrono::steady_clock::now(); };
  const auto avant = horloge();
  Ajoute({0x90, 60, 100});
  ASSERT_TRUE(AttendQue([] { return NbMessagesMidiScriptesEnAttente() == 1; }));
  const auto appui = horloge();
  ASSERT_TRUE(AttendQue([&] { return horloge() - appui >= std::chrono::milliseconds(100); }));
  Ajoute({0x80, 60, 64});
  ASSERT_TRUE(AttendQue([] { return NbMessagesMidiScriptesEnAttente() == 2; }));
  const auto relache = horloge();
  // The program is busy a while before it looks at its input.
  ASSERT_TRUE(AttendQue([&] { return horloge() - relache >= std::chrono::milliseconds(200); }));
  int32_t n = 0, delta = 0;
  uint8_t octets[3] = {};
  ASSERT_TRUE(LitEvenementEnregistrementMidi(nullptr, &n, octets, &delta));
  EXPECT_EQ(octets[0], 0x90);
  ASSERT_TRUE(LitEvenementEnregistrementMidi(nullptr, &n, octets, &delta));
  EXPECT_EQ(octets[0], 0x80);
  // 100 ms at a quarter a 500 ms and 192 a quarter: 38, less a 5 ms tick of the queue.
  EXPECT_GE(delta, 36) << "both messages were stamped when they were taken";
  // At most the time from before the note on was written to after the note off was read.
  const double ms = std::chrono::duration<double, std::milli>(relache - avant).count() + 5;
  EXPECT_LE(delta, ms * 0.384 + 1) << "the note off was stamped when it was taken";
  EXPECT_FALSE(LitEvenementEnregistrementMidi(nullptr, &n, octets, &delta));
}

TEST_F(EntreeMidiScripteeFichier, ClosingUninstallsTheSourceAndAnEmptyPathOpensNothing) {
  FermeEntreeMidiScriptee();
  Ajoute({0x90, 60, 100});
  EXPECT_TRUE(Lit().empty());
  EXPECT_FALSE(OuvreEntreeMidiScriptee(""));
  EXPECT_FALSE(OuvreEntreeMidiScriptee(std::string(2000, 'a').c_str()));
  EXPECT_FALSE(IsEntreeMidiScripteeOuverte());
  ASSERT_TRUE(OuvreEntreeMidiScriptee(chemin.c_str()));
  EXPECT_EQ(Lit().size(), 1u) << "a new start reads the file from its first byte";
}

}  // namespace
