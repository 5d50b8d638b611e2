// Glyph and caption of the glyph buttons.
#include "ButtonGlyph.h"

#include <algorithm>
#include <string>

namespace {

// A NumGlyphs outside 1 to 4 is pulled into that range, so a value of 0 still divides the strip
// width by 1 below.
int NumGlyphsOf(const TButtonGlyphProps& props) { return std::clamp(props.NumGlyphs(), 1, 4); }

TPoint GlyphSizeOf(const TButtonGlyphProps& props)
{
    TBitmap* glyph = props.Glyph();
    if (glyph->Empty())
        return {};
    // One picture is the strip's width split evenly: a 64 by 16 strip with 4 pictures gives 16 by
    // 16. An empty glyph gives 0 by 0, which DrawButtonGlyph takes as no glyph.
    return {glyph->Width() / NumGlyphsOf(props), glyph->Height()};
}

TPoint CaptionSize(TFont* font, const AnsiString& caption)
{
    if (caption.IsEmpty())
        return {};
    // DT_CALCRECT only sets the rectangle and draws nothing. The old font goes back into the
    // screen context before it is released.
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font->Handle());
    const std::wstring wide = GbkToWide(caption);
    RECT r{0, 0, 0, 0};
    DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &r, DT_CALCRECT | DT_SINGLELINE);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return {r.right, r.bottom};
}

void DrawCaption(HDC dc, TFont* font, TColor colour, const AnsiString& caption, RECT r)
{
    HGDIOBJ old = SelectObject(dc, font->Handle());
    // A transparent background leaves the button face under the letters as it was.
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, static_cast<COLORREF>(ColorToRGB(colour)));
    const std::wstring wide = GbkToWide(caption);
    DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SelectObject(dc, old);
}

// A colour for the see-through pixels of the embossed picture that is
// neither of the two colours drawn.
TColor FreeKey()
{
    // The key must differ from both drawn colours, or BrushCopy would take drawn pixels as
    // see-through; the last value is returned when all three clash.
    for (TColor key : {TColor(0xFF00FF), TColor(0x00FF00), TColor(0x010203)})
        if (ColorToRGB(key) != ColorToRGB(clBtnHighlight) && ColorToRGB(key) != ColorToRGB(clBtnShadow))
            return key;
    return 0x010203;
}

// The up picture's shape (every pixel not of the see-through colour) in
// clBtnShadow over a copy in clBtnHighlight one pixel down and right.
void DrawEmbossed(TCanvas* canvas, int x, int y, TBitmap* glyph, const TPoint& size)
{
    const TColor see = glyph->TransparentColor();
    const TColor key = FreeKey();
    TBitmap embossed;
    // One pixel wider and taller, to hold the highlight copy shifted down and right.
    embossed.SetSize(size.X + 1, size.Y + 1);
    TCanvas* out = embossed.Canvas();
    out->Brush()->SetColor(key);
    out->FillRect(TRect(0, 0, size.X + 1, size.Y + 1));
    TCanvas* in = glyph->Canvas();
    for (TColor colour : {clBtnHighlight, clBtnShadow}) {
        // Highlight first, shifted by one, then shadow unshifted on top, so where both fall the
        // shadow stays.
        const int shift = colour == clBtnHighlight ? 1 : 0;
        for (int py = 0; py < size.Y; ++py)
            for (int px = 0; px < size.X; ++px)
                if (ColorToRGB(in->Pixels(px, py)) != ColorToRGB(see))
                    out->SetPixels(px + shift, py + shift, colour);
    }
    canvas->Brush()->SetStyle(bsClear);
    canvas->BrushCopy(TRect(x, y, x + size.X + 1, y + size.Y + 1), &embossed, TRect(0, 0, size.X + 1, size.Y + 1), key);
}

}  // namespace

