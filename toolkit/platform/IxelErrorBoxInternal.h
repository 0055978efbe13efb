// Message-box internals for the crash reporter.
#pragma once

// In a process copy made by fork: forgets the parent's X connection (the copy opens
// its own) and frees the locks another thread of the parent may have held.
void ResetMessageBoxesAfterFork();
