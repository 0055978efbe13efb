// Dialog 1083: the tune staff among the candidates, each scored, one of them heard at a time.
#include "engine/tools/dialogs/ChoixPorteeTheme.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/dialoghelpers/DialogHelpers.h"
#include "engine/editing/Editing.h"
#include "engine/hooks/Hooks.h"
#include "engine/playback/Playback.h"
#include "engine/score/Score.h"
#include "engine/selection/Selection.h"
#include "engine/text/Text.h"
#include "engine/utils/EngineUtils.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

enum : int16_t { kThOK = 1, kThAnnuler = 2, kThListe = 3, kThParoles = 4, kThEcoute = 5, kThStop = 6 };
constexpr int16_t kDialogueTheme = 1083;
// Both limits count UTF-8 bytes, not characters.
constexpr size_t kNomMaxTheme = 200, kParolesMaxTheme = 229;

// Shared by the dialog's callbacks, which receive no context of their own. The list is null
// outside a running dialog, hence the null tests in the callbacks.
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
  StoppeLecture(1, 0);
  int32_t debut = 0;
  // Looks for the first event with a pitch of 0 or more, so leading events with a negative pitch
  // are skipped. A staff without such an event plays from time 0.
  for (int32_t i = 0; i < (*staff)->eventCount; ++i)
    if (reinterpret_cast<const EvenementRecord*>(*(*staff)->events)[i].pitch >= 0) {
      debut = GetDebutEvenement(staff, i);
      break;
    }
  const int32_t fin = GetTempsDebutMesure(score, std::max<int16_t>((*score)->measureCount, 0));
  const int16_t index = GetIndexPortee(score, staff);
  DocumentPartition* doc = (*score)->document;
  if (doc != nullptr) {
    // Playback is limited to this selection because ChoisitPorteeTheme sets the play range option
    // to 1 while the dialog is open. Without a document the same bounds are written straight into
    // the score.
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

void ArreteEcoute() {
  // Only playback started by this dialog is stopped here; EcouteCandidat, in contrast, stops
  // whatever is playing before it starts.
  if (gTheme.joue) StoppeLecture(1, 0);
  gTheme.joue = false;
}

}  // namespace

std::string LigneCandidatTheme(PorteeHandle staff, int32_t points) {
  std::string nom = staff != nullptr ? GetNomPortee(staff) : "";
  if (nom.size() > kNomMaxTheme) {
    // The cut moves back while the first dropped byte is a continuation byte (10xxxxxx), so no
    // character is split: if byte 200 is the second byte of a two-byte letter, the name is cut to
    // 199 bytes.
    size_t n = kNomMaxTheme;
    while (n > 0 && (static_cast<unsigned char>(nom[n]) & 0xC0) == 0x80) --n;
    nom.resize(n);
  }
  if (nom.empty()) nom = "<...>";
  nom += ' ';
  const bool paroles = staff != nullptr && NbBlocsTexte(staff) > 0;
  // One star for each full thousand points, five at most: 3500 gives three, 12000 gives five, 999
  // none. A staff that has text blocks gets no stars, whatever its score.
  if (!paroles && points >= 1000) nom.append(static_cast<size_t>(std::min<int32_t>(points / 1000, 5)), '*');
  return nom;
}

std::string ExtraitLigneTheme(PorteeHandle staff, int16_t line) {
  std::string t;
  // Blocks are read by index until GetBlocTexte returns null; those of another type are passed
  // over without ending the walk.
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
    // A run of control characters becomes a single space, so a return and line feed between two
    // words leave one space. Spaces already in the text are kept as they are.
    if (controle) {
      if (sortie.empty() || sortie.back() != ' ') sortie += ' ';
    } else {
      sortie += c;
    }
  }
  if (sortie.size() > kParolesMaxTheme) {
    size_t n = kParolesMaxTheme;
    while (n > 0 && (static_cast<unsigned char>(sortie[n]) & 0xC0) == 0x80) --n;
    sortie.resize(n);
  }
  // The dots are added even to a short or empty extract, so the result has at most 232 bytes.
  return sortie + "...";
}

PorteeHandle ChoisitPorteeTheme(PartitionHandle score, PorteeHandle source, int16_t line,
                                bool (*filter)(PorteeHandle), bool undo) {
  if (score == nullptr || *score == nullptr || (*score)->staves == nullptr) return nullptr;
  std::vector<PorteeHandle> candidats;
  std::vector<int32_t> points;
  size_t meilleur = 0;
  for (int16_t i = 0; i < (*score)->staffCount; ++i) {
    PorteeHandle s = (*score)->staves[i];
    if (s == nullptr || s == source || !(filter != nullptr ? filter(s) : EstPorteeThemePossible(s))) continue;
    const int32_t v = ScorePorteeTheme(score, s, source);
    if (v <= -9999999) continue;
    // The comparison is strict, so the first of equal scores wins: 10, 40, 40 preselects index 1.
    // Both vectors grow together, and their index is also the row in the list.
    if (candidats.empty() || v > points[meilleur]) meilleur = candidats.size();
    candidats.push_back(s);
    points.push_back(v);
  }
  // The dialog opens only when there is a real choice; a sole candidate is returned directly, and
  // null when there is none.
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
  const uint8_t mode = p.playbackOptions[OptionModePlageLecture];
  // EcouteCandidat overwrites these four values each time it plays a staff, so they are saved here
  // and put back on every way out of the loop.
  const int32_t bornes[4] = {p.selectionStart, p.selectionEnd, p.firstSelectedStaff, p.lastSelectedStaff};
  p.playbackOptions[OptionModePlageLecture] = 1;
  ActiveItem(d, kThStop, 0);
  int16_t item = 0, ligne = static_cast<int16_t>(meilleur);
  for (;;) {
    // Playback can end by itself, so the flag is brought up to date before the Stop button is
    // enabled or dimmed from it.
    if (gTheme.joue && !EstPartitionJouee(score)) gTheme.joue = false;
    ActiveItem(d, kThStop, gTheme.joue ? 1 : 0);
    item = DialogueModal(d);
    if (item <= 0 || item == kThOK || item == kThAnnuler) break;
    if (item == kThListe) {
      Point ou{};
      GetMouse(&ou);
      // A true result from the list click closes the dialog as OK does.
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
      // While a candidate is being heard, selecting another row switches playback to it; when
      // nothing plays, a new selection stays silent until the listen button is used.
      EcouteCandidat(score, candidats[static_cast<size_t>(row)]);
    }
    if (row >= 0) ligne = row;
  }
  // The row must be read before the list is disposed, and playback stopped before the play range
  // is restored.
  const int16_t row = GetListeSelection(gTheme.liste);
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
  // The step is taken only after a confirmed choice, with the play range and selection already
  // restored, so the listening leaves no trace in it.
  if (undo && doc != nullptr) EngineRememberUndoStep(doc, 512, 109, 0);
  return candidats[static_cast<size_t>(row)];
}
