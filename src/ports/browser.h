// The port through which core logic reaches the web view: navigating the view
// or a named frame, running script in a frame, the browser commands, and the
// documents' titles and form elements. Texts crossing it are Windows-1252;
// URLs may also be plain absolute paths, which the adapter turns into file URLs.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace tarvik {

// A document of the view: the top-level one, or the document of the first
// frame (index 0) of the top-level document.
enum class DocumentRef { Top, FirstFrame };

enum class ElementKind { OptionButton, TextInput, TextArea, Hidden, Other };

struct FormElement {
    ElementKind kind = ElementKind::Other;
    std::string name;                  // Windows-1252
    std::optional<std::string> value;  // Windows-1252; nothing when the element has none
};

// Text size steps of the view, smallest to largest.
enum class TextSize { Smallest, Smaller, Medium, Larger, Largest };

class Browser {
  public:
    virtual ~Browser() = default;

    // Loads url into the frame named targetFrame (searched through the frame
    // tree), or into the whole view when targetFrame is empty; false when
    // there is no such frame.
    virtual bool Navigate(const std::string& url, const std::string& targetFrame) = 0;

    // Runs code in the page of the named frame (the top document when empty).
    // The result is the JSON text of the code's value ("null" when it has
    // none), or nothing when the frame is missing or the code failed.
    virtual std::optional<std::string> RunScript(const std::string& frameName,
                                                 const std::string& code) = 0;
    // Runs code as the frame's own script, as a "javascript:" URL loaded into
    // that frame does: soon after the call, so that relative URLs the code
    // assigns resolve against the frame's document, not the top one. False
    // when the frame is missing or the code does not compile.
    virtual bool RunScriptAsPage(const std::string& frameName, const std::string& code) = 0;
    // The same for a frame given by its indexes from the top document down
    // (empty: the top document); only pages of the work are addressed this way.
    virtual std::optional<std::string> RunScriptAt(const std::vector<int>& framePath,
                                                   const std::string& code) = 0;
    // Replaces the document of the frame at that path (whatever it shows) by
    // url, which takes over its history entry; false without the frame.
    virtual bool ReplaceDocumentAt(const std::vector<int>& framePath, const std::string& url) = 0;

    virtual bool GoBack() = 0;
    // Whether the view has a page to go back to.
    virtual bool CanGoBack() const = 0;
    virtual bool GoForward() = 0;
    virtual void SetTextSize(TextSize size) = 0;
    virtual void SetZoomPercent(int percent) = 0;
    virtual void Print(bool withBackgrounds) = 0;
    virtual void Copy() = 0;
    virtual void Paste() = 0;
    virtual void Cut() = 0;

    // Prints a document of the view after the print dialog; withBackgrounds
    // prints background colours and pictures.
    virtual void PrintDocument(DocumentRef document, bool withBackgrounds) = 0;
    // Shows how the document would print.
    virtual void PrintPreview(DocumentRef document, bool withBackgrounds) = 0;
    // Prints a document into that PDF file (a path of the file system).
    virtual void SaveAsPdf(DocumentRef document, const std::string& path) = 0;
    // Prints these pages (paths of the file system), each laid out for the
    // paper, into one PDF file, with progress shown and a way to stop.
    virtual void SaveChapterAsPdf(const std::vector<std::string>& pages,
                                  const std::string& path) = 0;
    // The page setup dialog; its choice holds for the prints that follow.
    virtual void PageSetup() = 0;

    // Title of the top-level document; empty without one.
    virtual std::string TopDocumentTitle() = 0;

    // Whether the document exists (a page without frames has no FirstFrame document).
    virtual bool HasDocument(DocumentRef document) = 0;
    // The first maxElements elements of the first form named formName;
    // nothing when the document or the form is missing.
    virtual std::optional<std::vector<FormElement>> FormElements(DocumentRef document,
                                                                 const std::string& formName,
                                                                 size_t maxElements) = 0;
    // Sets the value of the element at index of that form when it is a hidden input.
    virtual bool SetHiddenValue(DocumentRef document, const std::string& formName, size_t index,
                                const std::string& value) = 0;
};

}  // namespace tarvik
