#pragma once

// Marks the two sources the repository sits on; each has its own operations.
class IQuranDataSource {
public:
    virtual ~IQuranDataSource() = default;
};
