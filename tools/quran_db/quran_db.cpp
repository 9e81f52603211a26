// Builds the program's Quran database from the Tanzil texts shipped in texlive-lang-arabic
// and the Hafs facts exported from quran-meta:
//   quran_db --tanzil <dir> --meta <json> --out <db>
// Any doubt about the input (a missing or doubled ayah, an empty text, an unknown TeX macro)
// stops the build: a wrong database would otherwise ship silently.
#include "utils/letter_folding.h"

#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Vectors indexed by ayah have this size and hold global ayah n at index n - 1.
constexpr int kAyahCount = 6236;
constexpr int kSurahCount = 114;

// Thrown by fail() and caught in main() as std::exception, which removes the temporary database
// and returns 1.
struct BuildError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Throws rather than exits, so that unwinding closes an open database before main() deletes its
// file. Being noreturn, it lets callers go on after a check without an else.
[[noreturn]] void fail(const std::string &message)
{
    throw BuildError(message);
}

// ---- UTF-8 ---------------------------------------------------------------------------------

std::u32string decodeUtf8(std::string_view s, const std::string &where)
{
    // Strict decoding: malformed input stops the build instead of yielding replacement characters.
    // `where` names the source in the message.
    std::u32string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        const auto b0 = static_cast<unsigned char>(s[i]);
        // The high bits of the first byte give the sequence length. 0 marks a byte that cannot
        // start a character, such as a lone continuation byte.
        int len = b0 < 0x80           ? 1
                  : (b0 >> 5) == 0x6  ? 2
                  : (b0 >> 4) == 0xE  ? 3
                  : (b0 >> 3) == 0x1E ? 4
                                      : 0;
        // Checked before the following bytes are read, so a sequence cut off at the end is refused
        // and not read past the view.
        if (len == 0 || i + len > s.size())
            fail(where + ": invalid UTF-8");
        // The shifted mask keeps the payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for
        // four. Bytes D9 8A give 0x19, then 0x19 << 6 | 0x0A = U+064A.
        char32_t cp = len == 1 ? b0 : b0 & (0x7F >> len);
        for (int k = 1; k < len; ++k) {
            const auto b = static_cast<unsigned char>(s[i + k]);
            if ((b & 0xC0) != 0x80)
                fail(where + ": invalid UTF-8");
            cp = (cp << 6) | (b & 0x3F);
        }
        // Smallest code point that needs each length, indexed by length. It refuses overlong
        // forms: C0 80 decodes to 0, below 0x80. Surrogates and values above U+10FFFF are refused
        // as well.
        static constexpr std::array<char32_t, 5> minForLen{0, 0, 0x80, 0x800, 0x10000};
        if ((len > 1 && cp < minForLen[len]) || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            fail(where + ": invalid UTF-8");
        out.push_back(cp);
        i += len;
    }
    return out;
}

