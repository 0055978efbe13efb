#include "toolkit/core/ToolkitGlobals.h"

#include "toolkit/clock/IxelClock.h"
#include "toolkit/colorpicker/IxelColorPicker.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/cursors/IxelCursors.h"
#include "toolkit/dialoghelpers/IxelDialogHelpers.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/fontchooser/IxelFontChooser.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/lists/IxelLists.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/namedpictures/IxelNamedPictures.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/platform/IxelFreeTypeText.h"
#include "toolkit/prefs/IxelPrefs.h"
#include "toolkit/scrap/IxelScrap.h"
#include "toolkit/strings/IxelStrings.h"
#include "toolkit/text/IxelTextEdit.h"
#include "toolkit/text/IxelTextMeasure.h"
#include "toolkit/windows/IxelEmbedded.h"

// What stays on purpose: the display connection with its windows, screens and loaded faces, the
// folder table, the loaded fonts and the current theme with its palette mode (set up once by a
// program), the application hooks (test programs install them once), and the
// scratch buffers of the rasterizers (reused, no settings in them).
int32_t ResetToolkitGlobals() {
  ResetEmbeddedState();
  ResetTimerTasks();
  ResetPlatformTimes();
  ResetEventState();
  ResetDrawingState();
  ResetFreeTypeTextState();
  ResetCursorState();
  ResetFolderChoices();
  ResetMenuState();
  ResetPrefsState();
  ResetScrapState();
  ResetTypingState();
  ResetTextMeasureSettings();
  ResetDialogHelpers();
  ResetDialogState();
  ResetListState();
  ResetStringsState();
  ResetColorPickerState();
  ResetFontChooserState();
  ResetNamedPictures();
  RunStateResets(StateLayer::kToolkit);
  // Last: the other modules may have released blocks that held the memory mode.
  ResetMemoryState();
  return 0;
}
