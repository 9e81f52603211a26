#pragma once

// The one folding of letters that searching relies on. The database tool folds the stored
// search text with it and the program folds every query (and the translation) with it, so a
// word typed on an Arabic or a Persian keyboard, with or without harakat, meets the text.
// Free of Qt: the database tool compiles this file too.
//
// Folded: Arabic and Persian yeh, alef maksura and yeh with hamza to Persian yeh; Arabic kaf to
// keheh; teh marbuta and heh with yeh above to heh; every alef form to plain alef; waw with
// hamza to waw. Dropped: harakat, Quranic marks, tatweel, the zero-width (non-)joiner and the
// direction marks. White space runs become one space, none at either end; a word that folds to
// nothing (a pause mark) goes with its space. The Persian verb prefix "می"/"نمی" written as a
// word of its own is joined to the next word, as if written with a zero-width non-joiner.

#include <string>
#include <string_view>
#include <vector>

namespace folding {

// `text` folded. When `origins` is given it receives, for each code unit of the result, the
// index in `text` of the code unit it comes from (for a space: the first white space of its
// run), so a stretch of the folded text can be found again in the text as written.
std::u16string fold(std::u16string_view text, std::vector<int> *origins = nullptr);

// True for a code unit that folding drops and that belongs to the letter before it (a haraka,
// a Quranic mark, tatweel).
bool isMark(char16_t c);

} // namespace folding
