#include "toolkit/core/ToolkitGlobals.h"

#include "toolkit/clock/IxelClock.h"
#include "toolkit/cursors/IxelCursors.h"
#include "toolkit/dialoghelpers/IxelDialogHelpers.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/namedpictures/IxelNamedPictures.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/prefs/IxelPrefs.h"
#include "toolkit/scrap/IxelScrap.h"
#include "toolkit/text/IxelTextEdit.h"
#include "toolkit/text/IxelTextMeasure.h"
#include "toolkit/windows/IxelEmbedded.h"

// Least form: reset the modules that leaked between tests (preferences path, memory mode, timer
//   tasks, events, text mode, typing, text measuring, draw log, cursors, temporary folder, menu
//   choice, scrap, standard pictures; the engine's stream versions, memory streams, damaged-read
//   flag and temporary files); the caches (fonts, colours, copy buffers, bitmap fonts), the display
//   scale, the application hooks and most engine modules keep their globals without a reset.
int32_t ResetToolkitGlobals() {
  ResetEmbeddedState();
  ResetTimerTasks();
  ResetEventState();
  ResetDrawingState();
  ResetCursorState();
  ResetFolderChoices();
  ResetMenuState();
  ResetPrefsState();
  ResetScrapState();
  ResetTypingState();
  ResetTextMeasureSettings();
  ResetDialogHelpers();
  ResetNamedPictures();
  // Last: the other modules may have released blocks that held the memory mode.
  ResetMemoryState();
  return 0;
}
