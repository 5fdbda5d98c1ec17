#pragma once

class Window;

// While it lives (the install's own run), a request to close the window asks first whether to cut the
// install short; closing at any other time stops the operation in hand without a question.
class InstallCloseQuestion {
public:
    explicit InstallCloseQuestion(Window &window);
    ~InstallCloseQuestion();
    InstallCloseQuestion(const InstallCloseQuestion &) = delete;
    InstallCloseQuestion &operator=(const InstallCloseQuestion &) = delete;

private:
    Window &window_;
};
