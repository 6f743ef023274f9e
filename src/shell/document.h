// The document of the single-document frame: it holds nothing but the
// modified flag, which the program never sets.
#pragma once

namespace tarvik {

class CtarvikDoc {
  public:
    bool OnNewDocument() { return true; }
    bool IsModified() const { return modified_; }
    void SetModifiedFlag(bool modified = true) { modified_ = modified; }
    void Serialize() {}  // reads and writes nothing

  private:
    bool modified_ = false;
};

}  // namespace tarvik
