/*
 * Loads the selected jukebox entry into the embedded player, draws it beside the list and shares
 * the window's width between the two. Drawing can itself start a load: it compares the selected
 * entry's key with the last one tried. The switch, the separator and the collapse change the width
 * fields of the shared list, then dispose and redraw the jukebox at the new sizes. The playback
 * helpers at the end act only while the player is attached to this window.
 */
#include "jukebox/VuePartitionJukebox.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/drawing/Ecrans.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/playback/Lecteur.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "jukebox/FenetreJukebox.h"
#include "jukebox/LectureJukebox.h"
#include "jukebox/ListeJukebox.h"
#include "jukebox/PortJukebox.h"
#include "player/GluePlayer.h"
#include "toolkit/carbon/IxelAppWindowCalls.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

// The entry the score view last tried to load: its folder, file and member ("" none).
struct EtatVuePartitionJuke {
  std::string essai;
};
EtatVuePartitionJuke gVpj;
void ResetVuePartitionJuke() { gVpj = EtatVuePartitionJuke{}; }
// The constant exists for its initializer, which registers the reset before any window opens.
[[maybe_unused]] const bool kVuePartitionJukeReset = RegisterStateReset(StateLayer::kUpper, ResetVuePartitionJuke);

int16_t LargeurFenetreJuke(DialogPtr d) {
  Rect c{};
  GetWindowContentBounds(&d->window, &c);
  return static_cast<int16_t>(c.right - c.left);
}

// The left edge stays put and the right one moves. The bounds are set first, so that the rebuild
// starts from the new window size.
void RetailleLargeurJuke(DialogPtr d, int16_t width) {
  Rect c{};
  GetWindowContentBounds(&d->window, &c);
  c.right = static_cast<int16_t>(c.left + width);
  SetWindowContentBounds(&d->window, &c);
  DisposeJukebox();
  RedessineJukebox();
}

// The window width that shows the score view beside a list that wide: the stored full width
// when it leaves the view 200 pixels, else 400 more, kept left of the screen's right edge.
int16_t CibleVuePartitionJuke(DialogPtr d, const JukeboxList* list, int16_t listWidth) {
  // For a list of 300, a stored full width of 900 is kept because it reaches 500; a stored 450
  // does not, and the target becomes 700.
  const int16_t cible = list->fullWidth >= listWidth + 200 ? list->fullWidth : static_cast<int16_t>(listWidth + 400);
  Rect c{}, ecran{};
  GetWindowContentBounds(&d->window, &c);
  RectEcranPrincipalUtile(&ecran);
  // A window whose left edge is at 700 on a screen ending at 1200 gets at most 500, which can be
  // less than the list and 200 pixels need. Both callers handle that case.
  return static_cast<int16_t>(std::min<int>(cible, ecran.right - c.left));
}

// The newlines keep the parts apart: folder "ab" with file "c" and folder "a" with file "bc" give
// different keys. The member number separates entries that share one file.
std::string CleEntreeJuke(const JukeboxEntry* e) {
  return std::string(e->folder) + '\n' + e->fileName + '\n' + std::to_string(e->member);
}

// A text cut to the buffer, ended.
void CopieCoupeeJuke(char* out, size_t size, const char* text) {
  // One byte is kept for the final zero. The size must be at least 1, since size - 1 would wrap
  // around at 0.
  const size_t n = std::min(std::strlen(text), size - 1);
  std::memcpy(out, text, n);
  out[n] = 0;
}

}  // namespace

bool ChargeEntreeLecteur(int16_t index) {
  DialogPtr d = GetFenetreJukebox();
  JukeboxList* list = GetListeJukebox();
  JukeboxEntry* e = EntreeJukebox(list, index);
  if (d == nullptr || e == nullptr) return false;
  // Recorded before anything can fail, so an entry whose file is missing is tried once and not
  // again at each redraw.
  gVpj.essai = CleEntreeJuke(e);
  if (!TrouveFichierEntree(e, list)) return false;
  // A player already attached to this window is kept as it is.
  if (GetEmbeddedPlayer()->window != &d->window) InitEmbeddedPlayer(&d->window);
  EntreeJukeboxPlayer p{};
  CopieCoupeeJuke(p.folder, sizeof p.folder, e->folder);
  CopieCoupeeJuke(p.fileName, sizeof p.fileName, e->fileName);
  p.memberNumber = e->member;
  // An entry with a nonzero member number goes by its member name, another by its title.
  CopieCoupeeJuke(p.title, sizeof p.title, e->member != 0 ? e->memberName : e->title);
  CopieCoupeeJuke(p.playOrderText, sizeof p.playOrderText, e->playOrder);
  p.mixer = e->mixer;
  SetPlayerAreaFromItem(d, kItemJukeVuePartition);
  const bool ok = OpenPlayerEntry(&p, false, false);
  // Done whether or not the entry opened, so that a failed load is redrawn too.
  InvalItem(d, kItemJukeVuePartition);
  return ok;
}

