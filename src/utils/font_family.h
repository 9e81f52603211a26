#pragma once

#include <QLatin1String>
#include <QString>

#include <stdexcept>

// An unknown font key in the settings (a hand-edited preference file). The screen that is
// being built fails; no family is substituted.
class FontFamilyError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The product's family names; main maps each to a bundled font. The one list of them: the
// settings keys below and the theme's text styles name these.
namespace family {
inline constexpr QLatin1String nabi{"Nabi"};
inline constexpr QLatin1String quranTaha{"QuranTaha"};
inline constexpr QLatin1String vazir{"Vazir"};
inline constexpr QLatin1String iranSansMobile{"IranSansMobile"};
inline constexpr QLatin1String iranSans{"IranSans"};
inline constexpr QLatin1String mrtPoster{"MrtPoster"};
} // namespace family

// Font settings keys to the product's family names. Keys are case-sensitive.
QString getArabicFontFamily(const QString &key);  // throws FontFamilyError
QString getPersianFontFamily(const QString &key); // throws FontFamilyError

// Both families for a screen's rows, the Arabic key resolved first; on an unknown key both
// are empty and `error` holds the resolution's message.
struct FontFamilies {
    QString arabic;
    QString persian;
    QString error;
    bool operator==(const FontFamilies &) const = default;
};
FontFamilies resolveFontFamilies(const QString &arabicKey, const QString &persianKey);