TButtonGlyphPlace PlaceButtonGlyph(const TRect& client, const TPoint& glyphSize, const TPoint& textSize,
                                   TButtonLayout layout, int margin, int spacing)
{
    // With the glyph left or right, lengths are measured along the width; with it top or bottom,
    // along the height.
    const bool across = layout == blGlyphLeft || layout == blGlyphRight;
    const int room = across ? client.Width() : client.Height();
    const int glyphLength = across ? glyphSize.X : glyphSize.Y;
    const int textLength = across ? textSize.X : textSize.Y;
    // With no gap after a missing glyph or caption, Margin -1 centres the one that is there.
    if (glyphLength == 0 || textLength == 0)
        spacing = 0;
    if (margin == -1) {
        if (spacing == -1) {
            // Room 100, glyph 16 and caption 40 leave 44; a third of it, 14, goes to the margin
            // and to the spacing alike.
            margin = (room - glyphLength - textLength) / 3;
            spacing = margin;
        } else {
            // Room 100, glyph 16, spacing 4 and caption 40 leave 40, plus one for rounding,
            // halved: a margin of 20 centres the pair.
            margin = (room - glyphLength - spacing - textLength + 1) / 2;
        }
    } else if (spacing == -1) {
        // Room 100, margin 2, glyph 16 and caption 40: spacing 21 centres the caption in the space
        // after the glyph.
        spacing = (room - margin - glyphLength - textLength) / 2;
    }
    // Along the layout's axis by the rules above; across it, centred.
    TPoint glyph{(client.Width() - glyphSize.X + 1) / 2, (client.Height() - glyphSize.Y + 1) / 2};
    TPoint text{(client.Width() - textSize.X + 1) / 2, (client.Height() - textSize.Y + 1) / 2};
    switch (layout) {
    case blGlyphLeft:
        glyph.X = margin;
        text.X = glyph.X + glyphSize.X + spacing;
        break;
    case blGlyphRight:
        // Right and bottom count from the far edge: room 100, margin 14 and glyph 16 start the
        // glyph at 70, and the caption ends spacing before it.
        glyph.X = room - margin - glyphSize.X;
        text.X = glyph.X - spacing - textSize.X;
        break;
    case blGlyphTop:
        glyph.Y = margin;
        text.Y = glyph.Y + glyphSize.Y + spacing;
        break;
    case blGlyphBottom:
        glyph.Y = room - margin - glyphSize.Y;
        text.Y = glyph.Y - spacing - textSize.Y;
        break;
    }
    TButtonGlyphPlace place;
    // The offsets so far are relative to client; they are moved to its corner here.
    place.Glyph = {client.Left + glyph.X, client.Top + glyph.Y};
    place.Text = Bounds(client.Left + text.X, client.Top + text.Y, textSize.X, textSize.Y);
    return place;
}

int GlyphPictureOf(TButtonState state, int numGlyphs)
{
    // The enum follows strip order, so the state's value is its picture index. With 2 pictures,
    // bsDown (2) falls back to the up picture, 0.
    const int picture = static_cast<int>(state);
    if (picture < numGlyphs)
        return picture;
    return state == bsDisabled ? -1 : 0;
}

void DrawButtonGlyph(TCanvas* canvas, const TRect& client, const TButtonGlyphProps& props, const AnsiString& caption,
                     TFont* font, TButtonState state)
{
    const TPoint glyphSize = GlyphSizeOf(props);
    const TPoint textSize = CaptionSize(font, caption);
    const TButtonGlyphPlace place =
        PlaceButtonGlyph(client, glyphSize, textSize, props.Layout(), props.Margin(), props.Spacing());
    if (glyphSize.X > 0) {
        TBitmap* glyph = props.Glyph();
        const int picture = GlyphPictureOf(state, NumGlyphsOf(props));
        if (picture < 0) {
            DrawEmbossed(canvas, place.Glyph.X, place.Glyph.Y, glyph, glyphSize);
        } else {
            canvas->Brush()->SetStyle(bsClear);
            // The source rectangle picks the picture out of the strip: picture 2 at width 16
            // starts at x 32.
            canvas->BrushCopy(Bounds(place.Glyph.X, place.Glyph.Y, glyphSize.X, glyphSize.Y), glyph,
                              Bounds(picture * glyphSize.X, 0, glyphSize.X, glyphSize.Y), glyph->TransparentColor());
        }
    }
    if (caption.IsEmpty())
        return;
    HDC dc = canvas->Handle();
    RECT box = place.Text;
    if (state == bsDisabled) {
        // A disabled caption gets a highlight copy one pixel down and right, with shadow on top,
        // even when the strip has a disabled picture.
        RECT etched{box.left + 1, box.top + 1, box.right + 1, box.bottom + 1};
        DrawCaption(dc, font, clBtnHighlight, caption, etched);
        DrawCaption(dc, font, clBtnShadow, caption, box);
    } else {
        DrawCaption(dc, font, font->Color(), caption, box);
    }
}
