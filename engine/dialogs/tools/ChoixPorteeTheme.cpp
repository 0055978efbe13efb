// Dialog 1083: the tune staff among the candidates, each scored, one of them heard at a time.
#include "engine/dialogs/tools/ChoixPorteeTheme.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/editing/Editing.h"
#include "engine/dynamics/ObjetsNuances.h"
#include "engine/files/ScoreFiles.h"
#include "engine/playback/Playback.h"
#include "engine/selection/Selection.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/utils/EngineUtils.h"
#include "engine/dialoghelpers/ListesDialogue.h"
#include "engine/editing/EditionParoles.h"
#include "engine/editing/LignesParoles.h"
#include "engine/files/OrdreLecture.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/layout/MiseEnPage.h"
#include "engine/playback/Lecteur.h"
#include "engine/score/Groupes.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/TempsEvenements.h"
#include "engine/score/TimeModel.h"
#include "engine/stafftypes/PorteesChantees.h"
#include "engine/text/OSTTEXT.h"
#include "engine/score/Document.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

enum : int16_t { kThOK = 1, kThAnnuler = 2, kThListe = 3, kThParoles = 4, kThEcoute = 5, kThStop = 6 };
constexpr int16_t kDialogueTheme = 1083;
constexpr size_t kNomMaxTheme = 200, kParolesMaxTheme = 229;

// The state shared between the dialog loop, its list callbacks and the two listening functions.
// ChoisitPorteeTheme clears it on opening and again on closing.
struct EtatTheme {
  ListHandle liste = nullptr;
  bool joue = false;  // the dialog's own playback runs
} gTheme;
void ResetTheme() { gTheme = EtatTheme{}; }
[[maybe_unused]] const bool kThemeReset = RegisterStateReset(StateLayer::kEngine, ResetTheme);

void DessineListeTheme(DialogPtr d, int16_t) {
  if (gTheme.liste != nullptr) DessineListe(d, gTheme.liste);
}

Boolean FiltreTheme(DialogPtr, EventRecord* event, int16_t*) {
  return gTheme.liste != nullptr && event != nullptr && GereClavierListe(gTheme.liste, event);
}

// The candidate's staff selected from its first note to the score's end, and played.
void EcouteCandidat(PartitionHandle score, PorteeHandle staff) {
  // Whatever is playing stops before the selection changes, which lets the dialog call this again
  // to switch from one candidate to another.
  StoppeLecture(1, 0);
  int32_t debut = 0;
  // Events with a negative pitch are passed over. A staff without notes is played from time 0.
  for (int32_t i = 0; i < (*staff)->eventCount; ++i)
    if (reinterpret_cast<const EvenementRecord*>(*(*staff)->events)[i].pitch >= 0) {
      debut = GetDebutEvenement(staff, i);
      break;
    }
  // The start of the measure numbered measureCount serves as the end of the score; the maximum
  // keeps a negative count out.
  const int32_t fin = GetTempsDebutMesure(score, std::max<int16_t>((*score)->measureCount, 0));
  const int16_t index = GetIndexPortee(score, staff);
  DocumentPartition* doc = (*score)->document;
  // A document takes the selection and starts playback itself. A score without one has its
  // selection fields written directly and is played as a bare score.
  if (doc != nullptr) {
    SetScoreSelection(doc, index, debut, fin, index, 0);
    gTheme.joue = DemarreLecture(doc);
  } else {
    (*score)->firstSelectedStaff = (*score)->lastSelectedStaff = index;
    (*score)->selectionStart = debut;
    (*score)->selectionEnd = fin;
    gTheme.joue = DemarreLecturePartition(score, 1);
    if (gTheme.joue) StoppeLectureAuCurseur();
  }
}

// Stops playback if the dialog started it, and leaves any other alone.
void ArreteEcoute() {
  if (gTheme.joue) StoppeLecture(1, 0);
  gTheme.joue = false;
}

}  // namespace

