// The script editor's colours and fonts in the general preferences.
#pragma once

// Every script editor colour, font and switch of the preferences back at its default.
void InitCouleursScript();