// A key holds at least its two newlines and a number, so the cleared text differs from every
// entry's key.
void OublieEntreeVuePartitionJuke() { gVpj.essai.clear(); }

void DessineVuePartitionJuke(DialogPtr dialog, int16_t item) {
  if (dialog == nullptr) return;
  // The selected entry shows once it is selected however it was (opening the list, adding
  // files, sorting), unless the jukebox is playing.
  const JukeboxList* list = GetListeJukebox();
  const JukeboxEntry* e = EntreeJukebox(list, list->selected);
  if (list->scoreViewShown && e != nullptr && gVpj.essai != CleEntreeJuke(e) && GetDocumentJoueJukebox() == nullptr &&
      !IsLectureJukebox())
    ChargeEntreeLecteur(list->selected);
  // The load may have stopped before attaching the player to this window; nothing is drawn then.
  if (GetEmbeddedPlayer()->window != &dialog->window) return;
  PortDialogueJukebox port(dialog);
  SetPlayerAreaFromItem(dialog, item);
  DrawPlayer(dialog, item);
}

// Least form: the window takes its new width at once (no sliding animation of the score view's
//   image).
void BasculeVuePartitionJuke() {
  DialogPtr d = GetFenetreJukebox();
  if (d == nullptr) return;
  JukeboxList* list = GetListeJukebox();
  if (list->selected >= 0) {
    ChargeEntreeLecteur(list->selected);
    SelectWindow(&d->window);
  }
  // Read before the fields change: hiding keeps it as the full width to come back to, showing
  // takes it as the list's width.
  const int16_t largeur = LargeurFenetreJuke(d);
  int16_t cible = 0;
  if (list->scoreViewShown) {
    list->scoreViewShown = 0;
    list->fullWidth = largeur;
    cible = std::max(kLargeurListeRepliee, list->listWidth);
  } else {
    list->scoreViewShown = 1;
    list->listWidth = largeur;
    cible = CibleVuePartitionJuke(d, list, largeur);
    Rect c{};
    GetWindowContentBounds(&d->window, &c);
    // Reached when the screen limits the target. A list of 500 with a target of 600 passes the
    // test (500 >= 401) and becomes 400, which leaves the view 200.
    if (list->listWidth >= cible - 199) list->listWidth = static_cast<int16_t>(cible - 200);
    if (list->listWidth < kLargeurListeRepliee) {
      const int16_t manque = static_cast<int16_t>(kLargeurListeRepliee - list->listWidth);
      // With a target of 150 the list would come out at -50, so the window moves left by 82 and
      // takes 232 in all, 32 for the list and 200 for the view. The right edge still ends where
      // the target put it, as -82 + 232 is 150.
      OffsetRect(&c, static_cast<int16_t>(-manque), 0);
      SetWindowContentBounds(&d->window, &c);
      list->listWidth = kLargeurListeRepliee;
      cible = static_cast<int16_t>(kLargeurListeRepliee + 200);
    }
  }
  InvalItem(d, kItemJukeCompact);
  RetailleLargeurJuke(d, cible);
  MarqueJukeboxModifie(true);
}

// Unlike the switch, this sets only the window's bounds and perhaps the list width; it neither
// rebuilds the jukebox nor marks it modified.
void ElargitPourVuePartitionJuke() {
  DialogPtr d = GetFenetreJukebox();
  JukeboxList* list = GetListeJukebox();
  if (d == nullptr || !list->scoreViewShown) return;
  const int16_t liste = std::max(kLargeurListeRepliee, list->listWidth);
  if (LargeurFenetreJuke(d) >= liste + 200) return;
  // If the screen limits this to 600 for a list of 500, the list shrinks to 400. It stops at 32
  // even when the view then gets less than 200.
  const int16_t cible = CibleVuePartitionJuke(d, list, liste);
  // A screen too narrow for both narrows the list instead.
  if (cible < liste + 200) list->listWidth = static_cast<int16_t>(std::max<int>(kLargeurListeRepliee, cible - 200));
  Rect c{};
  GetWindowContentBounds(&d->window, &c);
  c.right = static_cast<int16_t>(c.left + cible);
  SetWindowContentBounds(&d->window, &c);
}

