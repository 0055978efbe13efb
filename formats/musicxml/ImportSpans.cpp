// The pending-span lists of the MusicXML reader: ties, slurs and beams resolved into links,
// and the grace notes collected over the import and attached at its end.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/links/ScoreLinks.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/links/OstLiaison.h"
#include "engine/links/OstLiaisonCoule.h"
#include "engine/score/AccesEvenements.h"
#include "engine/score/Ornements.h"
#include "engine/stafftypes/ValeursNotes.h"

#include "formats/musicxml/ImportMusicXMLInternal.h"
#include "formats/musicxml/XMLTree.h"
#include "toolkit/core/StateResets.h"

namespace {

// One list for the whole process, not held in ImportXML: warnings of successive imports pile up
// until the state reset or XMLClearWarnings empties them.
std::vector<std::string> gAvertissementsXML;
// Registration runs as a side effect of initialising this constant; nothing reads its value. It
// must stay below the list, since objects of one source file are initialised in the order they are
// written.
[[maybe_unused]] const bool kImportSpansAvertissementsXMLReset =
    RegisterStateReset(StateLayer::kUpper, [] { gAvertissementsXML.clear(); });
// Warnings past this count are dropped without a sign, so a full list may be incomplete.
constexpr size_t kMaxAvertissementsXML = 256;

// Each criterion has its own wildcard: a null staff, a pitch below -1 (callers pass -2) and a null
// name match everything. Pitch -1 is compared like a real value, and an empty name matches only
// records whose name is empty.
bool CorrespondEnAttente(const XMLPendingRecord& r, PorteeHandle staff, int32_t pitch, const char* name) {
  if (staff != nullptr && r.staff != staff) return false;
  if (pitch >= -1 && r.event.pitch != pitch) return false;
  if (name != nullptr && std::strcmp(r.name, name) != 0) return false;
  return true;
}

// Searches from the back, so the most recently pushed match wins. The resolvers rely on this to
// walk a span from its end towards its start. An unknown list or no match gives -1.
int32_t ChercheEnAttente(const ImportXML* im, int32_t list, PorteeHandle staff, int32_t pitch, const char* name) {
  if (list < 0 || list >= kNbListesEnAttente) return -1;
  const std::vector<XMLPendingRecord>& l = im->pending[list];
  for (int32_t i = static_cast<int32_t>(l.size()) - 1; i >= 0; --i)
    if (CorrespondEnAttente(l[static_cast<size_t>(i)], staff, pitch, name)) return i;
  return -1;
}

// A null staff counts as empty, so the range checks built on this reject it without a separate
// null test.
int32_t NbEvtsSpan(PorteeHandle staff) { return staff == nullptr ? 0 : (*staff)->eventCount; }

// From event i, over the following chord members of the pitch while i has a link on that
// side; a silent twin when the one reached still has one. -1 when none can be made.
int32_t ExtremiteLibreSpan(PorteeHandle staff, int32_t i, bool sortante, bool* twin) {
  *twin = false;
  // As GetLiaisonDebut or GetLiaisonFin of the first link set, read in the slot.
  auto occupe = [&](int32_t k) {
    // An unused (libre) slot or a missing one counts as having no link, whatever its link fields
    // hold. The outgoing side is tested for a span's start and the incoming side for its end, so a
    // note in mid-chain can carry one of each.
    const ObjetPortee* o = GetObjetSymbole(staff, k);
    return o != nullptr && !o->libre && (sortante ? o->liaison.lienSortant : o->liaison.lienEntrant) != 0;
  };
  if (!occupe(i)) return i;
  const int8_t pitch = acces_evenements::Evts(staff)[i].pitch;
  // EvtChaine on event i means that i + 1 belongs to the same chord. The walk therefore stays
  // inside the chord and stops at the first neighbour of another pitch.
  while (i + 1 < NbEvtsSpan(staff) && (acces_evenements::Evts(staff)[i].flags & EvtChaine) && acces_evenements::Evts(staff)[i + 1].pitch == pitch) {
    ++i;
    if (!occupe(i)) return i;
  }
  // The twin is a new event in the staff, so indices the caller already holds at or after it move
  // by one. The twin flag tells RelieSpan to correct its other index.
  const int32_t j = XMLAddSilentTwin(staff, i, false);
  if (j >= 0) *twin = true;
  return j;
}

bool HampeBasSpan(const XMLPendingRecord& r) { return (r.event.flags & EvtHampeBas) != 0; }

// The tie shape on the link block leaving `earlier`, written in its slot.
// The step is the earlier note's staff step when the caller has it (INT32_MIN: not yet).
void FormeLiaisonSpan(PorteeHandle staff, int32_t earlier, bool over, const XMLPendingRecord& debut,
                  const XMLPendingRecord& fin, int32_t etape = INT32_MIN) {
  const ObjetPortee* lu = GetObjetSymbole(staff, earlier);
  // Without an outgoing link there is no block to shape, so a note whose link was not made is left
  // as it is.
  if (lu == nullptr || lu->libre || lu->liaison.lienSortant <= 0) return;
  const int16_t step = static_cast<int16_t>(etape != INT32_MIN ? etape : XMLNoteStaffStep(staff, earlier));
  const int32_t points = NbPointsSymbole(staff, &acces_evenements::Evts(staff)[earlier]);
  // Looked up again after the reads above, which make no slot.
  XMLSetTieShape(&GetObjetSymbole(staff, earlier)->liaison, over, points, HampeBasSpan(debut), HampeBasSpan(fin),
                 (debut.event.flags & EvtChaine) != 0, step);
}

// Event k's start, read from its kept value when it has one (k within the staff's events).
int32_t DebutSpan(PorteeHandle staff, const EvenementRecord* e, int32_t k) {
  // A kept start of -1 means not known yet, and only then is the start asked of the staff.
  return e[k].cachedStart != -1 ? e[k].cachedStart : GetDebutEvenement(staff, k);
}

// XMLFindEventAt for a record, from the index it was pushed with while that still holds the
// note: the first member of its pitch in the chord that starts at the record's tick.
int32_t EvenementDuRecord(const XMLPendingRecord& r) {
  // The index kept in the record is only a hint: silent twins inserted since the push may have
  // shifted the events. It is checked against pitch and tick, and the search by tick takes over
  // when any check fails.
  PorteeHandle staff = r.staff;
  const int32_t n = NbEvtsSpan(staff), h = r.index;
  if (h < 0 || h >= n) return XMLFindEventAt(staff, r.tick, r.event.pitch);
  const EvenementRecord* e = acces_evenements::Evts(staff);
  // Goes back from the hinted event to the head of its chord, but halts just after an earlier
  // member of the same pitch. In that case the event before f still has EvtChaine and the hint is
  // refused, because an earlier member of that pitch exists.
  int32_t f = h;
  while (f > 0 && (e[f - 1].flags & EvtChaine) && e[f - 1].pitch != r.event.pitch) --f;
  // The event before the chord must start strictly earlier than the tick. Otherwise several chords
  // or events share the tick and the hint might not be the first of them.
  const bool tient = e[h].pitch == r.event.pitch && (f == 0 || !(e[f - 1].flags & EvtChaine)) &&
                     DebutSpan(staff, e, f) == r.tick && (f == 0 || DebutSpan(staff, e, f - 1) < r.tick);
  if (!tient) return XMLFindEventAt(staff, r.tick, r.event.pitch);
  return h;
}

// Links the earlier record's note to the later one's in the first link set, with the free
// ends; the earlier index (negative when nothing was linked), the later one in `fin`.
int32_t RelieSpan(const XMLPendingRecord& a, const XMLPendingRecord& b, bool skipBackwards, int32_t* fin = nullptr) {
  PorteeHandle sa = a.staff, sb = b.staff;
  int32_t ia = EvenementDuRecord(a);
  int32_t ib = EvenementDuRecord(b);
  // XMLFindEventAt can return 0 for an empty staff, or an index outside the events, so both
  // results are checked before any event is read.
  if (ia < 0 || ia >= NbEvtsSpan(sa) || ib < 0 || ib >= NbEvtsSpan(sb)) return -1;
  // Only callers that pass skipBackwards refuse a link running back in time. Equal starts are
  // accepted.
  if (skipBackwards && DebutSpan(sb, acces_evenements::Evts(sb), ib) < DebutSpan(sa, acces_evenements::Evts(sa), ia)) return -1;
  bool twin = false;
  ia = ExtremiteLibreSpan(sa, ia, true, &twin);
  if (ia < 0) return -1;
  // The first twin was inserted at ia, so a later note at or after that place has moved up. With
  // ia 4 and ib 5, a twin at 5 makes ia 5 and ib 6.
  if (twin && sa == sb && ib >= ia) ++ib;
  ib = ExtremiteLibreSpan(sb, ib, false, &twin);
  if (ib < 0) return -1;
  // The same correction the other way round: a twin made for the later end can push the earlier
  // note up by one.
  if (twin && sa == sb && ia >= ib) ++ia;
  // Both ends may resolve to one event, for instance when two records name the same note; a link
  // from a note to itself is refused.
  if (sa == sb && ia == ib) return -1;
  // Both ends are free on their side: a fresh id joins them, with nothing earlier to undo.
  // A slot without use on the later note goes first, as the general link frees it.
  const ObjetPortee* ob = GetObjetSymbole(sb, ib);
  // Only the later note's slot is tested here. RelieSymboles handles this case whole, and its
  // failure is passed on as -1.
  if (ob != nullptr && !ob->libre && !EstObjetUtilise(ob)) {
    if (!RelieSymboles(sa, ia, sb, ib, JeuLiaisons)) return -1;
  } else {
    // The same id is written as outgoing on the earlier note and as incoming on the later one.
    // Each side also names the other's staff, which lets a link cross staves.
    const int32_t id = NouvelIdLiaison((*sa)->score);
    SetLiaisonDebut(sa, ia, id, sb, JeuLiaisons);
    SetLiaisonFin(sb, ib, id, sa, JeuLiaisons);
    // The default shape and thickness, as the tie tool gives them, before the file's shape.
    SetLiaisonCouleeDefaut(sa, ia, JeuLiaisons);
  }
  // The later index is handed back because twins may have moved it away from what the record would
  // suggest.
  if (fin != nullptr) *fin = ib;
  return ia;
}

}  // namespace

