#pragma once

#include <QString>

#include <exception>

// What the reader is told about the saved-ayah stores beyond the outcome of an action: why a
// write failed, and that start-up had to repair a box.
namespace savedaye {

enum class Write { Bookmark, UnBookmark, Recent };

// The snack bar's sentence for a write that failed with `e`, naming the cause when it is a
// full disk or a folder that cannot be written. Logs the failure with its cause.
QString reportWriteFailure(Write write, const std::exception &e);

// One sentence when the opening of either box in this run had to cut damage out of its file;
// empty otherwise, and before both stores are open.
QString repairNotice();

} // namespace savedaye
