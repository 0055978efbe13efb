// General settings of the engine.
#pragma once

// "memoireVirtuelle": sample data may be kept in memory (off by default).
bool MemoireVirtuelle();
// Sets it; returns the previous setting.
bool SetMemoireVirtuelle(bool on);