// The node is accepted but not used. A null message is ignored, as is any message once the list is
// full.
void XMLWarn(const char* message, XMLNode*) {
  // No visible effect: the messages are only kept for inspection.
  if (message != nullptr && gAvertissementsXML.size() < kMaxAvertissementsXML) gAvertissementsXML.emplace_back(message);
}

// This is a reference to the live list: later warnings and clears show through it, so a caller
// wanting a snapshot must copy it.
const std::vector<std::string>& XMLWarnings() { return gAvertissementsXML; }

namespace {

// A zeroed record's fields.
void RemplitEnAttente(XMLPendingRecord* r, int16_t kind, XMLNode* element, PorteeHandle staff, int32_t divisions,
                      int32_t tick, const EvenementRecord* event, const char* name, int32_t index) {
  // A null name or event leaves the zeros in place, that is an empty name and an event of pitch 0.
  // The record must therefore be zeroed before the call.
  if (name != nullptr) XMLCopieNom(r->name, sizeof r->name, name);
  if (event != nullptr) r->event = *event;
  r->divisions = divisions;
  r->tick = tick;
  r->staff = staff;
  r->kind = kind;
  r->element = element;
  r->index = index;
}

}  // namespace

void XMLPushPending(ImportXML* im, int32_t list, int16_t kind, XMLNode* element, PorteeHandle staff, int32_t divisions,
                    int32_t tick, const EvenementRecord* event, const char* name, int32_t index) {
  if (list < 0 || list >= kNbListesEnAttente) return;
  // Made in place, zeroed as a whole.
  std::vector<XMLPendingRecord>& l = im->pending[list];
  // Growing the list can move its storage, so pointers from XMLPendingEntry and references into
  // the same list do not survive a push.
  RemplitEnAttente(&l.emplace_back(), kind, element, staff, divisions, tick, event, name, index);
  // The peak is one figure for all lists: the longest any single list has been, not the sum of
  // them.
  im->pendingPeak = std::max(im->pendingPeak, l.size());
}

