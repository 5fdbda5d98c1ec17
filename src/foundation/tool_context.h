#pragma once

#include "foundation/app_state.h"
#include "foundation/program_buffers.h"
#include "seams/clock.h"
#include "seams/port_names.h"
#include "seams/serial_device.h"
#include "seams/window.h"

#include <memory>

enum SerialHandle { BoardPort = 1, ProbePort = 2 };
constexpr int SerialHandleSlots = 3;

// Where the install pack's bytes come from; the carried pack unless a test gives another.
struct PackSource {
    const char *data = nullptr;
    qint64 length = 0;
};

// Everything an operation works on: the program-wide state, the buffers and the four seams.
struct ToolContext {
    ToolContext(Window &window, Clock &clock, SerialDeviceProvider &serial, PortNames &portNames)
        : window(window), clock(clock), serial(serial), portNames(portNames),
          buffers(std::make_unique<ProgramBuffers>())
    {
    }

    AppState state;
    Window &window;
    Clock &clock;
    SerialDeviceProvider &serial;
    PortNames &portNames;
    std::unique_ptr<ProgramBuffers> buffers;
    std::unique_ptr<SerialDevice> handles[SerialHandleSlots]; // the serial facility's open handles
    OpenFailure openFailures[SerialHandleSlots] = {};         // why each handle's last open failed
    PackSource pack;
    // Set by the command line, where Ctrl-C means "stop now": once quitRequested is set, collections
    // and pauses end at once and no port is opened again. The window lets them run their time.
    bool quitEndsWaits = false;
    // Set by the command line's --yes: the install's question is answered Yes before it is asked, so
    // no person weighs what it says.
    bool answeredAhead = false;
};
