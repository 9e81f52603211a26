/*
 * Maps font settings keys to family names by exact comparison. The two lookups throw on an unknown
 * key; resolveFontFamilies() calls both and turns that exception into an error text in its result.
 */
#include "utils/font_family.h"

QString getArabicFontFamily(const QString &key)
{
    if (key == QLatin1String("nabi"))
        return family::nabi;
    if (key == QLatin1String("iransans"))
        return family::iranSansMobile;
    if (key == QLatin1String("vazir"))
        return family::vazir;
    // This key is known only to the Arabic lookup; as a Persian key it throws.
    if (key == QLatin1String("quranTaha"))
        return family::quranTaha;
    throw FontFamilyError("No Such Arabic FontFamily");
}

QString getPersianFontFamily(const QString &key)
{
    if (key == QLatin1String("nabi"))
        return family::nabi;
    if (key == QLatin1String("iransans"))
        return family::iranSansMobile;
    if (key == QLatin1String("vazir"))
        return family::vazir;
    // The Quranic font has no glyphs fit for running Persian prose.
    throw FontFamilyError("No Such Persian FontFamily");
}

FontFamilies resolveFontFamilies(const QString &arabicKey, const QString &persianKey)
{
    try {
        // Two statements: the Arabic key fails first when neither is known.
        FontFamilies families;
        families.arabic = getArabicFontFamily(arabicKey);
        families.persian = getPersianFontFamily(persianKey);
        return families;
    } catch (const FontFamilyError &e) {
        // Builds a new result, so an Arabic family already found is not returned beside the error.
        return {{}, {}, QString::fromUtf8(e.what())};
    }
}
