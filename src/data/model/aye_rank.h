#pragma once

#include <QStringView>

#include <functional>

// Which of an ayah's texts a search reads.
enum class AyeField { search, translation };

// Ranks an ayah by one of its texts: ayahs of a lower rank come first, an ayah ranked below 0
// is left out. Runs on the database's thread, so it must own what it reads.
using AyeRank = std::function<int(QStringView text)>;
