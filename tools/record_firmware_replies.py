#!/usr/bin/env python3
"""Records the emulated firmware's replies that the readers' rows in tests/unit/tst_recorded_replies.cpp hold.

  tools/record_firmware_replies.py EMULATED_BOARD_DIR [SESSION ...]

Starts a new board for each session (`web`, `radio`, `radio-named`; all by default) with the emulated
board's `start`, types each command of the session and prints every byte the board sent after the
command's CR up to and with its prompt ("> " then ESC[?7h), as C++ string literals, one line per
console line. It waits for the prompt, never for a fixed time: the emulator is slow, and `radio`'s
restarts take a while. Needs python3 and what `start` needs (node).
"""
import os, re, select, signal, subprocess, sys, tempfile, time, tty

PROMPT = re.compile(rb'> \x1b\[\?7h$')
NAK, ACK, EOT, SOH = b'\x15', b'\x06', b'\x04', b'\x01'
CONTENTS = '? MM.INFO$(CURRENT) : FLASH LIST : MEMORY'
STATUS, ADDRESS = 'PRINT MM.INFO(TCPIP STATUS)', 'PRINT MM.INFO(IP ADDRESS)'

# (build, steps): a step is a command, or (command, file text) for an XMODEM RECEIVE.
SESSIONS = {
    'web': ('web', [
        CONTENTS, STATUS, ADDRESS,
        '? MM.Info(FILESIZE "bootcount")', '? MM.Info(FILESIZE "timer.bas")',
        'MKDIR "lib"', '? MM.Info(FILESIZE "lib")',
        ('XMODEM RECEIVE', "' Pico W timer boot loader\r\nPRINT \"boot\"\r\nEND\r\n"), CONTENTS,
        'FLASH OVERWRITE 1', CONTENTS,
        ('XMODEM RECEIVE "timer.bas"', "' the timer\r\nPRINT \"Timer started, not on the network\"\r\nEND\r\n"),
        '? MM.Info(FILESIZE "timer.bas")', 'RUN "timer.bas"', CONTENTS,
        'FLASH SAVE 2', CONTENTS,
        ('XMODEM RECEIVE "index.html"', '<h1>timer</h1>\r\n'),
        ('XMODEM RECEIVE "styles.css"', 'h1 { color: red }\r\n'), 'FILES',
        'OPTION AUTORUN 1,NORESET', 'OPTION LIST', 'NEW', CONTENTS,
        'OPTION WIFI "HomeNet","garden-2024"', STATUS, ADDRESS, 'OPTION LIST',
    ]),
    'radio': ('radio', [
        STATUS, ADDRESS,
        'OPTION WIFI "HomeNet","garden-2024"', STATUS, ADDRESS, 'OPTION LIST',
        'OPTION WIFI "HomeNet","wrong-pass"', STATUS, ADDRESS,
        'OPTION WIFI "HomeNet","garden-2024","","192.168.4.50","255.255.255.0","192.168.4.1"', STATUS, ADDRESS,
        'OPTION WIFI "Nowhere","whatever1"', STATUS, ADDRESS,
    ]),
    'radio-named': ('radio', [
        'OPTION WIFI "HomeNet","garden-2024","timer","192.168.4.50","255.255.255.0","192.168.4.1","GB"',
        'OPTION LIST',
        'OPTION WIFI "OpenCafe","","","GB"', 'OPTION LIST', STATUS,
    ]),
}


class Board:
    def __init__(self, board_dir, build):
        self.link = os.path.join(tempfile.mkdtemp(prefix='firmware-replies-'), 'board')
        out = subprocess.run([os.path.join(board_dir, 'start'), self.link, build],
                             capture_output=True, text=True, timeout=600)
        if out.returncode != 0:
            raise SystemExit('start failed: ' + out.stderr.strip())
        self.pid = int(out.stdout.split()[-1])
        self.fd = os.open(self.link, os.O_RDWR | os.O_NOCTTY)
        tty.setraw(self.fd)

    def stop(self):
        os.close(self.fd)
        os.kill(self.pid, signal.SIGTERM)

    def read_until(self, done, timeout=600):
        got, start = b'', time.time()
        while not done(got):
            if time.time() - start > timeout:
                raise TimeoutError(repr(got))
            if select.select([self.fd], [], [], 0.2)[0]:
                got += os.read(self.fd, 65536)
        return got

    def until_prompt(self):
        return self.read_until(lambda got: PROMPT.search(got) is not None)

    def command(self, line):
        os.write(self.fd, line.encode('latin1') + b'\r')
        return self.until_prompt()

    def receive(self, line, text):
        """Types `line`, an XMODEM RECEIVE, and sends `text` in checksum mode, 128-byte blocks."""
        os.write(self.fd, line.encode('latin1') + b'\r')
        got = self.read_until(lambda b: b.endswith(NAK))
        data = text.encode('latin1')
        for n, at in enumerate(range(0, len(data), 128), 1):
            block = data[at:at + 128].ljust(128, b'\x1a')
            os.write(self.fd, SOH + bytes([n & 0xFF, 0xFF - (n & 0xFF)]) + block + bytes([sum(block) & 0xFF]))
            self.read_until(lambda b: b.endswith(ACK))
        os.write(self.fd, EOT)
        return got + self.until_prompt()


def literal(data):
    """The bytes as C++ string literals, one per console line."""
    out, after_hex = '', False
    for byte in data:
        ch = chr(byte)
        if ch in '\r\n"\\':
            out += {'\r': '\\r', '\n': '\\n\n', '"': '\\"', '\\': '\\\\'}[ch]
        elif 32 <= byte < 127:
            out += ('""' if after_hex and ch in '0123456789abcdefABCDEF' else '') + ch
        else:
            out += '\\x%02x' % byte
        after_hex = not (32 <= byte < 127) and ch not in '\r\n"\\'
    return '\n'.join('"%s"' % line for line in out.split('\n') if line)


def main():
    if len(sys.argv) < 2:
        raise SystemExit(__doc__)
    names = sys.argv[2:] or list(SESSIONS)
    for name in names:
        build, steps = SESSIONS[name]
        board = Board(sys.argv[1], build)
        try:
            print('// session %s: `%s` build, new board' % (name, build), flush=True)
            for step in steps:
                line, text = step if isinstance(step, tuple) else (step, None)
                got = board.receive(line, text) if text is not None else board.command(line)
                print('// %s\n%s\n' % (line, literal(got)), flush=True)
        finally:
            board.stop()


main()
