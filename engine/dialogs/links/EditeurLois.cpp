/*
 * Runs a modal editor for the rules of one staff and keeps its whole state in gEd, so one editor
 * can be open at a time. The selected rule is loaded into a working copy and the dialog items,
 * clicks change that copy, and the copy is written back to the live rule after each step. Edits
 * therefore reach the staff at once, and a duplicate of the rule table made at opening is what
 * Cancel puts back. OK instead compares that duplicate with the edited rules to move symbols to
 * the rules that took over. The remaining functions work on rules passed in: they describe a list
 * row, detect duplicates and score successors.
 */
#include "engine/dialogs/links/EditeurLois.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/instruments/Instruments.h"
#include "engine/links/ScoreLinks.h"
#include "engine/playback/Playback.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/windows/IxelWindows.h"
#include "engine/chords/NotesAccords.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/dialoghelpers/ListesDialogue.h"
#include "engine/drawing/DessinPartition.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/RappelsFichiers.h"
#include "engine/language/Messages.h"
#include "engine/links/FichiersLois.h"
#include "engine/paths/FichiersApplication.h"
#include "engine/score/PrefixeTexteStyle.h"
#include "engine/score/Partition.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr int16_t kDialogue = 1096;
constexpr int16_t kQuestionSuccesseurs = 521;
// Staff kind for which item 3 is enabled and may replace the rules with default percussion rules.
constexpr int16_t kTypeReglesToujours = 8;

struct Editeur {
  // Non-null while the editor is open; DialogueLoisPortee refuses to start a second one on that
  // basis.
  DialogPtr d;
  PorteeHandle staff;
  // Rule table as it was at opening. Cancel hands it to the staff; OK frees it after Retarget has
  // read it.
  Handle sauvees;
  int16_t nbSauvees;
  // Holds its own data handles, separate from those of the rule it was loaded from, so it must go
  // through LibereDonneesLoi before being overwritten or dropped.
  LoiRecord copie;
  // Byte image of the working copy taken at the last reload. It shares the copy's handles, serves
  // for comparison, and must not be freed itself.
  LoiRecord cliche;
  int16_t ligne;  // selected row, -1 none
  ListHandle liste;
} gEd{};
// The saved rules are freed; the staff and the dialog are forgotten.
void ResetEditeurLois() {
  // The table is freed together with its count, so this has to happen before gEd is cleared.
  if (gEd.sauvees != nullptr) LibereTableLois(gEd.sauvees, gEd.nbSauvees);
  if (gEd.liste != nullptr) DisposeListe(&gEd.liste);
  gEd = Editeur{};
}
// The constant exists for its initializer, which registers the reset during static initialization.
[[maybe_unused]] const bool kEditeurLoisReset = RegisterStateReset(StateLayer::kEngine, ResetEditeurLois);

int32_t Valeur(int16_t n) { return GetValItem(gEd.d, n); }
void SetValeur(int16_t n, int32_t v) { SetValItem(gEd.d, n, v); }
void Active(int16_t n, bool on) { ActiveItem(gEd.d, n, on ? 1 : 0); }

// A rule without shape, pitch or colour criterion and without instrument: -1 means "not set" in
// these fields, while 0 is a real value.
LoiRecord LoiVide() {
  LoiRecord r{};
  r.AppliedInstrument = -1;
  r.TitleDisplayMode = 0;
  r.ShapeCriterion = r.PitchCriterion = r.ColorCriterion = -1;
  return r;
}

// Turns an instrument index of the score into that instrument's number. Invalid indexes give -1,
// so with three instruments both -1 and 7 yield -1 and compare as equal in MemesCriteresLoi.
int32_t NumeroInstrument(PartitionHandle score, int16_t n) {
  if (score == nullptr || n < 0 || n >= (*score)->instrumentCount || (*score)->instruments == nullptr)
    return -1;
  return (*score)->instruments[n].numero;
}

bool MemeMarques(Handle a, Handle b) {
  int32_t n = IxelGetHandleSize(a);
  if (n != IxelGetHandleSize(b)) return false;
  // Two empty lists match without their contents being read.
  return n == 0 || std::memcmp(*a, *b, static_cast<size_t>(n)) == 0;
}

// Compares by value what the objects hold. The two handles are cleared in local copies because
// equal objects can have different addresses there; grace notes and tag are then read from the
// originals. Marks are left to MemeMarques, which ScoreSuccesseurLoi calls separately.
bool MemeObjet(const ObjetPortee& a, const ObjetPortee& b) {
  ObjetPortee x = a, y = b;
  x.marques = y.marques = x.suite = y.suite = nullptr;
  return std::memcmp(&x, &y, sizeof x) == 0 &&
         std::memcmp(AppogiaturesLues(&a), AppogiaturesLues(&b), sizeof(Appogiature) * kAppogiaturesObjet) == 0 &&
         std::strncmp(TagObjet(&a), TagObjet(&b), kTailleTagObjet) == 0;
}

