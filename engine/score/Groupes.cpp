/*
 * Finds the limits and members of staff groups in a score's staff array, and changes their roles
 * and links. A group is a run of staves in which joinToNext ties a staff to the one after it,
 * while groupRole says whether a staff is grouped and active. Lookups follow the links back to the
 * head and forward to the last staff. Nothing is cached, so after roles change, MajJonctionsGroupe
 * has to bring the links up to date before a lookup relies on them.
 */
#include "engine/score/Groupes.h"

#include <cstdint>

#include "engine/score/Partition.h"
#include "engine/score/Portee.h"

namespace {

// A null score or a missing array counts as zero staves, so a range check against this result also
// covers those cases.
int16_t Nb(PartitionHandle score) {
  if (score == nullptr || (*score)->staves == nullptr) return 0;
  return (*score)->staffCount;
}

// Checks nothing: the index must already lie between 0 and Nb(score) - 1.
PorteeRecord* At(PartitionHandle score, int16_t i) { return *(*score)->staves[i]; }

// Last staff of the group that starts at head.
int16_t DernierDuGroupe(PartitionHandle score, int16_t head) {
  int16_t n = Nb(score);
  // With links 1, 1, 0 from head 2 the walk stops at 4. A link set on the score's last staff is
  // ignored, as no staff follows it.
  int16_t i = head;
  while (i + 1 < n && At(score, i)->joinToNext) ++i;
  return i;
}

// Group end: the last staff, or the one before it when the group has two staves or more
// and ends in a kind-4 staff.
int16_t FinDuGroupe(PartitionHandle score, int16_t head, int16_t last) {
  // A group 2 to 4 whose staff 4 is a tempo staff ends at 3; a tempo staff standing alone is its
  // own end.
  if (last > head && At(score, last)->kind == TypePorteeTempo) return static_cast<int16_t>(last - 1);
  return last;
}

// Head, last and end of the group holding the staff; false when the staff is not in a list.
bool Bornes(PorteeHandle staff, PartitionHandle* score, int16_t* head, int16_t* last,
            int16_t* end) {
  if (staff == nullptr || (*staff)->score == nullptr) return false;
  *score = (*staff)->score;
  int16_t i = (*staff)->index;
  // The stored index counts only if the array holds this same handle there. On failure head, last
  // and end stay unset, so callers must test the result before reading them.
  if (i < 0 || i >= Nb(*score) || (**score)->staves[i] != staff) return false;
  *head = GetIndexTeteGroupe(*score, i);
  *last = DernierDuGroupe(*score, *head);
  *end = FinDuGroupe(*score, *head, *last);
  return true;
}

}  // namespace

int16_t GetIndexDernierGroupe(PartitionHandle score, int16_t head) { return DernierDuGroupe(score, head); }

int16_t GetIndexFinGroupeDepuis(PartitionHandle score, int16_t head, int16_t last) {
  return FinDuGroupe(score, head, last);
}

bool GetBornesGroupe(PorteeHandle staff, PartitionHandle* score, int16_t* head, int16_t* last,
                     int16_t* end) {
  return Bornes(staff, score, head, last, end);
}

// Clamps n into the array first: 9 in a score of 5 staves is taken as 4. An ungrouped staff is its
// own head, whatever the link of the staff before it.
int16_t GetIndexTeteGroupe(PartitionHandle score, int16_t n) {
  int16_t count = Nb(score);
  if (count <= 0) return 0;
  if (n >= count) n = static_cast<int16_t>(count - 1);
  if (n < 0) n = 0;
  if (At(score, n)->groupRole == RoleGroupeAucun) return n;
  while (n > 0 && At(score, n - 1)->joinToNext) --n;
  return n;
}

PorteeHandle GetTeteGroupePortee(PorteeHandle staff) {
  if (staff == nullptr || (*staff)->groupRole == RoleGroupeAucun || (*staff)->score == nullptr)
    return staff;
  PartitionHandle score = (*staff)->score;
  int16_t i = (*staff)->index;
  if (i < 0 || i >= Nb(score)) return staff;
  return (*score)->staves[GetIndexTeteGroupe(score, i)];
}

