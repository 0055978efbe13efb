// The page view's own tools: its layout and staff spacing handles with their marks, the page
// setup dialog and the clicks on page elements and staff names.
//
// Public headers of engine/tools/page/:
//   ClicsElementsPage.h DialogueMiseEnPage.h ObjetsPages.h Page.h PoigneesPage.h
#pragma once
