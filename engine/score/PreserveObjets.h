// Switch of the preservation of placed objects across measure edits.
#pragma once

// Sets the switch and returns its previous value.
bool SetPreservationObjets(bool on);