// Unlike GetIndexTeteGroupe, hands an out-of-range n back unchanged instead of clamping it.
int16_t GetIndexFinGroupe(PartitionHandle score, int16_t n) {
  if (n < 0 || n >= Nb(score) || At(score, n)->groupRole == RoleGroupeAucun) return n;
  int16_t head = GetIndexTeteGroupe(score, n);
  // Starting from n reaches the same last staff as starting from head, since the staves between
  // them are linked.
  int16_t last = DernierDuGroupe(score, n);
  return FinDuGroupe(score, head, last);
}

PorteeHandle GetFinGroupePortee(PorteeHandle staff) {
  if (staff == nullptr || (*staff)->groupRole == RoleGroupeAucun) return staff;
  PartitionHandle score;
  int16_t head, last, end;
  if (!Bornes(staff, &score, &head, &last, &end)) return staff;
  return (*score)->staves[end];
}

// Counts up to last, not end, so a closing tempo staff is included: staves 2 to 4 give 3.
int16_t NbPorteesGroupe(PorteeHandle staff) {
  if (staff == nullptr || (*staff)->groupRole == RoleGroupeAucun) return 1;
  PartitionHandle score;
  int16_t head, last, end;
  if (!Bornes(staff, &score, &head, &last, &end)) return 1;
  return static_cast<int16_t>(last - head + 1);
}

PorteeHandle GetPorteeSuivanteGroupe(PorteeHandle staff) {
  if (staff == nullptr || !(*staff)->joinToNext || (*staff)->score == nullptr) return nullptr;
  PartitionHandle score = (*staff)->score;
  int16_t i = (*staff)->index;
  if (i < 0 || i + 1 >= Nb(score)) return nullptr;
  return (*score)->staves[i + 1];
}

// The search begins after the given staff, so that staff is not returned even when it is active
// itself.
PorteeHandle GetPorteeSecondaireGroupe(PorteeHandle staff) {
  if (staff == nullptr || (*staff)->score == nullptr) return nullptr;
  PartitionHandle score = (*staff)->score;
  int16_t i = (*staff)->index;
  if (i < 0) return nullptr;
  while (i + 1 < Nb(score) && At(score, i)->joinToNext) {
    ++i;
    if (At(score, i)->groupRole == RoleGroupeActif) return (*score)->staves[i];
  }
  return nullptr;
}

// An ungrouped or active head is the answer itself. An inactive head gives way to the first active
// staff after it: roles 1, 1, 2 from staff 3 give 5.
int16_t GetPremierePorteeAjoutee(PartitionHandle score, int16_t n) {
  int16_t count = Nb(score);
  int16_t head = GetIndexTeteGroupe(score, n);
  if (count <= 0) return head;
  int32_t role = At(score, head)->groupRole;
  if (role == RoleGroupeAucun || role == RoleGroupeActif) return head;
  for (int16_t i = static_cast<int16_t>(head + 1); i < count; ++i)
    if (At(score, i)->groupRole == RoleGroupeActif) return i;
  return static_cast<int16_t>(count - 1);
}

PorteeHandle GetPorteeReferenceGroupe(PartitionHandle score, PorteeHandle staff) {
  if (staff == nullptr || Nb(score) <= 0) return staff;
  return (*score)->staves[GetPremierePorteeAjoutee(score, (*staff)->index)];
}

// Looks from n onwards only: roles 2, 1, 2, 1 from staff 0 give 2, and from staff 3 give 3, as n
// is the result when no active staff is found.
int16_t GetDernierePorteeAjoutee(PartitionHandle score, int16_t n) {
  int16_t count = Nb(score);
  if (count <= 0) return n;
  if (n >= count) n = static_cast<int16_t>(count - 1);
  if (n < 0) n = 0;
  if (At(score, n)->groupRole == RoleGroupeAucun) return n;
  int16_t last = DernierDuGroupe(score, n);
  int16_t found = n;
  for (int16_t i = n; i <= last; ++i)
    if (At(score, i)->groupRole == RoleGroupeActif) found = i;
  return found;
}