// The reverse of decodeUtf8(), without checks of its own: the code points must already be valid.
std::string encodeUtf8(std::u32string_view s)
{
    std::string out;
    out.reserve(s.size() * 2);
    for (char32_t cp : s) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

// The no-break space U+00A0 counts too, so it is collapsed and trimmed like an ordinary space.
bool isSpace(char32_t c)
{
    return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r' || c == U'\f' || c == U'\v'
           || c == 0x00A0;
}

// Runs of white space become one space; none at either end.
std::u32string collapseSpaces(std::u32string_view s)
{
    std::u32string out;
    out.reserve(s.size());
    bool pending = false;
    for (char32_t c : s) {
        if (isSpace(c)) {
            // The space is held back until another character follows, so none is written at the
            // end; the test for empty output keeps it from the start. "  a  b " becomes "a b".
            pending = !out.empty();
            continue;
        }
        if (pending)
            out.push_back(U' ');
        pending = false;
        out.push_back(c);
    }
    return out;
}

// What a Persian keyboard types: Persian yeh and keheh instead of the Arabic letters.
void normaliseYehKaf(std::u32string &s)
{
    // Both the dotted yeh U+064A and alef maksura U+0649 become U+06CC. Each replacement is one
    // for one, so the length stays the same.
    for (char32_t &c : s) {
        if (c == 0x064A || c == 0x0649)
            c = 0x06CC;
        else if (c == 0x0643)
            c = 0x06A9;
    }
}

// Covers the vowel signs, the superscript alef U+0670, the Quranic marks and the tatweel U+0640,
// which only stretches a word.
bool isHarakaOrMark(char32_t c)
{
    return (c >= 0x064B && c <= 0x065F) || c == 0x0670 || (c >= 0x06D6 && c <= 0x06ED)
           || c == 0x0640;
}

// The Simple text folded exactly as the program folds a query, so that both meet.
std::string toSearchText(const std::u32string &simple, int ayah)
{
    std::u16string text;
    text.reserve(simple.size());
    for (char32_t c : simple) {
        // fold() takes UTF-16. A character above U+FFFF would need a surrogate pair, and the cast
        // below would cut it to a different character.
        if (c > 0xFFFF)
            fail("ayah " + std::to_string(ayah)
                 + ": a character outside the BMP in the Simple text");
        text.push_back(char16_t(c));
    }
    const std::u16string folded = folding::fold(text);
    // Widening unit by unit is enough here because no surrogates went in.
    return encodeUtf8(std::u32string(folded.begin(), folded.end()));
}

// Two ayahs of the source translation begin with a stray footnote or ayah number ("111]",
// "[34]"); it would be read out as part of the text.
void dropLeadingNumberMark(std::u32string &s)
{
    // For "[34]" the digits start at 1 and end at 3, and four characters go; for "111]" also four.
    // Without a digit or without the closing bracket the text stays as it is.
    size_t i = 0;
    const bool open = i < s.size() && s[i] == U'[';
    if (open)
        ++i;
    const size_t digits = i;
    while (i < s.size() && s[i] >= U'0' && s[i] <= U'9')
        ++i;
    if (i > digits && i < s.size() && s[i] == U']')
        s.erase(0, i + 1);
}

// Fragments of other text caught in the source translation, each removed where it stands.
// The build stops when one is no longer there exactly once: a corrected source is then
// noticed, and the entry goes.
struct StrayFragment {
    // Surahs 1 to 4 have 7 + 286 + 200 + 176 = 669 ayahs, so 5:18 is number 687.
    int ayah; // global number
    std::u32string_view text;
};
// Fragments are compared with text whose spaces are collapsed but whose yeh and kaf are not yet
// normalised, so they are spelled as the source has them. The leading space is part of the entry,
// so that one space remains between the neighbouring words.
constexpr StrayFragment kStrayFragments[] = {
    // 5:18, "...عذاب می‌کند؟ عنه،] بلکه...":
    // the end of an Arabic phrase and a bracket that closes nothing.
    {687, U" \u0639\u0646\u0647\u060C]"},
};

void removeStrayFragments(std::vector<std::u32string> &translation)
{
    for (const StrayFragment &f : kStrayFragments) {
        std::u32string &text = translation.at(f.ayah - 1);
        // The second search starts one character after the first match, so a repeat is noticed
        // even if it overlaps.
        const size_t at = text.find(f.text);
        if (at == std::u32string::npos || text.find(f.text, at + 1) != std::u32string::npos)
            fail("the stray fragment of ayah " + std::to_string(f.ayah) + " (\""
                 + encodeUtf8(f.text) + "\") is no longer in the translation exactly once");
        text.erase(at, f.text.size());
    }
}

// Takes a copy, so the caller's text stays as read. Stray fragments must be removed before this,
// since their spelling is matched against the source letters.
std::string toTranslation(std::u32string fa)
{
    dropLeadingNumberMark(fa);
    normaliseYehKaf(fa);
    return encodeUtf8(fa);
}

// ---- Tanzil .def files -----------------------------------------------------------------------

// Strict: only the canonical spelling is accepted, so "iiii" or "ic" cannot alias another ayah.
int parseRoman(std::string_view s)
{
    auto value = [](char c) {
        switch (c) {
        case 'i':
            return 1;
        case 'v':
            return 5;
        case 'x':
            return 10;
        case 'l':
            return 50;
        case 'c':
            return 100;
        case 'd':
            return 500;
        case 'm':
            return 1000;
        default:
            return 0;
        }
    };
    // The longest numeral up to 6236 is that of 5888, with 17 letters, so the limit refuses no
    // valid ayah and keeps the total small.
    if (s.empty() || s.size() > 20)
        return 0;
    int total = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const int v = value(s[i]);
        if (v == 0)
            return 0;
        // A letter before a larger one is subtracted: "xiv" gives 10 - 1 + 5 = 14.
        const int next = i + 1 < s.size() ? value(s[i + 1]) : 0;
        total += v < next ? -v : v;
    }
    // Must run from largest to smallest with the subtractive pairs in place, so that the greedy
    // loop below takes "iv" for 4 before it can take "i".
    static constexpr std::array<std::pair<int, std::string_view>, 13> table{{{1000, "m"},
                                                                             {900, "cm"},
                                                                             {500, "d"},
                                                                             {400, "cd"},
                                                                             {100, "c"},
                                                                             {90, "xc"},
                                                                             {50, "l"},
                                                                             {40, "xl"},
                                                                             {10, "x"},
                                                                             {9, "ix"},
                                                                             {5, "v"},
                                                                             {4, "iv"},
                                                                             {1, "i"}}};
    // Spells the total again and compares. "iiii" adds up to 4, which is spelled "iv", so it is
    // refused; "ic" gives 99, spelled "xcix".
    std::string canonical;
    for (int rest = total; rest > 0;) {
        for (const auto &[v, r] : table) {
            if (rest >= v) {
                canonical += r;
                rest -= v;
                break;
            }
        }
    }
    // 0 can stand for "not a numeral" because ayah numbers start at 1; readDef() rejects it with
    // its range check.
    return canonical == s ? total : 0;
}

