// Not for use outside script/tools/ and the keyword factory: the build's steps around the
// collection pass.
#pragma once

// Clears the dictionary, switches collection on, records the reserved words (kind 1), marks
// the dictionary built and records "Include", "Use", "true" and "false" (kind 2).
void BeginKeywordCollection();
// Switches collection off, keeps the collection order, sorts, indexes and adds the sentinel.
void EndKeywordCollection();
// The state could not be made: nothing stays built.
void AbandonKeywordCollection();
