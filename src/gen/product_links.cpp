/*
 * Returns the product's links and telephone numbers as strings fixed at compile time; a macro that
 * the build leaves undefined takes the fallback defined here.
 */
#include "gen/product_links.h"

// Placeholders under reserved example names, for builds that do not set the values.
#ifndef NORAVEL_WEB_SITE
#define NORAVEL_WEB_SITE "https://noravel.example.org"
#endif
#ifndef NORAVEL_CHANNEL
#define NORAVEL_CHANNEL "tg://resolve?domain=noravel_example"
#endif
#ifndef NORAVEL_PROFILE
#define NORAVEL_PROFILE "https://social.example.com/noravel"
#endif
#ifndef NORAVEL_PHONE_1
#define NORAVEL_PHONE_1 ""
#endif
#ifndef NORAVEL_PHONE_2
#define NORAVEL_PHONE_2 ""
#endif

namespace productlinks {

QString webSite()
{
    return QStringLiteral(NORAVEL_WEB_SITE);
}
QString channel()
{
    return QStringLiteral(NORAVEL_CHANNEL);
}
QString profile()
{
    return QStringLiteral(NORAVEL_PROFILE);
}
QString phone1()
{
    // Trimming turns a value made only of blanks into an empty string, which counts as no number.
    return QStringLiteral(NORAVEL_PHONE_1).trimmed();
}
QString phone2()
{
    return QStringLiteral(NORAVEL_PHONE_2).trimmed();
}

} // namespace productlinks
