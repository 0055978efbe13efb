/*
 * Runs the modal dialog that assigns audio and MIDI devices to the entries of a configuration
 * table. Choices are menu positions, 1 for no device and n + 1 for device n, and are converted to
 * device names only when written to the table. Three rows of items show a moving window over the
 * MIDI outputs, placed by a scroll bar. The test functions put the choices into the shared table
 * for a moment and then restore what was there. The MIDI outputs and input are closed around the
 * dialog; the input for note entry is reopened when it ends.
 */
#include "app/shell/DialogueMateriel.h"

#include "online/search/ApercuRecherche.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/editing/SaisieClavier.h"
#include "app/prefs/ReglagesMidiAvances.h"
#include "engine/instruments/Instruments.h"
#include "engine/playback/Playback.h"
#include "engine/utils/EngineUtils.h"
#include "engine/devices/Peripheriques.h"
#include "engine/devices/PiloteMidi.h"
#include "engine/devices/Recording.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/drawing/BoutonsDialogue.h"
#include "engine/drawing/MenusTemporaires.h"
#include "engine/drawing/Potards.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "engine/playback/EtatLecture.h"
#include "engine/playback/Lecteur.h"
#include "engine/score/Document.h"
#include "engine/score/Evenements.h"
#include "engine/score/Partition.h"
#include "engine/score/PorteeList.h"
#include "engine/score/TableMesures.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/events/IxelBackEndServices.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/windows/IxelMouseKeys.h"

