/*
 * Loads the bundled font files into Qt and makes the product's family names resolve to them.
 * registerAppFonts() first collects the families that really loaded, then walks the alias table
 * and installs a substitution chain for each name whose upstream family is among them.
 */
#include "utils/app_fonts.h"

#include <QDirIterator>
#include <QFont>
#include <QFontDatabase>
#include <QResource>
#include <QSet>

namespace appfonts {

namespace {
// The second and third names must equal the family names Qt reports for the loaded files, as they
// are compared exactly.
constexpr FontAlias kAliases[] = {
    {"Nabi", "Noto Naskh Arabic", "Vazirmatn"},
    {"QuranTaha", "Noravel Amiri Quran", nullptr},
    {"Vazir", "Noravel Vazir Quran", nullptr},
    {"IranSansMobile", "Noto Sans Arabic", "Vazirmatn"},
    {"IranSans", "Noto Sans Arabic", "Vazirmatn"},
    {"MrtPoster", "Titr", "Vazirmatn"},
};
} // namespace

// The count is written through the pointer, which must not be null; the table is static and stays
// valid.
const FontAlias *aliases(int *count)
{
    *count = int(std::size(kAliases));
    return kAliases;
}

QStringList registerAppFonts()
{
    QSet<QString> loaded;
    QDirIterator it(QStringLiteral(":/assets/fonts"),
                    {QStringLiteral("*.ttf"), QStringLiteral("*.otf")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        // Read in place from the mapped bundle; loading by name would copy each file to the heap.
        const QResource file(it.next());
        // fromRawData() does not copy, which works only for uncompressed data; a compressed
        // resource is loaded by name so that Qt unpacks it.
        const int id = file.isValid() && file.compressionAlgorithm() == QResource::NoCompression
                           ? QFontDatabase::addApplicationFontFromData(QByteArray::fromRawData(
                               reinterpret_cast<const char *>(file.data()), int(file.size())))
                           : QFontDatabase::addApplicationFont(file.fileName());
        if (id >= 0) {
            const QStringList families = QFontDatabase::applicationFontFamilies(id);
            for (const QString &f : families)
                loaded.insert(f);
        }
    }
    QStringList missing;
    for (const FontAlias &a : kAliases) {
        const QString product = QString::fromLatin1(a.productName);
        const QString upstream = QString::fromLatin1(a.upstreamFamily);
        if (!loaded.contains(upstream)) {
            // No substitution is installed here, even if the fallback family did load.
            missing << product;
            continue;
        }
        QStringList chain{upstream};
        if (a.fallbackFamily && loaded.contains(QString::fromLatin1(a.fallbackFamily)))
            chain << QString::fromLatin1(a.fallbackFamily);
        // Inserting adds to an existing list, so the old one is removed first to keep the upstream
        // family in front.
        QFont::removeSubstitutions(product);
        QFont::insertSubstitutions(product, chain);
    }
    return missing;
}

} // namespace appfonts
