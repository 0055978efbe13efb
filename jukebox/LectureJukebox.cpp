/*
 * Plays the list by loading one entry at a time into a hidden document, owned by the state in gLec
 * until it is closed. Starting an entry always stops and closes the previous one; after that the
 * idle step watches for the end of the score, of its intro or of the pause and moves on. When the
 * karaoke window plays the entry instead, the idle step stands still until that window closes.
 * Stopping clears any pending move as well as the document.
 */
#include "jukebox/LectureJukebox.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/hooks/EngineHooks.h"
#include "engine/language/Messages.h"
#include "engine/playback/Lecteur.h"
#include "engine/playback/Playback.h"
#include "engine/prefs/PrefsDocuments.h"
#include "engine/score/Document.h"
#include "jukebox/CommandesJukebox.h"
#include "jukebox/FenetreJukebox.h"
#include "jukebox/FenetreKaraoke.h"
#include "jukebox/ListeJukebox.h"
#include "jukebox/VuePartitionJukebox.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/core/StateResets.h"

namespace {

struct EtatLectureJukebox {
  DocumentPartition* doc = nullptr;  // the score the jukebox plays (a hidden document)
  uint32_t finIntro = 0;
  uint32_t finDecompte = 0;  // 0: no countdown
  bool dansIdle = false;  // a load the idle step starts may run the idle loop again
  bool karaoke = false;   // the karaoke window plays the score
  bool suivantAuRepos = false;  // the next entry on the next idle turn
};
EtatLectureJukebox gLec;

void FermeDocumentJoue() {
  if (gLec.doc == nullptr) return;
  DocumentPartition* doc = gLec.doc;
  // Cleared before the close, so code reached from the close no longer finds a played document.
  gLec.doc = nullptr;
  FermePartitionTemporaire(doc);
}

void ResetLectureJukebox() {
  if (gLec.doc != nullptr) {
    StoppeLecture(0, 0);
    FermeDocumentJoue();
  }
  gLec = EtatLectureJukebox{};
}
[[maybe_unused]] const bool kLectureJukeboxEnregistre = RegisterStateReset(StateLayer::kUpper, ResetLectureJukebox);

// The score ended, or its intro did: the next entry at once or after the pause.
void FinDePartition(const JukeboxList* list) {
  if (list->pause <= 0) {
    JukeboxSuivant();
    return;
  }
  // The tick clock runs at 60 per second, so a pause of 5 ends 300 ticks from now. A countdown
  // already running is not pushed back.
  if (gLec.finDecompte == 0) gLec.finDecompte = TickCount() + static_cast<uint32_t>(list->pause) * 60u;
}

void IdleJukeBoxPas();

}  // namespace

bool StoppeJukebox() {
  // Pending moves are cancelled even when no document is held; the result is then still false.
  gLec.finDecompte = 0;
  gLec.suivantAuRepos = false;
  if (gLec.doc == nullptr) return false;
  // Playback of a score other than the jukebox's is left running.
  if (GetPartitionCourante() == gLec.doc) StoppeLecture(0, 0);
  FermeDocumentJoue();
  EngineMetAJourPalettes();
  return true;
}

bool SelectionneEntreeJukebox(int16_t index) {
  const bool jouait = StoppeJukebox();
  SelectionneLigneJukebox(std::max<int16_t>(0, index));
  // In score-view mode the entry shows beside the list.
  const JukeboxList* list = GetListeJukebox();
  // Uses the row as clamped by the selection, not the index passed in.
  if (list->scoreViewShown && list->count > 0) ChargeEntreeLecteur(list->selected);
  return jouait;
}

// Does not move the selection, which callers set themselves. An entry that is missing or fails to
// load leaves the jukebox stopped.
void JoueEntreeJukebox(int16_t index) {
  StoppeJukebox();
  JukeboxList* list = GetListeJukebox();
  JukeboxEntry* e = EntreeJukebox(list, index);
  if (e == nullptr || !e->found) return;
  DocumentPartition* doc = ChargePartitionEntree(e, false);
  if (doc == nullptr) return;
  EngineMetAJourPalettes();
  SetOptionLecture(doc->currentScore, 0);
  gLec.doc = doc;
  // The intro option rules out the karaoke window, since the idle step that cuts an intro does
  // nothing while the window is open.
  if (list->karaoke && e->lyrics && !list->intro && APorteeParolesKaraoke(doc)) {
    // The window plays the score; closed by the user's stop, the playlist stops too.
    gLec.karaoke = true;
    const bool arret = FenetreKaraoke(doc, true, false, false);
    gLec.karaoke = false;
    // The next entry is left to the idle step; starting it here would nest one call inside another
    // for each song sung.
    if (arret) StoppeJukebox(); else gLec.suivantAuRepos = true;
    return;
  }
  gLec.finIntro = TickCount() + kTicksIntroJukebox;
  StoppeLecture(0, 0);
  // With the document closed, the idle step sees nothing playing and does not advance.
  if (!DemarreLecture(doc)) FermeDocumentJoue();
  EngineMetAJourPalettes();
}

