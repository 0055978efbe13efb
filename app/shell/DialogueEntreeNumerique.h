// The digital input settings dialog.
#pragma once

// Dialog 1121: the settings of InputDigit.cfg with a live level meter; OK rewrites the file,
// Cancel puts the device, delay, rate and size back.
void EditeConfigurationEntreeNumerique();
