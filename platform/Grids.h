// The grids unit of the class library, as far as the skin engine meets it:
// a grid of cells with a fixed first row and column in FixedColor, and
// scroll bars that move the rows and columns beyond the fixed ones.
#pragma once

#include "Controls.h"

class TCustomGrid : public TCustomControl {
    PLATFORM_CLASS(TCustomGrid, TCustomControl)
public:
    explicit TCustomGrid(TComponent* owner);

    TColor FixedColor() const { return fixedColor_; }
    void SetFixedColor(TColor value);
    int RowCount() const { return rowCount_; }
    void SetRowCount(int value);
    int ColCount() const { return colCount_; }
    void SetColCount(int value);
    // The first row and column shown after the fixed ones.
    int TopRow() const { return topRow_; }
    int LeftCol() const { return leftCol_; }

    void Dispatch(TMessage& message) override;
    static void Publish(TClassBuilder<TCustomGrid>& c);

    static constexpr int CellWidth = 64;
    static constexpr int CellHeight = 24;

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;
    void Paint() override;

private:
    void UpdateScrollBars();
    void Scroll(int bar, int code);

    TColor fixedColor_ = clBtnFace;
    int rowCount_ = 5;
    int colCount_ = 5;
    int topRow_ = 1;
    int leftCol_ = 1;
};

// The grid as forms place it.
class TStringGrid : public TCustomGrid {
    PLATFORM_CLASS(TStringGrid, TCustomGrid)
public:
    using TCustomGrid::TCustomGrid;
};