bool JukeboxJoue() {
  JukeboxList* list = GetListeJukebox();
  if (list->count == 0) return false;
  // Clearing the marks makes a shuffled pass start with every entry available.
  EffaceMarquesJouees(list);
  const int16_t index = list->shuffle ? TireEntreeAuHasard(list) : std::clamp<int16_t>(list->selected, 0, list->count - 1);
  if (index != list->selected) SelectionneLigneJukebox(index);
  JoueEntreeJukebox(index);
  MetAJourTotauxJukebox(list);
  // The result tells whether the list has a playable entry at all, not whether the chosen one
  // started.
  for (int16_t i = 0; i < list->count; ++i) {
    if (EntreeJukebox(list, i)->found) return true;
  }
  return false;
}

void JukeboxSuivant() {
  JukeboxList* list = GetListeJukebox();
  if (list->count == 0) return;
  // Shuffled, a pass ends once every entry has played.
  bool libre = false;
  for (int16_t i = 0; list->shuffle && i < list->count; ++i) libre = libre || !EntreeJukebox(list, i)->played;
  // The list's count stands for "past the end". In order, with 5 entries and row 4 selected, the
  // candidate is 5: repeat turns it into 0, otherwise playing stops on row 4.
  int16_t candidat = !list->shuffle ? static_cast<int16_t>(list->selected + 1)
                     : libre || list->repeat ? TireEntreeAuHasard(list)
                                             : list->count;
  if (candidat < 0 || candidat >= list->count) {
    if (!list->repeat) {
      StoppeJukebox();
      SelectionneLigneJukebox(static_cast<int16_t>(list->count - 1));
      return;
    }
    candidat = 0;
  }
  SelectionneLigneJukebox(candidat);
  JoueEntreeJukebox(candidat);
}

void JukeboxPrecedent() {
  JukeboxList* list = GetListeJukebox();
  if (list->count == 0) return;
  const bool jouait = gLec.doc != nullptr;
  // On the first row the index stays 0, so a playing entry starts again.
  const int16_t index = static_cast<int16_t>(std::max(0, list->selected - 1));
  SelectionneLigneJukebox(index);
  if (jouait) JoueEntreeJukebox(index);
}

void IdleJukeBox() {
  // Loading a score may run the idle loop again; the nested call returns at once instead of
  // starting a second entry.
  if (gLec.dansIdle) return;
  gLec.dansIdle = true;
  IdleJukeBoxPas();
  gLec.dansIdle = false;
}

namespace {

void IdleJukeBoxPas() {
  if (gLec.karaoke) return;
  JukeboxList* list = GetListeJukebox();
  if (gLec.suivantAuRepos) {
    gLec.suivantAuRepos = false;
    JukeboxSuivant();
    EngineMetAJourPalettes();
    return;
  }
  const uint32_t maintenant = TickCount();
  // During a countdown the finished document stays open and its end is not examined again.
  if (gLec.doc != nullptr && gLec.finDecompte == 0) {
    DocumentPartition* courant = GetPartitionCourante();
    if (courant != nullptr && courant != gLec.doc) {
      StoppeJukebox();  // another score plays
      return;
    }
    const bool fin = courant == nullptr || EstFinLectureEcoulee();
    // The signed difference survives the tick counter's wrap: now at 5 against an end of
    // 4294967291 gives 10, so the intro is over.
    const bool introFinie = list->intro && static_cast<int32_t>(maintenant - gLec.finIntro) >= 0;
    if (fin || introFinie) {
      if (introFinie && !fin) StoppeLecture(0, 0);
      FinDePartition(list);
    }
  }
  if (gLec.finDecompte != 0 && static_cast<int32_t>(maintenant - gLec.finDecompte) >= 0) {
    gLec.finDecompte = 0;
    JukeboxSuivant();
  }
}

}  // namespace

DocumentPartition* GetDocumentJoueJukebox() { return gLec.doc; }

void SetDocumentJoueJukebox(DocumentPartition* doc) {
  // When this returns early for a closed window, the caller still owns the document.
  if (!IsJukeboxOuvert() || doc == gLec.doc) return;
  FermeDocumentJoue();
  gLec.doc = doc;
}

void SelectionneEntreeJukeboxLecteur(PlayerInstance*, JukeboxList*, int16_t index) { SelectionneEntreeJukebox(index); }

int32_t GetDecompteJukebox() {
  if (gLec.finDecompte == 0) return -1;
  const int32_t reste = static_cast<int32_t>(gLec.finDecompte - TickCount());
  // Rounds up to whole seconds: 61 ticks left show 2, 60 show 1, and an overdue countdown shows 0.
  return std::max(0, (reste + 59) / 60);
}

void TitreJukebox(char* out, size_t size) {
  if (out == nullptr || size == 0) return;
  const JukeboxList* list = GetListeJukebox();
  const char* nom = list->fileName;
  if (const char* slash = std::strrchr(nom, '/')) nom = slash + 1;
  std::string t;
  if (nom[0] == 0) {
    t = GetChaineMessage(60);
  } else if (IsTitreCompletDocument() && list->folder[0] != 0) {
    t = list->folder;
    if (t.back() != '/') t += '/';
    t += nom;
  } else {
    t = nom;
  }
  if (list->modified) t += " \xE2\x9C\x93";
  // The cut counts bytes and keeps one for the terminator.
  const size_t n = std::min(t.size(), size - 1);
  std::memcpy(out, t.data(), n);
  out[n] = 0;
}

bool IsJukeboxModifie() { return GetListeJukebox()->modified != 0; }

int16_t SetJukeboxModifie(bool modified) {
  GetListeJukebox()->modified = modified ? 1 : 0;
  return 0;
}
