// The VorWeb writer: a score as web-player data or as a web page that carries it.
#pragma once

// Installs the writer and its settings behind the engine's web export command.
void InstalleExportVorWeb();