// Copies the newest match without removing it. With a null out it is a plain test of presence, and
// on failure out is left untouched.
bool XMLPeekPending(ImportXML* im, int32_t list, PorteeHandle staff, int32_t pitch, const char* name,
                    XMLPendingRecord* out) {
  const int32_t i = ChercheEnAttente(im, list, staff, pitch, name);
  if (i < 0) return false;
  if (out != nullptr) *out = im->pending[list][static_cast<size_t>(i)];
  return true;
}

bool XMLPopPending(ImportXML* im, int32_t list, PorteeHandle staff, int32_t pitch, const char* name,
                   XMLPendingRecord* out) {
  const int32_t i = ChercheEnAttente(im, list, staff, pitch, name);
  if (i < 0) return false;
  std::vector<XMLPendingRecord>& l = im->pending[list];
  if (out != nullptr) *out = l[static_cast<size_t>(i)];
  // Erasing in place keeps the push order of the remaining records, on which the newest-first
  // search depends.
  l.erase(l.begin() + i);
  return true;
}

// Removes the newest record of one staff, filling the gap with the last record where it can
// instead of shifting the tail. Order within each staff is kept while order between staves may
// change, so lists emptied this way should not be searched across staves by age.
bool XMLPopPendingOfStaff(ImportXML* im, int32_t list, PorteeHandle staff, const char* name, XMLPendingRecord* out) {
  // A search over all staves depends on the order of the whole list, so it takes the
  // order-preserving path.
  if (staff == nullptr) return XMLPopPending(im, list, staff, -2, name, out);
  const int32_t i = ChercheEnAttente(im, list, staff, -2, name);
  if (i < 0) return false;
  std::vector<XMLPendingRecord>& l = im->pending[list];
  const size_t k = static_cast<size_t>(i);
  if (out != nullptr) *out = l[k];
  // The last record may go before others only when none of them is of its staff.
  const PorteeHandle dernier = l.back().staff;
  bool libre = true;
  // Looks at the records strictly between the removed one and the last. With staves A, B, B,
  // removing A would put the last B before the other B, so the list is shifted; with A, C, B, it
  // becomes B, C.
  for (size_t j = k + 1; j + 1 < l.size() && libre; ++j) libre = l[j].staff != dernier;
  if (!libre) {
    l.erase(l.begin() + i);
    return true;
  }
  // When the removed record is itself the last, nothing needs moving and the pop alone is enough.
  if (k + 1 < l.size()) l[k] = l.back();
  l.pop_back();
  return true;
}

bool XMLPendingMatches(const ImportXML* im, int32_t list, int32_t index, PorteeHandle staff, int32_t pitch,
                       const char* name) {
  if (list < 0 || list >= kNbListesEnAttente || index < 0 || index >= XMLPendingCount(im, list)) return false;
  return CorrespondEnAttente(im->pending[list][static_cast<size_t>(index)], staff, pitch, name);
}

int32_t XMLPendingCount(const ImportXML* im, int32_t list) {
  if (list < 0 || list >= kNbListesEnAttente) return 0;
  return static_cast<int32_t>(im->pending[list].size());
}

// The pointer goes straight into the list's storage and holds only until a push or a removal on
// that list. A bad list or index gives null.
XMLPendingRecord* XMLPendingEntry(ImportXML* im, int32_t list, int32_t index) {
  if (list < 0 || list >= kNbListesEnAttente || index < 0 || index >= XMLPendingCount(im, list)) return nullptr;
  return &im->pending[list][static_cast<size_t>(index)];
}

// Records still pending are discarded without being resolved, so ties must be resolved and grace
// notes attached before this runs. The peak is kept.
void XMLFreePendingLists(ImportXML* im) {
  for (std::vector<XMLPendingRecord>& l : im->pending) {
    l.clear();
    l.shrink_to_fit();
  }
}

void XMLClearWarnings() { gAvertissementsXML.clear(); }

int32_t XMLFindEventAt(PorteeHandle staff, int32_t tick, int32_t pitch) {
  const int32_t n = NbEvtsSpan(staff);
  // An empty staff gives 0, not -1, so callers must compare the result with the event count and
  // not only with zero.
  if (n == 0) return 0;
  int32_t i = GetEvenementAtTemps(staff, tick);
  // When the event found starts after the tick, or lies past the end, the search is repeated
  // earlier by the duration of the event before it. For tick 240 and a preceding duration of 480,
  // the second search is at -240. A negative duration counts as 0.
  if ((i >= n || GetDebutEvenement(staff, i) > tick) && i > 0) {
    const int32_t avant = acces_evenements::Evts(staff)[std::min(i, n) - 1].duration;
    i = GetEvenementAtTemps(staff, tick - std::max(avant, 0));
  }
  // With -2 no pitch is wanted, so the index is returned without moving along the chord.
  if (pitch == -2) return i;
  while (i >= 0 && i + 1 < n && acces_evenements::Evts(staff)[i].pitch != pitch && (acces_evenements::Evts(staff)[i].flags & EvtChaine)) ++i;
  // If no chord member has the pitch, this is the last member reached, not a failure.
  // XMLResolveChainedTies compares the pitch again for that reason.
  return i;
}

