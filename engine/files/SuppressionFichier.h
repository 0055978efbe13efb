// The command that deletes a file the user chooses in the file selector.
#pragma once

// Asks for the file, then deletes it once the user confirms (message 10 with its path).
void SupprimeFichierChoisi();
