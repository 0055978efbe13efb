/*
 * Turns the target found under the mouse into a help line and a cursor number, and lets the wheel
 * rotate the mark or text block there. CurseurEtAideSouris looks the target up once, then passes
 * the same record to AfficheAideCibleClic and GetCurseurCibleClic. Both choose by the target's
 * kind, 0 to 165; the help side tries the note-prefixed and staff-named tables first, then its own
 * cases, then the plain items. MoletteSurObjet goes through TourneObjetSousSouris, which does its
 * own lookup, and redraws only when something turned.
 */
#include "engine/click/AideCible.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/chords/Chords.h"
#include "engine/instruments/Instruments.h"
#include "engine/links/ScoreLinks.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/click/PalettePianoRoll.h"
#include "engine/chords/MarquesSymboles.h"
#include "engine/chords/NotesAccords.h"
#include "engine/drawing/ApercuInsertion.h"
#include "engine/drawing/Curseurs.h"
#include "engine/drawing/GrilleAccords.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/instruments/Alterations.h"
#include "engine/language/Messages.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/links/EditionLiaisons.h"
#include "engine/prefs/EtatOutils.h"
#include "engine/score/AccesEvenements.h"
#include "engine/score/Microtons.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/Recalcul.h"
#include "engine/score/ReglagesPortee.h"
#include "engine/score/SlotsObjets.h"
#include "engine/stafftypes/EditionGregorienne.h"
#include "engine/text/DessinTextes.h"
#include "engine/score/Document.h"
#include "toolkit/drawing/IxelRects.h"

using acces_evenements::Evts;

