// The MIDI map editor (dialogs 1160 and 1161) and the map chooser (dialog 1162).
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/prefs/ReglagesMidiAvances.h"
#include "engine/utils/EngineUtils.h"
#include "engine/dialoghelpers/ListesDialogue.h"
#include "engine/dialogs/common/DemandeTexte.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "engine/samples/BaseSons.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// Runs three modal dialogs over MIDI maps: a list editor for a whole map, a nested one for the
// keys of one kit, and a chooser that loads the map picked. The list drawing callbacks get no
// context of their own, so each dialog leaves what they read in gEditeur. The two editors write
// straight into the live map, and leaving by anything but OK copies a saved version back over it.
// A click becomes a row and a column, and the column decides what can be changed there.
constexpr int16_t kDialogueCarte = 1160;
constexpr int16_t kDialogueKit = 1161;
constexpr int16_t kDialogueChoix = 1162;
enum : int16_t { kItemOK = 1, kItemAnnuler = 2, kItemListe = 3, kItemInit = 4 };
// Pixel offsets from the row's left edge, in ascending order. Drawing, hit testing and the edit
// field all use them, and each column ends where the next begins, so moving one moves all three.
constexpr int16_t kXNumero = 4, kXNom = 36, kXProgramme = 184, kXCase = 222, kXLsb = 238, kXMsb = 270, kXFin = 302;

struct EtatEditeur {
  // Borrowed from DialogueCarteMidi for the time of its dialog, never freed here. While it is null
  // the row drawing procedures return at once.
  MidiMap* carte = nullptr;
  // -1 while no kit dialog is open, which also stops DessineLigneKit from indexing the sets.
  int16_t kit = -1;  // the kit dialog's set
  // Entry i names map row i. It can hold fewer entries than there are element rows, so readers
  // check its size.
  std::vector<SonGeneralMidi> sons;
  // Kept in the order of the chooser's rows, so a selected row number is also an index here.
  std::vector<FichierMidiMap> fichiers;
  ListHandle listeCarte = nullptr, listeKit = nullptr, listeChoix = nullptr;
};
EtatEditeur gEditeur;
void ResetEditeur() { gEditeur = EtatEditeur{}; }
// The variable exists only so that the registration runs during static initialisation.
[[maybe_unused]] const bool kEditeurReset = RegisterStateReset(StateLayer::kUpper, ResetEditeur);

void Texte(int16_t x, const Rect* rect, const char* t) {
  MoveTo(static_cast<int16_t>(rect->left + x), static_cast<int16_t>(rect->bottom - 4));
  IxelDrawText(t, 0, static_cast<int16_t>(std::strlen(t)));
}

void Nombre(int16_t x, const Rect* rect, int32_t v) {
  char t[16];
  std::snprintf(t, sizeof t, "%d", static_cast<int>(v));
  Texte(x, rect, t);
}

