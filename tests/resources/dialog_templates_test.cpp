/*
 * Holds the dialog templates to their rules as data. The first test walks AllDialogTemplates() and
 * collects names, ids, mnemonics and labelled controls in sets, so that a repeat or a gap shows
 * up; the second pins what FindControl returns. The last turns template units into places with
 * InUnits, runs them through KeepControlsApart and compares before and after. Places carry no id:
 * place i belongs to control i of the template, so both steps have to keep the order and number of
 * the controls.
 */
#include "resources/dialog_templates.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

namespace tarvik {
namespace {

// Used in both directions: a label may point only at these kinds, and a control of these kinds
// must have a label pointing at it. A kind added here therefore needs a label in each template
// that uses it.
bool NeedsName(ControlKind kind) {
    return kind == ControlKind::Field || kind == ControlKind::AreaChoice ||
           kind == ControlKind::SuggestionList;
}

// Checks every template: controls inside the dialog, ids and mnemonics unique,
// one default button, labels name controls that exist and that a screen
// reader needs named, and every field and choice named by a label.
TEST(DialogTemplatesTest, EveryTemplateIsConsistent) {
    // Lives outside the loop because names must differ between templates; the sets below start
    // afresh for each template, so two dialogs may share ids and mnemonics.
    std::set<std::string> names;
    for (const DialogTemplate* t : AllDialogTemplates()) {
        SCOPED_TRACE(t->name);
        EXPECT_TRUE(names.insert(t->name).second) << "template name twice";
        EXPECT_GT(t->width, 0);
        EXPECT_GT(t->height, 0);
        std::set<int> ids;
        std::set<char> mnemonics;
        std::set<int> named;
        int defaults = 0;
        for (const ControlTemplate& c : t->controls) {
            SCOPED_TRACE(c.text);
            EXPECT_GE(c.x, 0);
            EXPECT_GE(c.y, 0);
            EXPECT_LE(c.x + c.width, t->width);
            EXPECT_LE(c.y + c.height, t->height);
            // An icon is placed by its corner alone and must state width 0, so the right-edge
            // check above then only asks that x lies within the dialog.
            if (c.kind == ControlKind::Icon) {
                EXPECT_EQ(c.width, 0);
            } else {
                EXPECT_GT(c.width, 0);
                EXPECT_GT(c.height, 0);
            }
            // Negative ids are left out: several controls in one dialog may carry the same one.
            if (c.id >= 0) {
                EXPECT_TRUE(ids.insert(c.id).second) << "id " << c.id << " twice";
            }
            if (c.kind == ControlKind::DefaultButton) ++defaults;
            const std::string text = c.text;
            const size_t amp = text.find('&');
            // Only the first ampersand counts, and one at the very end marks no letter.
            // Lower-casing makes "&Suchen" and "&seite" clash, as both give 's'.
            if (amp != std::string::npos && amp + 1 < text.size()) {
                const char key = static_cast<char>(std::tolower(text[amp + 1]));
                EXPECT_TRUE(mnemonics.insert(key).second) << "mnemonic twice";
            }
            if (c.labelFor != kNoControl) {
                EXPECT_EQ(c.kind, ControlKind::Label);
                const ControlTemplate* target = FindControl(*t, c.labelFor);
                // ASSERT leaves the test here, since the next check reads through the pointer.
                ASSERT_NE(target, nullptr) << "the label names no control";
                EXPECT_TRUE(NeedsName(target->kind));
                named.insert(c.labelFor);
            }
        }
        EXPECT_EQ(defaults, 1);
        // (A list box without a label reads as the dialog's caption.)
        for (const ControlTemplate& c : t->controls) {
            // Needs a pass of its own: a label may stand after its control in the list, so the set
            // is complete only when the first pass has ended.
            if (NeedsName(c.kind)) {
                EXPECT_TRUE(named.count(c.id)) << "control " << c.id << " has no label";
            }
        }
    }
}

TEST(DialogTemplatesTest, FindsControlsByIdAndNothingElse) {
    const DialogTemplate& areas = SearchDialogAreaTemplate();
    ASSERT_NE(FindControl(areas, kAreaChoiceId), nullptr);
    EXPECT_EQ(FindControl(areas, kAreaChoiceId)->kind, ControlKind::AreaChoice);
    // The area choice belongs to one of the two search dialogs only, so the same id must give null
    // in the other.
    EXPECT_EQ(FindControl(SearchDialogTemplate(), kAreaChoiceId), nullptr);
    EXPECT_EQ(FindControl(HistoryDialogTemplate(), kDialogListId)->width, 275);
    // The std::string makes this a comparison of characters, not of pointers.
    EXPECT_EQ(FindControl(BookmarkDialogTemplate(), kOkButtonId)->text, std::string("&L\xF6schen"));
}

std::vector<ControlPlace> InUnits(const DialogTemplate& t, int scale) {
    std::vector<ControlPlace> places;
    for (const ControlTemplate& c : t.controls)
        places.push_back({c.x * scale, c.y * scale, c.width * scale, c.height * scale});
    return places;
}

// The search dialogs' templates let the whole-words box run into the hint
// below it and the suggestion list into its label: each ends where the next
// begins; what stood clear stays as it was.
TEST(DialogTemplatesTest, ControlsEndAboveTheControlBelowThem) {
    // A second scale shows that the rule holds for scaled places too, not just for the templates'
    // own units.
    for (int scale : {1, 3}) {
        for (const DialogTemplate* t : AllDialogTemplates()) {
            SCOPED_TRACE(t->name);
            const std::vector<ControlPlace> before = InUnits(*t, scale);
            const std::vector<ControlPlace> after = KeepControlsApart(*t, before);
            ASSERT_EQ(after.size(), before.size());
            for (size_t i = 0; i < after.size(); ++i) {
                const ControlKind kind = t->controls[i].kind;
                EXPECT_EQ(after[i].x, before[i].x);
                EXPECT_EQ(after[i].y, before[i].y);
                EXPECT_EQ(after[i].width, before[i].width);
                EXPECT_LE(after[i].height, before[i].height);
                // These two kinds must come back untouched, height included, and the overlap check
                // leaves them out on both sides.
                if (kind == ControlKind::Icon || kind == ControlKind::AreaChoice) {
                    EXPECT_EQ(after[i], before[i]);
                    continue;
                }
                for (size_t j = 0; j < after.size(); ++j) {
                    const ControlKind other = t->controls[j].kind;
                    if (j == i || other == ControlKind::Icon || other == ControlKind::AreaChoice)
                        continue;
                    const ControlPlace& a = after[i];
                    const ControlPlace& b = after[j];
                    // Edges that touch count as apart, hence <=: a box ending at 52 is clear of
                    // one starting at 52. One free direction is enough, so controls side by side
                    // may share rows.
                    const bool apart = a.x + a.width <= b.x || b.x + b.width <= a.x ||
                                       a.y + a.height <= b.y || b.y + b.height <= a.y;
                    EXPECT_TRUE(apart) << i << " and " << j;
                }
            }
        }
    }
    const DialogTemplate& plain = SearchDialogTemplate();
    const std::vector<ControlPlace> placed = KeepControlsApart(plain, InUnits(plain, 1));
    // FindControl points into the template's own array, so subtracting its start gives the index
    // of the matching place. The id must exist in the template, or the subtraction means nothing.
    const auto at = [&](int id) {
        return placed[static_cast<size_t>(FindControl(plain, id) - plain.controls.data())];
    };
    EXPECT_EQ(at(kWholeWordsId).height, 11);                          // 41 + 11 = 52
    EXPECT_EQ(at(kSuggestionListId).height, 123);                     // clear of the hint at 196
    EXPECT_EQ(at(kSearchButtonId), (ControlPlace{76, 217, 52, 14}));  // beside "Abbrechen"
    const DialogTemplate& areas = SearchDialogAreaTemplate();
    const std::vector<ControlPlace> areaPlaced = KeepControlsApart(areas, InUnits(areas, 1));
    // From the list's top at 92 down to 215 leaves 123, the same height as in the plain dialog.
    EXPECT_EQ(areaPlaced[static_cast<size_t>(FindControl(areas, kSuggestionListId) -
                                             areas.controls.data())]
                  .height,
              215 - 92);
}

}  // namespace
}  // namespace tarvik
