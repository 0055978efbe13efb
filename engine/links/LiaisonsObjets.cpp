/*
 * Answers each dialog request with 0, not accepted, leaving knobs untouched and the callback
 * uncalled.
 */
#include "engine/links/LiaisonsObjets.h"

#include "engine/score/ObjetsPortee.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"

int32_t DialogueParametres(void*, int32_t, EvenementRecord*, int32_t, ObjetPortee*, int16_t,
                           const PotardChamp*, RappelParametres) {
  return 0;
}