// Row: number, name, program, bank check box, LSB and MSB when checked.
void DessineLigneCarte(int16_t message, Boolean selected, Rect* rect, uint32_t cell, int16_t, int16_t, ListHandle) {
  if (message != kListDraw || rect == nullptr || gEditeur.carte == nullptr) return;
  // The row number is in the low 16 bits of the cell value.
  const int16_t row = static_cast<int16_t>(cell & 0xFFFF);
  if (row < 0 || row >= kNbLignesCarte) return;
  EraseRect(rect);
  const MidiMap* m = gEditeur.carte;
  Nombre(kXNumero, rect, row + 1);
  const char* nom = "";
  if (row < kNbElementsCarte) {
    if (static_cast<size_t>(row) < gEditeur.sons.size()) nom = gEditeur.sons[static_cast<size_t>(row)].nom;
  } else {
    // Kit names are numbered from 1: row 255 reads name 1, just as DialogueKit titles set 0 with
    // name 1.
    nom = GetChaineListe(kListeNomsKits, static_cast<int16_t>(row - 254));
  }
  Texte(kXNom, rect, nom);
  // The list shows two arrays end to end: the first kNbElementsCarte rows are elts, and the rest
  // are sets, indexed from 0 again.
  const bool banque = row < kNbElementsCarte ? m->elts[row].IsBnk != 0 : m->sets[row - kNbElementsCarte].IsBnk != 0;
  const int16_t bnk = row < kNbElementsCarte ? m->elts[row].Bnk : m->sets[row - kNbElementsCarte].Bnk;
  Nombre(kXProgramme, rect, ValeurChampCarte(m, row, kChampProgramme));
  // Centres the 10 pixel box in the row: in a row 16 high it starts 3 pixels down.
  const int16_t haut = static_cast<int16_t>(rect->top + (rect->bottom - rect->top - 10) / 2);
  Rect boite{haut, static_cast<int16_t>(rect->left + kXCase), static_cast<int16_t>(haut + 10),
             static_cast<int16_t>(rect->left + kXCase + 10)};
  FrameRect(&boite);
  // The bank halves are shown only when the flag is set, but the number stays stored without it,
  // so checking the box again brings the old bank back.
  if (banque) {
    MoveTo(boite.left, boite.top);
    LineTo(static_cast<int16_t>(boite.right - 1), static_cast<int16_t>(boite.bottom - 1));
    MoveTo(static_cast<int16_t>(boite.right - 1), boite.top);
    LineTo(boite.left, static_cast<int16_t>(boite.bottom - 1));
    Nombre(kXLsb, rect, bnk & 0x7F);
    Nombre(kXMsb, rect, bnk >> 7);
  }
  // Inverted last, so that the highlight covers everything drawn in the row.
  if (selected) InvertRect(rect);
}

// Kit row: number, the sound-base name of the key's sound ("-" for none), the key.
void DessineLigneKit(int16_t message, Boolean selected, Rect* rect, uint32_t cell, int16_t, int16_t, ListHandle) {
  if (message != kListDraw || rect == nullptr || gEditeur.carte == nullptr || gEditeur.kit < 0) return;
  const int16_t row = static_cast<int16_t>(cell & 0xFFFF);
  if (row < 0 || row >= kNbTouchesKit) return;
  EraseRect(rect);
  Nombre(kXNumero, rect, row + 1);
  // A key's sound is looked up by a computed number: with a kit program of 8, row 35 gives 20000 +
  // 1000 + 35 = 21035. A negative result means no entry and shows as "-".
  const int16_t e = FindSoundBaseEntry(20000 + 125 * kKitPrograms[gEditeur.kit] + row);
  const SoundBaseEntry* entree = e >= 0 ? GetEntreeIndex(e) : nullptr;
  Texte(kXNom, rect, entree != nullptr && entree->name[0] != 0 ? entree->name : "-");
  Nombre(kXProgramme, rect, gEditeur.carte->sets[gEditeur.kit].keys[row].Key);
  if (selected) InvertRect(rect);
}

void DessineItemCarte(DialogPtr d, int16_t) { DessineListe(d, gEditeur.listeCarte); }
void DessineItemKit(DialogPtr d, int16_t) { DessineListe(d, gEditeur.listeKit); }
void DessineItemChoix(DialogPtr d, int16_t) { DessineListe(d, gEditeur.listeChoix); }

// The row and field under the mouse; false outside the rows.
bool CelluleSous(ListHandle liste, Point ou, int16_t* row, ChampCarte* field) {
  uint32_t cell = 0;
  // On a miss, row and field keep the values the caller gave them.
  if (!TrouveCelluleListe(liste, ou, &cell)) return false;
  *row = static_cast<int16_t>(cell & 0xFFFF);
  Rect r{};
  // The row's rectangle supplies the left edge that the column offsets are measured from.
  GetListeLigneRect(liste, *row, &r);
  *field = ChampCarteSous(static_cast<int16_t>(ou.h - r.left));
  // True means only that a row was hit. The field can still be kChampAucun, so callers test it
  // too.
  return true;
}