namespace {

constexpr int16_t kDialogueMateriel = 1046;
constexpr int16_t kChaineAucunMateriel = 39;     // of list 1000
constexpr int16_t kMessageSortieMateriel = 569;  // "MIDI %d"
constexpr int16_t kNbRangeesMateriel = 3;
constexpr int16_t kEntreePeripheriqueMidi = 3;  // the MIDI input's entry in the device table
// Highest first row: with twelve outputs and three rows, starting at 9 shows outputs 9, 10 and 11
// counted from zero.
constexpr int16_t kPremiereMaxMateriel = kNbSortiesMidi - kNbRangeesMateriel;  // 9

// kMatRangee, kMatRetard, kMatAvance, kMatTest and kMatEtiquette each start a run of three
// consecutive items, one for each visible row, so the numbers that follow them are taken.
enum : int16_t {
  kMatOK = 1, kMatAnnuler = 2, kMatSortieDigit = 3, kMatEntreeDigit = 4, kMatRangee = 5,
  kMatRetard = 8, kMatEntreeMidi = 11, kMatThru = 12, kMatCache = 13, kMatAvance = 14,
  kMatRetardEntree = 17, kMatTest = 18, kMatToujoursOuvert = 21, kMatResetControleurs = 22,
  kMatTestEntree = 23, kMatDefileur = 28, kMatEtiquette = 31, kMatTestDigit = 35,
};

struct EtatMateriel {
  // One menu position for each table entry: 0 and 1 are digital output and input, 2 is MIDI thru,
  // 3 is MIDI input, and 4 onwards are the MIDI outputs.
  int16_t choix[kNbSlotsPeripheriques] = {};
  int16_t premiere = 0;  // the first MIDI output shown
  // Indexed by device kind, not by entry: the thru entry and all MIDI outputs share menu 2.
  MenuRef menus[4] = {};
  ControlHandle defileur = nullptr;
};
EtatMateriel gMat;
void ResetDialogueMateriel() { gMat = EtatMateriel{}; }
[[maybe_unused]] const bool kMaterielReset = RegisterStateReset(StateLayer::kUpper, ResetDialogueMateriel);

struct TablesMateriel {
  SlotPeripherique slots[kNbSlotsPeripheriques];
};
// Copies both names of each entry, which is all that RestaureTablesMateriel needs to undo a
// temporary AppliqueChoixPeripheriques.
TablesMateriel SauveTablesMateriel() {
  TablesMateriel t{};
  for (int16_t e = 0; e < kNbSlotsPeripheriques; ++e) PeripheriquesConfiguration(e, &t.slots[e]);
  return t;
}
void RestaureTablesMateriel(const TablesMateriel& t) {
  for (int16_t e = 0; e < kNbSlotsPeripheriques; ++e)
    SetPeripheriqueConfiguration(e, t.slots[e].displayName, t.slots[e].internalName);
}

MenuRef MenuEntreeMateriel(int16_t entry) { return gMat.menus[GenrePeripherique(entry)]; }

// The entry a pop-up item shows; -1 for another item.
int16_t EntreeItemMateriel(int16_t item) {
  switch (item) {
    case kMatSortieDigit: return 0;
    case kMatEntreeDigit: return 1;
    case kMatEntreeMidi: return 3;
    case kMatThru: return 2;
    default:
      // The rows depend on the scroll position: with premiere at 4, item 6 gives 4 + 4 + 6 - 5 =
      // 9, the entry of output 5 counted from zero, labelled 6.
      if (item >= kMatRangee && item < kMatRangee + kNbRangeesMateriel)
        return static_cast<int16_t>(4 + gMat.premiere + item - kMatRangee);
      return -1;
  }
}

void DessinePopupMateriel(DialogPtr d, int16_t item) {
  const int16_t e = EntreeItemMateriel(item);
  if (e < 0) return;
  char texte[300] = "";
  MenuRef menu = MenuEntreeMateriel(e);
  // A missing menu or a choice outside it leaves the text blank instead of reading an item that is
  // not there.
  if (menu != nullptr && gMat.choix[e] >= 1 && gMat.choix[e] <= CountMenuItems(menu))
    GetMenuItemTextUTF8(menu, gMat.choix[e], texte, sizeof texte);
  DessineItemPopup(d, item, texte);
}

// Brings labels, delay knobs and pop-ups in line with gMat.premiere, so it must follow any change
// to it. The knobs must already exist. The delay functions count outputs from 1, while premiere
// counts from 0.
void MontreRangeesMateriel(DialogPtr d) {
  for (int16_t r = 0; r < kNbRangeesMateriel; ++r) {
    const int16_t sortie = static_cast<int16_t>(gMat.premiere + r);
    char etiquette[80];
    std::snprintf(etiquette, sizeof etiquette, GetChaineMessage(kMessageSortieMateriel), sortie + 1);
    SetTexteItemUTF(d, static_cast<int16_t>(kMatEtiquette + r), etiquette);
    SetValeurControleItem(d, static_cast<int16_t>(kMatRetard + r), GetRetardMidi(static_cast<int16_t>(sortie + 1)));
    DessineItemDialogue(d, static_cast<int16_t>(kMatRangee + r));
  }
}

MenuRef ConstruitMenuMateriel(int16_t id, int16_t kind) {
  MenuRef menu = NewMenu(id, "");
  if (menu == nullptr) return nullptr;
  // The "none" line takes position 1, which shifts each device by one: device 3 is menu item 4.
  // AppliqueChoixPeripheriques and ChoixPeripheriquesActuels depend on this shift.
  AppendMenuItemTextUTF8(menu, GetChaineListe(1000, kChaineAucunMateriel));
  char nom[256], second[256], texte[300];
  // The index 0x7FFF is used here for the returned count of devices of this kind; the names it
  // leaves are not used.
  const int32_t n = GetPeripherique(0x7FFF, kind, nom, second);
  for (int32_t i = 1; i <= n; ++i) {
    GetPeripherique(i, kind, nom, second);
    TexteItemPeripherique(nom, second, texte, sizeof texte);
    AppendMenuItemTextUTF8(menu, texte);
  }
  return menu;
}

void ChoisitPopupMateriel(DialogPtr d, int16_t item) {
  const int16_t e = EntreeItemMateriel(item);
  MenuRef menu = e >= 0 ? MenuEntreeMateriel(e) : nullptr;
  if (menu == nullptr) return;
  Rect r{};
  GetItemRect(d, item, &r);
  Point p{r.top, r.left};
  LocalToGlobal(&p);
  // Moves the item's rectangle to global coordinates and keeps its size: only the top left corner
  // is converted, then height and width are added back.
  const Rect ancre{p.v, p.h, static_cast<int16_t>(p.v + r.bottom - r.top), static_cast<int16_t>(p.h + r.right - r.left)};
  // The shared menu is copied into a temporary pop-up, so showing it leaves the menu that the
  // drawing code reads untouched.
  MenuRef popup = NewPopupTemp(&ancre, GetMenuID(menu));
  if (popup == nullptr) return;
  char texte[300];
  for (int16_t i = 1; i <= CountMenuItems(menu); ++i) {
    GetMenuItemTextUTF8(menu, i, texte, sizeof texte);
    AppendMenuItemTextUTF8(popup, texte);
  }
  // The release of the click that opened the pop-up would close it.
  FlushEvents(EventKindMask(mouseUp), 0);
  const int16_t choix = TrackPopupTemp(popup, gMat.choix[e]);
  DisposePopupTemp(popup);
  // Closing the pop-up without a pick keeps the former choice.
  if (choix <= 0) return;
  gMat.choix[e] = static_cast<int16_t>(choix);
  DessineItemDialogue(d, item);
  // A pick goes into the configuration table at once, for all entries, without waiting for OK.
  AppliqueChoixPeripheriques(gMat.choix);
}

// Called by the control tracking for the arrows and page areas; it moves the value only, and the
// rows are redrawn after tracking ends. The clamp stops a page step at the end: from 8, a page
// down asks for 11 and gets 9.
void ActionDefileurMateriel(ControlHandle c, int16_t part) {
  int32_t pas = 0;
  if (part == kControlUpButtonPart) pas = -1;
  else if (part == kControlDownButtonPart) pas = 1;
  else if (part == kControlPageUpPart) pas = -kNbRangeesMateriel;
  else if (part == kControlPageDownPart) pas = kNbRangeesMateriel;
  if (pas == 0) return;
  SetControlValue(c, std::clamp<int32_t>(GetControlValue(c) + pas, 0, kPremiereMaxMateriel));
}

}  // namespace