// The row's text: the staff's name, a space, then one star per 1000 points up to five. 3400 points
// give three stars, 9000 give five and 999 none. A staff that already holds text blocks gets no
// stars whatever its score.
std::string LigneCandidatTheme(PorteeHandle staff, int32_t points) {
  std::string nom = staff != nullptr ? GetNomPortee(staff) : "";
  if (nom.size() > kNomMaxTheme) {
    // The limit is in bytes, so the cut moves back to the start of a character rather than leaving
    // half of one.
    size_t n = kNomMaxTheme;
    while (n > 0 && (static_cast<unsigned char>(nom[n]) & 0xC0) == 0x80) --n;
    nom.resize(n);
  }
  if (nom.empty()) nom = "<...>";
  nom += ' ';
  const bool paroles = staff != nullptr && NbBlocsTexte(staff) > 0;
  if (!paroles && points >= 1000) nom.append(static_cast<size_t>(std::min<int32_t>(points / 1000, 5)), '*');
  return nom;
}

// Joins the plain text of the blocks of that type with spaces. A control character becomes a space
// unless one has just been written, so a "\r\n" pair makes a single space. The dots are added in
// every case: a staff without such blocks gives "..." alone.
std::string ExtraitLigneTheme(PorteeHandle staff, int16_t line) {
  std::string t;
  for (int16_t i = 0; staff != nullptr; ++i) {
    const BlocTexte* b = GetBlocTexte(staff, i);
    if (b == nullptr) break;
    if (b->type != line) continue;
    char texte[512] = "";
    GetTextBlockPlainIndex(staff, i, texte, nullptr);
    if (!t.empty()) t += ' ';
    t += texte;
  }
  std::string sortie;
  for (const char c : t) {
    const bool controle = static_cast<unsigned char>(c) < 32;
    if (controle) {
      if (sortie.empty() || sortie.back() != ' ') sortie += ' ';
    } else {
      sortie += c;
    }
  }
  if (sortie.size() > kParolesMaxTheme) {
    // Moves back to a character boundary as for the name. With the dots the result is at most 232
    // bytes.
    size_t n = kParolesMaxTheme;
    while (n > 0 && (static_cast<unsigned char>(sortie[n]) & 0xC0) == 0x80) --n;
    sortie.resize(n);
  }
  return sortie + "...";
}