namespace {

constexpr int16_t kListeAide = 1026;
constexpr int16_t kListeMarques = 1003;
constexpr int16_t kItemPrefixeNote = 19;
constexpr int16_t kItemNomPortee = 256;
constexpr int16_t kMessageNoteAccord = 571;
// Highest target kind handled; a larger one gets no help line and cursor -1. A new kind above it
// needs this raised as well as its table rows.
constexpr uint32_t kDernierGenre = 165;

int16_t NombreEvenements(PorteeHandle staff) { return static_cast<int16_t>((*staff)->eventCount); }

// The event under the target, or null without a staff or with an index outside 0..eventCount - 1.
// The pointer refers to the staff's own events, not to a copy.
const EvenementRecord* SymboleCible(const CibleClic* cible) {
  if (cible->staff == nullptr || cible->symbolIndex < 0 || cible->symbolIndex >= (*cible->staff)->eventCount)
    return nullptr;
  return &Evts(cible->staff)[cible->symbolIndex];
}

std::string NomPortee(PorteeHandle staff) {
  char nom[256];
  CopieNomPortee(staff, nom);
  return nom;
}

std::string NomNote(int32_t pitch) {
  char nom[32];
  // Natural spelling, with -1 as the octave to omit: a note of octave -1 shows without its figure,
  // the other octaves keep theirs.
  NomDeNote(pitch, 0, -1, nom);
  return nom;
}

// The note prefix of item 19: the note under the target and its staff, or "" when the
// target is not a note of a staff other than a drum staff.
std::string PrefixeNote(const CibleClic* cible) {
  const EvenementRecord* ev = SymboleCible(cible);
  // A pitch of 0 or below counts as no note, so the callers' item text then stands without a
  // prefix.
  if (ev == nullptr || ev->pitch <= 0 || (*cible->staff)->kind == TypePorteeBatterie) return "";
  const std::string nom = NomPortee(cible->staff);
  // A staff without a name: the note alone, not an empty "(staff )".
  if (nom.empty()) return NomNote(ev->pitch) + ": ";
  char texte[600];
  std::snprintf(texte, sizeof texte, FormatListe(kListeAide, kItemPrefixeNote, "ss", "%s (%s): "),
                NomNote(ev->pitch).c_str(), nom.c_str());
  return texte;
}

// The name of mark kind `id`: a microtonal accidental's name, else entry id + 1 of the mark
// names.
std::string NomMarque(int32_t id) {
  char nom[256];
  if (IsIdMicrotonal(id)) {
    // Microtonal ids sit 1000 above the number that the naming call expects: id 1005 would be
    // asked for as 5.
    NomAlterationMicrotonale(id - 1000, nom, sizeof nom);
    return nom;
  }
  return GetChaineListe(kListeMarques, static_cast<int16_t>(id + 1));
}

bool AGaucheEntete(DocumentPartition* doc, const CibleClic* cible) {
  // The upper half of windowPoint is the horizontal coordinate. The cast to int16_t keeps its
  // sign, so 0xFFF60020 reads as -10 across, not 65526.
  const int32_t h = static_cast<int16_t>(cible->windowPoint >> 16);
  return h < doc->rectVue.left + LargeurBandeIcones();
}

void Item(int16_t n) { EngineAideItem(n); }
void Etendue(int16_t n) { EngineAideItemEtendue(n); }
// Takes the item before the option, while EngineAideVue wants the option first; keep the swap when
// adding a call.
void Vue(DocumentPartition* doc, int16_t n, int16_t option, bool hint = false) { EngineAideVue(doc, option, n, hint); }
// Without a staff nothing is shown and the line stays as it was, unlike NomOuItem, which falls
// back to the plain item.
void AvecNote(int16_t n, const CibleClic* cible) {
  if (cible->staff != nullptr) AfficheAideAvecNote(n, cible);
}
void NomOuItem(int16_t n, const CibleClic* cible) {
  if (cible->staff != nullptr)
    AfficheAideAvecNomPortee(n, cible);
  else
    Item(n);
}

// The rows whose kinds are a run with one item each.
struct Suite {
  // Both bounds are inclusive and the item is items[kind - premier]: kind 48 in the run 46 to 56
  // reads items[2], 143. That run fills all 11 places, so a longer one needs a larger array. A
  // place left out is 0, which reads as no item.
  uint32_t premier, dernier;
  int16_t items[11];
};
constexpr Suite kSuites[] = {
    {1, 3, {30, 31, 32}},
    {18, 19, {16, 201}},
    {24, 26, {17, 207, 208}},
    {40, 43, {162, 239, 211, 288}},
    {46, 56, {250, 212, 143, 240, 213, 214, 160, 241, 215, 216, 217}},
    {63, 65, {142, 220, 221}},
    {85, 87, {3, 78, 188}},
    {92, 94, {176, 8, 6}},
    {114, 115, {22, 244}},
    {116, 123, {179, 2, 63, 64, 65, 66, 199, 200}},
    {130, 131, {11, 12}},
};

// The kinds shown as one plain item.
int16_t ItemSimple(uint32_t kind) {
  switch (kind) {
    case 0: return 1;
    case 4: case 5: return 246;
    case 6: return 204;
    case 7: case 8: return 245;
    case 9: return 203;
    case 10: return 20;
    case 11: case 12: case 13: case 14: return 205;
    case 15: return 206;
    case 17: return 242;
    case 20: case 21: case 22: case 23: return 247;
    case 28: return 238;
    case 33: return 185;
    case 37: case 38: return 209;
    case 39: return 210;
    case 82: return 18;
    case 89: return 249;
    case 100: return 233;
    case 103: return 271;
    case 106: case 107: case 109: case 110: return 37;
    case 127: case 132: case 136: case 142: case 147: case 151: return 237;
    case 148: return 61;
    case 134: case 140: case 145: case 149: return 67;
    case 135: case 141: case 146: case 150: return 68;
    case 153: return 274;
    case 155: return 273;
    case 157: case 158: return 307;
    case 160: return 308;
    case 163: return 312;
    case 164: return 309;
    case 165: return 310;
    default: break;
  }
  // Reached only by kinds without a case above. Kind 19 falls in the run 18 to 19 and gives
  // items[1], 201; a kind in no run gives 0, and AfficheAideCibleClic then shows nothing.
  for (const Suite& s : kSuites)
    if (kind >= s.premier && kind <= s.dernier) return s.items[kind - s.premier];
  return 0;
}

// Note-prefixed kinds: their item, 0 for the others.
int16_t ItemAvecNote(uint32_t kind) {
  // AfficheAideCibleClic asks this table before all others, so a kind added here no longer reaches
  // its case in the later switch or in ItemSimple.
  switch (kind) {
    case 16: return 126;
    case 27: return 22;
    case 35: return 140;
    case 36: return 141;
    case 66: return 21;
    case 70: return 224;
    case 71: return 225;
    case 72: return 226;
    case 73: return 227;
    case 75: return 291;
    case 76: case 162: return 228;
    case 79: return 229;
    case 80: return 230;
    case 83: return 20;
    case 84: return 231;
    default: return 0;
  }
}

// Staff-named kinds: their item, 0 for the others.
int16_t ItemAvecNomPortee(uint32_t kind) {
  // Several kinds can share an item and differ in form: 133, 138 and 144 show item 61 with the
  // staff's name, while 148 shows it plain through ItemSimple.
  switch (kind) {
    case 124: return 14;
    case 129: return 13;
    case 133: case 138: case 144: return 61;
    case 139: return 175;
    default: return 0;
  }
}

// The cursors of the kinds that map to one number.
int16_t CurseurSimple(uint32_t kind) {
  // Here 0 is a real cursor number (kind 23 for one), not "none" as in the item tables. Kinds
  // without a case, such as 32 and 57, get 21.
  switch (kind) {
    case 0: case 34: return 1;
    case 1: case 2: case 6: case 9: case 161: return 40;
    case 3: return 13;
    case 4: case 71: case 88: return 54;
    case 5: case 60: case 70: case 73: case 91: case 159: return 53;
    case 7: case 61: case 87: return 23;
    case 8: case 59: case 90: case 107: case 110: return 3;
    case 10: return 58;
    case 11: return 33;
    case 12: return 34;
    case 13: return 7;
    case 14: return 35;
    case 15: return 52;
    case 16: return 20;
    case 17: return 59;
    case 18: case 19: return 8;
    case 20: return 4;
    case 21: return 37;
    case 22: case 127: case 132: case 136: case 142: case 147: case 151: return 75;
    case 23: case 33: case 45: case 92: case 99: case 115: return 0;
    case 24: case 25: case 26: case 62: return 11;
    case 27: case 89: case 114: case 160: return 5;
    case 28: return 61;
    case 29: return 64;
    case 30: case 31: return 94;
    case 40: case 41: case 43: return 19;
    case 42: case 47: return 70;
    case 46: return 65;
    case 48: case 49: return 44;
    case 50: case 51: return 71;
    case 52: case 53: return 43;
    case 54: case 55: return 72;
    case 58: case 69: case 102: case 105: case 128: case 137: case 143: case 152: return 93;
    case 65: return 73;
    case 68: return 74;
    case 72: return 66;
    case 74: return 96;
    case 76: case 79: case 162: return 51;
    case 77: return 95;
    case 80: return 76;
    case 82: case 156: return 2;
    case 83: return 67;
    case 84: return 68;
    case 93: return 7;
    case 100: case 101: case 104: return 60;
    case 112: return 16;
    case 124: return 77;
    case 126: case 131: case 135: case 141: case 146: case 155: return 12;
    case 129: return 14;
    case 133: return 22;
    case 138: return 91;
    case 144: return 49;
    case 148: return 57;
    case 153: return 69;
    case 157: return 27;
    case 158: return 15;
    case 164: return 26;
    case 165: return 89;
    default: return 21;
  }
}

// The cursor of an object's part: its handle's cursor (bit 0x80 dropped), 12 for the rest.
int16_t CurseurPartieObjet(uint32_t part) { return CurseurPoignee(static_cast<int16_t>(part & 0xFF)); }

// Cursors of a mark's handles: 15, 42, 13 for handles 1 to 3; `reste` for 4 to 6
// (settings marks) and `autres` for the others.
int16_t CurseurPoigneeMarque(int16_t handle, int16_t quatreASix, int16_t autres) {
  // Kind 44 passes 12 and 21, so its handles 4 to 6 stand apart from the remaining ones; kind 67
  // passes 12 for both and makes no difference between them.
  switch (handle) {
    case 1: return 15;
    case 2: return 42;
    case 3: return 13;
    case 4: case 5: case 6: return quatreASix;
    default: return autres;
  }
}

int16_t CurseurBande(int16_t subKind) {
  constexpr int16_t kBandes[] = {2, 3, 29, 5, 0, 49, 27, 15, 26, 89, 28, 1, 25, 7};
  // The bound 13 is the table's last index and must follow its length. Sub-kind 3 gives cursor 5,
  // sub-kind 4 gives cursor 0, and anything outside the table gives -1.
  return subKind >= 0 && subKind <= 13 ? kBandes[subKind] : -1;
}

// The mark of the target of kind 44 (a settings entry's slot at the bar) or 69 (the
// symbol's slot); null when there is none.
MarqueRecord* MarqueCible(const CibleClic* cible) {
  PorteeHandle staff = cible->staff;
  if (staff == nullptr) return nullptr;
  ObjetPortee* slot = nullptr;
  if (cible->kind == 44) {
    // For kind 44 the path runs from the bar in secondaryIndex to a settings entry, then to that
    // entry's objectSlot; a negative index at either step means there is no mark.
    const int16_t i = GetIndexReglagePorteeMesure(staff, cible->secondaryIndex);
    if (i < 0 || (*staff)->settings == nullptr) return nullptr;
    const int16_t s = reinterpret_cast<PorteeDescription*>(*(*staff)->settings)[i].objectSlot;
    slot = s >= 0 ? GetSlotPortee(staff, s) : nullptr;
  } else {
    const EvenementRecord* ev = SymboleCible(cible);
    slot = ev != nullptr ? GetObjetDeSymbole(staff, ev) : nullptr;
  }
  return slot != nullptr ? GetMarqueListe(slot->marques, cible->partIndex) : nullptr;
}

Point PointLocal(int32_t windowPoint) {
  return UnpackPoint(windowPoint);
}

}  // namespace

