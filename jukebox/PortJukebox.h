// The jukebox's and karaoke window's dialog port made current for a drawing or a hit test, the
// previous port given back at the end of the scope.
#pragma once

#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelPorts.h"

struct PortDialogueJukebox {
  PortRecord* saved;
  explicit PortDialogueJukebox(DialogPtr d) : saved(CurrentPort()) { SetPort(&d->window.port); }
  ~PortDialogueJukebox() { SetPort(saved); }
  PortDialogueJukebox(const PortDialogueJukebox&) = delete;
  PortDialogueJukebox& operator=(const PortDialogueJukebox&) = delete;
};
