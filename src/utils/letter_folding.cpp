#include "utils/letter_folding.h"

namespace folding {

namespace {

constexpr char16_t kDropped = 0;

bool isSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f' || c == u'\v'
           || c == 0x00A0;
}

char16_t foldUnit(char16_t c)
{
    if (isMark(c))
        return kDropped;
    switch (c) {
    case 0x200C: // zero-width non-joiner
    case 0x200D: // zero-width joiner
    case 0x200E: // left-to-right mark
    case 0x200F: // right-to-left mark
    case 0x061C: // Arabic letter mark
    case 0xFEFF:
        return kDropped;
    case 0x064A: // Arabic yeh
    case 0x0649: // alef maksura
    case 0x0626: // yeh with hamza above
        return 0x06CC;
    case 0x0643: // Arabic kaf
        return 0x06A9;
    case 0x0629: // teh marbuta
    case 0x06C0: // heh with yeh above
        return 0x0647;
    case 0x0623: // alef with hamza above
    case 0x0625: // alef with hamza below
    case 0x0622: // alef with madda
    case 0x0671: // alef wasla
    case 0x0672:
    case 0x0673:
        return 0x0627;
    case 0x0624: // waw with hamza above
        return 0x0648;
    default:
        return c;
    }
}

// The prefix of a continuous verb, when written as a word of its own.
bool isDetachedPrefix(std::u16string_view word)
{
    return word == u"\u0645\u06CC" || word == u"\u0646\u0645\u06CC"; // می، نمی
}

} // namespace

bool isMark(char16_t c)
{
    return (c >= 0x064B && c <= 0x065F) || c == 0x0670 || (c >= 0x06D6 && c <= 0x06ED)
           || c == 0x0640;
}

std::u16string fold(std::u16string_view text, std::vector<int> *origins)
{
    std::u16string out;
    out.reserve(text.size());
    if (origins) {
        origins->clear();
        origins->reserve(text.size());
    }
    size_t wordStart = 0;
    int pendingSpace = -1; // where the white space before the next word began
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (isSpace(c)) {
            if (!out.empty() && pendingSpace < 0)
                pendingSpace = int(i);
            continue;
        }
        const char16_t folded = foldUnit(c);
        if (folded == kDropped)
            continue;
        if (pendingSpace >= 0) {
            if (!isDetachedPrefix(std::u16string_view(out).substr(wordStart))) {
                out.push_back(u' ');
                if (origins)
                    origins->push_back(pendingSpace);
            }
            wordStart = out.size();
            pendingSpace = -1;
        }
        out.push_back(folded);
        if (origins)
            origins->push_back(int(i));
    }
    return out;
}

} // namespace folding