// '@' belongs to the names used in these files, such as qt@no.
bool isMacroLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '@';
}

// Turns the body of one ayah macro into plain text: the surah-opening basmala marker and the
// ayah number are dropped; any other TeX construct is refused, because silently keeping or
// dropping it could corrupt the text.
std::string bodyToText(std::string_view body, std::string_view basmalaMacro,
                       const std::string &where)
{
    std::string out;
    // Works on bytes before decoding. That is sound because the bytes of a multi-byte UTF-8
    // character are all 0x80 or above and cannot be mistaken for TeX's ASCII characters.
    for (size_t i = 0; i < body.size();) {
        const char c = body[i];
        if (c == '\\') {
            size_t j = i + 1;
            while (j < body.size() && isMacroLetter(body[j]))
                ++j;
            const std::string_view name = body.substr(i + 1, j - i - 1);
            if (name == basmalaMacro) {
                // TeX swallows the spaces after a control word.
                while (j < body.size() && body[j] == ' ')
                    ++j;
                i = j;
            } else if (name == "qt@no") {
                if (j >= body.size() || body[j] != '{')
                    fail(where + ": \\qt@no without an argument");
                // Counts braces to find the one that closes the argument, so nested groups are
                // skipped whole. For {a{b}c} the depth goes 1, 2, 1, 0, and k stops on the last
                // brace.
                int depth = 0;
                size_t k = j;
                for (; k < body.size(); ++k) {
                    if (body[k] == '{')
                        ++depth;
                    else if (body[k] == '}' && --depth == 0)
                        break;
                }
                // The loop ran to the end without the depth coming back to 0.
                if (k >= body.size())
                    fail(where + ": unbalanced \\qt@no argument");
                i = k + 1;
            } else {
                // After a backslash with no letter behind it, as in "\%", the name is empty and
                // the message shows the next character instead.
                fail(where + ": unexpected TeX macro \\"
                     + std::string(name.empty() ? body.substr(i + 1, 1) : name));
            }
            continue;
        }
        if (c == '{' || c == '}' || c == '%' || c == '~' || c == '$' || c == '&' || c == '#'
            || c == '^' || c == '_')
            fail(where + ": unexpected TeX character '" + std::string(1, c) + "'");
        out += c;
        ++i;
    }
    return out;
}