void XMLSetTieShape(BlocLiaison* b, bool over, int32_t dots, bool startStemDown, bool endStemDown, bool chordMember,
                    int16_t step) {
  // The dot count indexes three-entry tables, so three or more dots share the entry for two.
  const int32_t p = std::clamp(dots, 0, 2);
  b->typeLien = 2;
  b->manuel = 0;
  b->positionControle = 500;
  if (over) {
    static const int8_t kHautPoints[3] = {8, 15, 19};
    // Above the note, dots move the start only when the stem is up: one dot gives 15. With the
    // stem down the start is 5, or 9 for a chord member, whatever the dots.
    b->debutDx = startStemDown ? (chordMember ? 9 : 5) : kHautPoints[p];
    b->debutDy = -4;
    // Even steps from -10 to -2 get the taller curve; -4 gives -700, while -3 and 0 give -460.
    // Negative heights curve above. The remainder of a negative odd step is -1, so the test holds
    // below zero too.
    b->hauteur = (step % 2 == 0 && step >= -10 && step <= -2) ? -700 : -460;
    b->finDx = chordMember ? -2 : 2;
    b->finDy = -4;
  } else {
    static const int8_t kBasPoints[3] = {5, 12, 16}, kBasPointsAccord[3] = {9, 16, 20};
    // Below the note the roles are swapped: dots count when the stem is down. A chord member with
    // one dot starts at 16, and with the stem up it starts at 8 whatever the dots.
    b->debutDx = startStemDown ? (chordMember ? kBasPointsAccord[p] : kBasPoints[p]) : (chordMember ? 8 : 4);
    b->debutDy = 5;
    b->hauteur = (step % 2 == 0 && step >= -5 && step <= 2) ? 750 : 490;
    b->finDx = endStemDown ? -2 : (chordMember ? -1 : 3);
    b->finDy = 5;
  }
}

namespace {

// Two program staves of one MusicXML staff of a part (two of its voices).
bool VoixSoeurs(const ImportXML* im, PorteeHandle a, PorteeHandle b) {
  const XMLStaffMapEntry *ea = nullptr, *eb = nullptr;
  for (const XMLStaffMapEntry& e : im->staffMap) {
    if (e.staff == a) ea = &e;
    if (e.staff == b) eb = &e;
  }
  // Both staves must appear in the map and share the part and the index within it; a staff missing
  // from the map has no sister voice.
  return ea != nullptr && eb != nullptr && ea->part == eb->part && ea->index == eb->index;
}

// The tie record that a later one of the pitch ends: the latest of its staff, else the latest
// of another voice of its MusicXML staff that starts before it (a tie from one voice into
// another).
bool TireLiaisonAvant(ImportXML* im, const XMLPendingRecord& plusTard, int32_t pitch, XMLPendingRecord* out) {
  // A pending tie of the note's own staff is taken first, whatever its tick. Only when there is
  // none are the other voices searched.
  if (XMLPopPending(im, kListeLiaisons, plusTard.staff, pitch, nullptr, out)) return true;
  std::vector<XMLPendingRecord>& l = im->pending[kListeLiaisons];
  for (size_t i = l.size(); i-- > 0;) {
    const XMLPendingRecord& r = l[i];
    // The tick must be strictly earlier, so a note of another voice sounding at the same moment is
    // not taken as the tie's beginning.
    if (r.event.pitch != pitch || r.tick >= plusTard.tick || !VoixSoeurs(im, r.staff, plusTard.staff)) continue;
    *out = r;
    l.erase(l.begin() + static_cast<std::ptrdiff_t>(i));
    return true;
  }
  return false;
}


// A record that ends the ties before it, pushed and popped at once: made in place of the
// list's next entry and counted in its peak.
XMLPendingRecord FinEnAttente(ImportXML* im, int32_t list, XMLNode* element, PorteeHandle staff, int32_t divisions,
                              int32_t tick, const EvenementRecord* event, const char* name, int32_t index) {
  XMLPendingRecord r{};
  RemplitEnAttente(&r, 2, element, staff, divisions, tick, event, name, index);
  // The record never enters the list, so the extra one stands for the entry it would have
  // occupied.
  im->pendingPeak = std::max(im->pendingPeak, im->pending[list].size() + 1);
  return r;
}

// The ties of the pitch pending before `plusTard`, linked up to it.
void ResoutLiaisonsVers(ImportXML* im, XMLPendingRecord plusTard, int32_t pitch) {
  // Works back from the end note. Each record popped is linked to the one after it and then
  // becomes the later end itself: start, cont and stop give stop with cont, then cont with start.
  // A record named "start" closes the walk, so older ties of that pitch stay pending.
  XMLPendingRecord r;
  bool lie = false;
  while (TireLiaisonAvant(im, plusTard, pitch, &r)) {
    lie = true;
    const int32_t ia = RelieSpan(r, plusTard, false);
    if (ia >= 0) {
      const char* o = XMLGetAttr(r.element, "orientation");
      const int32_t etape = XMLNoteStaffStep(r.staff, ia);
      // Without an orientation the side comes from the staff step: -3 and higher curve above, -4
      // and lower curve below.
      const bool over = o != nullptr ? std::strcmp(o, "over") == 0 : etape >= -3;
      FormeLiaisonSpan(r.staff, ia, over, r, plusTard, etape);
    }
    if (std::strcmp(r.name, "start") == 0) break;
    plusTard = r;
  }
  // The warning depends on whether a record was found, not on whether RelieSpan managed to link
  // it.
  if (!lie) XMLWarn("Orphan tie", plusTard.element);
}

}  // namespace

void XMLResolveTie(ImportXML* im, PorteeHandle staff, int32_t pitch) {
  XMLPendingRecord plusTard;
  // The newest record of the pitch serves as the end, and the ones before it are linked up to it.
  // With nothing pending the call does nothing.
  if (XMLPopPending(im, kListeLiaisons, staff, pitch, nullptr, &plusTard)) ResoutLiaisonsVers(im, plusTard, pitch);
}

