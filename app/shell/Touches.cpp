#include "app/shell/Touches.h"

#include <cctype>

#include "app/palettes/FenetresPalettes.h"
#include "toolkit/carbon/IxelAppWindowCalls.h"
#include "toolkit/carbon/IxelAppAccessors.h"
#include "app/shell/Shell.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/TimeModel.h"
#include "engine/layout/ModesVue.h"
#include "engine/layout/CurseurLecture.h"
#include "engine/editing/Defilement.h"
#include "engine/drawing/ZonePartition.h"
#include "app/shell/DispositionFenetres.h"
#include "app/shell/CommandesMesures.h"
#include "app/shell/CommandesEdition.h"
#include "app/shell/CourrierSupport.h"
#include "app/shell/PagesAide.h"
#include "app/shell/Evenements.h"
#include "app/shell/FenetresDocuments.h"
#include "app/shell/Menus.h"
#include "app/editing/SaisieClavier.h"
#include "app/editing/SaisieNotes.h"
#include "app/editing/ToucheSensitive.h"
#include "app/prefs/RaccourcisClavier.h"
#include "engine/files/ScoreFiles.h"
#include "engine/playback/Playback.h"
#include "engine/files/DocumentFichier.h"
#include "engine/playback/EcouteNotes.h"
#include "engine/playback/Lecteur.h"
#include "engine/score/ReglagesGeneraux.h"
#include "script/objects/ScriptDialog.h"
#include "script/tools/ScriptWindows.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/windows/IxelWindows.h"
#include "workspace/Workspace.h"

