#pragma once

#include <QString>

// Addresses and numbers shown by the about dialogs. They are build settings (CMake cache
// variables NORAVEL_WEB_SITE, NORAVEL_CHANNEL, NORAVEL_PROFILE, NORAVEL_PHONE_1,
// NORAVEL_PHONE_2); an empty telephone number is not shown.
namespace productlinks {

QString webSite();
QString channel(); // in the messenger's own scheme
QString profile();
QString phone1();
QString phone2();

} // namespace productlinks