bool MemeSymbole(const EvenementRecord& a, const EvenementRecord& b) {
  EvenementRecord x = a, y = b;
  // Cached start and object slot are left out, so symbols that differ in nothing else still count
  // as the same.
  x.cachedStart = y.cachedStart = 0;
  x.objectSlot = y.objectSlot = 0;
  return std::memcmp(&x, &y, sizeof x) == 0;
}

// Compares raw indexes, unlike the number test in ScoreSuccesseurLoi. Two indexes that lead to the
// same instrument number pass that test but miss the instrument bonus here.
bool MemeInstrument(const LoiRecord& a, const LoiRecord& b) {
  return (a.IsDefaultInstrument && b.IsDefaultInstrument) || a.AppliedInstrument == b.AppliedInstrument;
}

// Ensures the staff has a rule; a first one is added with a free trigger.
void AssureLoi() {
  if ((*gEd.staff)->ruleCount > 0) return;
  const InstrumentRecord* ins = (*gEd.staff)->instrument;
  int16_t n = AjouteLoiSon(gEd.staff, ins ? ins->numero : 0, ins ? ins->source : 0);
  // When no sound rule could be added, a plain new rule is tried.
  if (n < 0) n = NouvelleLoi(gEd.staff);
  gEd.ligne = n;
  SetValeur(6, n);
}

std::string Texte(int16_t n) {
  char b[256];
  GetTexteItem(gEd.d, n, b, sizeof b);
  return b;
}
// Text without leading digits reads as 0, and the limit is applied before narrowing: "99999"
// becomes 10000 instead of wrapping in 16 bits.
int16_t Vitesse(int16_t n) {
  long v = std::strtol(Texte(n).c_str(), nullptr, 10);
  return static_cast<int16_t>(std::clamp<long>(v, -10000, 10000));
}
void SetTexte(int16_t n, const char* t) { SetTexteItem(gEd.d, n, t); }
void SetNombre(int16_t n, int32_t v) {
  char b[16];
  std::snprintf(b, sizeof b, "%d", static_cast<int>(v));
  SetTexte(n, b);
}

// The check boxes of the working copy: item, field.
struct Case {
  int16_t item;
  uint8_t LoiRecord::*champ;
};
// InjecteLoi fills all these boxes from the table. ClicItem uses it for 12, 30, 34 and 37; the
// others have side effects on other fields and get their own cases there.
constexpr Case kCases[] = {
    {12, &LoiRecord::IsContinueProcessing}, {17, &LoiRecord::IsAnyOctave},
    {18, &LoiRecord::IsKeyRelative},        {19, &LoiRecord::IsDifferentiateEnharmonics},
    {20, &LoiRecord::IsRootRelative},       {30, &LoiRecord::IsDefaultInstrument},
    {33, &LoiRecord::IsRootNote},           {34, &LoiRecord::IsSeparateBuffer},
    {37, &LoiRecord::IsOrnamentCriterionNotPlayed},
};

// The spelling kind of a note name for the criterion's accidental (none: the default spelling).
int16_t EpellationLoi(const LoiRecord& r) {
  // Indexed by the accidental: 0 gives 2, 2 gives 0, and 1, 3, 4 and 5 give themselves. Values
  // past the table fall back to 2.
  static const int16_t kGenres[] = {2, 1, 0, 3, 4, 5};
  return r.PitchCriterionAccidental < std::size(kGenres) ? kGenres[r.PitchCriterionAccidental] : 2;
}

// Left edges of the row's columns: continue arrow, bullet, title, pitch, colour, velocity,
// instrument.
constexpr int16_t kColonnesLoi[] = {2, 14, 26, 156, 246, 290, 350};

void DessineListeLois(DialogPtr d, int16_t) {
  if (gEd.liste != nullptr) DessineListe(d, gEd.liste);
}

// A column ends 4 pixels before the next one starts: column 3 runs from 156 to 242. The last
// column extends to the row's right edge, and a column with no width left is skipped.
void TexteColonne(const Rect& ligne, size_t k, const std::string& t) {
  Rect r = ligne;
  r.left = static_cast<int16_t>(ligne.left + kColonnesLoi[k]);
  if (k + 1 < std::size(kColonnesLoi)) r.right = static_cast<int16_t>(ligne.left + kColonnesLoi[k + 1] - 4);
  if (r.right > r.left && !t.empty()) DessineTexteCoupe(t.c_str(), &r);
}

