// The jukebox's table for the Jukebox script type (installed at start by the shell).
#pragma once

void InstalleServicesScriptJukebox();
