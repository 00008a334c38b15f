#pragma once
// The one result type of everything that reads outside input (files, parsers,
// stored records): a value, or an error that says where and why.
#include <cassert>
#include <string>
#include <utility>
#include <variant>

namespace engine {

/// Why a read or parse failed. `file` and `line` are empty / 0 when unknown.
struct Error {
    std::string file;
    int line = 0;
    std::string reason;

    /// "file:line: reason", "file: reason" or "reason".
    std::string ToString() const {
        std::string out;
        if (!file.empty()) {
            out += file;
            if (line > 0) {
                out += ':' + std::to_string(line);
            }
            out += ": ";
        }
        out += reason;
        return out;
    }
};

/// A value or an Error. Reading the value of a failed result (or the error of a
/// good one) is a programmer error: asserted in debug, checked by the caller otherwise.
template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : state(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : state(std::in_place_index<1>, std::move(error)) {}
    static Result Fail(std::string reason, std::string file = {}, int line = 0) {
        return Result(Error{std::move(file), line, std::move(reason)});
    }

    bool ok() const { return state.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & {
        assert(ok());
        return std::get<0>(state);
    }
    const T& value() const& {
        assert(ok());
        return std::get<0>(state);
    }
    T&& value() && {
        assert(ok());
        return std::get<0>(std::move(state));
    }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T value_or(T fallback) const& { return ok() ? std::get<0>(state) : std::move(fallback); }

    const Error& error() const {
        assert(!ok());
        return std::get<1>(state);
    }

private:
    std::variant<T, Error> state;
};

/// Success with no value, or an Error.
template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : failure(std::move(error)), failed(true) {}
    static Result Fail(std::string reason, std::string file = {}, int line = 0) {
        return Result(Error{std::move(file), line, std::move(reason)});
    }

    bool ok() const { return !failed; }
    explicit operator bool() const { return ok(); }
    const Error& error() const {
        assert(failed);
        return failure;
    }

private:
    Error failure;
    bool failed = false;
};

} // namespace engine
