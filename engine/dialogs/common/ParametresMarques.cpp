/*
 * Turns a mark kind into a short table pairing dialog control ids with addresses inside the slot
 * copy (inside a mark record for kind 110), then runs one shared dialog,
 * DialogueParametresMarques, on that table. Since the table holds addresses and not values, the
 * copy must outlive the dialog. A kind without parameters gives 0 and opens nothing.
 */
#include "engine/dialogs/common/ParametresMarques.h"

#include <cstddef>

#include "engine/dialogs/common/LiaisonsObjets.h"
#include "engine/score/InstrumentRecord.h"
#include "engine/score/Microtons.h"
#include "engine/score/SlotsObjets.h"

namespace {

// Both bounds are included: Dans(5, 3, 5) is true.
bool Dans(int32_t k, int32_t a, int32_t b) { return k >= a && k <= b; }

}  // namespace

// Has the signature of the change callback. It reads the spread values from the copy at each call,
// so it follows their current state.
void EtaleArpegeTemporaire(EvenementRecord* events, int32_t n, int32_t count, ObjetPortee* copy) {
  if (copy != nullptr) EtaleArpegeAccord(events, n, count, copy->arpegeDebut, copy->arpegePas, copy->arpegeDescendant);
}

int32_t EditeParametresMarque(void* owner, int32_t n, EvenementRecord* events, int32_t count,
                              ObjetPortee* c, int32_t markIndex, int16_t kind,
                              void (*change)(EvenementRecord*, int32_t, int32_t, ObjetPortee*)) {
  if (c == nullptr) return 0;
  char* base = reinterpret_cast<char*>(c);
  // The offsets added to these pointers are in bytes. Kinds 8, 9 and 10 share this one block: 8
  // uses bytes 0 and 2, 9 uses 4 and 6, 10 uses all four, and each adds byte 8.
  char* p810 = base + offsetof(ObjetPortee, param8_10);
  char* p13 = base + offsetof(ObjetPortee, param13_35);
  char* p21 = base + offsetof(ObjetPortee, param21);
  char* pt = base + offsetof(ObjetPortee, paramTrille);
  // Kind 43 uses all five values; 57 takes those at bytes 4, 0 and 6, and 58 those at 6, 2 and 8,
  // so the value at 6 belongs to both.
  char* p43 = base + offsetof(ObjetPortee, param43_57_58);
#define CHAMP(f) (base + offsetof(ObjetPortee, f))
  // The largest kinds (10, 43 and 98) add five fields, six places with the end mark. Nothing
  // checks the bound, so a kind may have seven fields at most.
  PotardChamp k[8];
  int nb = 0;
  auto add = [&](int16_t id, char* f) { k[nb++] = PotardChamp{id, f}; };
  int32_t t = kind;
  if (Dans(t, 3, 5)) add(200, CHAMP(liaison.valeur));
  else if (t == 8) add(201, p810), add(202, p810 + 2), add(203, p810 + 8);
  else if (t == 9) add(204, p810 + 4), add(205, p810 + 6), add(203, p810 + 8);
  else if (t == 10)
    add(201, p810), add(202, p810 + 2), add(204, p810 + 4), add(205, p810 + 6), add(203, p810 + 8);
  else if (t == 13 || t == 35) add(206, p13), add(207, p13 + 2), add(208, p13 + 4), add(209, p13 + 6);
  else if (t == 21) add(214, p21), add(217, p21 + 2), add(215, p21 + 4), add(216, p21 + 6);
  else if (t == 29 || t == 30 || Dans(t, 36, 39)) add(211, CHAMP(vitesseMordant));
  else if (Dans(t, 31, 34)) add(210, pt + 2), add(239, pt + 4), add(231, pt + 6), add(1559, pt);
  else if (t == 43)
    add(218, p43 + 4), add(212, p43), add(219, p43 + 6), add(213, p43 + 2), add(220, p43 + 8);
  else if (t == 49 || t == 50) add(221, CHAMP(valeur49_50));
  else if (Dans(t, 51, 54)) add(211, CHAMP(valeur51_54));
  else if (t == 57) add(218, p43 + 4), add(212, p43), add(219, p43 + 6);
  else if (t == 58) add(219, p43 + 6), add(213, p43 + 2), add(220, p43 + 8);
  else if (t == 98) {
    add(229, CHAMP(arpegeDebut)), add(230, CHAMP(arpegePas)), add(231, CHAMP(arpegeOption));
    add(1559, CHAMP(arpegeDescendant)), add(1560, CHAMP(arpegeSensDonne));
    // Replaces the callback received from the caller, for this kind only.
    change = EtaleArpegeTemporaire;
  } else if (t == 107) add(220, p43 + 6), add(3137, CHAMP(parametre107));
  else if (t == 110) {
    // The one kind that uses markIndex: its values lie in the mark record, so a mark that is not
    // found ends here with 0.
    MarqueRecord* m = GetMarqueListe(c->marques, markIndex);
    if (m == nullptr) return 0;
    char* mb = reinterpret_cast<char*>(m);
    add(319, mb + offsetof(MarqueRecord, zone.p.SlideTension));
    add(334, mb + offsetof(MarqueRecord, zone.p.SlideThickness));
  } else if (IsIdMicrotonal(t)) add(228, CHAMP(microtone));
  else return 0;
  // The number of fields is not passed on; the id -1 marks the end of the table.
  k[nb] = PotardChamp{-1, nullptr};
  return DialogueParametresMarques(owner, n, events, count, c, kind, k, change);
#undef CHAMP
}
