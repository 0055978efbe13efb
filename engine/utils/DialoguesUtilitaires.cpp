#include "engine/utils/DialoguesUtilitaires.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/hooks/DialogHooks.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/RappelsOutilsSouris.h"
#include "engine/prefs/EtatOutils.h"
#include "engine/prefs/PrefsGenerales.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/controls/IxelControlDefs.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/events/IxelBackEndServices.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"

namespace {
constexpr int32_t kMaxPositions = 32;

struct PositionsScriptees {
  Point positions[kMaxPositions];
  int32_t nbPositions = 0;
  int32_t position = 0;
  bool scripted = false;
};
PositionsScriptees gPositionsScriptees;
void ResetPositionsScriptees() { gPositionsScriptees = PositionsScriptees{}; }
[[maybe_unused]] const bool kPositionsScripteesReset =
    RegisterStateReset(StateLayer::kEngine, ResetPositionsScriptees);

}  // namespace

// Least form: the dialog hooks' `styleTexte` routine runs the text editor on a sample text and
//   gives its style back; the caller's text is neither shown nor edited, and the alignment, angle,
//   size limit, toggle, variables and background are not passed on.
bool ImportTextFileDialog(const char*, StyleTexte* style, int16_t, int16_t, int16_t, int16_t,
                          int16_t, int16_t, void*, int16_t, int16_t, const char*) {
  if (style == nullptr) return false;
  return GetDialogHooks().styleTexte(style);
}

bool IsSuiviSourisScripte() { return gPositionsScriptees.scripted; }

bool StillDownWait(Point* mouse) {
  if (!gPositionsScriptees.scripted) {
    MicroSleep(1);
    if (!MouseButtonStillDown()) return false;
    if (mouse) GetMouse(mouse);
    return true;
  }
  if (gPositionsScriptees.position >= gPositionsScriptees.nbPositions) return false;
  if (mouse) *mouse = gPositionsScriptees.positions[gPositionsScriptees.position];
  gPositionsScriptees.position++;
  return true;
}

bool PositionRelachement(Point* mouse) {
  if (gPositionsScriptees.scripted || mouse == nullptr) return false;
  EventRecord e{};
  if (EventAvail(EventKindMask(mouseUp), &e)) {
    *mouse = e.where;
    GlobalToLocal(mouse);
  } else {
    GetMouse(mouse);
  }
  return true;
}

bool StillDownOuRelachement(Point* mouse, bool* done) {
  if (*done) return false;
  if (StillDownWait(mouse)) return true;
  *done = true;
  return PositionRelachement(mouse);
}

void TrackUntilRelease(Point* point) {
  if (gPositionsScriptees.scripted) {
    if (point == nullptr || gPositionsScriptees.position >= gPositionsScriptees.nbPositions) {
      gPositionsScriptees.position = gPositionsScriptees.nbPositions;
      return;
    }
    *point = gPositionsScriptees.positions[gPositionsScriptees.position++];
    EngineIdleLecture();
    return;
  }
  const Point depart = point != nullptr ? *point : Point{};
  const bool shift = IsShiftDownOrForced();
  Point p{};
  while (MouseButtonStillDown()) {
    GetMouse(&p);
    EngineIdleLecture();
    MicroSleep(1);
    if (point != nullptr && (p.h != depart.h || p.v != depart.v)) break;
    if (IsShiftDownOrForced() != shift) break;
  }
  if (point != nullptr) GetMouse(point);
}

void WaitMouseRelease() {
  while (MouseButtonStillDown()) MicroSleep(1);
}

void WaitTicksOrClick(int16_t ticks) {
  const uint32_t fin = TickCount() + static_cast<uint16_t>(ticks);
  while (GetMouseButtons() == 0 && TickCount() < fin) MicroSleep(1);
}

void SetSuiviSouris(const Point* positions, int32_t count) {
  gPositionsScriptees.nbPositions = 0;
  gPositionsScriptees.position = 0;
  gPositionsScriptees.scripted = positions != nullptr || count > 0;
  for (int32_t i = 0; i < count && i < kMaxPositions && positions; i++)
    gPositionsScriptees.positions[gPositionsScriptees.nbPositions++] = positions[i];
}

