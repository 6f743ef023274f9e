/*
 * Holds the dialogs' layouts as constant tables in dialog units and hands them out by reference.
 * Each template joins a name, a caption and a size with its array of controls, which FindControl
 * searches by id. KeepControlsApart works later, on the places after their conversion to pixels,
 * and relies on them being in the same order as the controls.
 */
#include "resources/dialog_templates.h"

#include <algorithm>

namespace tarvik {
namespace {

// The texts are Windows-1252, so umlauts are single bytes such as \xF6. An ampersand marks the
// access key, the letter after it.
constexpr const char* kPromptText =
    "&Geben Sie einen Begriff oder einen Teil des zu suchenden Begriffs ein:";
constexpr const char* kOperatorHintText =
    "Sie k\xF6"
    "nnen mehrere Begriffe mit ODER bzw. UND verkn\xFCpfen.";
constexpr const char* kDoubleClickHintText =
    "Mit Doppelklick k\xF6"
    "nnen Sie einen Begriff aus der Liste ausw\xE4hlen.";
constexpr const char* kSearchButtonText = "&Suche starten";
constexpr const char* kCancelButtonText = "Abbrechen";
constexpr const char* kWholeWordsText = "&Nur ganze W\xF6rter suchen";

using K = ControlKind;

// A row gives id, kind, text, x, y, width, height and, for a label, the id of the control it
// belongs to. Some rows overlap by their numbers: the check box ends at 41 + 12 = 53, the hint
// below starts at 52. KeepControlsApart settles this.
constexpr ControlTemplate kPlainControls[] = {
    {kFieldId, K::Field, "", 3, 26, 181, 12, kNoControl},
    {kSuggestionListId, K::SuggestionList, "", 4, 70, 180, 123, kNoControl},
    {kSearchButtonId, K::DefaultButton, kSearchButtonText, 76, 217, 52, 14, kNoControl},
    {kCancelButtonId, K::Button, kCancelButtonText, 133, 217, 52, 14, kNoControl},
    {kPromptId, K::Label, kPromptText, 4, 6, 143, 18, kFieldId},
    {kOperatorHintId, K::Label, kOperatorHintText, 3, 52, 181, 17, kNoControl},
    {kWholeWordsId, K::CheckBox, kWholeWordsText, 4, 41, 113, 12, kNoControl},
    {kDoubleClickHintId, K::Label, kDoubleClickHintText, 4, 196, 180, 15, kSuggestionListId},
};

// Has every id of the plain table plus the area choice and its label, so code that finds controls
// by id can work with either.
constexpr ControlTemplate kAreaControls[] = {
    {kFieldId, K::Field, "", 4, 26, 186, 12, kNoControl},
    {kSuggestionListId, K::SuggestionList, "", 4, 92, 185, 126, kNoControl},
    {kSearchButtonId, K::DefaultButton, kSearchButtonText, 20, 234, 52, 14, kNoControl},
    {kCancelButtonId, K::Button, kCancelButtonText, 120, 234, 52, 14, kNoControl},
    {kPromptId, K::Label, kPromptText, 4, 6, 184, 18, kFieldId},
    {kOperatorHintId, K::Label, kOperatorHintText, 4, 53, 183, 17, kNoControl},
    {kWholeWordsId, K::CheckBox, kWholeWordsText, 4, 41, 113, 12, kNoControl},
    {kDoubleClickHintId, K::Label, kDoubleClickHintText, 5, 215, 183, 15, kSuggestionListId},
    {kAreaChoiceId, K::AreaChoice, "", 46, 74, 143, 130, kNoControl},
    {-1, K::Label, "Suchen &in:", 4, 76, 35, 8, kAreaChoiceId},
};

constexpr ControlTemplate kHistoryControls[] = {
    {kDialogListId, K::List, "", 8, 5, 275, 131, kNoControl},
    {kOkButtonId, K::DefaultButton, kHistoryJumpLabel, 53, 137, 50, 14, kNoControl},
    {kCloseButtonTemplateId, K::Button, kDialogCloseLabel, 182, 137, 50, 14, kNoControl},
};

// Uses the same three ids as the history dialog; only places and the first button's label differ.
constexpr ControlTemplate kBookmarkControls[] = {
    {kDialogListId, K::List, "", 10, 8, 214, 121, kNoControl},
    {kOkButtonId, K::DefaultButton, kBookmarkDeleteLabel, 36, 134, 50, 14, kNoControl},
    {kCloseButtonTemplateId, K::Button, kDialogCloseLabel, 140, 134, 50, 14, kNoControl},
};

constexpr ControlTemplate kResultControls[] = {
    {kResultCloseButtonId, K::DefaultButton,
     "&Schlie\xDF"
     "en",
     79, 271, 50, 14, kNoControl},
    {kNewSearchButtonId, K::Button, "&Neue Suche...", 162, 271, 56, 14, kNoControl},
    {kSearchTermId, K::Label, "Suchbegriff:", 2, 1, 202, 9, kNoControl},
};

// The icon's size is 0 by 0 because PlaceControl only moves an icon and never sizes it.
constexpr ControlTemplate kAboutControls[] = {
    {-1, K::Icon, "", 14, 14, 0, 0, kNoControl},
    {-1, K::Label, "", 42, 14, 114, 8, kNoControl},
    {kOkButtonId, K::DefaultButton, kOkLabel, 113, 41, 50, 14, kNoControl},
};

// Width and height have to enclose the controls: here the buttons reach 133 + 52 = 185 of 190
// across and 217 + 14 = 231 of 238 down.
constexpr DialogTemplate kPlainTemplate = {"SuchenDialog", "Suchen", 190, 238, 105, 45,
                                           kPlainControls};
constexpr DialogTemplate kAreaTemplate = {"SuchenDialog1", "Suchen", 194, 252, 105, 45,
                                          kAreaControls};
constexpr DialogTemplate kHistoryTemplate = {"BisherDialog",  kHistoryDialogCaption, 291, 153, 0, 0,
                                             kHistoryControls};
constexpr DialogTemplate kBookmarkTemplate = {
    "LesezDialog", kBookmarkDialogCaption, 238, 154, 0, 0, kBookmarkControls};
constexpr DialogTemplate kResultTemplate = {"SuchenErgDialog", "Suchergebnis", 302, 289, 43, 32,
                                            kResultControls};
constexpr DialogTemplate kAboutTemplate = {"100", kAboutCaption, 170, 62, 0, 0, kAboutControls};

// A new template has to be entered here as well, or AllDialogTemplates does not list it.
constexpr const DialogTemplate* kAllTemplates[] = {&kPlainTemplate,   &kAreaTemplate,
                                                   &kHistoryTemplate, &kBookmarkTemplate,
                                                   &kResultTemplate,  &kAboutTemplate};

}  // namespace

// Returns the first match, and -1 is shared by controls that need no id: in the about dialog it
// finds the icon, not the label. Null when the id does not occur.
const ControlTemplate* FindControl(const DialogTemplate& dialogTemplate, int id) {
    for (const ControlTemplate& c : dialogTemplate.controls)
        if (c.id == id) return &c;
    return nullptr;
}

const DialogTemplate& SearchDialogTemplate() {
    return kPlainTemplate;
}

const DialogTemplate& SearchDialogAreaTemplate() {
    return kAreaTemplate;
}

const DialogTemplate& HistoryDialogTemplate() {
    return kHistoryTemplate;
}

const DialogTemplate& BookmarkDialogTemplate() {
    return kBookmarkTemplate;
}

const DialogTemplate& ResultWindowTemplate() {
    return kResultTemplate;
}

const DialogTemplate& AboutDialogTemplate() {
    return kAboutTemplate;
}

// Shortens a control that reaches into one starting further down. Only heights change, never
// positions or widths, so the order of the controls does not affect the result.
std::vector<ControlPlace> KeepControlsApart(const DialogTemplate& dialogTemplate,
                                            std::vector<ControlPlace> places) {
    // These kinds are neither shortened nor treated as an obstacle. In the area template the
    // choice runs from 74 to 204, over the list that starts at 92; shortening would leave it a
    // height of 18.
    const auto fixed = [&](size_t i) {
        const ControlKind kind = dialogTemplate.controls[i].kind;
        return kind == ControlKind::Icon || kind == ControlKind::AreaChoice;
    };
    // Places without a matching control are returned unchanged.
    const size_t count = std::min(places.size(), dialogTemplate.controls.size());
    for (size_t i = 0; i < count; ++i) {
        if (fixed(i)) continue;
        ControlPlace& upper = places[i];
        for (size_t j = 0; j < count; ++j) {
            const ControlPlace& lower = places[j];
            // Controls starting at the same height, such as two buttons in a row, leave each other
            // alone. As lower.y is greater, the new height is at least 1.
            if (j == i || fixed(j) || lower.y <= upper.y) continue;
            // Edges that just touch count as beside each other.
            const bool besideEachOther =
                lower.x >= upper.x + upper.width || upper.x >= lower.x + lower.width;
            if (besideEachOther || lower.y >= upper.y + upper.height) continue;
            // The next round compares with the shortened height, so the nearest control below
            // decides. In the area template's units, the list from 92 to 218 meets the hint at 215
            // and becomes 123 high instead of 126.
            upper.height = lower.y - upper.y;
        }
    }
    return places;
}

std::span<const DialogTemplate* const> AllDialogTemplates() {
    return kAllTemplates;
}

}  // namespace tarvik