// Gathers the staves that pass the filter and have an acceptable score, then lets the user choose
// among them. A single candidate is returned at once, without the dialog and without an undo step
// even when `undo` is set. Null stands for no candidate, Cancel, or a dialog that did not open.
PorteeHandle ChoisitPorteeTheme(PartitionHandle score, PorteeHandle source, int16_t line,
                                bool (*filter)(PorteeHandle), bool undo) {
  if (score == nullptr || *score == nullptr || (*score)->staves == nullptr) return nullptr;
  std::vector<PorteeHandle> candidats;
  std::vector<int32_t> points;
  size_t meilleur = 0;
  for (int16_t i = 0; i < (*score)->staffCount; ++i) {
    PorteeHandle s = (*score)->staves[i];
    // The source is left out, so a text line cannot be moved onto itself. A given filter replaces
    // the usual test rather than adding to it.
    if (s == nullptr || s == source || !(filter != nullptr ? filter(s) : EstPorteeThemePossible(s))) continue;
    const int32_t v = ScorePorteeTheme(score, s, source);
    // -9999999 and below means the staff is ruled out, however few candidates remain.
    if (v <= -9999999) continue;
    // Compared before the staff is added, so the size is the index it is about to take. The strict
    // comparison keeps the first of equals: scores 500, 1200, 1200 select index 1.
    if (candidats.empty() || v > points[meilleur]) meilleur = candidats.size();
    candidats.push_back(s);
    points.push_back(v);
  }
  if (candidats.size() < 2) return candidats.empty() ? nullptr : candidats[0];
  DialogPtr d = OuvreDialog(kDialogueTheme);
  if (d == nullptr) return nullptr;
  SetDialogDefaultItem(d, kThOK);
  SetDialogCancelItem(d, kThAnnuler);
  DocumentPartition* doc = (*score)->document;
  if (doc != nullptr && doc->title[0] != 0) SetWTitleUTF8(&d->window, doc->title);
  gTheme = EtatTheme{};
  gTheme.liste = CreeListeItem(d, kThListe, DessineListeTheme, nullptr, nullptr, nullptr, nullptr);
  for (size_t i = 0; i < candidats.size(); ++i)
    AjouteListeLigneConv(gTheme.liste, LigneCandidatTheme(candidats[i], points[i]).c_str());
  LSetDrawingMode(true, gTheme.liste);
  SetListeSelection(gTheme.liste, static_cast<int16_t>(meilleur));
  DefFiltreTouchesDialogue(d, FiltreTheme);
  SetTexteItemUTF(d, kThParoles, source != nullptr ? ExtraitLigneTheme(source, line).c_str() : "");
  // The play range: the selection while the dialog plays.
  PartitionRecord& p = **score;
  // Listening borrows the score's own play mode and selection, so both are noted here and put back
  // after the loop.
  const uint8_t mode = p.playbackOptions[OptionModePlageLecture];
  const int32_t bornes[4] = {p.selectionStart, p.selectionEnd, p.firstSelectedStaff, p.lastSelectedStaff};
  p.playbackOptions[OptionModePlageLecture] = 1;
  ActiveItem(d, kThStop, 0);
  int16_t item = 0, ligne = static_cast<int16_t>(meilleur);
  for (;;) {
    // Playback can end by itself while the dialog waits, so the flag is checked against the player
    // before the Stop button is set.
    if (gTheme.joue && !EstPartitionJouee(score)) gTheme.joue = false;
    ActiveItem(d, kThStop, gTheme.joue ? 1 : 0);
    // From here a pass can start, stop or switch the playback; the button's state follows on the
    // next pass.
    item = DialogueModal(d);
    if (item <= 0 || item == kThOK || item == kThAnnuler) break;
    if (item == kThListe) {
      Point ou{};
      GetMouse(&ou);
      if (ClicListe(gTheme.liste, kThListe, false, ou)) {
        item = kThOK;
        break;
      }
    }
    const int16_t row = GetListeSelection(gTheme.liste);
    if (item == kThEcoute && row >= 0 && row < static_cast<int16_t>(candidats.size())) {
      EcouteCandidat(score, candidats[static_cast<size_t>(row)]);
    } else if (item == kThStop) {
      ArreteEcoute();
    } else if (row >= 0 && row != ligne && gTheme.joue && row < static_cast<int16_t>(candidats.size())) {
      // Moving to another row while a candidate is heard switches to the new one. In silence a
      // change of row plays nothing.
      EcouteCandidat(score, candidats[static_cast<size_t>(row)]);
    }
    // Remembers the row so that the next pass can tell a real change from a mere click on the same
    // one.
    if (row >= 0) ligne = row;
  }
  const int16_t row = GetListeSelection(gTheme.liste);
  // Playback stops before the mode and bounds are restored, because it was started on the range
  // set by EcouteCandidat.
  ArreteEcoute();
  (*score)->playbackOptions[OptionModePlageLecture] = mode;
  (*score)->selectionStart = bornes[0];
  (*score)->selectionEnd = bornes[1];
  (*score)->firstSelectedStaff = bornes[2];
  (*score)->lastSelectedStaff = bornes[3];
  DefFiltreTouchesDialogue(d, nullptr);
  DisposeListe(&gTheme.liste);
  FermeDialog(d);
  gTheme = EtatTheme{};
  if (item != kThOK || row < 0 || row >= static_cast<int16_t>(candidats.size())) return nullptr;
  // Recorded on OK, before the caller changes anything. The listening left nothing to undo, the
  // selection having been put back.
  if (undo && doc != nullptr) EngineRememberUndoStep(doc, 512, 109, 0);
  return candidats[static_cast<size_t>(row)];
}

