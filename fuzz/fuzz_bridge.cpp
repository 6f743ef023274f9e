// Any text as a report of the page bridge, and as a URL the shell takes apart.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fakes/fake_browser.h"
#include "platform/url_text.h"
#include "shell/page_bridge.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    tarvik::testing::FakeBrowser browser;
    tarvik::NavigationEvents events;
    tarvik::PageBridge bridge(browser, events);
    bridge.HandleMessage(text, tarvik::BridgeChannel::Watch);
    bridge.HandleMessage(text, tarvik::BridgeChannel::Page);
    (void)tarvik::LocationToUrl(text, "/prog/");
    (void)tarvik::FileUrlToPath(text);
    (void)tarvik::JavascriptBody(text);
    (void)tarvik::JsStringLiteral(text);
    return 0;
}