PorteeHandle GetNiemePorteeGroupe(PorteeHandle staff, int16_t k) {
  if (staff == nullptr || k < 0) return nullptr;
  PartitionHandle score;
  int16_t head, last, end;
  if (!Bornes(staff, &score, &head, &last, &end)) return k == 0 ? staff : nullptr;
  // An ungrouped staff has only member 0, so k = 1 gives null.
  if ((*staff)->groupRole == RoleGroupeAucun) end = head;
  if (head + k > end) return nullptr;
  return (*score)->staves[head + k];
}

// Groups count from 0 and an ungrouped staff counts as one. With staves 0-1, 2 and 3-4 and no
// tempo staff, m = 2 gives 3, and a larger m also stays at 3.
int16_t GetIndexNiemeGroupe(PartitionHandle score, int16_t m) {
  int16_t count = Nb(score);
  if (m <= 0 || count <= 0) return 0;
  int16_t pos = 0;
  for (int16_t step = 0; step < m; ++step) {
    int16_t next = static_cast<int16_t>(GetIndexFinGroupe(score, pos) + 1);
    if (next >= count) break;
    pos = next;
  }
  return pos;
}

// Copies the switches only to the staves after the given one, so pass the head to reach the whole
// group. Tempo staves keep their own.
void PropageEtatLectureGroupe(PartitionHandle score, PorteeHandle staff) {
  if (staff == nullptr) return;
  int16_t i = (*staff)->index;
  if (i < 0 || i >= Nb(score)) return;
  uint8_t s1 = (*staff)->playbackSwitch1;
  uint8_t s2 = (*staff)->playbackSwitch2;
  int16_t last = DernierDuGroupe(score, i);
  for (int16_t j = static_cast<int16_t>(i + 1); j <= last; ++j) {
    PorteeRecord* m = At(score, j);
    if (m->kind == TypePorteeTempo) continue;
    m->playbackSwitch1 = s1;
    m->playbackSwitch2 = s2;
  }
}

// Rebuilds the links from the roles, from n up to the first ungrouped staff: roles 1, 2, 2, 0 from
// staff 0 give links 1, 1, 0 and the result 2. Links before n are left alone.
int16_t MajJonctionsGroupe(PartitionHandle score, int16_t n) {
  int16_t count = Nb(score);
  if (n < 0 || n >= count || At(score, n)->groupRole == RoleGroupeAucun) return n;
  int16_t i = n;
  while (i + 1 < count && At(score, i + 1)->groupRole != RoleGroupeAucun) {
    At(score, i)->joinToNext = 1;
    ++i;
  }
  At(score, i)->joinToNext = 0;
  return i;
}

void ActiveToutesPorteesGroupe(PorteeHandle staff) {
  PartitionHandle score;
  int16_t head, last, end;
  if (!Bornes(staff, &score, &head, &last, &end) || (*staff)->groupRole == RoleGroupeAucun)
    return;
  // A group with a single staff before its end keeps its role as it is.
  if (end <= head) return;
  for (int16_t i = head; i <= end; ++i) At(score, i)->groupRole = RoleGroupeActif;
}

// k counts from the head, not from the given staff. A k outside the group leaves its staves up to
// end inactive.
void ActivePorteeGroupe(PorteeHandle staff, int16_t k) {
  PartitionHandle score;
  int16_t head, last, end;
  if (!Bornes(staff, &score, &head, &last, &end) || (*staff)->groupRole == RoleGroupeAucun)
    return;
  for (int16_t i = head; i <= end; ++i)
    At(score, i)->groupRole = i == head + k ? RoleGroupeActif : RoleGroupeInactif;
}

void ActiveSeulePorteeGroupe(PorteeHandle staff) {
  PartitionHandle score;
  int16_t head, last, end;
  if (!Bornes(staff, &score, &head, &last, &end) || (*staff)->groupRole == RoleGroupeAucun)
    return;
  // The loop stops at end, so the assignment after it is what activates a closing tempo staff
  // passed in.
  for (int16_t i = head; i <= end; ++i)
    At(score, i)->groupRole = (*score)->staves[i] == staff ? RoleGroupeActif : RoleGroupeInactif;
  (*staff)->groupRole = RoleGroupeActif;
}

void ActiveSeulePorteeGroupeIndex(PartitionHandle score, int16_t n) {
  if (n < 0 || n >= Nb(score)) return;
  ActiveSeulePorteeGroupe((*score)->staves[n]);
}