namespace {

// Null when the staff has no score, which callers take as nothing to record or refresh.
DocumentPartition* DocumentDe(PorteeHandle staff) {
  PartitionHandle score = (*staff)->score;
  return score != nullptr ? (*score)->document : nullptr;
}

// The source's blocks of that kind, with their texts copied (the target's list may move).
struct BlocCopie {
  BlocTexte bloc;
  std::string texte;
};
std::vector<BlocCopie> BlocsDeType(PorteeHandle staff, int32_t kind) {
  std::vector<BlocCopie> v;
  for (int16_t i = 0; i < (*staff)->textBlockCount; ++i) {
    const BlocTexte* b = GetBlocTexte(staff, i);
    if (b == nullptr || b->type != kind) continue;
    BlocCopie c{*b, std::string()};
    // The length is bounded by the handle's size, so a text without an ending zero is not read
    // past its memory.
    if (b->texte != nullptr) c.texte.assign(*b->texte, strnlen(*b->texte, static_cast<size_t>(IxelGetHandleSize(b->texte))));
    // The copied record would otherwise share the source's text handle, which is no longer good
    // once the source's blocks are deleted. The text travels in the string instead.
    c.bloc.texte = nullptr;
    v.push_back(c);
  }
  return v;
}

}  // namespace

bool TransfereParoles(PorteeHandle source, int16_t line, bool keep) {
  if (source == nullptr || *source == nullptr || (*source)->score == nullptr) return false;
  PartitionHandle score = (*source)->score;
  // `undo` is false here because the step is recorded below, which also covers the single
  // candidate returned without a dialog.
  PorteeHandle target = ChoisitPorteeTheme(score, source, line, nullptr, false);
  if (target == nullptr || target == source) return false;
  // One undo step also when a single candidate was taken without the dialog.
  DocumentPartition* doc = DocumentDe(source);
  if (doc != nullptr) EngineRememberUndoStep(doc, 512, 109, 0);
  const int32_t kind = line == 1 ? BlocTexteParoles : BlocTexteAccords;
  const std::vector<BlocCopie> blocs = BlocsDeType(source, kind);
  // The target's own blocks of this kind go first, so the transfer replaces its text instead of
  // mixing the two.
  DeleteTextBlockByKey(target, kind);
  if (line == 1) {
    // The menu uses this same call to turn lyrics on and off, so it is made here just when they
    // are off.
    if (!(*target)->lyricsFlag) BasculeChantPortee(target, true);
    LigneTextePortee* de = GetSousRecordPortee(source, 1);
    LigneTextePortee* vers = GetSousRecordPortee(target, 1);
    if (de != nullptr && vers != nullptr && de != vers) {
      // For lyrics the style and alignment alone are taken over and the target keeps the rest of
      // its line record. The chord line below is copied whole.
      vers->style = de->style;
      vers->alignement = de->alignement;
    }
  } else {
    // The chord-name line: its settings and its flags, cleared on the source when moved.
    (*target)->secondTextLine = 1;
    (*target)->fichier.IsChord = 1;
    LigneTextePortee* de = GetSousRecordPortee(source, 2);
    LigneTextePortee* vers = GetSousRecordPortee(target, 2);
    if (de != nullptr && vers != nullptr && de != vers) *vers = *de;
    if (!keep) {
      (*source)->secondTextLine = 0;
      (*source)->fichier.IsChord = 0;
    }
  }
  // A target without voice settings gets a copy of the source's in a handle of its own. If the
  // source has none or the copy fails, new ones are created. Existing settings are left as they
  // are.
  if ((*target)->voiceParams == nullptr) {
    if ((*source)->voiceParams != nullptr) {
      (*target)->voiceParams = IxelHandToHand((*source)->voiceParams, IxelGetHandleTag((*source)->voiceParams));
      (*target)->voiceParamsMade = (*target)->voiceParams != nullptr ? 1 : 0;
    }
    if ((*target)->voiceParams == nullptr) CreeParamVoixPortee(target);
  }
  for (const BlocCopie& c : blocs) SetTextBlock(target, -1, &c.bloc, c.texte.c_str());
  if (keep) {
    // When copying, the source is untouched and the target alone is rebuilt and marked. When
    // moving, both staves need it.
    if (line == 1) {
      ReconstruitLigneParoles(target, 1);
      EngineMarkPartSungDirty(target);
      EngineRafraichitPaletteTemps();
    }
  } else {
    // Done after the copies are written. The sung flag is then worked out again, since the source
    // has lost its text.
    DeleteTextBlockByKey(source, kind);
    (*source)->sung = EstPorteeChantable(source) ? 1 : 0;
    if (line == 1) {
      ReconstruitLigneParoles(source, 1);
      ReconstruitLigneParoles(target, 1);
      EngineMarkPartSungDirty(source);
      EngineMarkPartSungDirty(target);
    }
  }
  // The chord line is updated on the target, whether the text was copied or moved.
  if (line != 1) EngineMajLigneAccordsPortee(target);
  CalculeNbLignesParoles(score);
  if (doc != nullptr) EngineActiveDocument(doc, target);
  return true;
}