int16_t ChoisitKitPercussion(PartitionHandle score, int16_t kit, void (*apply)(PartitionHandle, int16_t)) {
  // A negative kit asks from the standard kit.
  return GetDialogHooks().kitPercussion(score, std::max<int16_t>(kit, 0), apply);
}

// The dialog hooks' text dialogs: the shell installs the text editor for both (none: cancelled,
// result 2).
char* EditeTexteDialogue(const char* title, PartitionHandle, const char* text,
                         OptionsTexteDialogue* options) {
  if (options == nullptr) return nullptr;
  return GetDialogHooks().editeTexte(title ? title : "", text ? text : "", options);
}

int16_t DialogueEditionTexte(const DialogueTexteStyle* params, TEHandle te, int16_t* alignment) {
  if (params == nullptr || te == nullptr) return 2;
  return GetDialogHooks().editionTexte(params, te, alignment);
}

// The shell shows the dialog as the hooks' `objetGraphique` routine (none: cancelled). Without
// the insertion flag the dialog's changes are one undo step, undone by Cancel.
bool ScoreSettingsDialog(DocumentPartition* doc, int32_t n, bool insertion) {
  if (doc == nullptr) return false;
  if (!insertion) EngineRememberUndoStep(doc, 0x8000, 148, 0);
  const bool ok = GetDialogHooks().objetGraphique(doc, n);
  if (!ok && !insertion) EngineUndoLastStep(doc, 0);
  return ok;
}

// The shell shows the dialog as the hooks' `objetGraphique` routine (none: cancelled).
bool EditeObjetGraphique(PartitionHandle score, int32_t n, int16_t) {
  return score != nullptr && GetDialogHooks().objetGraphique((*score)->document, n);
}

namespace {

struct ClicsSupplementaires {
  int16_t extraClicks = -1;  // set by a test; negative: the click count
};
ClicsSupplementaires gClicsSupplementaires;
void ResetClicsSupplementaires() { gClicsSupplementaires = ClicsSupplementaires{}; }
[[maybe_unused]] const bool kClicsSupplementairesReset =
    RegisterStateReset(StateLayer::kEngine, ResetClicsSupplementaires);

}  // namespace

int16_t GetExtraClicks() {
  if (gClicsSupplementaires.extraClicks >= 0) return gClicsSupplementaires.extraClicks;
  return static_cast<int16_t>(std::max(0, GetClickCount() - 1));
}

void SetExtraClicks(int16_t extra) { gClicsSupplementaires.extraClicks = extra; }

int16_t GetMouseButtonState() { return GetMouseButtons(); }
bool IsSecondButtonDown() { return (GetMouseButtons() & 2) != 0; }
void NoOperation() {}

bool IsOptionPlacementActive() {
  if (EditePositionnementAuto()) return false;
  return IsOptionDown() && (RappelsSouris().modeEdition() & ~4) != 1;
}

namespace {

int16_t PrioriteReglage(PorteeHandle staff) {
  switch (staff != nullptr ? (*staff)->kind : -1) {
    case TypePorteeNotation: return 4;
    case TypePorteeTablature: case TypePorteePlainChant: return 3;
    case TypePorteeSansArmure: return 2;
    case TypePorteeBatterie: return 1;
    default: return 0;
  }
}

}  // namespace

// The shell shows the dialog as the hooks' `reglageMesure` routine (none: cancelled).
bool DialogueReglageMesure(ParamsReglageMesure* params) {
  if (params == nullptr) return false;
  PartitionHandle score = params->score;
  if (params->staff == nullptr && score != nullptr) {
    // The first staff of the best kind; a score without one is refused at once.
    int16_t meilleure = 0;
    for (int16_t i = 0; i < (*score)->staffCount && (*score)->staves != nullptr; ++i) {
      const int16_t p = PrioriteReglage((*score)->staves[i]);
      if (p > meilleure) {
        meilleure = p;
        params->staff = (*score)->staves[i];
      }
    }
    if (params->staff == nullptr) return false;
  }
  if (params->allStaves != nullptr) *params->allStaves = 1;
  return GetDialogHooks().reglageMesure(params);
}

// The shell installs the dialog as the hooks' `valeurCourte` routine (none: cancelled).
bool AskShortValue(int16_t prompt, int16_t* value) {
  return value != nullptr && GetDialogHooks().valeurCourte(prompt, value);
}

