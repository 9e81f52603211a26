#pragma once

#include <QString>
#include <QStringList>

// The built-in names of the 114 surahs, indexed by surah number minus 1. They are the key of
// the surah list's name search and name a saved or found ayah's surah from its number alone;
// they are independent of the names in the database. Persian yeh and keheh throughout.
const QStringList &sourehNamesList();
