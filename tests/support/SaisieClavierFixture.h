// Keys and MIDI notes into a score window: the shell and its menus in English, a shortcut
// table from text, a scripted MIDI input and the staff's events read back.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "app/prefs/RaccourcisClavier.h"
#include "app/shell/FenetresDocuments.h"
#include "app/editing/SaisieClavier.h"
#include "app/editing/SaisieNotes.h"
#include "engine/devices/EntreeMidiScriptee.h"
#include "engine/devices/Recording.h"
#include "engine/score/Evenements.h"
#include "engine/score/EvenementRecord.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/score/SaisieCourante.h"
#include "engine/score/TempsEvenements.h"
#include "support/DialogScript.h"
#include "support/DocumentsShell.h"
#include "support/MenuBarReset.h"
#include "support/ScoreHelpers.h"
#include "workspace/Workspace.h"

namespace testsupport {

// A shortcut entry as default.kbd writes it; first is "Note 60" or "Commande \"Rest\"".
inline std::string Raccourci(const std::string& first, int modifiers, int midi, int key) {
  return "\tToucheDebut\n\t\t" + first + "\n\t\tModifiers " + std::to_string(modifiers) + "\n\t\tMidi " +
         std::to_string(midi) + "\n\t\tClavier " + std::to_string(key) + "\n\tToucheFin\n";
}

// The MIDI messages the scripted input gives, oldest first.
inline std::deque<std::vector<uint8_t>>& MessagesMidi() {
  static std::deque<std::vector<uint8_t>> queue;
  return queue;
}
inline bool SourceScriptee(uint8_t bytes[3]) {
  auto& q = MessagesMidi();
  if (q.empty()) return false;
  for (int i = 0; i < 3; ++i) bytes[i] = q.front()[i];
  q.pop_front();
  return true;
}

struct Evenement {
  int32_t start;
  int pitch;
  int32_t duration;
  bool operator==(const Evenement&) const = default;
};
inline void PrintTo(const Evenement& e, std::ostream* os) {
  *os << "{" << e.start << ", " << e.pitch << ", " << e.duration << "}";
}

class SaisieClavierFixture : public ::testing::Test {
 protected:
  RessourcesApplication res;
  int16_t langue = -1;
  std::vector<DocumentPartition*> docs;
  static inline int32_t dialogues = 0;
  // Key codes: C, E, G, R, J, F1 and F5.
  static constexpr int16_t kC = 8, kE = 14, kG = 5, kR = 15, kJ = 38, kF1 = 0x7A, kF5 = 0x60;

  static int16_t RefuseDialogue(DialogPtr, void*) {
    ++dialogues;
    return 1;
  }

  void SetUp() override {
    langue = InstalleShellAnglais();
    ASSERT_GT(langue, 0);
    SetEditeMesureStrict(false);  // these tests type without strict measures
    SetDialogScript(RefuseDialogue, nullptr);
    dialogues = 0;
    MessagesMidi().clear();
    SetSourceEntreeMidi(SourceScriptee);
    SetDureeBrute(40320);
    ReglagesGeneraux().DelaiAvanceClavier = 30000;
  }
  void TearDown() override {
    FermeEntreeMidiSaisie();
    SetSourceEntreeMidi(nullptr);
    for (DocumentPartition* d : docs) FermeDocument(d);
    while (DocumentDevant() != nullptr) FermeDocument(DocumentDevant());
    SetDialogScript(nullptr, nullptr);
    DefaitMenusEtFenetres();
    CloseResFile(langue);
  }
  static bool Table(const std::string& entries) {
    const std::string text = "DebutClavier_V_6.1\n" + entries + "FinClavier\n";
    return LitTexteRaccourcis(text.data(), text.size());
  }
  DocumentPartition* Document() { return NouveauDocumentMontre(docs); }
  // Notes and rests (the filling rests left out).
  static std::vector<Evenement> Evenements(DocumentPartition* d) {
    PorteeHandle s = (*d->currentScore)->staves[0];
    const EvenementRecord* ev = reinterpret_cast<const EvenementRecord*>(*(*s)->events);
    std::vector<Evenement> v;
    for (int32_t i = 0; i < (*s)->eventCount; ++i)
      if (ev[i].pitch >= -1) v.push_back({GetDebutEvenement(s, i), ev[i].pitch, ev[i].duration});
    return v;
  }
  static int32_t Curseur(DocumentPartition* d) { return (*d->currentScore)->selectionStart; }
  static void PlaceCurseur(DocumentPartition* d, int32_t t) {
    (*d->currentScore)->selectionStart = (*d->currentScore)->selectionEnd = t;
    (*d->currentScore)->firstSelectedStaff = (*d->currentScore)->lastSelectedStaff = 0;
  }
  // The chord delay over: the pending chord may advance on the next idle turn.
  static void DelaiEcoule() { ReglagesGeneraux().DelaiAvanceClavier = 0; }
};

}  // namespace testsupport
