// The shell's services behind the Score script type: windows, dialogs, exports, printing and
// closing.
#pragma once

void InstalleServicesPartitionScripts();
