#pragma once

#include <QString>

#include <cstdint>

// Numbers shown to the reader are written with Arabic-Indic digits (U+0660..U+0669), not
// the extended Persian ones, so ayah numbers match the digits of the Arabic text.
namespace ArabicNumber {

QString arabicNumber(std::int64_t n);

} // namespace ArabicNumber
