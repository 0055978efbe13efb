// Styled text, text blocks, tagged text, lyrics and text marks.
// Other folders include the public headers listed here; the folder's other headers
// are internal to it.
//
// Public headers of engine/text/:
//   BalisesTexte.h DessinTextes.h LiensTexte.h MarquesTexte.h OSTTEXT.h
//   OperationsTexteStyle.h OutilTexte.h RythmesTexte.h TexteStyle.h
#pragma once