// Entries 0, 1 and 3 have a kind of their own number; thru and the MIDI outputs are all kind 2.
int16_t GenrePeripherique(int16_t entry) {
  if (entry == 0 || entry == 1 || entry == 3) return entry;
  return 2;
}

// Cuts the name at its first colon and the second text at its first comma, so "Synth: port 1" and
// "USB,0" give "Synth (USB)". Null texts count as empty, and a result too long for the buffer is
// cut.
void TexteItemPeripherique(const char* name, const char* second, char* out, size_t size) {
  if (out == nullptr || size == 0) return;
  const char* n = name != nullptr ? name : "";
  const char* s = second != nullptr ? second : "";
  const size_t ln = std::strcspn(n, ":\r\n");
  const size_t ls = std::strcspn(s, ",\r\n");
  std::snprintf(out, size, "%.*s (%.*s)", static_cast<int>(ln), n, static_cast<int>(ls), s);
  out[std::strcspn(out, "\r\n")] = 0;
}

void AppliqueChoixPeripheriques(const int16_t choices[16]) {
  for (int16_t e = 0; e < kNbSlotsPeripheriques; ++e) {
    if (choices[e] <= 1) {
      SetPeripheriqueConfiguration(e, "None", "");
      continue;
    }
    char nom[256], second[256];
    GetPeripherique(choices[e] - 1, GenrePeripherique(e), nom, second);
    // A device that comes back without a name is stored as "None". The digital entries, 0 and 1,
    // keep the name in both fields; the MIDI entries keep the second text as internal name.
    if (nom[0] == 0) SetPeripheriqueConfiguration(e, "None", "");
    else SetPeripheriqueConfiguration(e, nom, e <= 1 ? nom : second);
  }
}

void ChoixPeripheriquesActuels(int16_t choices[16]) {
  for (int16_t e = 0; e < kNbSlotsPeripheriques; ++e) {
    // The reverse of the menu shift: a device found at 2 becomes choice 3, and one not found
    // becomes choice 1, "none".
    const int32_t p = TrouvePeripherique(e);
    choices[e] = static_cast<int16_t>(p > 0 ? p + 1 : 1);
  }
}

