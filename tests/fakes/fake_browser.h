// A Browser that records what it is asked to do and answers from scripted values.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "ports/browser.h"

namespace tarvik::testing {

// The members are public: a test sets the answers before the code under test runs and reads the
// records afterwards. Calls in commands keep their order among themselves, but navigations,
// scripts and replacements are separate lists, so the order between a navigation and a print, for
// example, is not recorded.
class FakeBrowser : public Browser {
  public:
    static const char* Name(DocumentRef document) {
        return document == DocumentRef::Top ? "top" : "frame";
    }
    struct Navigation {
        std::string url;
        std::string targetFrame;
        // Lets a test compare the whole list of navigations with an expected one.
        bool operator==(const Navigation&) const = default;
    };
    struct Script {
        std::string frameName;       // for RunScript
        std::vector<int> framePath;  // for RunScriptAt
        // Tells which field holds the target. An empty framePath alone would not, because
        // RunScript leaves it empty as well.
        bool byPath = false;
        std::string code;
    };

    std::vector<Navigation> navigations;
    std::vector<Script> scripts;
    std::vector<std::string>
        commands;  // "back", "copy", "paste", "print", "print+bg", "zoom 150", "text 2", ...

    // Scripted answers.
    std::optional<std::string> scriptResult = std::string("null");
    std::string title;
    bool canGoBack = true;
    std::map<DocumentRef, std::map<std::string, std::vector<FormElement>>> forms;  // by form name
    // Answers HasDocument for the top document on its own. FormElements for that document still
    // needs an entry in forms.
    bool hasTop = true;
    std::set<std::string> missingFrames;  // frames Navigate does not find

    bool Navigate(const std::string& url, const std::string& targetFrame) override {
        // Recorded before the answer is worked out, so failed attempts appear in the list too. An
        // empty targetFrame succeeds whatever missingFrames contains.
        navigations.push_back({url, targetFrame});
        return targetFrame.empty() || !missingFrames.count(targetFrame);
    }
    std::optional<std::string> RunScript(const std::string& frameName,
                                         const std::string& code) override {
        scripts.push_back({frameName, {}, false, code});
        return scriptResult;
    }
    bool RunScriptAsPage(const std::string& frameName, const std::string& code) override {
        // RunScript comes first so that a script for a missing frame is still recorded. In scripts
        // the call looks the same as a plain RunScript.
        return RunScript(frameName, code).has_value() && !missingFrames.count(frameName);
    }
    std::optional<std::string> RunScriptAt(const std::vector<int>& framePath,
                                           const std::string& code) override {
        scripts.push_back({{}, framePath, true, code});
        return scriptResult;
    }
    struct Replacement {
        std::vector<int> framePath;
        std::string url;
        bool operator==(const Replacement&) const = default;
    };
    std::vector<Replacement> replacements;
    bool ReplaceDocumentAt(const std::vector<int>& framePath, const std::string& url) override {
        replacements.push_back({framePath, url});
        return true;
    }
    bool GoBack() override {
        // Recorded even when canGoBack is false and the call reports failure.
        commands.push_back("back");
        return canGoBack;
    }
    bool CanGoBack() const override { return canGoBack; }
    bool GoForward() override {
        commands.push_back("forward");
        return true;
    }
    void SetTextSize(TextSize size) override {
        // Writes the number of the enum value, so a change in the order of TextSize changes the
        // expected strings.
        commands.push_back("text " + std::to_string(static_cast<int>(size)));
    }
    void SetZoomPercent(int percent) override {
        commands.push_back("zoom " + std::to_string(percent));
    }
    void Print(bool withBackgrounds) override {
        commands.push_back(withBackgrounds ? "print+bg" : "print");
    }
    void Copy() override { commands.push_back("copy"); }
    void Paste() override { commands.push_back("paste"); }
    void Cut() override { commands.push_back("cut"); }
    // "print top", "print frame+bg", "preview top", ...
    void PrintDocument(DocumentRef document, bool withBackgrounds) override {
        commands.push_back(std::string("print ") + Name(document) + (withBackgrounds ? "+bg" : ""));
    }
    void PrintPreview(DocumentRef document, bool withBackgrounds) override {
        commands.push_back(std::string("preview ") + Name(document) +
                           (withBackgrounds ? "+bg" : ""));
    }
    void SaveAsPdf(DocumentRef document, const std::string& path) override {
        commands.push_back(std::string("pdf ") + Name(document) + " " + path);
    }
    void SaveChapterAsPdf(const std::vector<std::string>& pages, const std::string& path) override {
        // The path comes first, then the pages in the order given: "chapter pdf k.pdf a.htm
        // b.htm". A space inside a name cannot be told from a separator.
        std::string line = "chapter pdf " + path;
        for (const std::string& page : pages) line += " " + page;
        commands.push_back(line);
    }
    void PageSetup() override { commands.push_back("page setup"); }
    std::string TopDocumentTitle() override { return title; }
    bool HasDocument(DocumentRef document) override {
        // A document other than the top one exists as soon as forms has an entry for it, even one
        // without any form.
        return document == DocumentRef::Top ? hasTop : forms.count(document) > 0;
    }
    // Returns nullopt when the document or form is unknown, and an empty list when the form is
    // there but has no elements.
    std::optional<std::vector<FormElement>> FormElements(DocumentRef document,
                                                         const std::string& formName,
                                                         size_t maxElements) override {
        auto doc = forms.find(document);
        if (doc == forms.end()) return std::nullopt;
        auto form = doc->second.find(formName);
        if (form == doc->second.end()) return std::nullopt;
        // A copy, so that cutting it to maxElements leaves the scripted form whole: of 5 elements
        // with a limit of 3, the first 3 are returned.
        std::vector<FormElement> elements = form->second;
        if (elements.size() > maxElements) elements.resize(maxElements);
        return elements;
    }
    // Changes the scripted form itself, so a later FormElements returns the new value. It is
    // refused for an unknown document or form, an index past the end, or an element that is not
    // hidden, and then nothing is changed.
    bool SetHiddenValue(DocumentRef document, const std::string& formName, size_t index,
                        const std::string& value) override {
        auto doc = forms.find(document);
        if (doc == forms.end()) return false;
        auto form = doc->second.find(formName);
        // The test for a missing form must come first, because the end iterator may not be
        // followed to get the size.
        if (form == doc->second.end() || index >= form->second.size()) return false;
        FormElement& e = form->second[index];
        if (e.kind != ElementKind::Hidden) return false;
        e.value = value;
        return true;
    }
};

}  // namespace tarvik::testing
