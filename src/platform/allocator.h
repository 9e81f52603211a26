#pragma once

// Process-wide allocator settings. Call once at start-up, before threads start.
namespace allocator {
void tune();
}