// Corrects by one turn at most, so the result lies in 0..359 only if angle already does and
// degrees is within -360..360. 350 + 15 gives 365, then 5; 10 - 15 gives -5, then 355.
int16_t TourneAngle(int16_t angle, int32_t degrees) {
  int32_t a = angle + degrees;
  if (a >= 360) a -= 360;
  if (a < 0) a += 360;
  return static_cast<int16_t>(a);
}

void AfficheAideAvecNote(int16_t item, const CibleClic* cible) {
  if (cible == nullptr || cible->staff == nullptr) return;
  std::string texte = PrefixeNote(cible);
  texte += GetChaineListe(kListeAide, item);  // after the prefix: the lists share one buffer
  EngineLigneAide(texte.c_str());
}

void AfficheAideAvecNomPortee(int16_t item, const CibleClic* cible) {
  if (cible == nullptr) return;
  // Held as a string of its own because the FormatListe call below may reuse the buffer that the
  // list text came in.
  const std::string element = GetChaineListe(kListeAide, item);
  const std::string nom = cible->staff != nullptr ? NomPortee(cible->staff) : "";
  // A staff without a name: the item alone, not an empty "(staff )".
  if (nom.empty()) return EngineLigneAide(element.c_str());
  char texte[1200];
  std::snprintf(texte, sizeof texte, FormatListe(kListeAide, kItemNomPortee, "ss", "%s (%s)"), element.c_str(),
                nom.c_str());
  EngineLigneAide(texte);
}

