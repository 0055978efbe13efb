// Palette services used by the score model.
#pragma once

bool IsDockActive();