void DessineLigneLoi(int16_t message, Boolean selected, Rect* rect, uint32_t cell, int16_t offset, int16_t length,
                     ListHandle list) {
  if ((message != kListDraw && message != kListHilite) || rect == nullptr || list == nullptr || gEd.staff == nullptr) {
    // Messages other than draw and highlight, and calls without a staff or rectangle, go to the
    // standard row handler.
    DessineLigneListeStd(message, selected, rect, cell, offset, length, list);
    return;
  }
  // The row number is in the low 16 bits of the cell and equals the rule index. The row is
  // computed from the live rule, not from the text stored in the list.
  const LigneLoi l = LigneListeLoi(gEd.staff, static_cast<int16_t>(cell & 0xFFFF));
  if ((*list)->drawingOn) DessineCelluleListe(list, cell, selected);
  ForeColor(l.doublon ? kRedColor : kBlackColor);
  if (l.suite) {
    // The arrow: a small right-pointing triangle.
    const int16_t y = static_cast<int16_t>((rect->top + rect->bottom) / 2), x = static_cast<int16_t>(rect->left + 3);
    // Four vertical strokes, each shorter at both ends: from y-3 to y+3 at the left, down to the
    // single point y at the right.
    for (int16_t i = 0; i < 4; ++i) {
      MoveTo(static_cast<int16_t>(x + i), static_cast<int16_t>(y - 3 + i));
      LineTo(static_cast<int16_t>(x + i), static_cast<int16_t>(y + 3 - i));
    }
  }
  if (l.utilisee) TexteColonne(*rect, 1, "\xE2\x80\xA2");
  TexteColonne(*rect, 2, l.titre);
  TexteColonne(*rect, 3, l.hauteur);
  // Colour 0 is shown as a message text, a positive one as a swatch 24 pixels wide, and a negative
  // one, meaning no colour criterion, leaves the column blank.
  if (l.couleur == 0) {
    TexteColonne(*rect, 4, GetChaineMessage(257));
  } else if (l.couleur > 0) {
    RGBColor c{};
    GetPaletteColor(l.couleur, &c);
    const Rect r{static_cast<int16_t>(rect->top + 3), static_cast<int16_t>(rect->left + kColonnesLoi[4]),
                 static_cast<int16_t>(rect->bottom - 3), static_cast<int16_t>(rect->left + kColonnesLoi[4] + 24)};
    RGBForeColor(&c);
    PaintRect(&r);
    ForeColor(kBlackColor);
    FrameRect(&r);
    // The swatch frame needed black, so the row's own colour is restored for the velocity and
    // instrument columns.
    ForeColor(l.doublon ? kRedColor : kBlackColor);
  }
  TexteColonne(*rect, 5, l.vitesse);
  TexteColonne(*rect, 6, l.instrument);
  ForeColor(kBlackColor);
}

// One row per rule, the selected rule's row selected.
void RemplitListeLois() {
  if (gEd.liste == nullptr || gEd.staff == nullptr) return;
  // Drawing is off while the rows are rebuilt, and the list is drawn once at the end.
  LSetDrawingMode(false, gEd.liste);
  while (NbLignesListe(gEd.liste) > 0) LDelRow(1, 0, gEd.liste);
  // Rows are added in rule order, which lets gEd.ligne serve both as list row and as rule index.
  for (int16_t i = 0; i < (*gEd.staff)->ruleCount; ++i) AjouteListeLigne(gEd.liste, GetLoiPortee(gEd.staff, i)->Title);
  LSetDrawingMode(true, gEd.liste);
  if (gEd.ligne >= 0) {
    SetListeSelection(gEd.liste, gEd.ligne);
    AutoScrollListe(gEd.liste);
  }
  DessineListe(gEd.d, gEd.liste);
}

void Recharge() {
  // The picture must be taken after the load; otherwise the main loop would see a difference at
  // once and reload again.
  InjecteLoi();
  gEd.cliche = gEd.copie;
  RemplitListeLois();
}

