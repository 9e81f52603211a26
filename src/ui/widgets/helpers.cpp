/*
 * Forwards calls from QML to the program's free functions and turns their C++ exceptions into
 * something a script can handle. openWebUrl() answers false, while the two font lookups raise a
 * script error.
 */
#include "ui/widgets/helpers.h"

#include "common/helper_methods.h"
#include "common/logging.h"
#include "gen/product_links.h"
#include "utils/arabic_number.h"
#include "utils/font_family.h"

#include <QJSEngine>

#include <cmath>
#include <cstdio>

Helpers::Helpers(QObject *parent) : QObject(parent) { }

QObject *Helpers::snackBars() const
{
    return &SnackBarQueue::instance();
}
QString Helpers::webSite() const
{
    return productlinks::webSite();
}
QString Helpers::channel() const
{
    return productlinks::channel();
}
QString Helpers::profile() const
{
    return productlinks::profile();
}
QString Helpers::phone1() const
{
    return productlinks::phone1();
}
QString Helpers::phone2() const
{
    return productlinks::phone2();
}
// Built from phone1() and phone2() on each read; with only the second one set, the list has that
// single number.
QStringList Helpers::phones() const
{
    QStringList numbers;
    for (const QString &phone : {phone1(), phone2()}) {
        if (!phone.isEmpty())
            numbers << phone;
    }
    return numbers;
}

void Helpers::showSnackBar(const QString &message)
{
    ::showSnackBar(message);
}

bool Helpers::openWebUrl(const QString &address)
{
    try {
        ::openWebUrl(address);
        return true;
    } catch (const LaunchError &e) {
        qCWarning(lcUi, "%s", e.what());
        return false;
    }
}

// QML numbers are doubles; the fraction is cut towards zero, so 12.9 shows as 12 and -3.7 as -3.
QString Helpers::arabicNumber(double n) const
{
    return ArabicNumber::arabicNumber(static_cast<std::int64_t>(std::trunc(n)));
}

QString Helpers::getArabicFontFamily(const QString &key)
{
    try {
        return ::getArabicFontFamily(key);
    } catch (const FontFamilyError &e) {
        // throwError() only marks the error on the engine, so the method must still return, and
        // the empty string is not used as a result. Without an engine the caller just gets the
        // empty string.
        if (QJSEngine *engine = qjsEngine(this))
            engine->throwError(QString::fromUtf8(e.what()));
        return {};
    }
}

QString Helpers::getPersianFontFamily(const QString &key)
{
    try {
        return ::getPersianFontFamily(key);
    } catch (const FontFamilyError &e) {
        if (QJSEngine *engine = qjsEngine(this))
            engine->throwError(QString::fromUtf8(e.what()));
        return {};
    }
}
