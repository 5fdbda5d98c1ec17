#pragma once

#include "support/fake_page_fetch.h"
#include "support/tool_fixture.h"
#include "support/virtual_clock.h"
#include "window/main_window.h"
#include "window_logic/window_session.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <functional>

// The real main window with the tool's context on the virtual clock; no port opens unless a test
// adds one to `serial`.
struct WindowFixture {
    VirtualClock clock;
    TableSerialProvider serial;
    ComPortNames portNames;
    FakePageFetch pages{clock};
    MainWindow window;
    WindowSession ctx{window, clock, serial, portNames, pages};
};

// Answers the next message box once it is open: `answer` sees the box and returns the button to
// press. Polls, since the box opens inside a nested event loop.
inline void AnswerNextMessageBox(std::function<QMessageBox::StandardButton(QMessageBox &)> answer)
{
    auto *timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        timer->stop();
        timer->deleteLater();
        box->button(answer(*box))->click();
    });
    timer->start();
}
