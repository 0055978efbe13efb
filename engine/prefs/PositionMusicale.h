// The PreciseMusicPosition preference: the playback cursor at the exact time position.
#pragma once

bool GetPreciseMusicPosition();
void SetPreciseMusicPosition(bool on);
