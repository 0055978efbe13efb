#include "app/shell/MajMenus.h"

#include <initializer_list>

#include "toolkit/menus/IxelMenus.h"

// Least form: menu 1001 enables New (1), Open (2), Close (4) and Quit (24); no other item or
//   menu is looked at.
void MetAJourMenus() {
  MenuRef fichier = GetMenuHandle(1001);
  if (fichier == nullptr) return;
  EnableMenuItem(fichier, 0);
  for (int16_t item : {1, 2, 4, 24}) EnableMenuItem(fichier, item);
}