// Edits the field and those the ending keys lead to; the click that ended it, when one did.
void EditeChamps(DialogPtr d, ListHandle liste, int16_t row, ChampCarte field, bool kit, int16_t lignes) {
  // The bounds are tested on each pass because the keys below can step the row to -1 or past the
  // last one, which ends the editing.
  while (row >= 0 && row < lignes) {
    Rect r{};
    GetListeLigneRect(liste, row, &r);
    const int16_t x = field == kChampLsb ? kXLsb : field == kChampMsb ? kXMsb : kXProgramme;
    const int16_t xFin = field == kChampLsb ? kXMsb : field == kChampMsb ? kXFin : kXCase;
    Rect champ{r.top, static_cast<int16_t>(r.left + x), r.bottom, static_cast<int16_t>(r.left + xFin)};
    // Non-null only for a kit, where the value is the key's own number. For a map the value goes
    // through ValeurChampCarte and AppliqueChampCarte instead.
    MidiMapKey* touche = kit ? &gEditeur.carte->sets[gEditeur.kit].keys[row] : nullptr;
    char texte[8];
    std::snprintf(texte, sizeof texte, "%d", touche != nullptr ? touche->Key : ValeurChampCarte(gEditeur.carte, row, field));
    Point clic{};
    // The low byte tells how the field was left: 27 drops the text, 0 stands for a click outside,
    // and other values are keys that may move to another field.
    const int16_t touche8 = static_cast<int16_t>(RunEditFieldDialog(&champ, true, texte, &clic, 6, true, kFiltreEntiers) & 0xFF);
    if (touche8 != 27) {
      int16_t v = 0;
      // Text with no number in it, such as an emptied field, leaves the stored value as it was.
      if (std::sscanf(texte, "%hd", &v) == 1) {
        if (touche != nullptr) touche->Key = v;
        else AppliqueChampCarte(gEditeur.carte, row, field, v);
      }
    }
    // Draws the row again from the map, whether or not a new value was stored, so that the edit
    // field's text does not stay on screen.
    DessineCelluleListe(liste, static_cast<uint32_t>(row), false);
    if (touche8 == 0) {
      // A click outside: a new click at that point, editing on when it hits a cell.
      int16_t r2 = 0;
      ChampCarte f2 = kChampAucun;
      if (!CelluleSous(liste, clic, &r2, &f2) || (kit ? f2 != kChampProgramme : (f2 == kChampNom || f2 == kChampCase))) return;
      row = r2;
      field = f2;
      continue;
    }
    // A kit has a single editable column, so Tab and Return go down a row instead of across. Any
    // other key, Escape included, ends the editing.
    if (kit) {
      if (touche8 == 126) --row;
      else if (touche8 == 3 || touche8 == 9 || touche8 == 13 || touche8 == 125) ++row;
      else return;
    } else if (!ChampCarteSuivant(touche8, &row, &field)) {
      return;
    }
  }
  (void)d;
}

// Adds empty rows, since the drawing procedure paints each one from its row number. On failure
// *place is left alone; the callers ignore the result and test the stored handle.
ListHandle CreeListe(DialogPtr d, DialogItemProc item, ListDefProc proc, int16_t lignes, ListHandle* place) {
  ListHandle l = CreeListeItem(d, kItemListe, item, proc, nullptr, nullptr, nullptr);
  if (l == nullptr) return nullptr;
  for (int16_t i = 0; i < lignes; ++i) AjouteListeLigne(l, "");
  // Drawing is switched on once all the rows are in, so that filling the list does not repaint it
  // row by row.
  LSetDrawingMode(true, l);
  *place = l;
  return l;
}

