// The menu update: what the menus enable after every command, window opening and closing.
#pragma once

void MetAJourMenus();