void TesteSortieMidi(int16_t slot, const int16_t choices[16]) {
  // slot counts outputs from zero, so its choice sits four entries further on. An output set to
  // "none" is not tested.
  if (slot < 0 || slot >= kNbSortiesMidi || choices[4 + slot] <= 1) return;
  const TablesMateriel avant = SauveTablesMateriel();
  const bool toujours = GetMidiAlwaysOpen();
  SetMidiAlwaysOpen(false);
  // The output must be closed before the table changes, so that it is opened again on the device
  // being tested; whether it was open is kept for the end.
  const bool ouverte = IsSortieMidiOuverte(slot);
  if (ouverte) FermeSortieMidi(slot);
  AppliqueChoixPeripheriques(choices);
  if (OuvreSortieMidi(slot)) {
    StartMidiQueues();
    for (uint8_t note = 60; note <= 71; ++note) {
      // Note on and note off on the first channel, a chromatic octave from middle C at velocity
      // 64.
      const uint8_t on[4] = {0x90, note, 64, 0xFF};
      const uint8_t off[4] = {0x80, note, 64, 0xFF};
      EnvoieOctetsMidi(slot, kTickJamais, on);
      MicroSleep(150);
      EnvoieOctetsMidi(slot, kTickJamais, off);
      EventRecord ev{};
      // Tested after the note off, so a click or key ends the scale without leaving a note
      // sounding. EventAvail leaves the event in the queue.
      if (EventAvail(static_cast<uint16_t>(EventKindMask(mouseDown) | EventKindMask(keyDown)), &ev)) break;
    }
    FermeSortieMidi(slot);
  }
  // The old devices go back into the table before the output is reopened; the other order would
  // reopen it on the tested device.
  RestaureTablesMateriel(avant);
  if (ouverte) OuvreSortieMidi(slot);
  SetMidiAlwaysOpen(toujours);
}

void TesteSortieDigit(const int16_t choices[16]) {
  const TablesMateriel avant = SauveTablesMateriel();
  AppliqueChoixPeripheriques(choices);
  if (LecteurTest* lecteur = CreeLecteurTest()) {
    bool pret = true;
    // Stops adding at the first failure; nothing is then played, but the player is still freed and
    // the table restored.
    for (int16_t note = 48; note <= 59 && pret; ++note) pret = AjouteNoteLecteurTest(lecteur, note, 20160, 64);
    // Until the last note has played or a mouse button goes down; an output that stalls ends
    // the test once the notes' time and five seconds have passed.
    const uint32_t limite = TickCount() + static_cast<uint32_t>(12 * 250 * 60 / 1000 + 5 * 60);
    if (pret && JoueLecteurTest(lecteur))
      while (!LecteurTestFini(lecteur) && !Button() && TickCount() < limite) MicroSleep(60);
    LibereLecteurTest(lecteur);
  }
  RestaureTablesMateriel(avant);
}

void TesteEntreeMidi(const int16_t choices[16]) {
  if (choices[kEntreePeripheriqueMidi] <= 1) return;
  const TablesMateriel avant = SauveTablesMateriel();
  const bool toujours = GetMidiAlwaysOpen();
  SetMidiAlwaysOpen(false);
  // The hardware dialog closed the MIDI input when it opened: the note dialog opens it on the
  // chosen device and releases it.
  AppliqueChoixPeripheriques(choices);
  // Only gives the note dialog a starting value, middle C; what it leaves there is not used.
  int16_t note = 60;
  DialogueHauteurNote(&note);
  RestaureTablesMateriel(avant);
  SetMidiAlwaysOpen(toujours);
}