// Reads one .def file: `\qt@newcmd\<prefix><roman>{...}` per ayah. Returns texts indexed by
// global ayah number - 1, each already stripped of TeX and trimmed.
std::vector<std::u32string> readDef(const fs::path &file, std::string_view prefix,
                                    std::string_view basmalaMacro)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        fail("cannot read " + file.string());
    std::vector<std::u32string> ayahs(kAyahCount);
    std::vector<bool> seen(kAyahCount, false);
    // Each accepted line starts with this, for example \qt@newcmd\qurantext@xiv{...} for ayah 14.
    const std::string head = "\\qt@newcmd\\" + std::string(prefix);
    std::string line;
    int lineNo = 0;
    int found = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::string where = file.filename().string() + ":" + std::to_string(lineNo);
        // Blank lines and TeX comments are skipped; a line that is neither these nor a definition
        // stops the build.
        if (line.empty() || line.starts_with('%'))
            continue;
        if (!line.starts_with(head))
            fail(where + ": unexpected line (expected " + head + "...)");
        size_t p = head.size();
        size_t q = p;
        while (q < line.size() && line[q] >= 'a' && line[q] <= 'z')
            ++q;
        const int number = parseRoman(std::string_view(line).substr(p, q - p));
        if (number < 1 || number > kAyahCount)
            fail(where + ": bad ayah number '" + line.substr(p, q - p) + "'");
        // The closing brace must be the very last character, so a definition spread over several
        // lines or followed by other text is refused.
        if (q >= line.size() || line[q] != '{' || line.back() != '}')
            fail(where + ": ayah " + std::to_string(number) + " is not one {...} group");
        if (seen[number - 1])
            fail(where + ": ayah " + std::to_string(number) + " defined twice");
        seen[number - 1] = true;
        ++found;
        // Drops the two outer braces. The check above guarantees both are there, so the length
        // cannot go below zero.
        const std::string text = bodyToText(
            std::string_view(line).substr(q + 1, line.size() - q - 2), basmalaMacro, where);
        // Spaces are collapsed after the macros are gone, so those left around a dropped macro
        // disappear too. The test for an empty text has to follow both steps.
        std::u32string decoded = collapseSpaces(decodeUtf8(text, where));
        if (decoded.empty())
            fail(where + ": ayah " + std::to_string(number) + " is empty");
        ayahs[number - 1] = std::move(decoded);
    }
    // Doubles and numbers out of range were refused above, so a full count means that each ayah is
    // present.
    if (found != kAyahCount) {
        std::string missing;
        // Stops adding numbers once the list reaches 60 characters, to keep the message short.
        for (int i = 0; i < kAyahCount && missing.size() < 60; ++i)
            if (!seen[i])
                missing += " " + std::to_string(i + 1);
        fail(file.string() + ": found " + std::to_string(found) + " ayahs, expected "
             + std::to_string(kAyahCount) + "; missing:" + missing);
    }
    return ayahs;
}

// ---- quran-meta export -----------------------------------------------------------------------

struct Surah {
    int id = 0;
    std::string name;
    bool meccan = false;
    int ayahCount = 0;
};

// The fields stand in the order of the five numbers in an exported ayah entry; readMeta() fills
// them by position.
struct AyahFacts {
    int surah = 0, ayah = 0, juz = 0, hizb = 0, page = 0;
};

// Once readMeta() returns, surahs[i] is surah i + 1 and ayahs[i] is global ayah i + 1.
struct Meta {
    std::vector<Surah> surahs;
    std::vector<AyahFacts> ayahs;
};