void XMLResolveChainedTies(ImportXML* im) {
  XMLPendingRecord r;
  // Empties the tie list whatever the staff or pitch. Each record is taken on its own and tied to
  // the note that directly follows it, not to another record.
  while (XMLPopPending(im, kListeLiaisons, nullptr, -2, nullptr, &r)) {
    PorteeHandle staff = r.staff;
    const int32_t n = NbEvtsSpan(staff);
    const int32_t a = XMLFindEventAt(staff, r.tick, r.event.pitch);
    if (a < 0 || a >= n || acces_evenements::Evts(staff)[a].pitch != r.event.pitch) continue;
    XMLPendingRecord suivante = r;
    const int32_t duree = r.event.duration;
    // At least one tick is added, so a note without duration does not look for its successor at
    // its own start. A note at 960 lasting 480 looks at exactly 1440.
    suivante.tick = r.tick + std::max(duree, 1);
    const int32_t b = XMLFindEventAt(staff, suivante.tick, r.event.pitch);
    if (b < 0 || b >= n || b == a || acces_evenements::Evts(staff)[b].pitch != r.event.pitch ||
        GetDebutEvenement(staff, b) != suivante.tick) {
      // No note of its pitch follows: the tie stays open.
      if (GetLiaisonDebut(staff, a, nullptr, JeuLiaisons) <= 0) SetTenueLibre(acces_evenements::Evts(staff)[a], true);
      continue;
    }
    suivante.event = acces_evenements::Evts(staff)[b];
    RelieSpan(r, suivante, true);
  }
}

namespace {

// The slurs of the number pending before `plusTard`, linked up to it.
void ResoutCouleesVers(ImportXML* im, const char* number, XMLPendingRecord plusTard) {
  XMLPendingRecord r;
  // The test comes before the loop because the loop ends on an empty search every time. A null
  // number matches slurs of any number.
  if (!XMLPeekPending(im, kListeCoulees, nullptr, -2, number, nullptr)) XMLWarn("Orphan slur", plusTard.element);
  // Unlike ties, the walk does not halt at a start: every pending slur of the number is used up.
  // Staff is not part of the search, so a slur may end on another staff.
  while (XMLPopPending(im, kListeCoulees, nullptr, -2, number, &r)) {
    int32_t ib = -1;
    const int32_t ia = RelieSpan(r, plusTard, true, &ib);
    if (ia >= 0) {
      PorteeHandle sa = r.staff;
      const char* placement = XMLGetAttr(r.element, "placement");
      const char* orientation = XMLGetAttr(r.element, "orientation");
      bool over = false;
      BlocLiaison bloc;
      if ((placement != nullptr || orientation != nullptr) && GetDonneesLiaison(sa, ia, &bloc)) {
        if (placement != nullptr) {
          // The curve's side follows the placement too (negative heights curve above), so the
          // automatic shaping keeps the slur on the side the file asks for.
          const int16_t h = static_cast<int16_t>(std::min(std::abs(static_cast<int32_t>(bloc.hauteur)), 32767));
          if (std::strcmp(placement, "above") == 0) {
            over = true;
            // Both vertical offsets are flipped together, decided by the start's sign: 5 and 5
            // become -5 and -5. Offsets already on the wanted side are kept.
            if (bloc.debutDy > 0) {
              bloc.debutDy = static_cast<int8_t>(-bloc.debutDy);
              bloc.finDy = static_cast<int8_t>(-bloc.finDy);
            }
            bloc.hauteur = static_cast<int16_t>(-h);
          } else {
            if (bloc.debutDy < 0) {
              bloc.debutDy = static_cast<int8_t>(-bloc.debutDy);
              bloc.finDy = static_cast<int8_t>(-bloc.finDy);
            }
            bloc.hauteur = h;
          }
        }
        if (orientation != nullptr) {
          // The absolute value is taken in 32 bits and capped, because -32768 has no positive
          // counterpart in 16 bits.
          const int16_t h = static_cast<int16_t>(std::min(std::abs(static_cast<int32_t>(bloc.hauteur)), 32767));
          if (std::strcmp(orientation, "over") == 0) {
            bloc.hauteur = static_cast<int16_t>(-h);
            over = true;
          } else {
            bloc.hauteur = h;
          }
        }
        SetParamsLiaisonCoulee(sa, ia, bloc.debutDx, bloc.debutDy, bloc.positionControle, bloc.hauteur, bloc.finDx,
                               bloc.finDy);
      }
      if (sa == plusTard.staff) {
        // The end just linked.
        if (ib >= 0 && SymbolesContigusMemeHauteur(sa, ia, ib)) FormeLiaisonSpan(sa, ia, over, r, plusTard);
      }
    }
    plusTard = r;
  }
}

}  // namespace

void XMLResolveSlur(ImportXML* im, const char* number) {
  XMLPendingRecord plusTard;
  if (!XMLPopPending(im, kListeCoulees, nullptr, -2, number, &plusTard)) {
    XMLWarn("Orphan slur", nullptr);
    return;
  }
  ResoutCouleesVers(im, number, plusTard);
}

