// Property dialogs of a score: the object list.
//
// Public headers of engine/tools/dialogs/:
//   ListeObjets.h
#pragma once

#include "engine/tools/dialogs/ListeObjets.h"