void AfficheAideMarqueSymbole(int16_t item, const CibleClic* cible) {
  const EvenementRecord* ev = cible != nullptr ? SymboleCible(cible) : nullptr;
  // Without an event the help line is left untouched; an event whose mark cannot be found still
  // gets its text, with an empty mark name.
  if (ev == nullptr) return;
  ObjetPortee* slot = GetObjetDeSymbole(cible->staff, ev);
  const MarqueRecord* m = slot != nullptr ? GetMarqueListe(slot->marques, cible->partIndex) : nullptr;
  const std::string nom = m != nullptr ? NomMarque(m->Type) : "";
  std::string texte = PrefixeNote(cible);
  char suite[1200];
  std::snprintf(suite, sizeof suite, FormatListe(kListeAide, item, "s", "%s"), nom.c_str());
  texte += suite;
  EngineLigneAide(texte.c_str());
}

void AfficheAideNoteAccord(DocumentPartition*, const CibleClic* cible) {
  if (cible == nullptr || cible->staff == nullptr) return;
  PorteeHandle staff = cible->staff;
  const int32_t temps = GetTempsOfX((*staff)->score, cible->scorePoint.x);
  const int32_t n = GetEvenementAtTemps(staff, temps);
  if (n < 0 || n >= NombreEvenements(staff) || Evts(staff)[n].pitch < 0) {
    // Clears the line rather than leaving the previous target's text when no event lies at this
    // time or its pitch is negative.
    EngineLigneAide("");
    return;
  }
  EvenementRecord ev{};
  // Stays -1 when the staff has no hauteurAPosition function. The message then names pitch 0,
  // which NomDeNote writes as a number. The record ev only serves the call and is not read
  // afterwards.
  int32_t hauteur = -1;
  if ((*staff)->ops.hauteurAPosition != nullptr)
    hauteur = (*staff)->ops.hauteurAPosition(staff, cible->scorePoint.x, cible->scorePoint.y, 0, &ev, false);
  char texte[600];
  std::snprintf(texte, sizeof texte, FormatMessage(kMessageNoteAccord, "ss", "%s + %s"),
                NomNote(hauteur < 0 ? 0 : hauteur).c_str(), NomNote(Evts(staff)[n].pitch).c_str());
  EngineLigneAide(texte);
}

