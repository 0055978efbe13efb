// The page view's own tools: its layout and staff spacing handles with their marks, the page
// setup dialog and the clicks on page elements and staff names.
//
// Public headers of engine/tools/page/:
//   Page.h
#pragma once

#include "engine/tools/page/ClicsElementsPage.h"
#include "engine/tools/page/DialogueMiseEnPage.h"
#include "engine/tools/page/PoigneesPage.h"

// Headers of this module that its callers outside reach through this one:
#include "engine/tools/page/ClicsElementsPage.h"
#include "engine/tools/page/DialogueMiseEnPage.h"
#include "engine/tools/page/ObjetsPages.h"
#include "engine/tools/page/PoigneesPage.h"