Meta readMeta(const fs::path &file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        fail("cannot read " + file.string());
    Meta meta;
    try {
        // A missing key or a wrong type throws a JSON exception, which is turned into a build
        // error below. A BuildError from inside the block passes that handler untouched.
        const auto j = nlohmann::json::parse(in);
        for (const auto &s : j.at("surahs"))
            meta.surahs.push_back({s.at("id").get<int>(), s.at("name").get<std::string>(),
                                   s.at("meccan").get<bool>(), s.at("ayahCount").get<int>()});
        for (const auto &a : j.at("ayahs")) {
            // Must come before the accesses by index, since reading past the end of a const JSON
            // array is not checked.
            if (a.size() != 5)
                fail(file.string() + ": ayah entry without five numbers");
            meta.ayahs.push_back({a[0].get<int>(), a[1].get<int>(), a[2].get<int>(),
                                  a[3].get<int>(), a[4].get<int>()});
        }
    } catch (const nlohmann::json::exception &e) {
        fail(file.string() + ": " + e.what());
    }
    // The loops below index by the two constants, so the sizes are settled first.
    if (meta.surahs.size() != kSurahCount || meta.ayahs.size() != kAyahCount)
        fail(file.string() + ": expected 114 surahs and 6236 ayahs");

    // The rows must come out in Quran order and agree with the surah table: the program finds
    // the first ayah of a juz or page by taking the first row.
    int total = 0;
    for (int i = 0; i < kSurahCount; ++i) {
        const Surah &s = meta.surahs[i];
        if (s.id != i + 1 || s.name.empty() || s.ayahCount < 1)
            fail(file.string() + ": bad surah entry " + std::to_string(i + 1));
        total += s.ayahCount;
    }
    // Also keeps the walk below in range: with the right sum, `surah` cannot pass 114.
    if (total != kAyahCount)
        fail(file.string() + ": surah ayah counts add up to " + std::to_string(total));
    // Counts through the surahs on its own and compares each row with the result. At i = 7, ayah
    // becomes 8, more than the 7 of surah 1, so surah 2, ayah 1 is expected.
    int surah = 1, ayah = 0;
    for (int i = 0; i < kAyahCount; ++i) {
        const AyahFacts &a = meta.ayahs[i];
        if (++ayah > meta.surahs[surah - 1].ayahCount) {
            ++surah;
            ayah = 1;
        }
        // Juz, hizb and page may stay the same or rise from one ayah to the next, but not fall.
        // The first ayah has no predecessor.
        const bool ordered = i == 0
                             || (a.juz >= meta.ayahs[i - 1].juz && a.hizb >= meta.ayahs[i - 1].hizb
                                 && a.page >= meta.ayahs[i - 1].page);
        if (a.surah != surah || a.ayah != ayah || a.juz < 1 || a.juz > 30 || a.hizb < 1
            || a.hizb > 60 || a.page < 1 || a.page > 604 || !ordered)
            fail(file.string() + ": inconsistent facts for ayah " + std::to_string(i + 1));
    }
    return meta;
}

// The reader's title is "سورة " followed by the name, so names are the package's Arabic
// spelling without vowel or Quranic marks, in Arabic letters only.
std::string surahName(const Surah &s)
{
    std::u32string name = decodeUtf8(s.name, "surah " + std::to_string(s.id));
    // Marks go before the spaces are collapsed, because removing a mark that stood between two
    // spaces leaves a double one.
    std::erase_if(name, isHarakaOrMark);
    name = collapseSpaces(name);
    // The package writes 42 with a final yeh; the name ends in alef maksura.
    if (s.id == 42 && name == U"\u0627\u0644\u0634\u0648\u0631\u064A")
        name.back() = 0x0649;
    if (name.empty())
        fail("surah " + std::to_string(s.id) + " has no name without its marks");
    // Accepts the basic Arabic letters and the space. A Persian yeh U+06CC, for one, lies outside
    // the range and stops the build.
    for (char32_t c : name) {
        if (c != U' ' && (c < 0x0621 || c > 0x064A))
            fail("surah " + std::to_string(s.id) + ": unexpected character in its name");
    }
    return encodeUtf8(name);
}

// ---- SQLite ----------------------------------------------------------------------------------

class Db {
public:
    explicit Db(const fs::path &path)
    {
        // SQLite usually hands back a handle even when opening fails, and the handle carries the
        // message; it is null when there was no memory for it.
        if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                            nullptr)
            != SQLITE_OK)
            fail("cannot create " + path.string() + ": "
                 + (m_db ? sqlite3_errmsg(m_db) : "out of memory"));
    }
    // After close() the handle is null, and sqlite3_close() does nothing with null.
    ~Db() { sqlite3_close(m_db); }
    Db(const Db &) = delete;
    Db &operator=(const Db &) = delete;

    void exec(const char *sql)
    {
        char *err = nullptr;
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
            // Copied before the buffer is freed, because fail() throws and the message must
            // outlive it.
            std::string message = err ? err : "unknown error";
            sqlite3_free(err);
            fail(std::string("SQL failed (") + sql + "): " + message);
        }
    }

    sqlite3 *handle() const { return m_db; }

    // Closes explicitly so that an error can still stop the build; the destructor has no way to
    // report one. SQLite refuses to close while statements are open, so each Statement must be
    // gone by then.
    void close()
    {
        if (sqlite3_close(m_db) != SQLITE_OK)
            fail(std::string("cannot close the database: ") + sqlite3_errmsg(m_db));
        m_db = nullptr;
    }

private:
    sqlite3 *m_db = nullptr;
};

