// The interface language: its strings, translations and dictionaries.
// Other folders include the public headers listed here; the folder's other headers
// are internal to it.
//
// Public headers of engine/language/:
//   DictionnaireInterface.h Language.h Langue.h Messages.h PriseEnCompteRessource.h
#pragma once
