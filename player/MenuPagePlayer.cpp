// The page area's own clicks: the lyrics' copy and save menu on the secondary button, the page
// drag with the Command key.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/drawing/MenusTemporaires.h"
#include "engine/files/ProtectionDocument.h"
#include "engine/paths/FichiersApplication.h"
#include "engine/prefs/EtatOutils.h"
#include "engine/score/Document.h"
#include "player/EmbeddedPlayer.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/events/IxelInputState.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/files/IxelSafeFiles.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/scrap/IxelScrap.h"
#include "toolkit/text/IxelTextEdit.h"

namespace {

// The page drag: where it started and the scroll values then.
struct GlissePage {
  Point depart{};
  int32_t h = 0, v = 0;
};
GlissePage gGlisse;

// Run by the state reset registered below, so a drag's start values do not survive it.
void RazGlissePage() { gGlisse = GlissePage{}; }
[[maybe_unused]] const bool kGlisseEnregistre = RegisterStateReset(StateLayer::kUpper, RazGlissePage);

// Stops short of the 16-bit limit: a mouse position plus the menu anchor's 204 could otherwise
// wrap to a negative coordinate.
int16_t M16(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, -32000, 32000)); }

// The author's lock on exports also keeps the lyrics: the report is shown.
bool ParolesProtegees(PlayerInstance* p) {
  if (p->document == nullptr || !IsExportProtege(p->document, false)) return false;
  IxelErreur("The document '%s' is protected by its author.", p->displayTitle[0] != 0 ? p->displayTitle : p->documentName);
  return true;
}

}  // namespace

bool CopieParolesPlayer(PlayerInstance* p) {
  // The lock is tested before the scrap is emptied, so a refused copy leaves the clipboard as it
  // was.
  if (p == nullptr || p->lyricsText == nullptr || ParolesProtegees(p)) return false;
  TEHandle te = p->lyricsText;
  ZeroScrap();
  // TECopy takes the selection, hence the whole text is selected first and the selection is
  // collapsed to the start afterwards.
  TESetSelect(0, (*te)->length, te);
  TECopy(te);
  TESetSelect(0, 0, te);
  return true;
}

bool EcritParolesPlayer(PlayerInstance* p, const char* path) {
  if (p == nullptr || p->lyricsText == nullptr || path == nullptr || ParolesProtegees(p)) return false;
  TEHandle te = p->lyricsText;
  Handle h = TEGetText(te);
  if (h == nullptr) return false;
  // The length is held within the handle's size. Working on a copy keeps the line end change below
  // out of the displayed text.
  std::string texte(*h, *h + std::clamp<int32_t>((*te)->length, 0, IxelGetHandleSize(h)));
  std::replace(texte.begin(), texte.end(), '\r', '\n');
  SafeReplace r{};
  if (!BeginSafeReplace(&r, path)) return false;
  // A short write makes `ok` false, and FinishSafeReplace is told so along with the request to
  // finish.
  const bool ok = std::fwrite(texte.data(), 1, texte.size(), r.file) == texte.size();
  return FinishSafeReplace(&r, ok);
}

// Each step starts from the values saved at the click, not from the last step, so rounding does
// not build up. At zoom 2, a mouse 30 pixels left of the start adds 15 to the horizontal scroll.
void PageDragTracking(PlayerInstance* p, bool, Point souris) {
  if (p == nullptr) return;
  const float z = p->zoom > 0.0f ? p->zoom : 1.0f;
  p->scrollH = gGlisse.h + static_cast<int32_t>(static_cast<float>(gGlisse.depart.h - souris.h) / z);
  p->scrollV = gGlisse.v + static_cast<int32_t>(static_cast<float>(gGlisse.depart.v - souris.v) / z);
  if (p->zoom > 1.0f) {
    // std::clamp needs a lower bound no greater than the upper one, hence the floor of 0 on the
    // maximum. At zoom 1 or less the scroll is left free.
    p->scrollH = std::clamp(p->scrollH, 0, std::max(p->scrollHMax, 0));
    p->scrollV = std::clamp(p->scrollV, 0, std::max(p->scrollVMax, 0));
  }
  DessinePagesSiVisibles(p);
  if (p->mixerShown) RedessineMixeur(p);
}

// True means the click was used here, which includes a menu closed without a choice and a locked
// document.
bool ClickPageArea(PlayerInstance* p, Point where) {
  if (p == nullptr || !p->pageShown) return false;
  const Rect zone = RectZonePage(p);
  if (!PtInRect(where, &zone)) return false;
  if ((QueryMouseButtons() & 2) != 0 && p->lyricsText != nullptr) {
    // A locked document shows its message at once and the menu does not open; the two actions test
    // the lock again for themselves.
    if (p->document != nullptr && IsExportProtege(p->document, false)) {
      ParolesProtegees(p);
      return true;
    }
    const Rect ancre{M16(where.v + 4), M16(where.h + 4), M16(where.v + 64), M16(where.h + 204)};
    MenuRef menu = NewPopupTemp(&ancre, 0);
    if (menu == nullptr) return true;
    AppendMenu(menu, "Copy to clipboard");
    AppendMenu(menu, "Save to file");
    const int16_t choix = TrackPopupTemp(menu, 0);
    DisposePopupTemp(menu);
    if (choix == 1) CopieParolesPlayer(p);
    if (choix == 2) {
      char nom[256];
      NomFichierParoles(p->documentName, p->lyricsStaffName, static_cast<int16_t>(p->lyricsStaff + 1), p->lyricsStaffCount, nom,
                        sizeof nom);
      StandardFileReply reply{};
      const std::string invite = std::string("Save the lyrics as:|") + nom;
      if (StandardPutFileDialog(Point{-1, -1}, invite.c_str(), &reply, false, nullptr, nullptr)) {
        char chemin[1024];
        if (CheminReponse(reply, chemin, sizeof chemin)) {
          std::string c(chemin);
          const size_t point = c.rfind('.'), barre = c.rfind('/');
          // The last dot counts as an extension only after the last slash: "/a/song.doc" becomes
          // "/a/song.txt", while "/a.b/song" becomes "/a.b/song.txt".
          if (point != std::string::npos && (barre == std::string::npos || point > barre)) c.resize(point);
          c += ".txt";
          EcritParolesPlayer(p, c.c_str());
        }
      }
    }
    return true;
  }
  if (IsCommandDown()) {
    // PageDragTracking measures from these three values, so they are set before it is installed.
    gGlisse.depart = where;
    gGlisse.h = p->scrollH;
    gGlisse.v = p->scrollV;
    p->trackingCallback = PageDragTracking;
    return true;
  }
  return false;
}