// A click on item n changes the working copy as its role says.
void ClicItem(int16_t n) {
  LoiRecord& r = gEd.copie;
  // The item still has its value from before the click, so the cases below set the field to the
  // opposite of what they read.
  auto coche = [&](int16_t item) { return Valeur(item) != 0; };
  switch (n) {
    // Items 13, 16, 23, 25 and 35 are shown ticked when their criterion is absent. Clicking a
    // ticked box therefore switches the criterion on, here with shape 0.
    case 13: r.ShapeCriterion = coche(13) ? 0 : -1; break;
    case 15: r.ShapeCriterion = static_cast<int16_t>(std::clamp(Valeur(15), 0, 27)); break;
    case 16: r.PitchCriterion = coche(16) ? 60 : -1; break;
    case 17: case 18: case 19:
      r.*(n == 17 ? &LoiRecord::IsAnyOctave : n == 18 ? &LoiRecord::IsKeyRelative
                                                      : &LoiRecord::IsDifferentiateEnharmonics) = !coche(n);
      // These options qualify a pitch, so a rule without one gets pitch 60.
      if (r.PitchCriterion < 0) r.PitchCriterion = 60;
      break;
    case 20:
      r.IsRootRelative = !coche(20);
      if (r.PitchCriterion < 0) r.PitchCriterion = 60;
      // Root-relative excludes the other four pitch options. Ticking item 33 does the reverse and
      // clears root-relative.
      if (r.IsRootRelative)
        r.IsDifferentiateEnharmonics = r.IsRootNote = r.IsAnyOctave = r.IsKeyRelative = 0;
      break;
    case 21: r.PitchCriterion = static_cast<int16_t>(std::clamp(Valeur(21), 0, 127)); break;
    case 23: r.ColorCriterion = coche(23) ? 0 : -1; break;
    case 25: r.IsVelocityCriterion = coche(25) ? 1 : 0; break;
    case 26: case 27: case 28: case 29:
      // Touching a velocity field turns the criterion on; the number itself is read later by
      // ExtraitLoi.
      r.IsVelocityCriterion = 1;
      break;
    case 33:
      r.IsRootNote = !coche(33);
      if (r.IsRootNote) r.IsRootRelative = 0;
      break;
    case 35: r.IsOrnamentCriterion = coche(35) ? 1 : 0; break;
    case 36: r.OrnamentCriterion = static_cast<int16_t>(Valeur(36)); r.IsOrnamentCriterion = 1; break;
    case 12: case 30: case 34: case 37:
      for (const Case& c : kCases)
        if (c.item == n) r.*c.champ = !coche(n);
      break;
    default:
      break;
  }
}

void SupprimeInutilisees() {
  // Goes from last to first so that a deletion does not shift the indexes still to be visited.
  for (int16_t i = static_cast<int16_t>((*gEd.staff)->ruleCount - 1); i >= 0; --i) {
    const LoiRecord* r = GetLoiPortee(gEd.staff, i);
    // Root rules stay even when no symbol uses them.
    if (r == nullptr || r->IsRootNote || r->IsRootRelative) continue;
    if (!LoiUtiliseeDansPortee(gEd.staff, i)) SupprimeLoi(gEd.staff, i);
  }
  // The row number is kept if it still exists. With row 5 selected and three rules left it becomes
  // 2, and with none left -1.
  if (gEd.ligne >= (*gEd.staff)->ruleCount) gEd.ligne = static_cast<int16_t>((*gEd.staff)->ruleCount - 1);
}

// A file path through the file dialogs; false when cancelled.
bool CheminFichier(bool enregistre, char* out, int32_t size) {
  StandardFileReply r{};
  int16_t ok;
  if (enregistre) {
    char nom[300];
    std::snprintf(nom, sizeof nom, "%s|%s.lex", GetChaineMessage(389),
                  StyledTextPlainPart((*gEd.staff)->name));
    ok = StandardPutFileDialog(Point{-1, -1}, nom, &r, false, nullptr, nullptr);
  } else {
    const OSType types[1] = {FourCC("LOIS")};
    ok = StandardFileDialog(Point{-1, -1}, GetChaineMessage(387), types, 1, &r, false, nullptr, nullptr);
  }
  // After a cancel the output buffer is left untouched.
  return ok && CheminReponse(r, out, size);
}

// Moves the symbols that saved rules played to the rules that took over from them.
void Retarget() {
  PorteeHandle staff = gEd.staff;
  const LoiRecord* sauvees = HandleData<LoiRecord>(gEd.sauvees);
  bool demande = false, oui = false;
  for (int32_t i = 0; i < (*staff)->eventCount; ++i) {
    EvenementRecord* ev = reinterpret_cast<EvenementRecord*>(*(*staff)->events) + i;
    // Events with a negative pitch are skipped.
    if (ev->pitch < 0) continue;
    int16_t successeurs[64];
    int n = 0;
    // Replays the saved rules in order, as they applied before the edit. Each matching rule adds
    // its successor, and the first match without continue processing ends the chain, even if it
    // has no successor. If rule 0 continues and rule 1 does not, a symbol matching both collects
    // up to two successors.
    for (int16_t k = 0; k < gEd.nbSauvees && n < 64; ++k) {
      ObjetPortee* slot = GetObjetSymbole(staff, i);
      if (!LoiCorrespondSymbole(staff, ev, slot, &sauvees[k], -1)) continue;
      int16_t s = SuccesseurLoi(staff, &sauvees[k]);
      if (s >= 0) successeurs[n++] = s;
      if (!sauvees[k].IsContinueProcessing) break;
    }
    if (n == 0) continue;
    // Asked once, at the first symbol that has a successor. A refusal leaves every symbol as it
    // was.
    if (!demande) {
      demande = true;
      oui = Rappels().question(kQuestionSuccesseurs, nullptr);
    }
    if (!oui) return;
    for (int k = 0; k < n; ++k) {
      // The event address is fetched again for each rule, because applying a rule may move the
      // block behind the handle.
      ev = reinterpret_cast<EvenementRecord*>(*(*staff)->events) + i;
      AppliqueLoiSymbole(staff, ev, GetObjetSymbole(staff, i), successeurs[k], ev->cachedStart);
    }
  }
}

}  // namespace

