// Facts about the sound driver for reports.
#pragma once

// The sound library's version text, e.g. "1.2.8".
const char* SoundDriverVersion();
