// The palette dock.
#pragma once

bool IsDockActive();