bool DialogueConfigHard() {
  // Done before the dialog is created, so no output is still open on a device whose entry may
  // change.
  ForceFermeSortiesMidi();
  DialogPtr d = OuvreDialog(kDialogueMateriel);
  if (d == nullptr) return false;
  gMat = EtatMateriel{};
  SetDialogDefaultItem(d, kMatOK);
  SetDialogCancelItem(d, kMatAnnuler);
  const int16_t kinds[4] = {0, 1, 2, 3};
  for (int16_t k = 0; k < 4; ++k) gMat.menus[k] = ConstruitMenuMateriel(static_cast<int16_t>(316 + k), kinds[k]);
  MontreItem(d, kMatCache, false);
  SetValItem(d, kMatToujoursOuvert, GetMidiAlwaysOpen() ? 1 : 0);
  SetValItem(d, kMatResetControleurs, ResetControleursFinLecture() ? 1 : 0);
  // Must come before the rows are shown, since the pop-ups take their text from these choices.
  ChoixPeripheriquesActuels(gMat.choix);
  for (int16_t item : {int16_t(kMatSortieDigit), int16_t(kMatEntreeDigit), int16_t(kMatEntreeMidi), int16_t(kMatThru), int16_t(5), int16_t(6), int16_t(7)})
    DefAfficheItem(d, item, DessinePopupMateriel);
  for (int16_t r = 0; r < kNbRangeesMateriel; ++r)
    CreePotardItem(d, static_cast<int16_t>(kMatRetard + r), GetRetardMidi(static_cast<int16_t>(r + 1)));
  CreePotardItem(d, kMatRetardEntree, GetRetardMidiIn());
  gMat.defileur = CreateScrollBarInItem(d, kMatDefileur, 0, 0, kPremiereMaxMateriel);
  MontreRangeesMateriel(d);
  StoppeLecture(0, 0);
  FermeEntreeMidiSaisie();
  // Closes the input whoever opened it, which lets the input test open the chosen device itself.
  ForceFermeEntreeMidi();
  int16_t item = 0;
  for (;;) {
    item = DialogueModal(d);
    if (item <= 0 || item == kMatOK || item == kMatAnnuler) break;
    // Asked first because it recognises the pop-ups by item, the three rows included; the tests
    // below handle the other runs by their offset from the first item.
    if (EntreeItemMateriel(item) >= 0) {
      ChoisitPopupMateriel(d, item);
    } else if (item >= kMatRetard && item < kMatRetard + kNbRangeesMateriel) {
      // The delay setter counts outputs from 1, hence the + 1; the output test and the advanced
      // settings below take the same output counted from 0.
      SetRetardMidi(static_cast<int16_t>(gMat.premiere + item - kMatRetard + 1), GetShortPotardItem(d, item));
    } else if (item == kMatRetardEntree) {
      SetRetardMidiIn(GetShortPotardItem(d, item));
    } else if (item >= kMatTest && item < kMatTest + kNbRangeesMateriel) {
      TesteSortieMidi(static_cast<int16_t>(gMat.premiere + item - kMatTest), gMat.choix);
    } else if (item == kMatTestEntree) {
      TesteEntreeMidi(gMat.choix);
    } else if (item == kMatTestDigit) {
      TesteSortieDigit(gMat.choix);
    } else if (item >= kMatAvance && item < kMatAvance + kNbRangeesMateriel) {
      DialogueReglagesMidiAvances(static_cast<int16_t>(gMat.premiere + item - kMatAvance));
    } else if (item == kMatToujoursOuvert || item == kMatResetControleurs) {
      InverseValItem(d, item);
    } else if (item == kMatDefileur && gMat.defileur != nullptr) {
      Point ou{};
      GetMouse(&ou);
      ControlHandle c = nullptr;
      const int16_t part = IxelFindControl(ou, &d->window, &c);
      // The thumb is tracked without an action, as the step callback handles only arrows and page
      // areas. The value is read once the button is released, and the rows are redrawn only if the
      // first one changed.
      if (c == gMat.defileur) IxelTrackControl(c, ou, part == kControlIndicatorPart ? nullptr : ActionDefileurMateriel);
      const int16_t premiere = static_cast<int16_t>(std::clamp<int32_t>(GetControlValue(gMat.defileur), 0, kPremiereMaxMateriel));
      if (premiere != gMat.premiere) {
        gMat.premiere = premiere;
        MontreRangeesMateriel(d);
      }
    }
  }
  const bool ok = item == kMatOK;
  if (ok) {
    SetMidiAlwaysOpen(GetValItem(d, kMatToujoursOuvert) != 0);
    SetResetControleursFinLecture(GetValItem(d, kMatResetControleurs) != 0);
    AppliqueChoixPeripheriques(gMat.choix);
    // A failed save is reported, but the choices stay applied in memory and the function still
    // returns true.
    if (!SauveConfigHard()) Avertissement(nullptr, 0, "The hardware settings could not be saved in \"Hardware.cfg\".");
  }
  // Each menu is set to null once disposed, so a pop-up redrawn before the dialog closes finds no
  // menu and draws blank text.
  for (MenuRef& m : gMat.menus)
    if (m != nullptr) {
      DisposeMenu(m);
      m = nullptr;
    }
  FermeDialog(d);
  gMat.defileur = nullptr;
  // Runs after OK and Cancel alike, after the table has its final devices, so note entry listens
  // to the current one.
  OuvreEntreeMidiSaisie();
  return ok;
}