// Edits one set, counted from 0, inside the map that the outer dialog is editing. OK here is
// therefore still provisional: cancelling the map dialog undoes these changes as well.
void DialogueKit(int16_t set) {
  DialogPtr d = OuvreDialog(kDialogueKit);
  if (d == nullptr) return;
  char titre[80];
  std::snprintf(titre, sizeof titre, ": %s", GetChaineListe(kListeNomsKits, static_cast<int16_t>(set + 1)));
  AjouteTexteAuTitre(d, titre);
  SetDialogDefaultItem(d, kItemOK);
  SetDialogCancelItem(d, kItemAnnuler);
  // A copy by value of the whole set, put back below unless OK was hit.
  const MidiMapSet copie = gEditeur.carte->sets[set];
  // Must be set before the list is created, because DessineLigneKit draws nothing while it is
  // negative.
  gEditeur.kit = set;
  ListHandle& liste = gEditeur.listeKit;
  CreeListe(d, DessineItemKit, DessineLigneKit, kNbTouchesKit, &liste);
  int16_t item = 0;
  for (;;) {
    item = DialogueModal(d);
    if (item <= 0 || item == kItemOK || item == kItemAnnuler) break;
    if (item == kItemListe && liste != nullptr) {
      Point ou{};
      GetMouse(&ou);
      ClicListe(liste, kItemListe, false, ou);
      int16_t row = 0;
      ChampCarte f = kChampAucun;
      if (CelluleSous(liste, ou, &row, &f) && f == kChampProgramme) EditeChamps(d, liste, row, f, true, kNbTouchesKit);
    }
  }
  if (item != kItemOK) gEditeur.carte->sets[set] = copie;
  gEditeur.kit = -1;
  if (liste != nullptr) DisposeListe(&liste);
  FermeDialog(d);
}

}  // namespace

// The ranges include their left edge and exclude their right: 184 is the program, 237 the check
// box and 238 the LSB. A click on the row number counts as the name.
ChampCarte ChampCarteSous(int16_t x) {
  if (x >= kXNumero && x < kXProgramme) return kChampNom;
  if (x >= kXProgramme && x < kXCase) return kChampProgramme;
  if (x >= kXCase && x < kXLsb) return kChampCase;
  if (x >= kXLsb && x < kXMsb) return kChampLsb;
  if (x >= kXMsb && x < kXFin) return kChampMsb;
  return kChampAucun;
}

// Gives 0 for a null map, a row out of range or a column that holds no number.
int16_t ValeurChampCarte(const MidiMap* map, int16_t row, ChampCarte field) {
  if (map == nullptr || row < 0 || row >= kNbLignesCarte) return 0;
  const bool element = row < kNbElementsCarte;
  const int16_t prg = element ? map->elts[row].Prg : map->sets[row - kNbElementsCarte].Prg;
  const int16_t bnk = element ? map->elts[row].Bnk : map->sets[row - kNbElementsCarte].Bnk;
  switch (field) {
    case kChampProgramme: return prg;
    // The bank packs two halves, the low 7 bits and the rest: 300 shows as LSB 44 and MSB 2, as 2
    // * 128 + 44 = 300.
    case kChampLsb: return static_cast<int16_t>(bnk & 0x7F);
    case kChampMsb: return static_cast<int16_t>(bnk >> 7);
    default: return 0;
  }
}

void AppliqueChampCarte(MidiMap* map, int16_t row, ChampCarte field, int16_t value) {
  if (map == nullptr || row < 0 || row >= kNbLignesCarte) return;
  const bool element = row < kNbElementsCarte;
  // References pick the element or the set once, so the switch below serves both kinds of row.
  int16_t& prg = element ? map->elts[row].Prg : map->sets[row - kNbElementsCarte].Prg;
  int16_t& bnk = element ? map->elts[row].Bnk : map->sets[row - kNbElementsCarte].Bnk;
  uint8_t& isBnk = element ? map->elts[row].IsBnk : map->sets[row - kNbElementsCarte].IsBnk;
  const uint16_t b = static_cast<uint16_t>(bnk);
  switch (field) {
    case kChampProgramme: prg = value; break;
    // A toggle: the value argument is ignored.
    case kChampCase: isBnk = isBnk ? 0 : 1; break;
    // Replaces the low 7 bits and keeps the others: bank 300 with LSB 5 becomes 261.
    case kChampLsb: bnk = static_cast<int16_t>((b & ~0x7Fu) | (static_cast<uint16_t>(value) & 0x7Fu)); break;
    // Keeps the low 7 bits and replaces those above: bank 300 with MSB 3 becomes 384 + 44 = 428.
    case kChampMsb: bnk = static_cast<int16_t>((b & 0x7Fu) | static_cast<uint16_t>(static_cast<uint16_t>(value) << 7)); break;
    default: break;
  }
}

