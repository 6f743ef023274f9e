// The form elements of a document: read for saving, hidden ones set.
#include "platform/cp1252.h"
#include "shell/browser_scripts.h"
#include "shell/browser_wx.h"
#include "shell/json.h"

namespace tarvik {
namespace {

// Unknown words become Other, so a new kind in the script needs a line here too.
ElementKind KindOf(const std::string& kind) {
    if (kind == "option") return ElementKind::OptionButton;
    if (kind == "text") return ElementKind::TextInput;
    if (kind == "textarea") return ElementKind::TextArea;
    if (kind == "hidden") return ElementKind::Hidden;
    return ElementKind::Other;
}

}  // namespace

// An empty optional means the script failed or gave no array; a form without elements gives an
// empty vector instead.
std::optional<std::vector<FormElement>> WxBrowser::FormElements(DocumentRef document,
                                                                const std::string& formName,
                                                                size_t maxElements) {
    auto result = Evaluate(FormElementsExpression(document, Cp1252ToUtf8(formName), maxElements));
    if (!result) return std::nullopt;
    auto parsed = ParseJson(*result);
    const JsonArray* items = parsed ? parsed->Array() : nullptr;
    if (!items) return std::nullopt;
    std::vector<FormElement> elements;
    // Each array item yields one element, even when members are missing or not strings. Dropping
    // an item would shift the positions of those after it, and SetHiddenValue addresses elements
    // by position.
    for (const JsonValue& item : *items) {
        FormElement e;
        const JsonValue* kind = item.Member("kind");
        const JsonValue* name = item.Member("name");
        const JsonValue* value = item.Member("value");
        if (kind && kind->String()) e.kind = KindOf(*kind->String());
        if (name && name->String()) e.name = Utf8ToCp1252(*name->String());
        if (value && value->String()) e.value = Utf8ToCp1252(*value->String());
        elements.push_back(std::move(e));
    }
    return elements;
}

// Both the form name and the value go to the script as UTF-8, the reverse of the conversion made
// when reading.
bool WxBrowser::SetHiddenValue(DocumentRef document, const std::string& formName, size_t index,
                               const std::string& value) {
    auto result = Evaluate(
        SetHiddenValueExpression(document, Cp1252ToUtf8(formName), index, Cp1252ToUtf8(value)));
    // Evaluate returns JSON text, so the script's boolean arrives as the word true; a failed
    // evaluation counts as not set.
    return result && *result == "true";
}

}  // namespace tarvik
