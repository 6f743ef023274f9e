/*
 * Checks that a picked image path reaches the page's browse_ok unchanged and that the file dialog
 * starts in the right folder. ArgumentOf undoes the two layers of escaping in what BrowseOkUrl
 * returns, first the percent codes of the URL, then the escapes of the script literal, and gives
 * back the path or nothing. The picker tests queue answers in FakeDialogs, collect the URLs the
 * picker hands out and read the recorded requests; a pick without a queued answer counts as
 * cancelled.
 */
#include "forms/image_picker.h"

#include <gtest/gtest.h>

#include "fakes/fake_dialogs.h"

namespace tarvik {
namespace {

using testing::FakeDialogs;

// Setting bit 32 makes a capital letter small, so 'F' (70) becomes 'f' (102), and 102 - 97 + 10
// gives 15.
int Hex(char c) {
    return c <= '9' ? c - '0' : (c | 32) - 'a' + 10;
}

// What the script of the URL hands to browse_ok: the URL's body
// percent-decoded, then the one string literal in it read as a script would.
std::optional<std::string> ArgumentOf(const std::string& url) {
    const std::string prefix = "javascript:";
    if (url.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
    std::string script;
    for (size_t i = prefix.size(); i < url.size(); ++i) {
        // Two characters have to follow the percent sign: "%27" gives 2 * 16 + 7 = 39, the
        // apostrophe. A percent sign nearer to the end is kept as it is.
        if (url[i] == '%' && i + 2 < url.size()) {
            script += static_cast<char>(Hex(url[i + 1]) * 16 + Hex(url[i + 2]));
            i += 2;
        } else {
            script += url[i];
        }
    }
    const std::string call = "browse_ok('";
    // The prefix is compared first, so the script has at least 11 characters when substr runs and
    // size() - 2 cannot wrap.
    if (script.compare(0, call.size(), call) != 0 || script.substr(script.size() - 2) != "')")
        return std::nullopt;
    std::string value;
    for (size_t i = call.size(); i + 2 < script.size(); ++i) {
        char c = script[i];
        if (c == '\'' || c == '\n' || c == '\r') return std::nullopt;  // the literal would break
        if (c != '\\') {
            value += c;
            continue;
        }
        // The escapes the literal uses: \u00XX for a byte.
        if (i + 5 >= script.size() || script.compare(i + 1, 3, "u00") != 0) return std::nullopt;
        value += static_cast<char>(Hex(script[i + 4]) * 16 + Hex(script[i + 5]));
        // With the loop's own step this passes all six characters of the escape, whose last two
        // digits gave the byte.
        i += 5;
    }
    return value;
}

TEST(ImagePicker, AnyFileNameReachesBrowseOkExactly) {
    const std::string names[] = {
        "/home/u/Bilder/Haus.jpg",
        "/home/u/O'Brien.jpg",
        "/home/u/a\\b.jpg",
        "/home/u/\"x\".jpg",
        "/home/u/</script><script>alert(1)</script>.jpg",
        "/home/u/zwei\nZeilen\r.jpg",
        "/home/u/Gr\xFC\xDF"
        "e 100%25 &amp; mehr.jpg",
        "/home/u/x#_beenden1.jpg",
        "/home/u/javascript:beenden_xx_2().pdf",
        "/home/u/'); alert(1); ('.jpg",
        "/home/u/\\",
    };
    for (const std::string& name : names) {
        const std::string url = BrowseOkUrl(name);
        // An optional without a value never equals a string, so a URL that ArgumentOf rejects
        // fails here too.
        EXPECT_EQ(ArgumentOf(url), name) << url;
        // Nothing in the URL looks like a request for a page service.
        EXPECT_EQ(url.find('#'), std::string::npos) << url;
        EXPECT_EQ(url.find("beenden_xx_2()"), std::string::npos) << url;
        EXPECT_EQ(url.find('<'), std::string::npos) << url;
    }
}

TEST(ImagePicker, ChosenPathGoesToTheTopDocumentAndTheFolderIsNotTouched) {
    FakeDialogs dialogs;
    FormDataState state;
    std::vector<std::string> urls;
    ImagePicker picker(dialogs, state, [&](const std::string& url) { urls.push_back(url); });

    picker.PickImage();  // cancelled
    EXPECT_TRUE(urls.empty());
    ASSERT_EQ(dialogs.openRequests.size(), 1u);
    EXPECT_EQ(dialogs.openRequests[0].startFolder, "");  // the dialog's own default
    EXPECT_EQ(dialogs.openRequests[0].fileName, "");
    EXPECT_EQ(dialogs.openRequests[0].filter, "JPG-Bilder (*.jpg)|*.jpg|Alle Dateien (*.*)|*");
    EXPECT_EQ(dialogs.openRequests[0].defaultExtension, "jpg");

    state.rememberedFolder = "/home/u/Formulare";
    dialogs.fileAnswers.push_back(std::string("/home/u/Bilder/Haus"));
    picker.PickImage();
    EXPECT_EQ(dialogs.openRequests[1].startFolder, "/home/u/Formulare");
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_EQ(urls[0], "javascript:browse_ok('/home/u/Bilder/Haus.jpg')");
    EXPECT_EQ(state.rememberedFolder, "/home/u/Formulare");
    // A name the page could not be given exactly is not given at all.
    dialogs.fileAnswers.push_back("/home/u/Bilder/" + std::string(1, kUnusableCharacter) + ".jpg");
    picker.PickImage();
    EXPECT_EQ(urls.size(), 1u);
}

TEST(ImagePicker, TitledAndStartingInTheLastFolderElseThePicturesFolder) {
    FakeDialogs dialogs;
    FormDataState state;
    std::vector<std::string> urls;
    ImagePicker picker(
        dialogs, state, [&](const std::string& url) { urls.push_back(url); },
        [] { return std::string("/home/u/Bilder"); });
    picker.PickImage();  // cancelled
    // This pick still starts in the pictures folder; its answer moves the start of the next one to
    // /media/karte/DCIM/.
    dialogs.fileAnswers.push_back(std::string("/media/karte/DCIM/a.jpg"));
    picker.PickImage();
    picker.PickImage();
    // From here on the remembered folder outranks the picker's own last folder: the fifth pick
    // starts there although the fourth took a file from /tmp.
    state.rememberedFolder = "/home/u/Formulare";
    dialogs.fileAnswers.push_back(std::string("/tmp/b.jpg"));
    picker.PickImage();
    picker.PickImage();
    std::vector<std::string> folders;
    for (const FileDialogRequest& r : dialogs.openRequests) {
        folders.push_back(r.startFolder);
        EXPECT_EQ(r.title, "Bild ausw\xE4hlen");
    }
    EXPECT_EQ(folders,
              (std::vector<std::string>{"/home/u/Bilder", "/home/u/Bilder", "/media/karte/DCIM/",
                                        "/home/u/Formulare", "/home/u/Formulare"}));
    EXPECT_EQ(urls.size(), 2u);
}

}  // namespace
}  // namespace tarvik