// Moves the caller's row and field to where the key leads, and returns false when editing should
// stop. Tab, Return and Enter go from program to LSB to MSB, then to the next row's program.
bool ChampCarteSuivant(int16_t key, int16_t* row, ChampCarte* field) {
  if (row == nullptr || field == nullptr) return false;
  switch (key) {
    case 3: case 9: case 13:
      if (*field == kChampProgramme) *field = kChampLsb;
      else if (*field == kChampLsb) *field = kChampMsb;
      else {
        *field = kChampProgramme;
        ++*row;
      }
      return *row < kNbLignesCarte;
    case 125:
      // Past the last row this returns false with *row already advanced, so the row must not be
      // used after a false result.
      return ++*row < kNbLignesCarte;
    case 126:
      if (*row == 0) return false;
      --*row;
      return true;
    default:
      return false;
  }
}

// Edits the map in place and returns true only for OK. On any other way out of the dialog the
// map's contents are as they were on entry.
bool DialogueCarteMidi(Handle map) {
  MidiMap* m = CarteDe(map);
  if (m == nullptr) return false;
  // Stays across resets: scratch, written whole at each call before it is read.
  static SonGeneralMidi sons[kNbElementsCarte];
  const int32_t n = ChargeListeGeneralMidi(sons, kNbElementsCarte);
  if (n == 0) return false;
  // Taken before anything can be edited, and disposed of on each way out from here on.
  Handle copie = DupliqueCarteMidi(map, FourCC("demm"));
  if (copie == nullptr) return false;
  DialogPtr d = OuvreDialog(kDialogueCarte);
  if (d == nullptr) {
    IxelDisposeHandle(copie);
    return false;
  }
  gEditeur.carte = m;
  gEditeur.sons.assign(sons, sons + n);
  SetDialogDefaultItem(d, kItemOK);
  SetDialogCancelItem(d, kItemAnnuler);
  SetTexteItem(d, kItemInit, m->StrInitMidi);
  ListHandle& liste = gEditeur.listeCarte;
  CreeListe(d, DessineItemCarte, DessineLigneCarte, kNbLignesCarte, &liste);
  int16_t item = 0;
  for (;;) {
    item = DialogueModal(d);
    if (item <= 0 || item == kItemOK || item == kItemAnnuler) break;
    if (item != kItemListe || liste == nullptr) continue;
    Point ou{};
    GetMouse(&ou);
    const bool double_ = ClicListe(liste, kItemListe, false, ou);
    int16_t row = 0;
    ChampCarte f = kChampAucun;
    if (!CelluleSous(liste, ou, &row, &f)) continue;
    // A double click anywhere on a set's row opens its kit, before the column is looked at.
    // Element rows have no kit, so there a double click acts as a plain one.
    if (double_ && row >= kNbElementsCarte) {
      DialogueKit(static_cast<int16_t>(row - kNbElementsCarte));
      DessineListe(d, liste);
    } else if (f == kChampCase) {
      AppliqueChampCarte(m, row, f, 0);
      DessineCelluleListe(liste, static_cast<uint32_t>(row), true);
    } else if (f == kChampProgramme || f == kChampLsb || f == kChampMsb) {
      EditeChamps(d, liste, row, f, false, kNbLignesCarte);
    }
  }
  const bool ok = item == kItemOK;
  // The initialisation text is read from its item only on OK. Otherwise the copy overwrites the
  // whole map, kit edits included.
  if (ok) GetTexteItem(d, kItemInit, m->StrInitMidi, sizeof m->StrInitMidi);
  else std::memcpy(m, *copie, sizeof(MidiMap));
  IxelDisposeHandle(copie);
  if (liste != nullptr) DisposeListe(&liste);
  FermeDialog(d);
  // Comes after the list is disposed of, because liste is a reference into this state.
  gEditeur = EtatEditeur{};
  return ok;
}

