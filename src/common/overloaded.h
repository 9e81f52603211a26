#pragma once

// One callable out of several lambdas, for std::visit over a state or event variant: a
// variant alternative that no lambda takes is a compile error, so a new state cannot be
// ignored by accident. Take each alternative by its own type, never by `auto`.
template <class... Fs>
struct overloaded : Fs... {
    using Fs::operator()...;
};