class Statement {
public:
    // Keeps the bare handle without owning it: the Db must outlive the statement.
    Statement(Db &db, const char *sql) : m_db(db.handle())
    {
        if (sqlite3_prepare_v2(m_db, sql, -1, &m_stmt, nullptr) != SQLITE_OK)
            fail(std::string("cannot prepare (") + sql + "): " + sqlite3_errmsg(m_db));
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    // Parameters count from 1. Returning the statement lets a row be written as one chain ending
    // in run().
    Statement &bind(int index, int64_t value)
    {
        check(sqlite3_bind_int64(m_stmt, index, value));
        return *this;
    }
    Statement &bind(int index, const std::string &value)
    {
        // SQLite makes its own copy, so the string need not live until run(). The length is in
        // bytes.
        check(sqlite3_bind_text(m_stmt, index, value.data(), static_cast<int>(value.size()),
                                SQLITE_TRANSIENT));
        return *this;
    }
    void run()
    {
        // An insert returns no rows, so the first step must already report that it is done.
        if (sqlite3_step(m_stmt) != SQLITE_DONE)
            fail(std::string("insert failed: ") + sqlite3_errmsg(m_db));
        check(sqlite3_reset(m_stmt));
        // Without this a parameter forgotten in the next row would silently repeat the previous
        // value; cleared, it is NULL and the NOT NULL columns refuse it.
        check(sqlite3_clear_bindings(m_stmt));
    }

private:
    void check(int rc)
    {
        if (rc != SQLITE_OK)
            fail(std::string("SQLite: ") + sqlite3_errmsg(m_db));
    }
    sqlite3 *m_db;
    sqlite3_stmt *m_stmt = nullptr;
};

// Three parallel vectors, indexed like Meta::ayahs by global ayah number - 1.
struct Texts {
    std::vector<std::u32string> uthmani, simple, persian;
};

void writeDatabase(const fs::path &path, const Meta &meta, const Texts &texts)
{
    // Expects no file at this path: with old tables in it, CREATE TABLE would fail. main() removes
    // leftovers first.
    Db db(path);
    // Page size and encoding are fixed when the first table is created, so these settings have to
    // come before it.
    db.exec("PRAGMA page_size = 4096");
    // The program reads text into UTF-16 strings; stored as UTF-16 it is copied, not decoded,
    // which makes reading the whole Quran several times faster.
    db.exec("PRAGMA encoding = 'UTF-16le'");
    db.exec("PRAGMA journal_mode = DELETE");
    // One transaction for all 6350 rows. Otherwise each insert would be committed to disk by
    // itself, which is far slower.
    db.exec("BEGIN");
    db.exec("CREATE TABLE ChapterProperty (Id INTEGER PRIMARY KEY, Name TEXT NOT NULL, "
            "Nozol TEXT NOT NULL, Verse INTEGER NOT NULL)");
    db.exec(
        "CREATE TABLE Quran (ID INTEGER PRIMARY KEY, Arabic TEXT NOT NULL, chapter INTEGER NOT NULL, "
        "verse INTEGER NOT NULL, juz INTEGER NOT NULL, hizb INTEGER NOT NULL, page INTEGER NOT NULL, "
        "tr TEXT NOT NULL, talighe TEXT NOT NULL, search TEXT NOT NULL)");
    {
        // The block ends the statement's life before db.close(), which would fail with it open.
        Statement insert(
            db, "INSERT INTO ChapterProperty (Id, Name, Nozol, Verse) VALUES (?, ?, ?, ?)");
        const std::string meccan = "\u0645\u06A9\u06CC";        // مکی
        const std::string medinan = "\u0645\u062F\u0646\u06CC"; // مدنی
        for (const Surah &s : meta.surahs)
            insert.bind(1, s.id)
                .bind(2, surahName(s))
                .bind(3, s.meccan ? meccan : medinan)
                .bind(4, s.ayahCount)
                .run();
    }
    {
        // The column talighe gets a constant and takes no parameter, so search is parameter 9
        // although it is the tenth column.
        Statement insert(
            db,
            "INSERT INTO Quran (ID, Arabic, chapter, verse, juz, hizb, page, tr, talighe, search) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, '', ?)");
        // IDs are the global ayah numbers and rows go in by rising ID, which gives the Quran order
        // that readMeta() has checked.
        for (int i = 0; i < kAyahCount; ++i) {
            const AyahFacts &a = meta.ayahs[i];
            const std::string arabic = encodeUtf8(texts.uthmani[i]);
            const std::string tr = toTranslation(texts.persian[i]);
            const std::string search = toSearchText(texts.simple[i], i + 1);
            // readDef() refused empty sources, but a later step can still empty a text: a
            // translation made up of just "[34]" would have nothing left.
            if (arabic.empty() || tr.empty() || search.empty())
                fail("ayah " + std::to_string(i + 1) + " has an empty text after normalisation");
            insert.bind(1, i + 1)
                .bind(2, arabic)
                .bind(3, a.surah)
                .bind(4, a.ayah)
                .bind(5, a.juz)
                .bind(6, a.hizb)
                .bind(7, a.page)
                .bind(8, tr)
                .bind(9, search)
                .run();
        }
    }
    // The reader looks ayahs up by surah, juz and page.
    db.exec("CREATE INDEX Quran_chapter ON Quran (chapter)");
    // Indexes are built after the rows are in, which is cheaper than updating them at each insert.
    db.exec("CREATE INDEX Quran_juz ON Quran (juz)");
    db.exec("CREATE INDEX Quran_page ON Quran (page)");
    db.exec("COMMIT");
    // VACUUM cannot run inside a transaction, so it follows the commit. It rewrites the file
    // without unused pages.
    db.exec("VACUUM");
    db.close();
}

struct Options {
    fs::path tanzil, meta, out;
};

Options parseArgs(int argc, char **argv)
{
    // Options come in pairs of name and value, in any order; if one is repeated, the last value
    // counts.
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Tested before the name is looked at, so the ++i below cannot step past the last
        // argument.
        if (i + 1 >= argc)
            fail("missing value after " + std::string(arg));
        if (arg == "--tanzil")
            o.tanzil = argv[++i];
        else if (arg == "--meta")
            o.meta = argv[++i];
        else if (arg == "--out")
            o.out = argv[++i];
        else
            fail("unknown option " + std::string(arg));
    }
    if (o.tanzil.empty() || o.meta.empty() || o.out.empty())
        fail("usage: quran_db --tanzil <dir> --meta <json> --out <db>");
    return o;
}