namespace {

constexpr uint16_t kModifiersTouchesFixes = 0x3B00;
constexpr uint16_t kMasqueToucheRelachee = 16;
constexpr uint16_t kToucheF1 = 0x7A10, kToucheF2 = 0x7810, kToucheF3 = 0x6310;
constexpr uint16_t kToucheF10 = 0x6D10, kToucheF10Bis = 0x6D3F;
constexpr uint8_t kCodeVirgule = 0x2B;

bool ToucheFixe(const EventRecord* event, uint16_t message) {
  return event != nullptr && event->message == message && (event->modifiers & kModifiersTouchesFixes) == 0;
}

bool EstLettre(uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// F10: the front score redrawn at every eighth-note step in a 1000 by 1000 scrolled view at
// zoom 100, the palettes hidden meanwhile; the time is shown.
void ChronometreRedessin() {
  MontrePalettes(false);
  const uint32_t t0 = TickCount();
  DocumentPartition* doc = DocumentDevant();
  DialogPtr w = doc != nullptr ? FenetreDocument(doc) : nullptr;
  if (w != nullptr && doc->currentScore != nullptr) {
    SetEtatDefilement(doc, 1);
    // The scrolled view first: leaving the page view fits the window to its content.
    if (IsVueMode1(doc->currentScore)) BasculeVueMode1(doc);
    MoveWindow(&w->window, 0, 64, false);
    RedimensionneFenetreDocument(w, 1000, 1000);
    SetZoomAutourPoint(doc, 100, 0, 0);
    const int32_t fin = GetTempsDebutMesure(doc->currentScore, (*doc->currentScore)->measureCount);
    for (int32_t p = 0; p < fin; p += 20160) {
      SetPositionDefilementH(doc, p);
      RedessinePartition(doc, 15);
      PollPendingEvent();
    }
  }
  Collapse("Duration %.2f seconds", static_cast<double>(TickCount() - t0) / 60.0);
  MontrePalettes(true);
}

// The released key's note on the sensitive keyboard.
void RelacheTouche(const EventRecord& e, DocumentPartition* doc, uint32_t t) {
  if (e.modifiers == 0) return;
  const int16_t key = static_cast<int16_t>((e.message >> 8) & 0xFF);
  const ToucheClavier* entree =
      GetRaccourci(ChercheRaccourciTouche(key, static_cast<int16_t>(e.modifiers & kModifiersRaccourci), true));
  if (entree == nullptr || (entree->commande < kCodePremiereNote && entree->commande != kEditRest)) return;
  // Diverted: the note-off would go to the MIDI input, which takes nothing here.
  if (IsSaisieDetournee() || doc == nullptr) return;
  const int16_t note = entree->commande == kEditRest
                           ? int16_t{-1}
                           : static_cast<int16_t>(entree->commande + 12 * EtatSaisieCourant().decalageOctave);
  RelacheToucheSensitive(doc, t, note);
}

}  // namespace

bool IsToucheAide(const EventRecord* event) { return ToucheFixe(event, kToucheF1); }
bool IsToucheF2(const EventRecord* event) { return ToucheFixe(event, kToucheF2); }
bool IsToucheF3(const EventRecord* event) { return ToucheFixe(event, kToucheF3); }

namespace {

// The key codes of the numeric keypad.
constexpr uint8_t kPremiereTouchePave = 65;
constexpr uint8_t kDerniereTouchePave = 92;

// The digit of a key of the digit row by its key code, 0 for another key.
uint8_t ChiffreDeTouche(uint8_t code) {
  static constexpr uint8_t kCodes[10] = {0x1D, 0x12, 0x13, 0x14, 0x15, 0x17, 0x16, 0x1A, 0x1C, 0x19};
  for (uint8_t i = 0; i < 10; ++i)
    if (kCodes[i] == code) return static_cast<uint8_t>('0' + i);
  return 0;
}

// The menu command of a key with Command. With Shift a key of the digit row gives another
// character ("#" for 3 on some keyboards), while the menus list Ctrl+Shift and the digit: the
// digit of the key is looked up first, then the character.
// Either Shift key counts as Shift.
int32_t ChoixMenuTouche(const EventRecord* event) {
  EventRecord e = *event;
  if (e.modifiers & rightShiftKey) e.modifiers = static_cast<decltype(e.modifiers)>(e.modifiers | shiftKey);
  const uint8_t chiffre = ChiffreDeTouche(static_cast<uint8_t>((e.message >> 8) & 0xFF));
  if ((e.modifiers & shiftKey) != 0 && chiffre != 0 && chiffre != (e.message & 0xFF)) {
    EventRecord digit = e;
    digit.message = (digit.message & ~static_cast<decltype(digit.message)>(0xFF)) | chiffre;
    if (const int32_t choice = MenuEvent(&digit)) return choice;
  }
  if (const int32_t choice = MenuEvent(&e)) return choice;
  // A sign that the main keyboard gives with Shift ("+" on many keyboards) is listed without it.
  const uint8_t c = static_cast<uint8_t>(e.message & 0xFF);
  const uint8_t code = static_cast<uint8_t>((e.message >> 8) & 0xFF);
  const bool pave = code >= kPremiereTouchePave && code <= kDerniereTouchePave;
  if ((e.modifiers & shiftKey) != 0 && !pave && std::ispunct(c) != 0) {
    EventRecord signe = e;
    signe.modifiers = static_cast<decltype(signe.modifiers)>(signe.modifiers & ~(shiftKey | rightShiftKey));
    return MenuEvent(&signe);
  }
  return 0;
}

}  // namespace

// Least form: the hand-off to the engraver window is missing (no such window exists; the
//   jukebox, search and tutorial windows take their keys before it).
void GereToucheEnfoncee(EventRecord* event, bool autoRepeat) {
  if (event == nullptr) return;
  CompteTempsUtilisation(nullptr);
  FermeBulleAide();
  WindowPtr front = FrontNonFloatingWindow();
  const uint16_t message = static_cast<uint16_t>(event->message & 0xFFFF);
  if (message == kToucheF10 || message == kToucheF10Bis) {
    ChronometreRedessin();
    return;
  }
  if (ScriptFloatingWindowKey(event)) return;
  if (ScriptWindowRecord* script = FrontScriptWindow();
      script != nullptr && KeyScriptWindow(script, static_cast<int16_t>(message & 0xFF), static_cast<int16_t>(event->modifiers)))
    return;
  DocumentPartition* doc = DocumentDevant();
  const uint16_t modifiers = static_cast<uint16_t>(event->modifiers & kModifiersRaccourci);
  bool commandeFaite = false;
  bool versF1 = false;
  if ((event->modifiers & cmdKey) != 0) {
    if ((message >> 8) == kCodeVirgule && GetPartitionCourante() != nullptr) {
      if (doc != nullptr) {
        ExecuteEdition(doc, kEditPlay, "", autoRepeat, 0);
        if (EstFenetreDocumentPrincipal(front)) return;
        commandeFaite = true;
        versF1 = true;
      }
    } else {
      MetAJourMenus();
      if (const int32_t choice = ChoixMenuTouche(event)) {
        RappelMenu(choice);
        return;
      }
      if (EstLettre(static_cast<uint8_t>(message & 0xFF))) return;
    }
  }
  if (!versF1 && EstFenetreDocumentPrincipal(front)) {
    TraiteToucheRaccourci(doc, message, modifiers, autoRepeat, event->when);
    return;
  }
  if (IsToucheAide(event)) {
    OuvreIndexAide();
    return;
  }
  if (IsToucheF2(event)) {
    EnvoieRapport(true, "");
    return;
  }
  if (!commandeFaite) TraiteToucheRaccourci(doc, message, modifiers, autoRepeat, event->when);
}

void GereToucheRelachee(EventRecord* event) {
  if (event == nullptr) return;
  if (ReglagesGeneraux().ClavierSensitif == 0 && !IsSaisieDetournee()) return;
  const uint32_t t = TickCount();
  StoppeEcouteNotes(true);
  DocumentPartition* doc = DocumentDevant();
  EventRecord e = *event;
  do {
    RelacheTouche(e, doc, t);
  } while (GetNextEvent(kMasqueToucheRelachee, &e, 0));
}
