// Volume-list internals shared with the tests.
#pragma once

// Reads the mount table from another file (null: /etc/mtab) and forgets the list.
void SetVolumeTableSource(const char* mtabPath);