// Null while no editor is open.
DialogRecord* GetDialogueLois() { return gEd.d; }

// Tells whether two rules react to the same symbols, whatever they apply. Velocity limits,
// instrument and ornament count when their criterion is in use: with velocity off in both, limits
// 10-50 and 60-90 still match. Instruments are compared by number, not by index.
bool MemesCriteresLoi(PartitionHandle score, const LoiRecord* a, const LoiRecord* b) {
  if (a == nullptr || b == nullptr) return false;
  const bool velocite = a->IsVelocityCriterion == b->IsVelocityCriterion &&
                        (!a->IsVelocityCriterion || (a->MinVelocityCriterion == b->MinVelocityCriterion &&
                                                     a->MaxVelocityCriterion == b->MaxVelocityCriterion));
  const bool instrument = a->IsDefaultInstrument == b->IsDefaultInstrument &&
                          (a->IsDefaultInstrument ||
                           NumeroInstrument(score, a->AppliedInstrument) == NumeroInstrument(score, b->AppliedInstrument));
  const bool ornement = a->IsOrnamentCriterion == b->IsOrnamentCriterion &&
                        (!a->IsOrnamentCriterion || a->OrnamentCriterion == b->OrnamentCriterion);
  return a->ShapeCriterion == b->ShapeCriterion && a->PitchCriterion == b->PitchCriterion &&
         a->IsAnyOctave == b->IsAnyOctave && a->IsKeyRelative == b->IsKeyRelative &&
         a->IsDifferentiateEnharmonics == b->IsDifferentiateEnharmonics &&
         a->PitchCriterionAccidental == b->PitchCriterionAccidental && a->IsRootNote == b->IsRootNote &&
         a->IsRootRelative == b->IsRootRelative && a->ColorCriterion == b->ColorCriterion && velocite &&
         a->IsContinueProcessing == b->IsContinueProcessing && instrument && ornement;
}

LigneLoi LigneListeLoi(PorteeHandle staff, int16_t n) {
  LigneLoi l;
  const LoiRecord* r = staff != nullptr ? GetLoiPortee(staff, n) : nullptr;
  if (r == nullptr) return l;
  PartitionHandle score = (*staff)->score;
  l.suite = r->IsContinueProcessing != 0;
  l.utilisee = LoiUtiliseeDansPortee(staff, n);
  // The length is bounded because a title may fill its array without a terminating zero.
  l.titre = r->Title[0] != 0 ? std::string(r->Title, strnlen(r->Title, sizeof r->Title)) : "<--->";
  if (r->PitchCriterion >= 0) {
    char nom[32] = "";
    if (r->IsRootRelative) {
      // Shown as a distance from 60, so pitch 67 gives 7. Message 474 is the format string and has
      // to accept one integer.
      std::snprintf(nom, sizeof nom, GetChaineMessage(474), r->PitchCriterion - 60);
      l.hauteur = nom;
    } else if (r->IsAnyOctave) {
      // The octave is folded into 60 to 71 before naming: pitch 50 becomes 62.
      NomDeNoteUTF8(static_cast<int16_t>(60 + r->PitchCriterion % 12), EpellationLoi(*r), -3, nom);
      l.hauteur = std::string(nom) + GetChaineMessage(454);
    } else {
      NomDeNoteUTF8(r->PitchCriterion, EpellationLoi(*r), 99, nom);
      l.hauteur = nom;
    }
  }
  l.couleur = r->ColorCriterion;
  if (r->IsVelocityCriterion) {
    char v[32];
    std::snprintf(v, sizeof v, "%d-%d", r->MinVelocityCriterion, r->MaxVelocityCriterion);
    l.vitesse = v;
  }
  if (r->IsDefaultInstrument)
    l.instrument = GetChaineMessage(453);
  else if (r->AppliedInstrument < 0 || NumeroInstrument(score, r->AppliedInstrument) < 0)
    l.instrument = "???";
  else
    l.instrument = GetNomInstrument(score, r->AppliedInstrument);
  // Compares with every other rule until one matches. The test is symmetric, so both rules of a
  // pair are marked.
  for (int16_t k = 0; k < (*staff)->ruleCount && !l.doublon; ++k)
    l.doublon = k != n && MemesCriteresLoi(score, r, GetLoiPortee(staff, k));
  return l;
}

