// Labels under a skin. A label paints on its parent, so under a skin it
// stands on the skin's face wherever it is placed: on the form, a panel, a
// group box or a page (a parent that is skinned or has the face's colour).
// There a label that shows its parent's colour (ParentColor or Transparent)
// is painted on the skin's face colour, and in the skin's text colour while
// its font keeps the system's default one (which a dark skin's face would
// swallow); a label with a colour of its own keeps its colours, and a font
// colour the program set stays. The label paints itself: the skin lends it
// the colours for the paint and takes them back before the paint ends, so
// the program reads its own colours and nothing is repainted.
//
// Threads: the user-interface thread.
#pragma once

#include "WinSubClass.h"

class TSkinLabel : public TSkinControl {
    PLATFORM_CLASS(TSkinLabel, TSkinControl)
public:
    using TSkinControl::TSkinControl;

protected:
    bool BeforeProc(TMessage& message) override;
    void AfterProc(TMessage&) override {}

private:
    // The parent is skinned, or has the skin's face colour.
    bool ParentShowsFace() const;
    // The label's own paint into the DC its parent hands over, in the
    // skin's colours where it shows the skin's face.
    void PaintOnFace(TMessage& message);

    bool painting_ = false;
};
