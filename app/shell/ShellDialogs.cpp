#include "app/shell/ShellDialogs.h"

void MarqueVocalisesPortee(PorteeRecord**) {}
