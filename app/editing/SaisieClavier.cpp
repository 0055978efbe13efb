#include "app/editing/SaisieClavier.h"

#include <algorithm>
#include <vector>

#include "app/palettes/PalettesSaisie.h"
#include "app/prefs/RaccourcisClavier.h"
#include "app/shell/Commandes.h"
#include "app/shell/CommandesEdition.h"
#include "app/editing/SaisieNotes.h"
#include "app/editing/ToucheSensitive.h"
#include "engine/editing/Editing.h"
#include "engine/playback/Playback.h"
#include "engine/selection/Selection.h"
#include "engine/devices/EntreesEnregistrement.h"
#include "engine/devices/Recording.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/playback/ActiviteMidi.h"
#include "engine/playback/EnregistrementMidi.h"
#include "engine/prefs/EtatOutils.h"
#include "engine/score/FenetreDocument.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/selection/SelectionPlages.h"
#include "engine/score/Partition.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/windows/IxelWindows.h"
#include "workspace/Workspace.h"

namespace {

struct EtatSaisieClavier {
  PiloteEntree* entreeMidi = nullptr;
  bool entreeUtilisee = false;  // note entry has opened the MIDI input once
};
EtatSaisieClavier gClavier;

// A key mark a binding put on a menu item.
struct MarqueRaccourci {
  int16_t menu = 0, item = 0;
  uint8_t caractere = 0, modifiers = 0;
};
struct EtatMarquesRaccourcis {
  std::vector<MarqueRaccourci> posees;
};
EtatMarquesRaccourcis gMarquesRaccourcis;
void ResetMarquesRaccourcis() { gMarquesRaccourcis = EtatMarquesRaccourcis{}; }
[[maybe_unused]] const bool kMarquesRaccourcisReset = RegisterStateReset(StateLayer::kUpper, ResetMarquesRaccourcis);

constexpr uint8_t kEchap = 0x1B;

DocumentPartition* DocumentDevantNonFlottant() { return GetDocumentOfWindow(FrontNonFloatingWindow()); }

DocumentPartition* DocumentDe(DocumentPartition* doc) {
  return doc != nullptr ? GetDocumentOfWindow(doc->window) : nullptr;
}

// Once the chord delay has passed by `now` (Shift keeps the chord open), the cursor moves on
// by the longest duration entered.
void TestAvance(DocumentPartition* doc, uint32_t now) {
  EtatSaisieNotes& s = SaisieNotes();
  if (s.derniereSaisie == 0 || doc == nullptr || doc->currentScore == nullptr) return;
  if (ReglagesGeneraux().ClavierSensitif != 0 || IsShiftDown() || !GetEvtOrginAutorise()) return;
  if (now < s.derniereSaisie + static_cast<uint32_t>(ReglagesGeneraux().DelaiAvanceClavier)) return;
  PartitionHandle score = doc->currentScore;
  SelectStaffRange(doc, s.dureeMaxEnAttente + (*score)->selectionStart - 1,
                   static_cast<int16_t>((*score)->firstSelectedStaff), 1, 1);
  s.dureeMaxEnAttente = 0;
  s.derniereSaisie = 0;
}

void NoteMidi(const EvenementEntree& ev) {
  // The MIDI meter shows the played notes on its first channel, whatever port it watches.
  if (ev.kind == 1) SignaleNoteVuMetre(-1, 0, ev.data1, ev.data2);
  DocumentPartition* d = DocumentDevantNonFlottant();
  if (d == nullptr) return;
  EtatSaisieNotes& s = SaisieNotes();
  // Departs from leaving the port as the idle turn found it: the note's redraw goes to the
  // document's window, as it does for a typed key.
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPortDocument(d);
  const int16_t note = ev.data1;
  const int16_t i = ChercheRaccourciMidi(note);
  const ToucheClavier* entree = GetRaccourci(i);
  if (ev.kind == 1) {
    if (entree != nullptr) {
      if (ExecuteEdition(d, entree->commande, entree->script, false, 0) != 0) {
        s.documentClavier = DocumentDe(d);
        s.derniereSaisie = TickCount();
      }
    } else {
      s.derniereSaisie = TickCount();
      s.documentClavier = DocumentDe(d);
      if (GetModeEditionCourant() != 0 && GetEvtOrginAutorise())
        InsereNoteClavier(d, note, ev.data2, !IsMidiThruActif(), false);
    }
  } else if (ev.kind == 2 && ReglagesGeneraux().ClavierSensitif != 0 && GetEvtOrginAutorise()) {
    RelacheToucheSensitive(d, TickCount(), entree != nullptr && entree->commande == kEditRest ? -1 : note);
  }
  // The command may have closed the window.
  const bool ouvert = DocumentDevantNonFlottant() == d;
  TestAvance(ouvert ? d : nullptr, TickCount());
  if (ouvert) SetPort(saved);
}

// The character a key code shows as a menu key equivalent (the US layout), 0 for none.
char CaractereTouche(int16_t key) {
  static constexpr char kTable[] = "ASDFHGZXCV\0BQWERYT123465=97-80]OU[IP\0LJ'K;\\,/NM.\0\0`";
  if (key < 0 || key >= static_cast<int16_t>(sizeof kTable - 1)) return 0;
  return kTable[key];
}

// The menu item a shortcut code names in the menus, false for the codes that show none.
bool ItemMenuDuCode(int32_t code, int16_t* menuId, int16_t* item) {
  if (code <= kEditClear || code == kEditUnused831 || code >= kCodePremiereNote) return false;
  if (code == kEditPalettes) {
    *menuId = kCmdPalettesHideThePalettes.menu;
    *item = kCmdPalettesHideThePalettes.item;
    return true;
  }
  return CommandeDeCodeEdition(static_cast<int16_t>(code), menuId, item);
}

}  // namespace

