#pragma once
// What the core needs from the program around it: messages, a text prompt, the
// text field, the program's directory and ending the program.

#include <exception>
#include <string>

namespace dogs {

class HostServices {
 public:
  virtual ~HostServices() = default;

  // Modal box with the text and one OK button; returns when dismissed.
  virtual void message(const std::string& text) = 0;
  // Modal prompt with OK and Cancel; the entered text (UTF-8), empty on Cancel.
  virtual std::string prompt(const std::string& question) = 0;
  // Current contents of the text field, one element per character.
  virtual std::u32string textFieldContents() = 0;
  // Directory of the program's executable, without a trailing separator (UTF-8).
  virtual std::string programDirectory() = 0;
  // Asks the program to end as soon as the current command has unwound.
  virtual void endProgram() = 0;
};

// Thrown after the program has been told to end, so that nothing more of the
// current command runs. The window's command dispatcher catches it.
class ProgramEnded : public std::exception {
 public:
  const char* what() const noexcept override { return "program ended"; }
};

// Shows the message, ends the program and unwinds the current command.
[[noreturn]] void endWithMessage(HostServices& host, const std::string& text);

}  // namespace dogs
