// The page view's own dialogs and clicks: the page setup dialog and the clicks on page
// elements and staff names.
//
// Public headers of engine/tools/page/:
//   ClicsElementsPage.h DialogueMiseEnPage.h
#pragma once

#include "engine/tools/page/ClicsElementsPage.h"
#include "engine/tools/page/DialogueMiseEnPage.h"
