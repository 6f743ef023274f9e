// The form elements of a document: read for saving, hidden ones set.
#include "platform/cp1252.h"
#include "shell/json.h"
#include "shell/page_script_calls.h"
#include "shell/wx/browser_wx.h"

namespace tarvik {
namespace {

// Reads a page's form elements and sets hidden ones by scripts run through Evaluate, with JSON as
// the way back. Names and values are UTF-8 in the page and cp1252 in the program, so each is
// converted on its way in and out.
ElementKind KindOf(const std::string& kind) {
    if (kind == "option") return ElementKind::OptionButton;
    if (kind == "text") return ElementKind::TextInput;
    if (kind == "textarea") return ElementKind::TextArea;
    if (kind == "hidden") return ElementKind::Hidden;
    return ElementKind::Other;
}

}  // namespace

// No value means that the script failed or its answer was not a JSON array; an empty list means
// that the form gave no elements.
std::optional<std::vector<FormElement>> WxBrowser::FormElements(DocumentRef document,
                                                                const std::string& formName,
                                                                size_t maxElements) {
    auto result = Evaluate(FormElementsExpression(document, Cp1252ToUtf8(formName), maxElements));
    if (!result) return std::nullopt;
    const auto items = ParseJson(*result);
    if (!items || !items->is_array()) return std::nullopt;
    std::vector<FormElement> elements;
    for (const nlohmann::json& item : *items) {
        FormElement e;
        // A missing field leaves the member at its default, and the element is still added, so the
        // list keeps the order and the positions of the page's answer.
        if (const std::string* kind = JsonText(item, "kind")) e.kind = KindOf(*kind);
        if (const std::string* name = JsonText(item, "name")) e.name = Utf8ToCp1252(*name);
        if (const std::string* value = JsonText(item, "value")) e.value = Utf8ToCp1252(*value);
        elements.push_back(std::move(e));
    }
    return elements;
}

bool WxBrowser::SetHiddenValue(DocumentRef document, const std::string& formName, size_t index,
                               const std::string& value) {
    auto result = Evaluate(
        SetHiddenValueExpression(document, Cp1252ToUtf8(formName), index, Cp1252ToUtf8(value)));
    // A failed script gives false, just like an answer other than "true".
    return result && *result == "true";
}

}  // namespace tarvik
