// The terminal backend: our own thin layer on termios and standard
// escape sequences. It shows the 80 x 25 cells (code page 437 as Unicode,
// 16 colours and blink), writing only the cells that changed, and reads
// keys through the key decoder. The terminal is put back as it was on
// every way out: the normal end, a stop box, and signals.
#pragma once

#include <memory>
#include <string>

#include "platform/backend.h"

namespace dk {

class TerminalBackend : public Backend {
public:
    // Takes over the terminal on standard input and output. Returns null
    // with a reason when there is no terminal to take.
    static std::unique_ptr<TerminalBackend> open(std::string& error);
    // Puts the terminal back.
    ~TerminalBackend() override;

    void present(const Cells& cells, int cursorRow, int cursorCol) override;
    KeyCode readKey(int timeoutMs) override;
    KeyCode peekKey() override;
    void beep() override;
    Day today() override;
    long clock() override;
    bool print(std::string_view bytes, std::string& error) override;

    struct Impl;

private:
    explicit TerminalBackend(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace dk