// Resolves all beam records of one key, either by flagging a run of events or by linking notes in
// pairs. The key must not be null, since it goes straight to strcmp.
void XMLResolveBeam(ImportXML* im, const char* key) {
  std::vector<XMLPendingRecord>& l = im->pending[kListeLigatures];
  std::vector<size_t> indices;
  for (size_t i = 0; i < l.size(); ++i)
    if (std::strcmp(l[i].name, key) == 0) indices.push_back(i);
  // A beam needs two notes. A lone record is reported but stays in the list, so a later record of
  // the same key can still join it.
  if (indices.size() < 2) {
    XMLWarn("Orphan beam", indices.empty() ? nullptr : l[indices[0]].element);
    return;
  }
  bool coherent = true;
  for (size_t k = 1; k < indices.size() && coherent; ++k) {
    const XMLPendingRecord& a = l[indices[k - 1]];
    const XMLPendingRecord& b = l[indices[k]];
    // Neighbouring records must share staff and stem side, and each must start with the previous
    // one or exactly at its end. After a note at 480 lasting 240, only 480 or 720 fits. The sum is
    // made in 64 bits so a large tick cannot overflow.
    coherent = a.staff == b.staff && HampeBasSpan(a) == HampeBasSpan(b) &&
               (b.tick == a.tick || static_cast<int64_t>(b.tick) == static_cast<int64_t>(a.tick) + a.event.duration);
  }
  if (coherent) {
    // Copies, not references, since the loop below removes these records from the list.
    const XMLPendingRecord premier = l[indices.front()], dernier = l[indices.back()];
    while (XMLPopPending(im, kListeLigatures, nullptr, -2, key, nullptr)) {
    }
    PorteeHandle staff = premier.staff;
    const int32_t a = XMLFindEventAt(staff, premier.tick, -2);
    const int32_t b = std::min(XMLFindEventAt(staff, dernier.tick, -2), NbEvtsSpan(staff));
    // The flag goes on every event from the first up to, but not including, the last beamed one.
    // The last note is left unflagged so the beam does not run on into the next.
    for (int32_t i = std::max(a, 0); i < b; ++i) acces_evenements::Evts(staff)[i].flags |= EvtLigature;
    return;
  }
  // A change of staff or stem side, or a gap in time, cannot be shown by flags on a run. The
  // records are linked in pairs from last to first in the beam link set.
  XMLPendingRecord plusTard, r;
  XMLPopPending(im, kListeLigatures, nullptr, -2, key, &plusTard);
  while (XMLPopPending(im, kListeLigatures, nullptr, -2, key, &r)) {
    const int32_t ia = XMLFindEventAt(r.staff, r.tick, -2);
    const int32_t ib = XMLFindEventAt(plusTard.staff, plusTard.tick, -2);
    // Records of one tick are not joined to each other, but the walk still moves on to the earlier
    // one.
    const bool memeTemps = r.tick == plusTard.tick;
    if (!memeTemps && !(r.staff == plusTard.staff && ia == ib) && ia >= 0 && ia < NbEvtsSpan(r.staff) && ib >= 0 &&
        ib < NbEvtsSpan(plusTard.staff))
      RelieSymboles(r.staff, ia, plusTard.staff, ib, JeuLigatures);
    plusTard = r;
  }
}

namespace {

// The type of a tie or slur element, its case aside.
enum TypeSpan { kSpanAutre, kSpanStart, kSpanStop, kSpanContinue, kSpanLetRing };

// a equals the lower-case ASCII text, the case of a's ASCII letters aside.
bool EgalMinusculesAscii(const char* a, const char* minuscules) {
  // The second text must already be in lower case, as only the first is folded. A shorter first
  // text fails at its terminator, so neither is read past its end; "starts" fails the final test
  // against "start".
  for (; *minuscules != 0; ++a, ++minuscules) {
    const char c = *a >= 'A' && *a <= 'Z' ? static_cast<char>(*a - 'A' + 'a') : *a;
    if (c != *minuscules) return false;
  }
  return *a == 0;
}

TypeSpan LitTypeSpan(const char* t) {
  // A missing type and an unknown one give the same value. Ties then treat the note as a
  // continuation, whereas slurs do nothing with it.
  if (t == nullptr) return kSpanAutre;
  if (EgalMinusculesAscii(t, "start")) return kSpanStart;
  if (EgalMinusculesAscii(t, "stop")) return kSpanStop;
  if (EgalMinusculesAscii(t, "continue")) return kSpanContinue;
  if (EgalMinusculesAscii(t, "let-ring")) return kSpanLetRing;
  return kSpanAutre;
}

}  // namespace

void XMLReadTiesAndSlurs(ImportXML* im, XMLNode* notations, PorteeHandle staff, int32_t n, int32_t tick, int32_t divisions) {
  if (staff == nullptr || n < 0 || n >= NbEvtsSpan(staff)) return;
  // A copy taken before anything changes: marking an open tie or adding a twin alters the staff's
  // events, while the records must keep the note as it was read.
  const EvenementRecord ev = acces_evenements::Evts(staff)[n];
  // Ties: the first one that is not a let-ring tie, and how many there are.
  XMLNode* premier = nullptr;
  TypeSpan typePremier = kSpanAutre;
  int32_t nbTied = 0;
  for (XMLNode* c : notations->children()) {
    if (c->name != "tied") continue;
    const TypeSpan type = LitTypeSpan(XMLGetAttr(c, "type"));
    // A let-ring tie ends on no note: the note keeps an open tie.
    if (type == kSpanLetRing) {
      SetTenueLibre(acces_evenements::Evts(staff)[n], true);
      continue;
    }
    if (nbTied++ == 0) {
      premier = c;
      typePremier = type;
    }
  }
  // Two or more ties mean the note both ends one and begins another. It is pushed without a name,
  // so the backward walk links it and goes on past it to the real start.
  if (nbTied >= 2) {
    XMLPushPending(im, kListeLiaisons, 1, premier, staff, divisions, tick, &ev, nullptr, n);
  } else if (nbTied == 1) {
    if (typePremier == kSpanStart) {
      XMLPushPending(im, kListeLiaisons, 0, premier, staff, divisions, tick, &ev, "start", n);
    } else if (typePremier == kSpanStop) {
      // A stop is resolved at once and never enters the list, so each stop links only ties read
      // before it.
      ResoutLiaisonsVers(im, FinEnAttente(im, kListeLiaisons, premier, staff, divisions, tick, &ev, "stop", n), ev.pitch);
    } else {
      XMLPushPending(im, kListeLiaisons, 1, premier, staff, divisions, tick, &ev, "cont", n);
    }
  }
  // Slurs.
  for (XMLNode* c : notations->children()) {
    if (c->name != "slur") continue;
    const char* texteType = XMLGetAttr(c, "type");
    if (texteType == nullptr) continue;
    const TypeSpan type = LitTypeSpan(texteType);
    const char* number = XMLGetAttr(c, "number");
    char nom[256];
    XMLCopieNom(nom, sizeof nom, number);
    // A slur without a number searches with null and so matches any open slur, which an empty name
    // would not do.
    const char* cle = number != nullptr ? nom : nullptr;
    const bool vide = im->pending[kListeCoulees].empty();
    const bool connu = cle != nullptr && XMLPeekPending(im, kListeCoulees, nullptr, -2, cle, nullptr);
    if (type == kSpanStart) {
      // A start while the same slur is open closes the old one on this note first, then opens the
      // new one on the same note.
      if (!vide && (cle == nullptr || connu)) {
        // The open slur ends on this note.
        XMLWarn("Malformed/nested slur", c);
        ResoutCouleesVers(im, cle, FinEnAttente(im, kListeCoulees, c, staff, divisions, tick, &ev, nom, n));
      }
      XMLPushPending(im, kListeCoulees, 0, c, staff, divisions, tick, &ev, nom, n);
    } else if (type == kSpanContinue) {
      if (vide || (cle != nullptr && !connu)) XMLWarn("Slur continue w/out start", c);
      XMLPushPending(im, kListeCoulees, 1, c, staff, divisions, tick, &ev, nom, n);
    } else if (type == kSpanStop) {
      if (vide || (cle != nullptr && !connu)) {
        // A slur opened on a grace note closes here.
        std::vector<XMLPendingRecord>& g = im->pending[kListeAppogiatures];
        XMLPendingRecord* ouvert = nullptr;
        for (auto it = g.rbegin(); it != g.rend() && ouvert == nullptr; ++it)
          if (it->kind == 4 && it->element == nullptr && it->staff == staff &&
              (cle == nullptr || EgalCasseXML(it->name, cle)))
            ouvert = &*it;
        if (ouvert != nullptr) {
          // Setting the element marks the slur as closed, which is what XMLAttachGraceNotes looks
          // for. The event becomes the main note's, whose pitch later picks the right chord
          // member; the tick stays that of the grace note.
          ouvert->element = c;
          ouvert->event = ev;
          continue;
        }
      }
      ResoutCouleesVers(im, cle, FinEnAttente(im, kListeCoulees, c, staff, divisions, tick, &ev, nom, n));
    }
  }
}