// This overload reports through `ec` instead of throwing. The result is ignored, so it can be used
// inside the error handler, where another exception would end the program.
void removeIfExists(const fs::path &p)
{
    std::error_code ec;
    fs::remove(p, ec);
}

} // namespace

int main(int argc, char **argv)
{
    // Declared outside the try block so that the handler can see it. It stays empty until the
    // inputs have been read, so an earlier failure deletes nothing.
    fs::path tmp;
    try {
        const Options opt = parseArgs(argc, argv);
        const Meta meta = readMeta(opt.meta);
        Texts texts;
        // Both Arabic files use the same macro names; the translation has its own prefix and its
        // own basmala marker.
        texts.uthmani = readDef(opt.tanzil / "qurantext-uthmani.def", "qurantext@", "basmalah");
        texts.simple = readDef(opt.tanzil / "qurantext-simple.def", "qurantext@", "basmalah");
        texts.persian =
            readDef(opt.tanzil / "qurantext-fa.translation.def", "qurantrans@fa@", "basmalahfa");
        removeStrayFragments(texts.persian);

        // Built under a temporary name and renamed at the end, so a failed run never leaves
        // a half database where the build expects a finished one.
        if (opt.out.has_parent_path())
            fs::create_directories(opt.out.parent_path());
        // Placed beside the output, "x.db" giving "x.db.tmp", so that the rename stays in one
        // directory and need not copy between file systems.
        tmp = opt.out;
        tmp += ".tmp";
        removeIfExists(tmp);
        // SQLite could take a journal left by an interrupted run for one belonging to the new file
        // and try to roll it back.
        removeIfExists(fs::path(tmp.string() + "-journal"));
        writeDatabase(tmp, meta, texts);
        // The database is closed by now, since writeDatabase() ends with close(). An earlier
        // output stays in place until this point.
        fs::rename(tmp, opt.out);
        return 0;
    } catch (const std::exception &e) {
        if (!tmp.empty()) {
            removeIfExists(tmp);
            removeIfExists(fs::path(tmp.string() + "-journal"));
        }
        std::cerr << "quran_db: " << e.what() << '\n';
        return 1;
    }
}
