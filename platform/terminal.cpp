// Placeholder until the terminal layer lands.
#include "platform/terminal.h"

namespace dk {

// Defined ahead of the constructor and destructor because unique_ptr<Impl> needs the complete type
// wherever it may delete one; the header only declares it.
struct TerminalBackend::Impl {};

std::unique_ptr<TerminalBackend> TerminalBackend::open(std::string& error) {
    error = "the terminal backend is not built yet";
    return nullptr;
}
TerminalBackend::TerminalBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defaulted here rather than in the header, where Impl is still incomplete.
TerminalBackend::~TerminalBackend() = default;
void TerminalBackend::present(const Cells&, int, int) {}
KeyCode TerminalBackend::readKey(int) { return 0; }
KeyCode TerminalBackend::peekKey() { return 0; }
void TerminalBackend::beep() {}
Day TerminalBackend::today() { return 0; }
long TerminalBackend::clock() { return 1; }
bool TerminalBackend::print(std::string_view, std::string&) { return false; }

}  // namespace dk