// ---- Grace notes ----

void XMLAddGraceNote(ImportXML* im, XMLNode* note, PorteeHandle staff, int32_t tick, const EvenementRecord* ev) {
  int32_t divisions = XMLGetAttrInt(note, "curdiv");
  if (divisions == XML_NO_INT || divisions <= 0) divisions = 8;
  // Kind 3 is the grace note itself. Any slur record is pushed after it, so the grouping at the
  // end finds the slur beside its note.
  XMLPushPending(im, kListeAppogiatures, 3, note, staff, divisions, tick, ev, nullptr);
  XMLNode* notations = XMLGetChild(note, "notations", 0);
  XMLNode* slur = notations != nullptr ? XMLGetChild(notations, "slur", 0) : nullptr;
  const char* type = XMLGetAttr(slur, "type");
  if (type == nullptr) return;
  const char* number = XMLGetAttr(slur, "number");
  if (std::strcmp(type, "start") == 0) {
    XMLPushPending(im, kListeAppogiatures, 4, nullptr, staff, divisions, tick, ev, number != nullptr ? number : "");
  } else if (std::strcmp(type, "stop") == 0) {
    XMLPendingRecord r;
    bool pris = false;
    XMLPendingRecord dernier;
    // The main note's slur ends on this grace note, so its records leave the slur list back to the
    // one that opened it (kind 0). The earliest one popped tells which note the grace notes
    // follow.
    while (XMLPopPending(im, kListeCoulees, staff, -2, number, &r)) {
      pris = true;
      dernier = r;
      if (r.kind == 0) break;
    }
    if (pris)
      XMLPushPending(im, kListeAppogiatures, 5, dernier.element, staff, dernier.divisions, dernier.tick, &dernier.event,
                     number != nullptr ? number : "");
  }
}

