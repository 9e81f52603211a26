#pragma once

// Process-wide allocator settings. tune(): once at start-up, before threads start.
namespace allocator {
void tune();
// Gives the pages of freed memory back to the system. tune() keeps freed memory for reuse;
// after a one-off peak (start-up's splash) that would stay resident for the whole session.
void releaseFree();
} // namespace allocator
