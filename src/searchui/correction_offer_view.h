// The offer of corrections on wxWidgets: a small modal dialog over the search
// dialog. Enter or a click on "Suchen" searches the best correction; an
// alternative is searched by Enter or a double-click in its list; Escape
// dismisses.
#pragma once

#include <wx/dialog.h>

#include "searchui/correction_offer.h"

class wxListBox;

namespace tarvik {

class CorrectionOfferWx : public wxDialog {
  public:
    CorrectionOfferWx(wxWindow* owner, const CorrectionOffer& offer);

    // Shows the dialog modally: what the reader chose.
    OfferAnswer Ask();

    wxListBox* Alternatives() const { return alternatives_; }

  private:
    void Choose(size_t position);

    wxListBox* alternatives_ = nullptr;
    OfferAnswer answer_;
};

}  // namespace tarvik
