// What the view's commands ask of the bookmarks.
#pragma once

namespace tarvik {

class BookmarkCommands {
  public:
    virtual ~BookmarkCommands() = default;
    virtual void AddBookmark() = 0;
    virtual void OpenBookmark(int commandId) = 0;
};

}  // namespace tarvik
