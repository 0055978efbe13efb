// The preferences dialog: 28 pages listed on the left of dialog 5000 ('Tong' 1000), each
// page's items, showing, validation, clicks and idle time given by the page's own file.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"
#include "toolkit/dialogs/IxelDialogs.h"

constexpr int16_t kDialoguePreferences = 5000;
constexpr int16_t kListePagesPreferences = 1000;
constexpr int16_t kNbPagesPreferences = 28;

enum : int16_t {
  kPageThemes = 0,
  kPageInterface = 1,
  kPageIcones = 2,
  kPageApparence = 6,
  kPageEcran = 7,
  kPageMidiImport = 13,
  kPagePalettes = 19,
  kPageDock = 20,
};

// One page's routines; a null routine does nothing. `valide` runs when the page is left for
// another or OK closes the dialog (committing true) and when Cancel closes it (false); it
// disposes of what `init` made.
struct PagePreferences {
  void (*init)(DialogPtr d, int16_t page);
  void (*valide)(DialogPtr d, int16_t page, bool committing);
  void (*clic)(DialogPtr d, int16_t page, int16_t item, Point where);
  void (*idle)(DialogPtr d, int16_t page);
};

// Each page file fills its own entries of the table (indexed by page number).
void AjoutePagesTheme(PagePreferences* pages);      // 0, 1, 2
void AjoutePagesApparence(PagePreferences* pages);  // 6, 7, 20
void AjoutePagesComportement(PagePreferences* pages);  // 3, 4, 5, 8, 9, 10, 11, 12, 21, 27
void AjoutePagesEchanges(PagePreferences* pages);      // 13, 14, 15, 16, 17, 22, 25
void AjoutePagesTables(PagePreferences* pages);        // 18, 19, 23, 24, 26

// The folders page's set-up on validation: PathBase.cfg and PathUser.cfg written (deleted for
// an empty path), the sound base closed and opened again from its folder when that folder
// changed, the user's folders set up again.
void AppliqueChemins();

// Runs the dialog on the current page; true after OK.
bool DialoguePreferences();
// Opens the dialog on the page of that name ("Themes", "Midi Import" ...: exact, case
// sensitive); an unknown name opens the current page.
bool DialoguePreferencesOnglet(const char* name);
// The page number of a name of the table, -1 when it is not there.
int16_t PageDeNomPreferences(const char* name);

// The frame's callbacks, as the list driver calls them.
bool PagePreferencesVisible(int16_t page);
void InitPagePreferences(DialogPtr d, int16_t page);
bool ValidePagePreferences(DialogPtr d, int16_t page, bool committing);
void ClicItemPreferences(DialogPtr d, int16_t page, int16_t item, Point where);

// Loads the theme named in the theme record again (busy cursor meanwhile) and re-applies it
// to the open windows; an empty name only shows the busy cursor.
void RechargeTheme();

// Knobs of the pages: a knob control in the item's place whose action (may be null) runs at
// each change the user makes, its value, and a value set without the action.
void CreeRotatifPreferences(DialogPtr d, int16_t item, int32_t value, int32_t minimum, int32_t maximum,
                            void (*action)(DialogPtr d, int16_t item));
int16_t ValeurRotatifPreferences(DialogPtr d, int16_t item);
void SetValeurRotatifPreferences(DialogPtr d, int16_t item, int32_t value);

// The current page as a position in the visible list (the dialog reopens on it).
int16_t GetPageCourantePreferences();
