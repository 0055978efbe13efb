// The score tools that change a staff's settings inside measures: the clef, key and
// time-signature tools, the clef and key changes of the selection and their scrap, the
// marks attached to those changes, and the measure split and join; the tuplet groups and
// their symbol.
//
// Public headers of engine/tools/settings/:
//   CoupeMesure.h MarquesReglages.h Nolets.h OutilsReglages.h ReglagesOutils.h ReglagesSelection.h
#pragma once
