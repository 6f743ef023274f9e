// The port through which core logic shows message boxes, file dialogs and the
// wait cursor. Texts crossing it are Windows-1252, like every core text; the
// wx implementation converts them at the edge.
#pragma once

#include <optional>
#include <string>

namespace tarvik {

enum class Buttons { Ok, YesNo, YesNoCancel, AbortRetryIgnore };
enum class Icon { None, Information, Warning, Error, Question };
enum class Answer { Ok, Yes, No, Cancel, Abort, Retry, Ignore };
// Who owns a box: nobody (a top-level box), or the window active right now.
enum class Owner { None, Active };

struct Message {
    std::string text;     // Windows-1252
    std::string caption;  // Windows-1252
    Buttons buttons = Buttons::Ok;
    Icon icon = Icon::None;
    Owner owner = Owner::None;
};

inline constexpr char kUnusableCharacter = '\0';

struct FileDialogRequest {
    std::string title;             // Windows-1252, may be empty
    std::string startFolder;       // folder the dialog opens in
    std::string fileName;          // proposed file name
    std::string filter;            // "Text (*.txt)|*.txt|Alle Dateien (*.*)|*"
    std::string defaultExtension;  // appended when the chosen name has none
};

class Dialogs {
  public:
    virtual ~Dialogs() = default;
    virtual Answer ShowMessage(const Message& message) = 0;
    // The chosen path, or nothing when the person cancelled. A character of
    // the name that Windows-1252 lacks comes back as a NUL byte (kUnusableCharacter),
    // which no file name holds, so that the name is refused, never taken for another.
    virtual std::optional<std::string> OpenFile(const FileDialogRequest&) { return std::nullopt; }
    virtual std::optional<std::string> SaveFile(const FileDialogRequest&) { return std::nullopt; }
    virtual void BeginWait() {}
    virtual void EndWait() {}
};

// Shows the wait cursor for the lifetime of the object.
class WaitCursor {
  public:
    explicit WaitCursor(Dialogs& dialogs) : dialogs_(dialogs) { dialogs_.BeginWait(); }
    ~WaitCursor() { dialogs_.EndWait(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

  private:
    Dialogs& dialogs_;
};

// Shortcut for the common "caption, text, OK, no owner" box.
inline void ShowError(Dialogs& dialogs, std::string text, std::string caption = "Fehler") {
    dialogs.ShowMessage(
        Message{std::move(text), std::move(caption), Buttons::Ok, Icon::None, Owner::None});
}

}  // namespace tarvik