void AfficheAideCibleClic(DocumentPartition* doc, const CibleClic* cible) {
  if (doc == nullptr || cible == nullptr || cible->kind > kDernierGenre) return;
  const uint32_t k = cible->kind;
  // A kind found in either table ends here even if its staff is null; it never goes on to the
  // switch or to the plain items.
  if (const int16_t n = ItemAvecNote(k); n != 0) return AvecNote(n, cible);
  if (const int16_t n = ItemAvecNomPortee(k); n != 0) return NomOuItem(n, cible);
  switch (k) {
    case 32: case 34:
      if (cible->staff != nullptr) {
        // Point takes the vertical coordinate first: the low half of windowPoint goes in before
        // the high half.
        const Point w{static_cast<int16_t>(cible->windowPoint & 0xFFFF), static_cast<int16_t>(cible->windowPoint >> 16)};
        // The sample time has priority; the audio track's help is shown only when that call
        // reports false.
        if (!AfficheTempsEchantillon(doc, cible->staff, w)) AfficheAidePisteAudio(doc, cible->staff, cible->scorePoint);
      }
      return;
    case 57: return Vue(doc, 218, 0, true);
    case 59: case 60: return Vue(doc, 219, 3);
    case 61: return Vue(doc, 277, 3);
    case 67: case 68: return AfficheAideMarqueSymbole(k == 67 ? 222 : 223, cible);
    case 74:
      if (cible->staff != nullptr) {
        int16_t aide = 0;
        // For kind 74 the first two bytes of tupletData are the help item's number. Copying them
        // avoids any demand on the alignment or type of that storage.
        std::memcpy(&aide, cible->tupletData, sizeof aide);
        AfficheAideAvecNote(aide, cible);
      }
      return;
    case 77: return AfficheAideNoteAccord(doc, cible);
    case 81: case 156:
      if (cible->staff != nullptr)
        AfficheAideNote(cible->staff, GetTempsOfX((*cible->staff)->score, cible->scorePoint.x), nullptr, 1);
      return;
    case 88: return Vue(doc, 74, 0);
    case 90: return Vue(doc, 121, 3);
    case 91: return Vue(doc, 33, 3);
    case 97: case 98: case 99:
      // The score point is narrowed to 16 bits and reordered, y before x, to suit Point. Kind 97
      // alone passes true as the last argument.
      if (cible->staff != nullptr)
        AideNeumeAuPoint(doc, cible->staff, Point{static_cast<int16_t>(cible->scorePoint.y),
                                                  static_cast<int16_t>(cible->scorePoint.x)}, k == 97);
      return;
    case 101: return Etendue(234);
    case 104: return Etendue(272);
    case 108: return Item(cible->bandSubKind == 3 ? 235 : 4);
    case 111: return Item(cible->bandSubKind == 3 ? 236 : 36);
    case 112: return AideGrilleAccords();
    case 113: return Item(AGaucheEntete(doc, cible) ? 35 : 79);
    case 125: return Etendue(9);
    case 126: return Etendue(10);
    case 154: return Item(cible->textLineIndex == -1 ? 275 : 270);
    case 161:
      if (cible->staff != nullptr) AideGroupePianoRoll(doc, cible->staff, PointLocal(cible->windowPoint));
      return;
    default: break;
  }
  // Last resort for kinds that neither the two tables nor the switch handled; 0 leaves the help
  // line as it was.
  if (const int16_t n = ItemSimple(k); n != 0) Item(n);
}

