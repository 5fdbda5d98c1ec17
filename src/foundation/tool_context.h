#pragma once

#include "foundation/reporter.h"
#include "foundation/side_by_side.h"
#include "foundation/stop_token.h"
#include "seams/clock.h"
#include "seams/page_fetch.h"
#include "seams/port_names.h"
#include "seams/serial_device.h"

// What every operation reaches the world through: the platform's seams, the front end's reporter,
// and the user's stop request.
struct ToolContext {
    ToolContext(Reporter &reporter, Clock &clock, SerialDeviceProvider &serial, PortNames &portNames,
                PageFetch &pages)
        : reporter(reporter), clock(clock), serial(serial), portNames(portNames), pages(pages)
    {
    }

    Reporter &reporter;
    Clock &clock;
    SerialDeviceProvider &serial;
    PortNames &portNames;
    PageFetch &pages; // the timer's page, asked for from this computer once the timer runs
    StopToken stop;
    // How jobs on several boards run at once (threads, for a front end that gives them); none: one
    // after another on this thread.
    SideBySide *sideBySide = nullptr;
};
