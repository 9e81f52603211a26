#pragma once

#include <QString>
#include <QStringList>

// The product refers to its fonts by its own family names ("Nabi", "IranSans", ...). The
// shipped files carry their upstream names (a font the build derives carries a name of our
// own), so each product name is made a substitute of that family after the files are loaded
// from the asset bundle.
namespace appfonts {

struct FontAlias {
    const char *productName;
    const char *upstreamFamily;
    // Tried for characters the upstream font lacks: Latin letters and punctuation of the
    // Persian fonts. Never for Arabic letters or marks: a letter drawn from another file
    // does not join its word and a mark stands beside its letter, so the upstream font
    // must have them all. May be null.
    const char *fallbackFamily;
};

// Every product family and the upstream family it resolves to.
const FontAlias *aliases(int *count);

// Loads every font file under ":/assets/fonts" and installs the substitutions. Returns the
// product names whose upstream family could not be loaded (empty when all is well). Fonts in
// a bundle mapped from a file are read in place, so that bundle must stay registered.
QStringList registerAppFonts();

} // namespace appfonts
