// GraphicSetup.cfg in the user data folder: the user's default graphic setup, which new
// scores copy.
#pragma once

// The default gets the built-in values, then the file's when it is there; false when it is
// missing. A file that ends early keeps the fields read before the end (the defaults for the
// rest), one too short for its version word is refused whole; either is copied beside itself
// as "GraphicSetup.cfg.damaged" and reported once.
bool LitGraphicSetup();
// Replaces the file whole with the default; false (the old file whole) on failure.
bool EcritGraphicSetupCfg();
