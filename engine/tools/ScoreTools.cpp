/*
 * Edits and queries what staves own, mainly their text blocks, and also handles group images,
 * event numbers and the redraw of a selected staff. A staff holds an array of blocks and each
 * block has its own text handle, so copying or replacing text deals with two levels of ownership.
 * Records are reached through handles, and pointers into them are fetched again after an
 * allocation. A group's image belongs to the head staff, which is why the port functions look up
 * the head first.
 */
#include "engine/tools/ScoreTools.h"

#include "engine/score/Armure.h"
#include "engine/score/ChangementsReglages.h"
#include "engine/score/Clef.h"
#include "engine/score/Document.h"
#include "engine/score/Groupes.h"
#include "engine/score/EvenementRecord.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/Recalcul.h"
#include "engine/playback/SuiviLecture.h"
#include "engine/stafftypes/PianoRollPortee.h"
#include "engine/score/ReglagesPortee.h"
#include "engine/text/OSTTEXT.h"
#include "engine/score/ReglagesMesures.h"
#include "engine/score/TimeModel.h"
#include "engine/hooks/EngineHooks.h"
#include "toolkit/carbon/IxelAppAccessors.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelDrawLog.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/render/IxelOffscreenResize.h"
#include <algorithm>
#include <cstring>
#include "toolkit/memory/IxelMemory.h"

// Deep copy: the array is duplicated, then each counted block's text, and the caller owns both
// levels. Null means no staff, no blocks or a failed allocation; on failure the duplicates made so
// far are disposed.
Handle DupliqueBlocsTexte(PorteeHandle staff) {
  if (staff == nullptr || (*staff)->textBlocks == nullptr) return nullptr;
  Handle src = (*staff)->textBlocks;
  Handle copy = IxelHandToHand(src, FourCC("dpt1"));
  if (copy == nullptr) return nullptr;
  int32_t n = IxelGetHandleSize(copy) / static_cast<int32_t>(sizeof(BlocTexte));
  // The smaller of handle size and recorded count bounds both loops, so a handle shorter than the
  // count is not overrun.
  if (n > (*staff)->textBlockCount) n = (*staff)->textBlockCount;
  // The copied bytes still hold the staff's own text handles. Clearing them first keeps the two
  // arrays from sharing a text if the next loop stops early.
  for (int32_t i = 0; i < n; ++i) HandleData<BlocTexte>(copy)[i].texte = nullptr;
  for (int32_t i = 0; i < n; ++i) {
    Handle own = HandleData<BlocTexte>(src)[i].texte;
    if (own == nullptr) continue;
    Handle dup = IxelHandToHand(own, FourCC("dpt2"));
    if (dup == nullptr) {
      for (int32_t j = 0; j < i; ++j) IxelDisposeHandle(HandleData<BlocTexte>(copy)[j].texte);
      IxelDisposeHandle(copy);
      return nullptr;
    }
    HandleData<BlocTexte>(copy)[i].texte = dup;
  }
  return copy;
}

// Orders by start, then top, then bottom. The index settles full ties, so two different existing
// blocks never compare equal; a missing block gives 0.
int32_t CompareBlocsTexte(PorteeHandle staff, int16_t a, int16_t b) {
  const BlocTexte* x = GetBlocTexte(staff, a);
  const BlocTexte* y = GetBlocTexte(staff, b);
  if (x == nullptr || y == nullptr) return 0;
  if (x->debut != y->debut) return x->debut < y->debut ? -1 : 1;
  if (x->haut != y->haut) return x->haut < y->haut ? -1 : 1;
  if (x->bas != y->bas) return x->bas < y->bas ? -1 : 1;
  return a < b ? -1 : (a > b ? 1 : 0);
}

int16_t AjouteBlocTexte(PorteeHandle staff, const char* text) {
  if (staff == nullptr) return -1;
  BlocTexte b{};
  b.vue = -2;
  return SetTextBlock(staff, -1, &b, text);
}

int16_t TrouveEntreeTexteMesure(PorteeHandle staff, int32_t kind, int16_t bar, int16_t pass) {
  SousRecordPortee* ligne = GetSousRecordPortee(staff, kind);
  if (ligne == nullptr) return -1;
  PartitionHandle score = (*staff)->score;
  // The sum is made in 64 bits because two late times could overflow 32. A bar from 4000 to 8000
  // gives 6000.
  int64_t milieu = (static_cast<int64_t>(GetTempsDebutMesure(score, bar)) + GetTempsDebutMesure(score, bar + 1)) / 2;
  int32_t y = GetLignePassageParoles(staff, bar, pass) * ligne->hauteurLigne + 2;
  for (int16_t i = 0; i < (*staff)->textBlockCount; ++i) {
    const BlocTexte* b = GetBlocTexte(staff, i);
    if (b == nullptr || b->type != kind) continue;
    if (milieu < b->debut || milieu > b->fin) continue;
    // The bottom edge is excluded, but a block of no height counts as one unit high: top and
    // bottom at 38 still match y 38.
    if (y >= b->haut && y < std::max(b->bas, b->haut + 1)) return i;
  }
  return -1;
}

// The caller owns the returned clone; the head keeps its own port.
void* ClonePortGroupe(PorteeHandle staff) {
  PorteeHandle tete = GetTeteGroupePortee(staff);
  if (tete == nullptr || (*tete)->groupPort == nullptr) return nullptr;
  return CloneOffscreenPort(static_cast<PortRecord*>((*tete)->groupPort));
}

