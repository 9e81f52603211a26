#pragma once

#include <QString>
#include <QStringList>

// The product refers to its fonts by its own family names ("Nabi", "IranSans", ...). The
// shipped files carry their upstream names, so each product name is made a substitute of
// the upstream family after the files are loaded from the asset bundle.
namespace appfonts {

struct FontAlias {
    const char *productName;
    const char *upstreamFamily;
    // Tried for characters the upstream font lacks (the Persian display and UI fonts have
    // no Latin letters); may be null.
    const char *fallbackFamily;
};

// Every product family and the upstream family it resolves to.
const FontAlias *aliases(int *count);

// Loads every font file under ":/assets/fonts" and installs the substitutions. Returns the
// product names whose upstream family could not be loaded (empty when all is well). Fonts in
// a bundle mapped from a file are read in place, so that bundle must stay registered.
QStringList registerAppFonts();

} // namespace appfonts