int16_t GetCurseurCibleClic(DocumentPartition*, const CibleClic* cible) {
  if (cible == nullptr || cible->kind > kDernierGenre) return -1;
  // Tests only the sign of the index, not the event count as SymboleCible does, which is enough
  // here because no event is read.
  const bool symbole = cible->symbolIndex >= 0;
  switch (cible->kind) {
    case 35: case 36:
      // With the option on, kinds 35 and 36 share their cursors; with it off they differ only when
      // no symbol is under the mouse, 31 against 32.
      if (OptionLigaturePaletteDivers) return symbole ? 83 : 82;
      return symbole ? 36 : (cible->kind == 35 ? 31 : 32);
    case 37: return cible->linkFlag ? 88 : 37;
    case 38: return cible->linkFlag ? 83 : 36;
    case 39: return cible->linkFlag ? 84 : 68;
    case 44: return CurseurPoigneeMarque(cible->handleKind, 12, 21);
    case 67: return CurseurPoigneeMarque(cible->handleKind, 12, 12);
    case 108: case 111: return CurseurBande(cible->bandSubKind);
    case 125: case 130: case 134: case 140: case 145: return CurseurPartieObjet(cible->objectPart);
    // A nonzero pageItemByte takes precedence over the part, so cursor 52 shows whatever
    // objectPart holds.
    case 149: return cible->pageItemByte ? 52 : CurseurPartieObjet(cible->objectPart);
    case 150: return cible->pageItemByte ? 52 : 12;
    case 154: return cible->textLineIndex == -1 ? 90 : 86;
    case 163: return symbole ? 53 : 8;
    default: return CurseurSimple(cible->kind);
  }
}

int16_t TourneObjetSousSouris(DocumentPartition* doc, int32_t windowPoint, int16_t degrees) {
  if (doc == nullptr || !IsOptionDown()) return 0;
  CibleClic cible{};
  // The lookup may answer with another pane than the one asked; the object is turned only when the
  // point belongs to doc itself.
  if (ChercheCibleClicComplete(doc, windowPoint, &cible) != doc) return 0;
  // Done before any pointer into the staff is fetched, so none is held across the recalculation.
  if (doc->currentScore != nullptr) RecalculePartition(doc->currentScore, 2);
  switch (cible.kind) {
    case 44: case 69: {
      MarqueRecord* m = MarqueCible(&cible);
      // Both tests come before the undo step, so a missing mark or one that cannot be turned
      // leaves no empty step behind.
      if (m == nullptr || !MarqueOrientable(m->Type)) return 0;
      EngineRememberUndoStepForPart(cible.staff, 31);
      // Looked up afresh because memory behind handles can move while the undo step is recorded;
      // writing through the earlier pointer could then miss the mark.
      m = MarqueCible(&cible);
      if (m == nullptr) return 0;
      m->Rotation = TourneAngle(m->Rotation, degrees);
      return 1;
    }
    case 128: {
      if (cible.staff == nullptr) return 0;
      int16_t part = 0;
      const int16_t n = GetCadreBlocTexteAtPoint(doc, cible.staff, PointLocal(windowPoint), &part);
      if (n < 0 || GetBlocTexte(cible.staff, n) == nullptr) return 0;
      EngineRememberUndoStepForPart(cible.staff, 38);
      // The index n is kept across the undo step but the pointer is not: the block is fetched and
      // tested again before its angle is written.
      BlocTexte* b = GetBlocTexte(cible.staff, n);
      if (b == nullptr) return 0;
      b->angle = TourneAngle(b->angle, degrees);
      return 1;
    }
    default:
      return 0;
  }
}

int16_t MoletteSurObjet(DocumentPartition* doc, int32_t windowPoint, int32_t delta) {
  // The wheel's delta serves directly as degrees, so a delta of 5 turns the object by 5. A result
  // of 0 also covers a null doc, which makes the uses of doc below valid.
  if (TourneObjetSousSouris(doc, windowPoint, static_cast<int16_t>(delta)) == 0) return 0;
  // This second recalculation follows the new angle, and with 0xFFFF instead of the 2 used before
  // the turn; the redraw is asked for last, once the score is up to date.
  if (doc->currentScore != nullptr) RecalculePartition(doc->currentScore, 0xFFFF);
  EngineActiveDocument(doc, nullptr);
  InvalideZonePartition(doc, 1);
  return 1;
}

int16_t CurseurEtAideSouris(DocumentPartition* doc, int32_t windowPoint, bool help, int32_t* kind,
                            PorteeHandle* staff, PointPartition* scorePoint) {
  CibleClic cible{};
  DocumentPartition* pane = ChercheCibleClicComplete(doc, windowPoint, &cible);
  // The outputs are filled before the pane is tested, so a caller that gets -1 still receives what
  // the lookup left in the record, which started out zeroed.
  if (kind != nullptr) *kind = static_cast<int32_t>(cible.kind);
  if (staff != nullptr) *staff = cible.staff;
  if (scorePoint != nullptr) *scorePoint = cible.scorePoint;
  if (pane == nullptr) return -1;
  // Help and cursor both use the pane that the lookup returned, which may differ from doc.
  if (help) AfficheAideCibleClic(pane, &cible);
  return GetCurseurCibleClic(pane, &cible);
}
