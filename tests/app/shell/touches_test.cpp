// Key events of the main loop: the fixed keys, Command keys, the shortcut handler of the
// front score, and key-ups ending held notes.
#include "app/shell/Touches.h"

#include <gtest/gtest.h>

#include <string>

#include "app/editing/ToucheSensitive.h"
#include "app/shell/PagesAide.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "engine/paths/Dossiers.h"
#include "toolkit/carbon/IxelAppWindowCalls.h"
#include "engine/score/ReglagesGeneraux.h"
#include "support/DialogScript.h"
#include "support/SaisieClavierFixture.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/files/IxelOpenURL.h"
#include "workspace/Workspace.h"

namespace {

using testsupport::Raccourci;

class Touches : public testsupport::SaisieClavierFixture {
 protected:
  static EventRecord Touche(uint16_t what, int16_t key, uint8_t c, uint16_t modifiers) {
    EventRecord e{};
    e.what = what;
    e.message = static_cast<uint64_t>(key << 8 | c);
    e.modifiers = modifiers;
    return e;
  }
};

TEST_F(Touches, FixedKeysCommandKeysAndTheShortcutHandler) {
  ASSERT_TRUE(Table(Raccourci("Commande \"New\"", 0x200, 0, kF1) + Raccourci("Commande \"New\"", 0, 0, kF1) +
                    Raccourci("Note 60", 0, 0, kC) + Raccourci("Note 62", 0x100, 0, kF5) +
                    Raccourci("Note 64", 0x100, 0, kG) + Raccourci("Note 65", 0, 0, kE)));
  EventRecord f1 = Touche(keyDown, kF1, 0x10, 0);
  EXPECT_TRUE(IsToucheAide(&f1));
  // No score in front: F1 alone is the help key (opening the documentation index, with its
  // alert when the index is missing); with Shift it reaches the table.
  {
    testsupport::FixedDialogAnswer ok(1);
    GereToucheEnfoncee(&f1, false);
  }
  EXPECT_EQ(DocumentDevant(), nullptr);
  EventRecord shiftF1 = Touche(keyDown, kF1, 0x10, shiftKey);
  EXPECT_FALSE(IsToucheAide(&shiftF1));
  // New asks for a model among the build tree's: OK takes the first.
  ASSERT_EQ(InitDossiersInstallation(nullptr, 0), kDossiersOK);
  testsupport::ScriptDialogue modele{{{1, nullptr}}};
  SetDialogScript(testsupport::JoueScriptDialogue, &modele);
  GereToucheEnfoncee(&shiftF1, false);
  SetDialogScript(nullptr, nullptr);
  EXPECT_EQ(modele.pos, 1u) << "the model chooser did not open";
  DocumentPartition* d = DocumentDevant();
  ASSERT_NE(d, nullptr);
  docs.push_back(d);

  // A score in front: its shortcuts, Command + a function key among them; Command + a letter
  // that no menu claims is dropped.
  PlaceCurseur(d, 0);
  struct Cas {
    int16_t key;
    uint8_t c;
    uint16_t modifiers;
    size_t events;
  };
  for (const Cas& c : {Cas{kC, 'c', 0, 1}, Cas{kF5, 0x10, cmdKey, 2}, Cas{kG, 'g', cmdKey, 2}, Cas{kE, 'e', btnState, 3}}) {
    EventRecord e = Touche(keyDown, c.key, c.c, c.modifiers);
    GereToucheEnfoncee(&e, false);
    EXPECT_EQ(Evenements(d).size(), c.events) << c.key;
  }
}

// F10 times the front score's redraw through its whole length in a 1000 by 1000 scrolled view
// at zoom 100 and shows the time in an alert; with no score only the alert shows.
TEST_F(Touches, F10TimesTheRedrawOfTheFrontScore) {
  testsupport::FixedDialogAnswer alertes(1);
  EventRecord f10 = Touche(keyDown, 0x6D, 0x10, 0);
  GereToucheEnfoncee(&f10, false);
  EXPECT_EQ(alertes.count, 1);
  DocumentPartition* d = Document();
  ASSERT_NE(d, nullptr);
  PlaceCurseur(d, 0);
  GereToucheEnfoncee(&f10, false);
  EXPECT_EQ(alertes.count, 2);
  EXPECT_EQ((*d->currentScore)->resolutionH, 100);
  Rect port{};
  GetWindowPortBounds(&d->window->window, &port);
  EXPECT_EQ(port.right - port.left, 1000);
  EXPECT_EQ(port.bottom - port.top, 1000);
}

std::string gAdresse;
bool NoteAdresse(const char* url) {
  gAdresse = url;
  return true;
}

// F1 opens the documentation index (or says it is missing); F2 the support report's mail
// dialog.
TEST_F(Touches, F1OpensTheDocumentationIndexAndF2TheReport) {
  ASSERT_EQ(InitDossiersInstallation(nullptr, 0), kDossiersOK);
  gAdresse.clear();
  SetOpenURLHandler(NoteAdresse);
  const int32_t avertissements = GetNbAvertissements();
  EventRecord f1 = Touche(keyDown, kF1, 0x10, 0);
  GereToucheEnfoncee(&f1, false);
  SetOpenURLHandler(nullptr);
  if (gAdresse.empty()) {
    EXPECT_EQ(GetNbAvertissements(), avertissements + 1);
    EXPECT_STREQ(GetDernierAvertissement(), GetChaineMessage(kMessageIndexAideIntrouvable));
  } else {
    EXPECT_NE(gAdresse.find("index.htm"), std::string::npos) << gAdresse;
  }
  testsupport::FixedDialogAnswer annule(2);
  EventRecord f2 = Touche(keyDown, 0x78, 0x10, 0);
  GereToucheEnfoncee(&f2, false);
  EXPECT_GE(annule.count, 1) << "the report's dialog did not open";
}

TEST_F(Touches, KeyUpsQueuedTogetherEndTheirNotesInOneCall) {
  ASSERT_TRUE(Table(Raccourci("Note 60", 0, 0, kC) + Raccourci("Commande \"Rest\"", 0, 0, 15) +
                    Raccourci("Commande \"New\"", 0, 0, 16)));
  DocumentPartition* d = Document();
  ASSERT_NE(d, nullptr);
  PlaceCurseur(d, 0);
  ReglagesGeneraux().ClavierSensitif = 1;
  EtatSaisieCourant().decalageOctave = 1;
  EnfonceToucheSensitive(d, (*d->currentScore)->staves[0], 72, 64, 0, false);
  ASSERT_EQ(NbTouchesTenues(), 1);
  EventRecord up = Touche(keyUp, kC, 'c', activeFlag);
  // Off: nothing reaches the sensitive keyboard.
  ReglagesGeneraux().ClavierSensitif = 0;
  GereToucheRelachee(&up);
  EXPECT_EQ(NbTouchesTenues(), 1);

  ReglagesGeneraux().ClavierSensitif = 1;
  // The first key-up is the rest, which is not held; behind it a modifier word of 0
  // (skipped), a command (skipped), then C.
  up = Touche(keyUp, 15, 'r', activeFlag);
  PostEventFull(keyUp, kC << 8 | 'c', 0, TickCount(), nullptr);
  PostEventFull(keyUp, 16 << 8 | 'y', activeFlag, TickCount(), nullptr);
  PostEventFull(keyUp, kC << 8 | 'c', activeFlag, TickCount(), nullptr);
  GereToucheRelachee(&up);
  EXPECT_EQ(NbTouchesTenues(), 0);
  ASSERT_EQ(Evenements(d).size(), 1u);
  EXPECT_EQ(Evenements(d)[0].pitch, 72);
  EventRecord reste{};
  EXPECT_FALSE(EventAvail(EventKindMask(keyUp), &reste));
  ReglagesGeneraux().ClavierSensitif = 0;
}

}  // namespace