namespace {

// Indexed by item number less one; 0 makes a separator. Item 2 takes message 333, and items 1 and
// 12 are separators. The order must match the cases of TraiteMenuParoles.
constexpr int16_t kMessagesParoles[kItemsMenuParoles] = {0, 333, 129, 128, 334, 340, 337, 701, 338, 339, 335, 0};

// The staff and the following staves of its group.
std::vector<PorteeHandle> StaffEtGroupe(PorteeHandle staff) {
  std::vector<PorteeHandle> v{staff};
  // The cap of 4096 staves ends the walk if the group's links should ever form a loop.
  for (PorteeHandle s = GetPorteeSuivanteGroupe(staff); s != nullptr && v.size() < 4096; s = GetPorteeSuivanteGroupe(s))
    v.push_back(s);
  return v;
}

}  // namespace

void AjouteItemsMenuParoles(PorteeHandle staff, void* menu) {
  if (staff == nullptr || *staff == nullptr || menu == nullptr) return;
  MenuRef m = static_cast<MenuRef>(menu);
  const bool paroles = (*staff)->lyricsFlag != 0;
  const ReglagesFichierPortee& f = (*staff)->fichier;
  // The items go after those already in the menu. With 5 present, premier is 6 and item 2 of the
  // block stands at 6 + 2 - 1 = 7.
  const int16_t premier = static_cast<int16_t>(CountMenuItems(m) + 1);
  for (int32_t n = 1; n <= kItemsMenuParoles; ++n) {
    const int16_t item = static_cast<int16_t>(premier + n - 1);
    if (kMessagesParoles[n - 1] == 0) {
      AppendMenu(m, "-");
      DisableMenuItem(m, item);
      continue;
    }
    AppendMenuItemTextUTF8(m, GetChaineMessage(kMessagesParoles[n - 1]));
    // Item 2 turns the lyrics on, so it is always enabled; the others need a staff that already
    // has them.
    bool actif = n == 2 || paroles;
    // Item 11 is also disabled while IsEngraverActif holds for the staff.
    if (n == 11 && paroles && IsEngraverActif((*staff)->score, staff)) actif = false;
    if (actif) EnableMenuItem(m, item);
    else DisableMenuItem(m, item);
    if (n == 2) CheckItem(m, item, paroles);
    if (n == 3) CheckItem(m, item, f.IsLyricsAutoFormat != 0);
    if (n == 11) CheckItem(m, item, f.LyricsNumberOfLines != 0);
  }
}

