// The score tools that change a staff's settings inside measures: the clef, key and
// time-signature tools, the clef and key changes of the selection and their scrap, the
// marks attached to those changes, and the measure split and join; the tuplet groups and
// their symbol.
//
// Public headers of engine/tools/settings/:
//   ReglagesOutils.h
#pragma once

#include "engine/tools/settings/CoupeMesure.h"
#include "engine/tools/settings/MarquesReglages.h"
#include "engine/tools/settings/Nolets.h"
#include "engine/tools/settings/OutilsReglages.h"
#include "engine/tools/settings/ReglagesSelection.h"

// Headers of this module that its callers outside reach through this one:
#include "engine/tools/settings/CoupeMesure.h"
#include "engine/tools/settings/Nolets.h"
#include "engine/tools/settings/ReglagesSelection.h"