// Rates how well b can replace a. Different applied content or sound gives -1; otherwise each
// matching criterion sets a bit. A higher bit outweighs all lower ones together, so the order of
// weight is instrument, shape, pitch, colour, continue, velocity. A score of 0 still makes b
// acceptable.
int64_t ScoreSuccesseurLoi(PartitionHandle score, const LoiRecord* a, const LoiRecord* b) {
  if (a == nullptr || b == nullptr) return -1;
  bool sonOk = (a->IsDefaultInstrument && b->IsDefaultInstrument) ||
               (!a->IsDefaultInstrument && !b->IsDefaultInstrument &&
                ((a->AppliedInstrument < 0 && b->AppliedInstrument < 0) ||
                 (a->AppliedInstrument >= 0 && b->AppliedInstrument >= 0 &&
                  NumeroInstrument(score, a->AppliedInstrument) == NumeroInstrument(score, b->AppliedInstrument))));
  if (!sonOk || !MemeObjet(a->objetApplique, b->objetApplique) ||
      !MemeMarques(a->objetApplique.marques, b->objetApplique.marques) ||
      !MemeSymbole(a->applique, b->applique))
    return -1;
  int64_t s = 0;
  bool formes = a->ShapeCriterion == b->ShapeCriterion, ins = MemeInstrument(*a, *b);
  if (formes && ins) s += (1LL << 30) + (1LL << 29);
  else if (formes) s += 1LL << 29;
  else if (ins) s += 1LL << 30;
  // Two rules without pitch match here even if their other pitch options differ.
  bool hauteur = (a->PitchCriterion < 0 && b->PitchCriterion < 0) ||
                 (a->PitchCriterion == b->PitchCriterion && a->IsAnyOctave == b->IsAnyOctave &&
                  a->IsKeyRelative == b->IsKeyRelative &&
                  a->IsDifferentiateEnharmonics == b->IsDifferentiateEnharmonics &&
                  a->PitchCriterionAccidental == b->PitchCriterionAccidental &&
                  a->IsRootNote == b->IsRootNote && a->IsRootRelative == b->IsRootRelative);
  if (hauteur) s += 1LL << 28;
  if (a->ColorCriterion == b->ColorCriterion) s += 1LL << 27;
  if (a->IsContinueProcessing == b->IsContinueProcessing) s += 1LL << 26;
  // Velocity unused in both rules counts more than identical velocity ranges in both; a mixed pair
  // gets nothing.
  if (!a->IsVelocityCriterion && !b->IsVelocityCriterion) s += 1LL << 25;
  else if (a->IsVelocityCriterion && b->IsVelocityCriterion &&
           a->MinVelocityCriterion == b->MinVelocityCriterion &&
           a->MaxVelocityCriterion == b->MaxVelocityCriterion &&
           a->AppliedMinVelocity == b->AppliedMinVelocity && a->AppliedMaxVelocity == b->AppliedMaxVelocity)
    s += 1LL << 24;
  return s;
}

int16_t SuccesseurLoi(PorteeHandle staff, const LoiRecord* old) {
  int16_t meilleur = -1;
  int64_t score = -1;
  for (int16_t i = 0; staff && i < (*staff)->ruleCount; ++i) {
    int64_t s = ScoreSuccesseurLoi((*staff)->score, old, GetLoiPortee(staff, i));
    // The strict comparison keeps the first rule on a tie, and starting from -1 means rejected
    // rules cannot be chosen.
    if (s > score) {
      score = s;
      meilleur = i;
    }
  }
  return meilleur;
}

