// The unit lengths are typed in: centimetres or inches.
#pragma once

bool IsCm();
void SetIsCm(bool cm);