int16_t ChercheRaccourciTouche(int16_t keyCode, int16_t modifiers, bool fallback) {
  const int16_t n = NbRaccourcis();
  for (int16_t i = 0; i < n; ++i) {
    const ToucheClavier* t = GetRaccourci(i);
    if (t->clavier == keyCode && t->modifiers == modifiers) return i;
  }
  if (!fallback) return -1;
  for (int16_t i = 0; i < n; ++i) {
    const ToucheClavier* t = GetRaccourci(i);
    if (t->clavier == keyCode && t->modifiers == 0) return i;
  }
  return -1;
}

int16_t ChercheRaccourciMidi(int16_t note) {
  const int16_t n = NbRaccourcis();
  for (int16_t i = 0; i < n; ++i)
    if (GetRaccourci(i)->midi == note) return i;
  return -1;
}

bool TraiteToucheRaccourci(DocumentPartition* doc, uint16_t keyMessage, uint16_t modifiers, bool autoRepeat,
                           uint32_t when) {
  if (IsMidiRecording() && (keyMessage & 0xFF) == kEchap) {
    StoppeLecture(1, 0);
    return true;
  }
  GrafPtr saved = nullptr;
  GetPort(&saved);
  if (doc != nullptr) SetPortDocument(doc);
  const int16_t i = ChercheRaccourciTouche(static_cast<int16_t>(keyMessage >> 8), static_cast<int16_t>(modifiers), true);
  const ToucheClavier* entree = GetRaccourci(i);
  if (entree != nullptr) {
    DialogPtr window = doc != nullptr ? doc->window : nullptr;
    EtatSaisieNotes& s = SaisieNotes();
    // A key typed after the chord delay, by the time it was typed, starts a new chord even
    // when no idle turn has run since the last one (a busy program reads keys in bursts).
    if (when != 0 && doc != nullptr && GetDocumentOfWindow(window) == s.documentClavier) TestAvance(doc, when);
    s.heureTouche = when;
    // Shift as it was when the key was typed: a busy program reads the Shift release with
    // the key, before the command runs.
    ForceEtatShift((modifiers & shiftKey) != 0);
    if (ExecuteEdition(doc, entree->commande, entree->script, autoRepeat, keyMessage) != 0)
      s.documentClavier = GetDocumentOfWindow(window);
    RetablitEtatShift();
    s.heureTouche = 0;
  }
  // The command may have closed the document's window and so its port.
  if (doc == nullptr || GetDocumentOfWindow(doc->window) == doc) SetPort(saved);
  TacheSaisieClavier();
  return entree != nullptr;
}