// Runs the chosen item and returns true when it belonged to this block, even if it did nothing.
// Cases that end with break share the refresh at the bottom; those that return do without it.
bool TraiteMenuParoles(PorteeHandle staff, int32_t* item) {
  if (item == nullptr) return false;
  // An item outside the block is lowered by the block's length and false returned, so the caller
  // can test the next block from 1: kItemsMenuParoles + 3 becomes 3.
  if (*item < 1 || *item > kItemsMenuParoles) {
    *item -= kItemsMenuParoles;
    return false;
  }
  if (staff == nullptr || *staff == nullptr) return true;
  DocumentPartition* doc = DocumentDe(staff);
  PartitionHandle score = (*staff)->score;
  switch (*item) {
    case 2:
      EngineRememberUndoStepForPart(staff, 186);
      // The undo step comes first, then each staff of the group is switched from its own state.
      for (PorteeHandle s : StaffEtGroupe(staff)) BasculeChantPortee(s, true);
      break;
    case 3: {
      EngineRememberUndoStepForPart(staff, 189);
      // Worked out once from the clicked staff and given to the whole group, so that its staves
      // end up alike even if they differed.
      const uint8_t option = (*staff)->fichier.IsLyricsAutoFormat ? 0 : 1;
      for (PorteeHandle s : StaffEtGroupe(staff)) (*s)->fichier.IsLyricsAutoFormat = option;
      break;
    }
    case 4:
      // Index -1 names no particular block. The release is done when the editor returns true.
      if (EditeParolesPortee(staff, 1, -1)) LibereParolesPortee(staff);
      break;
    case 5:
      EngineRememberUndoStepForPart(staff, 107);
      // The score's computed data is invalidated before the lyrics are deleted from the group's
      // staves.
      if (score != nullptr) InvalideCalculsPartition(score, 3);
      for (PorteeHandle s : StaffEtGroupe(staff)) {
        DeleteTextBlockByKey(s, BlocTexteParoles);
        EngineMarkPartSungDirty(s);
      }
      break;
    case 6:
      EngineRememberUndoStepForPart(staff, 110);
      // The document is refreshed for the staves whose measures were really widened, hence the
      // return instead of the shared refresh.
      for (PorteeHandle s : StaffEtGroupe(staff))
        if (ElargitMesuresParoles(false, s, 1) && doc != nullptr) EngineActiveDocument(doc, s);
      return true;
    // Items 7 and 8 differ by the last argument: copy, then move. TransfereParoles records its own
    // undo step once a target is known, so none is taken here.
    case 7: TransfereParoles(staff, 1, true); return true;
    case 8: TransfereParoles(staff, 1, false); return true;
    case 9: ExporteParolesTexte(staff, 1); return true;
    case 10:
      ImporteParolesTexte(staff, 1);
      EngineMarkPartSungDirty(staff);
      EngineRafraichitPaletteTemps();
      return true;
    case 11: {
      EngineRememberUndoStepForPart(staff, 108);
      for (PorteeHandle s : StaffEtGroupe(staff)) {
        // Flips the low bit of each staff's own value: 0 becomes 1 and 1 becomes 0. The old value
        // is kept because a staff that goes from 1 to 0 is not widened.
        const uint8_t avant = (*s)->fichier.LyricsNumberOfLines;
        (*s)->fichier.LyricsNumberOfLines = static_cast<uint8_t>(avant ^ 1);
        if (avant != 1 && ElargitMesuresParoles(false, s, 1) && doc != nullptr) EngineActiveDocument(doc, s);
      }
      return true;
    }
    // Reached by the separators, which need no action but still belong to this block.
    default: return true;
  }
  if (doc != nullptr) EngineActiveDocument(doc, staff);
  return true;
}