// Returns whether the user accepted the edits, not whether they were saved: a failed save shows a
// warning and the result is still true.
bool EditeMidiMap(const char* name) {
  Handle map = ChargeCarteMidi(name, true);
  if (map == nullptr) return false;
  const bool ok = DialogueCarteMidi(map);
  if (ok && !SauveCarteMidi(name, map)) {
    char message[160];
    std::snprintf(message, sizeof message, "The MIDI map \"%.60s\" could not be saved.", name);
    Avertissement(nullptr, 0, message);
  }
  IxelDisposeHandle(map);
  if (ok) ChargeReglagesMidiAvances();
  return ok;
}

// Returns a newly loaded map that the caller must dispose of, or null on cancel or a failed load.
// The choice is updated only when the load succeeds.
Handle ChoisitMidiMap(ChoixCarteMidi* choice) {
  if (choice == nullptr) return nullptr;
  gEditeur.fichiers = ListeFichiersMidiMap();
  // With no map at all, the General MIDI ones are created and the folder list is read again.
  if (gEditeur.fichiers.empty() && CreeCartesGeneralMidi()) gEditeur.fichiers = ListeFichiersMidiMap();
  DialogPtr d = OuvreDialog(kDialogueChoix);
  if (d == nullptr) return nullptr;
  SetDialogDefaultItem(d, kItemOK);
  SetDialogCancelItem(d, kItemAnnuler);
  ListHandle& liste = gEditeur.listeChoix;
  liste = CreeListeItem(d, kItemListe, DessineItemChoix, nullptr, nullptr, nullptr, nullptr);
  int16_t choisie = -1;
  for (size_t i = 0; liste != nullptr && i < gEditeur.fichiers.size(); ++i) {
    const FichierMidiMap& f = gEditeur.fichiers[i];
    char ligne[96];
    // A star marks a map that is not in the user's folder.
    std::snprintf(ligne, sizeof ligne, "%s%s", f.nom, f.utilisateur ? "" : " *");
    AjouteListeLigne(liste, ligne);
    // The name and the folder must both match, since the same name can be listed for each folder.
    if (choisie < 0 && std::strcmp(f.nom, choice->name) == 0 && f.utilisateur == (choice->inUserFolder != 0))
      choisie = static_cast<int16_t>(i);
  }
  if (liste != nullptr) {
    if (choisie >= 0) SetListeSelection(liste, choisie);
    LSetDrawingMode(true, liste);
  }
  int16_t item = 0;
  for (;;) {
    const int16_t sel = liste != nullptr ? GetListeSelection(liste) : -1;
    // Refreshed before each wait, so that OK can be hit only while a row is selected.
    ActiveItem(d, kItemOK, sel >= 0 ? 1 : 0);
    item = DialogueModal(d);
    if (item <= 0 || item == kItemOK || item == kItemAnnuler) break;
    if (item == kItemListe && liste != nullptr) {
      Point ou{};
      GetMouse(&ou);
      // A double click stands for OK, but only when a row is selected.
      if (ClicListe(liste, kItemListe, false, ou) && GetListeSelection(liste) >= 0) {
        item = kItemOK;
        break;
      }
    }
  }
  Handle carte = nullptr;
  const int16_t sel = liste != nullptr ? GetListeSelection(liste) : -1;
  if (item == kItemOK && sel >= 0 && static_cast<size_t>(sel) < gEditeur.fichiers.size()) {
    const FichierMidiMap& f = gEditeur.fichiers[static_cast<size_t>(sel)];
    carte = ChargeCarteMidi(f.nom, f.utilisateur);
    if (carte != nullptr) {
      choice->inUserFolder = f.utilisateur ? 1 : 0;
      std::snprintf(choice->name, sizeof choice->name, "%s", f.nom);
    }
  }
  if (liste != nullptr) DisposeListe(&liste);
  FermeDialog(d);
  // Cleared last: f above refers into this vector.
  gEditeur.fichiers.clear();
  return carte;
}
