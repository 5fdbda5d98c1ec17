#pragma once

#include <QString>

#include <optional>
#include <utility>

// How an exchange with the board ended without a value: the one vocabulary of every query and
// operation over the dialogue.
enum class BoardEnd {
    Stopped,  // a stop now was asked for; nothing more is typed
    PortGone, // the port closed or went away (unplugged, or a restart nobody waited for)
    NoPrompt, // the board's prompt did not come back: nothing more may be typed to it
    Refused,  // the board answered with its error line, and stays at its prompt
};

// A value the board gave, or how the exchange ended without one (with the board's error line when it
// refused).
template <class T> class BoardResult {
public:
    static BoardResult Of(T value) { return BoardResult(std::move(value)); }
    static BoardResult Ended(BoardEnd end, QString boardLine = QString())
    {
        return BoardResult(end, std::move(boardLine));
    }
    // The same ending, for a value of another type: an operation passing on how its query ended.
    template <class U> static BoardResult EndedAs(const BoardResult<U> &other)
    {
        return BoardResult(other.End(), other.BoardLine());
    }

    bool HasValue() const { return value_.has_value(); }
    explicit operator bool() const { return HasValue(); }
    const T &Value() const { return *value_; }
    const T &operator*() const { return *value_; }
    const T *operator->() const { return &*value_; }
    // Only without a value.
    BoardEnd End() const { return end_; }
    // The board's error line, when it refused.
    const QString &BoardLine() const { return boardLine_; }

private:
    explicit BoardResult(T value) : value_(std::move(value)) {}
    BoardResult(BoardEnd end, QString boardLine) : end_(end), boardLine_(std::move(boardLine)) {}

    std::optional<T> value_;
    BoardEnd end_ = BoardEnd::NoPrompt;
    QString boardLine_;
};