// The staff pointed at (the preselected one, else the first selected one) when it passes the
// filter, else the only staff that passes; among several the user chooses (the hooks'
// `choixPortee` routine, none: cancelled).
bool ChooseStavesDialog(DocumentPartition* doc, bool, FiltrePortee filter, PorteeHandle preselected,
                        PorteeHandle* chosen) {
  if (doc == nullptr || doc->currentScore == nullptr || chosen == nullptr) return false;
  PartitionHandle score = doc->currentScore;
  auto passe = [&](PorteeHandle staff) {
    return staff != nullptr && !(*staff)->hidden && (*staff)->kind != 4 && (filter == nullptr || filter(staff));
  };
  const int32_t sel = (*score)->firstSelectedStaff;
  PorteeHandle choix = preselected;
  if (!passe(choix) && sel >= 0 && sel < (*score)->staffCount) choix = (*score)->staves[sel];
  if (!passe(choix)) {
    choix = nullptr;
    int16_t n = 0;
    for (int16_t i = 0; i < (*score)->staffCount; ++i) {
      if (!passe((*score)->staves[i])) continue;
      if (n++ == 0) choix = (*score)->staves[i];
    }
    if (n > 1) {
      PorteeHandle demande = nullptr;
      if (!GetDialogHooks().choixPortee(doc, filter, &demande) || !passe(demande)) return false;
      choix = demande;
    }
  }
  if (choix == nullptr) return false;
  *chosen = choix;
  return true;
}

PorteeHandle GetPremierePorteeChoisie(DocumentPartition* doc) {
  PartitionHandle score = doc != nullptr ? doc->currentScore : nullptr;
  if (score == nullptr || (*score)->staves == nullptr) return nullptr;
  for (int16_t i = 0; i < (*score)->staffCount; ++i)
    if (PorteeHandle s = (*score)->staves[i]; s != nullptr && (*s)->value8a != 0) return s;
  return nullptr;
}

bool ChoisitPorteesDialogue(DocumentPartition* doc, bool multiple, bool selectAll, bool viewOnly, FiltrePortee filter,
                            int16_t title) {
  const auto dialog = GetDialogHooks().choixPortees;
  return doc != nullptr && doc->currentScore != nullptr && dialog != nullptr &&
         dialog(doc, multiple, selectAll, viewOnly, filter, title);
}

PorteeHandle PremierePorteeStandard(PartitionHandle score) {
  if (score == nullptr || (*score)->staves == nullptr) return nullptr;
  for (int16_t i = 0; i < (*score)->staffCount; ++i)
    if (IsPorteeNotesStandard((*score)->staves[i])) return (*score)->staves[i];
  return nullptr;
}

int16_t ParcourtPorteesVisibles(DocumentPartition* doc, bool (*function)(PorteeHandle staff)) {
  if (doc == nullptr || doc->currentScore == nullptr || (*doc->currentScore)->staves == nullptr) return 0;
  PartitionHandle score = doc->currentScore;
  int16_t n = 0;
  for (int16_t i = 0; i < (*score)->staffCount; ++i) {
    PorteeHandle staff = (*score)->staves[i];
    if (staff == nullptr || (*staff)->hidden || (*staff)->kind == 4) continue;
    if (function == nullptr || function(staff)) ++n;
  }
  return n;
}

// Least form: no chooser dialog and no scoring: the first plain staff with notes and without text
//   blocks that passes the filter.
PorteeHandle MeilleurePorteeParoles(PartitionHandle score, PorteeHandle lyrics, FiltrePortee filter) {
  if (score == nullptr || (*score)->staves == nullptr) return nullptr;
  for (int16_t i = 0; i < (*score)->staffCount; ++i) {
    PorteeHandle s = (*score)->staves[i];
    if (s == nullptr || s == lyrics || (*s)->kind != TypePorteeNotation || (*s)->textBlockCount > 0 ||
        (*s)->eventCount <= 0)
      continue;
    if (filter == nullptr || filter(s)) return s;
  }
  return nullptr;
}

