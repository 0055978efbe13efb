// The palettes' services for the Palette script type, installed by the shell at start.
#pragma once

void InstallePalettesScripts();