int16_t LargeurSeparateurJuke(int16_t start, int16_t dx, int16_t windowWidth) {
  // From 300, a drag of 500 in a window of 700 gives 800, cut to 668. In a window of 300 the cut
  // gives 268, and the minimum, applied last, raises it to 280.
  const int32_t w = std::min<int32_t>(start + dx, windowWidth - 32);
  return static_cast<int16_t>(std::max<int32_t>(w, kLargeurListeMin));
}

void GlisseSeparateurJuke() {
  DialogPtr d = GetFenetreJukebox();
  if (d == nullptr) return;
  JukeboxList* list = GetListeJukebox();
  // Widths are counted from the start of the drag and not from the previous step, so overshooting
  // a limit and coming back causes no drift.
  const int16_t depart = list->listWidth;
  Point debut{}, souris{};
  {
    PortDialogueJukebox port(d);
    GetMouse(&debut);
  }
  bool bouge = false;
  while (StillDownWait(&souris)) {
    const int16_t w = LargeurSeparateurJuke(depart, static_cast<int16_t>(souris.h - debut.h), LargeurFenetreJuke(d));
    // Beyond a limit the width stays the same, and the costly rebuild is skipped.
    if (w == list->listWidth) continue;
    list->listWidth = w;
    bouge = true;
    DisposeJukebox();
    RedessineJukebox();
  }
  if (bouge) MarqueJukeboxModifie(true);
}

void ReplieListeJuke() {
  DialogPtr d = GetFenetreJukebox();
  JukeboxList* list = GetListeJukebox();
  if (d == nullptr || !list->scoreViewShown) return;
  // A saved width above 0 also means that the list is collapsed. From 300, the first call saves
  // 300 and sets 32; the second gives back 300 and clears the saved width.
  if (list->savedListWidth > 0) {
    list->listWidth = list->listWidth < kLargeurListeRepliee ? kLargeurListeRepliee : list->savedListWidth;
    list->savedListWidth = 0;
  } else if (list->listWidth > 0) {
    list->savedListWidth = list->listWidth;
    list->listWidth = kLargeurListeRepliee;
    list->fullWidth = LargeurFenetreJuke(d);
  } else {
    list->listWidth = kLargeurListeRepliee;
  }
  DisposeJukebox();
  RedessineJukebox();
}

bool DialogueOptionsJuke(JukeboxList* list) {
  if (list == nullptr) return false;
  DialogPtr d = OuvreDialog(kDialogueOptionsJukebox);
  if (d == nullptr) return false;
  SetValItem(d, 3, list->doubleClickOpens ? 1 : 0);
  SetValItem(d, 4, list->secondOption ? 1 : 0);
  int16_t item = 0;
  for (;;) {
    item = DialogueModal(d);
    // A result of 0 or less ends the dialog as Cancel does. Until OK the ticks live only in the
    // dialog's items, so the list is unchanged otherwise.
    if (item <= 0 || item == 1 || item == 2) break;
    if (item == 3 || item == 4) InverseValItem(d, item);
  }
  const bool ok = item == 1;
  if (ok) {
    list->doubleClickOpens = GetValItem(d, 3) == 1 ? 1 : 0;
    list->secondOption = GetValItem(d, 4) == 1 ? 1 : 0;
  }
  FermeDialog(d);
  return ok;
}

bool IsLectureJukebox() {
  const PlayerInstance* p = GetEmbeddedPlayer();
  DialogPtr d = GetFenetreJukebox();
  // Without the null test, a player with no document would match a playback with no current score.
  return d != nullptr && p->window == &d->window && p->playing && p->document != nullptr &&
         GetPartitionCourante() == p->document;
}

bool IsJukeboxClavierVisible() {
  const PlayerInstance* p = GetEmbeddedPlayer();
  DialogPtr d = GetFenetreJukebox();
  return d != nullptr && p->window == &d->window && p->keyboardShown != 0;
}

// Visibility is tested again at each note, so notes arriving after the window closes or the
// keyboard is hidden are dropped.
void JukeboxNoteClavierOn(int16_t channel, int16_t pitch, int16_t velocity) {
  if (IsJukeboxClavierVisible()) NoteOnClavierPlayer(GetEmbeddedPlayer(), channel, pitch, velocity, 0);
}

void JukeboxNoteClavierOff(int16_t channel, int16_t pitch, bool released) {
  if (IsJukeboxClavierVisible()) NoteOffClavierPlayer(GetEmbeddedPlayer(), channel, pitch, released);
}

void JukeboxRazClavier() {
  if (IsJukeboxClavierVisible()) RazClavierPlayer(GetEmbeddedPlayer());
}
