/*
 * Opens the effects dialogs: two entry points forward to the installed dialog hooks, two run the
 * editor directly on an effect record held in a handle.
 */
#include "engine/playback/DialogueEffets.h"

#include "engine/playback/EditeurEffets.h"
#include "engine/playback/EffetsFX.h"
#include "engine/score/ListesPlages.h"
#include "engine/hooks/DialogHooks.h"
#include "engine/score/Portee.h"
#include "toolkit/memory/IxelMemory.h"

bool DialogueEffetFX(PartitionHandle score, Handle list, int32_t n) { return GetDialogHooks().effetFX(score, list, n); }

bool DialogueEffets(PartitionHandle score, PorteeHandle staff, int16_t n) {
  return GetDialogHooks().effetsPortee(score, staff, n);
}

bool EditeEffetPlage(PartitionHandle score, Handle list, int32_t n) {
  if (list == nullptr) return false;
  ListePlages* l = reinterpret_cast<ListePlages*>(*list);
  Handle h = l->effects;
  // The index must pass both the stored count and the number of records the handle's bytes can
  // hold.
  if (h == nullptr || n < 0 || n >= l->effectCount || n >= IxelGetHandleSize(h) / static_cast<int32_t>(sizeof(ObjetFX)))
    return false;
  // The editor gets a raw pointer into the handle, so the block must not move until it returns.
  // The former lock state is then restored.
  const int8_t etat = VerrouilleHandle(h);
  const bool ok = DialogueEffets(score, nullptr, reinterpret_cast<ObjetFX*>(*h) + n, nullptr, nullptr);
  DeverrouilleHandle(h, etat);
  return ok;
}

bool EditeEffetPortee(PartitionHandle score, PorteeHandle staff, int16_t n) {
  if (staff == nullptr || GetFX(staff, n) == nullptr) return false;
  Handle h = (*staff)->effects;
  const int8_t etat = VerrouilleHandle(h);
  const bool ok = DialogueEffets(score, staff, GetFX(staff, n), nullptr, nullptr);
  DeverrouilleHandle(h, etat);
  return ok;
}