// Least form: no chooser dialog and no scoring: the first plain staff with notes and without text
//   blocks that passes the filter.
PorteeHandle ChoisitPorteeParoles(PartitionHandle score, PorteeHandle lyrics, FiltrePortee filter) {
  return MeilleurePorteeParoles(score, lyrics, filter);
}

int16_t CountSelectedStaves(PartitionHandle score) {
  int16_t n = 0;
  for (int16_t i = 0; score != nullptr && (*score)->staves != nullptr && i < (*score)->staffCount; ++i)
    if ((*(*score)->staves[i])->selected) ++n;
  return n;
}

int16_t GetSelectedStaff(PartitionHandle score, FiltrePortee filter, bool doNotAsk, bool allowAll) {
  std::vector<int16_t> chantees;
  for (int16_t i = 0; score != nullptr && (*score)->staves != nullptr && i < (*score)->staffCount; ++i) {
    PorteeHandle s = (*score)->staves[i];
    if ((*s)->selected && (filter == nullptr || filter(s))) chantees.push_back(i);
  }
  if (chantees.empty()) return -2;
  if (chantees.size() == 1) return chantees[0];
  if (doNotAsk) return -1;
  const int16_t n = static_cast<int16_t>(std::min<size_t>(chantees.size(), 32767));
  const int16_t choix = GetDialogHooks().porteeChantee(score, chantees.data(), n, allowAll);
  if (choix == -1 && allowAll) return -1;
  return std::find(chantees.begin(), chantees.end(), choix) != chantees.end() ? choix : int16_t{-2};
}

// Least form: no dialog; nothing changes (false).
// The shell shows the dialog as the hooks' `objetLigne` routine (none: cancelled).
bool DialogueForme(PartitionHandle score, PorteeHandle staff, int16_t n) {
  return staff != nullptr && GetDialogHooks().objetLigne(score, staff, n);
}

namespace {

void DessineSaisieEntier(const Rect* r, const char* texte) {
  EraseRect(r);
  FrameRect(r);
  const int16_t h = static_cast<int16_t>(r->bottom - r->top);
  IxelTextSizeF(static_cast<float>(std::max(6, h - 4)));
  MoveToDrawCString(static_cast<int16_t>(r->left + 2), static_cast<int16_t>(r->bottom - 3), texte);
  // The caret after the text.
  const int16_t x = static_cast<int16_t>(r->left + 3 + CStringWidth(texte));
  MoveTo(x, static_cast<int16_t>(r->top + 2));
  LineTo(x, static_cast<int16_t>(r->bottom - 3));
}

}  // namespace

int16_t SaisitEntierRect(const Rect* rect, int16_t, int16_t value, char* key, void (*callback)()) {
  if (key != nullptr) *key = 0;
  if (rect == nullptr) return value;
  char texte[8] = {0};
  std::snprintf(texte, sizeof texte, "%d", value);
  size_t n = std::strlen(texte);
  bool neuf = true;  // the first digit typed replaces the shown value
  DessineSaisieEntier(rect, texte);
  for (;;) {
    if (callback != nullptr) callback();
    EventRecord e{};
    // Up to a tick's wait for the next key or click, instead of asking again at once.
    if (!IxelWaitEventOrTimeout(EventKindMask(keyDown) | EventKindMask(autoKey) | EventKindMask(mouseDown), &e, 1,
                                nullptr))
      continue;
    if (e.what == mouseDown) {
      Point p = e.where;
      GlobalToLocal(&p);
      if (!PtInRect(p, rect)) break;
      continue;
    }
    const char c = static_cast<char>(e.message & 0xFF);
    if (c == 27) {
      if (key != nullptr) *key = c;
      return value;
    }
    if (c == 13 || c == 3 || c == 9) {
      if (key != nullptr) *key = c;
      break;
    }
    if (c == 8 && n > 0) {
      texte[--n] = 0;
      neuf = false;
    } else if ((c >= '0' && c <= '9') || (c == '-' && (neuf || n == 0))) {
      if (neuf) n = 0;
      neuf = false;
      if (n + 1 < 7) {
        texte[n++] = c;
        texte[n] = 0;
      }
    }
    DessineSaisieEntier(rect, texte);
  }
  if (n == 0 || (n == 1 && texte[0] == '-')) return value;
  return static_cast<int16_t>(std::clamp(std::atol(texte), -32768L, 32767L));
}