namespace {

// The result counts halvings of the longest written value, so an eighth or an unknown type gives 0
// and "32nd" gives 2. The same number serves as the shift in the group's nominal length.
int32_t ValeurEcriteAppog(const char* type) {
  if (EgalCasseXML(type, "16th")) return 1;
  if (EgalCasseXML(type, "32nd")) return 2;
  if (EgalCasseXML(type, "64th")) return 3;
  if (EgalCasseXML(type, "128th")) return 4;
  return 0;
}

// One group of grace notes (records [debut, fin) of the grace list) onto its main note.
void AttacheGroupeAppog(ImportXML* im, size_t debut, size_t fin, const XMLPendingRecord* coulee) {
  const std::vector<XMLPendingRecord>& g = im->pending[kListeAppogiatures];
  const XMLPendingRecord& premier = g[debut];
  // A kind 5 slur began on the main note, so the group is placed after it; otherwise the group
  // goes before its main note.
  const bool apres = coulee != nullptr && coulee->kind == 5;
  bool barree = false, hampeBas = false;
  // The slash and stem direction are kept once for the group, so a single slashed or stem-down
  // note sets them for all its notes.
  for (size_t k = debut; k < fin; ++k) {
    if (g[k].kind != 3) continue;
    XMLNode* grace = XMLGetChild(g[k].element, "grace", 0);
    if (EgalCasseXML(XMLGetAttr(grace, "slash"), "yes")) barree = true;
    if (EgalXML(XMLGetText(XMLGetChild(g[k].element, "stem", 0)), "down")) hampeBas = true;
  }
  PorteeHandle staff = coulee != nullptr ? coulee->staff : premier.staff;
  const int32_t n = NbEvtsSpan(staff);
  // With a slur, its pitch selects the chord member to carry the group. Without one, the event
  // found at the tick is taken whatever its pitch.
  const int32_t principale = coulee != nullptr ? XMLFindEventAt(staff, coulee->tick, coulee->event.pitch)
                                               : XMLFindEventAt(staff, premier.tick, -2);
  if (principale < 0 || principale >= n || acces_evenements::Evts(staff)[principale].pitch < 0) return;
  int64_t vole = 0, nominal = 0;
  for (size_t k = debut; k < fin; ++k) {
    const XMLPendingRecord& r = g[k];
    if (r.kind != 3) continue;
    XMLNode* note = r.element;
    const int32_t t = ValeurEcriteAppog(XMLGetText(XMLGetChild(note, "type", 0)));
    XMLNode* acc = XMLGetChild(note, "accidental", 0);
    int32_t alteration = 2;
    if (acc != nullptr) {
      alteration = XMLGetText(acc) != nullptr ? XMLAccidentalCode(XMLGetText(acc)) : 2;
      if (EgalCasseXML(XMLGetAttr(acc, "editorial"), "yes")) alteration += 16;
      if (EgalCasseXML(XMLGetAttr(acc, "parentheses"), "yes")) alteration += 16;
      if (EgalCasseXML(XMLGetAttr(acc, "cautionary"), "yes")) alteration += 8;
    }
    // The grace pitch is stored relative to the main note: 62 against a main note of 60 gives 2.
    // The clamp keeps it within a signed byte.
    const int32_t ecart = std::clamp(r.event.pitch - acces_evenements::Evts(staff)[principale].pitch, -128, 127);
    const int32_t e = AjouteAppogiature(staff, principale, apres ? 1 : 0, static_cast<int8_t>(ecart),
                                        static_cast<uint8_t>(std::clamp(alteration, 0, 255)), true, -1);
    // A seventeenth grace note of one main note is dropped.
    if (e < 0) continue;
    // The slot is fetched after the grace note has been added, so that it reflects the addition.
    ObjetPortee* o = GetObjetSymbole(staff, principale);
    Appogiature* graces = o ? AppogiaturesEcrites(o) : nullptr;
    if (graces == nullptr) continue;
    Appogiature& a = graces[e];
    a.Divider = static_cast<uint8_t>(t);
    const float dyn = XMLGetAttrFloat(note, "dynamics");
    // A value of 1e20 or more means the attribute is absent, leaving the velocity from the add.
    // Otherwise dynamics are scaled by 0.9, so 100 becomes 90.
    if (dyn < 1e20f) a.Velocity = static_cast<int8_t>(std::clamp(std::lround(dyn * 0.9), -1L, 127L));
    // The chord mark goes on the previous grace note, saying that the one just added sounds with
    // it. The first has no predecessor and is skipped.
    if (XMLGetChild(note, "chord", 0) != nullptr && e > 0) graces[e - 1].IsInChord = 1;
    XMLNode* grace = XMLGetChild(note, "grace", 0);
    if (grace != nullptr) {
      const float p0 = XMLGetAttrFloat(grace, "steal-time-previous"), f0 = XMLGetAttrFloat(grace, "steal-time-following");
      const int32_t p = p0 < 1e20f ? static_cast<int32_t>(std::lround(std::clamp(p0, 0.0f, 100.0f))) : 0;
      const int32_t f = f0 < 1e20f ? static_cast<int32_t>(std::lround(std::clamp(f0, 0.0f, 100.0f))) : 0;
      if (p == 0 && f == 0) {
        vole += 2520;
      } else {
        const int32_t duree = acces_evenements::Evts(staff)[principale].duration;
        if (!apres) {
          const int32_t avant = principale > 0 ? acces_evenements::Evts(staff)[principale - 1].duration : 1;
          // The percentages are taken from the durations on either side: before the main note, 50
          // percent of a previous event of 480 takes 240. When there is no neighbour, a duration
          // of 1 makes its share next to nothing.
          vole += MulDivRound(p, avant, 100) + MulDivRound(f, duree, 100);
        } else {
          const int32_t ensuite = principale + 1 < n ? acces_evenements::Evts(staff)[principale + 1].duration : 1;
          vole += MulDivRound(p, duree, 100) + MulDivRound(f, ensuite, 100);
        }
      }
      nominal += 40320 >> t;
    }
  }
  ObjetPortee* o = GetObjetSymbole(staff, principale);
  if (o == nullptr) return;
  // Stores stolen time against written time in units of 1/512. One 16th without steal attributes
  // takes 2520 out of 20160, which gives 64. With no written time the field is not touched, which
  // also avoids dividing by zero.
  if (nominal != 0)
    o->GraceNoteStdPlayDuration = static_cast<int16_t>(std::clamp<int64_t>(
        MulDivRound(static_cast<int32_t>(std::min<int64_t>(vole, 1 << 22)), 512, static_cast<int32_t>(nominal)), -32768,
        32767));
  o->GraceNoteStdDisplayDuration = 32;
  o->IsGraceNoteCrossAlone = barree ? 1 : 0;
  o->IsGraceNoteStemsDown = hampeBas ? 1 : 0;
  if (coulee != nullptr) o->IsGraceNoteSlur = 1;
}

}  // namespace

void XMLAttachGraceNotes(ImportXML* im) {
  // The list is only read here and keeps its records, so a second call would attach the same grace
  // notes again.
  const std::vector<XMLPendingRecord>& g = im->pending[kListeAppogiatures];
  size_t k = 0;
  while (k < g.size()) {
    // A slur record with no grace note before it has no group to belong to and is passed over.
    if (g[k].kind != 3) {
      ++k;
      continue;
    }
    const size_t debut = k;
    const XMLPendingRecord* coulee = nullptr;
    size_t fin = k + 1;
    for (; fin < g.size(); ++fin) {
      const XMLPendingRecord& r = g[fin];
      if (r.kind == 3) {
        // A new tick or staff ends the group; slur records in between do not.
        if (r.tick != g[debut].tick || r.staff != g[debut].staff) break;
      } else if (r.element != nullptr) {
        // An unclosed slur start still has no element and is ignored. If several slurs qualify,
        // the last one decides the main note and the side.
        coulee = &r;
      }
    }
    AttacheGroupeAppog(im, debut, fin, coulee);
    k = fin;
  }
}