// Loads the selected rule into the working copy and the items. With no selection an empty rule is
// shown.
void InjecteLoi() {
  if (gEd.d == nullptr || gEd.staff == nullptr) return;
  int16_t n = (*gEd.staff)->ruleCount;
  if (gEd.ligne >= n) {
    IxelCollapse("InjecteLoi");
    gEd.ligne = static_cast<int16_t>(n - 1);
  }
  const LoiRecord* r = gEd.ligne >= 0 ? GetLoiPortee(gEd.staff, gEd.ligne) : nullptr;
  if (r) {
    // The old handles are released before the assignment overwrites them.
    LibereDonneesLoi(&gEd.copie);
    gEd.copie = *r;
    // The assignment copied the rule's handles as well; this gives the copy its own, so that
    // freeing the copy later leaves the rule intact.
    CopieDonneesPropres(&gEd.copie.objetApplique);
  } else {
    LibereDonneesLoi(&gEd.copie);
    gEd.copie = LoiVide();
  }
  const LoiRecord& c = gEd.copie;
  SetValeur(6, gEd.ligne);
  char titre[257];
  std::memcpy(titre, c.Title, 256);
  // The extra byte terminates a title that uses all 256 characters.
  titre[256] = 0;
  SetTexte(10, titre);
  SetValeur(11, c.TitleDisplayMode);
  for (const Case& k : kCases) SetValeur(k.item, c.*k.champ);
  SetValeur(13, c.ShapeCriterion < 0);
  SetValeur(15, c.ShapeCriterion < 0 ? 0 : c.ShapeCriterion);
  SetValeur(16, c.PitchCriterion < 0);
  SetValeur(21, c.PitchCriterion < 0 ? 60 : c.PitchCriterion);
  SetValeur(23, c.ColorCriterion < 0);
  SetValeur(24, c.ColorCriterion);
  SetValeur(25, !c.IsVelocityCriterion);
  SetNombre(26, c.MinVelocityCriterion);
  SetNombre(27, c.MaxVelocityCriterion);
  SetNombre(28, c.AppliedMinVelocity);
  SetNombre(29, c.AppliedMaxVelocity);
  SetValeur(31, c.AppliedInstrument);
  SetValeur(35, !c.IsOrnamentCriterion);
  SetValeur(36, c.OrnamentCriterion);
  Active(3, (*gEd.staff)->kind == kTypeReglesToujours);
  bool aDesLois = n > 0;
  for (int16_t item : {4, 7, 8, 32}) Active(item, aDesLois);
}

// Writes the working copy into the live rule. Title, display mode, velocities and instrument are
// read from the items here, since ClicItem has already put the other fields into the copy.
void ExtraitLoi() {
  if (gEd.d == nullptr || gEd.ligne < 0) return;
  LoiRecord* r = GetLoiPortee(gEd.staff, gEd.ligne);
  if (r == nullptr) return;
  LoiRecord& c = gEd.copie;
  std::snprintf(c.Title, sizeof c.Title, "%s", Texte(10).c_str());
  c.TitleDisplayMode = Valeur(11);
  c.MinVelocityCriterion = Vitesse(26);
  c.MaxVelocityCriterion = Vitesse(27);
  c.AppliedMinVelocity = Vitesse(28);
  c.AppliedMaxVelocity = Vitesse(29);
  c.AppliedInstrument = static_cast<int16_t>(Valeur(31));
  // Both handles must be saved before the structure assignment replaces them with those of the
  // copy.
  Handle marques = r->objetApplique.marques;
  Handle suite = r->objetApplique.suite;
  *r = c;
  // The editor leaves grace notes and tag as the rule had them.
  r->objetApplique.suite = suite;
  // The rule keeps its own mark list; the copy's goes in when it changed.
  if (!MemeMarques(marques, c.objetApplique.marques)) {
    if (marques) IxelDisposeHandle(marques);
    // The rule receives a duplicate, so rule and copy can each free their own list.
    r->objetApplique.marques = c.objetApplique.marques
                                   ? IxelHandToHand(c.objetApplique.marques, FourCC("tmrk"))
                                   : nullptr;
  } else {
    r->objetApplique.marques = marques;
  }
}

