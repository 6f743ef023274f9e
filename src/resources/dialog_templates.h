// The program's dialog templates as data: every control with its kind, id,
// text, place in dialog units and the control a label names. The wx views lay
// them out with PlaceControl (dialog_layout_wx.h).
#pragma once

#include <span>
#include <vector>

namespace tarvik {

enum class ControlKind {
    Field,
    SuggestionList,
    DefaultButton,
    Button,
    Label,
    CheckBox,
    AreaChoice,
    List,
    Icon  // shown at its own size: width and height are 0
};

inline constexpr int kNoControl = 0;

// A control of a dialog template, in dialog units.
struct ControlTemplate {
    int id;  // -1: a label without id
    ControlKind kind;
    const char* text;  // Windows-1252
    int x, y, width, height;
    int labelFor;  // the control a label names, kNoControl for none
};

struct DialogTemplate {
    const char* name;
    const char* caption;
    int width, height;
    // Place relative to the top-left corner of the owner's client area.
    int offsetX, offsetY;
    std::span<const ControlTemplate> controls;  // in tab order
};

// The control with that id, nullptr without one.
const ControlTemplate* FindControl(const DialogTemplate& dialogTemplate, int id);

// A control's place in pixels.
struct ControlPlace {
    int x, y, width, height;
    bool operator==(const ControlPlace&) const = default;
};

// The places of a template's controls (in its order) made from `places`:
// where one would run into a control below it, it ends above that control,
// as a list box that shows whole lines only does; an icon (no size) and the
// area choice (its height is that of its opened list) are left as they are.
std::vector<ControlPlace> KeepControlsApart(const DialogTemplate& dialogTemplate,
                                            std::vector<ControlPlace> places);

// Ids of the templates' buttons as the templates number them.
inline constexpr int kOkButtonId = 1;
inline constexpr int kCloseButtonTemplateId = 2;

// The search dialog.
inline constexpr int kFieldId = 140;
inline constexpr int kSuggestionListId = 141;
inline constexpr int kSearchButtonId = kOkButtonId;
inline constexpr int kCancelButtonId = kCloseButtonTemplateId;
inline constexpr int kPromptId = 200;
inline constexpr int kOperatorHintId = 201;
inline constexpr int kDoubleClickHintId = 202;
inline constexpr int kWholeWordsId = 144;
inline constexpr int kAreaChoiceId = 150;

const DialogTemplate& SearchDialogTemplate();      // "SuchenDialog"
const DialogTemplate& SearchDialogAreaTemplate();  // "SuchenDialog1"

// History and bookmarks.
inline constexpr const char* kHistoryDialogCaption = "Bisherige Themen";
inline constexpr const char* kHistoryJumpLabel = "&Springe zu";
inline constexpr const char* kBookmarkDialogCaption = "Lesezeichen";
inline constexpr const char* kBookmarkDeleteLabel = "&L\xF6schen";
inline constexpr const char* kDialogCloseLabel =
    "Schlie\xDF"
    "en";
inline constexpr int kDialogListId = 101;

const DialogTemplate& HistoryDialogTemplate();   // "BisherDialog"
const DialogTemplate& BookmarkDialogTemplate();  // "LesezDialog"

// The result window; its hit list is added at initialisation.
inline constexpr int kResultCloseButtonId = kOkButtonId;
inline constexpr int kNewSearchButtonId = 142;
inline constexpr int kSearchTermId = 143;

const DialogTemplate& ResultWindowTemplate();  // "SuchenErgDialog"

// The about box; the view fills in the version line, which the build makes.
inline constexpr const char* kAboutCaption =
    "Info \xFC"
    "ber tarvik";
inline constexpr const char* kOkLabel = "OK";

const DialogTemplate& AboutDialogTemplate();

// Every template above, for checks over all of them.
std::span<const DialogTemplate* const> AllDialogTemplates();

}  // namespace tarvik
