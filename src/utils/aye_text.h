#pragma once

#include "data/model/soureh_item.h"

#include <QString>

// The texts an ayah is shown and copied with. N below is the ayah's number within its surah
// in Arabic-Indic digits; nothing else is added (no space, no surah name, no final newline).
namespace ayetext {

enum class CopyFormat { Ayah = 0, Translation = 1, AyahAndTranslation = 2 };

// "(N)"
QString numberMark(std::int64_t verse);
// arabic + "(N)"; tr + "(N)"; arabic + "(N)\n" + tr + "(N)".
QString clipboardText(const SourehItem &item, CopyFormat format);
// "سوره <built-in name> - آیه N": the heading of a saved or found ayah's row.
QString heading(const SourehItem &item);

} // namespace ayetext