// Least form: no note head or ornament in the list's rows and no drag of rows; the title display
//   mode popup and question 496, the shape scroll bar, the colour grid (24), the note-name field
//   (22), the instrument popup (31) and the applied-symbol editor (32) are values only; no undo
//   step at opening, no enlarged or remembered size, no `RecalculeDocument` or palette update after
//   closing. `ChoisitInstrumentLoi` is missing. Dialog 1096 has 48 items, the Dialog Manager keeps
//   40 (the size box and column markers are dropped).
bool DialogueLoisPortee(DocumentPartition*, PorteeHandle staff) {
  if (staff == nullptr || gEd.d != nullptr) return false;
  DialogPtr d = IxelNewDialog(kDialogue);
  if (d == nullptr) return false;
  SetDialogCancelItem(d, 2);
  // The rules are duplicated before any edit. The editor state must also be filled before the list
  // is created, because the list callbacks read gEd.
  gEd = Editeur{d, staff, DupliqueLoisPortee(staff), (*staff)->ruleCount, LoiVide(), LoiVide(),
                static_cast<int16_t>((*staff)->ruleCount > 0 ? 0 : -1), nullptr};
  // A staff without a name leaves the dialog its own title.
  const char* nom = StyledTextPlainPart((*staff)->name);
  if (nom != nullptr && nom[0] != 0) SetWTitleText(&d->window, nom);
  gEd.liste = CreeListeItem(d, 6, DessineListeLois, DessineLigneLoi, nullptr, nullptr, nullptr);
  Recharge();
  int16_t hit = 0;
  while (hit != 1 && hit != 2) {
    hit = IxelModalDialogStep(d);
    // A step that returns no item closes the dialog like Cancel.
    if (hit <= 0) hit = 2;
    if (hit == 1 || hit == 2) break;
    // The other actions expect a rule to exist. Item 9 adds one itself and would otherwise end up
    // with two on an empty staff.
    if (hit != 9) AssureLoi();
    switch (hit) {
      case 3:
        if ((*staff)->kind == kTypeReglesToujours) {
          LibereLoisPortee(staff);
          const InstrumentRecord* ins = (*staff)->instrument;
          CreeLoisPercussionDefaut(staff, ins ? ins->source : 0, -1);
          gEd.ligne = static_cast<int16_t>((*staff)->ruleCount > 0 ? 0 : -1);
          Recharge();
        }
        break;
      case 4: {
        // Brings text still in the fields into the rule, so that the exported file contains it.
        ExtraitLoi();
        char chemin[1100];
        if (CheminFichier(true, chemin, sizeof chemin)) ExporteLoisFichier(staff, chemin);
        break;
      }
      case 5: {
        char chemin[1100];
        if (CheminFichier(false, chemin, sizeof chemin) &&
            ImporteLoisFichier(staff, chemin) == kLoisImportees) {
          gEd.ligne = static_cast<int16_t>((*staff)->ruleCount > 0 ? 0 : -1);
          Recharge();
        }
        break;
      }
      case 6: {
        // Must run before the selection changes, or the typed text would go to the newly selected
        // rule.
        ExtraitLoi();
        Point ou{};
        GetMouse(&ou);
        if (gEd.liste != nullptr) {
          ClicListe(gEd.liste, 6, false, ou);
          SetValeur(6, GetListeSelection(gEd.liste));
        }
        // With three rules the row is kept between -1 and 2.
        gEd.ligne = static_cast<int16_t>(std::clamp<int32_t>(Valeur(6), -1, (*staff)->ruleCount - 1));
        Recharge();
        break;
      }
      case 7:
        ExtraitLoi();
        SupprimeInutilisees();
        // Rows may now stand for other rules. Without this reload, the ExtraitLoi after the switch
        // would write the old copy over whichever rule took its place.
        Recharge();
        break;
      case 8:
        if (gEd.ligne >= 0) {
          SupprimeLoi(staff, gEd.ligne);
          // The selection moves to the row above. Deleting row 0 keeps row 0 while rules remain,
          // and otherwise gives -1.
          gEd.ligne = static_cast<int16_t>(gEd.ligne > 0 ? gEd.ligne - 1 : ((*staff)->ruleCount > 0 ? 0 : -1));
          Recharge();
        }
        break;
      case 9: {
        ExtraitLoi();
        const InstrumentRecord* ins = (*staff)->instrument;
        int16_t n = AjouteLoiSon(staff, ins ? ins->numero : 0, ins ? ins->source : 0);
        if (n < 0) n = NouvelleLoi(staff);
        // If no rule could be added, the previous selection stays.
        if (n >= 0) gEd.ligne = n;
        Recharge();
        break;
      }
      default:
        ClicItem(hit);
        break;
    }
    // Every change of the working copy reaches the rule and reloads the items.
    ExtraitLoi();
    // A click in the list reloads even without a change.
    if (std::memcmp(&gEd.copie, &gEd.cliche, sizeof gEd.copie) != 0 || hit == 6) Recharge();
  }
  bool ok = hit == 1;
  if (ok) {
    ExtraitLoi();
    // Compares the saved rules with the final ones, so it comes after the last ExtraitLoi and
    // before the saved table is freed.
    Retarget();
    EngineMarkPartSungDirty(staff);
    LibereTableLois(gEd.sauvees, gEd.nbSauvees);
    AfficheNomsLoisPortee(staff);
  } else {
    // The edited rules are dropped and the staff takes over the saved table, which must then not
    // be freed here. Symbols need no repair, since Retarget runs on OK alone.
    LibereLoisPortee(staff);
    (*staff)->rules = gEd.sauvees;
    (*staff)->ruleCount = gEd.nbSauvees;
  }
  LibereDonneesLoi(&gEd.copie);
  if (gEd.liste != nullptr) DisposeListe(&gEd.liste);
  IxelDisposeDialog(d);
  // Clearing the state allows the editor to open again and keeps ResetEditeurLois from freeing a
  // table that was released or now belongs to the staff.
  gEd = Editeur{};
  return ok;
}
