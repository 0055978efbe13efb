// The scrap's exchange with the X clipboard when the program gains or loses the focus.
#pragma once

// The X clipboard's text becomes the scrap's 'utxt' (UTF-16) and 'TEXT' (MacRoman) entries,
// and its "styl" target the 'styl' entry.
void ImporteTexteSysteme();
// The scrap's 'utxt' (else 'TEXT') text is offered to the other programs as UTF-8, its
// 'styl' entry as the "styl" target.
void ExporteTexteSysteme();
// The same exchange under the toolkit's names for the two focus-change steps.
inline void ScrapFromXClipboard() {
  ImporteTexteSysteme();
}
inline void ScrapToXClipboard() {
  ExporteTexteSysteme();
}
