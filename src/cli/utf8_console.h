#pragma once

// The tool's texts are UTF-8 (port names, SSIDs with accents, the board's own lines). A Windows console
// shows bytes in its own code page (437 or 850 in most of the world), so while this lives the console
// takes and shows UTF-8, and its code pages are given back when it ends. Elsewhere terminals are UTF-8
// already and this does nothing; so it does where the output is a file or a pipe.
class Utf8Console {
public:
    Utf8Console();
    ~Utf8Console();
    Utf8Console(const Utf8Console &) = delete;
    Utf8Console &operator=(const Utf8Console &) = delete;

private:
#ifdef _WIN32
    unsigned savedOutput_ = 0; // 0: not changed
    unsigned savedInput_ = 0;
#endif
};