// The staff's own image goes too, so a copy that left its group leaves no port behind.
void LiberePortGroupe(PorteeHandle staff) {
  if (staff == nullptr || *staff == nullptr) return;
  // When the staff is its own head, the second pass finds the pointer already cleared, so the port
  // is not disposed twice.
  for (PorteeHandle s : {staff, GetTeteGroupePortee(staff)}) {
    if (s == nullptr || (*s)->groupPort == nullptr) continue;
    DisposeOffscreenPort(static_cast<PortRecord*>((*s)->groupPort));
    (*s)->groupPort = nullptr;
  }
}

void InitRangeesHauteurs(PorteeHandle staff) { ReinitClavierPianoRoll(staff); }

// The time only reaches the log: the invalidated band spans the full width of each pane.
void HiliteStaffSelection(DocumentPartition* doc, int16_t staff, int32_t time) {
  IxelDrawLogAppend("HiliteStaffSelection %d %d", staff, time);
  // Starts from the group head, which begins the pane list and owns the window whose port is
  // invalidated.
  DocumentPartition* head = doc != nullptr && doc->groupHead != nullptr ? doc->groupHead : doc;
  if (head == nullptr || head->window == nullptr) return;
  // The staff's band in every pane whose shown selection holds it.
  for (DocumentPartition* p = head; p != nullptr; p = p->nextInGroup) {
    PartitionHandle score = p->currentScore;
    if (score == nullptr || (*score)->staves == nullptr || staff < 0 || staff >= (*score)->staffCount) continue;
    const PartitionRecord* r = *score;
    // The selection may have been made upwards, so its two ends are put in order before the test.
    const int32_t a = std::min(r->firstSelectedStaff, r->lastSelectedStaff);
    const int32_t b = std::max(r->firstSelectedStaff, r->lastSelectedStaff);
    if (!r->selectionShown || staff < a || staff > b) continue;
    const Rect& f = (*r->staves[staff])->frame;
    if (f.bottom <= f.top) continue;
    Rect bande{f.top, p->rectVue.left, f.bottom, p->rectVue.right};
    InvalPortRect(&head->window->window.port, &bande);
  }
}


void SetItemCouleurPortee(void* menu, int16_t item, PorteeHandle staff) {
  if (menu == nullptr || staff == nullptr || *staff == nullptr) return;
  PortRecord* image = NewOffscreenPortDisplayScale(16, 16, 32);
  if (image == nullptr) return;
  GrafPtr avant = nullptr;
  // The caller's port is saved here and put back before the menu call, so later drawing does not
  // land in the small image.
  GetPort(&avant);
  SetPort(image);
  const Rect r{0, 0, 16, 16};
  RGBForeColor(&(*staff)->pianoRoll.trackColour.color);
  PaintRect(&r);
  ForeColor(kBlackColor);
  FrameRect(&r);
  SetPort(avant);
  SetItemOffscreen(static_cast<MenuRef>(menu), item, image);
  DisposeOffscreenPort(image);
}


void NumeroteEvenementsPartition(PartitionHandle score) {
  if (score == nullptr || (*score)->staves == nullptr) return;
  for (int16_t s = 0; s < (*score)->staffCount; ++s) {
    PorteeHandle staff = (*score)->staves[s];
    if (staff == nullptr || (*staff)->events == nullptr) continue;
    EvenementRecord* ev = reinterpret_cast<EvenementRecord*>(*(*staff)->events);
    // Numbers start at 1 and restart on each staff, so an id identifies an event only within its
    // staff.
    for (int32_t i = 0; i < (*staff)->eventCount; ++i) ev[i].eventId = i + 1;
  }
}




// The text must not point into the block's current text, which is disposed before the copy is
// made.
void SetTexteBloc(PorteeHandle staff, int16_t index, const char* text) {
  BlocTexte* b = GetBlocTexte(staff, index);
  if (b == nullptr) return;
  if (b->texte != nullptr) IxelDisposeHandle(b->texte);
  // Cleared before allocating, so a failed allocation leaves the block without text instead of
  // with a disposed handle.
  b->texte = nullptr;
  const char* t = text != nullptr ? text : "";
  // Room for the closing zero; a null text is stored as an empty string of one byte.
  const int32_t n = static_cast<int32_t>(std::strlen(t)) + 1;
  Handle h = IxelNewHandle(n, FourCC("T253"));
  if (h == nullptr) return;
  std::memcpy(*h, t, static_cast<size_t>(n));
  // The block is looked up again because the allocation may have moved the array that b points
  // into.
  GetBlocTexte(staff, index)->texte = h;
}

int16_t NbBlocsTexte(PorteeHandle staff) { return staff != nullptr ? (*staff)->textBlockCount : int16_t{0}; }

// Both ranges include their ends, so touching counts: 0 to 40 meets 40 to 60.
bool PlageRencontre(int32_t start, int32_t end, int32_t from, int32_t to) {
  if (start >= from && start <= to) return true;
  if (end >= from && end <= to) return true;
  // Catches a range that encloses the other, as 0 to 100 does 40 to 60. When from equals to this
  // case is off, so 0 to 100 does not meet 50 to 50.
  return start <= from && end >= from && from < to;
}

bool BlocTexteDansPlage(PorteeHandle staff, int16_t index, int32_t from, int32_t to) {
  const BlocTexte* b = GetBlocTexte(staff, index);
  return b != nullptr && PlageRencontre(b->debut, b->fin, from, to);
}