void AfficheRaccourcisMenus() {
  // The marks the bindings set last time: a binding gone or changed takes its mark away, and
  // the menus' own key equivalents are never touched.
  std::vector<MarqueRaccourci> voulues;
  const int16_t n = NbRaccourcis();
  for (int16_t i = 0; i < n; ++i) {
    const ToucheClavier* t = GetRaccourci(i);
    MarqueRaccourci m{};
    if (t->clavier < 0 || !ItemMenuDuCode(t->commande, &m.menu, &m.item)) continue;
    m.caractere = static_cast<uint8_t>(CaractereTouche(t->clavier));
    if (m.caractere == 0 || GetMenuHandle(m.menu) == nullptr) continue;
    const uint8_t flags = static_cast<uint8_t>(t->modifiers & 0xFF);
    m.modifiers = flags != 0 ? flags : 8;
    const bool dejaVoulue = std::any_of(voulues.begin(), voulues.end(), [&](const MarqueRaccourci& v) {
      return v.menu == m.menu && v.item == m.item;
    });
    if (!dejaVoulue) voulues.push_back(m);
  }
  std::vector<MarqueRaccourci>& posees = gMarquesRaccourcis.posees;
  auto memeItem = [](const MarqueRaccourci& a, const MarqueRaccourci& b) { return a.menu == b.menu && a.item == b.item; };
  for (const MarqueRaccourci& p : posees) {
    const bool garde = std::any_of(voulues.begin(), voulues.end(), [&](const MarqueRaccourci& v) {
      return memeItem(v, p) && v.caractere == p.caractere && v.modifiers == p.modifiers;
    });
    MenuRef menu = GetMenuHandle(p.menu);
    if (garde || menu == nullptr) continue;
    int16_t cmd = 0;
    GetItemCmd(menu, p.item, &cmd);
    if (cmd != p.caractere) continue;  // the item was given another mark meanwhile
    SetItemCmd(menu, p.item, 0);
    SetMenuItemModifiers(menu, p.item, 0);
  }
  std::vector<MarqueRaccourci> nouvelles;
  for (const MarqueRaccourci& v : voulues) {
    MenuRef menu = GetMenuHandle(v.menu);
    const bool anciennes = std::any_of(posees.begin(), posees.end(), [&](const MarqueRaccourci& p) {
      return memeItem(v, p) && v.caractere == p.caractere && v.modifiers == p.modifiers;
    });
    int16_t cmd = 0;
    GetItemCmd(menu, v.item, &cmd);
    if (cmd != 0 && !anciennes) continue;  // the menu's own key equivalent
    SetItemCmd(menu, v.item, v.caractere);
    SetMenuItemModifiers(menu, v.item, v.modifiers);
    nouvelles.push_back(v);
  }
  posees = std::move(nouvelles);
}

void TacheSaisieClavier() {
  // While recording, the played events go into the recording buffer.
  if (IsMidiRecording()) VideEntreeMidiEnregistrement();
  if (gClavier.entreeMidi != nullptr && !IsSaisieDetournee()) {
    EvenementEntree ev{};
    while (LitEvenementEntree(gClavier.entreeMidi, &ev)) {
      NoteMidi(ev);
      ev = EvenementEntree{};
    }
  }
  EtatSaisieNotes& s = SaisieNotes();
  if (s.derniereSaisie == 0) return;
  DocumentPartition* d = DocumentDevantNonFlottant();
  if (d == nullptr) return;
  if (d == s.documentClavier) {
    TestAvance(d, TickCount());
  } else {
    s.derniereSaisie = 0;
    s.dureeMaxEnAttente = 0;
  }
}

void OuvreEntreeMidiSaisie() {
  if (gClavier.entreeMidi != nullptr) return;
  gClavier.entreeUtilisee = true;
  gClavier.entreeMidi = OuvreEntreeEnregistrement(EntreeMidi, true);
  DemarreEntree(gClavier.entreeMidi);
}

void FermeEntreeMidiSaisie() {
  FermeEntreeEnregistrement(gClavier.entreeMidi);
  gClavier.entreeMidi = nullptr;
}

bool ReinitModeClavierSaisie() {
  FermeEntreeMidiSaisie();
  OuvreEntreeMidiSaisie();
  return gClavier.entreeMidi != nullptr;
}

void ReinitialiseEntreeMidiSaisie() {
  PiloteEntree* ancien = gClavier.entreeMidi;
  gClavier.entreeMidi = nullptr;
  FermeEntreeEnregistrement(ancien);
  OuvreEntreeMidiSaisie();
}

PiloteEntree* GetEntreeMidiSaisie() { return gClavier.entreeMidi; }

bool IsToucheToujoursEnfoncee(uint16_t keyMessage) { return IsKeyDown(static_cast<int16_t>(keyMessage >> 8)); }

bool IsSaisieDetournee() { return IsMidiRecording() && EnregistreClavier(); }

void ResetSaisieClavier() {
  FermeEntreeMidiSaisie();
  gClavier = EtatSaisieClavier{};
}
