#pragma once

// What an operation that a front end starts came to. The window shows the log and ignores it; the
// command-line tool turns it into its exit status.
enum class Outcome {
    Done,    // the operation did what it was asked
    Refused, // nothing was sent: a form rule, a missing port, a precondition, or the user said no
    Failed,  // the board did not answer, refused, or the result could not be confirmed
    Stopped, // the user closed the window or pressed Ctrl-C while it ran
};
