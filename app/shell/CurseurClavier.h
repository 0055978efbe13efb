// The keyboard caret of the score windows.
#pragma once

// After a change of the shortcut table: the caret takes the mode the table gives it.
void MetAJourModeCurseurClavier();
